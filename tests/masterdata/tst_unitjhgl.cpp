// Plan sheets: daily plan numbers (drawn from the counter, refused when they would repeat,
// unique when several stations draw at once), and the form: rights per action, the Enter key
// in 备注, number checks, a sheet saved twice, the done quantity guarded against weighings
// saved meanwhile, card rows, sheets deleted meanwhile, pickers and the delete question.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QSet>
#include <QtTest>
#include <functional>
#include <memory>

#include "masterdata/unitjhgl.h"
#include "platform/db/Quote.h"
#include "platform/shell/ProgramDir.h"
#include "platform/text/Convert.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalHost.h"
#include "shell/DictionaryList.h"
#include "shell/FormRegistry.h"
#include "shell/UnitDM.h"
#include "shell/WriteFailure.h"
#include "shell/mdPublic.h"
#include "shell/unitcx.h"
#include "station/TicketNo.h"
#include "station/czyw.h"
#include "tests/support/RefusedWrites.h"
#include "tests/support/TestFixture.h"
#include "ui_czyw.h"
#include "ui_unitjhgl.h"

using namespace mdPublic;

namespace {

// A child process: one station drawing plan numbers on the parent's database, one per line.
//   tst_unitjhgl --draw-child <connection> <program folder> <count>
int DrawChild(int argc, char** argv) {
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 5) return 100;
  SetProgramDir(args[3]);
  DM = new TDM();
  if (!ConnectDB(args[2])) return 101;
  // All stations start drawing together, once each is connected.
  printf("ready\n");
  fflush(stdout);
  if (getchar() == EOF) return 102;
  int failed = 0;
  for (int i = 0; i < args[4].toInt(); ++i) {
    try {
      printf("%s\n", qPrintable(PlanNumber()));
    } catch (const std::exception& e) {
      fprintf(stderr, "%s\n", e.what());
      ++failed;
    }
  }
  fflush(stdout);
  delete DM;
  DM = nullptr;
  return failed;
}

const char kR1[] = "insert into dict_jhgl (kh, ch, jsy, jhdh, rwh, sfwc, ywlb, jhsl, wcsl, hwmc, bz) values "
                   "('K1', '沪A1', '张三', 'JH20261213001', 'JH20261213001-01', '否', '销售', 100, 10, '煤', '旧')";

}  // namespace

class TstUnitjhgl : public QObject {
  Q_OBJECT
  TestFixture fx;

  void Rights(const QString& codes) {
    for (const QString& c : codes.split(QLatin1Char(','), Qt::SkipEmptyParts))
      fx.Exec("insert into t_meun_gn_t (允许, 代码, 操作员代码) values ('√', " + QuotedStr(c) + ", '0001')");
  }
  QString Counter() { return fx.Scalar("select KEYVALUES from ZY_SYSINFO where VIEWKEY='3'"); }
  QString Count(const QString& where = QString()) {
    return fx.Scalar("select count(*) from dict_jhgl" + (where.isEmpty() ? QString() : " where " + where));
  }
  QString Col(const QString& column, const QString& lsh) {
    return fx.Scalar("select " + column + " from dict_jhgl where lsh=" + lsh);
  }
  QString FirstLsh() { return fx.Scalar("select min(lsh) from dict_jhgl"); }
  // A click on the list row of a sheet.
  static void Load(Tfmunitjhgl& f, const QString& lsh) {
    Query* l = DM->qryOpenDs;
    for (l->First(); !l->Eof(); l->Next())
      if (l->FieldByName("流水号").AsString() == lsh) break;
    QVERIFY(!l->Eof());
    f.suiDBGrid1CellClick();
  }
  static void Fill(Tfmunitjhgl& f, const QString& jhdh, const QString& rwh) {
    f.ui->suiEdit1->setText(jhdh);
    f.ui->suiEdit2->setText(rwh);
  }
  static bool Enter(Tfmunitjhgl& f, QWidget* field) { return f.FieldKeyDown(field, Qt::Key_Return); }

 private slots:
  void initTestCase() {
    RegisterPlanSheetForm();
    fx.ReadOnlyFunctions({"openForm"});
  }
  void init() {
    if (!fx.Init()) return;
    SetModalTestMode(true);
    CurOp.CurOpNo = QStringLiteral("0001");
  }
  void cleanup() {
    ResetModalHost();
    ResetGlobals();
    fx.Cleanup();
  }

