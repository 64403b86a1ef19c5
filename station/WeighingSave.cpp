/*
 * Builds the SQL text that stores a weighing record in DICT_CZJL from the screen's text entries.
 * ParseWeighingNumbers turns the number entries into a WeighingNumbers, with net = gross - tare.
 * CheckWeighingNumbers first applies NumberRules to the operator's entries and then parses them
 * all. One static column table, RecordColumns, drives both the insert and the update, and
 * ColumnValue picks each column's text by its kind. Weight, price and percent columns are
 * formatted from WeighingNumbers, not from the typed text, so the builders need the numbers a
 * successful check produced for the same entries.
 */
#include "station/WeighingSave.h"

#include <QStringList>
#include <cmath>

#include "platform/db/Quote.h"
#include "platform/text/Convert.h"
#include "platform/text/Format.h"
#include "shell/NumberRules.h"

namespace {

// Both time columns and WeighingTimeText go through this one pattern, so a stamp read back from
// the table can be compared with a freshly formatted time character for character.
QString DateTimeText(const QDateTime& t) { return FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), t); }
QString DateText(const QDateTime& t) { return FormatDateTime(QStringLiteral("yyyy-mm-dd"), t); }

// Deductions in percent keep four decimals, whatever the weights have.
constexpr int kPercentDecimals = 4;

}  // namespace

// Compares exact texts, untrimmed, so "35" and "35 " differ. The static_assert fails to compile
// when a QString member is added to the struct without being listed here.
bool WeighingEntries::operator==(const WeighingEntries& o) const {
  const QString WeighingEntries::*const fields[] = {
      &WeighingEntries::ch,   &WeighingEntries::ywlb, &WeighingEntries::pm,    &WeighingEntries::gg,
      &WeighingEntries::ghdw, &WeighingEntries::ph,   &WeighingEntries::thdw,  &WeighingEntries::rwh,
      &WeighingEntries::bz,   &WeighingEntries::bc,   &WeighingEntries::jsy,   &WeighingEntries::fhy,
      &WeighingEntries::by6,  &WeighingEntries::by7,  &WeighingEntries::by8,   &WeighingEntries::by9,
      &WeighingEntries::hw,   &WeighingEntries::by10, &WeighingEntries::sby,   &WeighingEntries::mz,
      &WeighingEntries::pz,   &WeighingEntries::bzwzl, &WeighingEntries::nkl,  &WeighingEntries::jszl,
      &WeighingEntries::js,   &WeighingEntries::dj,   &WeighingEntries::je,    &WeighingEntries::sf,
      &WeighingEntries::hy,   &WeighingEntries::zz,   &WeighingEntries::jhsl,  &WeighingEntries::ywc};
  static_assert(sizeof(WeighingEntries) == sizeof(fields) / sizeof(fields[0]) * sizeof(QString),
                "every entry is compared");
  for (const auto f : fields)
    if (this->*f != o.*f) return false;
  return true;
}

// Each entry is trimmed, and an empty one reads as 0. On the first failure the caption is returned
// at once: the earlier numbers are already written into n, the later ones and jz keep their old
// values.
QString ParseWeighingNumbers(const WeighingEntries& e, WeighingNumbers* n) {
  struct Entry {
    // A reference into the caller's entries; the table lives only for this call.
    const QString& text;
    double* value;
    const char* caption;
  };
  const Entry entries[] = {
      {e.mz, &n->mz, "重车"},       {e.pz, &n->pz, "空车"},         {e.bzwzl, &n->bzwzl, "包装物"},
      {e.nkl, &n->nkl, "另扣"},     {e.jszl, &n->jszl, "结算重量"}, {e.js, &n->js, "件数"},
      {e.dj, &n->dj, "单价"},       {e.je, &n->je, "金额"},         {e.sf, &n->sf, "水份"},
      {e.hy, &n->hy, "含油"},       {e.zz, &n->zz, "杂质"},         {e.jhsl, &n->jhsl, "计划数量"},
      {e.ywc, &n->ywc, "已完成"},
  };
  for (const Entry& entry : entries) {
    const QString text = entry.text.trimmed();
    double v = 0;
    if (!text.isEmpty() && !TryStrToStorableFloat(text, v)) return QString::fromUtf8(entry.caption);
    *entry.value = v;
  }
  // Computed only after every entry has parsed, with no rounding: 35.5 - 12.25 gives 23.25, and a
  // blank tare with gross 35.5 gives jz 35.5. The decimals are applied when the statement is
  // built.
  n->jz = n->mz - n->pz;
  return QString();
}

