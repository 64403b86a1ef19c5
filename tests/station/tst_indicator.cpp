// The weighing indicators' steps that need no screen: the frame reader with the weight
// parse (pure, and behind a real streaming port on a pseudo-terminal), one indicator's
// readings, run and silence, and the line settings text of a port.
#include <QSignalSpy>
#include <QtTest>
#include <cstring>
#include <optional>
#include <random>

#include "platform/serial/Comm.h"
#include "platform/text/Convert.h"
#include "platform/serial/PortBlock.h"
#include "station/IndicatorChannel.h"
#include "station/czywIndicator.h"
#include "tests/support/DamagedFrames.h"
#include "tests/support/PseudoTerminal.h"

Q_DECLARE_METATYPE(std::optional<TParity>)
Q_DECLARE_METATYPE(std::optional<TStopBits>)
Q_DECLARE_METATYPE(std::optional<int>)

namespace {
struct Format {
  quint8 startTag = 2;
  quint8 spaceNumber = 0;
  quint8 validNumber = 7;
  quint8 storeFormat = 0;
  bool serial = true;
};
}  // namespace
Q_DECLARE_METATYPE(Format)

namespace {
constexpr int kWaitMs = 5000;
// A pause longer than any port's time-out in these tests.
constexpr int kPauseMs = 1000;

TPortBlock Block(const Format& f) {
  TPortBlock b;
  b.StartTag = f.startTag;
  b.SpaceNumber = f.spaceNumber;
  b.ValidNumber = f.validNumber;
  b.StoreFormat = f.storeFormat;
  b.Serial = f.serial;
  b.TimeOut = QStringLiteral("20");
  return b;
}

Format Reversed(quint8 tag = 2) {
  Format f;
  f.startTag = tag;
  f.serial = false;
  return f;
}

Format Bcd(quint8 validNumber = 3) {
  Format f;
  f.storeFormat = 1;
  f.validNumber = validNumber;
  return f;
}

Format With(quint8 validNumber, quint8 spaceNumber = 0) {
  Format f;
  f.validNumber = validNumber;
  f.spaceNumber = spaceNumber;
  return f;
}

QByteArray Bytes(std::initializer_list<int> list) {
  QByteArray b;
  for (int v : list) b += char(v);
  return b;
}

// The XK3190-A9's continuous frame: STX, sign, six digits, the point position, the
// exclusive-or of those eight bytes as two hexadecimal digits, ETX.
QByteArray StxFrame(const QByteArray& signAndDigits, char pointPosition = '2') {
  const QByteArray body = signAndDigits + pointPosition;
  int x = 0;
  for (char c : body) x ^= static_cast<unsigned char>(c);
  static const char hex[] = "0123456789ABCDEF";
  return '\x02' + body + hex[x >> 4] + hex[x & 15] + '\x03';
}

// The same frame ended by CR LF instead of ETX.
QByteArray CrLfFrame(const QByteArray& signAndDigits) { return StxFrame(signAndDigits).chopped(1) + "\r\n"; }

// A frame with one digit changed (of sign and digits, `at` 1 to 7) and its check characters
// as sent: a check that matched sees it.
QByteArray ChangedDigit(const QByteArray& frame, int at) {
  QByteArray damaged = frame;
  damaged[at] = damaged[at] == '9' ? '1' : char(damaged[at] + 1);
  return damaged;
}

// A packed-BCD frame without a tail: marker 02h, three weight bytes, least significant first.
QByteArray BcdFrame(int hundredths) {
  QByteArray f("\x02");
  for (int i = 0; i < 3; ++i, hundredths /= 100) {
    const int two = hundredths % 100;
    f += char((two / 10) << 4 | two % 10);
  }
  return f;
}

// The weights of a line of packed-BCD frames, most with the marker's value among their
// digits.
QList<int> BcdLine() { return {1202, 20202, 1202, 21202, 1202, 202, 1202, 1234, 1202, 1202}; }

QByteArray Without(const QByteArray& frame, int at) { return frame.left(at) + frame.mid(at + 1); }

// How a pause reaches the reader: as the port's empty chunk, or with the bytes after it.
enum class PauseBy { Notice, NextBytes };

// The weights a reader gives for a line: the segments in turn, each in pieces of `piece`
// bytes (0: whole), a pause between two segments and after the last; an empty segment makes
// the pause before the next one a silence. The line has been quiet before the first (the
// port tells the quiet after its opening).
QStringList ReadLine(czyw::IndicatorFrameReader& reader, const QList<QByteArray>& segments, const TPortBlock& block,
                     int decimals, int piece = 0, PauseBy by = PauseBy::Notice) {
  QStringList out = reader.Add(nullptr, 0, block, decimals, kPauseMs);
  int pause = kPauseMs;
  for (qsizetype s = 0; s < segments.size(); ++s) {
    const QByteArray& bytes = segments[s];
    if (bytes.isEmpty()) {
      pause = czyw::kIndicatorSilenceMs;
      continue;
    }
    bool paused = s > 0;
    if (paused && by == PauseBy::Notice) {
      out += reader.Add(nullptr, 0, block, decimals, pause);
      paused = false;
    }
    for (qsizetype at = 0; at < bytes.size();) {
      const qsizetype length = piece > 0 ? std::min<qsizetype>(piece, bytes.size() - at) : bytes.size() - at;
      out += reader.Add(bytes.constData() + at, length, block, decimals, paused ? pause : 0);
      paused = false;
      at += length;
    }
    pause = kPauseMs;
  }
  out += reader.Add(nullptr, 0, block, decimals, kPauseMs);
  return out;
}

// The same line read whole, in pieces of several lengths, one byte at a time, with the
// pauses told either way: all must give `expected`.
QString CheckLine(const QList<QByteArray>& segments, const TPortBlock& block, int decimals,
                  const QStringList& expected) {
  for (PauseBy by : {PauseBy::Notice, PauseBy::NextBytes}) {
    for (int piece : {0, 1, 2, 3, 5, 7, 11}) {
      czyw::IndicatorFrameReader reader;
      const QStringList got = ReadLine(reader, segments, block, decimals, piece, by);
      if (got != expected)
        return QStringLiteral("pieces of %1, pause %2: %3 (expected %4)")
            .arg(piece)
            .arg(by == PauseBy::Notice ? "told" : "with the next bytes", got.join('|'), expected.join('|'));
    }
  }
  return QString();
}
}  // namespace

class TestIndicator : public QObject {
  Q_OBJECT

