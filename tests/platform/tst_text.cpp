// GBK codec, Delphi-style number parsing and formatting, and date texts.
#include <QtTest>
#include <limits>

#include "platform/text/Convert.h"
#include "platform/text/DecimalSum.h"
#include "platform/text/Format.h"
#include "platform/text/Gbk.h"

// Each private slot is run by QtTest; a slot ending in _data fills the rows for the slot of the
// same name without that suffix.
class TstText : public QObject {
  Q_OBJECT

 private slots:
  void gbkRoundTrip_data();
  void gbkRoundTrip();
  void gbkIsStrict();
  void gbkLeftBytes_data();
  void gbkLeftBytes();

  void strToInt_data();
  void strToInt();
  void strToInt64();
  void hexToIntStrict_data();
  void hexToIntStrict();
  void strToFloat_data();
  void strToFloat();
  void storableFloat_data();
  void storableFloat();

  void floatToStr_data();
  void floatToStr();
  void format_data();
  void format();
  void formatCapsWidths();
  void formatRejectsBadArguments_data();
  void formatRejectsBadArguments();
  void formatFloat_data();
  void formatFloat();
  void roundHalfAway_data();
  void roundHalfAway();
  void decimalSum_data();
  void decimalSum();

  void formatDateTime_data();
  void formatDateTime();
  void dateTexts();
  void strToDateTime_data();
  void strToDateTime();
};

// Each row pairs a text with its expected GBK bytes, and gbkRoundTrip checks it in both directions
// and checks the length too.
void TstText::gbkRoundTrip_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QByteArray>("gbk");
  QTest::newRow("ascii") << QStringLiteral("abc 123") << QByteArray("abc 123");
  // An empty text gives an empty array and must still report success.
  QTest::newRow("empty") << QString() << QByteArray();
  QTest::newRow("chinese") << QStringLiteral("中文") << QByteArray("\xD6\xD0\xCE\xC4");
  QTest::newRow("mixed") << QStringLiteral("登陆IP：1.2.3.4")
                         << QByteArray(
                                "\xB5\xC7\xC2\xBD"
                                "IP\xA3\xBA"
                                "1.2.3.4");
  QTest::newRow("euro is one byte") << QStringLiteral("€5")
                                    << QByteArray(
                                           "\x80"
                                           "5");
  QTest::newRow("gbk extension") << QStringLiteral("丂") << QByteArray("\x81\x40");
}

void TstText::gbkRoundTrip() {
  QFETCH(QString, text);
  QFETCH(QByteArray, gbk);
  // ok starts false, so a call that left it untouched would fail the QVERIFY.
  bool ok = false;
  QCOMPARE(ToGbk(text, &ok), gbk);
  QVERIFY(ok);
  QCOMPARE(FromGbk(gbk, &ok), text);
  QVERIFY(ok);
  QCOMPARE(GbkLength(text), int(gbk.size()));
}

void TstText::gbkIsStrict() {
  // ok is set back to true before each call, so each QVERIFY(!ok) proves that the call itself
  // cleared it.
  bool ok = true;
  // A character GBK cannot encode makes the whole result empty rather than a partial encoding of
  // the encodable part.
  QCOMPARE(ToGbk(QStringLiteral("a😀b"), &ok), QByteArray());
  QVERIFY(!ok);
  ok = true;
  ToGbk(QString(QChar(0xD800)), &ok);  // a lone surrogate
  QVERIFY(!ok);
  // GbkLength reports -1 instead of a byte count for text it cannot encode.
  QCOMPARE(GbkLength(QStringLiteral("a😀")), -1);

  ok = true;
  // A byte the decoder refuses makes FromGbk return an empty QString, not the text decoded up to
  // it.
  QCOMPARE(FromGbk(QByteArray("ab\xFF"), &ok), QString());
  QVERIFY(!ok);
  ok = true;
  FromGbk(QByteArray("ab\xD6"), &ok);  // cut in the middle of a character
  QVERIFY(!ok);
  ok = true;
  FromGbk(QByteArray("\xD6\x20"), &ok);  // invalid trail byte
  QVERIFY(!ok);
}

