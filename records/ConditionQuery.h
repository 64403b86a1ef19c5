#pragma once
// The condition text of the query-condition dialog (查询条件), built without the dialog: the
// dialog reads its controls into ConditionInputs and hands them here, and the report run
// dialogs reuse the condition pieces (BuildConditionWhere) after their own statement head.
//
// The pieces are fixed texts joined with values; their blanks are part of the statement that
// the stations have always produced, so they are kept exactly. Every typed or picked value goes
// through QuotedStr; field names come only from the fixed row table below.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVector>

// One bound of a time range: a date and a time of day.
struct ConditionBound {
  QDate date;
  QTime time;
};
// "yyyy-mm-dd hh:mm:ss" (24-hour), the stored form of the weighing times.
QString FormatConditionBound(const ConditionBound& bound);

// One criterion row of the dialog: which field (a code of ConditionRowFields()), whether its
// input is visible (dict_sz shows the field) and switched on, the input's text and its joiner
// ("或" = or, otherwise and).
struct ConditionCriterion {
  QString field;
  bool visible = true;
  bool enabled = false;
  QString text;
  bool orJoiner = false;
};

enum class RecordRange { All, Complete, Incomplete };

// What the dialog shows when 确定 is pressed.
struct ConditionInputs {
  bool range1 = true;  // dtpDateFr enabled
  ConditionBound from1, to1;
  bool range2 = false;  // dtpDateFr2 enabled
  ConditionBound from2, to2;
  bool firstTicketOn = false;  // edt_qzdh enabled
  QString firstTicket;
  bool lastTicketOn = false;  // edt_zzdh enabled
  QString lastTicket;
  QVector<ConditionCriterion> criteria;  // in the order of ConditionRowFields()
  RecordRange recordRange = RecordRange::All;
};

// The fourteen criterion fields in the order the conditions visit them: ch, ghdw, pm, yhdw,
// gg, gh, hw, thdw, bc, ywlb, sby1, sby2, jsy, bdh.
const QStringList& ConditionRowFields();

// The condition pieces (time ranges, ticket numbers, the fallback "  bdh <>'' ", the criteria
// with their joiners, the record range), to follow a " where ". A criterion naming a field
// outside ConditionRowFields() contributes nothing.
QString BuildConditionWhere(const ConditionInputs& inputs);

// The whole select: "select " + "code as caption" pairs joined by "," + " from " + table +
// " where " + BuildConditionWhere(inputs) + " order by " + keyField + orderDir: the list's own
// order (its 刷新's), "lsh" when the list names no key. Without an order each engine lists the
// rows as it stores them, so a print or an export of one query would differ between them.
// keyField and orderDir come from the program's list state, never from input.
QString BuildConditionQuery(const QStringList& fieldCodes, const QStringList& fieldCaptions, const QString& table,
                            const ConditionInputs& inputs, const QString& keyField, const QString& orderDir);

// The dict_sz caption of a DICT_CZJL field (trimmed), the code itself when there is no row or
// the read fails. Reads on DM->adqRead.
QString ReportFieldCaption(const QString& fieldCode);
// Whether dict_sz shows that DICT_CZJL field (bz '√'); false when the read fails.
bool ReportFieldVisible(const QString& fieldCode);
