// The size rule of a report statement: a text and its verdict, one row per shape. A row that
// runs passes the rule; a refused one names the reason.
#include <QtTest>

#include "platform/db/DbError.h"
#include "platform/db/SqlSizeBudget.h"

class TestSqlSize : public QObject {
  Q_OBJECT
 private slots:
  // A text built by a width written in the statement stays within 100,000 characters, a width
  // that the statement does not write as numbers (from the rows, a sub-select, a power) counts
  // as too large unless least (min on SQLite) bounds it, and a call that matches one text
  // against another stays within 100,000,000 comparisons, a text from the rows counted as the
  // 4 MiB a report's value may hold: the trial's texts are refused before they run, honest
  // reports pass.
  void builtText_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("postgres");  // the engine whose functions the text calls
    QTest::addColumn<QString>("refusal");  // "long", "width", "work"; "" when it runs
    QTest::newRow("trim of lpad") << "select trim(lpad('', 100000000, ' ') || 'x')" << true << "long";
    QTest::newRow("btrim of rpad, exponent") << "select btrim(rpad('x', 1e+8::int, ' ') || 'x')" << true << "long";
    QTest::newRow("translate of repeat, quoted count") << "select translate(repeat(' ', '100000000'), ' ', 'x')" << true << "long";
    QTest::newRow("nested repeats multiply") << "select btrim(repeat(repeat(' ', 10000), 10000) || 'x')" << true << "long";
    QTest::newRow("constant product") << "select lpad('', 10000 * 10000, ' ')" << true << "long";
    QTest::newRow("power") << "select lpad('', 10 ^ 8, ' ')" << true << "width";
    QTest::newRow("texts of a statement add up") << "select lpad('', 60000, ' ') || rpad('', 60000, ' ')" << true << "long";
    QTest::newRow("format width") << "select format('%100000000s', 'x')" << true << "long";
    QTest::newRow("format width from an argument") << "select format('%*s', 100000000, 'x')" << true << "long";
    QTest::newRow("format widths add up") << "select format('%60000s%60000s', 'x', 'y')" << true << "long";
    QTest::newRow("format width by position") << "select format('%1$*2$s', 'x', 100000000)" << true << "long";
    QTest::newRow("honest pads") << "select lpad(ch, 20, '0'), rpad(ch, 12, '123456789'), repeat('-', 40), format('%s-%10s', ch, pm) from t" << true << "";
    QTest::newRow("width from the rows") << "select lpad(ch, length(pm) + 2, ' ') from t" << true << "width";
    QTest::newRow("width from the rows, bounded by least") << "select lpad(ch, least(length(pm) + 2, 40), ' ') from t" << true << "";
    QTest::newRow("width from a sub-select") << "select lpad('', (select max(n) from t), 'a')" << true << "width";
    QTest::newRow("at the bound") << "select lpad('', 100000, ' ')" << true << "";
    QTest::newRow("translate of long pads") << "select length(translate(lpad('', 30000, 'a'), lpad('', 30000, 'b'), 'c'))" << true << "work";
    QTest::newRow("widths of power()") << "select length(translate(lpad('', power(10,5)::int, 'a'), lpad('', power(10,5)::int, 'b'), 'c'))" << true << "work";
    QTest::newRow("lpad of power()") << "select length(lpad('x', power(10,8)::int))" << true << "long";
    QTest::newRow("repeat of abs products") << "select length(repeat('x', abs(100000)*abs(100000)))" << true << "long";
    QTest::newRow("character codes multiplied") << "select length(lpad('', ascii('z')*ascii('z')*ascii('z')*100))" << true << "long";
    QTest::newRow("nested replace grows")
        << "select length(replace(replace(replace(lpad('', 10000, 'a'), 'a', 'aaaa'), 'a', 'aaaa'), 'a', 'aaaa'))" << true << "long";
    QTest::newRow("string_agg of repeats matched")
        << "select length(translate(string_agg(repeat('a', 1000), ''), string_agg(repeat('b', 1000), ''), 'c')) from generate_series(1, 100)"
        << true << "work";
    QTest::newRow("a column sought in a column") << "select replace(bz, ch, '') from t" << true << "work";
    QTest::newRow("honest matches")
        << "select replace(bz, ',', '，'), translate(ch, 'ABC', 'abc'), position('-' in ch), split_part(bz, ',', 1), "
           "trim(both ' ' from ch), btrim(ch, ' 0'), strpos(ch, '沪') from t"
        << true << "";
    QTest::newRow("printf width") << "select trim(printf('%100000000s', '') || 'x')" << false << "long";
    QTest::newRow("printf precision") << "select printf('%.200000f', 1.0)" << false << "long";
    QTest::newRow("printf format of pieces") << "select printf('%' || 100000000 || 's', '')" << false << "width";
    QTest::newRow("printf precision from abs products") << "select length(printf('%.*c', abs(1000)*abs(1000)*abs(1000), 'x'))" << false << "long";
    QTest::newRow("replace of printf by printf")
        << "select length(replace(printf('%*s', unicode('d')*unicode('d')*5, ''), ' ', printf('%*s', unicode('d')*unicode('d')*5, '')))"
        << false << "long";
    QTest::newRow("honest printf") << "select printf('%08.2f', mz), format('%d', 123456789), printf('%*d', min(length(ch), 12), 5) from t" << false << "";
    QTest::newRow("honest SQLite matches") << "select replace(bz, ',', ' '), instr(ch, '-'), trim(ch, ' 0') from t" << false << "";
  }
  void builtText() {
    QFETCH(QString, sql);
    QFETCH(bool, postgres);
    QFETCH(QString, refusal);
    const QString reason = refusal == "long"    ? "会生成过长的文字（超过 100000 个字符）"
                           : refusal == "width" ? "的宽度无法由语句中写出的数字算出"
                                                : "要比较的文字过长（两段文字的长度相乘约";
    try {
      RequireReportSizes(sql, postgres ? DbEngine::Postgres : DbEngine::Sqlite);
      QVERIFY2(refusal.isEmpty(), qPrintable(refusal));
    } catch (const DbError& e) {
      QVERIFY2(!refusal.isEmpty() && e.Message().contains(reason), qPrintable(e.Message()));
    }
  }

};

QTEST_GUILESS_MAIN(TestSqlSize)
#include "tst_sqlsize.moc"
