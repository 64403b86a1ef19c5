#include "platform/serial/Comm.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QSerialPort>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <deque>

namespace {
// The largest chunk one read gives, as the device's receive queue is 4096 bytes.
constexpr int kMaxChunk = 4096;
// A write that the device does not take within this time has failed.
constexpr int kWriteTimeoutMs = 2000;

struct LineSettings {
  QString name;
  QString path;
  int baudRate = 9600;
  TParity parity = TParity::None;
  int byteSize = 8;
  TStopBits stopBits = TStopBits::One;
  int interval = 100;
  bool stream = false;
  int gapMs = 0;  // a streaming port that watches for gaps of this many ms; 0: batches
};

QString ParityName(TParity p) {
  switch (p) {
    case TParity::None: return QStringLiteral("None");
    case TParity::Odd: return QStringLiteral("Odd");
    case TParity::Even: return QStringLiteral("Even");
    case TParity::Mark: return QStringLiteral("Mark");
    case TParity::Space: return QStringLiteral("Space");
  }
  return QString();
}

// Why the port failed, in Chinese: Qt's own error texts are English and are not shown.
QString Why(const QSerialPort& port) {
  switch (port.error()) {
    case QSerialPort::DeviceNotFoundError: return QStringLiteral("设备不存在");
    case QSerialPort::PermissionError: {
      // Qt says the same for a device the user may not open and for one another program
      // holds (its lock file, or opened exclusively).
      const QByteArray path = port.portName().startsWith(QLatin1Char('/'))
                                  ? port.portName().toLocal8Bit()
                                  : QByteArray("/dev/") + port.portName().toLocal8Bit();
      if (::access(path.constData(), R_OK | W_OK) != 0 && (errno == EACCES || errno == EPERM))
        return QStringLiteral("没有权限（用户不能读写这个设备）");
      return QStringLiteral("已被其他程序占用");
    }
    case QSerialPort::OpenError: return QStringLiteral("已经打开");
    case QSerialPort::UnsupportedOperationError: return QStringLiteral("设备不支持这个设置");
    case QSerialPort::ResourceError: return QStringLiteral("设备已不可用");
    case QSerialPort::TimeoutError: return QStringLiteral("超时");
    case QSerialPort::ReadError: return QStringLiteral("读取出错");
    case QSerialPort::WriteError: return QStringLiteral("写入出错");
    default: return QStringLiteral("出错");
  }
}

// The reason for a failed system call on the device, in the words of Why().
QString WhyErrno(int error) {
  switch (error) {
    case ENOENT: return QStringLiteral("设备不存在");
    case EACCES:
    case EPERM: return QStringLiteral("没有权限（用户不能读写这个设备）");
    case EBUSY: return QStringLiteral("已被其他程序占用");
    case EIO:
    case ENXIO:
    case ENODEV: return QStringLiteral("设备已不可用");
    case ETIMEDOUT: return QStringLiteral("超时");
    default: return QStringLiteral("出错（错误号 %1）").arg(error);
  }
}

// Writes all the bytes on the device and waits until they are on the line (tcdrain), so a
// pause after a command follows the command. A device that takes nothing for
// kWriteTimeoutMs has failed.
bool WriteAll(int fd, const QByteArray& data, QString* error) {
  const char* next = data.constData();
  qsizetype left = data.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, next, size_t(left));
    if (written > 0) {
      next += written;
      left -= written;
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
      *error = WhyErrno(errno);
      return false;
    }
    // The device's queue is full: wait until it takes more.
    pollfd p{fd, POLLOUT, 0};
    const int ready = ::poll(&p, 1, kWriteTimeoutMs);
    if (ready == 0) {
      *error = QStringLiteral("超时");
      return false;
    }
    if (ready < 0 && errno != EINTR) {
      *error = WhyErrno(errno);
      return false;
    }
  }
  ::tcdrain(fd);
  return true;
}

QString DeviceText(const LineSettings& s) { return SerialPortName(s.name); }

