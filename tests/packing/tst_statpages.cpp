// The error-rate and check-weighing lists and their print pages: the pages alone over a list
// (header labels, running numbers, rows, summary), then the two forms.
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

#include "packing/Packing.h"
#include "packing/StatisticsPages.h"
#include "packing/lhccl.h"
#include "packing/lhccmxcx.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/shell/Clock.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/ModalHost.h"
#include "shell/DictionaryList.h"
#include "shell/FormRegistry.h"
#include "shell/UnitDM.h"
#include "shell/mdPublic.h"
#include "tests/support/TestFixture.h"

using namespace mdPublic;

namespace {

// The list a form shows: the caption select of the table in key order.
void ListTable(const QString& table, const QString& key) {
  ListQuery list;
  list.table = table;
  list.keyField = key;
  LoadVisibleFields(table, &list);
  BuildCaptionSelectWhere(&list, DM->qryOpenDs);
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

// The texts of the pages the next preview shows.
struct PageCapture {
  QStringList texts;
  int previews = 0;
  PageCapture() {
    SetPreviewHook([this](const Report& r) {
      ++previews;
      texts.clear();
      for (const PreparedPage& p : r.Pages()) texts << p.Texts();
    });
  }
  ~PageCapture() { SetPreviewHook(nullptr); }
};

}  // namespace

class TestStatPages : public QObject {
  Q_OBJECT
  TestFixture fx;

