// The serial component through pseudo-terminals: chunks by the quiet period and the
// 4096-byte cap, the batches of a streaming port and the pauses it tells, purging, writing,
// delivery inside a nested event loop and while the owner's thread is blocked, port names
// and ports that cannot be opened.
#include <sys/wait.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "platform/serial/Comm.h"
#include "tests/support/PseudoTerminal.h"

namespace {
// Guards a wait for a chunk that must come; a chunk comes within the read interval.
constexpr int kWaitMs = 5000;
// A read interval that writes made back to back never exceed, even on a busy machine.
constexpr int kLongInterval = 250;
// A read interval no test waits for: on such a line a chunk ends only at the 4096-byte cap,
// so what the port hands over does not depend on how fast anything runs.
constexpr int kNeverQuiet = 10 * 60 * 1000;

QByteArray Joined(const QSignalSpy& spy) {
  QByteArray all;
  for (const QList<QVariant>& args : spy) all += args.at(0).toByteArray();
  return all;
}

// Runs `at` when the port's next queued chunk is about to be handed over.
class BeforeDelivery : public QObject {
 public:
  BeforeDelivery(QObject* target, std::function<void()> at) : target_(target), at_(std::move(at)) {
    target_->installEventFilter(this);
  }
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o == target_ && e->type() == QEvent::MetaCall && at_) {
      auto at = std::move(at_);
      at_ = nullptr;
      at();
    }
    return false;
  }
  bool Fired() const { return !at_; }

 private:
  QObject* target_;
  std::function<void()> at_;
};
}  // namespace

class TestComm : public QObject {
  Q_OBJECT

 private:
  // Qt's and the C library's own reasons are English: the port's texts give Chinese ones.
  static bool SaysQtsEnglish(const QString& text) {
    for (const char* english : {"rror", "ermission", "No such", "ocking", "denied", "busy"})
      if (text.contains(QLatin1String(english))) return true;
    return false;
  }

  // A port on the slave side of pty, with a short read interval unless given.
  static bool Open(TComm& comm, const PseudoTerminal& pty, int interval = 20) {
    comm.CommName = pty.SlavePath();
    if (StreamCase()) comm.Stream = true;
    comm.ReadIntervalTimeout = interval;
    return comm.StartComm();
  }

  // The cases of BothKinds run on a chunked port (row "chunks") and on a streaming one
  // (row "stream", read without a thread of its own); Open makes the port of the row.
  static void BothKinds() {
    QTest::addColumn<bool>("stream");
    QTest::newRow("chunks") << false;
    QTest::newRow("stream") << true;
  }
  static bool StreamCase() { return qstrcmp(QTest::currentDataTag(), "stream") == 0; }

