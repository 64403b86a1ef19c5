#include "station/WeighingSave.h"

#include <QStringList>
#include <cmath>

#include "platform/db/Quote.h"
#include "platform/text/Convert.h"
#include "platform/text/Format.h"

namespace {

QString DateTimeText(const QDateTime& t) { return FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), t); }
QString DateText(const QDateTime& t) { return FormatDateTime(QStringLiteral("yyyy-mm-dd"), t); }

// Deductions in percent keep four decimals, whatever the weights have.
constexpr int kPercentDecimals = 4;

bool SamePlan(const QString& a, const QString& b) {
  return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

}  // namespace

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

QString ParseWeighingNumbers(const WeighingEntries& e, WeighingNumbers* n) {
  struct Entry {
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
    if (!text.isEmpty() && !TryStrToFloat(text, v)) return QString::fromUtf8(entry.caption);
    *entry.value = v;
  }
  n->jz = n->mz - n->pz;
  return QString();
}

int DecimalsSetting(const QString& setting) {
  int n = 0;
  return TryStrToInt(setting.trimmed(), n) && n >= 0 && n <= 15 ? n : 2;
}

QString FixedNumber(double value, int decimals) {
  return Format(QStringLiteral("%8.%1f").arg(decimals), {value});
}

QString WeighingInsertSql(const WeighingEntries& e, const WeighingNumbers& n, const WeighingFormats& f,
                          const QString& ticketNo, const QDateTime& now) {
  const int w = f.weightDecimals;
  const QString time = QuotedStr(DateTimeText(now));
  const QStringList columns{
      "czsj2", "czsj1", "czrq", "bdh", "ch",  "ywlb", "pm",  "gg",  "ghdw", "yhdw", "thdw", "zldw", "mz",  "jz",
      "bzwzl", "nkl",   "jszl", "js",  "dj",  "je",   "sby1", "sby2", "rwh", "bz",  "ypz",  "bc",   "ph",   "pz",
      "jsy",   "fhy",   "sf",   "hy",  "zz",  "by6",  "by7", "by8", "by9",  "hw",   "by10", "jhsl", "ywc",  "sfwc"};
  const QStringList values{
      time,
      time,
      QuotedStr(DateText(now)),
      QuotedStr(ticketNo),
      QuotedStr(e.ch),
      QuotedStr(e.ywlb),
      QuotedStr(e.pm),
      QuotedStr(e.gg),
      QuotedStr(e.ghdw),
      QuotedStr(e.ph),
      QuotedStr(e.thdw),
      QuotedStr(f.weightUnit),
      FixedNumber(n.mz, w),
      FixedNumber(n.jz, w),
      FixedNumber(n.bzwzl, w),
      FixedNumber(n.nkl, w),
      FixedNumber(n.jszl, w),
      SqlFloat(n.js),
      FixedNumber(n.dj, f.priceDecimals),
      FixedNumber(n.je, f.amountDecimals),
      QuotedStr(e.sby),
      QuotedStr(e.sby),
      QuotedStr(e.rwh),
      QuotedStr(e.bz),
      QStringLiteral("0"),
      QuotedStr(e.bc.trimmed()),
      QuotedStr(e.ph.trimmed()),
      FixedNumber(n.pz, w),
      QuotedStr(e.jsy.trimmed()),
      QuotedStr(e.fhy.trimmed()),
      FixedNumber(n.sf, kPercentDecimals),
      FixedNumber(n.hy, kPercentDecimals),
      FixedNumber(n.zz, kPercentDecimals),
      QuotedStr(e.by6.trimmed()),
      QuotedStr(e.by7.trimmed()),
      QuotedStr(e.by8.trimmed()),
      QuotedStr(e.by9.trimmed()),
      QuotedStr(e.hw.trimmed()),
      QuotedStr(e.by10.trimmed()),
      SqlFloat(n.jhsl),
      SqlFloat(n.ywc),
      QuotedStr(n.Complete() ? QStringLiteral("是") : QStringLiteral("否")),
  };
  return QStringLiteral("insert into  DICT_CZJL(") + columns.join(QLatin1Char(',')) + QStringLiteral(")values(") +
         values.join(QLatin1Char(',')) + QLatin1Char(')');
}

