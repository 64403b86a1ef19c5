#include "platform/serial/Comm.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSerialPort>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstring>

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

QString Why(const QSerialPort& port) {
  QString why;
  switch (port.error()) {
    case QSerialPort::DeviceNotFoundError: why = QStringLiteral("设备不存在"); break;
    case QSerialPort::PermissionError: why = QStringLiteral("没有权限，或已被其他程序占用"); break;
    case QSerialPort::OpenError: why = QStringLiteral("已经打开"); break;
    case QSerialPort::UnsupportedOperationError: why = QStringLiteral("设备不支持这个设置"); break;
    case QSerialPort::ResourceError: why = QStringLiteral("设备已不可用"); break;
    case QSerialPort::TimeoutError: why = QStringLiteral("超时"); break;
    default: why = QStringLiteral("出错"); break;
  }
  const QString detail = port.errorString();
  return detail.isEmpty() ? why : why + QStringLiteral("（") + detail + QStringLiteral("）");
}

// The reason for a failed system call on the device, in the words of Why().
QString WhyErrno(int error) {
  const QString why = error == EIO || error == ENXIO || error == ENODEV ? QStringLiteral("设备已不可用")
                                                                        : QStringLiteral("出错");
  return why + QStringLiteral("（") + QString::fromLocal8Bit(std::strerror(error)) + QStringLiteral("）");
}

QString DeviceText(const LineSettings& s) {
  return s.name == s.path ? s.path : s.name + QStringLiteral("（") + s.path + QStringLiteral("）");
}

// The bytes the device holds for reading, counting those the kernel has received but not
// yet queued (a poll hands them over first). 0 when the device cannot say.
qsizetype QueuedInput(int fd) {
  pollfd p{fd, POLLIN, 0};
  ::poll(&p, 1, 0);
  int queued = 0;
  return ::ioctl(fd, TIOCINQ, &queued) == 0 ? queued : 0;
}
}  // namespace

QString SerialDevicePath(const QString& commName) {
  static const QString prefix = QStringLiteral("\\\\.\\");
  QString name = commName;
  if (name.startsWith(prefix)) name = name.mid(prefix.size());
  static const QRegularExpression com(QStringLiteral("^[Cc][Oo][Mm]([1-9][0-9]{0,5})$"));
  const QRegularExpressionMatch m = com.match(name);
  if (m.hasMatch()) return QStringLiteral("/dev/ttyS%1").arg(m.captured(1).toInt() - 1);
  return name;
}

namespace comm_detail {
// Lives on the port's own thread: owns the device, gathers chunks by the quiet period (or
// batches of a stream) and posts each to the TComm's thread. Its methods run on its
// thread only. No timer is restarted per read: a read notes its time, and the one timer
// running looks at that time when it fires.
class Reader : public QObject {
 public:
  Reader(TComm* owner, quint64 opening) : owner_(owner), opening_(opening) {}

  bool Open(const LineSettings& s, quint64 generation, QString* error, QString* note) {
    generation_ = generation;
    interval_ = s.interval;
    stream_ = s.stream;
    failed_ = false;
    skip_ = 0;
    port_ = new QSerialPort(this);
    quiet_ = new QTimer(this);
    quiet_->setSingleShot(true);
    quiet_->setTimerType(Qt::PreciseTimer);
    QObject::connect(quiet_, &QTimer::timeout, this, [this] { TimerDue(); });
    sincePost_.start();
    QObject::connect(port_, &QSerialPort::readyRead, this, [this] { ReadAvailable(); });

    const QString device = DeviceText(s);
    port_->setPortName(s.path);
    if (!port_->open(QIODevice::ReadWrite)) {
      *error = QStringLiteral("串口 %1 打不开：%2").arg(device, Why(*port_));
      Close();
      return false;
    }
    auto refuse = [&](const QString& what) {
      *error = QStringLiteral("串口 %1 不能设置%2：%3").arg(device, what, Why(*port_));
      Close();
      return false;
    };
    if (s.baudRate <= 0 || !port_->setBaudRate(s.baudRate))
      return refuse(QStringLiteral("波特率 %1").arg(s.baudRate));
    if (s.byteSize < 5 || s.byteSize > 8 || !port_->setDataBits(static_cast<QSerialPort::DataBits>(s.byteSize)))
      return refuse(QStringLiteral("数据位 %1").arg(s.byteSize));
    QSerialPort::Parity parity = QSerialPort::NoParity;
    switch (s.parity) {
      case TParity::None: parity = QSerialPort::NoParity; break;
      case TParity::Odd: parity = QSerialPort::OddParity; break;
      case TParity::Even: parity = QSerialPort::EvenParity; break;
      case TParity::Mark: parity = QSerialPort::MarkParity; break;
      case TParity::Space: parity = QSerialPort::SpaceParity; break;
    }
    if (!port_->setParity(parity)) return refuse(QStringLiteral("校验 %1").arg(ParityName(s.parity)));
    // 1.5 stop bits exist only for 5 data bits and the termios interface cannot ask for
    // them: the port runs with 2, which a receiver set to 1.5 reads correctly.
    QSerialPort::StopBits stop = QSerialPort::OneStop;
    if (s.stopBits == TStopBits::Two) stop = QSerialPort::TwoStop;
    if (s.stopBits == TStopBits::OnePointFive) {
      stop = QSerialPort::TwoStop;
      *note = QStringLiteral("串口 %1 的停止位 1.5 在本系统上不能设置，已按停止位 2 打开").arg(device);
    }
    if (!port_->setStopBits(stop)) return refuse(QStringLiteral("停止位"));
    if (!port_->setFlowControl(QSerialPort::NoFlowControl)) return refuse(QStringLiteral("流控制"));
    // A pseudo-terminal or an adapter without modem lines refuses these; nothing depends on them.
    port_->setDataTerminalReady(true);
    port_->setRequestToSend(true);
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
    const int fd = port_->handle();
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
    // Until the bytes are on the line, so a pause after the write follows the command.
    ::tcdrain(fd);
    return true;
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
    } else if (stream_) {
      // A batch at once after a pause. During a stream the reads within a period wait for
      // the first read after it, so the owner's thread wakes once for several frames; bytes
      // held when the line falls silent go a period after they came.
      if (sincePost_.elapsed() >= TComm::kStreamBatchMs) Flush();
      else if (!quiet_->isActive()) quiet_->start(TComm::kStreamBatchMs);
    } else if (interval_ <= 0) {
      Flush();
    } else {
      lastRead_.start();
      if (!quiet_->isActive()) quiet_->start(interval_);
    }
  }

