// The five tally runs over a generated year (60 pickers with 40 location assignments each a
// day, 3,000 shipment lines and 1,000 weighed boxes a day, a fifth of them in turnover boxes,
// wrong products in 5 % of the boxes) against one hand-written statement per run that yields
// the same rows (subtotal and total rows included, in the list's order).
//
// Each round runs every run and then its statement, or the statement first (the order changes
// from round to round, so that neither side always finds the caches the other one left). The
// statement reads in a transaction under the settings the runs read under (TallyReadSettings:
// on PostgreSQL no JIT compilation and no merge joins). A run is timed with its writing of the result table; the statement only reads. After every
// pair the benchmark checks that both did the same work: the result table holds as many rows
// as the run reported and the statement gave, with the same sum of their numbers and the same
// rows. It prints each round's times, then per run the best and the median time of both sides
// and "ratio: N", the median of the rounds' ratios (target at most 1.5). It exits 1 when the
// two sides differ or a ratio is over the target, 2 when it has no database or a run fails.
//   bench_tally [days] [--rounds N] [--postgres "<connection string>"]
// MORVANE_TEST_ENGINE=postgres with MORVANE_PG_CONN names the server too. MORVANE_BENCH_SMALL=1:
// 2 days, one round, only the rows of both sides judged.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <functional>

#include "app/DatabaseSetup.h"
#include "bench/BenchDatabase.h"
#include "bench/BenchSmall.h"
#include "packing/TallyRuns.h"
#include "packing/TallySample.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/shell/ProgramDir.h"

