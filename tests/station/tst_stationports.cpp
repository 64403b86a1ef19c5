// The station's serial ports without a screen: indicator 1 on a pseudo-terminal behind a
// fixed device name, missing when the ports open or gone while they read, opened again by
// that name; closed ports are not; a silence and the next reading. The screen is the
// test's: it records what the ports tell it.
#include <QFile>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "platform/serial/Comm.h"
#include "platform/shell/Clock.h"
#include "platform/shell/ProgramDir.h"
#include "shell/dmpas.h"
#include "shell/mdPublic.h"
#include "station/BoxSequencer.h"
#include "station/StationDevices.h"
#include "station/StationPorts.h"
#include "station/UnattendedCycle.h"
#include "station/WeighingSession.h"
#include "tests/support/PseudoTerminal.h"
#include "tests/support/StationSettingsEdit.h"
#include "tests/support/TestFixture.h"

using czyw::StationPorts;
using czyw::UnattendedCycle;

namespace {
constexpr int kWaitMs = 5000;

UnattendedCycle::Screen AttendedScreen() {
  UnattendedCycle::Screen s;
  s.settings = [] {
    UnattendedCycle::Settings settings;
    settings.weighMode = UnattendedCycle::WeighMode::Attended;
    return settings;
  };
  s.liveWeight = s.vehicle = s.cardField = [] { return QString(); };
  s.insideStatement = [] { return false; };
  s.showWeight = [](int) {};
  s.showStability = [](int, bool, bool) {};
  s.paintLamps = [](UnattendedCycle::Lamp) {};
  s.lightSavedLamps = [] {};
  s.log = [](const QString&, const QString&) {};
  return s;
}
}  // namespace

class TstStationPorts : public QObject {
  Q_OBJECT
  TestFixture fx;
  czyw::StationDevices devices;
  std::unique_ptr<WeighingSession> session;
  std::unique_ptr<czyw::BoxSequencer> box;
  std::unique_ptr<UnattendedCycle> cycle;
  std::unique_ptr<StationPorts> ports;
  QStringList events;  // what the screen was told, in order

 private slots:
  void init() {
    if (!fx.Init(false)) return;
    devices = czyw::StationDevices();
    events.clear();
    PortSettings = TjlNodeStruct();
    TPortBlock& b = PortSettings.Block(1);
    b.StartTag = 2;
    b.ValidNumber = 7;
    b.Serial = true;
    b.Decimal = 2;
    b.Protocl = "9600,None,8,1";
    b.TimeOut = "50";
    b.Port = fx.Path(QStringLiteral("ttyScale"));
    mdPublic::ThisStation.LocParaType = "1";
    for (const char* device : {"kh", "sx", "kzx1", "kzx2"}) SetLocPara(QLatin1String(device), "0");
    session = std::make_unique<WeighingSession>();
    box = std::make_unique<czyw::BoxSequencer>(czyw::BoxSequencer::Port());
    cycle = std::make_unique<UnattendedCycle>(*session, *box, devices, AttendedScreen());
    StationPorts::Screen screen;
    screen.showNoReading = [this](int n, const QString& note) { events << QStringLiteral("none %1 %2").arg(n).arg(note); };
    screen.readingResumed = [this](int n) { events << QStringLiteral("resumed %1").arg(n); };
    screen.repaint = [] {};
    ports = std::make_unique<StationPorts>(devices, *cycle, screen);
  }
  void cleanup() {
    ports.reset();
    cycle.reset();
    box.reset();
    session.reset();
    fx.Cleanup();
  }

