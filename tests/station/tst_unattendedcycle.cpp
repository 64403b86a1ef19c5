// The unattended cycle without a screen: which card lets a vehicle on (and which is refused),
// the steady weight above the start weight that is taken and saved, what the save's result
// does to the exit (opened, or kept shut while the save is tried again as long as the vehicle
// stays), and the beams the boxes report. The screen is the test's: it records what the
// cycle hands to it; the box's pauses and the clock are the test's too.
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

#include "platform/db/Quote.h"
#include "platform/shell/Clock.h"
#include "shell/UnitDM.h"
#include "shell/dmpas.h"
#include "shell/mdPublic.h"
#include "station/BoxSequencer.h"
#include "station/StationDevices.h"
#include "station/UnattendedCycle.h"
#include "station/WeighingSession.h"
#include "tests/support/StationSettingsEdit.h"
#include "tests/support/TestFixture.h"

using czyw::BoxSequencer;
using czyw::UnattendedCycle;
using Side = WeighingSession::Side;
using AutoWeigh = czyw::IndicatorChannel::AutoWeigh;

namespace {
const QString kCard = QStringLiteral("12345678");
const QString kVehicle = QStringLiteral("沪A12345");
QByteArray Frame(const QString& card) { return "\x02" + card.toLatin1() + "\x03"; }
// A flag in a short form: "1" set, "0" not.
QString Code(bool flag) { return flag ? QStringLiteral("1") : QStringLiteral("0"); }
}  // namespace

class TstUnattendedCycle : public QObject {
  Q_OBJECT
  TestFixture fx;
  czyw::StationDevices devices;
  std::unique_ptr<WeighingSession> session;
  std::unique_ptr<BoxSequencer> box;
  std::unique_ptr<UnattendedCycle> cycle;
  QList<std::function<void()>> pauses;

  // The screen: what it shows and what the cycle handed to it, in order ("box Q" a byte
  // sent to the box; the error log's lines apart, in logs).
  UnattendedCycle::Settings settings;
  QString live, vehicle, cardField;
  bool insideStatement = false, fillResult = true;
  // What a look-up of a save without an answer finds (none: the table cannot be read).
  std::optional<bool> foundTaken = false;
  // How each save ends (stored once none is left).
  using SaveEnd = UnattendedCycle::SaveEnd;
  QList<SaveEnd::Kind> saveResults;
  QStringList events, logs;
  // Late ends: each save's end waits in `ended` until the test hands it back (EndSave). A
  // save that stores readies the screen for the next vehicle at once: the vehicle field is
  // emptied, as the screen does before the cameras' wait ends the save.
  bool lateEnds = false;
  struct PendingEnd {
    SaveEnd end;
    std::function<void(const SaveEnd&)> ended;
  };
  QList<PendingEnd> ended;
  // Hands back the end of the save `n`-th in waiting.
  void EndSave(int n = 0) {
    const PendingEnd p = ended.takeAt(n);
    p.ended(p.end);
    Settle();
  }

  UnattendedCycle::Screen Screen() {
    UnattendedCycle::Screen s;
    s.settings = [this] { return settings; };
    s.liveWeight = [this] { return live; };
    s.vehicle = [this] { return vehicle; };
    s.cardField = [this] { return cardField; };
    s.insideStatement = [this] { return insideStatement; };
    s.showWeight = [](int) {};
    s.showStability = [](int, bool, bool) {};
    s.paintLamps = [](UnattendedCycle::Lamp) {};
    s.lightSavedLamps = [] {};
    s.showCard = [this](const QString& card) {
      cardField = card;
      events << "card " + card;
    };
    s.showVehicle = [this](const QString& v) {
      vehicle = v;
      events << "vehicle " + v;
    };
    s.fillFromPlan = [this](const QString& v, const QString& card) {
      events << "fill " + v + " " + card;
      return fillResult;
    };
    // The plans are the database's, as the screen reads them.
    s.cardPlan = [](const QString& card) {
      using Lookup = UnattendedCycle::CardPlanLookup;
      Query* q = DM->adqRead;
      if (!mdPublic::OpenQueryOn(q, QStringLiteral("select ch from dict_jhgl where kh=") + QuotedStr(card))) return Lookup{};
      if (q->Eof()) return Lookup{Lookup::NoPlan, QString()};
      return Lookup{Lookup::Found, q->FieldByName(QStringLiteral("ch")).AsString()};
    };
    s.planLookupFailed = [this](const QString& card, const std::exception&) { events << "plan failed " + card; };
    // The display shows the indicator's newest reading.
    s.display = [this](int indicator) { return devices.indicator[indicator - 1].LastWeightText.trimmed(); };
    s.save = [this](bool print, std::shared_ptr<UnattendedCycle::Taken>, std::function<void(const SaveEnd&)> done) {
      events << (print ? "print" : "save");
      const SaveEnd::Kind kind = saveResults.isEmpty() ? SaveEnd::Stored : saveResults.takeFirst();
      const SaveEnd end(kind, kind == SaveEnd::Refused ? QStringLiteral("记录已被修改") : QString());
      if (!lateEnds) return done(end);
      if (kind == SaveEnd::Stored) vehicle.clear();
      ended << PendingEnd{end, std::move(done)};
    };
    s.findTaken = [this](const UnattendedCycle::Taken&) {
      events << "look up";
      return foundTaken;
    };
    s.speak = [this](const QString& text) { events << "speak " + text; };
    s.log = [this](const QString&, const QString& analysis) { logs << analysis; };
    s.memo = [this](const QString& line) { events << "memo " + line; };
    return s;
  }
  BoxSequencer::Port Port() {
    BoxSequencer::Port port;
    port.write = [this](unsigned char c) {
      events << "box " + (QChar(c).isLetterOrNumber() ? QString(QChar(c)) : QStringLiteral("0x%1").arg(c, 2, 16, QChar('0')));
      return true;
    };
    port.log = [](const QString&) {};
    port.clearLogAbove = [](int) {};
    port.after = [this](int, std::function<void()> step) { pauses << std::move(step); };
    return port;
  }
  // A card's bytes handed over `waitedMs` after they reached the port.
  void ReadCard(int side, const QString& card, qint64 waitedMs = -1) {
    TPortBlock reader;
    reader.ValidNumber = int(card.size()) + 1;
    const SteadyTime arrived = waitedMs < 0 ? SteadyTime() : SteadyTime::Now().AddMs(-waitedMs);
    box->Run([&] { cycle->CardRead(side, Frame(card), reader, arrived); });
    Settle();
  }
  // The position of an event in the screen's list (-1: not there).
  int At(const QString& event) const { return int(events.indexOf(event)); }
  // Lets the box's pauses pass until none is left.
  void Settle() {
    for (int i = 0; i < 1000 && !pauses.isEmpty(); ++i) pauses.takeFirst()();
  }
  // Indicator 1's readings, one a second, as its port hands them on (the display shows them).
  void Readings(const QString& weight, int count) {
    live = weight;
    for (int i = 0; i < count; ++i) {
      TestClock::Advance(1000);
      cycle->CheckWeightStable(weight);
      cycle->AutoWeighCycle(weight.toDouble());
    }
    Settle();
  }
  // A carded vehicle on side 1 with its weighing on the screen.
  void CardedVehicle() {
    cycle->State().CardAccepted(1, SteadyTime::Now());
    session->SetEntrySide(Side::One);
    vehicle = kVehicle;
    cardField = kCard;
  }
  // key=value items: live, weighed (indicator 1's vehicle weighed), nowaiting1 (no card waits
  // at side 1), entry, vehicle, card, mode (1 attended), print, box1, infrared, blocked, fill,
  // inside, station2.
  void Apply(const QStringList& items) {
    for (const QString& item : items) {
      const QString key = item.section('=', 0, 0), v = item.section('=', 1);
      if (key == "live") live = v;
      else if (key == "weighed") devices.indicator[0].AutoWeighState = AutoWeigh::Weighed;
      else if (key == "nowaiting1") cycle->State().SetPassage(1, czyw::CycleState::Passage::Idle);
      else if (key == "entry") session->SetEntrySide(WeighingSession::SideOf(v));
      else if (key == "vehicle") vehicle = v;
      else if (key == "card") cardField = v;
      else if (key == "mode") settings.weighMode = UnattendedCycle::WeighMode::Attended;
      else if (key == "print") settings.printAfterWeighing = true;
      else if (key == "box1") settings.useBox1 = false;
      else if (key == "infrared") settings.useInfrared = true;
      else if (key == "blocked") cycle->State().VehicleInPosition = false;
      else if (key == "fill") fillResult = false;
      else if (key == "inside") insideStatement = true;
      else if (key == "station2") settings.weighsOnIndicator2 = true;
      else QFAIL(qPrintable("unknown key " + key));
    }
  }