 private slots:
  // One frame's format and number: the frame sent twice with a pause after each (the
  // first teaches the frame's length, the second is the reading), whatever the pieces.
  void parseFrame_data() {
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<Format>("format");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("expected");  // empty: no reading
    const Format ascii;

    QTest::newRow("ASCII after the marker") << QByteArray("\x02+001234") << ascii << 2 << "   12.34";
    QTest::newRow("reversed digits") << QByteArray("\x02" "432100+") << Reversed() << 2 << "   12.34";
    QTest::newRow("packed BCD, low byte first") << Bytes({2, 0x34, 0x12, 0x00}) << Bcd() << 2 << "   12.34";
    QTest::newRow("packed BCD with 11h and 13h") << Bytes({2, 0x13, 0x11, 0x00}) << Bcd() << 2 << "   11.13";
    QTest::newRow("packed BCD with the marker in its digits") << Bytes({2, 0x02, 0x12, 0x02}) << Bcd() << 2
                                                              << "  212.02";
    QTest::newRow("BCD: only three bytes count") << Bytes({2, 0x34, 0x12, 0x00, 0x99}) << Bcd(4) << 2
                                                 << "   12.34";
    QTest::newRow("BCD: two bytes") << Bytes({2, 0x34, 0x12}) << Bcd(2) << 2 << "   12.34";
    QTest::newRow("BCD: not decimal is no reading") << Bytes({2, 0x3A, 0x12, 0x00}) << Bcd() << 2 << "";
    QTest::newRow("BCD: no exponent from a nibble E") << Bytes({2, 0x05, 0xE0, 0x59}) << Bcd() << 2 << "";
    QTest::newRow("point: no division") << QByteArray("\x02" "012.34") << With(6) << 3 << "  12.340";
    QTest::newRow("reversed with point") << QByteArray("=06.5100") << Reversed('=') << 2 << "   15.60";
    QTest::newRow("negative") << QByteArray("\x02-001234") << ascii << 2 << "  -12.34";
    QTest::newRow("no decimals") << QByteArray("\x02+001234") << ascii << 0 << "    1234";
    QTest::newRow("five decimals") << QByteArray("\x02+001234") << ascii << 5 << " 0.01234";
    QTest::newRow("more than five decimals") << QByteArray("\x02+001234") << ascii << 9 << " 0.01234";
    QTest::newRow("skipped bytes") << QByteArray("\x02" "AB+001234") << With(7, 2) << 2 << "   12.34";
    QTest::newRow("blanks around") << QByteArray("\x02  1234 ") << ascii << 2 << "   12.34";
    QTest::newRow("blank inside") << QByteArray("\x02+00 1234") << With(8) << 2 << "   12.34";
    QTest::newRow("NUL bytes inside") << QByteArray("\x02+00\0\0" "12", 8) << ascii << 2 << "    0.12";
    QTest::newRow("NUL bytes around") << QByteArray("\x02\0\0" "1234\0", 8) << ascii << 2 << "   12.34";
    QTest::newRow("held as a 32-bit float") << QByteArray("\x02" "16777217") << With(8) << 0 << "16777216";
    QTest::newRow("STX frame with check digits and ETX") << StxFrame("+001560") << ascii << 2 << "   15.60";
    // A weight that is no number is no reading, never 0.
    QTest::newRow("all blanks") << QByteArray("\x02       ") << ascii << 2 << "";
    QTest::newRow("garbage after the marker") << QByteArray("\x02" "abcdefg") << ascii << 2 << "";
    QTest::newRow("binary garbage") << Bytes({0xFF, 2, 0x80, 0x9F, 0xFF, 1, 0x7F, 0x1B, 0xE9}) << ascii << 2 << "";
    QTest::newRow("garbage alone") << QByteArray(40, '\xff') + "+001234 9.81" << ascii << 2 << "";
    QTest::newRow("other storage format") << QByteArray("\x02+001234") << Format{2, 0, 7, 2, true} << 2 << "";
    QTest::newRow("no weight bytes") << QByteArray("\x02+001234") << With(0) << 2 << "";
    QTest::newRow("beyond a 32-bit float") << QByteArray("\x02" "1E39   ") << ascii << 2 << "";
    QTest::newRow("missing marker") << QByteArray("+001234") << ascii << 2 << "";
    QTest::newRow("empty") << QByteArray() << ascii << 2 << "";
    QTest::newRow("frame not complete") << QByteArray("\x02+00123") << ascii << 2 << "";
  }

  void parseFrame() {
    QFETCH(QByteArray, frame);
    QFETCH(Format, format);
    QFETCH(int, decimals);
    QFETCH(QString, expected);
    const QStringList readings = expected.isEmpty() ? QStringList() : QStringList{expected};
    const QString wrong = CheckLine({frame, frame}, Block(format), decimals, readings);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
  }

  // Lines of several frames, ended by a pause: the first frame only teaches the length;
  // then every whole frame is a reading, in order, and no frame is read across another.
  void readFrames_data() {
    QTest::addColumn<QList<QByteArray>>("segments");  // a pause after each
    QTest::addColumn<Format>("format");
    QTest::addColumn<QStringList>("expected");
    const Format ascii;
    const QByteArray f1560 = StxFrame("+001560"), f1570 = StxFrame("+001570"), f27300 = StxFrame("+027300");
    const QByteArray learned = f1560 + f1560;

    QTest::newRow("two frames in one read") << QList<QByteArray>{f1560 + f1570} << ascii << QStringList{"   15.70"};
    QTest::newRow("frames back to back") << QList<QByteArray>{f1560 + f27300 + f1560 + f27300} << ascii
                                         << QStringList{"  273.00", "   15.60", "  273.00"};
    QTest::newRow("frames with pauses") << QList<QByteArray>{f1560, f27300, f1570} << ascii
                                        << QStringList{"  273.00", "   15.70"};
    QTest::newRow("= frames with reversed digits") << QList<QByteArray>{"=0651000=0651000"} << Reversed('=')
                                                   << QStringList{"   15.60"};
    QTest::newRow("a frame cut by garbage") << QList<QByteArray>{learned + f27300.left(5) + "\xff\x13" "ab" + f1570}
                                            << ascii << QStringList{"   15.60", "   15.70"};
    QTest::newRow("a frame cut by the next") << QList<QByteArray>{learned + f27300.left(6) + f1570} << ascii
                                             << QStringList{"   15.60", "   15.70"};
    QTest::newRow("a marker inside the weight bytes")
        << QList<QByteArray>{learned + "\x02+0" + f1570} << ascii << QStringList{"   15.60", "   15.70"};
    QTest::newRow("garbage with a marker") << QList<QByteArray>{learned + "\x02\xff\xfe" + f1570} << ascii
                                           << QStringList{"   15.60", "   15.70"};
    QTest::newRow("a tail of another length") << QList<QByteArray>{learned + f27300 + "\r" + f1570} << ascii
                                              << QStringList{"   15.60", "   15.70"};
    QTest::newRow("lengths that never agree") << QList<QByteArray>{f1560 + "\r" + f1570 + f27300.left(11)}
                                              << ascii << QStringList();
    QTest::newRow("a frame cut by a pause") << QList<QByteArray>{learned + f27300.left(9), f1570} << ascii
                                            << QStringList{"   15.60", "   15.70"};
    // A pause, not the next marker, ends a frame without a tail.
    QTest::newRow("frames without a tail") << QList<QByteArray>{"\x02+001560", "\x02+001570" "\x02+027300"}
                                           << ascii << QStringList{"   15.70", "  273.00"};
    // Packed-BCD digits may hold the marker's value: the frame ends at a marker after its
    // weight bytes. Back to back, with only the marker to mark the boundary, a frame whose
    // digits hold it, or the frame before or after one, is no reading (a stray byte before a
    // digit 02 leaves bytes where every boundary fits); the frames after them are read again.
    QTest::newRow("BCD, the marker among the digits")
        << QList<QByteArray>{BcdFrame(1234).repeated(2) + BcdFrame(21202) + BcdFrame(1234) + BcdFrame(20202) +
                             BcdFrame(1234).repeated(3)}
        << Bcd() << QStringList(2, "   12.34");
    QTest::newRow("BCD with a tail") << QList<QByteArray>{(BcdFrame(0) + "\x0d").repeated(2) +
                                                          (BcdFrame(1202) + "\x0d").repeated(3)}
                                     << Bcd() << QStringList{"    0.00", "   12.02", "   12.02", "   12.02"};
    // A stray byte before a digit of the marker's value (02 95 34 34 02 for 234.95 =
    // 02 95 34 02) makes bytes where every boundary fits: back to back no frame of such a
    // line is read (never 3434.95); with a quiet after each, every whole one.
    const QByteArray b23495 = BcdFrame(23495), stray = Bytes({2, 0x95, 0x34, 0x34, 2});
    QTest::newRow("BCD, a stray byte before a digit 02, back to back")
        << QList<QByteArray>{b23495.repeated(6) + stray + b23495.repeated(4)} << Bcd() << QStringList();
    QList<QByteArray> quietEach(6, b23495);
    quietEach << stray;
    quietEach += QList<QByteArray>(4, b23495);
    QTest::newRow("BCD, a stray byte before a digit 02, a quiet after each")
        << quietEach << Bcd() << QStringList(9, "  234.95");
    // At the opening two damaged frames that agree teach nothing: a digit changed under the
    // old check characters, a byte lost from each (room for check characters that do not
    // match asks for several frames in a row); the clean frames after them are read from the
    // second on.
    const QByteArray f721429 = StxFrame("+721429");
    QTest::newRow("two frames with a digit changed at the opening")
        << QList<QByteArray>{ChangedDigit(f721429, 4) + ChangedDigit(StxFrame("+721430"), 4) + f721429.repeated(4)}
        << ascii << QStringList(3, " 7214.29");
    QTest::newRow("two frames without their third byte at the opening")
        << QList<QByteArray>{Without(StxFrame("+714292"), 2) + Without(StxFrame("+714293"), 2) + f721429.repeated(4)}
        << ascii << QStringList(3, " 7214.29");
    // Where every boundary fits (02 02 12 00 02 02 12 00 …: 12.02 or 200.12), no reading,
    // nor of the frame before them.
    QTest::newRow("BCD, 12.02 back to back") << QList<QByteArray>{BcdFrame(0).repeated(2) + BcdFrame(1202).repeated(6)}
                                             << Bcd() << QStringList();
  }

