// The SQL of the weighing reports built without forms: the generated SELECT texts (the
// examples and quirks the stations have always stored, blanks included) and its refusals, the
// split of a stored statement, and the statements of the criteria and period run dialogs.
#include <QtTest>

#include "records/ReportSql.h"

namespace {
// Captions that the tests' caption callback returns for each field code. Codes not listed here
// (cs, nkl, by3, by10) fall back to the code itself. The expected SQL still labels cs as 记录数, so
// that label comes from the generator and not from this table.
const QHash<QString, QString> kCaptions = {{"ch", "车号"}, {"mz", "毛重"}, {"pz", "皮重"}, {"jz", "净重"},
                                           {"js", "件数"}, {"bzwzl", "包装物重量"}, {"djzl", "单件重量"},
                                           {"czrq", "称重日期"}, {"gh", "代理单位"}, {"pm", "品名"}};

// Builds the generator's inputs. The primary sort is always ch with caption 车号. A second sort key
// is set only when one is given, and its caption is looked up in kCaptions, which gives an empty
// caption for an unlisted code. The order of the ticked codes does not matter, because the
// generator orders fields itself (see codesInTableOrder).
ReportSqlInputs Inputs(const QStringList& ticked, bool summary = false, const QString& sort2 = QString()) {
  ReportSqlInputs in;
  for (const QString& t : ticked) in.ticked.insert(t);
  // value(code, code) gives the code back when it has no caption. For example "by3" gives "by3",
  // which yields the term "by3 as  by3".
  in.caption = [](const QString& code) { return kCaptions.value(code, code); };
  in.summary = summary;
  in.sort1Caption = "车号";
  in.sort1Code = "ch";
  // With no second key the statement ends "order by ch". With "czrq" it ends "order by ch , czrq".
  if (!sort2.isEmpty()) {
    in.sort2Caption = kCaptions.value(sort2);
    in.sort2Code = sort2;
  }
  return in;
}

// A fixed day keeps the dates in the expected statements and headings stable.
const QDate kDay(2026, 5, 14);
// The criteria dialog as it first opens. Range one covers all of kDay and range two is a separate
// span. There is one criterion per ConditionRowFields entry. runStatement shows range one in force
// and range two not, under the defaults of ConditionInputs.
ConditionInputs Opened() {
  ConditionInputs in;
  in.from1 = {kDay, QTime(0, 0, 0)};
  in.to1 = {kDay, QTime(23, 59, 59)};
  in.from2 = {QDate(2026, 5, 1), QTime(6, 0, 0)};
  in.to2 = {QDate(2026, 5, 2), QTime(18, 0, 0)};
  for (const QString& f : ConditionRowFields()) {
    ConditionCriterion c;
    c.field = f;
    // Only ch and bdh are enabled. No value is set for them, and the statements expected in
    // runStatement carry no term for either, so an enabled criterion without a value adds nothing.
    c.enabled = f == QLatin1String("ch") || f == QLatin1String("bdh");
    in.criteria << c;
  }
  in.recordRange = RecordRange::Complete;  // the report run opens with 完成
  return in;
}
}  // namespace

// Registering these types lets them serve as QTest data columns for addColumn and QFETCH.
Q_DECLARE_METATYPE(ReportSqlInputs)
Q_DECLARE_METATYPE(ReportSqlError)
Q_DECLARE_METATYPE(ReportPeriod)

