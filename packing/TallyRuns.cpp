#include "packing/TallyRuns.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <exception>
#include <functional>
#include <numeric>

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Quote.h"
#include "platform/db/Transaction.h"
#include "platform/text/Convert.h"
#include "platform/text/Format.h"
#include "shell/mdPublic.h"

// How the runs count. A figure is what one small statement per day, picker and quantity
// would give (a join of the assignments, the shipment lines and the check-weighing rows,
// directly or through a turnover box), with that join's multiplicities: a shipment line
// counts once for every check-weighing row of its box, every turnover-box binding and every
// assignment of its location that matches. Asking that many statements would take hours over
// a year, so each run asks the database a few grouped statements over all days or products at
// once and puts the rows together in the order of the list: day by day, picker by picker,
// then the subtotal and total rows. Every comparison of texts stays in SQL, so that both
// engines compare as they do everywhere else (ASCII letters without regard to case).
//
// An assignment counts for a day d when 起始时间 >= d and 结束时间 <= d. For one that begins
// and ends on the same day that is the day itself (an equality the day index serves);
// otherwise only an assignment whose start lies after its end can satisfy it, and those are
// looked up apart (a partial index keeps them). Both halves together are the condition.
//
// The joins are written as cross joins with their conditions in the where clause: the same
// joins on PostgreSQL, and on SQLite the order in which they are written (from the days or
// products to the weighed boxes, their lines and the lines' assignments), which SQLite would
// not always find by itself in a database without statistics.