  void readFrames() {
    QFETCH(QList<QByteArray>, segments);
    QFETCH(Format, format);
    QFETCH(QStringList, expected);
    const QString wrong = CheckLine(segments, Block(format), 2, expected);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
  }

  // One byte lost at every place of a frame among whole frames of another weight: the
  // damaged frame is no reading and no other weight is shown; at most the frame next to it
  // is lost with it.
  void lostByte_data() {
    QTest::addColumn<QList<QByteArray>>("segments");
    QTest::addColumn<Format>("format");
    QTest::addColumn<QStringList>("expected");
    // ASCII frames back to back: 12.34 damaged among 15.60. A lost marker makes the frame
    // before it one of another length too.
    const QByteArray good = StxFrame("+001560"), damaged = StxFrame("+001234");
    for (int at = 0; at < damaged.size(); ++at) {
      QTest::newRow(qPrintable(QStringLiteral("ASCII, byte %1").arg(at)))
          << QList<QByteArray>{good.repeated(3) + Without(damaged, at) + good.repeated(3)} << Format()
          << QStringList(at == 0 ? 4 : 5, QStringLiteral("   15.60"));
    }
    // BCD frames with a pause after each: 12.02 damaged among 12.02 (its digits hold the
    // marker's value).
    const QByteArray bcd = BcdFrame(1202);
    for (int at = 0; at < bcd.size(); ++at) {
      QList<QByteArray> line(3, bcd);
      line << Without(bcd, at) << bcd << bcd << bcd;
      QTest::newRow(qPrintable(QStringLiteral("BCD with pauses, byte %1").arg(at)))
          << line << Bcd() << QStringList(5, QStringLiteral("   12.02"));
    }
    // BCD frames back to back whose digits do not hold the marker's value: 12.34 damaged
    // among 35.50; the frame after it is lost too, and the one before it (only the marker
    // marks their boundary, and the frame after it is not whole).
    const QByteArray other = BcdFrame(3550), bcdDamaged = BcdFrame(1234);
    for (int at = 0; at < bcdDamaged.size(); ++at) {
      QTest::newRow(qPrintable(QStringLiteral("BCD back to back, byte %1").arg(at)))
          << QList<QByteArray>{other.repeated(3) + Without(bcdDamaged, at) + other.repeated(3)} << Bcd()
          << QStringList(3, QStringLiteral("   35.50"));
    }
  }

  void lostByte() {
    QFETCH(QList<QByteArray>, segments);
    QFETCH(Format, format);
    QFETCH(QStringList, expected);
    const QString wrong = CheckLine(segments, Block(format), 2, expected);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
  }

  // A packed-BCD indicator with a pause after each frame, whose digits hold the marker's
  // value (12.02 = 02 02 12 00): after a lost byte, or a port opened in the middle of a
  // frame, the first whole frame after the pause is read on its boundary, and so is every
  // later one (never 02 | 12 00 02 = 200.12).
  void bcdBoundaryAfterPause_data() {
    QTest::addColumn<QByteArray>("first");
    const QByteArray frame = BcdFrame(1202);
    QTest::newRow("a byte lost") << Without(frame, 1);
    QTest::newRow("opened after the marker") << frame.mid(1);
    QTest::newRow("opened after two bytes") << frame.mid(2);
    QTest::newRow("opened before the last byte") << frame.right(1);
  }
  void bcdBoundaryAfterPause() {
    QFETCH(QByteArray, first);
    QList<QByteArray> line{first};
    line += QList<QByteArray>(200, BcdFrame(1202));
    const QString wrong = CheckLine(line, Block(Bcd()), 2, QStringList(199, QStringLiteral("   12.02")));
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
  }

  // Packed-BCD frames whose digits hold the marker's value (12.02 = 02 02 12 00), back to
  // back or with a quiet after each, the port opened at every byte of the first frame or a
  // byte lost at every place of the line: every reading is a weight that was sent, in the
  // order sent; with a quiet after each frame every whole frame is read once the length is
  // learned (from two whole frames in a row).
  void bcdBoundary_data() {
    QTest::addColumn<bool>("quiet");
    QTest::addColumn<int>("opened");  // bytes of the first frame that were missed
    QTest::addColumn<int>("lost");    // the byte lost, counted over the whole line; -1: none
    const int bytes = int(BcdLine().size()) * 4;
    for (bool quiet : {false, true}) {
      const char* how = quiet ? "quiet after each" : "back to back";
      for (int opened = 0; opened < 4; ++opened)
        QTest::newRow(qPrintable(QStringLiteral("%1, opened after %2 bytes").arg(how).arg(opened)))
            << quiet << opened << -1;
      for (int lost = 0; lost < bytes; ++lost)
        QTest::newRow(qPrintable(QStringLiteral("%1, byte %2 lost").arg(how).arg(lost))) << quiet << 0 << lost;
    }
  }
  void bcdBoundary() {
    QFETCH(bool, quiet);
    QFETCH(int, opened);
    QFETCH(int, lost);
    const TPortBlock block = Block(Bcd());
    QList<QByteArray> frames;
    QStringList sent, expected;
    for (int weight : BcdLine()) frames << BcdFrame(weight);
    frames[0] = frames[0].mid(opened);
    for (qsizetype k = 0, at = lost; k < frames.size() && at >= 0; at -= 4, ++k)
      if (at < 4) frames[k] = Without(frames[k], int(at));
    // The readings where the frames are told apart by the quiet: once two whole frames
    // came in a row, every whole one.
    int inRow = 0;
    for (qsizetype k = 0; k < frames.size(); ++k) {
      const QString weight = *czyw::ParseIndicatorFrame(
          reinterpret_cast<const unsigned char*>(BcdFrame(BcdLine()[k]).constData()) + 1, 3, block, 2);
      sent << weight;
      if (frames[k].size() != 4) {
        inRow = inRow >= 2 ? inRow : 0;
      } else if (++inRow >= 2) {
        expected << weight;
      }
    }
    const QList<QByteArray> line = quiet ? frames : QList<QByteArray>{frames.join()};
    for (PauseBy by : {PauseBy::Notice, PauseBy::NextBytes}) {
      for (int piece : {0, 1, 3, 5}) {
        czyw::IndicatorFrameReader reader;
        const QStringList got = ReadLine(reader, line, block, 2, piece, by);
        // In the order sent: each reading a later frame's than the one before.
        qsizetype next = 0;
        for (const QString& weight : got) {
          next = sent.indexOf(weight, next);
          QVERIFY2(next >= 0, qPrintable(QStringLiteral("%1 was not sent after the readings before it (pieces of %2): %3")
                                             .arg(weight)
                                             .arg(piece)
                                             .arg(got.join('|'))));
          ++next;
        }
        if (quiet) QCOMPARE(got, expected);
      }
    }
  }

  // Frames that cannot be told apart fail as such; damaged ones fail as damaged.
  void ambiguousFailures() {
    const TPortBlock block = Block(Bcd());
    czyw::IndicatorFrameReader reader;
    const QByteArray empty = BcdFrame(0).repeated(3), steady = BcdFrame(1202).repeated(4);
    QCOMPARE(reader.Add(empty.constData(), empty.size(), block, 2), QStringList());
    QCOMPARE(reader.Add(steady.constData(), steady.size(), block, 2), QStringList{"    0.00"});
    QCOMPARE(reader.FailuresInRow(), 0);
    QVERIFY(reader.FailedFrames() >= 2);
    QVERIFY(reader.LastFailureAmbiguous());
    QCOMPARE(reader.LastDamage(), czyw::IndicatorFrameReader::Damage::Ambiguous);
    const QByteArray damaged = Without(BcdFrame(3550), 2).repeated(3);
    reader.Add(damaged.constData(), damaged.size(), block, 2);
    QVERIFY(!reader.LastFailureAmbiguous());
  }

