// The weighing screen's receive path of indicator 1:
//  (a) CPU per frame from the received chunk to the weight text shown in Edit14, for an
//      ASCII frame and a packed-BCD frame, as a share of the time the frame takes on the
//      line at 9600 baud (8 data bits, 1 stop bit: 10 bits a byte). Indicator 1 shows one
//      weight from every third chunk; the share counts all three.
//  (b) latency from the last byte of a frame written on a pseudo-terminal to the new text
//      in Edit14, through the serial component opened by the screen, median and 99th
//      percentile.
//  (c) beside (b), so under the same load: the same hand-overs without Qt and without the
//      program (a thread wakes on a pseudo-terminal, reads, waits for the read interval of
//      quiet and wakes a second thread). Its latency is what the machine's scheduler and
//      the pseudo-terminal cost; what (b) measures above it is the program's share.
// Prints "ratio: N" (the larger share of (a), as a fraction) and exits 0 when the targets
// are met: ratio at most 0.001, both latencies at most the read interval + 2 ms.
//   bench_receive [frames for (b), default 1000] [read interval ms, default 20]
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QTextStream>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/serial/Comm.h"
#include "shell/dmpas.h"
#include "shell/mdPublic.h"
#include "station/czyw.h"
#include "station/czywIndicator.h"
#include "tests/support/PseudoTerminal.h"
#include "tests/support/TestFixture.h"
#include "ui_czyw.h"

namespace {

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void SetFormat(bool bcd) {
  TPortBlock& b = PortSettings.Block(1);
  b.StartTag = 2;
  b.SpaceNumber = 0;
  b.ValidNumber = bcd ? 3 : 7;
  b.StoreFormat = bcd ? 1 : 0;
  b.Serial = true;
  b.Decimal = 2;
}

// The XK3190-A9's frame (12 bytes) or STX and three packed-BCD bytes (4 bytes).
QByteArray MakeFrame(int hundredths, bool bcd) {
  if (bcd) {
    auto two = [](int v) { return char(((v / 10) << 4) | (v % 10)); };
    return QByteArray("\x02") + two(hundredths % 100) + two(hundredths / 100 % 100) + two(hundredths / 10000 % 100);
  }
  const QByteArray body = QByteArray("+") + QByteArray::number(hundredths).rightJustified(6, '0') + '2';
  int x = 0;
  for (char c : body) x ^= static_cast<unsigned char>(c);
  return '\x02' + body + QByteArray::number(x, 16).toUpper().rightJustified(2, '0') + '\x03';
}

// CPU share of the frames' line time for `readings` shown weights (three chunks each).
double CpuShare(Tfwczyw& form, bool bcd, int readings, QTextStream& out) {
  SetFormat(bcd);
  std::vector<QByteArray> frames;
  for (int i = 0; i < 1000; ++i) frames.push_back(MakeFrame(100000 + (i * 37) % 5000, bcd));
  czyw::LastWeightText = QStringLiteral("0");
  const double start = CpuSeconds();
  for (int r = 0; r < readings; ++r) {
    const QByteArray& f = frames[size_t(r) % frames.size()];
    form.Comm1ReceiveData(f);
    form.Comm1ReceiveData(f);
    form.Comm1ReceiveData(f);
  }
  const double cpu = CpuSeconds() - start;
  const double perChunk = cpu / (3.0 * readings);
  const double lineTime = double(frames[0].size()) * 10.0 / 9600.0;
  out << (bcd ? "BCD  " : "ASCII") << " frame of " << frames[0].size() << " bytes: line time "
      << QString::number(lineTime * 1e3, 'f', 2) << " ms, CPU per frame " << QString::number(perChunk * 1e6, 'f', 2)
      << " us (" << QString::number(perChunk * 3 * 1e6, 'f', 2) << " us per shown weight), share "
      << QString::number(perChunk / lineTime * 100, 'f', 4) << " %\n";
  out.flush();
  return perChunk / lineTime;
}

// (c): a device thread writes a frame and waits until a receiver thread has been woken by
// a reader thread, which read the frame and waited for the read interval of quiet.
class BareChain {
 public:
  BareChain(int interval, QByteArray frame) : interval_(interval), frame_(std::move(frame)) {}
  ~BareChain() { Stop(); }

