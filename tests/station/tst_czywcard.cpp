// The unattended weighing cycle on the weighing screen: card reads (bad frames, ignored cards,
// unknown cards, the plan fill, the card's open record, bare cards, the side order), the
// card number kept to the card's own weighing, a card lookup without the database, the
// manual read, the barrier buttons, the box timers and replies, one command sequence at a
// time, the timers switched on by the layout file, and steps 1 to 5 of a carded vehicle
// through pseudo-terminals.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <memory>
#include <optional>
#include <utility>

#include "platform/capture/RecordingCaptureCard.h"
#include "platform/db/DbError.h"
#include "platform/db/Quote.h"
#include "platform/ini/IniFile.h"
#include "platform/report/Report.h"
#include "platform/report/ReportTemplate.h"
#include "platform/serial/Comm.h"
#include "platform/shell/Clock.h"
#include "platform/shell/ProgramDir.h"
#include "platform/text/Convert.h"
#include "platform/text/Format.h"
#include "platform/ui/Colors.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalHost.h"
#include "platform/voice/Voice.h"
#include "shell/LocPara.h"
#include "shell/UnitDM.h"
#include "shell/dmpas.h"
#include "shell/mdPublic.h"
#include "station/LayoutStore.h"
#include "station/TicketNo.h"
#include "station/czyw.h"
#include "station/czywIndicator.h"
#include "tests/support/Outage.h"
#include "tests/support/PseudoTerminal.h"
#include "tests/support/StationSettingsEdit.h"
#include "tests/support/TestFixture.h"
#include "tests/support/TicketTemplate.h"
#include "ui_czyw.h"

using namespace czyw;
using namespace mdPublic;

namespace {

// Runs what a save left queued: the cameras' wait and the print after it.
void Settle() { QCoreApplication::processEvents(); }
constexpr int kWaitMs = 5000;
const QString kCard = QStringLiteral("12345678");
QByteArray Frame(const QByteArray& card) { return "\x02" + card + "\x03"; }

QString ErrorLog() { return ReadGbkFile(ProgramPath(QStringLiteral("ErrorLog.txt"))); }

QStringList LogLines(QTextEdit* log) {
  const QString text = log->toPlainText();
  return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

QColor Lamp(QLineEdit* lamp) { return lamp->palette().color(QPalette::Base); }

const QColor kWhite = ColorFromTColor(clWhite);
const QColor kRed = ColorFromTColor(clRed);
}  // namespace

class TestCzywCard : public QObject {
  Q_OBJECT

  TestFixture fx;
  std::unique_ptr<Tfwczyw> form;
  PseudoTerminal box;
  QStringList spoken;  // "text|flags" per Speak
  bool speakResult = true;
  Ui::Tfwczyw* ui() { return form->ui; }
  IndicatorChannel& Indicator(int n) { return form->Indicator(n); }
  CycleState& Cycle() { return form->Cycle(); }
  WeighingSession& session() { return form->Session(); }
  // A side as the station's texts name it: "0" none, "1", "2".
  static QString SideText(WeighingSession::Side side) {
    if (side == WeighingSession::Side::None) return QStringLiteral("0");
    return side == WeighingSession::Side::One ? QStringLiteral("1") : QStringLiteral("2");
  }
  // The cycle's flags in the same short form: "1" set, "0" not; an exit "0" none, "1"
  // pending, "2" done.
  static QString Code(bool flag) { return flag ? QStringLiteral("1") : QStringLiteral("0"); }
  static QString Code(CycleState::Exit exit) {
    if (exit == CycleState::Exit::None) return QStringLiteral("0");
    return exit == CycleState::Exit::Pending ? QStringLiteral("1") : QStringLiteral("2");
  }

  void Infor(const QString& code, const QString& value) {
    fx.Exec(QStringLiteral("delete from InforCode where Code=") + QuotedStr(code));
    fx.Exec(QStringLiteral("insert into InforCode (Code, Infor) values (%1, %2)").arg(QuotedStr(code), QuotedStr(value)));
  }
  // A plan of a card, its vehicle and task number, with every field the fill shows.
  void Plan(const QString& kh, const QString& ch, const QString& rwh) {
    fx.Exec(QStringLiteral("insert into dict_jhgl (kh, ch, jsy, jhdh, rwh, ywlb, hwmc, gg, jhdj, ghdw, shdw, hzmc, jhsl, "
                           "wcsl, sfwc) values (%1, %2, '李四', 'P1', %3, '采购', '煤', '块', 7.5, '甲厂', '乙厂', "
                           "'H1', 100, 0, '否')")
                .arg(QuotedStr(kh), QuotedStr(ch), QuotedStr(rwh)));
  }
  // The plans of the read-only functions (one set-up for all of them on the shared database):
  // the card's, and one without a card (empty kh).
  void SharedPlans() {
    fx.SetUp([&] {
      Plan(kCard, QStringLiteral("沪A12345"), QStringLiteral("R1"));
      Plan(QString(), QStringLiteral("沪E00000"), QStringLiteral("R0"));
    });
  }
  QString Column(const QString& column, const QString& ticket) {
    return fx.Scalar("select " + column + " from DICT_CZJL where bdh=" + QuotedStr(ticket));
  }
  // 取重量 of the live weight, as the unattended cycle clicks it on a one-indicator station.
  void Take(const QString& weight) {
    ui()->Edit14->setText(weight);
    ui()->rb_qzl->click();
  }
  // The settings of a station that weighs with cards: two weighings, the weight right, the
  // ticket numbers by date, one indicator.
  void WeighingStation() {
    fx.Exec("insert into t_meun_gn_t (允许, 代码, 操作员代码) values ('√', '101', '0001')");
    Plan(kCard, QStringLiteral("沪A12345"), QStringLiteral("R1"));
    Infor(QStringLiteral("0415"), QStringLiteral("1"));
    EditSettings([](StationSettings& s) {
      s.weightDecimals = s.priceDecimals = s.amountPrecision = {QStringLiteral("2"), 2};
      s.pricingFormula = StationSettings::PricingFormula::Net;
    });
    form->Session().SetPricePerTon(QStringLiteral("0"));
    ThisStation.LocParaType = QStringLiteral("1");
  }
  int ErrorEntries(const QString& logBefore, const QString& label) {
    return int(ErrorLog().mid(logBefore.size()).count(label));
  }
  // Bytes the box received so far.
  // Runs the box's queued steps (bytes, log lines, pauses) to their end.
  void SettleBox() {
    for (int i = 0; i < 10000 && form->BoxBusy(); ++i) QCoreApplication::processEvents();
  }
  // Until the box's steps have run and the cycle's save (its cameras' wait, its print) has
  // ended.
  void SettleSave() {
    for (int i = 0; i < 10000 && (form->BoxBusy() || form->SaveBusy() || form->AutoCycle().Saving()); ++i)
      QCoreApplication::processEvents();
    SettleBox();
  }
  QByteArray BoxBytes() {
    SettleBox();
    return box.ReadAvailable();
  }

  // Screen state set by the key=value items: timeout, cw1, cw2 (a card waits at that side;
  // no value), c1, c2 (ages of the card reads in seconds, "unset"), s1, s2 (ages of the close
  // timers), left (age of LastOnScaleTime), live, vehicle, auto, auto2 ("weighed"), entry, hw,
  // vip, vip2 ("clear" or "blocked"), manual ("held" by a button or "released" by a reading),
  // ep1, ep2 ("pending"), box1.
  void Apply(const QStringList& items) {
    auto age = [](const QString& v) { return v == "unset" ? SteadyTime() : SteadyTime::Now().AddMs(-v.toLongLong() * 1000); };
    auto number = [](const QString& v) -> std::optional<double> {
      double n = 0;
      if (!TryStrToFloat(v, n)) return std::nullopt;
      return n;
    };
    for (const QString& item : items) {
      const QString key = item.section('=', 0, 0), v = item.section('=', 1);
      if (key == "timeout")
        // The time-out as the station holds it: none read (empty, or no number) is two
        // minutes, below 61 s one minute.
        EditSettings([&](StationSettings& s) {
          s.barrierTimeoutSeconds = !number(v) ? 120 : *number(v) < 61 ? 60 : *number(v);
        });
      else if (item == "cw1") Cycle().SetPassage(1, czyw::CycleState::Passage::Expected);
      else if (item == "cw2") Cycle().SetPassage(2, czyw::CycleState::Passage::Expected);
      else if (key == "c1") Cycle().CardReadTime1 = age(v);
      else if (key == "c2") Cycle().CardReadTime2 = age(v);
      else if (key == "s1") Cycle().CardTime1 = age(v);
      else if (key == "s2") Cycle().CardTime2 = age(v);
      else if (key == "left") Indicator(1).LastOnScaleTime = age(v);
      else if (key == "live") ui()->Edit14->setText(v);
      else if (key == "vehicle") ui()->db_biahao->setEditText(v);
      else if (item == "auto=weighed") Indicator(1).AutoWeighState = IndicatorChannel::AutoWeigh::Weighed;
      else if (item == "auto2=weighed") Indicator(2).AutoWeighState = IndicatorChannel::AutoWeigh::Weighed;
      else if (key == "entry") session().SetEntrySide(WeighingSession::SideOf(v));
      else if (key == "hw") SetLocPara("hw", v);
      else if (item == "vip=blocked") Cycle().VehicleInPosition = false;
      else if (item == "vip2=blocked") Cycle().VehicleInPosition2 = false;
      else if (item == "vip2=clear") Cycle().VehicleInPosition2 = true;
      else if (item == "manual=held") Cycle().ManualBarrierFlag = true;
      else if (item == "manual=released") Cycle().ManualBarrierFlag = false;
      else if (item == "ep1=pending") Cycle().SetPassage(1, czyw::CycleState::Passage::ExitOpen);
      else if (item == "ep2=pending") Cycle().SetPassage(2, czyw::CycleState::Passage::ExitOpen);
      else if (key == "box1") SetLocPara("kzx1", v);
      else if (key == "start") EditSettings([&](StationSettings& s) { s.startWeight = number(v); });
      else if (key == "hwrg") SetLocPara("hwrg", v);
      else QFAIL(qPrintable("unknown item " + item));
    }
  }

 private slots:
  void initTestCase() {
    fx.ReadOnlyFunctions({"badFrames", "ignored", "unknownCard", "buttons", "timer4", "timer5", "timer6", "replies",
                          "logClearedPastFifteen"});
    voice::SetSpeakHook([this](const QString& text, int flags) {
      spoken << text + "|" + QString::number(flags);
      return speakResult;
    });
  }
  void cleanupTestCase() { voice::SetSpeakHook(nullptr); }

  void init() {
    if (!fx.Init()) return;
    SetModalTestMode(true);
    ResetStationState();
    CurOp.CurOpNo = QStringLiteral("0001");
    CurOp.CurOpName = QStringLiteral("张三");
    ThisStation.LocParaType = QStringLiteral("3");  // no layout: every component as designed
    form = std::make_unique<Tfwczyw>();
    PortSettings.Block(3).ValidNumber = 9;
    PortSettings.Block(4).ValidNumber = 9;
    EditSettings([](StationSettings& s) {
      s.useBox1 = s.useBox2 = StationSettings::Switch::On;
      s.useInfrared = StationSettings::Switch::Off;
      s.barrierDownWeight = 1;
      s.startWeight = 5;
      s.weighingsPerRecord = StationSettings::WeighingsPerRecord::Two;
      s.voiceText5 = QStringLiteral("请刷卡");
    });
    Cycle().ManualBarrierFlag = false;
    Indicator(1).AutoWeighState = Indicator(2).AutoWeighState = IndicatorChannel::AutoWeigh::Ready;
    session().SetEntrySide(WeighingSession::Side::None);
    session().SetCurrentScale(WeighingSession::Side::None);
    Cycle().VehicleInPosition = Cycle().VehicleInPosition2 = true;
    ui()->Edit14->setText(QStringLiteral("0.00"));
    ui()->me_mx->clear();
    QVERIFY(box.IsValid());
    form->Comm5->CommName = box.SlavePath();
    QVERIFY2(form->Comm5->StartComm(), qPrintable(form->Comm5->ErrorString()));
    BoxBytes();
    spoken.clear();
    speakResult = true;
    fx.Boxes().Reset();
  }