  // Bytes held from before a silence never join the frame after it (02 50 | 02 50 35 =
  // 5002.50): the screen drops them at a silence, and a pause ends them anyway; the shape
  // learned stays, so the first frame after it is read.
  void bytesBeforeSilence_data() {
    QTest::addColumn<bool>("cleared");
    QTest::newRow("cleared at the silence") << true;
    QTest::newRow("ended by the pause") << false;
  }
  void bytesBeforeSilence() {
    QFETCH(bool, cleared);
    const TPortBlock block = Block(Bcd());
    const QByteArray frame = BcdFrame(3550);
    czyw::IndicatorFrameReader reader;
    // Back to back a frame waits for the frame after it to be whole (its marker may be a
    // digit of the frame's): the second is read once the fourth begins; the third waits for
    // the fourth frame's bytes, which do not come.
    QCOMPARE(reader.Add(frame.repeated(3).constData(), frame.size() * 3, block, 2), QStringList());
    QCOMPARE(reader.Add(frame.constData(), 2, block, 2), QStringList{"   35.50"});
    QCOMPARE(reader.Pending(), 6);
    if (cleared) {
      reader.Silence();
      QCOMPARE(reader.Pending(), 0);
      QCOMPARE(reader.TailLength(), 0);
    }
    // The indicator comes back after the silence.
    QStringList readings;
    for (int i = 0; i < 5; ++i)
      readings += reader.Add(frame.constData(), frame.size(), block, 2, i == 0 ? kPauseMs : 0);
    readings += reader.Add(nullptr, 0, block, 2);
    QCOMPARE(readings, QStringList(5, QStringLiteral("   35.50")));
  }

  // Noise on the line that looks like a frame without its tail (the marker and seven
  // digits): never a reading, wherever it falls.
  void noise_data() {
    QTest::addColumn<QList<QByteArray>>("segments");
    QTest::addColumn<QStringList>("expected");
    const QByteArray good = StxFrame("+001560"), noise = "\x02" "9876543";
    QTest::newRow("before the first frame") << QList<QByteArray>{noise + good.repeated(3)}
                                            << QStringList(2, "   15.60");
    QTest::newRow("between frames") << QList<QByteArray>{good.repeated(2) + noise + good + noise + noise + good}
                                    << QStringList(3, "   15.60");
    QTest::newRow("inside a frame") << QList<QByteArray>{good.repeated(2) + good.left(5) + noise + good.mid(5) + good}
                                    << QStringList(2, "   15.60");
    QTest::newRow("after a frame, before a pause") << QList<QByteArray>{good.repeated(2) + noise, good, noise}
                                                   << QStringList(2, "   15.60");
    QTest::newRow("alone after a pause") << QList<QByteArray>{good.repeated(2), noise, noise, good}
                                         << QStringList(2, "   15.60");
  }
  void noise() {
    QFETCH(QList<QByteArray>, segments);
    QFETCH(QStringList, expected);
    const QString wrong = CheckLine(segments, Block(Format()), 2, expected);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
  }

  // Failed frames are counted; the second in a row is told once per run of failures.
  void failuresInARow() {
    const TPortBlock block = Block(Format());
    const QByteArray good = StxFrame("+001560"), damaged = Without(StxFrame("+001234"), 3);
    const QStringList reading{"   15.60"}, none;
    czyw::IndicatorFrameReader reader;
    // A frame and a pause after it.
    auto frame = [&](const QByteArray& bytes) {
      QStringList out = reader.Add(bytes.constData(), bytes.size(), block, 2);
      return out + reader.Add(nullptr, 0, block, 2);
    };
    QCOMPARE(frame(good), none);
    QCOMPARE(frame(good), reading);
    QCOMPARE(frame(damaged), none);
    QCOMPARE(reader.FailuresInRow(), 1);
    QCOMPARE(frame(good), reading);
    QCOMPARE(reader.FailuresInRow(), 0);
    QCOMPARE(frame(damaged), none);
    QCOMPARE(frame(damaged), none);
    QCOMPARE(reader.FailuresInRow(), 2);
    QCOMPARE(frame(damaged), none);
    QCOMPARE(reader.FailuresInRow(), 3);
    QCOMPARE(frame(good), reading);
    QCOMPARE(reader.FailuresInRow(), 0);  // a reading ends the run
    QCOMPARE(frame(damaged), none);
    QCOMPARE(reader.FailuresInRow(), 1);
  }

  // A byte lost anywhere in one frame costs one failure, never two in a row (the frame a
  // byte was lost from, the one it may take with it and a frame read from inside the next
  // while the reader finds its way back are one damage), however the line pauses and the
  // bytes are split; the last frames are read again.
  void lostByteCountsOnce_data() {
    QTest::addColumn<Format>("format");
    QTest::addColumn<QString>("quiets");  // after frame i: a quiet where quiets[i % size] is 'q'
    QTest::newRow("ASCII back to back") << Format() << "-";
    QTest::newRow("ASCII, a pause after each") << Format() << "q";
    QTest::newRow("BCD back to back") << Bcd() << "-";
    QTest::newRow("BCD, a quiet after each") << Bcd() << "q";
    QTest::newRow("BCD, quiets now and then") << Bcd() << "q--qq--q--";
  }
  void lostByteCountsOnce() {
    QFETCH(Format, format);
    QFETCH(QString, quiets);
    const TPortBlock block = Block(format);
    const bool bcd = format.storeFormat == 1;
    // 43.00 to 43.04 in turn: 43.02 holds the marker's value among its packed-BCD digits.
    auto frame = [&](int i) {
      const int weight = 4300 + i % 5;
      return bcd ? BcdFrame(weight) : StxFrame("+00" + QByteArray::number(weight));
    };
    const int frames = 30, damaged = 15;
    // The last readings of the line without damage (back to back, a packed-BCD frame next to
    // 43.02 is no reading either).
    QStringList clean;
    for (int at = -1; at < frame(damaged).size(); ++at) {
      for (int piece : {0, 1, 3}) {
        czyw::IndicatorFrameReader reader;
        QStringList got = reader.Add(nullptr, 0, block, 2, kPauseMs);
        int worst = 0;
        for (int i = 0; i < frames; ++i) {
          const QByteArray bytes = i == damaged && at >= 0 ? Without(frame(i), at) : frame(i);
          for (qsizetype p = 0; p < bytes.size();) {
            const qsizetype length = piece > 0 ? std::min<qsizetype>(piece, bytes.size() - p) : bytes.size() - p;
            got += reader.Add(bytes.constData() + p, length, block, 2);
            worst = std::max(worst, reader.FailuresInRow());
            p += length;
          }
          if (quiets[i % quiets.size()] == 'q') got += reader.Add(nullptr, 0, block, 2, kPauseMs);
          worst = std::max(worst, reader.FailuresInRow());
        }
        got += reader.Add(nullptr, 0, block, 2, kPauseMs);
        const QString where = QStringLiteral("byte %1 lost, pieces of %2: %3").arg(at).arg(piece).arg(got.join('|'));
        QVERIFY2(worst <= 1, qPrintable(where));
        if (at < 0) {
          QVERIFY2(got.size() >= frames / 3, qPrintable(where));
          clean = got.mid(got.size() - 2);
        }
        QVERIFY2(got.mid(got.size() - 2) == clean, qPrintable(where));
      }
    }
  }