  bool Start() {
    if (!pty_.IsValid()) return false;
    slave_ = ::open(pty_.SlavePath().toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (slave_ < 0 || ::pipe(handover_) != 0 || ::pipe(stop_) != 0) return false;
    termios t{};
    ::tcgetattr(slave_, &t);
    ::cfmakeraw(&t);
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    ::tcsetattr(slave_, TCSANOW, &t);
    reader_ = std::thread([this] { Reader(); });
    receiver_ = std::thread([this] { Receiver(); });
    device_ = std::thread([this] { Device(); });
    return true;
  }

  // Stops the threads; the latencies in milliseconds.
  std::vector<double> Stop() {
    if (stopping_.exchange(true)) return latencies_;
    cv_.notify_all();
    const char stop = 0;
    if (stop_[1] >= 0) (void)!::write(stop_[1], &stop, 1);
    if (handover_[1] >= 0) (void)!::write(handover_[1], &stop, 1);
    for (std::thread* t : {&device_, &reader_, &receiver_})
      if (t->joinable()) t->join();
    for (int fd : {slave_, handover_[0], handover_[1], stop_[0], stop_[1]})
      if (fd >= 0) ::close(fd);
    return latencies_;
  }

 private:
  static qint64 Now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }

  // Waits for input or the stop; false on the stop. `timeoutMs` -1 waits without end;
  // *quiet tells whether the time passed without input.
  bool Wait(int timeoutMs, bool* quiet) {
    pollfd p[2] = {{slave_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
    const int ready = ::poll(p, 2, timeoutMs);
    if (p[1].revents) return false;
    *quiet = ready == 0;
    return true;
  }

  void Reader() {
    char buf[4096];
    bool quiet = false;
    for (;;) {
      if (!Wait(-1, &quiet)) return;
      while (::read(slave_, buf, sizeof buf) > 0) {
      }
      do {
        if (!Wait(interval_, &quiet)) return;
        while (::read(slave_, buf, sizeof buf) > 0) {
        }
      } while (!quiet);
      const char chunk = 1;
      (void)!::write(handover_[1], &chunk, 1);
    }
  }

  void Receiver() {
    char c = 0;
    while (::read(handover_[0], &c, 1) == 1 && c == 1) {
      const qint64 at = Now();
      {
        std::lock_guard<std::mutex> lock(mutex_);
        shownAt_ = at;
      }
      cv_.notify_all();
    }
  }

  void Device() {
    while (!stopping_) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        shownAt_ = -1;
      }
      pty_.Write(frame_);
      const qint64 written = Now();
      std::unique_lock<std::mutex> lock(mutex_);
      if (!cv_.wait_for(lock, std::chrono::seconds(5), [&] { return shownAt_ >= 0 || stopping_; })) return;
      if (stopping_) return;
      latencies_.push_back(double(shownAt_ - written) / 1e6);
    }
  }