class TstReportSql : public QObject {
  Q_OBJECT
 private slots:
  // Each row pairs inputs with the exact SELECT text and field list. Blanks are compared character
  // for character, so every doubled or missing blank here is required.
  void generate_data() {
    QTest::addColumn<ReportSqlInputs>("in");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("fields");
    // Detail form: "select", two blanks, one "code as caption" term per field, two blanks, "from
    // dict_czjl", two blanks, then the order clause.
    QTest::newRow("detail") << Inputs({"ch", "mz"}) << "select  ch as 车号, mz as 毛重  from dict_czjl  order by ch"
                            << "ch,mz";
    // Summary form: the plain field ch is listed and grouped on. The weight mz becomes "sum(mz) as
    // 毛重", with two blanks before the caption and no blank after the comma.
    QTest::newRow("summary") << Inputs({"ch", "mz"}, true)
                             << "select  ch as 车号,sum(mz) as  毛重  from dict_czjl  group by ch order by ch"
                             << "ch,mz";
    // Ticking cs turns the report into a summary even though summary is false. It adds "count (ch)
    // as 记录数", sums mz, and groups by ch.
    QTest::newRow("record count forces summary")
        << Inputs({"ch", "cs", "mz"})
        << "select  ch as 车号,count (ch) as 记录数,sum(mz) as  毛重  from dict_czjl  group by ch order by ch"
        << "ch,cs,mz";
    QTest::newRow("second sort key") << Inputs({"ch", "mz"}, false, "czrq")
                                     << "select  ch as 车号, mz as 毛重  from dict_czjl  order by ch , czrq"
                                     << "ch,mz";
    // In the field list jz and js each carry one blank on both sides. The list is ch," jz "," js "
    // joined by commas, which gives "ch, jz , js ".
    QTest::newRow("jz and js keep their blanks")
        << Inputs({"ch", "jz", "js"}) << "select  ch as 车号, jz  as  净重, js as 件数  from dict_czjl  order by ch"
        << "ch, jz , js ";
    // In detail form the bzwzl term ends in two blanks before its comma. nkl has no caption, so it
    // reads "nkl as nkl".
    QTest::newRow("bzwzl in detail ends in two blanks")
        << Inputs({"ch", "bzwzl", "nkl"})
        << "select  ch as 车号, bzwzl as 包装物重量  , nkl as nkl  from dict_czjl  order by ch" << "ch,bzwzl,nkl";
    // With four fields, ch and pm stay plain and are grouped as "group by ch,pm". jz is summed and
    // djzl is averaged. Columns follow the generator's field order, ch, jz, pm, djzl, not the
    // ticked order. Only the sum and average terms differ in their blanks after "as".
    QTest::newRow("average and sums grouped by two plain fields")
        << Inputs({"ch", "pm", "djzl", "jz"}, true)
        << "select  ch as 车号,sum(jz) as 净重, pm as 品名,avg(djzl) as  单件重量  from dict_czjl  group by ch,pm order by ch"
        << "ch, jz ,pm,djzl";
    // A field the caption dictionary hides but the stored rows tick is listed all the same;
    // a field without a caption row uses its code.
    QTest::newRow("hidden and uncaptioned boxes") << Inputs({"ch", "gh", "by3"})
                                                  << "select  ch as 车号,gh as 代理单位,by3 as  by3  from dict_czjl  order by ch"
                                                  << "ch,gh,by3";
  }
  // On success the error is None and both the SQL and the field list match exactly.
  void generate() {
    QFETCH(ReportSqlInputs, in);
    QFETCH(QString, sql);
    QFETCH(QString, fields);
    const ReportSqlResult r = GenerateReportSql(in);
    QCOMPARE(r.error, ReportSqlError::None);
    QCOMPARE(r.sql, sql);
    QCOMPARE(r.fieldList, fields);
  }

  // Ticked as mz, cs, ch, by10, the codes come back as ch, cs, mz, by10: the generator's own field
  // order.
  void codesInTableOrder() {
    const ReportSqlResult r = GenerateReportSql(Inputs({"mz", "cs", "ch", "by10"}));
    QCOMPARE(r.codes, (QStringList{"ch", "cs", "mz", "by10"}));
  }