 private slots:
  void initTestCase() {
    fx.ReadOnlyFunctions({"cardRead", "backToBack", "cardWaits", "screenClosing", "closedDuringSave"});
    fx.FunctionsWithoutDatabase({"weighing", "saveResult", "saveRefused", "notWeighed", "beams", "exitWatch",
                                 "takeRefused", "boxTimersOff", "lateStoredRetry", "overlappingSaves"});
    fx.ReadOnlyFunctions({"wallClockStep"});
  }
  void init() {
    if (!fx.Init()) return;
    fx.SetUp([&] {
      fx.Exec(QStringLiteral("insert into dict_jhgl (kh, ch, rwh) values (%1, %2, 'R1')").arg(QuotedStr(kCard), QuotedStr(kVehicle)));
      for (int n = 1; n <= 3; ++n)
        fx.Exec(QStringLiteral("insert into dict_jhgl (kh, ch, rwh) values ('C%1', '沪C0000%1', 'R%1')").arg(n));
    });
    devices = czyw::StationDevices();
    pauses.clear();
    session = std::make_unique<WeighingSession>();
    box = std::make_unique<BoxSequencer>(Port());
    cycle = std::make_unique<UnattendedCycle>(*session, *box, devices, Screen());
    connect(cycle.get(), &UnattendedCycle::Took, this,
            [this](int indicator, const WeighingSession::TakeResult&) { events << QStringLiteral("take %1").arg(indicator); });
    settings = UnattendedCycle::Settings();
    settings.weighMode = UnattendedCycle::WeighMode::Unattended;
    settings.useBox1 = true;
    settings.startWeight = 5;
    settings.barrierDownWeight = 1;
    settings.stableTolerance = 0.05;
    settings.stableCount = 10;
    settings.autoStableSeconds = 5;
    settings.unknownCardVoice = QStringLiteral("请刷卡");
    live = QStringLiteral("0.00");
    vehicle.clear();
    cardField.clear();
    insideStatement = false;
    fillResult = true;
    saveResults.clear();
    lateEnds = false;
    ended.clear();
    cycle->ScreenCreated();
    cycle->ScreenShown();
    events.clear();
    logs.clear();
  }
  void cleanup() {
    cycle.reset();
    box.reset();
    session.reset();
    fx.Cleanup();
  }

  // A card is let on while the scale is empty and its side's vehicle is not weighed: its plan
  // fills the screen and its side's barrier opens (side 1 after the fill, side 2 before it).
  // A bad frame and a card no plan holds (told to the driver) are refused and logged; read
  // while the scale holds a vehicle, shows no reading or a weight that is no number, the
  // card waits for the lane.
  void cardRead_data() {
    QTest::addColumn<int>("side");
    QTest::addColumn<QString>("card");
    QTest::addColumn<QStringList>("state");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("waiting");  // CardWaiting1, CardWaiting2, the entry side
    QTest::addColumn<int>("logged");
    QTest::addColumn<bool>("waits");
    const QStringList card{"card " + kCard, "vehicle " + kVehicle};
    const QString fill = "fill " + kVehicle + " " + kCard;
    QTest::newRow("side 1") << 1 << kCard << QStringList() << (QStringList(card) << fill << "box 1" << "box Q") << "101"
                            << 0 << false;
    QTest::newRow("side 2") << 2 << kCard << QStringList() << (QStringList(card) << "box 2" << "box a" << fill)
                            << "012" << 0 << false;
    QTest::newRow("at the empty limit") << 1 << kCard << QStringList{"live=1"}
                                        << (QStringList(card) << fill << "box 1" << "box Q") << "101" << 0 << false;
    QTest::newRow("without box 1") << 1 << kCard << QStringList{"box1=0"} << (QStringList(card) << fill) << "101" << 0 << false;
    QTest::newRow("indicator 1 unused") << 1 << kCard << QStringList{"station2", "live=---"}
                                        << (QStringList(card) << fill << "box 1" << "box Q") << "101" << 0 << false;
    // The driver is told: the barrier stays down.
    QTest::newRow("fill failed") << 1 << kCard << QStringList{"fill"}
                                 << (QStringList(card) << fill << QStringLiteral("speak 暂时不能过磅，请稍后重新刷卡")) << "001"
                                 << 0 << false;
    QTest::newRow("no plan") << 1 << "87654321" << QStringList() << QStringList{"card 87654321", "speak 请刷卡"} << "000"
                             << 1 << false;
    QTest::newRow("bad frame") << 1 << "1234'567" << QStringList() << QStringList() << "000" << 1 << false;
    QTest::newRow("above the empty limit") << 1 << kCard << QStringList{"live=1.01"} << QStringList() << "000" << 0 << true;
    QTest::newRow("no number") << 1 << kCard << QStringList{"live=abc"} << QStringList() << "000" << 0 << true;
    QTest::newRow("no reading") << 2 << kCard << QStringList{"live=---"} << QStringList() << "000" << 0 << true;
    QTest::newRow("side weighed") << 1 << kCard << QStringList{"weighed"} << QStringList() << "000" << 0 << true;
  }
  void cardRead() {
    QFETCH(int, side);
    QFETCH(QString, card);
    QFETCH(QStringList, state);
    QFETCH(QStringList, expected);
    QFETCH(QString, waiting);
    QFETCH(int, logged);
    QFETCH(bool, waits);
    Apply(state);
    TPortBlock reader;
    reader.ValidNumber = 9;
    const SteadyTime read = SteadyTime::Now();
    box->Run([&] { cycle->CardRead(side, Frame(card), reader); });
    Settle();
    QCOMPARE(events, expected);
    const QString entry = session->EntrySide() == Side::None ? "0" : session->EntrySide() == Side::One ? "1" : "2";
    QCOMPARE(Code(cycle->State().CardWaiting(1)) + Code(cycle->State().CardWaiting(2)) + entry, waiting);
    QCOMPARE(int(logs.size()), logged);
    if (waiting != "000") QVERIFY((side == 1 ? cycle->State().CardReadTime1 : cycle->State().CardReadTime2) == read);
    QCOMPARE(cycle->State().CardNo, expected.isEmpty() ? QString() : card);
    QCOMPARE(cycle->WaitingCard(side), waits ? card : QString());
  }