// Works in two passes. NumberRules judges the 11 entries the operator fills, by kind and decimals.
// The parse then reads all 13 entries, including the plan figures jhsl and ywc, which get no
// NumberRules check. The first refusal ends the check.
QString CheckWeighingNumbers(const WeighingEntries& e, int weightDecimals, WeighingNumbers* n) {
  using NumberRules::Kind;
  const struct {
    const QString& text;
    Kind kind;
    int decimals;
    const char* caption;
  } entries[] = {
      {e.mz, Kind::Weight, weightDecimals, "重车"},      {e.pz, Kind::Weight, weightDecimals, "空车"},
      {e.bzwzl, Kind::Weight, weightDecimals, "包装物"}, {e.nkl, Kind::Weight, weightDecimals, "另扣"},
      {e.jszl, Kind::Weight, weightDecimals, "结算重量"}, {e.js, Kind::Count, 0, "件数"},
      {e.dj, Kind::Price, NumberRules::kDecimals, "单价"}, {e.je, Kind::Price, NumberRules::kDecimals, "金额"},
      {e.sf, Kind::Weight, kPercentDecimals, "水份"},    {e.hy, Kind::Weight, kPercentDecimals, "含油"},
      {e.zz, Kind::Weight, kPercentDecimals, "杂质"},
  };
  for (const auto& entry : entries) {
    // Blank entries never reach NumberRules, so an empty entry always passes and later reads as 0.
    if (entry.text.trimmed().isEmpty()) continue;
    const NumberRules::Checked checked =
        NumberRules::Check(entry.kind, entry.text, QString::fromUtf8(entry.caption), entry.decimals);
    if (!checked.ok) return checked.message;
  }
  // The plan figures come with the plan, not from the operator: they need only be numbers.
  const QString what = ParseWeighingNumbers(e, n);
  // The caption returned by the parse, followed by a fixed suffix.
  if (!what.isEmpty()) return what + QStringLiteral("必须是数字");
  // A tare alone (the empty vehicle weighed first) is an open record; with both weights the
  // gross is the larger.
  if (n->Complete() && n->jz < 0) return NegativeNetMessage();
  return QString();
}

QString NegativeNetMessage() { return QStringLiteral("空车重量不能大于重车重量：净重不能小于 0"); }

// " 3 " gives 3, while "16", "-1" and "abc" each give 2.
int DecimalsSetting(const QString& setting) {
  int n = 0;
  return TryStrToInt(setting.trimmed(), n) && n >= 0 && n <= 15 ? n : 2;
}

// With 2 decimals the pattern becomes "%8.2f", and 35.5 becomes "   35.50". The padding goes into
// the statement as an unquoted numeric literal.
QString FixedNumber(double value, int decimals) {
  return Format(QStringLiteral("%8.%1f").arg(decimals), {value});
}

