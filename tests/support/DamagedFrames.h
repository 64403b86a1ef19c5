#pragma once
// Lines of weighing-indicator frames damaged on the way (bytes lost, stray, doubled and
// changed), with the weights they were sent with: the frame reader's property is that every
// reading is one of those weights, in the order sent, and that the weight is back within
// three clean frames after damage that lasts. Header-only, for a seeded test and the frame
// fuzz target alike: the choices come from the caller's `Draw` (a seeded generator, or the
// fuzzer's bytes).
//
// What no reader can see is left out. A packed-BCD frame carries no check, so a changed digit
// is a weight like any other, and a byte lost among its digits with another added makes a
// whole frame: BCD lines change only the marker and the tail there. Damage comes one frame
// at a time, two clean frames after each damaged one and three before the first, except:
// - bursts of three frames each followed by one extra byte, or each with its start byte
//   doubled (their weights intact);
// - damage that lasts (8 to 20 frames in a row, after a silence or not): the same byte lost
//   from every frame, a digit changed under the old check characters (the tail changed in
//   packed BCD), a byte lost and one added after the tail. Four clean frames of a weight sent
//   nowhere else follow it: at least one of them must be read. Packed BCD without a tail loses
//   only digits so: without their markers, weights whose digits hold the marker's value leave
//   nothing but digits 02 to mark frames, and those may line up as whole frames of another
//   weight.
// Packed-BCD weights may hold the marker's value, back to back too: such frames are no
// reading there, never a guess.
#include <QByteArray>
#include <QList>
#include <QStringList>
#include <algorithm>
#include <set>

#include "platform/serial/PortBlock.h"
#include "station/czywIndicator.h"