 private slots:
  void init() {
    if (!fx.Init()) return;
    ResetGlobals();
    CurOp.CurOpNo = QStringLiteral("0000");
    CurOp.CurOpName = QStringLiteral("张三");
    ThisStation.ThisSoftNo = QStringLiteral("1");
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

  // The check-weighing page holds the longest values on one line each: an order number of 16
  // characters, weights of 10, the interval and the result.
  void checkWeighingColumnsHoldTheirValues() {
    fx.Exec("insert into t_weght_list_t (发货单号, 验货日期, 验货区间, 判断结果, 实际重量, 理论重量, 低于应该重量最低值, "
            "高于应该重量最高值) values ('8888888888888888', '2026-12-31', '99999.9999-99999.9999', '不合格', "
            "99999.9999, 99999.9999, 99999.9999, 99999.9999)");
    ListTable("t_weght_list_t", "流水号");
    QStringList overflowing;
    QStringList texts;
    SetPreviewHook([&](const Report& r) {
      for (const PreparedPage& p : r.Pages()) {
        texts << p.Texts();
        overflowing << OverflowingTexts(p);
      }
    });
    StatisticsPageValues values;
    values.start = QDate(2026, 12, 1);
    values.end = QDate(2026, 12, 31);
    PreviewStatisticsPage(fmlhccmxcx_print, nullptr, values);
    SetPreviewHook(nullptr);
    QVERIFY(texts.contains("8888888888888888"));
    QVERIFY2(overflowing.isEmpty(), qPrintable(overflowing.join("; ")));
  }

  // --- the check-weighing list ----------------------------------------------------------------
  // Opens empty with today's counts; 开始查询 and 刷新 list the pickers' range in 流水号 order;
  // the counts follow the date pickers on every listing and move, whatever the list shows.
  void checkWeighingList() {
    fx.Exec("insert into t_weght_list_t (发货单号, 验货日期, 判断结果) values ('B1', '2026-11-30', '不合格'), "
            "('B2', '2026-12-01', '合格'), ('B3', '2026-12-05', '不合格'), ('B4', '2026-12-05', '合格'), "
            "('B5', '2026-12-14', '合格'), ('B6', '2026-12-15', '合格')");
    Tfmlhccmxcx f;
    QVERIFY(f.GroupBox2->isHidden());
    QCOMPARE(f.List()->Table(), QStringLiteral("t_weght_list_t"));
    QVERIFY(DM->qryOpenDs->Active());
    QCOMPARE(DM->qryOpenDs->RecordCount(), 0);
    QCOMPARE(f.CountCaption->text(), QStringLiteral("其中："));
    QCOMPARE(f.CountLabel->text(), QStringLiteral("合格数1 ,不合格数:0"));  // today

    f.dtpDateFr->setDate(QDate(2026, 12, 1));
    f.ToolButton4->click();
    QCOMPARE(ListColumn("发货单号"), (QStringList{"B2", "B3", "B4", "B5"}));
    QCOMPARE(f.CountLabel->text(), QStringLiteral("合格数3 ,不合格数:1"));
    QCOMPARE(f.suiDBGrid1->columnWidth(2), 80);
    QCOMPARE(f.suiDBGrid1->columnWidth(3), 80);

    // The pickers move on, the list stays: a move in the list reads the pickers' range.
    f.dtpDateFr->setDate(QDate(2026, 12, 5));
    f.ToolButton14Click();  // to the first row (ListColumn left the last one current)
    QCOMPARE(DM->qryOpenDs->RecordCount(), 4);
    QCOMPARE(f.CountLabel->text(), QStringLiteral("合格数2 ,不合格数:1"));
    // Another select on the list query (查找) is counted over the pickers' range too.
    f.dtpDateFr->setDate(QDate(2026, 11, 30));
    OpenQueryOn(DM->qryOpenDs, "select 发货单号 as 发货单号 from t_weght_list_t where 发货单号='B1'");
    QCOMPARE(f.CountLabel->text(), QStringLiteral("合格数3 ,不合格数:2"));
    f.dtpDateFr->setDate(QDate(2026, 12, 5));
    f.ToolButton13Click();
    QCOMPARE(ListColumn("发货单号"), (QStringList{"B3", "B4", "B5"}));
    QCOMPARE(f.CountLabel->text(), QStringLiteral("合格数2 ,不合格数:1"));

    // The page prints the list with the label's counts.
    PageCapture page;
    f.ToolButton9->click();
    QCOMPARE(page.previews, 1);
    for (const char* t : {"称重情况分析报表", "2026-12-05--2026-12-14", "共3条记录", " 其中：合格数2 ,不合格数:1", "B5"})
      QVERIFY2(page.texts.contains(QString::fromUtf8(t)), t);
    QVERIFY(!fmlhccmxcx_print);
  }

  // --- the error-rate form ------------------------------------------------------------------------
  // Opens on today's picker rows with the key hidden; each run switches the list to its table
  // and keeps its mode, so 打印 prints that mode's page after 刷新 too, with the pickers as
  // typed.
  void errorRateByMode() {
    auto picker = [&] {
      fx.Exec("insert into t_lhccbb_t (验货日期, 拣货员工工号, 姓名, 数量出错率, 出错货物数量, 实际拣货数量) values "
              "('2026-12-13', 'P0', '赵', 0, 0, 2), ('2026-12-14', 'P1', '钱', 0.5, 1, 2), "
              "('合计:', '  ', '  ', 0.25, 1, 4)");
    };
    auto box = [&] {
      fx.Exec("insert into t_lhcc_zxd_t (验货日期, 总出货单数, 总出货箱数, 实际验货箱数, 出错箱数, 出错率) values "
              "('2026-12-13', 5, 7, 4, 1, 0.25), ('合计：', 5, 7, 4, 1, 0.25)");
    };
    picker();
    Tfmlhccl f;
    QCOMPARE(f.ErrorRateStatMode, 1);
    QCOMPARE(ListColumn("拣货员工工号"), QStringList{"P1"});
    QCOMPARE(f.suiDBGrid1->columnWidth(6), 0);
    QVERIFY(!f.GroupBox2->isHidden());
    f.suiEdit1->setText(" P0");
    f.suiEdit3->setText("P9 ");
    const QStringList pickerPage{"拣货人员出错率分析报表", " P0--P9 ", "P1", "钱", "共1条记录"};
    const QStringList boxPage{"装箱单出错率分析报表", " P0--P9 ", "2026-12-13", "合计：", "共2条记录"};
    auto printsPage = [&](const QStringList& expected) {
      PageCapture page;
      f.ToolButton9->click();
      QCOMPARE(page.previews, 1);
      for (const QString& t : expected) QVERIFY2(page.texts.contains(t), qPrintable(t + " in " + page.texts.join('|')));
    };
    printsPage(pickerPage);  // a fresh form prints the picker page

    f.ToolButton6->click();  // 按箱统计
    QCOMPARE(f.ErrorRateStatMode, 2);
    QCOMPARE(f.List()->Table(), QStringLiteral("t_lhcc_zxd_t"));
    QVERIFY(DM->qryOpenDs->FindField("总出货单数"));
    QCOMPARE(f.suiDBGrid1->columnWidth(6), 0);
    fx.Exec("delete from t_lhcc_zxd_t");  // the run's own rows, whatever the run wrote
    box();
    f.ToolButton13Click();
    QCOMPARE(ListColumn("验货日期"), (QStringList{"2026-12-13", "合计："}));
    QCOMPARE(f.suiDBGrid1->columnWidth(6), 0);
    printsPage(boxPage);

    f.ToolButton4->click();  // 按人员统计
    QCOMPARE(f.ErrorRateStatMode, 1);
    QCOMPARE(f.List()->Table(), QStringLiteral("t_lhccbb_t"));
    fx.Exec("delete from t_lhccbb_t");
    picker();
    f.ToolButton13Click();
    QCOMPARE(ListColumn("拣货员工工号"), (QStringList{"P0", "P1", "  "}));
    printsPage({"拣货人员出错率分析报表", "P0", "赵", "合计:", "共3条记录"});
    QVERIFY(!fmlhccl_print && !fmlhccl_axtj_print);
  }

  // The menu's entries G13 and G14 open the two forms; the error-rate form puts the focus
  // into the start number.
  void registered() {
    RegisterPackingForms();
    QString focused;
    SetModalHook("Tfmlhccl", [&](QDialog* d) {
      auto* f = qobject_cast<Tfmlhccl*>(d);
      QVERIFY(f);
      QCOMPARE(f->windowTitle(), QStringLiteral("拣货出错率分析报表"));
      focused = f->focusWidget() ? f->focusWidget()->objectName() : QString();
    });
    SetModalHook("Tfmlhccmxcx", [&](QDialog* d) {
      auto* f = qobject_cast<Tfmlhccmxcx*>(d);
      QVERIFY(f);
      QCOMPARE(f->windowTitle(), QStringLiteral("称重情况分析"));
    });
    ShowModalForm("Tfmlhccmxcx");
    ShowModalForm("Tfmlhccl");
    QCOMPARE(ModalFormsShown(), (QStringList{"Tfmlhccmxcx", "Tfmlhccl"}));
    QCOMPARE(focused, QStringLiteral("suiEdit1"));
    ClearFormRegistry();
  }
};

QTEST_MAIN(TestStatPages)
#include "tst_statpages.moc"
