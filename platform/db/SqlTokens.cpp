#include "platform/db/SqlTokens.h"

#include <algorithm>

namespace sqltext {

namespace {
bool IsWordStart(QChar c) { return c.isLetter() || c == QLatin1Char('_') || c.unicode() > 127; }
}  // namespace

bool IsWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c.unicode() > 127; }

namespace {
// The length of the opening tag of a dollar-quoted string at s[i] ("$$" or "$name$"), else 0.
int DollarTagLength(const QString& s, int i) {
  int j = i + 1;
  if (j < s.size() && (s[j].isLetter() || s[j] == QLatin1Char('_'))) {
    while (j < s.size() && (s[j].isLetterOrNumber() || s[j] == QLatin1Char('_'))) ++j;
  }
  return j < s.size() && s[j] == QLatin1Char('$') ? j + 1 - i : 0;
}

// Both engines separate tokens by ASCII white space only; any other character above 127 (a
// no-break space, say) is part of a name, as the word rule below has it.
bool IsSqlSpace(QChar c) { return c.unicode() < 128 && c.isSpace(); }

// The end of the string literal whose opening quote is at s[i]: after its closing quote, or
// the end of the text (*open then stays true). A doubled quote is a quote; with backslash
// escapes (the server's E'...') a backslash takes the next character too.
int LiteralEnd(const QString& s, int i, bool backslashEscapes, bool* open) {
  const int n = s.size();
  ++i;
  *open = true;
  while (i < n) {
    if (backslashEscapes && s[i] == QLatin1Char('\\')) {
      i = qMin(n, i + 2);
    } else if (s[i] == QLatin1Char('\'')) {
      if (i + 1 < n && s[i + 1] == QLatin1Char('\'')) {
        i += 2;
        continue;
      }
      *open = false;
      return i + 1;
    } else {
      ++i;
    }
  }
  return n;
}

}  // namespace

std::vector<Token> Tokenize(const QString& s, LexRules rules) {
  const bool server = rules != LexRules::File;  // the server's own strings and nested comments
  const bool file = rules != LexRules::Server;   // the file engine's bracketed and backquoted names
  std::vector<Token> out;
  const int n = s.size();
  out.reserve(size_t(n / 2 + 8));
  int i = 0;
  while (i < n) {
    const QChar c = s[i];
    const int start = i;
    if (IsSqlSpace(c)) {
      while (i < n && IsSqlSpace(s[i])) ++i;
      out.push_back({Token::Space, start, i - start});
    } else if (c == QLatin1Char('\'')) {
      bool open = true;
      i = LiteralEnd(s, i, false, &open);
      out.push_back({Token::Literal, start, i - start, open});
    } else if (server && c == QLatin1Char('$') && DollarTagLength(s, i) > 0) {
      // A dollar-quoted string of the server engine: $tag$ ... $tag$.
      const int tagLength = DollarTagLength(s, i);
      const int close = s.indexOf(QStringView(s).mid(i, tagLength), i + tagLength);
      i = close < 0 ? n : close + tagLength;
      out.push_back({Token::Literal, start, i - start, close < 0});
    } else if (c == QLatin1Char('"') || (file && (c == QLatin1Char('[') || c == QLatin1Char('`')))) {
      const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
      ++i;
      while (i < n && s[i] != close) ++i;
      const bool open = i >= n;
      if (i < n) ++i;
      out.push_back({Token::Quoted, start, i - start, open});
    } else if (c == QLatin1Char('-') && i + 1 < n && s[i + 1] == QLatin1Char('-')) {
      // The server ends such a comment at a carriage return too, the file engine only at a line feed.
      while (i < n && s[i] != QLatin1Char('\n') && (!server || s[i] != QLatin1Char('\r'))) ++i;
      out.push_back({Token::Comment, start, i - start});
    } else if (c == QLatin1Char('/') && i + 1 < n && s[i + 1] == QLatin1Char('*')) {
      // The server nests block comments: "/* /* */ */" is one comment; the file engine ends one
      // at the first "*/".
      int depth = 0;
      while (i < n) {
        if (s[i] == QLatin1Char('/') && i + 1 < n && s[i + 1] == QLatin1Char('*') && (server || depth == 0)) {
          ++depth;
          i += 2;
        } else if (s[i] == QLatin1Char('*') && i + 1 < n && s[i + 1] == QLatin1Char('/')) {
          i += 2;
          if (--depth == 0) break;
        } else {
          ++i;
        }
      }
      out.push_back({Token::Comment, start, i - start});
    } else if (c.unicode() < 128 && c.isDigit()) {
      // Only ASCII digits start a number: to both engines any other character above 127
      // (an N'Ko or Arabic-Indic digit too) starts a name, and a '$' after it opens nothing.
      while (i < n && (s[i].isLetterOrNumber() || s[i] == QLatin1Char('.'))) ++i;
      out.push_back({Token::Number, start, i - start});
    } else if (IsWordStart(c)) {
      while (i < n && IsWordChar(s[i])) ++i;
      const bool single = i - start == 1;
      if (server && single && (c == QLatin1Char('E') || c == QLatin1Char('e')) && i < n && s[i] == QLatin1Char('\'')) {
        // E'...': a string with backslash escapes (E'\'' is one quote).
        bool open = true;
        i = LiteralEnd(s, i, true, &open);
        out.push_back({Token::Literal, start, i - start, open});
      } else if (server && single && (c == QLatin1Char('U') || c == QLatin1Char('u')) && i + 1 < n &&
                 s[i] == QLatin1Char('&') && (s[i + 1] == QLatin1Char('\'') || s[i + 1] == QLatin1Char('"'))) {
        // U&'...' and U&"...": read as a plain literal or quoted name; their escapes use
        // backslashes, which end nothing.
        bool open = true;
        if (s[i + 1] == QLatin1Char('\'')) {
          i = LiteralEnd(s, i + 1, false, &open);
          out.push_back({Token::Literal, start, i - start, open});
        } else {
          i += 2;
          while (i < n && s[i] != QLatin1Char('"')) ++i;
          open = i >= n;
          if (i < n) ++i;
          out.push_back({Token::Quoted, start, i - start, open});
        }
      } else {
        out.push_back({Token::Word, start, i - start});
      }
    } else {
      ++i;
      out.push_back({Token::Punct, start, 1});
    }
  }
  return out;
}

