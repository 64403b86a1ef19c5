// The weighing screen's devices: opening the ports from the port settings (and again after
// a failure), the live weight of both indicators with the stability test over the run and
// the lamps, the unattended weighing with its conditions, its order, a message box in the
// middle, a refused save that keeps the exit closed and a refused take that saves nothing, a
// station weighing on indicator 2, and the control-box commands.
#include <QComboBox>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

#include <sqlite3.h>

#include "platform/serial/Comm.h"
#include "platform/shell/Clock.h"
#include "platform/shell/ProgramDir.h"
#include "platform/ui/Colors.h"
#include "platform/voice/Voice.h"
#include "shell/dmpas.h"
#include "shell/mdPublic.h"
#include "station/ImageLamp.h"
#include "station/czyw.h"
#include "station/czywIndicator.h"
#include "tests/support/DamagedFrames.h"
#include "tests/support/FileLock.h"
#include "tests/support/Outage.h"
#include "tests/support/PseudoTerminal.h"
#include "tests/support/StationSettingsEdit.h"
#include "tests/support/TestFixture.h"
#include "ui_czyw.h"

using namespace czyw;
using Exit = CycleState::Exit;
using AutoWeigh = IndicatorChannel::AutoWeigh;

namespace {
constexpr int kWaitMs = 5000;
// Guards a wait for a device that sends at its own pace, however a busy machine stretches it.
constexpr int kDeviceMs = 60000;

QString ErrorLog() { return ReadGbkFile(ProgramPath(QStringLiteral("ErrorLog.txt"))); }

// Indicator 1 as the screen expects it: marker 02h, seven ASCII weight bytes, two decimals.
void SetIndicatorFormats() {
  PortSettings = TjlNodeStruct();
  for (int n = 1; n <= 2; ++n) {
    TPortBlock& b = PortSettings.Block(n);
    b.StartTag = 2;
    b.SpaceNumber = 0;
    b.ValidNumber = 7;
    b.StoreFormat = 0;
    b.Serial = true;
  }
  PortSettings.Block(1).Decimal = 2;
}

QByteArray Frame(const char* weight) { return QByteArray("\x02") + weight; }
// A weight as seven ASCII bytes with two decimals: 1000.00 is "+100000".
QByteArray WeightFrame(double weight) {
  return QByteArray("\x02+") + QByteArray::number(qRound64(weight * 100)).rightJustified(6, '0');
}

// The colour in the middle of a lamp's circle (the small lamps' is 1 to 15, the large ones'
// 1 to 30); invalid while nothing was painted.
QColor LampColor(TImage* lamp, int middle = 15) {
  if (lamp->Picture().isNull()) return QColor();
  return lamp->Picture().toImage().pixelColor(middle, middle);
}

QStringList LogLines(QTextEdit* log) {
  const QString text = log->toPlainText();
  return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}
}  // namespace

class TestCzywDevices : public QObject {
  Q_OBJECT

  TestFixture fx;
  std::unique_ptr<Tfwczyw> form;
  QStringList clicks;  // the cycle's takes ("take") and the buttons run from code, in order
  // Runs the box's queued steps (bytes, log lines, pauses) to their end.
  void SettleBox() {
    for (int i = 0; i < 10000 && form->BoxBusy(); ++i) QCoreApplication::processEvents();
  }
  // Until the box's steps have run and the cycle's save has ended.
  void SettleSave() {
    for (int i = 0; i < 10000 && (form->BoxBusy() || form->SaveBusy() || form->AutoCycle().Saving()); ++i)
      QCoreApplication::processEvents();
  }

  Ui::Tfwczyw* ui() { return form->ui; }
  IndicatorChannel& Indicator(int n) { return form->Indicator(n); }
  CycleState& Cycle() { return form->Cycle(); }

  // The settings and state a shown screen of an unattended station has.
  void SetAutoStation() {
    mdPublic::ThisStation.LocParaType = "1";
    EditSettings([](StationSettings& s) {
      s.weighMode = StationSettings::WeighMode::Automatic;
      s.startWeight = 5;
      s.autoStableSeconds = 5;
      s.stableTolerance = 0.05;
      s.stableCount = 10;
      s.barrierDownWeight = 1;
      s.useInfrared = StationSettings::Switch::Off;
      s.printAfterAutoWeigh = false;
    });
    form->Session().SetEntrySide(WeighingSession::Side::One);
    // A card was taken at side 1: its vehicle is expected.
    Cycle().SetPassage(1, czyw::CycleState::Passage::Expected);
    Cycle().SetPassage(2, czyw::CycleState::Passage::Idle);
    Cycle().VehicleInPosition = true;
    Indicator(1).AutoWeighState = AutoWeigh::Ready;
    Indicator(2).AutoWeighState = AutoWeigh::Ready;
    Indicator(1).LastWeightText = "0";
    Indicator(2).LastWeightText = "0";
    form->Box().RedLightSends1 = form->Box().RedLightSends2 = 3;
    ui()->db_biahao->setEditText(QStringLiteral("沪A12345"));
    ui()->db_by9->setText(QStringLiteral("00012345"));
  }

  // A chunk through an indicator's handler, then the port's word that the line went quiet
  // (which ends the frame).
  void Feed(int indicator, const QByteArray& chunk) {
    for (const QByteArray& c : {chunk, QByteArray()}) {
      form->Ports().Receive(indicator, c);
    }
  }
  void Feed1(const QByteArray& frame) { Feed(1, frame); }

  // Opens indicator 1 or 2 on `port` as a station of that type does; false if it stays closed.
  bool OpenIndicator(int indicator, const QString& port) {
    mdPublic::ThisStation.LocParaType = QString::number(indicator);
    for (const char* device : {"kh", "sx", "kzx1", "kzx2"}) SetLocPara(QLatin1String(device), "0");
    TPortBlock& b = PortSettings.Block(indicator);
    b.Port = port;
    b.Protocl = "9600,None,8,1";
    b.TimeOut = "50";
    form->Ports().OpenDevicePorts();
    return (indicator == 1 ? form->Comm1 : form->Comm2)->IsOpen();
  }
  QLineEdit* Display(int indicator) { return indicator == 1 ? ui()->Edit14 : ui()->Edit17; }
  QLabel* StableLabel(int indicator) { return indicator == 1 ? ui()->lb_wd : ui()->lb_wd2; }
  int Run(int indicator) { return Indicator(indicator).StableReadings; }
  QColor TextColor(int indicator) { return Display(indicator)->palette().color(QPalette::Active, QPalette::Text); }
  // Error log entries written since `before` that hold `text`.
  static int Logged(const QString& before, const QString& text) {
    return int(ErrorLog().mid(before.size()).count(text));
  }
  // Sends the frame until the display shows `text` (the first frames after an opening may
  // only teach the reader the indicator's frame); false if it never does.
  bool Shows(PseudoTerminal& pty, int indicator, const QByteArray& frame, const QString& text) {
    for (int i = 0; i < 10; ++i) {
      if (!pty.Write(frame)) return false;
      if (QTest::qWaitFor([&] { return Display(indicator)->text() == text; }, 500)) return true;
    }
    return false;
  }
  // One frame of indicator 1 `spacingMs` after the last one by the clock; true once the
  // screen has read it.
  bool SendReading(PseudoTerminal& pty, double weight, int spacingMs) {
    TestClock::Advance(spacingMs);
    const QDateTime at = Now();
    return pty.Write(WeightFrame(weight)) &&
           QTest::qWaitFor([&] { return Indicator(1).LiveWeight.since == at; }, kWaitMs);
  }
  int Records() { return fx.Scalar(QStringLiteral("select count(*) from DICT_CZJL")).toInt(); }

 private slots:
  void initTestCase() {
    fx.ReadOnlyFunctions({"stability", "receiveFrames", "damagedFramesLogged", "unattendedConditions", "indicator2",
                          "openPorts", "boxCommands", "liveWeightThroughPort", "silence", "frameTiming",
                          "portNotOpened", "unattendedWithoutReading", "deviceGone", "stabilityThroughPort",
                          "typeTwoStation", "portReopened", "stabilityLabelAttended", "lostByteEveryTwentyFrames",
                          "failureSpellsLoggedOncePerMinute", "noiseLearnedThenClean", "uncheckedFramesLoggedOnce"});
  }

  void init() {
    if (!fx.Init()) return;
    ResetStationState();
    form = std::make_unique<Tfwczyw>();
    // Creating the screen reloads the port settings from the (missing) file.
    SetIndicatorFormats();
    clicks.clear();
    connect(&form->AutoCycle(), &UnattendedCycle::Took, this, [this] { clicks << "take"; });
    connect(ui()->ToolButton8, &QAbstractButton::clicked, this, [this] { clicks << "ToolButton8"; });
    connect(ui()->ToolButton9, &QAbstractButton::clicked, this, [this] { clicks << "ToolButton9"; });
    ui()->me_mx->clear();
    SetAutoStation();
    // The readers have seen one frame of the indicators' format (its length): the next one
    // is a reading.
    for (int n : {1, 2}) Feed(n, Frame("+000000"));
  }

  void cleanup() {
    form.reset();
    voice::SetSpeakHook(nullptr);
    fx.Cleanup();
  }