// Opens the device with the line settings, no flow control, DTR and RTS raised. False with
// the reason in *error when it cannot be opened or a setting is refused (the port closed
// again); *note says what was changed of a setting the system cannot make exactly.
// Whether the process pid has the device open (a descriptor on the same file). A process
// whose descriptors cannot be looked at counts as holding it.
bool HoldsDevice(qint64 pid, const struct stat& device) {
  const QByteArray fds = "/proc/" + QByteArray::number(pid) + "/fd";
  DIR* dir = ::opendir(fds.constData());
  if (!dir) return errno != ENOENT;  // gone meanwhile: holds nothing
  bool holds = false;
  while (const dirent* entry = ::readdir(dir)) {
    struct stat held {};
    if (entry->d_name[0] != '.' && ::stat((fds + '/' + entry->d_name).constData(), &held) == 0 &&
        held.st_dev == device.st_dev && held.st_ino == device.st_ino) {
      holds = true;
      break;
    }
  }
  ::closedir(dir);
  return holds;
}

// A lock file of the device that locks nothing any more is removed, so that Qt's port
// takes the device: one whose process is gone, or whose process holds no descriptor of the
// device (it names a device of the same name elsewhere, or the process let it go). A lock
// whose process cannot be told stays, for Qt to judge.
void DropStaleLock(const QString& devicePath) {
  const QString lock = SerialLockFilePath(devicePath);
  struct stat device {};
  if (lock.isEmpty() || ::stat(devicePath.toLocal8Bit().constData(), &device) != 0) return;
  QFile file(lock);
  if (!file.open(QIODevice::ReadOnly)) return;
  bool ok = false;
  // Qt writes the process number on the first line; the older lock files pad it with blanks.
  const qint64 pid = file.readLine(64).trimmed().toLongLong(&ok);
  file.close();
  if (!ok || pid <= 0 || pid > INT_MAX) return;
  const bool alive = ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
  if (alive && HoldsDevice(pid, device)) return;
  QFile::remove(lock);
}

bool OpenPort(QSerialPort& port, const LineSettings& s, QIODevice::OpenMode mode, QString* error, QString* note) {
  const QString device = DeviceText(s);
  DropStaleLock(s.path);
  port.setPortName(s.path);
  if (!port.open(mode)) {
    *error = QStringLiteral("串口 %1 打不开：%2").arg(device, Why(port));
    return false;
  }
  auto refuse = [&](const QString& what) {
    *error = QStringLiteral("串口 %1 不能设置%2：%3").arg(device, what, Why(port));
    port.close();
    return false;
  };
  if (s.baudRate <= 0 || !port.setBaudRate(s.baudRate))
    return refuse(QStringLiteral("波特率 %1").arg(s.baudRate));
  if (s.byteSize < 5 || s.byteSize > 8 || !port.setDataBits(static_cast<QSerialPort::DataBits>(s.byteSize)))
    return refuse(QStringLiteral("数据位 %1").arg(s.byteSize));
  QSerialPort::Parity parity = QSerialPort::NoParity;
  switch (s.parity) {
    case TParity::None: parity = QSerialPort::NoParity; break;
    case TParity::Odd: parity = QSerialPort::OddParity; break;
    case TParity::Even: parity = QSerialPort::EvenParity; break;
    case TParity::Mark: parity = QSerialPort::MarkParity; break;
    case TParity::Space: parity = QSerialPort::SpaceParity; break;
  }
  if (!port.setParity(parity)) return refuse(QStringLiteral("校验 %1").arg(ParityName(s.parity)));
  // 1.5 stop bits exist only for 5 data bits and the termios interface cannot ask for
  // them: the port runs with 2, which a receiver set to 1.5 reads correctly.
  QSerialPort::StopBits stop = QSerialPort::OneStop;
  if (s.stopBits == TStopBits::Two) stop = QSerialPort::TwoStop;
  if (s.stopBits == TStopBits::OnePointFive) {
    stop = QSerialPort::TwoStop;
    *note = QStringLiteral("串口 %1 的停止位 1.5 在本系统上不能设置，已按停止位 2 打开").arg(device);
  }
  if (!port.setStopBits(stop)) return refuse(QStringLiteral("停止位"));
  if (!port.setFlowControl(QSerialPort::NoFlowControl)) return refuse(QStringLiteral("流控制"));
  // A pseudo-terminal or an adapter without modem lines refuses these; nothing depends on them.
  port.setDataTerminalReady(true);
  port.setRequestToSend(true);
  return true;
}

// The bytes the device holds for reading, counting those the kernel has received but not
// yet queued (a poll hands them over first). 0 when the device cannot say.
qsizetype QueuedInput(int fd) {
  pollfd p{fd, POLLIN, 0};
  ::poll(&p, 1, 0);
  int queued = 0;
  return ::ioctl(fd, TIOCINQ, &queued) == 0 ? queued : 0;
}

