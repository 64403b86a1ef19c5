// The SQL dialect step and the select shape that the dataset's write-through reads.
#include <QtTest>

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
    QTest::newRow("nothing but top before the semicolon")
        << "select top 3 ; select 1" << "select  limit 3; select 1" << "select  limit 3; select 1";
    QTest::newRow("second top left as written")
        << "select top 2 top 3 a from t" << "select top 2 top 3 a from t" << "select top 2 top 3 a from t";
    QTest::newRow("top after distinct after top left as written")
        << "select top 1 distinct top 2 a from t" << "select top 1 distinct top 2 a from t"
        << "select top 1 distinct top 2 a from t";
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

  void notSingleTable_data() {
    QTest::addColumn<QString>("sql");
    QTest::newRow("join") << "select a from t inner join u on t.x=u.x";
    QTest::newRow("comma join") << "select a from t, u";
    QTest::newRow("union") << "select a from t union select a from u";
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
  }
};

QTEST_GUILESS_MAIN(TestDialect)
#include "tst_dialect.moc"
