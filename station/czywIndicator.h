#pragma once
// The weighing indicators of the weighing screen: the steps of reading them that need no
// screen (the frame reader, the weight parse, the line settings text of a port) and the
// live weight's absence. Each indicator's state is an IndicatorChannel; the ports
// (StationPorts.h) read them and the screen's WeightDisplays shows them.
#include <QByteArray>
#include <QList>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

#include "platform/serial/Comm.h"
#include "platform/serial/PortBlock.h"

namespace czyw {

// The time a date-time holds before it is first set: day zero of the stored date-times
// (1899-12-30 00:00), so the whole seconds since it are very many, never 0.
QDateTime ZeroDateTime();

// Without a reading for this long an indicator has no weight on the screen.
constexpr int kIndicatorSilenceMs = 2000;
// Bytes that keep coming this long without a whole frame: no weight either.
constexpr int kGarbledMs = 300;

// One indicator's frames, read from its byte stream. Bytes are appended as they arrive,
// in any split. A frame is the start marker (StartTag), SpaceNumber skipped bytes,
// ValidNumber weight bytes and a tail: the bytes after the weight bytes up to the next
// marker, or up to a quiet on the line. A frame counts only with everything the indicator's
// frames have shown it carries (its Shape); when unsure, no reading:
// - the tail's length: a byte lost or added on the line changes it;
// - the tail's fixed bytes (ETX, CR, LF) at their places;
// - in ASCII frames whose tail ends in fixed bytes, whether the two characters before them
//   are check characters: the exclusive-or of the frame's bytes between the marker and them,
//   as two hexadecimal digits. Once they have matched they are required on this port until
//   it is opened again (Clear): a frame with a changed byte is damaged, however many come.
//   A port whose check characters have never matched reads without them (ReadsWithoutCheck).
// A frame that fails any of these is no reading. Bytes before a marker are dropped.
//
// The shape is learned from frames in a row that agree: at the opening two (kLearn), or
// kLearnUnchecked where the tail has room for check characters that do not match (such a
// line is more likely a checked one whose frames are damaged). Damage never teaches: what
// has been learned changes only after a silence, the line quiet for kIndicatorSilenceMs (an
// indicator replaced or set to another frame goes quiet first; Silence, or a pause that
// long). After a silence, frames of the known shape read at once; another shape is taught
// only by kRelearn frames in a row that agree, each with a sure boundary, and on a port
// whose check characters have matched only by frames whose check characters match; the
// first reading after the silence ends the chance. A shape taught stays known: frames of any
// shape the port has shown since its opening read (where check characters have matched, of
// one with them), so an indicator's frames read again at once when damage that looked like
// a new shape after a silence ends. Without a silence, a frame of another shape is
// damaged, with one exception, a shape that carries more: a port whose check
// characters never matched takes a shape whose check characters match from kLearn frames in
// a row, as at the opening (the first frames of the line had noise after them).
//
// A marker inside the skipped and weight bytes: of an ASCII frame (unless the marker is a
// character a weight is written with) it cuts the frame short and begins the next one; in
// packed-BCD digits it is data, so the tail is looked for only after the weight bytes.
// A frame that fails (cut short, too short before a quiet, no number, a tail of another
// shape) is no reading; the next frame begins at the marker that ended it.
//
// Failures are counted in frames, but a lost byte counts once: it leaves its frame a byte
// short (or two frames as one less a byte), and the reader may then read a frame from inside
// the next one while it finds its way back; failed frames that begin within two frames' length
// less one byte of the start of such a failure, with no quiet between, count with it.
//
// A quiet on the line (a pause of at least the quiet time) ends the frame held: a frame
// never spans a quiet. Where the marker's value may be data (packed BCD), a whole frame can
// still stand on the wrong boundary (12.02 = 02 02 12 00 read from its second byte is
// 02 12 00 02 = 200.12), so such a frame is a reading only when its boundary is sure:
// either it stands alone between two quiets (its marker the first byte after one, its last
// byte the last before the next: an indicator's frame arrives in one piece at the line
// rate), or no other boundary fits the bytes, that is no marker among its skipped and
// weight bytes begins a frame of the same length whose weight is a number and whose next
// marker follows in its place, and the frame after it is whole, and the bytes before it end
// as a frame ends (in the fixed end of the tail, such as CR: 02 02 16 16 13 0D, a digit
// doubled in 1316.02, holds 02 16 16 13 0D = 1316.16 after its first byte). Where the tail has
// no fixed byte, only the marker marks the boundary: a frame back to back is read only when
// neither its digits nor those of the frames before and after it hold the marker's value (a
// stray byte before a digit 02 makes 02 95 34 34 | 02 95 34 02 of 02 95 34 02: every
// boundary fits), and the frame after it has ended. That is judged on the bytes alone, as if
// there were no quiets (a buffered line may seem to pause inside a frame), so it may wait for
// the next frame's bytes; at a quiet, a boundary the bytes cannot rule out counts as fitting. A frame with more than one boundary is no reading
// and fails as ambiguous.
class IndicatorFrameReader {
 public:
  // The shortest pause on the line that ends a frame, when the caller gives no quiet time.
  static constexpr int kMinPauseMs = 20;
  // The longest tail.
  static constexpr int kMaxTail = 256;
  // Frames in a row that agree and teach a shape: at the opening; at the opening where the
  // tail has room for check characters that do not match; after a silence (or, on a port
  // whose check characters never matched, a shape whose check characters match).
  static constexpr int kLearn = 2;
  static constexpr int kLearnUnchecked = 4;
  static constexpr int kRelearn = 4;