  void cleanup() {
    form.reset();
    ResetModalHost();
    SetFileDialogHandler(nullptr);
    ResetGlobals();
    ResetStationState();
    fx.Cleanup();
  }

  // A block that holds no plain card number changes nothing and is logged once, in hex; a
  // plan without a card (empty kh) is never found by line noise.
  void badFrames_data() {
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<int>("validNumber");
    QTest::addColumn<int>("receiveNumber");
    QTest::addColumn<QString>("hex");
    QTest::newRow("quote") << Frame("1234'567") << 9 << 0 << "02 31 32 33 34 27";
    QTest::newRow("inner blank") << Frame("1234 567") << 9 << 0 << "02 31 32 33 34 20";
    QTest::newRow("NUL") << Frame(QByteArray("1234\0" "567", 8)) << 9 << 0 << "34 00 35";
    QTest::newRow("byte B0h") << Frame("1234\xb0" "567") << 9 << 0 << "34 B0 35";
    QTest::newRow("ReceiveNumber 51") << Frame("12345678") << 9 << 51 << "02 31";
    QTest::newRow("ValidNumber 1") << Frame("12345678") << 1 << 0 << "02 31";
    QTest::newRow("only blanks") << Frame("        ") << 9 << 0 << "02 20";
  }
  void badFrames() {
    QFETCH(QByteArray, block);
    QFETCH(int, validNumber);
    QFETCH(int, receiveNumber);
    QFETCH(QString, hex);
    SharedPlans();
    PortSettings.Block(3).ValidNumber = quint8(validNumber);
    PortSettings.Block(3).ReceiveNumber = quint8(receiveNumber);
    ui()->db_by9->setText(QStringLiteral("before"));
    ui()->db_biahao->setEditText(QStringLiteral("沪A1"));
    Cycle().CardNo = QStringLiteral("old");
    const QString before = ErrorLog();

    form->Comm3ReceiveData(block);
    SettleBox();

    QCOMPARE(ui()->db_by9->text(), QStringLiteral("before"));
    QCOMPARE(ui()->db_biahao->currentText(), QStringLiteral("沪A1"));
    QCOMPARE(Cycle().CardNo, QStringLiteral("old"));
    QVERIFY(!Cycle().CardWaiting(1));
    QCOMPARE(session().EntrySide(), WeighingSession::Side::None);
    QVERIFY(spoken.isEmpty());
    QCOMPARE(BoxBytes(), QByteArray());
    QCOMPARE(ErrorEntries(before, "Tfwczyw=>Comm3ReceiveData"), 1);
    const QString log = ErrorLog().mid(before.size());
    QVERIFY2(log.contains(QStringLiteral("1号读卡器")) && log.contains(hex), qPrintable(log));
  }

  // A good card is ignored while the vehicle on the scale has been weighed, while the scale
  // holds more than the empty limit, or while a weight cannot be read.
  void ignored_data() {
    QTest::addColumn<int>("side");
    QTest::addColumn<QStringList>("state");
    QTest::newRow("side 1 weighed") << 1 << QStringList{"auto=weighed"};
    QTest::newRow("side 2 weighed") << 2 << QStringList{"auto2=weighed"};
    QTest::newRow("above the empty limit") << 1 << QStringList{"live=1.01"};
    QTest::newRow("live weight no number") << 1 << QStringList{"live=abc"};
    // A silent indicator or one whose port did not open: no barrier opens for a card.
    QTest::newRow("side 1, no reading") << 1 << QStringList{"live=" + czyw::kNoReadingText};
    QTest::newRow("side 2, no reading") << 2 << QStringList{"live=" + czyw::kNoReadingText};
    QTest::newRow("empty limit no number") << 2 << QStringList{"hwrg=abc"};
  }
  void ignored() {
    QFETCH(int, side);
    QFETCH(QStringList, state);
    SharedPlans();
    Apply(state);
    ui()->db_by9->setText(QStringLiteral("before"));
    if (side == 1) form->Comm3ReceiveData(Frame(kCard.toLatin1()));
    else form->Comm4ReceiveData(Frame(kCard.toLatin1()));
    QCOMPARE(ui()->db_by9->text(), QStringLiteral("before"));
    QCOMPARE(ui()->db_biahao->currentText(), QString());
    QCOMPARE(Code(Cycle().CardWaiting(1)) + Code(Cycle().CardWaiting(2)), QStringLiteral("00"));
    QVERIFY(spoken.isEmpty());
    QCOMPARE(BoxBytes(), QByteArray());
  }

  // No plan holds the card: voice text 5, asynchronously; only the spare field changes. A
  // voice that cannot speak is logged.
  void unknownCard() {
    ui()->db_biahao->setEditText(QStringLiteral("沪A1"));
    form->Comm3ReceiveData(Frame("00A1B2C3"));
    SettleBox();
    QCOMPARE(spoken, QStringList{"请刷卡|1"});
    QCOMPARE(ui()->db_by9->text(), QStringLiteral("00A1B2C3"));
    QCOMPARE(Cycle().CardNo, QStringLiteral("00A1B2C3"));
    QCOMPARE(ui()->db_biahao->currentText(), QStringLiteral("沪A1"));
    QVERIFY(!Cycle().CardWaiting(1));
    QCOMPARE(BoxBytes(), QByteArray());

    const QString before = ErrorLog();
    speakResult = false;
    form->Comm3ReceiveData(Frame("00A1B2C4"));
    SettleBox();
    QCOMPARE(ErrorEntries(before, "Tfwczyw=>SpVoice1"), 1);
  }

  // One weighing with the stored tare: the tare, the plan, the task number kept, a ticket
  // reserved, light 1 green, 300 ms, barrier 1 up.
  void storedTareCard() {
    Plan(kCard, QStringLiteral("沪A12345"), QStringLiteral("R1"));
    fx.Exec("insert into dict_pz (bh, pz, jlsj) values ('沪A12345', '10.5', '2026-12-01 08:00:00')");
    Infor(QStringLiteral("0415"), QStringLiteral("1"));
    EditSettings([](StationSettings& s) { s.weighingsPerRecord = StationSettings::WeighingsPerRecord::One; });
    ui()->db_maozhong->setText(QStringLiteral("33"));
    const qint64 paused = TestClock::PausedMs();

    form->Comm3ReceiveData(Frame(kCard.toLatin1()));
    SettleBox();

    QCOMPARE(ui()->db_by9->text(), kCard);
    QCOMPARE(ui()->db_pizhong->text(), QStringLiteral("10.5"));
    QCOMPARE(ui()->db_maozhong->text(), QString());
    QCOMPARE(ui()->db_biahao->currentText(), QStringLiteral("沪A12345"));
    QCOMPARE(ui()->db_jiashiyuan->currentText(), QStringLiteral("李四"));
    QCOMPARE(ui()->db_pinming->currentText(), QStringLiteral("煤"));
    QCOMPARE(ui()->db_ninzen->text(), QStringLiteral("7.5"));
    QCOMPARE(ui()->db_thdw->currentText(), QStringLiteral("乙厂"));
    QCOMPARE(ui()->db_pihao->currentText(), QStringLiteral("H1"));
    QCOMPARE(ui()->db_jhdh->text(), QString());  // the plan number is cleared
    QCOMPARE(ui()->db_ranwuhao->text(), QStringLiteral("R1"));
    QCOMPARE(ui()->ed_rwh->text(), QStringLiteral("R1"));
    QVERIFY(!session().CurTicketNo().isEmpty());
    QCOMPARE(session().CurTicketNo(), ReserveTicketNo(QStringLiteral("1")));
    QCOMPARE(ui()->db_by10->text(), session().CurTicketNo());
    QCOMPARE(session().LastTicketNo(), session().CurTicketNo());
    QCOMPARE(session().WeighingNo(), WeighingSession::Pass::First);
    QCOMPARE(Cycle().CardVehicleNo, QStringLiteral("沪A12345"));
    QCOMPARE(Code(Cycle().CardWaiting(1)) + Code(Cycle().CardWaiting(2)) + SideText(session().EntrySide()),
             QStringLiteral("101"));
    QCOMPARE(Cycle().CardTime1, Cycle().CardReadTime1);
    // The entry opens with the raise button's bytes, none of its state: no exit is marked and
    // the box timer is not held back.
    QCOMPARE(SideText(session().CurrentScale()) + Code(Cycle().ExitPending(1)) + Code(Cycle().ExitPending(2)) +
                 Code(Cycle().ManualBarrierFlag),
             QStringLiteral("1000"));
    QCOMPARE(BoxBytes(), QByteArray("1Q"));
    QCOMPARE(LogLines(ui()->me_mx), (QStringList{"I#绿灯亮 ", "I#拦道器开 "}));
    QCOMPARE(TestClock::PausedMs() - paused, qint64(340));
  }

  // Two weighings: the first card starts a record from the plan; saved, the same card loads
  // it for its second weighing; completed, the card starts a new record. The plan is
  // credited once, by the record's own task number.
  void twoWeighingsByCard() {
    RecordingCaptureCard camera;
    fx.Exec("insert into t_meun_gn_t (允许, 代码, 操作员代码) values ('√', '101', '0001')");
    Plan(kCard, QStringLiteral("沪A12345"), QStringLiteral("R1"));
    Infor(QStringLiteral("0415"), QStringLiteral("1"));
    EditSettings([](StationSettings& s) { s.keepScreenInfo = StationSettings::KeepScreenInfo::ClearEntries; });
    EditSettings([](StationSettings& s) {
      s.weightDecimals = s.priceDecimals = s.amountPrecision = {QStringLiteral("2"), 2};
      s.pricingFormula = StationSettings::PricingFormula::Net;
    });
    form->Session().SetPricePerTon(QStringLiteral("0"));
    ThisStation.LocParaType = QStringLiteral("1");
    const QByteArray frame = Frame(kCard.toLatin1());

    form->Comm3ReceiveData(frame);
    SettleBox();
    const QString first = session().CurTicketNo();
    QVERIFY(!first.isEmpty());
    QCOMPARE(ui()->db_ranwuhao->text(), QStringLiteral("R1"));
    ui()->Edit14->setText(QStringLiteral("30"));
    ui()->rb_qzl->click();
    ui()->ToolButton8->click();
    Settle();
    QVERIFY2(fx.Boxes().Texts().isEmpty(), qPrintable(fx.Boxes().Texts().join('|')));
    QCOMPARE(fx.Scalar("select by9 from DICT_CZJL where bdh=" + QuotedStr(first)), kCard);
    QCOMPARE(fx.Scalar("select rwh from DICT_CZJL where bdh=" + QuotedStr(first)), QStringLiteral("R1"));

    ui()->Edit14->setText(QStringLiteral("0"));
    form->Comm3ReceiveData(frame);
    SettleBox();
    QCOMPARE(session().WeighingNo(), WeighingSession::Pass::Second);
    QCOMPARE(ui()->Edit42->text(), first);
    QCOMPARE(session().CurTicketNo(), first);
    QCOMPARE(ui()->db_by10->text(), first);
    QCOMPARE(ui()->db_maozhong->text(), QStringLiteral("   30.00"));
    QCOMPARE(ui()->db_ranwuhao->text(), QStringLiteral("R1"));
    ui()->Edit14->setText(QStringLiteral("12"));
    ui()->rb_qzl->click();
    ui()->ToolButton8->click();
    Settle();
    QCOMPARE(fx.Scalar("select sfwc from DICT_CZJL where bdh=" + QuotedStr(first)), QStringLiteral("是"));
    QCOMPARE(fx.Scalar("select wcsl from dict_jhgl where rwh='R1'"), QStringLiteral("18"));

    ui()->Edit14->setText(QStringLiteral("0"));
    form->Comm3ReceiveData(frame);
    SettleBox();
    QCOMPARE(session().WeighingNo(), WeighingSession::Pass::First);
    QCOMPARE(ui()->Edit42->text(), QString());
    QCOMPARE(ui()->db_maozhong->text(), QString());
    QCOMPARE(ui()->db_pizhong->text(), QString());
    QVERIFY(!session().CurTicketNo().isEmpty() && session().CurTicketNo() != first);
    QCOMPARE(fx.Scalar("select count(*) from DICT_CZJL"), QStringLiteral("1"));
  }