  // Each refusal has its error code and the message text that ErrorText gives for it.
  void refusals_data() {
    QTest::addColumn<ReportSqlInputs>("in");
    QTest::addColumn<ReportSqlError>("error");
    QTest::addColumn<QString>("text");
    // Only the sort caption is cleared; sort1Code is still "ch". The refusal therefore rests on
    // the caption being empty.
    ReportSqlInputs noSort = Inputs({"ch"});
    noSort.sort1Caption.clear();
    QTest::newRow("no sort field") << noSort << ReportSqlError::NoSortField << "请设置报表信息排序!";
    QTest::newRow("no field") << Inputs({}) << ReportSqlError::NoField << "请选择报表显示字段!";
    // With summary on and only summed fields ticked, there is no plain field to group by.
    QTest::newRow("summary of sums only") << Inputs({"mz", "pz"}, true) << ReportSqlError::NoGroupField
                                          << "汇总报表请至少选择一个分组字段!";
    // cs alone forces a summary (see row 62) while leaving nothing to group on. It is refused even
    // with summary off.
    QTest::newRow("record count only") << Inputs({"cs"}) << ReportSqlError::NoGroupField
                                       << "汇总报表请至少选择一个分组字段!";
    // A caption carrying SQL text is refused rather than written after "as". The message quotes
    // the caption verbatim between “ and ”.
    ReportSqlInputs badCaption = Inputs({"ch", "mz"});
    badCaption.caption = [](const QString& code) {
      return code == QLatin1String("mz") ? QStringLiteral("毛重 from dict_czjl;--") : QStringLiteral("车号");
    };
    QTest::newRow("invalid caption") << badCaption << ReportSqlError::InvalidCaption
                                     << "字段标题“毛重 from dict_czjl;--”不能作为报表的列名，请先在字段标题设置中修改！";
    // Every code gets the caption "select". A reserved word is refused as a column name just like
    // the text in row 112.
    ReportSqlInputs keyword = Inputs({"ch"});
    keyword.caption = [](const QString&) { return QStringLiteral("select"); };
    QTest::newRow("keyword caption") << keyword << ReportSqlError::InvalidCaption
                                     << "字段标题“select”不能作为报表的列名，请先在字段标题设置中修改！";
  }
  // Any refusal leaves both the SQL and the code list empty, so nothing partial can be run.
  void refusals() {
    QFETCH(ReportSqlInputs, in);
    QFETCH(ReportSqlError, error);
    QFETCH(QString, text);
    const ReportSqlResult r = GenerateReportSql(in);
    QCOMPARE(r.error, error);
    QCOMPARE(r.ErrorText(), text);
    QVERIFY(r.sql.isEmpty());
    QVERIFY(r.codes.isEmpty());
  }

  // head is the statement up to its own GROUP BY or ORDER BY, without the blanks before them.
  // group and order are the clause texts. where reports a stored WHERE.
  void splice_data() {
    QTest::addColumn<QString>("stmt");
    QTest::addColumn<QString>("head");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("order");
    QTest::addColumn<bool>("where");
    QTest::newRow("no group, no order") << "SELECT  CH AS 车号  FROM DICT_CZJL" << "SELECT  CH AS 车号  FROM DICT_CZJL"
                                        << "" << "" << false;
    QTest::newRow("order only") << "SELECT  CH AS 车号  FROM DICT_CZJL  ORDER BY CH"
                                << "SELECT  CH AS 车号  FROM DICT_CZJL" << "" << "ORDER BY CH" << false;
    QTest::newRow("group and order") << "SELECT  CH AS 车号,SUM(MZ) AS  毛重  FROM DICT_CZJL  GROUP BY CH ORDER BY CH , CZRQ"
                                     << "SELECT  CH AS 车号,SUM(MZ) AS  毛重  FROM DICT_CZJL" << "GROUP BY CH"
                                     << "ORDER BY CH , CZRQ" << false;
    // A stored WHERE body is wrapped in parentheses. Row 160 shows why: in "PM='煤' OR PM='沙' and
    // ..." the appended and would bind tighter than OR and limit only the second alternative.
    QTest::newRow("where") << "SELECT CH FROM DICT_CZJL WHERE PM='煤' GROUP BY CH ORDER BY CH"
                           << "SELECT CH FROM DICT_CZJL WHERE (PM='煤')" << "GROUP BY CH" << "ORDER BY CH" << true;
    // The statement's own clauses only: a literal, a quoted name, a comment or a sub-select
    // holding the words is passed over.
    QTest::newRow("where in a literal") << "SELECT CH AS 车号, 'where' AS 说明, SUM(JZ) AS 净重 FROM DICT_CZJL GROUP BY CH"
                                        << "SELECT CH AS 车号, 'where' AS 说明, SUM(JZ) AS 净重 FROM DICT_CZJL"
                                        << "GROUP BY CH" << "" << false;
    // The sub-select's own WHERE, GROUP BY and ORDER BY are inside parentheses. They are left in
    // the head, and only the outer ORDER BY is split off.
    QTest::newRow("clauses in a sub-select")
        << "SELECT CH, (SELECT COUNT(*) FROM DICT_CZJL B WHERE B.CH = A.CH GROUP BY B.CH ORDER BY 1) AS N FROM DICT_CZJL A ORDER BY CH"
        << "SELECT CH, (SELECT COUNT(*) FROM DICT_CZJL B WHERE B.CH = A.CH GROUP BY B.CH ORDER BY 1) AS N FROM DICT_CZJL A"
        << "" << "ORDER BY CH" << false;
    // The head keeps the "\n" that ends the line comment. Text appended after "-- GROUP BY"
    // without it would fall inside the comment.
    QTest::newRow("quoted name and comment") << "SELECT \"ORDER\" /* WHERE */ FROM T -- GROUP BY\nORDER BY 1"
                                             << "SELECT \"ORDER\" /* WHERE */ FROM T -- GROUP BY\n" << "" << "ORDER BY 1" << false;
    QTest::newRow("where with or") << "SELECT CH FROM DICT_CZJL WHERE PM='煤' OR PM='沙' ORDER BY CH"
                                   << "SELECT CH FROM DICT_CZJL WHERE (PM='煤' OR PM='沙')" << "" << "ORDER BY CH" << true;
  }
  // A statement without a set operator gives exactly one branch with an empty lead. The group
  // clause belongs to the branch, while the order clause belongs to the whole statement.
  void splice() {
    QFETCH(QString, stmt);
    const SplicedReport s = SpliceReportWhere(stmt);
    QCOMPARE(s.branches.size(), 1);
    QVERIFY(s.branches.first().lead.isEmpty());
    QTEST(s.branches.first().head, "head");
    QTEST(s.branches.first().group, "group");
    QTEST(s.order, "order");
    QTEST(s.branches.first().hasWhere, "where");
  }