  // Why the last frame that failed is no reading.
  enum class Damage { None, CutShort, NoNumber, OtherShape, CheckMismatch, Ambiguous };

  // True where the marker's value may stand among a frame's skipped or weight bytes (packed
  // BCD, or a marker that is a character a weight is written with): such frames need the
  // quiet between them to be told apart when their digits hold the marker's value.
  static bool MarkerMayBeData(const TPortBlock& block);

  // The weight texts of the frames these bytes prove whole, in order (ParseIndicatorFrame).
  // `pauseMs`: how long the line had been quiet before them (the port's PauseMs());
  // `quietMs`: the pause that counts as a quiet between frames (the port's GapMs() where it
  // watches for gaps); -1: max(block's TimeOut, kMinPauseMs). A quiet ends the frame held
  // before the bytes are added. No bytes at all says the line has gone quiet.
  QStringList Add(const char* data, qsizetype size, const TPortBlock& block, int decimals, int pauseMs = 0,
                  int quietMs = -1);
  // Forgets everything, as at the port's opening: the next frames are learned anew.
  void Clear();
  // The line has been quiet for kIndicatorSilenceMs (a pause that long before bytes says the
  // same): the bytes held are dropped, and the next frames may teach another shape.
  void Silence();
  // Bytes held for a frame not yet ended.
  qsizetype Pending() const { return pending_.size(); }
  // The tail length learned, -1 while it is not.
  int TailLength() const { return learnedShape_.tail; }
  // The frames learned have room for check characters that do not match: they are read
  // without them.
  bool ReadsWithoutCheck() const {
    return learnedShape_.tail >= 0 && learnedShape_.checkAt >= 0 && !learnedShape_.checked;
  }
  // Damaged frames since the last reading (a lost byte counts once, see above; frames that
  // cannot be told apart are not damaged and not counted).
  int FailuresInRow() const { return failures_; }
  // Frames that failed since the opening, of any kind.
  qint64 FailedFrames() const { return failedFrames_; }
  // Why the last one failed.
  Damage LastDamage() const { return damage_; }
  // Check characters have matched on this port since its opening: they are required.
  bool Checked() const { return checkedPort_; }
  // The last frame that failed, or that could not teach the length, stood where more than
  // one boundary may fit the bytes.
  bool LastFailureAmbiguous() const { return ambiguous_; }

 private:
  enum class Verdict { Reading, Learning, Failed, Wait };
  // A quiet: the bytes held belong to no frame after it.
  void Quiet();
  // What a frame's tail shows: its length, its fixed bytes and its check characters.
  struct Shape {
    int tail = -1;
    QByteArray fixed;      // per tail byte: the fixed byte there (ETX, CR, LF), or 0
    int checkAt = -1;      // the place of the check characters in the tail; -1: no room
    bool checked = false;  // they match
    bool operator==(const Shape& other) const {
      return tail == other.tail && fixed == other.fixed && checkAt == other.checkAt && checked == other.checked;
    }
    bool operator!=(const Shape& other) const { return !(*this == other); }
  };
  static Shape ShapeOf(const char* frame, qsizetype size, const TPortBlock& block);
  // The frame of `size` bytes at `frame` carries all the learned shape requires: its tail's
  // length, its fixed bytes, and its check characters where the line carries them.
  bool Carries(const char* frame, qsizetype size, const TPortBlock& block) const;
  static bool Carries(const Shape& shape, const char* frame, qsizetype size, const TPortBlock& block);
  // The frame has a shape the port has shown since its opening (on a port whose check
  // characters have matched, one with them) other than the learned one: that one becomes it.
  bool KnownShape(const char* frame, qsizetype size, const TPortBlock& block);
  int LongestKnownTail() const;
  // Judges the frames held, in order, while their ends (and where needed the bytes that
  // decide their boundary) are there; `atQuiet`: no more bytes come before a quiet.
  void Process(const TPortBlock& block, int decimals, bool atQuiet, QStringList& out);
  Verdict Judge(qsizetype start, qsizetype end, const TPortBlock& block, int decimals, bool alone, bool atQuiet,
                QStringList& out);
  // Whether a frame of the learned length other than the one at `start` fits the bytes
  // from a marker among its skipped and weight bytes (Fit), or, with `nextToo`, the frame
  // after it is not whole; Wait while the bytes cannot tell yet.
  enum class Others { None, Fit, Wait };
  Others OtherBoundary(qsizetype start, const TPortBlock& block, bool atQuiet, bool nextToo) const;
  // The frame from `start` to `end` of pending_ failed.
  void Fail(const TPortBlock& block, qsizetype start, qsizetype end, Damage damage);
  // A whole frame of another shape than the one learned, or while none is: it fails, is
  // learning, or has taught its shape (Reading: it is judged as any frame of that shape).
  Verdict Teach(const TPortBlock& block, qsizetype start, qsizetype end, bool sure);
  // Where the tail has no fixed byte: the frame at `start` and the frame after it hold no
  // marker among their skipped and weight bytes, and the frame after it is whole (Wait while
  // its bytes are not there).
  Others NoMarkerNear(qsizetype start, const TPortBlock& block, bool atQuiet) const;
  // The bytes before the frame at `start` (since the last quiet) end as a frame ends: in the
  // fixed end of the learned tail where it has one, else without the marker's value among
  // them; none at all after a quiet.
  bool EndsBefore(qsizetype start, const TPortBlock& block) const;
  // prior_ becomes the last `keep` bytes of itself followed by the `size` bytes at `data`.
  void KeepPrior(const char* data, qsizetype size, qsizetype keep);