// The result is the longest prefix whose GBK size fits the byte budget, and it never splits a
// character: for "a登陆" with 4 bytes, a and 登 take 3 bytes and 陆 would make 5, so the result is
// "a登".
void TstText::gbkLeftBytes_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("bytes");
  QTest::addColumn<QString>("expected");
  QTest::newRow("two chinese") << QStringLiteral("登陆IP：1.2.3.4") << 4 << QStringLiteral("登陆");
  QTest::newRow("no half character") << QStringLiteral("a登陆") << 4 << QStringLiteral("a登");
  QTest::newRow("odd cut") << QStringLiteral("登陆") << 3 << QStringLiteral("登");
  QTest::newRow("too small") << QStringLiteral("登") << 1 << QString();
  QTest::newRow("short text") << QStringLiteral("ab") << 4 << QStringLiteral("ab");
  QTest::newRow("zero") << QStringLiteral("ab") << 0 << QString();
  // The prefix also stops before the first unencodable character, even when the byte budget is not
  // yet spent.
  QTest::newRow("stops at unencodable") << QStringLiteral("a😀bc") << 4 << QStringLiteral("a");
}

void TstText::gbkLeftBytes() {
  QFETCH(QString, text);
  QFETCH(int, bytes);
  QFETCH(QString, expected);
  QCOMPARE(GbkLeftBytes(text, bytes), expected);
}

// For rows with valid false the value column is not checked against any result.
void TstText::strToInt_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("valid");
  QTest::addColumn<int>("value");
  QTest::newRow("plain") << "123" << true << 123;
  QTest::newRow("leading blanks") << "  42" << true << 42;
  QTest::newRow("minus") << "-7" << true << -7;
  QTest::newRow("plus") << "+7" << true << 7;
  QTest::newRow("leading zeros") << "007" << true << 7;
  QTest::newRow("dollar hex") << "$1A" << true << 26;
  QTest::newRow("0x hex") << "0x1a" << true << 26;
  // Hex text is read as a 32-bit pattern, so eight F digits give -1 rather than an overflow, while
  // nine hex digits no longer fit.
  QTest::newRow("hex fills 32 bits") << "$FFFFFFFF" << true << -1;
  QTest::newRow("max") << "2147483647" << true << 2147483647;
  QTest::newRow("min") << "-2147483648" << true << int(-2147483647 - 1);
  QTest::newRow("overflow") << "2147483648" << false << 0;
  QTest::newRow("hex overflow") << "$100000000" << false << 0;
  QTest::newRow("empty") << "" << false << 0;
  QTest::newRow("blank") << " " << false << 0;
  // Leading blanks are accepted but trailing ones are not.
  QTest::newRow("trailing blank") << "12 " << false << 0;
  QTest::newRow("decimal point") << "1.5" << false << 0;
  QTest::newRow("letters") << "abc" << false << 0;
  QTest::newRow("sign only") << "-" << false << 0;
  QTest::newRow("prefix only") << "$" << false << 0;
  QTest::newRow("blank after sign") << "- 1" << false << 0;
  // Only ASCII digits count, so full-width digits are refused.
  QTest::newRow("full-width digits") << QStringLiteral("１２") << false << 0;
}

void TstText::strToInt() {
  QFETCH(QString, text);
  QFETCH(bool, valid);
  QFETCH(int, value);
  // out is preset to -99 and compared only on valid rows, so this does not check what TryStrToInt
  // leaves in it on failure.
  int out = -99;
  QCOMPARE(TryStrToInt(text, out), valid);
  QCOMPARE(StrToIntDef(text, -99), valid ? value : -99);
  if (valid) {
    QCOMPARE(out, value);
    QCOMPARE(StrToInt(text), value);
  } else {
    // QFAIL is reached only if StrToInt returns instead of throwing; the message must quote the
    // input text exactly.
    try {
      StrToInt(text);
      QFAIL("no ConvertError");
    } catch (const ConvertError& e) {
      QCOMPARE(e.Message(), QStringLiteral("'%1' is not a valid integer value").arg(text));
    }
  }
}

// The 64-bit reader takes "$FFFFFFFF" as the positive 4294967295, unlike the 32-bit -1, and one
// past the 64-bit maximum throws.
void TstText::strToInt64() {
  QCOMPARE(StrToInt64(QStringLiteral("9223372036854775807")), std::numeric_limits<qint64>::max());
  QCOMPARE(StrToInt64(QStringLiteral("-9223372036854775808")), std::numeric_limits<qint64>::min());
  QCOMPARE(StrToInt64(QStringLiteral("$FFFFFFFF")), qint64(0xFFFFFFFF));
  QCOMPARE(StrToInt64(QStringLiteral("2147483648")), qint64(2147483648));
  QVERIFY_THROWS_EXCEPTION(ConvertError, StrToInt64(QStringLiteral("9223372036854775808")));
  // An empty text gives the default.
  QCOMPARE(StrToInt64Def(QString(), -1), qint64(-1));
}