  // Readings a second apart: a weight above the start weight, steady (a run of more than
  // ten) for more than the stable seconds and two, is taken from a carded vehicle standing in
  // position; the entry barrier comes down behind it and the record is saved; stored, the exit
  // opens and no card waits any more.
  void weighing_data() {
    QTest::addColumn<QStringList>("state");
    QTest::addColumn<QString>("weight");
    QTest::addColumn<int>("readings");
    QTest::addColumn<QStringList>("expected");
    // The entry barrier down and its light red behind the vehicle, the exit light green
    // before the exit barrier opens.
    const QStringList weighs{"take 1", "box R", "box 0x11", "save", "box 2", "box a"};
    const QStringList none;
    QTest::newRow("steady for 8 s") << QStringList() << "20.00" << 18 << weighs;
    QTest::newRow("steady for 7 s") << QStringList() << "20.00" << 17 << none;
    QTest::newRow("prints when asked") << QStringList{"print"} << "20.00" << 18
                                       << QStringList{"take 1", "box R", "box 0x11", "print", "box 2", "box a"};
    QTest::newRow("at the start weight") << QStringList() << "5.00" << 30 << none;
    QTest::newRow("no card waiting") << QStringList{"nowaiting1"} << "20.00" << 30 << none;
    QTest::newRow("no entry side") << QStringList{"entry=0"} << "20.00" << 18 << QStringList{"take 1", "save"};
    QTest::newRow("attended mode") << QStringList{"mode"} << "20.00" << 30 << none;
    QTest::newRow("no vehicle") << QStringList{"vehicle= "} << "20.00" << 30 << none;
    QTest::newRow("no card") << QStringList{"card="} << "20.00" << 30 << none;
    QTest::newRow("beams blocked") << QStringList{"infrared", "blocked"} << "20.00" << 30 << none;
    QTest::newRow("beams blocked, not used") << QStringList{"blocked"} << "20.00" << 18 << weighs;
    QTest::newRow("inside a statement") << QStringList{"inside"} << "20.00" << 30 << none;
    QTest::newRow("already weighed") << QStringList{"weighed"} << "20.00" << 30 << none;
  }
  void weighing() {
    QFETCH(QStringList, state);
    QFETCH(QString, weight);
    QFETCH(int, readings);
    QFETCH(QStringList, expected);
    CardedVehicle();
    Apply(state);
    Readings(weight, readings);
    QCOMPARE(events, expected);
    if (expected.isEmpty()) return;
    QVERIFY(!cycle->State().CardWaiting(1));
    // One weighing a vehicle: it stays, steady, and nothing more is taken.
    Readings(weight, 20);
    QCOMPARE(events, expected);
  }

  // The save did not store the weighing: the exit light turns red, the driver is told, and the
  // save is tried again every 5 s while the vehicle stays with the weight it was taken at and
  // the screen shows it; stored then, the exit opens. A vehicle that leaves, a weight that
  // moves or a silent indicator ends the retry and the card's passage, the exit shut; a
  // vehicle still on the scale backs off through its entry. What the screen shows meanwhile
  // (another vehicle) changes nothing the retry writes.
  void saveResult_data() {
    QTest::addColumn<QString>("then");
    QTest::addColumn<bool>("storedAgain");
    QTest::addColumn<QStringList>("expected");  // after the first attempt
    QTest::addColumn<QString>("waiting");       // CardWaiting1 at the end
    QTest::addColumn<bool>("retrying");
    QTest::addColumn<QString>("logged");        // the last line of the error log
    const QStringList tried{"save"}, stopped;
    const QStringList backsOff{QStringLiteral("speak 称重记录无法保存，请倒车离开"), "box 1", "box Q"};
    const QString gone = QStringLiteral("1号仪表无人值守称重：车辆已离开磅台或重量已变化，停止重试保存，称重记录（车号 "
                                        "沪A12345）没有保存，出口道闸没有打开");
    const QString back = QStringLiteral("，入口道闸打开让车辆倒车离开");
    QTest::newRow("stored on the retry") << "stays" << true << QStringList{"save", "box 2", "box a"} << "0" << false
                                         << QStringLiteral("1号仪表无人值守称重：称重记录（磅单号 T1）已在重试时保存");
    QTest::newRow("refused again") << "stays" << false << tried << "1" << true
                                   << QStringLiteral("1号仪表无人值守称重：称重记录没有保存，出口道闸不开，每 5 秒重试保存");
    QTest::newRow("the vehicle leaves") << "leaves" << true << stopped << "0" << false << gone;
    QTest::newRow("the weight moves") << "moves" << true << backsOff << "0" << false << gone + back;
    // The retry writes what was taken, whatever the screen shows now.
    QTest::newRow("another vehicle on the screen")
        << "vehicle" << true << QStringList{"save", "box 2", "box a"} << "0" << false
        << QStringLiteral("1号仪表无人值守称重：称重记录（磅单号 T1）已在重试时保存");
    QTest::newRow("the indicator falls silent")
        << "silent" << true << backsOff << "0" << false
        << QStringLiteral("1号仪表无人值守称重：1号仪表无数据，请检查仪表和串口！，停止重试保存，称重记录（车号 沪A12345）没有保存，出口道闸没有打开") + back;
  }
  void saveResult() {
    QFETCH(QString, then);
    QFETCH(bool, storedAgain);
    QFETCH(QStringList, expected);
    QFETCH(QString, waiting);
    QFETCH(bool, retrying);
    QFETCH(QString, logged);
    CardedVehicle();
    session->SetCurTicketNo(QStringLiteral("T1"));
    saveResults = {SaveEnd::Failed, storedAgain ? SaveEnd::Stored : SaveEnd::Failed};
    Readings(QStringLiteral("20.00"), 18);
    QCOMPARE(events, (QStringList{"take 1", "box R", "box 0x11", "save", "box 0x12", QStringLiteral("speak 保存失败，请稍候")}));
    QCOMPARE(logs, QStringList{QStringLiteral("1号仪表无人值守称重：称重记录没有保存，出口道闸不开，每 5 秒重试保存")});
    QVERIFY(cycle->SaveRetryTimer()->isActive());
    QCOMPARE(cycle->SaveRetryTimer()->interval(), 5000);
    QVERIFY(cycle->State().CardWaiting(1));
    events.clear();

    TestClock::Advance(5000);
    if (then == "leaves") Readings(QStringLiteral("1.00"), 1);
    else if (then == "moves") Readings(QStringLiteral("20.06"), 1);
    else Readings(QStringLiteral("20.01"), 1);  // within the tolerance: the same run
    if (then == "vehicle") vehicle = QStringLiteral("沪B00001");
    if (then == "silent") devices.indicator[0].LiveWeight.noReading = true;
    QVERIFY(QMetaObject::invokeMethod(cycle->SaveRetryTimer(), "timeout"));
    Settle();
    QCOMPARE(events, expected);
    QCOMPARE(Code(cycle->State().CardWaiting(1)), waiting);
    QCOMPARE(cycle->SaveRetryTimer()->isActive(), retrying);
    QCOMPARE(logs.last(), logged);
  }

