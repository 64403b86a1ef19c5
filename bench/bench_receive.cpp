// The weighing screen's receive path of indicator 1 under a continuous indicator: a frame
// every 13 ms (12 bytes at 9600 baud take 12.5 ms on the line) for a while, written by one
// device thread on two pseudo-terminals at once:
//  - the program: the port the screen opens (read on the user-interface thread in batches
//    at most every 40 ms), the frame reader, the stability test of every reading and the
//    newest weight of each batch in Edit14;
//  - a bare reader thread on the other: poll, read, find the frame, parse, nothing else.
// Both read frames with the same checks: a frame counts once the next one has begun (or the
// line has paused) and its length matches the frames before it, so the first frame only
// teaches the length.
// Prints the CPU per frame of both (the program's is the process's CPU less the device's
// and the bare reader's threads), "ratio: N" (program over bare reader; target at most 1.5)
// and the latency from the frame's last byte written to its weight shown (Edit14's text, or
// the bare reader's parse), median and 99th percentile (target: the program's at most the
// bare reader's + 50 ms). Exits 0 when both targets are met and both sides did the work: every
// frame after the first was a reading of the stability run, every weight the display showed
// was a newer frame's than the one before and it ends on the last frame's weight; the bare
// reader parsed every frame but the first and the last, and their weights sum to those written.
//   bench_receive [seconds, default 60]
// MORVANE_BENCH_SMALL=1: 2 seconds, only the frames both sides read judged.
#include <poll.h>
#include <pthread.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTextStream>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "bench/BenchSmall.h"
#include "platform/serial/Comm.h"
#include "shell/dmpas.h"
#include "shell/mdPublic.h"
#include "station/czyw.h"
#include "station/czywIndicator.h"
#include "tests/support/PseudoTerminal.h"
#include "tests/support/StationSettingsEdit.h"
#include "tests/support/TestFixture.h"
#include "ui_czyw.h"

namespace {

constexpr int kSpacingMs = 13;
// Weights repeat after this many frames; each differs from the one before.
constexpr int kDistinct = 997;

qint64 Nanos() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

double CpuSeconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double ThreadCpu(std::thread& t) {
  clockid_t clock{};
  if (pthread_getcpuclockid(t.native_handle(), &clock) != 0) return 0;
  return CpuSeconds(clock);
}

void SetFormat() {
  TPortBlock& b = PortSettings.Block(1);
  b.StartTag = 2;
  b.SpaceNumber = 0;
  b.ValidNumber = 7;
  b.StoreFormat = 0;
  b.Serial = true;
  b.Decimal = 2;
}

int Hundredths(int frame) { return 100000 + frame % kDistinct; }

// The XK3190-A9's continuous frame (12 bytes): STX, sign, six digits, the point position,
// two check digits, ETX.
QByteArray MakeFrame(int hundredths) {
  const QByteArray body = QByteArray("+") + QByteArray::number(hundredths).rightJustified(6, '0') + '2';
  int x = 0;
  for (char c : body) x ^= static_cast<unsigned char>(c);
  return '\x02' + body + QByteArray::number(x, 16).toUpper().rightJustified(2, '0') + '\x03';
}

// The weight text a frame is shown with, back to its frame's place in the weights' cycle.
int CycleIndex(const QString& shown) { return int(std::lround(shown.trimmed().toDouble() * 100)) - 100000; }

struct Latencies {
  std::vector<double> ms;
  std::pair<double, double> MedianAndP99() {
    if (ms.empty()) return {0, 0};
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[std::min(ms.size() - 1, ms.size() * 99 / 100)]};
  }
};

