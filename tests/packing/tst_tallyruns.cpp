// The tally runs against the statements that define them: a reference routine here runs the
// small statements of each figure one by one, in loops over days, pickers and products, and
// keeps their rows; each run must leave exactly those rows in its table, on generated data
// with repeats, both joins, assignments spanning days and picker ranges. Then the rate text,
// the rows the comparison cannot show by itself, a database without the day index, two
// stations running at once and a refused statement.
#include <QtTest>
#include <atomic>
#include <functional>
#include <thread>

#include "packing/TallyRuns.h"
#include "packing/TallySample.h"
#include "platform/db/Query.h"
#include "platform/db/Quote.h"
#include "platform/db/Transaction.h"
#include "platform/text/Format.h"
#include "shell/UnitDM.h"
#include "tests/support/TestFixture.h"

namespace {

using Rows = QList<QStringList>;
// First day of the generated sample; Sample() spans six days from it, so kFirst.addDays(5) is the
// last day with data and the test ranges are offsets from it.
const QDate kFirst(2026, 11, 2);

// A value between the quotes of a statement, quoted as the forms quote it.
QString V(const QString& s) { return QuotedStr(s).mid(1).chopped(1); }

// Dates enter the statements as yyyy-MM-dd text, e.g. kFirst gives 2026-11-02, and are compared
// with 验货日期, 起始时间 and 结束时间 as such text.
QString D(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

// The reference's own rate: the fraction rounded to hundredths, halves up (all counts here
// are positive), as a number.
QString Rate(qint64 n, qint64 d) {
  // A zero divisor gives the bare "0" instead of a division, matching the 0/0 and 5/0 rows of
  // rateText_data.
  if (d == 0) return QStringLiteral("0");
  // Hundredths rounded half up: 1/8 gives 12.5 + 0.5 = 13, so "0.13"; 2/3 gives 66.67 + 0.5,
  // floored to 67, so "0.67". Unlike the run's text there is no padding to eight characters;
  // Normal compares both by value.
  return QString::number(std::floor(double(n) * 100.0 / double(d) + 0.5) / 100.0, 'f', 2);
}

// Computes the expected rows of each run in memory by issuing the small statements one at a time
// on its connection; it only reads and writes no result table. The connection is held, not
// deleted, so the caller keeps it open.
class Reference {
 public:
  explicit Reference(Connection* c) : c_(c) {}

  // Each row comes back as a list of cell texts in the statement's column order.
  Rows Open(const QString& sql) { return QueryRows(c_, sql); }
  // A sum read as the loops read it: empty is 0.
  qint64 Sum(const QString& sql) {
    const Rows r = Open(sql);
    // A sum over no matching rows returns one row with an empty cell, so both that case and no row
    // at all count as 0.
    return r.isEmpty() || r[0][0].isEmpty() ? 0 : r[0][0].toLongLong();
  }
  // Counts result rows; with the SELECT DISTINCT heads below this is the number of distinct
  // locations or order numbers.
  qint64 Count(const QString& sql) { return Open(sql).size(); }

  // Picker-number bounds, each side optional: a bound that trims to empty adds nothing, so " J003
  // " with no upper bound yields one ">='J003'" condition; the value passes through V, so the
  // quote in "A'B" stays inside the literal.
  QString Filter(const TallyRange& r, const QString& column) {
    QString f;
    if (!r.fromPicker.trimmed().isEmpty()) f += QStringLiteral("  and  ") + column + QStringLiteral(">='") + V(r.fromPicker.trimmed()) + QStringLiteral("'");
    if (!r.toPicker.trimmed().isEmpty()) f += QStringLiteral("  and  ") + column + QStringLiteral("<='") + V(r.toPicker.trimmed()) + QStringLiteral("'");
    return f;
  }
  // Check-weighing days from start up to but not including end, trimmed and ascending; a range
  // whose start equals its end has no day here.
  QStringList Days(const TallyRange& r) {
    QStringList days;
    for (const QStringList& row : Open(QStringLiteral("  SELECT DISTINCT  验货日期  FROM  t_weght_list_t  WHERE   t_weght_list_t.验货日期 >='") +
                                       D(r.start) + QStringLiteral("' and  t_weght_list_t.验货日期 <'") + D(r.end) +
                                       QStringLiteral("'    order by 验货日期")))
      days << Trim(row[0]);
    return days;
  }

  // The seven per-picker quantities; daily with d, summary with start and end.
  QList<qint64> Quantities(const QString& p, const QString& d, const QString& s, const QString& e, bool daily) {
    // Locations assigned to the picker whose assignment starts on or after and ends on or before
    // the day (daily) or the range bounds (summary); an assignment spanning two days falls in
    // neither day's count but can fall in the summary's.
    const QString n1 =
        QStringLiteral("  SELECT count(t_agein_emp_t.库位) as 库位  FROM t_agein_emp_t    WHERE  t_agein_emp_t.摆货人编号 ='") + V(p) +
        QStringLiteral("'  AND  t_agein_emp_t.起始时间 >= '") + (daily ? d : s) + QStringLiteral("' AND ") +
        QStringLiteral("  t_agein_emp_t.结束时间 <='") + (daily ? d : e) + QStringLiteral("'");
    // Appended after the picker number, its leading quote closes that literal; the rest limits the
    // weighing day and the assignment period. tail and tailD differ only in spacing, and only D1
    // and D2 take tailD.
    const QString tail =
        daily ? QStringLiteral("' AND ") + QStringLiteral("  t_weght_list_t.验货日期 = '") + d + QStringLiteral("' AND") +
                    QStringLiteral(" t_agein_emp_t.起始时间 >= '") + d + QStringLiteral("'AND  ") +
                    QStringLiteral(" t_agein_emp_t.结束时间 <='") + d + QStringLiteral("'")
              : SummaryTail(s, e);
    const QString tailD =
        daily ? QStringLiteral("' AND ") + QStringLiteral("  t_weght_list_t.验货日期 = '") + d + QStringLiteral("' AND") +
                    QStringLiteral("  t_agein_emp_t.起始时间 >= '") + d + QStringLiteral("'AND  ") +
                    QStringLiteral("  t_agein_emp_t.结束时间 <='") + d + QStringLiteral("'")
              : SummaryTail(s, e);
    // The seven statements give four numbers, in the order of the four count columns of
    // t_lhrybb_t; each pair adds two joins of the packing check to the weighing list, and only the
    // D pair keeps lines with 合格标志 '1'.
    const qint64 N1 = Sum(n1);
    const qint64 B1 = Count(kB1 + V(p) + tail), B2 = Count(kB2 + V(p) + tail);
    const qint64 C1 = Sum(kC1 + V(p) + tail), C2 = Sum(kC2 + V(p) + tail);
    const qint64 D1 = Sum(kD1 + V(p) + tailD), D2 = Sum(kD2 + V(p) + tailD);
    return {N1, B1 + B2, C1 + C2, D1 + D2};
  }
  // Like the daily tail but over the whole range, with both ends of 验货日期 included, unlike Days,
  // which leaves out the end date.
  static QString SummaryTail(const QString& s, const QString& e) {
    return QStringLiteral("' AND ") + QStringLiteral("  t_weght_list_t.验货日期 >= '") + s + QStringLiteral("' AND") +
           QStringLiteral("  t_weght_list_t.验货日期 <= '") + e + QStringLiteral("' AND") +
           QStringLiteral(" t_agein_emp_t.起始时间 >= '") + s + QStringLiteral("'AND  ") +
           QStringLiteral(" t_agein_emp_t.结束时间 <='") + e + QStringLiteral("'");
  }
  // The daily tail with tailD's spacing, used by the picker error-rate figure.
  static QString DayTail(const QString& day) {
    return QStringLiteral("' AND ") + QStringLiteral("  t_weght_list_t.验货日期 = '") + day + QStringLiteral("' AND") +
           QStringLiteral("  t_agein_emp_t.起始时间 >= '") + day + QStringLiteral("'AND  ") +
           QStringLiteral("  t_agein_emp_t.结束时间 <='") + day + QStringLiteral("'");
  }
  // One row per picker working on that day, as [name, number], ordered by number; callers take
  // p[1] as the number and p[0] as the name.
  Rows Pickers(const QString& day, const QString& filter) {
    return Open(QStringLiteral("  SELECT DISTINCT 摆货人姓名 , 摆货人编号    FROM t_view_bhry_t  WHERE  验货日期 ='") + V(day) +
                QStringLiteral("'") + filter + QStringLiteral("   order by 摆货人编号"));
  }
  // Appends the numbers as decimal text after the text cells, so {day, number, name} with four
  // numbers gives the seven cells of a workload row.
  static QStringList Row(const QStringList& texts, const QList<qint64>& numbers) {
    QStringList r = texts;
    for (qint64 n : numbers) r << QString::number(n);
    return r;
  }

  // Per day, one row per picker and then a 小计 row of that day's sums; after all days one 合计 row of
  // the grand totals. A range without days yields the 合计 row alone, all zeros; label cells are two
  // spaces, as the run writes them.
  Rows WorkloadDaily(const TallyRange& r) {
    Rows out;
    const QString filter = Filter(r, QStringLiteral("t_view_bhry_t.摆货人编号"));
    qint64 T[4] = {0, 0, 0, 0};
    for (const QString& day : Days(r)) {
      qint64 S[4] = {0, 0, 0, 0};
      for (const QStringList& p : Pickers(day, filter)) {
        // The day goes in already quoted by V; the picker number is quoted inside Quantities.
        const QList<qint64> n = Quantities(p[1], V(day), QString(), QString(), true);
        // S restarts each day and feeds the 小计 row; T runs across all days for 合计.
        for (int k = 0; k < 4; ++k) S[k] += n[k], T[k] += n[k];
        out << Row({day, p[1], p[0]}, n);
      }
      out << Row({QStringLiteral("小计"), QStringLiteral("  "), QStringLiteral("  ")}, {S[0], S[1], S[2], S[3]});
    }
    out << Row({QStringLiteral("合计"), QStringLiteral("  "), QStringLiteral("  ")}, {T[0], T[1], T[2], T[3]});
    return out;
  }

  // One row per picker over the whole range with both ends included, each carrying the start date
  // in its first cell, then the 合计 row; so the table ends up with just two distinct 验货日期 values.
  Rows WorkloadSummary(const TallyRange& r) {
    Rows out;
    const QString s = D(r.start), e = D(r.end);
    qint64 T[4] = {0, 0, 0, 0};
    for (const QStringList& p :
         Open(QStringLiteral("  SELECT DISTINCT 摆货人姓名 , 摆货人编号    FROM t_view_bhry_t  WHERE  验货日期 >='") + s +
              QStringLiteral("' and  验货日期 <='") + e + QStringLiteral("' ") + Filter(r, QStringLiteral("t_view_bhry_t.摆货人编号")) +
              QStringLiteral("   order by 摆货人编号"))) {
      // Start and end go in unquoted by V and serve as both the weighing-day and assignment
      // bounds.
      const QList<qint64> n = Quantities(p[1], QString(), s, e, false);
      for (int k = 0; k < 4; ++k) T[k] += n[k];
      out << Row({s, p[1], p[0]}, n);
    }
    out << Row({QStringLiteral("合计"), QStringLiteral("  "), QStringLiteral("  ")}, {T[0], T[1], T[2], T[3]});
    return out;
  }

  // Per picker and day, P sums qualified quantities and E error quantities through both joins;
  // each row holds Rate(E, P), E and P, followed by a 小计: row per day and one 合计: row, both with a
  // half-width colon. With no days only 合计: remains, its rate "0" from the zero divisor.
  Rows PickerErrorRate(const TallyRange& r) {
    Rows out;
    const QString filter = Filter(r, QStringLiteral("t_view_bhry_t.摆货人编号"));
    qint64 TE = 0, TP = 0;
    for (const QString& day : Days(r)) {
      qint64 DE = 0, DP = 0;
      for (const QStringList& p : Pickers(day, filter)) {
        const QString tail = DayTail(V(day));
        const qint64 P = Sum(kD1 + V(p[1]) + tail) + Sum(kD2 + V(p[1]) + tail);
        const qint64 E = Sum(kE1 + V(p[1]) + tail) + Sum(kE2 + V(p[1]) + tail);
        DP += P, TP += P, DE += E, TE += E;
        out << QStringList{day, p[1], p[0], Rate(E, P), QString::number(E), QString::number(P)};
      }
      out << QStringList{QStringLiteral("小计:"), QStringLiteral("  "), QStringLiteral("  "), Rate(DE, DP), QString::number(DE), QString::number(DP)};
    }
    out << QStringList{QStringLiteral("合计:"), QStringLiteral("  "), QStringLiteral("  "), Rate(TE, TP), QString::number(TE), QString::number(TP)};
    return out;
  }

  // One row per day with no subtotal; the picker bounds here apply to t_agein_emp_t rather than
  // the view. The counts match the day against 导入时间, while the days themselves come from
  // t_weght_list_t.
  Rows PackingListErrorRate(const TallyRange& r) {
    Rows out;
    const QString filter = Filter(r, QStringLiteral("t_agein_emp_t.摆货人编号"));
    qint64 T[4] = {0, 0, 0, 0};
    for (const QString& day : Days(r)) {
      // Closes the day's literal and adds the picker bounds; all six statements share it.
      const QString tail = V(day) + QStringLiteral("'") + filter;
      const qint64 orders = Count(kQ1 + tail);
      const Rows q2 = Open(kQ2 + tail);
      // The box count is read like a sum: an empty cell or no row is 0.
      const qint64 boxes = q2.isEmpty() || q2[0][0].isEmpty() ? 0 : q2[0][0].toLongLong();
      // Weighed and failed orders each add the direct join and the join through t_boxsweep_t; the
      // rate is failed over weighed, e.g. 1 of 3 gives "0.33".
      const qint64 weighed = Count(kQ3 + tail) + Count(kQ4 + tail);
      const qint64 failed = Count(kQ5 + tail) + Count(kQ6 + tail);
      T[0] += orders, T[1] += boxes, T[2] += weighed, T[3] += failed;
      out << QStringList{day, QString::number(orders), QString::number(boxes), QString::number(weighed),
                         QString::number(failed), Rate(failed, weighed)};
    }
    // The total label ends in a full-width colon, unlike the picker error-rate rows.
    out << QStringList{QStringLiteral("合计："), QString::number(T[0]), QString::number(T[1]), QString::number(T[2]),
                       QString::number(T[3]), Rate(T[3], T[2])};
    return out;
  }

  // Products come from t_weght_check_t within the range, ends included, grouped by code with their
  // summed error quantity E; Q sums shipped quantities through both joins; locations and their
  // pickers are listed per product, then one 合计： row over all products.
  Rows ProductErrorRate(const TallyRange& r) {
    Rows out;
    const QString s = D(r.start), e = D(r.end);
    const QString C = QStringLiteral(" and   t_weght_check_t.验货日期 >='") + s + QStringLiteral("' and  t_weght_check_t.验货日期 <='") + e + QStringLiteral("'");
    const QString I = QStringLiteral(" and   t_pd_packing_check_t.导入时间 >='") + s + QStringLiteral("' and  t_pd_packing_check_t.导入时间 <='") + e + QStringLiteral("'");
    qint64 TQ = 0, TE = 0;
    for (const QStringList& pr :
         Open(QStringLiteral("  SELECT DISTINCT  产品编码  ,sum(出错数量) as 出错数量  FROM  t_weght_check_t  WHERE   t_weght_check_t.验货日期 >='") +
              s + QStringLiteral("' and  t_weght_check_t.验货日期 <='") + e + QStringLiteral("' group by 产品编码    order by 产品编码"))) {
      // The code is trimmed before it is quoted into every follow-up statement and written to the
      // row.
      const QString code = Trim(pr[0]);
      const qint64 E = pr[1].isEmpty() ? 0 : pr[1].toLongLong();
      TE += E;
      // An unknown code finds no name and gets an empty cell.
      const Rows name = Open(QStringLiteral(" SELECT DISTINCT 产品名称  FROM t_base_pd_t  WHERE 产品编号='") + V(code) + QStringLiteral("'"));
      const qint64 Q =
          Sum(QStringLiteral(" SELECT sum(产品数量) as 产品数量  FROM t_weght_check_t, t_pd_packing_check_t ,t_weght_list_t  WHERE  t_weght_check_t.发货单号 = t_weght_list_t.发货单号  and  t_pd_packing_check_t.发货单号 = t_weght_list_t.发货单号 and  t_pd_packing_check_t.产品编号='") +
              V(code) + QStringLiteral("' and t_weght_check_t.产品编码 ='") + V(code) + QStringLiteral("'") + C) +
          Sum(QStringLiteral(" SELECT sum(产品数量) as 产品数量 FROM t_weght_check_t, t_pd_packing_check_t ,t_weght_list_t,t_boxsweep_t  WHERE  t_weght_check_t.发货单号 = t_weght_list_t.发货单号  and   t_boxsweep_t.周转箱箱号 = t_weght_list_t.发货单号 and   t_boxsweep_t.标准箱箱号 = t_pd_packing_check_t.发货单号 and   t_pd_packing_check_t.产品编号='") +
              V(code) + QStringLiteral("' and  t_weght_check_t.产品编码 ='") + V(code) + QStringLiteral("'") + C);
      TQ += Q;
      // Each location and name is preceded by a space, so both texts start with a blank and list
      // words in whatever order the statements return them; Normal sorts the words.
      QString locs, names;
      for (const QStringList& l :
           Open(QStringLiteral(" SELECT DISTINCT  t_pd_packing_check_t.库位  FROM t_weght_check_t, t_pd_packing_check_t ,t_weght_list_t  WHERE  t_weght_check_t.发货单号 = t_weght_list_t.发货单号  and  t_pd_packing_check_t.发货单号 = t_weght_list_t.发货单号 and   t_pd_packing_check_t.产品编号='") +
                V(code) + QStringLiteral("' and  t_weght_check_t.产品编码 ='") + V(code) + QStringLiteral("'") + C + I)) {
        const QString loc = Trim(l[0]);
        locs += QStringLiteral(" ") + loc;
        // A location's pickers are those whose assignment lies wholly within the range; the same
        // name can appear once per location.
        for (const QStringList& n :
             Open(QStringLiteral("SELECT DISTINCT 摆货人姓名  from  t_agein_emp_t  WHERE  t_agein_emp_t.库位 ='") + V(loc) +
                  QStringLiteral("' and  起始时间 >='") + s + QStringLiteral("' and  结束时间 <='") + e + QStringLiteral("'")))
          names += QStringLiteral(" ") + Trim(n[0]);
      }
      out << QStringList{code, name.isEmpty() ? QString() : Trim(name[0][0]), locs, names, QString::number(Q),
                         QString::number(E), Rate(E, Q)};
    }
    // The total row has blank name, location and picker cells of two spaces each.
    out << QStringList{QStringLiteral("合计："), QStringLiteral("  "), QStringLiteral("  "), QStringLiteral("  "),
                       QString::number(TQ), QString::number(TE), Rate(TE, TQ)};
    return out;
  }

 private:
  Connection* c_;
  // Statement heads, each ending in an open quote that the caller completes with a picker number
  // (B to E) or a day (Q). B1, C1, D2, E2, Q3 and Q5 join the packing check to the weighing list
  // directly by 发货单号; D1, E1 and the other even or later ones go through t_boxsweep_t; Q1 and Q2
  // use no weighing list.
  const QString kB1 = QStringLiteral(" SELECT DISTINCT t_agein_emp_t.库位  FROM t_agein_emp_t, t_pd_packing_check_t,  t_weght_list_t   WHERE  t_agein_emp_t.库位 = t_pd_packing_check_t.库位  and   t_pd_packing_check_t.发货单号 = t_weght_list_t.发货单号  and   t_agein_emp_t.摆货人编号 = '");
  const QString kB2 = QStringLiteral(" SELECT DISTINCT t_agein_emp_t.库位  FROM t_agein_emp_t, t_pd_packing_check_t,  t_weght_list_t,t_boxsweep_t   WHERE  t_agein_emp_t.库位 = t_pd_packing_check_t.库位  and   t_boxsweep_t.周转箱箱号 = t_weght_list_t.发货单号 and   t_boxsweep_t.标准箱箱号 = t_pd_packing_check_t.发货单号 and   t_agein_emp_t.摆货人编号 = '");
  const QString kC1 = QStringLiteral(" SELECT DISTINCT sum(t_pd_packing_check_t.产品数量) as 产品数量  FROM t_agein_emp_t, t_pd_packing_check_t,  t_weght_list_t   WHERE  t_agein_emp_t.库位 = t_pd_packing_check_t.库位  and   t_pd_packing_check_t.发货单号 = t_weght_list_t.发货单号  and   t_agein_emp_t.摆货人编号 = '");
  const QString kC2 = QStringLiteral(" SELECT DISTINCT sum(t_pd_packing_check_t.产品数量) as 产品数量  FROM t_agein_emp_t, t_pd_packing_check_t,  t_weght_list_t,t_boxsweep_t    WHERE  t_agein_emp_t.库位 = t_pd_packing_check_t.库位  and   t_boxsweep_t.周转箱箱号 = t_weght_list_t.发货单号 and   t_boxsweep_t.标准箱箱号 = t_pd_packing_check_t.发货单号 and   t_agein_emp_t.摆货人编号 = '");
  const QString kD1 = QStringLiteral(" SELECT DISTINCT sum(t_pd_packing_check_t.产品数量) as 产品数量  FROM t_agein_emp_t, t_pd_packing_check_t,  t_weght_list_t ,t_boxsweep_t   WHERE  t_agein_emp_t.库位 = t_pd_packing_check_t.库位  and   t_boxsweep_t.周转箱箱号 = t_weght_list_t.发货单号 and   t_boxsweep_t.标准箱箱号 = t_pd_packing_check_t.发货单号 and   t_pd_packing_check_t.合格标志 = '1'  and   t_agein_emp_t.摆货人编号 = '");
  const QString kD2 = QStringLiteral(" SELECT DISTINCT sum(t_pd_packing_check_t.产品数量) as 产品数量  FROM t_agein_emp_t, t_pd_packing_check_t,  t_weght_list_t    WHERE  t_agein_emp_t.库位 = t_pd_packing_check_t.库位  and   t_pd_packing_check_t.发货单号 = t_weght_list_t.发货单号  and   t_pd_packing_check_t.合格标志 = '1'  and   t_agein_emp_t.摆货人编号 = '");
  const QString kE1 = QStringLiteral(" SELECT DISTINCT sum(t_weght_check_t.出错数量) as 出错数量  FROM t_agein_emp_t, t_pd_packing_check_t,  t_weght_list_t ,t_boxsweep_t,t_weght_check_t   WHERE  t_agein_emp_t.库位 = t_pd_packing_check_t.库位  and   t_boxsweep_t.周转箱箱号 = t_weght_list_t.发货单号 and   t_boxsweep_t.标准箱箱号 = t_pd_packing_check_t.发货单号 and   t_weght_check_t.发货单号= t_weght_list_t.发货单号 and   t_pd_packing_check_t.合格标志 = '1'  and   t_agein_emp_t.摆货人编号 = '");
  const QString kE2 = QStringLiteral(" SELECT DISTINCT sum(t_weght_check_t.出错数量) as 出错数量  FROM t_agein_emp_t, t_pd_packing_check_t,  t_weght_list_t ,t_weght_check_t    WHERE  t_agein_emp_t.库位 = t_pd_packing_check_t.库位  and   t_pd_packing_check_t.发货单号 = t_weght_list_t.发货单号  and   t_weght_check_t.发货单号= t_weght_list_t.发货单号 and   t_pd_packing_check_t.合格标志 = '1'  and   t_agein_emp_t.摆货人编号 = '");
  const QString kQ1 = QStringLiteral(" SELECT DISTINCT t_pd_packing_check_t.订单号  FROM t_agein_emp_t, t_pd_packing_check_t   WHERE ( t_agein_emp_t.库位 = t_pd_packing_check_t.库位 ) and  t_pd_packing_check_t.导入时间 ='");
  const QString kQ2 = QStringLiteral(" SELECT count(t_pd_packing_check_t.订单号) as ") + QLatin1Char('\t') + QStringLiteral("总出货箱数  FROM t_agein_emp_t, t_pd_packing_check_t   WHERE ( t_agein_emp_t.库位 = t_pd_packing_check_t.库位 ) and  t_pd_packing_check_t.导入时间 ='");
  const QString kQ3 = QStringLiteral(" SELECT DISTINCT t_pd_packing_check_t.订单号  FROM t_agein_emp_t, t_pd_packing_check_t ,t_weght_list_t  WHERE  t_agein_emp_t.库位 = t_pd_packing_check_t.库位  and  t_pd_packing_check_t.发货单号 = t_weght_list_t.发货单号 and  t_pd_packing_check_t.导入时间 ='");
  const QString kQ4 = QStringLiteral(" SELECT DISTINCT t_pd_packing_check_t.订单号  FROM t_agein_emp_t, t_pd_packing_check_t ,t_weght_list_t ,t_boxsweep_t WHERE  t_agein_emp_t.库位 = t_pd_packing_check_t.库位  and   t_boxsweep_t.周转箱箱号 = t_weght_list_t.发货单号 and   t_boxsweep_t.标准箱箱号 = t_pd_packing_check_t.发货单号 and  t_pd_packing_check_t.导入时间 ='");
  const QString kQ5 = QStringLiteral(" SELECT DISTINCT t_pd_packing_check_t.订单号  FROM t_agein_emp_t, t_pd_packing_check_t ,t_weght_list_t  WHERE  t_agein_emp_t.库位 = t_pd_packing_check_t.库位  and  t_pd_packing_check_t.发货单号 = t_weght_list_t.发货单号 and t_weght_list_t.判断结果 = '不合格'  and   t_pd_packing_check_t.导入时间 ='");
  const QString kQ6 = QStringLiteral(" SELECT DISTINCT t_pd_packing_check_t.订单号  FROM t_agein_emp_t, t_pd_packing_check_t ,t_weght_list_t,t_boxsweep_t  WHERE  t_agein_emp_t.库位 = t_pd_packing_check_t.库位  and   t_boxsweep_t.周转箱箱号 = t_weght_list_t.发货单号 and   t_boxsweep_t.标准箱箱号 = t_pd_packing_check_t.发货单号 and t_weght_list_t.判断结果 = '不合格'  and   t_pd_packing_check_t.导入时间 ='");
};

// One run under test: the table it writes, the columns read back in comparison order, the run
// itself and the reference routine for its expected rows; the two workload runs share t_lhrybb_t.
struct RunInfo {
  QString table, columns;
  std::function<TallyResult(Connection*, const TallyRange&)> run;
  std::function<Rows(Reference&, const TallyRange&)> reference;
};

// The order matches kRunNames, and index 4 is the product run, which the tests mark by passing run
// == 4 to CompareRows.
const QList<RunInfo>& Runs() {
  static const QList<RunInfo> runs = {
      {QStringLiteral("t_lhrybb_t"), QStringLiteral("验货日期,拣货员工工号,姓名,负责库位数量,实出货库位数量,应拣货物数量,实际拣货数量"),
       RunWorkloadDaily, [](Reference& r, const TallyRange& g) { return r.WorkloadDaily(g); }},
      {QStringLiteral("t_lhrybb_t"), QStringLiteral("验货日期,拣货员工工号,姓名,负责库位数量,实出货库位数量,应拣货物数量,实际拣货数量"),
       RunWorkloadSummary, [](Reference& r, const TallyRange& g) { return r.WorkloadSummary(g); }},
      {QStringLiteral("t_lhccbb_t"), QStringLiteral("验货日期,拣货员工工号,姓名,数量出错率,出错货物数量,实际拣货数量"),
       RunPickerErrorRate, [](Reference& r, const TallyRange& g) { return r.PickerErrorRate(g); }},
      {QStringLiteral("t_lhcc_zxd_t"), QStringLiteral("验货日期,总出货单数,总出货箱数,实际验货箱数,出错箱数,出错率"),
       RunPackingListErrorRate, [](Reference& r, const TallyRange& g) { return r.PackingListErrorRate(g); }},
      {QStringLiteral("t_lhcpccl_t"), QStringLiteral("产品编码,产品名称,所在库位,负责人姓名,总出货数量,出错数量,出错率"),
       RunProductErrorRate, [](Reference& r, const TallyRange& g) { return r.ProductErrorRate(g); }},
  };
  return runs;
}
const QStringList kRunNames = {QStringLiteral("workloadDaily"), QStringLiteral("workloadSummary"),
                               QStringLiteral("pickerErrors"), QStringLiteral("packingListErrors"),
                               QStringLiteral("productErrors")};

// Rows come back ordered by 序号, so the reference must produce them in the order the run numbers
// them.
Rows TableRows(Connection* c, const RunInfo& run) {
  return QueryRows(c, QStringLiteral("select ") + run.columns + QStringLiteral(" from ") + run.table +
                         QStringLiteral(" order by 序号"));
}

// Numbers compare by value (the rate column holds the rate text's number); the location and
// picker texts of a product as the words they hold, since the statements that list them set
// no order.
QString Normal(const QString& cell, bool words) {
  // " L2 L1" splits into "", "L2" and "L1", sorts to "", "L1", "L2" and joins to "|L1|L2", so
  // location lists match whatever their order.
  if (words) {
    QStringList w = cell.split(QLatin1Char(' '));
    w.sort();
    return w.join(QLatin1Char('|'));
  }
  // Any number compares at four decimals: "    0.33" and "0.33" both give "0.3300", and "3"
  // matches "3.0"; blank or non-numeric cells compare as they are.
  bool ok = false;
  const double v = cell.trimmed().toDouble(&ok);
  return ok && !cell.trimmed().isEmpty() ? QString::number(v, 'f', 4) : cell;
}
// Cells are compared over the shared rows first, so a differing value is reported with both rows
// before a differing row count is; a failed check returns from this helper only.
void CompareRows(const Rows& actual, const Rows& expected, bool product) {
  for (int i = 0; i < qMin(actual.size(), expected.size()); ++i) {
    QCOMPARE(actual[i].size(), expected[i].size());
    for (int k = 0; k < actual[i].size(); ++k) {
      // Columns 2 and 3, counted from zero, are 所在库位 and 负责人姓名 in the product run's column list.
      const bool words = product && (k == 2 || k == 3);
      if (Normal(actual[i][k], words) != Normal(expected[i][k], words))
        QFAIL(qPrintable(QStringLiteral("row %1 column %2: %3 but the statements give %4 (row %5 against %6)")
                             .arg(i + 1)
                             .arg(k + 1)
                             .arg(actual[i][k], expected[i][k], actual[i].join(QLatin1Char('|')),
                                  expected[i].join(QLatin1Char('|')))));
    }
  }
  // Row counts come last, so extra or missing rows fail only after the shared rows matched.
  QCOMPARE(actual.size(), expected.size());
}

// Six days from kFirst; the other sizes go to FillTallySample as they are.
TallySampleSize Sample() {
  TallySampleSize z;
  z.firstDay = kFirst;
  z.days = 6;
  z.pickers = 5;
  z.locationsPerPicker = 3;
  z.linesPerDay = 36;
  z.boxesPerDay = 12;
  z.turnoverPercent = 35;
  z.wrongPercent = 30;
  z.products = 12;
  return z;
}

}  // namespace

class TestTallyRuns : public QObject {
  Q_OBJECT
  TestFixture fx;

