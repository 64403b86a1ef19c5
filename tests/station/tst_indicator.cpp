// The weighing indicators' pure steps: the frame reader with the weight parse, and the
// line settings text of a port.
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

  // The weights a reader gives for the bytes read in pieces cut at `cuts` (sorted).
  static QStringList Read(const QByteArray& bytes, const TPortBlock& block, int decimals, QList<int> cuts) {
    czyw::IndicatorFrameReader reader;
    QStringList out;
    cuts << int(bytes.size());
    int from = 0;
    for (int cut : cuts) {
      out += reader.Add(bytes.constData() + from, cut - from, block, decimals);
      from = cut;
    }
    return out;
  }

 private slots:
  void init() { czyw::ResetIndicatorState(); }

  // The bytes of a line through one reader: the weights of the frames in it, in order, the
  // same whether they come in one read, in two cut at any byte, or one byte per read.
  void readFrames_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Format>("format");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QStringList>("expected");
    const Format ascii;
    const QStringList none;

    QTest::newRow("ASCII after the marker") << QByteArray("\x02+001234") << ascii << 2 << QStringList{"   12.34"};
    QTest::newRow("reversed digits") << QByteArray("\x02" "432100+") << Reversed() << 2 << QStringList{"   12.34"};
    QTest::newRow("packed BCD, low byte first") << Bytes({2, 0x34, 0x12, 0x00}) << Bcd() << 2
                                                << QStringList{"   12.34"};
    QTest::newRow("packed BCD with 11h and 13h") << Bytes({2, 0x13, 0x11, 0x00}) << Bcd() << 2
                                                 << QStringList{"   11.13"};
    QTest::newRow("BCD with the marker inside the digits") << Bytes({2, 0x02, 0x12, 0x02, 2, 0x34, 0x12, 0x00})
                                                           << Bcd() << 2 << QStringList{"  212.02", "   12.34"};
    QTest::newRow("BCD: only three bytes count") << Bytes({2, 0x34, 0x12, 0x00, 0x99}) << Bcd(4) << 2
                                                 << QStringList{"   12.34"};
    QTest::newRow("BCD: two bytes") << Bytes({2, 0x34, 0x12}) << Bcd(2) << 2 << QStringList{"   12.34"};
    QTest::newRow("BCD: not decimal is no reading") << Bytes({2, 0x3A, 0x12, 0x00}) << Bcd() << 2 << none;
    QTest::newRow("point: no division") << QByteArray("\x02" "012.34") << With(6) << 3 << QStringList{"  12.340"};
    QTest::newRow("reversed with point") << QByteArray("=06.5100") << Reversed('=') << 2 << QStringList{"   15.60"};
    QTest::newRow("negative") << QByteArray("\x02-001234") << ascii << 2 << QStringList{"  -12.34"};
    QTest::newRow("no decimals") << QByteArray("\x02+001234") << ascii << 0 << QStringList{"    1234"};
    QTest::newRow("five decimals") << QByteArray("\x02+001234") << ascii << 5 << QStringList{" 0.01234"};
    QTest::newRow("more than five decimals") << QByteArray("\x02+001234") << ascii << 9 << QStringList{" 0.01234"};
    QTest::newRow("skipped bytes") << QByteArray("\x02" "AB+001234") << With(7, 2) << 2 << QStringList{"   12.34"};
    QTest::newRow("blanks around") << QByteArray("\x02  1234 ") << ascii << 2 << QStringList{"   12.34"};
    QTest::newRow("blank inside") << QByteArray("\x02+00 1234") << With(8) << 2 << QStringList{"   12.34"};
    QTest::newRow("NUL bytes inside") << QByteArray("\x02+00\0\0" "12", 8) << ascii << 2 << QStringList{"    0.12"};
    QTest::newRow("NUL bytes around") << QByteArray("\x02\0\0" "1234\0", 8) << ascii << 2 << QStringList{"   12.34"};
    QTest::newRow("held as a 32-bit float") << QByteArray("\x02" "16777217") << With(8) << 0
                                            << QStringList{"16777216"};
    // A weight that is no number is no reading, never 0.
    QTest::newRow("all blanks") << QByteArray("\x02       ") << ascii << 2 << none;
    QTest::newRow("garbage after the marker") << QByteArray("\x02" "abcdefg") << ascii << 2 << none;
    QTest::newRow("binary garbage") << Bytes({0xFF, 2, 0x80, 0x9F, 0xFF, 1, 0x7F, 0x1B, 0xE9}) << ascii << 2 << none;
    QTest::newRow("garbage alone") << QByteArray(40, '\xff') + "+001234 9.81" << ascii << 2 << none;
    QTest::newRow("other storage format") << QByteArray("\x02+001234") << Format{2, 0, 7, 2, true} << 2 << none;
    QTest::newRow("no weight bytes") << QByteArray("\x02+001234") << With(0) << 2 << none;
    QTest::newRow("beyond a 32-bit float") << QByteArray("\x02" "1E39   ") << ascii << 2 << none;
    QTest::newRow("missing marker") << QByteArray("+001234") << ascii << 2 << none;
    QTest::newRow("empty") << QByteArray() << ascii << 2 << none;
    QTest::newRow("frame not complete") << QByteArray("\x02+00123") << ascii << 2 << none;

    // Frames of real indicators, and lines that are not clean.
    const QByteArray f1560 = StxFrame("+001560", '2'), f27300 = StxFrame("+027300", '2');
    QTest::newRow("STX frame with check digits and ETX") << f1560 << ascii << 2 << QStringList{"   15.60"};
    QTest::newRow("two frames in one read") << f1560 + StxFrame("+001570", '2') << ascii << 2
                                            << QStringList{"   15.60", "   15.70"};
    QTest::newRow("frames back to back") << f1560 + f27300 + f1560 + f27300 << ascii << 2
                                         << QStringList{"   15.60", "  273.00", "   15.60", "  273.00"};
    QTest::newRow("= frames with reversed digits") << QByteArray("=0651000=0651000") << Reversed('=') << 2
                                                   << QStringList{"   15.60", "   15.60"};
    QTest::newRow("a frame cut by garbage") << f1560 + f27300.left(5) + "\xff\x13" "ab" + f1560 << ascii << 2
                                            << QStringList{"   15.60", "   15.60"};
    QTest::newRow("a frame cut by the next") << f27300.left(6) + f1560 << ascii << 2 << QStringList{"   15.60"};
    QTest::newRow("a marker inside the weight bytes") << QByteArray("\x02+0\x02+001560") << ascii << 2
                                                      << QStringList{"   15.60"};
    QTest::newRow("garbage with a marker, then a frame") << QByteArray("\x02\xff\xfe") + f1560 << ascii << 2
                                                         << QStringList{"   15.60"};
  }

  void readFrames() {
    QFETCH(QByteArray, bytes);
    QFETCH(Format, format);
    QFETCH(int, decimals);
    QFETCH(QStringList, expected);
    const TPortBlock block = Block(format);

    QCOMPARE(Read(bytes, block, decimals, {}), expected);
    for (int cut = 1; cut < bytes.size(); ++cut)
      QVERIFY2(Read(bytes, block, decimals, {cut}) == expected, qPrintable(QStringLiteral("cut at %1").arg(cut)));
    QList<int> everyByte;
    for (int i = 1; i < bytes.size(); ++i) everyByte << i;
    QCOMPARE(Read(bytes, block, decimals, everyByte), expected);
  }

  // Nothing of a frame stays for the next: a frame in two halves after a whole one reads
  // as the frame it is (not its digits over the older ones), and a reader holds no more
  // than one frame's bytes.
  void nothingOfAFrameStays() {
    const TPortBlock block = Block(Format());
    czyw::IndicatorFrameReader reader;
    QCOMPARE(reader.Add("\x02+001560", 8, block, 2), QStringList{"   15.60"});
    QCOMPARE(reader.Pending(), 0);
    QCOMPARE(reader.Add("\x02+0273", 6, block, 2), QStringList());
    QCOMPARE(reader.Add("00", 2, block, 2), QStringList{"  273.00"});
    const QByteArray garbage(5000, 'x');
    QCOMPARE(reader.Add(garbage.constData(), garbage.size(), block, 2), QStringList());
    QCOMPARE(reader.Pending(), 0);
    QCOMPARE(reader.Add("\x02+00", 4, block, 2), QStringList());
    QCOMPARE(reader.Pending(), 4);
    reader.Clear();
    QCOMPARE(reader.Add("1560", 4, block, 2), QStringList());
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
