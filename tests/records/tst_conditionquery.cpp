// The condition text of the query-condition dialog, built from plain inputs: the texts the
// stations have always produced (blanks included), the joins when terms are missing, the
// rows that contribute nothing, and quoting.
#include <QtTest>

#include "records/ConditionQuery.h"

// This lets the inputs serve as a QTest data column.
Q_DECLARE_METATYPE(ConditionInputs)

namespace {
// The day is fixed, so the expected texts stay the same on every run. Times appear as yyyy-MM-dd
// hh:mm:ss.
const QDate kDay(2026, 12, 14);

// The dialog as it opens: range 1 today 00:00:00–23:59:59, everything else off.
ConditionInputs Opened() {
  ConditionInputs in;
  in.from1 = {kDay, QTime(0, 0, 0)};
  in.to1 = {kDay, QTime(23, 59, 59)};
  // Range 2 copies range 1's bounds, so switching it on without other changes gives the same day
  // and times.
  in.from2 = in.from1;
  in.to2 = in.to1;
  for (const QString& f : ConditionRowFields()) {
    ConditionCriterion c;
    c.field = f;
    // The ch and bdh rows start switched on with empty texts. In the first case they add nothing
    // to the text.
    c.enabled = f == QLatin1String("ch") || f == QLatin1String("bdh");
    in.criteria << c;
  }
  return in;
}
ConditionCriterion& Row(ConditionInputs& in, const char* field) {
  for (ConditionCriterion& c : in.criteria)
    if (c.field == QLatin1String(field)) return c;
  // This aborts the run on a misspelt field name, so a case never edits nothing without anyone
  // noticing.
  qFatal("no row %s", field);
}
const QStringList kCodes = {QStringLiteral("lsh"), QStringLiteral("ch")};
const QStringList kCaptions = {QStringLiteral("流水号"), QStringLiteral("车号")};
const QString kHead = QStringLiteral("select lsh as 流水号,ch as 车号 from DICT_CZJL where ");
}  // namespace

