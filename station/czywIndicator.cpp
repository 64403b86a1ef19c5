#include "station/czywIndicator.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <utility>

#include "platform/text/Convert.h"
#include "platform/text/Format.h"

namespace czyw {

bool ShowsNoReading(const QString& displayText) { return displayText.trimmed() == kNoReadingText; }

QDateTime ZeroDateTime() { return QDateTime(QDate(1899, 12, 30), QTime(0, 0)); }

bool RepeatedFailureLog::Begins(const QDateTime& now, int* since) {
  if (!last_.isNull() && qAbs(last_.msecsTo(now)) < kIntervalMs) {
    ++unwritten_;
    return false;
  }
  if (since) *since = unwritten_;
  unwritten_ = 0;
  last_ = now;
  return true;
}

bool RepeatedFailureLog::Due(const QDateTime& now, int* count) {
  if (unwritten_ == 0 || qAbs(last_.msecsTo(now)) < kIntervalMs) return false;
  if (count) *count = unwritten_;
  unwritten_ = 0;
  last_ = now;
  return true;
}

namespace {
// The text as a number that a 32-bit float holds; false when it is no number or out of
// the float's range.
bool ReadSingle(const QString& text, float& out) {
  double v = 0;
  if (!TryStrToFloat(text, v) || std::fabs(v) > double(FLT_MAX)) return false;
  out = float(v);
  return true;
}
}  // namespace

namespace {
// The number of a frame's weight bytes before the decimals are applied, `*point` whether its
// text holds "."; no result when they hold no number.
std::optional<float> WeightNumber(const unsigned char* weight, int count, const TPortBlock& block, bool* point) {
  // The weight text by the storage format; any other format has none.
  QString text;
  if (block.StoreFormat == 0) {
    text.reserve(count);
    for (int i = 0; i < count; ++i) text += QChar(char16_t(weight[i]));
  } else if (block.StoreFormat == 1) {
    // Packed BCD, least significant byte first on the wire: the third, second and first
    // byte as two hexadecimal digits each.
    // A nibble above 9 is no decimal digit but damage: as a hexadecimal digit it could read
    // as a number still ("12E3" is 12000).
    static const char hex[] = "0123456789ABCDEF";
    for (int i = std::min(count, 3) - 1; i >= 0; --i) {
      if ((weight[i] >> 4) > 9 || (weight[i] & 0x0F) > 9) return std::nullopt;
      text += QLatin1Char(hex[weight[i] >> 4]);
      text += QLatin1Char(hex[weight[i] & 0x0F]);
    }
  } else {
    return std::nullopt;  // an empty text is no number
  }
  // Blanks off both ends; an ASCII weight sent backwards is turned round.
  text = Trim(text);
  if (!block.Serial && block.StoreFormat == 0) std::reverse(text.begin(), text.end());
  // The number; failing that, the number without blanks and zero bytes. A text that is no
  // number is no reading (never a weight of 0).
  float value = 0;
  if (!ReadSingle(text, value)) {
    QString packed = text;
    packed.remove(QLatin1Char(' '));
    packed.remove(QChar(0));
    if (!ReadSingle(packed, value)) return std::nullopt;
  }
  if (point) *point = text.contains(QLatin1Char('.'));
  return value;
}

// The weight text of a number read from weight bytes.
QString WeightText(float value, bool point, int decimals) {
  // A text without a point carries the decimals in its digits.
  const int d = std::clamp(decimals, 0, 5);
  if (!point) value = float(double(value) / std::pow(10.0, d));
  return Format(QStringLiteral("%8.%1f").arg(d), {double(value)});
}
}  // namespace

std::optional<QString> ParseIndicatorFrame(const unsigned char* weight, int count, const TPortBlock& block,
                                           int decimals) {
  bool point = false;
  const std::optional<float> value = WeightNumber(weight, count, block, &point);
  if (!value) return std::nullopt;
  return WeightText(*value, point, decimals);
}

namespace {
bool MayBeInWeight(char c) { return c == 0 || std::strchr("0123456789 +-.", c) != nullptr; }

// The marker, skipped and weight bytes of a frame.
qsizetype HeadLength(const TPortBlock& block) { return 1 + qsizetype(block.SpaceNumber) + block.ValidNumber; }

// What a reading's text depends on besides its weight bytes and decimals: the storage
// format and whether the bytes come backwards.
int ReadingFormat(const TPortBlock& block) { return block.StoreFormat << 1 | int(block.Serial); }

// The first marker among the skipped and weight bytes of the frame whose marker is at
// `frame`, or null.
const char* MarkerInHead(const char* frame, const TPortBlock& block) {
  return static_cast<const char*>(std::memchr(frame + 1, block.StartTag, size_t(HeadLength(block) - 1)));
}

// The number of the weight bytes of the frame whose marker is at `frame` (see WeightNumber).
std::optional<float> FrameNumber(const char* frame, const TPortBlock& block, bool* point = nullptr) {
  return WeightNumber(reinterpret_cast<const unsigned char*>(frame) + 1 + block.SpaceNumber, block.ValidNumber, block,
                      point);
}

// The frame whose marker is at `frame` has a number for its weight (its text is formatted
// only for a reading).
bool FrameHasNumber(const char* frame, const TPortBlock& block) { return FrameNumber(frame, block).has_value(); }

// The bytes that end a frame and stay the same from frame to frame: ETX, CR, LF.
bool IsFixedByte(char c) { return c == '\x03' || c == '\r' || c == '\n'; }

// The fixed bytes that end a tail (of a Shape's `fixed`).
QByteArray FixedEnd(const QByteArray& fixed) {
  qsizetype end = fixed.size();
  while (end > 0 && fixed[end - 1] != '\0') --end;
  return fixed.mid(end);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The two characters at `head + checkAt` of the frame at `frame` are the exclusive-or of its
// bytes between the marker and them, as two hexadecimal digits.
bool CheckMatches(const char* frame, qsizetype head, int checkAt) {
  const qsizetype at = head + checkAt;
  const int high = HexDigit(frame[at]), low = HexDigit(frame[at + 1]);
  if (high < 0 || low < 0) return false;
  unsigned char x = 0;
  for (qsizetype i = 1; i < at; ++i) x ^= static_cast<unsigned char>(frame[i]);
  return x == (high << 4 | low);
}
}  // namespace

IndicatorFrameReader::Shape IndicatorFrameReader::ShapeOf(const char* frame, qsizetype size, const TPortBlock& block) {
  const qsizetype head = HeadLength(block);
  Shape shape;
  shape.tail = int(size - head);
  shape.fixed = QByteArray(shape.tail, '\0');
  for (int i = 0; i < shape.tail; ++i)
    if (IsFixedByte(frame[head + i])) shape.fixed[i] = frame[head + i];
  // The check characters of an ASCII frame stand before the fixed bytes that end its tail; a
  // tail without such an end has none.
  const int end = shape.tail - int(FixedEnd(shape.fixed).size());
  if (block.StoreFormat == 0 && end >= 2 && end < shape.tail) {
    shape.checkAt = end - 2;
    shape.checked = CheckMatches(frame, head, shape.checkAt);
  }
  return shape;
}

bool IndicatorFrameReader::Carries(const Shape& shape, const char* frame, qsizetype size, const TPortBlock& block) {
  const qsizetype head = HeadLength(block);
  if (size - head != shape.tail) return false;
  for (int i = 0; i < shape.tail; ++i)
    if (shape.fixed[i] != '\0' && frame[head + i] != shape.fixed[i]) return false;
  return !shape.checked || CheckMatches(frame, head, shape.checkAt);
}

bool IndicatorFrameReader::Carries(const char* frame, qsizetype size, const TPortBlock& block) const {
  return Carries(learnedShape_, frame, size, block);
}

bool IndicatorFrameReader::KnownShape(const char* frame, qsizetype size, const TPortBlock& block) {
  for (const Shape& shape : known_) {
    if (shape == learnedShape_ || (checkedPort_ && !shape.checked) || !Carries(shape, frame, size, block)) continue;
    learnedShape_ = shape;
    return true;
  }
  return false;
}

bool IndicatorFrameReader::MarkerMayBeData(const TPortBlock& block) {
  return block.StoreFormat != 0 || MayBeInWeight(char(block.StartTag));
}

void IndicatorFrameReader::Clear() { *this = IndicatorFrameReader(); }

int IndicatorFrameReader::LongestKnownTail() const {
  int longest = learnedShape_.tail;
  for (const Shape& shape : known_) longest = std::max(longest, shape.tail);
  return longest;
}

void IndicatorFrameReader::Quiet() {
  pending_.clear();
  prior_.clear();
  searched_ = 0;
  afterQuiet_ = false;
  quietSeen_ = true;
  quietSinceFailure_ = true;
}

void IndicatorFrameReader::Silence() {
  Quiet();
  otherShape_ = Shape();
  otherInRow_ = 0;
  failures_ = 0;
  ambiguous_ = false;
  mayTeach_ = true;
}

void IndicatorFrameReader::Fail(const TPortBlock& block, qsizetype start, qsizetype end, Damage damage) {
  otherShape_ = Shape();  // a shape is taught by frames in a row
  otherInRow_ = 0;
  ambiguous_ = damage == Damage::Ambiguous;
  damage_ = damage;
  // Frames that cannot be told apart are not damaged: the indicator sends well (its digits
  // hold the marker), so they are not counted in the run of damaged frames.
  if (ambiguous_) {
    ++failedFrames_;
    return;
  }
  // A byte lost leaves a frame one byte short, or two frames as one less a byte, or (where
  // the marker may be data) a frame that runs from the damaged one's marker over the next
  // one's to a digit of the marker's value; the reader may then read a frame from inside the
  // next one while it finds its way back: a failure that begins within two frames' length
  // less one byte of such a failure, with no quiet between, is the same damage.
  const qint64 frame = HeadLength(block) + std::max(learnedShape_.tail, 0);
  const qint64 size = end - start;
  const bool lostByte = size == frame - 1 || size == 2 * frame - 1 ||
                        (size >= frame && size < 2 * frame - 1 && pending_[start + frame - 1] == char(block.StartTag));
  const qint64 begins = offset_ + start;
  if (failures_ > 0 && begins == counted_) {
    lostByte_ = lostByte;  // counted already, before its end came (its tail outgrew the learned length)
    return;
  }
  ++failedFrames_;
  if (failures_ > 0 && !quietSinceFailure_ && lostByte_ && begins - counted_ <= 2 * frame - 1) return;
  ++failures_;
  counted_ = begins;
  lostByte_ = lostByte;
  quietSinceFailure_ = false;
}

IndicatorFrameReader::Verdict IndicatorFrameReader::Teach(const TPortBlock& block, qsizetype start, qsizetype end,
                                                          bool sure) {
  const Shape shape = ShapeOf(pending_.constData() + start, end - start, block);
  const bool known = learnedShape_.tail >= 0;
  // At the opening every shape may be learned; after a silence another one, but where check
  // characters have matched only one whose check characters match; without a silence only
  // that, on a port whose check characters never matched. Anything else is damage.
  const bool may = !known || (mayTeach_ ? !checkedPort_ || shape.checked : !checkedPort_ && shape.checked);
  // Only the check characters differ from the learned shape: they do not match.
  const Damage damage = learnedShape_.checked && !shape.checked && shape.tail == learnedShape_.tail &&
                                shape.fixed == learnedShape_.fixed
                            ? Damage::CheckMismatch
                            : Damage::OtherShape;
  if (!sure) {
    // Where the boundary is not sure the frame teaches nothing and breaks the run.
    if (known) return Fail(block, start, end, damage), Verdict::Failed;
    otherShape_ = Shape();
    otherInRow_ = 0;
    ambiguous_ = true;
    return Verdict::Learning;
  }
  if (!may) return Fail(block, start, end, damage), Verdict::Failed;
  const int inRow = shape == otherShape_ ? otherInRow_ + 1 : 1;
  // A shape whose check characters match, on a port where none ever did, is taught without a
  // silence by as many frames as at the opening.
  const int needed = known ? (mayTeach_ ? kRelearn : kLearn)
                           : shape.checkAt >= 0 && !shape.checked ? kLearnUnchecked : kLearn;
  if (inRow < needed) {
    // At the opening nothing is known to fail; after that a frame of another shape is a
    // failure until its run has taught it.
    if (known) Fail(block, start, end, damage);
    otherShape_ = shape;
    otherInRow_ = inRow;
    return known ? Verdict::Failed : Verdict::Learning;
  }
  learnedShape_ = shape;
  checkedPort_ = checkedPort_ || shape.checked;
  if (!known_.contains(shape)) {
    if (known_.size() == kKnownShapes) known_.removeFirst();
    known_.append(shape);
  }
  return Verdict::Reading;
}

IndicatorFrameReader::Others IndicatorFrameReader::NoMarkerNear(qsizetype start, const TPortBlock& block,
                                                                 bool atQuiet) const {
  const char* bytes = pending_.constData();
  const qsizetype size = pending_.size();
  const qsizetype head = HeadLength(block);
  if (MarkerInHead(bytes + start, block)) return Others::Fit;
  const qsizetype next = start + head + learnedShape_.tail;
  if (next >= size) return Others::None;  // it ends at the quiet
  const qsizetype there = std::min(size, next + head) - next - 1;
  if (there > 0 && std::memchr(bytes + next + 1, block.StartTag, size_t(there))) return Others::Fit;
  // The frame after it whole: the marker after it in its place, or the quiet.
  const qsizetype after = next + head + learnedShape_.tail;
  if (after < size) return bytes[after] == char(block.StartTag) ? Others::None : Others::Fit;
  if (!atQuiet) return Others::Wait;
  return after == size ? Others::None : Others::Fit;
}

bool IndicatorFrameReader::EndsBefore(qsizetype start, const TPortBlock& block) const {
  const qsizetype want = HeadLength(block) - 1;
  QByteArray before = pending_.left(start).right(want);
  if (before.size() < want) before.prepend(prior_.right(want - before.size()));
  if (before.isEmpty()) return true;
  const QByteArray end = FixedEnd(learnedShape_.fixed);
  if (!end.isEmpty()) return before.endsWith(end.right(std::min(end.size(), before.size())));
  return !before.contains(char(block.StartTag));
}

IndicatorFrameReader::Others IndicatorFrameReader::OtherBoundary(qsizetype start, const TPortBlock& block,
                                                                 bool atQuiet, bool nextToo) const {
  const char marker = char(block.StartTag);
  const qsizetype head = HeadLength(block);
  const qsizetype length = head + learnedShape_.tail;
  const qsizetype size = pending_.size();
  const char* bytes = pending_.constData();
  // Whether a frame of the learned length at `at` fits the bytes there: its marker, a
  // number, no marker in its tail and the next marker in its place; Wait for bytes not there.
  auto fits = [&](qsizetype at) {
    if (at >= size) return Others::Wait;
    if (bytes[at] != marker) return Others::None;
    const qsizetype tailEnd = std::min(at + length, size);
    if (at + head < tailEnd && std::memchr(bytes + at + head, marker, size_t(tailEnd - at - head)))
      return Others::None;
    if (at + length < size && bytes[at + length] != marker) return Others::None;
    if (at + head <= size && !FrameHasNumber(bytes + at, block)) return Others::None;
    if (at + length <= size && !Carries(bytes + at, length, block)) return Others::None;
    return at + length >= size ? Others::Wait : Others::Fit;
  };
  const char* first = MarkerInHead(bytes + start, block);
  // The marker that ends the frame may be a digit of its own moved there by a byte doubled
  // or stray (02 95 34 34 02 for 234.95 = 02 95 34 02): the frame counts only when that
  // marker begins a frame's skipped and weight bytes, or the quiet follows the frame.
  if (!first) {
    if (!nextToo || start + length >= size || start + length + head <= size) return Others::None;
    return atQuiet ? Others::Fit : Others::Wait;
  }
  Others result = Others::None;
  for (qsizetype other = first - bytes; other < start + head; ++other) {
    if (bytes[other] != marker) continue;
    const Others f = fits(other);
    if (f == Others::Fit || (f == Others::Wait && atQuiet)) return Others::Fit;
    if (f == Others::Wait) result = Others::Wait;  // a later marker may fit with the bytes already there
  }
  if (result != Others::None || !nextToo) return result;
  // Its marker may be data, so the frame after it must be whole too (two damaged frames
  // side by side may leave a whole-looking frame between them); one that ends at the quiet
  // is.
  switch (fits(start + length)) {
    case Others::Fit: return Others::None;
    case Others::None: return Others::Fit;
    case Others::Wait: break;
  }
  if (!atQuiet) return Others::Wait;
  // At the quiet: nothing after it, or a next frame that ends at the quiet.
  return start + length >= size || start + 2 * length == size ? Others::None : Others::Fit;
}

IndicatorFrameReader::Verdict IndicatorFrameReader::Judge(qsizetype start, qsizetype end, const TPortBlock& block,
                                                          int decimals, bool alone, bool atQuiet,
                                                          QStringList& out) {
  const qsizetype head = HeadLength(block);
  const qsizetype size = end - start;
  // Cut short by the next marker or a quiet, or longer than any tail.
  if (size < head || size - head > kMaxTail) return Fail(block, start, end, Damage::CutShort), Verdict::Failed;
  const char* frame = pending_.constData() + start;
  const bool sameAsLast = SameAsLastReading(frame, block, decimals);
  // A weight that changed is parsed once, here; its text is formatted only for a reading.
  bool point = false;
  const std::optional<float> number = sameAsLast ? std::nullopt : FrameNumber(frame, block, &point);
  if (!sameAsLast && !number) return Fail(block, start, end, Damage::NoNumber), Verdict::Failed;
  if (learnedShape_.tail < 0 || (!Carries(frame, size, block) && !KnownShape(frame, size, block))) {
    // A frame teaches a shape only where its boundary is sure: where the marker may be data,
    // with no marker among its skipped and weight bytes, or, while nothing is known yet,
    // alone between quiets with none there that begins a frame of its own (02 02 21 51 11 0D
    // alone: a start byte doubled before 1151.21 and CR, or 5121.02 with two tail bytes?).
    // A frame read from the wrong boundary holds the true marker there, or ends at it with a
    // shorter tail, and the frame after it is on the true boundary: two such frames with one
    // tail never come in a row. Once a shape is known, a frame teaches another only without
    // a marker there, alone between quiets or not: a start byte doubled before the frame looks
    // the same as a stray byte after a frame of digits that begin with the marker
    // (02 02 21 43 00).
    const char* marker = MarkerInHead(frame, block);
    bool sure = !MarkerMayBeData(block) || !marker;
    if (!sure && alone && learnedShape_.tail < 0) {
      sure = true;
      for (const char* m = marker; m && m < frame + head; ++m)
        if (*m == char(block.StartTag) && pending_.constData() + end - m >= head && FrameHasNumber(m, block))
          sure = false;
    }
    const Verdict verdict = Teach(block, start, end, sure);
    if (verdict != Verdict::Reading) return verdict;
  }
  // Where the marker may be data, a frame alone between quiets is on its boundary; any
  // other is a reading only when no other boundary fits and, where only the marker marks the
  // boundary, no marker stands among its digits or those of the frame after it.
  if (!alone && MarkerMayBeData(block)) {
    Others others = OtherBoundary(start, block, atQuiet, true);
    if (others == Others::None && FixedEnd(learnedShape_.fixed).isEmpty()) others = NoMarkerNear(start, block, atQuiet);
    if (others == Others::None && !EndsBefore(start, block)) others = Others::Fit;
    switch (others) {
      case Others::Wait: return Verdict::Wait;
      case Others::Fit: return Fail(block, start, end, Damage::Ambiguous), Verdict::Failed;
      case Others::None: break;
    }
  }
  failures_ = 0;
  otherShape_ = Shape();
  otherInRow_ = 0;
  mayTeach_ = false;
  if (!sameAsLast) {
    lastText_ = WeightText(*number, point, decimals);
    lastWeightBytes_ = QByteArray(frame + 1 + block.SpaceNumber, block.ValidNumber);
    lastDecimals_ = decimals;
    lastFormat_ = ReadingFormat(block);
  }
  out << lastText_;
  return Verdict::Reading;
}

bool IndicatorFrameReader::SameAsLastReading(const char* frame, const TPortBlock& block, int decimals) const {
  return lastDecimals_ == decimals && lastFormat_ == ReadingFormat(block) &&
         lastWeightBytes_.size() == block.ValidNumber &&
         std::memcmp(lastWeightBytes_.constData(), frame + 1 + block.SpaceNumber, size_t(block.ValidNumber)) == 0;
}

void IndicatorFrameReader::KeepPrior(const char* data, qsizetype size, qsizetype keep) {
  // This runs after every chunk and every frame read: of bytes that only pass by, just the
  // few kept are copied.
  keep = std::max<qsizetype>(0, keep);
  if (size >= keep) {
    prior_ = QByteArray(data + size - keep, keep);
    return;
  }
  prior_.append(data, size);
  if (prior_.size() > keep) prior_.remove(0, prior_.size() - keep);
}

void IndicatorFrameReader::Process(const TPortBlock& block, int decimals, bool atQuiet, QStringList& out) {
  const char marker = char(block.StartTag);
  const qsizetype head = HeadLength(block);
  const qsizetype endFrom = MarkerMayBeData(block) ? head : 1;
  qsizetype start = 0;  // the marker of the frame being judged
  while (start < pending_.size()) {
    qsizetype end = pending_.indexOf(marker, std::max(searched_, start + endFrom));
    if (end < 0) {
      searched_ = pending_.size();
      if (atQuiet) {
        end = pending_.size();  // the quiet ends the frame
      } else {
        // A tail already longer than any: the frame fails without waiting for its end, and
        // nothing of it is kept. One longer than the learned length fails too (counted at
        // once), unless it may still be the next of a run of frames with another tail, but
        // it is kept to its end: it may teach a new length.
        const qsizetype tail = pending_.size() - start - head;
        if (tail > kMaxTail) {
          Fail(block, start, pending_.size(), Damage::CutShort);
          start = pending_.size();
        } else if (learnedShape_.tail >= 0 && tail > LongestKnownTail() && tail > otherShape_.tail) {
          Fail(block, start, pending_.size(), Damage::OtherShape);
        }
        break;
      }
    }
    const bool alone = start == 0 && afterQuiet_ && atQuiet && end == pending_.size();
    if (Judge(start, end, block, decimals, alone, atQuiet, out) == Verdict::Wait) {
      searched_ = end;  // its end is known; the bytes after it decide
      break;
    }
    start = end;
    searched_ = start;
  }
  if (start > 0) {
    afterQuiet_ = false;
    KeepPrior(pending_.constData(), start, HeadLength(block));
  }
  pending_.remove(0, start);
  offset_ += start;
  searched_ = std::max<qsizetype>(0, searched_ - start);
}

QStringList IndicatorFrameReader::Add(const char* data, qsizetype size, const TPortBlock& block, int decimals,
                                      int pauseMs, int quietMs) {
  QStringList out;
  // A quiet ends the frame held, whole or not. Most chunks follow no pause: the quiet time
  // (at least 1 ms) is worked out only after one.
  const auto quietTime = [&] {
    return std::max(1, quietMs >= 0 ? quietMs : std::max(kMinPauseMs, StrToIntDef(block.TimeOut, 0)));
  };
  if (size <= 0 || (pauseMs > 0 && pauseMs >= quietTime())) {
    if (!pending_.isEmpty()) Process(block, decimals, true, out);
    Quiet();
    // A pause as long as a silence is one: the next frames may teach another shape.
    if (pauseMs >= kIndicatorSilenceMs) Silence();
  }
  if (size <= 0) return out;

  const bool quietBefore = std::exchange(quietSeen_, false);
  const qint64 at = received_;
  received_ += size;
  if (pending_.isEmpty()) {
    // Bytes before a marker belong to no frame.
    const void* first = std::memchr(data, block.StartTag, size_t(size));
    afterQuiet_ = quietBefore && first == data;
    if (!first) {
      KeepPrior(data, size, HeadLength(block));
      return out;
    }
    const qsizetype skipped = static_cast<const char*>(first) - data;
    KeepPrior(data, skipped, HeadLength(block));
    offset_ = at + skipped;
    size -= skipped;
    data = static_cast<const char*>(first);
  }
  pending_.append(data, size);
  Process(block, decimals, false, out);
  return out;
}

ProtoclSettings ParseProtocl(const QString& protocl) {
  // Positions of the first three commas; -1 for those that are missing.
  int comma[3] = {-1, -1, -1};
  for (int k = 0, from = 0; k < 3; ++k) {
    comma[k] = int(protocl.indexOf(QLatin1Char(','), from));
    if (comma[k] < 0) break;
    from = comma[k] + 1;
  }
  // The item that ends at comma `k` (begins after comma k-1); empty without that comma.
  auto item = [&](int k) -> QString {
    if (comma[k] < 0) return QString();
    const int begin = k == 0 ? 0 : comma[k - 1] + 1;
    return protocl.mid(begin, comma[k] - begin);
  };

  ProtoclSettings s;
  s.baudRate = StrToIntDef(item(0), -1);

  const QString parity = item(1);
  struct {
    const char* name;
    TParity value;
  } const parities[] = {{"None", TParity::None}, {"Odd", TParity::Odd}, {"Even", TParity::Even},
                        {"Mark", TParity::Mark}, {"Space", TParity::Space}};
  for (const auto& p : parities) {
    if (parity.compare(QLatin1String(p.name), Qt::CaseInsensitive) == 0) s.parity = p.value;
  }

  const QString dataBits = item(2);
  for (int bits = 5; bits <= 8; ++bits) {
    if (dataBits == QString::number(bits)) s.byteSize = bits;
  }

  const QString stopBits = comma[2] < 0 ? QString() : protocl.mid(comma[2] + 1);
  if (stopBits == QLatin1String("1")) s.stopBits = TStopBits::One;
  if (stopBits == QLatin1String("1.5")) s.stopBits = TStopBits::OnePointFive;
  if (stopBits == QLatin1String("2")) s.stopBits = TStopBits::Two;
  return s;
}

void ApplyProtocl(const ProtoclSettings& settings, TComm& comm) {
  comm.BaudRate = settings.baudRate;
  if (settings.parity) comm.Parity = *settings.parity;
  if (settings.byteSize) comm.ByteSize = *settings.byteSize;
  if (settings.stopBits) comm.StopBits = *settings.stopBits;
}

}  // namespace czyw
