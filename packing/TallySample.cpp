#include "packing/TallySample.h"

#include <QSet>
#include <QStringList>

#include "platform/db/Connection.h"
#include "platform/db/Quote.h"
#include "platform/db/Transaction.h"

namespace {

// A small generator of its own, so that the same seed gives the same rows everywhere.
class Dice {
 public:
  explicit Dice(unsigned seed) : state_(seed * 2654435761u + 12345u) {}
  int Below(int n) {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return n <= 0 ? 0 : static_cast<int>((state_ >> 33) % static_cast<unsigned long long>(n));
  }
  bool Percent(int p) { return Below(100) < p; }

 private:
  unsigned long long state_;
};

// Rows of one table, written in multi-row inserts.
class Rows {
 public:
  Rows(Connection* c, const QString& head) : c_(c), head_(head) {}
  ~Rows() = default;
  void Add(const QStringList& values) {
    batch_ << QLatin1Char('(') + values.join(QLatin1Char(',')) + QLatin1Char(')');
    if (batch_.size() >= 500) Flush();
  }
  void Flush() {
    if (batch_.isEmpty()) return;
    c_->Execute(head_ + batch_.join(QLatin1Char(',')));
    batch_.clear();
  }

 private:
  Connection* c_;
  QString head_;
  QStringList batch_;
};

QString Q(const QString& s) { return QuotedStr(s); }
QString N(qint64 n) { return SqlInt(n); }
QString Day(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

}  // namespace

void FillTallySample(Connection* c, const TallySampleSize& z) {
  Dice dice(z.seed);
  Transaction t(c, Transaction::Write);
  Rows assignments(c, QStringLiteral("insert into t_agein_emp_t (库位, 摆货人编号, 摆货人姓名, 起始时间, 结束时间) values "));
  Rows lines(c, QStringLiteral("insert into t_pd_packing_check_t (发货单号, 产品编号, 产品数量, 库位, 订单号, 箱号, 导入时间, "
                               "合格标志) values "));
  Rows bindings(c, QStringLiteral("insert into t_boxsweep_t (周转箱箱号, 标准箱箱号, 扫描人员, 扫描时间) values "));
  Rows weighed(c, QStringLiteral("insert into t_weght_list_t (发货单号, 验货日期, 验货区间, 判断结果, 实际重量, 理论重量, "
                                 "低于应该重量最低值, 高于应该重量最高值) values "));
  Rows wrongs(c, QStringLiteral("insert into t_weght_check_t (发货单号, 产品编码, 出错数量, 验货日期) values "));
  Rows products(c, QStringLiteral("insert into t_base_pd_t (产品编号, 产品名称) values "));

  const int locations = qMax(1, z.pickers * z.locationsPerPicker);
  auto location = [](int n) { return QStringLiteral("K%1").arg(n, 4, 10, QLatin1Char('0')); };
  auto picker = [](int k) { return QStringLiteral("J%1").arg(k + 1, 3, 10, QLatin1Char('0')); };
  auto pickerName = [](int k) { return QStringLiteral("拣货员%1").arg(k + 1); };
  auto product = [](int n) { return QStringLiteral("CP%1").arg(n, 5, 10, QLatin1Char('0')); };
  // The last two products are unknown to the product table.
  for (int n = 0; n < z.products - 2; ++n) products.Add({Q(product(n)), Q(QStringLiteral("产品%1").arg(n))});
  products.Flush();

  auto weigh = [&](const QString& box, const QDate& d, bool failed) {
    weighed.Add({Q(box), Q(Day(d)), Q(QStringLiteral("0.5")), Q(failed ? QStringLiteral("不合格") : QStringLiteral("合格")),
                 N(10 + dice.Below(20)), N(10 + dice.Below(20)), N(9), N(31)});
  };

  for (int day = 0; day < z.days; ++day) {
    const QDate d = z.firstDay.addDays(day);
    const QString dayText = Day(d), digits = d.toString(QStringLiteral("yyMMdd"));
    // Each picker's locations of the day, moving on from day to day.
    for (int k = 0; k < z.pickers; ++k)
      for (int j = 0; j < z.locationsPerPicker; ++j)
        assignments.Add({Q(location((k * z.locationsPerPicker + j + day * 7) % locations)), Q(picker(k)),
                         Q(pickerName(k)), Q(dayText), Q(dayText)});
    // The boxes: two to an order; a failed box has wrong products and its lines are not passed.
    QStringList boxes;
    QList<bool> failed;
    for (int b = 0; b < z.boxesPerDay; ++b) {
      boxes << QStringLiteral("DD%1%2-%3")
                   .arg(digits)
                   .arg(b / 2, 4, 10, QLatin1Char('0'))
                   .arg(b % 2 + 1, 4, 10, QLatin1Char('0'));
      failed << dice.Percent(z.wrongPercent);
    }
    QList<QStringList> boxProducts(z.boxesPerDay);
    for (int l = 0; l < z.linesPerDay && z.boxesPerDay > 0; ++l) {
      const int b = l % z.boxesPerDay;
      const QString p = product(dice.Below(qMax(1, z.products)));
      boxProducts[b] << p;
      const QString order = boxes[b].section(QLatin1Char('-'), 0, 0), boxNo = boxes[b].section(QLatin1Char('-'), 1);
      QString verdict = failed[b] ? QStringLiteral("'0'") : QStringLiteral("'1'");
      if (z.oddities && l % 17 == 5) verdict = QStringLiteral("null");
      lines.Add({Q(boxes[b]), Q(p), N(1 + dice.Below(9)), Q(location(dice.Below(locations))), Q(order), Q(boxNo),
                 Q(dayText), verdict});
    }
    // Weighing: directly, or a pair of boxes in one turnover box.
    QString turnover;
    bool turnoverFailed = false;
    QList<QPair<QString, int>> found;  // the number weighed and the box whose products it holds
    for (int b = 0; b < z.boxesPerDay; ++b) {
      if (dice.Percent(z.turnoverPercent)) {
        if (turnover.isEmpty()) {
          turnover = QStringLiteral("Z%1%2").arg(digits).arg(b, 4, 10, QLatin1Char('0'));
          turnoverFailed = false;
        }
        bindings.Add({Q(turnover), Q(boxes[b]), Q(QStringLiteral("0000")), Q(dayText)});
        turnoverFailed = turnoverFailed || failed[b];
        found << qMakePair(turnover, b);
        if (b % 2 == 1) {
          weigh(turnover, d, turnoverFailed);
          turnover.clear();
        }
      } else {
        if (!turnover.isEmpty()) {
          weigh(turnover, d, turnoverFailed);
          turnover.clear();
        }
        weigh(boxes[b], d, failed[b]);
        found << qMakePair(boxes[b], b);
      }
    }
    if (!turnover.isEmpty()) weigh(turnover, d, turnoverFailed);
    // The wrong products found in the failed boxes, under the number that was weighed.
    for (const auto& f : found) {
      if (!failed[f.second] || boxProducts[f.second].isEmpty()) continue;
      const QStringList& ps = boxProducts[f.second];
      wrongs.Add({Q(f.first), Q(ps[dice.Below(int(ps.size()))]), N(1 + dice.Below(3)), Q(dayText)});
      if (dice.Percent(30)) wrongs.Add({Q(f.first), Q(product(z.products - 1)), N(1), Q(dayText)});
    }
    if (z.oddities && z.boxesPerDay > 1) {
      // The first box weighed a second time; the second box also packed in a turnover box
      // that was weighed (found both ways); a turnover box number used again every day.
      weigh(boxes[0], d, failed[0]);
      bindings.Add({Q(QStringLiteral("ZREUSED")), Q(boxes[1]), Q(QStringLiteral("0000")), Q(dayText)});
      weigh(QStringLiteral("zreused"), d, day % 2 == 1);
      wrongs.Add({Q(QStringLiteral("ZReused")), Q(boxProducts[1].value(0, product(0))), N(2), Q(dayText)});
      // A box number whose letters differ in case between the lines and the weighing.
      weigh(boxes[2].toLower(), d, false);
    }
  }
  if (z.oddities && z.days >= 4 && z.pickers >= 3) {
    const QDate d0 = z.firstDay;
    // Repeated, spanning and inverted assignments.
    assignments.Add({Q(location(0)), Q(picker(0)), Q(pickerName(0)), Q(Day(d0.addDays(1))), Q(Day(d0.addDays(1)))});
    assignments.Add({Q(location(1)), Q(picker(1)), Q(pickerName(1)), Q(Day(d0)), Q(Day(d0.addDays(2)))});
    assignments.Add({Q(location(2)), Q(picker(2)), Q(pickerName(2)), Q(Day(d0.addDays(3))), Q(Day(d0.addDays(1)))});
    assignments.Add({Q(location(3).toLower()), Q(picker(2)), Q(pickerName(2)), Q(Day(d0.addDays(2))), Q(Day(d0.addDays(2)))});
    // A picker assigned only across days: listed by the view, counted by no daily run.
    assignments.Add({Q(location(4)), Q(QStringLiteral("J900")), Q(QStringLiteral("跨日拣货员")), Q(Day(d0)),
                     Q(Day(d0.addDays(3)))});
    // Wrong products whose lines were imported before the period, and weighings outside it.
    const QDate before = d0.addDays(-1);
    lines.Add({Q(QStringLiteral("OLD-0001")), Q(QStringLiteral("CPOLD")), N(4), Q(location(5)), Q(QStringLiteral("OLD")),
               Q(QStringLiteral("0001")), Q(Day(before)), QStringLiteral("'1'")});
    weigh(QStringLiteral("OLD-0001"), d0, true);
    wrongs.Add({Q(QStringLiteral("OLD-0001")), Q(QStringLiteral("CPOLD")), N(1), Q(Day(d0))});
    weigh(QStringLiteral("OLD-0001"), before, true);
    wrongs.Add({Q(QStringLiteral("OLD-0001")), Q(QStringLiteral("CPOLD")), N(5), Q(Day(before))});
    // A line without an order number, at a location of the first day.
    lines.Add({Q(QStringLiteral("NOORDER-1")), Q(product(2)), N(3), Q(location(6)), QStringLiteral("null"),
               Q(QStringLiteral("1")), Q(Day(d0)), QStringLiteral("'1'")});
    weigh(QStringLiteral("NOORDER-1"), d0, true);
  }
  for (Rows* r : {&assignments, &lines, &bindings, &weighed, &wrongs}) r->Flush();
  t.Commit();
}