  // A card weighing, then (after 新增(放弃) or straight after its save) a typed vehicle weighed
  // and printed, then the card again: each record holds its own vehicle's weights, and the
  // card number is stored with the card's record only. The card's second pass completes its
  // own record, never the typed vehicle's open one.
  void cardWeighingOwnRecord_data() {
    QTest::addColumn<QString>("keep");  // 0409: keep the entries after a save
    QTest::addColumn<bool>("abandon");  // 新增(放弃) before the typed vehicle
    QTest::newRow("keep entries, 新增") << "1" << true;
    QTest::newRow("keep entries") << "1" << false;
    QTest::newRow("clear entries, 新增") << "2" << true;
    QTest::newRow("no 0409 row, 新增") << "" << true;
  }
  void cardWeighingOwnRecord() {
    QFETCH(QString, keep);
    QFETCH(bool, abandon);
    RecordingCaptureCard camera;
    WeighingStation();
    EditSettings([&](StationSettings& s) { s.keepScreenInfo = KeepScreenInfoOf(keep); });
    QVERIFY(WriteTicketTemplate(QStringLiteral("车号:[车号]")));
    const QByteArray frame = Frame(kCard.toLatin1());

    form->Comm3ReceiveData(frame);
    SettleBox();
    const QString carded = session().CurTicketNo();
    QCOMPARE(ui()->db_by9->text(), kCard);
    Take(QStringLiteral("30"));
    ui()->ToolButton8->click();
    Settle();
    QVERIFY2(fx.Boxes().Texts().isEmpty(), qPrintable(fx.Boxes().Texts().join('|')));
    QCOMPARE(Column("by9", carded), kCard);
    QCOMPARE(ui()->db_by9->text(), QString());  // gone with its weighing, whatever 0409 keeps
    QCOMPARE(ui()->db_by7->text(), QString());

    if (abandon) ui()->ToolButton5->click();
    ui()->db_biahao->setEditText(QStringLiteral("TEST003"));
    form->db_biahaoKeyDown(Qt::Key_Return);
    const QString typed = session().CurTicketNo();
    QVERIFY(!typed.isEmpty() && typed != carded);
    Take(QStringLiteral("25"));
    fx.Boxes().Answer(IDCANCEL);  // no printer: no PDF either
    ui()->ToolButton9->click();
    Settle();
    QVERIFY(form->LastSaveStored);

    ui()->Edit14->setText(QStringLiteral("0"));  // off the scale
    form->Comm3ReceiveData(frame);
    SettleBox();
    QCOMPARE(ui()->Edit42->text(), carded);
    Take(QStringLiteral("12"));
    fx.Boxes().Reset();
    ui()->ToolButton8->click();
    Settle();
    QVERIFY2(fx.Boxes().Texts().isEmpty(), qPrintable(fx.Boxes().Texts().join('|')));

    QCOMPARE(fx.Scalar("select count(*) from DICT_CZJL"), QStringLiteral("2"));
    const QStringList columns{"ch", "mz", "pz", "sfwc", "by9"};
    QStringList card, vehicle;
    for (const QString& c : columns) card << Column(c, carded), vehicle << Column(c, typed);
    QCOMPARE(card, (QStringList{"沪A12345", "30", "12", "是", kCard}));
    QCOMPARE(vehicle, (QStringList{"TEST003", "25", "0", "否", ""}));
  }

  // A vehicle typed over a card's weighing is a weighing of its own: the card number leaves
  // the screen and is not stored with it, nor is a number typed into the card field.
  void typedVehicleStoresNoCard() {
    WeighingStation();
    form->Comm3ReceiveData(Frame(kCard.toLatin1()));
    SettleBox();
    QCOMPARE(ui()->db_by9->text(), kCard);
    ui()->db_biahao->setEditText(QStringLiteral("TEST003"));
    form->db_biahaoKeyDown(Qt::Key_Return);
    QCOMPARE(ui()->db_by9->text(), QString());
    QCOMPARE(ui()->db_ranwuhao->text(), QString());  // nor the card's plan
    ui()->db_by9->setText(QStringLiteral("K9"));
    Take(QStringLiteral("25"));
    ui()->ToolButton8->click();
    Settle();
    QVERIFY2(form->LastSaveStored, qPrintable(fx.Boxes().Texts().join('|')));
    QCOMPARE(fx.Scalar("select by9 from DICT_CZJL where ch='TEST003'"), QString());
  }

  // The card's lookup cannot read the database (its plan, or its open record): logged, and
  // told in a box at an attended station (unattended nobody need be at the screen), no
  // barrier opens on side 1, and until a lookup succeeds neither 取重量 nor 保存 does anything
  // but say to read the card again. Back, the card completes its open record: one record.
  void cardLookupOutage_data() {
    QTest::addColumn<int>("side");
    QTest::addColumn<bool>("planRead");  // the plan is read before the server goes
    QTest::addColumn<bool>("unattended");
    QTest::addColumn<QByteArray>("sent");
    QTest::newRow("side 1, plan") << 1 << false << false << QByteArray();
    QTest::newRow("side 1, plan, unattended") << 1 << false << true << QByteArray();
    QTest::newRow("side 1, open record") << 1 << true << false << QByteArray();
    QTest::newRow("side 2, open record") << 2 << true << false << QByteArray("2a");  // its barrier opens first
    QTest::newRow("side 2, open record, unattended") << 2 << true << true << QByteArray("2a");
  }
  void cardLookupOutage() {
    QFETCH(int, side);
    QFETCH(bool, planRead);
    QFETCH(bool, unattended);
    QFETCH(QByteArray, sent);
    RecordingCaptureCard camera;
    WeighingStation();
    if (unattended)
      EditSettings([](StationSettings& s) { s.weighMode = StationSettings::WeighMode::Automatic; });
    fx.Exec("insert into DICT_CZJL (bdh, ch, by9, sfwc, mz, pz, jz, rwh, czrq) values ('T1', '沪A12345', " +
            QuotedStr(kCard) + ", '否', 30, 0, 30, 'R1', " + QuotedStr(czyw::Today()) + ")");
    const QByteArray frame = Frame(kCard.toLatin1());
    auto read = [&] {
      if (side == 1) form->Comm3ReceiveData(frame);
      else form->Comm4ReceiveData(frame);
      SettleBox();
    };
    std::unique_ptr<CentralOutage> down;
    QMetaObject::Connection afterPlan;
    if (planRead)  // the plan's vehicle reaches the screen: the server goes right after
      afterPlan = connect(ui()->db_biahao, &QComboBox::editTextChanged, this, [&] {
        if (!down) down = std::make_unique<CentralOutage>(fx);
      });
    else
      down = std::make_unique<CentralOutage>(fx);
    const QString before = ErrorLog();

    read();
    disconnect(afterPlan);
    QVERIFY(down);
    if (unattended) {
      QVERIFY2(fx.Boxes().Texts().isEmpty(), qPrintable(fx.Boxes().Texts().join('|')));
    } else {
      QCOMPARE(fx.Boxes().Texts().size(), 1);
      QVERIFY2(fx.Boxes().Texts().first().contains(
                   QStringLiteral("卡号%1的称重记录没有查到：查询成功以前不取重量，也不保存。请稍后重新刷卡。").arg(kCard)),
               qPrintable(fx.Boxes().Texts().first()));
      fx.Boxes().Reset();
    }
    QCOMPARE(ErrorEntries(before, "Tfwczyw=>FillFromCardPlan"), 1);
    QCOMPARE(BoxBytes(), sent);
    QCOMPARE(ui()->db_by9->text(), QString());  // no card weighing for the unattended cycle
    if (side == 1) QVERIFY(!Cycle().CardWaiting(1));

    // The server is back; the screen still knows nothing of the vehicle's open record.
    down->Restore();
    Take(QStringLiteral("12"));
    QCOMPARE(ui()->db_maozhong->text() + ui()->db_pizhong->text(), QString());
    ui()->ToolButton8->click();
    Settle();
    QVERIFY(!form->LastSaveStored);
    QCOMPARE(fx.Boxes().Texts(),
             (QStringList{QStringLiteral("刷卡查询没有成功，不能取重量！请重新刷卡，查询成功后再称重。"),
                          QStringLiteral("刷卡查询没有成功，记录未保存！请重新刷卡，查询成功后再称重保存。")}));
    QCOMPARE(fx.Scalar("select count(*) from DICT_CZJL"), QStringLiteral("1"));

    fx.Boxes().Reset();
    ui()->Edit14->setText(QStringLiteral("0"));  // off the scale
    read();
    QCOMPARE(ui()->Edit42->text(), QStringLiteral("T1"));
    Take(QStringLiteral("12"));
    ui()->ToolButton8->click();
    Settle();
    QVERIFY2(form->LastSaveStored, qPrintable(fx.Boxes().Texts().join('|')));
    QCOMPARE(fx.Scalar("select count(*) from DICT_CZJL"), QStringLiteral("1"));
    QCOMPARE(Column("pz", "T1") + " " + Column("sfwc", "T1") + " " + Column("by9", "T1"),
             QStringLiteral("12 是 ") + kCard);
  }

