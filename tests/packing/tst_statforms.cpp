// The tally statistics forms: their listing, the picker edits, the runs' errors and the
// grid-template printing.
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <memory>
#include <QGroupBox>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

#include "app/DefaultTickets.h"
#include "packing/Packing.h"
#include "packing/StatisticsForm.h"
#include "packing/lhcpccl.h"
#include "packing/lhgzl.h"
#include "platform/report/ReportRender.h"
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

// The shipped grid templates in the test's Report folder.
void ShipTemplates(const TestFixture& fx) {
  QDir().mkpath(fx.Path("Report"));
  for (const DefaultReport& d : DefaultReports()) {
    Report r;
    r.Template() = d.layout;
    QVERIFY(r.SaveToFile(fx.Path("Report/" + d.fileName)));
  }
}

// Prints through the form and answers the preview's file name, texts and the texts that do
// not fit their rectangle (at 300 dpi, half a millimetre of room).
struct Printed {
  int previews = 0;
  QString file;
  QString text;  // every text of every page, joined by newlines
  QStringList overflowing;
};
Printed PrintOf(StatisticsForm& f) {
  Printed out;
  SetPreviewHook([&](const Report& r) {
    ++out.previews;
    out.file = QFileInfo(r.FileName()).fileName();
    for (const PreparedPage& p : r.Pages()) {
      out.text += p.Texts().join(QLatin1Char('\n')) + QLatin1Char('\n');
      out.overflowing << OverflowingTexts(p);
    }
  });
  f.ToolButton9Click();
  SetPreviewHook(nullptr);
  return out;
}

// A statistics form of the workload table: the base's behaviour without a member's.
class ProbeForm : public StatisticsForm {
 public:
  ProbeForm()
      : StatisticsForm(nullptr, QStringLiteral("fmprobe"), QStringLiteral("probe"), QStringLiteral("t_lhrybb_t"),
                       QStringLiteral("序号")) {
    run = AddRunButton(QStringLiteral("ToolButton4"), QStringLiteral("按日统计"));
    connect(run, &QToolButton::clicked, this, [this] { RunTally(RunWorkloadDaily); });
    FormCreate();
  }
  QToolButton* run;
  void PrintIt(const QString& file) { PrintGrid(file, {QStringLiteral("v")}, nullptr, nullptr); }

 protected:
  QString CreationWhere() const override {
    return QStringLiteral("where 验货日期>='") + Start() + QStringLiteral("' and 验货日期<='") + End() +
           QStringLiteral("'");
  }
  QString RefreshWhere() const override { return QString(); }
  void SetColumnWidths() override { SetColumnWidth(7, 0); }
};
}  // namespace

class TestStatForms : public QObject {
  Q_OBJECT
  TestFixture fx;

  void InsertWorkload(const QString& day, const QString& picker) {
    fx.Exec(QStringLiteral("insert into t_lhrybb_t(验货日期,拣货员工工号,姓名,负责库位数量,实出货库位数量,应拣货物数量,"
                           "实际拣货数量) values ('%1','%2','名',1,2,3,4)")
                .arg(day, picker));
  }

 private slots:
  void init() {
    if (!fx.Init()) return;
    ResetGlobals();
    CurOp.CurOpName = QStringLiteral("张三");
    InsertWorkload(QStringLiteral("2026-12-13"), QStringLiteral("P1"));
    InsertWorkload(QStringLiteral("2026-12-12"), QStringLiteral("P2"));
    InsertWorkload(QStringLiteral("合计"), QStringLiteral("  "));
    fx.Exec(QStringLiteral("insert into t_lhcpccl_t(产品编码,产品名称,所在库位,负责人姓名,总出货数量,出错数量,出错率) "
                           "values ('C1','甲',' K1 K2',' 李四',8,1,0.13), ('合计：','  ',' K1 K2',' 李四',8,1,0.13)"));
  }
  void cleanup() {
    SetPreviewHook(nullptr);
    ClearFormRegistry();
    fx.Cleanup();
  }

