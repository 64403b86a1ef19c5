// A weighing as the operator does it, through the screen's own handlers: the vehicle typed
// and Enter, the live weight taken, 保存; the same vehicle back empty, its open record found,
// the tare taken, 保存; and a vehicle with a stored tare done in one weighing. The record ends
// complete with its net, settlement weight in capitals and amount, and its plan grows by the
// net once.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "platform/capture/RecordingCaptureCard.h"
#include "platform/db/Quote.h"
#include "platform/shell/Clock.h"
#include "platform/ui/ModalHost.h"
#include "shell/UnitDM.h"
#include "shell/mdPublic.h"
#include "station/czyw.h"
#include "station/czywIndicator.h"
#include "tests/support/StationSettingsEdit.h"
#include "tests/support/TestFixture.h"
#include "ui_czyw.h"

using namespace mdPublic;

namespace {
// Runs what a save left queued: the cameras' wait and the print after it.
void Settle() { QCoreApplication::processEvents(); }
}  // namespace

class TstWeighingFlow : public QObject {
  Q_OBJECT
  TestFixture fx;
  std::unique_ptr<Tfwczyw> form;
  Ui::Tfwczyw* ui() { return form->ui; }

  void Right(const char* code) {
    fx.Exec(QStringLiteral("insert into t_meun_gn_t (允许, 代码, 操作员代码) values ('√', ") + QuotedStr(code) +
            QStringLiteral(", '0001')"));
  }
  QString Row(const QString& column, const QString& ticket) {
    return fx.Scalar("select " + column + " from DICT_CZJL where bdh=" + QuotedStr(ticket));
  }
  // The vehicle typed and Enter, as at the scale.
  void Vehicle(const QString& vehicle) {
    ui()->db_biahao->setEditText(vehicle);
    QTest::keyClick(ui()->db_biahao->lineEdit(), Qt::Key_Return);
  }
  // The indicator shows a weight and the operator presses 取重量.
  void TakeWeight(const QString& live) {
    ui()->Edit14->setText(live);
    ui()->rb_qzl->click();
  }

 private slots:
  void init() {
    if (!fx.Init()) return;
    SetModalTestMode(true);
    czyw::ResetStationState();
    CurOp.CurOpNo = QStringLiteral("0001");
    CurOp.CurOpName = QStringLiteral("张三");
    Right("101");
    fx.Exec("insert into dict_jhgl (rwh, jhsl, wcsl, sfwc) values ('R1', 100, 0, '否')");
    ThisStation.LocParaType = QStringLiteral("3");  // no layout file: every field as designed
    form = std::make_unique<Tfwczyw>();
    ThisStation.LocParaType = QStringLiteral("1");  // one indicator
    EditSettings([](StationSettings& s) {
      s.weighingsPerRecord = StationSettings::WeighingsPerRecord::Two;
      s.keepScreenInfo = StationSettings::KeepScreenInfo::ClearEntries;
      s.weightDecimals = s.priceDecimals = s.amountPrecision = {QStringLiteral("2"), 2};
      s.pricingFormula = StationSettings::PricingFormula::Net;
    });
    form->Session().SetPricePerTon(QStringLiteral("20"));
    EditSettings([](StationSettings& s) {
      s.minCharge.clear();
      s.startWeight = 2;
    });
    SetLocPara("hw", "0");
    form->Cycle().VehicleInPosition = form->Cycle().VehicleInPosition2 = true;
    fx.Boxes().Reset();  // creation asks for the port settings that the test folder lacks
  }
  void cleanup() {
    form.reset();
    ResetModalHost();
    czyw::ResetStationState();
    fx.Cleanup();
  }

