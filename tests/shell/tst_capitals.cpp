// Weights in Chinese capital numerals.
#include <QtTest>

#include "shell/ChineseCapitals.h"

class TestCapitals : public QObject {
  Q_OBJECT
 private slots:
  void weightToChineseText_data();
  void weightToChineseText();
};

void TestCapitals::weightToChineseText_data() {
  QTest::addColumn<double>("weight");
  QTest::addColumn<QString>("expected");

  // Typical weights, one per shape of the folding.
  QTest::newRow("zero") << 0.0 << QString();
  QTest::newRow("hundredths only") << 0.05 << QStringLiteral("点零伍");
  QTest::newRow("tenths only") << 0.5 << QStringLiteral("点伍");
  QTest::newRow("whole unit") << 5.0 << QStringLiteral("伍");
  QTest::newRow("tens and tenths") << 12.5 << QStringLiteral("壹拾贰点伍");
  QTest::newRow("zero units digit") << 30.25 << QStringLiteral("叁拾点贰伍");
  QTest::newRow("zero tens digit") << 101.0 << QStringLiteral("壹佰零壹");
  QTest::newRow("zero hundreds and tens") << 1005.3 << QStringLiteral("壹千零伍点叁");
  // The folding replaces first occurrences only: a zero stays in front of 点.
  QTest::newRow("zero before point") << 9000.09 << QStringLiteral("玖千零点零玖");
  QTest::newRow("zero thousands") << 10010.05 << QStringLiteral("壹万零壹拾点零伍");
  QTest::newRow("all digits") << 12345.67 << QStringLiteral("壹万贰千叁佰肆拾伍点陆柒");
  QTest::newRow("zeros in thousands and tens") << 40500.5 << QStringLiteral("肆万零伍佰零点伍");
  QTest::newRow("hundred thousands") << 150000.0 << QStringLiteral("壹拾伍万");

  // A zero ten-thousands digit under a higher digit keeps the unit 万.
  QTest::newRow("zero ten-thousands") << 100000.0 << QStringLiteral("壹拾万");
  QTest::newRow("zero ten-thousands, thousands") << 105000.0 << QStringLiteral("壹拾万零伍千");
  QTest::newRow("zero ten-thousands, hundreds") << 100500.0 << QStringLiteral("壹拾万零伍佰");

  // A million and more: the ten-thousands group is written whole, one 零 for a run of zeros
  // inside it, none at its end; a zero ten-thousands digit is read after the 万.
  QTest::newRow("a million") << 1000000.0 << QStringLiteral("壹佰万");
  QTest::newRow("a million, thousands") << 1005000.0 << QStringLiteral("壹佰万零伍千");
  QTest::newRow("a million, hundreds") << 1000500.0 << QStringLiteral("壹佰万零伍佰");
  QTest::newRow("a million and one") << 1000001.0 << QStringLiteral("壹佰万零壹");
  QTest::newRow("zero inside the group") << 1010000.0 << QStringLiteral("壹佰零壹万");
  QTest::newRow("two zeros inside the group") << 20010000.0 << QStringLiteral("贰千零壹万");
  QTest::newRow("ten millions") << 10000000.0 << QStringLiteral("壹千万");
  QTest::newRow("every digit, decimals") << 1234567.89 << QStringLiteral("壹佰贰拾叁万肆千伍佰陆拾柒点捌玖");
  QTest::newRow("a million, decimals only") << 1000000.5 << QStringLiteral("壹佰万零点伍");
  QTest::newRow("a hundred millions") << 100000000.0 << QStringLiteral("壹亿");
  QTest::newRow("thousand millions, plain ten") << 1000000000.0 << QStringLiteral("壹十亿");
  QTest::newRow("hundred millions, zero group, thousands") << 100005000.0 << QStringLiteral("壹亿零伍千");
  QTest::newRow("hundred millions, ten-thousands group") << 100100000.0 << QStringLiteral("壹亿零壹拾万");
  QTest::newRow("ten thousand millions and one") << 10000000001.0 << QStringLiteral("壹佰亿零壹");

  // Rounding to two decimals, halves away from zero on the decimal value.
  QTest::newRow("below half a hundredth") << 0.004 << QString();
  QTest::newRow("half a hundredth") << 0.005 << QStringLiteral("点零壹");
  QTest::newRow("third decimal 5 raises") << 12.345 << QStringLiteral("壹拾贰点叁伍");
  QTest::newRow("decimal half of 2.675") << 2.675 << QStringLiteral("贰点陆捌");
  QTest::newRow("rounds up to a whole") << 0.995 << QStringLiteral("壹");
  QTest::newRow("third decimal below 5") << 7.004 << QStringLiteral("柒");
  // The largest weights: the rounding carries the last one up to 10^12, a fifth digit of the
  // hundred-millions group (it once read past the group's units).
  QTest::newRow("largest below 10^12") << 999999999999.99 << QStringLiteral("玖千玖佰玖十玖亿玖千玖佰玖拾玖万玖千玖佰玖拾玖点玖玖");
  QTest::newRow("rounds up to 10^12") << 999999999999.9999 << QStringLiteral("壹万亿");
}

void TestCapitals::weightToChineseText() {
  QFETCH(double, weight);
  QFETCH(QString, expected);
  QCOMPARE(WeightToChineseText(weight), expected);
}

QTEST_APPLESS_MAIN(TestCapitals)
#include "tst_capitals.moc"