  // Every select whose rows the statement returns gets the condition ("w" after none of its
  // own, "a" joined to one), before what groups, orders or cuts its rows; a closing ";" goes.
  void spliceEveryBranch_data() {
    // The condition callback marks each placement with " w" or " a". The expected text shows where
    // each branch took the condition and whether it had a WHERE.
    QTest::addColumn<QString>("stmt");
    QTest::addColumn<QString>("spliced");
    // Where nothing follows the last branch, the result ends in one blank after its marker.
    QTest::newRow("union") << "SELECT CH FROM A UNION SELECT CH FROM B WHERE X=1"
                           << "SELECT CH FROM A w UNION SELECT CH FROM B WHERE (X=1) a ";
    // The condition runs straight into GROUP BY with no blank ("wGROUP"), as in periodStatement.
    // The ORDER BY after the last side applies to the whole union and stays after that side's
    // marker.
    QTest::newRow("union all, group by in one, order by after")
        << "SELECT CH, SUM(JZ) FROM A GROUP BY CH UNION ALL SELECT '合计', SUM(JZ) FROM A ORDER BY 1"
        << "SELECT CH, SUM(JZ) FROM A wGROUP BY CH UNION ALL SELECT '合计', SUM(JZ) FROM A w ORDER BY 1";
    // Both sides feeding the intersect are marked. The except side C is not, and LIMIT 5 stays
    // after the last side as a clause of the whole statement.
    QTest::newRow("intersect and except all")
        << "SELECT CH FROM A INTERSECT SELECT CH FROM B EXCEPT ALL SELECT CH FROM C LIMIT 5"
        << "SELECT CH FROM A w INTERSECT SELECT CH FROM B w EXCEPT ALL SELECT CH FROM C LIMIT 5";
    QTest::newRow("limit") << "SELECT CH FROM A LIMIT 50" << "SELECT CH FROM A w LIMIT 50";
    QTest::newRow("limit offset") << "SELECT CH FROM A LIMIT 50 OFFSET 2" << "SELECT CH FROM A w LIMIT 50 OFFSET 2";
    // OFFSET … FETCH is treated like LIMIT: the condition goes before it, joined to the existing
    // WHERE.
    QTest::newRow("offset fetch") << "SELECT CH FROM A WHERE X=1 OFFSET 2 ROWS FETCH FIRST 5 ROWS ONLY"
                                  << "SELECT CH FROM A WHERE (X=1) a OFFSET 2 ROWS FETCH FIRST 5 ROWS ONLY";
    // The condition goes before WINDOW. The ORDER BY inside the window definition's parentheses is
    // not taken as the statement's order.
    QTest::newRow("window") << "SELECT CH, SUM(JZ) OVER W FROM A WINDOW W AS (PARTITION BY CH ORDER BY CZRQ) ORDER BY CH"
                            << "SELECT CH, SUM(JZ) OVER W FROM A wWINDOW W AS (PARTITION BY CH ORDER BY CZRQ) ORDER BY CH";
    // HAVING without GROUP BY is treated as grouping: the condition runs into it directly.
    QTest::newRow("having without group by") << "SELECT COUNT(*) FROM A HAVING COUNT(*) > 0"
                                             << "SELECT COUNT(*) FROM A wHAVING COUNT(*) > 0 ";
    QTest::newRow("closing semicolon") << "SELECT CH FROM A ORDER BY CH;" << "SELECT CH FROM A w ORDER BY CH";
    // Both the semicolon and the line comment after it are dropped. The marker ends with the usual
    // trailing blank.
    QTest::newRow("closing semicolon and comment") << "SELECT CH FROM A ; -- 月报" << "SELECT CH FROM A w ";
    // The condition goes after the comment's newline, so it stays outside the comment.
    QTest::newRow("line comment before union") << "SELECT CH FROM A -- 甲\nUNION SELECT CH FROM B"
                                               << "SELECT CH FROM A -- 甲\n w UNION SELECT CH FROM B w ";
    // A blank is inserted after each opening parenthesis. The ORDER BY and LIMIT inside a
    // parenthesised side belong to that side, and the condition goes before them.
    QTest::newRow("sides in parentheses")
        << "(SELECT CH FROM A ORDER BY CH LIMIT 3) UNION ALL (SELECT CH FROM B WHERE X=1) ORDER BY 1"
        << "( SELECT CH FROM A wORDER BY CH LIMIT 3) UNION ALL ( SELECT CH FROM B WHERE (X=1) a) ORDER BY 1";
    // Inside the parentheses, B is marked and C, the side taken away by EXCEPT, is left as
    // written.
    QTest::newRow("compound in parentheses")
        << "SELECT CH FROM A UNION (SELECT CH FROM B EXCEPT SELECT CH FROM C)"
        << "SELECT CH FROM A w UNION ( SELECT CH FROM B w EXCEPT SELECT CH FROM C ) ";
    // An except's rows are its first side's: the sides it takes away are kept as written, with
    // what an intersect (which binds first) joins to them.
    QTest::newRow("except") << "SELECT CH FROM DICT_CZJL EXCEPT SELECT CH FROM DICT_JHGL"
                            << "SELECT CH FROM DICT_CZJL w EXCEPT SELECT CH FROM DICT_JHGL ";
    // This parses as A EXCEPT (B INTERSECT C) UNION D. Only A and D return rows, so only they are
    // marked.
    QTest::newRow("except, then union") << "SELECT CH FROM A EXCEPT SELECT CH FROM B INTERSECT SELECT CH FROM C UNION SELECT CH FROM D"
                                        << "SELECT CH FROM A w EXCEPT SELECT CH FROM B INTERSECT SELECT CH FROM C UNION SELECT CH FROM D w ";
    // A union in a with query, a sub-select, a literal or a name is no side of the statement. A
    // select over a with query or a derived table takes the condition where the records table is
    // read, once; with no place for it, the report cannot be filtered.
    QTest::newRow("union in a with query")
        << "WITH X AS (SELECT CH FROM DICT_CZJL UNION SELECT CH FROM B) SELECT CH FROM X ORDER BY CH"
        << "WITH X AS ( SELECT CH FROM DICT_CZJL wUNION SELECT CH FROM B) SELECT CH FROM X ORDER BY CH";
    // Only the inner side that reads DICT_CZJL is marked, inside the derived table. The outer
    // select is left unmarked.
    QTest::newRow("union in a sub-select") << "SELECT CH FROM (SELECT CH FROM A UNION SELECT CH FROM DICT_CZJL) S"
                                           << "SELECT CH FROM (SELECT CH FROM A UNION SELECT CH FROM DICT_CZJL w) S ";
    // The with query reads DICT_CZJL once, with its own WHERE. The condition is joined there, and
    // neither outer side gets it.
    QTest::newRow("with query read by two sides")
        << "WITH X AS (SELECT CH, SFWC FROM DICT_CZJL WHERE JZ > 0) SELECT CH FROM X UNION SELECT SFWC FROM X"
        << "WITH X AS ( SELECT CH, SFWC FROM DICT_CZJL WHERE (JZ > 0) a) SELECT CH FROM X UNION SELECT SFWC FROM X ";
    // An empty result means there is no place for the condition. Neither derived table reads
    // DICT_CZJL.
    QTest::newRow("derived tables that read no records") << "SELECT CH FROM (SELECT CH FROM A UNION SELECT CH FROM B) S" << "";
    // DICT_CZJL is read twice, once per derived table. That is not the single place the rule
    // requires, so the result is empty too.
    QTest::newRow("records read by two derived tables")
        << "SELECT A.CH FROM (SELECT CH FROM DICT_CZJL) A JOIN (SELECT CH FROM DICT_CZJL) B ON A.CH = B.CH" << "";
    // The with query reads no records, so the two parenthesised sides after it take the condition.
    QTest::newRow("with query followed by sides in parentheses")
        << "WITH X AS (SELECT 1 AS N) (SELECT CH FROM DICT_CZJL) UNION (SELECT CH FROM DICT_CZJL WHERE JZ > 0)"
        << "WITH X AS (SELECT 1 AS N) ( SELECT CH FROM DICT_CZJL w) UNION ( SELECT CH FROM DICT_CZJL WHERE (JZ > 0) a) ";
    // OFFSET and LIMIT used as column aliases are not taken as clauses.
    QTest::newRow("column named offset") << "SELECT CH AS OFFSET, JZ AS LIMIT FROM DICT_CZJL ORDER BY CH"
                                         << "SELECT CH AS OFFSET, JZ AS LIMIT FROM DICT_CZJL w ORDER BY CH";
    QTest::newRow("union in a literal, a name and a comment")
        << "SELECT 'UNION' AS \"UNION\" /* UNION */ FROM A" << "SELECT 'UNION' AS \"UNION\" /* UNION */ FROM A w ";
  }
  // Runs PeriodStatement with the marker callback, so each expected string shows the complete
  // spliced text.
  void spliceEveryBranch() {
    QFETCH(QString, stmt);
    const auto condition = [](bool hasWhere) { return hasWhere ? QStringLiteral(" a") : QStringLiteral(" w"); };
    QTEST(PeriodStatement(SpliceReportWhere(stmt), condition), "spliced");
  }