namespace {

const QString kDaysStatement = QStringLiteral(
    "  SELECT DISTINCT  验货日期  FROM  t_weght_list_t  WHERE   t_weght_list_t.验货日期 >=%1 and  "
    "t_weght_list_t.验货日期 <%2    order by 验货日期");

QString DateText(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

// A computed text that compares as the text columns do.
QString Folded(Connection* c, const QString& expr) {
  return c->Engine() == DbEngine::Postgres ? QStringLiteral("cast(%1 as citext)").arg(expr)
                                           : QStringLiteral("(%1) collate nocase").arg(expr);
}

// A sum or count: empty (no row, a null sum) is 0, anything else must be a whole number (a
// sum of fractions cannot be a count of pieces: it ends the run with the conversion error).
qint64 Whole(Query& q, int field) {
  if (q.Fields(field).IsNull()) return 0;
  const QString t = q.Fields(field).AsString().trimmed();
  return t.isEmpty() ? 0 : StrToInt64(t);
}

// Rows of a select, each field as text (null: empty).
void ForEachRow(Connection* c, const QString& sql, const std::function<void(Query&)>& row) {
  Query q(c);
  q.SetSQL(sql);
  q.Open();
  for (q.First(); !q.Eof(); q.Next()) row(q);
  q.Close();
}

// "<name>_v(i, <column>) as (values (0, '...'), ...), <name> as (select i, <folded column> ...)":
// a list the run took from the database, numbered in its order, as a table of the statement.
// The rows are written in the order of their values (letter case aside): SQLite reads such a
// list in the order written and looks each value up in an index, and in index order one
// lookup finds its rows in the pages the one before it read (a year's assignments looked up
// location by location in the order first seen take several times as long).
QString NumberedList(Connection* c, const QString& name, const QString& column, const QStringList& values) {
  QList<int> order(values.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return QString::compare(values[a], values[b], Qt::CaseInsensitive) < 0;
  });
  QStringList rows;
  rows.reserve(values.size());
  for (int i : order) rows << QStringLiteral("(%1, %2)").arg(i).arg(QuotedStr(values[i]));
  return QStringLiteral("%1_v(i, %2) as (values %3), %1 as (select i, %4 as %2 from %1_v)")
      .arg(name, column, rows.join(QStringLiteral(", ")), Folded(c, column));
}

// The check-weighing days of the daily runs (the end day excluded), in order, each one
// trimmed as the statements use it. The list is distinct on the stored text, so a day stored
// twice with different blanks is listed, and counted, twice.
QStringList CheckDays(Connection* c, const TallyRange& r) {
  QStringList days;
  ForEachRow(c, kDaysStatement.arg(QuotedStr(DateText(r.start)), QuotedStr(DateText(r.end))),
             [&](Query& q) { days << Trim(q.Fields(0).AsString()); });
  return days;
}

// A bound on the view's day column that the view can take before it is joined (the engines
// then read only those days' boxes); only for day texts that compare alike everywhere.
QString DayBounds(const QString& column, const QStringList& days) {
  static const QRegularExpression plain(QStringLiteral("^[0-9-]+$"));
  QString lo, hi;
  for (const QString& d : days) {
    if (!plain.match(d).hasMatch()) return QString();
    if (lo.isEmpty() || d < lo) lo = d;
    if (hi.isEmpty() || d > hi) hi = d;
  }
  if (lo.isEmpty()) return QString();
  return QStringLiteral(" and %1 >= %2 and %1 <= %3").arg(column, QuotedStr(lo), QuotedStr(hi));
}

// The picker-number range on a column.
QString PickerFilter(const QString& column, const TallyRange& r) {
  QString f;
  if (!r.fromPicker.trimmed().isEmpty()) f += QStringLiteral(" and %1 >= %2").arg(column, QuotedStr(r.fromPicker.trimmed()));
  if (!r.toPicker.trimmed().isEmpty()) f += QStringLiteral(" and %1 <= %2").arg(column, QuotedStr(r.toPicker.trimmed()));
  return f;
}

// The assignment condition of a day (see the top of the file), for the two halves. On
// PostgreSQL the end is compared by range, which is the same: from two equalities it would
// derive start = end and misjudge how many assignments that leaves. SQLite, given the range,
// would look the assignments up by a range of starts instead of the day.
QString SameDay(Connection* c, const QString& day) {
  return c->Engine() == DbEngine::Postgres
             ? QStringLiteral("a.起始时间 = %1 and a.结束时间 >= %1 and a.结束时间 <= %1").arg(day)
             : QStringLiteral("a.起始时间 = %1 and a.结束时间 = %1").arg(day);
}
QString Inverted(const QString& day) {
  return QStringLiteral("a.起始时间 > a.结束时间 and a.起始时间 >= %1 and a.结束时间 <= %1").arg(day);
}

// On SQLite the indexes an assignment is looked up by, for the two halves of the day
// condition: without statistics SQLite would take the period index (every assignment of the
// day) instead. The day index finds an assignment by its day and location, and keeps one
// day's assignments together, so the lines of a day, read one after another, find theirs in
// the pages just read; the location index finds the same rows but spreads a day over the whole
// index. A database built before the day index was there is read with the location index, one
// built before both without a hint (slower, the same rows).
struct AssignmentHints {
  QString sameDay, inverted;  // " indexed by <index>", or empty
};
AssignmentHints AssignmentIndexes(Connection* c) {
  AssignmentHints h;
  if (c->Engine() != DbEngine::Sqlite) return h;
  QStringList names;
  ForEachRow(c,
             QStringLiteral("select name from sqlite_master where type = 'index' and name in "
                            "('t_agein_emp_t_day', 't_agein_emp_t_loc', 't_agein_emp_t_inverted')"),
             [&](Query& q) { names << q.Fields(0).AsString(); });
  const auto hint = [&](const char* name) {
    const QString n = QString::fromLatin1(name);
    return names.contains(n) ? QStringLiteral(" indexed by ") + n : QString();
  };
  h.sameDay = hint("t_agein_emp_t_day");
  if (h.sameDay.isEmpty()) h.sameDay = hint("t_agein_emp_t_loc");
  h.inverted = hint("t_agein_emp_t_inverted");
  return h;
}

// The shipment lines of the boxes weighed on a day, with the assignments of their locations
// that count on that day: directly (kind 1) and through a turnover box (kind 2).
QString DailyJoinRows(Connection* c, const AssignmentHints& hints) {
  QStringList arms;
  for (int kind = 1; kind <= 2; ++kind) {
    for (int half = 0; half < 2; ++half) {
      const QString boxJoin =
          (kind == 1 ? QStringLiteral("cross join t_pd_packing_check_t p cross join t_agein_emp_t a%1 "
                                      "where w.验货日期 = dd.d and p.发货单号 = w.发货单号 ")
                     : QStringLiteral("cross join t_boxsweep_t b cross join t_pd_packing_check_t p cross join t_agein_emp_t a%1 "
                                      "where w.验货日期 = dd.d and b.周转箱箱号 = w.发货单号 and p.发货单号 = b.标准箱箱号 "))
              .arg(half == 0 ? hints.sameDay : hints.inverted);
      arms << QStringLiteral(
                  "select dd.i as i, %1 as kind, a.摆货人编号 as no, a.库位 as loc, p.产品数量 as q, p.合格标志 as f, "
                  "w.发货单号 as box from dd cross join t_weght_list_t w %2"
                  "and a.库位 = p.库位 and %3")
                  .arg(kind)
                  .arg(boxJoin, half == 0 ? SameDay(c, QStringLiteral("dd.d")) : Inverted(QStringLiteral("dd.d")));
    }
  }
  return arms.join(QStringLiteral(" union all "));
}

// One picker row of a daily run's statement.
struct PickerFigures {
  int day = 0;
  QString number, name;
  qint64 assigned = 0, locations = 0, pieces = 0, passed = 0, wrong = 0;
};

// The pickers of each day as the view lists them (filtered by number), with their figures.
QList<PickerFigures> DailyPickers(Connection* c, const QStringList& days, const TallyRange& r, bool workload) {
  QList<PickerFigures> out;
  if (days.isEmpty()) return out;
  // The wrong pieces of a weighed box: every wrong-product row of it, once per line.
  const QString wrong = workload ? QStringLiteral("0") : QStringLiteral("sum(case when f = '1' then k.e end)");
  const AssignmentHints hints = AssignmentIndexes(c);
  QString sql = QStringLiteral("with ") + NumberedList(c, QStringLiteral("dd"), QStringLiteral("d"), days) +
                QStringLiteral(", vp as (select distinct dd.i as i, t_view_bhry_t.摆货人姓名 as name, "
                               "t_view_bhry_t.摆货人编号 as no from dd join t_view_bhry_t on t_view_bhry_t.验货日期 = dd.d "
                               "where 1 = 1%1%2)")
                    .arg(DayBounds(QStringLiteral("t_view_bhry_t.验货日期"), days),
                         PickerFilter(QStringLiteral("t_view_bhry_t.摆货人编号"), r)) +
                QStringLiteral(", j as (%1)").arg(DailyJoinRows(c, hints)) +
                (workload ? QString()
                          : QStringLiteral(", k as materialized (select 发货单号 as box, sum(出错数量) as e "
                                           "from t_weght_check_t group by 发货单号)")) +
                QStringLiteral(", s as (select i, no, kind, count(distinct loc) as b, sum(q) as c, "
                               "sum(case when f = '1' then q end) as d, %1 as e from j%2 group by i, no, kind)")
                    .arg(wrong, workload ? QString() : QStringLiteral(" left join k on k.box = j.box")) +
                QStringLiteral(", t as (select i, no, sum(b) as b, sum(c) as c, sum(d) as d, sum(e) as e from s group by i, no)");
  if (workload)
    sql += QStringLiteral(", n0 as (select dd.i as i, a.摆货人编号 as no, count(a.库位) as n from dd cross join t_agein_emp_t a "
                          "where %1 group by dd.i, a.摆货人编号 union all select dd.i, a.摆货人编号, count(a.库位) from "
                          "t_agein_emp_t a%3 cross join dd where %2 group by dd.i, a.摆货人编号)"
                          ", n as (select i, no, sum(n) as n from n0 group by i, no)")
               .arg(SameDay(c, QStringLiteral("dd.d")), Inverted(QStringLiteral("dd.d")),
                    hints.inverted);
  sql += QStringLiteral(" select vp.i, vp.no, vp.name, %1, t.b, t.c, t.d, t.e from vp "
                        "left join t on t.i = vp.i and t.no = vp.no %2 order by vp.i, vp.no, vp.name")
             .arg(workload ? QStringLiteral("n.n") : QStringLiteral("0"),
                  workload ? QStringLiteral("left join n on n.i = vp.i and n.no = vp.no") : QString());
  ForEachRow(c, sql, [&](Query& q) {
    PickerFigures p;
    p.day = static_cast<int>(Whole(q, 0));
    p.number = q.Fields(1).AsString();
    p.name = q.Fields(2).AsString();
    p.assigned = Whole(q, 3);
    p.locations = Whole(q, 4);
    p.pieces = Whole(q, 5);
    p.passed = Whole(q, 6);
    p.wrong = Whole(q, 7);
    out << p;
  });
  return out;
}

// Writes a run's rows into its table: one write transaction that first locks the table (on
// PostgreSQL; SQLite's write transaction holds the whole file), so that runs at two stations
// follow one another; deleted and filled whole, or left as it was.
void WriteTable(Connection* c, const QString& table, const QString& columns, const QStringList& rows) {
  Transaction t(c, Transaction::Write);
  if (c->Engine() == DbEngine::Postgres) c->Execute(QStringLiteral("lock table %1 in exclusive mode").arg(table));
  c->Execute(QStringLiteral("delete from ") + table);
  const QString head = QStringLiteral("insert into  %1(%2)values").arg(table, columns);
  constexpr int kBatch = 250;
  for (int from = 0; from < rows.size(); from += kBatch)
    c->Execute(head + rows.mid(from, kBatch).join(QLatin1Char(',')));
  t.Commit();
}

TallyResult Run(Connection* c, const QString& label, const QString& table, const QString& columns,
                const std::function<QStringList()>& compute) {
  TallyResult r;
  try {
    QStringList rows;
    const QStringList settings = TallyReadSettings(c);
    if (!settings.isEmpty()) {
      Transaction read(c);
      for (const QString& setting : settings) c->Execute(setting);
      rows = compute();
      read.Commit();
    } else {
      rows = compute();
    }
    WriteTable(c, table, columns, rows);
    r.ok = true;
    r.rows = static_cast<int>(rows.size());
  } catch (const std::exception& e) {
    r.error = CauseText(e);  // the database's own text goes to the log below
    mdPublic::WriteErrorLog(&e, QStringLiteral("TallyRuns=>") + label, QStringLiteral("统计失败，结果表保持原样"));
  }
  return r;
}

QString Tuple(const QStringList& texts, const QList<qint64>& numbers, const QString& rate = QString(),
              bool rateFirst = false) {
  QStringList v;
  for (const QString& t : texts) v << QuotedStr(t);
  if (rateFirst && !rate.isEmpty()) v << rate;
  for (qint64 n : numbers) v << SqlInt(n);
  if (!rateFirst && !rate.isEmpty()) v << rate;
  return QLatin1Char('(') + v.join(QLatin1Char(',')) + QLatin1Char(')');
}

const QString kBlank = QStringLiteral("  ");
const QString kWorkloadColumns =
    QStringLiteral("验货日期,拣货员工工号,姓名,负责库位数量,实出货库位数量,应拣货物数量,实际拣货数量");

}  // namespace