// Built once, on the first call, and returned by reference. The row order is the insert's column
// order and the update's assignment order. yhdw and ph both read E::ph from db_pihao, but only ph
// is loaded back. Every kind that dereferences entry in ColumnValue needs a row with a non-null
// entry.
const QList<RecordColumn>& RecordColumns() {
  using C = RecordColumn;
  using E = WeighingEntries;
  // Bits of RecordColumn::Use, combined into each row's uses mask.
  constexpr int L = C::Lookup, K = C::Card, I = C::Insert, U = C::Update;
  static const QList<RecordColumn> columns{
      {"czsj2", nullptr, nullptr, C::Time, I},
      {"czsj1", nullptr, nullptr, C::Time, I},
      {"czrq", nullptr, nullptr, C::Date, I | U},
      {"bdh", "Edit42", nullptr, C::Ticket, I | L | K},
      {"ch", "db_biahao", &E::ch, C::Text, I | U | L | K},
      {"ywlb", "db_yiewulaibi", &E::ywlb, C::Text, I | U | L | K},
      {"pm", "db_pinming", &E::pm, C::Text, I | U | L | K},
      {"gg", "db_guige", &E::gg, C::Text, I | U | L | K},
      {"ghdw", "db_ghdw", &E::ghdw, C::Text, I | U | L | K},
      {"yhdw", "db_pihao", &E::ph, C::Text, I | U},  // the 批号 field, as typed
      {"thdw", "db_thdw", &E::thdw, C::Text, I | U | L | K},
      {"zldw", nullptr, nullptr, C::Unit, I},
      {"mz", "db_maozhong", &E::mz, C::Weight, I | U | L | K},
      {"jz", "db_jinzhong", nullptr, C::Net, I | U | L | K},
      {"bzwzl", "db_baozhuang", &E::bzwzl, C::Weight, I | U | L | K},
      {"nkl", "db_lingkou", &E::nkl, C::Weight, I | U | L | K},
      {"jszl", "db_jgzl", &E::jszl, C::Weight, I | U | L | K},
      {"js", "db_jieshu", &E::js, C::Number, I | U | L | K},
      {"dj", "db_danjia", &E::dj, C::Price, I | U | L | K},
      {"je", "db_jine", &E::je, C::Amount, I | U | L | K},
      {"sby1", nullptr, nullptr, C::Operator, I},
      {"sby2", "Edit39", &E::sby, C::Operator, I | U},
      {"rwh", "db_ranwuhao", &E::rwh, C::TrimmedOnUpdate, I | U},  // each load decides where it goes
      {"bz", "db_beizu", &E::bz, C::Text, I | U | L | K},
      {"ypz", nullptr, nullptr, C::Zero, I},
      {"bc", "db_banchi", &E::bc, C::Trimmed, I | U | L | K},
      {"ph", "db_pihao", &E::ph, C::Trimmed, I | U | L | K},
      {"pz", "db_pizhong", &E::pz, C::Weight, I | U | L | K},
      {"jsy", "db_jiashiyuan", &E::jsy, C::Trimmed, I | U | L | K},
      {"fhy", "db_fahoyuan", &E::fhy, C::Trimmed, I | U | L | K},
      {"sf", "db_suifen", &E::sf, C::Percent, I | U | L | K},
      {"hy", "db_hanyu", &E::hy, C::Percent, I | U | L | K},
      {"zz", "db_zaze", &E::zz, C::Percent, I | U | L | K},
      {"by6", "db_by6", &E::by6, C::Trimmed, I | U | L | K},
      {"by7", "db_by7", &E::by7, C::Trimmed, I | U | L | K},
      {"by8", "db_by8", &E::by8, C::Trimmed, I | U | L | K},
      {"by9", "db_by9", &E::by9, C::Trimmed, I | U | L | K},
      {"hw", "db_howei", &E::hw, C::Trimmed, I | U | K},
      {"by10", "db_by10", &E::by10, C::Trimmed, I | U | L | K},
      {"jhsl", "ed_jhsl", &E::jhsl, C::Number, I | U},
      {"ywc", "ed_ywc", &E::ywc, C::Number, I | U},
      {"sfwc", nullptr, nullptr, C::Complete, I | U},
      // Shown by the loads only: the record's identity and what other subsystems write.
      {"lsh", "Edit41", nullptr, C::LoadOnly, L | K},
      {"ybzl", "db_yangben", nullptr, C::LoadOnly, K},
      {"ybsl", "db_ybsl", nullptr, C::LoadOnly, K},
      {"djzl", "db_djzl", nullptr, C::LoadOnly, K},
      {"hwzl", "db_hwzl", nullptr, C::LoadOnly, K},
      {"hwsl", "db_hwsl", nullptr, C::LoadOnly, K},
      {"gh", "db_ganghao", nullptr, C::LoadOnly, K},
      {"zxbz", "db_zxbz", nullptr, C::LoadOnly, K},
      {"jdr", "db_jiandu", nullptr, C::LoadOnly, K},
      {"shy", "db_sohuyuan", nullptr, C::LoadOnly, K},
      {"nz", "db_ninzen", nullptr, C::LoadOnly, K},
      {"by1", "db_by1", nullptr, C::LoadOnly, K},
      {"by2", "db_by2", nullptr, C::LoadOnly, K},
      {"by3", "db_by3", nullptr, C::LoadOnly, K},
      {"by4", "db_by4", nullptr, C::LoadOnly, K},
      {"by5", "db_by5", nullptr, C::LoadOnly, K},
  };
  return columns;
}