 private slots:
  // rateText is registered to run without a database.
  void initTestCase() {
    fx.FunctionsWithoutDatabase({QStringLiteral("rateText")});
  }
  void init() {
    // When the fixture cannot start, init stops here; without a data module the sample is not
    // filled.
    if (!fx.Init()) return;
    // Every test starts from the same generated sample on the main connection.
    if (DM) fx.SetUp([] { FillTallySample(DM->mainConnect, Sample()); });
  }
  void cleanup() { fx.Cleanup(); }

  void rateText_data() {
    QTest::addColumn<qint64>("numerator");
    QTest::addColumn<qint64>("divisor");
    QTest::addColumn<QString>("text");
    // Zero divisors give the bare "0"; other results have two decimals right-aligned to eight
    // characters, halves round away from zero (-1/8 is -0.13), and wider values are not cut.
    QTest::newRow("0/0") << qint64(0) << qint64(0) << QStringLiteral("0");
    QTest::newRow("5/0") << qint64(5) << qint64(0) << QStringLiteral("0");
    QTest::newRow("0/7") << qint64(0) << qint64(7) << QStringLiteral("    0.00");
    QTest::newRow("1/3") << qint64(1) << qint64(3) << QStringLiteral("    0.33");
    QTest::newRow("2/3") << qint64(2) << qint64(3) << QStringLiteral("    0.67");
    QTest::newRow("1/8 half up") << qint64(1) << qint64(8) << QStringLiteral("    0.13");
    QTest::newRow("2/8") << qint64(2) << qint64(8) << QStringLiteral("    0.25");
    QTest::newRow("29/200 half, not in binary") << qint64(29) << qint64(200) << QStringLiteral("    0.15");
    QTest::newRow("-1/8 away from zero") << qint64(-1) << qint64(8) << QStringLiteral("   -0.13");
    QTest::newRow("wider than eight") << qint64(123456789) << qint64(1) << QStringLiteral("123456789.00");
  }
  void rateText() {
    QFETCH(qint64, numerator);
    QFETCH(qint64, divisor);
    QFETCH(QString, text);
    QCOMPARE(TallyRateText(numerator, divisor), text);
  }