TallyResult RunWorkloadDaily(Connection* connection, const TallyRange& range) {
  return Run(connection, QStringLiteral("RunWorkloadDaily"), QStringLiteral("t_lhrybb_t"), kWorkloadColumns, [&] {
    const QStringList days = CheckDays(connection, range);
    const QList<PickerFigures> pickers = DailyPickers(connection, days, range, true);
    QStringList rows;
    qint64 t[4] = {0, 0, 0, 0};
    int next = 0;
    for (int day = 0; day < days.size(); ++day) {
      qint64 s[4] = {0, 0, 0, 0};
      for (; next < pickers.size() && pickers[next].day == day; ++next) {
        const PickerFigures& p = pickers[next];
        const qint64 n[4] = {p.assigned, p.locations, p.pieces, p.passed};
        for (int k = 0; k < 4; ++k) s[k] += n[k], t[k] += n[k];
        rows << Tuple({days[day], p.number, p.name}, {n[0], n[1], n[2], n[3]});
      }
      rows << Tuple({QStringLiteral("小计"), kBlank, kBlank}, {s[0], s[1], s[2], s[3]});
    }
    rows << Tuple({QStringLiteral("合计"), kBlank, kBlank}, {t[0], t[1], t[2], t[3]});
    return rows;
  });
}

