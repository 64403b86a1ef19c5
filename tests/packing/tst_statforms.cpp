// The tally statistics forms: their listing, the picker edits, the runs' errors and the
// grid-template printing.
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

#include "packing/StatisticsForm.h"
#include "platform/shell/Clock.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/ModalHost.h"
#include "shell/FormRegistry.h"
#include "shell/UnitDM.h"
#include "shell/mdPublic.h"
#include "tests/support/TestFixture.h"

using namespace mdPublic;

namespace {
// The list's values of a caption, in list order.
QStringList ListColumn(const QString& caption) {
  QStringList values;
  Query* q = DM->qryOpenDs;
  if (!q->Active()) return values;
  for (q->First(); !q->Eof(); q->Next()) values << q->FieldByName(caption).AsString();
  return values;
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
    CurOpName = QStringLiteral("张三");
    InsertWorkload(QStringLiteral("2026-12-13"), QStringLiteral("P1"));
    InsertWorkload(QStringLiteral("2026-12-12"), QStringLiteral("P2"));
    InsertWorkload(QStringLiteral("合计"), QStringLiteral("  "));
  }
  void cleanup() {
    SetPreviewHook(nullptr);
    ClearFormRegistry();
    fx.Cleanup();
  }

  // Creation lists today's rows in the inherited order with the key column hidden; 刷新
  // lists every row of the form's own table, also after the combined query left another.
  void listsOwnTable() {
    DictOrderDir = QStringLiteral("  DESC");
    ProbeForm f;
    QCOMPARE(f.dtpDateFr->date(), Today());
    QCOMPARE(f.dtpDateTo->date(), Today());
    QCOMPARE(ListColumn("拣货员工工号"), QStringList{"P1"});
    QCOMPARE(f.suiDBGrid1->columnWidth(7), 0);
    DictOrderDir.clear();
    RegisterForm(QStringLiteral("Tfmzhcx"), [](QWidget* p) {
      auto* d = new QDialog(p);
      d->setProperty("formClassName", QStringLiteral("Tfmzhcx"));
      return d;
    });
    SetModalHook(QStringLiteral("Tfmzhcx"), [](QDialog*) {
      DictTable = QStringLiteral("DICT_CZJL");
      DictKeyField = QStringLiteral("lsh");
      LoadVisibleFields(DictTable);
      DictWhere = QStringLiteral(" where 1=2");
      BuildCaptionSelectWhere(DM->qryOpenDs);
    });
    f.ToolButton11Click();
    QCOMPARE(ModalFormsShown(), QStringList{"Tfmzhcx"});
    QVERIFY(!DM->qryOpenDs->FindField(QStringLiteral("拣货员工工号")));
    f.ToolButton13Click();
    QCOMPARE(ListColumn("验货日期"), (QStringList{"2026-12-13", "2026-12-12", "合计"}));
    QCOMPARE(f.suiDBGrid1->columnWidth(7), 0);
    QCOMPARE(DictTable, QStringLiteral("t_lhrybb_t"));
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

  // A missing template asks; Cancel prints nothing and keeps the list, OK prints the list on
  // an empty grid report named after the template.
  void missingTemplateAsks() {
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
};

QTEST_MAIN(TestStatForms)
#include "tst_statforms.moc"