// HexToIntStrict takes bare hex digits in either case only: a prefix, a blank, a sign or empty
// text all throw.
void TstText::hexToIntStrict_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("valid");
  QTest::addColumn<int>("value");
  QTest::newRow("1A") << "1A" << true << 26;
  QTest::newRow("lower") << "ff" << true << 255;
  QTest::newRow("empty") << "" << false << 0;
  QTest::newRow("not hex") << "G" << false << 0;
  QTest::newRow("prefix") << "$1" << false << 0;
  QTest::newRow("blank") << " 1" << false << 0;
  QTest::newRow("sign") << "-1" << false << 0;
}

void TstText::hexToIntStrict() {
  QFETCH(QString, text);
  QFETCH(bool, valid);
  QFETCH(int, value);
  if (valid) {
    QCOMPARE(HexToIntStrict(text), value);
  } else {
    QVERIFY_THROWS_EXCEPTION(ConvertError, HexToIntStrict(text));
  }
}

// Unlike the integer reader, blanks are allowed at both ends; only a point separates decimals; a
// digit is needed on one side of the point; and hex is refused.
void TstText::strToFloat_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("valid");
  QTest::addColumn<double>("value");
  QTest::newRow("plain") << "12.34" << true << 12.34;
  QTest::newRow("blanks and exponent") << "  -2.5e3  " << true << -2500.0;
  QTest::newRow("negative exponent") << "1E-5" << true << 1e-5;
  QTest::newRow("no integer digits") << ".5" << true << 0.5;
  QTest::newRow("no fraction digits") << "5." << true << 5.0;
  QTest::newRow("integer") << "+7" << true << 7.0;
  QTest::newRow("comma") << "1,5" << false << 0.0;
  QTest::newRow("empty") << "" << false << 0.0;
  QTest::newRow("point only") << "." << false << 0.0;
  QTest::newRow("exponent without digits") << "1e" << false << 0.0;
  // A value beyond the double range is refused, not turned into infinity.
  QTest::newRow("overflow") << "1e400" << false << 0.0;
  QTest::newRow("letters") << "abc" << false << 0.0;
  QTest::newRow("hex") << "0x10" << false << 0.0;
}

// A number is stored with 15 significant digits: one whose 15-digit form is beyond the
// largest double is refused like any text that is no number.
void TstText::storableFloat_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("valid");
  QTest::newRow("plain") << "12.34" << true;
  // At 15 significant digits the largest double becomes 1.79769313486232e308, which is above the
  // maximum, so even the largest double itself is refused.
  QTest::newRow("largest double") << "1.7976931348623157e308" << false;
  QTest::newRow("most negative double") << "-1.7976931348623157e308" << false;
  QTest::newRow("rounds up past the largest") << "1.797693134862316e308" << false;
  // This 15-digit form stays below the maximum, so it is accepted.
  QTest::newRow("largest 15-digit form") << "1.79769313486231e308" << true;
  QTest::newRow("1e308") << "1e308" << true;
  QTest::newRow("overflow") << "1e400" << false;
  QTest::newRow("letters") << "abc" << false;
}

void TstText::storableFloat() {
  QFETCH(QString, text);
  QFETCH(bool, valid);
  // On refusal out must still hold -99; on success it must equal what StrToFloat reads from the
  // same text.
  double out = -99;
  QCOMPARE(TryStrToStorableFloat(text, out), valid);
  QCOMPARE(out, valid ? StrToFloat(text) : -99.0);
}

void TstText::strToFloat() {
  QFETCH(QString, text);
  QFETCH(bool, valid);
  QFETCH(double, value);
  double out = -99;
  QCOMPARE(TryStrToFloat(text, out), valid);
  // StrToFloatDef gives the default exactly where TryStrToFloat fails.
  QCOMPARE(StrToFloatDef(text, -99), valid ? value : -99.0);
  if (valid) {
    QCOMPARE(StrToFloat(text), value);
  } else {
    try {
      StrToFloat(text);
      QFAIL("no ConvertError");
    } catch (const ConvertError& e) {
      QCOMPARE(e.Message(), QStringLiteral("'%1' is not a valid floating point value").arg(text));
    }
  }
}