TallyResult RunWorkloadSummary(Connection* connection, const TallyRange& range) {
  return Run(connection, QStringLiteral("RunWorkloadSummary"), QStringLiteral("t_lhrybb_t"), kWorkloadColumns, [&] {
    const QString s = QuotedStr(DateText(range.start)), e = QuotedStr(DateText(range.end));
    // Per picker and location the matching assignments, per location the weighed lines:
    // a line counts once per assignment, so the two are multiplied, not joined row by row.
    const QString lines = QStringLiteral(
        "select p.库位 as loc, sum(p.产品数量) as q, sum(case when p.合格标志 = '1' then p.产品数量 end) as d "
        "from t_weght_list_t w %1 and w.验货日期 >= %2 and w.验货日期 <= %3 group by p.库位");
    const QString sql =
        QStringLiteral("with vp as (select distinct 摆货人姓名 as name, 摆货人编号 as no from t_view_bhry_t "
                       "where 验货日期 >= %1 and 验货日期 <= %2%3)")
            .arg(s, e, PickerFilter(QStringLiteral("t_view_bhry_t.摆货人编号"), range)) +
        QStringLiteral(", ac as (select a.摆货人编号 as no, a.库位 as loc, count(*) as n from t_agein_emp_t a "
                       "where a.起始时间 >= %1 and a.结束时间 <= %2 and a.库位 is not null group by a.摆货人编号, a.库位)")
            .arg(s, e) +
        QStringLiteral(", ld as (%1)")
            .arg(lines.arg(QStringLiteral("cross join t_pd_packing_check_t p where p.发货单号 = w.发货单号"), s, e)) +
        QStringLiteral(", lb as (%1)")
            .arg(lines.arg(QStringLiteral("cross join t_boxsweep_t b cross join t_pd_packing_check_t p "
                                          "where b.周转箱箱号 = w.发货单号 and p.发货单号 = b.标准箱箱号"),
                           s, e)) +
        QStringLiteral(", t as (select ac.no as no, sum(ac.n) as n, count(ld.loc) + count(lb.loc) as b, "
                       "sum(ac.n * ld.q) as c1, sum(ac.n * lb.q) as c2, sum(ac.n * ld.d) as d1, sum(ac.n * lb.d) as d2 "
                       "from ac left join ld on ld.loc = ac.loc left join lb on lb.loc = ac.loc group by ac.no)") +
        QStringLiteral(" select vp.no, vp.name, t.n, t.b, t.c1, t.c2, t.d1, t.d2 from vp left join t on t.no = vp.no "
                       "order by vp.no, vp.name");
    QStringList rows;
    qint64 t[4] = {0, 0, 0, 0};
    const QString start = DateText(range.start);
    ForEachRow(connection, sql, [&](Query& q) {
      const qint64 n[4] = {Whole(q, 2), Whole(q, 3), Whole(q, 4) + Whole(q, 5), Whole(q, 6) + Whole(q, 7)};
      for (int k = 0; k < 4; ++k) t[k] += n[k];
      rows << Tuple({start, q.Fields(0).AsString(), q.Fields(1).AsString()}, {n[0], n[1], n[2], n[3]});
    });
    rows << Tuple({QStringLiteral("合计"), kBlank, kBlank}, {t[0], t[1], t[2], t[3]});
    return rows;
  });
}

