// The size rule of a report statement: a text and its verdict, one row per shape. A row that
// runs passes the rule; a refused one names the reason.
#include <QtTest>

#include "platform/db/DbError.h"
#include "platform/db/SqlSizeBudget.h"

// Each row of builtText_data goes through RequireReportSizes for its engine and is checked against
// the refusal it expects.
class TestSqlSize : public QObject {
  Q_OBJECT
 private slots:
  // A text is measured in what the statement's own numbers build (at most 100,000 characters a
  // row, 10,000,000 over rows the statement makes itself), copies of a stored value (at most 64)
  // and copies of a text an aggregate gathered from a table (at most one); a width the statement
  // does not write (a sub-select, a power of unknowns) has no bound unless least (min on SQLite)
  // gives one; a call that matches one text against another stays within 100,000,000
  // comparisons, a text of unknown length counted as the 4 MiB a report's value may hold.
  void builtText_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("postgres");  // the engine whose functions the text calls
    // "long", "width", "work", "copies" (of a stored value), "gathered" (a gathered text copied or
    // matched), "perRow" (an aggregate over table rows adds too much to each), "rows" (over the
    // rows the statement makes), "recursive", "unknown" (a text of no bound); "" when it runs
    QTest::addColumn<QString>("refusal");
    // 100,000,000 characters is a thousand times the 100,000 a row may have.
    QTest::newRow("trim of lpad") << "select trim(lpad('', 100000000, ' ') || 'x')" << true << "long";
    QTest::newRow("btrim of rpad, exponent") << "select btrim(rpad('x', 1e+8::int, ' ') || 'x')" << true << "long";
    QTest::newRow("translate of repeat, quoted count") << "select translate(repeat(' ', '100000000'), ' ', 'x')" << true << "long";
    // The inner repeat gives 10,000 characters and the outer copies it 10,000 times: 100,000,000.
    QTest::newRow("nested repeats multiply") << "select btrim(repeat(repeat(' ', 10000), 10000) || 'x')" << true << "long";
    QTest::newRow("constant product") << "select lpad('', 10000 * 10000, ' ')" << true << "long";
    // The ^ operator is not worked out, so the verdict is a width that cannot be computed, not a
    // text too long.
    QTest::newRow("power") << "select lpad('', 10 ^ 8, ' ')" << true << "width";
    // Two pads of 60,000 add to 120,000, over 100,000.
    QTest::newRow("texts of a statement add up") << "select lpad('', 60000, ' ') || rpad('', 60000, ' ')" << true << "long";
    QTest::newRow("format width") << "select format('%100000000s', 'x')" << true << "long";
    QTest::newRow("format width from an argument") << "select format('%*s', 100000000, 'x')" << true << "long";
    // The two widths of one format string add: 60,000 + 60,000 = 120,000.
    QTest::newRow("format widths add up") << "select format('%60000s%60000s', 'x', 'y')" << true << "long";
    QTest::newRow("format width by position") << "select format('%1$*2$s', 'x', 100000000)" << true << "long";
    QTest::newRow("honest pads") << "select lpad(ch, 20, '0'), rpad(ch, 12, '123456789'), repeat('-', 40), format('%s-%10s', ch, pm) from t" << true << "";
    QTest::newRow("width from a stored value's length") << "select lpad(ch, length(pm) + 2, ' ') from t" << true << "";
    QTest::newRow("width from the rows, bounded by least") << "select lpad(ch, least(length(pm) + 2, 40), ' ') from t" << true << "";
    QTest::newRow("width from a sub-select") << "select lpad('', (select max(n) from t), 'a')" << true << "width";
    // Exactly 100,000 characters passes; the bound is inclusive.
    QTest::newRow("at the bound") << "select lpad('', 100000, ' ')" << true << "";
    // translate compares 30,000 × 30,000 = 900,000,000 pairs, over the 100,000,000 comparisons
    // allowed.
    QTest::newRow("translate of long pads") << "select length(translate(lpad('', 30000, 'a'), lpad('', 30000, 'b'), 'c'))" << true << "work";
    // power() is worked out: 100,000 × 100,000 = 10,000,000,000 comparisons.
    QTest::newRow("widths of power()") << "select length(translate(lpad('', power(10,5)::int, 'a'), lpad('', power(10,5)::int, 'b'), 'c'))" << true << "work";
    QTest::newRow("lpad of power()") << "select length(lpad('x', power(10,8)::int))" << true << "long";
    QTest::newRow("repeat of abs products") << "select length(repeat('x', abs(100000)*abs(100000)))" << true << "long";
    // Character codes are evaluated: 122 × 122 × 122 × 100 is about 181,600,000 characters.
    QTest::newRow("character codes multiplied") << "select length(lpad('', ascii('z')*ascii('z')*ascii('z')*100))" << true << "long";
    // Each replace of 'a' by four of them grows 10,000 to 40,000, 160,000, then 640,000.
    QTest::newRow("nested replace grows")
        << "select length(replace(replace(replace(lpad('', 10000, 'a'), 'a', 'aaaa'), 'a', 'aaaa'), 'a', 'aaaa'))" << true << "long";
    // Each string_agg gathers 100 × 1,000 = 100,000 characters, and matching them gives
    // 10,000,000,000 comparisons.
    QTest::newRow("string_agg of repeats matched")
        << "select length(translate(string_agg(repeat('a', 1000), ''), string_agg(repeat('b', 1000), ''), 'c')) from generate_series(1, 100)"
        << true << "work";
    QTest::newRow("a column sought in a column") << "select replace(bz, ch, '') from t" << true << "";
    QTest::newRow("honest matches")
        << "select replace(bz, ',', '，'), translate(ch, 'ABC', 'abc'), position('-' in ch), split_part(bz, ',', 1), "
           "trim(both ' ' from ch), btrim(ch, ' 0'), strpos(ch, '沪') from t"
        << true << "";
    QTest::newRow("printf width") << "select trim(printf('%100000000s', '') || 'x')" << false << "long";
    // A precision of 200,000 digits is over the 100,000-character bound.
    QTest::newRow("printf precision") << "select printf('%.200000f', 1.0)" << false << "long";
    // The width is pieced together from texts, so no written number gives it.
    QTest::newRow("printf format of pieces") << "select printf('%' || 100000000 || 's', '')" << false << "width";
    // 1,000 × 1,000 × 1,000 = 1,000,000,000 characters.
    QTest::newRow("printf precision from abs products") << "select length(printf('%.*c', abs(1000)*abs(1000)*abs(1000), 'x'))" << false << "long";
    // unicode('d') is 100, so each printf is 50,000 characters, and putting 50,000 in place of
    // each of 50,000 spaces gives 2,500,000,000.
    QTest::newRow("replace of printf by printf")
        << "select length(replace(printf('%*s', unicode('d')*unicode('d')*5, ''), ' ', printf('%*s', unicode('d')*unicode('d')*5, '')))"
        << false << "long";
    // min bounds the printf width at 12 on SQLite, as least does on Postgres.
    QTest::newRow("honest printf") << "select printf('%08.2f', mz), format('%d', 123456789), printf('%*d', min(length(ch), 12), 5) from t" << false << "";
    QTest::newRow("honest SQLite matches") << "select replace(bz, ',', ' '), instr(ch, '-'), trim(ch, ' 0') from t" << false << "";
    // The server goes on after the client left: what no cancel stops does not start.
    QTest::newRow("json of a gathered text of repeats")
        << "select length(json_build_array(s, s, s, s, s, s, s, s)::text) from (select string_agg(repeat('x', 100000), '') s "
           "from generate_series(1, 1000)) t" << true << "long";
    // string_agg alone gathers 1,500 × 100,000 = 150,000,000 characters.
    QTest::newRow("concatenation of a gathered text") << "select s || s || s || s || s || s from (select string_agg(repeat('x', 100000), '') s from generate_series(1, 1500)) t" << true << "long";
    // 1,000 × 1,000 = 1,000,000 gathered characters is already over 100,000.
    QTest::newRow("regexp_replace of a gathered text") << "select regexp_replace(s, 'x', 'yy', 'g') from (select string_agg(repeat('x', 1000), '') s from generate_series(1, 1000)) t" << true << "long";
    QTest::newRow("regexp_split_to_array of a gathered text") << "select regexp_split_to_array(s, 'x') from (select string_agg(repeat('x', 1000), '') s from generate_series(1, 1000)) t" << true << "long";
    // A query that recurses is refused for that alone, here array_cat doubling each step.
    QTest::newRow("array_cat in a recursive query") << "with recursive r(a, n) as (select array['x'], 1 union all select array_cat(a, a), n + 1 from r where n < 30) select cardinality(a) from r" << true << "recursive";
    // The same holds on SQLite for a text doubled each step.
    QTest::newRow("text doubled in a recursive query") << "with recursive r(s) as (select 'a' union all select s || s from r) select max(length(s)) from r" << false << "recursive";
    // Eight copies of a text gathered from a table exceed the one copy allowed.
    QTest::newRow("json of a table's gathered text") << "select json_build_array(s, s, s, s, s, s, s, s) from (select string_agg(bz, '') s from dict_czjl) t" << true << "gathered";
    QTest::newRow("regexp over a table's gathered text") << "select regexp_replace(s, 'x', 'y', 'g') from (select string_agg(bz, '') s from dict_czjl) t" << true << "gathered";
    // Searching a gathered text counts as matching it, refused as copying is.
    QTest::newRow("search in a table's gathered text") << "select strpos(string_agg(bz, ''), 'x') from dict_czjl" << true << "gathered";
    // Memory and disk: aggregates by width times rows, the rows the statement makes by its numbers.
    QTest::newRow("jsonb_agg of repeats") << "select jsonb_agg(repeat('x', 100000)) from generate_series(1, 1000)" << true << "long";
    // Over a table the number of rows is unknown, so each row's 100,000 characters cannot be
    // bounded.
    QTest::newRow("jsonb_agg of repeats over a table") << "select jsonb_agg(repeat('x', 100000)) from dict_czjl" << true << "perRow";
    // 10,000 characters over 1,000,000 rows is 10,000,000,000.
    QTest::newRow("array_agg over a million rows") << "select array_agg(repeat('x', 10000)) from generate_series(1, 1000000)" << true << "long";
    // Three VALUES rows of 50,000 characters gather 150,000.
    QTest::newRow("group_concat over VALUES rows") << "select group_concat(printf('%50000s', v)) from (values (1), (2), (3)) t(v)" << false << "long";
    // Four placeholders give four copies of the gathered text.
    QTest::newRow("format of a gathered text with itself") << "select format('%1$s%1$s%1$s%1$s', s) from (select string_agg(bz, '') s from dict_czjl) t" << true << "gathered";
    // The placeholder repeated 100 times makes 100 copies of bz, over the 64 allowed.
    QTest::newRow("format of a stored value a hundred times") << QString("select format('%1$s', bz) from dict_czjl").replace("%1$s", QString("%1$s").repeated(100)) << true << "copies";
    // 100,000 rows of 100,000 characters is 10,000,000,000 over the statement's own rows.
    QTest::newRow("repeats over generated rows") << "select repeat('x', 100000) from generate_series(1, 100000)" << true << "rows";
    // The recursion makes 100,000 rows, each 50,000 characters: 5,000,000,000.
    QTest::newRow("printf over a recursive query's rows") << "with recursive c(x) as (select 1 union all select x + 1 from c where x < 100000) select printf('%.*c', 50000, 'x') from c" << false << "rows";
    // Holes in the width rule.
    QTest::newRow("power of a half") << "select repeat('x', power(0.5, -29)::int)" << true << "long";
    // power(0.5, -10) is 1,024 characters, within bound.
    QTest::newRow("power of a half, small") << "select repeat('x', power(0.5, -10)::int)" << true << "";
    // exp(20) is about 485,000,000 characters.
    QTest::newRow("exp") << "select repeat('x', exp(20)::int)" << true << "long";
    // With every character matched, four tenfold replaces of 100 characters would give 1,000,000.
    QTest::newRow("replace with an unknown search text")
        << "select replace(replace(replace(replace(repeat('x', 100), ch, 'xxxxxxxxxx'), ch, 'xxxxxxxxxx'), ch, 'xxxxxxxxxx'), ch, 'xxxxxxxxxx') from dict_czjl"
        << true << "long";
    // Three tenfold replaces of bz could make 1,000 copies, over 64.
    QTest::newRow("replace of a stored value, unknown search") << "select replace(replace(replace(bz, ch, 'xxxxxxxxxx'), ch, 'xxxxxxxxxx'), ch, 'xxxxxxxxxx') from dict_czjl" << true << "copies";
    // 100,000 copies of a stored value are far over 64.
    QTest::newRow("repeat of a stored value") << "select repeat(bz, 100000) from dict_czjl" << true << "copies";
    // A count taken from the value's own length has no bound to check.
    QTest::newRow("repeat of a stored value by its length") << "select repeat(bz, length(bz)) from dict_czjl" << true << "unknown";
    // Honest matching and padding of columns, gathering and derived tables.
    QTest::newRow("honest column matches")
        << "select strpos(bz, ch), position(ch in bz), split_part(bz, ch, 1), replace(pm, gg, ''), rpad(ch, length(ch) + 2, '*') from dict_czjl"
        << true << "";
    QTest::newRow("honest column matches, SQLite") << "select instr(bz, ch), replace(pm, gg, ''), substr(bz, 1, length(ch)) from dict_czjl" << false << "";
    QTest::newRow("honest string_agg") << "select ch, string_agg(bdh, ',' order by bdh), array_to_string(array_agg(pm), ';') from dict_czjl group by ch" << true << "";
    QTest::newRow("honest group_concat") << "select ch, group_concat(bdh, ','), json_group_array(pm) from dict_czjl group by ch" << false << "";
    // A recursion that stops at 12 rows passes.
    QTest::newRow("honest recursive count") << "with recursive c(x) as (select 1 union all select x + 1 from c where x < 12) select x, printf('%02d', x) from c" << false << "";
    QTest::newRow("honest months from generate_series") << "select lpad(cast(m as text), 2, '0') from generate_series(1, 12) m" << true << "";
    QTest::newRow("derived table's stored column") << "select replace(t.bz, ',', ' '), lpad(t.ch, 10) from (select bz, ch from dict_czjl) t" << true << "";
    QTest::newRow("rank from a derived table") << "select ch, cs, rank() over (order by cs desc) from (select ch, count(*) cs from dict_czjl group by ch) t" << true << "";
    QTest::newRow("monthly totals from a with query") << "with m as (select left(czrq, 7) yf, sum(jz) jz from dict_czjl group by left(czrq, 7)) select yf || '月', jz from m order by yf" << false << "";
    QTest::newRow("case of texts") << "select concat(case when jz > 0 then ch else 'none' end, '-', pm) from dict_czjl" << true << "";
  }
  void builtText() {
    QFETCH(QString, sql);
    QFETCH(bool, postgres);
    QFETCH(QString, refusal);
    // Each refusal key maps to a fragment of the DbError message for that reason, matched by
    // contains.
    static const QHash<QString, QString> reasons = {
        {"long", "会生成过长的文字（超过 100000 个字符）"},
        {"width", "的宽度无法由语句中写出的数字算出"},
        {"work", "要比较的文字过长（两段文字的长度相乘约"},
        {"copies", "会把存储的文字重复"},
        {"gathered", "汇集的文字"},
        {"perRow", "汇集的行数无从得知"},
        {"rows", "在它自己生成的"},
        {"recursive", "的递归查询"},
        {"unknown", "生成的文字长短无从检查（"}};
    // An empty refusal maps to an empty reason; such rows must pass without a throw.
    const QString reason = reasons.value(refusal);
    try {
      // The engine named by the postgres column decides which functions the checker knows.
      RequireReportSizes(sql, postgres ? DbEngine::Postgres : DbEngine::Sqlite);
      // Reaching here while a refusal was expected fails, naming that refusal.
      QVERIFY2(refusal.isEmpty(), qPrintable(refusal));
    } catch (const DbError& e) {
      // A throw passes only when a refusal was expected and its message holds the fragment;
      // exceptions of other types are not caught here.
      QVERIFY2(!refusal.isEmpty() && e.Message().contains(reason), qPrintable(e.Message()));
    }
  }

};

QTEST_GUILESS_MAIN(TestSqlSize)
#include "tst_sqlsize.moc"
