// The error-rate and check-weighing lists and their print pages: the pages alone over a list
// (header labels, running numbers, rows, summary), then the two forms.
#include <QtTest>

#include "packing/StatisticsPages.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/shell/Clock.h"
#include "shell/UnitDM.h"
#include "shell/mdPublic.h"
#include "tests/support/TestFixture.h"

using namespace mdPublic;

namespace {

// The list a form shows: the caption select of the table in key order.
void ListTable(const QString& table, const QString& key) {
  DictTable = table;
  DictKeyField = key;
  DictWhere.clear();
  LoadVisibleFields(table);
  BuildCaptionSelectWhere(DM->qryOpenDs);
}

// Previews the page of the kind ("picker", "box", "weighing") and returns the texts of its pages.
QStringList PreviewPage(const QString& kind, const StatisticsPageValues& values, bool* variableSet) {
  QStringList texts;
  SetPreviewHook([&](const Report& r) {
    *variableSet = fmlhccl_print || fmlhccl_axtj_print || fmlhccmxcx_print;
    for (const PreparedPage& p : r.Pages()) texts << p.Texts();
  });
  if (kind == QLatin1String("picker"))
    PreviewStatisticsPage(fmlhccl_print, nullptr, values);
  else if (kind == QLatin1String("box"))
    PreviewStatisticsPage(fmlhccl_axtj_print, nullptr, values);
  else
    PreviewStatisticsPage(fmlhccmxcx_print, nullptr, values);
  SetPreviewHook(nullptr);
  return texts;
}

}  // namespace

class TestStatPages : public QObject {
  Q_OBJECT
  TestFixture fx;

 private slots:
  void init() {
    if (!fx.Init()) return;
    ResetGlobals();
    CurOpNo = QStringLiteral("0000");
    CurOpName = QStringLiteral("张三");
    ThisSoftNo = QStringLiteral("1");
    TestClock::Set(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
  }
  void cleanup() {
    SetPreviewHook(nullptr);
    TestClock::Reset();
    fx.Cleanup();
  }

  // Each page over the list its form shows: title, period, the picker range as typed (brackets
  // printed, not read as expressions), author, page number, the column captions, one numbered
  // line per list row with the subtotal and total rows, and the row count.
  void pages_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QStringList>("expected");  // texts in page order
    QTest::addColumn<QStringList>("absent");
    const QString pickerHeads = "验货日期|拣货员工工号|姓名|数量出错率|出错货物数量|实际拣货数量";
    QTest::newRow("picker error rate")
        << "picker" << "t_lhccbb_t" << "序号"
        << "insert into t_lhccbb_t (验货日期, 拣货员工工号, 姓名, 数量出错率, 出错货物数量, 实际拣货数量) values "
           "('2026-12-01', 'A1', '王五', 0.33, 1, 3), ('小计:', '  ', '  ', 0.33, 1, 3), "
           "('合计:', '  ', '  ', 0.33, 1, 3)"
        << QString("拣货人员出错率分析报表|验货日期：|2026-12-01--2026-12-14|拣货人员：| [A1] --B9 |报表生成人：|张三|"
                   "生成日期：|共1页|序号|" + pickerHeads +
                   "|1|2026-12-01|A1|王五|0.33|1|3|2|小计:|3|合计:|合计数|共3条记录")
               .split('|')
        << QStringList{"第1页", " 其中："};
    QTest::newRow("packing-list error rate")
        << "box" << "t_lhcc_zxd_t" << "序号"
        << "insert into t_lhcc_zxd_t (验货日期, 总出货单数, 总出货箱数, 实际验货箱数, 出错箱数, 出错率) values "
           "('2026-12-01', 4, 6, 3, 1, 0.33), ('合计：', 4, 6, 3, 1, 0.33)"
        << QString("装箱单出错率分析报表|验货日期：|2026-12-01--2026-12-14|拣货人员：| [A1] --B9 |报表生成人：|张三|"
                   "共1页|序号|验货日期|总出货单数|总出货箱数|实际验货箱数|出错箱数|出错率|"
                   "1|2026-12-01|4|6|3|1|0.33|2|合计：|合计数|共2条记录")
               .split('|')
        << QStringList{"第1页", " 其中："};
    QTest::newRow("check-weighing list")
        << "weighing" << "t_weght_list_t" << "流水号"
        << "insert into t_weght_list_t (发货单号, 验货日期, 验货区间, 判断结果, 实际重量, 理论重量, 低于应该重量最低值, "
           "高于应该重量最高值) values ('O1-1', '2026-12-01', '0.1', '合格', 12.5, 12.4, 12.2, 12.6), "
           "('O1-2', '2026-12-02', '0.1', '不合格', 9, 12.4, 12.2, 12.6)"
        << QString("称重情况分析报表|验货日期：|2026-12-01--2026-12-14|报表生成人：|张三|生成日期：|第1页|序号|发货单号|"
                   "验货日期|验货区间|判断结果|实际重量|理论重量|低于应该重量最低值|高于应该重量最高值|"
                   "1|O1-1|2026-12-01|0.1|合格|12.5|12.4|12.2|12.6|2|O1-2|2026-12-02|0.1|不合格|9|"
                   "合计数|共2条记录| 其中：合格数1 ,不合格数:1")
               .split('|')
        << QStringList{"拣货人员：", "共1页"};
  }
  void pages() {
    QFETCH(QString, kind);
    QFETCH(QString, table);
    QFETCH(QString, key);
    QFETCH(QString, rows);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, absent);
    fx.Exec(rows);
    ListTable(table, key);
    const StatisticsPageValues values{QDate(2026, 12, 1), QDate(2026, 12, 14), " [A1] ", "B9 ",
                                      "合格数1 ,不合格数:1"};
    bool variableSet = false;
    const QStringList texts = PreviewPage(kind, values, &variableSet);
    QVERIFY(variableSet);
    QVERIFY(!fmlhccl_print && !fmlhccl_axtj_print && !fmlhccmxcx_print);
    // The expected texts appear in this order (other texts, such as the date, between them).
    int at = 0;
    for (const QString& e : expected) {
      const int found = texts.indexOf(e, at);
      QVERIFY2(found >= 0, qPrintable(e + " after " + texts.mid(at - 1, 3).join('|') + " in " + texts.join('|')));
      at = found + 1;
    }
    for (const QString& a : absent) QVERIFY2(!texts.contains(a), qPrintable(a));
  }
};

QTEST_MAIN(TestStatPages)
#include "tst_statpages.moc"