  // Every run against the statements run one by one, over ranges that take in all days,
  // one day, no day, days before the data, and picker ranges (a quote in one of them).
  void reference_data() {
    QTest::addColumn<int>("run");
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    struct Range {
      const char* name;
      QDate start, end;
      QString from, to;
    };
    // With end dates excluded by Days, "same day" gives the runs that walk Days no day, while the
    // summary and product runs, which include the end, see one; "no day" lies after all sample
    // data.
    const QList<Range> ranges = {
        {"all days", kFirst, kFirst.addDays(5), QString(), QString()},
        {"from the day before", kFirst.addDays(-1), kFirst.addDays(3), QString(), QString()},
        {"same day", kFirst.addDays(2), kFirst.addDays(2), QString(), QString()},
        {"no day", QDate(2027, 3, 1), QDate(2027, 3, 9), QString(), QString()},
        {"start number only", kFirst, kFirst.addDays(5), QStringLiteral(" J003 "), QString()},
        {"end number only", kFirst, kFirst.addDays(4), QString(), QStringLiteral("J002")},
        {"number range", kFirst, kFirst.addDays(5), QStringLiteral("j002"), QStringLiteral("J004")},
        {"quote in a number, every picker out", kFirst, kFirst.addDays(5), QString(), QStringLiteral("A'B")},
    };
    // Five runs times eight ranges give forty rows, named like "pickerErrors: same day".
    for (int run = 0; run < kRunNames.size(); ++run)
      for (const Range& r : ranges)
        QTest::newRow(qPrintable(kRunNames[run] + QStringLiteral(": ") + QLatin1String(r.name)))
            << run << r.start << r.end << r.from << r.to;
  }
  void reference() {
    QFETCH(int, run);
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    QFETCH(QString, from);
    QFETCH(QString, to);
    const TallyRange range{start, end, from, to};
    const RunInfo& info = Runs()[run];
    Reference ref(DM->mainConnect);
    // The expected rows are read from the source tables; the run then writes its result table,
    // which is read back for the comparison.
    const Rows expected = info.reference(ref, range);

    const TallyResult r = info.run(DM->mainConnect, range);
    QVERIFY2(r.ok, qPrintable(r.error));
    // The run's own row count must equal the reference's before the rows themselves are compared.
    QCOMPARE(r.rows, int(expected.size()));
    CompareRows(TableRows(DM->mainConnect, info), expected, run == 4);
  }