  // The card's open record is loaded whole for its second weighing, with its own task number.
  void openRecordLoaded() {
    Plan(kCard, QStringLiteral("沪A12345"), QStringLiteral("R1"));
    const QList<QPair<const char*, const char*>> texts = {
        {"bdh", "Edit42"},        {"pm", "db_pinming"},     {"bc", "db_banchi"},      {"ywlb", "db_yiewulaibi"},
        {"gg", "db_guige"},       {"ybzl", "db_yangben"},   {"ybsl", "db_ybsl"},      {"hwsl", "db_hwsl"},
        {"ph", "db_pihao"},       {"ghdw", "db_ghdw"},      {"gh", "db_ganghao"},     {"hw", "db_howei"},
        {"thdw", "db_thdw"},      {"zxbz", "db_zxbz"},      {"bz", "db_beizu"},       {"jdr", "db_jiandu"},
        {"shy", "db_sohuyuan"},   {"jsy", "db_jiashiyuan"}, {"fhy", "db_fahoyuan"},   {"nz", "db_ninzen"},
        {"by1", "db_by1"},        {"by2", "db_by2"},        {"by3", "db_by3"},        {"by4", "db_by4"},
        {"by5", "db_by5"},        {"by6", "db_by6"},        {"by7", "db_by7"},        {"by8", "db_by8"}};
    const QList<QPair<const char*, const char*>> numbers = {
        {"mz", "db_maozhong"}, {"pz", "db_pizhong"}, {"jz", "db_jinzhong"}, {"bzwzl", "db_baozhuang"},
        {"nkl", "db_lingkou"}, {"jszl", "db_jgzl"},  {"js", "db_jieshu"},   {"dj", "db_danjia"},
        {"je", "db_jine"},     {"djzl", "db_djzl"},  {"hwzl", "db_hwzl"},   {"sf", "db_suifen"},
        {"hy", "db_hanyu"},    {"zz", "db_zaze"}};
    QStringList columns{"ch", "by9", "rwh", "sfwc"}, values{"'沪A12345'", QuotedStr(kCard), "'R7'", "'否'"};
    for (const auto& t : texts) columns << t.first, values << QuotedStr(QStringLiteral("t-") + t.first);
    for (int i = 0; i < numbers.size(); ++i)
      columns << numbers[i].first, values << (i == 1 ? QStringLiteral("0") : QString::number(i + 30.5));
    fx.Exec("insert into DICT_CZJL (" + columns.join(',') + ") values (" + values.join(',') + ")");
    const QString lsh = fx.Scalar("select lsh from DICT_CZJL");
    auto shown = [this](const char* name) {
      QWidget* w = form->findChild<QWidget*>(QLatin1String(name));
      if (auto* combo = qobject_cast<QComboBox*>(w)) return combo->currentText();
      return qobject_cast<QLineEdit*>(w)->text();
    };

    form->Comm3ReceiveData(Frame(kCard.toLatin1()));
    SettleBox();

    QCOMPARE(session().WeighingNo(), WeighingSession::Pass::Second);
    for (const auto& t : texts) QCOMPARE(shown(t.second), QStringLiteral("t-") + t.first);
    // The weights with the weight decimals (0404 is 2), as the ticket prints them; the other
    // numbers as stored.
    const QStringList weights{"   30.50", "    0.00", "   32.50", "   33.50", "   34.50", "   35.50"};
    for (int i = 0; i < numbers.size(); ++i)
      QCOMPARE(shown(numbers[i].second), i < weights.size() ? weights[i] : QString::number(i + 30.5));
    QCOMPARE(shown("db_biahao"), QStringLiteral("沪A12345"));
    QCOMPARE(shown("db_by9"), kCard);
    QCOMPARE(shown("Edit41"), lsh);
    QCOMPARE(session().CurTicketNo(), QStringLiteral("t-bdh"));
    QCOMPARE(session().LastTicketNo(), QStringLiteral("t-bdh"));
    QCOMPARE(shown("db_by10"), QStringLiteral("t-bdh"));  // by10 is loaded, then shows the ticket
    QCOMPARE(shown("db_ranwuhao"), QStringLiteral("R7"));  // the record's plan, not the card's
    QCOMPARE(shown("db_jhdh"), QString());
    QCOMPARE(BoxBytes(), QByteArray("1Q"));
  }

  // A card registered without a plan: no vehicle, no ticket number, and the barrier opens.
  void bareCard() {
    fx.Exec("insert into dict_jhgl (kh) values ('87654321')");
    Infor(QStringLiteral("0415"), QStringLiteral("1"));
    ui()->db_biahao->setEditText(QStringLiteral("沪A1"));
    ui()->db_ranwuhao->setText(QStringLiteral("R9"));
    form->Comm3ReceiveData(Frame("87654321"));
    SettleBox();
    QCOMPARE(ui()->db_biahao->currentText(), QString());
    QCOMPARE(session().CurTicketNo(), QString());
    QCOMPARE(ui()->db_by10->text(), QString());
    QCOMPARE(ui()->db_ranwuhao->text(), QString());  // no earlier vehicle's plan
    QCOMPARE(BoxBytes(), QByteArray("1Q"));
  }

  // Side 1 fills and then raises barrier 1; side 2 raises barrier 2 and then fills.
  void sideOrder_data() {
    QTest::addColumn<int>("side");
    QTest::addColumn<QByteArray>("sentBeforeFill");
    QTest::addColumn<QByteArray>("sentAfter");
    QTest::addColumn<QString>("state");  // CardWaiting1, CardWaiting2, EntrySide, CurrentScale
    QTest::newRow("side 1") << 1 << QByteArray() << QByteArray("1Q") << "1011";
    QTest::newRow("side 2") << 2 << QByteArray("2a") << QByteArray() << "0122";
  }
  void sideOrder() {
    QFETCH(int, side);
    QFETCH(QByteArray, sentBeforeFill);
    QFETCH(QByteArray, sentAfter);
    QFETCH(QString, state);
    Plan(kCard, QStringLiteral("沪A12345"), QStringLiteral("R1"));
    // The other side's weighed vehicle does not hold this side back.
    Indicator(side == 1 ? 2 : 1).AutoWeighState = IndicatorChannel::AutoWeigh::Weighed;
    QByteArray atFill;
    connect(ui()->db_by10, &QLineEdit::textChanged, this, [&] { atFill = box.ReadAvailable(); });
    ui()->db_by10->setText(QStringLiteral("x"));
    atFill.clear();
    const SteadyTime read = SteadyTime::Now();
    if (side == 1) form->Comm3ReceiveData(Frame(kCard.toLatin1()));
    else form->Comm4ReceiveData(Frame(kCard.toLatin1()));
    SettleBox();
    QCOMPARE(atFill, sentBeforeFill);
    QCOMPARE(BoxBytes(), sentAfter);
    QCOMPARE(Code(Cycle().CardWaiting(1)) + Code(Cycle().CardWaiting(2)) + SideText(session().EntrySide()) +
                 SideText(session().CurrentScale()),
             state);
    QCOMPARE(side == 1 ? Cycle().CardReadTime1 : Cycle().CardReadTime2, read);
    QCOMPARE(side == 1 ? Cycle().CardTime1 : Cycle().CardTime2, read);
    // UseBox1 "0": the plan fills, no barrier.
    SetLocPara("kzx1", "0");
    ui()->Edit42->clear();
    if (side == 1) form->Comm3ReceiveData(Frame(kCard.toLatin1()));
    else form->Comm4ReceiveData(Frame(kCard.toLatin1()));
    QCOMPARE(BoxBytes(), QByteArray());
    QCOMPARE(ui()->db_biahao->currentText(), QStringLiteral("沪A12345"));
  }

  // 读卡 runs the side-1 card path with the number in db_by9; a number no reader could send
  // is not looked up and gets voice text 5.
  void manualRead_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("card") << kCard << true;
    QTest::newRow("card with blanks") << " " + kCard + " " << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("quote") << "1234'5678" << false;
    QTest::newRow("plan-less card text") << "999" << false;
  }
  void manualRead() {
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    Plan(kCard, QStringLiteral("沪A12345"), QStringLiteral("R1"));
    Plan(QString(), QStringLiteral("沪E00000"), QStringLiteral("R0"));
    ui()->db_by9->setText(typed);
    ui()->Button1->click();
    QCOMPARE(spoken, accepted ? QStringList() : QStringList{"请刷卡|1"});
    QCOMPARE(ui()->db_biahao->currentText(), accepted ? QStringLiteral("沪A12345") : QString());
    QCOMPARE(Code(Cycle().CardWaiting(1)) + SideText(session().EntrySide()),
             accepted ? QStringLiteral("11") : QStringLiteral("00"));
    QCOMPARE(BoxBytes(), accepted ? QByteArray("1Q") : QByteArray());
    // Nothing while the scale holds a vehicle, or while the indicator gives no reading.
    for (const QString& live : {QStringLiteral("3"), czyw::kNoReadingText}) {
      ui()->Edit14->setText(live);
      spoken.clear();
      ui()->Button1->click();
      QVERIFY(spoken.isEmpty());
    }
  }