namespace {

// The number of an entry, read by ParseWeighingNumbers.
double NumberOf(const WeighingNumbers& n, QString WeighingEntries::*entry) {
  using E = WeighingEntries;
  // Maps an entry member to its number member by a linear search over the 13 number entries. An
  // entry not listed reads 0; for example, &E::mz reads n.mz.
  const struct {
    QString E::*entry;
    double WeighingNumbers::*number;
  } numbers[] = {{&E::mz, &WeighingNumbers::mz},     {&E::pz, &WeighingNumbers::pz},
                 {&E::bzwzl, &WeighingNumbers::bzwzl}, {&E::nkl, &WeighingNumbers::nkl},
                 {&E::jszl, &WeighingNumbers::jszl}, {&E::js, &WeighingNumbers::js},
                 {&E::dj, &WeighingNumbers::dj},     {&E::je, &WeighingNumbers::je},
                 {&E::sf, &WeighingNumbers::sf},     {&E::hy, &WeighingNumbers::hy},
                 {&E::zz, &WeighingNumbers::zz},     {&E::jhsl, &WeighingNumbers::jhsl},
                 {&E::ywc, &WeighingNumbers::ywc}};
  for (const auto& x : numbers)
    if (x.entry == entry) return n.*(x.number);
  return 0;
}

// The value a statement writes into a column.
QString ColumnValue(const RecordColumn& c, bool update, const WeighingEntries& e, const WeighingNumbers& n,
                    const WeighingFormats& f, const QString& ticketNo, const QDateTime& now) {
  // Text kinds are quoted with QuotedStr, while number kinds return bare literals. LoadOnly rows
  // carry neither the Insert nor the Update bit, so their empty text is never joined into a
  // statement.
  switch (c.kind) {
    case RecordColumn::Text:
      return QuotedStr(e.*c.entry);
    case RecordColumn::Trimmed:
      return QuotedStr((e.*c.entry).trimmed());
    case RecordColumn::TrimmedOnUpdate:
      // rwh is stored as typed by the insert and trimmed by the update.
      return QuotedStr(update ? (e.*c.entry).trimmed() : e.*c.entry);
    case RecordColumn::Weight:
      // The caller's check limits weights to this same count of decimals, so the formatting pads
      // the value but does not round it.
      return FixedNumber(NumberOf(n, c.entry), f.weightDecimals);
    case RecordColumn::Price:
      return FixedNumber(NumberOf(n, c.entry), f.priceDecimals);
    case RecordColumn::Amount:
      return FixedNumber(NumberOf(n, c.entry), f.amountDecimals);
    case RecordColumn::Percent:
      return FixedNumber(NumberOf(n, c.entry), kPercentDecimals);
    case RecordColumn::Number:
      // The js, jhsl and ywc columns go through SqlFloat, which the header describes as the
      // shortest form, with no fixed decimals.
      return SqlFloat(NumberOf(n, c.entry));
    case RecordColumn::Net:
      // With 2 decimals, 35.5 - 12.25 is written as "   23.25".
      return FixedNumber(n.jz, f.weightDecimals);
    case RecordColumn::Time:
      return QuotedStr(DateTimeText(now));
    case RecordColumn::Date:
      return QuotedStr(DateText(now));
    case RecordColumn::Ticket:
      return QuotedStr(ticketNo);
    case RecordColumn::Unit:
      return QuotedStr(f.weightUnit);
    case RecordColumn::Operator:
      return QuotedStr(e.sby);
    case RecordColumn::Zero:
      return QStringLiteral("0");
    case RecordColumn::Complete:
      // A record holding only a tare is written "否", so it stays open for the next lookup.
      return QuotedStr(n.Complete() ? QStringLiteral("是") : QStringLiteral("否"));
    case RecordColumn::LoadOnly:
      break;
  }
  return QString();
}

}  // namespace