  // A save that ended without an answer may have stored the weighing: when the vehicle moves
  // before a retry, the pass is looked up before anything is given up. Found, it is stored
  // (the exit opens, one line says the answer was lost and found); not found, the vehicle backs
  // off as after any failed save; unreadable, nothing opens and the pass waits to be looked
  // up again (said once), never backed off with its weighing maybe stored.
  void unknownEndLookedUp_data() {
    QTest::addColumn<int>("found");  // 1 found, 0 not, -1 the table unreadable
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("logged");
    QTest::newRow("found") << 1 << QStringList{"look up", "box 2", "box a"}
                           << QStringLiteral("1号仪表无人值守称重：称重记录（磅单号 T1）保存时数据库的答复丢失，重试前查到它已经保存，没有再次保存");
    QTest::newRow("not there") << 0
                               << QStringList{"look up", QStringLiteral("speak 称重记录无法保存，请倒车离开"), "box 1", "box Q"}
                               << QStringLiteral("1号仪表无人值守称重：车辆已离开磅台或重量已变化，停止重试保存，称重记录（车号 沪A12345）"
                                                 "没有保存，出口道闸没有打开，入口道闸打开让车辆倒车离开");
    QTest::newRow("unreadable") << -1 << QStringList{"look up"}
                                << QStringLiteral("1号仪表无人值守称重：车辆已离开磅台或重量已变化；称重记录（磅单号 T1）的保存没有得到答复，"
                                                  "查询前不重试保存，也不让车辆倒车，每 5 秒查询一次");
  }
  void unknownEndLookedUp() {
    QFETCH(int, found);
    QFETCH(QStringList, expected);
    QFETCH(QString, logged);
    foundTaken = found < 0 ? std::nullopt : std::optional<bool>(found == 1);
    CardedVehicle();
    session->SetCurTicketNo(QStringLiteral("T1"));
    saveResults = {SaveEnd::Unknown};
    Readings(QStringLiteral("20.00"), 18);
    QVERIFY2(logs.last().contains(QStringLiteral("没有得到数据库的答复")), qPrintable(logs.last()));
    events.clear();
    TestClock::Advance(5000);
    Readings(QStringLiteral("20.06"), 1);  // the vehicle moves: the retry no longer holds
    Settle();
    QCOMPARE(events, expected);
    QCOMPARE(logs.last(), logged);
    QCOMPARE(cycle->SaveRetryTimer()->isActive(), found < 0);
    if (found >= 0) return;
    // Still unreadable: looked up on the retry timer, not at every reading, and said once.
    const int lines = int(logs.size());
    events.clear();
    Readings(QStringLiteral("20.30"), 3);
    QCOMPARE(events, QStringList());
    foundTaken = true;
    QVERIFY(QMetaObject::invokeMethod(cycle->SaveRetryTimer(), "timeout"));
    Settle();
    QCOMPARE(events, (QStringList{"look up", "box 2", "box a"}));
    QCOMPARE(int(logs.size()), lines + 1);
  }

  // A save's own end decides its pass, however late it comes. A retry that stores while the
  // readings go on (the stored record has emptied the vehicle field; the vehicle rocks beyond
  // the tolerance) is not given up meanwhile: its end opens the exit, and the entry never
  // opens beside it.
  void lateStoredRetry_data() {
    QTest::addColumn<QStringList>("meanwhile");  // readings while the retry's end is on its way
    QTest::newRow("the vehicle field cleared") << QStringList{"20.01", "20.00", "20.01"};
    QTest::newRow("the vehicle rocking") << QStringList{"20.30", "19.70", "20.40", "20.00"};
  }
  void lateStoredRetry() {
    QFETCH(QStringList, meanwhile);
    lateEnds = true;
    CardedVehicle();
    session->SetCurTicketNo(QStringLiteral("T1"));
    saveResults = {SaveEnd::Failed, SaveEnd::Stored};
    Readings(QStringLiteral("20.00"), 18);
    EndSave();
    QCOMPARE(events, (QStringList{"take 1", "box R", "box 0x11", "save", "box 0x12", QStringLiteral("speak 保存失败，请稍候")}));
    events.clear();
    logs.clear();
    TestClock::Advance(5000);
    QVERIFY(QMetaObject::invokeMethod(cycle->SaveRetryTimer(), "timeout"));
    Settle();
    QCOMPARE(events, QStringList{"save"});
    QCOMPARE(vehicle, QString());
    for (const QString& w : meanwhile) {
      TestClock::Advance(100);
      live = w;
      cycle->CheckWeightStable(w);
      cycle->AutoWeighCycle(w.toDouble());
      Settle();
    }
    QCOMPARE(events, QStringList{"save"});
    QCOMPARE(logs, QStringList());
    EndSave();
    QCOMPARE(events, (QStringList{"save", "box 2", "box a"}));
    QCOMPARE(logs, QStringList{QStringLiteral("1号仪表无人值守称重：称重记录（磅单号 T1）已在重试时保存")});
    QVERIFY(!box->BarrierUp(1) && box->BarrierUp(2));
    QVERIFY(!cycle->SaveRetryTimer()->isActive());
    QVERIFY(!cycle->State().CardWaiting(1));
  }

  // Two saves under way at once (indicator 1's vehicle and indicator 2's), their ends coming
  // in either order: each end goes to its own pass (one log entry for each end that did not
  // store, each with its own indicator), and the lane's two barriers are never up together.
  void overlappingSaves_data() {
    QTest::addColumn<QString>("ends");   // how indicator 1's and indicator 2's saves end: S, F, R
    QTest::addColumn<int>("firstEnd");   // the indicator whose end comes first
    QTest::addColumn<QStringList>("boxAfter");  // indicator 1's bytes after its take
    QTest::addColumn<bool>("retrying");         // indicator 1's save is tried again
    const QStringList exit{"box 2", "box a"}, backOff{"box 0x12", "box 1", "box Q"}, retry{"box 0x12"};
    QTest::newRow("1 stored, 2 refused, 2 first") << "SR" << 2 << exit << false;
    QTest::newRow("1 stored, 2 refused, 1 first") << "SR" << 1 << exit << false;
    QTest::newRow("1 refused, 2 stored, 2 first") << "RS" << 2 << backOff << false;
    QTest::newRow("1 failed, 2 refused, 1 first") << "FR" << 1 << retry << true;
    // The other store emptied the screen: indicator 1's pass keeps what it took and is tried
    // again all the same.
    QTest::newRow("1 failed, 2 stored, 2 first") << "FS" << 2 << retry << true;
  }
  void overlappingSaves() {
    QFETCH(QString, ends);
    QFETCH(int, firstEnd);
    QFETCH(QStringList, boxAfter);
    QFETCH(bool, retrying);
    auto kind = [](QChar c) { return c == 'S' ? SaveEnd::Stored : c == 'F' ? SaveEnd::Failed : SaveEnd::Refused; };
    lateEnds = true;
    CardedVehicle();
    saveResults = {kind(ends[0]), kind(ends[1])};
    Readings(QStringLiteral("20.00"), 18);
    for (int i = 0; i < 18; ++i) {
      TestClock::Advance(1000);
      cycle->Indicator2Reading(QStringLiteral("30.00"));
    }
    Settle();
    QCOMPARE(events, (QStringList{"take 1", "box R", "box 0x11", "save", "take 2", "save"}));
    QCOMPARE(ended.size(), 2);
    events.clear();
    QVERIFY(cycle->Saving());
    EndSave(firstEnd == 1 ? 0 : 1);
    QVERIFY(!(box->BarrierUp(1) && box->BarrierUp(2)));
    EndSave();
    QVERIFY(!(box->BarrierUp(1) && box->BarrierUp(2)));
    QCOMPARE(events.filter(QStringLiteral("box ")), boxAfter);
    // Each end that did not store: one entry, naming its own indicator.
    for (int n = 1; n <= 2; ++n) {
      const QStringList own = logs.filter(QStringLiteral("%1号仪表无人值守称重").arg(n));
      QCOMPARE(int(own.size()), ends[n - 1] == 'S' ? 0 : 1);
    }
    QCOMPARE(int(logs.size()), int(ends.count('F') + ends.count('R')));
    QCOMPARE(cycle->SaveRetryTimer()->isActive(), retrying);
    QCOMPARE(cycle->Saving(), false);
  }