  void buttons_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("useBox1");
    QTest::addColumn<bool>("portOpen");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("pausedMs");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<QString>("state");  // ManualBarrierFlag, CurrentScale, ExitPending1, ExitPending2
    const QStringList raise1{"I#绿灯亮 ", "I#拦道器开 "}, raise2{"2#绿灯亮 ", "2#拦道器开 "};
    const QStringList lower1{"1#红灯亮 ", "I#拦道器关 "}, lower2{"2#红灯亮 ", "2#拦道器关 "};
    QTest::newRow("抬1号杆") << "sb_tqg" << "1" << true << QByteArray("1Q") << 340 << raise1 << "1112";
    QTest::newRow("抬2号杆") << "sb_thg" << "1" << true << QByteArray("2a") << 440 << raise2 << "1201";
    QTest::newRow("落1号杆") << "sb_lqg" << "1" << true << QByteArray("\x11R") << 440 << lower1 << "1120";
    QTest::newRow("落2号杆") << "sb_lhg" << "1" << true << QByteArray("\x12" "b") << 340 << lower2 << "1202";
    QTest::newRow("抬1号杆, no box") << "sb_tqg" << "0" << false << QByteArray() << 0 << QStringList() << "1000";
    QTest::newRow("抬2号杆, no box") << "sb_thg" << "0" << false << QByteArray() << 0 << QStringList() << "1000";
    QTest::newRow("落1号杆, no box") << "sb_lqg" << "0" << false << QByteArray() << 400 << lower1 << "1120";
    QTest::newRow("落2号杆, closed port") << "sb_lhg" << "1" << false << QByteArray() << 300 << lower2 << "1202";
    QTest::newRow("抬1号杆, closed port") << "sb_tqg" << "1" << false << QByteArray() << 300 << raise1 << "1112";
  }
  void buttons() {
    QFETCH(QString, button);
    QFETCH(QString, useBox1);
    QFETCH(bool, portOpen);
    QFETCH(QByteArray, bytes);
    QFETCH(int, pausedMs);
    QFETCH(QStringList, log);
    QFETCH(QString, state);
    SetLocPara("kzx1", useBox1);
    Cycle().SetPassage(1, czyw::CycleState::Passage::Idle);
    Cycle().SetPassage(2, czyw::CycleState::Passage::Idle);
    if (!portOpen) form->Comm5->StopComm();
    const qint64 paused = TestClock::PausedMs();
    form->findChild<QToolButton*>(button)->click();
    QCOMPARE(BoxBytes(), bytes);
    QCOMPARE(TestClock::PausedMs() - paused, qint64(pausedMs));
    QCOMPARE(LogLines(ui()->me_mx), log);
    QCOMPARE(Code(Cycle().ManualBarrierFlag) + SideText(session().CurrentScale()) + Code(Cycle().ExitPending(1)) +
                 Code(Cycle().ExitPending(2)),
             state);
  }

  void logClearedPastFifteen() {
    for (int i = 0; i < 15; ++i) ui()->me_mx->append(QStringLiteral("line"));
    ui()->sb_tqg->click();
    SettleBox();
    QCOMPARE(LogLines(ui()->me_mx).size(), 17);
    ui()->sb_lqg->click();
    SettleBox();
    QCOMPARE(LogLines(ui()->me_mx), (QStringList{"1#红灯亮 ", "I#拦道器关 "}));
  }

  void timer4_data() {
    QTest::addColumn<QStringList>("state");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<QString>("pending");  // ExitPending1, ExitPending2 after the tick
    const QStringList exit1{"2#红灯亮 ", "2#拦道器关1"}, exit2{"1#红灯亮 ", "I#拦道器关6 "};
    QTest::newRow("s with hw 1, after a button") << QStringList{"hw=1", "manual=held", "ep1=pending"} << QByteArray("s")
                                                 << QStringList() << "10";
    QTest::newRow("no s with hw 0, after a button") << QStringList{"manual=held", "ep1=pending"} << QByteArray()
                                                    << QStringList() << "10";
    QTest::newRow("exit 1, beams clear") << QStringList{"hw=1", "manual=released", "ep1=pending", "live=0.5"}
                                         << QByteArray("s\x12" "b") << exit1 << "20";
    QTest::newRow("exit 1, beams blocked") << QStringList{"hw=1", "manual=released", "ep1=pending", "vip=blocked"} << QByteArray("s")
                                           << QStringList() << "10";
    QTest::newRow("exit 1, blocked beams not used") << QStringList{"manual=released", "ep1=pending", "vip=blocked"}
                                                    << QByteArray("\x12" "b") << exit1 << "20";
    QTest::newRow("exit 1, still on the scale") << QStringList{"manual=released", "ep1=pending", "live=1.5"} << QByteArray()
                                                << QStringList() << "10";
    QTest::newRow("exit 2 tests side 1's beams") << QStringList{"hw=1", "manual=released", "ep2=pending", "vip=blocked", "vip2=clear"}
                                                 << QByteArray("s") << QStringList() << "01";
    QTest::newRow("exit 2, side 2 blocked") << QStringList{"hw=1", "manual=released", "ep2=pending", "vip2=blocked"}
                                            << QByteArray("s\x11R") << exit2 << "02";
    QTest::newRow("both exits") << QStringList{"manual=released", "ep1=pending", "ep2=pending"} << QByteArray("\x12" "b\x11R")
                                << (QStringList(exit1) << exit2) << "22";
    QTest::newRow("no box 1") << QStringList{"box1=0", "hw=1", "manual=released", "ep1=pending"} << QByteArray() << QStringList()
                              << "10";
    QTest::newRow("weight no number") << QStringList{"hw=1", "manual=released", "ep1=pending", "live=x"} << QByteArray()
                                      << QStringList() << "10";
    QTest::newRow("no reading") << QStringList{"hw=1", "manual=released", "ep1=pending", "live=" + czyw::kNoReadingText}
                                << QByteArray() << QStringList() << "10";
  }
  void timer4() {
    QFETCH(QStringList, state);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, log);
    QFETCH(QString, pending);
    Cycle().SetPassage(1, czyw::CycleState::Passage::Idle);
    Cycle().SetPassage(2, czyw::CycleState::Passage::Idle);
    Apply(state);
    const qint64 paused = TestClock::PausedMs();
    QVERIFY(QMetaObject::invokeMethod(form->Timer4, "timeout"));
    QCOMPARE(BoxBytes(), bytes);
    QCOMPARE(TestClock::PausedMs() - paused, qint64(20 * bytes.size()));
    QCOMPARE(LogLines(ui()->me_mx), log);
    QCOMPARE(Code(Cycle().ExitPending(1)) + Code(Cycle().ExitPending(2)), pending);
  }

  void timer5_data() {
    QTest::addColumn<QStringList>("state");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("log");
    const QStringList close2{"2#拦道器关4", "2#红灯亮4"};
    QTest::newRow("entered at 1, left 24 s ago") << QStringList{"entry=1", "left=24"} << QByteArray("b\x12") << close2;
    QTest::newRow("left 25 s ago") << QStringList{"entry=1", "left=25"} << QByteArray() << QStringList();
    QTest::newRow("entered at 2") << QStringList{"entry=2", "left=0"} << QByteArray("R\x11")
                                  << QStringList{"I#拦道器关4 ", "1#红灯亮4 "};
    QTest::newRow("a card is pending") << QStringList{"entry=1", "left=3", "cw2"} << QByteArray() << QStringList();
    QTest::newRow("vehicle box filled") << QStringList{"entry=1", "left=3", "vehicle=沪A1"} << QByteArray()
                                        << QStringList();
    QTest::newRow("never weighed") << QStringList{"entry=1", "left=unset"} << QByteArray() << QStringList();
    QTest::newRow("still on the scale") << QStringList{"entry=1", "left=3", "live=1.5"} << QByteArray()
                                        << QStringList();
    QTest::newRow("beams blocked") << QStringList{"entry=1", "left=3", "hw=1", "vip=blocked"} << QByteArray()
                                   << QStringList();
    QTest::newRow("no box 1") << QStringList{"entry=1", "left=3", "box1=0"} << QByteArray() << QStringList();
    QTest::newRow("no reading") << QStringList{"entry=1", "left=3", "live=" + czyw::kNoReadingText} << QByteArray()
                                << QStringList();
  }
  void timer5() {
    QFETCH(QStringList, state);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, log);
    Cycle().SetPassage(1, czyw::CycleState::Passage::Idle);
    Cycle().SetPassage(2, czyw::CycleState::Passage::Idle);
    Apply(state);
    const qint64 paused = TestClock::PausedMs();
    QVERIFY(QMetaObject::invokeMethod(form->Timer5, "timeout"));
    QCOMPARE(BoxBytes(), bytes);
    QCOMPARE(TestClock::PausedMs() - paused, qint64(bytes.isEmpty() ? 0 : 60));
    QCOMPARE(LogLines(ui()->me_mx), log);
  }

  void timer6_data() {
    QTest::addColumn<QStringList>("state");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<QString>("timeout");  // BarrierTimeout after the tick
    const QStringList a{"I#拦道器开3t ", "1#绿灯亮3t "}, c{"I#拦道器关3 ", "1#红灯亮 "};
    // The exit's light turns green before its barrier opens.
    const QStringList e{"2#绿灯亮5 ", "2#拦道器开5  "}, f{"I#绿灯亮5 ", "I#拦道器开5 "};
    QTest::newRow("A: empty time-out is 120, 119 s") << QStringList{"timeout=", "cw1", "c1=119", "s1=0"}
                                                     << QByteArray("Q1") << a << "120";
    QTest::newRow("A: 120 s is not within 120") << QStringList{"timeout=", "cw1", "c1=120", "s1=0"} << QByteArray()
                                                << QStringList() << "120";
    QTest::newRow("A: 30 counts as 60, 59 s") << QStringList{"timeout=30", "cw1", "c1=59", "s1=0"}
                                              << QByteArray("Q1") << a << "60";
    QTest::newRow("A: 30 counts as 60, 60 s") << QStringList{"timeout=30", "cw1", "c1=60", "s1=0"} << QByteArray()
                                              << QStringList() << "60";
    QTest::newRow("A: abc counts as 120") << QStringList{"timeout=abc", "cw1", "c1=119", "s1=0"}
                                          << QByteArray("Q1") << a << "120";
    QTest::newRow("B: side 2") << QStringList{"timeout=90", "cw2", "c2=89", "s2=0"} << QByteArray("2a")
                               << QStringList{"2#绿灯亮3t", "2#拦道器开5t  "} << "90";
    QTest::newRow("C: 62 s past 61") << QStringList{"timeout=61", "cw1", "c1=200", "s1=62"} << QByteArray("R\x11")
                                     << c << "61";
    QTest::newRow("C: 61 s is not past 61") << QStringList{"timeout=61", "cw1", "c1=200", "s1=61"} << QByteArray()
                                            << QStringList() << "61";
    QTest::newRow("C: close timer unset") << QStringList{"timeout=61", "cw1", "c1=unset", "s1=unset"}
                                          << QByteArray("R\x11") << c << "61";
    QTest::newRow("D: side 2") << QStringList{"timeout=61", "cw2", "c2=300", "s2=300"} << QByteArray("b\x12")
                               << QStringList{"2#拦道器关5 ", "2#红灯亮5"} << "61";
    QTest::newRow("A and C together") << QStringList{"timeout=100", "cw1", "c1=10", "s1=101"}
                                      << QByteArray("Q1R\x11") << (QStringList(a) << c) << "100";
    QTest::newRow("no card waiting") << QStringList{"timeout=100", "c1=10", "s1=101"} << QByteArray() << QStringList()
                                     << "100";
    QTest::newRow("scale not empty") << QStringList{"timeout=100", "cw1", "c1=10", "live=6"} << QByteArray()
                                     << QStringList() << "100";
    // The exit of a stored weighing (its passage's exit pending) is kept open while the
    // vehicle is on the scale; one whose weighing is not stored never is.
    QTest::newRow("E: exit 2 open while weighed") << QStringList{"timeout=100", "live=20", "auto=weighed", "entry=1", "ep1=pending"}
                                                  << QByteArray("2a") << e << "100";
    QTest::newRow("F: exit 1 open while weighed") << QStringList{"timeout=100", "live=20", "auto=weighed", "entry=2", "ep2=pending"}
                                                  << QByteArray("1Q") << f << "100";
    QTest::newRow("E: vehicle box filled")
        << QStringList{"timeout=100", "live=20", "auto=weighed", "entry=1", "ep1=pending", "vehicle=沪A"} << QByteArray()
        << QStringList() << "100";
    QTest::newRow("E: at the start weight") << QStringList{"timeout=100", "live=5", "auto=weighed", "entry=1", "ep1=pending"}
                                            << QByteArray("2a") << e << "100";
    QTest::newRow("E: weighing not stored") << QStringList{"timeout=100", "live=20", "auto=weighed", "entry=1"}
                                            << QByteArray() << QStringList() << "100";
    QTest::newRow("beams blocked") << QStringList{"timeout=100", "cw1", "c1=10", "hw=1", "vip=blocked"} << QByteArray()
                                   << QStringList() << "100";
    QTest::newRow("start weight no number") << QStringList{"timeout=100", "cw1", "c1=10", "start=x"}
                                            << QByteArray() << QStringList() << "100";
    QTest::newRow("no reading") << QStringList{"timeout=100", "cw1", "c1=10", "live=" + czyw::kNoReadingText}
                                << QByteArray() << QStringList() << "100";
  }
  void timer6() {
    QFETCH(QStringList, state);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, log);
    QFETCH(QString, timeout);
    Cycle().SetPassage(1, czyw::CycleState::Passage::Idle);
    Cycle().SetPassage(2, czyw::CycleState::Passage::Idle);
    Cycle().CardTime1 = Cycle().CardTime2 = Cycle().CardReadTime1 = Cycle().CardReadTime2 = SteadyTime::Now();
    Apply(state);
    const SteadyTime closeTimer = Cycle().CardTime1;
    const SteadyTime tick = SteadyTime::Now();
    QVERIFY(QMetaObject::invokeMethod(form->Timer6, "timeout"));
    QCOMPARE(BoxBytes(), bytes);
    QCOMPARE(LogLines(ui()->me_mx), log);
    QCOMPARE(StationSettings::Current().barrierTimeoutSeconds, timeout.toDouble());
    // A timed closing starts the next time-out.
    if (bytes.startsWith("R") || bytes.contains("1R"))
      QVERIFY(Cycle().CardTime1.IsValid() && !(Cycle().CardTime1 < tick));
    else
      QCOMPARE(Cycle().CardTime1, closeTimer);
  }

  void replies() {
    SetLocPara("hw", "1");
    for (int i = 0; i < 36; ++i) ui()->me_mx->append(QStringLiteral("line"));
    form->Comm5ReceiveData(QByteArray("\x55"));
    QVERIFY(!Cycle().VehicleInPosition);
    QCOMPARE(Lamp(ui()->db_by2), kRed);
    QVERIFY(LogLines(ui()->me_mx).isEmpty());  // cleared past 35 lines
    form->Comm5ReceiveData(QByteArray("\x30\x0d"));
    QVERIFY(Cycle().VehicleInPosition);
    QCOMPARE(Lamp(ui()->db_by2), kWhite);
    // Only the first 112 bytes are read.
    QByteArray late(130, '\x30');
    late[111] = 'S';
    form->Comm5ReceiveData(late);
    QVERIFY(!Cycle().VehicleInPosition);
    late[111] = '\x30';
    late[112] = 'S';
    form->Comm5ReceiveData(late);
    QVERIFY(Cycle().VehicleInPosition);

    form->Comm6ReceiveData(QByteArray("\x02\x33\x57"));
    QVERIFY(!Cycle().VehicleInPosition2);
    QCOMPARE(Lamp(ui()->db_by3), kRed);
    form->Comm6ReceiveData(QByteArray("\x02\x33\x50"));
    QVERIFY(Cycle().VehicleInPosition2);
    QCOMPARE(Lamp(ui()->db_by3), kWhite);
    form->Comm6ReceiveData(QByteArray("\x02\x33\x4e"));
    QVERIFY(Cycle().VehicleInPosition2);
    form->Comm6ReceiveData(QByteArray("\x02\x33"));
    QVERIFY(Cycle().VehicleInPosition2);
    QCOMPARE(Lamp(ui()->db_by3), kWhite);

    // Without the infrared check both lamps are red, whatever the boxes say.
    SetLocPara("hw", "0");
    form->Comm5ReceiveData(QByteArray("\x30"));
    form->Comm6ReceiveData(QByteArray("\x02\x33\x50"));
    QCOMPARE(Lamp(ui()->db_by2), kRed);
    QCOMPARE(Lamp(ui()->db_by3), kRed);
    // A box that is off is not listened to.
    SetLocPara("kzx1", "0");
    SetLocPara("kzx2", "0");
    form->Comm5ReceiveData(QByteArray("U"));
    form->Comm6ReceiveData(QByteArray("\x02\x33\x57"));
    QCOMPARE(Code(Cycle().VehicleInPosition) + Code(Cycle().VehicleInPosition2), QStringLiteral("11"));
  }

  // A tick and a card read falling due inside a button's pause run after the button, in
  // order; each byte is on the line before its pause; the click itself returns at once. Real
  // pauses: the event loop runs in them as at the station.
  void oneSequenceAtATime() {
    Plan(kCard, QStringLiteral("沪A12345"), QStringLiteral("R1"));
    const QDateTime fixed = Now();
    TestClock::Set(QDateTime());
    SetLocPara("hw", "1");
    QByteArray atFirstPause;
    QStringList logAtFirstPause;
    QTimer::singleShot(0, this, [&] {
      atFirstPause = box.Read(1);
      logAtFirstPause = LogLines(ui()->me_mx);
      QMetaObject::invokeMethod(form->Timer4, "timeout");
      form->Comm3ReceiveData(Frame(kCard.toLatin1()));
    });
    ui()->sb_lqg->click();
    QVERIFY(form->BoxBusy());
    QTRY_VERIFY_WITH_TIMEOUT(!form->BoxBusy(), 5000);
    TestClock::Set(fixed);
    QCOMPARE(atFirstPause, QByteArray("\x11"));
    QCOMPARE(logAtFirstPause, QStringList());  // the line follows its command's pause
    QCOMPARE(box.Read(4), QByteArray("Rs1Q"));
    QCOMPARE(LogLines(ui()->me_mx), (QStringList{"1#红灯亮 ", "I#拦道器关 ", "I#绿灯亮 ", "I#拦道器开 "}));
    QCOMPARE(ui()->db_biahao->currentText(), QStringLiteral("沪A12345"));
  }

  // Timers 4 to 6 run only when the layout file switches them on (visible and enabled).
  void timersByLayoutFile_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("enabled");
    QTest::addColumn<bool>("active");
    QTest::newRow("layout file") << "1" << "true" << true;
    QTest::newRow("layout file, not enabled") << "1" << "false" << false;
    QTest::newRow("layout table") << "2" << "true" << false;
  }
  void timersByLayoutFile() {
    QFETCH(QString, type);
    QFETCH(QString, enabled);
    QFETCH(bool, active);
    IniFile ini(LayoutFilePath());
    for (const char* timer : {"Timer4", "Timer5", "Timer6"}) {
      ini.WriteString(QLatin1String(timer), QStringLiteral("可视"), QStringLiteral("true"));
      ini.WriteString(QLatin1String(timer), QStringLiteral("可用"), enabled);
      fx.Exec(QStringLiteral("insert into dict_sx (控件名称, 属性, 取值) values ('%1', '可用', 'true')").arg(timer));
    }
    ThisStation.LocParaType = type;
    Tfwczyw screen;
    for (QTimer* t : {screen.Timer4, screen.Timer5, screen.Timer6}) QCOMPARE(t->isActive(), active);
    QCOMPARE(screen.Timer4->interval(), 1000);
    QCOMPARE(screen.Timer5->interval(), 4000);
    QCOMPARE(screen.Timer6->interval(), 3000);
  }

  // Unattended with control box 1, a layout that leaves box timers off is told once, in the
  // memo and the error log, when the screen is shown; the shipped layout runs all three.
  void timersOffTold_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("layout");  // "shipped", "none", or the shipped one without a section
    QTest::addColumn<QString>("named");   // the timers named, "" nothing said
    QTest::newRow("shipped layout") << "1" << "shipped" << "";
    QTest::newRow("no layout file") << "1" << "none" << QStringLiteral("Timer4、Timer5、Timer6");
    QTest::newRow("layout without Timer5") << "1" << "Timer5" << QStringLiteral("Timer5");
    QTest::newRow("layout table") << "2" << "shipped" << QStringLiteral("Timer4、Timer5、Timer6");
  }
  void timersOffTold() {
    QFETCH(QString, type);
    QFETCH(QString, layout);
    QFETCH(QString, named);
    if (layout != "none") {
      QString text = ReadGbkFile(QFINDTESTDATA("../../resources/kjsz.ini"));
      QVERIFY(!text.isEmpty());
      if (layout != "shipped") {
        const QString without = QString(text).remove(QRegularExpression("\\[" + layout + "\\]\\r?\\n(?:[^\\[].*\\r?\\n?)*"));
        QVERIFY(without.size() < text.size());
        text = without;
      }
      WriteGbkFile(LayoutFilePath(), text);
    }
    ThisStation.LocParaType = type;
    Infor(QStringLiteral("5105"), QStringLiteral("2"));  // unattended weighing
    LocParaIni().WriteString(QStringLiteral("DB"), QStringLiteral("kzx1"), QStringLiteral("1"));
    const QString before = ErrorLog();
    Tfwczyw screen;
    QCOMPARE(screen.Timer4->isActive() && screen.Timer5->isActive() && screen.Timer6->isActive(), named.isEmpty());
    screen.FormShow();
    screen.FormShow();
    const QStringList told = LogLines(screen.ui->me_mx).filter(QStringLiteral("道闸定时器未启用"));
    QCOMPARE(ErrorEntries(before, QStringLiteral("道闸定时器未启用")), named.isEmpty() ? 0 : 1);
    if (named.isEmpty()) {
      QCOMPARE(told, QStringList());
      return;
    }
    QCOMPARE(told.size(), 1);
    QVERIFY2(told.first().startsWith(QStringLiteral("道闸定时器未启用（%1）").arg(named)), qPrintable(told.first()));
  }

  // With the shipped layout the box timers close what the cycle opened: a weighed vehicle's
  // exit (green before it opened) closes behind it with its red light once it has left, and
  // an entry opened for a card whose vehicle does not come closes after the time-out.
  void shippedLayoutClosesBarriers() {
    WriteGbkFile(LayoutFilePath(), ReadGbkFile(QFINDTESTDATA("../../resources/kjsz.ini")));
    ThisStation.LocParaType = QStringLiteral("1");
    form = std::make_unique<Tfwczyw>();
    for (QTimer* t : {form->Timer4, form->Timer5, form->Timer6}) {
      QVERIFY(t->isActive());
      t->stop();  // the test ticks them
    }
    PortSettings.Block(3).ValidNumber = 9;  // the new screen read the port settings again
    form->Comm5->CommName = box.SlavePath();
    QVERIFY2(form->Comm5->StartComm(), qPrintable(form->Comm5->ErrorString()));
    WeighingStation();
    EditSettings([](StationSettings& s) {
      s.weighMode = StationSettings::WeighMode::Automatic;
      s.autoStableSeconds = 1;
      s.stableCount = 2;
      s.stableTolerance = 0.05;
      s.barrierTimeoutSeconds = 60;
    });
    Indicator(1).LastWeightText = QStringLiteral("0");
    auto readings = [&](const QString& weight, int count) {
      for (int i = 0; i < count; ++i) {
        TestClock::Advance(1000);
        form->AutoCycle().CheckWeightStable(weight);
        form->AutoCycle().AutoWeighCycle(weight.toDouble());
      }
      SettleSave();
    };
    readings(QStringLiteral("0.00"), 2);
    form->Comm3ReceiveData(Frame(kCard.toLatin1()));
    QCOMPARE(BoxBytes(), QByteArray("1Q"));
    const QString ticket = session().CurTicketNo();

    // Weighed and stored: the entry closes behind the vehicle, the exit opens under green.
    readings(QStringLiteral("20.00"), 6);
    QCOMPARE(Column(QStringLiteral("mz"), ticket), QStringLiteral("20"));
    QCOMPARE(BoxBytes(), QByteArray("R\x11" "2a"));
    // Still on the scale: the exit stays open; gone: Timer4 closes it, its light red.
    QVERIFY(QMetaObject::invokeMethod(form->Timer4, "timeout"));
    QCOMPARE(BoxBytes(), QByteArray());
    readings(QStringLiteral("0.00"), 2);
    QVERIFY(QMetaObject::invokeMethod(form->Timer4, "timeout"));
    QCOMPARE(BoxBytes(), QByteArray("\x12" "b"));
    QCOMPARE(Cycle().ExitPending(1), CycleState::Exit::Done);

    // A card whose vehicle does not come: Timer6 keeps the entry open for the time-out, then
    // closes it with its light red.
    form->Comm3ReceiveData(Frame(kCard.toLatin1()));
    QCOMPARE(BoxBytes(), QByteArray("1Q"));
    TestClock::Advance(30000);
    QVERIFY(QMetaObject::invokeMethod(form->Timer6, "timeout"));
    QCOMPARE(BoxBytes(), QByteArray("Q1"));
    TestClock::Advance(31000);
    QVERIFY(QMetaObject::invokeMethod(form->Timer6, "timeout"));
    QCOMPARE(BoxBytes(), QByteArray("R\x11"));
  }

  // Closing the screen with a carded entry up: the screen lowers what it raised at once (light
  // red, barrier down), says so in the error log, and a screen opened afterwards opens nothing
  // for that card.
  void closedWithBarrierUp() {
    Plan(kCard, QStringLiteral("沪A12345"), QStringLiteral("R1"));
    form->Comm3ReceiveData(Frame(kCard.toLatin1()));
    SettleBox();
    QCOMPARE(BoxBytes(), QByteArray("1Q"));
    QVERIFY(Cycle().CardWaiting(1));
    const QString before = ErrorLog();
    fx.Boxes().Answer(IDYES);  // the record on the screen is not saved: closing anyway
    static_cast<QDialog*>(form.get())->done(QDialog::Rejected);
    QCOMPARE(box.Read(2), QByteArray("\x11R"));
    const QString log = ErrorLog().mid(before.size());
    QVERIFY2(log.contains(QStringLiteral("称重窗口关闭：本窗口打开的道闸已落下、信号灯已转红灯（1号）")), qPrintable(log));
    QVERIFY(!Cycle().CardWaiting(1));

    form = std::make_unique<Tfwczyw>();
    form->Comm5->CommName = box.SlavePath();
    QVERIFY2(form->Comm5->StartComm(), qPrintable(form->Comm5->ErrorString()));
    ui()->Edit14->setText(QStringLiteral("0.00"));
    form->AutoCycle().Timer6Tick();
    form->AutoCycle().Timer4Tick();
    SettleBox();
    QCOMPARE(BoxBytes(), QByteArray());
  }

  // The unattended save of an open record changed at another station meanwhile is refused for
  // good: tried once, logged and spoken once, the exit stays red and the entry opens for the
  // vehicle to back off; it closes once the scale is empty.
  void refusedChangedRecord() {
    RecordingCaptureCard camera;
    WeighingStation();
    EditSettings([](StationSettings& s) {
      s.weighMode = StationSettings::WeighMode::Automatic;
      s.autoStableSeconds = 5;
      s.stableCount = 10;
    });
    fx.Exec("insert into DICT_CZJL (bdh, ch, by9, sfwc, mz, pz, jz, rwh, czrq) values ('T1', '沪A12345', " +
            QuotedStr(kCard) + ", '否', 30, 0, 30, 'R1', " + QuotedStr(czyw::Today()) + ")");
    form->Comm3ReceiveData(Frame(kCard.toLatin1()));
    SettleBox();
    QCOMPARE(BoxBytes(), QByteArray("1Q"));
    QCOMPARE(session().WeighingNo(), WeighingSession::Pass::Second);
    // Another station changes the record while the vehicle drives on.
    fx.Exec("update DICT_CZJL set mz=31, jz=31 where bdh='T1'");
    int saves = 0;
    connect(ui()->ToolButton8, &QAbstractButton::clicked, this, [&] { ++saves; });
    const QString before = ErrorLog();

    Indicator(1).LastWeightText = QStringLiteral("12.00");  // what the display shows
    ui()->Edit14->setText(QStringLiteral("12.00"));
    Indicator(1).StableReadings = 11;
    Indicator(1).LastUnstableTime = SteadyTime::Now();
    TestClock::Advance(8000);
    form->AutoCycle().AutoWeighCycle(12.0);
    SettleSave();
    QCOMPARE(saves, 1);
    QVERIFY(!form->LastSaveStored);
    QCOMPARE(Column("mz", "T1"), QStringLiteral("31"));
    // Entry down behind its red light, the exit kept red, the entry open to back off.
    QCOMPARE(box.Read(5), QByteArray("R\x11\x12" "1Q"));
    QCOMPARE(spoken, QStringList{QStringLiteral("称重记录无法保存，请倒车离开|1")});
    const QString log = ErrorLog().mid(before.size());
    // One refusal, one entry: the cycle's, with the cause the save gave (the record and what
    // happened to it).
    QCOMPARE(int(log.count(QStringLiteral("[出错时间]"))), 1);
    QCOMPARE(int(log.count(QStringLiteral("无法保存"))), 1);
    QVERIFY2(log.contains(QStringLiteral("不再重试；出口道闸不开，入口道闸打开让车辆倒车离开")), qPrintable(log));
    QVERIFY2(log.contains(QStringLiteral("磅单号 T1 的称重记录已被其他磅房或用户修改")), qPrintable(log));
    QVERIFY(!form->SaveRetryTimer->isActive());
    QVERIFY2(fx.Boxes().Texts().isEmpty(), qPrintable(fx.Boxes().Texts().join('|')));

    // Standing on: nothing is tried again. Backed off: the entry closes behind it.
    TestClock::Advance(30000);
    QMetaObject::invokeMethod(form->SaveRetryTimer, "timeout");
    form->AutoCycle().Timer4Tick();
    SettleBox();
    QCOMPARE(saves, 1);
    QCOMPARE(BoxBytes(), QByteArray());
    ui()->Edit14->setText(QStringLiteral("0.00"));
    form->AutoCycle().Timer4Tick();
    SettleBox();
    QCOMPARE(BoxBytes(), QByteArray("\x11R"));
    QCOMPARE(Cycle().BackOffSide(), 0);
  }

  // A card's vehicle weighed unattended at the settings the retry tests share: its card read,
  // its entry open, then its steady weight (in one run of readings) taken and saved.
  void AutomaticStation() {
    WeighingStation();
    EditSettings([](StationSettings& s) {
      s.weighMode = StationSettings::WeighMode::Automatic;
      s.autoStableSeconds = 5;
      s.stableCount = 10;
    });
  }
  void CardAndWeight(const QString& weight) {
    form->Comm3ReceiveData(Frame(kCard.toLatin1()));
    SettleBox();
    QCOMPARE(BoxBytes(), QByteArray("1Q"));
    Indicator(1).LastWeightText = weight;
    for (int i = 0; i < 18 && Indicator(1).AutoWeighState != IndicatorChannel::AutoWeigh::Weighed; ++i) {
      TestClock::Advance(1000);
      ui()->Edit14->setText(weight);
      form->AutoCycle().CheckWeightStable(weight);
      form->AutoCycle().AutoWeighCycle(weight.toDouble());
    }
    QCOMPARE(Indicator(1).AutoWeighState, IndicatorChannel::AutoWeigh::Weighed);
  }
  // The retry timer fires with the vehicle standing still (one more reading of its run).
  void RetryTick(const QString& weight) {
    TestClock::Advance(5000);
    form->AutoCycle().CheckWeightStable(weight);
    QVERIFY(form->SaveRetryTimer->isActive());
    QMetaObject::invokeMethod(form->SaveRetryTimer, "timeout");
    SettleSave();
  }
  int RecordsOfCard() { return fx.Scalar("select count(*) from DICT_CZJL where by9=" + QuotedStr(kCard)).toInt(); }

  // The server commits a save and the connection goes before its answer arrives: the retry
  // first looks for its own write (its ticket with the weights and time taken), finds it and
  // stores nothing again. One record, with the weight and the time of the take (not the
  // retry's); the exit opens, not the entry; one log line says the answer was lost and found.
  // A new record and the completion of an open one alike (the plan credited once).
  void lostAnswerFound_data() {
    QTest::addColumn<bool>("completes");
    QTest::newRow("new record") << false;
    QTest::newRow("completing an open record") << true;
  }
  void lostAnswerFound() {
    QFETCH(bool, completes);
    RecordingCaptureCard camera;
    AutomaticStation();
    if (completes)
      fx.Exec("insert into DICT_CZJL (bdh, ch, by9, sfwc, mz, pz, jz, rwh, czrq) values ('T1', '沪A12345', " +
              QuotedStr(kCard) + ", '否', 30, 0, 30, 'R1', " + QuotedStr(czyw::Today()) + ")");
    int commits = 0;
    session().SetCommitSeam([&](WeighingSession::CommitStep step) {
      if (step == WeighingSession::CommitStep::After && commits++ == 0)
        throw DbError(QStringLiteral("服务器连接已断开"), DbFailure::Disconnected);
    });
    const QString before = ErrorLog();
    const QString counter = QStringLiteral("select KEYVALUES from ZY_SYSINFO where VIEWKEY='5'");
    const int saves = fx.Scalar(counter).toInt();
    CardAndWeight(QStringLiteral("12.00"));
    const QString ticket = completes ? QStringLiteral("T1") : session().CurTicketNo();
    const QString takenAt = FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), Now());
    SettleSave();
    QVERIFY(!form->LastSaveStored);
    QCOMPARE(BoxBytes(), QByteArray("R\x11\x12"));  // entry down, the exit kept red
    QCOMPARE(RecordsOfCard(), 1);  // the lost answer's commit is in the table

    RetryTick(QStringLiteral("12.00"));
    // Looked up, not written again: the save counter stepped once.
    QCOMPARE(fx.Scalar(counter).toInt(), saves + 1);
    QCOMPARE(RecordsOfCard(), 1);
    QCOMPARE(Column("bdh", ticket), ticket);
    QCOMPARE(Column(completes ? "pz" : "mz", ticket), QStringLiteral("12"));
    QCOMPARE(Column(completes ? "czsj2" : "czsj1", ticket), takenAt);
    QCOMPARE(Column("sfwc", ticket), completes ? QStringLiteral("是") : QStringLiteral("否"));
    QCOMPARE(fx.Scalar("select wcsl from dict_jhgl where rwh='R1'"), completes ? QStringLiteral("18") : QStringLiteral("0"));
    QCOMPARE(BoxBytes(), QByteArray("2a"));  // the exit, never the entry
    QVERIFY(!form->SaveRetryTimer->isActive());
    const QString log = ErrorLog().mid(before.size());
    QCOMPARE(int(log.count(QStringLiteral("答复丢失"))), 1);
    QVERIFY2(log.contains(QStringLiteral("称重记录（磅单号 %1）保存时数据库的答复丢失，重试前查到它已经保存").arg(ticket)),
             qPrintable(log));
    QVERIFY2(!log.contains(QStringLiteral("倒车")), qPrintable(log));
    QVERIFY2(fx.Boxes().Texts().isEmpty(), qPrintable(fx.Boxes().Texts().join('|')));
  }

  // The first save meets a lock; while its retry waits, the screen changes under it: the focus
  // leaves the vehicle field (the record looked up again, its weights gone from the screen),
  // or the close question opens and the retry runs under it. The retry stores what was taken
  // (the weight and the time of the take), once; under the question its exit opens, and the
  // close that follows lowers no barrier over the vehicle still on the scale.
  void retryWritesWhatWasTaken_data() {
    QTest::addColumn<QString>("meanwhile");
    QTest::newRow("the vehicle field left") << "field";
    QTest::newRow("under the close question") << "question";
  }
  void retryWritesWhatWasTaken() {
    QFETCH(QString, meanwhile);
    RecordingCaptureCard camera;
    AutomaticStation();
    int attempts = 0;
    session().SetCommitSeam([&](WeighingSession::CommitStep step) {
      if (step == WeighingSession::CommitStep::Before && attempts++ == 0)
        throw DbError(QStringLiteral("数据库被其他程序锁定"), DbFailure::Locked);
    });
    CardAndWeight(QStringLiteral("6306.06"));
    const QString ticket = session().CurTicketNo();
    const QString takenAt = FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), Now());
    SettleSave();
    QCOMPARE(RecordsOfCard(), 0);
    QCOMPARE(BoxBytes(), QByteArray("R\x11\x12"));
    if (meanwhile == "field") {
      // As a click elsewhere leaves the field.
      QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
      QCoreApplication::sendEvent(ui()->db_biahao, &out);
      RetryTick(QStringLiteral("6306.06"));
    } else {
      QVERIFY(session().Unsaved());
      SetMessageBoxHandler([&](const MessageBoxRecord& box) {
        // Timer6 and the retry go on while the question waits.
        RetryTick(QStringLiteral("6306.06"));
        form->AutoCycle().Timer6Tick();
        SettleBox();
        return box.text == QStringLiteral("当前有未保存记录，你确定退出吗？") ? IDYES : IDOK;
      });
      form->FormCloseQuery();
      fx.Boxes().Install();
    }
    QCOMPARE(RecordsOfCard(), 1);
    QCOMPARE(Column("mz", ticket), QStringLiteral("6306.06"));
    QCOMPARE(Column("czsj1", ticket), takenAt);
    // The exit rose for the stored weighing; a close over the loaded scale lowers nothing.
    const QByteArray bytes = BoxBytes();
    QVERIFY2(bytes.startsWith("2a"), bytes.toHex().constData());
    QVERIFY2(!bytes.contains('b') && !bytes.contains('R'), bytes.toHex().constData());
  }

  // A card read while no ticket number can be drawn (the counter unreadable, as when another
  // station holds its lock): no box stops the unattended screen; the card's weighing fails,
  // logged once, the driver told, no barrier moves. Read again once the counter answers, the
  // card is served.
  void counterUnavailableStopsNoLane() {
    AutomaticStation();
    const QString before = ErrorLog();
    fx.Exec("alter table ZY_SYSINFO rename to ZY_SYSINFO_away");
    form->Comm3ReceiveData(Frame(kCard.toLatin1()));
    SettleBox();
    fx.Exec("alter table ZY_SYSINFO_away rename to ZY_SYSINFO");
    QCOMPARE(BoxBytes(), QByteArray());
    QVERIFY2(fx.Boxes().Texts().isEmpty(), qPrintable(fx.Boxes().Texts().join('|')));
    QCOMPARE(spoken, QStringList{QStringLiteral("暂时不能过磅，请稍后重新刷卡|1")});
    QCOMPARE(ErrorEntries(before, QStringLiteral("磅单号预留失败")), 1);
    QVERIFY(!Cycle().CardWaiting(1));

    TestClock::Advance(3000);
    form->Comm3ReceiveData(Frame(kCard.toLatin1()));
    SettleBox();
    QCOMPARE(BoxBytes(), QByteArray("1Q"));
    QVERIFY(!session().CurTicketNo().isEmpty());
    QVERIFY(Cycle().CardWaiting(1));
  }

  // Two unattended saves under way at once on the screen: indicator 1's weighing is stored and
  // its end waits for the cameras while indicator 2's save queues behind it. Each end is its
  // own: indicator 1's stored weighing opens its exit (and nothing opens beside it), whatever
  // indicator 2's save then says.
  void overlappingSaves() {
    RecordingCaptureCard camera;
    WeighingStation();
    // Indicator 2 reads a steady weight (its run grows while nothing weighs unattended).
    EditSettings([](StationSettings& s) {
      s.weighMode = StationSettings::WeighMode::Normal;
      s.stableCount = 10;
    });
    Indicator(2).LastWeightText = QStringLiteral("30.00");
    Indicator(2).LiveWeight.noReading = false;
    for (int i = 0; i < 12; ++i) form->AutoCycle().Indicator2Reading(QStringLiteral("30.00"));
    EditSettings([](StationSettings& s) {
      s.weighMode = StationSettings::WeighMode::Automatic;
      s.autoStableSeconds = 5;
    });
    form->Comm3ReceiveData(Frame(kCard.toLatin1()));
    SettleBox();
    QCOMPARE(BoxBytes(), QByteArray("1Q"));
    const QString ticket = session().CurTicketNo();
    // Its next reading comes while indicator 1's save has stored and waits for the cameras.
    Indicator(2).LastUnstableTime = SteadyTime::Now();
    int saves = 0;
    connect(ui()->ToolButton8, &QAbstractButton::clicked, this, [&] { ++saves; });
    bool second = false;
    connect(ui()->ToolButton8, &QAbstractButton::clicked, this, [&] {
      if (std::exchange(second, true)) return;
      QVERIFY(form->LastSaveStored);
      form->AutoCycle().Indicator2Reading(QStringLiteral("30.00"));
    });
    const QString before = ErrorLog();

    Indicator(1).LastWeightText = QStringLiteral("12.00");
    ui()->Edit14->setText(QStringLiteral("12.00"));
    Indicator(1).StableReadings = 11;
    Indicator(1).LastUnstableTime = SteadyTime::Now();
    TestClock::Advance(8000);
    form->AutoCycle().AutoWeighCycle(12.0);
    SettleSave();
    QVERIFY(second);
    QCOMPARE(saves, 2);
    QCOMPARE(Column(QStringLiteral("mz"), ticket), QStringLiteral("12"));
    // The entry down behind its red light, the exit up under green: nothing else.
    QCOMPARE(BoxBytes(), QByteArray("R\x11" "2a"));
    const QString log = ErrorLog().mid(before.size());
    QVERIFY2(!log.contains(QStringLiteral("1号仪表无人值守称重")), qPrintable(log));
    QVERIFY(!Cycle().CardWaiting(1));
    QCOMPARE(Cycle().ExitPending(1), CycleState::Exit::Pending);
    QVERIFY(!form->AutoCycle().Saving());
  }

  // Steps 1 to 5 of a carded vehicle with the reader and the box on pseudo-terminals: card,
  // lamps, unattended weighing (no printer: logged, no box), the exit closed by Timer4, the same card
  // again completing its record (saved).
  void endToEnd() {
    RecordingCaptureCard camera;
    fx.Exec("insert into t_meun_gn_t (允许, 代码, 操作员代码) values ('√', '101', '0001')");
    Plan(kCard, QStringLiteral("沪A12345"), QStringLiteral("R1"));
    Infor(QStringLiteral("0415"), QStringLiteral("1"));
    form->Comm5->StopComm();
    PseudoTerminal reader;
    QVERIFY(reader.IsValid());
    for (int n : {3, 5}) {
      TPortBlock& b = PortSettings.Block(n);
      b.Port = n == 3 ? reader.SlavePath() : box.SlavePath();
      b.Protocl = QStringLiteral("9600,None,8,1");
    }
    PortSettings.Block(1).Port = QStringLiteral("/dev/morvane-no-indicator");  // read through its handler
    PortSettings.Block(1).Protocl = QStringLiteral("9600,None,8,1");
    PortSettings.Block(1).TimeOut = QStringLiteral("20");
    PortSettings.Block(1).StartTag = 2;
    PortSettings.Block(1).ValidNumber = 7;
    PortSettings.Block(1).Serial = true;
    PortSettings.Block(1).Decimal = 2;
    ThisStation.LocParaType = QStringLiteral("1");
    EditSettings([](StationSettings& s) {
      s.weighMode = StationSettings::WeighMode::Automatic;
      s.autoStableSeconds = 1;
      s.printAfterAutoWeigh = true;
    });
    SetLocPara("kh", "1");
    SetLocPara("sx", "0");
    SetLocPara("kzx2", "0");
    SetLocPara("hw", "1");
    SetLocPara("wdcs", "2");
    SetLocPara("wdwc", "0.05");
    EditSettings([](StationSettings& s) { s.keepScreenInfo = StationSettings::KeepScreenInfo::ClearEntries; });
    EditSettings([](StationSettings& s) {
      s.weightDecimals = s.priceDecimals = s.amountPrecision = {QStringLiteral("2"), 2};
      s.pricingFormula = StationSettings::PricingFormula::Net;
    });
    form->Session().SetPricePerTon(QStringLiteral("0"));
    QVERIFY(WriteTicketTemplate(QStringLiteral("车号:[车号] 毛重:[毛重]")));
    EditSettings([](StationSettings& s) { s.ticketTemplatePath = ProgramPath(QStringLiteral("Report/过称单.rmf")); });
    const QString pdf = fx.Path(QStringLiteral("ticket.pdf"));
    SetFileDialogHandler([&](const FileDialogRequest&) { return pdf; });
    Indicator(1).LastWeightText = QStringLiteral("0");
    form->Ports().OpenDevicePorts();
    QVERIFY(form->Comm3->IsOpen() && form->Comm5->IsOpen());
    auto weigh = [&](const char* weight, int frames) {
      for (int i = 0; i < frames; ++i) {
        TestClock::Advance(1000);
        for (const QByteArray& chunk : {QByteArray("\x02") + weight, QByteArray(), QByteArray()})
          form->Ports().Receive(1, chunk);
      }
    };
    auto card = [&] {
      QSignalSpy read(form->Comm3, &TComm::ReceiveData);
      QVERIFY(reader.Write(Frame(kCard.toLatin1())));
      QVERIFY(read.wait(kWaitMs));
      SettleBox();
    };
    auto reply = [&](const QByteArray& bytes) {
      QSignalSpy replies(form->Comm5, &TComm::ReceiveData);
      QVERIFY(box.Write(bytes));
      QVERIFY(replies.wait(kWaitMs));
    };

    // 1. The card: the plan fills the screen, a ticket is reserved, light 1 green, barrier 1 up.
    weigh("+000000", 2);
    card();
    QCOMPARE(ui()->db_biahao->currentText(), QStringLiteral("沪A12345"));
    QCOMPARE(ui()->db_pinming->currentText(), QStringLiteral("煤"));
    QCOMPARE(ui()->db_ghdw->currentText(), QStringLiteral("甲厂"));
    const QString ticket = session().CurTicketNo();
    QVERIFY(!ticket.isEmpty());
    QCOMPARE(box.Read(2), QByteArray("1Q"));
    QCOMPARE(LogLines(ui()->me_mx), (QStringList{"I#绿灯亮 ", "I#拦道器开 "}));
    // 2. The lamp of side 1.
    reply("\x30");
    QCOMPARE(Lamp(ui()->db_by2), kWhite);
    reply("U");
    QCOMPARE(Lamp(ui()->db_by2), kRed);
    reply("\x30");
    // 3. A stable weight: taken, barrier 1 down, saved; after the cameras' wait the print,
    // which cannot happen (no printer): logged, no box waits for a click; barrier 2 up.
    fx.Boxes().Reset();
    weigh("+002000", 6);
    QCOMPARE(Indicator(1).AutoWeighState, IndicatorChannel::AutoWeigh::Weighed);
    QCOMPARE(box.Read(1), QByteArray("R"));
    SettleSave();
    QCOMPARE(box.Read(3), QByteArray("\x11" "2a"));
    QCOMPARE(LogLines(ui()->me_mx).mid(2),
             (QStringList{"I#拦道器关6 ", "1#红灯亮6 ", "下车处理2#绿灯亮 ", "下车处理2#拦道器开 "}));
    QCOMPARE(fx.Scalar("select mz from DICT_CZJL where bdh=" + QuotedStr(ticket)), QStringLiteral("20"));
    QVERIFY2(fx.Boxes().Texts().isEmpty(), qPrintable(fx.Boxes().Texts().join('|')));
    QVERIFY(!QFileInfo::exists(pdf));
    QVERIFY(ErrorLog().contains(QStringLiteral("无人值守称重：磅单%1未打印").arg(ticket)));
    // 4. Off the scale, beams clear: Timer4 closes the exit.
    weigh("+000000", 2);
    QMetaObject::invokeMethod(form->Timer4, "timeout");
    SettleBox();
    QCOMPARE(box.Read(3), QByteArray("s\x12" "b"));
    QCOMPARE(LogLines(ui()->me_mx).mid(LogLines(ui()->me_mx).size() - 2), (QStringList{"2#红灯亮 ", "2#拦道器关1"}));
    // 5. The same card: its open record is loaded and completed.
    Infor(QStringLiteral("5110"), QStringLiteral("0"));
    StationSettings::LoadShowSettings();
    card();
    QCOMPARE(session().WeighingNo(), WeighingSession::Pass::Second);
    QCOMPARE(session().CurTicketNo(), ticket);
    QCOMPARE(box.Read(2), QByteArray("1Q"));
    weigh("+000800", 6);
    SettleSave();
    QCOMPARE(box.Read(5), QByteArray("R\x11" "2a"));
    QCOMPARE(fx.Scalar("select sfwc from DICT_CZJL where bdh=" + QuotedStr(ticket)), QStringLiteral("是"));
    QCOMPARE(fx.Scalar("select jz from DICT_CZJL where bdh=" + QuotedStr(ticket)), QStringLiteral("12"));
    QCOMPARE(fx.Scalar("select wcsl from dict_jhgl where kh=" + QuotedStr(kCard)), QStringLiteral("12"));
  }
};

QTEST_MAIN(TestCzywCard)
#include "tst_czywcard.moc"