QString WeighingUpdateSql(const WeighingEntries& e, const WeighingNumbers& n, const WeighingFormats& f,
                          const QString& ticketNo, const QDateTime& now, bool dated) {
  const int w = f.weightDecimals;
  auto text = [](const char* column, const QString& value) {
    return QLatin1String(column) + QLatin1Char('=') + QuotedStr(value);
  };
  auto number = [](const char* column, const QString& value) { return QLatin1String(column) + QLatin1Char('=') + value; };
  QStringList assignments{
      text("ch", e.ch),
      text("ywlb", e.ywlb),
      text("pm", e.pm),
      text("gg", e.gg),
      text("czrq", DateText(now)),
      text("ghdw", e.ghdw),
      text("yhdw", e.ph),
      text("thdw", e.thdw),
      number("mz", FixedNumber(n.mz, w)),
      number("jz", FixedNumber(n.jz, w)),
      number("bzwzl", FixedNumber(n.bzwzl, w)),
      number("nkl", FixedNumber(n.nkl, w)),
      number("jszl", FixedNumber(n.jszl, w)),
      number("js", SqlFloat(n.js)),
      number("dj", FixedNumber(n.dj, f.priceDecimals)),
      number("je", FixedNumber(n.je, f.amountDecimals)),
      text("sby2", e.sby),
      text("bz", e.bz),
      text("sfwc", n.Complete() ? QStringLiteral("是") : QStringLiteral("否")),
      text("bc", e.bc.trimmed()),
      text("ph", e.ph.trimmed()),
      number("pz", FixedNumber(n.pz, w)),
      text("rwh", e.rwh.trimmed()),
      text("jsy", e.jsy.trimmed()),
      text("fhy", e.fhy.trimmed()),
      number("sf", FixedNumber(n.sf, kPercentDecimals)),
      number("hy", FixedNumber(n.hy, kPercentDecimals)),
      number("zz", FixedNumber(n.zz, kPercentDecimals)),
      text("by10", e.by10.trimmed()),
      text("by9", e.by9.trimmed()),
      text("by6", e.by6.trimmed()),
      text("hw", e.hw.trimmed()),
      text("by7", e.by7.trimmed()),
      text("by8", e.by8.trimmed()),
      number("jhsl", SqlFloat(n.jhsl)),
      number("ywc", SqlFloat(n.ywc)),
  };
  // A save that weighed nothing (a correction, a reprint) leaves the record on its day.
  if (!dated) assignments.removeAll(text("czrq", DateText(now)));
  return QStringLiteral("update DICT_CZJL set  ") + assignments.join(QLatin1Char(',')) + QStringLiteral(" where bdh=") +
         QuotedStr(ticketNo);
}

QString WeighingTimeSql(bool gross, const QString& ticketNo, const QDateTime& now) {
  return (gross ? QStringLiteral("update dict_czjl set  czsj1=") : QStringLiteral("update dict_czjl set  czsj2=")) +
         QuotedStr(DateTimeText(now)) + QStringLiteral(" where  bdh=") + QuotedStr(ticketNo);
}

QString PictureRowSql(const QString& ticketNo) {
  return QStringLiteral("insert into  dict_czjl_tp(bdh ) values(") + QuotedStr(ticketNo) + QLatin1Char(')');
}

QString StoredCreditSql(const QString& ticketNo) {
  return QStringLiteral("select jz, sfwc, rwh from DICT_CZJL where bdh=") + QuotedStr(ticketNo);
}

double RecordCredit::Credited() const {
  return sfwc.trimmed() == QStringLiteral("是") && jz > 0 && !rwh.trimmed().isEmpty() ? jz : 0;
}

QList<PlanCredit> PlanCredits(const RecordCredit& before, const RecordCredit& after) {
  const double was = before.Credited();
  const double is = after.Credited();
  // Credits are weights of a few decimals: what is left of a difference below this is
  // the binary arithmetic's, not a weight.
  auto nothing = [](double v) { return std::fabs(v) < 1e-9; };
  QList<PlanCredit> out;
  if (SamePlan(before.rwh, after.rwh)) {
    if (!nothing(is - was)) out << PlanCredit{after.rwh.trimmed(), is - was};
    return out;
  }
  if (!nothing(was)) out << PlanCredit{before.rwh.trimmed(), -was};
  if (!nothing(is)) out << PlanCredit{after.rwh.trimmed(), is};
  return out;
}

QString PlanCreditSql(const PlanCredit& credit, bool reached, int weightDecimals) {
  // A plan whose done quantity was never written counts from 0.
  const bool adds = credit.amount > 0;
  QString sql = adds && reached ? QStringLiteral("update  dict_jhgl  set  sfwc='是',wcsl=coalesce(wcsl,0)")
                                : QStringLiteral("update  dict_jhgl  set  wcsl=coalesce(wcsl,0)");
  sql += adds ? QLatin1Char('+') : QLatin1Char('-');
  sql += FixedNumber(std::fabs(credit.amount), weightDecimals);
  return sql + QStringLiteral(" where rwh=") + QuotedStr(credit.rwh);
}