// The name without the "\\.\" prefix.
QString WithoutDevicePrefix(const QString& commName) {
  static const QString prefix = QStringLiteral("\\\\.\\");
  return commName.startsWith(prefix) ? commName.mid(prefix.size()) : commName;
}
}  // namespace

QString SerialDevicePath(const QString& commName) {
  const QString name = WithoutDevicePrefix(commName);
  static const QRegularExpression com(QStringLiteral("^[Cc][Oo][Mm]([1-9][0-9]{0,5})$"));
  const QRegularExpressionMatch m = com.match(name);
  if (m.hasMatch()) return QStringLiteral("/dev/ttyS%1").arg(m.captured(1).toInt() - 1);
  return name;
}

QString SerialLockFilePath(const QString& devicePath) {
  // The folders and the order Qt's serial port looks in, and its name for the device: the
  // path without "/dev/", each "/" an "_".
  static const QStringList folders = {
      QStringLiteral("/var/lock"),       QStringLiteral("/etc/locks"), QStringLiteral("/var/spool/locks"),
      QStringLiteral("/var/spool/uucp"), QStringLiteral("/tmp"),       QStringLiteral("/var/tmp"),
      QStringLiteral("/var/lock/lockdev"), QStringLiteral("/run/lock"),
      QStandardPaths::writableLocation(QStandardPaths::TempLocation)};
  QString name = devicePath.startsWith(QLatin1String("/dev/")) ? devicePath.mid(5) : devicePath;
  name.replace(QLatin1Char('/'), QLatin1Char('_'));
  for (const QString& folder : folders) {
    const QString path = folder + QStringLiteral("/LCK..") + name;
    const QFileInfo info(folder);
    if (info.isReadable() && (QFile::exists(path) || info.isWritable())) return path;
  }
  return QString();
}

QString SerialPortName(const QString& commName) {
  const QString name = WithoutDevicePrefix(commName);
  const QString path = SerialDevicePath(commName);
  return name == path ? path : QStringLiteral("%1 (%2)").arg(name, path);
}

namespace comm_detail {
// The chunks read and not yet delivered, in the order read. A chunked port's thread adds to
// it; the owner's thread takes from it, one chunk per queued delivery or all at once
// (DeliverPendingNow), so a queued delivery that finds its chunk taken delivers the next
// one or nothing.
struct Inbox {
  struct Chunk {
    QByteArray bytes;
    quint64 generation = 0;
    int pauseMs = 0;
    // When it was read (any thread reads this clock safely).
    std::chrono::steady_clock::time_point read;
  };
  QMutex lock;
  std::deque<Chunk> chunks;
};

// A chunked port. Lives on the port's own thread: owns the device, gathers chunks by the
// quiet period and posts each to the TComm's thread. Its methods run on its
// thread only. No timer is restarted per read: a read notes its time, and the one timer
// running looks at that time when it fires.
class Reader : public QObject {
 public:
  Reader(TComm* owner, quint64 opening) : owner_(owner), opening_(opening) {}

  bool Open(const LineSettings& s, quint64 generation, QString* error, QString* note) {
    generation_ = generation;
    interval_ = s.interval;
    failed_ = false;
    skip_ = 0;
    port_ = new QSerialPort(this);
    quiet_ = new QTimer(this);
    quiet_->setSingleShot(true);
    quiet_->setTimerType(Qt::PreciseTimer);
    QObject::connect(quiet_, &QTimer::timeout, this, [this] { TimerDue(); });
    QObject::connect(port_, &QSerialPort::readyRead, this, [this] { ReadAvailable(); });

    if (!OpenPort(*port_, s, QIODevice::ReadWrite, error, note)) {
      Close();
      return false;
    }
    port_->clearError();
    // A device that goes away while open (an adapter pulled, the other end of a
    // pseudo-terminal closed) fails every read, and QSerialPort would try again without
    // end: the port is closed on the first failure and the owner told.
    QObject::connect(port_, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
      if ((e != QSerialPort::ReadError && e != QSerialPort::ResourceError) || failed_ || !port_) return;
      failed_ = true;
      const QString why = Why(*port_);
      Flush();
      // Not closed from inside its own read notification.
      QMetaObject::invokeMethod(this, [this] { if (port_) port_->close(); }, Qt::QueuedConnection);
      TComm* owner = owner_;
      const quint64 opening = opening_;
      QMetaObject::invokeMethod(
          owner, [owner, why, opening] { owner->DeliverFailure(why, opening); }, Qt::QueuedConnection);
    });
    return true;
  }