namespace damaged_frames {

enum class Format { Stx, Bcd, BcdWithCr };
enum class Quiets { None, AfterEach, NowAndThen };

struct Line {
  Format format = Format::Stx;
  TPortBlock block;
  QList<QByteArray> segments;  // a quiet between two and after the last; an empty one: the
                               // pause before the next is a silence (kIndicatorSilenceMs)
  QStringList sent;            // the weight of every frame, in order
  QStringList back;            // weights that must be read (each after damage that lasted)
  int damaged = 0;             // frames damaged
};

// A frame of an indicator sending the frame as the XK3190-A9 does: STX, sign, six digits, the
// point's place, the exclusive-or of those eight bytes as two hexadecimal digits, ETX.
inline QByteArray StxFrame(int hundredths) {
  const QByteArray body = '+' + QByteArray::number(hundredths).rightJustified(6, '0') + '2';
  int x = 0;
  for (char c : body) x ^= static_cast<unsigned char>(c);
  static const char hex[] = "0123456789ABCDEF";
  return '\x02' + body + hex[x >> 4] + hex[x & 15] + '\x03';
}

// A packed-BCD frame: marker 02h, three weight bytes, least significant first.
inline QByteArray BcdFrame(int hundredths) {
  QByteArray f("\x02");
  for (int i = 0; i < 3; ++i, hundredths /= 100) {
    const int two = hundredths % 100;
    f += char((two / 10) << 4 | two % 10);
  }
  return f;
}

inline TPortBlock BlockOf(Format format) {
  TPortBlock b;
  b.StartTag = 2;
  b.Serial = true;
  b.TimeOut = QStringLiteral("20");
  b.StoreFormat = format == Format::Stx ? 0 : 1;
  b.ValidNumber = format == Format::Stx ? 7 : 3;
  return b;
}

// `draw(n)` gives a number below n. `frames`: how many the line sends.
// Clean frames after each damaged one (or burst), and at the start.
constexpr int kCleanAfterDamage = 2;
constexpr int kCleanFirst = 3;

// The weight's packed-BCD digits hold the marker's value 02h.
inline bool HoldsMarker(int hundredths) {
  for (int i = 0; i < 3; ++i, hundredths /= 100)
    if (hundredths % 100 == 2) return true;
  return false;
}

template <typename Draw>
Line Make(Draw&& draw, int frames) {
  Line line;
  line.format = Format(draw(3));
  const Quiets quiets = Quiets(draw(3));
  line.block = BlockOf(line.format);
  const int decimals = 2;
  int weight = int(draw(1000000));
  QByteArray segment;
  int burst = 0;               // frames of a burst still to come
  int burstKind = 0;           // 0: an extra byte after each, 1: the start byte doubled
  int clean = 0;               // clean frames still to come before the next damage
  int lasting = 0;             // frames of damage that lasts still to come
  int lastingKind = 0;         // 0: a byte lost, 1: a digit (tail) changed, 2: lost and added
  int lastingAt = 0;           // the byte it hits
  char lastingByte = 0;        // the byte added
  int backFrames = 0;          // clean frames of the weight that must be back still to come
  int sentWeight = -1;
  QString sentText;
  std::set<int> sentWeights;  // in hundredths: one text each
  const bool bcd = line.format != Format::Stx;
  const int frameSize = bcd ? (line.format == Format::BcdWithCr ? 5 : 4) : 12;
  auto lastingDamage = [&](QByteArray& frame) {
    switch (lastingKind) {
      case 0: frame.remove(lastingAt, 1); break;
      case 1:
        if (bcd)
          frame[lastingAt] = char(static_cast<unsigned char>(frame[lastingAt]) ^ static_cast<unsigned char>(lastingByte));
        else
          frame[lastingAt] = char('0' + (frame[lastingAt] - '0' + 1 + (lastingByte & 7)) % 10);
        break;
      default: frame.remove(lastingAt, 1), frame += lastingByte; break;
    }
  };
  for (int i = 0; i < frames; ++i) {
    // Mostly a steady weight, now and then another, near or anywhere (not while the weight
    // after damage that lasted is sent).
    if (backFrames == 0) {
      switch (draw(16)) {
        case 0: weight = int(draw(1000000)); break;
        case 1: case 2: weight = std::max(0, std::min(999999, weight + int(draw(1001)) - 500)); break;
        default: break;
      }
    }
    // The first frames teach the reader the line: where only quiets tell frames whose digits
    // hold the marker apart, they do not hold it.
    while (i < kCleanFirst && bcd && quiets != Quiets::AfterEach && HoldsMarker(weight)) weight = (weight + 1) % 1000000;
    QByteArray frame = line.format == Format::Stx ? StxFrame(weight) : BcdFrame(weight);
    if (line.format == Format::BcdWithCr) frame += '\r';
    // A steady weight's text is worked out once.
    if (weight != sentWeight || sentText.isNull()) {
      sentWeight = weight;
      sentText = *czyw::ParseIndicatorFrame(reinterpret_cast<const unsigned char*>(frame.constData()) + 1,
                                           line.block.ValidNumber, line.block, decimals);
    }
    line.sent << sentText;
    sentWeights.insert(weight);
    bool damaged = false;
    if (lasting > 0) {
      damaged = true;
      lastingDamage(frame);
      if (--lasting == 0) {
        // The weight after it: sent nowhere before, and where only quiets tell frames whose
        // digits hold the marker apart, without it.
        weight = int(draw(1000000));
        while (sentWeights.count(weight) || (bcd && quiets != Quiets::AfterEach && HoldsMarker(weight)))
          weight = (weight + 1) % 1000000;
        backFrames = 4;
        clean = 4;
      }
    } else if (burst > 0) {
      --burst;
      damaged = true;
      if (burstKind == 0)
        frame += char(draw(256));
      else
        frame.prepend(frame[0]);
    } else if (i < kCleanFirst) {
    } else if (clean > 0) {
      --clean;
    } else if (draw(16) == 0) {
      damaged = true;
      const int size = int(frame.size());
      switch (draw(6)) {
        case 0:  // a byte lost
          frame.remove(int(draw(size)), 1);
          break;
        case 1:  // a stray byte, after the frame too
          frame.insert(int(draw(size + 1)), char(draw(256)));
          break;
        case 2: {  // a byte doubled
          const int at = int(draw(size));
          frame.insert(at, frame[at]);
          break;
        }
        case 3: {  // a byte changed: where a BCD frame has no check, only its marker and tail
          const int head = 1 + line.block.ValidNumber;
          int at = int(draw(size));
          if (line.format != Format::Stx && at > 0 && at < head) at = size > head ? head : 0;
          frame[at] = char(static_cast<unsigned char>(frame[at]) ^ (1 + draw(255)));
          break;
        }
        case 4: {  // damage that lasts begins, after a silence or not
          damaged = true;
          lasting = 7 + int(draw(13));
          lastingKind = int(draw(3));
          lastingByte = char(1 + draw(255));
          // Packed BCD: a changed marker, or any byte but the CR lost with another added, leaves a
          // weight whose digits hold the marker's value a whole frame of another weight at a
          // digit 02 in every frame (21 17 02 39: 02 39 21 17); without a CR, a byte lost then.
          if (line.format == Format::Bcd && lastingKind != 0) lastingKind = 0;
          if (lastingKind == 1)
            lastingAt = bcd ? 4 : 2 + int(draw(6));
          else if (line.format == Format::Bcd)
            lastingAt = 1 + int(draw(3));  // its marker lost from every frame: the digits 02 are all that is left
          else if (lastingKind == 2 && line.format == Format::BcdWithCr)
            lastingAt = 4;  // the CR: any other byte lost with one added makes a whole frame
          else
            lastingAt = int(draw(frameSize));
          if (draw(2)) {
            if (!segment.isEmpty()) line.segments << segment;
            segment.clear();
            line.segments << QByteArray();
          }
          lastingDamage(frame);
          break;
        }
        default:  // a burst begins
          burst = 2;
          burstKind = int(draw(2));
          if (burstKind == 0)
            frame += char(draw(256));
          else
            frame.prepend(frame[0]);
          break;
      }
    }
    line.damaged += damaged ? 1 : 0;
    if (damaged && burst == 0 && lasting == 0 && backFrames == 0) clean = kCleanAfterDamage;
    // The weight after damage that lasted must be read once all its frames were sent; this
    // clean frame is the last of them, so its text is the one just sent.
    if (!damaged && backFrames > 0 && --backFrames == 0) line.back << sentText;
    segment += frame;
    const bool quiet = quiets == Quiets::AfterEach || (quiets == Quiets::NowAndThen && draw(3) == 0);
    if (quiet) {
      line.segments << segment;
      segment.clear();
    }
  }
  if (!segment.isEmpty()) line.segments << segment;
  return line;
}

// Whether `readings` are weights of `sent`, in the order sent (a later frame's each); on
// failure `*wrong` names the first that is not.
inline bool InOrderSent(const QStringList& readings, const QStringList& sent, QString* wrong) {
  qsizetype next = 0;
  for (const QString& reading : readings) {
    next = sent.indexOf(reading, next);
    if (next < 0) {
      if (wrong) *wrong = reading;
      return false;
    }
    ++next;
  }
  return true;
}

}  // namespace damaged_frames
