// The select of the combined-query dialog built from its rows: the texts it has always
// produced, number and text fields, like/包含, and the inputs it refuses (an operator or a
// number outside the rules, an unknown caption, no complete row).
#include <QtTest>

#include "records/CombinedQuery.h"

namespace {
// Each caption maps to a field code and a kind. Only 毛重 carries "n", and the cases below treat it
// as a number: its values go unquoted, and like or 包含 on it is refused. 隐藏 is usable like any
// other caption. The code for 坏字段 is not an identifier, so any row naming it is refused.
const CaptionMap kMap = {
    {QStringLiteral("称重时间1"), {QStringLiteral("czsj1"), QString()}},
    {QStringLiteral("是否完成"), {QStringLiteral("sfwc"), QString()}},
    {QStringLiteral("毛重"), {QStringLiteral("mz"), QStringLiteral("n")}},
    {QStringLiteral("品名"), {QStringLiteral("pm"), QString()}},
    {QStringLiteral("隐藏"), {QStringLiteral("by9"), QString()}},
    {QStringLiteral("坏字段"), {QStringLiteral("mz;drop"), QString()}},
};
// Code i is paired with caption i in the select list, as kHead shows with "lsh as 流水号,ch as 车号".
const QStringList kCodes = {QStringLiteral("lsh"), QStringLiteral("ch")};
const QStringList kCaptions = {QStringLiteral("流水号"), QStringLiteral("车号")};
const QString kHead = QStringLiteral("select lsh as 流水号,ch as 车号 from DICT_CZJL where ");
// This is " order by " followed by the key caption and the direction, exactly as texts() passes
// them: 流水号 and two blanks.
const QString kTail = QStringLiteral(" order by 流水号  ");

using Rows = QVector<CombinedCriterion>;
// These are the three rows the dialog creates. 称重时间1 and 是否完成 have no kind, so their values are
// quoted as text.
Rows Created() {
  return {{QStringLiteral("并且"), QStringLiteral("称重时间1"), QStringLiteral(">="), QStringLiteral("D 00:00:00")},
          {QStringLiteral("并且"), QStringLiteral("称重时间1"), QStringLiteral("<="), QStringLiteral("D 23:59:59")},
          {QStringLiteral("并且"), QStringLiteral("是否完成"), QStringLiteral("="), QStringLiteral("是")}};
}
}  // namespace

// This lets Rows, a vector of these, serve as a QTest data column.
Q_DECLARE_METATYPE(CombinedCriterion)

