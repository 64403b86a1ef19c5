// The weighing indicators' pure steps: indicator 1's frame assembly, the frame parse and
// the line settings text of a port.
#include <QtTest>
#include <cstring>
#include <optional>

#include "shell/dmpas.h"
#include "station/czywIndicator.h"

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
TPortBlock Block(const Format& f) {
  TPortBlock b;
  b.StartTag = f.startTag;
  b.SpaceNumber = f.spaceNumber;
  b.ValidNumber = f.validNumber;
  b.StoreFormat = f.storeFormat;
  b.Serial = f.serial;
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

// A whole frame buffer with `marker` at position `at`, other bytes '0'.
QByteArray BufferWithMarkerAt(int at, char marker = 2) {
  QByteArray b(czyw::kIndicatorFrameSize, '0');
  b[at] = marker;
  return b;
}

// The XK3190-A9's continuous frame: STX, sign, six digits, the point position, the
// exclusive-or of those eight bytes as two hexadecimal digits, ETX.
QByteArray StxFrame(const QByteArray& signAndDigits, char pointPosition) {
  const QByteArray body = signAndDigits + pointPosition;
  int x = 0;
  for (char c : body) x ^= static_cast<unsigned char>(c);
  static const char hex[] = "0123456789ABCDEF";
  return '\x02' + body + hex[x >> 4] + hex[x & 15] + '\x03';
}
}  // namespace

class TestIndicator : public QObject {
  Q_OBJECT

 private slots:
  void init() { czyw::ResetIndicatorState(); }

  // One chunk is a frame buffer by itself (indicator 2); several go through indicator
  // 1's assembly, and the last of them completes a frame. `expected` null: no result.
  void parseFrame_data() {
    QTest::addColumn<QList<QByteArray>>("chunks");
    QTest::addColumn<Format>("format");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("expected");
    const Format ascii;
    const QString none;

    QTest::newRow("ASCII after the marker") << QList<QByteArray>{"\x02+001234"} << ascii << 2 << "   12.34";
    QTest::newRow("reversed digits") << QList<QByteArray>{"\x02" "432100+"} << Reversed() << 2 << "   12.34";
    QTest::newRow("packed BCD, low byte first") << QList<QByteArray>{Bytes({2, 0x34, 0x12, 0x00})} << Bcd() << 2
                                                << "   12.34";
    QTest::newRow("packed BCD with 11h and 13h") << QList<QByteArray>{Bytes({2, 0x13, 0x11, 0x00})} << Bcd() << 2
                                                 << "   11.13";
    QTest::newRow("BCD: only three bytes count") << QList<QByteArray>{Bytes({2, 0x34, 0x12, 0x00, 0x99})}
                                                 << Bcd(4) << 2 << "   12.34";
    QTest::newRow("BCD: two bytes") << QList<QByteArray>{Bytes({2, 0x34, 0x12})} << Bcd(2) << 2 << "   12.34";
    QTest::newRow("BCD: not decimal") << QList<QByteArray>{Bytes({2, 0x3A, 0x12, 0x00})} << Bcd() << 2
                                      << "    0.00";
    QTest::newRow("point: no division") << QList<QByteArray>{"\x02" "012.34"} << With(6) << 3 << "  12.340";
    QTest::newRow("reversed with point") << QList<QByteArray>{"=06.5100"} << Reversed('=') << 2 << "   15.60";
    QTest::newRow("negative") << QList<QByteArray>{"\x02-001234"} << ascii << 2 << "  -12.34";
    QTest::newRow("no decimals") << QList<QByteArray>{"\x02+001234"} << ascii << 0 << "    1234";
    QTest::newRow("five decimals") << QList<QByteArray>{"\x02+001234"} << ascii << 5 << " 0.01234";
    QTest::newRow("more than five decimals") << QList<QByteArray>{"\x02+001234"} << ascii << 9 << " 0.01234";
    QTest::newRow("skipped bytes") << QList<QByteArray>{"\x02" "AB+001234"} << With(7, 2) << 2 << "   12.34";
    QTest::newRow("all blanks") << QList<QByteArray>{"\x02       "} << ascii << 2 << "    0.00";
    QTest::newRow("blanks around") << QList<QByteArray>{"\x02  1234 "} << ascii << 2 << "   12.34";
    QTest::newRow("blank inside") << QList<QByteArray>{"\x02+00 1234"} << With(8) << 2 << "   12.34";
    QTest::newRow("NUL bytes inside") << QList<QByteArray>{QByteArray("\x02+00\0\0" "12", 8)} << ascii << 2
                                      << "    0.12";
    QTest::newRow("NUL bytes around") << QList<QByteArray>{QByteArray("\x02\0\0" "1234\0", 8)} << ascii << 2
                                      << "   12.34";
    QTest::newRow("cut after the sign") << QList<QByteArray>{"\x02+00"} << ascii << 2 << "    0.00";
    QTest::newRow("garbage after the marker") << QList<QByteArray>{"\x02" "abcdefg"} << ascii << 2 << "    0.00";
    QTest::newRow("binary garbage") << QList<QByteArray>{Bytes({0xFF, 2, 0x80, 0x9F, 0xFF, 1, 0x7F, 0x1B, 0xE9})}
                                    << ascii << 2 << "    0.00";
    QTest::newRow("other storage format") << QList<QByteArray>{"\x02+001234"} << Format{2, 0, 7, 2, true} << 2
                                          << "    0.00";
    QTest::newRow("no weight bytes") << QList<QByteArray>{"\x02+001234"} << With(0) << 2 << "    0.00";
    QTest::newRow("beyond a 32-bit float") << QList<QByteArray>{"\x02" "1E39   "} << ascii << 2 << "    0.00";
    QTest::newRow("held as a 32-bit float") << QList<QByteArray>{"\x02" "16777217"} << With(8) << 0
                                            << "16777216";
    QTest::newRow("missing marker") << QList<QByteArray>{"+001234"} << ascii << 2 << none;
    QTest::newRow("empty chunk") << QList<QByteArray>{""} << ascii << 2 << none;
    QTest::newRow("marker in the second-to-last byte") << QList<QByteArray>{BufferWithMarkerAt(2046)} << With(1) << 0
                                                       << "       0";
    QTest::newRow("marker too near the end") << QList<QByteArray>{BufferWithMarkerAt(2046)} << ascii << 2 << none;
    QTest::newRow("marker in the last byte is not searched") << QList<QByteArray>{BufferWithMarkerAt(2047)}
                                                             << With(0) << 2 << none;
    QTest::newRow("only the first marker is tried")
        << QList<QByteArray>{BufferWithMarkerAt(1800).replace(1900, 8, "\x02+001234")} << With(7, 250) << 2 << none;

    // Indicator 1 assembles three chunks, 17 bytes of each.
    // A short chunk leaves the rest of its part as the receive buffer held it (zero here).
    QTest::newRow("weight cut at the end of a part") << QList<QByteArray>{"\x02+001", "234 whatever follows", "x"}
                                                     << ascii << 2 << "    0.01";
    QTest::newRow("frame in one part") << QList<QByteArray>{"junk", "\x02+001234", "more junk"} << ascii << 2
                                       << "   12.34";
    // Only 17 bytes of a chunk count; an empty chunk repeats the receive buffer.
    QTest::newRow("long chunk, then empty ones") << QList<QByteArray>{"0123456789ABCDEF\x02+001234", "", ""}
                                                 << ascii << 2 << " 1234.56";
    // Later chunks of 8 bytes overwrite only the front of the receive buffer: each part
    // is the 8 new bytes and 9 bytes left over from the 17-byte chunk two cycles back.
    QTest::newRow("weight from left-over bytes")
        << QList<QByteArray>{"zzzzzzzz\x02+001234z", "yyyyyyyy", "yyyyyyyy", "wwwwwwww", "wwwwwwww", "wwwwwwww"}
        << ascii << 2 << "   12.34";

    // Frames of real indicators.
    QTest::newRow("STX frame with check digits and ETX") << QList<QByteArray>{StxFrame("+001560", '2')} << ascii << 2
                                                         << "   15.60";
    QTest::newRow("STX frames back to back") << QList<QByteArray>{StxFrame("+001560", '2') + StxFrame("+001570", '2')}
                                             << ascii << 2 << "   15.60";
    QTest::newRow("STX frame through the assembly")
        << QList<QByteArray>{StxFrame("+001560", '2'), StxFrame("+001570", '2'), StxFrame("+001580", '2')} << ascii
        << 2 << "   15.60";
    QTest::newRow("= frame with reversed digits") << QList<QByteArray>{"=0651000=0651000"} << Reversed('=') << 2
                                                  << "   15.60";
  }