  // Creation lists today's rows in the inherited order with the key column hidden; 刷新
  // lists every row of the form's own table, also after the combined query left another.
  void listsOwnTable() {
    ListOrder.dir = QStringLiteral("  DESC");
    ProbeForm f;
    QCOMPARE(f.dtpDateFr->date(), Today());
    QCOMPARE(f.dtpDateTo->date(), Today());
    QCOMPARE(ListColumn("拣货员工工号"), QStringList{"P1"});
    QCOMPARE(f.suiDBGrid1->columnWidth(7), 0);
    ListOrder.dir.clear();
    RegisterForm(QStringLiteral("Tfmzhcx"), [](QWidget* p) {
      auto* d = new QDialog(p);
      d->setProperty("formClassName", QStringLiteral("Tfmzhcx"));
      return d;
    });
    SetModalHook(QStringLiteral("Tfmzhcx"), [](QDialog*) {
      ListQuery records;  // the combined query's own list
      records.table = QStringLiteral("DICT_CZJL");
      records.keyField = QStringLiteral("lsh");
      LoadVisibleFields(records.table, &records);
      records.where = QStringLiteral(" where 1=2");
      BuildCaptionSelectWhere(&records, DM->qryOpenDs);
    });
    f.ToolButton11Click();
    QCOMPARE(ModalFormsShown(), QStringList{"Tfmzhcx"});
    QVERIFY(!DM->qryOpenDs->FindField(QStringLiteral("拣货员工工号")));
    f.ToolButton13Click();
    QCOMPARE(ListColumn("验货日期"), (QStringList{"2026-12-13", "2026-12-12", "合计"}));
    QCOMPARE(f.suiDBGrid1->columnWidth(7), 0);
    QCOMPARE(f.List()->Table(), QStringLiteral("t_lhrybb_t"));
  }

  // Enter in a picker number moves to the other one and back.
  void enterMovesBetweenNumbers() {
    ProbeForm f;
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    f.suiEdit1->setFocus();
    QTest::keyClick(f.suiEdit1, Qt::Key_Return);
    QVERIFY(f.suiEdit3->hasFocus());
    QTest::keyClick(f.suiEdit3, Qt::Key_Enter);
    QVERIFY(f.suiEdit1->hasFocus());
  }

  // A refused run shows the database's message and the previous rows stay listed.
  void refusedRunKeepsRows() {
    ProbeForm f;
    if (TestFixture::IsPostgres()) {
      fx.Exec("create function refuse_tally() returns trigger as $$ begin raise exception 'refused'; end $$ "
              "language plpgsql");
      fx.Exec("create trigger refuse_tally before insert on t_lhrybb_t for each row execute function refuse_tally()");
    } else {
      fx.Exec("create trigger refuse_tally before insert on t_lhrybb_t begin select raise(abort, 'refused'); end");
    }
    f.suiEdit1->setText("A'B");
    f.run->click();
    QCOMPARE(fx.Boxes().Records().size(), 1);
    QCOMPARE(fx.Boxes().Records().first().icon, MsgIcon::Error);
    QVERIFY(!fx.Boxes().Texts().first().isEmpty());
    QCOMPARE(ListColumn("拣货员工工号"), (QStringList{"P1", "P2", "  "}));
  }

