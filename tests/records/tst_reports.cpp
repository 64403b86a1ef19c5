// The weighing reports on both engines: the report manager (query mode, the tree, adding,
// deleting, dispatch to the run dialogs, design and run with a missing layout, help, the
// connection check), the definition editor (a new definition's number, reopening, refusals),
// the period dialogs on real records, and the read-only path that every stored statement takes.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTreeWidget>
#include <QtTest>
#include <csignal>
#include <optional>

#include "platform/db/Query.h"
#include "platform/db/Quote.h"
#include "platform/ini/IniFile.h"
#include "platform/report/Report.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportRender.h"
#include "platform/shell/Clock.h"
#include "platform/shell/DesktopServices.h"
#include "platform/text/Format.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalHost.h"
#include "records/BBSJ.h"
#include "records/Main.h"
#include "records/Records.h"
#include "records/ReportRun.h"
#include "records/ReportSql.h"
#include "records/lj_bbcx_nb.h"
#include "records/lj_bbcx_ybcx.h"
#include "records/lj_ybcx.h"
#include "records/zhacx_fz.h"
#include "shell/FormRegistry.h"
#include "shell/LocPara.h"
#include "shell/ProgramExit.h"
#include "shell/UnitDM.h"
#include "shell/mdPublic.h"
#include "tests/support/Outage.h"
#include "tests/support/PdfWords.h"
#include "tests/support/RefusedWrites.h"
#include "tests/support/TestFixture.h"
#include "ui_BBSJ.h"
#include "ui_Main.h"
#include "ui_lj_bbcx_ybcx.h"
#include "ui_lj_ybcx.h"
#include "ui_zhacx.h"

using namespace mdPublic;

namespace {
const QString kMonthSql = "select  ch as 车号,count (ch) as 记录数,sum(mz) as  毛重  from dict_czjl  group by ch order by ch";

QTreeWidgetItem* Node(TF_Main& f, const QString& text) {
  const auto items = f.ui->TreeView1->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
  return items.isEmpty() ? nullptr : items.first();
}
void Click(TF_Main& f, const QString& text) {
  f.ui->TreeView1->setCurrentItem(Node(f, text));
  f.TreeView1Click();
}
// Moves the definition list to the row of a report name.
bool Pick(const QString& name) {
  return DM->ADODataSet_BBGL->Locate("bbmc", {name});
}
}  // namespace

class TstReports : public QObject {
  Q_OBJECT
  TestFixture fx;
  QList<const Report*> previews_;
  int previewRows_ = -1;
  QStringList previewTexts_;
  PreparedPages previewPages_;

  void Define(const QString& name, const QString& type, const QString& sql) {
    fx.Exec("insert into JL_BBGL (bblxbh, bbmc, bbms, bbsql) values (" + (type.isEmpty() ? QString("null") : type) +
            ", " + QuotedStr(name) + ", '', " + QuotedStr(sql) + ")");
  }
  void Record(const QString& day, const QString& ch, double mz, bool complete, const QString& bdh) {
    fx.Exec("insert into DICT_CZJL (czrq, czsj1, czsj2, bdh, ch, mz, pz, jz, sfwc) values (" + QuotedStr(day) + ", " +
            QuotedStr(day + " 08:00:00") + ", " + QuotedStr(complete ? day + " 09:00:00" : QString()) + ", " +
            QuotedStr(bdh) + ", " + QuotedStr(ch) + ", " + SqlFloat(mz) + ", 10, " + SqlFloat(mz - 10) + ", " +
            QuotedStr(complete ? "是" : "否") + ")");
  }
  QString Count(const QString& table) { return fx.Scalar("select count(*) from " + table); }
  // A file that a statement run on the server could make (the server runs as another user,
  // so it lies in the shared temporary folder); one per test run.
  static QString MarkerPath(const QString& what) {
    return QDir::tempPath() + QString("/morvane-report-%1-%2").arg(QCoreApplication::applicationPid()).arg(what);
  }
  QString ErrorLog() { return ReadGbkFile(fx.Path("ErrorLog.txt")); }

  // Defines a report of sql and sends it through every report path: design, run, the period
  // and free-criteria dialogs, and the dialogs' open with the stored text itself; each is
  // refused with a box and no designer opens.
  void ThroughEveryReportPath(const QString& sql) {
    Define("坏", "2", sql);
    SetDesignerHook([](Report&) { QFAIL("no designer for a refused statement"); });
    TF_Main f;
    f.FormShow();
    f.ToolButton4Click();  // design
    f.ToolButton3Click();  // run: publishes the statement for the dialogs below
    QVERIFY(ModalFormsShown().isEmpty());
    Tfmlj_ybcx period;
    period.BitBtn1Click();
    Tfmzhacx_fz criteria;
    criteria.suitempBitBtn2Click();
    QVERIFY(!OpenReportStatement(DM->adqreport, sql));
    QCOMPARE(fx.Boxes().Texts().size(), 5);
  }

  // Runs the statement as report 条件 through the dialog (the month dialog Tfmlj_ybcx or the
  // criteria dialog Tfmzhacx_fz) over five records: today (2026-12-13) the complete B1 to B3,
  // B4 of last month and the incomplete B5. The query the dialog opened.
  Query* RunThroughDialog(TF_Main& f, const QString& sql, const QString& dialog) {
    Record("2026-12-13", "沪A1", 30, true, "B1");
    Record("2026-12-13", "沪A1", 35, true, "B2");
    Record("2026-12-13", "沪A2", 40, true, "B3");
    Record("2026-11-02", "沪A3", 50, true, "B4");
    Record("2026-12-13", "沪A3", 50, false, "B5");
    Define("条件", dialog == "Tfmlj_ybcx" ? "2" : "1", sql);
    QDir().mkpath(fx.Path("Report"));
    Report layout;
    layout.Template().kind = TemplateKind::Grid;
    if (!layout.SaveToFile(fx.Path("Report/条件.rls"))) return nullptr;
    SetModalHook(dialog, [dialog](QDialog* d) {
      if (dialog == "Tfmlj_ybcx") static_cast<Tfmlj_ybcx*>(d)->BitBtn1Click();
      else static_cast<Tfmzhacx_fz*>(d)->ui->BitBtn2->click();
    });
    f.FormShow();
    if (!Pick("条件")) return nullptr;
    f.ToolButton3Click();
    return dialog == "Tfmlj_ybcx" ? DM->adqreport : DM->ADOQuery_cx;
  }

  // The run dialogs put their conditions where the statement's own WHERE is: a where in a
  // literal, a sub-select or a comment is passed over, a stored condition holds whole (its or
  // included), and a literal keeps its letters.
 private slots:
  void initTestCase() { RegisterRecordForms(); }
  void init() {
    if (!fx.Init()) return;
    previews_.clear();
    previewRows_ = -1;
    previewTexts_.clear();
    SetPreviewHook([this](const Report& r) {
      previews_ << &r;
      previewRows_ = r.DataSet() && r.DataSet()->Active() ? r.DataSet()->RecordCount() : -1;
      for (const PreparedPage& p : r.Pages()) previewTexts_ << p.Texts();
      previewPages_ = r.Pages();
    });
    DM->ADODataSet_BBGL->Close();
    DM->ADODataSet_BBGL->SetSQL("SELECT * FROM JL_BBGL");
  }
  void cleanup() {
    SetPreviewHook(nullptr);
    SetDesignerHook(nullptr);
    SetEndProgramForTests(nullptr);
    SetDocumentOpenerForTests(nullptr);
    fx.Cleanup();
  }

  // --- manager -------------------------------------------------------------------------
  void queryMode_data() {
    QTest::addColumn<QString>("mode");
    QTest::newRow("design") << "1";
    QTest::newRow("query") << "2";
  }
  void queryMode() {
    QFETCH(QString, mode);
    TF_Main f;
    f.setProperty(kReportModeProperty, mode);
    f.FormShow();
    f.PopupMenu1Popup();
    const bool design = mode == "1";
    for (QWidget* w : {(QWidget*)f.ui->ToolButton5, (QWidget*)f.ui->ToolButton12, (QWidget*)f.ui->ToolButton6,
                       (QWidget*)f.ui->ToolButton4})
      QCOMPARE(w->isEnabled(), design);
    for (QAction* a : {f.N4, f.N2, f.N6, f.N14, f.N1231, f.N1232, f.N21, f.N15}) QCOMPARE(a->isEnabled(), design);
    for (QAction* a : {f.N7, f.N8, f.N9, f.N1233}) QVERIFY(a->isEnabled());
    QVERIFY(f.ui->ToolButton3->isEnabled() && f.ui->ToolButton2->isEnabled() && f.ui->ToolButton1->isEnabled());
  }

  void treeClick() {
    Define("甲", "2", kMonthSql);
    Define("乙", "1", kMonthSql);
    Define("丙", "2", kMonthSql);
    TF_Main f;
    f.FormShow();
    QCOMPARE(f.ui->TreeView1->topLevelItemCount(), 1);
    QTreeWidgetItem* root = f.ui->TreeView1->topLevelItem(0);
    QCOMPARE(root->text(0), QString("请选择报表类型"));
    QCOMPARE(root->childCount(), 4);
    QCOMPARE(root->child(1)->text(0), QString("月报表"));
    QCOMPARE(DM->ADODataSet_BBGL->RecordCount(), 3);
    Click(f, "请选择报表类型");
    QCOMPARE(DM->ADODataSet_BBGL->SQL(), QString("select * from jl_bbgl order by bblxbh,bbbh"));
    QCOMPARE(DM->ADODataSet_BBGL->FieldByName("bbmc").AsString(), QString("乙"));
    Click(f, "月报表");
    QCOMPARE(DM->ADODataSet_BBGL->SQL(),
             QString("select * from jl_bbgl where bblxbh in (select id from jl_bblx where bblxmc='月报表') order by "
                     "bblxbh,bbbh"));
    QCOMPARE(DM->ADODataSet_BBGL->RecordCount(), 2);
    // A type without definitions: design and run do nothing.
    Click(f, "年报表");
    QCOMPARE(DM->ADODataSet_BBGL->RecordCount(), 0);
    f.ToolButton4Click();
    f.ToolButton3Click();
    QVERIFY(fx.Boxes().Texts().isEmpty());
    QVERIFY(ModalFormsShown().isEmpty());
    // The filter outlives the window; the next showing keeps it, without a selection.
    TF_Main again;
    again.FormShow();
    QCOMPARE(DM->ADODataSet_BBGL->RecordCount(), 0);
    QVERIFY(!again.ui->TreeView1->currentItem());
  }

  void addWithoutNode() {
    TF_Main f;
    f.FormShow();
    f.ToolButton5Click();
    QCOMPARE(fx.Boxes().Texts(), QStringList{"請選擇報表類型!"});
    QCOMPARE(DM->ADODataSet_BBGL->State(), DataSetState::Browse);
    QVERIFY(ModalFormsShown().isEmpty());
  }

  // Delete asks nothing and leaves the field and sort rows; on an empty list it says why.
  void deleteDefinition() {
    Define("甲", "2", kMonthSql);
    const QString bbbh = fx.Scalar("select bbbh from JL_BBGL");
    fx.Exec("insert into jl_bbgl_zd (bbbh, zdm) values (" + bbbh + ", 'ch')");
    fx.Exec("insert into jl_bbgl_px (bbbh, zdm, xh) values (" + bbbh + ", '0', 1)");
    TF_Main f;
    f.FormShow();
    f.ToolButton12Click();
    QCOMPARE(Count("JL_BBGL"), QString("0"));
    QCOMPARE(Count("jl_bbgl_zd"), QString("1"));
    QCOMPARE(Count("jl_bbgl_px"), QString("1"));
    QVERIFY(fx.Boxes().Texts().isEmpty());
    f.ToolButton12Click();
    QCOMPARE(fx.Boxes().Texts().size(), 1);
    QVERIFY(fx.Boxes().Texts().first().contains("empty dataset"));
  }