  void parseFrame() {
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(Format, format);
    QFETCH(int, decimals);
    QFETCH(QString, expected);

    const unsigned char* frame = nullptr;
    unsigned char single[czyw::kIndicatorFrameSize] = {};
    if (chunks.size() == 1) {
      std::memcpy(single, chunks[0].constData(), size_t(qMin<qsizetype>(chunks[0].size(), sizeof single)));
      frame = single;
    } else {
      QCOMPARE(chunks.size() % 3, 0);
      for (int i = 0; i < chunks.size(); ++i)
        QCOMPARE(czyw::AddIndicator1Chunk(chunks[i].constData(), int(chunks[i].size())), i % 3 == 2);
      frame = czyw::IndicatorFrame;
    }
    const std::optional<QString> text = czyw::ParseIndicatorFrame(frame, Block(format), decimals);
    if (expected.isNull()) {
      QVERIFY2(!text, qPrintable(text.value_or(QString())));
    } else {
      QVERIFY(text);
      QCOMPARE(*text, expected);
    }
  }

  // Three chunks of 8 bytes after a long one: in each 17-byte part the 8 new bytes and
  // 9 bytes left over; the frame beyond 51 bytes stays zero.
  void assemblyKeepsLeftOverBytes() {
    QVERIFY(!czyw::AddIndicator1Chunk("abcdefghijklmnopqrstuvwxyz", 26));
    QVERIFY(!czyw::AddIndicator1Chunk("11111111", 8));
    QVERIFY(czyw::AddIndicator1Chunk("22222222", 8));
    QVERIFY(!czyw::AddIndicator1Chunk("33333333", 8));
    QVERIFY(!czyw::AddIndicator1Chunk("44444444", 8));
    QVERIFY(czyw::AddIndicator1Chunk("55555555", 8));
    const QByteArray frame(reinterpret_cast<const char*>(czyw::IndicatorFrame), czyw::kIndicatorFrameSize);
    QCOMPARE(frame.left(51), QByteArray("33333333ijklmnopq" "44444444ijklmnopq" "55555555ijklmnopq"));
    QCOMPARE(frame.mid(51), QByteArray(czyw::kIndicatorFrameSize - 51, '\0'));
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(czyw::IndicatorChunk), 26),
             QByteArray("55555555ijklmnopqrstuvwxyz"));
    QCOMPARE(czyw::IndicatorChunkState, 0);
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