  // A missing or damaged template asks; Cancel prints nothing and keeps the list, OK prints
  // the list on an empty grid report named after the template.
  void missingTemplateAsks_data() {
    QTest::addColumn<bool>("damaged");
    QTest::newRow("missing") << false;
    QTest::newRow("damaged") << true;
  }
  void missingTemplateAsks() {
    QFETCH(bool, damaged);
    if (damaged) {
      QDir().mkpath(fx.Path("Report"));
      QFile file(fx.Path("Report/没有.rls"));
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write("RM\x01\x02 not a template");
    }
    ProbeForm f;
    int previews = 0;
    QString file;
    QStringList texts;
    SetPreviewHook([&](const Report& r) {
      ++previews;
      file = r.FileName();
      for (const PreparedPage& p : r.Pages()) texts << p.Texts();
    });
    fx.Boxes().Answer(IDCANCEL);
    f.PrintIt(QStringLiteral("没有.rls"));
    QCOMPARE(fx.Boxes().Texts(), QStringList{"打印文件未找到或已被损坏 ！\r是否重新创建?"});
    QCOMPARE(fx.Boxes().Records().first().caption, QStringLiteral("信息提示"));
    QCOMPARE(fx.Boxes().Records().first().buttons, MsgButtons::OkCancel);
    QCOMPARE(previews, 0);
    QCOMPARE(ListColumn("拣货员工工号"), QStringList{"P1"});
    fx.Boxes().Answer(IDOK);
    f.PrintIt(QStringLiteral("没有.rls"));
    QCOMPARE(previews, 1);
    QCOMPARE(file, fx.Path("Report/没有.rls"));
    QVERIFY(texts.contains(QStringLiteral("P1")));
    // Then the list as by 刷新.
    QCOMPARE(ListColumn("拣货员工工号"), (QStringList{"P1", "P2", "  "}));
  }

  // The two forms' lists: today's rows or none at creation, every row after 刷新, the key
  // column hidden or the location and picker texts 80 wide after each listing.
  void formsList() {
    RegisterPackingForms();
    std::unique_ptr<QDialog> d(CreateForm(QStringLiteral("Tfmlhgzl")));
    auto* workload = qobject_cast<Tfmlhgzl*>(d.get());
    QVERIFY(workload);
    QCOMPARE(workload->windowTitle(), QStringLiteral("拣货工作量分析报表"));
    QCOMPARE(ListColumn("拣货员工工号"), QStringList{"P1"});
    QCOMPARE(workload->suiDBGrid1->columnWidth(7), 0);
    workload->show();
    QVERIFY(QTest::qWaitForWindowActive(workload));
    QVERIFY(workload->suiEdit1->hasFocus());
    workload->ToolButton13Click();
    QCOMPARE(ListColumn("拣货员工工号"), (QStringList{"P1", "P2", "  "}));
    QCOMPARE(workload->suiDBGrid1->columnWidth(7), 0);
    d.reset();

    d.reset(CreateForm(QStringLiteral("Tfmlhcpccl")));
    auto* product = qobject_cast<Tfmlhcpccl*>(d.get());
    QVERIFY(product);
    QCOMPARE(product->windowTitle(), QStringLiteral("产品出错机率分析"));
    QVERIFY(product->GroupBox2->isHidden());
    QVERIFY(DM->qryOpenDs->Active());
    QCOMPARE(ListColumn("产品编码"), QStringList());
    QCOMPARE(DM->qryOpenDs->FieldCount(), 8);
    QCOMPARE(product->suiDBGrid1->columnWidth(2), 80);
    QCOMPARE(product->suiDBGrid1->columnWidth(3), 80);
    product->ToolButton13Click();
    QCOMPARE(ListColumn("产品编码"), (QStringList{"C1", "合计："}));
    QCOMPARE(product->suiDBGrid1->columnWidth(2), 80);
    QCOMPARE(product->suiDBGrid1->columnWidth(3), 80);
  }

  // The workload template follows the last run's kind, also after 刷新; a fresh form prints
  // the daily one.
  void templateByMode_data() {
    QTest::addColumn<QString>("runs");  // buttons pressed in order: d 按日统计, s 汇总统计, r 刷新
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("file");
    const QString daily = Tfmlhgzl::DailyTemplate(), summary = Tfmlhgzl::SummaryTemplate();
    QTest::newRow("fresh form") << "" << 1 << daily;
    QTest::newRow("summary") << "s" << 2 << summary;
    QTest::newRow("summary, refreshed") << "sr" << 2 << summary;
    QTest::newRow("summary then daily") << "sd" << 1 << daily;
    QTest::newRow("daily, refreshed") << "dr" << 1 << daily;
  }
  void templateByMode() {
    QFETCH(QString, runs);
    QFETCH(int, mode);
    QFETCH(QString, file);
    ShipTemplates(fx);
    Tfmlhgzl f;
    for (QChar c : runs) {
      if (c == 'd') f.ToolButton4->click();
      if (c == 's') f.ToolButton6->click();
      if (c == 'r') f.ToolButton13->click();
    }
    QCOMPARE(f.WorkloadStatMode, mode);
    fx.Boxes().Reset();
    const Printed p = PrintOf(f);
    QCOMPARE(fx.Boxes().Texts(), QStringList());
    QCOMPARE(p.previews, 1);
    QCOMPARE(p.file, file);
  }