  void twoWeighingsCreditThePlanOnce() {
    RecordingCaptureCard card;
    Vehicle("沪A11111");
    const QString ticket = form->Session().CurTicketNo();
    QVERIFY(!ticket.isEmpty());
    QCOMPARE(ui()->db_by10->text(), ticket);
    ui()->db_ranwuhao->setText("R1");  // the plan picked for the vehicle
    TakeWeight("35.46");
    QCOMPARE(ui()->db_maozhong->text().trimmed(), QString("35.46"));
    ui()->ToolButton8->click();
    Settle();
    QVERIFY2(fx.Boxes().Texts().isEmpty(), qPrintable(fx.Boxes().Texts().join('|')));
    QCOMPARE(Row("sfwc", ticket), QString("否"));
    QCOMPARE(Row("rwh", ticket), QString("R1"));
    QCOMPARE(fx.Scalar("select wcsl from dict_jhgl where rwh='R1'"), QString("0"));  // a first weighing credits nothing

    // The vehicle comes back empty: its open record is loaded with its plan.
    TestClock::Advance(15 * 60 * 1000);
    Vehicle("沪A11111");
    QCOMPARE(ui()->Edit42->text(), ticket);
    QCOMPARE(ui()->db_maozhong->text().trimmed(), QString("35.46"));
    QCOMPARE(ui()->db_ranwuhao->text(), QString("R1"));
    ui()->db_danjia->setText("20");  // the unit price typed (right 104 not needed to read it)
    TakeWeight("12.3");
    QCOMPARE(ui()->db_jine->text().trimmed(), QString("463.20"));
    QCOMPARE(ui()->db_pizhong->text().trimmed(), QString("12.30"));
    QCOMPARE(ui()->db_jinzhong->text().trimmed(), QString("23.16"));
    ui()->ToolButton8->click();
    Settle();
    QVERIFY2(fx.Boxes().Texts().isEmpty(), qPrintable(fx.Boxes().Texts().join('|')));
    QCOMPARE(fx.Scalar("select count(*) from DICT_CZJL"), QString("1"));
    QCOMPARE(Row("sfwc", ticket), QString("是"));
    QCOMPARE(Row("jz", ticket), QString("23.16"));
    QCOMPARE(Row("je", ticket), QString("463.2"));
    QCOMPARE(fx.Scalar("select wcsl from dict_jhgl where rwh='R1'"), QString("23.16"));
    QCOMPARE(card.calls.size(), 8);  // four pictures at each weighing

    // Saved again from today's list without a change: the plan keeps its credit.
    Vehicle(QString());
    ui()->Edit42->setText(ticket);
    ui()->db_biahao->setEditText("沪A11111");
    ui()->db_maozhong->setText("35.46");
    ui()->db_pizhong->setText("12.3");
    ui()->db_ranwuhao->setText("R1");
    ui()->ToolButton8->click();
    Settle();
    QCOMPARE(fx.Scalar("select wcsl from dict_jhgl where rwh='R1'"), QString("23.16"));
    QCOMPARE(DM->qryOpenDs->RecordCount(), 1);  // today's list shows it
  }

  void storedTareIsOneWeighing() {
    EditSettings([](StationSettings& s) { s.weighingsPerRecord = StationSettings::WeighingsPerRecord::One; });
    fx.Exec("insert into dict_pz (bh, pz, jlsj) values ('沪B22222', '10', '2026-12-01 08:00:00')");
    Vehicle("沪B22222");
    QCOMPARE(ui()->db_pizhong->text().trimmed(), QString("10"));
    const QString ticket = form->Session().CurTicketNo();
    TakeWeight("30");
    QCOMPARE(ui()->db_maozhong->text().trimmed(), QString("30.00"));
    ui()->ToolButton8->click();
    Settle();
    QVERIFY2(fx.Boxes().Texts().isEmpty(), qPrintable(fx.Boxes().Texts().join('|')));
    QCOMPARE(Row("sfwc", ticket), QString("是"));
    QCOMPARE(Row("jz", ticket), QString("20"));
  }
};

QTEST_MAIN(TstWeighingFlow)
#include "tst_weighingflow.moc"