  // A port that cannot be opened is named as it was set and by the device the station
  // tried, beside the display and in the error log, with the cause in Chinese.
  void portNamedAsOpened_data() {
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("shown");
    QTest::newRow("COM name") << "COM200" << "COM200 (/dev/ttyS199)";
    QTest::newRow("Windows device name") << "\\\\.\\COM200" << "COM200 (/dev/ttyS199)";
    QTest::newRow("device path") << "/dev/morvane-no-such-scale" << "/dev/morvane-no-such-scale";
  }
  void portNamedAsOpened() {
    QFETCH(QString, port);
    QFETCH(QString, shown);
    PortSettings.Block(1).Port = port;
    const QString logBefore = ReadGbkFile(ProgramPath(QStringLiteral("ErrorLog.txt")));
    ports->OpenDevicePorts();
    QCOMPARE(events.last(), QStringLiteral("none 1 1号仪表串口 %1 打不开，正在重试").arg(shown));
    const QString log = ReadGbkFile(ProgramPath(QStringLiteral("ErrorLog.txt"))).mid(logBefore.size());
    QVERIFY2(log.contains(QStringLiteral("1号仪表：串口 %1 打不开：设备不存在").arg(shown)), qPrintable(log));
    ports->StopPorts();
  }

  // Steps: open, stop, reopen (a tick of the retry timer), device (the device appears under
  // the port's name), gone (it goes away while open), reading (two frames: a reading),
  // silent (2.1 s without one, then the watch). %1 in the events is the port's name.
  void reopen_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("open");
    const QString cannot = QStringLiteral("none 1 1号仪表串口 %1 打不开，正在重试");
    const QString gone = QStringLiteral("none 1 1号仪表串口 %1 已不可用，正在重试");
    QTest::newRow("missing at the opening, then back")
        << QStringList{"open", "reopen", "device", "reopen", "reading"}
        << QStringList{"none 1 ", cannot, "none 1 ", "resumed 1"} << true;
    QTest::newRow("gone while open, then back")
        << QStringList{"device", "open", "reading", "gone", "reopen", "device", "reopen", "reading"}
        << QStringList{"none 1 ", "resumed 1", gone, "none 1 ", "resumed 1"} << true;
    QTest::newRow("closed before it is back")
        << QStringList{"open", "stop", "device", "reopen"} << QStringList{"none 1 ", cannot} << false;
    QTest::newRow("silent, then reading again")
        << QStringList{"device", "open", "reading", "silent", "reading"}
        << QStringList{"none 1 ", "resumed 1", "none 1 1号仪表无数据，请检查仪表和串口！", "resumed 1"} << true;
  }
  void reopen() {
    QFETCH(QStringList, steps);
    QFETCH(QStringList, expected);
    QFETCH(bool, open);
    const QString port = PortSettings.Block(1).Port;
    std::unique_ptr<PseudoTerminal> device;
    for (const QString& step : steps) {
      const qsizetype before = events.size();
      if (step == "open") {
        ports->OpenDevicePorts();
      } else if (step == "stop") {
        ports->StopPorts();
      } else if (step == "reopen") {
        ports->ReopenFailedPorts();
      } else if (step == "device") {
        device = std::make_unique<PseudoTerminal>();
        QVERIFY(device->IsValid());
        QFile::remove(port);
        QVERIFY(QFile::link(device->SlavePath(), port));
      } else if (step == "gone") {
        // The name leads nowhere before the terminal goes: a parallel test may get a new
        // terminal of the same number, and the retry must not open that one for this device.
        QFile::remove(port);
        device.reset();
        QTRY_VERIFY_WITH_TIMEOUT(events.size() > before, kWaitMs);
      } else if (step == "reading") {
        QVERIFY(device->Write(QByteArray("\x02+001560").repeated(2)));
        QTRY_VERIFY_WITH_TIMEOUT(events.size() > before, kWaitMs);
      } else if (step == "silent") {
        TestClock::Advance(2100);
        ports->WatchIndicators();
      } else {
        QFAIL(qPrintable("unknown step " + step));
      }
    }
    for (QString& e : expected) e.replace(QStringLiteral("%1"), port);
    QCOMPARE(events, expected);
    QCOMPARE(ports->Comm(1)->IsOpen(), open);
    // Nothing is left to open again.
    QVERIFY(!ports->PortRetryTimer()->isActive());
  }
};

QTEST_MAIN(TstStationPorts)
#include "tst_stationports.moc"