class TstConditionQuery : public QObject {
  Q_OBJECT
 private slots:
  // The builder's output is compared character by character, so the runs of blanks in each
  // expected text are part of the rule.
  void texts_data() {
    QTest::addColumn<ConditionInputs>("inputs");
    QTest::addColumn<QString>("where");

    ConditionInputs in = Opened();
    QTest::newRow("ok at once") << in
                                << QStringLiteral(" czsj1 >='2026-12-14 00:00:00' and czsj1 <='2026-12-14 23:59:59'");

    in = Opened();
    // The bc row's orJoiner puts "or" in front of bc. This differs from the combined query, where
    // a row's relation joins it to the row after. " Y " is trimmed, and Complete adds and sfwc
    // ='是'.
    Row(in, "ch").text = QStringLiteral("X");
    Row(in, "bc").enabled = true;
    Row(in, "bc").text = QStringLiteral(" Y ");
    Row(in, "bc").orJoiner = true;
    in.recordRange = RecordRange::Complete;
    QTest::newRow("first example")
        << in << QStringLiteral(" czsj1 >='2026-12-14 00:00:00' and czsj1 <='2026-12-14 23:59:59'    and   ch ='X'"
                                "  or   bc ='Y' and  sfwc ='是'");

    in = Opened();
    // Both ticket bounds replace the date range with bdh >= and bdh <=.
    in.range1 = false;
    in.firstTicketOn = in.lastTicketOn = true;
    in.firstTicket = QStringLiteral("A");
    in.lastTicket = QStringLiteral("B");
    QTest::newRow("second example: first and last") << in << QStringLiteral("   bdh >='A' and  bdh <='B'");

    in = Opened();
    in.range1 = false;
    in.range2 = true;
    QTest::newRow("only range 2")
        << in << QStringLiteral("   czsj2 >='2026-12-14 00:00:00'  and czsj2 <='2026-12-14 23:59:59'");

    in = Opened();
    // Range 2 follows range 1 with and and uses its own blanks. Only its start time is changed.
    in.range2 = true;
    in.from2.time = QTime(6, 30, 0);
    QTest::newRow("both ranges") << in
                                 << QStringLiteral(" czsj1 >='2026-12-14 00:00:00' and czsj1 <='2026-12-14 23:59:59'"
                                                   " and  czsj2 >='2026-12-14 06:30:00'  and czsj2 <='2026-12-14 23:59:59'");

    in = Opened();
    in.range1 = false;
    in.lastTicketOn = true;
    // Ticket texts are trimmed before quoting.
    in.lastTicket = QStringLiteral("  20261214000007 ");
    QTest::newRow("only a last ticket") << in << QStringLiteral("   bdh <='20261214000007'");

    in = Opened();
    // With no range and no ticket bound in force, the text starts with bdh <>''. The blank first
    // ticket does not count as a bound.
    in.range1 = false;
    in.firstTicketOn = true;
    in.firstTicket = QStringLiteral("   ");
    Row(in, "pm").enabled = true;
    Row(in, "pm").text = QStringLiteral("煤");
    QTest::newRow("only a criterion, blank ticket ignored") << in << QStringLiteral("  bdh <>''   and   pm ='煤'");

    in = Opened();
    in.range1 = false;
    Row(in, "ch").text = QStringLiteral("粤B1");
    Row(in, "ch").orJoiner = true;
    QTest::newRow("vehicle joiner or") << in << QStringLiteral("  bdh <>''     or   ch ='粤B1'");

    in = Opened();
    // ghdw is switched on but not visible, so it is left out. thdw keeps its text but is off, so
    // it is left out too. The bdh row's own text gives bdh ='T1'. Incomplete adds sfwc ='否'.
    Row(in, "ghdw").enabled = true;
    Row(in, "ghdw").visible = false;
    Row(in, "ghdw").text = QStringLiteral("hidden");
    Row(in, "thdw").enabled = false;
    Row(in, "thdw").text = QStringLiteral("kept but off");
    Row(in, "bdh").text = QStringLiteral("T1");
    in.recordRange = RecordRange::Incomplete;
    QTest::newRow("hidden row, switched-off row, ticket row")
        << in << QStringLiteral(" czsj1 >='2026-12-14 00:00:00' and czsj1 <='2026-12-14 23:59:59'  and   bdh ='T1'"
                                " and  sfwc ='否'");

    in = Opened();
    // Every quote in the value is doubled, so the whole value stays one string literal.
    Row(in, "ch").text = QStringLiteral("A' or '1'='1");
    in.range1 = false;
    QTest::newRow("quote in a value") << in << QStringLiteral("  bdh <>''     and   ch ='A'' or ''1''=''1'");

    in = Opened();
    in.range1 = false;
    in.firstTicketOn = true;
    in.firstTicket = QStringLiteral("O'1");
    QTest::newRow("quote in a ticket") << in << QStringLiteral("   bdh >='O''1'");

    in = Opened();
    // A field outside ConditionRowFields is ignored even when switched on with text. The result
    // equals the opened dialog's range alone.
    ConditionCriterion foreign;
    foreign.field = QStringLiteral("1=1 or bdh");
    foreign.enabled = true;
    foreign.text = QStringLiteral("x");
    in.criteria << foreign;
    QTest::newRow("a field outside the table")
        << in << QStringLiteral(" czsj1 >='2026-12-14 00:00:00' and czsj1 <='2026-12-14 23:59:59'");
  }
  void texts() {
    QFETCH(ConditionInputs, inputs);
    QFETCH(QString, where);
    QCOMPARE(BuildConditionWhere(inputs), where);
    // The order is " order by " followed by the key field and the direction as given, so "  DESC "
    // keeps its blanks.
    QCOMPARE(BuildConditionQuery(kCodes, kCaptions, QStringLiteral("DICT_CZJL"), inputs, QStringLiteral("lsh"),
                                 QStringLiteral("  DESC ")),
             kHead + where + QStringLiteral(" order by lsh  DESC "));
    // With no key field and no direction, the order falls back to lsh with no direction.
    QCOMPARE(BuildConditionQuery(kCodes, kCaptions, QStringLiteral("DICT_CZJL"), inputs, QString(), QString()),
             kHead + where + QStringLiteral(" order by lsh"));
  }

  void rowOrder() {
    QCOMPARE(ConditionRowFields().join(QLatin1Char(',')),
             QStringLiteral("ch,ghdw,pm,yhdw,gg,gh,hw,thdw,bc,ywlb,sby1,sby2,jsy,bdh"));
    // The criteria follow the table's order, whatever order the inputs list them in.
    ConditionInputs in = Opened();
    in.range1 = false;
    // Each enabled row's text is its field name, so every term can be found by its own text.
    for (ConditionCriterion& c : in.criteria) {
      c.enabled = true;
      c.text = c.field;
    }
    const QString where = BuildConditionWhere(in);
    QVERIFY(where.indexOf(QLatin1String("  ghdw ='ghdw'")) < where.indexOf(QLatin1String("  jsy ='jsy'")));
    // bdh is last in the row order and is joined with and.
    QVERIFY(where.endsWith(QLatin1String("  and   bdh ='bdh'")));
  }
};

QTEST_GUILESS_MAIN(TstConditionQuery)
#include "tst_conditionquery.moc"
