// The selects whose rows a statement returns, and where a condition on them goes: a
// statement and its branches, one row per shape.
#include <QtTest>

#include "platform/db/SqlDialect.h"

namespace {
// Each branch as "<head> || <what follows the condition>", "[where]" after a head with its own.
QStringList Shown(const QString& sql, QString* order) {
  // FindStatementBranches reports offsets into sql: per branch a start, an insert point where a
  // condition goes, a stop, and a where that is non-negative when the branch already has one; for
  // the statement, an order and an end.
  const StatementBranches found = FindStatementBranches(sql);
  QStringList out;
  // Both pieces are trimmed, so "select a from t group by a" shows as "select a from t || group by
  // a".
  for (const StatementBranch& b : found.branches)
    out << sql.mid(b.start, b.insert - b.start).trimmed() + (b.where >= 0 ? QStringLiteral(" [where]") : QString()) +
               QStringLiteral(" || ") + sql.mid(b.insert, b.stop - b.insert).trimmed();
  *order = found.order >= 0 ? sql.mid(found.order, found.end - found.order) : QString();
  // A negative order means the statement has no order part of its own, shown as an empty text.
  return out;
}
}  // namespace

class TestSqlBranches : public QObject {
  Q_OBJECT
 private slots:
  void branches_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("branches");
    QTest::addColumn<QString>("order");  // the statement's own order part
    QTest::newRow("plain select") << "select a from t order by a" << QStringList{"select a from t || "} << "order by a";
    // Quoted texts, quoted names, comments and parenthesized sub-selects are passed over, so only
    // "where a = 1" counts and the head stops before "group by b".
    QTest::newRow("literals, names, comments and sub-selects hold no clause")
        << "select 'where' as w, \"order by\" /* where */, (select 1 from u where x group by y order by z) "
           "from t where a = 1 group by b order by c"
        << QStringList{"select 'where' as w, \"order by\" /* where */, (select 1 from u where x group by y order by z) "
                       "from t where a = 1 [where] || group by b"}
        << "order by c";
    // The order by sits inside parentheses, so it belongs to neither the branch nor the statement.
    QTest::newRow("within group is no order part") << "select percentile_cont(0.5) within group (order by a) from t"
        << QStringList{"select percentile_cont(0.5) within group (order by a) from t || "} << "";
    // The closing "order by 1" orders the whole union, not the second side.
    QTest::newRow("union, each side") << "select a from t group by a union all select b from u order by 1"
        << QStringList{"select a from t || group by a", "select b from u || "} << "order by 1";
    // Inside the parentheses, "order by a limit 1" stays with its side and ends at the closing
    // parenthesis.
    QTest::newRow("side in parentheses keeps its order") << "(select a from t order by a limit 1) union select b from u"
        << QStringList{"select a from t || order by a limit 1)", "select b from u || "} << "";
    QTest::newRow("closing semicolon left out") << "select a from t;" << QStringList{"select a from t || "} << "";
  }
  void branches() {
    QFETCH(QString, sql);
    QString order;
    QTEST(Shown(sql, &order), "branches");
    QTEST(order, "order");
  }

  // Upper-casing touches the words only.
  void upperWords() {
    // The table name t becomes T, while quoted texts, the E prefix's literal, quoted names and the
    // comment keep their case.
    QCOMPARE(UpperSqlWords("select 'where' as 说明, \"ch\", E'a' from t -- where"),
             QString("SELECT 'where' AS 说明, \"ch\", E'a' FROM T -- where"));
  }
};

QTEST_GUILESS_MAIN(TestSqlBranches)
#include "tst_sqlbranches.moc"