  // The plan number with the clock at 2026-12-13; "!" before a refusal's text, "convert" for
  // the conversion error. The counter is "-" when it has no row.
  void planNumber_data() {
    QTest::addColumn<bool>("daily");  // InforCode 0417 exists
    QTest::addColumn<QString>("counter");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("after");
    QTest::newRow("fixed number") << false << "20261212041" << "JH1001" << "20261212041";
    QTest::newRow("yesterday") << true << "20261212041" << "JH20261213001" << "20261213001";
    QTest::newRow("041") << true << "20261213041" << "JH20261213042" << "20261213042";
    QTest::newRow("009") << true << "20261213009" << "JH20261213010" << "20261213010";
    QTest::newRow("tail ignored") << true << "20261213041xyz" << "JH20261213042" << "20261213042";
    QTest::newRow("empty") << true << "" << "JH20261213001" << "20261213001";
    QTest::newRow("no counter row") << true << "-" << "!计划单号计数器不存在！" << "-";
    QTest::newRow("999 used up") << true << "20261213999" << "!今天的计划单号已经用完！" << "20261213999";
    QTest::newRow("no number") << true << "2026121304x" << "convert" << "2026121304x";
    QTest::newRow("sequence missing") << true << "20261213" << "convert" << "20261213";
  }
  void planNumber() {
    QFETCH(bool, daily);
    QFETCH(QString, counter);
    QFETCH(QString, number);
    QFETCH(QString, after);
    if (!daily) fx.Exec("delete from InforCode where Code='0417'");
    fx.Exec("delete from ZY_SYSINFO where VIEWKEY='3'");
    if (counter != "-") fx.Exec("insert into ZY_SYSINFO (VIEWKEY, KEYVALUES) values ('3', " + QuotedStr(counter) + ")");
    QString got;
    try {
      got = PlanNumber();
    } catch (const PlanNumberRefused& e) {
      got = "!" + e.Text();
    } catch (const ConvertError&) {
      got = "convert";
    }
    QCOMPARE(got, number);
    QCOMPARE(fx.Scalar("select count(*) from ZY_SYSINFO where VIEWKEY='3'"), QString(after == "-" ? "0" : "1"));
    if (after != "-") QCOMPARE(Counter(), after);
  }

