#pragma once
// The weighing indicators of the weighing screen: the steps of reading them that need no
// screen (the frame reader, the weight parse, the line settings text of a port) and the
// live weight's absence. Each indicator's state is an IndicatorChannel; the ports
// (StationPorts.h) read them and the screen's WeightDisplays shows them.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

#include "platform/serial/Comm.h"
#include "shell/dmpas.h"

namespace czyw {

// The time a date-time holds before it is first set: day zero of the stored date-times
// (1899-12-30 00:00), so the whole seconds since it are very many, never 0.
QDateTime ZeroDateTime();

// Without a reading for this long an indicator has no weight on the screen.
constexpr int kIndicatorSilenceMs = 2000;

// One indicator's frames, read from its byte stream. Bytes are appended as they arrive,
// in any split. A frame is the start marker (StartTag), SpaceNumber skipped bytes,
// ValidNumber weight bytes and a tail: the bytes after the weight bytes up to the next
// marker, or up to a pause on the line. A frame is whole only when its tail has the length
// of the indicator's other frames: a byte lost or added on the line changes it. The length
// is learned from the stream: until two frames in a row have the same tail, no frame is a
// reading. Bytes before a marker are dropped.
//
// A marker inside the skipped and weight bytes: of an ASCII frame (unless the marker is a
// character a weight is written with) it cuts the frame short and begins the next one; in
// packed-BCD digits it is data, so the tail is looked for only after the weight bytes.
// A frame that fails (cut short, too short before a pause, no number, a tail of another
// length) is no reading; the next frame begins at the marker that ended it.
//
// A pause of at least max(TimeOut, kMinPauseMs) ms ends the frame held (a frame never spans
// a pause): the first marker after a pause begins a frame, which puts packed-BCD frames
// whose digits hold the marker's value back on their boundary. Back-to-back BCD frames
// without a pause and with the marker's value among their digits cannot be told apart.
class IndicatorFrameReader {
 public:
  // The shortest pause on the line that ends a frame, whatever the port's TimeOut.
  static constexpr int kMinPauseMs = 20;
  // The longest tail while its length is still being learned.
  static constexpr int kMaxTail = 256;

  // The weight texts of the frames these bytes prove whole, in order (ParseIndicatorFrame).
  // `pauseMs`: how long the line had been quiet before them (the port's PauseMs()); a pause
  // of max(block's TimeOut, kMinPauseMs) or more ends the frame held before they are added.
  // No bytes at all says the line has gone quiet: the frame held is ended.
  QStringList Add(const char* data, qsizetype size, const TPortBlock& block, int decimals, int pauseMs = 0);
  // Forgets the bytes held and the learned length: the next frames are learned anew.
  void Clear();
  // Bytes held for a frame not yet ended.
  qsizetype Pending() const { return pending_.size(); }
  // The tail length learned, -1 while it is not.
  int TailLength() const { return learned_; }
  // Frames that failed since the last reading.
  int FailuresInRow() const { return failures_; }
  // True once per run of failed frames, when its second failure came; reading it resets it
  // (the caller logs the run).
  bool TakeFailureRun() {
    const bool run = failureRun_;
    failureRun_ = false;
    return run;
  }

 private:
  void Judge(const char* frame, qsizetype size, const TPortBlock& block, int decimals, QStringList& out);
  void Fail();

  QByteArray pending_;      // from the marker of the frame being gathered, when any
  qsizetype searched_ = 0;  // bytes of pending_ already searched for the marker that ends it
  int learned_ = -1;        // the tail length of a whole frame
  int previous_ = -1;       // while learning: the tail of the frame before
  int failures_ = 0;
  bool failureRun_ = false;
};

// The live weight of an indicator between readings.
struct LiveWeightState {
  // The last reading, or the opening of the port while there has been none.
  QDateTime since = ZeroDateTime();
  // No weight is shown: no reading since the port opened, the line silent for
  // kIndicatorSilenceMs, or a port that could not be opened.
  bool noReading = false;
  // The silence (or the failed port) is in the error log; its end goes there too.
  bool logged = false;
};
// What a display shows while its indicator gives no reading: no number, so whatever reads
// the display as the live weight finds none (never a weight of 0).
inline const QString kNoReadingText = QStringLiteral("---");
// The display text is that of no reading.
bool ShowsNoReading(const QString& displayText);
// What the operator is told when a weight is to be taken without a reading.
inline const QString kNoReadingMessage = QStringLiteral("仪表无数据，请检查仪表和串口！");

// Whole seconds between two times, whichever comes first (the fraction dropped).
qint64 WholeSecondsBetween(const QDateTime& a, const QDateTime& b);

// The weight text of a frame's weight bytes read with a port block's frame format and
// `decimals` (0 to 5; more count as 5), or no result when they hold no number. ASCII
// digits (sent backwards when Serial is false) or packed BCD (the first three bytes, least
// significant first); blanks around are dropped, blanks and zero bytes inside ignored. The
// number is held as a 32-bit float before it is formatted "%8.<decimals>f"; a text without
// "." is divided by 10 to the power of the decimals.
std::optional<QString> ParseIndicatorFrame(const unsigned char* weight, int count, const TPortBlock& block,
                                           int decimals);

// A port's line settings text "baud,parity,data bits,stop bits". Items are the texts
// between commas, untrimmed; an item without the comma that ends it is empty, except the
// stop bits, which are the whole rest after the third comma. Parity is compared without
// regard to letter case; data bits must be exactly "5" to "8", stop bits "1", "1.5" or
// "2". An item that is none of these leaves the port's setting as it was.
struct ProtoclSettings {
  int baudRate = -1;  // -1 when the text before the first comma is no whole number
  std::optional<TParity> parity;
  std::optional<int> byteSize;
  std::optional<TStopBits> stopBits;
};
ProtoclSettings ParseProtocl(const QString& protocl);
// Sets the baud rate and the settings the text names on the port.
void ApplyProtocl(const ProtoclSettings& settings, TComm& comm);

}  // namespace czyw