LexRules RulesOf(DbEngine engine) {
  return engine == DbEngine::Postgres ? LexRules::Server : engine == DbEngine::Sqlite ? LexRules::File : LexRules::Both;
}

bool IsSolid(const Token& t) { return t.kind != Token::Space && t.kind != Token::Comment; }

std::vector<Token> SolidTokens(const QString& s, LexRules rules) {
  std::vector<Token> out = Tokenize(s, rules);
  out.erase(std::remove_if(out.begin(), out.end(), [](const Token& t) { return !IsSolid(t); }), out.end());
  return out;
}

bool IsWordToken(const QString& s, const Token& t, const char* w) {
  return t.kind == Token::Word && size_t(t.length) == qstrlen(w) &&
         QStringView(s).mid(t.start, t.length).compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
}

std::vector<bool> StatementEnds(const QString& s, const std::vector<Token>& toks) {
  std::vector<bool> ends(toks.size(), false);
  enum { Start, AfterCreate, TriggerHead, TriggerBody, Other } state = Start;
  int openCases = 0;
  for (size_t i = 0; i < toks.size(); ++i) {
    const Token& t = toks[i];
    if (!IsSolid(t)) continue;
    auto is = [&](const char* w) { return IsWordToken(s, t, w); };
    if (t.kind == Token::Punct && s[t.start] == QLatin1Char(';') && state != TriggerBody) {
      ends[i] = true;
      state = Start;
      continue;
    }
    switch (state) {
      case Start:
        state = is("create") ? AfterCreate : Other;
        break;
      case AfterCreate:
        if (is("trigger")) state = TriggerHead;
        else if (!is("temp") && !is("temporary")) state = Other;
        break;
      case TriggerHead:
        if (is("begin")) {
          state = TriggerBody;
          openCases = 0;
        }
        break;
      case TriggerBody:
        if (is("case")) {
          ++openCases;
        } else if (is("end")) {
          if (openCases > 0) --openCases;
          else state = Other;
        }
        break;
      case Other:
        break;
    }
  }
  return ends;
}