TallyResult RunPickerErrorRate(Connection* connection, const TallyRange& range) {
  return Run(connection, QStringLiteral("RunPickerErrorRate"), QStringLiteral("t_lhccbb_t"),
             QStringLiteral("验货日期,拣货员工工号,姓名,数量出错率,出错货物数量,实际拣货数量"), [&] {
               const QStringList days = CheckDays(connection, range);
               const QList<PickerFigures> pickers = DailyPickers(connection, days, range, false);
               QStringList rows;
               qint64 te = 0, tp = 0;
               int next = 0;
               for (int day = 0; day < days.size(); ++day) {
                 qint64 de = 0, dp = 0;
                 for (; next < pickers.size() && pickers[next].day == day; ++next) {
                   const PickerFigures& p = pickers[next];
                   de += p.wrong, dp += p.passed, te += p.wrong, tp += p.passed;
                   rows << Tuple({days[day], p.number, p.name}, {p.wrong, p.passed}, TallyRateText(p.wrong, p.passed), true);
                 }
                 rows << Tuple({QStringLiteral("小计:"), kBlank, kBlank}, {de, dp}, TallyRateText(de, dp), true);
               }
               rows << Tuple({QStringLiteral("合计:"), kBlank, kBlank}, {te, tp}, TallyRateText(te, tp), true);
               return rows;
             });
}

