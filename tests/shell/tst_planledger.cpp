// The plan ledger: what a record change credits, the statements, credits of fractional nets
// stored exactly and the completion decided under the row lock (both engines), and the
// weighing screen crediting through it: the completion race and a deleted weighing taken back.
#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

#include "platform/db/Quote.h"
#include "platform/db/Transaction.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/MessageBox.h"
#include "shell/PlanLedger.h"
#include "shell/UnitDM.h"
#include "shell/mdPublic.h"
#include "station/TicketNo.h"
#include "station/czyw.h"
#include "tests/support/TestFixture.h"
#include "ui_czyw.h"

using namespace mdPublic;
using PlanLedger::PlanCredit;
using PlanLedger::RecordCredit;

Q_DECLARE_METATYPE(RecordCredit)

namespace {

QString Text(const QList<PlanCredit>& changes) {
  QStringList out;
  for (const PlanCredit& c : changes) out << c.rwh + QLatin1Char(':') + QString::number(c.amount);
  return out.join(QLatin1Char(' '));
}

}  // namespace

class TstPlanLedger : public QObject {
  Q_OBJECT
  TestFixture fx;

  // The plan's done quantity equals value exactly as stored (a read back shows 15 digits
  // only, which hides a binary fraction) and its completion flag.
  QString Plan(const QString& rwh, const QString& value) {
    return fx.Scalar("select count(*) from dict_jhgl where rwh=" + QuotedStr(rwh) + " and wcsl=" + value) + " " +
           fx.Scalar("select sfwc from dict_jhgl where rwh=" + QuotedStr(rwh));
  }
  void Credit(const RecordCredit& before, const RecordCredit& after) {
    Connection* c = DM->mainConnect;
    Transaction t(c, Transaction::Write);
    PlanLedger::Apply([c](const QString& sql) { c->Execute(sql); }, before, after);
    t.Commit();
  }

 private slots:
  void initTestCase() { fx.FunctionsWithoutDatabase({"changes", "statements"}); }
  void init() {
    if (!fx.Init()) return;
    czyw::ResetStationState();
    CurOp.CurOpNo = QStringLiteral("0001");
    CurOp.CurOpName = QStringLiteral("张三");
    ThisStation.ThisSoftNo = QStringLiteral("1");
    ThisStation.LocParaType = QStringLiteral("3");
  }
  void cleanup() { fx.Cleanup(); }

  void changes_data() {
    QTest::addColumn<RecordCredit>("before");
    QTest::addColumn<RecordCredit>("after");
    QTest::addColumn<QString>("changes");
    const RecordCredit none;
    QTest::newRow("new, open") << none << RecordCredit{"否", "R1", 35.46} << "";
    QTest::newRow("new, complete") << none << RecordCredit{"是", " R1 ", 23.16} << "R1:23.16";
    QTest::newRow("completed") << RecordCredit{"否", "R1", 35.46} << RecordCredit{"是", "R1", 23.16} << "R1:23.16";
    QTest::newRow("saved again") << RecordCredit{"是", "R1", 23.16} << RecordCredit{"是", "r1", 23.16} << "";
    QTest::newRow("tare corrected") << RecordCredit{"是", "R1", 23.16} << RecordCredit{"是", "R1", 22.16} << "R1:-1";
    QTest::newRow("moved") << RecordCredit{"是", "R1", 23.16} << RecordCredit{"是", "R2", 23.16} << "R1:-23.16 R2:23.16";
    QTest::newRow("task number removed") << RecordCredit{"是", "R1", 23.16} << RecordCredit{"是", " ", 23.16}
                                         << "R1:-23.16";
    QTest::newRow("net 0") << none << RecordCredit{"是", "R1", 0} << "";
    QTest::newRow("deleted") << RecordCredit{"是", "R1", 23.16} << none << "R1:-23.16";
    QTest::newRow("deleted, open") << RecordCredit{"否", "R1", 23.16} << none << "";
  }
  void changes() {
    QFETCH(RecordCredit, before);
    QFETCH(RecordCredit, after);
    QFETCH(QString, changes);
    QCOMPARE(Text(PlanLedger::Changes(before, after)), changes);
  }

  void statements() {
    QCOMPARE(PlanLedger::CreditSql({"R'1", 23.16}),
             QString("update dict_jhgl set wcsl=round(coalesce(wcsl,0)+23.16, 6), sfwc=case when jhsl > 0 and "
                     "round(coalesce(wcsl,0)+23.16, 6) >= jhsl then '是' else sfwc end where rwh='R''1'"));
    QCOMPARE(PlanLedger::CreditSql({"R1", -1.5}), QString("update dict_jhgl set wcsl=round(coalesce(wcsl,0)-1.5, 6) "
                                                          "where rwh='R1'"));
    QCOMPARE(PlanLedger::DoneQuantitySql(37.019999999999996), QString("37.02"));
    QCOMPARE(PlanLedger::DoneQuantitySql(0.30000000000000004), QString("0.3"));
    QCOMPARE(PlanLedger::DoneQuantitySql(-0.0000001), QString("0"));
    QCOMPARE(PlanLedger::DoneQuantitySql(1e300 * 1e300), QString("0"));
    QCOMPARE(PlanLedger::SameDoneQuantitySql(120), QString("round(coalesce(wcsl,0), 6)=120"));
  }