// FloatToStr shows at most 15 significant digits and switches to scientific notation outside the
// fixed range, writing the exponent with no plus sign or padding, as in 1E15 and 1E-5.
void TstText::floatToStr_data() {
  QTest::addColumn<double>("value");
  QTest::addColumn<QString>("expected");
  QTest::newRow("zero") << 0.0 << "0";
  // Negative zero prints with no sign.
  QTest::newRow("negative zero") << -0.0 << "0";
  QTest::newRow("integer") << 100.0 << "100";
  QTest::newRow("decimal") << 12.34 << "12.34";
  QTest::newRow("negative") << -2.5 << "-2.5";
  // 0.1 + 0.2 is 0.30000000000000004 as a double, and rounding to 15 digits gives 0.3.
  QTest::newRow("binary noise") << 0.1 + 0.2 << "0.3";
  QTest::newRow("third") << 1.0 / 3 << "0.333333333333333";
  QTest::newRow("15 digits fixed") << 123456789012345.0 << "123456789012345";
  QTest::newRow("16 digits scientific") << 1e15 << "1E15";
  QTest::newRow("rounded to 15 digits") << 1234567890123456.0 << "1.23456789012346E15";
  // Rounding to 15 digits gives 1000000000000000, which needs 16 digits, so the result is in
  // scientific form.
  QTest::newRow("rounds up into 16 digits") << 999999999999999.9 << "1E15";
  QTest::newRow("1E-4 fixed") << 0.0001 << "0.0001";
  QTest::newRow("1E-5 scientific") << 0.00001 << "1E-5";
  QTest::newRow("small") << 1.5e-7 << "1.5E-7";
  QTest::newRow("large negative") << -2.5e20 << "-2.5E20";
}

void TstText::floatToStr() {
  QFETCH(double, value);
  QFETCH(QString, expected);
  QCOMPARE(FloatToStr(value), expected);
}

void TstText::format_data() {
  QTest::addColumn<QString>("fmt");
  QTest::addColumn<QVariantList>("args");
  QTest::addColumn<QString>("expected");
  QTest::newRow("d") << "%d" << QVariantList{42} << "42";
  QTest::newRow("d width") << "[%5d]" << QVariantList{42} << "[   42]";
  QTest::newRow("d left") << "[%-5d]" << QVariantList{-42} << "[-42  ]";
  QTest::newRow("d min digits") << "%.4d" << QVariantList{7} << "0007";
  QTest::newRow("d min digits negative") << "%.4d" << QVariantList{-7} << "-0007";
  // A 64-bit argument is printed in full by %d.
  QTest::newRow("d 64-bit") << "%d" << QVariantList{qint64(1) << 40} << "1099511627776";
  // A star takes the width from the next argument, which is used before the value: width 4, then
  // 7.
  QTest::newRow("star width") << "[%*d]" << QVariantList{4, 7} << "[   7]";
  // %u and %x show a negative int as its 32-bit unsigned pattern, and %x uses uppercase letters.
  QTest::newRow("u of negative") << "%u" << QVariantList{-1} << "4294967295";
  QTest::newRow("x upper") << "%x" << QVariantList{255} << "FF";
  QTest::newRow("x min digits") << "%.4x" << QVariantList{26} << "001A";
  QTest::newRow("x negative") << "%x" << QVariantList{-1} << "FFFFFFFF";
  QTest::newRow("s") << "%s吨" << QVariantList{QStringLiteral("磅")} << QStringLiteral("磅吨");
  QTest::newRow("s width") << "[%4s][%-4s]" << QVariantList{"ab", "cd"} << "[  ab][cd  ]";
  QTest::newRow("s max chars") << "%.2s" << QVariantList{"abcdef"} << "ab";
  // An index picks the argument, and a following spec with no index takes the one after the last
  // used: %1 gives b, %0 gives a, and %s then takes index 1, so b again.
  QTest::newRow("index") << "%1:s %0:s %s" << QVariantList{"a", "b"} << "b a b";
  QTest::newRow("mixed") << "%s-%.4d" << QVariantList{"AB", 12} << "AB-0012";
  QTest::newRow("percent") << "100%%" << QVariantList{} << "100%";
  // Without a precision %f writes 2 decimals.
  QTest::newRow("f default 2") << "%f" << QVariantList{1.5} << "1.50";
  QTest::newRow("f width") << "%8.2f" << QVariantList{3.14159} << "    3.14";
  QTest::newRow("f of integer") << "%.1f" << QVariantList{5} << "5.0";
  // Halves round away from zero by their written decimal value, so 2.675 and 1.005 round up even
  // though their doubles lie just below the half.
  QTest::newRow("half 2.675") << "%.2f" << QVariantList{2.675} << "2.68";
  QTest::newRow("half 0.125") << "%.2f" << QVariantList{0.125} << "0.13";
  QTest::newRow("half 1.005") << "%.2f" << QVariantList{1.005} << "1.01";
  QTest::newRow("half -0.5") << "%.0f" << QVariantList{-0.5} << "-1";
  // 2.5 gives 3, not the even 2.
  QTest::newRow("half 2.5") << "%.0f" << QVariantList{2.5} << "3";
  QTest::newRow("half -2.675") << "%.2f" << QVariantList{-2.675} << "-2.68";
  QTest::newRow("below half") << "%.2f" << QVariantList{2.6749} << "2.67";
  // A negative value that rounds to zero prints with no minus sign.
  QTest::newRow("rounds to zero, no sign") << "%.2f" << QVariantList{-0.001} << "0.00";
  // Rounding 9.995 carries into a new integer digit.
  QTest::newRow("carry") << "%.2f" << QVariantList{9.995} << "10.00";
  // %n adds thousands separators and also defaults to 2 decimals.
  QTest::newRow("n") << "%n" << QVariantList{1234567.891} << "1,234,567.89";
  QTest::newRow("n negative") << "%.0n" << QVariantList{-999.5} << "-1,000";
  // %e defaults to 15 significant digits and writes the exponent with a sign and three digits.
  QTest::newRow("e") << "%e" << QVariantList{1234.5} << "1.23450000000000E+003";
  // In %e and %g the precision counts significant digits, not decimals.
  QTest::newRow("e precision") << "%.3e" << QVariantList{-0.00012345} << "-1.23E-004";
  QTest::newRow("g") << "%g" << QVariantList{0.1 + 0.2} << "0.3";
  QTest::newRow("g precision") << "%.3g" << QVariantList{1234.5} << "1.23E3";
}

