#pragma once
// The SQL text cut into tokens, as the dialect step, the statement splitter, the branch finder
// and the report check read it. Internal to platform/db (and its tests).
#include <QString>
#include <vector>

namespace sqltext {

struct Token {
  enum Kind { Word, Number, Literal, Quoted, Comment, Space, Punct } kind;
  int start;
  int length;
  bool open = false;  // a literal or quoted name without its closing quote
};

bool IsWordChar(QChar c);

// The text cut into tokens by the lexical rules of both engines together, so that where they
// differ a statement boundary that either engine would see is seen: '...' literals with
// doubled quotes; the server's E'...' (backslash escapes), U&'...', U&"...", dollar-quoted
// strings and nested block comments; "names", [names] and `names`; -- comments up to a line
// feed or carriage return. (Each engine refuses a second statement itself as well.) With
// serverOnly, "[" and "`" are punctuation, as the server reads them (a subscript, an operator).
std::vector<Token> Tokenize(const QString& s, bool serverOnly = false);

bool IsSolid(const Token& t);

// Marks the semicolons that end a statement. The semicolons inside the body of
// "create [temp] trigger ... begin ... end" end the body's own statements, not the trigger;
// inside the body, "case ... end" nests.
std::vector<bool> StatementEnds(const QString& s, const std::vector<Token>& toks);

QString AsciiLower(QString s);

// The name of a quoted identifier token: "a""b", [a], `a`, and U&"..." with its escapes
// (\XXXX, \+XXXXXX, or those of the escape character given).
QString QuotedName(const QString& text, QChar escape);

// The text of a literal token without its quotes ('…', E'…', U&'…', $tag$…$tag$).
QString LiteralContent(const QString& text);

}  // namespace sqltext