  // A shape learned while noise followed every frame from the opening (43.29 and then
  // 2b 30 31: the frames seem to have a longer tail). Frames whose check characters match
  // carry more than it: the clean frames after it are read from the second on, never two
  // failures in a row on the way. Frames that carry no more are damage until a silence; after
  // it they teach their shape (kRelearn in a row). Every reading is a weight that was sent.
  void noiseLearnedThenClean_data() {
    QTest::addColumn<Format>("format");
    QTest::addColumn<QByteArray>("noisy");  // a frame with the noise after it
    QTest::addColumn<QByteArray>("clean");
    QTest::addColumn<int>("quietEvery");    // a quiet after every n-th frame; 0: none
    QTest::addColumn<bool>("checked");      // the clean frames' check characters match
    const QByteArray noise = QByteArray::fromHex("2b3031");
    const QByteArray stx = StxFrame("+004329") + noise, bcd = BcdFrame(4329) + noise;
    QTest::newRow("STX back to back") << Format() << stx << StxFrame("+004333") << 0 << true;
    QTest::newRow("STX, a pause after each") << Format() << stx << StxFrame("+004333") << 1 << true;
    QTest::newRow("no tail, a pause after each")
        << Format() << QByteArray("\x02+004329") + noise << QByteArray("\x02+004333") << 1 << false;
    QTest::newRow("BCD back to back") << Bcd() << bcd << BcdFrame(1234) << 0 << false;
    QTest::newRow("BCD, a quiet after each") << Bcd() << bcd << BcdFrame(4333) << 1 << false;
    QTest::newRow("BCD, a quiet after every third") << Bcd() << bcd << BcdFrame(1234) << 3 << false;
  }
  void noiseLearnedThenClean() {
    QFETCH(Format, format);
    QFETCH(QByteArray, noisy);
    QFETCH(QByteArray, clean);
    QFETCH(int, quietEvery);
    QFETCH(bool, checked);
    const TPortBlock block = Block(format);
    const int head = 1 + format.spaceNumber + format.validNumber;
    czyw::IndicatorFrameReader reader;
    int sent = 0, worst = 0;
    auto send = [&](const QByteArray& frame) {
      QStringList got = reader.Add(frame.constData(), frame.size(), block, 2);
      worst = std::max(worst, reader.FailuresInRow());
      if (quietEvery > 0 && ++sent % quietEvery == 0) got += reader.Add(nullptr, 0, block, 2, kPauseMs);
      worst = std::max(worst, reader.FailuresInRow());
      return got;
    };
    // The port opened while the noise came: the shape is learned from the noisy frames.
    QStringList noisyReadings = reader.Add(nullptr, 0, block, 2, kPauseMs);
    for (int i = 0; i < 6; ++i) noisyReadings += send(noisy);
    QCOMPARE(reader.TailLength(), int(noisy.size()) - head);
    const QString before = noisyReadings.last(), after = *czyw::ParseIndicatorFrame(
        reinterpret_cast<const unsigned char*>(clean.constData()) + 1, format.validNumber, block, 2);
    QStringList readings;
    for (int i = 0; i < 10; ++i) readings += send(clean);
    readings += reader.Add(nullptr, 0, block, 2, kPauseMs);
    // The last noisy frame may be read once its end is known.
    readings.removeAll(before);
    if (checked) {
      QCOMPARE(readings, QStringList(9, after));
      QCOMPARE(reader.TailLength(), int(clean.size()) - head);
      QVERIFY(worst < 2);
      return;
    }
    QCOMPARE(readings, QStringList());
    QCOMPARE(reader.TailLength(), int(noisy.size()) - head);
    // A silence: the clean frames teach their shape.
    readings = reader.Add(nullptr, 0, block, 2, czyw::kIndicatorSilenceMs);
    for (int i = 0; i < 10; ++i) readings += send(clean);
    readings += reader.Add(nullptr, 0, block, 2, kPauseMs);
    QCOMPARE(readings, QStringList(10 - czyw::IndicatorFrameReader::kRelearn + 1, after));
    QCOMPARE(reader.TailLength(), int(clean.size()) - head);
  }

  // Damage that does more than lose one byte, among frames of one weight, then clean frames of
  // another, back to back or with a quiet after each: every reading is a weight that was sent
  // (the one before, then the one after), and the weight after is back within three clean
  // frames (the first two may be lost).
  void damage_data() {
    QTest::addColumn<Format>("format");
    QTest::addColumn<QByteArray>("before");           // a clean frame of the weight before the damage
    QTest::addColumn<QList<QByteArray>>("damage");    // the damaged frames
    QTest::addColumn<QByteArray>("after");            // a clean frame of the weight after it
    QTest::addColumn<bool>("quiets");                 // a quiet after every frame
    QTest::addColumn<bool>("silence");                // a silence before the damage
    auto row = [](const QString& name, const Format& format, const QByteArray& before, const QList<QByteArray>& damage,
                  const QByteArray& after, bool silenceToo = false) {
      for (bool silence : {false, true}) {
        if (silence && !silenceToo) continue;
        for (bool quiets : {false, true})
          QTest::newRow(qPrintable(name + (silence ? ", after a silence" : "") +
                                   (quiets ? ", a quiet after each" : ", back to back")))
              << format << before << damage << after << quiets << silence;
      }
    };
    auto hex = [](char c) { return QStringLiteral("%1h").arg(int(uchar(c)), 2, 16, QLatin1Char('0')); };
    // A byte lost and a stray one added in the same frame: the frame has the learned length;
    // its tail or its check characters tell it damaged. (A byte moved, the stray one the
    // same as the lost one, keeps the exclusive-or: no check sees it.)
    const QByteArray stx = StxFrame("+001202");
    for (int lost = 0; lost < stx.size(); ++lost) {
      for (int at = lost; at < stx.size(); ++at) {
        for (char stray : {'2', '5', '\x03'}) {
          if (stray == stx[lost]) continue;
          QByteArray damaged = Without(stx, lost);
          damaged.insert(at, stray);
          row(QStringLiteral("STX, byte %1 lost, %2 added at %3").arg(lost).arg(hex(stray)).arg(at), Format(), stx,
              {damaged}, StxFrame("+001204"));
        }
      }
    }
    // One byte changed, the check characters of the frame as sent.
    const QByteArray f4321 = StxFrame("+004321");
    for (int at = 1; at < 9; ++at) {
      QByteArray damaged = f4321;
      damaged[at] = damaged[at] == '9' ? '8' : '9';
      row(QStringLiteral("STX, byte %1 changed").arg(at), Format(), f4321, {damaged}, StxFrame("+004322"));
    }
    // A start byte doubled, once or in several frames in a row (02 02 21 43 00: 4321.02).
    const QByteArray b4321 = BcdFrame(4321);
    for (int times : {1, 2, 3, 5}) {
      row(QStringLiteral("BCD, start byte doubled %1 times").arg(times), Bcd(), b4321,
          QList<QByteArray>(times, "\x02" + b4321), BcdFrame(4322));
    }
    row("STX, start byte doubled 3 times", Format(), f4321, QList<QByteArray>(3, "\x02" + f4321), StxFrame("+004322"));
    // Frames each followed by one extra byte.
    for (char extra : {'5', '\x03', '\x02', '\r'})
      row("STX, three frames each followed by " + hex(extra), Format(), f4321, QList<QByteArray>(3, f4321 + extra),
          StxFrame("+004322"));
    for (char extra : {'\x35', '\x00', '\x02', '\x43'})
      row("BCD, three frames each followed by " + hex(extra), Bcd(), b4321, QList<QByteArray>(3, b4321 + extra),
          BcdFrame(4322));

    // A digit doubled in a packed-BCD weight holding the marker's value, with CR, back to back:
    // 02 02 16 16 13 0D holds 02 16 16 13 0D (1316.16) after its first byte, whose boundary
    // the byte before it (02, not the CR) does not confirm.
    const QByteArray b131602 = BcdFrame(131602) + '\r';
    row("BCD with CR, a digit doubled after a digit 02", Bcd(), b131602, {Bytes({2, 2, 0x16, 0x16, 0x13, 0x0d})},
        BcdFrame(131603) + '\r');

    // Damage that lasts, after a silence and without: it never teaches the reader a shape
    // (check characters that matched stay required; another shape needs a silence and then
    // several frames that agree). Frames with a digit changed under the old check characters,
    // 8 and 30 in a row, STX and CR LF, and two after a silence.
    for (int times : {2, 8, 30}) {
      for (int at : {3, 6}) {
        QList<QByteArray> changed, changedCrLf;
        for (int i = 0; i < times; ++i) {
          changed << ChangedDigit(StxFrame("+" + QByteArray::number(120779 + i % 3)), at);
          changedCrLf << ChangedDigit(CrLfFrame("+" + QByteArray::number(120779 + i % 3)), at);
        }
        row(QStringLiteral("STX, a digit changed at %1 in %2 frames").arg(at).arg(times), Format(),
            StxFrame("+120779"), changed, StxFrame("+120780"), true);
        row(QStringLiteral("CR LF, a digit changed at %1 in %2 frames").arg(at).arg(times), Format(),
            CrLfFrame("+120779"), changedCrLf, CrLfFrame("+120780"), true);
      }
    }
    // The same byte lost from every frame, and a byte lost with one added after the tail.
    for (int times : {2, 8, 30}) {
      for (int lost : {2, 5, 9, 11}) {
        QList<QByteArray> without, moved;
        for (int i = 0; i < times; ++i) {
          const QByteArray frame = StxFrame("+" + QByteArray::number(185172 + i % 2));
          without << Without(frame, lost);
          moved << Without(frame, lost) + 'A';
        }
        row(QStringLiteral("STX, byte %1 lost in %2 frames").arg(lost).arg(times), Format(), StxFrame("+185172"),
            without, StxFrame("+185180"), true);
        row(QStringLiteral("STX, byte %1 lost and 41h after the tail in %2 frames").arg(lost).arg(times), Format(),
            StxFrame("+185172"), moved, StxFrame("+185180"), true);
      }
      // Packed BCD with CR: the same byte lost from every frame (the CR too), or a byte put in
      // among the digits.
      for (int lost : {0, 2, 4}) {
        QList<QByteArray> without;
        for (int i = 0; i < times; ++i) without << Without(BcdFrame(385504 + i % 2) + '\r', lost);
        row(QStringLiteral("BCD with CR, byte %1 lost in %2 frames").arg(lost).arg(times), Bcd(),
            BcdFrame(385504) + '\r', without, BcdFrame(385510) + '\r', lost != 4);
      }
      QList<QByteArray> stray;
      for (int i = 0; i < times; ++i) {
        QByteArray frame = BcdFrame(695589 + i % 2) + '\r';
        stray << frame.insert(2, '\x55');
      }
      row(QStringLiteral("BCD with CR, 55h put in at byte 2 in %1 frames").arg(times), Bcd(), BcdFrame(695589) + '\r',
          stray, BcdFrame(695590) + '\r');
    }
  }
  void damage() {
    QFETCH(Format, format);
    QFETCH(QByteArray, before);
    QFETCH(QList<QByteArray>, damage);
    QFETCH(QByteArray, after);
    QFETCH(bool, quiets);
    QFETCH(bool, silence);
    const TPortBlock block = Block(format);
    auto weight = [&](const QByteArray& frame) {
      return *czyw::ParseIndicatorFrame(reinterpret_cast<const unsigned char*>(frame.constData()) + 1 +
                                            format.spaceNumber,
                                        format.validNumber, block, 2);
    };
    const QString first = weight(before), second = weight(after);
    const int clean = 8;
    const QList<QByteArray> lead(6, before);
    QList<QByteArray> rest = damage;
    rest += QList<QByteArray>(clean, after);
    // An empty segment: the pause before the next one is a silence.
    QList<QByteArray> line = quiets ? lead : QList<QByteArray>{lead.join()};
    if (silence) line << QByteArray();
    line += quiets ? rest : QList<QByteArray>{rest.join()};
    for (PauseBy by : {PauseBy::Notice, PauseBy::NextBytes}) {
      for (int piece : {0, 1, 3}) {
        czyw::IndicatorFrameReader reader;
        const QStringList got = ReadLine(reader, line, block, 2, piece, by);
        const QString where = QStringLiteral("pieces of %1: %2").arg(piece).arg(got.join('|'));
        const qsizetype firstAfter = got.indexOf(second);
        QVERIFY2(got.count(first) + got.count(second) == got.size(), qPrintable("a weight never sent, " + where));
        QVERIFY2(firstAfter < 0 || !got.mid(firstAfter).contains(first), qPrintable("out of order, " + where));
        QVERIFY2(got.count(second) >= clean - 2, qPrintable("back too late, " + where));
      }
    }
  }