  void dispatch_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("dialog");
    for (const char* t : {"1", "5", "6", "7"}) QTest::newRow(t) << t << "Tfmzhacx_fz";
    QTest::newRow("2") << "2" << "Tfmlj_ybcx";
    QTest::newRow("3") << "3" << "Tfrmbbcx_jbcx";
    QTest::newRow("4") << "4" << "Tfrmlj_bbcx_nb";
    QTest::newRow("8") << "8" << "";
    QTest::newRow("empty") << "" << "";
  }
  void dispatch() {
    QFETCH(QString, type);
    QFETCH(QString, dialog);
    // Only single-byte a to z become capitals.
    Define("甲", type, "  select  ch as 车号, 'ä' as x from dict_czjl  order by ch ");
    TF_Main f;
    f.FormShow();
    QVERIFY(Pick("甲"));
    f.ToolButton3Click();
    QCOMPARE(ModalFormsShown(), dialog.isEmpty() ? QStringList() : QStringList{dialog});
    QCOMPARE(f.Running().sql, QString("SELECT  CH AS 车号, 'ä' AS X FROM DICT_CZJL  ORDER BY CH"));
    QCOMPARE(f.Running().name, QString("甲"));
    QCOMPARE(f.Running().templatePath, fx.Path("Report/甲.rls"));
    QCOMPARE(f.Running().number, fx.Scalar("select bbbh from JL_BBGL"));
    QVERIFY(fx.Boxes().Texts().isEmpty());
    // Run only checks the statement: nothing is fetched before the dialog.
    QVERIFY(!DM->ADOQuery_cx->Active());
  }

  void badName_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("empty") << "";
    QTest::newRow("slash") << "a/b";
    QTest::newRow("backslash") << "a\\b";
    QTest::newRow("dots") << "..";
    QTest::newRow("colon") << "c:x";
  }
  void badName() {
    QFETCH(QString, name);
    Define(name, "2", kMonthSql);
    SetDesignerHook([](Report&) { QFAIL("no designer for a bad name"); });
    TF_Main f;
    f.FormShow();
    f.ToolButton4Click();
    f.ToolButton3Click();
    QCOMPARE(fx.Boxes().Texts(), (QStringList{BadReportNameText(), BadReportNameText()}));
    QVERIFY(ModalFormsShown().isEmpty());
  }

  void designMissingLayout_data() {
    QTest::addColumn<int>("answer");
    QTest::newRow("OK") << IDOK;
    QTest::newRow("Cancel") << IDCANCEL;
  }
  void designMissingLayout() {
    QFETCH(int, answer);
    Record("2026-12-13", "沪A1", 30, true, "B1");
    Define("月报", "2", kMonthSql);
    int designed = 0;
    SetDesignerHook([&](Report& r) {
      ++designed;
      QCOMPARE(r.FileName(), fx.Path("Report/月报.rls"));
      QCOMPARE(r.Template().kind, TemplateKind::Grid);
      QCOMPARE(r.VariableNames(), (QStringList{"車號", "司機", "日期", "皮重", "毛重"}));
      QCOMPARE(r.DataSet(), DM->ADOQuery_cx);
      QCOMPARE(r.DataSet()->RecordCount(), 1);
    });
    fx.Boxes().Answer(answer);
    TF_Main f;
    f.FormShow();
    f.ToolButton4Click();
    QCOMPARE(fx.Boxes().Texts(), QStringList{"磅單格式檔未找到或已被損壞 ！\r是否重新創建?"});
    QCOMPARE(fx.Boxes().Records().first().caption, QString("資訊提示"));
    QCOMPARE(designed, answer == IDOK ? 1 : 0);
    // 确定 saved the layout: the next design asks nothing; a cancel asks again.
    QCOMPARE(QFile::exists(fx.Path("Report/月报.rls")), answer == IDOK);
    fx.Boxes().Answer(IDCANCEL);
    f.ToolButton4Click();
    QCOMPARE(fx.Boxes().Texts().size(), answer == IDOK ? 1 : 2);
    QCOMPARE(designed, answer == IDOK ? 2 : 0);
  }

  // A layout that cannot be saved is said; the design goes on with it and the next one asks
  // again.
  void missingLayoutNotSaved() {
    Record("2026-12-13", "沪A1", 30, true, "B1");
    Define("月报", "2", kMonthSql);
    QDir(fx.Path("Report")).removeRecursively();
    {
      QFile blocker(fx.Path("Report"));  // a file where the folder belongs
      QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    int designed = 0;
    SetDesignerHook([&](Report&) { ++designed; });
    fx.Boxes().Answer(IDOK);
    TF_Main f;
    f.FormShow();
    f.ToolButton4Click();
    QCOMPARE(fx.Boxes().Texts().size(), 2);
    QVERIFY2(fx.Boxes().Texts().at(1).startsWith("报表格式没有保存，下次还会询问。\n报表文件"),
             qPrintable(fx.Boxes().Texts().at(1)));
    QCOMPARE(fx.Boxes().Records().at(1).icon, MsgIcon::Warning);
    QCOMPARE(designed, 1);
  }

  // A layout that exists but cannot be read goes to the default error box; nothing opens.
  void designUnreadableLayout() {
    Define("月报", "2", kMonthSql);
    QDir().mkpath(fx.Path("Report"));
    QFile file(fx.Path("Report/月报.rls"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("RMF binary");
    file.close();
    SetDesignerHook([](Report&) { QFAIL("no designer"); });
    TF_Main f;
    f.FormShow();
    f.ToolButton4Click();
    QCOMPARE(fx.Boxes().Texts().size(), 1);
    QVERIFY(fx.Boxes().Texts().first().contains("月报.rls"));
  }

  void help() {
    QStringList opened;
    SetDocumentOpenerForTests([&](const QString& path) {
      opened << path;
      return true;
    });
    TF_Main f;
    f.ToolButton2Click();
    QCOMPARE(fx.Boxes().Texts(), QStringList{"找不到帮助文件：操作手冊.chm"});
    QFile file(fx.Path("操作手冊.chm"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    f.ToolButton2Click();
    QCOMPARE(opened, QStringList{fx.Path("操作手冊.chm")});
  }

  void activation_data() {
    QTest::addColumn<bool>("outage");
    QTest::addColumn<int>("checkSettings");
    QTest::addColumn<int>("offline");
    QTest::addColumn<QStringList>("forms");
    QTest::addColumn<bool>("ended");
    QTest::newRow("open") << false << 0 << 0 << QStringList() << false;
    QTest::newRow("closed, no, no") << true << IDNO << IDNO << QStringList() << true;
    QTest::newRow("closed, settings, offline") << true << IDYES << IDYES << QStringList{"TFrmConnect"} << false;
  }
  void activation() {
    QFETCH(bool, outage);
    QFETCH(int, checkSettings);
    QFETCH(int, offline);
    int ended = 0;
    SetEndProgramForTests([&] { ++ended; });
    std::unique_ptr<CentralOutage> down;
    if (outage) {
      down = std::make_unique<CentralOutage>(fx);
      // The station's own settings name a database that is gone as well.
      IniFile ini(LocParaPath());
      ini.WriteString("DB", "dbtype", "2");
      ini.WriteString("DB", "path", fx.Path("LocDB/gone.db"));
      fx.Boxes().Answer(checkSettings);
      fx.Boxes().Answer(offline);
    }
    TF_Main f;
    f.FormActivate();
    QTEST(ModalFormsShown(), "forms");
    QCOMPARE(ended == 1, QTest::currentDataTag() == QString("closed, no, no"));
    QCOMPARE(CentralDb.CenterConnected, !outage);
    if (!outage) {
      QVERIFY(fx.Boxes().Texts().isEmpty());
      QCOMPARE(DM->mainConnect->ConnectionString(), fx.ConnectionString());
    } else {
      QCOMPARE(fx.Boxes().Texts(),
               (QStringList{"無法連接中心資料庫，您確定檢查資料庫的連接配置嗎？", "無法連接中心伺服器，您確定脫機運行嗎？"}));
      // The check builds the connection as start-up does, with [DB] path.
      QVERIFY(DM->mainConnect->ConnectionString().contains("gone.db"));
    }
  }

  // --- editor --------------------------------------------------------------------------
  // A new definition under 月报表: saved first for its number, which its rows carry; opened
  // again it shows the same ticks and sort fields. The manager then designs and runs it.
  void newDefinition() {
    Record("2026-12-03", "沪A2", 40, true, "B1");
    Record("2026-12-05", "沪A1", 30, true, "B2");
    Record("2026-12-06", "沪A1", 35, true, "B3");
    Record("2026-12-07", "沪A1", 99, false, "B4");
    Record("2026-11-30", "沪A1", 50, true, "B5");
    TF_Main f;
    f.FormShow();
    f.ui->TreeView1->setCurrentItem(Node(f, "月报表"));
    int sort = -1;
    QString savedNo;
    SetModalHook("TF_BBSJ", [&](QDialog* d) {
      auto* e = static_cast<TF_BBSJ*>(d);
      QVERIFY(e->ui->DBEdit4->isHidden());
      QCOMPARE(e->ui->DBEdit4->text(), QString("2"));
      QCOMPARE(e->ui->cb_px1->currentIndex(), -1);
      e->ui->DBEdit1->SetFieldText("车辆月报");
      e->ui->DBMemo1->SetFieldText("每车合计");
      for (const char* c : {"ch", "cs", "mz"}) e->FieldBox(c)->setChecked(true);
      sort = e->ui->cb_px1->findText("车号");
      e->ui->cb_px1->setCurrentIndex(sort);
      QCOMPARE(e->ui->cb_px11->currentText(), QString("ch"));
      e->BitBtn1Click();
      savedNo = e->ReportNo();
      QCOMPARE(e->ui->DBEdit2->text(), QString("ch,cs,mz"));
      e->BitBtn2Click();
    });
    f.ToolButton5Click();
    QCOMPARE(fx.Boxes().Texts(), QStringList{"请设置报表信息成功!"});
    QCOMPARE(Count("JL_BBGL"), QString("1"));
    const QString bbbh = fx.Scalar("select bbbh from JL_BBGL");
    QCOMPARE(fx.Scalar("select bblxbh from JL_BBGL"), QString("2"));
    QCOMPARE(fx.Scalar("select bbsql from JL_BBGL"), kMonthSql);
    QCOMPARE(fx.Scalar("select jdm from JL_BBGL"), QString("ch,cs,mz"));
    QCOMPARE(fx.Scalar("select bbms from JL_BBGL"), QString("每车合计"));
    QCOMPARE(fx.Scalar("select bblj from JL_BBGL"), fx.Path("Report/车辆月报.rls"));
    QCOMPARE(fx.Scalar("select count(*) from jl_bbgl_zd where bbbh=" + bbbh), QString("3"));
    QCOMPARE(fx.Scalar("select zdm from jl_bbgl_px where xh=1 and bbbh=" + bbbh), QString::number(sort));
    QCOMPARE(savedNo, bbbh);

    fx.Boxes().Reset();
    SetModalHook("TF_BBSJ", [&](QDialog* d) {
      auto* e = static_cast<TF_BBSJ*>(d);
      QStringList ticked;
      for (const ReportField& rf : ReportFields())
        if (e->FieldBox(rf.code)->isChecked()) ticked << rf.code;
      QCOMPARE(ticked, (QStringList{"ch", "cs", "mz"}));
      QCOMPARE(e->ui->cb_px1->currentIndex(), sort);
      QCOMPARE(e->ui->cb_px2->currentIndex(), -1);
      QVERIFY(e->ui->rdb_mx->isChecked());
      e->BitBtn2Click();
    });
    f.ToolButton6Click();

    // Design: OK re-creates the missing layout; run: the month dialog previews this month's
    // totals per vehicle, complete records only.
    SetModalHook("Tfmlj_ybcx", [](QDialog* d) {
      auto* m = static_cast<Tfmlj_ybcx*>(d);
      QCOMPARE(m->ui->sp_n->value(), 2026);
      QCOMPARE(m->ui->sp_y->value(), 12);
      m->BitBtn1Click();
    });
    fx.Boxes().Answer(IDOK);
    f.ToolButton3Click();
    QCOMPARE(previews_.size(), 1);
    QCOMPARE(previewRows_, 2);
    QCOMPARE(DM->adqreport->FieldByName("车号").AsString(), QString("沪A1"));
    QCOMPARE(DM->adqreport->FieldByName("记录数").AsString(), QString("2"));
    QCOMPARE(DM->adqreport->FieldByName("毛重").AsString(), QString("65"));
    QVERIFY(previewTexts_.contains("沪A2"));
    QCOMPARE(fx.Boxes().Texts(), QStringList{"磅單格式檔未找到或已被損壞 ！\r是否重新創建?"});
  }

  void refusedOk_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("ticked");
    QTest::addColumn<bool>("sorted");
    QTest::addColumn<QString>("message");
    QTest::newRow("no sort field") << "甲" << QStringList{"ch"} << false << "请设置报表信息排序!";
    QTest::newRow("no field") << "甲" << QStringList() << true << "请选择报表显示字段!";
    QTest::newRow("sums only") << "甲" << QStringList{"cs", "mz"} << true << "汇总报表请至少选择一个分组字段!";
    QTest::newRow("bad name") << "../甲" << QStringList{"ch"} << true << BadReportNameText();
  }
  // A refused OK saves nothing, for a new definition and for a stored one.
  void refusedOk() {
    QFETCH(QString, name);
    QFETCH(QStringList, ticked);
    QFETCH(bool, sorted);
    QFETCH(QString, message);
    Define("旧", "2", kMonthSql);
    TF_Main f;
    f.FormShow();
    f.ui->TreeView1->setCurrentItem(Node(f, "月报表"));
    auto fill = [&](QDialog* d) {
      auto* e = static_cast<TF_BBSJ*>(d);
      e->ui->DBEdit1->SetFieldText(name);
      for (const QString& c : ticked) e->FieldBox(c)->setChecked(true);
      if (sorted) e->ui->cb_px1->setCurrentIndex(0);
      e->BitBtn1Click();
      QCOMPARE(fx.Boxes().Texts(), QStringList{message});
      if (message == BadReportNameText()) QCOMPARE(QApplication::focusWidget(), e->isVisible() ? e->ui->DBEdit1 : nullptr);
      fx.Boxes().Reset();
      e->BitBtn2Click();
    };
    SetModalHook("TF_BBSJ", fill);
    f.ToolButton5Click();
    QVERIFY(Pick("旧"));
    f.ToolButton6Click();
    QCOMPARE(Count("JL_BBGL"), QString("1"));
    QCOMPARE(fx.Scalar("select bbmc from JL_BBGL"), QString("旧"));
    QCOMPARE(fx.Scalar("select bbsql from JL_BBGL"), kMonthSql);
    QCOMPARE(Count("jl_bbgl_zd"), QString("0"));
    QCOMPARE(Count("jl_bbgl_px"), QString("0"));
  }

  // A definition is tried on the site's engine before it is saved: the record count sorted by
  // ticket number groups by vehicle only, which the server refuses (SQLite takes it). Refused,
  // a new definition and a stored one stay as they were, and the editor says why in Chinese
  // with the engine's reason.
  void okRefusedByTheEngine() {
    Define("旧", "2", kMonthSql);
    TF_Main f;
    f.FormShow();
    f.ui->TreeView1->setCurrentItem(Node(f, "月报表"));
    const bool refused = TestFixture::IsPostgres();
    SetModalHook("TF_BBSJ", [&](QDialog* d) {
      auto* e = static_cast<TF_BBSJ*>(d);
      e->ui->DBEdit1->SetFieldText("按磅单号");
      for (const char* c : {"ch", "cs"}) e->FieldBox(c)->setChecked(true);
      e->ui->cb_px1->setCurrentIndex(e->ui->cb_px11->findText("bdh"));
      QVERIFY(e->ui->cb_px1->currentIndex() >= 0);
      e->BitBtn1Click();
      QCOMPARE(fx.Boxes().Texts().size(), 1);
      const MessageBoxRecord box = fx.Boxes().Records().first();
      if (refused) {
        QCOMPARE(box.icon, MsgIcon::Error);
        QVERIFY2(box.text.startsWith("报表定义没有保存：数据库不能执行按这些设置生成的报表语句。\n数据库的原因："),
                 qPrintable(box.text));
        QVERIFY2(box.text.contains("dict_czjl.bdh") && box.text.contains("GROUP BY"), qPrintable(box.text));
      } else {
        QCOMPARE(box.text, QString("请设置报表信息成功!"));
      }
      fx.Boxes().Reset();
      e->BitBtn2Click();
    });
    f.ToolButton5Click();
    QVERIFY(Pick("旧"));
    f.ToolButton6Click();
    const QString sql = "select  ch as 车号,count (ch) as 记录数  from dict_czjl  group by ch order by bdh";
    QCOMPARE(Count("JL_BBGL"), refused ? QString("1") : QString("2"));
    QCOMPARE(fx.Scalar("select count(*) from JL_BBGL where bbsql = " + QuotedStr(sql)), refused ? QString("0") : QString("2"));
    if (refused) {
      QCOMPARE(fx.Scalar("select bbsql from JL_BBGL where bbmc = '旧'"), kMonthSql);
      QCOMPARE(Count("jl_bbgl_zd"), QString("0"));
      QCOMPARE(Count("jl_bbgl_px"), QString("0"));
      QVERIFY(ErrorLog().contains("order by bdh"));
    }
  }

  // OK whose statements the database refuses: the row, its field rows and its sort rows stay as
  // they were, the editor says so, and the list holds the definition as before OK, so that OK
  // saves it once the database takes it.
  void okRefusedByTheDatabase_data() {
    QTest::addColumn<bool>("stored");  // a stored definition (else a new one)
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("kind");
    QTest::newRow("new: field row refused") << false << "jl_bbgl_zd" << "insert";
    QTest::newRow("new: definition refused") << false << "JL_BBGL" << "insert";
    QTest::newRow("stored: sort row refused") << true << "jl_bbgl_px" << "insert";
    QTest::newRow("stored: definition refused") << true << "JL_BBGL" << "update";
  }
  void okRefusedByTheDatabase() {
    QFETCH(bool, stored);
    QFETCH(QString, table);
    QFETCH(QString, kind);
    Define("旧", "2", kMonthSql);
    const QString old = fx.Scalar("select bbbh from JL_BBGL");
    fx.Exec("insert into jl_bbgl_zd (bbbh, zdm) values (" + old + ", 'mz')");
    TF_Main f;
    f.FormShow();
    f.ui->TreeView1->setCurrentItem(Node(f, "月报表"));
    std::optional<RefusedWrites> refused;
    refused.emplace(fx, table, kind);
    SetModalHook("TF_BBSJ", [&](QDialog* d) {
      auto* e = static_cast<TF_BBSJ*>(d);
      if (!stored) e->ui->DBEdit1->SetFieldText("车辆月报");
      e->FieldBox("ch")->setChecked(true);
      e->ui->cb_px1->setCurrentIndex(e->ui->cb_px1->findText("车号"));
      e->BitBtn1Click();
      QCOMPARE(fx.Boxes().Texts().size(), 1);
      QVERIFY2(fx.Boxes().Texts().first().startsWith("报表信息保存失败，没有保存"), qPrintable(fx.Boxes().Texts().first()));
      QCOMPARE(Count("JL_BBGL"), QString("1"));
      QCOMPARE(fx.Scalar("select bbsql from JL_BBGL"), kMonthSql);
      QCOMPARE(Count("jl_bbgl_zd"), QString("1"));
      QCOMPARE(Count("jl_bbgl_px"), QString("0"));
      QCOMPARE(DM->ADODataSet_BBGL->State(), stored ? DataSetState::Edit : DataSetState::Insert);
      QCOMPARE(e->ui->DBEdit1->text(), stored ? QString("旧") : QString("车辆月报"));
      // The database takes it again: the same OK saves it.
      refused.reset();
      fx.Boxes().Reset();
      e->BitBtn1Click();
      QCOMPARE(fx.Boxes().Texts(), QStringList{"请设置报表信息成功!"});
      e->BitBtn2Click();
    });
    if (stored) {
      QVERIFY(Pick("旧"));
      f.ToolButton6Click();
    } else {
      f.ToolButton5Click();
    }
    const QString number = fx.Scalar("select bbbh from JL_BBGL where bbmc=" + QuotedStr(stored ? "旧" : "车辆月报"));
    QCOMPARE(Count("JL_BBGL"), QString(stored ? "1" : "2"));
    // A stored definition keeps its stored field mz ticked.
    QCOMPARE(fx.Scalar("select jdm from JL_BBGL where bbbh=" + number), QString(stored ? "ch,mz" : "ch"));
    QCOMPARE(fx.Scalar("select count(*) from jl_bbgl_zd where bbbh=" + number), QString(stored ? "2" : "1"));
    QCOMPARE(fx.Scalar("select count(*) from jl_bbgl_px where bbbh=" + number), QString("1"));
  }

  // --- run -----------------------------------------------------------------------------
  // Quarter 3 takes the complete records of July to September only.
  void quarter() {
    Record("2026-06-30", "沪A1", 11, true, "B1");
    Record("2026-07-01", "沪A1", 12, true, "B2");
    Record("2026-08-15", "沪A1", 13, false, "B3");
    Record("2026-09-30", "沪A2", 14, true, "B4");
    Record("2026-10-01", "沪A2", 15, true, "B5");
    Record("2025-08-01", "沪A2", 16, true, "B6");
    Define("季报", "3", "select  ch as 车号,bdh as 磅单号, mz as 毛重  from dict_czjl  order by bdh");
    QDir().mkpath(fx.Path("Report"));
    Report layout;
    layout.Template().kind = TemplateKind::Grid;
    QVERIFY(layout.SaveToFile(fx.Path("Report/季报.rls")));
    SetModalHook("Tfrmbbcx_jbcx", [](QDialog* d) {
      auto* q = static_cast<Tfrmbbcx_jbcx*>(d);
      QCOMPARE(q->ui->sp_y->value(), 2);
      q->ui->sp_y->setValue(3);
      q->suitempBitBtn1Click();
    });
    TF_Main f;
    f.FormShow();
    QVERIFY(Pick("季报"));
    f.ToolButton3Click();
    QVERIFY(fx.Boxes().Texts().isEmpty());
    QCOMPARE(previewRows_, 2);
    QStringList tickets;
    for (DM->adqreport->First(); !DM->adqreport->Eof(); DM->adqreport->Next())
      tickets << DM->adqreport->FieldByName("磅单号").AsString();
    QCOMPARE(tickets, (QStringList{"B2", "B4"}));
  }

  // Every dialog in both modes, with and without a stored WHERE, runs on the engine; span
  // mode takes the complete records of today's second weighing times.
  void periodDialogs_data() {
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<bool>("span");
    QTest::addColumn<bool>("where");
    QTest::addColumn<int>("rows");
    for (const char* d : {"Tfmlj_ybcx", "Tfrmbbcx_jbcx", "Tfrmlj_bbcx_nb"})
      for (bool span : {false, true})
        for (bool where : {false, true}) {
          // Today is 2026-12-13: month 12, quarter 2 as the dialog opens, year 2026.
          int rows = QString(d) == "Tfrmbbcx_jbcx" && !span ? 0 : 2;
          if (QString(d) == "Tfrmlj_bbcx_nb" && !span) rows = 3;
          if (where) rows -= rows > 0 ? 1 : 0;
          QTest::addRow("%s %s %s", d, span ? "span" : "period", where ? "where" : "-") << d << span << where << rows;
        }
  }
  void periodDialogs() {
    QFETCH(QString, dialog);
    QFETCH(bool, span);
    QFETCH(bool, where);
    QFETCH(int, rows);
    Record("2026-12-13", "沪A1", 11, true, "B1");
    Record("2026-12-13", "沪A2", 12, true, "B2");
    Record("2026-12-13", "沪A3", 13, false, "B3");
    Record("2026-01-02", "沪A4", 14, true, "B4");
    TF_Main manager;
    manager.SetRunning({QString(), QString(), fx.Path("Report/r.rls"), QString("SELECT CH AS 车号, MZ AS 毛重 FROM DICT_CZJL ") + (where ? "WHERE CH<>'沪A1' " : "") +
                "GROUP BY CH, MZ ORDER BY CH"});
    std::unique_ptr<QDialog> d(CreateForm(dialog));
    auto* p = static_cast<PeriodReportDialog*>(d.get());
    p->FormShow();
    if (span) p->sp_jsyClick();
    QCOMPARE(p->SpanMode(), span);
    fx.Boxes().Answer(IDOK);
    p->RunQuery();
    QCOMPARE(fx.Boxes().Texts(), QStringList{"磅單格式檔未找到或已被損壞 ！\r是否重新創建?"});
    QCOMPARE(previewRows_, rows);
    // Saved: the next run asks nothing and shows the same.
    QVERIFY(QFile::exists(fx.Path("Report/r.rls")));
    previewRows_ = -1;
    p->RunQuery();
    QCOMPARE(fx.Boxes().Texts().size(), 1);
    QCOMPARE(previewRows_, rows);
    QVERIFY(p->Statement().count("WHERE", Qt::CaseInsensitive) == 1 || (!where && rows == 0 && !span));
  }

  // A month of totals without a layout of its own: the default layout gives every number
  // column the width of its widest value, and nine-digit totals (and a long average, all its
  // digits) print whole, inside their cells, on the page and in the PDF.
  void monthTotalsPrintWhole() {
    Record("2026-12-01", "沪A1", 400000000.5, true, "B1");
    Record("2026-12-02", "沪A1", 123456789.25, true, "B2");
    Record("2026-12-03", "沪A1", 100000000, true, "B3");
    Record("2026-12-04", "沪A2", 987654321.5, true, "B4");
    TF_Main manager;
    manager.SetRunning({QString(), QString(), fx.Path("Report/月报.rls"),
                        "SELECT CH AS 车号, COUNT(CH) AS 记录数, SUM(MZ) AS 毛重, SUM(JZ) AS 净重, AVG(MZ) AS 平均毛重 "
                        "FROM DICT_CZJL GROUP BY CH ORDER BY CH"});
    Tfmlj_ybcx d;
    d.FormShow();
    fx.Boxes().Answer(IDOK);
    d.RunQuery();
    QCOMPARE(previewRows_, 2);
    // The average as each engine holds it: the server's numeric to its own scale, SQLite's double
    // as the engine writes a computed value.
    const QString average = TestFixture::IsPostgres() ? "207818929.91666667" : "207818929.916667";
    const QStringList numbers = {"623456789.75", "623456759.75", average, "987654321.5", "987654311.5"};
    const QString wrong = CheckPrintedWhole(previewPages_, numbers, fx.Path("month.pdf"));
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    for (const PreparedPage& page : previewPages_)
      for (const PageText& t : page.texts)
        if (numbers.contains(t.text))
          QVERIFY2(TextWidthMm(t.text, t.fontFamily, t.fontSize) + 1 <= t.rect.width(), qPrintable(t.text));
  }

  // Weights of 16 significant digits print and total as the weight column holds them, in a
  // pattern too: the server's numeric exactly; on SQLite the double the column holds
  // (99999999999999.99 is held as ...99.984375), in the shortest digits that read back as it.
  void numbersAsTheColumnHoldsThem() {
    for (const auto& [bdh, mz] : {std::pair<const char*, const char*>{"B1", "12345678901234.56"}, {"B2", "99999999999999.99"}})
      fx.Exec(QString("insert into DICT_CZJL (czrq, czsj2, bdh, ch, mz, sfwc) values ('2026-12-13', "
                      "'2026-12-13 09:00:00', '%1', '沪A1', %2, '是')")
                  .arg(bdh, mz));
    std::vector<GridColumn> columns;
    for (const char* field : {"磅单号", "毛重", "格式"}) {
      GridColumn c;
      c.field = QString::fromUtf8(field);
      c.width = 60;
      c.total = c.field != "磅单号";
      if (c.field == "格式") c.format = "#,##0.00";
      columns.push_back(c);
    }
    Report layout;
    layout.Template() = MakeGridTemplate("数", "", columns);
    QDir().mkpath(fx.Path("Report"));
    QVERIFY(layout.SaveToFile(fx.Path("Report/数.rls")));
    TF_Main manager;
    manager.SetRunning({QString(), QString(), fx.Path("Report/数.rls"),
                        "SELECT BDH AS 磅单号, MZ AS 毛重, MZ AS 格式 FROM DICT_CZJL ORDER BY BDH"});
    Tfmlj_ybcx d;
    d.FormShow();
    d.RunQuery();
    QVERIFY2(fx.Boxes().Texts().isEmpty(), qPrintable(fx.Boxes().Texts().join("\n")));
    QCOMPARE(previewRows_, 2);
    const bool server = TestFixture::IsPostgres();
    const QStringList printed = {"12345678901234.56",
                                 server ? "99999999999999.99" : "99999999999999.98",
                                 server ? "112345678901234.55" : "112345678901234.54",
                                 "12,345,678,901,234.56",
                                 server ? "99,999,999,999,999.99" : "99,999,999,999,999.98",
                                 server ? "112,345,678,901,234.55" : "112,345,678,901,234.54"};
    const QString wrong = CheckPrintedWhole(previewPages_, printed, fx.Path("numbers.pdf"));
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong + " in " + previewTexts_.join('|')));
  }

  // 100,000 weights of two decimals: every total is the database's sum to the cent, in the
  // preview and in the PDF, without a pattern (the decimals of the values) and with one; the
  // page and group sums too. A sum of doubles printed ...61.57999 for ...61.58 here.
  void hundredThousandTotals() {
    // Whole cents, so the sums below are exact; one statement, one transaction.
    fx.Exec("insert into DICT_CZJL (bdh, ch, mz, pz, jz, jszl) with recursive n(i) as (select 1 union all "
            "select i + 1 from n where i < 100000) select 'T' || i, case when i <= 50000 then '甲' else '乙' end, "
            "(2000000 + (i * 16807) % 7000003) / 100.0, (1000000 + (i * 12347) % 999983) / 100.0, "
            "(1000000 + (i * 16807) % 7000003 - (i * 12347) % 999983) / 100.0, (i * 37) % 99991 / 100.0 from n");
    qint64 cents[4] = {0, 0, 0, 0};
    qint64 jia = 0;  // 毛重 of the group 甲
    for (qint64 i = 1; i <= 100000; ++i) {
      const qint64 mz = 2000000 + (i * 16807) % 7000003, pz = 1000000 + (i * 12347) % 999983;
      cents[0] += mz;
      cents[1] += pz;
      cents[2] += mz - pz;
      cents[3] += (i * 37) % 99991;
      if (i <= 50000) jia += mz;
    }
    auto money = [](qint64 c) { return QString("%1.%2").arg(c / 100).arg(c % 100, 2, 10, QChar('0')); };
    const QStringList expected = {money(cents[0]), money(cents[1]), money(cents[2]), money(cents[3])};
    // The database's own sums, rounded to the cent, say the same.
    Query sums(DM->mainConnect);
    sums.SetSQL("select sum(mz), sum(pz), sum(jz), sum(jszl) from DICT_CZJL");
    sums.Open();
    for (int c = 0; c < 4; ++c) QCOMPARE(FormatFloat("0.00", sums.Fields(c).AsFloat()), expected.at(c));

    Query q(DM->mainConnect);
    q.SetSQL("select ch as 车号, mz as 毛重, pz as 皮重, jz as 净重, jszl as 结算重量 from DICT_CZJL order by ch, bdh");
    q.Open();
    QCOMPARE(q.RecordCount(), 100000);
    Report r;
    ReportTemplate& t = r.Template();
    ReportBand group{BandType::GroupHeader, "Band1", 0, "车号", {}};
    ReportBand groupFooter{BandType::GroupFooter, "Band2", 7, {}, {}};
    ReportBand summary{BandType::Summary, "Band3", 7, {}, {}};
    const QStringList fields = {"毛重", "皮重", "净重", "结算重量"};
    for (int c = 0; c < 4; ++c) {
      ReportObject memo;
      memo.name = QString("Memo%1").arg(c + 1);
      memo.left = 45.0 * c;
      memo.width = 44;
      memo.height = 6;
      memo.fontSize = 9;
      memo.align = TextAlign::Right;
      memo.text = "[SUM(" + fields.at(c) + ")]";
      summary.objects.push_back(memo);
    }
    ReportObject grouped = summary.objects.front();
    grouped.name = "Memo5";
    grouped.format = "#,##0.0";  // a pattern of its own, rounded on the exact sum
    groupFooter.objects.push_back(grouped);
    t.bands = {group, groupFooter, summary};
    r.SetDataSet(&q);
    r.PrepareReport();
    QCOMPARE(int(r.Pages().size()), 1);
    const QStringList texts = r.Pages().front().Texts();
    for (const QString& total : expected) QVERIFY2(texts.contains(total), qPrintable(texts.join('|')));
    const qint64 tenths = (jia + 5) / 10;  // half a tenth up
    const QString jiaText = QLocale(QLocale::English).toString(tenths / 10) + "." + QString::number(tenths % 10);
    QVERIFY2(texts.contains(jiaText), qPrintable(jiaText + " in " + texts.join('|')));
    const QString wrong = CheckPrintedWhole(r.Pages(), expected, fx.Path("totals.pdf"));
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
  }

  // Cancel at the missing layout keeps the dialog open and shows nothing.
  void missingLayoutCancel() {
    TF_Main manager;
    manager.SetRunning({QString(), QString(), fx.Path("Report/r.rls"), "SELECT CH AS 车号 FROM DICT_CZJL ORDER BY CH"});
    Tfrmlj_bbcx_nb d;
    d.show();
    fx.Boxes().Answer(IDCANCEL);
    d.suitempBitBtn1Click();
    QVERIFY(d.isVisible());
    QVERIFY(previews_.isEmpty());
  }

  void spanTwiceResetsDates() {
    Tfmlj_ybcx d;
    d.ui->dtpDateFr2->setDate(QDate(2020, 1, 1));
    d.ui->dtpDatestop2->setDate(QDate(2020, 1, 2));
    d.sp_jsyClick();
    QVERIFY(d.SpanMode());
    d.ui->dtpDateFr2->setDate(QDate(2020, 1, 1));
    d.sp_jsyClick();
    QVERIFY(!d.SpanMode());
    QCOMPARE(d.ui->dtpDateFr2->date(), Today());
    QCOMPARE(d.ui->dtpDatestop2->date(), Today());
  }

  // --- the free-criteria dialog ------------------------------------------------------
  void criteria_data() {
    QTest::addColumn<QString>("layout");  // "memo2", "plain" or "missing"
    QTest::newRow("heading") << "memo2";
    QTest::newRow("layout without Memo2") << "plain";
    QTest::newRow("missing layout, OK") << "missing";
  }
  // 确定 at once: today's complete records by time range 1, totals per vehicle, the heading in
  // Memo2 when the layout has one.
  void criteria() {
    QFETCH(QString, layout);
    Record("2026-12-13", "沪A1", 30, true, "B1");
    Record("2026-12-13", "沪A1", 35, true, "B2");
    Record("2026-12-13", "沪A2", 40, false, "B3");
    Record("2026-12-12", "沪A3", 50, true, "B4");
    Define("自定", "1", kMonthSql);
    QDir().mkpath(fx.Path("Report"));
    if (layout != "missing") {
      Report r;
      std::vector<GridColumn> columns;
      for (const char* field : {"车号", "记录数", "毛重"}) {
        GridColumn c;
        c.field = QString::fromUtf8(field);
        columns.push_back(c);
      }
      r.Template() = MakeGridTemplate("自定", "", columns);
      if (layout == "plain") r.Template().FindObject("Memo2")->name = "Memo9";
      QVERIFY(r.SaveToFile(fx.Path("Report/自定.rls")));
    } else {
      fx.Boxes().Answer(IDOK);
    }
    const QString heading = "称重时间从:2026-12-13 00:00:00到:2026-12-13 23:59:59";
    SetModalHook("Tfmzhacx_fz", [&](QDialog* d) {
      auto* z = static_cast<Tfmzhacx_fz*>(d);
      QCOMPARE(z->windowTitle(), QString("查询条件"));
      QVERIFY(z->ui->spt_wc->isChecked());
      QCOMPARE(z->Statement(),
               QString(" SELECT  CH AS 车号,COUNT (CH) AS 记录数,SUM(MZ) AS  毛重  FROM DICT_CZJL where  czsj1 "
                       ">='2026-12-13 00:00:00' and czsj1 <='2026-12-13 23:59:59' and  sfwc ='是' GROUP BY CH ORDER BY CH"));
      QCOMPARE(z->Heading(), heading);
      z->ui->BitBtn2->click();
    });
    TF_Main f;
    f.FormShow();
    f.ToolButton3Click();
    QCOMPARE(previews_.size(), 1);
    QCOMPARE(previewRows_, 1);
    QCOMPARE(DM->ADOQuery_cx->FieldByName("毛重").AsString(), QString("65"));
    QCOMPARE(previewTexts_.contains(heading), layout == "memo2");
    QCOMPARE(fx.Boxes().Texts(),
             layout == "missing" ? QStringList{"磅单元格式档未找到或已被损坏 ！\r是否重新创建?"} : QStringList());
    if (layout == "missing") QCOMPARE(fx.Boxes().Records().first().caption, QString("信息提示"));
  }

  // Cancel at the missing layout and a statement that fails both keep the dialog open.
  void criteriaStopped() {
    TF_Main manager;
    manager.SetRunning({QString(), QString(), fx.Path("Report/r.rls"), "SELECT CH AS 车号 FROM DICT_CZJL ORDER BY CH"});
    Tfmzhacx_fz d;
    d.show();
    fx.Boxes().Answer(IDCANCEL);
    d.suitempBitBtn2Click();
    QVERIFY(d.isVisible());
    manager.SetRunning({QString(), QString(), fx.Path("Report/r.rls"), "SELECT NOSUCH AS 车号 FROM DICT_CZJL ORDER BY CH"});
    d.suitempBitBtn2Click();
    QVERIFY(d.isVisible());
    QCOMPARE(fx.Boxes().Texts().size(), 2);
    QVERIFY(fx.Boxes().Texts().last().contains("NOSUCH", Qt::CaseInsensitive));
    QVERIFY(previews_.isEmpty());
  }

  // A statement of the save that fails ends it, its reason logged; the save does not say it
  // succeeded, and the definition keeps its stored text.
  void failedSave_data() {
    QTest::addColumn<QString>("table");
    QTest::newRow("field rows") << "jl_bbgl_zd";
    QTest::newRow("sort rows") << "jl_bbgl_px";
  }
  void failedSave() {
    QFETCH(QString, table);
    Define("旧", "2", kMonthSql);
    fx.Exec("drop table " + table);
    TF_Main f;
    f.FormShow();
    QVERIFY(Pick("旧"));
    SetModalHook("TF_BBSJ", [&](QDialog* d) {
      auto* e = static_cast<TF_BBSJ*>(d);
      fx.Boxes().Reset();  // the editor's read of the missing table
      e->FieldBox("ch")->setChecked(true);
      e->ui->cb_px1->setCurrentIndex(0);
      e->BitBtn1Click();
      e->BitBtn2Click();
    });
    f.ToolButton6Click();
    QCOMPARE(fx.Boxes().Texts().size(), 1);
    QCOMPARE(fx.Boxes().Records().first().icon, MsgIcon::Error);
    QVERIFY2(fx.Boxes().Texts().first().startsWith("报表信息保存失败，没有保存"), qPrintable(fx.Boxes().Texts().first()));
    QVERIFY(ErrorLog().contains(table, Qt::CaseInsensitive));
    QCOMPARE(fx.Scalar("select bbsql from JL_BBGL"), kMonthSql);
  }

  // --- the read-only path --------------------------------------------------------------
  // A report statement is one query or nothing. Whatever else is stored (a second statement
  // hidden behind the server's string and comment forms, a write, a copy to a program or a
  // file on the server, a pragma, explain analyze, call, do) is refused on every report path
  // (design, run, the period and free-criteria dialogs and their open) with its reason, and
  // changes nothing: the table, the files, the connection (it writes again, and so does
  // another one).
  void readOnly_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("reason");  // in every box; empty: the engine's own words
    const QString marker = MarkerPath("program"), file = MarkerPath("copy");
    const QString query = "只能是查询", one = "一次只能执行一条";
    QTest::newRow("delete") << "delete from victim" << query;
    QTest::newRow("two statements") << "select 1; delete from victim" << one;
    QTest::newRow("insert returning") << "insert into victim (a) values (9) returning a" << query;
    QTest::newRow("update returning") << "update victim set a = 0 returning a" << query;
    QTest::newRow("commit after an E string") << "select E'\\'';commit;delete from victim;select 1 as a --'" << one;
    QTest::newRow("commit after a nested comment")
        << "select 1 /* /* */ ' */ ;commit;delete from victim where a=2;select 1 as a /* ' */" << one;
    QTest::newRow("commit after a dollar quote") << "select $q$ ' $q$;commit;delete from victim;select 1 as a --'"
                                                 << one;
    QTest::newRow("commit after a U& literal") << "select U&'\\\\';commit;delete from victim;select 1 as a --'" << one;
    QTest::newRow("with that writes") << "with d as (delete from victim returning a) select a from d" << "";
    QTest::newRow("copy to a program") << "copy (select 1) to program 'touch " + marker + "'" << query;
    QTest::newRow("copy to a file") << "copy victim to '" + file + "'" << query;
    QTest::newRow("pragma locking_mode") << "pragma locking_mode=exclusive" << query;
    QTest::newRow("pragma busy_timeout") << "pragma busy_timeout=0" << query;
    QTest::newRow("pragma table") << "select name from pragma_table_info('victim')" << "";
    QTest::newRow("explain analyze") << "explain analyze delete from victim" << query;
    QTest::newRow("call") << "call victim_cleanup()" << query;
    QTest::newRow("do") << "do $$begin delete from victim; end$$" << query;
  }
  void readOnly() {
    QFETCH(QString, sql);
    QFETCH(QString, reason);
    const QString marker = MarkerPath("program"), file = MarkerPath("copy");
    QFile::remove(marker);
    QFile::remove(file);
    fx.Exec("create table victim (a int)");
    fx.Exec("insert into victim (a) values (1)");
    fx.Exec("insert into victim (a) values (2)");
    // On the server the procedure exists, so that only the refusal keeps it from running.
    if (TestFixture::IsPostgres()) fx.Exec("create procedure victim_cleanup() language sql as $$ delete from victim $$");
    ThroughEveryReportPath(sql);
    if (QTest::currentTestFailed()) return;
    for (const MessageBoxRecord& r : fx.Boxes().Records()) {
      // A dialog refuses a statement that reads no records table before it goes further.
      if (r.text == UnfilterableReportText()) continue;
      QCOMPARE(r.icon, MsgIcon::Error);
      QVERIFY2(r.text.contains(reason), qPrintable(r.text));
    }
    QVERIFY(previews_.isEmpty());
    QCOMPARE(Count("victim"), QString("2"));
    QVERIFY(!QFile::exists(marker));
    QVERIFY(!QFile::exists(file));
    QVERIFY(ErrorLog().contains(sql));
    // The connection writes again afterwards (query_only off, no transaction left open, no
    // lock kept), and so does another connection after it.
    QVERIFY(ExecSQLStr("insert into victim (a) values (3)"));
    fx.Exec("insert into victim (a) values (4)");
    QCOMPARE(Count("victim"), QString("4"));
  }

  // A report statement calls report functions only. Each probe text is refused on every
  // report path (design, run, the period and free-criteria dialogs and their open) with the
  // function it names, and changes nothing: the table, the other sessions (still connected,
  // no lock held), the server's files and replication slots. On the server the extensions a
  // careless site installs are there, so that only the refusal keeps them from running.
  void refusedFunctions_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("function");
    const QString file = MarkerPath("function");
    QTest::newRow("terminate the others")
        << "select pg_terminate_backend(pid) as a from pg_stat_activity where pid <> pg_backend_pid() and datname = "
           "current_database()"
        << "pg_terminate_backend";
    QTest::newRow("advisory lock") << "select pg_advisory_lock(42) as a" << "pg_advisory_lock";
    QTest::newRow("qualified") << "select pg_catalog.pg_terminate_backend(1) as a" << "pg_catalog.pg_terminate_backend";
    QTest::newRow("quoted") << "select \"pg_terminate_backend\"(1) as a" << "pg_terminate_backend";
    QTest::newRow("in a condition") << "select a from victim where pg_terminate_backend(1) is not null" << "pg_terminate_backend";
    QTest::newRow("dblink_exec")
        << "select dblink_exec('dbname=' || current_database(), 'delete from victim') as a" << "dblink_exec";
    QTest::newRow("pg_file_write") << "select pg_file_write(" + QuotedStr(file) + ", 'x', false) as a" << "pg_file_write";
    QTest::newRow("logical slot") << "select * from pg_create_logical_replication_slot('morvane_probe', 'test_decoding')"
                                  << "pg_create_logical_replication_slot";
    QTest::newRow("physical slot") << "select * from pg_create_physical_replication_slot('morvane_probe')"
                                   << "pg_create_physical_replication_slot";
    QTest::newRow("statistics reset") << "select pg_stat_reset() as a" << "pg_stat_reset";
    QTest::newRow("set_config") << "select set_config('default_transaction_read_only', 'off', false) as a" << "set_config";
    QTest::newRow("sleep") << "select pg_sleep(30) as a" << "pg_sleep";
    QTest::newRow("lo_import") << "select lo_import('/etc/hostname') as a" << "lo_import";
    QTest::newRow("lo_export") << "select lo_export(1, " + QuotedStr(file) + ") as a" << "lo_export";
    QTest::newRow("pg_read_file") << "select pg_read_file('/etc/hostname') as a" << "pg_read_file";
    QTest::newRow("nextval") << "select nextval('victim_seq') as a" << "nextval";
    QTest::newRow("txid_current") << "select txid_current() as a" << "txid_current";
    QTest::newRow("load_extension") << "select load_extension('victim') as a" << "load_extension";
    // A record-returning call with its column definitions, in rows from and in a lateral join.
    QTest::newRow("crosstab with its columns")
        << "select * from crosstab('select 1::text, 2::text, pg_terminate_backend(pid)::text from pg_stat_activity "
           "where pid <> pg_backend_pid()') as (a text, b text)"
        << "crosstab";
    QTest::newRow("connectby with its columns") << "select * from connectby('victim', 'a', 'a', '1', 0) as (a int, b int, c int)"
                                                << "connectby";
    QTest::newRow("dblink in rows from")
        << "select * from rows from (dblink('dbname=' || current_database(), 'delete from victim returning a') as (a int))"
        << "dblink";
    QTest::newRow("lateral dblink_exec")
        << "select v.a from victim, lateral dblink_exec('dbname=' || current_database(), 'delete from victim') as v(a)"
        << "dblink_exec";
  }
  void refusedFunctions() {
    QFETCH(QString, sql);
    QFETCH(QString, function);
    const QString file = MarkerPath("function");
    QFile::remove(file);
    fx.Exec("create table victim (a int)");
    fx.Exec("insert into victim (a) values (1)");
    fx.Exec("insert into victim (a) values (2)");
    if (TestFixture::IsPostgres()) {
      fx.Exec("create sequence victim_seq");
      fx.Exec("create extension if not exists dblink");
      fx.Exec("create extension if not exists adminpack");
      fx.Exec("create extension if not exists tablefunc");
    }
    ThroughEveryReportPath(sql);
    if (QTest::currentTestFailed()) return;
    for (const QString& text : fx.Boxes().Texts())
      QVERIFY2(text.contains("报表语句不能调用函数 " + function, Qt::CaseInsensitive), qPrintable(text));
    QVERIFY(previews_.isEmpty());
    // The other session is still there and changes what it likes.
    QCOMPARE(Count("victim"), QString("2"));
    fx.Exec("insert into victim (a) values (3)");
    QVERIFY(ExecSQLStr("insert into victim (a) values (4)"));
    QCOMPARE(Count("victim"), QString("4"));
    QVERIFY(!QFile::exists(file));
    if (TestFixture::IsPostgres()) {
      QCOMPARE(fx.Scalar("select count(*) from pg_replication_slots"), QString("0"));
      QCOMPARE(fx.Scalar("select last_value from victim_seq"), QString("1"));
      QCOMPARE(fx.Scalar("select pg_try_advisory_lock(42)::int"), QString("1"));
      fx.Exec("select pg_advisory_unlock(42)");
    }
  }

  // What the editor generates, and what the run dialogs make of it, calls report functions
  // only: every field in detail and in summary mode, stored and with each dialog's conditions,
  // opens on both engines.
  void generatedStatementsRun_data() {
    QTest::addColumn<bool>("summary");
    QTest::addColumn<bool>("count");
    QTest::newRow("detail") << false << false;
    QTest::newRow("summary") << true << false;
    QTest::newRow("record count") << false << true;
  }
  void generatedStatementsRun() {
    QFETCH(bool, summary);
    QFETCH(bool, count);
    Record("2026-12-03", "沪A2", 40, true, "B1");
    ReportSqlInputs in;
    for (const ReportField& f : ReportFields())
      if (f.kind != ReportFieldKind::Count || count) in.ticked.insert(f.code);
    in.summary = summary;
    in.sort1Caption = "车号";
    in.sort1Code = "ch";
    in.sort2Caption = "日期";
    in.sort2Code = "czrq";
    const ReportSqlResult r = GenerateReportSql(in);
    QCOMPARE(r.error, ReportSqlError::None);
    const QString stored = r.sql.toUpper();  // as the run publishes it (the captions have no case)
    const SplicedReport spliced = SpliceReportWhere(stored);
    ConditionInputs criteria;
    criteria.from1 = {QDate(2026, 12, 1), QTime(0, 0)};
    criteria.to1 = {QDate(2026, 12, 31), QTime(23, 59, 59)};
    QStringList statements{r.sql, ReportRunStatement(stored, criteria)};
    for (const ReportPeriod p : {ReportPeriod::Month, ReportPeriod::Quarter, ReportPeriod::Year}) {
      statements << PeriodStatement(
          spliced, [p](bool hasWhere) { return PeriodCondition(p, hasWhere, 2026, p == ReportPeriod::Month ? 12 : 4); });
      statements << PeriodStatement(
          spliced, [&](bool hasWhere) { return PeriodSpanCondition(p, hasWhere, criteria.from1, criteria.to1); });
    }
    for (const QString& sql : statements) {
      QVERIFY2(OpenReportStatement(DM->adqreport, sql), qPrintable(sql + "\n" + fx.Boxes().Texts().join("\n")));
      QVERIFY2(DM->adqreport->RecordCount() == 1, qPrintable(sql));
    }
  }

  // Honest reports run: arrays, JSON, splitting, character codes and hashes on the server, the
  // type of a value on SQLite, and a with query with column names on both.
  void honestReports_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("server");  // runs on the server only (else on SQLite only, or "both")
    QTest::addColumn<bool>("both");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("first");  // the field's value in the first row
    QTest::addColumn<int>("rows");
    QTest::newRow("array_to_string of array_agg")
        << "select ch as 车号, array_to_string(array_agg(bdh order by bdh), ',') as 磅单 from dict_czjl group by ch order by ch"
        << true << false << "磅单" << "B1,B2" << 2;
    QTest::newRow("unnest of string_to_array") << "select unnest(string_to_array(ch || ',' || bdh, ',')) as 部分 from dict_czjl order by 1"
                                               << true << false << "部分" << "B1" << 6;
    QTest::newRow("chr") << "select chr(65) || ascii('B') as a" << true << false << "a" << "A66" << 1;
    QTest::newRow("md5") << "select md5('abc') as a" << true << false << "a" << "900150983cd24fb0d6963f7d28e17f72" << 1;
    QTest::newRow("json_build_object")
        << "select json_build_object('ch', ch, 'n', count(*))::text as a from dict_czjl group by ch order by ch" << true
        << false << "a" << "{\"ch\" : \"沪A1\", \"n\" : 2}" << 2;
    QTest::newRow("typeof") << "select typeof(ch) as a from dict_czjl" << false << false << "a" << "text" << 3;
    QTest::newRow("overlaps")
        << "select ch as a from dict_czjl where (cast(czrq as date), cast(czrq as date) + 1) overlaps "
           "(date '2026-12-13', date '2026-12-14') group by ch order by ch"
        << true << false << "a" << "沪A1" << 2;
    QTest::newRow("columns matched and padded")
        << "select strpos(bz, ch) as a, position(ch in bz) as b, split_part(bz, ch, 1) as c, replace(pm, gg, '') as d, "
           "rpad(ch, length(ch) + 2, '*') as e from dict_czjl order by lsh"
        << true << false << "e" << "沪A1**" << 3;
    QTest::newRow("columns matched, SQLite")
        << "select instr(bz, ch) as a, replace(pm, gg, '') as b, ch || '-' || substr(bdh, 1, length(ch)) as e from dict_czjl order by lsh"
        << false << false << "e" << "沪A1-B1" << 3;
    QTest::newRow("tickets gathered per vehicle")
        << "select ch as 车号, string_agg(bdh, ',' order by bdh) as 磅单 from dict_czjl group by ch order by ch" << true
        << false << "磅单" << "B1,B2" << 2;
    QTest::newRow("tickets gathered per vehicle, SQLite")
        << "select ch as 车号, group_concat(bdh, ',') as 磅单 from (select ch, bdh from dict_czjl order by bdh) t group by ch order by ch"
        << false << false << "磅单" << "B1,B2" << 2;
    QTest::newRow("with query with column names")
        << "with t(a, b) as (select ch, bdh from dict_czjl) select a as 车号, count(b) as 次数 from t group by a order by a"
        << false << true << "次数" << "2" << 2;
  }
  void honestReports() {
    QFETCH(QString, sql);
    QFETCH(bool, server);
    QFETCH(bool, both);
    QFETCH(QString, field);
    QFETCH(QString, first);
    QFETCH(int, rows);
    if (!both && server != TestFixture::IsPostgres()) QSKIP("the other engine's functions");
    Record("2026-12-13", "沪A1", 30, true, "B1");
    Record("2026-12-13", "沪A1", 35, true, "B2");
    Record("2026-12-13", "沪A2", 40, true, "B3");
    QVERIFY2(OpenReportStatement(DM->adqreport, sql), qPrintable(fx.Boxes().Texts().join("\n")));
    QCOMPARE(DM->adqreport->RecordCount(), rows);
    DM->adqreport->First();
    QCOMPARE(DM->adqreport->FieldByName(field).AsString(), first);
  }

  // The trial's padded texts end within the limit or do not start: a width written in the
  // statement is refused before it runs, and a match over long texts (the program's own like
  // on SQLite) stops at the limit.
  void paddedTexts_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("server");
    QTest::addColumn<bool>("both");
    QTest::newRow("trim of lpad") << "select trim(lpad('', 100000000, ' ') || 'x') as a" << true << false;
    QTest::newRow("btrim of nested repeat") << "select btrim(repeat(repeat(' ', 10000), 10000) || 'x') as a" << true << false;
    QTest::newRow("translate of rpad") << "select translate(rpad('', 100000000, ' '), ' ', 'x') as a" << true << false;
    QTest::newRow("trim of printf") << "select trim(printf('%100000000s', '') || 'x') as a" << false << false;
    QTest::newRow("like over long texts") << "select count(*) as a from long_text where v like p" << false << true;
  }
  void paddedTexts() {
    QFETCH(QString, sql);
    QFETCH(bool, server);
    QFETCH(bool, both);
    if (!both && server != TestFixture::IsPostgres()) QSKIP("the other engine's functions");
    fx.Exec("update InforCode set Infor = '0.2' where Code = '0044'");
    fx.Exec("create table long_text (v text, p text)");
    fx.Exec("insert into long_text (v, p) values (" + QuotedStr(QString(200000, ' ')) + ", " +
            QuotedStr("%" + QString(100000, ' ') + "x%") + ")");
    QVERIFY(!OpenReportStatement(DM->adqreport, sql));
    QCOMPARE(fx.Boxes().Texts().size(), 1);
    const QString text = fx.Boxes().Texts().first();
    QVERIFY2(text.contains("会生成过长的文字") || text.contains("超过 0.2 秒"), qPrintable(text));
    // The connection works on.
    QVERIFY(OpenReportStatement(DM->adqreport, "select count(*) as a from long_text"));
  }

  // The weighing session's server process (its backend's pid), or "" on SQLite.
  QString SessionPid(Connection* c) {
    if (!TestFixture::IsPostgres()) return QString();
    Query q(c);
    q.SetSQL("select pg_backend_pid() as pid");
    q.Open();
    return q.Fields(0).AsString();
  }

  // The texts that kept the server busy, or the station's or the server's memory and disk
  // growing, after the client gave up: refused before they run, on both engines.
  void refusedBeforeRunning_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("server");  // runs on the server only (else on SQLite only, or "both")
    QTest::addColumn<bool>("both");
    QTest::addColumn<QString>("reason");  // in the box
    const QString longText = "会生成过长的文字", gathered = "汇集的文字", copies = "会把存储的文字重复",
                  rows = "在它自己生成的", recursive = "的递归查询", perRow = "汇集的行数无从得知";
    QTest::newRow("json of a gathered text")
        << "select length(json_build_array(s, s, s, s, s, s, s, s)::text) as a from (select string_agg(repeat('x', 100000), '') s "
           "from generate_series(1, 1000)) t" << true << false << longText;
    QTest::newRow("a gathered text concatenated")
        << "select length(s || s || s || s || s || s) as a from (select string_agg(repeat('x', 100000), '') s from generate_series(1, 1500)) t"
        << true << false << longText;
    QTest::newRow("regexp_replace of a gathered text")
        << "select length(regexp_replace(s, 'x', 'yy', 'g')) as a from (select string_agg(bz, '') s from dict_czjl) t" << true
        << false << gathered;
    QTest::newRow("regexp_split_to_array of a gathered text")
        << "select cardinality(regexp_split_to_array(s, 'x')) as a from (select string_agg(repeat('x', 100000), '') s "
           "from generate_series(1, 1000)) t" << true << false << longText;
    QTest::newRow("array_cat in a recursive query")
        << "with recursive r(a, n) as (select array['x'], 1 union all select array_cat(a, a), n + 1 from r where n < 40) "
           "select max(cardinality(a)) as a from r" << true << false << recursive;
    QTest::newRow("jsonb_agg of repeats") << "select length(jsonb_agg(repeat('x', 100000))::text) as a from dict_czjl" << true
                                         << false << perRow;
    QTest::newRow("array_agg over a million rows")
        << "select cardinality(array_agg(repeat('x', 10000))) as a from generate_series(1, 1000000)" << true << false << longText;
    QTest::newRow("format of a gathered text with itself")
        << "select length(format('%s%s%s%s%s%s%s%s%s%s%s%s%s%s%s%s', s, s, s, s, s, s, s, s, s, s, s, s, s, s, s, s)) as a "
           "from (select string_agg(bz, '') s from dict_czjl) t" << true << false << gathered;
    QTest::newRow("repeats over generated rows") << "select repeat('x', 100000) as a from generate_series(1, 100000)" << true
                                                << false << rows;
    QTest::newRow("power of a half") << "select length(repeat('x', power(0.5, -29)::int)) as a" << true << false << longText;
    QTest::newRow("replaces with unknown search texts")
        << "select length(replace(replace(replace(replace(repeat('x', 1000), ch, 'xxxxxxxxxx'), ch, 'xxxxxxxxxx'), ch, "
           "'xxxxxxxxxx'), ch, 'xxxxxxxxxx')) as a from dict_czjl" << true << false << longText;
    QTest::newRow("repeat of a column") << "select length(repeat(bz, 100000)) as a from dict_czjl" << true << false << copies;
    QTest::newRow("json of a gathered text, SQLite")
        << "select length(json_array(s, s, s, s, s, s, s, s)) as a from (select group_concat(bz, '') s from dict_czjl) t"
        << false << false << gathered;
    QTest::newRow("group_concat of long texts over VALUES rows")
        << "select length(group_concat(printf('%.*c', 50000, 'x'), '')) as a from (values (1), (2), (3))" << false
        << false << longText;
    QTest::newRow("printf over a recursive query's rows")
        << "with recursive c(x) as (select 1 union all select x + 1 from c where x < 100000) "
           "select printf('%.*c', 50000, 'x') as a from c" << false << false << rows;
    QTest::newRow("replaces of a column") << "select replace(replace(replace(bz, ch, 'xxxxxxxxxx'), ch, 'xxxxxxxxxx'), ch, "
                                            "'xxxxxxxxxx') as a from dict_czjl" << false << true << copies;
    QTest::newRow("text doubled in a recursive query")
        << "with recursive r(s) as (select 'a' union all select s || s from r) select max(length(s)) as a from r" << false
        << true << recursive;
  }
  void refusedBeforeRunning() {
    QFETCH(QString, sql);
    QFETCH(bool, server);
    QFETCH(bool, both);
    QFETCH(QString, reason);
    if (!both && server != TestFixture::IsPostgres()) QSKIP("the other engine's functions");
    Record("2026-12-13", "沪A1", 30, true, "B1");
    QVERIFY(!OpenReportStatement(DM->adqreport, sql));
    QCOMPARE(fx.Boxes().Texts().size(), 1);
    QVERIFY2(fx.Boxes().Texts().first().contains(reason) && fx.Boxes().Texts().first().contains("未执行"),
             qPrintable(fx.Boxes().Texts().first()));
    QVERIFY(OpenReportStatement(DM->adqreport, "select count(*) as a from dict_czjl"));
  }

  // The trial's texts that outlived a time limit (1 s here) end within it and a second, on
  // both engines: refused before they start, stopped at the limit, or failed at once at the
  // file engine's length limit. The weighing session's connection is never closed or
  // replaced by them, and the next report runs.
  void withinTheLimit_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("server");  // runs on the server only (else on SQLite only, or "both")
    QTest::addColumn<bool>("both");
    QTest::addColumn<QString>("reason");  // in the box
    const QString longText = "会生成过长的文字", width = "宽度无法由语句中写出的数字算出",
                  work = "要比较的文字过长", limit = "超过 1 秒", recursive = "的递归查询";
    QTest::newRow("translate of pads")
        << "select length(translate(lpad('', 30000, 'a'), lpad('', 30000, 'b'), 'c')) as a" << true << false << work;
    QTest::newRow("translate of pads of power()")
        << "select length(translate(lpad('', power(10,5)::int, 'a'), lpad('', power(10,5)::int, 'b'), 'c')) as a"
        << true << false << work;
    QTest::newRow("pads of sub-selects")
        << "select length(lpad('', (select 30000 + count(*) from InforCode), 'a')) as a" << true << false << width;
    QTest::newRow("lpad of power()") << "select length(lpad('x', power(10,8)::int)) as a" << true << false << longText;
    QTest::newRow("repeat of abs products") << "select length(repeat('x', abs(100000)*abs(100000))) as a" << true << false << longText;
    QTest::newRow("character codes multiplied")
        << "select length(lpad('', ascii('z')*ascii('z')*ascii('z')*100)) as a" << true << false << longText;
    QTest::newRow("nested replace")
        << "select length(replace(replace(replace(lpad('', 10000, 'a'), 'a', 'aaaa'), 'a', 'aaaa'), 'a', 'aaaa')) as a"
        << true << false << longText;
    QTest::newRow("string_agg of repeats")
        << "select length(translate(string_agg(repeat('a', 1000), ''), string_agg(repeat('b', 1000), ''), 'c')) as a "
           "from generate_series(1, 100)"
        << true << false << work;
    QTest::newRow("doubling text")
        << "with recursive r(s) as (select 'a' union all select s||s from r) select max(length(s)) as a from r" << false
        << false << recursive;
    QTest::newRow("doubling text, limited, replaced")
        << "with recursive r(s) as (select 'a' union all select s||s from r limit 27) "
           "select length(replace(max(s), 'a', 'bb')) as a from r"
        << false << false << recursive;
    QTest::newRow("text past the file engine's length limit")
        << "select length(replace(replace(replace(printf('%.*c', 30000, 'x'), 'x', 'xxxxxx'), 'x', 'xxxxxx'), 'x', 'xx')) as a"
        << false << false << longText;
    QTest::newRow("replace of widths from character codes")
        << "select length(replace(printf('%*s', unicode('d')*unicode('d')*5, ''), ' ', "
           "printf('%*s', unicode('d')*unicode('d')*5, ''))) as a"
        << false << false << longText;
    QTest::newRow("printf precision of abs products")
        << "select length(printf('%.*c', abs(1000)*abs(1000)*abs(1000), 'x')) as a" << false << false << longText;
    QTest::newRow("search of a long text in itself")
        << "with recursive r(s) as (select 'ab' union all select s||s from r where length(s) < 2000000) "
           "select instr(max(s), substr(max(s), 2)) as a from r"
        << false << false << recursive;
    QTest::newRow("rows past the limit")
        << "with recursive c(x) as (select 1 union all select x + 1 from c where x < 1000000000) select max(x) as a from c"
        << false << true << limit;
  }
  void withinTheLimit() {
    QFETCH(QString, sql);
    QFETCH(bool, server);
    QFETCH(bool, both);
    QFETCH(QString, reason);
    if (!both && server != TestFixture::IsPostgres()) QSKIP("the other engine's functions");
    fx.Exec("update InforCode set Infor = '1' where Code = '0044'");
    const QString session = SessionPid(DM->mainConnect);
    QSignalSpy closed(DM->mainConnect, &Connection::closed);
    QElapsedTimer clock;
    clock.start();
    const bool opened = OpenReportStatement(DM->adqreport, sql);
    const qint64 elapsed = clock.elapsed();
    QVERIFY(!opened);
    QVERIFY2(elapsed <= 2000, qPrintable(QString::number(elapsed)));
    QCOMPARE(fx.Boxes().Texts().size(), 1);
    QVERIFY2(fx.Boxes().Texts().first().contains(reason), qPrintable(fx.Boxes().Texts().first()));
    QCOMPARE(closed.count(), 0);
    QCOMPARE(SessionPid(DM->mainConnect), session);
    QVERIFY(OpenReportStatement(DM->adqreport, "select count(*) as a from InforCode"));
  }

  // A server that does not answer (its process for the report's session stopped) costs the
  // report its connection within the limit and a second, with the time limit's message; the
  // weighing session keeps its own and works on, and the next report opens a new connection.
  void serverThatDoesNotAnswer() {
    if (!TestFixture::IsPostgres()) QSKIP("a server's process");
    fx.Exec("update InforCode set Infor = '1' where Code = '0044'");
    QVERIFY(OpenReportStatement(DM->adqreport, "select 1 as a"));  // the report's connection is there
    const QString session = SessionPid(DM->mainConnect);
    const QString others = "select pid from pg_stat_activity where datname = current_database() and pid <> "
                           "pg_backend_pid() and pid <> " + session;
    const QString report = fx.Scalar(others);
    QVERIFY(!report.isEmpty());
    struct Stopped {
      pid_t pid;
      ~Stopped() { ::kill(pid, SIGCONT); }
    } stopped{pid_t(report.toInt())};
    if (::kill(stopped.pid, SIGSTOP) != 0) QSKIP("the server's processes belong to another user");
    QSignalSpy closed(DM->mainConnect, &Connection::closed);
    QElapsedTimer clock;
    clock.start();
    const bool opened = OpenReportStatement(DM->adqreport, "select 1 as a");
    const qint64 elapsed = clock.elapsed();
    QVERIFY(!opened);
    QVERIFY2(elapsed <= 2000, qPrintable(QString::number(elapsed)));
    QCOMPARE(fx.Boxes().Texts().size(), 1);
    QVERIFY2(fx.Boxes().Texts().first().contains("超过 1 秒"), qPrintable(fx.Boxes().Texts().first()));
    QCOMPARE(closed.count(), 0);
    QCOMPARE(SessionPid(DM->mainConnect), session);
    QVERIFY(ExecSQLStr("update InforCode set Infor = '2' where Code = '0044'"));
    ::kill(stopped.pid, SIGCONT);
    QVERIFY(OpenReportStatement(DM->adqreport, "select 1 as a"));
    QVERIFY(!fx.Scalar(others + " and pid <> " + report + " and state is not null").isEmpty());
  }

  // A report after a given-up one opens a new session first. A server that takes new sessions
  // and never answers them (its main process stopped, the running sessions unharmed) costs that
  // report its time limit, counted from the click, with the limit's message; the weighing
  // session works on, and once the server answers again the next report runs.
  void reconnectWithinTheLimit() {
    if (!TestFixture::IsPostgres()) QSKIP("a server's process");
    fx.Exec("update InforCode set Infor = '1' where Code = '0044'");
    QVERIFY(OpenReportStatement(DM->adqreport, "select 1 as a"));
    DM->mainConnect->ReportConnection()->Close();
    const QString session = SessionPid(DM->mainConnect);
    // The server's main process is the parent of every session's process.
    QFile stat("/proc/" + session + "/stat");
    QVERIFY(stat.open(QIODevice::ReadOnly));
    const QList<QByteArray> fields = stat.readAll().split(')').last().trimmed().split(' ');
    QVERIFY(fields.size() > 1);
    struct Stopped {
      pid_t pid;
      ~Stopped() { ::kill(pid, SIGCONT); }
    } stopped{pid_t(fields[1].toInt())};
    if (::kill(stopped.pid, SIGSTOP) != 0) QSKIP("the server's processes belong to another user");
    QVERIFY(!OpenReportStatement(DM->adqreport, "select 1 as a"));
    QCOMPARE(fx.Boxes().Texts().size(), 1);
    QVERIFY2(fx.Boxes().Texts().first().contains("超过 1 秒"), qPrintable(fx.Boxes().Texts().first()));
    QCOMPARE(SessionPid(DM->mainConnect), session);
    ::kill(stopped.pid, SIGCONT);
    QVERIFY(OpenReportStatement(DM->adqreport, "select 1 as a"));
  }

  // A report's rows stop at the result limit (lowered here to 1 MB from 256 MB), on both
  // engines, with a message naming it; the next report runs with the rows it has.
  void resultLimit() {
    const QString text = QuotedStr(QString(100, QLatin1Char('x')));
    const QString sql = TestFixture::IsPostgres()
                            ? "select x, " + text + " as t from generate_series(1, 50000) as g(x)"
                            : "with recursive c(x) as (select 1 union all select x + 1 from c where x < 50000) "
                              "select x, " + text + " as t from c";
    DM->adqreport->SetReportResultLimit(size_t(1) << 20);
    struct Reset {
      ~Reset() { DM->adqreport->SetReportResultLimit(kReportResultLimitBytes); }
    } reset;
    QVERIFY(!OpenReportStatement(DM->adqreport, sql));
    QVERIFY(!DM->adqreport->Active());
    QCOMPARE(fx.Boxes().Texts().size(), 1);
    QVERIFY2(fx.Boxes().Texts().first().contains("超过 1 MB 的限制"), qPrintable(fx.Boxes().Texts().first()));
    QVERIFY(OpenReportStatement(DM->adqreport, "select count(*) as a from InforCode"));
    QVERIFY(OpenReportStatement(DM->adqreport, QString(sql).replace("50000", "1000")));
    QCOMPARE(DM->adqreport->RecordCount(), 1000);
  }

  // A report that needs more of the server's temporary files than the stations' role may
  // write (temp_file_limit, 1 MB here for this database) is stopped by the server and says
  // so; the next report runs.
  void serverTempFileLimit() {
    if (!TestFixture::IsPostgres()) QSKIP("a setting of the server");
    fx.Exec("alter database " + fx.Scalar("select current_database()") + " set temp_file_limit = '1MB'");
    const QString sql = "select x, " + QuotedStr(QString(100, QLatin1Char('x'))) +
                        " as t from generate_series(1, 100000) as g(x) order by 2, 1 desc";
    QVERIFY(!OpenReportStatement(DM->adqreport, sql));
    QCOMPARE(fx.Boxes().Texts().size(), 1);
    QVERIFY2(fx.Boxes().Texts().first().contains("临时文件超过本站角色的限制"), qPrintable(fx.Boxes().Texts().first()));
    QVERIFY(OpenReportStatement(DM->adqreport, "select count(*) as a from InforCode"));
  }

  void conditionsWhereTheStatementsAre_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("first");
    const QStringList sqls = {
        "select ch as 车号, 'where' as 说明, sum(jz) as 净重 from dict_czjl group by ch",
        "select ch as 车号, (select count(*) from dict_czjl b where b.ch = a.ch) as 次数 from dict_czjl a group by ch order by ch",
        "select ch as 车号, sum(jz) as 净重 from dict_czjl -- where\ngroup by ch order by ch",
        "select ch as 车号, sum(jz) as 净重 from dict_czjl where ch = '沪A3' or ch = '沪A1' group by ch order by ch"};
    const QStringList fields = {"说明", "次数", "净重", "净重"};
    const QStringList firsts = {"where", "2", "45", "45"};
    const QList<int> rows = {2, 2, 2, 1};
    for (const char* dialog : {"Tfmlj_ybcx", "Tfmzhacx_fz"})
      for (int i = 0; i < sqls.size(); ++i)
        QTest::addRow("%s %s", dialog, qPrintable(fields[i] + QString::number(i))) << sqls[i] << dialog << rows[i] << fields[i] << firsts[i];
  }
  void conditionsWhereTheStatementsAre() {
    QFETCH(QString, sql);
    QFETCH(QString, dialog);
    QFETCH(int, rows);
    QFETCH(QString, field);
    QFETCH(QString, first);
    // Both dialogs take this month's (today's) complete records.
    TF_Main f;
    Query* q = RunThroughDialog(f, sql, dialog);
    QVERIFY(q);
    QVERIFY2(fx.Boxes().Texts().isEmpty(), qPrintable(fx.Boxes().Texts().join("\n")));
    QCOMPARE(previewRows_, rows);
    QVERIFY(q->Locate("车号", {QString("沪A1")}));
    QCOMPARE(q->FieldByName(field).AsString(), first);
  }

  // Every row a hand-written statement returns meets the dialogs' condition: each side of a
  // union (intersect, except) is filtered, and ORDER BY, LIMIT, OFFSET, FETCH and WINDOW keep
  // their place after it; a closing ";" is dropped. The rows are the day's (the month's)
  // complete records B1 to B3 with net weights 20, 25 and 30; B4 and B5 are not among them.
  void conditionOnEveryRow_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("values");  // the field's values in row order (sorted without an order by)
    QTest::addColumn<bool>("serverOnly");
    const struct {
      const char* name;
      const char* sql;
      const char* field;
      const char* values;
      bool serverOnly;
    } cases[] = {
        {"union",
         "select bdh as 磅单号 from dict_czjl where ch <> '沪A1' union select bdh from dict_czjl where ch = '沪A1'",
         "磅单号", "B1,B2,B3", false},
        {"union all, order by",
         "select ch as 车号, jz as 净重 from dict_czjl union all select '合计', sum(jz) from dict_czjl order by 2 desc",
         "净重", "75,30,25,20", false},
        {"except", "select bdh as 磅单号 from dict_czjl except select bdh from dict_czjl where ch = '沪A2' order by 1",
         "磅单号", "B1,B2", false},
        {"limit", "select bdh as 磅单号 from dict_czjl order by bdh desc limit 2", "磅单号", "B3,B2", false},
        {"limit offset", "select bdh as 磅单号 from dict_czjl order by bdh desc limit 2 offset 1", "磅单号", "B2,B1",
         false},
        {"window",
         "select bdh as 磅单号, sum(jz) over w as 累计 from dict_czjl window w as (order by bdh) order by bdh", "累计",
         "20,45,75", false},
        {"closing semicolon", "select bdh as 磅单号 from dict_czjl order by bdh;", "磅单号", "B1,B2,B3", false},
        {"sides in parentheses",
         "(select bdh as 磅单号 from dict_czjl order by bdh desc limit 2) union all (select bdh from dict_czjl where "
         "ch = '沪A3') order by 1",
         "磅单号", "B2,B3", true},
        {"offset fetch", "select bdh as 磅单号 from dict_czjl order by bdh desc offset 1 rows fetch first 1 rows only",
         "磅单号", "B2", true},
        // An except's rows are its first side's: the vehicles of the filtered records without a
        // plan (沪A2 has one, not yet complete).
        {"except a plan", "select ch as 车号 from dict_czjl except select ch from dict_jhgl order by 1", "车号", "沪A1", false},
        // Derived tables and with queries: the condition where the records are read.
        {"rank of vehicles by trips",
         "select ch as 车号, cs as 次数, rank() over (order by cs desc) as 名次 from (select ch, count(*) as cs from "
         "dict_czjl group by ch) t order by cs desc, ch",
         "次数", "2,1", false},
        {"percent of total per vehicle",
         "select ch as 车号, jz * 100 / sum(jz) over () as 百分比 from (select ch, sum(jz) as jz from dict_czjl group by "
         "ch) t order by ch",
         "百分比", "60,40", false},
        {"top one per vehicle",
         "select 磅单号 from (select bdh as 磅单号, row_number() over (partition by ch order by jz desc) as rn from "
         "dict_czjl) t where rn <= 1 order by 1",
         "磅单号", "B2,B3", false},
        {"monthly totals from a with query",
         "with m as (select left(czrq, 7) as 月份, sum(jz) as 净重 from dict_czjl group by left(czrq, 7)) select 月份, 净重 "
         "from m order by 月份",
         "净重", "75", false},
        {"with query before sides in parentheses",
         "with x as (select 1 as n) (select bdh as 磅单号 from dict_czjl where ch = '沪A1') union (select bdh from "
         "dict_czjl where ch = '沪A2') order by 1",
         "磅单号", "B1,B2,B3", true},
        {"column named offset", "select bdh as offset from dict_czjl order by 1", "offset", "B1,B2,B3", false},
    };
    for (const char* dialog : {"Tfmlj_ybcx", "Tfmzhacx_fz"})
      for (const auto& c : cases)
        QTest::addRow("%s %s", dialog, c.name) << QString::fromUtf8(c.sql) << dialog << QString::fromUtf8(c.field)
                                               << QString::fromUtf8(c.values) << c.serverOnly;
  }
  void conditionOnEveryRow() {
    QFETCH(QString, sql);
    QFETCH(QString, dialog);
    QFETCH(QString, field);
    QFETCH(QString, values);
    QFETCH(bool, serverOnly);
    if (serverOnly && !TestFixture::IsPostgres()) QSKIP("the server's syntax");
    fx.Exec("insert into dict_jhgl (ch, sfwc) values ('沪A2', '否')");
    TF_Main f;
    Query* q = RunThroughDialog(f, sql, dialog);
    QVERIFY(q);
    QVERIFY2(fx.Boxes().Texts().isEmpty(), qPrintable(fx.Boxes().Texts().join("\n")));
    QCOMPARE(previews_.size(), 1);
    QStringList got;
    for (q->First(); !q->Eof(); q->Next()) got << q->FieldByName(field).AsString();
    if (!sql.contains("order by")) got.sort();
    QCOMPARE(got.join(','), values);
  }

  // A report whose rows come from a derived table or with query that reads no records table
  // (or reads it in two places) has no place for the dialogs' condition: the dialog says so
  // and runs nothing.
  void unfilterableReport_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("dialog");
    for (const char* dialog : {"Tfmlj_ybcx", "Tfmzhacx_fz"}) {
      QTest::addRow("%s no records", dialog) << "select n as 数 from (select 1 as n) t" << dialog;
      QTest::addRow("%s records twice", dialog)
          << "select a.ch as 车号 from (select ch from dict_czjl) a join (select ch from dict_czjl) b on a.ch = b.ch" << dialog;
    }
  }
  void unfilterableReport() {
    QFETCH(QString, sql);
    QFETCH(QString, dialog);
    TF_Main f;
    QVERIFY(RunThroughDialog(f, sql, dialog));
    QCOMPARE(fx.Boxes().Texts(), QStringList{UnfilterableReportText()});
    QVERIFY(previews_.isEmpty());
  }

  // A statement that runs past the time limit (InforCode 0044, here 0.2 s) is stopped with a
  // message where it runs (design and the dialogs' open); the run command only describes it,
  // so its dialog opens. The connection goes on working.
  void timeLimit() {
    Record("2026-12-13", "沪A1", 11, true, "B1");
    fx.Exec("update InforCode set Infor = '0.2' where Code = '0044'");
    const QString sql =
        "with recursive c(x) as (select 1 union all select x + 1 from c where x < 1000000000) select max(x) as s from c";
    Define("慢", "2", sql);
    SetDesignerHook([](Report&) { QFAIL("no designer for a stopped statement"); });
    TF_Main f;
    f.FormShow();
    f.ToolButton4Click();
    QVERIFY(!OpenReportStatement(DM->adqreport, sql));
    QCOMPARE(fx.Boxes().Texts().size(), 2);
    for (const QString& text : fx.Boxes().Texts()) QVERIFY2(text.contains("超过 0.2 秒"), qPrintable(text));
    f.ToolButton3Click();
    QCOMPARE(ModalFormsShown(), QStringList{"Tfmlj_ybcx"});
    QVERIFY(ExecSQLStr("update DICT_CZJL set mz = 12"));
    QCOMPARE(fx.Scalar("select mz from DICT_CZJL"), QString("12"));
  }

  // The time limit's setting: seconds, a decimal number allowed; 300 s when missing or no
  // positive number.
  void timeLimitSetting_data() {
    QTest::addColumn<QString>("stored");  // "-": no row
    QTest::addColumn<int>("ms");
    QTest::newRow("seeded") << "300" << 300000;
    QTest::newRow("decimal") << "0.25" << 250;
    QTest::newRow("blanks") << " 60 " << 60000;
    QTest::newRow("no row") << "-" << 300000;
    QTest::newRow("empty") << "" << 300000;
    QTest::newRow("text") << "abc" << 300000;
    QTest::newRow("zero") << "0" << 300000;
    QTest::newRow("negative") << "-5" << 300000;
  }
  void timeLimitSetting() {
    QFETCH(QString, stored);
    QFETCH(int, ms);
    if (stored == "-") fx.Exec("delete from InforCode where Code = '0044'");
    else fx.Exec("update InforCode set Infor = " + QuotedStr(stored) + " where Code = '0044'");
    QCOMPARE(ReportTimeLimitMs(), ms);
  }

  // A statement that the database refuses stops the run with its message; nothing follows.
  void failedStatement() {
    Define("坏", "2", "select nosuchcolumn from DICT_CZJL order by ch");
    TF_Main f;
    f.FormShow();
    f.ToolButton3Click();
    QCOMPARE(fx.Boxes().Texts().size(), 1);
    QVERIFY(fx.Boxes().Texts().first().contains("nosuchcolumn"));
    QVERIFY(ModalFormsShown().isEmpty());
    // A period dialog whose statement fails keeps its dialog open and previews nothing.
    ReportDefinition refused = f.Running();
    refused.sql = "SELECT NOSUCHCOLUMN FROM DICT_CZJL ORDER BY CH";
    f.SetRunning(refused);
    Tfmlj_ybcx d;
    d.show();
    d.BitBtn1Click();
    QVERIFY(d.isVisible());
    QVERIFY(previews_.isEmpty());
  }

  // The data-aware edit follows the current row, a pending insert included, and sets its field.
  void dataAwareEdit() {
    Define("甲", "2", kMonthSql);
    Define("乙", "3", kMonthSql);
    Query* list = DM->ADODataSet_BBGL;
    list->Open();
    DataSource source(list);
    TDBEdit edit;
    edit.SetDataSource(&source);
    edit.SetDataField("bbmc");
    TDBEdit type;
    type.SetDataSource(&source);
    type.SetDataField("bblxbh");
    QCOMPARE(edit.text(), QString("甲"));
    list->Next();
    QCOMPARE(edit.text(), QString("乙"));
    list->Insert();
    QCOMPARE(edit.text(), QString());
    edit.SetFieldText("丙");
    type.SetFieldText("");  // an empty number is null
    QCOMPARE(list->FieldByName("bbmc").AsString(), QString("丙"));
    list->Post();
    QCOMPARE(fx.Scalar("select count(*) from JL_BBGL where bbmc='丙' and bblxbh is null"), QString("1"));
    list->First();
    QCOMPARE(edit.text(), QString("甲"));
    edit.setText("丁");
    emit edit.textEdited("丁");  // typing puts a browsing dataset into edit state
    QCOMPARE(list->State(), DataSetState::Edit);
    list->Cancel();
    QCOMPARE(edit.text(), QString("甲"));
    list->Close();
    QCOMPARE(edit.text(), QString());
  }
};

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  TstReports test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_reports.moc"