  // Weight texts one after the other; after each, the run of steady readings and the label.
  void stability_data() {
    QTest::addColumn<QString>("startWeight");
    QTest::addColumn<QStringList>("readings");
    QTest::addColumn<QList<int>>("runs");
    QTest::addColumn<QString>("lastLabel");

    QStringList steady = {"   10.00", "   10.04", "   10.00", "    9.00", "    9.10"};
    QList<int> runs = {1, 2, 3, 1, 1};
    for (int i = 0; i < 9; ++i) steady << "    9.10", runs << 2 + i;
    QTest::newRow("a change beyond the tolerance restarts, up or down")
        << "5" << steady << runs << QStringLiteral("未稳定...");
    QTest::newRow("tenth further steady reading") << "5" << (QStringList(steady) << "    9.10")
                                                  << (QList<int>(runs) << 11) << QStringLiteral("稳定...");
    QTest::newRow("empty scale is never stable")
        << "5" << QStringList(14, QStringLiteral("    1.00")) << QList<int>(14, 0) << QStringLiteral("未稳定...");
    // A vehicle driving off: the weight falls by more than the tolerance on every reading.
    QStringList falling;
    for (int i = 0; i < 14; ++i) falling << QString::number(40.0 - i * 2, 'f', 2).rightJustified(8);
    QTest::newRow("falling is never stable") << "5" << falling << QList<int>(14, 1) << QStringLiteral("未稳定...");
    // Each reading within the tolerance of the one before, the run not: no steady weight.
    QStringList drifting;
    QList<int> driftRuns;
    for (int i = 0; i < 14; ++i) {
      drifting << QString::number(1000.0 - i * 0.04, 'f', 2).rightJustified(8);
      driftRuns << 1 + i % 2;
    }
    QTest::newRow("a slow drift is never stable") << "5" << drifting << driftRuns << QStringLiteral("未稳定...");
    QStringList within, beyond;
    for (int i = 0; i < 12; ++i) {
      within << (i % 2 ? "   20.04" : "   20.00");
      beyond << (i % 2 ? "   20.06" : "   20.00");
    }
    QTest::newRow("oscillating within the tolerance")
        << "5" << within << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12} << QStringLiteral("稳定...");
    QTest::newRow("oscillating beyond the tolerance") << "5" << beyond << QList<int>(12, 1)
                                                      << QStringLiteral("未稳定...");
  }

  void stability() {
    QFETCH(QString, startWeight);
    QFETCH(QStringList, readings);
    QFETCH(QList<int>, runs);
    QFETCH(QString, lastLabel);
    EditSettings([&](StationSettings& s) { s.startWeight = startWeight.toDouble(); });
    ui()->lb_wd->setVisible(false);

    QList<int> seen;
    for (const QString& t : readings) {
      TestClock::Advance(1000);
      form->AutoCycle().CheckWeightStable(t);
      seen << Indicator(1).StableReadings;
      QCOMPARE(ui()->Edit14->text(), t.trimmed());
      QCOMPARE(Indicator(1).LastWeightText, t.trimmed());
      QCOMPARE(ui()->lb_wd->text(),
               Indicator(1).StableReadings > 10 ? QStringLiteral("稳定...") : QStringLiteral("未稳定..."));
      // In the unattended mode every reading that is not yet stable is the last unsteady one.
      if (Indicator(1).StableReadings <= 10) QVERIFY(Indicator(1).LastUnstableTime == SteadyTime::Now());
    }
    QCOMPARE(seen, runs);
    QCOMPARE(ui()->lb_wd->text(), lastLabel);
    QVERIFY(ui()->lb_wd->isVisibleTo(form.get()));
  }

  // Chunks through indicator 1's handler (an empty one: the port's word that the line went
  // quiet): what Edit14 shows after each. A frame is read once the next one begins or the
  // line pauses; a frame the rule reads as nothing, or one cut short, changes nothing.
  void receiveFrames_data() {
    QTest::addColumn<QList<QByteArray>>("chunks");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("weights") << QList<QByteArray>{Frame("+001234"), Frame("+001240"), ""}
                             << QStringList{"0", "12.34", "12.40"};
    QTest::newRow("garbage after the marker changes nothing")
        << QList<QByteArray>{Frame("+001234"), Frame("#!?*%$&"), Frame("+001250"), ""}
        << QStringList{"0", "12.34", "12.34", "12.50"};
    QTest::newRow("no marker changes nothing")
        << QList<QByteArray>{Frame("+001234"), "", QByteArray("+009999"), QByteArray(40, '\xff'), Frame("+001250"), ""}
        << QStringList{"0", "12.34", "12.34", "12.34", "12.34", "12.50"};
    QTest::newRow("NUL bytes") << QList<QByteArray>{QByteArray("\x02+0\0\0" "123", 8), "", QByteArray(17, '\0'), ""}
                               << QStringList{"0", "1.23", "1.23", "1.23"};
    QTest::newRow("cut in the middle") << QList<QByteArray>{Frame("+001234"), Frame("+00"), Frame("+001260"), ""}
                                       << QStringList{"0", "12.34", "12.34", "12.60"};
    // 12.50 with a byte lost is no reading: never 1.25 or another weight.
    QTest::newRow("a byte lost") << QList<QByteArray>{Frame("+001234"), Frame("+00125"), Frame("+001260"), ""}
                                 << QStringList{"0", "12.34", "12.34", "12.60"};
    // A frame in two halves is the frame it is, not its digits over the last one's.
    QTest::newRow("halves") << QList<QByteArray>{Frame("+001560"), Frame("+0273"), "00", ""}
                            << QStringList{"0", "15.60", "15.60", "273.00"};
    QTest::newRow("a frame cut by a pause") << QList<QByteArray>{Frame("+001560"), "", Frame("+0273"), "", "00"}
                                            << QStringList{"0", "15.60", "15.60", "15.60", "15.60"};
    QTest::newRow("frames back to back")
        << QList<QByteArray>{Frame("+001560") + Frame("+027300") + "\x02+00", "1570", ""}
        << QStringList{"273.00", "273.00", "15.70"};
  }

  void receiveFrames() {
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(QStringList, shown);
    for (int i = 0; i < chunks.size(); ++i) {
      form->Ports().Receive(1, chunks[i]);
      QCOMPARE(ui()->Edit14->text(), shown[i]);
      QCOMPARE(Indicator(1).LastWeightText, shown[i]);
    }
    // Nothing was weighed: the run never became stable.
    QVERIFY(clicks.isEmpty());
  }

  // Damaged frames are no reading; the second in a row takes the weight off the screen and
  // goes to the error log, once for each run of them (at most one a minute); the next whole
  // frame brings it back.
  void damagedFramesLogged_data() {
    QTest::addColumn<int>("indicator");
    QTest::newRow("indicator 1") << 1;
    QTest::newRow("indicator 2") << 2;
  }
  void damagedFramesLogged() {
    QFETCH(int, indicator);
    EditSettings([](StationSettings& s) { s.weighMode = StationSettings::WeighMode::Normal; });
    const QString logBefore = ErrorLog();
    const QString logged = QStringLiteral("%1号仪表连续收到不完整或有误的数据帧").arg(indicator);
    const QString back = QStringLiteral("%1号仪表又收到完整的数据帧").arg(indicator);
    const QByteArray damaged = Frame("+00125");
    Feed(indicator, Frame("+001560"));
    Feed(indicator, damaged);
    QCOMPARE(Display(indicator)->text(), QStringLiteral("15.60"));
    QCOMPARE(Logged(logBefore, logged), 0);
    Feed(indicator, damaged);
    QCOMPARE(Display(indicator)->text(), kNoReadingText);
    QCOMPARE(form->IndicatorNote(indicator), QStringLiteral("%1号仪表的数据帧不完整或有误，请检查仪表和串口！").arg(indicator));
    QCOMPARE(Run(indicator), 0);
    Feed(indicator, damaged);
    QCOMPARE(Logged(logBefore, logged), 1);
    Feed(indicator, Frame("+001560"));
    QCOMPARE(Display(indicator)->text(), QStringLiteral("15.60"));
    QVERIFY(form->IndicatorNote(indicator).isEmpty());
    QCOMPARE(Logged(logBefore, back), 1);
    // A minute later the next run of them is written again (within the minute it would only
    // be counted: failureSpellsLoggedOncePerMinute).
    TestClock::Advance(RepeatedFailureLog::kIntervalMs);
    Feed(indicator, damaged);
    Feed(indicator, damaged);
    QCOMPARE(Logged(logBefore, logged), 2);
  }

  // Frames with room for check characters that never match are read without them, said once
  // in the error log however often the reader learns the line anew.
  void uncheckedFramesLoggedOnce() {
    EditSettings([](StationSettings& s) { s.weighMode = StationSettings::WeighMode::Normal; });
    const QString logBefore = ErrorLog();
    for (int round = 0; round < 2; ++round) {
      Indicator(1).ClearReader();
      // Several frames in a row teach such a line.
      for (const char* weight : {"+001560", "+001570", "+001580", "+001590"}) Feed1(Frame(weight) + "00\x03");
      QCOMPARE(Display(1)->text(), QStringLiteral("15.90"));
    }
    QCOMPARE(Logged(logBefore, QStringLiteral("1号仪表的数据帧不带校验字符")), 1);
  }

  // Frames that keep failing take the weight off at once, whatever the line does: the
  // second failed frame in a row, or bytes for 300 ms (by the test clock) without a whole
  // frame; the note and the error log say why, and no silence is logged while bytes come.
  // Chunks in turn, each after the clock moved on by its time (an empty chunk is the port's
  // word that the line went quiet); the display after each.
  void failingFrames_data() {
    QTest::addColumn<int>("indicator");
    QTest::addColumn<bool>("bcd");
    QTest::addColumn<QList<QByteArray>>("chunks");
    QTest::addColumn<QList<int>>("afterMs");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("why");  // the note's and the log line's words
    const QByteArray good = Frame("+001560");
    const QString w = QStringLiteral("15.60"), none = kNoReadingText;
    const QString damaged = QStringLiteral("不完整或有误");
    // Noise of another length after every frame, frames every 13 ms.
    QTest::newRow("noise after every frame")
        << 1 << false << QList<QByteArray>{good, good + "\xff", good + "\xff\xff\xff", good + "\xff", good}
        << QList<int>{13, 13, 13, 13, 13} << QStringList{"0", w, none, none, none} << damaged;
    QTest::newRow("noise after every frame, indicator 2")
        << 2 << false << QList<QByteArray>{good, good + "\xff", good + "\xff\xff\xff", good + "\xff", good}
        << QList<int>{13, 13, 13, 13, 13} << QStringList{"0", w, none, none, none} << damaged;
    // Bytes without a marker: no frame fails, but 300 ms of them is no reading.
    QTest::newRow("bytes without a frame for 300 ms")
        << 1 << false << QList<QByteArray>{good, "", "\xff\xff", "\xff", "\xff", "\xff"}
        << QList<int>{0, 0, 50, 150, 149, 1} << QStringList{"0", w, w, w, w, none} << damaged;
    // A frame whose bytes come slowly is not noise while they take less than 300 ms.
    QTest::newRow("a frame in pieces 140 ms apart")
        << 1 << false << QList<QByteArray>{"\x02+00", "15", "70", ""} << QList<int>{0, 140, 140, 0}
        << QStringList{"0", "0", "0", "15.70"} << damaged;
    // Packed BCD whose digits hold the marker (12.02 = 02 02 12 00), back to back: 12.02 or
    // 200.12 cannot be told apart. The frames are not damaged: the weight goes only after
    // 300 ms of them (a quiet seen now and then would have told them apart).
    const QByteArray zero = QByteArray::fromHex("02000000"), f1202 = QByteArray::fromHex("02021200");
    QTest::newRow("BCD that cannot be told apart")
        << 1 << true << QList<QByteArray>{zero.repeated(3), f1202.repeated(2), f1202.repeated(2), f1202, f1202}
        << QList<int>{13, 26, 26, 273, 27} << QStringList{"0.00", "0.00", "0.00", "0.00", none}
        << QStringLiteral("无法分辨");
  }
  void failingFrames() {
    QFETCH(int, indicator);
    QFETCH(bool, bcd);
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(QList<int>, afterMs);
    QFETCH(QStringList, shown);
    QFETCH(QString, why);
    if (bcd) {
      TPortBlock& b = PortSettings.Block(indicator);
      b.StoreFormat = 1;
      b.ValidNumber = 3;
      Feed(indicator, QByteArray::fromHex("02000000"));  // the readers start afresh
      Indicator(indicator).ClearReader();
    }
    const QString logBefore = ErrorLog();
    QStringList seen;
    for (qsizetype i = 0; i < chunks.size(); ++i) {
      TestClock::Advance(afterMs[i]);
      form->Ports().Receive(indicator, chunks[i]);
      seen << Display(indicator)->text();
    }
    QCOMPARE(seen, shown);
    const bool noReading = shown.last() == kNoReadingText;
    QCOMPARE(form->IndicatorNote(indicator).contains(why), noReading);
    QCOMPARE(Logged(logBefore, QStringLiteral("Comm%1ReceiveData").arg(indicator)), noReading ? 1 : 0);
    QCOMPARE(Logged(logBefore, why), noReading ? 1 : 0);
    if (noReading) QCOMPARE(Run(indicator), 0);
    // Bytes keep coming: no silence, however long.
    for (int i = 0; i < 15; ++i) {
      TestClock::Advance(200);
      form->Ports().Receive(indicator, "\xff");
      form->Ports().WatchIndicators();
    }
    QCOMPARE(Logged(logBefore, QStringLiteral("秒没有数据")), 0);
  }

  // One byte lost in every 20th frame, for a minute by the test clock (a frame every 13 ms,
  // the lost byte at every place in turn): the display keeps its weight all the time, never
  // "---", and nothing goes to the error log. Frames with check characters and ETX too: those
  // they carry are required, and a lost byte still costs no more.
  void lostByteEveryTwentyFrames_data() {
    QTest::addColumn<int>("indicator");
    QTest::addColumn<QString>("format");  // "ascii" (no tail), "stx" (check characters and ETX) or "bcd"
    QTest::addColumn<QString>("quiets");  // after frame i: the port's word of a quiet where quiets[i % size] is 'q'
    QTest::addColumn<int>("base");        // the weights: base to base + 9 hundredths in turn
    QTest::addColumn<int>("hold");        // frames of each weight
    QTest::newRow("ASCII back to back") << 1 << "ascii" << "-" << 4300 << 1;
    QTest::newRow("ASCII, a pause after each, indicator 2") << 2 << "ascii" << "q" << 4300 << 1;
    QTest::newRow("STX back to back") << 1 << "stx" << "-" << 4300 << 1;
    QTest::newRow("STX, quiets now and then") << 1 << "stx" << "q--qq--q--" << 4300 << 1;
    QTest::newRow("BCD, a quiet after each") << 1 << "bcd" << "q" << 4300 << 1;
    QTest::newRow("BCD back to back") << 1 << "bcd" << "-" << 4300 << 1;
    QTest::newRow("BCD, quiets now and then") << 1 << "bcd" << "q--qq--q--" << 4300 << 1;
    // 12.02 (02 02 12 00) held for ten frames: back to back its frames cannot be told apart,
    // a quiet now and then tells them apart again.
    QTest::newRow("BCD, the marker among the digits, quiets now and then")
        << 1 << "bcd" << "q--qq--q--" << 1200 << 10;
  }
  void lostByteEveryTwentyFrames() {
    QFETCH(int, indicator);
    QFETCH(QString, format);
    QFETCH(QString, quiets);
    const bool bcd = format == "bcd";
    QFETCH(int, base);
    QFETCH(int, hold);
    EditSettings([](StationSettings& s) { s.weighMode = StationSettings::WeighMode::Normal; });
    if (bcd) {
      TPortBlock& b = PortSettings.Block(indicator);
      b.StoreFormat = 1;
      b.ValidNumber = 3;
    }
    Indicator(indicator).ClearReader();
    auto frame = [&](int i) {
      const int hundredths = base + i / hold % 10;
      if (format == "stx") return damaged_frames::StxFrame(hundredths);
      if (!bcd) return WeightFrame(hundredths / 100.0);
      return QByteArray::fromHex(QByteArray::number(hundredths % 100).rightJustified(2, '0').prepend("02") +
                                 QByteArray::number(hundredths / 100).rightJustified(2, '0') + "00");
    };
    const QString logBefore = ErrorLog();
    int noReading = 0, lost = 0;
    for (int i = 0; i < RepeatedFailureLog::kIntervalMs / 13; ++i) {
      TestClock::Advance(13);
      QByteArray bytes = frame(i);
      if (i % 20 == 19) bytes.remove(lost++ % bytes.size(), 1);
      form->Ports().Receive(indicator, bytes);
      if (quiets[i % quiets.size()] == QLatin1Char('q')) form->Ports().Receive(indicator, QByteArray());
      if (i % 15 == 0) form->Ports().WatchIndicators();
      if (i > 2 && ShowsNoReading(Display(indicator)->text())) ++noReading;
    }
    QCOMPARE(noReading, 0);
    QVERIFY(!ShowsNoReading(Display(indicator)->text()));
    QCOMPARE(ErrorLog().mid(logBefore.size()), QString());
  }

  // Failures that come and go are logged at most once a minute per kind: ten spells of
  // damaged frames in ten seconds (by the test clock) write two lines, the first spell and
  // its end, though each takes the weight off the screen; a minute after the first line the
  // spells since are written as one line with their number; a spell after that is written.
  // A silence that comes and goes alike.
  void failureSpellsLoggedOncePerMinute_data() {
    QTest::addColumn<bool>("silence");  // spells of silence, else of damaged frames
    QTest::addColumn<int>("spells");
    QTest::addColumn<QString>("failure");  // the words of the failure's line
    QTest::addColumn<QString>("back");     // of its end
    QTest::newRow("damaged frames") << false << 10 << QStringLiteral("1号仪表连续收到不完整或有误的数据帧")
                                    << QStringLiteral("1号仪表又收到完整的数据帧");
    QTest::newRow("silence") << true << 5 << QStringLiteral("1号仪表 2 秒没有数据")
                             << QStringLiteral("1号仪表又有数据了");
  }
  void failureSpellsLoggedOncePerMinute() {
    QFETCH(bool, silence);
    QFETCH(int, spells);
    QFETCH(QString, failure);
    QFETCH(QString, back);
    EditSettings([](StationSettings& s) { s.weighMode = StationSettings::WeighMode::Normal; });
    // The silence is watched only while the port is open.
    PseudoTerminal pty;
    QVERIFY(pty.IsValid());
    if (silence) QVERIFY(OpenIndicator(1, pty.SlavePath()));
    const QString logBefore = ErrorLog();
    auto lines = [&] { return int(ErrorLog().mid(logBefore.size()).count(QStringLiteral("Tfwczyw=>"))); };
    const QDateTime start = Now();
    int shownNone = 0;
    auto spell = [&] {
      Feed1(Frame("+001560"));
      Feed1(Frame("+001560"));
      if (silence) {
        TestClock::Advance(kIndicatorSilenceMs + 100);
        form->Ports().WatchIndicators();
      } else {
        TestClock::Advance(500);
        Feed1(Frame("+00125"));
        Feed1(Frame("+00125"));
        form->Ports().WatchIndicators();
      }
      if (ShowsNoReading(ui()->Edit14->text())) ++shownNone;
      // After a silence the reader learns the frame anew: two frames bring the weight back.
      Feed1(Frame("+001560"));
      Feed1(Frame("+001560"));
      TestClock::Advance(silence ? 100 : 500);
    };
    for (int i = 0; i < spells; ++i) spell();
    QVERIFY(start.msecsTo(Now()) <= 12000);
    QCOMPARE(shownNone, spells);
    QCOMPARE(ui()->Edit14->text(), QStringLiteral("15.60"));
    QCOMPARE(lines(), 2);
    QCOMPARE(Logged(logBefore, failure), 1);
    QCOMPARE(Logged(logBefore, back), 1);
    // A minute after the first line: the spells since in one line.
    TestClock::Advance(RepeatedFailureLog::kIntervalMs);
    Feed1(Frame("+001560"));
    form->Ports().WatchIndicators();
    QCOMPARE(lines(), 3);
    QCOMPARE(Logged(logBefore, QStringLiteral("又发生 %1 次").arg(spells - 1)), 1);
    form->Ports().WatchIndicators();
    QCOMPARE(lines(), 3);
    // The next spell more than a minute after: written, and its end.
    TestClock::Advance(RepeatedFailureLog::kIntervalMs);
    spell();
    QCOMPARE(lines(), 5);
    QCOMPARE(Logged(logBefore, failure), 3);
    QCOMPARE(Logged(logBefore, back), 2);
  }

  // A shape learned while noise followed every frame from the opening (43.29 and then
  // 2b 30 31). Clean frames whose check characters match carry more than it: the screen shows
  // the clean weight from the second on, never "---", nothing in the error log. Clean frames
  // that carry no more are damage until a silence: "---", never another weight, one line in
  // the error log naming the damage; after the silence they teach their shape. With a pause
  // after each frame, back to back, packed BCD with a quiet after each or now and then.
  void noiseLearnedThenClean_data() {
    QTest::addColumn<QString>("format");  // "stx" (check characters and ETX), "ascii" (no tail) or "bcd"
    QTest::addColumn<QString>("quiets");
    QTest::newRow("STX, a pause after each") << "stx" << "q";
    QTest::newRow("STX back to back") << "stx" << "-";
    QTest::newRow("ASCII, a pause after each") << "ascii" << "q";
    QTest::newRow("ASCII back to back") << "ascii" << "-";
    QTest::newRow("BCD, a quiet after each") << "bcd" << "q";
    QTest::newRow("BCD, a quiet now and then") << "bcd" << "q--qq--q--";
  }
  void noiseLearnedThenClean() {
    QFETCH(QString, format);
    QFETCH(QString, quiets);
    EditSettings([](StationSettings& s) { s.weighMode = StationSettings::WeighMode::Normal; });
    const bool bcd = format == "bcd";
    if (bcd) {
      TPortBlock& b = PortSettings.Block(1);
      b.StoreFormat = 1;
      b.ValidNumber = 3;
    }
    auto frame = [&](int hundredths) {
      if (format == "stx") return damaged_frames::StxFrame(hundredths);
      return bcd ? damaged_frames::BcdFrame(hundredths) : WeightFrame(hundredths / 100.0);
    };
    const QByteArray noisy = frame(4329) + QByteArray::fromHex("2b3031"), clean = frame(4333);
    // The reader starts afresh (as at the port's opening) while the noise comes.
    Indicator(1).ClearReader();
    const QString logBefore = ErrorLog();
    int sent = 0;
    auto send = [&](const QByteArray& bytes) {
      TestClock::Advance(13);
      form->Ports().Receive(1, bytes);
      if (quiets[sent++ % quiets.size()] == QLatin1Char('q')) form->Ports().Receive(1, QByteArray());
      return ui()->Edit14->text();
    };
    QStringList shown;
    for (int i = 0; i < 6; ++i) shown << send(noisy);
    QCOMPARE(shown.last(), QStringLiteral("43.29"));
    shown.clear();
    for (int i = 0; i < 10; ++i) shown << send(clean);
    if (format == "stx") {
      QVERIFY2(!shown.contains(kNoReadingText), qPrintable(shown.join('|')));
      QVERIFY2(shown.indexOf(QStringLiteral("43.33")) <= 2, qPrintable(shown.join('|')));
      QCOMPARE(shown.last(), QStringLiteral("43.33"));
      QCOMPARE(ErrorLog().mid(logBefore.size()), QString());
      return;
    }
    QVERIFY2(!shown.contains(QStringLiteral("43.33")), qPrintable(shown.join('|')));
    QCOMPARE(shown.last(), kNoReadingText);
    QCOMPARE(Logged(logBefore, QStringLiteral("1号仪表连续收到不完整或有误的数据帧（帧的长度或结尾与之前不同）")), 1);
    // The line quiet for the silence time: the clean frames after it teach their shape.
    TestClock::Advance(kIndicatorSilenceMs);
    QVERIFY(Indicator(1).FallsSilent(Now()));
    shown.clear();
    for (int i = 0; i < 8; ++i) shown << send(clean);
    QVERIFY2(shown.indexOf(QStringLiteral("43.33")) <= IndicatorFrameReader::kRelearn, qPrintable(shown.join('|')));
    QCOMPARE(shown.last(), QStringLiteral("43.33"));
  }

  // Damage that lasts, a frame every 100 ms for two and a half minutes: no weight that was
  // never sent, "---", one line in the error log when it begins naming the damage and one a
  // minute after with the frames it cost; the weight back within three clean frames after it.
  void lastingDamageLogged_data() {
    QTest::addColumn<bool>("bcd");
    QTest::addColumn<QByteArray>("clean");     // a clean frame, a quiet after it
    QTest::addColumn<QByteArray>("damaged");   // a damaged frame, back to back
    QTest::addColumn<QString>("why");          // the damage as the log names it
    const QByteArray stx = damaged_frames::StxFrame(120779);
    QByteArray changed = stx;
    changed[5] = '8';  // 12077.9 → 12087.79 under the old check characters
    QTest::newRow("STX, a digit changed") << false << stx << changed << QStringLiteral("校验字符不符");
    const QByteArray moved = stx.left(2) + stx.mid(3) + 'A';
    QTest::newRow("STX, third byte lost and 41h after ETX") << false << stx << moved << QStringLiteral("帧的长度或结尾与之前不同");
    const QByteArray bcd = damaged_frames::BcdFrame(695589) + '\r';
    QByteArray stray = bcd;
    stray.insert(2, '\x55');
    QTest::newRow("BCD with CR, 55h put in") << true << bcd << stray << QStringLiteral("帧的长度或结尾与之前不同");
    // 234.95 holds the marker among its digits: back to back no frame can be told apart,
    // and the log says the indicator needs pauses between its frames.
    const QByteArray b23495 = damaged_frames::BcdFrame(23495);
    QTest::newRow("BCD 234.95 back to back") << true << b23495 << b23495.repeated(4)
                                             << QStringLiteral("帧的边界无法确定，仪表需在帧间停顿");
  }
  void lastingDamageLogged() {
    QFETCH(bool, bcd);
    QFETCH(QByteArray, clean);
    QFETCH(QByteArray, damaged);
    QFETCH(QString, why);
    EditSettings([](StationSettings& s) { s.weighMode = StationSettings::WeighMode::Normal; });
    if (bcd) {
      TPortBlock& b = PortSettings.Block(1);
      b.StoreFormat = 1;
      b.ValidNumber = 3;
    }
    // As at the port's opening: the reader learns the line from the clean frames.
    Indicator(1).Opened(Now());
    auto frame = [&](const QByteArray& bytes, bool quiet) {
      TestClock::Advance(100);
      form->Ports().Receive(1, bytes);
      if (quiet) form->Ports().Receive(1, QByteArray());
      form->Ports().WatchIndicators();
      return ui()->Edit14->text();
    };
    for (int i = 0; i < 3; ++i) frame(clean, true);
    const QString weight = ui()->Edit14->text();
    QVERIFY(weight != kNoReadingText && weight != QStringLiteral("0"));
    const QString logBefore = ErrorLog();
    QStringList shown;
    for (int i = 0; i < 1500; ++i) shown << frame(damaged, false);
    shown.removeAll(weight);
    shown.removeAll(kNoReadingText);
    QVERIFY2(shown.isEmpty(), qPrintable(shown.join('|')));
    QCOMPARE(ui()->Edit14->text(), kNoReadingText);
    QCOMPARE(Logged(logBefore, QStringLiteral("Comm1ReceiveData")), 1);
    QCOMPARE(Logged(logBefore, why), 3);
    QCOMPARE(Logged(logBefore, QStringLiteral("仍未恢复，一分钟内又有")), 2);
    // Clean frames again: the weight within three.
    shown.clear();
    for (int i = 0; i < 3; ++i) shown << frame(clean, true);
    QCOMPARE(shown.last(), weight);
  }

  // Several frames in one read: each is a reading of the run, and the display is laid out
  // once, with the newest.
  void batchShowsNewest_data() {
    QTest::addColumn<int>("indicator");
    QTest::newRow("indicator 1") << 1;
    QTest::newRow("indicator 2") << 2;
  }
  void batchShowsNewest() {
    QFETCH(int, indicator);
    EditSettings([](StationSettings& s) { s.weighMode = StationSettings::WeighMode::Normal; });
    auto feed = [&](const QByteArray& chunk) {
      form->Ports().Receive(indicator, chunk);
    };
    feed(Frame("+001560"));
    feed(QByteArray());
    QCOMPARE(Display(indicator)->text(), QStringLiteral("15.60"));
    const int run = Run(indicator);
    QSignalSpy shown(Display(indicator), &QLineEdit::textChanged);
    // A batch of a continuous stream, which ends in the next frame.
    feed(Frame("+001561") + Frame("+001562") + Frame("+001563") + "\x02+00");
    QCOMPARE(Run(indicator), run + 3);
    QCOMPARE(Display(indicator)->text(), QStringLiteral("15.63"));
    QCOMPARE(shown.count(), 1);
  }

  // The last not-yet-stable reading, then a stable one `stableAfterMs` later.
  void unattendedConditions_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<qint64>("stableAfterMs");
    QTest::addColumn<double>("weight");
    QTest::addColumn<QStringList>("expectedClicks");
    const QStringList weighs = {"take", "ToolButton8"};
    const QStringList none;

    QTest::newRow("all conditions met") << "" << qint64(8000) << 20.0 << weighs;
    QTest::newRow("prints when asked") << "print" << qint64(8000) << 20.0 << QStringList{"take", "ToolButton9"};
    QTest::newRow("7 whole seconds are not more than 5 + 2") << "" << qint64(7999) << 20.0 << none;
    QTest::newRow("7 seconds") << "" << qint64(7000) << 20.0 << none;
    QTest::newRow("8 seconds") << "" << qint64(8000) << 20.0 << weighs;
    QTest::newRow("no card waiting on the entry side") << "nocard1" << qint64(60000) << 20.0 << none;
    QTest::newRow("no card waiting on side 2") << "nocard2" << qint64(60000) << 20.0 << none;
    QTest::newRow("no entry side yet") << "noside" << qint64(60000) << 20.0 << weighs;
    QTest::newRow("not the unattended mode") << "mode1" << qint64(60000) << 20.0 << none;
    QTest::newRow("run not above the count") << "run10" << qint64(60000) << 20.0 << none;
    QTest::newRow("no vehicle number") << "novehicle" << qint64(60000) << 20.0 << none;
    QTest::newRow("no card number") << "nocardno" << qint64(60000) << 20.0 << none;
    QTest::newRow("infrared blocked") << "blocked" << qint64(60000) << 20.0 << none;
    QTest::newRow("infrared blocked but not used") << "blockednotused" << qint64(60000) << 20.0 << weighs;
    QTest::newRow("weight at the start weight") << "" << qint64(60000) << 5.0 << none;
    QTest::newRow("already weighed") << "weighed" << qint64(60000) << 20.0 << none;
  }

  void unattendedConditions() {
    QFETCH(QString, change);
    QFETCH(qint64, stableAfterMs);
    QFETCH(double, weight);
    QFETCH(QStringList, expectedClicks);
    Indicator(1).StableReadings = 11;
    if (change == "print") EditSettings([](StationSettings& s) { s.printAfterAutoWeigh = true; });
    if (change == "nocard1") Cycle().SetPassage(1, czyw::CycleState::Passage::Idle);
    if (change == "nocard2") form->Session().SetEntrySide(WeighingSession::Side::Two);
    if (change == "noside") form->Session().SetEntrySide(WeighingSession::Side::None);
    if (change == "mode1") EditSettings([](StationSettings& s) { s.weighMode = StationSettings::WeighMode::Normal; });
    if (change == "run10") Indicator(1).StableReadings = 10;
    if (change == "novehicle") ui()->db_biahao->setEditText(QStringLiteral("  "));
    if (change == "nocardno") ui()->db_by9->setText(QString());
    if (change == "blocked" || change == "blockednotused") Cycle().VehicleInPosition = false;
    if (change == "blocked") SetLocPara("hw", "1");
    if (change == "weighed") Indicator(1).AutoWeighState = AutoWeigh::Weighed;
    Indicator(1).LastUnstableTime = SteadyTime::Now();
    TestClock::Advance(stableAfterMs);
    const QString logBefore = ErrorLog();

    form->AutoCycle().AutoWeighCycle(weight);
    SettleSave();
    QCOMPARE(clicks, expectedClicks);
    const bool weighed = !expectedClicks.isEmpty();
    QCOMPARE(Indicator(1).AutoWeighState, weighed || change == "weighed" ? AutoWeigh::Weighed : AutoWeigh::Ready);
    if (weighed) {
      // The screen has no ticket number: the save can never store it, so it is not tried
      // again, the exit stays closed and the card's passage ends.
      QVERIFY(!form->LastSaveStored);
      QVERIFY(!Cycle().CardWaiting(1));
      QVERIFY(!form->SaveRetryTimer->isActive());
      QCOMPARE(form->Box().RedLightSends1, 3);
      QCOMPARE(Logged(logBefore, QStringLiteral("1号仪表无人值守称重：称重记录（车号 沪A12345）无法保存：没有磅单号")), 1);
    }
    // A stable reading in the unattended mode is stamped and shown, whatever follows.
    const bool stableStep = change != "nocard1" && change != "nocard2" && change != "mode1" && change != "run10";
    if (stableStep) {
      QVERIFY(Indicator(1).LastStableTime == SteadyTime::Now());
      QCOMPARE(ui()->lb_wd->text(), QStringLiteral("稳定..."));
    }
  }

  // The cycle's steps run in order, each to its end; a reading that arrives while the save
  // waits in a message box is shown but weighs nothing again.
  void unattendedOrder() {
    PseudoTerminal indicator, box;
    QVERIFY(indicator.IsValid() && box.IsValid());
    form->Comm1->CommName = indicator.SlavePath();
    form->Comm1->ReadIntervalTimeout = 20;
    form->Comm1->Stream = true;
    QVERIFY2(form->Comm1->StartComm(), qPrintable(form->Comm1->ErrorString()));
    form->Comm5->CommName = box.SlavePath();
    QVERIFY2(form->Comm5->StartComm(), qPrintable(form->Comm5->ErrorString()));

    QByteArray boxBytes;
    QStringList logAtClick;
    connect(&form->AutoCycle(), &UnattendedCycle::Took, this, [&] {
      boxBytes += box.ReadAvailable();
      logAtClick << LogLines(ui()->me_mx).join('|');
    });
    connect(ui()->ToolButton8, &QAbstractButton::clicked, this, [&] {
      boxBytes += box.Read(2);
      logAtClick << LogLines(ui()->me_mx).join('|');
      // The save's message box: the indicator goes on sending while it is open.
      QEventLoop messageBox;
      QTimer guard;
      guard.setSingleShot(true);
      connect(&guard, &QTimer::timeout, &messageBox, &QEventLoop::quit);
      guard.start(kWaitMs);
      auto counter = connect(form->Comm1, &TComm::ReceiveData, &messageBox, [&] {
        if (ui()->Edit14->text() == QLatin1String("20.10")) messageBox.quit();
      });
      indicator.Write(Frame("+002010"));
      messageBox.exec();
      disconnect(counter);
    });

    form->Session().SetCurTicketNo("T0001");
    // Eleven steady readings make the weight stable; a minute later the cycle weighs.
    for (int i = 0; i < 11; ++i) Feed1(Frame("+002000"));
    QCOMPARE(ui()->lb_wd->text(), QStringLiteral("稳定..."));
    QVERIFY(clicks.isEmpty());
    TestClock::Advance(60000);
    Feed1(Frame("+002000"));
    SettleSave();

    QCOMPARE(clicks, (QStringList{"take", "ToolButton8"}));
    QVERIFY(form->LastSaveStored);
    // Taken before the entry barrier came down; saved once the barrier and its light are on
    // the line and logged.
    QCOMPARE(logAtClick, (QStringList{"", "I#拦道器关6 |1#红灯亮6 "}));
    QCOMPARE(boxBytes, QByteArray("R\x11"));
    SettleBox();
    QCOMPARE(box.Read(2), QByteArray("2a"));
    QCOMPARE(LogLines(ui()->me_mx), (QStringList{"I#拦道器关6 ", "1#红灯亮6 ", "下车处理2#绿灯亮 ", "下车处理2#拦道器开 "}));
    QCOMPARE(Cycle().ExitPending(1), Exit::Pending);
    QVERIFY(!Cycle().CardWaiting(1));
    QCOMPARE(form->Box().RedLightSends1, 0);
    QCOMPARE(form->Box().RedLightSends2, 0);
    QCOMPARE(Indicator(1).AutoWeighState, AutoWeigh::Weighed);
    // The reading inside the box reached the screen.
    QCOMPARE(ui()->Edit14->text(), QStringLiteral("20.10"));

    // The vehicle stays, still: no second weighing, until the scale has been empty.
    Cycle().SetPassage(1, czyw::CycleState::Passage::Expected);
    for (int i = 0; i < 12; ++i) {
      TestClock::Advance(1000);
      Feed1(Frame("+002010"));
    }
    QCOMPARE(ui()->lb_wd->text(), QStringLiteral("稳定..."));
    QCOMPARE(clicks.size(), 2);
    Feed1(Frame("+000100"));
    QCOMPARE(Indicator(1).AutoWeighState, AutoWeigh::Ready);
  }

  // The database refuses the cycle's save (another program holds the file, or the server is
  // down): the exit stays closed with its light red, the driver is told, and the save is
  // tried again every 5 s while the vehicle stands still; stored, the exit opens. A vehicle
  // let out by hand, or a weight that moves, ends the retry with the exit closed; one still on
  // the scale is let back through its entry.
  void unattendedSaveRefused_data() {
    QTest::addColumn<QString>("then");
    QTest::newRow("stored once the database is back") << "back";
    QTest::newRow("let out by hand") << "drivesOff";
    QTest::newRow("the weight moves") << "moves";
  }
  void unattendedSaveRefused() {
    QFETCH(QString, then);
    PseudoTerminal box;
    QVERIFY(box.IsValid());
    form->Comm5->CommName = box.SlavePath();
    QVERIFY2(form->Comm5->StartComm(), qPrintable(form->Comm5->ErrorString()));
    SetLocPara("kzx1", "1");
    form->Session().SetCurTicketNo("T0001");
    QStringList spoken;
    voice::SetSpeakHook([&](const QString& text, int) {
      spoken << text;
      return true;
    });
    // The outage begins once the weight is taken.
    std::unique_ptr<ExclusiveHolder> lock;
    std::unique_ptr<CentralOutage> down;
    connect(&form->AutoCycle(), &UnattendedCycle::Took, this, [&] {
      if (TestFixture::IsPostgres())
        down = std::make_unique<CentralOutage>(fx);
      else
        lock = std::make_unique<ExclusiveHolder>(fx.Path(QStringLiteral("LocDB/LocDB.db")));
    });
    auto databaseBack = [&] {
      if (down) down->Restore();
      if (lock) lock->Release();
    };
    const QString logBefore = ErrorLog();

    for (int i = 0; i < 11; ++i) Feed1(Frame("+002000"));
    TestClock::Advance(60000);
    Feed1(Frame("+002000"));
    SettleSave();
    QCOMPARE(clicks, (QStringList{"take", "ToolButton8"}));
    QVERIFY(lock ? lock->Holding() : down != nullptr);
    QVERIFY(!form->LastSaveStored);
    // The entry barrier came down behind its red light and the exit light was commanded red;
    // the exit stays shut.
    QCOMPARE(box.Read(3), QByteArray("R\x11\x12"));
    QVERIFY(LogLines(ui()->me_mx).contains(QStringLiteral("保存失败2#红灯亮 ")));
    QCOMPARE(spoken, QStringList{QStringLiteral("保存失败，请稍候")});
    QCOMPARE(Logged(logBefore, QStringLiteral("1号仪表无人值守称重：称重记录没有保存，出口道闸不开，每 5 秒重试保存")), 1);
    QVERIFY(Cycle().CardWaiting(1));
    // The passage is still weighing: its exit is not pending.
    QCOMPARE(Cycle().Side(1), czyw::CycleState::Passage::Weighing);
    QVERIFY(Cycle().ExitPending(1) != Exit::Pending);
    QVERIFY(form->SaveRetryTimer->isActive());
    QCOMPARE(form->SaveRetryTimer->interval(), 5000);

    // Still refused 5 s later: tried, nothing more sent.
    TestClock::Advance(5000);
    Feed1(Frame("+002001"));
    form->AutoCycle().RetryUnattendedSave();
    SettleBox();
    QCOMPARE(clicks.count("ToolButton8"), 2);
    QVERIFY(!form->LastSaveStored);
    QVERIFY(form->SaveRetryTimer->isActive());
    QCOMPARE(box.ReadAvailable(), QByteArray());

    if (then == "back") {
      databaseBack();
      TestClock::Advance(5000);
      Feed1(Frame("+002000"));
      form->AutoCycle().RetryUnattendedSave();
      SettleBox();
      QVERIFY(form->LastSaveStored);
      // The exit light, red since the failed save, turns green before the exit opens.
      QCOMPARE(box.Read(2), QByteArray("2a"));
      QVERIFY(!Cycle().CardWaiting(1));
      QCOMPARE(form->Box().RedLightSends1, 0);
      QCOMPARE(Cycle().ExitPending(1), Exit::Pending);
      QVERIFY(!form->SaveRetryTimer->isActive());
      QCOMPARE(Logged(logBefore, QStringLiteral("称重记录（磅单号 T0001）已在重试时保存")), 1);
      // Nothing is left to retry: one record.
      form->AutoCycle().RetryUnattendedSave();
      QCOMPARE(clicks.count("ToolButton8"), 3);
      QCOMPARE(Records(), 1);
      QCOMPARE(fx.Scalar("select ch from DICT_CZJL where bdh='T0001'"), QStringLiteral("沪A12345"));
      return;
    }
    if (then == "drivesOff") {
      // The operator lets the vehicle out: the buttons work as ever.
      form->AutoCycle().RaiseBarrierByButton(2);
      SettleBox();
      QCOMPARE(box.Read(2), QByteArray("2a"));
      Feed1(Frame("+000100"));
    } else {
      Feed1(Frame("+002060"));
    }
    QVERIFY(!form->SaveRetryTimer->isActive());
    QCOMPARE(Logged(logBefore, QStringLiteral("1号仪表无人值守称重：车辆已离开磅台或重量已变化，停止重试保存，称重记录（车号 "
                                              "沪A12345）没有保存，出口道闸没有打开")),
             1);
    // A vehicle that moved but stands on the scale backs off through its entry (light green,
    // barrier up); one that has gone needs nothing opened.
    SettleBox();
    const bool stillOnScale = then != "drivesOff";
    QCOMPARE(box.ReadAvailable(), stillOnScale ? QByteArray("1Q") : QByteArray());
    if (stillOnScale) QCOMPARE(spoken.last(), QStringLiteral("称重记录无法保存，请倒车离开"));
    QVERIFY(!Cycle().CardWaiting(1));
    databaseBack();
    form->AutoCycle().RetryUnattendedSave();
    SettleBox();
    QCOMPARE(clicks.count("ToolButton8"), 2);
    QCOMPARE(box.ReadAvailable(), QByteArray());
    QCOMPARE(Records(), 0);
  }

  // At an attended station the stability label of either indicator says whether its weight
  // is steady, as the unattended one does: 稳定... after the run, 未稳定... after a change.
  void stabilityLabelAttended_data() {
    QTest::addColumn<int>("indicator");
    QTest::newRow("indicator 1") << 1;
    QTest::newRow("indicator 2") << 2;
  }
  void stabilityLabelAttended() {
    QFETCH(int, indicator);
    mdPublic::ThisStation.LocParaType = QString::number(indicator);
    EditSettings([](StationSettings& s) { s.weighMode = StationSettings::WeighMode::Normal; });
    QLabel* label = StableLabel(indicator);
    Feed(indicator, Frame("+003550"));
    QCOMPARE(label->text(), QStringLiteral("未稳定..."));
    for (int i = 0; i < 10; ++i) Feed(indicator, Frame("+003550"));
    QCOMPARE(Run(indicator), 11);
    QCOMPARE(label->text(), QStringLiteral("稳定..."));
    Feed(indicator, Frame("+004550"));
    QCOMPARE(label->text(), QStringLiteral("未稳定..."));
    QVERIFY(clicks.isEmpty());
  }

  void indicator2() {
    mdPublic::ThisStation.LocParaType = "2";
    ui()->lb_wd2->setVisible(false);
    const QString logBefore = ErrorLog();
    auto feed = [&](const char* weight) {
      TestClock::Advance(1000);
      Feed(2, Frame(weight));
    };
    const QColor yellow = ColorFromTColor(clYellow), red = ColorFromTColor(clRed), green = ColorFromTColor(clGreen);

    feed("+000100");  // 1.00, below the start weight
    QCOMPARE(ui()->Edit17->text(), QStringLiteral("1.00"));
    QCOMPARE(Indicator(2).StableReadings, 0);
    QCOMPARE(LampColor(ui()->Image), yellow);
    QCOMPARE(LampColor(ui()->Image1), yellow);
    QCOMPARE(ui()->lb_wd2->text(), QStringLiteral("未稳定..."));
    QVERIFY(ui()->lb_wd2->isVisibleTo(form.get()));

    Cycle().ManualBarrierFlag = true;  // a barrier button holds the box timer
    feed("+002000");  // a vehicle drives on
    QCOMPARE(Indicator(2).StableReadings, 1);
    QCOMPARE(LampColor(ui()->Image), red);
    QVERIFY(!Cycle().ManualBarrierFlag);
    feed("+002000");
    feed("+002000");
    QCOMPARE(Indicator(2).StableReadings, 3);
    QCOMPARE(LampColor(ui()->Image), red);  // 3 is neither below nor above 3
    feed("+002000");
    QCOMPARE(LampColor(ui()->Image), green);
    QCOMPARE(LampColor(ui()->Image1), green);
    for (int i = 0; i < 6; ++i) feed("+002000");  // run 10: still not stable
    QVERIFY(Indicator(2).LastUnstableTime == SteadyTime::Now());
    QVERIFY(clicks.isEmpty());

    // Stable, and more than 5 whole seconds (no two extra) after the last unsteady reading.
    feed("+002000");
    QCOMPARE(Indicator(2).StableReadings, 11);
    QVERIFY(SteadySecondsSince(Indicator(2).LastUnstableTime) == 1);
    QVERIFY(clicks.isEmpty());
    for (int i = 0; i < 5; ++i) feed("+002000");
    QCOMPARE(SteadySecondsSince(Indicator(2).LastUnstableTime), 6);
    QCOMPARE(clicks, (QStringList{"take", "ToolButton8"}));
    QCOMPARE(Indicator(2).AutoWeighState, AutoWeigh::Weighed);
    QVERIFY(Indicator(2).AutoWeighTime == SteadyTime::Now());
    QCOMPARE(ui()->lb_wd2->text(), QStringLiteral("稳定..."));
    // The screen has no ticket number: nothing can be stored, the log says so once and the
    // save is not tried again.
    QVERIFY(!form->LastSaveStored);
    QCOMPARE(Logged(logBefore, QStringLiteral("2号仪表无人值守称重：称重记录（车号 沪A12345）无法保存：没有磅单号")), 1);
    QVERIFY(!form->SaveRetryTimer->isActive());

    // For the next 5 seconds: shown, but no stable state and nothing started.
    ui()->lb_wd2->setText(QStringLiteral("未稳定..."));
    feed("+002000");
    QCOMPARE(ui()->lb_wd2->text(), QStringLiteral("未稳定..."));
    // The scale empties: ready for the next vehicle once the wait is over.
    for (int i = 0; i < 5; ++i) feed("+000000");
    QCOMPARE(Indicator(2).AutoWeighState, AutoWeigh::Ready);
    QCOMPARE(clicks, (QStringList{"take", "ToolButton8"}));
    QVERIFY(!form->SaveRetryTimer->isActive());

    // Mode 1: after a save both small lamps light.
    EditSettings([](StationSettings& s) { s.weighMode = StationSettings::WeighMode::Normal; });
    form->Session().SetWeightTakenState(WeighingSession::Taken::Saved);
    feed("+000000");
    const QColor highlight = QApplication::palette().color(QPalette::HighlightedText);
    QCOMPARE(LampColor(ui()->Image4, 8), highlight);
    QCOMPARE(LampColor(ui()->Image5, 8), highlight);
  }

  // `ports`: per device 1 to 6, "pty" for a pseudo-terminal, else the Port text.
  void openPorts_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("ports");
    QTest::addColumn<QStringList>("protocls");
    QTest::addColumn<QString>("timeOut");
    QTest::addColumn<QString>("opened");  // devices that end open
    QTest::addColumn<QString>("box");     // the error box, if any
    QTest::addColumn<QString>("logged");  // a text the error log must hold, if any
    const QStringList allPty(6, "pty");
    const QStringList line(6, "9600,None,8,1");

    QTest::newRow("indicator 1 station") << "1" << allPty << line << "20" << "13456" << "" << "";
    QTest::newRow("indicator 2 station") << "2" << allPty << line << "20" << "23456" << "" << "";
    QTest::newRow("empty indicator port: nothing opens")
        << "1" << QStringList{"", "pty", "pty", "pty", "pty", "pty"} << line << "20" << "" << "" << "";
    QTest::newRow("empty reader port: the later ones stay closed")
        << "1" << QStringList{"pty", "pty", "", "pty", "pty", "pty"} << line << "20" << "1" << "" << "";
    QStringList noBaud = line;
    noBaud[0] = "####";
    QTest::newRow("indicator without baud rate") << "1" << allPty << noBaud << "20" << "" << ""
                                                 << QStringLiteral("1号仪表的通讯协议 '####'");
    QStringList tooSlow = line;
    tooSlow[0] = "100,None,8,1";
    QTest::newRow("indicator baud rate below 110") << "1" << allPty << tooSlow << "20" << "" << ""
                                                   << QStringLiteral("1号仪表");
    QTest::newRow("read interval not a number") << "1" << allPty << line << "####" << ""
                                                << "'####' is not a valid integer value"
                                                << QStringLiteral("1号仪表的读数时间间隔 '####' 不是整数");
    QStringList readerNoBaud = line;
    readerNoBaud[2] = "9600";
    QTest::newRow("reader without baud rate is tried and logged")
        << "1" << allPty << readerNoBaud << "20" << "1456" << "" << QStringLiteral("1号读卡器：串口");
    QTest::newRow("missing indicator device") << "1" << QStringList{"/dev/morvane-missing", "pty", "pty", "pty", "pty", "pty"}
                                              << line << "20" << "3456" << ""
                                              << QStringLiteral("1号仪表：串口 /dev/morvane-missing 打不开：设备不存在");
    QStringList oneAndHalf = line;
    oneAndHalf[0] = "4800,none,8,1.5";  // a pseudo-terminal takes no parity and 8 data bits only
    QTest::newRow("1.5 stop bits open with 2") << "1" << allPty << oneAndHalf << "20" << "13456" << ""
                                               << QStringLiteral("停止位 1.5");
  }

  void openPorts() {
    QFETCH(QString, type);
    QFETCH(QStringList, ports);
    QFETCH(QStringList, protocls);
    QFETCH(QString, timeOut);
    QFETCH(QString, opened);
    QFETCH(QString, box);
    QFETCH(QString, logged);

    PseudoTerminal ptys[6];
    for (int n = 1; n <= 6; ++n) {
      TPortBlock& b = PortSettings.Block(n);
      b.Port = ports[n - 1] == "pty" ? ptys[n - 1].SlavePath() : ports[n - 1];
      b.Protocl = protocls[n - 1];
      if (n <= 4) b.TimeOut = timeOut;
    }
    mdPublic::ThisStation.LocParaType = type;
    for (const char* device : {"kh", "sx", "kzx1", "kzx2"}) SetLocPara(QLatin1String(device), "1");
    // Somebody attends the screen: a setting to correct is shown.
    EditSettings([](StationSettings& s) { s.weighMode = StationSettings::WeighMode::Normal; });
    const QString logBefore = ErrorLog();
    const int boxesBefore = int(fx.Boxes().Texts().size());

    form->Ports().OpenDevicePorts();

    TComm* comms[] = {form->Comm1, form->Comm2, form->Comm3, form->Comm4, form->Comm5, form->Comm6};
    QString open;
    for (int n = 1; n <= 6; ++n)
      if (comms[n - 1]->IsOpen()) open += QString::number(n);
    QVERIFY2(open == opened, qPrintable(open + " / " + ErrorLog().mid(logBefore.size())));
    QCOMPARE(fx.Boxes().Texts().mid(boxesBefore), box.isEmpty() ? QStringList() : QStringList{box});
    const QString log = ErrorLog().mid(logBefore.size());
    if (logged.isEmpty()) QVERIFY2(!log.contains(QStringLiteral("Tfwczyw=>OpenDevicePorts")), qPrintable(log));
    else QVERIFY2(log.contains(logged), qPrintable(log));
    if (!box.isEmpty()) {
      // Nobody attends an unattended screen: the ports open no box, the log holds the reason.
      EditSettings([](StationSettings& s) { s.weighMode = StationSettings::WeighMode::Automatic; });
      const QString again = ErrorLog();
      form->Ports().OpenDevicePorts();
      QCOMPARE(fx.Boxes().Texts().mid(boxesBefore), QStringList{box});
      QCOMPARE(Logged(again, logged), 1);
    }

    if (open.contains('1')) {
      // The indicator's line settings come from its block.
      const czyw::ProtoclSettings s = czyw::ParseProtocl(protocls[0]);
      QCOMPARE(form->Comm1->BaudRate, s.baudRate);
      QCOMPARE(form->Comm1->Parity, s.parity.value_or(TParity::None));
      QCOMPARE(form->Comm1->ByteSize, s.byteSize.value_or(8));
      QCOMPARE(form->Comm1->StopBits, s.stopBits.value_or(TStopBits::One));
      QCOMPARE(form->Comm1->ReadIntervalTimeout, 20);
    }
  }

  // Weight frames written on the indicator's line reach Edit14 through the opened port.
  // A save that waits for another program's lock on the database file: the display follows
  // the frames that arrive meanwhile, and the wait is no silence of the indicator.
  void liveWeightDuringLockWait() {
    if (TestFixture::IsPostgres()) QSKIP("a lock on the database file");
    PseudoTerminal pty;
    QVERIFY(pty.IsValid());
    QVERIFY(OpenIndicator(1, pty.SlavePath()));
    QVERIFY(Shows(pty, 1, WeightFrame(10), QStringLiteral("10.00")));
    const QString logBefore = ErrorLog();
    form->Session().SetCurTicketNo("T0001");
    ui()->db_biahao->setEditText(QStringLiteral("沪A1"));
    emit ui()->rb_qzl->clicked(false);
    QCOMPARE(ui()->db_maozhong->text().trimmed(), QStringLiteral("10.00"));

    ExclusiveHolder lock(fx.Path(QStringLiteral("LocDB/LocDB.db")));
    QVERIFY(lock.Holding());
    QStringList shown, expected;
    int calls = 0;
    // The screen's own pump, with a frame of a rising weight before each call (the hook comes
    // every 20 ms of the wait, as often as a continuous indicator sends); 3 s of waiting. The
    // next frame's marker ends a frame, so after each call the display shows the frame
    // before; the hook pumps until it does (the terminal passes the bytes on a moment after
    // the write), as the program's own pump would on its next call.
    const QDeadlineTimer guard(kDeviceMs);  // for all the calls: a pump that reads nothing ends soon
    DM->mainConnect->SetLockWaitHook([&] {
      ++calls;
      const QString before = QString::number(10 + 0.01 * (calls - 1), 'f', 2);
      pty.Write(WeightFrame(10 + 0.01 * calls));
      do {
        form->Ports().PumpLiveWeight();
        if (ui()->Edit14->text() == before) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      } while (!guard.hasExpired());
      shown << ui()->Edit14->text();
      expected << before;
      if (calls == 150) lock.Release();
    });
    emit ui()->ToolButton8->clicked(false);
    QVERIFY2(form->LastSaveStored, qPrintable(fx.Boxes().Texts().join('|')));
    QCOMPARE(calls, 150);
    QCOMPARE(shown, expected);
    // The wait was no silence: nothing is logged, the weight stays on the display.
    form->Ports().WatchIndicators();
    QCOMPARE(Logged(logBefore, QStringLiteral("没有数据")), 0);
    QVERIFY(form->IndicatorNote(1).isEmpty());
    QVERIFY(!ShowsNoReading(ui()->Edit14->text()));
  }

  void liveWeightThroughPort() {
    PseudoTerminal indicator;
    QVERIFY(indicator.IsValid());
    PortSettings.Block(1).Port = indicator.SlavePath();
    PortSettings.Block(1).Protocl = "9600,None,8,1";
    PortSettings.Block(1).TimeOut = "20";
    mdPublic::ThisStation.LocParaType = "1";
    for (const char* device : {"kh", "sx", "kzx1", "kzx2"}) SetLocPara(QLatin1String(device), "0");
    form->Ports().OpenDevicePorts();
    QVERIFY(form->Comm1->IsOpen());

    QCOMPARE(ui()->Edit14->text(), kNoReadingText);
    // The first frame teaches the frame's length.
    QVERIFY(indicator.Write(Frame("+001234").repeated(2)));
    QTRY_COMPARE_WITH_TIMEOUT(ui()->Edit14->text(), QStringLiteral("12.34"), kWaitMs);
  }

  // Through the port as the screen opens it: no weight until the first frame; a silence of
  // 1.9 s keeps the weight, one of 2.1 s takes it off (once in the log, however long);
  // nothing can take a weight then; the next frame brings it back.
  void silence_data() {
    QTest::addColumn<int>("indicator");
    QTest::newRow("indicator 1") << 1;
    QTest::newRow("indicator 2") << 2;
  }
  void silence() {
    QFETCH(int, indicator);
    PseudoTerminal pty;
    QVERIFY(pty.IsValid());
    const QString logBefore = ErrorLog();
    QVERIFY(OpenIndicator(indicator, pty.SlavePath()));
    QLineEdit* display = Display(indicator);
    QCOMPARE(display->text(), kNoReadingText);
    QCOMPARE(StableLabel(indicator)->text(), QStringLiteral("未稳定..."));

    QVERIFY(pty.Write(Frame("+001560").repeated(2)));
    QTRY_COMPARE_WITH_TIMEOUT(display->text(), QStringLiteral("15.60"), kWaitMs);
    QVERIFY(form->IndicatorNote(indicator).isEmpty());
    const QColor weightColor = TextColor(indicator);
    QCOMPARE(Run(indicator), 1);

    // Part of a frame held when the line falls silent is dropped with the weight.
    const IndicatorFrameReader& reader = Indicator(indicator).Reader();
    form->Ports().Receive(indicator, Frame("+00"));
    QCOMPARE(reader.Pending(), 4);
    TestClock::Advance(1900);
    form->Ports().WatchIndicators();
    QCOMPARE(display->text(), QStringLiteral("15.60"));
    QCOMPARE(reader.Pending(), 4);
    TestClock::Advance(200);
    form->Ports().WatchIndicators();
    QCOMPARE(display->text(), kNoReadingText);
    QCOMPARE(reader.Pending(), 0);
    QCOMPARE(StableLabel(indicator)->text(), QStringLiteral("未稳定..."));
    QCOMPARE(Run(indicator), 0);
    QVERIFY(TextColor(indicator) != weightColor);
    QCOMPARE(form->IndicatorNote(indicator), QStringLiteral("%1号仪表无数据，请检查仪表和串口！").arg(indicator));
    TestClock::Advance(60000);
    form->Ports().WatchIndicators();
    QCOMPARE(Logged(logBefore, QStringLiteral("%1号仪表 2 秒没有数据").arg(indicator)), 1);

    // Taking the weight refuses and writes nothing.
    ui()->db_maozhong->clear();
    const int boxes = int(fx.Boxes().Texts().size());
    if (indicator == 1) {
      ui()->rb_qzl->click();
      form->TakeWeight(Tfwczyw::TakeKind::Gross, "1");
    } else {
      form->MenuItem16->trigger();
      form->TakeWeight(Tfwczyw::TakeKind::Gross, "2");
    }
    QCOMPARE(fx.Boxes().Texts().mid(boxes), QStringList(2, kNoReadingMessage));
    QVERIFY(ui()->db_maozhong->text().isEmpty());
    QVERIFY(ui()->db_pizhong->text().isEmpty());

    QVERIFY(pty.Write(Frame("+001570").repeated(2)));
    QTRY_COMPARE_WITH_TIMEOUT(display->text(), QStringLiteral("15.70"), kWaitMs);
    QCOMPARE(TextColor(indicator), weightColor);
    QVERIFY(form->IndicatorNote(indicator).isEmpty());
    QCOMPARE(Logged(logBefore, QStringLiteral("%1号仪表又有数据了").arg(indicator)), 1);
  }

  // The indicator's device goes away while the screen reads it: no weight at once, the
  // port named beside the display and in the log.
  void deviceGone() {
    auto pty = std::make_unique<PseudoTerminal>();
    QVERIFY(pty->IsValid());
    const QString port = pty->SlavePath();
    const QString logBefore = ErrorLog();
    QVERIFY(OpenIndicator(1, port));
    QVERIFY(pty->Write(Frame("+001560").repeated(2)));
    QTRY_COMPARE_WITH_TIMEOUT(ui()->Edit14->text(), QStringLiteral("15.60"), kWaitMs);
    pty.reset();
    QTRY_COMPARE_WITH_TIMEOUT(ui()->Edit14->text(), kNoReadingText, kWaitMs);
    QCOMPARE(form->IndicatorNote(1), QStringLiteral("1号仪表串口 %1 已不可用，正在重试").arg(port));
    QCOMPARE(Logged(logBefore, QStringLiteral("1号仪表：串口 %1 不能再读").arg(port)), 1);
    TestClock::Advance(5000);
    form->Ports().WatchIndicators();
    QCOMPARE(Logged(logBefore, QStringLiteral("秒没有数据")), 0);
  }

  // Every frame is a reading however the frames are spaced: the run counts them all and
  // the newest weight is shown; frames a second apart never fall silent.
  void frameTiming_data() {
    QTest::addColumn<int>("indicator");
    QTest::addColumn<int>("spacingMs");
    QTest::addColumn<int>("frames");
    QTest::newRow("every 13 ms") << 1 << 13 << 30;
    QTest::newRow("every 13 ms, indicator 2") << 2 << 13 << 30;
    QTest::newRow("every 100 ms") << 1 << 100 << 12;
    QTest::newRow("every second (the clock)") << 1 << 1000 << 12;
  }
  void frameTiming() {
    QFETCH(int, indicator);
    QFETCH(int, spacingMs);
    QFETCH(int, frames);
    EditSettings([](StationSettings& s) { s.weighMode = StationSettings::WeighMode::Normal; });
    PseudoTerminal pty;
    QVERIFY(pty.IsValid());
    QVERIFY(OpenIndicator(indicator, pty.SlavePath()));
    QVERIFY(pty.Write(Frame("+001560").repeated(2)));  // the first teaches the frame's length
    QTRY_COMPARE_WITH_TIMEOUT(Display(indicator)->text(), QStringLiteral("15.60"), kWaitMs);
    if (spacingMs < 1000) {
      // The indicator's own pace on the line; however a busy machine stretches it, the frames
      // are counted once all have been sent.
      std::atomic<bool> sent{false};
      std::thread device([&] {
        for (int i = 1; i < frames; ++i) {
          std::this_thread::sleep_for(std::chrono::milliseconds(spacingMs));
          pty.Write(Frame("+027300"));
        }
        sent = true;
      });
      const bool allSent = QTest::qWaitFor([&] { return sent.load(); }, kDeviceMs);
      device.join();
      QVERIFY(allSent);
      QTRY_COMPARE_WITH_TIMEOUT(Run(indicator), frames - 1, kWaitMs);
    } else {
      for (int i = 1; i < frames; ++i) {
        TestClock::Advance(spacingMs);
        form->Ports().WatchIndicators();
        QCOMPARE(Display(indicator)->text(), i == 1 ? QStringLiteral("15.60") : QStringLiteral("273.00"));
        QVERIFY(pty.Write(Frame("+027300")));
        if (i == 1) QTRY_COMPARE_WITH_TIMEOUT(Display(indicator)->text(), QStringLiteral("273.00"), kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(Run(indicator), i, kWaitMs);
      }
    }
    // 15.60, then 273.00 restarts the run at 1: each later frame is one more steady reading.
    QCOMPARE(Run(indicator), frames - 1);
    QCOMPARE(Display(indicator)->text(), QStringLiteral("273.00"));
    if (indicator == 1) QCOMPARE(ui()->lb_wd->text(), QStringLiteral("稳定..."));
  }

  // Weights on the indicator's line, one frame `spacingMs` after the other by the clock:
  // 稳定 only while the readings of the run stay within 0.05 of each other, however small
  // each step is.
  void stabilityThroughPort_data() {
    QTest::addColumn<int>("spacingMs");
    QTest::addColumn<QList<double>>("weights");
    QTest::addColumn<int>("firstStable");  // the first reading shown 稳定..., -1 for none
    QTest::addColumn<bool>("cycle");       // the unattended cycle waits for a stable weight
    QList<double> drift, fall, swing, steady, step;
    for (int i = 0; i < 60; ++i) {
      drift << 1000.0 - 0.04 * i;
      fall << 1000.0 - 0.039 * i;  // 3 kg/s
      swing << 1000.0 + 0.3 * std::sin(2 * M_PI * i * 0.1 / 5);
    }
    const double wobble[] = {0, 0.02, -0.02, 0.01, -0.01};
    for (int i = 0; i < 30; ++i) steady << 500.0 + wobble[i % 5];
    for (int i = 0; i < 8; ++i) step << 100.0;
    for (int i = 0; i < 22; ++i) step << 150.0 + wobble[i % 5];
    QTest::newRow("drift of 0.04 per reading, 100 ms") << 100 << drift << -1 << false;
    QTest::newRow("fall of 3 kg/s, 13 ms") << 13 << fall << -1 << false;
    QTest::newRow("swing of 0.3 over 5 s, 100 ms") << 100 << swing << -1 << false;
    QTest::newRow("steady within 0.02, 100 ms") << 100 << steady << 10 << false;
    QTest::newRow("steady within 0.02, 13 ms") << 13 << steady << 10 << false;
    QTest::newRow("step, then steady, 100 ms") << 100 << step << 18 << false;
    QTest::newRow("step, then steady, 13 ms") << 13 << step << 18 << false;
    QTest::newRow("the unattended cycle takes nothing while drifting") << 100 << drift << -1 << true;
  }
  void stabilityThroughPort() {
    QFETCH(int, spacingMs);
    QFETCH(QList<double>, weights);
    QFETCH(int, firstStable);
    QFETCH(bool, cycle);
    PseudoTerminal pty;
    QVERIFY(pty.IsValid());
    QVERIFY(OpenIndicator(1, pty.SlavePath()));
    // An empty scale first: no run.
    QVERIFY(Shows(pty, 1, Frame("+000000"), QStringLiteral("0.00")));
    if (cycle)
      EditSettings([](StationSettings& s) { s.autoStableSeconds = 0; });  // it would weigh 2 s after the weight looked stable
    else
      EditSettings([](StationSettings& s) { s.weighMode = StationSettings::WeighMode::Normal; });

    QStringList labels, expected;
    for (int i = 0; i < weights.size(); ++i) {
      QVERIFY(SendReading(pty, weights[i], spacingMs));
      QCOMPARE(Display(1)->text(), QString::number(qRound64(weights[i] * 100) / 100.0, 'f', 2));
      labels << ui()->lb_wd->text();
      expected << (firstStable >= 0 && i >= firstStable ? QStringLiteral("稳定...") : QStringLiteral("未稳定..."));
    }
    QVERIFY(clicks.isEmpty());
    QCOMPARE(Indicator(1).AutoWeighState, AutoWeigh::Ready);
    QCOMPARE(labels, expected);
  }

  // A port that cannot be opened is named beside the display, which shows no weight; a
  // card read then finds none and is ignored.
  void portNotOpened_data() {
    QTest::addColumn<int>("indicator");
    QTest::addColumn<bool>("busy");
    QTest::newRow("indicator 1, missing") << 1 << false;
    QTest::newRow("indicator 1, busy") << 1 << true;
    QTest::newRow("indicator 2, missing") << 2 << false;
    QTest::newRow("indicator 2, busy") << 2 << true;
  }
  void portNotOpened() {
    QFETCH(int, indicator);
    QFETCH(bool, busy);
    PseudoTerminal pty;
    QVERIFY(pty.IsValid());
    TComm other;  // another program's hold on the port
    const QString port = busy ? pty.SlavePath() : QStringLiteral("/dev/morvane-missing");
    if (busy) {
      other.CommName = port;
      QVERIFY2(other.StartComm(), qPrintable(other.ErrorString()));
    }
    const QString logBefore = ErrorLog();
    QVERIFY(!OpenIndicator(indicator, port));
    QCOMPARE(Display(indicator)->text(), kNoReadingText);
    QCOMPARE(form->IndicatorNote(indicator), QStringLiteral("%1号仪表串口 %2 打不开，正在重试").arg(indicator).arg(port));
    QCOMPARE(Logged(logBefore, QStringLiteral("%1号仪表：串口 ").arg(indicator) + port), 1);
    // No silence of its own is logged.
    TestClock::Advance(5000);
    form->Ports().WatchIndicators();
    QCOMPARE(Logged(logBefore, QStringLiteral("秒没有数据")), 0);

    // Card readers read indicator 1's display.
    if (indicator == 1) {
      PortSettings.Block(3).ValidNumber = 9;
      form->Comm3ReceiveData(QByteArray("\x02" "87654321"));
      QCOMPARE(ui()->db_by9->text(), QStringLiteral("00012345"));
      QVERIFY(Cycle().CardWaiting(1));  // as before the read
      QCOMPARE(form->Session().EntrySide(), WeighingSession::Side::One);
    }
  }

  // A port that failed is opened again by itself, by its name: the device missing when the
  // screen opens, or removed while the screen reads it, comes back under the same name and
  // the display reads again.
  void portReopened_data() {
    QTest::addColumn<bool>("openAtFirst");
    QTest::newRow("missing when the screen opens") << false;
    QTest::newRow("removed while open") << true;
  }
  void portReopened() {
    QFETCH(bool, openAtFirst);
    // A link to the device, as a fixed device name is: the device comes back under it.
    const QString port = fx.Path(QStringLiteral("ttyScale"));
    const QString logBefore = ErrorLog();
    const QColor weightColor = TextColor(1);
    if (openAtFirst) {
      auto first = std::make_unique<PseudoTerminal>();
      QVERIFY(first->IsValid());
      QVERIFY(QFile::link(first->SlavePath(), port));
      QVERIFY(OpenIndicator(1, port));
      QVERIFY(Shows(*first, 1, Frame("+001560"), QStringLiteral("15.60")));
      // The name leads nowhere before the device goes: a terminal of the same number that
      // another test opens meanwhile is not this device coming back.
      QVERIFY(QFile::remove(port));
      QVERIFY(QFile::link(fx.Path(QStringLiteral("gone")), port));
      first.reset();
      QTRY_COMPARE_WITH_TIMEOUT(Display(1)->text(), kNoReadingText, kWaitMs);
      QCOMPARE(form->IndicatorNote(1), QStringLiteral("1号仪表串口 %1 已不可用，正在重试").arg(port));
    } else {
      QVERIFY(!OpenIndicator(1, port));
      QCOMPARE(Display(1)->text(), kNoReadingText);
      QCOMPARE(form->IndicatorNote(1), QStringLiteral("1号仪表串口 %1 打不开，正在重试").arg(port));
    }
    QVERIFY(form->Ports().PortRetryTimer()->isActive());
    QCOMPARE(form->Ports().PortRetryTimer()->interval(), 2000);
    // Still gone: tried again without a word.
    form->Ports().ReopenFailedPorts();
    QVERIFY(!form->Comm1->IsOpen());
    QVERIFY(form->Ports().PortRetryTimer()->isActive());

    PseudoTerminal second;
    QVERIFY(second.IsValid());
    QFile::remove(port);
    QVERIFY(QFile::link(second.SlavePath(), port));
    form->Ports().ReopenFailedPorts();
    QVERIFY(form->Comm1->IsOpen());
    QVERIFY(!form->Ports().PortRetryTimer()->isActive());
    QCOMPARE(Logged(logBefore, QStringLiteral("1号仪表：串口 %1 已重新打开").arg(port)), 1);
    QVERIFY(form->IndicatorNote(1).isEmpty());
    QVERIFY(Shows(second, 1, Frame("+001570"), QStringLiteral("15.70")));
    QVERIFY(form->IndicatorNote(1).isEmpty());
    QCOMPARE(TextColor(1), weightColor);
  }

  // A station that weighs on indicator 2: indicator 1's display shows no weight and says
  // why, and 1# refuses to take one.
  void typeTwoStation() {
    PseudoTerminal pty;
    QVERIFY(pty.IsValid());
    QStringList spoken;
    voice::SetSpeakHook([&](const QString& text, int) {
      spoken << text;
      return true;
    });
    QVERIFY(OpenIndicator(2, pty.SlavePath()));
    QVERIFY(!form->Comm1->IsOpen());
    QCOMPARE(Display(1)->text(), kNoReadingText);
    QCOMPARE(form->IndicatorNote(1), QStringLiteral("1号仪表未使用"));
    const QColor noReading = TextColor(1);
    // Card reader 1 reads cards as before: the unused display is no weight on the scale.
    PortSettings.Block(3).ValidNumber = 9;
    form->Comm3ReceiveData(QByteArray("\x02" "87654321"));
    QCOMPARE(ui()->db_by9->text(), QStringLiteral("87654321"));

    QVERIFY(Shows(pty, 2, Frame("+001560"), QStringLiteral("15.60")));
    QVERIFY(TextColor(2) != noReading);
    QCOMPARE(Display(1)->text(), kNoReadingText);
    QCOMPARE(TextColor(1), noReading);

    ui()->db_maozhong->clear();
    ui()->db_pizhong->clear();
    const int boxes = int(fx.Boxes().Texts().size());
    form->MenuItem14->trigger();
    QCOMPARE(fx.Boxes().Texts().mid(boxes), QStringList{QStringLiteral("1号仪表未使用，请选择2号仪表取重量！")});
    QVERIFY(ui()->db_maozhong->text().isEmpty());
    QVERIFY(ui()->db_pizhong->text().isEmpty());
  }

  // Without a reading the unattended cycle takes nothing and only logs it.
  void unattendedWithoutReading() {
    Indicator(1).StableReadings = 11;
    Indicator(1).LiveWeight.noReading = true;
    Indicator(1).LastUnstableTime = SteadyTime::Now();
    TestClock::Advance(60000);
    const QString logBefore = ErrorLog();
    const int boxes = int(fx.Boxes().Texts().size());
    form->AutoCycle().AutoWeighCycle(20.0);
    QVERIFY(clicks.isEmpty());
    QCOMPARE(Indicator(1).AutoWeighState, AutoWeigh::Ready);
    QCOMPARE(int(fx.Boxes().Texts().size()), boxes);
    QCOMPARE(Logged(logBefore, QStringLiteral("1号仪表无数据，请检查仪表和串口！")), 1);
  }

  // A take the session refuses in the unattended cycle (the weight decimals 0404 no number):
  // no box opens at the screen nobody attends, nothing is saved, no barrier moves; the reason
  // is logged and the driver told.
  void unattendedTakeRefused() {
    PseudoTerminal box;
    QVERIFY(box.IsValid());
    form->Comm5->CommName = box.SlavePath();
    QVERIFY2(form->Comm5->StartComm(), qPrintable(form->Comm5->ErrorString()));
    SetLocPara("kzx1", "1");
    form->Session().SetCurTicketNo("T0001");
    EditSettings([](StationSettings& s) { s.weightDecimals = {QStringLiteral("abc"), 2}; });
    QStringList spoken;
    voice::SetSpeakHook([&](const QString& text, int) {
      spoken << text;
      return true;
    });
    const QString logBefore = ErrorLog();
    const int boxesBefore = int(fx.Boxes().Texts().size());

    for (int i = 0; i < 11; ++i) Feed1(Frame("+002000"));
    TestClock::Advance(60000);
    Feed1(Frame("+002000"));
    SettleBox();

    QCOMPARE(clicks, QStringList{"take"});
    QCOMPARE(fx.Boxes().Texts().mid(boxesBefore), QStringList());
    QCOMPARE(Records(), 0);
    QCOMPARE(box.ReadAvailable(), QByteArray());
    QCOMPARE(spoken, QStringList{QStringLiteral("称重失败，请倒车离开")});
    QCOMPARE(Logged(logBefore, QStringLiteral("1号仪表无人值守称重：没有取到重量：重量小数位数（系统参数0404）")), 1);
    QVERIFY(!form->SaveRetryTimer->isActive());
    QVERIFY(Cycle().CardWaiting(1));
    QCOMPARE(ui()->db_maozhong->text(), QString());
  }

  void boxCommands_data() {
    QTest::addColumn<QString>("entrySide");
    QTest::addColumn<int>("linesBefore");
    QTest::addColumn<QByteArray>("lowerSends");
    QTest::addColumn<QByteArray>("raiseSends");
    QTest::addColumn<int>("linesAfter");
    // The entry light red after its barrier; the exit light green before its barrier.
    QTest::newRow("side 1") << "1" << 3 << QByteArray("R\x11") << QByteArray("2a") << 7;
    QTest::newRow("side 1, long log") << "1" << 16 << QByteArray("R\x11") << QByteArray("2a") << 2;
    QTest::newRow("side 2") << "2" << 3 << QByteArray("b\x12") << QByteArray("1Q") << 7;
    QTest::newRow("side 2, longer log") << "2" << 116 << QByteArray("b\x12") << QByteArray("1Q") << 4;
    QTest::newRow("no side") << "0" << 3 << QByteArray() << QByteArray() << 3;
  }

  void boxCommands() {
    QFETCH(QString, entrySide);
    QFETCH(int, linesBefore);
    QFETCH(QByteArray, lowerSends);
    QFETCH(QByteArray, raiseSends);
    QFETCH(int, linesAfter);
    PseudoTerminal box;
    QVERIFY(box.IsValid());
    form->Comm5->CommName = box.SlavePath();
    QVERIFY(form->Comm5->StartComm());
    for (int i = 0; i < linesBefore; ++i) ui()->me_mx->append(QStringLiteral("line %1").arg(i));
    form->Session().SetEntrySide(WeighingSession::SideOf(entrySide));
    Cycle().SetPassage(1, czyw::CycleState::Passage::Closed);
    Cycle().SetPassage(2, czyw::CycleState::Passage::Closed);
    const qint64 pausedBefore = TestClock::PausedMs();

    form->AutoCycle().LowerEntryBarrier();
    SettleBox();
    QCOMPARE(box.Read(int(lowerSends.size())), lowerSends);
    form->AutoCycle().RaiseExitBarrier();
    SettleBox();
    QCOMPARE(box.Read(int(raiseSends.size())), raiseSends);
    QCOMPARE(LogLines(ui()->me_mx).size(), linesAfter);
    // Each command written is followed by its pause.
    QCOMPARE(TestClock::PausedMs() - pausedBefore, qint64(20 * (lowerSends.size() + raiseSends.size())));
    QCOMPARE(Cycle().ExitPending(1), entrySide == "1" ? Exit::Pending : Exit::Done);
    QCOMPARE(Cycle().ExitPending(2), entrySide == "2" ? Exit::Pending : Exit::Done);

    // On a closed port the command is dropped without the pause; the log line is still added.
    form->Comm5->StopComm();
    const qint64 pausedClosed = TestClock::PausedMs();
    form->Box().SendBoxCommand(0x52);
    QCOMPARE(TestClock::PausedMs(), pausedClosed);
    QCOMPARE(int(form->Box().BoxCommandByte()), 0x52);
  }
};

QTEST_MAIN(TestCzywDevices)
#include "tst_czywdevices.moc"