void TstText::format() {
  QFETCH(QString, fmt);
  QFETCH(QVariantList, args);
  QFETCH(QString, expected);
  QCOMPARE(Format(fmt, args), expected);
}

void TstText::formatCapsWidths() {
  // A width or precision taken from an argument is capped as a written one is.
  const QString written = Format(QStringLiteral("%99999999d"), {5});
  // A written width of 99999999 is capped, giving exactly 1 << 20 characters.
  QCOMPARE(written.size(), 1 << 20);
  // A star width of 1 << 24 meets the same cap, so the output is identical.
  QCOMPARE(Format(QStringLiteral("%*d"), {1 << 24, 5}), written);
  // A 64-bit precision taken by .* is capped to the same size.
  QCOMPARE(Format(QStringLiteral("%.*d"), {qint64(1) << 40, 5}).size(), 1 << 20);
}

// Each message quotes the offending spec as written, flags and precision included, as in '%.2f'.
void TstText::formatRejectsBadArguments_data() {
  QTest::addColumn<QString>("fmt");
  QTest::addColumn<QVariantList>("args");
  QTest::addColumn<QString>("message");
  // Only the first spec finds an argument, so the message names the second.
  QTest::newRow("missing") << "%s %d" << QVariantList{"a"} << "No argument for format '%d'";
  QTest::newRow("float for d") << "%d" << QVariantList{1.5}
                               << "Format '%d' invalid or incompatible with argument";
  QTest::newRow("number for s") << "%s" << QVariantList{5}
                                << "Format '%s' invalid or incompatible with argument";
  QTest::newRow("text for f") << "%.2f" << QVariantList{"1"}
                              << "Format '%.2f' invalid or incompatible with argument";
  QTest::newRow("unknown type") << "%k" << QVariantList{1}
                                << "Format '%k' invalid or incompatible with argument";
}

void TstText::formatRejectsBadArguments() {
  QFETCH(QString, fmt);
  QFETCH(QVariantList, args);
  QFETCH(QString, message);
  try {
    Format(fmt, args);
    // QFAIL is reached only if Format returns instead of throwing.
    QFAIL("no ConvertError");
  } catch (const ConvertError& e) {
    QCOMPARE(e.Message(), message);
  }
}