TallyResult RunPackingListErrorRate(Connection* connection, const TallyRange& range) {
  return Run(connection, QStringLiteral("RunPackingListErrorRate"), QStringLiteral("t_lhcc_zxd_t"),
             QStringLiteral("验货日期,总出货单数,总出货箱数,实际验货箱数,出错箱数,出错率"), [&] {
               const QStringList days = CheckDays(connection, range);
               QHash<int, QList<qint64>> figures;
               if (!days.isEmpty()) {
                 // A line's order counts once per day and kind of check-weighing found (its
                 // box weighed at all, or failed), whatever day the box was weighed; a null
                 // order number is one order too, as a distinct list shows it.
                 const QString order = Folded(connection, QStringLiteral("case when %1 then o end"));
                 auto orders = [&](const QString& cond) {
                   return QStringLiteral("count(distinct %1) + max(case when o is null and %2 then 1 else 0 end)")
                       .arg(order.arg(cond), cond);
                 };
                 const QString sql =
                     QStringLiteral("with ") + NumberedList(connection, QStringLiteral("dd"), QStringLiteral("d"), days) +
                     QStringLiteral(", al as materialized (select a.库位 as loc, count(*) as n from t_agein_emp_t a "
                                    "where a.库位 is not null%1 group by a.库位)")
                         .arg(PickerFilter(QStringLiteral("a.摆货人编号"), range)) +
                     QStringLiteral(
                         ", l as materialized (select dd.i as i, p.订单号 as o, "
                         "al.n as n, "
                         "(select max(case when w.判断结果 = '不合格' then 2 else 1 end) from t_weght_list_t w "
                         "where w.发货单号 = p.发货单号) as w1, "
                         "(select max(case when w.判断结果 = '不合格' then 2 else 1 end) from t_boxsweep_t b "
                         "join t_weght_list_t w on w.发货单号 = b.周转箱箱号 where b.标准箱箱号 = p.发货单号) as w2 "
                         "from dd cross join t_pd_packing_check_t p cross join al where p.导入时间 = dd.d "
                         "and al.loc = p.库位)") +
                     QStringLiteral(" select i, %1, sum(case when o is not null then n else 0 end), %2, %3, %4, %5 "
                                    "from l group by i")
                         .arg(orders(QStringLiteral("1 = 1")), orders(QStringLiteral("w1 >= 1")),
                              orders(QStringLiteral("w2 >= 1")), orders(QStringLiteral("w1 = 2")),
                              orders(QStringLiteral("w2 = 2")));
                 ForEachRow(connection, sql, [&](Query& q) {
                   figures.insert(static_cast<int>(Whole(q, 0)),
                                  {Whole(q, 1), Whole(q, 2), Whole(q, 3) + Whole(q, 4), Whole(q, 5) + Whole(q, 6)});
                 });
               }
               QStringList rows;
               qint64 t[4] = {0, 0, 0, 0};
               for (int day = 0; day < days.size(); ++day) {
                 const QList<qint64> f = figures.value(day, {0, 0, 0, 0});
                 for (int k = 0; k < 4; ++k) t[k] += f[k];
                 rows << Tuple({days[day]}, {f[0], f[1], f[2], f[3]}, TallyRateText(f[3], f[2]));
               }
               rows << Tuple({QStringLiteral("合计：")}, {t[0], t[1], t[2], t[3]}, TallyRateText(t[3], t[2]));
               return rows;
             });
}

