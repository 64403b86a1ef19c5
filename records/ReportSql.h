#pragma once
// The SQL of the weighing reports, built without forms: the SELECT text that the report
// definition editor generates from its ticked fields, the split of a stored statement around
// which the run dialogs put their conditions, and the conditions and statements of the run
// dialogs (free criteria, month, quarter, year).
//
// The pieces are fixed texts joined with values; their blanks are part of the statements the
// stations have always stored, so they are kept exactly. Captions are spliced as bare column
// aliases, so only captions that pass IsValidCaption are taken.
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

#include "platform/db/DbEngine.h"
#include "records/ConditionQuery.h"

enum class ReportFieldKind { Plain, Sum, Avg, Count };

// One field box of the definition editor: box name, field code, kind and the texts it adds to
// the SELECT list (detail and summary mode), the group-by list and the field list (jdm).
struct ReportField {
  const char* box;
  const char* code;
  ReportFieldKind kind;
  const char* detail;
  const char* summary;  // as detail for Plain fields and the record count
  const char* group;    // empty: none
  const char* list;
};
// The 56 fields in the order in which the texts are built; "cs" is the record count.
const QVector<ReportField>& ReportFields();

struct ReportSqlInputs {
  QSet<QString> ticked;  // codes of the ticked boxes ("cs" for the record count)
  std::function<QString(const QString& code)> caption;  // ReportFieldCaption
  bool summary = false;  // rdb_hz chosen
  QString sort1Caption, sort1Code;  // trimmed texts of cb_px1 and cb_px11
  QString sort2Caption, sort2Code;  // cb_px2 and cb_px21
};

enum class ReportSqlError { None, NoSortField, NoField, NoGroupField, InvalidCaption };

struct ReportSqlResult {
  ReportSqlError error = ReportSqlError::None;
  QString sql;            // bbsql
  QString fieldList;      // jdm
  QStringList codes;      // the ticked codes in table order: the jl_bbgl_zd rows
  QString badCaption;     // InvalidCaption: the caption refused
  QString ErrorText() const;  // the message box text of an error
};

// The SELECT text and field list of a definition. Summary mode holds when summary is chosen or
// the record count is ticked. Refused, with nothing built: no first sort field, no field
// ticked, summary mode without a Plain field to group by, a ticked field whose caption is no
// valid alias, a sort code that is no plain identifier.
ReportSqlResult GenerateReportSql(const ReportSqlInputs& inputs);

// A stored statement (trimmed, its words upper-cased) split so that conditions go into every
// select whose rows it returns: between each one's FROM part and its GROUP BY, HAVING or WINDOW,
// and before the ORDER BY, LIMIT, OFFSET or FETCH of the whole statement. A union, intersect
// or except thus filters every side of it, never one alone. The clauses are found by the SQL
// tokenizer (never in a literal, a comment or a sub-select); a closing ";" is dropped. A stored
// condition stands in parentheses in head ("... WHERE (a or b)"), so that the conditions joined
// after it with and hold for all of it.
struct ReportBranch {
  QString lead;   // what stands before it: a compound operator ("UNION ALL"), opening parentheses
  QString head;   // the select before its GROUP BY (trimmed)
  QString group;  // from GROUP BY (or HAVING, WINDOW) up to the next select or the order part, or empty
  bool hasWhere = false;
  bool filtered = true;  // false: the side an EXCEPT takes away, joined as written
};
struct SplicedReport {
  QVector<ReportBranch> branches;  // one for a plain select
  QString order;  // from ORDER BY (or LIMIT, OFFSET, FETCH) to the end, or empty
  // False when the statement has no one place for a condition (FindStatementBranches): the
  // report cannot be filtered by period or criteria, and branches is empty.
  bool filterable = true;
  // The branches joined, each with its lead before it and put together by piece (its head, a
  // condition, its group; a branch not filtered as head and group); the order part is the caller's.
  QString Join(const std::function<QString(const ReportBranch&)>& piece) const;
};
// The conditions go where the records table is read (FindStatementBranches); an EXCEPT filters
// its first side only. Comments are read as the engine reads them.
SplicedReport SpliceReportWhere(const QString& statement, DbEngine engine = DbEngine::None);
// The box a run dialog shows for a report that cannot be filtered.
QString UnfilterableReportText();

// The free-criteria run: " " + head + " where " (" and " after a stored WHERE) + the
// condition pieces + " " + group (in every branch) + " " + order; empty when the report cannot
// be filtered.
QString ReportRunStatement(const QString& reportSql, const ConditionInputs& inputs, DbEngine engine = DbEngine::None);
// "称重时间从:" + A + "到:" + B: the bounds of time range 2 when it is on, else of time
// range 1 when it is on, else empty.
QString ReportRunHeading(const ConditionInputs& inputs);

enum class ReportPeriod { Month, Quarter, Year };
// The period condition of a period dialog: month 1..12 or quarter 1..4 in part (ignored for
// the year). A quarter outside 1..4 gives no condition.
QString PeriodCondition(ReportPeriod period, bool hasWhere, int year, int part);
// The span condition of a period dialog's second-weighing-time span.
QString PeriodSpanCondition(ReportPeriod period, bool hasWhere, const ConditionBound& from, const ConditionBound& to);
// head + condition + group (each branch its own condition, by whether it has a WHERE) + " " + order;
// empty when the report cannot be filtered.
QString PeriodStatement(const SplicedReport& report, const std::function<QString(bool hasWhere)>& condition);