namespace {

using Rows = QList<QStringList>;

// Runs a statement and returns its rows in the order it yields them, each row as the text of its
// fields in column order. All the comparisons below work on this text, so a number is compared
// through whatever string the field gives.
Rows Read(Connection* c, const QString& sql) {
  Query q(c);
  q.SetSQL(sql);
  q.Open();
  Rows rows;
  for (q.First(); !q.Eof(); q.Next()) {
    QStringList r;
    for (int i = 0; i < q.FieldCount(); ++i) r << q.Fields(i).AsString();
    rows << r;
  }
  return rows;
}

// Numbers by value (a rate is a numeric(10,2) in the table, a quotient in the statement).
bool SameRows(const Rows& a, const Rows& b, QString* why) {
  // Row counts are compared before any field, so a count difference is reported even when the
  // shared rows agree.
  if (a.size() != b.size()) {
    *why = QStringLiteral("%1 rows against %2").arg(a.size()).arg(b.size());
    return false;
  }
  for (int i = 0; i < a.size(); ++i) {
    for (int k = 0; k < a[i].size(); ++k) {
      bool ok1 = false, ok2 = false;
      const double x = a[i][k].toDouble(&ok1), y = b[i][k].toDouble(&ok2);
      // A field pair that parses as numbers on both sides is compared within 1e-9, so "12.50"
      // against "12.5" is equal. Any other pair is compared as text: "小计" against "小计", or "  "
      // against "  ". A number on one side and text on the other counts as different unless the
      // two strings are identical.
      if (ok1 && ok2 ? qAbs(x - y) > 1e-9 : a[i][k] != b[i][k]) {
        *why = QStringLiteral("row %1: %2 against %3").arg(i + 1).arg(a[i].join(QLatin1Char('|')), b[i].join(QLatin1Char('|')));
        return false;
      }
    }
  }
  return true;
}

// The rate as the tables hold it: hundredths rounded half up, 0 without a divisor.
QString Rate(const QString& n, const QString& d) {
  // The callers pass bigint values, so 200 * n + d over 2 * d divides as integers and drops the
  // remainder, and / 100.0 then gives hundredths. With n=1 and d=8 that is 208 / 16 = 13, so 0.13
  // (0.125 rounded up). With n=1 and d=3 it is 203 / 6 = 33, so 0.33. The %1 and %2 of the
  // template take n and d.
  return QStringLiteral("case when %2 = 0 then 0 else ((200 * %1 + %2) / (2 * %2)) / 100.0 end").arg(n, d);
}

// The weighed shipment lines of each day with their assignments of that day, both joins. On
// SQLite the assignments are looked up by the day index, as the runs do; the unary plus, as in
// the view, keeps SQLite from carrying the range of days over to the assignment's end.
QString DailyLines(bool pg) {
  // Builds four union arms: the outer loop picks how a weighed box reaches its packing lines
  // (directly, or from a turnover box through t_boxsweep_t to its standard box), and the inner
  // loop picks the day rule. The first rule takes assignments that start and end on the weighing
  // day. The second takes assignments whose start lies after their end, with the start on or after
  // the day and the end on or before it.
  QStringList arms;
  for (const char* boxes : {"cross join t_pd_packing_check_t p cross join t_agein_emp_t a%1 where p.发货单号 = w.发货单号",
                            "cross join t_boxsweep_t b cross join t_pd_packing_check_t p cross join t_agein_emp_t a%1 "
                            "where b.周转箱箱号 = w.发货单号 and p.发货单号 = b.标准箱箱号"})
    for (const char* day : {pg ? "a.起始时间 = w.验货日期 and a.结束时间 >= w.验货日期 and a.结束时间 <= w.验货日期"
                               : "a.起始时间 = +w.验货日期 and a.结束时间 = +w.验货日期",
                            "a.起始时间 > a.结束时间 and a.起始时间 >= w.验货日期 and a.结束时间 <= w.验货日期"}) {
      // Both engines' first day rule begins with "a.起始时间 =", so same-day arms get the day index on
      // SQLite and the other arms get the inverted index.
      const bool same = QByteArray(day).startsWith("a.起始时间 =");
      const QString index = pg ? QString() : same ? QStringLiteral(" indexed by t_agein_emp_t_day")
                                                  : QStringLiteral(" indexed by t_agein_emp_t_inverted");
      // Arms are appended in loop order, so the first two (direct boxes) get kind 1 and the two
      // turnover arms get kind 2. The date bounds are filled with the literal texts "%1" and "%2".
      // The multi-argument arg does not rescan what it inserts, so these survive for the caller's
      // final .arg(start, end).
      arms << QStringLiteral("select w.验货日期 as d, %1 as kind, a.摆货人编号 as no, a.库位 as loc, p.产品数量 as q, "
                             "p.合格标志 as f, w.发货单号 as box from t_weght_list_t w %2 and a.库位 = p.库位 and %3 "
                             "and w.验货日期 >= %4 and w.验货日期 < %5")
                  .arg(arms.size() < 2 ? 1 : 2)
                  .arg(QString::fromUtf8(boxes).arg(index), QString::fromUtf8(day), QStringLiteral("%1"), QStringLiteral("%2"));
    }
  // Union all keeps duplicates: a line matched by both day rules yields two rows. The text is a
  // bare CTE, so callers supply the "with" and the commas around it.
  return QStringLiteral("j as (") + arms.join(QStringLiteral(" union all ")) + QStringLiteral(")");
}

// Counts each picker's work per weighing day in [start, end). In s, locations are counted
// distinctly within each kind, and t adds the kinds, so a location reached both directly and
// through a turnover box on one day counts twice. In n0 and n, assignments are counted per day
// from both day rules. The left joins in r keep every picker listed in the view for a day, with
// zeros when nothing matched. Detail rows sort by day, then the day's subtotal (sub = 1), with the
// grand total (g = 1) last. Subtotals start from days, so a day with no pickers still gets a zero
// subtotal.
QString WorkloadDaily(bool pg) {
  return QStringLiteral("with days as (select distinct 验货日期 as d from t_weght_list_t where 验货日期 >= %1 and 验货日期 < %2), "
                        "vp as (select distinct 验货日期 as d, 摆货人编号 as no, 摆货人姓名 as name from t_view_bhry_t "
                        "where 验货日期 >= %1 and 验货日期 < %2), ") +
         DailyLines(pg) +
         QStringLiteral(
             ", s as (select d, no, kind, count(distinct loc) as b, sum(q) as c, sum(case when f = '1' then q end) as dq "
             "from j group by d, no, kind), "
             "t as (select d, no, sum(b) as b, sum(c) as c, sum(dq) as dq from s group by d, no), "
             "n0 as (select days.d as d, a.摆货人编号 as no, count(a.库位) as n from days cross join t_agein_emp_t a "
             "where a.起始时间 = days.d and a.结束时间 = days.d group by days.d, a.摆货人编号 "
             "union all select days.d, a.摆货人编号, count(a.库位) from t_agein_emp_t a cross join days "
             "where a.起始时间 > a.结束时间 and a.起始时间 >= days.d and a.结束时间 <= days.d group by days.d, a.摆货人编号), "
             "n as (select d, no, sum(n) as n from n0 group by d, no), ") +
         QStringLiteral(
             ""
             "r as (select vp.d as d, vp.no as no, vp.name as name, coalesce(n.n, 0) as n1, coalesce(t.b, 0) as n2, "
             "coalesce(t.c, 0) as n3, coalesce(t.dq, 0) as n4 from vp left join t on t.d = vp.d and t.no = vp.no "
             "left join n on n.d = vp.d and n.no = vp.no) "
             "select label, no, name, n1, n2, n3, n4 from ("
             "select 0 as g, d as k, 0 as sub, no as k2, name as k3, d as label, no, name, n1, n2, n3, n4 from r "
             "union all select 0, days.d, 1, '', '', '小计', '  ', '  ', coalesce(sum(n1), 0), coalesce(sum(n2), 0), "
             "coalesce(sum(n3), 0), coalesce(sum(n4), 0) from days left join r on r.d = days.d group by days.d "
             "union all select 1, '', 0, '', '', '合计', '  ', '  ', coalesce(sum(n1), 0), coalesce(sum(n2), 0), "
             "coalesce(sum(n3), 0), coalesce(sum(n4), 0) from r) x order by g, k, sub, k2, k3");
}

// Unlike the daily statements, both date bounds here are inclusive. In ac, assignments lying
// wholly in the range are counted per picker and location. In ld and lb, quantities are summed per
// location over weighed boxes, directly and through turnover boxes. In t, each location's
// quantities are multiplied by its assignment count: a location assigned 3 times with 10 shipped
// directly adds 30 to n3. n2 counts the matched locations on each path, and count ignores the
// nulls of unmatched left joins. Every detail row is labelled with the range's start.
QString WorkloadSummary() {
  return QStringLiteral(
      "with vp as (select distinct 摆货人编号 as no, 摆货人姓名 as name from t_view_bhry_t where 验货日期 >= %1 and 验货日期 <= %2), "
      "ac as (select 摆货人编号 as no, 库位 as loc, count(*) as n from t_agein_emp_t where 起始时间 >= %1 and 结束时间 <= %2 "
      "and 库位 is not null group by 摆货人编号, 库位), "
      "ld as (select p.库位 as loc, sum(p.产品数量) as q, sum(case when p.合格标志 = '1' then p.产品数量 end) as dq "
      "from t_weght_list_t w cross join t_pd_packing_check_t p where p.发货单号 = w.发货单号 and w.验货日期 >= %1 "
      "and w.验货日期 <= %2 group by p.库位), "
      "lb as (select p.库位 as loc, sum(p.产品数量) as q, sum(case when p.合格标志 = '1' then p.产品数量 end) as dq "
      "from t_weght_list_t w cross join t_boxsweep_t b cross join t_pd_packing_check_t p where b.周转箱箱号 = w.发货单号 "
      "and p.发货单号 = b.标准箱箱号 and w.验货日期 >= %1 and w.验货日期 <= %2 group by p.库位), "
      "t as (select ac.no as no, sum(ac.n) as n1, count(ld.loc) + count(lb.loc) as n2, "
      "coalesce(sum(ac.n * ld.q), 0) + coalesce(sum(ac.n * lb.q), 0) as n3, "
      "coalesce(sum(ac.n * ld.dq), 0) + coalesce(sum(ac.n * lb.dq), 0) as n4 "
      "from ac left join ld on ld.loc = ac.loc left join lb on lb.loc = ac.loc group by ac.no), "
      "r as (select vp.no as no, vp.name as name, coalesce(t.n1, 0) as n1, coalesce(t.n2, 0) as n2, coalesce(t.n3, 0) as n3, "
      "coalesce(t.n4, 0) as n4 from vp left join t on t.no = vp.no) "
      "select label, no, name, n1, n2, n3, n4 from (select 0 as g, no as k, name as k2, %1 as label, no, name, n1, n2, n3, n4 "
      "from r union all select 1, '', '', '合计', '  ', '  ', coalesce(sum(n1), 0), coalesce(sum(n2), 0), coalesce(sum(n3), 0), "
      "coalesce(sum(n4), 0) from r) x order by g, k, k2");
}

// k sums errors per box over all dates. Each row of j carries its box's total, so a box with 2
// errors and two flagged lines for one picker adds 4 to that picker's e. Subtotals and the grand
// total are built from summed counts and only then passed through Rate. A subtotal's rate is
// therefore the ratio of the day's sums, not an average of the pickers' rates.
QString PickerErrorRate(bool pg) {
  return QStringLiteral("with days as (select distinct 验货日期 as d from t_weght_list_t where 验货日期 >= %1 and 验货日期 < %2), "
                        "vp as (select distinct 验货日期 as d, 摆货人编号 as no, 摆货人姓名 as name from t_view_bhry_t "
                        "where 验货日期 >= %1 and 验货日期 < %2), "
                        "k as (select 发货单号 as box, sum(出错数量) as e from t_weght_check_t group by 发货单号), ") +
         DailyLines(pg) +
         QStringLiteral(
             ", t as (select j.d as d, j.no as no, cast(coalesce(sum(case when f = '1' then q end), 0) as bigint) as p, "
             "cast(coalesce(sum(case when f = '1' then k.e end), 0) as bigint) as e from j left join k on k.box = j.box "
             "group by j.d, j.no), "
             "r as (select vp.d as d, vp.no as no, vp.name as name, coalesce(t.e, 0) as e, coalesce(t.p, 0) as p from vp "
             "left join t on t.d = vp.d and t.no = vp.no), "
             "sub as (select days.d as d, cast(coalesce(sum(r.e), 0) as bigint) as e, cast(coalesce(sum(r.p), 0) as bigint) as p "
             "from days left join r on r.d = days.d group by days.d), "
             "tot as (select cast(coalesce(sum(e), 0) as bigint) as e, cast(coalesce(sum(p), 0) as bigint) as p from sub) "
             "select label, no, name, rate, e, p from ("
             "select 0 as g, d as k, 0 as s, no as k2, name as k3, d as label, no, name, ") +
         Rate(QStringLiteral("e"), QStringLiteral("p")) +
         QStringLiteral(" as rate, e, p from r union all select 0, d, 1, '', '', '小计:', '  ', '  ', ") +
         Rate(QStringLiteral("e"), QStringLiteral("p")) +
         QStringLiteral(", e, p from sub union all select 1, '', 0, '', '', '合计:', '  ', '  ', ") +
         Rate(QStringLiteral("e"), QStringLiteral("p")) + QStringLiteral(", e, p from tot) x order by g, k, s, k2, k3");
}

// al counts assignments per location with no date limit. The inner join on al drops packing lines
// whose location has none. For each line imported on a day, w1 and w2 are 2 when a direct or
// turnover weighing of its box was judged '不合格', 1 when weighed otherwise, and null when never
// weighed. The weighed and failed counts add distinct orders per path, so an order weighed both
// ways counts twice. The total's sums are null when there are no days, hence the coalesce around
// Rate's operands.
QString PackingListErrorRate() {
  return QStringLiteral(
             "with days as (select distinct 验货日期 as d from t_weght_list_t where 验货日期 >= %1 and 验货日期 < %2), "
             "al as materialized (select 库位 as loc, count(*) as n from t_agein_emp_t where 库位 is not null group by 库位), "
             "l as materialized (select days.d as d, p.订单号 as o, al.n as n, "
             "(select max(case when w.判断结果 = '不合格' then 2 else 1 end) from t_weght_list_t w where w.发货单号 = p.发货单号) as w1, "
             "(select max(case when w.判断结果 = '不合格' then 2 else 1 end) from t_boxsweep_t b join t_weght_list_t w "
             "on w.发货单号 = b.周转箱箱号 where b.标准箱箱号 = p.发货单号) as w2 "
             "from days cross join t_pd_packing_check_t p cross join al where p.导入时间 = days.d and al.loc = p.库位), "
             "f as (select d, cast(count(distinct o) as bigint) as orders, cast(sum(case when o is not null then n else 0 end) as bigint) as boxes, "
             "cast(count(distinct case when w1 >= 1 then o end) + count(distinct case when w2 >= 1 then o end) as bigint) as weighed, "
             "cast(count(distinct case when w1 = 2 then o end) + count(distinct case when w2 = 2 then o end) as bigint) as failed "
             "from l group by d), "
             "r as (select days.d as d, coalesce(orders, 0) as orders, coalesce(boxes, 0) as boxes, coalesce(weighed, 0) as weighed, "
             "coalesce(failed, 0) as failed from days left join f on f.d = days.d), "
             "tot as (select cast(sum(orders) as bigint) as orders, cast(sum(boxes) as bigint) as boxes, "
             "cast(sum(weighed) as bigint) as weighed, cast(sum(failed) as bigint) as failed from r) "
             "select label, orders, boxes, weighed, failed, rate from (select 0 as g, d as k, d as label, orders, boxes, weighed, "
             "failed, ") +
         Rate(QStringLiteral("failed"), QStringLiteral("weighed")) +
         QStringLiteral(" as rate from r union all select 1, '', '合计：', coalesce(orders, 0), coalesce(boxes, 0), "
                        "coalesce(weighed, 0), coalesce(failed, 0), ") +
         Rate(QStringLiteral("coalesce(failed, 0)"), QStringLiteral("coalesce(weighed, 0)")) +
         QStringLiteral(" from tot) x order by g, k");
}

// Location and picker texts are strings put together in order: each engine's own aggregate.
QString ProductErrorRate(bool pg) {
  // Each value is prefixed with a space and joined with nothing, so locations A01 and B02 give "
  // A01 B02". PostgreSQL orders inside string_agg.
  auto concat = [pg](const QString& value, const QString& order) {
    return pg ? QStringLiteral("string_agg(%1, '' order by %2)").arg(value, order)
              : QStringLiteral("group_concat(%1, '')").arg(value);
  };
  // SQLite's group_concat here has no order clause, so on SQLite the subquery that feeds it is
  // sorted instead. On PostgreSQL the subquery stays unsorted.
  auto ordered = [pg](const QString& columns) { return pg ? QString() : QStringLiteral(" order by ") + columns; };
  // pr sums errors per product over checks in the inclusive range. qd and qb sum that product's
  // quantities in the checked boxes, directly and through turnover boxes. pl pairs each product
  // with the locations of its lines imported in the range, and ln names the pickers assigned in
  // the range to those locations. A product missing from t_base_pd_t gets an empty name, and the
  // total row puts '合计：' in the code column.
  return QStringLiteral(
             "with pr as (select 产品编码 as code, sum(出错数量) as e from t_weght_check_t where 验货日期 >= %1 and 验货日期 <= %2 "
             "group by 产品编码), "
             "qd as (select pr.code as code, sum(p.产品数量) as q from pr cross join t_weght_check_t k cross join t_weght_list_t w "
             "cross join t_pd_packing_check_t p where k.产品编码 = pr.code and w.发货单号 = k.发货单号 and p.发货单号 = w.发货单号 "
             "and p.产品编号 = pr.code and k.验货日期 >= %1 and k.验货日期 <= %2 group by pr.code), "
             "qb as (select pr.code as code, sum(p.产品数量) as q from pr cross join t_weght_check_t k cross join t_weght_list_t w "
             "cross join t_boxsweep_t b cross join t_pd_packing_check_t p where k.产品编码 = pr.code and w.发货单号 = k.发货单号 "
             "and b.周转箱箱号 = w.发货单号 and p.发货单号 = b.标准箱箱号 and p.产品编号 = pr.code "
             "and k.验货日期 >= %1 and k.验货日期 <= %2 group by pr.code), "
             "pl as (select distinct pr.code as code, p.库位 as loc from pr cross join t_weght_check_t k cross join t_weght_list_t w "
             "cross join t_pd_packing_check_t p where k.产品编码 = pr.code and w.发货单号 = k.发货单号 and p.发货单号 = w.发货单号 "
             "and p.产品编号 = pr.code and k.验货日期 >= %1 and k.验货日期 <= %2 and p.导入时间 >= %1 and p.导入时间 <= %2), "
             "ln as (select distinct a.库位 as loc, a.摆货人姓名 as name from t_agein_emp_t a where a.起始时间 >= %1 "
             "and a.结束时间 <= %2 and a.库位 in (select loc from pl)), "
             "lt as (select code, ") +
         concat(QStringLiteral("' ' || loc"), QStringLiteral("loc")) +
         QStringLiteral(" as locs from (select code, loc from pl") + ordered(QStringLiteral("code, loc")) +
         QStringLiteral(") o group by code), nt as (select code, ") +
         concat(QStringLiteral("' ' || name"), QStringLiteral("loc, name")) +
         QStringLiteral(" as names from (select pl.code as code, pl.loc as loc, ln.name as name from pl join ln on ln.loc = pl.loc") +
         ordered(QStringLiteral("pl.code, pl.loc, ln.name")) +
         QStringLiteral(
             ") pl group by code), "
             "r as (select pr.code as code, coalesce((select max(产品名称) from t_base_pd_t where 产品编号 = pr.code), '') as name, "
             "coalesce(lt.locs, '') as locs, coalesce(nt.names, '') as names, "
             "cast(coalesce(qd.q, 0) + coalesce(qb.q, 0) as bigint) as q, cast(coalesce(pr.e, 0) as bigint) as e from pr "
             "left join qd on qd.code = pr.code left join qb on qb.code = pr.code left join lt on lt.code = pr.code "
             "left join nt on nt.code = pr.code), "
             "tot as (select cast(coalesce(sum(q), 0) as bigint) as q, cast(coalesce(sum(e), 0) as bigint) as e from r) "
             "select code, name, locs, names, q, e, rate from (select 0 as g, code as k, code, name, locs, names, q, e, ") +
         Rate(QStringLiteral("e"), QStringLiteral("q")) +
         QStringLiteral(" as rate from r union all select 1, '', '合计：', '  ', '  ', '  ', q, e, ") +
         Rate(QStringLiteral("e"), QStringLiteral("q")) + QStringLiteral(" from tot) x order by g, k");
}

// One tally run and its statement. The run writes table, and columns, read back ordered by 序号, are
// what its result is compared on. Each list gains one entry per round.
struct Bench {
  const char* name;
  const char* table;
  const char* columns;
  std::function<TallyResult(Connection*, const TallyRange&)> run;
  QString statement;
  QList<double> runMs, statementMs, ratios;
};

// What one side did: its rows, how many, and the sum of their numbers (a rate counts too).
struct Work {
  Rows rows;
  double sum = 0;
};

// Adds every field that parses as a number; labels, blanks and date texts do not parse. The row
// {"小计", "  ", "  ", "40", "12", "300", "280"} adds 632.
Work Measure(Rows rows) {
  Work w;
  for (const QStringList& r : rows)
    for (const QString& field : r) {
      bool ok = false;
      const double v = field.toDouble(&ok);
      if (ok) w.sum += v;
    }
  w.rows = std::move(rows);
  return w;
}

// Why the two sides did not do the same work; empty when they did.
QString Differs(const TallyResult& run, const Work& table, const Work& statement) {
  // Returns the first difference in this order: the run's own count against its table, then the
  // table's count against the statement's, then the sums, then row by row.
  if (run.rows != table.rows.size())
    return QStringLiteral("the run reported %1 rows, its table holds %2").arg(run.rows).arg(table.rows.size());
  if (table.rows.size() != statement.rows.size())
    return QStringLiteral("%1 rows against %2").arg(table.rows.size()).arg(statement.rows.size());
  // The tolerance scales with the statement's sum. A sum of 1,000,000 allows a gap of 1.0, and
  // sums below 1 allow 1e-6.
  if (qAbs(table.sum - statement.sum) > 1e-6 * qMax(1.0, qAbs(statement.sum)))
    return QStringLiteral("sum %1 against %2").arg(table.sum, 0, 'f', 2).arg(statement.sum, 0, 'f', 2);
  QString why;
  if (!SameRows(table.rows, statement.rows, &why)) return why;
  return QString();
}

// Takes the list by value, so sorting leaves the caller's list untouched.
double Median(QList<double> v) {
  std::sort(v.begin(), v.end());
  const qsizetype n = v.size();
  // For an even count it averages the middle pair: {3, 1, 4, 2} sorts to 1, 2, 3, 4 and gives 2.5.
  // An empty list gives 0.
  return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The fastest round; 0 when no round ran.
double Best(const QList<double>& v) { return v.isEmpty() ? 0 : *std::min_element(v.begin(), v.end()); }

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTextStream out(stdout);
  int days = BenchSize(365, 2), rounds = BenchSize(3, 1);
  QString pg;
  const QStringList args = app.arguments();
  // Any argument that is not one of the two options sets days, and the last one wins. A
  // "--postgres" with nothing after it falls through to days, where toInt gives 0 and qMax raises
  // it to 1.
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--postgres") && i + 1 < args.size()) pg = args[++i];
    else if (args[i] == QLatin1String("--rounds") && i + 1 < args.size()) rounds = qMax(1, args[++i].toInt());
    else days = qMax(1, args[i].toInt());
  }
  // Exits 2 before any database is made.
  if (!BenchTestServer(&pg)) {
    out << "MORVANE_PG_CONN names no server\n";
    return 2;
  }
  BenchSayIfSmall(out);
  QTemporaryDir dir;
  SetProgramDir(dir.path());
  BenchDatabase db;
  if (!MakeBenchDatabase(pg, dir.path(), QStringLiteral("bench_tally"), &db, out)) return 2;
  int result = 0;
  {
    Connection c;
    try {
      c.SetConnectionString(db.connection);
      c.Open();
      TallySampleSize z;
      // A fixed first day keeps the generated dates, and so the statements' date literals, the
      // same on every run.
      z.firstDay = QDate(2025, 1, 1);
      z.days = days;
      z.pickers = 60;
      z.locationsPerPicker = 40;
      z.linesPerDay = 3000;
      z.boxesPerDay = 1000;
      z.turnoverPercent = 20;
      z.wrongPercent = 5;
      z.products = 2000;
      z.oddities = false;
      QElapsedTimer t;
      t.start();
      FillTallySample(&c, z);
      // The server gathers its statistics by itself after a load; a station's file has none.
      if (!pg.isEmpty()) c.Execute(QStringLiteral("analyze"));
      out << "engine: " << (pg.isEmpty() ? "SQLite" : "PostgreSQL") << ", " << days << " days generated in "
          << t.elapsed() / 1000.0 << " s, " << rounds << " rounds\n";
      out.flush();
      // The end is exclusive in the daily statements: with 2 days, the range 2025-01-01 to
      // 2025-01-03 covers the 1st and the 2nd.
      const TallyRange range{z.firstDay, z.firstDay.addDays(days), QString(), QString()};
      const QString s = QStringLiteral("'%1'").arg(range.start.toString(QStringLiteral("yyyy-MM-dd")));
      const QString e = QStringLiteral("'%1'").arg(range.end.toString(QStringLiteral("yyyy-MM-dd")));
      // Each statement is built once for the engine in use, with the quoted dates filled into %1
      // and %2.
      QList<Bench> benches = {
          {"按日统计", "t_lhrybb_t", "验货日期,拣货员工工号,姓名,负责库位数量,实出货库位数量,应拣货物数量,实际拣货数量",
           RunWorkloadDaily, WorkloadDaily(!pg.isEmpty()).arg(s, e), {}, {}, {}},
          {"汇总统计", "t_lhrybb_t", "验货日期,拣货员工工号,姓名,负责库位数量,实出货库位数量,应拣货物数量,实际拣货数量",
           RunWorkloadSummary, WorkloadSummary().arg(s, e), {}, {}, {}},
          {"按人员统计", "t_lhccbb_t", "验货日期,拣货员工工号,姓名,数量出错率,出错货物数量,实际拣货数量", RunPickerErrorRate,
           PickerErrorRate(!pg.isEmpty()).arg(s, e), {}, {}, {}},
          {"按箱统计", "t_lhcc_zxd_t", "验货日期,总出货单数,总出货箱数,实际验货箱数,出错箱数,出错率", RunPackingListErrorRate,
           PackingListErrorRate().arg(s, e), {}, {}, {}},
          {"开始统计", "t_lhcpccl_t", "产品编码,产品名称,所在库位,负责人姓名,总出货数量,出错数量,出错率", RunProductErrorRate,
           ProductErrorRate(!pg.isEmpty()).arg(s, e), {}, {}, {}},
      };
      // The statements read as the runs do: in a transaction under the runs' settings.
      const QStringList settings = TallyReadSettings(&c);
      for (int round = 1; round <= rounds; ++round) {
        for (Bench& b : benches) {
          TallyResult r;
          Work statement;
          qint64 runMs = 0, statementMs = 0;
          // Reuses the timer from the load. A failed run throws, which ends all rounds with exit
          // code 2.
          auto runSide = [&] {
            t.restart();
            r = b.run(&c, range);
            runMs = t.elapsed();
            if (!r.ok) throw DbError(QString::fromUtf8(b.name) + QStringLiteral(": ") + r.error);
          };
          auto statementSide = [&] {
            t.restart();
            Rows rows;
            // With no settings the statement reads outside any transaction.
            if (settings.isEmpty()) {
              rows = Read(&c, b.statement);
            } else {
              Transaction read(&c);
              for (const QString& setting : settings) c.Execute(setting);
              rows = Read(&c, b.statement);
              read.Commit();
            }
            statementMs = t.elapsed();
            // The sum is taken after the timer stops, so only the reading is timed.
            statement = Measure(std::move(rows));
          };
          // Odd rounds run first and even rounds read first, so with one round the statement
          // always reads second.
          if (round % 2) runSide(), statementSide();
          else statementSide(), runSide();
          // The table is read back after both sides in either order. The statement only reads, so
          // the table holds what the run wrote.
          const Work table = Measure(Read(&c, QStringLiteral("select %1 from %2 order by 序号")
                                                  .arg(QString::fromUtf8(b.columns), QString::fromUtf8(b.table))));
          const QString why = Differs(r, table, statement);
          if (!why.isEmpty()) {
            out << b.name << ", round " << round << ": the two sides differ: " << why << "\n";
            result = 1;
          }
          b.runMs << runMs;
          b.statementMs << statementMs;
          // A statement that took under 1 ms gives a ratio of 0 for that round.
          b.ratios << (statementMs > 0 ? double(runMs) / double(statementMs) : 0);
          out << "round " << round << " " << b.name << ": " << table.rows.size() << " rows, sum "
              << QString::number(table.sum, 'f', 2) << "; run " << runMs << " ms, statement " << statementMs << " ms\n";
          out.flush();
        }
      }
      for (const Bench& b : benches) {
        // The verdict uses the median of the per-round ratios. With ratios 1.2, 1.6 and 1.4 the
        // median is 1.4, which passes although one round was over 1.5.
        const double ratio = Median(b.ratios);
        out << b.name << ": run best " << Best(b.runMs) << " ms, median " << Median(b.runMs) << " ms; statement best "
            << Best(b.statementMs) << " ms, median " << Median(b.statementMs) << " ms\n";
        out << "ratio: " << QString::number(ratio, 'f', 2) << "\n";
        // This only ever raises the result to 1, so a difference found in any round still fails
        // the benchmark when the ratios pass.
        if (ratio > 1.5 && !BenchSmall()) result = 1;
      }
    } catch (const std::exception& ex) {
      out << "failed: " << ExceptionMessage(ex) << "\n";
      result = 2;
    }
  }
  out.flush();
  // The database is dropped on every path that reaches here, including after a failure.
  DropBenchDatabase(db, out);
  return result;
}