  // Comments as each engine reads them: SQLite ends a block comment at its first "*/", so the
  // stored condition after it stays a condition.
  void spliceByEngine_data() {
    // The engine travels as an int, cast back with DbEngine(engine), because DbEngine is not
    // registered as a metatype here.
    QTest::addColumn<int>("engine");
    QTest::addColumn<QString>("spliced");
    QTest::newRow("SQLite") << int(DbEngine::Sqlite) << "SELECT CH FROM DICT_CZJL /* 注 /* */ WHERE (JZ > 0) a ";
    // To the server the comment runs to the end (it refuses such a text itself).
    QTest::newRow("PostgreSQL") << int(DbEngine::Postgres) << "SELECT CH FROM DICT_CZJL w ";
  }
  void spliceByEngine() {
    QFETCH(int, engine);
    const QString stmt = "SELECT CH FROM DICT_CZJL /* 注 /* */ WHERE JZ > 0";
    const auto condition = [](bool hasWhere) { return hasWhere ? QStringLiteral(" a") : QStringLiteral(" w"); };
    QTEST(PeriodStatement(SpliceReportWhere(stmt, DbEngine(engine)), condition), "spliced");
  }

  // The criteria dialog: conditions between FROM and GROUP BY, the heading from the range in force.
  void runStatement() {
    // Range one as it reaches the statement: a leading blank, then czsj1 bounds formatted
    // yyyy-MM-dd HH:mm:ss from from1 and to1.
    const QString range1 = " czsj1 >='2026-05-14 00:00:00' and czsj1 <='2026-05-14 23:59:59'";
    // The term added because the record range is Complete.
    const QString complete = " and  sfwc ='是'";
    ConditionInputs in = Opened();
    // The result starts with a blank. It is built as " " + head + " where " + condition + " " +
    // group + " " + order. With group "GROUP BY CH" and order "ORDER BY CH", one blank separates
    // each.
    QCOMPARE(ReportRunStatement("SELECT  CH AS 车号,SUM(MZ) AS  毛重  FROM DICT_CZJL  GROUP BY CH ORDER BY CH", in),
             " SELECT  CH AS 车号,SUM(MZ) AS  毛重  FROM DICT_CZJL where " + range1 + complete + " GROUP BY CH ORDER BY CH");
    // With no group clause the two separators meet, leaving two blanks before ORDER BY.
    QCOMPARE(ReportRunStatement("SELECT CH FROM DICT_CZJL  ORDER BY CH", in),
             " SELECT CH FROM DICT_CZJL where " + range1 + complete + "  ORDER BY CH");
    // With neither clause the statement ends in those two blanks.
    QCOMPARE(ReportRunStatement("SELECT CH FROM DICT_CZJL", in), " SELECT CH FROM DICT_CZJL where " + range1 + complete + "  ");
    // A stored WHERE is joined with and: one where only.
    const QString joined = ReportRunStatement("SELECT CH FROM DICT_CZJL WHERE PM='煤' ORDER BY CH", in);
    // After a stored WHERE the condition is joined with " and " instead of " where ".
    QCOMPARE(joined, " SELECT CH FROM DICT_CZJL WHERE (PM='煤') and " + range1 + complete + "  ORDER BY CH");
    // Counts "where" in any case, so a second WHERE added anywhere fails the test.
    QCOMPARE(joined.count("where", Qt::CaseInsensitive), 1);
    // Each side of a union gets the whole condition, joined to its own WHERE where it has one.
    QCOMPARE(ReportRunStatement("SELECT CH FROM A UNION ALL SELECT CH FROM B WHERE PM='煤' ORDER BY 1;", in),
             " SELECT CH FROM A where " + range1 + complete + "  UNION ALL SELECT CH FROM B WHERE (PM='煤') and " +
                 range1 + complete + "  ORDER BY 1");

    // The heading is built from range one's bounds while only range one is in force.
    QCOMPARE(ReportRunHeading(in), QString("称重时间从:2026-05-14 00:00:00到:2026-05-14 23:59:59"));
    // Once range two is on, the heading uses its bounds even though range one is still set. The
    // statement gains range two's czsj2 term after range one.
    in.range2 = true;
    QCOMPARE(ReportRunHeading(in), QString("称重时间从:2026-05-01 06:00:00到:2026-05-02 18:00:00"));
    QVERIFY(ReportRunStatement("SELECT CH FROM DICT_CZJL", in).contains(" and  czsj2 >='2026-05-01 06:00:00'"));
    // Without range one, range two's term opens the condition directly after "where".
    in.range1 = false;
    QVERIFY(ReportRunStatement("SELECT CH FROM DICT_CZJL", in).contains("where    czsj2 >='"));
    in.range2 = false;
    // With no range in force, the heading keeps its words with both times empty.
    QCOMPARE(ReportRunHeading(in), QString("称重时间从:到:"));
  }