  // Credits one after another on a plan of planned quantity jhsl that starts at wcsl: the done
  // quantity is stored exactly at the ledger's decimals, and the flag follows the stored
  // quantities (an amount taken back leaves it).
  void credits_data() {
    QTest::addColumn<QString>("jhsl");
    QTest::addColumn<QString>("start");  // wcsl/sfwc
    QTest::addColumn<QList<double>>("amounts");
    QTest::addColumn<QString>("stored");  // exact wcsl, then sfwc
    QTest::newRow("12.34 × 3") << "100" << "null/否" << QList<double>{12.34, 12.34, 12.34} << "37.02 否";
    QTest::newRow("0.1 + 0.2") << "100" << "0/否" << QList<double>{0.1, 0.2} << "0.3 否";
    QTest::newRow("reaches") << "100" << "90/否" << QList<double>{10} << "100 是";
    QTest::newRow("passes") << "100" << "90/否" << QList<double>{15.5} << "105.5 是";
    QTest::newRow("short") << "100" << "90/否" << QList<double>{9.99} << "99.99 否";
    QTest::newRow("no planned quantity") << "null" << "0/否" << QList<double>{5} << "5 否";
    QTest::newRow("planned 0") << "0" << "0/否" << QList<double>{5} << "5 否";
    QTest::newRow("taken back") << "100" << "100/是" << QList<double>{-10} << "90 是";
    QTest::newRow("taken back, flag left") << "100" << "120/否" << QList<double>{-10} << "110 否";
  }
  void credits() {
    QFETCH(QString, jhsl);
    QFETCH(QString, start);
    QFETCH(QList<double>, amounts);
    QFETCH(QString, stored);
    const QStringList s = start.split('/');
    fx.Exec("insert into dict_jhgl (rwh, jhsl, wcsl, sfwc) values ('R1', " + jhsl + ", " + s[0] + ", " + QuotedStr(s[1]) +
            ")");
    fx.Exec("insert into dict_jhgl (rwh, jhsl, wcsl, sfwc) values ('R2', 1, 0, '否')");
    for (double a : amounts) {
      if (a > 0)
        Credit({}, {"是", "R1", a});
      else
        Credit({"是", "R1", -a}, {});
    }
    const QStringList expected = stored.split(' ');
    QCOMPARE(Plan("R1", expected[0]), "1 " + expected[1]);
    QCOMPARE(Plan("R2", "0"), QString("1 否"));  // another plan is untouched
  }

  // The plan panel read the plan at done 0 of 100, so the screen expects 60 of 100; another
  // station credits 60 before this save. The save completes the plan: the ledger decides
  // from the quantities stored, not from what the screen read.
  void completionRace() {
    fx.Exec("insert into dict_jhgl (rwh, jhsl, wcsl, sfwc) values ('R1', 100, 0, '否')");
    Tfwczyw form;
    fx.Boxes().Reset();  // the creation's port-settings notes
    form.Session().SetCurTicketNo(ReserveTicketNo(QStringLiteral("1")));
    form.ui->db_by10->setText(form.Session().CurTicketNo());
    form.ui->db_biahao->setEditText("沪A12345");
    form.ui->db_maozhong->setText("70");
    form.ui->db_pizhong->setText("10");
    form.ui->db_ranwuhao->setText("R1");
    form.ui->ed_rwh->setText("R1");
    WeighingSession::PlanFigures plan = form.Session().Plan();
    plan.quantity = "100";
    plan.done = "0";
    plan.reached = "1";  // 0 + 60 of 100, as the screen computed it
    form.Session().SetPlan(plan);
    Credit({}, {"是", "R1", 60});  // the other station
    form.ToolButton8Click();
    QVERIFY2(form.LastSaveStored, qPrintable(fx.Boxes().Texts().join('|')));
    QCOMPARE(Plan("R1", "120"), QString("1 是"));
  }

  // Deleting complete weighings takes their nets back from their plans, in the delete's own
  // transaction; an open weighing has credited nothing.
  void deleteTakesBack() {
    fx.Exec("insert into t_meun_gn_t (允许, 代码, 操作员代码) values ('√', '107', '0001')");
    fx.Exec("insert into dict_jhgl (rwh, jhsl, wcsl, sfwc) values ('R1', 100, 50, '否')");
    fx.Exec("insert into dict_jhgl (rwh, jhsl, wcsl, sfwc) values ('R2', 30, 33.16, '是')");
    fx.Exec("insert into DICT_CZJL (czrq, bdh, ch, sfwc, jz, rwh) values ('2026-12-13', 'T1', '沪A1', '是', 33.16, 'R1')");
    fx.Exec("insert into DICT_CZJL (czrq, bdh, ch, sfwc, jz, rwh) values ('2026-12-13', 'T2', '沪A2', '否', 35.46, 'R1')");
    fx.Exec("insert into DICT_CZJL (czrq, bdh, ch, sfwc, jz, rwh) values ('2026-12-13', 'T3', '沪A3', '是', 33.16, 'r2')");
    Tfwczyw form;
    fx.Boxes().Reset();  // the creation's port-settings notes
    TDBGrid* grid = form.ui->suiDBGrid2;
    grid->SetMultiSelect(true);
    grid->selectAll();
    fx.Boxes().Answer(IDYES);
    form.ToolButton6Click();
    QCOMPARE(fx.Boxes().Texts().value(1), QString("已删除3条称重记录（磅单号：T3、T2、T1）。"));
    QCOMPARE(Plan("R1", "16.84"), QString("1 否"));
    QCOMPARE(Plan("R2", "0"), QString("1 是"));
  }
};

QTEST_MAIN(TstPlanLedger)
#include "tst_planledger.moc"