  const int interval_;
  const QByteArray frame_;
  PseudoTerminal pty_;
  int slave_ = -1;
  int handover_[2] = {-1, -1};
  int stop_[2] = {-1, -1};
  std::thread reader_, receiver_, device_;
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::condition_variable cv_;
  qint64 shownAt_ = -1;
  std::vector<double> latencies_;
};

// The median and the 99th percentile of `v` (sorted here).
std::pair<double, double> MedianAndP99(std::vector<double>& v) {
  if (v.empty()) return {0, 0};
  std::sort(v.begin(), v.end());
  return {v[v.size() / 2], v[std::min(v.size() - 1, v.size() * 99 / 100)]};
}

// Runs the event loop until `done` or 5 s have passed; false on the time-out.
template <typename Done>
bool RunUntil(Done done) {
  QElapsedTimer guard;
  guard.start();
  while (!done()) {
    if (guard.elapsed() > 5000) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTextStream out(stdout);
  const int frames = argc > 1 ? QByteArray(argv[1]).toInt() : 1000;
  const int interval = argc > 2 ? QByteArray(argv[2]).toInt() : 20;

  TestFixture fx;  // a program folder and database, as the screen needs them
  if (!fx.Init()) {
    out << "bench_receive: cannot prepare the program folder and database\n";
    return 2;
  }
  PortSettings = TjlNodeStruct();
  mdPublic::LocParaType = QStringLiteral("1");
  mdPublic::WeighMode = QStringLiteral("1");
  mdPublic::StartWeight = QStringLiteral("5");
  mdPublic::StableTolerance = QStringLiteral("0.05");
  mdPublic::StableCount = QStringLiteral("10");
  mdPublic::BarrierDownWeight = QStringLiteral("1");
  Tfwczyw form;

  out << "(a) CPU from chunk to shown weight, 200,000 weights each\n";
  const double ascii = CpuShare(form, false, 200000, out);
  const double bcd = CpuShare(form, true, 200000, out);
  const double ratio = std::max(ascii, bcd);
  out << "ratio: " << QString::number(ratio, 'g', 3) << "  (target at most 0.001)\n";
  out.flush();

  // (b) through a pseudo-terminal and the port as the screen opens it.
  PseudoTerminal indicator;
  SetFormat(false);
  PortSettings.Block(1).Port = indicator.SlavePath();
  PortSettings.Block(1).Protocl = QStringLiteral("9600,None,8,1");
  PortSettings.Block(1).TimeOut = QString::number(interval);
  mdPublic::UseCard1 = mdPublic::UseCard2 = mdPublic::UseBox1 = mdPublic::UseBox2 = QStringLiteral("0");
  czyw::ResetIndicatorState();
  czyw::LastWeightText = QStringLiteral("0");
  form.OpenDevicePorts();
  if (!form.Comm1->IsOpen()) {
    out << "bench_receive: " << form.Comm1->ErrorString() << "\n";
    return 2;
  }
  int chunks = 0;
  QObject::connect(form.Comm1, &TComm::ReceiveData, [&] { ++chunks; });
  QElapsedTimer clock;
  clock.start();
  qint64 shownAt = -1;
  QObject::connect(form.ui->Edit14, &QLineEdit::textChanged, [&] { shownAt = clock.nsecsElapsed(); });

  BareChain bare(interval, MakeFrame(100000, false));
  if (!bare.Start()) {
    out << "bench_receive: cannot prepare the pseudo-terminal of (c)\n";
    return 2;
  }
  std::vector<double> latencies;
  for (int i = 0; i < frames; ++i) {
    const QByteArray frame = MakeFrame(100000 + (i % 2) * 50 + i % 7, false);
    // Two chunks that fill the frame's first parts, each after the line has been quiet.
    for (int k = 0; k < 2; ++k) {
      const int before = chunks;
      indicator.Write(frame);
      if (!RunUntil([&] { return chunks > before; })) {
        out << "bench_receive: a chunk did not arrive\n";
        return 2;
      }
    }
    shownAt = -1;
    indicator.Write(frame);
    const qint64 written = clock.nsecsElapsed();
    if (!RunUntil([&] { return shownAt >= 0; })) {
      out << "bench_receive: the weight was not shown\n";
      return 2;
    }
    latencies.push_back(double(shownAt - written) / 1e6);
    // The handler's purge is carried out on the port's thread after the weight is shown. A
    // real indicator pauses before its next frame; this loop would write it at once, so it
    // waits for the purge first (a call on the port is carried out after it).
    form.Comm1->WriteCommData(nullptr, 0);
  }
  std::vector<double> bareLatencies = bare.Stop();
  std::sort(latencies.begin(), latencies.end());
  const double median = latencies[latencies.size() / 2];
  auto percentile = [&](size_t p) { return latencies[std::min(latencies.size() - 1, latencies.size() * p / 100)]; };
  const double p99 = percentile(99);
  out << "(b) last byte written on the line to the new text in Edit14, " << frames << " weights, read interval "
      << interval << " ms\n";
  out << "latency median: " << QString::number(median, 'f', 2) << " ms, 99th percentile: " << QString::number(p99, 'f', 2)
      << " ms  (target at most " << interval + 2 << " ms); 90th " << QString::number(percentile(90), 'f', 2)
      << " ms, 95th " << QString::number(percentile(95), 'f', 2) << " ms, largest "
      << QString::number(latencies.back(), 'f', 2) << " ms\n";
  const auto [bareMedian, bareP99] = MedianAndP99(bareLatencies);
  out << "(c) the same hand-overs without Qt and the program, beside (b), " << bareLatencies.size()
      << " frames: median " << QString::number(bareMedian, 'f', 2) << " ms, 99th percentile "
      << QString::number(bareP99, 'f', 2) << " ms\n";
  out.flush();
  form.Comm1->StopComm();
  fx.Cleanup();
  return ratio <= 0.001 && median <= interval + 2 && p99 <= interval + 2 ? 0 : 1;
}
