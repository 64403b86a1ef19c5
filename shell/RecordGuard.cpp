#include "shell/RecordGuard.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/text/Convert.h"

namespace RecordGuard {

namespace {

// The same stored value read twice may come back in another form (a file database's
// integer 40 and a typed 40.0, a server's 40.0000): numbers compare by value. What is left
// of a difference below this is the arithmetic's, not a weight.
bool SameNumber(double a, double b) { return std::fabs(a - b) <= 1e-9 * std::max({1.0, std::fabs(a), std::fabs(b)}); }

}  // namespace

const QStringList& Columns() {
  static const QStringList columns{QStringLiteral("mz"),   QStringLiteral("pz"),  QStringLiteral("jz"),
                                   QStringLiteral("bzwzl"), QStringLiteral("nkl"), QStringLiteral("jszl"),
                                   QStringLiteral("sfwc"), QStringLiteral("rwh")};
  return columns;
}

QString ChangedText() { return QStringLiteral("记录已被其他磅房或用户修改，请刷新后重试。"); }

QString LockSql(Connection* connection, const QString& where) {
  return QStringLiteral("select lsh, bdh, ") + Columns().join(QStringLiteral(", ")) +
         QStringLiteral(" from DICT_CZJL where ") + where + connection->ForUpdate();
}

PlanLedger::RecordCredit Credit(Query* stored) {
  return {stored->FieldByName(QStringLiteral("sfwc")).AsString(), stored->FieldByName(QStringLiteral("rwh")).AsString(),
          stored->FieldByName(QStringLiteral("jz")).AsFloat()};
}

Loaded Loaded::FromColumns(Query* query) {
  Loaded loaded;
  for (const QString& column : Columns()) {
    const std::optional<Field> f = query->FindField(column);
    if (f) loaded.values_.insert(column, {f->IsNull(), f->AsString()});
  }
  return loaded;
}

Loaded Loaded::FromRow(Query* query, int row) {
  Loaded loaded;
  if (row < 0 || row >= query->RecordCount()) return loaded;
  for (int i = 0; i < query->FieldCount(); ++i) {
    const QString column = query->BaseColumn(i).toLower();
    if (Columns().contains(column)) loaded.values_.insert(column, {query->CellIsNull(row, i), query->CellText(row, i)});
  }
  return loaded;
}

bool Loaded::Matches(Query* stored) const {
  for (auto it = values_.constBegin(); it != values_.constEnd(); ++it) {
    const Field f = stored->FieldByName(it.key());
    // A null stands for nothing entered, as an empty text does.
    const QString was = it->null ? QString() : it->text.trimmed();
    const QString is = f.IsNull() ? QString() : f.AsString().trimmed();
    double a = 0, b = 0;
    if (TryStrToFloat(was, a) && TryStrToFloat(is, b)) {
      if (!SameNumber(a, b)) return false;
    } else if (was.compare(is, Qt::CaseInsensitive) != 0) {  // as the engines compare texts
      return false;
    }
  }
  return true;
}

void Loaded::Check(Query* stored) const {
  if (!stored->Active() || stored->Eof() || !Matches(stored)) throw RecordChanged();
}

}  // namespace RecordGuard