  // The screen closes while a weighing is under way: a save that ends afterwards raises
  // nothing (the log says how it ended and that the exit stayed shut); a weight taken whose
  // save had not yet started is not saved, and the log says so; nothing moves after the close
  // (timers, cards, readings).
  void closedDuringSave_data() {
    QTest::addColumn<QString>("end");  // the save's end after the close: S, F, R; "-": not started
    QTest::addColumn<QString>("logged");
    QTest::newRow("stored after the close") << "S" << QStringLiteral("已保存；称重窗口已关闭，出口道闸没有打开");
    QTest::newRow("failed after the close") << "F" << QStringLiteral("称重窗口已关闭，称重记录没有保存");
    QTest::newRow("refused after the close") << "R" << QStringLiteral("称重窗口已关闭，称重记录没有保存：记录已被修改");
    QTest::newRow("taken, save not started") << "-" << QStringLiteral("称重窗口已关闭，已取的重量没有保存");
  }
  void closedDuringSave() {
    QFETCH(QString, end);
    QFETCH(QString, logged);
    lateEnds = true;
    ReadCard(1, QStringLiteral("C1"));
    if (end != "-") saveResults = {end == "S" ? SaveEnd::Stored : end == "F" ? SaveEnd::Failed : SaveEnd::Refused};
    live = QStringLiteral("20.00");
    for (int i = 0; i < 18; ++i) {
      TestClock::Advance(1000);
      cycle->CheckWeightStable(live);
      cycle->AutoWeighCycle(20.0);
    }
    // The entry's barrier byte has left; its light's red and the save wait for their turn.
    QCOMPARE(events.mid(events.indexOf("take 1")), (QStringList{"take 1", "box R"}));
    if (end != "-") {
      Settle();
      QCOMPARE(ended.size(), 1);
    }
    events.clear();
    logs.clear();
    cycle->ScreenClosing();
    // The light left green behind the lowered barrier is turned red; the barrier, down
    // already over the loaded scale, is not sent down again.
    if (end == "-") QCOMPARE(events, QStringList{"box 0x11"});
    else QCOMPARE(events, QStringList());
    events.clear();
    Settle();
    if (end != "-") EndSave();
    QCOMPARE(events, QStringList());
    QCOMPARE(ended.size(), 0);
    QCOMPARE(logs.filter(logged).size(), 1);
    QCOMPARE(logs.filter(QStringLiteral("无人值守称重")).size(), 1);
    // Nothing moves any more.
    cycle->Timer4Tick();
    cycle->Timer5Tick();
    cycle->Timer6Tick();
    QVERIFY(QMetaObject::invokeMethod(cycle->SaveRetryTimer(), "timeout"));
    ReadCard(2, QStringLiteral("C2"));
    Readings(QStringLiteral("0.00"), 3);
    Readings(QStringLiteral("30.00"), 18);
    QCOMPARE(events, QStringList());
    QVERIFY(!box->BarrierUp(1) && !box->BarrierUp(2) && !box->LightGreen(1) && !box->LightGreen(2));
  }

  // Vehicles queued back to back, each card read while the weighed vehicle's exit is still up
  // (the vehicle still on the scale, or just gone with the box timer not yet round): the card
  // waits, the exit closes behind the vehicle (light red, barrier down) and only then does
  // the next entry open, every time; the barrier button's hold and the exits of the passage
  // are never touched by the card.
  void backToBack_data() {
    QTest::addColumn<QString>("readWhile");
    QTest::newRow("vehicle still on the scale") << "on";
    QTest::newRow("scale just empty") << "empty";
  }
  void backToBack() {
    QFETCH(QString, readWhile);
    ReadCard(1, QStringLiteral("C1"));
    QCOMPARE(events.mid(events.size() - 2), (QStringList{"box 1", "box Q"}));
    for (int n = 1; n <= 3; ++n) {
      const QString next = QStringLiteral("C%1").arg(n % 3 + 1);
      events.clear();
      Readings(QStringLiteral("20.00"), 18);
      QCOMPARE(events, (QStringList{"take 1", "box R", "box 0x11", "save", "box 2", "box a"}));
      QCOMPARE(cycle->State().ExitPending(1), czyw::CycleState::Exit::Pending);
      events.clear();
      if (readWhile == "empty") Readings(QStringLiteral("0.00"), 1);
      ReadCard(1, next);
      // Waiting: nothing shown, nothing opened, nothing logged.
      QCOMPARE(events, QStringList());
      QCOMPARE(cycle->WaitingCard(1), next);
      QVERIFY(!cycle->State().ManualBarrierFlag);
      if (readWhile == "on") {
        Readings(QStringLiteral("0.00"), 1);
        QCOMPARE(events, QStringList());
      }
      cycle->Timer4Tick();
      Settle();
      // What the box is sent: the exit's light and barrier, then the entry's.
      QCOMPARE(events.filter(QStringLiteral("box ")), (QStringList{"box 0x12", "box b", "box 1", "box Q"}));
      QVERIFY(events.contains(QStringLiteral("card ") + next));
      QCOMPARE(cycle->WaitingCard(1), QString());
      QCOMPARE(cycle->State().CardNo, next);
      QVERIFY(cycle->State().CardWaiting(1));
      QCOMPARE(logs, QStringList());
    }
  }

  // A card read while the lane is not ready waits, its time-out counting from the read, and
  // is taken as soon as the lane is: the reading back after a moment without one, the
  // vehicle gone, the other side's entry down on its time-out. Past its time-out it is refused
  // and logged with the reason.
  void cardWaits_data() {
    QTest::addColumn<QString>("lane");
    QTest::addColumn<bool>("taken");
    QTest::newRow("no reading, then a reading") << "noreading" << true;
    QTest::newRow("vehicle on the scale, then gone") << "vehicle" << true;
    QTest::newRow("other side's entry up, then timed out") << "otherentry" << true;
    QTest::newRow("lane not ready within the time-out") << "timeout" << false;
  }
  void cardWaits() {
    QFETCH(QString, lane);
    QFETCH(bool, taken);
    settings.barrierTimeoutSeconds = 60;
    if (lane == "otherentry") {
      ReadCard(2, QStringLiteral("C2"));
      QCOMPARE(events.mid(events.size() - 3, 2), (QStringList{"box 2", "box a"}));
      TestClock::Advance(30000);
    }
    if (lane == "noreading") live = QStringLiteral("---");
    if (lane == "vehicle" || lane == "timeout") live = QStringLiteral("20.00");
    events.clear();
    const SteadyTime read = SteadyTime::Now();
    ReadCard(1, QStringLiteral("C1"));
    QCOMPARE(events, QStringList());
    QCOMPARE(cycle->WaitingCard(1), QStringLiteral("C1"));
    TestClock::Advance(lane == "otherentry" ? 31000 : lane == "timeout" ? 59000 : 3000);
    if (lane == "noreading" || lane == "vehicle") {
      live = QStringLiteral("0.00");
      cycle->CheckWeightStable(live);
      Settle();
    } else if (lane == "otherentry") {
      cycle->Timer6Tick();
      Settle();
      QVERIFY2(At("box b") >= 0 && At("box Q") > At("box b"), qPrintable(events.join(", ")));
    } else {
      cycle->Timer4Tick();
      Settle();
      QCOMPARE(events, QStringList());
      TestClock::Advance(2000);
      cycle->Timer4Tick();
      Settle();
    }
    QCOMPARE(cycle->WaitingCard(1), QString());
    if (!taken) {
      QCOMPARE(events, QStringList());
      QCOMPARE(logs.size(), 1);
      QVERIFY2(logs.first().contains(QStringLiteral("卡号 C1 未处理")) && logs.first().contains(QStringLiteral("磅台上有车")),
               qPrintable(logs.first()));
      return;
    }
    QCOMPARE(events.mid(events.size() - 2), (QStringList{"box 1", "box Q"}));
    QVERIFY(events.contains(QStringLiteral("card C1")));
    // The entry's time-out counts from the read.
    QVERIFY(cycle->State().CardReadTime1 == read);
    QCOMPARE(logs, QStringList());
  }