  void Close() {
    if (quiet_) quiet_->stop();
    pending_.clear();
    delete port_;
    port_ = nullptr;
    delete quiet_;
    quiet_ = nullptr;
  }

  void Purge(quint64 generation) {
    generation_ = generation;
    pending_.clear();
    if (quiet_) quiet_->stop();
    if (!port_) return;
    port_->readAll();  // what Qt has buffered
    // The device's queue is not emptied (tcflush): a read notification already due would
    // then find nothing, and QSerialPort takes an empty read for a lost device and stops
    // reading for good. The bytes queued now are counted and dropped as they are read.
    skip_ = QueuedInput(port_->handle());
  }

  // Written on the device directly: QSerialPort's waitForBytesWritten also reads the port
  // when input is there, and a read notification already due then finds nothing, which
  // QSerialPort takes for a lost device: the port would stop reading for good.
  bool Write(const QByteArray& data, QString* error) {
    if (!port_ || !port_->isOpen()) return false;
    return WriteAll(port_->handle(), data, error);
  }

 private:
  void ReadAvailable() {
    QByteArray bytes = port_->readAll();
    if (skip_ > 0) {
      const qsizetype dropped = std::min(skip_, bytes.size());
      bytes.remove(0, dropped);
      skip_ -= dropped;
    }
    pending_ += bytes;
    while (pending_.size() >= kMaxChunk) {
      Post(pending_.left(kMaxChunk));
      pending_.remove(0, kMaxChunk);
    }
    if (pending_.isEmpty()) {
      quiet_->stop();
    } else if (interval_ <= 0) {
      Flush();
    } else {
      lastRead_.start();
      if (!quiet_->isActive()) quiet_->start(interval_);
    }
  }

  void TimerDue() {
    if (interval_ > 0 && !pending_.isEmpty()) {
      // Bytes came after the timer was started: the line has been quiet only since then.
      const qint64 quiet = lastRead_.elapsed();
      if (quiet < interval_) {
        quiet_->start(int(interval_ - quiet));
        return;
      }
    }
    Flush();
  }

  void Flush() {
    quiet_->stop();
    if (pending_.isEmpty()) return;
    Post(pending_);
    pending_.clear();
  }

  void Post(const QByteArray& chunk) { owner_->Enqueue(chunk, generation_, 0); }

  TComm* owner_;
  const quint64 opening_;  // which StartComm of the owner made it
  QSerialPort* port_ = nullptr;
  QTimer* quiet_ = nullptr;
  QByteArray pending_;
  qsizetype skip_ = 0;  // bytes still to come that were queued before a purge
  quint64 generation_ = 0;
  int interval_ = 100;
  bool failed_ = false;  // the device failed while open and is closed
  QElapsedTimer lastRead_;  // the last read of a chunk being gathered
};

// A streaming port, read on the owner's thread with no thread of its own. A read notifier
// on the device wakes the thread for the first bytes after a quiet spell; after each read
// the notifier rests and a precise timer reads again TComm::kStreamBatchMs later, and only
// when that read finds nothing does the notifier watch again. A device that sends without
// end so costs one wake-up and one read per batch, and the first bytes after a pause are
// read at once. (A reader thread cost a wake-up of its own per frame, and one of the
// owner's thread per batch on top.)
//
// The pauses come from the same reads: bytes that wake the notifier follow a quiet spell
// that began no later than the last read that found bytes, and a line quiet for the pause
// time since that read is told with an empty chunk (a timer, started only when a read
// found nothing and the pause time is longer than the batch period).
//
// QSerialPort holds the device for writing only, so it never reads it: its lock,
// exclusive mode, line settings and error texts are the chunked port's. The device is read
// through a second descriptor opened just before (an exclusive device refuses later
// openings), which nothing else reads: a purge may empty the device's queue.
class StreamPort : public QObject {
 public:
  StreamPort(TComm* owner, quint64 opening) : owner_(owner), opening_(opening) {}
  ~StreamPort() override { Close(); }