// Both czsj1 and czsj2 get the same save time on insert, and the ticket goes into bdh.
QString WeighingInsertSql(const WeighingEntries& e, const WeighingNumbers& n, const WeighingFormats& f,
                          const QString& ticketNo, const QDateTime& now) {
  QStringList columns, values;
  for (const RecordColumn& c : RecordColumns()) {
    if (!(c.uses & RecordColumn::Insert)) continue;
    columns << QLatin1String(c.column);
    values << ColumnValue(c, false, e, n, f, ticketNo, now);
  }
  return QStringLiteral("insert into  DICT_CZJL(") + columns.join(QLatin1Char(',')) + QStringLiteral(")values(") +
         values.join(QLatin1Char(',')) + QLatin1Char(')');
}

// Columns flagged Insert only, namely czsj1, czsj2, bdh, zldw, sby1 and ypz, are left out. The
// stored record therefore keeps its ticket, unit, first operator and weighing times, and
// WeighingTimeSql moves a time separately.
QString WeighingUpdateSql(const WeighingEntries& e, const WeighingNumbers& n, const WeighingFormats& f,
                          const QString& ticketNo, const QDateTime& now, bool dated) {
  QStringList assignments;
  for (const RecordColumn& c : RecordColumns()) {
    if (!(c.uses & RecordColumn::Update)) continue;
    // A save that weighed nothing (a correction, a reprint) leaves the record on its day.
    if (c.kind == RecordColumn::Date && !dated) continue;
    assignments << QLatin1String(c.column) + QLatin1Char('=') + ColumnValue(c, true, e, n, f, ticketNo, now);
  }
  return QStringLiteral("update DICT_CZJL set  ") + assignments.join(QLatin1Char(',')) + QStringLiteral(" where bdh=") +
         QuotedStr(ticketNo);
}

// Stamps czsj1 after a gross weight and czsj2 after a tare, using the same text form as the
// insert.
QString WeighingTimeSql(bool gross, const QString& ticketNo, const QDateTime& now) {
  return (gross ? QStringLiteral("update dict_czjl set  czsj1=") : QStringLiteral("update dict_czjl set  czsj2=")) +
         QuotedStr(DateTimeText(now)) + QStringLiteral(" where  bdh=") + QuotedStr(ticketNo);
}

// Gives callers the stored text of a time, so they can compare it with a column read back from the
// table.
QString WeighingTimeText(const QDateTime& t) { return DateTimeText(t); }

// The picture row carries only the ticket number; it is written right after the record's insert.
QString PictureRowSql(const QString& ticketNo) {
  return QStringLiteral("insert into  dict_czjl_tp(bdh ) values(") + QuotedStr(ticketNo) + QLatin1Char(')');
}