  // A card whose bytes waited before they were handed over (the screen busy) counts its
  // time-out from their arrival: past it the card is refused and logged, never replayed, even
  // on a ready lane; within it the card is taken, its entry's time-out counting from the
  // arrival too.
  void queuedCard_data() {
    QTest::addColumn<int>("waitedSeconds");
    QTest::addColumn<bool>("taken");
    QTest::newRow("waited past its time-out") << 61 << false;
    QTest::newRow("waited within it") << 30 << true;
  }
  void queuedCard() {
    QFETCH(int, waitedSeconds);
    QFETCH(bool, taken);
    settings.barrierTimeoutSeconds = 60;
    const SteadyTime arrived = SteadyTime::Now().AddMs(-qint64(waitedSeconds) * 1000);
    ReadCard(1, QStringLiteral("C1"), qint64(waitedSeconds) * 1000);
    QCOMPARE(cycle->WaitingCard(1), QString());
    QCOMPARE(events.contains(QStringLiteral("card C1")), taken);
    if (taken) {
      QVERIFY(cycle->State().CardReadTime1 == arrived);
      QCOMPARE(logs, QStringList());
      return;
    }
    QCOMPARE(events, QStringList());
    QCOMPARE(logs.size(), 1);
    QVERIFY2(logs.first().contains(QStringLiteral("卡号 C1 未处理")) && logs.first().contains(QStringLiteral("卡已过时")),
             qPrintable(logs.first()));
  }

  // Time-outs count the time that passed, not the wall clock: stepped 2 h forward or back
  // (a time sync) while a card waits for the lane, while its entry stands open for its
  // vehicle, while a vehicle stands unweighed on the scale, or while a steady weight waits its
  // stable seconds, nothing expires at once; each expires once its own time has passed.
  void wallClockStep_data() {
    QTest::addColumn<QString>("waiting");
    QTest::addColumn<int>("stepSeconds");
    QTest::addColumn<int>("seconds");  // real seconds before it may expire
    const QList<QPair<const char*, int>> waits{{"card waits for the lane", 60},
                                              {"entry open for the card", 60},
                                              {"vehicle not weighed", 30},
                                              {"steady weight", 6}};
    for (const auto& [w, seconds] : waits)
      for (int step : {7200, -7200}) QTest::addRow("%s, %+d s", w, step) << QString::fromLatin1(w) << step << seconds;
  }
  void wallClockStep() {
    QFETCH(QString, waiting);
    QFETCH(int, stepSeconds);
    QFETCH(int, seconds);
    settings.barrierTimeoutSeconds = 60;
    // What shows that the time ran out: the card refused, the entry closed, the driver told,
    // the weight taken.
    std::function<bool()> expired;
    std::function<void()> tick;
    if (waiting.startsWith("card")) {
      live = QStringLiteral("20.00");  // a vehicle on the scale: the lane is not ready
      ReadCard(1, QStringLiteral("C1"));
      QCOMPARE(cycle->WaitingCard(1), QStringLiteral("C1"));
      tick = [&] { cycle->Timer4Tick(); };
      expired = [&] { return cycle->WaitingCard(1).isEmpty(); };
    } else if (waiting.startsWith("entry")) {
      ReadCard(1, QStringLiteral("C1"));
      QCOMPARE(events.mid(events.size() - 2), (QStringList{"box 1", "box Q"}));
      tick = [&] { cycle->Timer6Tick(); };
      expired = [&] { return events.contains("box R"); };
    } else if (waiting.startsWith("vehicle")) {
      CardedVehicle();
      tick = [&] {
        const QString w = live == QStringLiteral("20.50") ? QStringLiteral("20.00") : QStringLiteral("20.50");
        live = w;
        cycle->CheckWeightStable(w);
        cycle->AutoWeighCycle(w.toDouble());
      };
      expired = [&] { return !logs.filter(QStringLiteral("没有取到重量")).isEmpty(); };
    } else {
      // Steady and stable by its count (more than ten readings); of the stable seconds
      // (more than 5 + 2) since the last unsteady reading 2 have passed at the step.
      CardedVehicle();
      tick = [&] {
        live = QStringLiteral("20.00");
        cycle->CheckWeightStable(live);
        cycle->AutoWeighCycle(20.0);
      };
      for (int i = 0; i < 11; ++i) {
        tick();
        TestClock::Advance(1000);
      }
      QVERIFY(devices.indicator[0].Stable(settings.stableCount));
      expired = [&] { return events.contains("take 1"); };
    }
    events.clear();
    tick();
    Settle();
    TestClock::Set(Now().addSecs(stepSeconds));
    for (int second = 1; second <= 70; ++second) {
      TestClock::Advance(1000);
      tick();
      Settle();
      if (second < seconds) QVERIFY2(!expired(), qPrintable(QStringLiteral("expired after %1 s").arg(second)));
    }
    QVERIFY(expired());
  }

  // A save refused for good (the record changed elsewhere) is tried once: logged and spoken
  // once, the exit stays shut and red, and the entry opens for the vehicle to back off; once
  // the scale is empty again the entry closes behind it and the lane takes the next card.
  void saveRefused() {
    CardedVehicle();
    saveResults = {SaveEnd::Refused};
    Readings(QStringLiteral("20.00"), 18);
    QCOMPARE(events, (QStringList{"take 1", "box R", "box 0x11", "save", QStringLiteral("speak 称重记录无法保存，请倒车离开"),
                                  "box 0x12", "box 1", "box Q"}));
    QCOMPARE(logs.size(), 1);
    QVERIFY2(logs.first().contains(QStringLiteral("无法保存：记录已被修改，不再重试")) &&
                 logs.first().contains(QStringLiteral("入口道闸打开让车辆倒车离开")),
             qPrintable(logs.first()));
    QVERIFY(!cycle->SaveRetryTimer()->isActive());
    QVERIFY(!cycle->State().CardWaiting(1));
    QCOMPARE(cycle->State().BackOffSide(), 1);
    events.clear();
    // It stays a while: nothing is tried again.
    TestClock::Advance(30000);
    Readings(QStringLiteral("20.00"), 10);
    cycle->Timer4Tick();
    Settle();
    QCOMPARE(events, QStringList());
    QVERIFY(!cycle->LaneNotReady(1).isEmpty());
    // It backs off: the entry closes behind it.
    Readings(QStringLiteral("0.00"), 1);
    cycle->Timer4Tick();
    Settle();
    QCOMPARE(events, (QStringList{"box 0x11", "box R"}));
    QCOMPARE(cycle->State().BackOffSide(), 0);
    QCOMPARE(cycle->LaneNotReady(1), QString());
    QCOMPARE(logs.size(), 1);
  }