  // What the comparison alone does not show: the rows are there at all.
  void specificRows() {
    Connection* c = DM->mainConnect;
    const TallyRange all{kFirst, kFirst.addDays(5), QString(), QString()};
    // The days of the daily runs end before the end date; each has its subtotal.
    QVERIFY(RunWorkloadDaily(c, all).ok);
    // The range covers kFirst through kFirst+5; Days leaves out the end date, so five days give
    // five 小计 rows and none on kFirst+5.
    QCOMPARE(fx.Scalar(QStringLiteral("select count(*) from t_lhrybb_t where 验货日期 = '小计'")), QStringLiteral("5"));
    QCOMPARE(fx.Scalar(QStringLiteral("select count(*) from t_lhrybb_t where 验货日期 = '%1'").arg(D(kFirst.addDays(5)))),
             QStringLiteral("0"));
    // The picker assigned only across days is listed, with nothing counted.
    QCOMPARE(fx.Scalar(QStringLiteral("select 负责库位数量 + 实出货库位数量 + 应拣货物数量 + 实际拣货数量 from t_lhrybb_t "
                                      "where 拣货员工工号 = 'J900' and 验货日期 = '%1'").arg(D(kFirst.addDays(1)))),
             QStringLiteral("0"));
    // The summary rows carry the start date.
    QVERIFY(RunWorkloadSummary(c, all).ok);
    // Every picker row carries the start date and the total row carries 合计, hence two distinct
    // values.
    QCOMPARE(fx.Scalar(QStringLiteral("select count(distinct 验货日期) from t_lhrybb_t")), QStringLiteral("2"));
    // J900's assignment spans days, so only the summary bounds take in its location, counted once.
    QVERIFY(fx.Scalar(QStringLiteral("select 负责库位数量 from t_lhrybb_t where 拣货员工工号 = 'J900'")).toInt() == 1);
    // A range without days: the total row alone, zeros and rate "0".
    const TallyRange none{QDate(2027, 3, 1), QDate(2027, 3, 9), QString(), QString()};
    QVERIFY(RunPickerErrorRate(c, none).ok);
    // Only the total row remains; its rate is stored as a number, so the condition 数量出错率 = 0 picks
    // it.
    QCOMPARE(fx.Scalar(QStringLiteral("select count(*) from t_lhccbb_t")), QStringLiteral("1"));
    QCOMPARE(fx.Scalar(QStringLiteral("select 验货日期 || '|' || 拣货员工工号 || '|' || 出错货物数量 || '|' || 实际拣货数量 "
                                      "from t_lhccbb_t where 数量出错率 = 0")),
             QStringLiteral("合计:|  |0|0"));
    // Products: the total row's blanks; an unknown product has no name; a product whose lines
    // were imported before the period has no locations and no pickers.
    QVERIFY(RunProductErrorRate(c, all).ok);
    // 合计： uses the full-width colon as ProductErrorRate writes it.
    QCOMPARE(fx.Scalar(QStringLiteral("select 产品名称 || '|' || 所在库位 || '|' || 负责人姓名 from t_lhcpccl_t where 产品编码 = '合计：'")),
             QStringLiteral("  |  |  "));
    QCOMPARE(fx.Scalar(QStringLiteral("select '[' || 产品名称 || ']' from t_lhcpccl_t where 产品编码 = 'CP00011'")), QStringLiteral("[]"));
    QCOMPARE(fx.Scalar(QStringLiteral("select '[' || 所在库位 || '|' || 负责人姓名 || ']' from t_lhcpccl_t where 产品编码 = 'CPOLD'")),
             QStringLiteral("[|]"));
  }

