// The tokenizer under the dialect step, the splitter, the branch finder and the report check:
// a text and the tokens it gives, one row per lexical rule.
#include <QtTest>

#include "platform/db/SqlTokens.h"

using sqltext::Token;

namespace {
// The solid tokens as "<kind> <text>", an open literal or name marked with "…".
QStringList Shown(const QString& sql, bool serverOnly) {
  QStringList out;
  for (const Token& t : sqltext::Tokenize(sql, serverOnly)) {
    if (t.kind == Token::Space) continue;
    static const char kinds[] = {'W', 'N', 'L', 'Q', 'C', '_', 'P'};
    out << QString(QLatin1Char(kinds[t.kind])) + QLatin1Char(' ') + sql.mid(t.start, t.length) +
               (t.open ? QStringLiteral("…") : QString());
  }
  return out;
}
}  // namespace

class TestSqlTokens : public QObject {
  Q_OBJECT
 private slots:
  void tokens_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("serverOnly");  // "[" and "`" as the server reads them
    QTest::addColumn<QStringList>("tokens");
    QTest::newRow("words, numbers, punctuation") << "select a1, 1.5e3 from t;" << false
        << QStringList{"W select", "W a1", "P ,", "N 1.5e3", "W from", "W t", "P ;"};
    QTest::newRow("doubled quote") << "'it''s' x" << false << QStringList{"L 'it''s'", "W x"};
    QTest::newRow("open literal") << "'abc" << false << QStringList{"L 'abc…"};
    QTest::newRow("E string with a backslash quote") << "E'a\\'b' x" << false << QStringList{"L E'a\\'b'", "W x"};
    QTest::newRow("U& literal and name") << "U&'a' U&\"b\"" << false << QStringList{"L U&'a'", "Q U&\"b\""};
    QTest::newRow("dollar quotes") << "$$a;b$$ $t$c$t$ a$b" << false << QStringList{"L $$a;b$$", "L $t$c$t$", "W a$b"};
    QTest::newRow("quoted names") << "\"a b\" [c d] `e`" << false << QStringList{"Q \"a b\"", "Q [c d]", "Q `e`"};
    QTest::newRow("brackets on the server") << "a[1] `x`" << true
        << QStringList{"W a", "P [", "N 1", "P ]", "P `", "W x", "P `"};
    QTest::newRow("line comment ends at a carriage return") << "a -- b\rc" << false << QStringList{"W a", "C -- b", "W c"};
    QTest::newRow("nested block comment") << "/* a /* b */ c */ d" << false << QStringList{"C /* a /* b */ c */", "W d"};
    QTest::newRow("no-break space is part of a name") << QString("a\u00a0b") << false << QStringList{QString("W a\u00a0b")};
    QTest::newRow("digit outside ASCII starts a name") << QString("\u0661$$") << false << QStringList{QString("W \u0661$$")};
  }
  void tokens() {
    QFETCH(QString, sql);
    QFETCH(bool, serverOnly);
    QTEST(Shown(sql, serverOnly), "tokens");
  }
};

QTEST_GUILESS_MAIN(TestSqlTokens)
#include "tst_sqltokens.moc"