  // The weight bytes of the last reading and its text: a steady weight comes frame after
  // frame, and is parsed and formatted once (with the format and decimals it was read with).
  bool SameAsLastReading(const char* frame, const TPortBlock& block, int decimals) const;
  QByteArray lastWeightBytes_;
  QString lastText_;
  int lastDecimals_ = -1;
  int lastFormat_ = -1;

  QByteArray pending_;      // from the marker of the frame being gathered, when any
  QByteArray prior_;        // the last bytes before pending_ since the last quiet (a frame's head at most)
  qint64 offset_ = 0;       // the place of pending_'s first byte in the stream
  qint64 received_ = 0;     // the bytes of the stream so far
  qsizetype searched_ = 0;  // bytes of pending_ already searched for the marker that ends it
  bool quietSeen_ = false;  // a quiet came and no bytes since
  bool afterQuiet_ = false;  // pending_'s first byte, a marker, was the first after a quiet
  Shape learnedShape_;      // the tail of a whole frame as learned (its length -1: none yet)
  static constexpr int kKnownShapes = 4;
  QList<Shape> known_;      // the shapes taught since the opening, the latest last
  Shape otherShape_;        // another shape than the learned one, of the frames just before
  int otherInRow_ = 0;      // frames in a row with that shape and a sure boundary
  bool checkedPort_ = false;  // check characters have matched since the opening
  bool mayTeach_ = true;    // since the opening or a silence, no reading yet
  int failures_ = 0;
  qint64 failedFrames_ = 0;
  Damage damage_ = Damage::None;
  qint64 counted_ = 0;      // where the failed frame last counted began, in the stream
  bool lostByte_ = false;   // it had the length a lost byte leaves
  bool quietSinceFailure_ = false;
  bool ambiguous_ = false;
};

// The live weight of an indicator between readings.
struct LiveWeightState {
  // The last reading, or the opening of the port while there has been none.
  QDateTime since = ZeroDateTime();
  // No weight is shown: no reading since the port opened, the line silent for
  // kIndicatorSilenceMs, or a port that could not be opened.
  bool noReading = false;
  // The silence (or the failed port) is told and in the error log; its end goes there too.
  bool logged = false;
  // Told, but as a repeat within the minute only counted, not written: nor is its end.
  bool unlogged = false;
  // The spell without a reading is one of damaged frames, or of frames that cannot be told
  // apart, while bytes come (told and logged).
  bool garbled = false;
  // The last bytes from the port (never, before the first).
  QDateTime bytes = ZeroDateTime();
  // The first bytes since the last reading (or the opening); null while none came.
  QDateTime unread;
  // While a spell of damaged frames lasts: when it was last told (its beginning or its last
  // line a minute later) and the reader's failed frames then.
  QDateTime damageTold;
  qint64 damageFrames = 0;
};
// A failure of the live weight that may come again and again (frames that keep failing, a
// silence): a flickering line must not fill the error log. A spell is written when none was
// for a minute; a repeat within the minute is only counted, and the next line says how often
// it came since the last one (or a line of its own says so once the minute is over).
class RepeatedFailureLog {
 public:
  static constexpr int kIntervalMs = 60000;
  // A spell begins at `now`: true when it is to be written, `*since` then the spells that
  // came since the last line without being written. A clock set back counts as time gone by.
  bool Begins(const QDateTime& now, int* since);
  // True once a minute has passed since the last line while spells were only counted: a
  // line is due for them, `*count` their number.
  bool Due(const QDateTime& now, int* count);
  int Unwritten() const { return unwritten_; }

 private:
  QDateTime last_;  // the last line written; null: none
  int unwritten_ = 0;
};

// What a display shows while its indicator gives no reading: no number, so whatever reads
// the display as the live weight finds none (never a weight of 0).
inline const QString kNoReadingText = QStringLiteral("---");
// The display text is that of no reading.
bool ShowsNoReading(const QString& displayText);
// What the operator is told when a weight is to be taken without a reading.
inline const QString kNoReadingMessage = QStringLiteral("仪表无数据，请检查仪表和串口！");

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