  // A database built before the day index: the runs read through the index there is, with the
  // same rows. Its view cannot name the day index either; here it is a site's own view that
  // names no index.
  void withoutDayIndex() {
    // On the file database the view is rebuilt straight from the three tables, matching
    // assignments whose period contains the weighing day; on Postgres the view is kept and only
    // the index goes.
    if (!TestFixture::IsPostgres()) {
      fx.Exec(QStringLiteral("drop view t_view_bhry_t"));
      fx.Exec(QStringLiteral(
          "create view t_view_bhry_t as select distinct w.验货日期 as 验货日期, a.摆货人编号 as 摆货人编号, "
          "a.摆货人姓名 as 摆货人姓名 from t_weght_list_t w join t_pd_packing_check_t p on p.发货单号 = w.发货单号 "
          "join t_agein_emp_t a on a.库位 = p.库位 and a.起始时间 <= w.验货日期 and a.结束时间 >= w.验货日期"));
    }
    // The index is dropped on both engines; each run must still succeed and give the reference's
    // rows.
    fx.Exec(QStringLiteral("drop index t_agein_emp_t_day"));
    const TallyRange all{kFirst, kFirst.addDays(5), QString(), QString()};
    Reference ref(DM->mainConnect);
    // Each run is compared against the reference over all days and reported under its name.
    for (int run = 0; run < Runs().size(); ++run) {
      const RunInfo& info = Runs()[run];
      const Rows expected = info.reference(ref, all);
      const TallyResult r = info.run(DM->mainConnect, all);
      QVERIFY2(r.ok, qPrintable(kRunNames[run] + QStringLiteral(": ") + r.error));
      CompareRows(TableRows(DM->mainConnect, info), expected, run == 4);
    }
  }