  // The report variables: the picker numbers, the author and the period with the numbers;
  // a number with a quote is only text here.
  void variables_data() {
    QTest::addColumn<QString>("form");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("workload") << "Tfmlhgzl"
                              << QStringList{"拣货人员工作量分析日报表",
                                             "验货日期：2026-12-01 - 2026-12-13               拣货人员:A'B - P9",
                                             "拣货人员工号：A'B P9", "报表生成人：张三", "P1"};
    QTest::newRow("product") << "Tfmlhcpccl"
                             << QStringList{"产品出错机率分析报表",
                                            "验货日期：2026-12-01 - 2026-12-13               拣货人员: - ",
                                            "报表生成人：张三", " K1 K2", "0.13"};
  }
  void variables() {
    QFETCH(QString, form);
    QFETCH(QStringList, expected);
    ShipTemplates(fx);
    RegisterPackingForms();
    std::unique_ptr<QDialog> d(CreateForm(form));
    auto* f = static_cast<StatisticsForm*>(d.get());
    f->dtpDateFr->setDate(QDate(2026, 12, 1));
    if (!f->GroupBox2->isHidden()) {
      f->suiEdit1->setText(" A'B ");
      f->suiEdit3->setText("P9 ");
    }
    f->ToolButton13Click();
    const Printed p = PrintOf(*f);
    QCOMPARE(p.previews, 1);
    for (const QString& e : expected) QVERIFY2(p.text.contains(e), qPrintable(e + "\n" + p.text));
    QVERIFY2(p.overflowing.isEmpty(), qPrintable(p.overflowing.join("; ")));
  }

  // The product page holds its longest values on one line each: a code of 16 characters, a
  // name of 20, four locations of 8 characters and four names of 4.
  void productColumnsHoldTheirValues() {
    fx.Exec(QStringLiteral("insert into t_lhcpccl_t(产品编码,产品名称,所在库位,负责人姓名,总出货数量,出错数量,出错率) "
                           "values ('8888888888888888','精装特级东北五常稻花香大米礼盒装二十公斤', "
                           "' K8888888 K8888888 K8888888 K8888888',' 欧阳明月 司马长风 上官飞燕 诸葛青云', "
                           "99999999,99999999,100.00)"));
    ShipTemplates(fx);
    RegisterPackingForms();
    std::unique_ptr<QDialog> d(CreateForm("Tfmlhcpccl"));
    auto* f = static_cast<StatisticsForm*>(d.get());
    f->dtpDateFr->setDate(QDate(2026, 12, 1));
    f->ToolButton13Click();
    const Printed p = PrintOf(*f);
    QCOMPARE(p.previews, 1);
    QVERIFY(p.text.contains("精装特级东北五常稻花香大米礼盒装二十公斤"));
    QVERIFY2(p.overflowing.isEmpty(), qPrintable(p.overflowing.join("; ")));
  }

  // A picker number with a quote finds no picker and breaks no statement; the run writes
  // its total rows.
  void quotedPickerRuns() {
    Tfmlhgzl f;
    f.suiEdit1->setText("A'B");
    f.ToolButton4->click();
    f.ToolButton6->click();
    QCOMPARE(fx.Boxes().Texts(), QStringList());
    QCOMPARE(ListColumn("验货日期"), QStringList{"合计"});
  }
};

QTEST_MAIN(TestStatForms)
#include "tst_statforms.moc"