class TstCombinedQuery : public QObject {
  Q_OBJECT
 private slots:
  // An empty where means the rows are refused. In that case the error column holds the text the
  // builder must report, and the sql must be empty.
  void texts_data() {
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QString>("where");  // empty: refused
    QTest::addColumn<QString>("error");

    // A row's relation joins it to the next row, so 并且 between rows becomes "and". The last row's
    // relation has no next row and is dropped.
    const QString created = QStringLiteral("czsj1 >= 'D 00:00:00' and czsj1 <= 'D 23:59:59' and sfwc = '是'");
    QTest::newRow("created rows") << Created() << created << QString();

    Rows r = Created();
    // The 或者 on the 毛重 row puts "or" before the 品名 row. 20 goes in unquoted. 包含 becomes like '%X%'
    // with a backslash escape.
    r << CombinedCriterion{QStringLiteral("或者"), QStringLiteral("毛重"), QStringLiteral(">"), QStringLiteral("20")}
      << CombinedCriterion{QStringLiteral("并且"), QStringLiteral("品名"), QStringLiteral("包含"), QStringLiteral("X")};
    QTest::newRow("the example") << r << created + QStringLiteral(" and mz > 20 or pm like '%X%' escape '\\'")
                                 << QString();

    // " 1e1 " is trimmed and read as the number 10. 随便 is neither 并且 nor 或者, and here it joins
    // with "or". Quotes in text values are doubled, and like wraps its value in % just as 包含 does.
    r = {{QStringLiteral("并且"), QStringLiteral("毛重"), QStringLiteral(">="), QStringLiteral(" 1e1 ")},
         {QStringLiteral("随便"), QStringLiteral("品名"), QStringLiteral("="), QStringLiteral("O'Neil")},
         {QStringLiteral("或者"), QStringLiteral("品名"), QStringLiteral("like"), QStringLiteral("a'b")}};
    QTest::newRow("number parsed, texts quoted, a relation joins to the next row")
        << r << QStringLiteral("mz >= 10 and pm = 'O''Neil' or pm like '%a''b%' escape '\\'") << QString();

    // Every %, _ and backslash gets a backslash in front, and the quote is doubled. The result is
    // then wrapped in %…%: 1%_\' becomes %1\%\_\\''%.
    r = {{QStringLiteral("并且"), QStringLiteral("品名"), QStringLiteral("包含"), QStringLiteral("1%_\\'")}};
    QTest::newRow("like wildcards and the escape stand for themselves")
        << r << QStringLiteral("pm like '%1\\%\\_\\\\''%' escape '\\'") << QString();

    // The row with an empty value and the row with no caption are skipped. The kept row then has
    // no next row, so its 并且 is dropped.
    r = {{QStringLiteral("并且"), QStringLiteral("隐藏"), QStringLiteral("<>"), QStringLiteral("x")},
         {QStringLiteral("并且"), QStringLiteral("品名"), QStringLiteral("="), QString()},
         {QStringLiteral("并且"), QString(), QStringLiteral("="), QStringLiteral("y")}};
    QTest::newRow("hidden field; incomplete rows left out; trailing and")
        << r << QStringLiteral("by9 <> 'x'") << QString();

    r = {{QStringLiteral("或者"), QStringLiteral("品名"), QStringLiteral("="), QStringLiteral("a")}};
    QTest::newRow("trailing or") << r << QStringLiteral("pm = 'a'") << QString();

    // Both texts come from the module itself. Rows that break a rule get bad. When no complete row
    // remains, the result is none.
    const QString bad = BadCriterionText();
    const QString none = NoCompleteCriterionText();
    QTest::newRow("like on a number")
        << Rows{{QStringLiteral("并且"), QStringLiteral("毛重"), QStringLiteral("like"), QStringLiteral("1")}} << QString() << bad;
    QTest::newRow("包含 on a number")
        << Rows{{QStringLiteral("并且"), QStringLiteral("毛重"), QStringLiteral("包含"), QStringLiteral("1")}} << QString() << bad;
    QTest::newRow("number that is none")
        << Rows{{QStringLiteral("并且"), QStringLiteral("毛重"), QStringLiteral(">"), QStringLiteral("x")}} << QString() << bad;
    // The whole value must read as a number. Text after the number makes the row refused; it is
    // not copied into the select.
    QTest::newRow("number with SQL after it")
        << Rows{{QStringLiteral("并且"), QStringLiteral("毛重"), QStringLiteral(">"), QStringLiteral("1 or 1=1")}} << QString()
        << bad;
    QTest::newRow("operator outside the list")
        << Rows{{QStringLiteral("并且"), QStringLiteral("品名"), QStringLiteral("= 'a' or 'b' ="), QStringLiteral("c")}}
        << QString() << bad;
    QTest::newRow("field code that is no identifier")
        << Rows{{QStringLiteral("并且"), QStringLiteral("坏字段"), QStringLiteral("="), QStringLiteral("1")}} << QString() << bad;
    // An unknown caption is treated like an incomplete row: the error is none, not bad.
    QTest::newRow("unknown caption")
        << Rows{{QStringLiteral("并且"), QStringLiteral("没有"), QStringLiteral("="), QStringLiteral("1")}} << QString() << none;
    // A value of blanks counts as empty.
    QTest::newRow("no complete row")
        << Rows{{QStringLiteral("并且"), QStringLiteral("品名"), QStringLiteral("="), QStringLiteral("  ")}} << QString() << none;
    QTest::newRow("no row") << Rows{} << QString() << none;
  }
  void texts() {
    QFETCH(Rows, rows);
    QFETCH(QString, where);
    QFETCH(QString, error);
    // The table is DICT_CZJL, the key caption is 流水号 and the direction is two blanks; kTail is
    // built from the same values.
    const CombinedQueryResult r = BuildCombinedQuery(rows, kMap, kCodes, kCaptions, QStringLiteral("DICT_CZJL"),
                                                     QStringLiteral("流水号"), QStringLiteral("  "));
    QCOMPARE(r.error, error);
    QCOMPARE(r.sql, where.isEmpty() ? QString() : kHead + where + kTail);
  }
};

QTEST_GUILESS_MAIN(TstCombinedQuery)
#include "tst_combinedquery.moc"