std::vector<int> MatchParentheses(const QString& s, const std::vector<Token>& solid) {
  const int count = int(solid.size());
  std::vector<int> closing(solid.size(), -1);
  std::vector<int> open;
  for (int i = 0; i < count; ++i) {
    if (solid[size_t(i)].kind != Token::Punct) continue;
    if (s[solid[size_t(i)].start] == QLatin1Char('(')) {
      open.push_back(i);
      closing[size_t(i)] = count;
    } else if (s[solid[size_t(i)].start] == QLatin1Char(')') && !open.empty()) {
      closing[size_t(open.back())] = i;
      open.pop_back();
    }
  }
  return closing;
}

std::vector<WithQuery> WithQueries(const QString& s, const std::vector<Token>& solid, const std::vector<int>& closing) {
  const int count = int(solid.size());
  const auto isWord = [&](int i, const char* w) { return i >= 0 && i < count && IsWordToken(s, solid[size_t(i)], w); };
  const auto isPunct = [&](int i, char c) {
    return i >= 0 && i < count && solid[size_t(i)].kind == Token::Punct && s[solid[size_t(i)].start] == QLatin1Char(c);
  };
  const auto isName = [&](int i) {
    return i >= 0 && i < count && (solid[size_t(i)].kind == Token::Word || solid[size_t(i)].kind == Token::Quoted);
  };
  std::vector<WithQuery> out;
  for (int i = 0; i < count; ++i) {
    if (!isWord(i, "with")) continue;
    int k = i + 1;
    const bool recursive = isWord(k, "recursive");
    if (recursive) ++k;
    while (isName(k)) {
      const QString text = s.mid(solid[size_t(k)].start, solid[size_t(k)].length);
      WithQuery q;
      q.name = solid[size_t(k)].kind == Token::Quoted ? QuotedName(text, QLatin1Char('\\')).toLower() : AsciiLower(text);
      q.recursive = recursive;
      int m = k + 1;
      if (isPunct(m, '(')) {
        q.columns = m;
        m = closing[size_t(m)] + 1;
      }
      if (!isWord(m, "as")) break;
      ++m;
      if (isWord(m, "not")) ++m;
      if (isWord(m, "materialized")) ++m;
      if (!isPunct(m, '(')) break;
      q.body = m;
      out.push_back(q);
      const int body = closing[size_t(m)];
      if (!isPunct(body + 1, ',')) break;
      k = body + 2;
    }
  }
  return out;
}

QString AsciiLower(QString s) {
  for (QChar& c : s)
    if (c.unicode() < 128) c = c.toLower();
  return s;
}

// The name of a quoted identifier token: "a""b", [a], `a`, and U&"..." with its escapes
// (\XXXX, \+XXXXXX, or those of the escape character given).
QString QuotedName(const QString& text, QChar escape) {
  if (text.startsWith(QLatin1String("U&"), Qt::CaseInsensitive)) {
    const QString inner = text.mid(3, text.size() - 4);
    QString out;
    for (int i = 0; i < inner.size(); ++i) {
      if (inner[i] != escape) {
        out += inner[i];
        continue;
      }
      if (i + 1 < inner.size() && inner[i + 1] == escape) {
        out += escape;
        ++i;
        continue;
      }
      const bool plus = i + 1 < inner.size() && inner[i + 1] == QLatin1Char('+');
      const int digits = plus ? 6 : 4;
      bool ok = false;
      const char32_t code = inner.mid(i + (plus ? 2 : 1), digits).toUInt(&ok, 16);
      if (!ok) return inner;  // the server refuses such a name itself
      out += QString::fromUcs4(&code, 1);
      i += digits + (plus ? 1 : 0);
    }
    return out;
  }
  return text.mid(1, text.size() - 2);
}


QString LiteralContent(const QString& text) {
  const int quote = text.indexOf(QLatin1Char('\''));
  if (quote >= 0 && quote <= 2 && !text.startsWith(QLatin1Char('$'))) return text.mid(quote + 1, text.size() - quote - 2);
  const int tag = text.indexOf(QLatin1Char('$'), 1) + 1;
  return text.mid(tag, text.size() - 2 * tag);
}

// Upper bounds of what the expressions of a report statement give, read from what is written in

}  // namespace sqltext