// In these patterns 0 is a required digit, # an optional one, a comma turns on thousands grouping,
// quoted text is copied, and semicolons split off the negative and zero sections.
void TstText::formatFloat_data() {
  QTest::addColumn<QString>("pattern");
  QTest::addColumn<double>("value");
  QTest::addColumn<QString>("expected");
  QTest::newRow("0.00 half") << "0.00" << 2.675 << "2.68";
  QTest::newRow("0.00 zero") << "0.00" << 0.0 << "0.00";
  // -0.001 rounds to 0.00 and is shown with no sign.
  QTest::newRow("0.00 tiny negative") << "0.00" << -0.001 << "0.00";
  QTest::newRow("0 half") << "0" << 0.5 << "1";
  QTest::newRow("0 negative half") << "0" << -0.5 << "-1";
  QTest::newRow("0 2.5") << "0" << 2.5 << "3";
  QTest::newRow("thousands") << "#,##0.00" << 1234567.891 << "1,234,567.89";
  QTest::newRow("thousands negative") << "#,##0.00" << -1234.5 << "-1,234.50";
  QTest::newRow("thousands small") << "#,##0.00" << 12.0 << "12.00";
  QTest::newRow("min integer digits") << "000" << 7.0 << "007";
  QTest::newRow("optional decimals") << "0.##" << 1.5 << "1.5";
  QTest::newRow("no decimals left") << "0.##" << 1.0 << "1";
  // An optional integer digit drops the leading zero, giving ".5".
  QTest::newRow("optional integer") << "#.##" << 0.5 << ".5";
  QTest::newRow("suffix") << QStringLiteral("0.00吨") << 3.0 << QStringLiteral("3.00吨");
  QTest::newRow("quoted") << "'No.'000" << 5.0 << "No.005";
  // The negative section prints the value without its own minus sign, so -2 becomes (2.00).
  QTest::newRow("negative section") << "0.00;(0.00)" << -2.0 << "(2.00)";
  // The third section is used for a zero value and here holds only quoted text.
  QTest::newRow("zero section") << "0.00;-0.00;'nil'" << 0.0 << "nil";
  // An empty pattern gives the same text as FloatToStr, so 0.30000000000000004 shows as 0.3.
  QTest::newRow("empty pattern") << "" << 0.1 + 0.2 << "0.3";
}

void TstText::formatFloat() {
  QFETCH(QString, pattern);
  QFETCH(double, value);
  QFETCH(QString, expected);
  QCOMPARE(FormatFloat(pattern, value), expected);
}

// Negative decimals round to the left of the point: -1 rounds 125 to 130.
void TstText::roundHalfAway_data() {
  QTest::addColumn<double>("value");
  QTest::addColumn<int>("decimals");
  QTest::addColumn<double>("expected");
  QTest::newRow("2.675") << 2.675 << 2 << 2.68;
  QTest::newRow("-2.675") << -2.675 << 2 << -2.68;
  QTest::newRow("1.005") << 1.005 << 2 << 1.01;
  QTest::newRow("0.5") << 0.5 << 0 << 1.0;
  QTest::newRow("-0.5") << -0.5 << 0 << -1.0;
  QTest::newRow("0.4") << 0.4 << 0 << 0.0;
  QTest::newRow("tens") << 125.0 << -1 << 130.0;
  // At both extremes the rows expect the value back unchanged rather than an infinity, at 0 and at
  // 2 decimals.
  QTest::newRow("largest double") << std::numeric_limits<double>::max() << 0 << std::numeric_limits<double>::max();
  QTest::newRow("most negative double") << -std::numeric_limits<double>::max() << 2
                                        << -std::numeric_limits<double>::max();
}

void TstText::roundHalfAway() {
  QFETCH(double, value);
  QFETCH(int, decimals);
  QFETCH(double, expected);
  QCOMPARE(RoundHalfAway(value, decimals), expected);
}

