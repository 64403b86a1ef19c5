#pragma once
// The serial component: one serial device with the line settings as plain fields, a
// receive event per chunk and a purge of pending input.
//
// A chunk is what one read of the port gives: the bytes received until the line has
// been quiet for longer than ReadIntervalTimeout, at most 4096 bytes; a streaming port
// (Stream) hands over what has arrived at most every kStreamBatchMs (40 ms) instead,
// however the line pauses, for a device that sends without end (a weighing indicator), or,
// watching for gaps (WatchGaps), every burst as it comes. A chunked port is
// read on a thread of its own; a streaming port on the owner's thread (the user-interface
// thread), woken by the device only for the first bytes after a pause. Either way every
// chunk reaches the owner's thread as a queued ReceiveData signal, so a chunk is still
// delivered while a handler of the same port waits in a modal box (a nested event loop),
// in the order read.
//
// A streaming port also says where the line paused, which its chunks do not show: a
// handler reads PauseMs() for the quiet before its chunk, and once the line has been quiet
// for a while after bytes the port delivers an empty chunk (see Stream).
//
// A ReceiveData handler may stop its own port and start it again (with other settings):
// chunks of the earlier opening are never delivered after that.
//
// No software flow control: XON/XOFF would swallow the bytes 11h and 13h, which occur in
// packed-BCD weights and in the control boxes' commands. DTR and RTS are raised where
// the device has them.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>

class QThread;

enum class TParity { None, Odd, Even, Mark, Space };
enum class TStopBits { One, OnePointFive, Two };

namespace comm_detail {
class Reader;
class StreamPort;
struct Inbox;
}

// The device a port name stands for: "COMn" and "\\.\COMn" (any letter case) are the
// n-th serial port, /dev/ttyS<n-1>; any other name is used as it is, after the "\\.\"
// prefix ("\\.\/dev/ttyUSB0" and "/dev/ttyUSB0" are the same device).
QString SerialDevicePath(const QString& commName);
// A port as the station names it to people: the configured name and the device it opens,
// "COM1 (/dev/ttyS0)"; a name that is the device path itself once ("/dev/ttyUSB0").
QString SerialPortName(const QString& commName);
// The lock file Qt's serial port takes for a device ("/var/lock/LCK..pts_3" for /dev/pts/3,
// in the first of its lock folders that has the file or may be written); empty when no
// folder will do. A port opens only while no live program that holds the device has it:
// a lock file of a program that is gone, or of one that no longer holds the device (a
// terminal of the same name in another container, say), is removed at StartComm.
QString SerialLockFilePath(const QString& devicePath);

class TComm : public QObject {
  Q_OBJECT
 public:
  explicit TComm(QObject* parent = nullptr);
  ~TComm() override;

  QString CommName;
  int BaudRate = 9600;
  TParity Parity = TParity::None;
  int ByteSize = 8;
  TStopBits StopBits = TStopBits::One;
  // Milliseconds of quiet on the line that end a chunk; 0 or less delivers every read
  // at once.
  int ReadIntervalTimeout = 100;
  // True: a stream of bytes without chunks of its own (frames sent back to back). The
  // first bytes after a pause are read and delivered at once; after each read the port
  // reads again kStreamBatchMs later, so a steady stream arrives in one chunk per period.
  // When the line has been quiet for max(ReadIntervalTimeout, kStreamBatchMs) ms after
  // bytes, the port delivers an empty chunk, once per quiet spell, with PauseMs() the
  // quiet so far: a handler holding part of a frame learns that the line paused without
  // waiting for the next bytes. Takes effect at StartComm.
  bool Stream = false;
  static constexpr int kStreamBatchMs = 40;
  // A streaming port that tells every gap of GapMs() on the line: it reads the bytes as
  // they come instead of in batches, and once the line has been quiet for GapMs() after
  // bytes (the device's queue found empty then) it delivers an empty chunk with PauseMs()
  // the quiet; the next bytes carry that quiet as their PauseMs(). Only a quiet the port
  // has seen is told: a PauseMs() is never longer than the line was quiet. For frames that
  // only the quiet between them tells apart; it costs a wake-up for every burst of bytes.
  // Takes effect at StartComm.
  bool WatchGaps = false;
  // The gap a port that watches for gaps tells: three characters' time at the line's
  // settings (start bit, data bits, parity, stop bits), at least kMinGapMs.
  int GapMs() const;
  static constexpr int kMinGapMs = 2;