TallyResult RunProductErrorRate(Connection* connection, const TallyRange& range) {
  return Run(
      connection, QStringLiteral("RunProductErrorRate"), QStringLiteral("t_lhcpccl_t"),
      QStringLiteral("产品编码,产品名称,所在库位,负责人姓名,总出货数量,出错数量,出错率"), [&] {
        const QString s = QuotedStr(DateText(range.start)), e = QuotedStr(DateText(range.end));
        QStringList codes;
        QList<qint64> wrong;
        ForEachRow(connection,
                   QStringLiteral("  SELECT DISTINCT  产品编码  ,sum(出错数量) as 出错数量  FROM  t_weght_check_t  WHERE   "
                                  "t_weght_check_t.验货日期 >=%1 and  t_weght_check_t.验货日期 <=%2 group by 产品编码    "
                                  "order by 产品编码")
                       .arg(s, e),
                   [&](Query& q) {
                     codes << Trim(q.Fields(0).AsString());
                     wrong << Whole(q, 1);
                   });
        QList<QString> names(codes.size());
        QList<qint64> shipped(codes.size(), 0);
        QList<QStringList> locations(codes.size());
        QStringList places;  // every location named, once
        QHash<QString, int> placeIndex;
        QList<QStringList> pickers;
        if (!codes.isEmpty()) {
          const QString products = QStringLiteral("with ") + NumberedList(connection, QStringLiteral("pr"),
                                                                            QStringLiteral("code"), codes);
          // The pieces of the product in the boxes where it was found wrong, each wrong-product
          // row with each weighing of the box and each of its lines of the product.
          const QString pieces = QStringLiteral(
              "select pr.i as i, sum(p.产品数量) as q from pr cross join t_weght_check_t k cross join t_weght_list_t w %1 "
              "where k.产品编码 = pr.code and k.验货日期 >= %2 and k.验货日期 <= %3 and w.发货单号 = k.发货单号 and %4 "
              "and p.产品编号 = pr.code group by pr.i");
          const QString sql =
              products +
              QStringLiteral(", qd as (%1)")
                  .arg(pieces.arg(QStringLiteral("cross join t_pd_packing_check_t p"), s, e,
                                  QStringLiteral("p.发货单号 = w.发货单号"))) +
              QStringLiteral(", qb as (%1)")
                  .arg(pieces.arg(QStringLiteral("cross join t_boxsweep_t b cross join t_pd_packing_check_t p"), s, e,
                                  QStringLiteral("b.周转箱箱号 = w.发货单号 and p.发货单号 = b.标准箱箱号"))) +
              QStringLiteral(" select pr.i, (select max(bp.产品名称) from t_base_pd_t bp where bp.产品编号 = pr.code), "
                             "qd.q, qb.q from pr left join qd on qd.i = pr.i left join qb on qb.i = pr.i order by pr.i");
          ForEachRow(connection, sql, [&](Query& q) {
            const int i = static_cast<int>(Whole(q, 0));
            names[i] = Trim(q.Fields(1).AsString());
            shipped[i] = Whole(q, 2) + Whole(q, 3);
          });
          // The locations of the product's lines imported in the period, of boxes weighed
          // directly with a wrong-product row of it.
          ForEachRow(connection,
                     products + QStringLiteral(
                                    " select distinct pr.i, p.库位 from pr cross join t_weght_check_t k cross join "
                                    "t_weght_list_t w cross join t_pd_packing_check_t p where k.产品编码 = pr.code and "
                                    "w.发货单号 = k.发货单号 and p.发货单号 = w.发货单号 and p.产品编号 = pr.code and "
                                    "k.验货日期 >= %1 and k.验货日期 <= %2 and p.导入时间 >= %1 and p.导入时间 <= %2 "
                                    "order by pr.i, p.库位")
                                    .arg(s, e),
                     [&](Query& q) {
                       const QString loc = Trim(q.Fields(1).AsString());
                       locations[static_cast<int>(Whole(q, 0))] << loc;
                       if (!placeIndex.contains(loc)) {
                         placeIndex.insert(loc, static_cast<int>(places.size()));
                         places << loc;
                       }
                     });
          pickers.resize(places.size());
          if (!places.isEmpty())
            ForEachRow(connection,
                       QStringLiteral("with ") +
                           NumberedList(connection, QStringLiteral("lv"), QStringLiteral("loc"), places) +
                           QStringLiteral(" select lv.i, a.摆货人姓名 from lv cross join t_agein_emp_t a where a.库位 = lv.loc "
                                          "and a.起始时间 >= %1 and a.结束时间 <= %2 group by lv.i, a.摆货人姓名 "
                                          "order by lv.i, a.摆货人姓名")
                               .arg(s, e),
                       [&](Query& q) { pickers[static_cast<int>(Whole(q, 0))] << Trim(q.Fields(1).AsString()); });
        }
        QStringList rows;
        qint64 tq = 0, te = 0;
        for (int i = 0; i < codes.size(); ++i) {
          QString locText, pickerText;
          for (const QString& loc : locations[i]) {
            locText += QLatin1Char(' ') + loc;
            for (const QString& name : pickers[placeIndex.value(loc)]) pickerText += QLatin1Char(' ') + name;
          }
          tq += shipped[i], te += wrong[i];
          rows << Tuple({codes[i], names[i], locText, pickerText}, {shipped[i], wrong[i]},
                        TallyRateText(wrong[i], shipped[i]));
        }
        rows << Tuple({QStringLiteral("合计："), kBlank, kBlank, kBlank}, {tq, te}, TallyRateText(te, tq));
        return rows;
      });
}