  // Lines whose frames carry no check characters, or ones that do not match, are read
  // without them (ReadsWithoutCheck where the tail has room for them). Check characters that
  // have matched (here by chance while the reader learns the line: a steady weight whose
  // frames end in the digits of its exclusive-or) stay required, however many frames fail.
  void withoutCheck_data() {
    QTest::addColumn<QList<QByteArray>>("frames");  // back to back
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("unchecked");
    const QList<QByteArray> weights{"+001560", "+001570", "+027300", "-000010", "+001560"};
    const QStringList read{"   15.70", "  273.00", "   -0.10", "   15.60"};
    auto line = [&](const QByteArray& tail) {
      QList<QByteArray> frames;
      for (const QByteArray& w : weights) frames << "\x02" + w + tail;
      return frames;
    };
    // Room for check characters that do not match: several frames in a row teach the line.
    const QStringList fromFourth = read.mid(czyw::IndicatorFrameReader::kLearnUnchecked - 2);
    QTest::newRow("check characters that never match") << line("200\x03") << fromFourth << true;
    QTest::newRow("a unit and CR LF") << line(" kg\r\n") << fromFourth << true;
    QTest::newRow("CR LF only") << line("\r\n") << read << false;
    QTest::newRow("one byte") << line("2") << read << false;
    // The exclusive-or of "+001234" is 2Fh, that of "+001570" is not.
    QList<QByteArray> chance(3, "\x02+0012342F\x03");
    chance += QList<QByteArray>(10, "\x02+0015702F\x03");
    QTest::newRow("matching by chance at first") << chance << QStringList(2, "   12.34") << false;
  }
  void withoutCheck() {
    QFETCH(QList<QByteArray>, frames);
    QFETCH(QStringList, expected);
    QFETCH(bool, unchecked);
    const TPortBlock block = Block(Format());
    const QString wrong = CheckLine({frames.join()}, block, 2, expected);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    czyw::IndicatorFrameReader reader;
    ReadLine(reader, {frames.join()}, block, 2);
    QCOMPARE(reader.ReadsWithoutCheck(), unchecked);
  }

  // Seeded lines of frames with bytes lost, stray, doubled and changed on the way, both
  // formats, back to back or with quiets, damage that lasts after a silence or not, read in
  // pieces of random lengths with the pauses told either way: every reading is a weight that
  // was sent, in the order sent, and the weight after damage that lasted is back.
  void framesProperty() {
    const quint32 seed = 20240613;
    std::mt19937 random(seed);
    auto draw = [&](quint32 below) { return quint32(random() % below); };
    const int lines = 3000;
    qsizetype readings = 0;
    int damaged = 0, lasting = 0;
    for (int n = 0; n < lines; ++n) {
      const damaged_frames::Line line = damaged_frames::Make(draw, 120);
      damaged += line.damaged;
      lasting += int(line.back.size());
      const int piece = int(draw(20));
      const PauseBy by = draw(2) ? PauseBy::Notice : PauseBy::NextBytes;
      czyw::IndicatorFrameReader reader;
      const QStringList got = ReadLine(reader, line.segments, line.block, 2, piece, by);
      QString wrong;
      const bool inOrder = damaged_frames::InOrderSent(got, line.sent, &wrong);
      if (inOrder) {
        for (const QString& back : line.back)
          if (!got.contains(back)) wrong = back + QStringLiteral(" never read after damage that lasted");
      } else {
        wrong += QStringLiteral(" was not sent after the readings before it");
      }
      if (!inOrder || !wrong.isEmpty()) {
        QStringList bytes;
        for (const QByteArray& segment : line.segments)
          bytes << (segment.isEmpty() ? QStringLiteral("silence") : QString::fromLatin1(segment.toHex(' ')));
        QFAIL(qPrintable(QStringLiteral("line %1 (format %2): %3: %4\n%5")
                             .arg(n)
                             .arg(int(line.format))
                             .arg(wrong, got.join('|'), bytes.join(QStringLiteral(" | quiet | ")))));
      }
      readings += got.size();
    }
    qInfo().noquote() << QStringLiteral("frame property, seed %1: %2 lines of 120 frames, %3 damaged frames, %4 "
                                        "spells of damage that lasted, %5 readings checked")
                             .arg(seed)
                             .arg(lines)
                             .arg(damaged)
                             .arg(lasting)
                             .arg(readings);
  }

