#pragma once
// The SQL text cut into tokens, as the dialect step, the statement splitter, the branch finder
// and the report check read it. Internal to platform/db (and its tests).
#include <QString>
#include <vector>

#include "platform/db/DbEngine.h"

namespace sqltext {

struct Token {
  enum Kind { Word, Number, Literal, Quoted, Comment, Space, Punct } kind;
  int start;
  int length;
  bool open = false;  // a literal or quoted name without its closing quote
};

bool IsWordChar(QChar c);

// Whose lexical rules: both engines' together (so that where they differ a statement boundary
// that either engine would see is seen), the server's, or the file engine's.
enum class LexRules { Both, Server, File };
// The text cut into tokens: '...' literals with doubled quotes; "names"; -- comments; block
// comments. The server's E'...' (backslash escapes), U&'...', U&"...", dollar-quoted strings,
// nested block comments and -- comments that end at a carriage return too; the file engine's
// [names] and `names` ("[" and "`" are punctuation to the server: a subscript, an operator).
// (Each engine refuses a second statement itself as well.)
std::vector<Token> Tokenize(const QString& s, LexRules rules = LexRules::Both);
// The rules of the engine a text runs on (both for none).
LexRules RulesOf(DbEngine engine);

bool IsSolid(const Token& t);
// The tokens of the text with blanks and comments left out: what a reader of a statement's
// shape walks.
std::vector<Token> SolidTokens(const QString& s, LexRules rules = LexRules::Both);

// Whether t is the word w (ASCII letters in any case); the length is compared first, so a
// reader that asks each token for many words pays little.
bool IsWordToken(const QString& s, const Token& t, const char* w);

// The questions every reader of a statement asks of its solid tokens by index: an index out of
// range is no word and no punctuation.
struct SolidReader {
  const QString& s;
  const std::vector<Token>& toks;
  int Count() const { return int(toks.size()); }
  QString Text(int i) const { return s.mid(toks[size_t(i)].start, toks[size_t(i)].length); }
  bool IsPunct(int i, char c) const {
    return i >= 0 && i < Count() && toks[size_t(i)].kind == Token::Punct && s[toks[size_t(i)].start] == QLatin1Char(c);
  }
  bool IsWord(int i, const char* w) const { return i >= 0 && i < Count() && IsWordToken(s, toks[size_t(i)], w); }
};

// Marks the semicolons that end a statement. The semicolons inside the body of
// "create [temp] trigger ... begin ... end" end the body's own statements, not the trigger;
// inside the body, "case ... end" nests.
std::vector<bool> StatementEnds(const QString& s, const std::vector<Token>& toks);

// For each "(" among the solid tokens (blanks and comments left out) the index of its ")", the
// token count when it is never closed; -1 for every other token.
std::vector<int> MatchParentheses(const QString& s, const std::vector<Token>& solid);

// The with queries of a text, each list "with [recursive] name [(a, b)] as [not] [materialized]
// (...), name ..." read as far as it has that shape: the "(" of its column list (-1 for none)
// and of its body, as solid token indexes.
struct WithQuery {
  QString name;  // as written, quotes taken off, ASCII letters lower-cased
  int columns = -1;
  int body = 0;
  bool recursive = false;
};
std::vector<WithQuery> WithQueries(const QString& s, const std::vector<Token>& solid, const std::vector<int>& closing);

QString AsciiLower(QString s);

// The name of a quoted identifier token: "a""b", [a], `a`, and U&"..." with its escapes
// (\XXXX, \+XXXXXX, or those of the escape character given).
QString QuotedName(const QString& text, QChar escape);

// The text of a literal token without its quotes ('…', E'…', U&'…', $tag$…$tag$).
QString LiteralContent(const QString& text);

}  // namespace sqltext