 private slots:
  // The device a name opens, and the port as people are told of it: the name as set and
  // the device, or the device path once.
  void portNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("shown");
    QTest::newRow("COM1") << "COM1" << "/dev/ttyS0" << "COM1 (/dev/ttyS0)";
    QTest::newRow("device prefix") << "\\\\.\\COM3" << "/dev/ttyS2" << "COM3 (/dev/ttyS2)";
    QTest::newRow("two digits, lower case") << "com12" << "/dev/ttyS11" << "com12 (/dev/ttyS11)";
    QTest::newRow("prefixed lower case") << "\\\\.\\Com14" << "/dev/ttyS13" << "Com14 (/dev/ttyS13)";
    QTest::newRow("device path") << "/dev/ttyUSB0" << "/dev/ttyUSB0" << "/dev/ttyUSB0";
    QTest::newRow("prefixed device path") << "\\\\.\\/dev/ttyUSB1" << "/dev/ttyUSB1" << "/dev/ttyUSB1";
    QTest::newRow("COM0 is no port number") << "COM0" << "COM0" << "COM0";
    QTest::newRow("COM without number") << "COMX" << "COMX" << "COMX";
    QTest::newRow("blank inside") << "COM 1" << "COM 1" << "COM 1";
    QTest::newRow("not set") << "####" << "####" << "####";
  }
  void portNames() {
    QFETCH(QString, name);
    QFETCH(QString, device);
    QFETCH(QString, shown);
    QCOMPARE(SerialDevicePath(name), device);
    QCOMPARE(SerialPortName(name), shown);
  }

  // A quiet line ends the chunk: bytes sent after a chunk was handed over are a chunk of
  // their own.
  void chunksEndWhenTheLineIsQuiet() {
    PseudoTerminal pty;
    QVERIFY(pty.IsValid());
    TComm comm;
    QSignalSpy spy(&comm, &TComm::ReceiveData);
    QVERIFY2(Open(comm, pty), qPrintable(comm.ErrorString()));
    QVERIFY(comm.IsOpen());

    QVERIFY(pty.Write("\x02+001234\x03"));
    QVERIFY(spy.wait(kWaitMs));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toByteArray(), QByteArray("\x02+001234\x03"));

    QVERIFY(pty.Write("next"));
    QVERIFY(spy.wait(kWaitMs));
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(1).at(0).toByteArray(), QByteArray("next"));
  }

  // A streaming port hands over what has arrived while the bytes keep coming, in order and
  // all of it: the device here sends until the test has received a part of its bytes, on a
  // line whose read interval never passes, so a port that waited for a quiet line would
  // receive nothing.
  void streamDeliversWhileBytesKeepComing() {
    PseudoTerminal pty;
    QVERIFY(pty.IsValid());
    TComm comm;
    comm.Stream = true;
    QSignalSpy spy(&comm, &TComm::ReceiveData);
    QVERIFY2(Open(comm, pty, kNeverQuiet), qPrintable(comm.ErrorString()));

    QByteArray sent;  // the device thread's until it is joined
    std::atomic<bool> sending{true};
    std::thread device([&] {
      for (int i = 0; sending; ++i) {
        const char c = char('A' + i % 26);
        if (!pty.Write(QByteArray(1, c))) return;
        sent += c;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));  // the device's own pace
      }
    });
    const bool whileSending = QTest::qWaitFor([&] { return Joined(spy).size() >= 30; }, kWaitMs);
    sending = false;
    device.join();
    QVERIFY2(whileSending, qPrintable(QStringLiteral("%1 bytes received").arg(Joined(spy).size())));
    while (Joined(spy).size() < sent.size()) QVERIFY(spy.wait(kWaitMs));
    QCOMPARE(Joined(spy), sent);
  }

  // After a read that found bytes, a streaming port rests a batch period before it reads
  // again: bytes that come meanwhile wait for the next batch instead of waking the port each.
  // A precise timer of a batch period, started before the first bytes were sent, is due no
  // later than that next read, so it has fired when the later bytes are handed over: an
  // order of events, however fast the machine runs.
  void streamRestsAfterARead() {
    PseudoTerminal pty;
    QVERIFY(pty.IsValid());
    TComm comm;
    comm.Stream = true;
    QTimer batch;
    batch.setSingleShot(true);
    batch.setTimerType(Qt::PreciseTimer);
    bool batchDue = false;
    connect(&batch, &QTimer::timeout, this, [&] { batchDue = true; });
    QByteArray received;
    bool dueAtSecond = false;
    connect(&comm, &TComm::ReceiveData, this, [&](const QByteArray& chunk) {
      if (chunk == "first") QVERIFY(pty.Write("second"));
      if (chunk.startsWith("second")) dueAtSecond = batchDue;
      received += chunk;
    });
    QVERIFY2(Open(comm, pty, kNeverQuiet), qPrintable(comm.ErrorString()));

    batch.start(TComm::kStreamBatchMs);
    QVERIFY(pty.Write("first"));
    QTRY_COMPARE_WITH_TIMEOUT(received, QByteArray("firstsecond"), kWaitMs);
    QVERIFY(dueAtSecond);
  }

  // A streaming port tells where the line paused: the bytes that follow a quiet spell
  // carry its length, a line quiet for the pause time (ReadIntervalTimeout) is told with an
  // empty chunk, and the further chunks of a burst follow no pause.
  void streamTellsPauses() {
    PseudoTerminal pty;
    QVERIFY(pty.IsValid());
    TComm comm;
    comm.Stream = true;
    QList<QByteArray> chunks;
    QList<int> pauses;
    connect(&comm, &TComm::ReceiveData, this, [&](const QByteArray& chunk) {
      chunks << chunk;
      pauses << comm.PauseMs();
    });
    // The line here is quiet for longer than the pause time only where the test waits.
    constexpr int kPause = kLongInterval;
    QVERIFY2(Open(comm, pty, kPause), qPrintable(comm.ErrorString()));
    QCOMPARE(comm.PauseMs(), 0);  // outside a handler

    QVERIFY(pty.Write("first"));
    QTRY_VERIFY_WITH_TIMEOUT(!chunks.isEmpty() && chunks.last().isEmpty(), kWaitMs);
    QCOMPARE(chunks.join(), QByteArray("first"));
    QVERIFY2(pauses.last() >= kPause, qPrintable(QString::number(pauses.last())));

    chunks.clear();
    pauses.clear();
    const QByteArray burst(5000, 'x');
    QVERIFY(pty.Write(burst));
    QTRY_VERIFY_WITH_TIMEOUT(chunks.join().size() == burst.size(), kWaitMs);
    QVERIFY(chunks.size() >= 2);
    QVERIFY2(pauses.first() >= kPause, qPrintable(QString::number(pauses.first())));
    // The rest of the burst follows no pause. (Within a batch period it tells 0; how soon a
    // pseudo-terminal passes on the bytes beyond the first 4095 is not the port's to say.)
    for (int i = 1; i < chunks.size(); ++i)
      if (!chunks.at(i).isEmpty()) QVERIFY2(pauses.at(i) < kPause, qPrintable(QString::number(pauses.at(i))));
    QTRY_VERIFY_WITH_TIMEOUT(chunks.last().isEmpty(), kWaitMs);
    QCOMPARE(chunks.count(QByteArray()), 1);
  }

  // A gap is three characters' time at the line's settings, at least 2 ms.
  void gapMs_data() {
    QTest::addColumn<int>("baudRate");
    QTest::addColumn<int>("byteSize");
    QTest::addColumn<TParity>("parity");
    QTest::addColumn<TStopBits>("stopBits");
    QTest::addColumn<int>("gapMs");
    QTest::newRow("9600 8N1") << 9600 << 8 << TParity::None << TStopBits::One << 4;
    QTest::newRow("4800 8N2") << 4800 << 8 << TParity::None << TStopBits::Two << 7;
    QTest::newRow("1200 7E1") << 1200 << 7 << TParity::Even << TStopBits::One << 25;
    QTest::newRow("115200 8N1") << 115200 << 8 << TParity::None << TStopBits::One << 2;
    QTest::newRow("no baud rate") << -1 << 8 << TParity::None << TStopBits::One << 2;
  }
  void gapMs() {
    QFETCH(int, baudRate);
    QFETCH(int, byteSize);
    QFETCH(TParity, parity);
    QFETCH(TStopBits, stopBits);
    QFETCH(int, gapMs);
    TComm comm;
    comm.BaudRate = baudRate;
    comm.ByteSize = byteSize;
    comm.Parity = parity;
    comm.StopBits = stopBits;
    QCOMPARE(comm.GapMs(), gapMs);
  }

  // A port that watches for gaps tells the quiet after the opening and after each burst
  // once it has seen it, and the bytes after it carry it; bytes of one write follow none.
  void streamTellsGaps() {
    PseudoTerminal pty;
    QVERIFY(pty.IsValid());
    TComm comm;
    comm.Stream = true;
    comm.WatchGaps = true;
    QList<QByteArray> chunks;
    QList<int> pauses;
    connect(&comm, &TComm::ReceiveData, this, [&](const QByteArray& chunk) {
      chunks << chunk;
      pauses << comm.PauseMs();
    });
    QVERIFY2(Open(comm, pty, kNeverQuiet), qPrintable(comm.ErrorString()));
    const int gap = comm.GapMs();
    QTRY_COMPARE_WITH_TIMEOUT(chunks, QList<QByteArray>{QByteArray()}, kWaitMs);  // quiet since the opening
    QVERIFY(pauses.last() >= gap);
    for (const QByteArray& burst : {QByteArray("\x02\x02\x12"), QByteArray("\x02\x02\x12\x00").repeated(3)}) {
      chunks.clear();
      pauses.clear();
      QVERIFY(pty.Write(burst));
      QTRY_VERIFY_WITH_TIMEOUT(!chunks.isEmpty() && chunks.last().isEmpty(), kWaitMs);
      QCOMPARE(chunks.join(), burst);
      QVERIFY2(pauses.first() >= gap, qPrintable(QString::number(pauses.first())));
      for (qsizetype i = 1; i + 1 < chunks.size(); ++i) QCOMPARE(pauses.at(i), 0);
      QVERIFY(pauses.last() >= gap);
      QCOMPARE(chunks.count(QByteArray()), 1);
    }
  }

  // A caller that blocks the owner's thread takes the chunks already read at once: the one
  // queued first, then what the device holds; the queued deliveries find them delivered,
  // and nothing else runs meanwhile.
  void deliverPendingNow_data() { BothKinds(); }
  void deliverPendingNow() {
    PseudoTerminal pty;
    QVERIFY(pty.IsValid());
    TComm comm;
    QByteArray received;
    connect(&comm, &TComm::ReceiveData, this, [&](const QByteArray& chunk) { received += chunk; });
    QVERIFY2(Open(comm, pty, 0), qPrintable(comm.ErrorString()));  // a chunked port delivers every read

    QByteArray inside;
    bool otherEventRan = false;
    BeforeDelivery blocked(&comm, [&] {
      // "one" is read and queued; the owner's thread blocks here until "two" is delivered.
      QMetaObject::invokeMethod(this, [&] { otherEventRan = true; }, Qt::QueuedConnection);
      if (!pty.Write("two")) return;
      QElapsedTimer guard;
      guard.start();
      while (!received.endsWith("two") && guard.elapsed() < kWaitMs) {
        comm.DeliverPendingNow();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      inside = received;
      if (otherEventRan) inside += " (another event ran)";
    });
    QVERIFY(pty.Write("one"));
    QTRY_VERIFY_WITH_TIMEOUT(blocked.Fired(), kWaitMs);
    QCOMPARE(inside, QByteArray("onetwo"));

    QVERIFY(pty.Write("three"));
    QTRY_VERIFY_WITH_TIMEOUT(received.endsWith("three"), kWaitMs);
    QCoreApplication::processEvents();
    QCOMPARE(received, QByteArray("onetwothree"));

    comm.StopComm();
    comm.DeliverPendingNow();  // harmless on a closed port
  }

  // On a line that never goes quiet, pieces are gathered into a chunk until it holds 4096
  // bytes, however the reads fell, and the bytes beyond wait for the next chunk.
  void chunkIsAtMost4096Bytes() {
    PseudoTerminal pty;
    QVERIFY(pty.IsValid());
    TComm comm;
    QSignalSpy spy(&comm, &TComm::ReceiveData);
    QVERIFY2(Open(comm, pty, kNeverQuiet), qPrintable(comm.ErrorString()));

    QByteArray sent;
    for (int i = 0; i < 2 * 4096; ++i) sent += char('0' + i % 10);
    qsizetype written = 0;
    for (int piece : {1000, 2000, 2000}) {
      QVERIFY(pty.Write(sent.mid(written, piece)));
      written += piece;
    }
    QVERIFY(spy.wait(kWaitMs));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toByteArray(), sent.left(4096));
    // The 904 bytes held and those that follow make the next chunk.
    QVERIFY(pty.Write(sent.mid(written)));
    QVERIFY(spy.wait(kWaitMs));
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(1).at(0).toByteArray(), sent.mid(4096));
  }

  // XON and XOFF are data: no software flow control in either direction.
  void flowControlBytesPass_data() { BothKinds(); }
  void flowControlBytesPass() {
    PseudoTerminal pty;
    QVERIFY(pty.IsValid());
    TComm comm;
    QSignalSpy spy(&comm, &TComm::ReceiveData);
    QVERIFY2(Open(comm, pty), qPrintable(comm.ErrorString()));

    const QByteArray bcd("\x1b\x34\x13\x11\x00\x0d", 6);
    QVERIFY(pty.Write(bcd));
    QVERIFY(spy.wait(kWaitMs));
    QCOMPARE(Joined(spy), bcd);

    // Written and drained before WriteCommData returns.
    const char commands[] = {0x11, 0x13, 'R'};
    QVERIFY(comm.WriteCommData(commands, 3));
    QCOMPARE(pty.Read(3), QByteArray(commands, 3));
  }

  void purgeDiscardsWhatWasNotDelivered_data() { BothKinds(); }
  void purgeDiscardsWhatWasNotDelivered() {
    PseudoTerminal pty;
    QVERIFY(pty.IsValid());
    TComm comm;
    QSignalSpy spy(&comm, &TComm::ReceiveData);
    QVERIFY2(Open(comm, pty), qPrintable(comm.ErrorString()));

    // Bytes in the device queue or being gathered into a chunk. The purge does not wait
    // for the port's thread, but a command written after it is: its reply arrives.
    QVERIFY(pty.Write("stale"));
    comm.PurgeIn();
    QVERIFY(comm.WriteCommData("?", 1));
    QCOMPARE(pty.Read(1), QByteArray("?"));
    QVERIFY(pty.Write("fresh"));
    QVERIFY(spy.wait(kWaitMs));
    QCOMPARE(Joined(spy), QByteArray("fresh"));
    // A streaming port then says that the line went quiet: that is not the chunk below.
    if (StreamCase()) QTRY_VERIFY_WITH_TIMEOUT(spy.last().at(0).toByteArray().isEmpty(), kWaitMs);

    // A chunk already read and queued for delivery when the purge comes.
    spy.clear();
    BeforeDelivery purgeFirst(&comm, [&] { comm.PurgeIn(); });
    QVERIFY(pty.Write("queued"));
    QTRY_VERIFY_WITH_TIMEOUT(purgeFirst.Fired(), kWaitMs);
    // None of it is handed over. (A streaming port may meanwhile say that the line went
    // quiet again, with an empty chunk.)
    QCOMPARE(Joined(spy), QByteArray());
    QVERIFY(comm.WriteCommData("?", 1));
    QCOMPARE(pty.Read(1), QByteArray("?"));
    QVERIFY(pty.Write("after"));
    QTRY_COMPARE_WITH_TIMEOUT(Joined(spy), QByteArray("after"), kWaitMs);
  }

  // A purge carried out while bytes arrive leaves the port reading: emptying the device
  // queue under a read notification that was already due made QSerialPort take the empty
  // read for a lost device and stop reading for good. Many purges meet a device that
  // keeps sending; after each, a mark sent once the purge is done must arrive.
  void purgeWhileBytesArrive_data() { BothKinds(); }
  void purgeWhileBytesArrive() {
    PseudoTerminal pty;
    QVERIFY(pty.IsValid());
    TComm comm;
    QSignalSpy spy(&comm, &TComm::ReceiveData);
    QVERIFY2(Open(comm, pty, 0), qPrintable(comm.ErrorString()));  // every read delivered at once
    // Sends the mark (a byte the device never sends) and waits until it has been handed over.
    auto markArrives = [&](char mark) {
      spy.clear();
      return pty.Write(QByteArray(1, mark)) &&
             QTest::qWaitFor([&] { return Joined(spy).contains(mark); }, kWaitMs);
    };

    // The device sends in bursts of at most 15,000 bytes, less than a pseudo-terminal
    // holds: it never waits, even when the port has stopped reading. Four bursts, ten
    // bytes every 30 us, met the fault in every run before it was mended.
    constexpr int kBursts = 4;
    constexpr int kWrites = 1500;
    constexpr auto kPace = std::chrono::microseconds(30);
    int purges = 0;
    for (int burst = 0; burst < kBursts; ++burst) {
      std::atomic<int> writes{0};
      std::thread device([&] {
        for (; writes < kWrites; ++writes) {
          pty.Write("0123456789");
          std::this_thread::sleep_for(kPace);
        }
      });
      bool reading = true;
      while (reading && writes < kWrites - 100) {
        comm.PurgeIn();
        ++purges;
        reading = comm.WriteCommData("?", 1) && markArrives('!');  // the write is carried out after the purge
        pty.ReadAvailable();
      }
      device.join();
      QVERIFY2(reading, qPrintable(QStringLiteral("nothing read after purge %1").arg(purges)));
    }

    // Once all that was sent before it has been handed over, the line holds nothing more.
    QVERIFY(markArrives('#'));
    comm.PurgeIn();
    QVERIFY(comm.WriteCommData("?", 1));
    QCOMPARE(pty.Read(1), QByteArray("?"));
    spy.clear();
    QVERIFY(pty.Write("last"));
    while (!Joined(spy).endsWith("last")) QVERIFY(spy.wait(kWaitMs));
    QCOMPARE(Joined(spy), QByteArray("last"));
  }

  // A handler that waits in a modal box still gets the port's next chunk inside it.
  void chunkArrivesInsideNestedEventLoop_data() { BothKinds(); }
  void chunkArrivesInsideNestedEventLoop() {
    PseudoTerminal pty;
    QVERIFY(pty.IsValid());
    TComm comm;
    QVERIFY2(Open(comm, pty), qPrintable(comm.ErrorString()));

    QList<QByteArray> chunks;
    int depth = 0;
    QByteArray receivedInsideBox;
    QEventLoop box;
    connect(&comm, &TComm::ReceiveData, this, [&](const QByteArray& chunk) {
      if (chunk.isEmpty()) return;  // a streaming port's word that the line went quiet
      chunks << chunk;
      if (depth > 0) {
        receivedInsideBox = chunk;
        box.quit();
        return;
      }
      ++depth;
      QVERIFY(pty.Write("second"));
      QTimer guard;
      guard.setSingleShot(true);
      connect(&guard, &QTimer::timeout, &box, &QEventLoop::quit);
      guard.start(kWaitMs);
      box.exec();
      --depth;
    });
    QVERIFY(pty.Write("first"));
    QTRY_VERIFY_WITH_TIMEOUT(!chunks.isEmpty() && depth == 0, kWaitMs * 2);
    QCOMPARE(receivedInsideBox, QByteArray("second"));
    QCOMPARE(chunks, (QList<QByteArray>{"first", "second"}));
  }

  // A handler that closes its own port and opens it again with another baud rate, one
  // chunk per opening, as a search through the line speeds does.
  void reopenInsideOwnHandler_data() { BothKinds(); }
  void reopenInsideOwnHandler() {
    PseudoTerminal pty;
    QVERIFY(pty.IsValid());
    TComm comm;
    QVERIFY2(Open(comm, pty), qPrintable(comm.ErrorString()));

    const QList<int> rates = {1200, 19200, 2400, 38400, 4800};
    QList<QByteArray> chunks;
    QList<int> openedAt;
    connect(&comm, &TComm::ReceiveData, this, [&](const QByteArray& chunk) {
      if (chunk.isEmpty()) return;  // a streaming port's word that the line went quiet
      chunks << chunk;
      openedAt << comm.BaudRate;
      comm.StopComm();
      if (chunks.size() >= rates.size()) return;
      comm.BaudRate = rates[chunks.size()];
      QVERIFY2(comm.StartComm(), qPrintable(comm.ErrorString()));
    });
    comm.BaudRate = rates[0];
    QVERIFY2(comm.StartComm(), qPrintable(comm.ErrorString()));
    for (int i = 0; i < rates.size(); ++i) {
      const QByteArray block = "block" + QByteArray::number(i);
      // Sent once the port of this round is open again.
      QTRY_VERIFY_WITH_TIMEOUT(comm.IsOpen() && chunks.size() == i, kWaitMs);
      QVERIFY(pty.Write(block));
      QTRY_COMPARE_WITH_TIMEOUT(chunks.size(), i + 1, kWaitMs);
      QCOMPARE(chunks.last(), block);
    }
    QCOMPARE(openedAt, rates);
    QVERIFY(!comm.IsOpen());
    // The port is still the program's to open.
    QVERIFY2(comm.StartComm(), qPrintable(comm.ErrorString()));
  }

  void settingsTheSystemCannotMake() {
    PseudoTerminal pty;
    QVERIFY(pty.IsValid());

    // Mark and space parity are set as asked.
    for (TParity parity : {TParity::Mark, TParity::Space}) {
      TComm comm;
      comm.Parity = parity;
      QVERIFY2(Open(comm, pty), qPrintable(comm.ErrorString()));
      QVERIFY(comm.OpenNote().isEmpty());
    }

    // 1.5 stop bits open with 2, and say so for the error log.
    TComm comm;
    comm.StopBits = TStopBits::OnePointFive;
    QVERIFY2(Open(comm, pty), qPrintable(comm.ErrorString()));
    QVERIFY(comm.OpenNote().contains(pty.SlavePath()));
    QVERIFY(comm.OpenNote().contains(QStringLiteral("1.5")));
  }

  void portsThatCannotOpen_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("baudRate");
    QTest::addColumn<QString>("why");
    QTest::addColumn<bool>("stream");
    for (bool stream : {false, true}) {
      const QByteArray kind = stream ? "stream, " : "";
      QTest::newRow((kind + "missing device").constData()) << "/dev/morvane-no-such-port" << 9600 << QStringLiteral("设备不存在") << stream;
      QTest::newRow((kind + "missing COM port").constData()) << "\\\\.\\COM99999" << 9600 << QStringLiteral("串口 COM99999 (/dev/ttyS99998) 打不开：设备不存在") << stream;
      QTest::newRow((kind + "baud rate not a number").constData()) << "pty" << -1 << QStringLiteral("波特率 -1") << stream;
      QTest::newRow((kind + "no name").constData()) << "" << 9600 << QStringLiteral("设备名") << stream;
    }
  }
  void portsThatCannotOpen() {
    QFETCH(QString, name);
    QFETCH(int, baudRate);
    QFETCH(QString, why);
    QFETCH(bool, stream);
    PseudoTerminal pty;
    QVERIFY(pty.IsValid());
    TComm comm;
    comm.Stream = stream;
    comm.CommName = name == QLatin1String("pty") ? pty.SlavePath() : name;
    comm.BaudRate = baudRate;
    QVERIFY(!comm.StartComm());
    QVERIFY(!comm.IsOpen());
    QVERIFY2(comm.ErrorString().contains(why), qPrintable(comm.ErrorString()));
    QVERIFY2(!SaysQtsEnglish(comm.ErrorString()), qPrintable(comm.ErrorString()));
    // Everything else stays harmless on a closed port.
    QVERIFY(!comm.WriteCommData("R", 1));
    comm.PurgeIn();
    comm.StopComm();
    QVERIFY(!comm.IsOpen());
  }

  // A port held by another component of this program is busy, whichever kind each is.
  void busyPort_data() {
    QTest::addColumn<bool>("firstStreams");
    QTest::addColumn<bool>("secondStreams");
    QTest::newRow("chunks held, chunks asked") << false << false;
    QTest::newRow("chunks held, stream asked") << false << true;
    QTest::newRow("stream held, chunks asked") << true << false;
    QTest::newRow("stream held, stream asked") << true << true;
  }
  void busyPort() {
    QFETCH(bool, firstStreams);
    QFETCH(bool, secondStreams);
    PseudoTerminal pty;
    QVERIFY(pty.IsValid());
    TComm first, second;
    first.Stream = firstStreams;
    second.Stream = secondStreams;
    QVERIFY2(Open(first, pty), qPrintable(first.ErrorString()));
    QVERIFY(!Open(second, pty));
    QVERIFY2(second.ErrorString().contains(pty.SlavePath()), qPrintable(second.ErrorString()));
    QVERIFY2(second.ErrorString().contains(QStringLiteral("已被其他程序占用")), qPrintable(second.ErrorString()));
    QVERIFY2(!SaysQtsEnglish(second.ErrorString()), qPrintable(second.ErrorString()));
    first.StopComm();
    QVERIFY2(Open(second, pty), qPrintable(second.ErrorString()));
    // The port that opened reads.
    QSignalSpy spy(&second, &TComm::ReceiveData);
    QVERIFY(pty.Write("mine"));
    QVERIFY(spy.wait(kWaitMs));
    QCOMPARE(Joined(spy), QByteArray("mine"));
  }

  // Another program's serial lock file on the device: honoured while that program lives and
  // holds the device; a lock of a program that is gone, or that holds no such device (a
  // terminal of the same name elsewhere), locks nothing, and the port opens and reads.
  void lockFileOfAnotherProgram_data() {
    QTest::addColumn<QString>("holder");
    QTest::addColumn<bool>("opens");
    QTest::newRow("gone") << "gone" << true;
    QTest::newRow("alive, without the device") << "alive" << true;
    QTest::newRow("alive, holding the device") << "holding" << false;
  }
  void lockFileOfAnotherProgram() {
    QFETCH(QString, holder);
    QFETCH(bool, opens);
    PseudoTerminal pty;
    QVERIFY(pty.IsValid());
    const QString lockPath = SerialLockFilePath(pty.SlavePath());
    QVERIFY(!lockPath.isEmpty());
    QVERIFY(!QFile::exists(lockPath));
    qint64 pid = 0;
    QProcess process;
    if (holder == QLatin1String("gone")) {
      const pid_t child = ::fork();
      if (child == 0) ::_exit(0);
      QVERIFY(child > 0);
      ::waitpid(child, nullptr, 0);
      pid = child;
    } else {
      if (holder == QLatin1String("holding")) process.setStandardInputFile(pty.SlavePath());
      process.start(QStringLiteral("sleep"), {QStringLiteral("60")});
      QVERIFY(process.waitForStarted());
      pid = process.processId();
    }
    // As Qt writes it: the process, its program, the host.
    const QByteArray lock = QByteArray::number(pid) + "\nsleep\nelsewhere\n";
    {
      QFile file(lockPath);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(lock);
    }
    TComm comm;
    const bool opened = Open(comm, pty);
    if (process.state() != QProcess::NotRunning) {
      process.kill();
      process.waitForFinished();
    }
    if (!opens) {
      QVERIFY(!opened);
      QVERIFY2(comm.ErrorString().contains(QStringLiteral("已被其他程序占用")), qPrintable(comm.ErrorString()));
      QFile file(lockPath);
      QVERIFY(file.open(QIODevice::ReadOnly));
      QCOMPARE(file.readAll(), lock);
      file.remove();
      return;
    }
    QVERIFY2(opened, qPrintable(comm.ErrorString()));
    QSignalSpy spy(&comm, &TComm::ReceiveData);
    QVERIFY(pty.Write("read"));
    QVERIFY(spy.wait(kWaitMs));
    QCOMPARE(Joined(spy), QByteArray("read"));
    comm.StopComm();
    QVERIFY(!QFile::exists(lockPath));  // the port's own lock, let go with it
  }

  // A device that goes away while open (here the other end of the pseudo-terminal) is
  // reported once, with its name, and read no more; the port can be opened again.
  void deviceGoneWhileOpen_data() { BothKinds(); }
  void deviceGoneWhileOpen() {
    auto pty = std::make_unique<PseudoTerminal>();
    QVERIFY(pty->IsValid());
    const QString path = pty->SlavePath();
    TComm comm;
    QSignalSpy data(&comm, &TComm::ReceiveData);
    QSignalSpy failed(&comm, &TComm::Failed);
    QVERIFY2(Open(comm, *pty), qPrintable(comm.ErrorString()));
    QVERIFY(pty->Write("last"));
    QVERIFY(data.wait(kWaitMs));
    pty.reset();
    QVERIFY(failed.wait(kWaitMs));
    QVERIFY2(comm.ErrorString().contains(path), qPrintable(comm.ErrorString()));
    QVERIFY(!comm.WriteCommData("R", 1));  // after the port's close on its thread
    QCoreApplication::processEvents();
    QCOMPARE(failed.count(), 1);
    comm.StopComm();
  }

  // Reopening drops what the earlier opening had read but not delivered.
  void stopDropsQueuedChunks_data() { BothKinds(); }
  void stopDropsQueuedChunks() {
    PseudoTerminal pty;
    QVERIFY(pty.IsValid());
    TComm comm;
    QSignalSpy spy(&comm, &TComm::ReceiveData);
    QVERIFY2(Open(comm, pty), qPrintable(comm.ErrorString()));
    BeforeDelivery stopFirst(&comm, [&] { comm.StopComm(); });
    QVERIFY(pty.Write("old"));
    QTRY_VERIFY_WITH_TIMEOUT(stopFirst.Fired(), kWaitMs);
    QVERIFY(!comm.IsOpen());
    QVERIFY(spy.isEmpty());
  }
};

QTEST_MAIN(TestComm)
#include "tst_comm.moc"