  // A statement the database refuses: the run says why, and the previous rows stay.
  void refusedStatement() {
    Connection* c = DM->mainConnect;
    const TallyRange all{kFirst, kFirst.addDays(5), QString(), QString()};
    for (const RunInfo& info : Runs()) {
      // A first run must succeed and leave more than the total row, so kept rows can be told from
      // an emptied table.
      QVERIFY(info.run(c, all).ok);
      const Rows before = TableRows(c, info);
      QVERIFY(before.size() > 1);
      if (TestFixture::IsPostgres()) {
        // On Postgres a row trigger function raises the error on every insert into the run's
        // table.
        fx.Exec(QStringLiteral("create or replace function refuse_rows() returns trigger language plpgsql as "
                               "$$ begin raise exception 'no rows here'; end $$"));
        fx.Exec(QStringLiteral("create trigger refuse after insert on %1 for each row execute function refuse_rows()").arg(info.table));
      } else {
        // SQLite trigger syntax: every insert into the run's table aborts with the same text.
        fx.Exec(QStringLiteral("create trigger refuse after insert on %1 begin select raise(abort, 'no rows here'); end").arg(info.table));
      }
      const TallyResult r = info.run(c, all);
      // The run must fail; its message is the Chinese cause DbError gives for that engine text as
      // DbFailure::Other, and the log, read as GBK, keeps the engine's text.
      QVERIFY(!r.ok);
      // Said in Chinese; the database's own words are in the error log.
      QCOMPARE(r.error, DbError::FromEngine(QStringLiteral("no rows here"), DbFailure::Other).Cause());
      QVERIFY(ReadGbkFile(fx.Path(QStringLiteral("ErrorLog.txt"))).contains(QStringLiteral("no rows here")));
      // The rows from the first run are all still there, so the run's delete and inserts were
      // undone together.
      QCOMPARE(TableRows(c, info), before);
      // Postgres names the trigger's table when dropping it; the other engine drops by name alone,
      // so the next run's table can take the same trigger name.
      fx.Exec(TestFixture::IsPostgres() ? QStringLiteral("drop trigger refuse on %1").arg(info.table)
                                        : QStringLiteral("drop trigger refuse"));
    }
    QVERIFY(ReadGbkFile(fx.Path(QStringLiteral("ErrorLog.txt"))).contains(QStringLiteral("no rows here")));
  }