  // A carded vehicle that is not weighed for 30 s on the scale is logged and told why, once:
  // a weight that never settles, the beams blocked.
  void notWeighed_data() {
    QTest::addColumn<QString>("cause");
    QTest::addColumn<QString>("why");
    QTest::addColumn<QString>("voice");
    QTest::newRow("unsettled") << "unsettled" << QStringLiteral("重量不稳定") << QStringLiteral("重量不稳定，请停稳车辆");
    QTest::newRow("beams blocked") << "blocked" << QStringLiteral("车辆没有停到位（红外线被挡住）")
                               << QStringLiteral("车辆没有停到位，请停到位");
  }
  void notWeighed() {
    QFETCH(QString, cause);
    QFETCH(QString, why);
    QFETCH(QString, voice);
    CardedVehicle();
    if (cause == "blocked") Apply({"infrared", "blocked"});
    for (int i = 0; i < 60; ++i) {
      TestClock::Advance(1000);
      const QString w = cause == "unsettled" && i % 2 ? QStringLiteral("20.50") : QStringLiteral("20.00");
      cycle->CheckWeightStable(w);
      cycle->AutoWeighCycle(w.toDouble());
      if (i == 25) QCOMPARE(logs, QStringList());
    }
    Settle();
    QCOMPARE(events, QStringList{"speak " + voice});
    QCOMPARE(logs.size(), 1);
    QVERIFY2(logs.first().contains(QStringLiteral("没有取到重量：") + why) && logs.first().contains(kVehicle),
             qPrintable(logs.first()));
    // Gone and back: told again.
    Readings(QStringLiteral("0.00"), 1);
    for (int i = 0; i < 35; ++i) {
      TestClock::Advance(1000);
      const QString w = cause == "unsettled" && i % 2 ? QStringLiteral("20.50") : QStringLiteral("20.00");
      cycle->CheckWeightStable(w);
      cycle->AutoWeighCycle(w.toDouble());
    }
    QCOMPARE(logs.size(), 2);
  }

  // Closing the screen closes at once what it opened (the entry opened for a card, the exit
  // opened after a weighing): light red, barrier down, said in the log; a card waiting is
  // dropped with a word, and no card waits for the next screen.
  void screenClosing_data() {
    QTest::addColumn<QString>("open");
    QTest::addColumn<QStringList>("closed");
    QTest::newRow("entry up for a card") << "entry" << QStringList{"box 0x11", "box R"};
    QTest::newRow("exit up after a weighing") << "exit" << QStringList{"box 0x12", "box b"};
    // The vehicle still on the scale: no barrier comes down on it, the box's timer closes it.
    QTest::newRow("exit up, the vehicle on the scale") << "loaded" << QStringList();
    QTest::newRow("nothing open") << "none" << QStringList();
  }
  void screenClosing() {
    QFETCH(QString, open);
    QFETCH(QStringList, closed);
    if (open != "none") ReadCard(1, QStringLiteral("C1"));
    if (open == "exit" || open == "loaded") {
      Readings(QStringLiteral("20.00"), 18);
      ReadCard(1, QStringLiteral("C2"));  // waits for the exit
      if (open == "exit") Readings(QStringLiteral("0.00"), 1);
    }
    events.clear();
    logs.clear();
    cycle->ScreenClosing();
    QCOMPARE(events, closed);
    if (open == "loaded") {
      QVERIFY(box->BarrierUp(2));
      QCOMPARE(logs.last(), QStringLiteral("称重窗口关闭：磅台上可能有车，道闸没有落下（2号），由控制箱的定时器在车辆离开后落杆"));
      return;
    }
    QVERIFY(!cycle->State().CardWaiting(1) && !cycle->State().CardWaiting(2));
    QCOMPARE(cycle->WaitingCard(1), QString());
    if (open == "none") {
      QCOMPARE(logs, QStringList());
      return;
    }
    QVERIFY2(logs.last().startsWith(QStringLiteral("称重窗口关闭：本窗口打开的道闸已落下")), qPrintable(logs.last()));
    if (open == "exit") QVERIFY2(logs.first().contains(QStringLiteral("卡号 C2 未处理：称重窗口已关闭")), qPrintable(logs.first()));
    QVERIFY(!box->BarrierUp(1) && !box->BarrierUp(2) && !box->LightGreen(1) && !box->LightGreen(2));
  }

  // A take the session refuses gives nothing to save: nobody is there to answer a box, so the
  // reason is logged and the driver told; no barrier moves (the entry stays open behind the
  // vehicle, its way back) and nothing is saved. The vehicle is not weighed again while it
  // stays; once it has left, it is.
  void takeRefused_data() {
    QTest::addColumn<int>("indicator");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("reason");
    const QString decimals = QStringLiteral("重量小数位数（系统参数0404）");
    QTest::newRow("weight decimals no number") << 1 << "decimals" << decimals;
    QTest::newRow("gross no number") << 1 << "gross" << QStringLiteral("重车");
    QTest::newRow("lookup failed") << 1 << "lookup" << QStringLiteral("称重记录没有查询成功");
    QTest::newRow("indicator 2, weight decimals no number") << 2 << "decimals" << decimals;
  }
  void takeRefused() {
    QFETCH(int, indicator);
    QFETCH(QString, fault);
    QFETCH(QString, reason);
    CardedVehicle();
    if (fault == "decimals") EditSettings([](StationSettings& s) { s.weightDecimals = {QStringLiteral("abc"), 2}; });
    if (fault == "gross") session->SetText(QStringLiteral("db_maozhong"), QStringLiteral("x"));
    if (fault == "lookup") session->SetLookupFailed(true);
    auto readings = [&](const QString& weight, int count) {
      if (indicator == 1) return Readings(weight, count);
      for (int i = 0; i < count; ++i) {
        TestClock::Advance(1000);
        cycle->Indicator2Reading(weight);
      }
      Settle();
    };
    readings(QStringLiteral("20.00"), 18);
    const QStringList refused{QStringLiteral("take %1").arg(indicator), QStringLiteral("speak 称重失败，请倒车离开")};
    QCOMPARE(events, refused);
    QCOMPARE(logs.size(), 1);
    QVERIFY2(logs.first().startsWith(QStringLiteral("%1号仪表无人值守称重：没有取到重量：").arg(indicator)) &&
                 logs.first().contains(reason) && logs.first().contains(kVehicle),
             qPrintable(logs.first()));
    QVERIFY(cycle->State().CardWaiting(1));
    QVERIFY(!cycle->SaveRetryTimer()->isActive());
    QCOMPARE(session->Text(QStringLiteral("db_pizhong")), QString());
    // It stays: nothing more. It leaves and comes back: weighed (refused) again.
    readings(QStringLiteral("20.00"), 20);
    QCOMPARE(events, refused);
    readings(QStringLiteral("0.00"), 1);
    readings(QStringLiteral("20.00"), 18);
    QCOMPARE(events, refused + refused);
  }

  // Unattended with control box 1, the box timers the layout left off are named once in the
  // memo and the error log; all three on, attended, or without box 1 nothing is said.
  void boxTimersOff_data() {
    QTest::addColumn<QString>("timers");  // running: "456" all three
    QTest::addColumn<QStringList>("state");
    QTest::addColumn<QString>("named");  // the timers named, "" nothing said
    QTest::newRow("all on") << "456" << QStringList() << "";
    QTest::newRow("all off") << "" << QStringList() << QStringLiteral("Timer4、Timer5、Timer6");
    QTest::newRow("Timer5 off") << "46" << QStringList() << QStringLiteral("Timer5");
    QTest::newRow("attended") << "" << QStringList{"mode"} << "";
    QTest::newRow("without box 1") << "" << QStringList{"box1"} << "";
  }
  void boxTimersOff() {
    QFETCH(QString, timers);
    QFETCH(QStringList, state);
    QFETCH(QString, named);
    Apply(state);
    for (int i = 0; i < 2; ++i) cycle->BoxTimersSwitched(timers.contains('4'), timers.contains('5'), timers.contains('6'));
    if (named.isEmpty()) {
      QCOMPARE(events, QStringList());
      QCOMPARE(logs, QStringList());
      return;
    }
    QCOMPARE(events.size(), 1);
    QCOMPARE(logs.size(), 1);
    QCOMPARE(events.first(), "memo " + logs.first());
    QVERIFY2(logs.first().startsWith(QStringLiteral("道闸定时器未启用（%1）").arg(named)) &&
                 logs.first().contains(QStringLiteral("不会自动落下")),
             qPrintable(logs.first()));
  }