// When each frame's last byte was written, per pseudo-terminal, by frame number.
class WriteTimes {
 public:
  void Set(int side, int frame, qint64 at) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto& v = times_[side];
    if (int(v.size()) <= frame) v.resize(size_t(frame) + 1, -1);
    v[size_t(frame)] = at;
  }
  // The latest frame written with this place in the cycle, and when; -1 if none.
  std::pair<int, qint64> Latest(int side, int cycleIndex) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto& v = times_[side];
    for (int f = int(v.size()) - 1; f >= 0 && f >= int(v.size()) - kDistinct; --f)
      if (f % kDistinct == cycleIndex && v[size_t(f)] >= 0) return {f, v[size_t(f)]};
    return {-1, -1};
  }

 private:
  std::mutex mutex_;
  std::vector<qint64> times_[2];
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTextStream out(stdout);
  const int seconds = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : BenchSize(60, 2);
  BenchSayIfSmall(out);

  TestFixture fx;  // a program folder and database, as the screen needs them
  if (!fx.Init()) {
    out << "bench_receive: cannot prepare the program folder and database\n";
    return 2;
  }
  PortSettings = TjlNodeStruct();
  mdPublic::ThisStation.LocParaType = QStringLiteral("1");
  Tfwczyw form;
  // After the screen's creation, which reads the station's settings from the database.
  EditSettings([](StationSettings& s) {
    s.weighMode = StationSettings::WeighMode::Normal;
    s.startWeight = 5;
    // Wide enough that the weights starting over (about 10 down) keep the run going: the run
    // then counts every frame.
    s.stableTolerance = 20;
    s.stableCount = 10;
    s.barrierDownWeight = 1;
    s.useCard1 = s.useCard2 = s.useBox1 = s.useBox2 = StationSettings::Switch::Off;
  });

  PseudoTerminal program, bare;
  if (!program.IsValid() || !bare.IsValid()) {
    out << "bench_receive: no pseudo-terminals\n";
    return 2;
  }
  SetFormat();
  PortSettings.Block(1).Port = program.SlavePath();
  PortSettings.Block(1).Protocl = QStringLiteral("9600,None,8,1");
  PortSettings.Block(1).TimeOut = QStringLiteral("50");
  form.Indicator(1).LastWeightText = QStringLiteral("0");
  form.Ports().OpenDevicePorts();
  if (!form.Comm1->IsOpen()) {
    out << "bench_receive: " << form.Comm1->ErrorString() << "\n";
    return 2;
  }

  WriteTimes written;
  Latencies programLatency, bareLatency;
  int programShown = 0;
  // Weights shown that were no frame's, or a frame's older than one shown before.
  int programStray = 0, programLastFrame = -1;
  QObject::connect(form.ui->Edit14, &QLineEdit::textChanged, [&](const QString& text) {
    const qint64 at = Nanos();
    const int index = CycleIndex(text);
    const auto [frame, when] = index >= 0 && index < kDistinct ? written.Latest(0, index) : std::pair<int, qint64>{-1, -1};
    if (frame < 0 || frame <= programLastFrame) {
      // The display starts at "0" and may be cleared; anything else must be a newer frame.
      if (text.trimmed() != QLatin1String("0") && !text.trimmed().isEmpty()) ++programStray;
      return;
    }
    programLastFrame = frame;
    ++programShown;
    programLatency.ms.push_back(double(at - when) / 1e6);
  });

  // The bare reader: what any program must do for a frame.
  const int bareFd = ::open(bare.SlavePath().toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  int stopPipe[2] = {-1, -1};
  if (bareFd < 0 || ::pipe(stopPipe) != 0) {
    out << "bench_receive: cannot open the bare reader's pseudo-terminal\n";
    return 2;
  }
  termios t{};
  ::tcgetattr(bareFd, &t);
  ::cfmakeraw(&t);
  ::tcsetattr(bareFd, TCSANOW, &t);
  std::atomic<int> bareShown{0};
  // The bare reader's frames: their weights summed, in hundredths, and those that were no
  // frame's written.
  std::atomic<qint64> bareSum{0};
  std::atomic<int> bareStray{0};
  std::thread bareReader([&] {
    czyw::IndicatorFrameReader reader;
    const TPortBlock block = PortSettings.Block(1);
    char buf[4096];
    for (;;) {
      pollfd p[2] = {{bareFd, POLLIN, 0}, {stopPipe[0], POLLIN, 0}};
      if (::poll(p, 2, -1) < 0 || p[1].revents) return;
      const ssize_t n = ::read(bareFd, buf, sizeof buf);
      if (n <= 0) continue;
      for (const QString& text : reader.Add(buf, n, block, block.Decimal)) {
        const qint64 at = Nanos();
        const auto [frame, when] = written.Latest(1, CycleIndex(text));
        if (frame < 0) {
          ++bareStray;
          continue;
        }
        ++bareShown;
        bareSum += std::lround(text.trimmed().toDouble() * 100);
        bareLatency.ms.push_back(double(at - when) / 1e6);
      }
    }
  });

  // The device: a frame every 13 ms on both lines, in turn first on one and the other.
  const int frames = seconds * 1000 / kSpacingMs;
  std::atomic<bool> deviceDone{false};
  std::atomic<double> deviceCpu{0};
  std::thread device([&] {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
      std::this_thread::sleep_until(start + std::chrono::milliseconds(i * kSpacingMs));
      const QByteArray frame = MakeFrame(Hundredths(i));
      for (int k = 0; k < 2; ++k) {
        const int side = (i + k) % 2;
        // Noted first: the reader may show the weight before the write returns.
        written.Set(side, i, Nanos());
        (side == 0 ? program : bare).Write(frame);
      }
    }
    deviceCpu = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    deviceDone = true;
  });

  const double processStart = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
  const double bareStart = ThreadCpu(bareReader);
  QElapsedTimer guard;
  guard.start();
  // Sleeps until an event comes (a batch every 40 ms, the screen's 200 ms watch), as the
  // program does; then what is still on its way (a batch, the bare reader's last read).
  const QString lastWeight = QString::number(Hundredths(frames - 1) / 100.0, 'f', 2);
  while (!deviceDone || (form.ui->Edit14->text() != lastWeight && guard.elapsed() < (seconds + 5) * 1000))
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  guard.restart();
  while (guard.elapsed() < 200) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  const double bareCpu = ThreadCpu(bareReader) - bareStart;
  const double processCpu = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - processStart;
  device.join();
  (void)!::write(stopPipe[1], "x", 1);
  bareReader.join();
  form.Comm1->StopComm();

  const double programCpu = processCpu - deviceCpu - bareCpu;
  const double ratio = bareCpu > 0 ? programCpu / bareCpu : 0;
  const auto [pMedian, pP99] = programLatency.MedianAndP99();
  const auto [bMedian, bP99] = bareLatency.MedianAndP99();
  // Each frame's weight is within the tolerance of the one before: every frame after the
  // first (which teaches the frames' length) is one more steady reading of the run.
  const int expectedRun = frames - 1;
  const int run = form.Indicator(1).StableReadings;
  const bool everyReading = run == expectedRun && form.ui->Edit14->text() == lastWeight;
  // The bare reader parses every frame but the first (which teaches the length) and the last
  // (the line never pauses for it): their weights, summed, are those written.
  qint64 expectedBareSum = 0;
  for (int i = 1; i < frames - 1; ++i) expectedBareSum += Hundredths(i);
  const bool bareEvery = bareShown == frames - 2 && bareSum == expectedBareSum && bareStray == 0;
  const bool programInOrder = programStray == 0;
  out << frames << " frames, one every " << kSpacingMs << " ms for " << seconds << " s; stability run "
      << run << " of " << expectedRun << " (every frame after the first a reading: " << (everyReading ? "yes" : "NO")
      << "); weights shown: program " << programShown << " (the newest of each batch), bare reader " << bareShown
      << "\n";
  out << "bare reader: " << bareShown << " of " << frames - 2 << " frames (all but the first and the last), weights summed "
      << bareSum.load() << " of " << expectedBareSum << " hundredths, " << bareStray.load() << " stray: "
      << (bareEvery ? "as written" : "NOT as written") << "; program: " << programStray
      << " weights shown that were no newer frame's\n";
  out << "CPU per frame: program " << QString::number(programCpu / frames * 1e6, 'f', 1) << " us, bare reader "
      << QString::number(bareCpu / frames * 1e6, 'f', 1) << " us (device " << QString::number(deviceCpu.load() / frames * 1e6, 'f', 1)
      << " us)\n";
  out << "latency, last byte to shown weight: program median " << QString::number(pMedian, 'f', 2) << " ms, 99th "
      << QString::number(pP99, 'f', 2) << " ms; bare reader median " << QString::number(bMedian, 'f', 2) << " ms, 99th "
      << QString::number(bP99, 'f', 2) << " ms  (target: program's at most the bare reader's + 50 ms)\n";
  out << "ratio: " << QString::number(ratio, 'f', 2) << "  (CPU per frame, program over bare reader; target at most 1.5)\n";
  out.flush();
  ::close(bareFd);
  ::close(stopPipe[0]);
  ::close(stopPipe[1]);
  fx.Cleanup();
  return BenchExit(everyReading && bareEvery && programInOrder,
                   ratio <= 1.5 && pMedian <= bMedian + 50 && pP99 <= bP99 + 50);
}
