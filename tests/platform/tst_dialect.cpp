// The SQL dialect step and the select shape that the dataset's write-through reads.
#include <QtTest>

#include "platform/db/DbError.h"
#include "platform/db/SqlDialect.h"

class TestDialect : public QObject {
  Q_OBJECT
 private slots:
  void adapt_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("sqlite");
    QTest::addColumn<QString>("postgres");
    QTest::newRow("top") << "select top 1 * from t order by a" << "select * from t order by a limit 1"
                         << "select * from t order by a limit 1";
    QTest::newRow("top distinct") << "SELECT DISTINCT TOP 5 a FROM t;" << "SELECT DISTINCT a FROM t limit 5;"
                                  << "SELECT DISTINCT a FROM t limit 5;";
    QTest::newRow("column top1") << "select top1 from t" << "select top1 from t" << "select top1 from t";
    QTest::newRow("top in sub-select")
        << "select * from t where id in (select top 2 id from u order by id) order by id"
        << "select * from t where id in (select id from u order by id limit 2) order by id"
        << "select * from t where id in (select id from u order by id limit 2) order by id";
    QTest::newRow("left right") << "select left(bdh,8), Right( ch ,2) from t"
                                << "select \"left\"(bdh,8), \"right\"( ch ,2) from t"
                                << "select left(bdh,8), Right( ch ,2) from t";
    QTest::newRow("left join untouched") << "select * from a left join b on a.x=b.x"
                                         << "select * from a left join b on a.x=b.x"
                                         << "select * from a left join b on a.x=b.x";
    QTest::newRow("literals untouched") << "select 'select top 1 left(' as x from t where y='a''left(b'"
                                        << "select 'select top 1 left(' as x from t where y='a''left(b'"
                                        << "select 'select top 1 left(' as x from t where y='a''left(b'";
    QTest::newRow("limit before a trailing comment")
        << "select top 1 a from t -- the newest" << "select a from t limit 1 -- the newest"
        << "select a from t limit 1 -- the newest";
    QTest::newRow("limit stays with its statement")
        << "select top 1 a from t; delete from u" << "select a from t limit 1; delete from u"
        << "select a from t limit 1; delete from u";
    QTest::newRow("open literal at the end kept whole")
        << "select top 2 a from t where b = 'abc " << "select a from t where b =  limit 2'abc "
        << "select a from t where b =  limit 2'abc ";
    QTest::newRow("open E literal at the end kept whole")
        << "select top 2 a from t where b = E'abc " << "select a from t where b =  limit 2 E'abc "
        << "select a from t where b =  limit 2 E'abc ";
    QTest::newRow("nothing but top before the semicolon")
        << "select top 3 ; select 1" << "select  limit 3; select 1" << "select  limit 3; select 1";
    QTest::newRow("second top left as written")
        << "select top 2 top 3 a from t" << "select top 2 top 3 a from t" << "select top 2 top 3 a from t";
    QTest::newRow("top after distinct after top left as written")
        << "select top 1 distinct top 2 a from t" << "select top 1 distinct top 2 a from t"
        << "select top 1 distinct top 2 a from t";
    QTest::newRow("top limits its own statement")
        << "select top 1 a from t; delete from u" << "select a from t limit 1; delete from u"
        << "select a from t limit 1; delete from u";
    QTest::newRow("top before a trailing comment")
        << "select top 2 a from t order by a -- the first two\n"
        << "select a from t order by a limit 2 -- the first two\n"
        << "select a from t order by a limit 2 -- the first two\n";
    QTest::newRow("top (N)") << "select distinct top ( 5 ) a from t" << "select distinct a from t limit 5"
                             << "select distinct a from t limit 5";
    QTest::newRow("top (expression) adapted too")
        << "select top (select left(n,1) from u) a from t" << "select a from t limit (select \"left\"(n,1) from u)"
        << "select a from t limit (select left(n,1) from u)";
    QTest::newRow("comment inside top N left as written")
        << "select top -- seed;\n2 a from t" << "select top -- seed;\n2 a from t"
        << "select top -- seed;\n2 a from t";
    QTest::newRow("top ( left open at a semicolon")
        << "select top (5; select 1) a from t" << "select top (5; select 1) a from t"
        << "select top (5; select 1) a from t";
    QTest::newRow("top (expression)") << "select top (2*3) a from t" << "select a from t limit (2*3)"
                                      << "select a from t limit (2*3)";
    QTest::newRow("top in a sub-select beside a union")
        << "select * from (select top 5 a from t order by a) x union select b from u"
        << "select * from (select a from t order by a limit 5) x union select b from u"
        << "select * from (select a from t order by a limit 5) x union select b from u";
    QTest::newRow("top in a trigger body")
        << "create trigger g after insert on t begin delete from u where id in (select top 1 id from u); "
           "delete from v where id = (select top 1 id from v order by id); end"
        << "create trigger g after insert on t begin delete from u where id in (select id from u limit 1); "
           "delete from v where id = (select id from v order by id limit 1); end"
        << "create trigger g after insert on t begin delete from u where id in (select id from u limit 1); "
           "delete from v where id = (select id from v order by id limit 1); end";
    QTest::newRow("colon is no placeholder") << "select ':a' , b from t where c=':x'"
                                             << "select ':a' , b from t where c=':x'"
                                             << "select ':a' , b from t where c=':x'";
  }
  void adapt() {
    QFETCH(QString, sql);
    QFETCH(QString, sqlite);
    QFETCH(QString, postgres);
    QCOMPARE(AdaptSql(sql, DbEngine::Sqlite), sqlite);
    QCOMPARE(AdaptSql(sql, DbEngine::Postgres), postgres);
  }

  // A limit at the end of a compound select would limit all of it, not the select with top.
  void topInUnionRefused_data() {
    QTest::addColumn<QString>("sql");
    QTest::newRow("first member") << "select top 5 a from t union select b from u";
    QTest::newRow("last member") << "select a from t union all select top 5 b from u order by 1";
    QTest::newRow("intersect") << "select top 5 a from t intersect select b from u";
    QTest::newRow("inside a sub-select") << "select * from w where x in (select top 1 a from t except select b from u)";
  }
  void topInUnionRefused() {
    QFETCH(QString, sql);
    QVERIFY_THROWS_EXCEPTION(DbError, AdaptSql(sql, DbEngine::Sqlite));
    QVERIFY_THROWS_EXCEPTION(DbError, AdaptSql(sql, DbEngine::Postgres));
  }

  void singleStatement_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("one statement") << "select 1" << true;
    QTest::newRow("one semicolon") << "select 1;" << true;
    QTest::newRow("blanks and comments after") << "select 1 ;  -- done\n /* really */ " << true;
    QTest::newRow("blank text") << "  " << true;
    QTest::newRow("semicolon in a literal") << "insert into a values ('x;y')" << true;
    QTest::newRow("semicolon in a quoted name") << "select 1 as \"a;b\"" << true;
    QTest::newRow("semicolon in a comment") << "select 1 -- a; b" << true;
    QTest::newRow("trigger body")
        << "create temp trigger g after insert on t begin update u set n = case when new.x then 1 else 2 end; "
           "delete from v; end;"
        << true;
    QTest::newRow("dollar-quoted body")
        << "create function f() returns trigger language plpgsql as $body$ begin raise exception 'x;y'; "
           "end $body$"
        << true;
    QTest::newRow("stacked select and delete") << "select top 1 a from t; delete from u" << false;
    QTest::newRow("two selects") << "select 1;select 2" << false;
    QTest::newRow("two semicolons") << "select 1;;" << false;
    QTest::newRow("semicolon first") << "; select 1" << false;
    QTest::newRow("statement after a trigger") << "create trigger g after insert on t begin delete from v; end; "
                                                  "delete from w"
                                               << false;
    QTest::newRow("statement after a dollar quote") << "select $$a;b$$; delete from w" << false;
    QTest::newRow("statement after a tagged dollar quote") << "select $q$ ' $q$; delete from w" << false;
    QTest::newRow("E string with an escaped quote") << "select E'a\\';b' as x" << true;
    QTest::newRow("commit after an E string")
        << "select E'\\'';commit;delete from victim;select 1 as a --'" << false;
    QTest::newRow("nested comment") << "select 1 /* a /* b; */ c; */" << true;
    QTest::newRow("commit after a nested comment")
        << "select 1 /* /* */ ' */ ;commit;delete from victim where a=2;select 1 as a /* ' */" << false;
    QTest::newRow("U& literal and name") << "select U&'d\\0061t;' as U&\"a;b\"" << true;
    QTest::newRow("statement after a U& literal") << "select U&'a;b'; delete from w" << false;
    QTest::newRow("comment ended by a carriage return") << "select 1 --x\r;delete from w" << false;
    QTest::newRow("NUL after the statement") << QStringLiteral("select 1;") + QChar(0) + QStringLiteral("x") << false;
    QTest::newRow("NUL inside") << QStringLiteral("select 1") + QChar(0) << false;
  }
  void singleStatement() {
    QFETCH(QString, sql);
    QFETCH(bool, accepted);
    if (accepted) RequireSingleStatement(sql);
    else QVERIFY_THROWS_EXCEPTION(DbError, RequireSingleStatement(sql));
  }

  // A report statement is a query: select, with or values first, after blanks, comments and
  // opening parentheses.
  void queryStatement_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("select") << "SELECT CH FROM DICT_CZJL" << true;
    QTest::newRow("after comments") << " /* c */ -- x\n select 1" << true;
    QTest::newRow("parenthesised") << "(select 1) union (select 2)" << true;
    QTest::newRow("with") << "with a as (select 1) select * from a" << true;
    QTest::newRow("values") << "values (1)" << true;
    QTest::newRow("pragma") << "pragma busy_timeout=0" << false;
    QTest::newRow("copy") << "copy (select 1) to program 'true'" << false;
    QTest::newRow("explain") << "explain analyze delete from t" << false;
    QTest::newRow("call") << "call p()" << false;
    QTest::newRow("do") << "do $$begin end$$" << false;
    QTest::newRow("delete") << "delete from t" << false;
    QTest::newRow("select as a literal") << "'select' from t" << false;
    QTest::newRow("comments only") << "/* select */" << false;
  }
  void queryStatement() {
    QFETCH(QString, sql);
    QFETCH(bool, accepted);
    if (accepted) RequireQueryStatement(sql);
    else QVERIFY_THROWS_EXCEPTION(DbError, RequireQueryStatement(sql));
  }

  void shape_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("columns");  // per item: column or "*" or "" for expressions
    QTest::addColumn<QStringList>("aliases");
    QTest::newRow("captions") << "select bm as 编码,ghdw as 供货单位 from Dict_DWName  order by bm" << "Dict_DWName"
                              << QStringList{"bm", "ghdw"} << QStringList{"编码", "供货单位"};
    QTest::newRow("star") << "select * from InforCode where code='0302'" << "InforCode" << QStringList{"*"}
                          << QStringList{""};
    QTest::newRow("alias and expression") << "select t.a, b x, count(*) as n, c+1 from tbl t where 1=2" << "tbl"
                                          << QStringList{"a", "b", "", ""} << QStringList{"", "x", "n", ""};
    QTest::newRow("top") << "select top 3 a from t order by a" << "t" << QStringList{"a"} << QStringList{""};
  }
  void shape() {
    QFETCH(QString, sql);
    QFETCH(QString, table);
    QFETCH(QStringList, columns);
    QFETCH(QStringList, aliases);
    const auto s = ParseSingleTableSelect(sql);
    QVERIFY(s.has_value());
    QCOMPARE(s->table, table);
    QCOMPARE(int(s->items.size()), columns.size());
    for (int i = 0; i < columns.size(); ++i) {
      QCOMPARE(s->items[i].star ? QStringLiteral("*") : s->items[i].column, columns[i]);
      QCOMPARE(s->items[i].alias, aliases[i]);
    }
  }

  // Rows that may stand for several table rows cannot be written back.
  void readOnlyShape_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("plain") << "select bm, ghdw from Dict_DWName where bm='01' order by bm" << false;
    QTest::newRow("top") << "select top 1 bm from Dict_DWName order by bm desc" << false;
    QTest::newRow("aggregate in a sub-select") << "select bm from t where n=(select max(n) from t)" << false;
    QTest::newRow("sub-select item") << "select bm, (select count(*) from u where u.bm=t.bm) as c from t" << false;
    QTest::newRow("column named like a function") << "select max, count from t" << false;
    QTest::newRow("distinct") << "select distinct bm from t" << true;
    QTest::newRow("distinct top") << "select distinct top 5 bm from t" << true;
    QTest::newRow("group by") << "select bm, sum(n) as s from t group by bm" << true;
    QTest::newRow("having") << "select bm from t group by bm having count(*) > 1" << true;
    QTest::newRow("aggregate") << "select bm, max(n) from t" << true;
    QTest::newRow("aggregate in an expression") << "select bm, 1 + COUNT (*) as c from t" << true;
  }
  void readOnlyShape() {
    QFETCH(QString, sql);
    QFETCH(bool, readOnly);
    const auto s = ParseSingleTableSelect(sql);
    QVERIFY(s.has_value());
    QCOMPARE(s->readOnly, readOnly);
  }

  void notSingleTable_data() {
    QTest::addColumn<QString>("sql");
    QTest::newRow("join") << "select a from t inner join u on t.x=u.x";
    QTest::newRow("comma join") << "select a from t, u";
    QTest::newRow("union") << "select a from t union select a from u";
    QTest::newRow("union after where") << "select a from t where a>1 union all select a from u";
    QTest::newRow("sub-select in from") << "select a from (select a from t) x";
    QTest::newRow("no select") << "update t set a=1";
  }
  void notSingleTable() {
    QFETCH(QString, sql);
    QVERIFY(!ParseSingleTableSelect(sql).has_value());
  }

  void split() {
    const QStringList s = SplitSqlStatements("create table a (x text); -- one; two\n"
                                             "insert into a values ('x;y');\n\n;  insert into a values ('z')");
    QCOMPARE(s.size(), 3);
    QCOMPARE(s[1], QStringLiteral("insert into a values ('x;y')"));
    const QStringList t = SplitSqlStatements(
        "create trigger g after insert on t begin delete from v; end;\n"
        "create function f() returns int language sql as $$ select 1; $$;\n"
        "insert into a values (1)");
    QCOMPARE(t, (QStringList{"create trigger g after insert on t begin delete from v; end",
                             "create function f() returns int language sql as $$ select 1; $$",
                             "insert into a values (1)"}));
    // A no-break space is no separator for either engine: it starts a name, and the "$$"
    // inside that name opens no dollar-quoted string that would swallow the semicolon.
    QCOMPARE(SplitSqlStatements(QStringLiteral("\u00a03$$$T; select 1")),
             (QStringList{QStringLiteral("\u00a03$$$T"), QStringLiteral("select 1")}));
    // Nor is a digit outside ASCII a number: it starts a name that keeps its "$$".
    QCOMPARE(SplitSqlStatements(QStringLiteral("\u07c0$$ ; select 1")),
             (QStringList{QStringLiteral("\u07c0$$"), QStringLiteral("select 1")}));
  }
};

QTEST_GUILESS_MAIN(TestDialect)
#include "tst_dialect.moc"
