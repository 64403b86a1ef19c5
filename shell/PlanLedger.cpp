#include "shell/PlanLedger.h"

#include <cmath>

#include "platform/db/Connection.h"
#include "platform/db/Quote.h"
#include "platform/text/Format.h"

namespace PlanLedger {

namespace {

bool SamePlan(const QString& a, const QString& b) { return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0; }

// Credits are weights of a few decimals: what is left of a difference below this is the
// binary arithmetic's, not a weight.
bool Nothing(double v) { return std::fabs(v) < 1e-9; }

// The number rounded half away from zero to the ledger's decimals, without trailing zeros.
QString Number(double value) {
  if (!std::isfinite(value)) value = 0;
  QString s = QString::number(RoundHalfAway(value, kDoneQuantityDecimals), 'f', kDoneQuantityDecimals);
  while (s.endsWith(QLatin1Char('0'))) s.chop(1);
  if (s.endsWith(QLatin1Char('.'))) s.chop(1);
  if (s == QLatin1String("-0")) s = QStringLiteral("0");
  return s;
}

QString Rounded(const QString& expression) {
  return QStringLiteral("round(") + expression + QStringLiteral(", ") + QString::number(kDoneQuantityDecimals) +
         QLatin1Char(')');
}

}  // namespace

double RecordCredit::Credited() const {
  return sfwc.trimmed() == QStringLiteral("是") && jz > 0 && !rwh.trimmed().isEmpty() ? jz : 0;
}

QList<PlanCredit> Changes(const RecordCredit& before, const RecordCredit& after) {
  const double was = before.Credited();
  const double is = after.Credited();
  QList<PlanCredit> out;
  if (SamePlan(before.rwh, after.rwh)) {
    if (!Nothing(is - was)) out << PlanCredit{after.rwh.trimmed(), is - was};
    return out;
  }
  if (!Nothing(was)) out << PlanCredit{before.rwh.trimmed(), -was};
  if (!Nothing(is)) out << PlanCredit{after.rwh.trimmed(), is};
  return out;
}

QString CreditSql(const PlanCredit& credit) {
  // A plan whose done quantity was never written counts from 0. Both assignments read the
  // row as it was before the statement, under the row lock the update takes.
  const QString done = Rounded(QStringLiteral("coalesce(wcsl,0)") + (credit.amount < 0 ? QString() : QStringLiteral("+")) +
                               Number(credit.amount));
  QString sql = QStringLiteral("update dict_jhgl set wcsl=") + done;
  if (credit.amount > 0)
    sql += QStringLiteral(", sfwc=case when jhsl > 0 and ") + done + QStringLiteral(" >= jhsl then '是' else sfwc end");
  return sql + QStringLiteral(" where rwh=") + QuotedStr(credit.rwh);
}

void Apply(const std::function<void(const QString&)>& exec, const RecordCredit& before, const RecordCredit& after) {
  for (const PlanCredit& credit : Changes(before, after)) exec(CreditSql(credit));
}

void Apply(Connection* connection, const RecordCredit& before, const RecordCredit& after) {
  // A task number without a plan row credits nothing: no row to change is no failure.
  for (const PlanCredit& credit : Changes(before, after)) static_cast<void>(connection->Execute(CreditSql(credit)));
}

QString DoneQuantitySql(double value) { return Number(value); }

QString SameDoneQuantitySql(double loaded) {
  return Rounded(QStringLiteral("coalesce(wcsl,0)")) + QLatin1Char('=') + Number(loaded);
}

}  // namespace PlanLedger