  void TimerDue() {
    if (!stream_ && interval_ > 0 && !pending_.isEmpty()) {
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

  void Post(const QByteArray& chunk) {
    sincePost_.start();
    TComm* owner = owner_;
    const quint64 generation = generation_;
    QMetaObject::invokeMethod(
        owner, [owner, chunk, generation] { owner->DeliverChunk(chunk, generation); }, Qt::QueuedConnection);
  }

  TComm* owner_;
  const quint64 opening_;  // which StartComm of the owner made it
  QSerialPort* port_ = nullptr;
  QTimer* quiet_ = nullptr;
  QByteArray pending_;
  qsizetype skip_ = 0;  // bytes still to come that were queued before a purge
  quint64 generation_ = 0;
  int interval_ = 100;
  bool stream_ = false;
  bool failed_ = false;  // the device failed while open and is closed
  QElapsedTimer lastRead_;   // the last read of a chunk being gathered
  QElapsedTimer sincePost_;  // the last chunk or batch handed over
};
}  // namespace comm_detail

TComm::TComm(QObject* parent) : QObject(parent) {}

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
  if (s.path.isEmpty()) {
    SetClosedWithError(QStringLiteral("串口没有设置设备名"));
    return false;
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
  if (!thread_) return;
  QMetaObject::invokeMethod(reader_, [this] { reader_->Close(); }, Qt::BlockingQueuedConnection);
  thread_->quit();
  thread_->wait();
  delete reader_;
  reader_ = nullptr;
  delete thread_;
  thread_ = nullptr;
  ++generation_;  // chunks still queued belong to the closed port
}

void TComm::SetClosedWithError(const QString& error) {
  StopComm();
  error_ = error;
}

bool TComm::IsOpen() const { return reader_ != nullptr; }

QString TComm::ErrorString() const { return error_; }

QString TComm::OpenNote() const { return note_; }

bool TComm::WriteCommData(const char* data, quint16 size) {
  if (!reader_) return false;
  const QByteArray bytes(data, size);
  bool ok = false;
  QString error;
  QMetaObject::invokeMethod(
      reader_, [&] { ok = reader_->Write(bytes, &error); }, Qt::BlockingQueuedConnection);
  if (!ok && !error.isEmpty()) error_ = QStringLiteral("串口 %1 写入失败：%2").arg(CommName, error);
  return ok;
}

// The receive handlers purge after every frame: waiting here for the port's thread would
// put two thread wake-ups between each frame and its weight on the screen.
void TComm::PurgeIn() {
  if (!reader_) return;
  const quint64 generation = ++generation_;
  comm_detail::Reader* reader = reader_;
  QMetaObject::invokeMethod(reader, [reader, generation] { reader->Purge(generation); }, Qt::QueuedConnection);
}

void TComm::DeliverChunk(const QByteArray& chunk, quint64 generation) {
  if (generation != generation_ || !reader_) return;
  emit ReceiveData(chunk);
}

void TComm::DeliverFailure(const QString& why, quint64 opening) {
  if (!reader_ || opening != opening_) return;  // the port was closed or opened again since
  error_ = QStringLiteral("串口 %1 不能再读：%2").arg(CommName, why);
  emit Failed();
}