  // Stations drawing at the same moment never get the same number; the counter holds the last.
  void concurrentDraws() {
    constexpr int kStations = 4;
    constexpr int kDraws = 100;
    std::vector<std::unique_ptr<QProcess>> children;
    std::vector<std::unique_ptr<QTemporaryDir>> folders;
    for (int s = 0; s < kStations; ++s) {
      folders.push_back(std::make_unique<QTemporaryDir>());
      auto p = std::make_unique<QProcess>();
      p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
      p->start(QCoreApplication::applicationFilePath(),
               {"--draw-child", fx.ConnectionString(), folders.back()->path(), QString::number(kDraws)});
      children.push_back(std::move(p));
    }
    for (auto& p : children) {
      while (!p->canReadLine()) QVERIFY(p->waitForReadyRead(60000));
      QCOMPARE(p->readLine(), QByteArray("ready\n"));
    }
    for (auto& p : children) {
      p->write("go\n");
      QVERIFY(p->waitForBytesWritten(60000));
    }
    QStringList numbers;
    for (auto& p : children) {
      QVERIFY(p->waitForFinished(180000));
      QCOMPARE(p->exitStatus(), QProcess::NormalExit);
      QCOMPARE(p->exitCode(), 0);
      numbers += QString::fromUtf8(p->readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    }
    QCOMPARE(numbers.size(), kStations * kDraws);
    QCOMPARE(QSet<QString>(numbers.begin(), numbers.end()).size(), kStations * kDraws);
    numbers.sort();
    QCOMPARE("JH" + Counter(), numbers.last());
    QVERIFY(numbers.last().endsWith(QString::number(kStations * kDraws)));
  }

  // Opened through the registry: the sheets ascending under their captions, the labels from
  // dict_sz (卡号 keeps its own), an empty panel, every button but 打印.
  void openForm() {
    fx.SetUp([this] {
      fx.Exec(kR1);
      fx.Exec("insert into dict_jhgl (kh) values ('K2')");
    });
    ListOrder.dir = "  DESC";  // left by the weighing screen
    bool checked = false;
    QString listTable, listKey;
    SetModalHook("Tfmunitjhgl", [&](QDialog* d) {
      auto* f = static_cast<Tfmunitjhgl*>(d);
      QCOMPARE(f->windowTitle(), QString("計畫單設置"));
      QCOMPARE(DM->qryOpenDs->RecordCount(), 2);
      QCOMPARE(DM->qryOpenDs->FieldByName("卡号").AsString(), QString("K1"));
      QCOMPARE(f->ui->Label1->text(), QString("计划单号:"));
      QCOMPARE(f->ui->Label13->text(), QString("备注:"));
      QCOMPARE(f->ui->Label14->text(), QString("卡号："));
      QVERIFY(f->ui->suiEdit1->text().isEmpty());
      QVERIFY(f->ui->suiEdit4->currentText().isEmpty());
      QVERIFY(!f->ui->ToolButton9->isVisible());
      for (QWidget* b : {f->ui->ToolButton4, f->ui->ToolButton6, f->ui->ToolButton8, f->ui->ToolButton11})
        QVERIFY(b->isVisible());
      listTable = f->list->Table();
      listKey = f->list->KeyField();
      checked = true;
    });
    ShowModalForm("Tfmunitjhgl");
    QVERIFY(checked);
    QCOMPARE(listTable, QString("dict_jhgl"));
    QCOMPARE(listKey, QString("lsh"));
  }

  // Each action looks up its own right when used; without it nothing happens and nothing is
  // said (the delete has asked first).
  void rights_data() {
    QTest::addColumn<QString>("rights");
    QTest::newRow("none") << "";
    QTest::newRow("111") << "111";
    QTest::newRow("112") << "112";
    QTest::newRow("113") << "113";
    QTest::newRow("114") << "114";
  }
  void rights() {
    QFETCH(QString, rights);
    Rights(rights);
    fx.Exec(kR1);
    Tfmunitjhgl f;
    const QString lsh = FirstLsh();
    // 查找
    f.ToolButton11Click();
    QCOMPARE(ModalFormsShown().contains("Tunit_find"), rights == "111");
    // 新增(放弃)
    f.ToolButton4Click();
    QCOMPARE(f.ui->suiEdit1->text(), rights == "112" ? QString("JH20261213001") : QString());
    QCOMPARE(f.ui->suiEdit2->text(), rights == "112" ? QString("JH20261213001-01") : QString());
    // 保存 of a loaded sheet
    Load(f, lsh);
    f.ui->suiEdit14->setText("新");
    f.ToolButton8Click();
    QCOMPARE(Col("bz", lsh), rights == "113" ? QString("新") : QString("旧"));
    // 删除: the question comes first
    fx.Boxes().Answer(IDYES);
    f.ToolButton6Click();
    QCOMPARE(fx.Boxes().Texts(), QStringList{"您确定要删除\"JH20261213001\"的数据吗？"});
    QCOMPARE(Count(), QString(rights == "114" ? "0" : "1"));
  }

  // A plan number that cannot be drawn is told and leaves the panel and the counter as they were.
  void newSheetRefused_data() {
    QTest::addColumn<QString>("counter");
    QTest::addColumn<QString>("message");  // empty: the conversion error's own text
    QTest::newRow("used up") << "20261213999" << "今天的计划单号已经用完！";
    QTest::newRow("no number") << "2026121304x" << "";
  }
  void newSheetRefused() {
    QFETCH(QString, counter);
    QFETCH(QString, message);
    Rights("112");
    fx.Exec("update ZY_SYSINFO set KEYVALUES=" + QuotedStr(counter) + " where VIEWKEY='3'");
    Tfmunitjhgl f;
    Fill(f, "JH7", "JH7-01");
    f.ui->suiEdit14->setText("留");
    QVERIFY(!f.ToolButton4Click());
    QCOMPARE(fx.Boxes().Texts().size(), 1);
    if (!message.isEmpty()) QCOMPARE(fx.Boxes().Texts().first(), message);
    QCOMPARE(f.ui->suiEdit1->text() + f.ui->suiEdit2->text() + f.ui->suiEdit14->text(), QString("JH7JH7-01留"));
    QCOMPARE(Counter(), counter);
  }

  // Enter in 备注 saves and then starts a new sheet, each under its own right; a save that
  // stopped leaves the sheet on the panel.
  void enterInRemarks_data() {
    QTest::addColumn<QString>("rights");
    QTest::addColumn<QString>("jhdh");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("panel");  // 计划单号 afterwards
    QTest::addColumn<QStringList>("boxes");
    QTest::newRow("113 and 112") << "113,112" << "JH9" << "1" << "JH20261213001" << QStringList{};
    QTest::newRow("113 alone") << "113" << "JH9" << "1" << "JH9" << QStringList{};
    QTest::newRow("empty plan number") << "113,112" << " " << "0" << " " << QStringList{"计划单号不能为空，请输入!"};
  }
  void enterInRemarks() {
    QFETCH(QString, rights);
    QFETCH(QString, jhdh);
    QFETCH(QString, rows);
    QFETCH(QString, panel);
    QFETCH(QStringList, boxes);
    Rights(rights);
    Tfmunitjhgl f;
    Fill(f, jhdh, "JH9-01");
    f.ui->suiEdit14->setText("备");
    QVERIFY(Enter(f, f.ui->suiEdit14));
    QCOMPARE(Count(), rows);
    QCOMPARE(f.ui->suiEdit1->text(), panel);
    QCOMPARE(f.ui->suiEdit14->text(), QString(panel == "JH20261213001" ? "" : "备"));
    QCOMPARE(fx.Boxes().Texts(), boxes);
    // The chain moves on elsewhere.
    QVERIFY(Enter(f, f.ui->suiEdit15));
    QVERIFY(!f.FieldKeyDown(f.ui->suiEdit15, Qt::Key_A));
  }

  // Enter typed in the panel walks its chain, through the 是否完成 combo, to 备注.
  void enterChain() {
    Tfmunitjhgl f;
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    const QList<QWidget*> chain{f.ui->suiEdit15, f.ui->suiEdit16, f.ui->suiEdit17, f.ui->suiEdit1,
                                f.ui->suiEdit2,  f.ui->suiEdit4,  f.ui->suiEdit5,  f.ui->suiEdit6,
                                f.ui->suiEdit7,  f.ui->suiEdit8,  f.ui->suiEdit9,  f.ui->suiEdit10,
                                f.ui->suiEdit11, f.ui->suiEdit12, f.ui->suiEdit13, f.ui->suiEdit14};
    chain.first()->setFocus();
    for (int i = 1; i < chain.size(); ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      QCOMPARE(QApplication::focusWidget() == f.ui->suiEdit4->lineEdit() ? f.ui->suiEdit4 : QApplication::focusWidget(),
               chain[i]);
    }
    QVERIFY(f.isVisible());
  }

  // Empty numbers become 0; a text that is no number is refused with the focus on it and
  // nothing written; texts are stored exactly as typed.
  void numbers_data() {
    QTest::addColumn<QString>("jhsl");
    QTest::addColumn<QString>("wcsl");
    QTest::addColumn<QString>("jhdj");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("stored");  // jhsl/wcsl/jhdj
    QTest::newRow("empty are 0") << "" << " " << "" << "" << "0/0/0";
    QTest::newRow("numbers") << " 120.5" << "3" << "100" << "" << "120.5/3/100";
    QTest::newRow("4 decimals") << "1.0001" << "0.5" << "0.1235" << "" << "1.0001/0.5/0.1235";
    // The quantities are weights, the price a price: each by its rule, refused with it.
    const QString planned = QStringLiteral("计划数量必须是不小于 0 的数，最多 14 位整数、4 位小数、15 位有效数字");
    const QString done = QStringLiteral("完成数量必须是不小于 0 的数，最多 14 位整数、4 位小数、15 位有效数字");
    const QString price = QStringLiteral("计划价格必须是不小于 0 的数，最多 14 位整数、4 位小数、15 位有效数字");
    QTest::newRow("planned not a number") << "12吨" << "" << "" << planned << "";
    QTest::newRow("done not a number") << "1" << "1,5" << "" << done << "";
    QTest::newRow("planned DBL_MAX") << "1.7976931348623157e308" << "" << "" << planned << "";
    QTest::newRow("price not a number") << "1" << "" << "0);drop table dict_jhgl;--" << price << "";
    QTest::newRow("planned -5") << "-5" << "" << "" << planned << "";
    QTest::newRow("done -0") << "1" << "-0" << "" << done << "";
    QTest::newRow("price 1e2") << "1" << "" << "1E2" << price << "";
    QTest::newRow("planned 30 digits") << "123456789012345678901234567890.5" << "" << "" << planned << "";
    QTest::newRow("planned 5 decimals") << "0.12345" << "" << "" << planned << "";
    QTest::newRow("price 5 decimals") << "1" << "" << "2.99995" << price << "";
  }
  void numbers() {
    QFETCH(QString, jhsl);
    QFETCH(QString, wcsl);
    QFETCH(QString, jhdj);
    QFETCH(QString, message);
    QFETCH(QString, stored);
    Rights("113");
    Tfmunitjhgl f;
    Fill(f, "JH'1", "R'1");
    f.ui->suiEdit14->setText("O'Brien");
    f.ui->suiEdit6->setText(jhsl);
    f.ui->suiEdit7->setText(wcsl);
    f.ui->suiEdit11->setText(jhdj);
    QCOMPARE(f.ToolButton8Click(), message.isEmpty());
    QCOMPARE(fx.Boxes().Texts(), message.isEmpty() ? QStringList{} : QStringList{message});
    if (jhsl.trimmed().isEmpty()) QCOMPARE(f.ui->suiEdit6->text(), QString("0"));
    if (wcsl.trimmed().isEmpty()) QCOMPARE(f.ui->suiEdit7->text(), QString("0"));
    if (!message.isEmpty()) {
      QCOMPARE(Count(), QString("0"));
      return;
    }
    const QString lsh = FirstLsh();
    QCOMPARE(Col("jhsl", lsh) + "/" + Col("wcsl", lsh) + "/" + Col("jhdj", lsh), stored);
    QCOMPARE(Col("jhdh", lsh) + Col("rwh", lsh) + Col("bz", lsh), QString("JH'1R'1O'Brien"));
  }

  // A new sheet saved twice is one row: the panel holds its lsh after the insert.
  void doubleSave() {
    Rights("113");
    fx.Exec("insert into dict_jhgl (kh) values ('other')");
    Tfmunitjhgl f;
    Fill(f, "JH1", "JH1-01");
    f.ui->suiEdit14->setText("一");
    QVERIFY(f.ToolButton8Click());
    const QString lsh = fx.Scalar("select lsh from dict_jhgl where jhdh='JH1'");
    QCOMPARE(f.ui->suiEdit3->text(), lsh);
    f.ui->suiEdit14->setText("二");
    QVERIFY(f.ToolButton8Click());
    QCOMPARE(Count("rwh='JH1-01'"), QString("1"));
    QCOMPARE(Col("bz", lsh), QString("二"));
    QVERIFY(fx.Boxes().Texts().isEmpty());
  }

  // A weighing credited meanwhile is kept when the operator saves other changes; a changed
  // 完成数量 or 是否完成 is written only while the row still holds what was loaded.
  void lostUpdateGuard_data() {
    QTest::addColumn<bool>("weighing");  // a station adds 5 after the load
    QTest::addColumn<QString>("wcsl");   // typed; empty: unchanged
    QTest::addColumn<QString>("sfwc");   // chosen; empty: unchanged
    QTest::addColumn<QString>("stored");  // wcsl/sfwc/bz afterwards
    QTest::addColumn<QStringList>("boxes");
    QTest::newRow("remark only") << true << "" << "" << "15/否/新" << QStringList{};
    QTest::newRow("done changed") << false << "20" << "" << "20/否/新" << QStringList{};
    QTest::newRow("done changed, weighed meanwhile")
        << true << "20" << "" << "15/否/旧" << QStringList{Tfmunitjhgl::UpdatedMeanwhileText()};
    QTest::newRow("flag changed") << false << "" << "是" << "10/是/新" << QStringList{};
    QTest::newRow("flag changed, weighed meanwhile")
        << true << "" << "是" << "15/否/旧" << QStringList{Tfmunitjhgl::UpdatedMeanwhileText()};
  }
  void lostUpdateGuard() {
    QFETCH(bool, weighing);
    QFETCH(QString, wcsl);
    QFETCH(QString, sfwc);
    QFETCH(QString, stored);
    QFETCH(QStringList, boxes);
    Rights("113");
    fx.Exec(kR1);
    const QString lsh = FirstLsh();
    Tfmunitjhgl f;
    Load(f, lsh);
    QCOMPARE(f.ui->suiEdit7->text(), QString("10"));
    if (weighing) fx.Exec("update  dict_jhgl  set  wcsl=coalesce(wcsl,0)+5 where rwh='JH20261213001-01'");
    if (!wcsl.isEmpty()) f.ui->suiEdit7->setText(wcsl);
    if (!sfwc.isEmpty()) f.ui->suiEdit4->setEditText(sfwc);
    f.ui->suiEdit14->setText("新");
    QCOMPARE(f.ToolButton8Click(), boxes.isEmpty());
    QCOMPARE(Col("wcsl", lsh) + "/" + Col("sfwc", lsh) + "/" + Col("bz", lsh), stored);
    QCOMPARE(fx.Boxes().Texts(), boxes);
  }

  // A sheet saved here, weighed at the station (loaded, then empty) while the form keeps it
  // loaded: the net is credited once, and saving a changed remark keeps it.
  void weighedMeanwhile() {
    Rights("112,113");
    czyw::ResetStationState();
    Tfmunitjhgl f;
    QVERIFY(f.ToolButton4Click());
    f.ui->suiEdit6->setText("100");
    QVERIFY(f.ToolButton8Click());
    const QString lsh = f.ui->suiEdit3->text();
    const QString task = f.ui->suiEdit2->text();
    {
      Tfwczyw screen;
      screen.Session().SetCurTicketNo(ReserveTicketNo("1"));
      screen.ui->db_by10->setText(screen.Session().CurTicketNo());
      screen.ui->db_biahao->setEditText("沪A12345");
      screen.ui->db_maozhong->setText("35.46");
      screen.ui->db_ranwuhao->setText(task);
      screen.ToolButton8Click();
      QVERIFY(screen.LastSaveStored);
      const QString ticket = screen.Session().LastTicketNo();
      screen.ui->Edit42->setText(ticket);
      screen.Session().SetCurTicketNo(ticket);
      screen.ui->db_biahao->setEditText("沪A12345");
      screen.ui->db_maozhong->setText("35.46");
      screen.ui->db_pizhong->setText("12.3");
      screen.ui->db_ranwuhao->setText(task);
      screen.ToolButton8Click();
      QVERIFY(screen.LastSaveStored);
    }
    QCOMPARE(Col("wcsl", lsh), QString("23.16"));
    fx.Boxes().Reset();
    f.ui->suiEdit14->setText("改");
    QVERIFY(f.ToolButton8Click());
    QCOMPARE(Col("wcsl", lsh) + "/" + Col("bz", lsh), QString("23.16/改"));
    QVERIFY(fx.Boxes().Texts().isEmpty());
    czyw::ResetStationState();
  }

  // Plans credited with fractional nets by the weighing screen (12.34 three times, 0.1 then
  // 0.2) hold the exact sum, and the completion flag can still be changed here; so can it on
  // a done quantity a file database summed as a binary fraction before (the guard compares
  // the stored form).
  void flagEditAfterFractionalCredits_data() {
    QTest::addColumn<QStringList>("weighings");  // gross/tare of complete weighings
    QTest::addColumn<QString>("stored");         // the exact done quantity
    QTest::newRow("12.34 × 3") << QStringList{"22.34/10", "22.34/10", "22.34/10"} << "37.02";
    QTest::newRow("0.1 + 0.2") << QStringList{"10.1/10", "10.2/10"} << "0.3";
    QTest::newRow("summed before") << QStringList{} << "37.02";
  }
  void flagEditAfterFractionalCredits() {
    QFETCH(QStringList, weighings);
    QFETCH(QString, stored);
    Rights("113");
    czyw::ResetStationState();
    fx.Exec("insert into dict_jhgl (jhdh, rwh, jhsl, wcsl, sfwc) values ('JH1', 'R1', 100, 0, '否')");
    if (weighings.isEmpty()) fx.Exec("update dict_jhgl set wcsl=12.34+12.34+12.34");
    {
      Tfwczyw screen;
      for (const QString& w : weighings) {
        screen.Session().SetCurTicketNo(ReserveTicketNo("1"));
        screen.ui->db_by10->setText(screen.Session().CurTicketNo());
        screen.ui->db_biahao->setEditText("沪A12345");
        screen.ui->db_maozhong->setText(w.section('/', 0, 0));
        screen.ui->db_pizhong->setText(w.section('/', 1, 1));
        screen.ui->db_ranwuhao->setText("R1");
        screen.ToolButton8Click();
        QVERIFY(screen.LastSaveStored);
      }
    }
    if (!weighings.isEmpty()) QCOMPARE(Count("wcsl=" + stored), QString("1"));
    fx.Boxes().Reset();
    const QString lsh = FirstLsh();
    Tfmunitjhgl f;
    Load(f, lsh);
    QCOMPARE(f.ui->suiEdit7->text(), stored);
    f.ui->suiEdit4->setEditText("是");
    QVERIFY2(f.ToolButton8Click(), qPrintable(fx.Boxes().Texts().join('|')));
    QCOMPARE(Col("sfwc", lsh), QString("是"));
    QCOMPARE(Count("wcsl=" + stored), QString("1"));
    QVERIFY(fx.Boxes().Texts().isEmpty());
    czyw::ResetStationState();
  }

  // A card registered by the device setup (only kh) loads with empty fields and is completed
  // here; 新增(放弃) keeps the card, so the next save inserts a second row with it.
  void cardRowCompleted() {
    Rights("112,113");
    fx.Exec("insert into dict_jhgl (kh) values ('C9')");
    const QString lsh = FirstLsh();
    Tfmunitjhgl f;
    Load(f, lsh);
    QCOMPARE(f.ui->suiEdit15->text(), QString("C9"));
    QCOMPARE(f.ui->suiEdit1->text() + f.ui->suiEdit7->text() + f.ui->suiEdit4->currentText(), QString());
    Fill(f, "JH5", "JH5-01");
    QVERIFY(f.ToolButton8Click());
    QCOMPARE(Count(), QString("1"));
    QCOMPARE(Col("jhdh", lsh) + "/" + Col("wcsl", lsh), QString("JH5/0"));
    QVERIFY(f.ToolButton4Click());
    QCOMPARE(f.ui->suiEdit15->text(), QString("C9"));
    QVERIFY(f.ToolButton8Click());
    QCOMPARE(Count("kh='C9'"), QString("2"));
  }

  // A sheet deleted by another station: the save says so and writes nothing; a click on its
  // list row empties the panel.
  void deletedMeanwhile() {
    Rights("113");
    fx.Exec(kR1);
    const QString lsh = FirstLsh();
    Tfmunitjhgl f;
    Load(f, lsh);
    fx.Exec("delete from dict_jhgl");
    f.ui->suiEdit7->setText("11");  // also with the guard
    QVERIFY(!f.ToolButton8Click());
    QCOMPARE(fx.Boxes().Texts(), QStringList{NoRowToUpdateText()});
    QCOMPARE(Count(), QString("0"));
    fx.Exec(kR1);
    f.ToolButton13Click();
    const QString again = FirstLsh();
    Load(f, again);
    fx.Exec("delete from dict_jhgl");
    f.suiDBGrid1CellClick();
    QCOMPARE(f.ui->suiEdit1->text() + f.ui->suiEdit3->text() + f.ui->suiEdit15->text(), QString());
  }

  // A failed statement says so; nothing is marked as stored.
  void failedSave() {
    Rights("113");
    fx.Exec("drop table dict_jhgl");
    fx.Exec("create table dict_jhgl (lsh integer primary key, jhdh text)");
    Tfmunitjhgl f;
    Fill(f, "JH1", "JH1-01");
    QVERIFY(!f.ToolButton8Click());
    QVERIFY(fx.Boxes().Texts().value(fx.Boxes().Texts().size() - 1).startsWith(Tfmunitjhgl::SaveFailedText()));
    QVERIFY(f.ui->suiEdit3->text().isEmpty());
    QVERIFY(ReadGbkFile(fx.Path("ErrorLog.txt")).contains("Tfmunitjhgl=>ToolButton8Click"));
  }

  // A picker writes the dialog's result only when a row was chosen; the goods name trimmed.
  void pickers_data() {
    QTest::addColumn<QString>("picker");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("written");
    QTest::newRow("business type") << "Button5" << true << " 销售 ";
    QTest::newRow("goods trimmed") << "bt_thdw" << true << "煤";
    QTest::newRow("grade") << "Button2" << true << " 10# ";
    QTest::newRow("driver") << "Button6" << true << "李四";
    QTest::newRow("cancelled") << "Button3" << false << "原值";
  }
  void pickers() {
    QFETCH(QString, picker);
    QFETCH(bool, accept);
    QFETCH(QString, written);
    Tfmunitjhgl f;
    const struct {
      const char* button;
      QLineEdit* edit;
      const char* table;
      std::function<void()> click;
    } all[] = {{"Button5", f.ui->suiEdit5, "DICT_YWLX", [&] { f.Button5Click(); }},
               {"bt_thdw", f.ui->suiEdit8, "Dict_HWName", [&] { f.bt_thdwClick(); }},
               {"Button2", f.ui->suiEdit10, "Dict_gg", [&] { f.Button2Click(); }},
               {"Button6", f.ui->suiEdit17, "Dict_Car", [&] { f.Button6Click(); }},
               {"Button3", f.ui->suiEdit12, "Dict_DWName", [&] { f.Button3Click(); }}};
    for (const auto& p : all) {
      if (picker != p.button) continue;
      p.edit->setText("原值");
      QString table, mnemonic;
      SetModalHook("Tfmunitcx", [&](QDialog* d) {
        auto* l = static_cast<Tfmunitcx*>(d);
        table = l->Request().table;
        mnemonic = l->Request().mnemonicField;
        l->SetResult("上次");  // a result from before, handed back when nothing is chosen
        if (accept) {
          l->SetResult(picker == "bt_thdw" ? " 煤 " : written);
          d->accept();
        } else {
          d->reject();
        }
      });
      p.click();
      QCOMPARE(table, QString(p.table));
      if (picker == "Button2") QVERIFY(mnemonic.isEmpty());
      QCOMPARE(p.edit->text(), written);
    }
  }

  // 删除 names the plan number; No keeps the sheet, Yes deletes it and starts a new sheet.
  void deleteQuestion_data() {
    QTest::addColumn<int>("answer");
    QTest::newRow("yes") << IDYES;
    QTest::newRow("no") << IDNO;
  }
  void deleteQuestion() {
    QFETCH(int, answer);
    Rights("112,114");
    fx.Exec(kR1);
    Tfmunitjhgl f;
    f.ToolButton6Click();
    QCOMPARE(fx.Boxes().Texts(), QStringList{"对不起，请您先选中要删除的数据！"});
    fx.Boxes().Reset();
    Load(f, FirstLsh());
    fx.Boxes().Answer(answer);
    f.ToolButton6Click();
    QCOMPARE(fx.Boxes().Texts(), QStringList{"您确定要删除\"JH20261213001\"的数据吗？"});
    QCOMPARE(Count(), QString(answer == IDYES ? "0" : "1"));
    QCOMPARE(DM->qryOpenDs->RecordCount(), answer == IDYES ? 0 : 1);
    QCOMPARE(f.ui->suiEdit1->text(), QString("JH20261213001"));
    QCOMPARE(f.ui->suiEdit3->text().isEmpty(), answer == IDYES);
  }

  // A delete the database refuses keeps the sheet and the panel; a sheet deleted meanwhile by
  // another station is said gone, and the form starts a new sheet as after a delete.
  void failedDelete_data() {
    QTest::addColumn<bool>("refused");
    QTest::newRow("refused") << true;
    QTest::newRow("gone") << false;
  }
  void failedDelete() {
    QFETCH(bool, refused);
    Rights("112,114");
    fx.Exec(kR1);
    Tfmunitjhgl f;
    Load(f, FirstLsh());
    const QString failed = QStringLiteral("删除失败，计划单没有删除");
    fx.Boxes().Answer(IDYES);
    {
      std::unique_ptr<RefusedWrites> refusal;
      if (refused) refusal = std::make_unique<RefusedWrites>(fx, QStringLiteral("dict_jhgl"), QStringLiteral("delete"));
      else fx.Exec("delete from dict_jhgl");
      f.ToolButton6Click();
    }
    QCOMPARE(fx.Boxes().Texts().size(), 2);
    const QString told = fx.Boxes().Texts().last();
    if (refused) {
      QVERIFY2(told.startsWith(failed), qPrintable(told));
      QCOMPARE(Count(), QString("1"));
      QCOMPARE(f.ui->suiEdit1->text(), QString("JH20261213001"));
      QVERIFY(!f.ui->suiEdit3->text().isEmpty());
    } else {
      QCOMPARE(told, RowGoneText(failed));
      QCOMPARE(DM->qryOpenDs->RecordCount(), 0);
      QVERIFY(f.ui->suiEdit3->text().isEmpty());
    }
  }

  // A save the database takes without storing a sheet is no sheet: said, and the panel stays
  // new, so that the next save inserts.
  void saveStoresNoRow() {
    Rights("113");
    Tfmunitjhgl f;
    Fill(f, "JH1", "JH1-01");
    {
      RefusedWrites skipped(fx, QStringLiteral("dict_jhgl"), QStringLiteral("insert"), RefusedWrites::Skip);
      QVERIFY(!f.ToolButton8Click());
    }
    QCOMPARE(fx.Boxes().Texts(), QStringList{NoRowInsertedText(Tfmunitjhgl::SaveFailedText())});
    QVERIFY(f.ui->suiEdit3->text().isEmpty());
    QVERIFY(f.ToolButton8Click());
    QCOMPARE(Count(), QString("1"));
  }
};

int main(int argc, char** argv) {
  if (argc > 1 && qstrcmp(argv[1], "--draw-child") == 0) return DrawChild(argc, argv);
  QApplication app(argc, argv);
  TstUnitjhgl test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_unitjhgl.moc"
