#include "platform/db/SqlDialect.h"

#include <algorithm>
#include <vector>

namespace {

struct Token {
  enum Kind { Word, Number, Literal, Quoted, Comment, Space, Punct } kind;
  int start;
  int length;
  bool open = false;  // a literal or quoted name without its closing quote
};

bool IsWordStart(QChar c) { return c.isLetter() || c == QLatin1Char('_') || c.unicode() > 127; }
bool IsWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c.unicode() > 127; }

std::vector<Token> Tokenize(const QString& s) {
  std::vector<Token> out;
  const int n = s.size();
  int i = 0;
  while (i < n) {
    const QChar c = s[i];
    const int start = i;
    if (c.isSpace()) {
      while (i < n && s[i].isSpace()) ++i;
      out.push_back({Token::Space, start, i - start});
    } else if (c == QLatin1Char('\'')) {
      ++i;
      bool open = true;
      while (i < n) {
        if (s[i] == QLatin1Char('\'')) {
          if (i + 1 < n && s[i + 1] == QLatin1Char('\'')) {
            i += 2;
            continue;
          }
          ++i;
          open = false;
          break;
        }
        ++i;
      }
      out.push_back({Token::Literal, start, i - start, open});
    } else if (c == QLatin1Char('"') || c == QLatin1Char('[') || c == QLatin1Char('`')) {
      const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
      ++i;
      while (i < n && s[i] != close) ++i;
      const bool open = i >= n;
      if (i < n) ++i;
      out.push_back({Token::Quoted, start, i - start, open});
    } else if (c == QLatin1Char('-') && i + 1 < n && s[i + 1] == QLatin1Char('-')) {
      while (i < n && s[i] != QLatin1Char('\n')) ++i;
      out.push_back({Token::Comment, start, i - start});
    } else if (c == QLatin1Char('/') && i + 1 < n && s[i + 1] == QLatin1Char('*')) {
      i += 2;
      while (i + 1 < n && !(s[i] == QLatin1Char('*') && s[i + 1] == QLatin1Char('/'))) ++i;
      i = qMin(n, i + 2);
      out.push_back({Token::Comment, start, i - start});
    } else if (c.isDigit()) {
      while (i < n && (s[i].isLetterOrNumber() || s[i] == QLatin1Char('.'))) ++i;
      out.push_back({Token::Number, start, i - start});
    } else if (IsWordStart(c)) {
      while (i < n && IsWordChar(s[i])) ++i;
      out.push_back({Token::Word, start, i - start});
    } else {
      ++i;
      out.push_back({Token::Punct, start, 1});
    }
  }
  return out;
}

struct Edit {
  int pos;
  int removeLength;
  QString insert;
};

}  // namespace