  // A pause ends a frame when it lasts the port's TimeOut, and at least 20 ms.
  // With the port's quiet time (a port that watches for gaps), that time whatever TimeOut.
  void pauseLength_data() {
    QTest::addColumn<QString>("timeOut");
    QTest::addColumn<int>("quietMs");  // -1: none given
    QTest::addColumn<int>("pauseMs");
    QTest::addColumn<bool>("ends");
    QTest::newRow("TimeOut 50, 49 ms") << "50" << -1 << 49 << false;
    QTest::newRow("TimeOut 50, 50 ms") << "50" << -1 << 50 << true;
    QTest::newRow("TimeOut 1, 19 ms") << "1" << -1 << 19 << false;
    QTest::newRow("TimeOut 1, 20 ms") << "1" << -1 << 20 << true;
    QTest::newRow("TimeOut not a number, 20 ms") << "####" << -1 << 20 << true;
    QTest::newRow("quiet 4 ms, 3 ms") << "50" << 4 << 3 << false;
    QTest::newRow("quiet 4 ms, 4 ms") << "50" << 4 << 4 << true;
  }
  void pauseLength() {
    QFETCH(QString, timeOut);
    QFETCH(int, quietMs);
    QFETCH(int, pauseMs);
    QFETCH(bool, ends);
    TPortBlock block = Block(Format());
    block.TimeOut = timeOut;
    const QByteArray good = StxFrame("+001560"), next = StxFrame("+001570");
    czyw::IndicatorFrameReader reader;
    QCOMPARE(reader.Add((good + good).constData(), good.size() * 2, block, 2), QStringList());
    QCOMPARE(reader.Add(next.constData(), 5, block, 2), QStringList{"   15.60"});
    QStringList readings = reader.Add(next.constData() + 5, next.size() - 5, block, 2, pauseMs, quietMs);
    readings += reader.Add(good.constData(), good.size(), block, 2, 0, quietMs);
    QCOMPARE(readings, ends ? QStringList() : QStringList{"   15.70"});
  }

  // A reader holds no more than a frame's bytes and the tail it may still have.
  void holdsNoMoreThanAFrame() {
    const TPortBlock block = Block(Format());
    const QByteArray good = StxFrame("+001560");
    czyw::IndicatorFrameReader reader;
    const QByteArray garbage = "\x02" + QByteArray(5000, 'x');
    QCOMPARE(reader.Add(garbage.constData(), garbage.size(), block, 2), QStringList());
    QVERIFY(reader.Pending() <= 8 + czyw::IndicatorFrameReader::kMaxTail);
    QCOMPARE(reader.Add((good + good).constData(), good.size() * 2, block, 2), QStringList());
    QCOMPARE(reader.TailLength(), -1);
    QCOMPARE(reader.Add(good.constData(), good.size(), block, 2), QStringList{"   15.60"});
    QCOMPARE(reader.TailLength(), 4);
    QCOMPARE(reader.Add(garbage.constData(), garbage.size(), block, 2), QStringList{"   15.60"});
    QCOMPARE(reader.Pending(), 0);
  }

  // Through a real streaming port on a pseudo-terminal, as the screen reads an indicator:
  // the port tells the reader where the line paused (the device waits for the port's word
  // that the line went quiet before it sends the next segment).
  void throughThePort_data() {
    QTest::addColumn<QList<QByteArray>>("segments");
    QTest::addColumn<Format>("format");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("watchGaps");  // the port reads every burst and tells its gaps
    const QByteArray bcd = BcdFrame(1202);
    // Watching gaps, as the screen reads a packed-BCD indicator: frames with a quiet after
    // each are read on their boundary, from the opening on; back to back they cannot be told
    // apart (12.02 or 200.12), so none is a reading.
    QTest::newRow("BCD 12.02, a quiet after each, gaps watched")
        << QList<QByteArray>(5, bcd) << Bcd() << QStringList(4, "   12.02") << true;
    QList<QByteArray> midQuiet{bcd.mid(1)};
    midQuiet += QList<QByteArray>(4, bcd);
    QTest::newRow("BCD 12.02, opened in the middle of a frame, gaps watched")
        << midQuiet << Bcd() << QStringList(3, "   12.02") << true;
    QTest::newRow("BCD 12.02 back to back, gaps watched")
        << QList<QByteArray>{BcdFrame(0).repeated(2) + bcd.repeated(6)} << Bcd() << QStringList() << true;
    QTest::newRow("BCD 12.02 opened in the middle, back to back, gaps watched")
        << QList<QByteArray>{bcd.mid(1) + bcd.repeated(6)} << Bcd() << QStringList() << true;
    QList<QByteArray> lost{Without(bcd, 2)};
    lost += QList<QByteArray>(6, bcd);
    QTest::newRow("BCD, a byte lost") << lost << Bcd() << QStringList(5, "   12.02") << false;
    QList<QByteArray> midFrame{bcd.mid(1)};
    midFrame += QList<QByteArray>(4, bcd);
    QTest::newRow("BCD, opened in the middle of a frame") << midFrame << Bcd() << QStringList(3, "   12.02") << false;
    const QByteArray f3550 = BcdFrame(3550);
    QTest::newRow("BCD, bytes before a pause") << QList<QByteArray>{f3550, f3550, f3550.left(2), f3550, f3550}
                                               << Bcd() << QStringList(3, "   35.50") << false;
    const QByteArray ascii = StxFrame("+001234");
    QTest::newRow("ASCII back to back, a byte lost")
        << QList<QByteArray>{ascii.repeated(2) + Without(ascii, 6) + ascii.repeated(2)} << Format()
        << QStringList(3, "   12.34") << false;
    QTest::newRow("ASCII, opened in the middle of a frame")
        << QList<QByteArray>{ascii.mid(4) + ascii.repeated(3)} << Format() << QStringList(2, "   12.34") << false;
  }
  void throughThePort() {
    QFETCH(QList<QByteArray>, segments);
    QFETCH(Format, format);
    QFETCH(QStringList, expected);
    QFETCH(bool, watchGaps);
    const TPortBlock block = Block(format);
    PseudoTerminal pty;
    QVERIFY(pty.IsValid());
    TComm comm;
    comm.CommName = pty.SlavePath();
    comm.Stream = true;
    comm.WatchGaps = watchGaps;
    comm.ReadIntervalTimeout = StrToIntDef(block.TimeOut, 0);
    czyw::IndicatorFrameReader reader;
    QStringList readings;
    int quiet = 0;
    connect(&comm, &TComm::ReceiveData, this, [&](const QByteArray& chunk) {
      readings += reader.Add(chunk.constData(), chunk.size(), block, 2, comm.PauseMs(), watchGaps ? comm.GapMs() : -1);
      if (chunk.isEmpty()) ++quiet;
    });
    QVERIFY2(comm.StartComm(), qPrintable(comm.ErrorString()));
    // A port that watches for gaps tells the quiet after its opening first.
    if (watchGaps) QTRY_VERIFY_WITH_TIMEOUT(quiet > 0, kWaitMs);
    for (const QByteArray& segment : segments) {
      const int before = quiet;
      QVERIFY(pty.Write(segment));
      QTRY_VERIFY_WITH_TIMEOUT(quiet > before, kWaitMs);
    }
    QCOMPARE(readings, expected);
  }

  // Frames in, readings out, as the screen takes them: each whole frame a reading whose
  // weight joins the run. A frame teaches the reader the frames' length first.
  void channelReadings_data() {
    QTest::addColumn<QList<QByteArray>>("weights");  // the weight bytes of each frame
    QTest::addColumn<QList<int>>("runs");             // the run after each frame
    QTest::addColumn<QString>("shown");               // the weight text last shown
    QTest::addColumn<bool>("stable");                 // stable for a count of 3
    QTest::newRow("steady") << QList<QByteArray>{"+002000", "+002000", "+002002", "+001999"}
                            << QList<int>{1, 2, 3, 4} << "19.99" << true;
    QTest::newRow("beyond the tolerance starts again")
        << QList<QByteArray>{"+002000", "+002004", "+002010", "+002010"} << QList<int>{1, 2, 1, 2} << "20.10"
        << false;
    QTest::newRow("below the start weight no run") << QList<QByteArray>{"+002000", "+000400", "+000400"}
                                                   << QList<int>{1, 0, 0} << "4.00" << false;
    QTest::newRow("a damaged frame is no reading")
        << QList<QByteArray>{"+002000", "+00 x00", "+002000", "+002000"} << QList<int>{1, 1, 2, 3} << "20.00"
        << false;
  }
  void channelReadings() {
    QFETCH(QList<QByteArray>, weights);
    QFETCH(QList<int>, runs);
    QFETCH(QString, shown);
    QFETCH(bool, stable);
    const TPortBlock block = Block(Format());
    const QDateTime start = czyw::ZeroDateTime().addDays(45000);
    czyw::IndicatorChannel channel;
    channel.Opened(start);
    auto frame = [&](const QByteArray& weight, int at) {
      QStringList texts = channel.Receive("\x02" + weight, block, 2, kPauseMs);
      texts += channel.Receive(QByteArray(), block, 2, kPauseMs);
      for (const QString& text : texts) {
        channel.Reading(start.addMSecs(at), nullptr);
        channel.AddWeight(text, StrToFloatDef(text, 0), 0.05, 5);
      }
      return texts.size();
    };
    QCOMPARE(frame("+000000", 100), 0);
    QVERIFY(channel.LiveWeight.noReading);
    QList<int> seen;
    for (qsizetype i = 0; i < weights.size(); ++i) {
      frame(weights[i], 200 + 100 * int(i));
      seen << channel.StableReadings;
      QCOMPARE(channel.Run().Count(), channel.StableReadings);
    }
    QCOMPARE(seen, runs);
    QCOMPARE(channel.LastWeightText, shown);
    QCOMPARE(channel.Stable(3), stable);
    QVERIFY(!channel.LiveWeight.noReading);
  }