void TstText::formatDateTime_data() {
  QTest::addColumn<QString>("fmt");
  QTest::addColumn<QString>("expected");
  // The moment is 2024-03-05 (a Tuesday) 08:07:09.045.
  QTest::newRow("stored form") << "yyyy-mm-dd hh:mm:ss"
                               << "2024-03-05 08:07:09";
  QTest::newRow("14 digits") << "yyyymmddhhnnss"
                             << "20240305080709";
  QTest::newRow("short numbers") << "yy-m-d h:n:s"
                                 << "24-3-5 8:7:9";
  // mm just after an hour means minutes, even with quoted text in between; without an hour before
  // it, it means the month.
  QTest::newRow("m after h is minutes") << "hh:mm"
                                        << "08:07";
  QTest::newRow("m after h across literal") << "hh 'x' mm"
                                            << "08 x 07";
  QTest::newRow("m without h is month") << "mm:ss"
                                        << "03:09";
  // zzz gives milliseconds padded to three digits, and z gives them unpadded.
  QTest::newRow("milliseconds") << "zzz|z"
                                << "045|45";
  QTest::newRow("quoted chinese") << QStringLiteral("yyyy'年'mm'月'dd'日'")
                                  << QStringLiteral("2024年03月05日");
  // Text in double quotes is copied too, so the first hh stays literal.
  QTest::newRow("double quotes") << "\"hh\"hh"
                                 << "hh08";
  // The slash is the date separator and prints as a dash.
  QTest::newRow("separators") << "yyyy/mm/dd"
                              << "2024-03-05";
  // mmm gives the month name and dddd the weekday name, both expected in Chinese.
  QTest::newRow("names") << "mmm dddd" << QStringLiteral("三月 星期二");
  // c, and ddddd with tt, give the same date-and-time form as the stored one.
  QTest::newRow("c") << "c"
                     << "2024-03-05 08:07:09";
  QTest::newRow("ddddd and tt") << "ddddd tt"
                                << "2024-03-05 08:07:09";
}

void TstText::formatDateTime() {
  QFETCH(QString, fmt);
  QFETCH(QString, expected);
  // 45 ms is the fraction that zzz shows as 045.
  QCOMPARE(FormatDateTime(fmt, QDateTime(QDate(2024, 3, 5), QTime(8, 7, 9, 45))), expected);
}

void TstText::dateTexts() {
  QCOMPARE(DateToStr(QDate(2024, 3, 5)), QStringLiteral("2024-03-05"));
  QCOMPARE(TimeToStr(QTime(8, 7, 9)), QStringLiteral("08:07:09"));
  QCOMPARE(DateTimeToStr(QDateTime(QDate(2024, 3, 5), QTime(23, 59, 59))),
           QStringLiteral("2024-03-05 23:59:59"));
  // A midnight time is left out.
  QCOMPARE(DateTimeToStr(QDateTime(QDate(2024, 3, 5), QTime(0, 0))), QStringLiteral("2024-03-05"));
  // FormatDateTime also takes a QDate on its own.
  QCOMPARE(FormatDateTime(QStringLiteral("yyyy-mm-dd"), QDate(2024, 12, 31)), QStringLiteral("2024-12-31"));
}

void TstText::strToDateTime_data() {
  QTest::addColumn<QString>("text");
  // dateOnly marks rows that are also fed to StrToDate.
  QTest::addColumn<QDateTime>("expected");  // invalid: not a date
  QTest::addColumn<bool>("dateOnly");
  const QDate d(2024, 3, 5);
  QTest::newRow("date") << "2024-03-05" << QDateTime(d, QTime(0, 0)) << true;
  // Single-digit months and days are accepted, and so are blanks at both ends.
  QTest::newRow("short date") << "2024-3-5" << QDateTime(d, QTime(0, 0)) << true;
  QTest::newRow("blanks") << " 2024-03-05 " << QDateTime(d, QTime(0, 0)) << true;
  QTest::newRow("date and time") << "2024-03-05 08:07:09" << QDateTime(d, QTime(8, 7, 9)) << false;
  // Seconds and milliseconds are optional after the hour and minute.
  QTest::newRow("no seconds") << "2024-03-05 8:07" << QDateTime(d, QTime(8, 7)) << false;
  QTest::newRow("milliseconds") << "2024-03-05 08:07:09.045" << QDateTime(d, QTime(8, 7, 9, 45)) << false;
  // A day that does not exist is refused, and so are slashes, even though FormatDateTime prints
  // them as dashes.
  QTest::newRow("no such day") << "2024-02-30" << QDateTime() << true;
  QTest::newRow("slashes") << "2024/03/05" << QDateTime() << true;
  QTest::newRow("empty") << "" << QDateTime() << true;
  QTest::newRow("text") << "abc" << QDateTime() << true;
  QTest::newRow("bad hour") << "2024-03-05 25:00:00" << QDateTime() << false;
  QTest::newRow("trailing text") << "2024-03-05 08:07:09x" << QDateTime() << false;
}