QStringList TallyReadSettings(const Connection* connection) {
  if (connection->Engine() != DbEngine::Postgres) return {};
  // The server would compile these large statements to machine code first (JIT), which costs
  // it seconds, more than it saves on them. And it misjudges how many assignments a day has
  // (their start and end are the same day, which it takes for independent conditions) and would
  // join lines and assignments by sorting both, where comparing case-insensitive texts makes a
  // sort of a year's assignments take seconds and spill to disk (a year's 按日统计 took about
  // two and a half times as long that way): hash joins and index lookups do the same with far
  // fewer comparisons.
  return {QStringLiteral("set local jit = off"), QStringLiteral("set local enable_mergejoin = off")};
}

QString TallyRateText(qint64 numerator, qint64 divisor) {
  if (divisor == 0) return QStringLiteral("0");
  // Exactly, in whole hundredths: halves away from zero, as the report's format rounds.
  const bool negative = (numerator < 0) != (divisor < 0);
  const __int128 a = numerator < 0 ? -static_cast<__int128>(numerator) : numerator;
  const __int128 b = divisor < 0 ? -static_cast<__int128>(divisor) : divisor;
  const __int128 cents = (200 * a + b) / (2 * b);
  QString text = QStringLiteral("%1.%2")
                     .arg(static_cast<qint64>(cents / 100))
                     .arg(static_cast<int>(cents % 100), 2, 10, QLatin1Char('0'));
  if (negative && cents != 0) text.prepend(QLatin1Char('-'));
  return text.rightJustified(8, QLatin1Char(' '));
}