  // where selects " and " (a stored WHERE exists) or " where " as the leading joiner. part is the
  // month or quarter number and is unused for a year.
  void period_data() {
    QTest::addColumn<ReportPeriod>("period");
    QTest::addColumn<bool>("span");
    QTest::addColumn<bool>("where");
    QTest::addColumn<int>("part");
    QTest::addColumn<QString>("condition");
    const QString from = "'2026-05-01 00:00:00'", to = "'2026-05-02 23:59:59'";
    // Month 5 is zero-padded to match the first seven characters of czrq: '2026-05'.
    QTest::newRow("month") << ReportPeriod::Month << false << false << 5
                           << " where sfwc='是' and left(czrq,7)='2026-05'";
    QTest::newRow("month 12, stored where") << ReportPeriod::Month << false << true << 12
                                            << " and sfwc='是' and left(czrq,7)='2026-12'";
    // Month 13 is not refused; it yields '2026-13', which matches no stored date.
    QTest::newRow("month 13") << ReportPeriod::Month << false << false << 13
                              << " where sfwc='是' and left(czrq,7)='2026-13'";
    // Quarter q covers months 3q-2 to 3q. For q = 3 that gives 07, 08 and 09, joined by or inside
    // parentheses.
    QTest::newRow("quarter 3") << ReportPeriod::Quarter << false << false << 3
                               << " where sfwc='是' and (left(czrq,7)='2026-07' or left(czrq,7)='2026-08' or "
                                  "left(czrq,7)='2026-09')";
    QTest::newRow("quarter 1, stored where")
        << ReportPeriod::Quarter << false << true << 1
        << " and sfwc='是' and (left(czrq,7)='2026-01' or left(czrq,7)='2026-02' or left(czrq,7)='2026-03')";
    // Quarter 5 gives an empty condition rather than a month list.
    QTest::newRow("quarter 5") << ReportPeriod::Quarter << false << false << 5 << "";
    // The year form compares the first four characters of czrq and ends in two blanks.
    QTest::newRow("year") << ReportPeriod::Year << false << false << 0 << " where sfwc='是' and left(czrq,4)='2026'  ";
    QTest::newRow("year, stored where") << ReportPeriod::Year << false << true << 0
                                        << " and sfwc='是' and left(czrq,4)='2026'  ";
    // A span repeats the sfwc term before each czsj2 bound. Its blanks differ by period and by the
    // where flag, as rows 307 to 320 spell out.
    QTest::newRow("month span") << ReportPeriod::Month << true << false << 0
                                << "  where sfwc='是' and czsj2 >=" + from + "  and sfwc='是' and czsj2 <=" + to;
    QTest::newRow("month span, stored where")
        << ReportPeriod::Month << true << true << 0
        << "  and sfwc='是' and  czsj2 >=" + from + "  and sfwc='是' and czsj2 <=" + to;
    QTest::newRow("quarter span") << ReportPeriod::Quarter << true << false << 0
                                  << "  where sfwc='是' and  czsj2 >=" + from + "  and  sfwc='是' and  czsj2 <=" + to;
    QTest::newRow("quarter span, stored where")
        << ReportPeriod::Quarter << true << true << 0
        << "  and  sfwc='是' and  czsj2 >=" + from + "  and sfwc='是' and  czsj2 <=" + to;
    QTest::newRow("year span") << ReportPeriod::Year << true << false << 0
                               << "  where sfwc='是' and czsj2 >=" + from + "  and sfwc='是' and czsj2 <=" + to;
    QTest::newRow("year span, stored where")
        << ReportPeriod::Year << true << true << 0
        << "  and  sfwc='是' and czsj2 >=" + from + "  and sfwc='是' and czsj2 <=" + to;
  }
  void period() {
    QFETCH(ReportPeriod, period);
    QFETCH(bool, span);
    QFETCH(bool, where);
    QFETCH(int, part);
    // Span rows use fixed bounds from the first of May to the end of the next day. Other rows pass
    // the year 2026 and the row's part.
    const QString c = span ? PeriodSpanCondition(period, where, {QDate(2026, 5, 1), QTime(0, 0, 0)},
                                                 {QDate(2026, 5, 2), QTime(23, 59, 59)})
                           : PeriodCondition(period, where, 2026, part);
    QTEST(c, "condition");
  }