QString AdaptSql(const QString& sql, DbEngine engine) {
  const std::vector<Token> toks = Tokenize(sql);
  auto text = [&](const Token& t) { return QStringView(sql).mid(t.start, t.length); };
  auto isWord = [&](size_t i, const char* w) {
    return i < toks.size() && toks[i].kind == Token::Word && text(toks[i]).compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
  };
  auto nextSolid = [&](size_t i) {
    ++i;
    while (i < toks.size() && (toks[i].kind == Token::Space || toks[i].kind == Token::Comment)) ++i;
    return i;
  };

  // "top N" at token j (N a whole number): the index of N's token, else 0.
  auto topNumberAt = [&](size_t j, qlonglong& n) -> size_t {
    if (!isWord(j, "top")) return 0;
    const size_t k = nextSolid(j);
    if (k >= toks.size() || toks[k].kind != Token::Number) return 0;
    bool ok = false;
    n = text(toks[k]).toLongLong(&ok);
    return ok ? k : 0;
  };

  std::vector<Edit> edits;
  // Limits waiting for the closing parenthesis of their depth (or the statement's end).
  std::vector<std::pair<int, QString>> pendingLimits;  // depth, number
  int depth = 0;
  // Where the statement read so far ends: after its last token other than blanks and
  // comments, so that a limit never lands in a trailing comment, nor in a literal left
  // open at the end of the text (it goes before it).
  int statementEnd = 0;
  auto endStatement = [&]() {
    for (const auto& p : pendingLimits) edits.push_back({statementEnd, 0, QStringLiteral(" limit ") + p.second});
    pendingLimits.clear();
    depth = 0;
  };
  for (size_t i = 0; i < toks.size(); ++i) {
    const Token& t = toks[i];
    if (t.kind == Token::Space || t.kind == Token::Comment) continue;
    if (t.kind == Token::Punct && sql[t.start] == QLatin1Char(';')) {
      endStatement();
      continue;
    }
    statementEnd = t.open ? t.start : t.start + t.length;
    if (t.kind == Token::Punct) {
      const QChar c = sql[t.start];
      if (c == QLatin1Char('(')) {
        ++depth;
      } else if (c == QLatin1Char(')')) {
        for (auto it = pendingLimits.begin(); it != pendingLimits.end();) {
          if (it->first == depth) {
            edits.push_back({t.start, 0, QStringLiteral(" limit ") + it->second});
            it = pendingLimits.erase(it);
          } else {
            ++it;
          }
        }
        if (depth > 0) --depth;
      }
      continue;
    }
    if (t.kind != Token::Word) continue;
    if (isWord(i, "select")) {
      size_t j = nextSolid(i);
      if (isWord(j, "distinct")) j = nextSolid(j);
      qlonglong n = 0;
      const size_t k = topNumberAt(j, n);
      // A second "top N" after the first is no statement either engine reads: left as
      // written, so that adapting the text again changes nothing.
      size_t m = nextSolid(k);
      if (isWord(m, "distinct")) m = nextSolid(m);
      qlonglong again = 0;
      if (k != 0 && topNumberAt(m, again) == 0) {
        // Remove "top N" and the blanks after it.
        size_t after = k + 1;
        while (after < toks.size() && toks[after].kind == Token::Space) ++after;
        const int endPos = after < toks.size() ? toks[after].start : sql.size();
        edits.push_back({toks[j].start, endPos - toks[j].start, QString()});
        pendingLimits.push_back({depth, QString::number(n)});
      }
    } else if (engine == DbEngine::Sqlite && (isWord(i, "left") || isWord(i, "right"))) {
      const size_t j = nextSolid(i);
      if (j < toks.size() && toks[j].kind == Token::Punct && sql[toks[j].start] == QLatin1Char('(')) {
        edits.push_back({t.start, t.length, QLatin1Char('"') + text(t).toString().toLower() + QLatin1Char('"')});
      }
    }
  }
  endStatement();
  if (edits.empty()) return sql;
  std::stable_sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.pos < b.pos; });
  QString out;
  out.reserve(sql.size() + 16);
  int pos = 0;
  for (const Edit& e : edits) {
    if (e.pos < pos && e.removeLength > 0) continue;
    // A limit whose statement ends inside the removed "top N " goes right after it.
    const int at = qMax(e.pos, pos);
    out += QStringView(sql).mid(pos, at - pos);
    out += e.insert;
    pos = at + e.removeLength;
  }
  out += QStringView(sql).mid(pos);
  return out;
}