  // The readings' times and the silence, by steps at times in ms after a start: "open",
  // "fail" (its port failed, which is told at once), "read" (a reading: "new"; "back" after a
  // spell without one; "told" after a spell that is in the error log), "quiet" (the silence
  // test: "silent" when it finds one, else "-").
  void channelSilence_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::newRow("nothing after the opening")
        << QStringList{"open 0", "quiet 1999 -", "quiet 2000 silent", "quiet 60000 -", "read 60100 told",
                       "quiet 62099 -", "quiet 62100 silent"};
    QTest::newRow("readings keep it alive")
        << QStringList{"open 0",       "read 1500 back",    "quiet 2000 -",   "read 3000 new",
                       "quiet 4999 -", "quiet 5000 silent", "read 5100 told", "read 5200 new"};
    QTest::newRow("a clock set back is time gone by")
        << QStringList{"open 10000", "quiet 8001 -", "quiet 8000 silent"};
    QTest::newRow("a failed port is told, no silence")
        << QStringList{"open 0", "fail 0", "quiet 5000 -", "read 6000 told", "quiet 8000 silent"};
    QTest::newRow("an opening starts afresh")
        << QStringList{"open 0", "quiet 2000 silent", "open 3000", "quiet 4999 -", "read 4000 back"};
  }
  void channelSilence() {
    QFETCH(QStringList, steps);
    const TPortBlock block = Block(Format());
    const QDateTime start = czyw::ZeroDateTime().addDays(45000);
    czyw::IndicatorChannel channel;
    for (const QString& step : steps) {
      const QStringList words = step.split(' ');
      const QDateTime at = start.addMSecs(words[1].toInt());
      const QString& action = words[0];
      if (action == "open") {
        channel.Opened(at);
        QVERIFY(channel.LiveWeight.noReading);
        // A frame begun: the reader holds its bytes.
        channel.Receive("\x02+00", block, 2, kPauseMs);
        QVERIFY(channel.Reader().Pending() > 0);
      } else if (action == "fail") {
        channel.LiveWeight.logged = true;
        channel.NoReading();
      } else if (action == "read") {
        channel.AddWeight(QStringLiteral("20.00"), 20, 0.05, 5);
        bool logged = false;
        const bool back = channel.Reading(at, &logged);
        QCOMPARE(QString(back ? (logged ? "told" : "back") : "new"), words[2]);
        QVERIFY(!channel.LiveWeight.noReading);
      } else {
        const bool silent = channel.FallsSilent(at);
        QCOMPARE(QString(silent ? "silent" : "-"), words[2]);
        if (silent) {
          QVERIFY(channel.LiveWeight.noReading);
          QCOMPARE(channel.StableReadings, 0);
          QCOMPARE(channel.Reader().Pending(), qsizetype(0));
        }
      }
    }
  }

  void protocl_data() {
    QTest::addColumn<QString>("protocl");
    QTest::addColumn<int>("baudRate");
    QTest::addColumn<std::optional<TParity>>("parity");
    QTest::addColumn<std::optional<int>>("byteSize");
    QTest::addColumn<std::optional<TStopBits>>("stopBits");
    const std::optional<TParity> keepParity;
    const std::optional<int> keepBits;
    const std::optional<TStopBits> keepStop;

    QTest::newRow("all four") << "4800,Even,7,1" << 4800 << std::optional(TParity::Even) << std::optional(7)
                              << std::optional(TStopBits::One);
    QTest::newRow("parity in lower case") << "9600,none,8,2" << 9600 << std::optional(TParity::None)
                                          << std::optional(8) << std::optional(TStopBits::Two);
    QTest::newRow("upper case, 1.5 stop bits") << "19200,MARK,5,1.5" << 19200 << std::optional(TParity::Mark)
                                               << std::optional(5) << std::optional(TStopBits::OnePointFive);
    QTest::newRow("space parity") << "1200,Space,6,1" << 1200 << std::optional(TParity::Space) << std::optional(6)
                                  << std::optional(TStopBits::One);
    QTest::newRow("odd parity") << "2400,oDD,8,1" << 2400 << std::optional(TParity::Odd) << std::optional(8)
                                << std::optional(TStopBits::One);
    QTest::newRow("blank before the parity") << "9600, Even,8,1" << 9600 << keepParity << std::optional(8)
                                             << std::optional(TStopBits::One);
    QTest::newRow("blank after the data bits") << "9600,Even,8 ,1" << 9600 << std::optional(TParity::Even)
                                               << keepBits << std::optional(TStopBits::One);
    QTest::newRow("blank after the stop bits") << "9600,Even,8,1 " << 9600 << std::optional(TParity::Even)
                                               << std::optional(8) << keepStop;
    QTest::newRow("fourth comma") << "9600,Even,8,1,x" << 9600 << std::optional(TParity::Even) << std::optional(8)
                                  << keepStop;
    QTest::newRow("nine data bits") << "9600,Odd,9,1" << 9600 << std::optional(TParity::Odd) << keepBits
                                    << std::optional(TStopBits::One);
    QTest::newRow("unknown parity") << "9600,Parity,8,1" << 9600 << keepParity << std::optional(8)
                                    << std::optional(TStopBits::One);
    QTest::newRow("two commas: baud rate and parity") << "9600,None,8" << 9600 << std::optional(TParity::None)
                                                      << keepBits << keepStop;
    QTest::newRow("one comma: baud rate only") << "9600,None" << 9600 << keepParity << keepBits << keepStop;
    QTest::newRow("no comma: no baud rate") << "9600" << -1 << keepParity << keepBits << keepStop;
    QTest::newRow("key missing") << "####" << -1 << keepParity << keepBits << keepStop;
    QTest::newRow("empty") << "" << -1 << keepParity << keepBits << keepStop;
    QTest::newRow("baud rate not a number") << "fast,Even,7,2" << -1 << std::optional(TParity::Even)
                                            << std::optional(7) << std::optional(TStopBits::Two);
    QTest::newRow("leading blank of the baud rate") << " 4800,Even,7,1" << 4800 << std::optional(TParity::Even)
                                                    << std::optional(7) << std::optional(TStopBits::One);
    QTest::newRow("empty items") << "9600,,,"  << 9600 << keepParity << keepBits << keepStop;
  }

  void protocl() {
    QFETCH(QString, protocl);
    QFETCH(int, baudRate);
    QFETCH(std::optional<TParity>, parity);
    QFETCH(std::optional<int>, byteSize);
    QFETCH(std::optional<TStopBits>, stopBits);

    const czyw::ProtoclSettings s = czyw::ParseProtocl(protocl);
    QCOMPARE(s.baudRate, baudRate);
    QCOMPARE(s.parity, parity);
    QCOMPARE(s.byteSize, byteSize);
    QCOMPARE(s.stopBits, stopBits);

    // On a port, what the text does not name keeps its value.
    TComm comm;
    comm.Parity = TParity::Odd;
    comm.ByteSize = 6;
    comm.StopBits = TStopBits::Two;
    czyw::ApplyProtocl(s, comm);
    QCOMPARE(comm.BaudRate, baudRate);
    QCOMPARE(comm.Parity, parity.value_or(TParity::Odd));
    QCOMPARE(comm.ByteSize, byteSize.value_or(6));
    QCOMPARE(comm.StopBits, stopBits.value_or(TStopBits::Two));
  }
};

QTEST_MAIN(TestIndicator)
#include "tst_indicator.moc"