void TstText::strToDateTime() {
  QFETCH(QString, text);
  QFETCH(QDateTime, expected);
  QFETCH(bool, dateOnly);
  // Valid rows must read back exactly, and date-only rows must give the same date through
  // StrToDate.
  if (expected.isValid()) {
    QCOMPARE(StrToDateTime(text), expected);
    if (dateOnly) QCOMPARE(StrToDate(text), expected.date());
    return;
  }
  // StrToDateTime and StrToDate throw with their own messages, and both quote the input.
  try {
    StrToDateTime(text);
    QFAIL("no ConvertError");
  } catch (const ConvertError& e) {
    QCOMPARE(e.Message(), QStringLiteral("'%1' is not a valid date and time").arg(text));
  }
  if (dateOnly) {
    try {
      StrToDate(text);
      QFAIL("no ConvertError");
    } catch (const ConvertError& e) {
      QCOMPARE(e.Message(), QStringLiteral("'%1' is not a valid date").arg(text));
    }
  }
}

// Sums of decimal texts are exact, keep the decimals written, and print in a pattern by the
// exact digits (beyond the 15 a double shows).
void TstText::decimalSum_data() {
  QTest::addColumn<QStringList>("values");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("pattern");
  QTest::addColumn<QString>("formatted");
  QTest::newRow("binary noise") << QStringList{"0.1", "0.2"} << "0.3" << "0.00" << "0.30";
  // The sum keeps as many decimals as the widest addend: 12.25 gives two, so 77.75, which the 0.0
  // pattern rounds to 77.8.
  QTest::newRow("decimals of the widest") << QStringList{"35.5", "12.25", "30"} << "77.75" << "0.0" << "77.8";
  // The second decimal is kept as written, so the text is 47.50, while the empty pattern prints
  // 47.5.
  QTest::newRow("trailing zero kept") << QStringList{"35.25", "12.25"} << "47.50" << "" << "47.5";
  QTest::newRow("negative") << QStringList{"1.5", "-2.25"} << "-0.75" << "0.0" << "-0.8";
  // Blanks and a plus sign are accepted, and the single decimal of 0.5 makes the zero "0.0".
  QTest::newRow("to zero") << QStringList{"-0.5", " 0.5 ", "+0"} << "0.0" << "0.00" << "0.00";
  // 1.5E-3 counts as 0.0015 with four decimals, so the sum is 201.0015, which 0.000 rounds up to
  // 201.002.
  QTest::newRow("exponent") << QStringList{"1.5E-3", "1", "2e2"} << "201.0015" << "0.000" << "201.002";
  // The exact sum has 17 integer digits, beyond the 15 a double shows, and it is still printed
  // digit for digit with grouping.
  QTest::newRow("beyond 15 digits") << QStringList{"9999999999999999.99", "0.01"} << "10000000000000000.00"
                                    << "#,##0.0" << "10,000,000,000,000,000.0";
  // Texts that TryStrToFloat refuses are not added, so the sum stays "0".
  QTest::newRow("no numbers") << QStringList{"", "abc", "1.2.3", "1e", "-"} << "0" << "0.00" << "0.00";
  QTest::newRow("nothing") << QStringList{} << "0" << "" << "0";
}

void TstText::decimalSum() {
  QFETCH(QStringList, values);
  QFETCH(QString, text);
  QFETCH(QString, pattern);
  QFETCH(QString, formatted);
  DecimalSum sum;
  for (const QString& v : values) {
    double ignored = 0;
    // For every text, Add must accept or refuse exactly as TryStrToFloat does.
    QCOMPARE(sum.Add(v), TryStrToFloat(v, ignored));  // the same numbers as the program reads
  }
  QCOMPARE(sum.Text(), text);
  QCOMPARE(FormatFloat(pattern, sum.Value()), formatted);
  QCOMPARE(sum.ToDouble(), text.toDouble());
  // After Clear the text is "0" again, as it is before any Add.
  sum.Clear();
  QCOMPARE(sum.Text(), QStringLiteral("0"));
}

QTEST_GUILESS_MAIN(TstText)
#include "tst_text.moc"