  // Opens the device with the fields above (an open port is closed and opened again).
  // False when it cannot be opened or a setting is refused; ErrorString() says which
  // device and why, in words for the error log.
  bool StartComm();
  // Closes the port; chunks read but not yet delivered are dropped. Harmless when closed.
  void StopComm();
  bool IsOpen() const;
  QString ErrorString() const;
  // After a StartComm that succeeded with a setting the system cannot make exactly
  // (1.5 stop bits, opened with 2): what was changed, for the error log; else empty.
  QString OpenNote() const;

  // Writes the bytes and returns once they have left the program (written to the
  // device and drained). False when the port is closed or the write fails.
  bool WriteCommData(const char* data, quint16 size);
  // Discards the input that has not been delivered yet: the device's receive queue,
  // the bytes of a chunk being gathered and chunks queued for delivery. Returns at once;
  // a chunked port's thread carries the purge out right after and before any later call
  // on the port, so the reply to a command written after the purge is never discarded
  // (bytes that arrive in that moment between are discarded too). A streaming port
  // empties the device's queue at once.
  void PurgeIn();

  // While a ReceiveData handler runs: how long the line had been quiet before its chunk, in
  // milliseconds, as a streaming port measures it (from the last read that found bytes, or
  // from StartComm, to the read that found these after a quiet spell); for an empty chunk
  // the quiet so far. 0 for a chunk that followed the bytes before it within a batch
  // period, on a chunked port and outside a handler.
  int PauseMs() const { return pauseMs_; }
  // While a ReceiveData handler runs: how long its chunk waited between its read and its
  // delivery (the owner's thread busy, or a modal box open meanwhile), in milliseconds on
  // the monotonic clock; 0 outside a handler.
  qint64 WaitedMs() const { return waitedMs_; }

  // For a caller that blocks the owner's thread for a while (a database waiting for a
  // lock) and calls this now and then meanwhile: delivers at once, in order and to
  // ReceiveData's handlers as usual, every chunk already read and not yet delivered: first
  // those queued for delivery, then, on a streaming port, what the device holds now (read
  // as the next batch would read it). The queued deliveries that run later find them
  // delivered: nothing is delivered twice or out of order. A chunked port's chunk still
  // being gathered (the line not yet quiet) waits for its quiet period. Runs no event loop:
  // nothing else (timers, other ports, clicks) runs inside it. Harmless on a closed port.
  void DeliverPendingNow();

 signals:
  // One chunk, on the owner's thread (empty on a streaming port: the line went quiet).
  void ReceiveData(const QByteArray& chunk);
  // The open device failed (unplugged, gone): it is read no more; ErrorString() says which
  // and why. On the owner's thread, once per opening.
  void Failed();

 private:
  friend class comm_detail::Reader;
  friend class comm_detail::StreamPort;
  // Any thread: queues a chunk of an opening (its generation) for delivery on the owner's.
  void Enqueue(const QByteArray& chunk, quint64 generation, int pauseMs);
  // Delivers the oldest chunk queued; false when none was.
  bool DeliverNext();
  void DeliverFailure(const QString& why, quint64 opening);
  void SetClosedWithError(const QString& error);

  QThread* thread_ = nullptr;
  comm_detail::Reader* reader_ = nullptr;     // a chunked port, on its thread
  comm_detail::StreamPort* stream_ = nullptr;  // a streaming port, on the owner's thread
  quint64 generation_ = 0;  // chunks of another generation were read before a purge
  quint64 opening_ = 0;     // StartComm calls so far
  std::unique_ptr<comm_detail::Inbox> inbox_;  // chunks read, in order, not yet delivered
  int pauseMs_ = 0;         // PauseMs() of the chunk being delivered
  qint64 waitedMs_ = 0;     // WaitedMs() of the chunk being delivered
  QString error_;
  QString note_;
};
