// The SQL dialect step and the select shape that the dataset's write-through reads.
#include <QtTest>

#include "platform/db/DbError.h"
#include "platform/db/SqlDialect.h"

// Each x_data slot fills a table of named rows, and QtTest then runs the slot x once per row,
// where QFETCH reads that row's values by the names given to addColumn. Every check here calls a
// free function from SqlDialect.h, and a refusal shows up as a thrown DbError.
class TestDialect : public QObject {
  Q_OBJECT
 private slots:
  // Each row gives one input and the text each engine should get back. On both engines a top N
  // after select, or after select distinct, is taken out and " limit N" is put at the end of that
  // same select: before a trailing comment, before the semicolon that ends it, or before the
  // closing parenthesis of its sub-select. Only SQLite gets left( and right( calls wrapped in
  // double quotes, while names such as top1, left join and anything inside literals stay as
  // written.
  void adapt_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("sqlite");
    QTest::addColumn<QString>("postgres");
    QTest::newRow("top") << "select top 1 * from t order by a" << "select * from t order by a limit 1"
                         << "select * from t order by a limit 1";
    QTest::newRow("top distinct") << "SELECT DISTINCT TOP 5 a FROM t;" << "SELECT DISTINCT a FROM t limit 5;"
                                  << "SELECT DISTINCT a FROM t limit 5;";
    QTest::newRow("column top1") << "select top1 from t" << "select top1 from t" << "select top1 from t";
    // The limit goes inside the sub-select, before its closing parenthesis, so limit 2 cuts the
    // rows of u and not the outer result, and the outer order by stays last.
    QTest::newRow("top in sub-select")
        << "select * from t where id in (select top 2 id from u order by id) order by id"
        << "select * from t where id in (select id from u order by id limit 2) order by id"
        << "select * from t where id in (select id from u order by id limit 2) order by id";
    // On SQLite the called name is lowercased inside its quotes, so Right( becomes "right"(, and
    // the blanks inside the parentheses stay. Postgres gets the text unchanged.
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
    // Worked through: "top 2 " is cut, which leaves "b = " with its blank, and " limit 2" is
    // placed where the unclosed literal begins. The literal's text 'abc stays in one piece at the
    // very end.
    QTest::newRow("open literal at the end kept whole")
        << "select top 2 a from t where b = 'abc " << "select a from t where b =  limit 2'abc "
        << "select a from t where b =  limit 2'abc ";
    // The E prefix belongs to the literal, so the limit is placed before the E and never between
    // the E and its quote.
    QTest::newRow("open E literal at the end kept whole")
        << "select top 2 a from t where b = E'abc " << "select a from t where b =  limit 2 E'abc "
        << "select a from t where b =  limit 2 E'abc ";
    // With nothing between top 3 and the semicolon, the select list ends up empty. The limit still
    // stops at the semicolon and does not run into the next statement.
    QTest::newRow("nothing but top before the semicolon")
        << "select top 3 ; select 1" << "select  limit 3; select 1" << "select  limit 3; select 1";
    // Where a second top follows, whether directly or after distinct, no top is moved and both
    // engines get the input back.
    QTest::newRow("second top left as written")
        << "select top 2 top 3 a from t" << "select top 2 top 3 a from t" << "select top 2 top 3 a from t";
    QTest::newRow("top after distinct after top left as written")
        << "select top 1 distinct top 2 a from t" << "select top 1 distinct top 2 a from t"
        << "select top 1 distinct top 2 a from t";
    QTest::newRow("top limits its own statement")
        << "select top 1 a from t; delete from u" << "select a from t limit 1; delete from u"
        << "select a from t limit 1; delete from u";
    // A line comment that ends in a newline still gets the limit placed before it, and the newline
    // stays at the end.
    QTest::newRow("top before a trailing comment")
        << "select top 2 a from t order by a -- the first two\n"
        << "select a from t order by a limit 2 -- the first two\n"
        << "select a from t order by a limit 2 -- the first two\n";
    // Parentheses around a bare number are dropped, giving limit 5. Around anything else, as the
    // rows below show, they are kept.
    QTest::newRow("top (N)") << "select distinct top ( 5 ) a from t" << "select distinct a from t limit 5"
                             << "select distinct a from t limit 5";
    // The expression moved into the limit is adapted as well: on SQLite the left( call inside the
    // moved sub-select is quoted too.
    QTest::newRow("top (expression) adapted too")
        << "select top (select left(n,1) from u) a from t" << "select a from t limit (select \"left\"(n,1) from u)"
        << "select a from t limit (select left(n,1) from u)";
    // A comment between top and its count leaves the whole text as written on both engines, and so
    // does a top parenthesis still open at a semicolon in the next row.
    QTest::newRow("comment inside top N left as written")
        << "select top -- seed;\n2 a from t" << "select top -- seed;\n2 a from t"
        << "select top -- seed;\n2 a from t";
    QTest::newRow("top ( left open at a semicolon")
        << "select top (5; select 1) a from t" << "select top (5; select 1) a from t"
        << "select top (5; select 1) a from t";
    QTest::newRow("top (expression)") << "select top (2*3) a from t" << "select a from t limit (2*3)"
                                      << "select a from t limit (2*3)";
    // Here the union lies outside the sub-select that holds top, so the text is adapted. In the
    // refused rows further down, the select carrying top is itself a member of the compound.
    QTest::newRow("top in a sub-select beside a union")
        << "select * from (select top 5 a from t order by a) x union select b from u"
        << "select * from (select a from t order by a limit 5) x union select b from u"
        << "select * from (select a from t order by a limit 5) x union select b from u";
    // Inside begin ... end each sub-select gets its own limit before its closing parenthesis, and
    // the semicolons in the body end no select early.
    QTest::newRow("top in a trigger body")
        << "create trigger g after insert on t begin delete from u where id in (select top 1 id from u); "
           "delete from v where id = (select top 1 id from v order by id); end"
        << "create trigger g after insert on t begin delete from u where id in (select id from u limit 1); "
           "delete from v where id = (select id from v order by id limit 1); end"
        << "create trigger g after insert on t begin delete from u where id in (select id from u limit 1); "
           "delete from v where id = (select id from v order by id limit 1); end";
    // A colon followed by a name inside a literal comes back unchanged on both engines.
    QTest::newRow("colon is no placeholder") << "select ':a' , b from t where c=':x'"
                                             << "select ':a' , b from t where c=':x'"
                                             << "select ':a' , b from t where c=':x'";
  }
  // Both engines adapt the same input, so a row fails on whichever expected text differs.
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
    // The text is refused whether top is on the first member or the last, with union, union all,
    // intersect or except, and also when the compound sits inside a sub-select.
    QTest::newRow("first member") << "select top 5 a from t union select b from u";
    QTest::newRow("last member") << "select a from t union all select top 5 b from u order by 1";
    QTest::newRow("intersect") << "select top 5 a from t intersect select b from u";
    QTest::newRow("inside a sub-select") << "select * from w where x in (select top 1 a from t except select b from u)";
  }
  void topInUnionRefused() {
    QFETCH(QString, sql);
    // The macro fails the row unless the call throws DbError.
    QVERIFY_THROWS_EXCEPTION(DbError, AdaptSql(sql, DbEngine::Sqlite));
    QVERIFY_THROWS_EXCEPTION(DbError, AdaptSql(sql, DbEngine::Postgres));
  }

  // An accepted text holds at most one statement. A closing semicolon followed only by blanks and
  // comments is allowed, and so is blank text. Semicolons count only outside literals, quoted
  // names, comments, trigger begin ... end bodies and dollar-quoted bodies. Anything after a
  // separator is refused, and so are a second semicolon and a leading one.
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
    // An E literal takes backslash escapes: in E'a\';b' the escaped quote does not close it, so
    // the semicolon is inside. The next row shows the other side: E'\'' is a whole literal, so the
    // semicolon after it separates commit and delete.
    QTest::newRow("E string with an escaped quote") << "select E'a\\';b' as x" << true;
    QTest::newRow("commit after an E string")
        << "select E'\\'';commit;delete from victim;select 1 as a --'" << false;
    QTest::newRow("nested comment") << "select 1 /* a /* b; */ c; */" << true;
    QTest::newRow("commit after a nested comment")
        << "select 1 /* /* */ ' */ ;commit;delete from victim where a=2;select 1 as a /* ' */" << false;
    QTest::newRow("U& literal and name") << "select U&'d\\0061t;' as U&\"a;b\"" << true;
    QTest::newRow("statement after a U& literal") << "select U&'a;b'; delete from w" << false;
    // A carriage return ends a line comment just as a newline does, so the text after it is a
    // second statement.
    QTest::newRow("comment ended by a carriage return") << "select 1 --x\r;delete from w" << false;
    // A NUL character anywhere refuses the text, even when it follows a complete statement.
    QTest::newRow("NUL after the statement") << QStringLiteral("select 1;") + QChar(0) + QStringLiteral("x") << false;
    QTest::newRow("NUL inside") << QStringLiteral("select 1") + QChar(0) << false;
  }
  void singleStatement() {
    QFETCH(QString, sql);
    QFETCH(bool, accepted);
    // Accepted rows call the check directly, so a DbError escaping there fails the row.
    if (accepted) RequireSingleStatement(sql);
    else QVERIFY_THROWS_EXCEPTION(DbError, RequireSingleStatement(sql));
  }

  // A report statement is a query: select, with or values first, after blanks, comments and
  // opening parentheses.
  void queryStatement_data() {
    // The first word counted is the one after blanks, comments and opening parentheses. A quoted
    // 'select' is a literal and not the keyword, and a text holding only comments has no first
    // word at all.
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("select") << "SELECT CH FROM DICT_CZJL" << true;
    QTest::newRow("after comments") << " /* c */ -- x\n select 1" << true;
    QTest::newRow("parenthesised") << "(select 1) union (select 2)" << true;
    QTest::newRow("with") << "with a as (select 1) select * from a" << true;
    QTest::newRow("values") << "values (1)" << true;
    // Statements that run something other than a query are refused even where they wrap one, as
    // copy (select 1) and explain analyze delete show.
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

  // A report statement calls only report functions: each text with the function refused
  // ("" when it runs), on the server and on SQLite. Keyword forms that open a parenthesis
  // without calling, types after "as" and "::", and a with query's column list are no calls.
  void reportFunctions_data() {
    // The expected name is lowercase and unquoted. A schema is joined to it by a dot, with the
    // blanks and comments between the parts dropped, so PG_TERMINATE_BACKEND(1) is refused as
    // pg_terminate_backend.
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("server");  // the refused name on PostgreSQL, "" when accepted
    QTest::addColumn<QString>("file");    // on SQLite
    // The calls of a typical summary, count and sum, and left on a period text, pass on both
    // engines.
    QTest::newRow("editor's summary") << "select  ch as 车号,count (ch) as 记录数,sum(mz) as  毛重  from dict_czjl  group by ch order by ch" << "" << "";
    QTest::newRow("period condition") << "SELECT CH FROM DICT_CZJL WHERE SFWC='是' AND LEFT(CZRQ,7)='2026-05' ORDER BY CH" << "" << "";
    QTest::newRow("left quoted for SQLite") << "select \"left\"(czrq,7) from dict_czjl" << "" << "";
    QTest::newRow("count(*), cast, coalesce, case") << "select count(*), cast(mz as numeric(18,4)), coalesce(ch,''), case when (mz>0) then 1 else 0 end from t" << "" << "";
    // Keyword forms whose parentheses hold from, for, both or in are no calls on the server.
    // SQLite refuses extract, the first of them.
    QTest::newRow("extract, substring, trim, position") << "select extract(year from d), substring(x from 1 for 2), trim(both 'x' from y), position('a' in b) from t" << "" << "extract";
    // Type names after :: keep their modifiers in parentheses, as in numeric(10,2), without
    // counting as calls. This holds with blanks around :: and with a schema-qualified type.
    QTest::newRow(":: with modifiers") << "select x::numeric(10,2), y :: pg_catalog.varchar(4) from t" << "" << "";
    QTest::newRow("exists, in, any, values") << "select 1 where exists(select 1) and a in (1,2) and b = any(c) and (d) in (values (1))" << "" << "";
    QTest::newRow("over, filter, within group") << "select row_number() over (partition by (a) order by b), count(*) filter (where (a>1)) from t" << "" << "";
    QTest::newRow("with query's column list") << "with recursive c(x) as (select 1 union all select x + 1 from c where x < 3) select x from c" << "" << "";
    QTest::newRow("alias with column list after as") << "select * from (select 1) as s(a)" << "" << "";
    QTest::newRow("character varying") << "select cast(a as character varying(10)) from t" << "" << "";
    // The same qualified name can differ by engine: pg_catalog.lower passes on the server, and
    // SQLite refuses it in full.
    QTest::newRow("pg_catalog qualified report function") << "select pg_catalog.lower(ch) from t" << "" << "pg_catalog.lower";
    QTest::newRow("call after a comment that SQLite ends early") << "select 1 /* /* */, load_extension('x') -- */" << "" << "load_extension";
    QTest::newRow("name in a literal or comment") << "select 'pg_sleep(1)' /* pg_sleep(1) */ -- pg_sleep(1)\n from t" << "" << "";
    QTest::newRow("terminate") << "select pg_terminate_backend(pid) as a from pg_stat_activity where pid <> pg_backend_pid()" << "pg_terminate_backend" << "pg_terminate_backend";
    QTest::newRow("upper case") << "SELECT PG_TERMINATE_BACKEND(1)" << "pg_terminate_backend" << "pg_terminate_backend";
    QTest::newRow("qualified") << "select pg_catalog.pg_terminate_backend(1)" << "pg_catalog.pg_terminate_backend" << "pg_catalog.pg_terminate_backend";
    QTest::newRow("qualified, blanks and comments") << "select pg_catalog . /* x */ pg_terminate_backend\n (1)" << "pg_catalog.pg_terminate_backend" << "pg_catalog.pg_terminate_backend";
    QTest::newRow("quoted") << "select \"pg_terminate_backend\"(1)" << "pg_terminate_backend" << "pg_terminate_backend";
    QTest::newRow("quoted, qualified") << "select \"pg_catalog\".\"pg_terminate_backend\"(1)" << "pg_catalog.pg_terminate_backend" << "pg_catalog.pg_terminate_backend";
    // SQLite knows no U&: to it the quoted name is the name.
    QTest::newRow("unicode escapes") << "select U&\"pg\\005fsleep\"(1)" << "pg_sleep" << "pg\\005fsleep";
    // UESCAPE '!' makes ! the escape character on the server, so !005f decodes to an underscore
    // and pg_sleep is refused.
    QTest::newRow("unicode escapes, own escape") << "select U&\"pg!005fsleep\" UESCAPE '!' (1)" << "pg_sleep" << "pg!005fsleep";
    QTest::newRow("public schema's lower") << "select public.lower(ch) from t" << "public.lower" << "public.lower";
    // A call inside an array subscript is found on the server, while SQLite reports nothing for
    // this text.
    QTest::newRow("inside a subscript") << "select (array[1])[pg_advisory_lock(42)]" << "pg_advisory_lock" << "";
    QTest::newRow("after distinct on") << "select distinct on (a) pg_sleep(1) from t" << "pg_sleep" << "pg_sleep";
    // now passes on the server but is the name SQLite reports. The server reports pg_sleep after
    // at time zone.
    QTest::newRow("after at time zone") << "select now() at time zone pg_sleep(1)::text" << "pg_sleep" << "now";
    QTest::newRow("in a with query") << "with a as (select nextval('s') as n) select n from a" << "nextval" << "nextval";
    QTest::newRow("in from") << "select * from pg_read_file('/etc/passwd')" << "pg_read_file" << "pg_read_file";
    QTest::newRow("runs a text") << "select query_to_xml('select 1', true, true, '')" << "query_to_xml" << "query_to_xml";
    // A number run straight into a name is read as one name, so the reported name keeps its
    // leading 0.
    QTest::newRow("number before a name") << "select 0pg_sleep(1)" << "0pg_sleep" << "0pg_sleep";
    QTest::newRow("set_config") << "select set_config('work_mem', '1GB', false)" << "set_config" << "set_config";
    QTest::newRow("load_extension") << "select load_extension('x')" << "load_extension" << "load_extension";
    // Without as, s(a) after a sub-select reads as a call to s and is refused under that name. The
    // earlier row with as passes.
    QTest::newRow("alias column list without as") << "select * from (select 1) s(a)" << "s" << "s";
    // A with query's name is one only in a with list; the same shape elsewhere is a call.
    QTest::newRow("with queries with column names") << "with a(x, y) as (select 1, 2), b (z) as materialized (select 3) select x, y, z from a, b" << "" << "";
    // A with list inside a sub-select still makes t(a) a query name and not a call.
    QTest::newRow("with query after a sub-select's with") << "select * from (with t(a) as (select 1) select a from t) s" << "" << "";
    // A call followed by a column definition list is refused by its own name. The
    // pg_terminate_backend inside its literal argument is not the name reported.
    QTest::newRow("record-returning call with its columns") << "select * from crosstab('select 1, 2, pg_terminate_backend(1)::text') as (a text, b text)" << "crosstab" << "crosstab";
    QTest::newRow("quoted, with its columns") << "select * from \"dblink\"('x', 'delete from t') as (a int)" << "dblink" << "dblink";
    // Wrapping a call in rows from, or placing it after lateral, does not hide it: the call is
    // refused by its name.
    QTest::newRow("rows from") << "select * from rows from (dblink('x', 'select 1') as (a int), generate_series(1, 2))" << "dblink" << "dblink";
    QTest::newRow("lateral") << "select v.a from t, lateral dblink_exec('x', 'delete from t') as v(a)" << "dblink_exec" << "dblink_exec";
    QTest::newRow("lateral, joined") << "select * from t join lateral connectby('t', 'a', 'b', '1', 0) as (a int) on true" << "connectby" << "connectby";
    QTest::newRow("with list then a call") << "with a as (select 1) select * from a, pg_ls_dir('.') as (f text)" << "pg_ls_dir" << "pg_ls_dir";
    QTest::newRow("large object import") << "select lo_import('/etc/hostname')" << "lo_import" << "lo_import";
    QTest::newRow("server file, adminpack") << "select pg_file_write('/tmp/x', 'x', false)" << "pg_file_write" << "pg_file_write";
    QTest::newRow("server file, binary") << "select pg_read_binary_file('/etc/hostname')" << "pg_read_binary_file" << "pg_read_binary_file";
    QTest::newRow("pg_catalog qualified reach") << "select pg_catalog.pg_stat_file('x')" << "pg_catalog.pg_stat_file" << "pg_catalog.pg_stat_file";
    // Honest reports: arrays, JSON, splitting, character codes and hashes on the server,
    // the type of a value on SQLite.
    QTest::newRow("array_to_string of array_agg") << "select ch, array_to_string(array_agg(bdh), ',') from t group by ch" << "" << "array_to_string";
    QTest::newRow("unnest of string_to_array") << "select unnest(string_to_array(bz, ',')) as part from t" << "" << "unnest";
    QTest::newRow("chr, md5, json_build_object") << "select chr(65), md5(ch), json_build_object('ch', ch, 'mz', mz) from t" << "" << "chr";
    // typeof and unicode pass on SQLite, yet the server refuses typeof.
    QTest::newRow("typeof") << "select typeof(mz), unicode(ch) from t" << "typeof" << "";
    // overlaps between two parenthesised pairs is no call on the server, but SQLite refuses it
    // under that name.
    QTest::newRow("overlaps") << "select 1 where (date '2026-01-01', date '2026-02-01') overlaps (d, d + 1)" << "" << "overlaps";
  }
  // The same text is checked on each engine. An empty expected name means the call must return;
  // otherwise it must throw a DbError whose message carries the expected name in place of %1.
  void reportFunctions() {
    QFETCH(QString, sql);
    QFETCH(QString, server);
    QFETCH(QString, file);
    for (const DbEngine engine : {DbEngine::Postgres, DbEngine::Sqlite}) {
      const QString refused = engine == DbEngine::Postgres ? server : file;
      try {
        RequireReportFunctions(sql, engine);
        // This is reached only when nothing was thrown, so a non-empty expected name fails here
        // and is printed as the failure text.
        QVERIFY2(refused.isEmpty(), qPrintable(refused));
      } catch (const DbError& e) {
        // A throw where nothing was expected also fails here, since the message then differs from
        // one built with an empty name.
        QCOMPARE(e.Message(), QString("报表语句不能调用函数 %1，未执行").arg(refused));
      }
    }
  }

  // Each select item gives its column with any table qualifier dropped, so t.a gives a, and its
  // alias whether written with or without as. Expressions such as count(*) or c+1 give an empty
  // column. The table comes back as written in the from clause with its case kept, not as its
  // alias.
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
    // top 3 is not taken for an item, so the single item is a.
    QTest::newRow("top") << "select top 3 a from t order by a" << "t" << QStringList{"a"} << QStringList{""};
  }
  void shape() {
    QFETCH(QString, sql);
    QFETCH(QString, table);
    QFETCH(QStringList, columns);
    QFETCH(QStringList, aliases);
    // QVERIFY returns from the slot on failure, so s is never dereferenced when empty.
    const auto s = ParseSingleTableSelect(sql);
    QVERIFY(s.has_value());
    QCOMPARE(s->table, table);
    // items.size() is cast to int so that both QCOMPARE arguments have the same type.
    QCOMPARE(int(s->items.size()), columns.size());
    for (int i = 0; i < columns.size(); ++i) {
      // A star item is compared as "*" whatever its column member holds.
      QCOMPARE(s->items[i].star ? QStringLiteral("*") : s->items[i].column, columns[i]);
      QCOMPARE(s->items[i].alias, aliases[i]);
    }
  }

  // Rows that may stand for several table rows cannot be written back.
  void readOnlyShape_data() {
    // Rows stay writable unless the text has distinct, group by, having, or an aggregate call in
    // the select list, also inside an expression, in upper case or with a blank before its
    // parenthesis. An aggregate inside a sub-select, a sub-select item, a column merely named max
    // or count, and top all leave it writable.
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

  // Each of these gives no shape at all: more than one table through a join, a comma or a set
  // operator, a sub-select as the table, or a statement that is not a select.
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

  // Statements are cut at semicolons outside comments and literals, trimmed, and kept without
  // their ending semicolon. The empty one between ";\n\n;" is dropped, which leaves three. The
  // comment before the second insert is not part of s[1].
  void split() {
    const QStringList s = SplitSqlStatements("create table a (x text); -- one; two\n"
                                             "insert into a values ('x;y');\n\n;  insert into a values ('z')");
    QCOMPARE(s.size(), 3);
    QCOMPARE(s[1], QStringLiteral("insert into a values ('x;y')"));
    // The semicolons inside a trigger's begin ... end and inside a $$ body do not split. Each
    // piece ends just before the semicolon that follows end or the closing $$.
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

// QTEST_GUILESS_MAIN builds a QCoreApplication, which is enough for these checks since they create
// no widgets.
QTEST_GUILESS_MAIN(TestDialect)
#include "tst_dialect.moc"