  bool Open(const LineSettings& s, QString* error, QString* note) {
    pauseMs_ = std::max(s.interval, TComm::kStreamBatchMs);
    gapMs_ = s.gapMs;
    fd_ = ::open(s.path.toLocal8Bit().constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    const int openError = errno;
    port_ = new QSerialPort(this);
    if (!OpenPort(*port_, s, QIODevice::WriteOnly, error, note)) {
      Close();
      return false;
    }
    if (fd_ < 0) {
      *error = QStringLiteral("串口 %1 打不开：%2").arg(DeviceText(s), WhyErrno(openError));
      Close();
      return false;
    }
    // A port opened for writing does not enable the receiver; this one reads.
    termios t{};
    if (::tcgetattr(fd_, &t) == 0 && !(t.c_cflag & CREAD)) {
      t.c_cflag |= CREAD;
      ::tcsetattr(fd_, TCSANOW, &t);
    }
    notifier_ = new QSocketNotifier(qintptr(fd_), QSocketNotifier::Read, this);
    rest_ = new QTimer(this);
    rest_->setSingleShot(true);
    rest_->setTimerType(Qt::PreciseTimer);
    quiet_ = new QTimer(this);
    quiet_->setSingleShot(true);
    quiet_->setTimerType(Qt::PreciseTimer);
    lastBytes_.start();
    if (gapMs_ > 0) {
      // Every burst is read when it comes; the quiet after it is looked for once.
      QObject::connect(notifier_, &QSocketNotifier::activated, this, [this] { ReadGap(false); });
      QObject::connect(quiet_, &QTimer::timeout, this, [this] { ReadGap(true); });
      quiet_->start(gapMs_);  // the line may be quiet from the opening on
    } else {
      QObject::connect(notifier_, &QSocketNotifier::activated, this, [this] { ReadAfterQuiet(); });
      QObject::connect(rest_, &QTimer::timeout, this, [this] { ReadAndRest(false); });
      QObject::connect(quiet_, &QTimer::timeout, this, [this] { ReadAfterQuiet(); });
    }
    return true;
  }

  void Close() {
    delete rest_;
    rest_ = nullptr;
    delete quiet_;
    quiet_ = nullptr;
    delete notifier_;  // before its descriptor is closed
    notifier_ = nullptr;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    delete port_;
    port_ = nullptr;
  }

  // The device's queue is emptied at once: only this port reads it.
  void Purge() {
    if (fd_ >= 0) ::tcflush(fd_, TCIFLUSH);
  }

  bool Write(const QByteArray& data, QString* error) {
    if (!port_ || !port_->isOpen()) return false;
    return WriteAll(port_->handle(), data, error);
  }

  // Reads what the device holds now, as the next batch would (DeliverPendingNow).
  void ReadNow() {
    if (failed_ || !notifier_) return;
    if (gapMs_ > 0) return ReadGap(false);
    if (notifier_->isEnabled()) return ReadAfterQuiet();
    rest_->stop();
    ReadAndRest(false);
  }

 private:
  // The line has been quiet since the last read that found bytes.
  void ReadAfterQuiet() {
    notifier_->setEnabled(false);
    ReadAndRest(true);
  }

  int QuietMs() const { return int(std::min<qint64>(lastBytes_.elapsed(), INT_MAX)); }

  // Reads all the device holds and hands it over, the first chunk with `pause`; false when
  // it held nothing or the device failed (failed_).
  bool ReadQueued(int pause) {
    bool any = false;
    // At most this many full reads at once; what is left is read on the next turn.
    for (int reads = 0; reads < 16;) {
      char buf[kMaxChunk];
      const ssize_t n = ::read(fd_, buf, sizeof buf);
      if (n > 0) {
        Post(QByteArray(buf, int(n)), any ? 0 : pause);
        any = true;
        if (n < kMaxChunk) break;
        ++reads;
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
      if (n == 0) {
        // A device in raw mode with nothing queued reads 0, as does one hung up (an
        // adapter pulled): only the latter says so to a poll.
        pollfd p{fd_, POLLIN, 0};
        ::poll(&p, 1, 0);
        if (!(p.revents & (POLLHUP | POLLERR | POLLNVAL))) break;
        Fail(QStringLiteral("设备已不可用"));
        return false;
      }
      Fail(WhyErrno(errno));
      return false;
    }
    return any;
  }

  // A port that watches for gaps: `look` is the look for the quiet, gapMs_ after the last
  // bytes. Bytes found carry the quiet told before them (none when it was not seen); no
  // bytes at the look is a quiet seen: told once, with its length.
  void ReadGap(bool look) {
    if (failed_) return;
    const int pause = toldQuiet_;
    if (ReadQueued(pause)) {
      toldQuiet_ = 0;
      lastBytes_.start();
      quiet_->start(gapMs_);
      return;
    }
    if (failed_ || !look) return;
    toldQuiet_ = QuietMs();
    Post(QByteArray(), toldQuiet_);
  }

  // Reads what the device holds and hands it over; then rests for a batch period when
  // bytes came, or watches the device again when none did (a batch period after the last
  // bytes at the earliest, so only a line quiet that long counts as a pause).
  void ReadAndRest(bool afterQuiet) {
    quiet_->stop();
    const bool any = ReadQueued(afterQuiet ? QuietMs() : 0);
    if (failed_) return;
    if (any) {
      lastBytes_.start();
      quietToTell_ = true;
      rest_->start(TComm::kStreamBatchMs);
      return;
    }
    const qint64 sinceBytes = lastBytes_.elapsed();
    if (!afterQuiet && sinceBytes < TComm::kStreamBatchMs) {
      // Read before its time (DeliverPendingNow): a line is quiet only after a batch period.
      rest_->start(int(TComm::kStreamBatchMs - sinceBytes));
      return;
    }
    notifier_->setEnabled(true);
    if (!quietToTell_) return;
    const int quiet = QuietMs();
    if (quiet >= pauseMs_) {
      quietToTell_ = false;
      Post(QByteArray(), quiet);
    } else {
      quiet_->start(pauseMs_ - quiet);
    }
  }

  // A device that failed is read no more; the owner is told after what was read before.
  void Fail(const QString& why) {
    failed_ = true;
    rest_->stop();
    quiet_->stop();
    notifier_->setEnabled(false);
    // Not closed from inside its own read notification.
    QMetaObject::invokeMethod(this, [this] { Close(); }, Qt::QueuedConnection);
    TComm* owner = owner_;
    const quint64 opening = opening_;
    QMetaObject::invokeMethod(
        owner, [owner, why, opening] { owner->DeliverFailure(why, opening); }, Qt::QueuedConnection);
  }

  // Queued, as the chunked port's: a handler may stop or reopen the port, and a purge drops
  // what is already on its way.
  void Post(const QByteArray& chunk, int pauseMs) { owner_->Enqueue(chunk, owner_->generation_, pauseMs); }

  TComm* owner_;
  const quint64 opening_;  // which StartComm of the owner made it
  QSerialPort* port_ = nullptr;
  int fd_ = -1;  // the device, read here only
  QSocketNotifier* notifier_ = nullptr;
  QTimer* rest_ = nullptr;
  QTimer* quiet_ = nullptr;  // tells a quiet line once the pause time has passed
  QElapsedTimer lastBytes_;  // since the last read that found bytes (or the opening)
  int pauseMs_ = TComm::kStreamBatchMs;  // a quiet this long is told with an empty chunk
  int gapMs_ = 0;      // watching for gaps of this many ms (0: batches)
  int toldQuiet_ = 0;  // the quiet told last, for the bytes after it (0: none since bytes)
  bool quietToTell_ = false;  // bytes came since the last quiet was told
  bool failed_ = false;
};
}  // namespace comm_detail

TComm::TComm(QObject* parent) : QObject(parent), inbox_(std::make_unique<comm_detail::Inbox>()) {}

TComm::~TComm() { StopComm(); }

bool TComm::StartComm() {
  StopComm();
  error_.clear();
  note_.clear();
  LineSettings s;
  s.name = CommName;
  s.path = SerialDevicePath(CommName);
  s.baudRate = BaudRate;
  s.parity = Parity;
  s.byteSize = ByteSize;
  s.stopBits = StopBits;
  s.interval = ReadIntervalTimeout;
  s.stream = Stream;
  s.gapMs = Stream && WatchGaps ? GapMs() : 0;
  if (s.path.isEmpty()) {
    SetClosedWithError(QStringLiteral("串口没有设置设备名"));
    return false;
  }

  if (s.stream) {
    stream_ = new comm_detail::StreamPort(this, ++opening_);
    ++generation_;
    QString error, note;
    if (!stream_->Open(s, &error, &note)) {
      SetClosedWithError(error);
      return false;
    }
    note_ = note;
    return true;
  }

  thread_ = new QThread;
  thread_->setObjectName(QStringLiteral("serial ") + s.path);
  reader_ = new comm_detail::Reader(this, ++opening_);
  reader_->moveToThread(thread_);
  thread_->start();
  ++generation_;
  bool ok = false;
  QString error, note;
  const quint64 generation = generation_;
  QMetaObject::invokeMethod(
      reader_, [&] { ok = reader_->Open(s, generation, &error, &note); }, Qt::BlockingQueuedConnection);
  if (!ok) {
    SetClosedWithError(error);
    return false;
  }
  note_ = note;
  return true;
}

void TComm::StopComm() {
  if (stream_) {
    delete stream_;
    stream_ = nullptr;
  } else if (thread_) {
    QMetaObject::invokeMethod(reader_, [this] { reader_->Close(); }, Qt::BlockingQueuedConnection);
    thread_->quit();
    thread_->wait();
    delete reader_;
    reader_ = nullptr;
    delete thread_;
    thread_ = nullptr;
  } else {
    return;
  }
  ++generation_;  // chunks still queued belong to the closed port
  QMutexLocker lock(&inbox_->lock);
  inbox_->chunks.clear();
}

void TComm::SetClosedWithError(const QString& error) {
  StopComm();
  error_ = error;
}

bool TComm::IsOpen() const { return reader_ || stream_; }

int TComm::GapMs() const {
  const int bits = 1 + ByteSize + (Parity == TParity::None ? 0 : 1) + (StopBits == TStopBits::One ? 1 : 2);
  if (BaudRate <= 0) return kMinGapMs;
  return std::max(kMinGapMs, int((3LL * bits * 1000 + BaudRate - 1) / BaudRate));
}

QString TComm::ErrorString() const { return error_; }

QString TComm::OpenNote() const { return note_; }

bool TComm::WriteCommData(const char* data, quint16 size) {
  if (!IsOpen()) return false;
  const QByteArray bytes(data, size);
  bool ok = false;
  QString error;
  if (stream_)
    ok = stream_->Write(bytes, &error);
  else
    QMetaObject::invokeMethod(
        reader_, [&] { ok = reader_->Write(bytes, &error); }, Qt::BlockingQueuedConnection);
  if (!ok && !error.isEmpty()) error_ = QStringLiteral("串口 %1 写入失败：%2").arg(SerialPortName(CommName), error);
  return ok;
}

// The receive handlers purge after every frame: waiting here for the port's thread would
// put two thread wake-ups between each frame and its weight on the screen.
void TComm::PurgeIn() {
  if (stream_) {
    ++generation_;
    stream_->Purge();
    return;
  }
  if (!reader_) return;
  const quint64 generation = ++generation_;
  comm_detail::Reader* reader = reader_;
  QMetaObject::invokeMethod(reader, [reader, generation] { reader->Purge(generation); }, Qt::QueuedConnection);
}

void TComm::Enqueue(const QByteArray& chunk, quint64 generation, int pauseMs) {
  {
    QMutexLocker lock(&inbox_->lock);
    inbox_->chunks.push_back({chunk, generation, pauseMs, std::chrono::steady_clock::now()});
  }
  QMetaObject::invokeMethod(this, [this] { DeliverNext(); }, Qt::QueuedConnection);
}

bool TComm::DeliverNext() {
  comm_detail::Inbox::Chunk next;
  {
    QMutexLocker lock(&inbox_->lock);
    if (inbox_->chunks.empty()) return false;
    next = std::move(inbox_->chunks.front());
    inbox_->chunks.pop_front();
  }
  if (next.generation != generation_ || !IsOpen()) return true;
  // A handler may wait in a nested event loop that delivers the next chunks.
  const int outer = pauseMs_;
  const qint64 outerWaited = waitedMs_;
  pauseMs_ = next.pauseMs;
  waitedMs_ = std::max<qint64>(
      0, std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - next.read).count());
  emit ReceiveData(next.bytes);
  pauseMs_ = outer;
  waitedMs_ = outerWaited;
  return true;
}

void TComm::DeliverPendingNow() {
  while (DeliverNext()) {
  }
  if (!stream_) return;
  stream_->ReadNow();
  while (DeliverNext()) {
  }
}

void TComm::DeliverFailure(const QString& why, quint64 opening) {
  if (!IsOpen() || opening != opening_) return;  // the port was closed or opened again since
  error_ = QStringLiteral("串口 %1 不能再读：%2").arg(SerialPortName(CommName), why);
  emit Failed();
}