  // Another station's run holds the table: this run waits for it (server) or is refused
  // (file, whose wait for the lock the test clock ends at once); the table never holds rows
  // of both. On the server the run is seen asking for the table's lock and not finished while
  // the other holds it, and it finishes once the other has committed.
  void twoStations() {
    const TallyRange all{kFirst, kFirst.addDays(5), QString(), QString()};
    // The daily workload run, which writes t_lhrybb_t.
    const RunInfo& info = Runs()[0];
    QVERIFY(RunWorkloadDaily(DM->mainConnect, all).ok);
    const Rows expected = TableRows(DM->mainConnect, info);
    // A second connection stands for the other station.
    Connection other;
    other.SetConnectionString(fx.ConnectionString());
    // Opens a write transaction on the other station, on Postgres also taking the table's
    // exclusive lock, replaces the rows with one 'other' row and returns the still-open
    // transaction, so the caller decides when it commits.
    auto otherRun = [&] {
      auto t = std::make_unique<Transaction>(&other, Transaction::Write);
      if (TestFixture::IsPostgres()) other.Execute(QStringLiteral("lock table t_lhrybb_t in exclusive mode"));
      other.Execute(QStringLiteral("delete from t_lhrybb_t"));
      other.Execute(QStringLiteral("insert into t_lhrybb_t (验货日期) values ('other')"));
      return t;
    };
    // That row as TableRows reads it: 'other' and six empty cells.
    const Rows others = {QStringList{QStringLiteral("other"), QString(), QString(), QString(), QString(), QString(), QString()}};
    if (TestFixture::IsPostgres()) {
      auto t = otherRun();
      TallyResult r;
      std::atomic<bool> finished{false};
      const QString conn = fx.ConnectionString();
      // This station runs on its own thread and connection, since the run blocks while the other
      // holds the lock.
      std::thread station([&] {
        Connection c;
        c.SetConnectionString(conn);
        r = RunWorkloadDaily(&c, all);
        finished = true;
      });
      // Polls for up to 20000 ms for an ungranted lock on t_lhrybb_t, that is, this run asking for
      // the table.
      const bool waiting = QTest::qWaitFor(
          [&] {
            return fx.Scalar(QStringLiteral("select count(*) from pg_locks where not granted and "
                                            "relation = 't_lhrybb_t'::regclass")) != QStringLiteral("0");
          },
          20000);
      // Read before the commit: the run must not have finished while the lock was held.
      const bool finishedWhileHeld = finished;
      // Committing releases the lock; join then waits for the run, which must succeed and replace
      // the other's row with the expected rows.
      t->Commit();
      station.join();
      QVERIFY2(waiting, "the run never waited for the table");
      QVERIFY(!finishedWhileHeld);
      QVERIFY2(r.ok, qPrintable(r.error));
      QCOMPARE(TableRows(DM->mainConnect, info), expected);
    } else {
      auto t = otherRun();
      // While the other write transaction is open the run fails with a message.
      const TallyResult r = RunWorkloadDaily(DM->mainConnect, all);
      QVERIFY(!r.ok);
      QVERIFY(!r.error.isEmpty());
      t->Commit();
      // After the commit the table holds only the other's row, and a new run restores the expected
      // rows.
      QCOMPARE(TableRows(DM->mainConnect, info), others);
      QVERIFY(RunWorkloadDaily(DM->mainConnect, all).ok);
      QCOMPARE(TableRows(DM->mainConnect, info), expected);
    }
  }
};

// QtTest creates the application and runs the private slots in declaration order, calling init and
// cleanup around each.
QTEST_MAIN(TestTallyRuns)
#include "tst_tallyruns.moc"
