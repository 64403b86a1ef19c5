// The tokenizer under the dialect step, the splitter, the branch finder and the report check:
// a text and the tokens it gives, one row per lexical rule.
#include <QtTest>

#include "platform/db/SqlTokens.h"

using sqltext::Token;

namespace {
// The solid tokens as "<kind> <text>", an open literal or name marked with "…".
QStringList Shown(const QString& sql, const QString& rules) {
  QStringList out;
  for (const Token& t : sqltext::Tokenize(sql, rules == "server" ? sqltext::LexRules::Server
                                                       : rules == "file" ? sqltext::LexRules::File
                                                                         : sqltext::LexRules::Both)) {
    // Space tokens are skipped, so a row lists only the solid tokens, in the order Tokenize
    // returned them.
    if (t.kind == Token::Space) continue;
    // t.kind indexes this table directly, so its letters must follow the order of the Token kind
    // values, and a new kind needs a new letter here.
    static const char kinds[] = {'W', 'N', 'L', 'Q', 'C', '_', 'P'};
    // The token text is cut from the input by start and length, so these are offsets in QChar
    // units of sql; an open token also gets the trailing mark.
    out << QString(QLatin1Char(kinds[t.kind])) + QLatin1Char(' ') + sql.mid(t.start, t.length) +
               (t.open ? QStringLiteral("…") : QString());
  }
  return out;
}
}  // namespace

// Each row added in tokens_data runs tokens once, with that row's columns fetched by name.
class TestSqlTokens : public QObject {
  Q_OBJECT
 private slots:
  void tokens_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("rules");  // "both" engines', the "server"'s, the "file" engine's
    QTest::addColumn<QStringList>("tokens");
    QTest::newRow("words, numbers, punctuation") << "select a1, 1.5e3 from t;" << "both"
        << QStringList{"W select", "W a1", "P ,", "N 1.5e3", "W from", "W t", "P ;"};
    QTest::newRow("doubled quote") << "'it''s' x" << "both" << QStringList{"L 'it''s'", "W x"};
    QTest::newRow("open literal") << "'abc" << "both" << QStringList{"L 'abc…"};
    QTest::newRow("E string with a backslash quote") << "E'a\\'b' x" << "both" << QStringList{"L E'a\\'b'", "W x"};
    QTest::newRow("U& literal and name") << "U&'a' U&\"b\"" << "both" << QStringList{"L U&'a'", "Q U&\"b\""};
    QTest::newRow("dollar quotes") << "$$a;b$$ $t$c$t$ a$b" << "both" << QStringList{"L $$a;b$$", "L $t$c$t$", "W a$b"};
    QTest::newRow("quoted names") << "\"a b\" [c d] `e`" << "both" << QStringList{"Q \"a b\"", "Q [c d]", "Q `e`"};
    // Under the server rules, square brackets and backticks do not quote a name: each comes out as
    // its own punctuation token.
    QTest::newRow("brackets on the server") << "a[1] `x`" << "server"
        << QStringList{"W a", "P [", "N 1", "P ]", "P `", "W x", "P `"};
    QTest::newRow("line comment ends at a carriage return") << "a -- b\rc" << "both" << QStringList{"W a", "C -- b", "W c"};
    QTest::newRow("nested block comment") << "/* a /* b */ c */ d" << "both" << QStringList{"C /* a /* b */ c */", "W d"};
    // The file engine closes the comment at the first closing mark, so the remaining text is read
    // as ordinary words and punctuation.
    QTest::newRow("nested block comment, file engine") << "/* a /* b */ where c */" << "file"
        << QStringList{"C /* a /* b */", "W where", "W c", "P *", "P /"};
    // Under the file rules the E is a plain word, the backslash does not escape, so the literal
    // closes at the second quote, and a dollar sign after a letter stays inside the word.
    QTest::newRow("server's strings are no strings to the file engine") << "E'a\\' $$b$$" << "file"
        << QStringList{"W E", "L 'a\\'", "P $", "P $", "W b$$"};
    // Under the file rules a carriage return does not end the line comment; only the line feed
    // does.
    QTest::newRow("line comment ends at a line feed only, file engine") << "a -- b\rc\nd" << "file"
        << QStringList{"W a", "C -- b\rc", "W d"};
    QTest::newRow("no-break space is part of a name") << QString("a\u00a0b") << "both" << QStringList{QString("W a\u00a0b")};
    QTest::newRow("digit outside ASCII starts a name") << QString("\u0661$$") << "both" << QStringList{QString("W \u0661$$")};
  }
  void tokens() {
    QFETCH(QString, sql);
    QFETCH(QString, rules);
    // QTEST compares the list built by Shown with this row's tokens column and names the row when
    // they differ.
    QTEST(Shown(sql, rules), "tokens");
  }
};

QTEST_GUILESS_MAIN(TestSqlTokens)
#include "tst_sqltokens.moc"