  // The boxes' replies set the beams of their side; the lamp shows clear only while the beams
  // are used and clear. A box that is not used is not listened to.
  void beams_data() {
    QTest::addColumn<int>("box");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QStringList>("state");
    QTest::addColumn<QString>("inPosition");  // VehicleInPosition, VehicleInPosition2
    QTest::addColumn<QString>("lamp");        // "clear", "red" or "" (not listened to)
    QTest::newRow("box 1 blocked") << 1 << QByteArray("U") << QStringList{"infrared"} << "01" << "red";
    QTest::newRow("box 1 clear") << 1 << QByteArray("\x30\x0d") << QStringList{"infrared"} << "11" << "clear";
    QTest::newRow("box 1 clear, beams not used") << 1 << QByteArray("\x30") << QStringList() << "11" << "red";
    QTest::newRow("box 1 not used") << 1 << QByteArray("U") << QStringList{"infrared", "box1=0"} << "11" << "";
    QTest::newRow("box 2 blocked") << 2 << QByteArray("\x02\x33\x57") << QStringList{"infrared"} << "10" << "red";
    QTest::newRow("box 2 clear") << 2 << QByteArray("\x02\x33\x50") << QStringList{"infrared"} << "11" << "clear";
    QTest::newRow("box 2 says nothing") << 2 << QByteArray("\x02\x33") << QStringList{"infrared"} << "11" << "clear";
  }
  void beams() {
    QFETCH(int, box);
    QFETCH(QByteArray, reply);
    QFETCH(QStringList, state);
    QFETCH(QString, inPosition);
    QFETCH(QString, lamp);
    settings.useBox2 = true;
    Apply(state);
    const std::optional<bool> clear = box == 1 ? cycle->Box1Replied(reply) : cycle->Box2Replied(reply);
    QCOMPARE(Code(cycle->State().VehicleInPosition) + Code(cycle->State().VehicleInPosition2), inPosition);
    QCOMPARE(!clear ? QString() : *clear ? QStringLiteral("clear") : QStringLiteral("red"), lamp);
  }

  // The exit raised after a weighing is always watched (closed behind the vehicle once the
  // scale is empty), whatever the buttons did before; the other side's is left alone.
  void exitWatch_data() {
    using Exit = czyw::CycleState::Exit;
    QTest::addColumn<Exit>("before");
    QTest::addColumn<Exit>("after");
    QTest::newRow("untouched") << Exit::None << Exit::Pending;
    QTest::newRow("closed before") << Exit::Done << Exit::Pending;
    QTest::newRow("pending") << Exit::Pending << Exit::Pending;
  }
  void exitWatch() {
    using Exit = czyw::CycleState::Exit;
    QFETCH(Exit, before);
    QFETCH(Exit, after);
    session->SetEntrySide(Side::One);
    cycle->State().SetPassage(1, before == Exit::None      ? czyw::CycleState::Passage::Idle
                                 : before == Exit::Done ? czyw::CycleState::Passage::Closed
                                                        : czyw::CycleState::Passage::ExitOpen);
    cycle->State().SetPassage(2, czyw::CycleState::Passage::Closed);
    cycle->RaiseExitBarrier();
    Settle();
    QCOMPARE(events, (QStringList{"box 2", "box a"}));
    QCOMPARE(cycle->State().ExitPending(1), after);
    QCOMPARE(cycle->State().ExitPending(2), Exit::Done);  // the other side's is left alone
  }

  // A weighing under way is one record: its pass's events move the pass and side 1's passage
  // together, and one the stage does not allow is refused and logged, changing nothing. Each
  // row plays events on a lane whose side 1 expects a card ("idle": it does not): t<n> the
  // weight taken at indicator n, s<n> its save started, f<n> failed, ok<n> stored, u<n>
  // given up (backing off), x a save start of a pass that ended before.
  void passEvents_data() {
    QTest::addColumn<QString>("play");
    QTest::addColumn<QString>("stage");  // indicator 1's pass after it
    QTest::addColumn<QString>("side1");
    QTest::addColumn<int>("refusals");
    QTest::newRow("taken") << "t1" << "Taken" << "Weighing" << 0;
    QTest::newRow("taken without a card") << "idle t1" << "None" << "Idle" << 1;
    QTest::newRow("taken twice") << "t1 t1" << "Taken" << "Weighing" << 1;
    QTest::newRow("stored before its save") << "t1 ok1" << "Taken" << "Weighing" << 1;
    QTest::newRow("failed before its save") << "t1 f1" << "Taken" << "Weighing" << 1;
    QTest::newRow("stored") << "t1 s1 ok1" << "None" << "ExitOpen" << 0;
    QTest::newRow("stored twice") << "t1 s1 ok1 ok1" << "None" << "ExitOpen" << 1;
    QTest::newRow("found by its retry") << "t1 s1 f1 ok1" << "None" << "ExitOpen" << 0;
    QTest::newRow("retried") << "t1 s1 f1 s1" << "Saving" << "Weighing" << 0;
    QTest::newRow("given up") << "t1 s1 f1 u1" << "None" << "BackingOff" << 0;
    QTest::newRow("given up before its save") << "t1 u1" << "Taken" << "Weighing" << 1;
    QTest::newRow("an ended pass's save") << "t1 s1 ok1 x" << "None" << "ExitOpen" << 0;
    QTest::newRow("indicator 2 moves no side") << "t2 s2 ok2" << "None" << "Expected" << 0;
    QTest::newRow("indicator 2 beside a weighing") << "t1 t2 s2 f2 u2" << "Taken" << "Weighing" << 0;
  }
  void passEvents() {
    QFETCH(QString, play);
    QFETCH(QString, stage);
    QFETCH(QString, side1);
    QFETCH(int, refusals);
    czyw::CycleState& lane = cycle->State();
    lane.SetPassage(1, czyw::CycleState::Passage::Expected);
    quint64 serial[2] = {0, 0}, ended = 0;
    for (const QString& e : play.split(' ')) {
      const int n = e.right(1).toInt();
      bool first = false;
      if (e == "idle") lane.SetPassage(1, czyw::CycleState::Passage::Idle);
      else if (e.startsWith('t')) {
        const quint64 taken = lane.WeightTaken(n, n == 1 ? 1 : 0, 1, kVehicle, nullptr);
        if (taken != 0) serial[n - 1] = taken;
      } else if (e.startsWith('s')) QVERIFY(lane.SaveStarted(n, serial[n - 1]));
      else if (e.startsWith('f')) lane.SaveFailed(n, &first);
      else if (e.startsWith("ok")) {
        if (lane.Stored(n)) ended = serial[n - 1];
      } else if (e.startsWith('u')) lane.PassUnweighed(n, true);
      else if (e == "x") QVERIFY(!lane.SaveStarted(1, ended));
    }
    QCOMPARE(QString::fromLatin1(czyw::CycleState::Name(lane.PassOf(1).stage)), stage);
    QCOMPARE(QString::fromLatin1(czyw::CycleState::Name(lane.Side(1))), side1);
    QCOMPARE(int(logs.filter(QStringLiteral("车道状态")).size()), refusals);
  }
};

QTEST_GUILESS_MAIN(TstUnattendedCycle)
#include "tst_unattendedcycle.moc"