std::optional<SelectShape> ParseSingleTableSelect(const QString& sql) {
  std::vector<Token> toks;
  for (const Token& t : Tokenize(sql))
    if (t.kind != Token::Space && t.kind != Token::Comment) toks.push_back(t);
  auto text = [&](size_t i) { return i < toks.size() ? sql.mid(toks[i].start, toks[i].length) : QString(); };
  auto isWord = [&](size_t i, const char* w) {
    return i < toks.size() && toks[i].kind == Token::Word && text(i).compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
  };
  auto isPunct = [&](size_t i, char c) {
    return i < toks.size() && toks[i].kind == Token::Punct && sql[toks[i].start] == QLatin1Char(c);
  };
  auto unquote = [&](size_t i) {
    QString s = text(i);
    if (toks[i].kind == Token::Quoted && s.size() >= 2) s = s.mid(1, s.size() - 2);
    return s;
  };
  auto isName = [&](size_t i) { return i < toks.size() && (toks[i].kind == Token::Word || toks[i].kind == Token::Quoted); };

  size_t i = 0;
  if (!isWord(i, "select")) return std::nullopt;
  ++i;
  if (isWord(i, "distinct") || isWord(i, "all")) ++i;
  if (isWord(i, "top") && i + 1 < toks.size() && toks[i + 1].kind == Token::Number) i += 2;

  // Items up to the "from" at depth 0.
  SelectShape shape;
  std::vector<std::pair<size_t, size_t>> ranges;  // [begin, end) per item
  size_t itemStart = i;
  int depth = 0;
  for (; i < toks.size(); ++i) {
    if (isPunct(i, '(')) ++depth;
    else if (isPunct(i, ')')) --depth;
    else if (depth == 0 && isPunct(i, ',')) {
      ranges.push_back({itemStart, i});
      itemStart = i + 1;
    } else if (depth == 0 && isWord(i, "from")) {
      break;
    }
  }
  if (i >= toks.size()) return std::nullopt;
  ranges.push_back({itemStart, i});
  for (const auto& r : ranges) {
    const size_t b = r.first, e = r.second;
    SelectItem item;
    if (e == b) return std::nullopt;
    if (e - b == 1 && isPunct(b, '*')) {
      item.star = true;
    } else if (e - b == 3 && isName(b) && isPunct(b + 1, '.') && isPunct(b + 2, '*')) {
      item.star = true;
      item.qualifier = unquote(b);
    } else {
      size_t exprEnd = e;
      // Trailing alias: "expr as alias" or "expr alias".
      if (e - b >= 3 && isWord(e - 2, "as") && isName(e - 1)) {
        item.alias = unquote(e - 1);
        exprEnd = e - 2;
      } else if (e - b >= 2 && isName(e - 1) && (isName(e - 2) || isPunct(e - 2, ')'))) {
        item.alias = unquote(e - 1);
        exprEnd = e - 1;
      }
      if (exprEnd - b == 1 && isName(b)) {
        item.column = unquote(b);
      } else if (exprEnd - b == 3 && isName(b) && isPunct(b + 1, '.') && isName(b + 2)) {
        item.qualifier = unquote(b);
        item.column = unquote(b + 2);
      }
    }
    shape.items.push_back(item);
  }
  ++i;  // past "from"
  if (!isName(i)) return std::nullopt;
  shape.table = unquote(i);
  ++i;
  if (isPunct(i, '.') && isName(i + 1)) {  // schema.table
    shape.table = unquote(i + 1);
    i += 2;
  }
  static const char* const kFollowers[] = {"where", "order", "group", "having", "limit", "union", "for"};
  auto isFollower = [&](size_t k) {
    for (const char* w : kFollowers)
      if (isWord(k, w)) return true;
    return false;
  };
  if (isWord(i, "as")) ++i;
  if (isName(i) && !isFollower(i) && !isWord(i, "left") && !isWord(i, "right") && !isWord(i, "inner") &&
      !isWord(i, "join") && !isWord(i, "cross") && !isWord(i, "full") && !isWord(i, "outer")) {
    shape.tableAlias = unquote(i);
    ++i;
  }
  if (i < toks.size() && !isFollower(i) && !isPunct(i, ';')) return std::nullopt;
  if (isWord(i, "union")) return std::nullopt;
  return shape;
}

QStringList SplitSqlStatements(const QString& script) {
  QStringList out;
  int start = -1;  // first solid token of the statement being read
  int end = 0;     // end of its last solid token
  for (const Token& t : Tokenize(script)) {
    if (t.kind == Token::Punct && script[t.start] == QLatin1Char(';')) {
      if (start >= 0) out << script.mid(start, end - start);
      start = -1;
    } else if (t.kind != Token::Space && t.kind != Token::Comment) {
      if (start < 0) start = t.start;
      end = t.start + t.length;
    }
  }
  if (start >= 0) out << script.mid(start, end - start);
  return out;
}
