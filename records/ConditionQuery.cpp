/*
 * Turns the condition dialog's inputs into where-clause text, and reads field captions and
 * visibility from dict_sz. Time ranges, ticket bounds, criteria and the record range are appended
 * in that fixed order. The first term gets leading blanks instead of a joiner, and each later term
 * is prefixed by and or or. Values always pass through QuotedStr, while field names come only from
 * the fixed list. Both dict_sz readers share ReadCaptionRow, which leaves the matching row open on
 * DM->adqRead for ReportFieldCaption to read.
 */
#include "records/ConditionQuery.h"

#include <exception>

#include "platform/db/Quote.h"
#include "shell/UnitDM.h"
#include "shell/mdPublic.h"

// HH gives the 24-hour hour, so three in the afternoon is written as 15; an invalid date or time
// gives an empty part.
QString FormatConditionBound(const ConditionBound& bound) {
  return bound.date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') +
         bound.time.toString(QStringLiteral("HH:mm:ss"));
}

const QStringList& ConditionRowFields() {
  static const QStringList fields = {
      QStringLiteral("ch"),   QStringLiteral("ghdw"), QStringLiteral("pm"),   QStringLiteral("yhdw"),
      QStringLiteral("gg"),   QStringLiteral("gh"),   QStringLiteral("hw"),   QStringLiteral("thdw"),
      QStringLiteral("bc"),   QStringLiteral("ywlb"), QStringLiteral("sby1"), QStringLiteral("sby2"),
      QStringLiteral("jsy"),  QStringLiteral("bdh")};
  return fields;
}

QString BuildConditionWhere(const ConditionInputs& in) {
  QString sql;
  bool anyTerm = false;
  if (in.range1) {
    sql += QStringLiteral(" czsj1 >=") + QuotedStr(FormatConditionBound(in.from1));
    sql += QStringLiteral(" and czsj1 <=") + QuotedStr(FormatConditionBound(in.to1));
    anyTerm = true;
  }
  if (in.range2) {
    // anyTerm picks between a leading and and plain blanks, so the second range reads correctly
    // whether or not the first range was written.
    sql += anyTerm ? QStringLiteral(" and  czsj2 >=") : QStringLiteral("   czsj2 >=");
    sql += QuotedStr(FormatConditionBound(in.from2));
    sql += QStringLiteral("  and czsj2 <=") + QuotedStr(FormatConditionBound(in.to2));
    anyTerm = true;
  }
  const QString first = in.firstTicket.trimmed();
  if (in.firstTicketOn && !first.isEmpty()) {
    sql += (anyTerm ? QStringLiteral(" and  bdh >=") : QStringLiteral("   bdh >=")) + QuotedStr(first);
    anyTerm = true;
  }
  const QString last = in.lastTicket.trimmed();
  if (in.lastTicketOn && !last.isEmpty()) {
    sql += (anyTerm ? QStringLiteral(" and  bdh <=") : QStringLiteral("   bdh <=")) + QuotedStr(last);
    anyTerm = true;
  }
  // The conditions always begin with a term, so a criterion's joiner has something before it.
  if (!anyTerm) sql += QStringLiteral("  bdh <>'' ");

  for (const ConditionCriterion& c : in.criteria) {
    const QString text = c.text.trimmed();
    // A criterion counts only when its input is shown, switched on and holds non-blank text.
    if (!c.visible || !c.enabled || text.isEmpty()) continue;
    // Fields outside the fixed list are dropped without a message, which is what lets c.field be
    // appended unquoted below.
    if (!ConditionRowFields().contains(c.field)) continue;
    // Only the vehicle field ch gets the wider joiner spacing; the texts differ in blanks only.
    const bool vehicle = c.field == QLatin1String("ch");
    if (vehicle)
      sql += c.orJoiner ? QStringLiteral("    or ") : QStringLiteral("    and ");
    else
      sql += c.orJoiner ? QStringLiteral("  or ") : QStringLiteral("  and ");
    sql += QStringLiteral("  ") + c.field + QStringLiteral(" =") + QuotedStr(text);
  }

  switch (in.recordRange) {
    case RecordRange::Complete: sql += QStringLiteral(" and  sfwc =") + QuotedStr(QStringLiteral("是")); break;
    case RecordRange::Incomplete: sql += QStringLiteral(" and  sfwc =") + QuotedStr(QStringLiteral("否")); break;
    case RecordRange::All: break;
  }
  return sql;
}

QString BuildConditionQuery(const QStringList& fieldCodes, const QStringList& fieldCaptions, const QString& table,
                            const ConditionInputs& inputs, const QString& keyField, const QString& orderDir) {
  return QStringLiteral("select ") + mdPublic::CaptionSelectList(fieldCodes, fieldCaptions) +
         QStringLiteral(" from ") + table + QStringLiteral(" where ") + BuildConditionWhere(inputs) +
         QStringLiteral(" order by ") + (keyField.isEmpty() ? QStringLiteral("lsh") : keyField) + orderDir;
}

namespace {
// Opens a dict_sz read on DM->adqRead; false when it failed (what OpenQueryOn shows it shows).
bool ReadCaptionRow(const QString& sql) {
  try {
    Query* q = DM->adqRead;
    mdPublic::OpenQueryOn(q, sql);
    // An open but empty result counts as failure, so a field without a matching dict_sz row reads
    // as absent.
    return q->Active() && !q->IsEmpty();
  } catch (const std::exception&) {
    // The dialog opens all the same: the row keeps its designed caption or stays hidden.
    return false;
  }
}
}  // namespace

QString ReportFieldCaption(const QString& fieldCode) {
  const QString sql = QStringLiteral("select jdzwmc from dict_sz where jdywmc=") + QuotedStr(fieldCode) +
                      QStringLiteral(" and  bm='DICT_CZJL' ");
  if (!ReadCaptionRow(sql)) return fieldCode;
  try {
    // Reads the row that ReadCaptionRow left current on DM->adqRead, so nothing may reuse that
    // query between the two calls.
    return DM->adqRead->FieldByName(QStringLiteral("jdzwmc")).AsString().trimmed();
  } catch (const std::exception&) {
    return fieldCode;  // the read went wrong: the row shows its field code
  }
}

bool ReportFieldVisible(const QString& fieldCode) {
  // The bz='√' filter makes the existence of a row mean visible; the selected column itself is
  // never read.
  return ReadCaptionRow(QStringLiteral("select jdzwmc from dict_sz where bz='√' and jdywmc=") + QuotedStr(fieldCode) +
                        QStringLiteral(" and  bm='DICT_CZJL' "));
}