  // GROUP BY follows the condition directly; ORDER BY after one blank.
  void periodStatement() {
    // The condition chosen depends on each branch's hasWhere, so a stored WHERE would get " and ".
    const auto month = [](bool hasWhere) { return PeriodCondition(ReportPeriod::Month, hasWhere, 2026, 5); };
    const SplicedReport s = SpliceReportWhere("SELECT  CH AS 车号,SUM(MZ) AS  毛重  FROM DICT_CZJL  GROUP BY CH ORDER BY CH");
    // The head is followed by " where ", the condition, and then GROUP BY with no blank between
    // them.
    QCOMPARE(PeriodStatement(s, month),
             QString("SELECT  CH AS 车号,SUM(MZ) AS  毛重  FROM DICT_CZJL where sfwc='是' and left(czrq,7)='2026-05'GROUP "
                     "BY CH ORDER BY CH"));
    const SplicedReport d = SpliceReportWhere("SELECT  CH AS 车号  FROM DICT_CZJL  ORDER BY CH");
    // Without a group clause, ORDER BY follows the condition after one blank.
    QCOMPARE(PeriodStatement(d, month),
             QString("SELECT  CH AS 车号  FROM DICT_CZJL where sfwc='是' and left(czrq,7)='2026-05' ORDER BY CH"));
  }
};

// No application object is created, since these checks use no GUI or event loop. The moc include
// is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_APPLESS_MAIN(TstReportSql)
#include "tst_reportsql.moc"
