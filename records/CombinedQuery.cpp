/*
 * Builds the combined-query select from the grid rows. Each complete row's caption is looked up in
 * the caption map, its field code and operator are checked, and its value becomes a contains
 * condition, a parsed number or a quoted text, followed by the row's joiner. Any failed check
 * returns an empty statement with a message rather than a partial one. The trailing joiner of the
 * last row is cut before the order clause is added.
 */
#include "records/CombinedQuery.h"

#include "platform/db/Quote.h"
#include "platform/text/Convert.h"
#include "shell/mdPublic.h"

const QStringList& CombinedOperators() {
  static const QStringList ops = {QStringLiteral("="),  QStringLiteral("<>"), QStringLiteral(">"),
                                  QStringLiteral(">="), QStringLiteral("<"),  QStringLiteral("<="),
                                  QStringLiteral("like"), QStringLiteral("包含")};
  return ops;
}

QString NoCompleteCriterionText() { return QStringLiteral("查询条件设置不对,请查核!"); }
QString BadCriterionText() { return QStringLiteral("条件输入不对，请重新输入!"); }

CombinedQueryResult BuildCombinedQuery(const QVector<CombinedCriterion>& rows, const CaptionMap& captions,
                                       const QStringList& fieldCodes, const QStringList& fieldCaptions,
                                       const QString& table, const QString& keyField, const QString& orderDir) {
  auto refuse = [](const QString& why) { return CombinedQueryResult{QString(), why}; };
  QString sql = QStringLiteral("select ") + mdPublic::CaptionSelectList(fieldCodes, fieldCaptions) +
                QStringLiteral(" from ") + table + QStringLiteral(" where ");
  bool anyRow = false;
  for (const CombinedCriterion& row : rows) {
    const QString caption = row.caption.trimmed();
    const QString op = row.op.trimmed();
    const QString value = row.value.trimmed();
    if (caption.isEmpty() || op.isEmpty() || value.isEmpty()) continue;  // incomplete rows take no part
    anyRow = true;
    const auto it = captions.constFind(caption);
    if (it == captions.constEnd()) return refuse(NoCompleteCriterionText());
    const QString field = it->code.trimmed();
    const bool number = it->type.trimmed() == QLatin1String("n");
    // Field codes are written into the SQL unquoted, so a code that is no plain identifier refuses
    // the query rather than being appended.
    if (!IsPlainIdentifier(field) || !CombinedOperators().contains(op)) return refuse(BadCriterionText());
    if (op == QLatin1String("like") || op == QStringLiteral("包含")) {
      if (number) return refuse(BadCriterionText());
      sql += ContainsCondition(field, value);
    } else if (number) {
      double v = 0;
      if (!TryStrToFloat(value, v)) return refuse(BadCriterionText());
      // The number is written back from the parsed double through SqlFloat, so the typed text
      // itself never reaches the SQL.
      sql += field + QLatin1Char(' ') + op + QLatin1Char(' ') + SqlFloat(v);
    } else {
      sql += field + QLatin1Char(' ') + op + QLatin1Char(' ') + QuotedStr(value);
    }
    // Every complete row gets a joiner, the last one included; for example rows with 并且 then 或
    // leave "a = 1 and b = 'x' or ", whose trailing " or " is chopped below.
    sql += row.relation.trimmed() == QStringLiteral("并且") ? QStringLiteral(" and ") : QStringLiteral(" or ");
  }
  if (!anyRow) return refuse(NoCompleteCriterionText());
  // The last complete row always leaves exactly one joiner at the end, and these two checks remove
  // it whichever it is.
  if (sql.endsWith(QLatin1String(" or "))) sql.chop(4);
  if (sql.endsWith(QLatin1String(" and "))) sql.chop(5);
  // orderDir is appended with no blank of its own, so any direction text must begin with one.
  sql += QStringLiteral(" order by ") + keyField + orderDir;
  return {sql, QString()};
}
