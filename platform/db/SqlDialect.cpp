#include "platform/db/SqlDialect.h"

#include "platform/db/DbError.h"

#include <QSet>
#include <algorithm>
#include <cmath>
#include <limits>
#include <variant>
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

// The text cut into tokens by the lexical rules of both engines together, so that where they
// differ a statement boundary that either engine would see is seen: '...' literals with
// doubled quotes; the server's E'...' (backslash escapes), U&'...', U&"...", dollar-quoted
// strings and nested block comments; "names", [names] and `names`; -- comments up to a line
// feed or carriage return. (Each engine refuses a second statement itself as well.) With
// serverOnly, "[" and "`" are punctuation, as the server reads them (a subscript, an operator).
std::vector<Token> Tokenize(const QString& s, bool serverOnly = false) {
  std::vector<Token> out;
  const int n = s.size();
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
    } else if (c == QLatin1Char('$') && DollarTagLength(s, i) > 0) {
      // A dollar-quoted string of the server engine: $tag$ ... $tag$.
      const int tagLength = DollarTagLength(s, i);
      const int close = s.indexOf(QStringView(s).mid(i, tagLength), i + tagLength);
      i = close < 0 ? n : close + tagLength;
      out.push_back({Token::Literal, start, i - start, close < 0});
    } else if (c == QLatin1Char('"') || (!serverOnly && (c == QLatin1Char('[') || c == QLatin1Char('`')))) {
      const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
      ++i;
      while (i < n && s[i] != close) ++i;
      const bool open = i >= n;
      if (i < n) ++i;
      out.push_back({Token::Quoted, start, i - start, open});
    } else if (c == QLatin1Char('-') && i + 1 < n && s[i + 1] == QLatin1Char('-')) {
      // The server ends such a comment at a carriage return too.
      while (i < n && s[i] != QLatin1Char('\n') && s[i] != QLatin1Char('\r')) ++i;
      out.push_back({Token::Comment, start, i - start});
    } else if (c == QLatin1Char('/') && i + 1 < n && s[i + 1] == QLatin1Char('*')) {
      // The server nests block comments: "/* /* */ */" is one comment.
      int depth = 0;
      while (i < n) {
        if (s[i] == QLatin1Char('/') && i + 1 < n && s[i + 1] == QLatin1Char('*')) {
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
      if (single && (c == QLatin1Char('E') || c == QLatin1Char('e')) && i < n && s[i] == QLatin1Char('\'')) {
        // E'...': a string with backslash escapes (E'\'' is one quote).
        bool open = true;
        i = LiteralEnd(s, i, true, &open);
        out.push_back({Token::Literal, start, i - start, open});
      } else if (single && (c == QLatin1Char('U') || c == QLatin1Char('u')) && i + 1 < n &&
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

struct Edit {
  int pos;
  int removeLength;
  QString insert;
};

bool IsSolid(const Token& t) { return t.kind != Token::Space && t.kind != Token::Comment; }

// Marks the semicolons that end a statement. The semicolons inside the body of
// "create [temp] trigger ... begin ... end" end the body's own statements, not the trigger;
// inside the body, "case ... end" nests.
std::vector<bool> StatementEnds(const QString& s, const std::vector<Token>& toks) {
  std::vector<bool> ends(toks.size(), false);
  enum { Start, AfterCreate, TriggerHead, TriggerBody, Other } state = Start;
  int openCases = 0;
  for (size_t i = 0; i < toks.size(); ++i) {
    const Token& t = toks[i];
    if (!IsSolid(t)) continue;
    auto is = [&](const char* w) {
      return t.kind == Token::Word &&
             QStringView(s).mid(t.start, t.length).compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    };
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

}  // namespace

QString AdaptSql(const QString& sql, DbEngine engine) {
  const std::vector<Token> toks = Tokenize(sql);
  auto text = [&](const Token& t) { return QStringView(sql).mid(t.start, t.length); };
  auto isWord = [&](size_t i, const char* w) {
    return i < toks.size() && toks[i].kind == Token::Word && text(toks[i]).compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
  };
  auto isPunct = [&](size_t i, char c) {
    return i < toks.size() && toks[i].kind == Token::Punct && sql[toks[i].start] == QLatin1Char(c);
  };
  auto nextSolid = [&](size_t i) {
    ++i;
    while (i < toks.size() && !IsSolid(toks[i])) ++i;
    return i;
  };
  // The end of the last solid token before token i: where a limit goes, so that it stays
  // in front of a closing parenthesis, a semicolon or a trailing comment. A literal or
  // quoted name left open at the end of the text runs to its end: the limit goes before
  // it, never into it.
  auto solidEndBefore = [&](size_t i) {
    while (i > 0) {
      --i;
      if (IsSolid(toks[i])) return toks[i].open ? toks[i].start : toks[i].start + toks[i].length;
    }
    return 0;
  };
  // "top N" or "top (...)" at token j: true with the limit and the clause's last token.
  auto topClauseAt = [&](size_t j, QString& limit, size_t& last) {
    if (!isWord(j, "top")) return false;
    const size_t k = nextSolid(j);
    limit.clear();
    last = k;
    if (k < toks.size() && toks[k].kind == Token::Number) {
      bool ok = false;
      const qlonglong n = text(toks[k]).toLongLong(&ok);
      if (ok) limit = QString::number(n);
    } else if (isPunct(k, '(')) {
      // "top (N)" or "top (expression)": the limit takes the number or the parenthesised expression.
      int depth = 0;
      size_t m = k;
      // A semicolon ends the statement: parentheses open at it are never closed.
      for (; m < toks.size() && !isPunct(m, ';'); ++m) {
        if (isPunct(m, '(')) ++depth;
        else if (isPunct(m, ')') && --depth == 0) break;
      }
      if (m < toks.size() && isPunct(m, ';')) m = toks.size();
      if (m < toks.size()) {
        last = m;
        const size_t inner = nextSolid(k);
        bool ok = false;
        const qlonglong n = inner < m && toks[inner].kind == Token::Number && nextSolid(inner) == m
                                ? text(toks[inner]).toLongLong(&ok)
                                : 0;
        // An expression is adapted as any text (its left( and its own tops), since it is
        // moved whole and the tokens it held are not visited again.
        limit = ok ? QString::number(n)
                   : AdaptSql(sql.mid(toks[k].start, toks[m].start + toks[m].length - toks[k].start), engine);
      }
    }
    return !limit.isEmpty();
  };

  std::vector<Edit> edits;
  // One level per open parenthesis, the statement itself at the bottom: the limits of the
  // selects that begin on that level wait for its end (its closing parenthesis or the
  // statement's semicolon or end).
  struct Level {
    std::vector<QString> limits;
    bool compound = false;  // a union, intersect or except on this level
  };
  std::vector<Level> levels(1);
  auto closeLevel = [&](int pos) {
    Level& level = levels.back();
    // "top" limits one select; a limit at the end of a compound select would limit all of it.
    if (!level.limits.empty() && level.compound)
      throw DbError(QStringLiteral("组合查询（union）中不能使用 top：请把带 top 的查询放进括号里的子查询"));
    // Before a literal left open that starts with a letter (E'... or U&'...), a blank keeps
    // the limit's number from running into it.
    const QString after = pos < sql.size() && IsWordChar(sql[pos]) ? QStringLiteral(" ") : QString();
    for (const QString& n : level.limits) edits.push_back({pos, 0, QStringLiteral(" limit ") + n + after});
    level = Level();
  };
  for (size_t i = 0; i < toks.size(); ++i) {
    const Token& t = toks[i];
    if (t.kind == Token::Punct) {
      const QChar c = sql[t.start];
      if (c == QLatin1Char('(')) {
        levels.emplace_back();
      } else if (c == QLatin1Char(')')) {
        if (levels.size() > 1) {
          closeLevel(solidEndBefore(i));
          levels.pop_back();
        }
      } else if (c == QLatin1Char(';')) {
        // Also the semicolons inside a trigger body: each ends a statement of its own.
        const int pos = solidEndBefore(i);
        while (levels.size() > 1) {
          closeLevel(pos);
          levels.pop_back();
        }
        closeLevel(pos);
      }
      continue;
    }
    if (t.kind != Token::Word) continue;
    if (isWord(i, "union") || isWord(i, "intersect") || isWord(i, "except")) {
      levels.back().compound = true;
    } else if (isWord(i, "select")) {
      size_t j = nextSolid(i);
      if (isWord(j, "distinct") || isWord(j, "all")) j = nextSolid(j);
      QString limit;
      size_t last = 0;  // the last token of "top N" or "top (...)"
      if (!topClauseAt(j, limit, last)) continue;
      // A second top after the first is no statement either engine reads: left as written,
      // so that adapting the text again changes nothing.
      size_t m = nextSolid(last);
      if (isWord(m, "distinct") || isWord(m, "all")) m = nextSolid(m);
      QString again;
      size_t againLast = 0;
      if (topClauseAt(m, again, againLast)) continue;
      // A comment inside "top N" would go with the removed words: left as written.
      bool commented = false;
      for (size_t c = j; c < last; ++c) commented |= toks[c].kind == Token::Comment;
      if (commented) continue;
      // Remove "top N" and the blanks after it.
      size_t after = last + 1;
      while (after < toks.size() && toks[after].kind == Token::Space) ++after;
      const int endPos = after < toks.size() ? toks[after].start : sql.size();
      edits.push_back({toks[j].start, endPos - toks[j].start, QString()});
      levels.back().limits.push_back(limit);
      i = last;
    } else if (engine == DbEngine::Sqlite && (isWord(i, "left") || isWord(i, "right"))) {
      const size_t j = nextSolid(i);
      if (isPunct(j, '(')) {
        // Right after "U&" a quoted name would become a Unicode-escaped one: keep them apart.
        const bool afterUnicodePrefix = t.start >= 2 && sql.at(t.start - 1) == QLatin1Char('&') &&
                                        sql.at(t.start - 2).toLower() == QLatin1Char('u');
        edits.push_back({t.start, t.length,
                         QLatin1String(afterUnicodePrefix ? " \"" : "\"") + text(t).toString().toLower() +
                             QLatin1Char('"')});
      }
    }
  }
  const int endPos = solidEndBefore(toks.size());
  while (levels.size() > 1) {
    closeLevel(endPos);
    levels.pop_back();
  }
  closeLevel(endPos);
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

void RequireSingleStatement(const QString& sql) {
  // SQLite and libpq both stop reading at a NUL, so whatever follows it would be dropped unseen.
  if (sql.contains(QChar(0))) throw DbError(QStringLiteral("SQL 语句中含有空字符（NUL），未执行"));
  const std::vector<Token> toks = Tokenize(sql);
  const std::vector<bool> ends = StatementEnds(sql, toks);
  bool ended = false;
  for (size_t i = 0; i < toks.size(); ++i) {
    if (!IsSolid(toks[i])) continue;
    if (ended) throw DbError(QStringLiteral("一次只能执行一条 SQL 语句：语句之后还有其他内容，未执行"));
    if (ends[i]) ended = true;
  }
}

void RequireQueryStatement(const QString& sql) {
  const std::vector<Token> toks = Tokenize(sql);
  for (const Token& t : toks) {
    if (!IsSolid(t) || (t.kind == Token::Punct && sql[t.start] == QLatin1Char('('))) continue;
    const QStringView word = QStringView(sql).mid(t.start, t.length);
    if (t.kind == Token::Word) {
      for (const char* query : {"select", "with", "values"})
        if (word.compare(QLatin1String(query), Qt::CaseInsensitive) == 0) return;
    }
    throw DbError(QStringLiteral("报表语句只能是查询（以 SELECT、WITH 或 VALUES 开头），不能是“%1”，未执行")
                      .arg(word.left(30).toString()));
  }
  throw DbError(QStringLiteral("报表语句是空的，未执行"));
}

namespace {

// The functions a report may call. Aggregates and window functions, conditional, text,
// number and date functions, and type names (a cast's own function, or a type with its
// modifiers: varchar(20)): none of them signals, locks, writes or configures anything, or
// runs a text as a statement. Everything else is refused, also what is harmless, because the
// rest of each engine's catalogue (and what a site installs: dblink, adminpack) holds
// functions that reach beyond the statement's own result.
const QSet<QString>& CommonReportFunctions() {
  static const QSet<QString> names = {
      // aggregates and window functions
      "count", "sum", "avg", "min", "max", "row_number", "rank", "dense_rank", "percent_rank", "cume_dist", "ntile",
      "lag", "lead", "first_value", "last_value", "nth_value",
      // conditional
      "coalesce", "nullif",
      // text
      "length", "lower", "upper", "substr", "substring", "trim", "ltrim", "rtrim", "replace", "left", "right",
      // number
      "abs", "round", "ceil", "ceiling", "floor", "mod", "power", "sqrt", "sign", "trunc",
      // type names
      "numeric", "decimal", "varchar", "char", "character", "int", "integer", "bigint", "smallint", "real", "float",
      "double", "text", "date", "time", "timestamp"};
  return names;
}

const QSet<QString>& PostgresReportFunctions() {
  static const QSet<QString> names = [] {
    QSet<QString> n = CommonReportFunctions();
    n.unite({// aggregates
             "string_agg", "array_agg", "bool_and", "bool_or", "every", "stddev", "stddev_pop", "stddev_samp",
             "variance", "var_pop", "var_samp", "grouping", "rollup", "cube", "percentile_cont", "percentile_disc",
             "mode",
             // conditional
             "greatest", "least",
             // text
             "char_length", "character_length", "octet_length", "initcap", "btrim", "lpad", "rpad", "position",
             "strpos", "concat", "concat_ws", "format", "split_part", "reverse", "translate", "overlay", "repeat",
             "regexp_replace", "to_char", "to_number", "ascii", "chr", "to_hex",
             // splitting texts, arrays and JSON built from values
             "string_to_array", "string_to_table", "regexp_split_to_array", "regexp_split_to_table",
             "array_to_string", "unnest", "array_length", "array_lower", "array_upper", "cardinality",
             "array_position", "array_positions", "array_append", "array_prepend", "array_cat", "array_remove",
             "json_agg", "jsonb_agg", "json_object_agg", "jsonb_object_agg", "json_build_object",
             "jsonb_build_object", "json_build_array", "jsonb_build_array", "json_object", "jsonb_object", "to_json",
             "to_jsonb", "row_to_json", "array_to_json", "json_array_length", "jsonb_array_length", "json_typeof",
             "jsonb_typeof", "json_extract_path_text", "jsonb_extract_path_text", "json_array_elements",
             "jsonb_array_elements", "json_array_elements_text", "jsonb_array_elements_text", "json_each",
             "jsonb_each", "json_each_text", "jsonb_each_text", "jsonb_pretty",
             // hashes and their hexadecimal text
             "md5", "sha224", "sha256", "sha384", "sha512", "encode", "decode",
             // number
             "div", "exp", "ln", "log", "pi",
             // date
             "now", "current_time", "current_timestamp", "localtime", "localtimestamp", "date_part", "date_trunc",
             "extract", "age", "make_date", "make_time", "make_timestamp", "to_date", "to_timestamp",
             "generate_series", "overlaps",
             // type names
             "int2", "int4", "int8", "float4", "float8", "interval", "bit", "citext", "bool", "boolean", "bytea",
             "json", "jsonb"});
    return n;
  }();
  return names;
}

const QSet<QString>& SqliteReportFunctions() {
  static const QSet<QString> names = [] {
    QSet<QString> n = CommonReportFunctions();
    // like and glob also stand for the operators of those names; left and right are the program's own.
    n.unite({"total", "group_concat", "ifnull", "iif", "instr", "printf", "format", "julianday", "datetime",
             "strftime", "unixepoch", "like", "glob", "exp", "ln", "log", "pi",
             // the type and character codes of a value, JSON built from values
             "typeof", "unicode", "hex", "json_object", "json_array", "json_group_array", "json_group_object",
             "json_array_length", "json_extract", "json_type"});
    return n;
  }();
  return names;
}

// Words that stand before an opening parenthesis without calling anything (in (...),
// exists (...), over (...), a type's "character varying(20)", ...). None of them names a
// function of either engine, and they count only written bare: a quoted name is always a name.
bool IsKeywordBeforeParenthesis(const QString& lower) {
  static const QSet<QString> words = {
      "select", "from", "where", "and", "or", "not", "in", "exists", "cast", "any", "all", "some", "values", "over",
      "filter", "within", "group", "by", "on", "using", "join", "lateral", "as", "with", "when", "then", "else",
      "case", "is", "distinct", "between", "like", "ilike", "limit", "offset", "having", "union", "except",
      "intersect", "array", "row", "sets", "varying", "to", "for", "escape", "zone", "symmetric", "asymmetric",
      "only", "first", "next", "materialized", "recursive", "partition", "window", "order", "precision"};
  return words.contains(lower);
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

}  // namespace

bool IsReportFunction(const QString& name, DbEngine engine) {
  return !IsReachingFunction(name) &&
         (engine == DbEngine::Postgres ? PostgresReportFunctions() : SqliteReportFunctions()).contains(name);
}

bool IsReachingFunction(const QString& name) {
  static const QSet<QString> names = {
      // run a text as a statement
      "connectby", "query_to_xml", "query_to_xmlschema", "query_to_xml_and_xmlschema", "cursor_to_xml",
      "cursor_to_xmlschema", "table_to_xml", "table_to_xmlschema", "table_to_xml_and_xmlschema", "schema_to_xml",
      "database_to_xml", "load_extension",
      // large objects to and from the server's files (beside the lo_ family)
      "lowrite", "loread",
      // the server's files (beside the pg_ls_ and pg_file_ families)
      "pg_read_file", "pg_read_binary_file", "pg_stat_file", "pg_logdir_ls"};
  // crosstab, crosstab2..4 (a text run as a statement), dblink* and postgres_fdw_* (another
  // server), lo_import, lo_export and kin, pg_ls_dir and kin, adminpack's pg_file_write and kin.
  static const char* const families[] = {"crosstab", "dblink", "postgres_fdw_", "lo_", "pg_ls_", "pg_file_"};
  if (names.contains(name)) return true;
  for (const char* family : families)
    if (name.startsWith(QLatin1String(family))) return true;
  return false;
}

namespace {

// The characters a text built by one call may reach before the report refuses it: far beyond
// what a report's cell prints, so nothing honest is refused, and small enough that no
// function of either engine spends more than a moment on such a text (some trim, translate or
// match the whole text against each character, and the server folds constant calls while it
// plans the statement, where it cannot be cancelled).
constexpr double kMaxBuiltText = 100000;

// The value of a number written in the text: 123, 1.5, 1e8 (the tokenizer cuts "1e+8" at its
// sign, so a sign and a number after a token ending in e are taken with it), and '123' (the
// server takes a quoted number where a count goes). Nothing when the token is no number.
std::optional<double> NumberAt(const QString& sql, const std::vector<Token>& toks, int i, int* last) {
  *last = i;
  const Token& t = toks[i];
  QString text = sql.mid(t.start, t.length);
  if (t.kind == Token::Literal) {
    if (t.open) return std::nullopt;
    // 'n', E'n', U&'n', $$n$$, $tag$n$tag$
    const int quote = text.indexOf(QLatin1Char('\''));
    if (quote >= 0 && quote <= 2 && !text.startsWith(QLatin1Char('$'))) {
      text = text.mid(quote + 1, text.size() - quote - 2);
    } else {
      const int tag = text.indexOf(QLatin1Char('$'), 1) + 1;
      text = text.mid(tag, text.size() - 2 * tag);
    }
    text = text.trimmed();
  } else if (t.kind != Token::Number) {
    return std::nullopt;
  }
  if (t.kind == Token::Number && text.endsWith(QLatin1Char('e'), Qt::CaseInsensitive) && i + 2 < int(toks.size()) &&
      toks[i + 1].kind == Token::Punct && (sql[toks[i + 1].start] == QLatin1Char('+') || sql[toks[i + 1].start] == QLatin1Char('-')) &&
      toks[i + 2].kind == Token::Number) {
    text += sql[toks[i + 1].start] + sql.mid(toks[i + 2].start, toks[i + 2].length);
    *last = i + 2;
  }
  bool ok = false;
  const double v = text.toDouble(&ok);
  if (ok) return std::abs(v);
  // 0x10, 0o17, 0b11 (newer servers), 1_000_000.
  const qlonglong n = QString(text).remove(QLatin1Char('_')).toLongLong(&ok, 0);
  if (ok) return std::abs(double(n));
  return std::nullopt;
}

// The comparisons one call that matches a text against another may make (replace, translate, a
// trim of a set of characters, a search): each engine runs such a call to its end without
// looking at the time limit, and some compare every character of the one with every character
// of the other. A hundred million are done in well under a second.
constexpr double kMaxTextWork = 1e8;

constexpr double kUnbounded = std::numeric_limits<double>::infinity();

// The text of a literal token without its quotes ('…', E'…', U&'…', $tag$…$tag$).
QString LiteralContent(const QString& text) {
  const int quote = text.indexOf(QLatin1Char('\''));
  if (quote >= 0 && quote <= 2 && !text.startsWith(QLatin1Char('$'))) return text.mid(quote + 1, text.size() - quote - 2);
  const int tag = text.indexOf(QLatin1Char('$'), 1) + 1;
  return text.mid(tag, text.size() - 2 * tag);
}

// Upper bounds of what the expressions of a report statement give, read from what is written in
// the statement itself: how large a number can be, how long a text. What comes from the rows (a
// column, a sub-select, an aggregate, a function not known here) has no bound (kUnbounded).
class SizeReader {
 public:
  SizeReader(const QString& sql, const std::vector<Token>& toks, const std::vector<int>& closing, bool server)
      : sql_(sql), toks_(toks), closing_(closing), server_(server), count_(int(toks.size())), commas_(toks.size()) {
    // The commas that part each parenthesis's arguments, found once (a call's arguments are
    // asked for at every level of the expressions around it).
    std::vector<int> open;
    for (int k = 0; k < count_; ++k) {
      if (IsPunct(k, '(') || IsPunct(k, '[')) open.push_back(IsPunct(k, '(') ? k : -1);
      else if ((IsPunct(k, ')') || IsPunct(k, ']')) && !open.empty()) open.pop_back();
      else if (IsPunct(k, ',') && !open.empty() && open.back() >= 0) commas_[size_t(open.back())].push_back(k);
    }
  }

  // The largest absolute value of the expression in tokens [from, to).
  double Number(int from, int to) const {
    const Nesting nesting(depth_);
    if (depth_ > kMaxNesting) return kUnbounded;
    int i = from;
    const double v = Sum(i, to);
    return i == to ? v : kUnbounded;
  }

  // The most characters the text expression in tokens [from, to) can hold.
  double Text(int from, int to) const {
    const Nesting nesting(depth_);
    if (depth_ > kMaxNesting) return kUnbounded;
    int i = from;
    double v = TextPostfix(i, to);
    while (i < to && IsPunct(i, '|') && IsPunct(i + 1, '|')) {
      i += 2;
      v += TextPostfix(i, to);
    }
    return i == to ? v : kUnbounded;
  }

  // The arguments of the call whose parenthesis opens at open, as token ranges.
  std::vector<std::pair<int, int>> Arguments(int open) const {
    std::vector<std::pair<int, int>> args;
    const int close = closing_[size_t(open)];
    int from = open + 1;
    for (const int k : commas_[size_t(open)]) {
      if (k >= close) break;
      args.push_back({from, k});
      from = k + 1;
    }
    if (from < close || !args.empty()) args.push_back({from, close});
    return args;
  }

  // The characters that a pad, repeat or format call builds by its widths, each read by Number
  // (the text it takes from its arguments is not counted here: a repeat multiplies what is built
  // inside it, and what comes from the rows is the data's own).
  double Built(const QString& name, int open) const {
    const auto args = Arguments(open);
    if (args.empty()) return 0;
    if (name == QLatin1String("lpad") || name == QLatin1String("rpad") || name == QLatin1String("repeat"))
      return args.size() > 1 ? Number(args[1].first, args[1].second) : 0;
    return FormatWidths(args);  // printf, format
  }

  // What a replace adds to its first text when the statement writes all three texts (each
  // occurrence of the second may become the third); a replace of a text from the rows adds the
  // data's own.
  double Grown(int open) const {
    const auto args = Arguments(open);
    if (args.size() != 3) return 0;
    const double n = Text(args[0].first, args[0].second), m = Text(args[1].first, args[1].second),
                 k = Text(args[2].first, args[2].second);
    if (std::isinf(n) || std::isinf(m) || std::isinf(k)) return 0;
    return std::floor(n / std::max(1.0, m)) * k;
  }

  // The comparisons a call that matches one text against another may make: the length of the
  // text searched times that of what is searched for (a text of unknown length counted as the
  // longest a report's value holds). 0 for other calls.
  double Work(const QString& name, int open) const {
    const auto args = Arguments(open);
    std::pair<int, int> searched{0, 0}, sought{0, 0};
    if (name == QLatin1String("position") && args.size() == 1) {
      // position(b in a)
      const int in = TopLevelWord(args[0].first, args[0].second, "in");
      if (in < 0) return 0;
      sought = {args[0].first, in};
      searched = {in + 1, args[0].second};
    } else if ((name == QLatin1String("trim") || name == QLatin1String("btrim") || name == QLatin1String("ltrim") ||
                name == QLatin1String("rtrim"))) {
      if (args.size() == 1) {
        // trim([both | leading | trailing] [characters] from text)
        const int from = TopLevelWord(args[0].first, args[0].second, "from");
        if (from < 0) return 0;
        int first = args[0].first;
        if (IsWord(first, "both") || IsWord(first, "leading") || IsWord(first, "trailing")) ++first;
        if (first == from) return 0;
        sought = {first, from};
        searched = {from + 1, args[0].second};
      } else {
        searched = args[0];
        sought = args[1];
      }
    } else if (name == QLatin1String("replace") || name == QLatin1String("translate") ||
               name == QLatin1String("instr") || name == QLatin1String("strpos") ||
               name == QLatin1String("split_part") || name == QLatin1String("string_to_array") ||
               name == QLatin1String("string_to_table")) {
      if (args.size() < 2) return 0;
      searched = args[0];
      sought = args[1];
    } else {
      return 0;
    }
    const auto length = [this](std::pair<int, int> r) {
      const double n = Text(r.first, r.second);
      return std::isinf(n) ? double(kReportTextLimitBytes) : n;
    };
    return length(searched) * length(sought);
  }

 private:
  QString TextAt(int i) const { return sql_.mid(toks_[size_t(i)].start, toks_[size_t(i)].length); }
  bool IsPunct(int i, char c) const {
    return i >= 0 && i < count_ && toks_[size_t(i)].kind == Token::Punct && sql_[toks_[size_t(i)].start] == QLatin1Char(c);
  }
  bool IsWord(int i, const char* w) const {
    return i >= 0 && i < count_ && toks_[size_t(i)].kind == Token::Word &&
           TextAt(i).compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
  }
  // The first word w in [from, to) outside parentheses, or -1.
  int TopLevelWord(int from, int to, const char* w) const {
    int depth = 0;
    for (int k = from; k < to; ++k) {
      if (IsPunct(k, '(')) ++depth;
      else if (IsPunct(k, ')')) --depth;
      else if (depth == 0 && IsWord(k, w)) return k;
    }
    return -1;
  }
  // The name of a call whose parenthesis opens at i + 1 (as the engine looks it up), or empty.
  QString CallName(int i, int to) const {
    if (i + 1 >= to || !IsPunct(i + 1, '(')) return QString();
    const Token& t = toks_[size_t(i)];
    if (t.kind == Token::Word) return AsciiLower(TextAt(i));
    if (t.kind == Token::Quoted) {
      const QString name = TextAt(i).mid(1, t.length - 2);
      return server_ ? name : name.toLower();
    }
    return QString();
  }
  // Past "::type" ("::numeric(18,4)", "::double precision", "::text[]") at i, if there.
  void SkipCasts(int& i, int to) const {
    while (i + 1 < to && IsPunct(i, ':') && IsPunct(i + 1, ':')) {
      i += 2;
      while (i < to && (toks_[size_t(i)].kind == Token::Word || toks_[size_t(i)].kind == Token::Quoted)) ++i;
      if (i < to && IsPunct(i, '(')) i = closing_[size_t(i)] + 1;
      while (i + 1 < to && IsPunct(i, '[') && IsPunct(i + 1, ']')) i += 2;
    }
  }
  // The range [from, to) of "cast(x as type)" before its "as"; -1 when there is none.
  int CastEnd(int open) const { return TopLevelWord(open + 1, closing_[size_t(open)], "as"); }

  double Sum(int& i, int to) const {
    double v = Product(i, to);
    while (i < to && (IsPunct(i, '+') || IsPunct(i, '-'))) {
      ++i;
      v += Product(i, to);
    }
    return v;
  }
  double Product(int& i, int to) const {
    double v = Unary(i, to);
    for (;;) {
      if (i < to && IsPunct(i, '*')) {
        ++i;
        v *= Unary(i, to);
      } else if (i < to && IsPunct(i, '/')) {
        ++i;
        // Only a divisor written as a number bounds a quotient (one of the rows may be 0.001).
        int last = i;
        const std::optional<double> d = i < to ? NumberAt(sql_, toks_, i, &last) : std::nullopt;
        if (!d) {
          i = to;
          return kUnbounded;
        }
        i = last + 1;
        SkipCasts(i, to);
        if (*d > 0) v /= *d;
      } else if (i < to && IsPunct(i, '%')) {
        ++i;
        v = std::min(v, Unary(i, to));
      } else {
        return v;
      }
    }
  }
  double Unary(int& i, int to) const {
    while (i < to && (IsPunct(i, '+') || IsPunct(i, '-'))) ++i;
    double v = Primary(i, to);
    SkipCasts(i, to);
    return v;
  }
  // What the number and the text readers take alike at i: a part in parentheses or a cast's
  // operand (read by `inner`), a call running past `to` (unbounded), or else a call, whose
  // name comes back with its arguments opening at *open; i is moved past what was read.
  template <typename Inner>
  std::variant<double, QString> Enclosed(int& i, int to, int* open, Inner inner) const {
    if (IsPunct(i, '(')) {
      const int close = closing_[size_t(i)];
      if (close >= to) {
        i = to;
        return kUnbounded;
      }
      const double v = inner(i + 1, close);
      i = close + 1;
      return v;
    }
    const QString name = CallName(i, to);
    *open = i + 1;
    if (name.isEmpty() || closing_[size_t(*open)] >= to) {
      i = to;
      return kUnbounded;
    }
    i = closing_[size_t(*open)] + 1;
    if (name == QLatin1String("cast")) {
      const int as = CastEnd(*open);
      return as < 0 ? kUnbounded : inner(*open + 1, as);
    }
    return name;
  }

  double Primary(int& i, int to) const {
    if (i >= to) return kUnbounded;
    int last = i;
    if (const std::optional<double> v = NumberAt(sql_, toks_, i, &last)) {
      i = last + 1;
      return *v;
    }
    int open = 0;
    const auto head = Enclosed(i, to, &open, [this](int from, int upto) { return Number(from, upto); });
    if (const double* v = std::get_if<double>(&head)) return *v;
    const QString& name = std::get<QString>(head);
    const auto args = Arguments(open);
    std::vector<double> values;
    for (const auto& a : args) values.push_back(Number(a.first, a.second));
    const auto all = [&values] {
      double m = 0;
      for (const double v : values) m = std::max(m, v);
      return m;
    };
    if ((name == QLatin1String("least") || (name == QLatin1String("min") && !server_)) && values.size() >= 2) {
      // Smaller than any one of its arguments: one written number bounds it.
      double m = kUnbounded;
      for (const double v : values) m = std::min(m, v);
      return m;
    }
    if ((name == QLatin1String("greatest") || (name == QLatin1String("max") && !server_)) && values.size() >= 2)
      return all();
    if (values.empty()) return kUnbounded;
    static const QSet<QString> sameSize = {"abs", "round", "trunc", "floor", "ceil", "ceiling", "int", "integer",
                                           "bigint", "smallint", "int2", "int4", "int8", "numeric", "decimal",
                                           "real", "float", "float4", "float8", "double"};
    if (sameSize.contains(name)) return values[0] + 1;  // a rounding may add one
    if (name == QLatin1String("sqrt")) return std::sqrt(values[0]);
    if (name == QLatin1String("sign")) return 1;
    if (name == QLatin1String("mod") && values.size() == 2) return std::min(values[0], values[1]);
    if ((name == QLatin1String("power") || name == QLatin1String("pow")) && values.size() == 2)
      return std::pow(std::max(values[0], 1.0), values[1]);
    if (name == QLatin1String("length") || name == QLatin1String("char_length") ||
        name == QLatin1String("character_length"))
      return Text(args[0].first, args[0].second);
    if (name == QLatin1String("octet_length")) return 4 * Text(args[0].first, args[0].second);
    if (name == QLatin1String("ascii") || name == QLatin1String("unicode")) {
      // The code of a written character, else the largest there is.
      const auto& a = args[0];
      if (a.second == a.first + 1 && toks_[size_t(a.first)].kind == Token::Literal && !toks_[size_t(a.first)].open) {
        const QList<uint> codes = LiteralContent(TextAt(a.first)).toUcs4();
        return codes.isEmpty() ? 0 : double(codes.first());
      }
      return 0x10FFFF;
    }
    return kUnbounded;
  }

  double TextPostfix(int& i, int to) const {
    const double v = TextPrimary(i, to);
    SkipCasts(i, to);
    return v;
  }
  double TextPrimary(int& i, int to) const {
    if (i >= to) return kUnbounded;
    const Token& t = toks_[size_t(i)];
    if (t.kind == Token::Literal) {
      ++i;
      return t.open ? kUnbounded : double(LiteralContent(TextAt(i - 1)).size());
    }
    if (t.kind == Token::Number) {
      int last = i;
      NumberAt(sql_, toks_, i, &last);
      double n = 0;
      for (int k = i; k <= last; ++k) n += toks_[size_t(k)].length;
      i = last + 1;
      return n;
    }
    int open = 0;
    const auto head = Enclosed(i, to, &open, [this](int from, int upto) { return Text(from, upto); });
    if (const double* v = std::get_if<double>(&head)) return *v;
    const QString& name = std::get<QString>(head);
    const auto args = Arguments(open);
    if (args.empty()) return kUnbounded;
    const auto text = [this, &args](size_t a) { return a < args.size() ? Text(args[a].first, args[a].second) : 0.0; };
    const auto sum = [&](size_t from) {
      double n = 0;
      for (size_t a = from; a < args.size(); ++a) n += text(a);
      return n;
    };
    if (name == QLatin1String("lpad") || name == QLatin1String("rpad")) return Built(name, open);
    if (name == QLatin1String("repeat")) return Built(name, open) * text(0);
    if (name == QLatin1String("printf") || name == QLatin1String("format")) {
      // Each argument shown as written, a number in at most a few dozen characters.
      double n = Built(name, open);
      for (size_t a = 1; a < args.size(); ++a) {
        const double t = text(a);
        n += std::isinf(t) && !std::isinf(Number(args[a].first, args[a].second)) ? 32 : t;
      }
      return n;
    }
    if (name == QLatin1String("replace")) {
      // Each occurrence of the second text may become the third.
      const double n = text(0), m = text(1), k = text(2);
      return n + std::floor(n / std::max(1.0, m)) * k;
    }
    if (name == QLatin1String("concat")) return sum(0);
    if (name == QLatin1String("concat_ws")) return sum(1) + text(0) * double(args.size() > 2 ? args.size() - 2 : 0);
    if (name == QLatin1String("coalesce") || name == QLatin1String("nullif") || name == QLatin1String("ifnull")) {
      double m = 0;
      for (size_t a = 0; a < args.size(); ++a) m = std::max(m, text(a));
      return m;
    }
    if (name == QLatin1String("trim") || name == QLatin1String("btrim") || name == QLatin1String("ltrim") ||
        name == QLatin1String("rtrim")) {
      const int from = args.size() == 1 ? TopLevelWord(args[0].first, args[0].second, "from") : -1;
      return from >= 0 ? Text(from + 1, args[0].second) : text(0);
    }
    static const QSet<QString> noLonger = {"lower", "upper", "initcap", "reverse", "translate", "left", "right",
                                           "substr", "substring"};
    if (noLonger.contains(name)) return text(0);
    if (name == QLatin1String("chr")) return 1;
    if (name == QLatin1String("hex")) return 2 * text(0);
    return kUnbounded;
  }

  // The characters the conversions of a format build by their widths and precisions ('%100s',
  // '%-100s', '%.100f', '%*s', '%.*c', the server's '%1$*2$s'); each width taken from the
  // arguments is read by Number. A format that is not written as one literal has no bound.
  double FormatWidths(const std::vector<std::pair<int, int>>& args) const {
    const auto& f = args.front();
    if (f.second != f.first + 1 || toks_[size_t(f.first)].kind != Token::Literal || toks_[size_t(f.first)].open)
      return kUnbounded;
    const QString format = LiteralContent(TextAt(f.first));
    size_t next = 1;  // the argument the next conversion takes
    const auto argument = [&](size_t a) {
      return a < args.size() ? Number(args[a].first, args[a].second) : 0.0;
    };
    // Digits at k, as a number (k moves past them); -1 when there are none.
    const auto digits = [&format](int& k) {
      double v = -1;
      while (k < format.size() && format[k].unicode() < 128 && format[k].isDigit()) {
        v = std::max(v, 0.0) * 10 + (format[k].unicode() - '0');
        ++k;
      }
      return v;
    };
    // A width or precision at k: digits, "*" (the next argument) or "*n$" (argument n).
    const auto width = [&](int& k) {
      if (k < format.size() && format[k] == QLatin1Char('*')) {
        ++k;
        int m = k;
        const double n = digits(m);
        if (n > 0 && m < format.size() && format[m] == QLatin1Char('$')) {
          k = m + 1;
          return argument(n < double(args.size()) ? size_t(n) : args.size());
        }
        return argument(next++);
      }
      return std::max(0.0, digits(k));
    };
    double built = 0;
    for (int k = 0; k < format.size(); ++k) {
      if (format[k] != QLatin1Char('%')) continue;
      ++k;
      if (k < format.size() && format[k] == QLatin1Char('%')) continue;
      // An argument position: "%2$s".
      int m = k;
      const double position = digits(m);
      if (position > 0 && m < format.size() && format[m] == QLatin1Char('$')) {
        k = m + 1;
        next = position < double(args.size()) ? size_t(position) : args.size();
      }
      while (k < format.size() && QStringLiteral("-+ #0,!").contains(format[k])) ++k;
      double w = width(k);
      if (k < format.size() && format[k] == QLatin1Char('.')) {
        ++k;
        w = std::max(w, width(k));
      }
      ++next;  // the value the conversion shows
      built += w;
      --k;  // the loop's step goes on after the width
    }
    return built;
  }

  // Expressions nested deeper than this are not read (no bound): the reading recurses.
  static constexpr int kMaxNesting = 64;
  struct Nesting {
    int& depth;
    explicit Nesting(int& d) : depth(d) { ++depth; }
    ~Nesting() { --depth; }
  };

  const QString& sql_;
  const std::vector<Token>& toks_;
  const std::vector<int>& closing_;
  bool server_;
  int count_;
  std::vector<std::vector<int>> commas_;  // per opening parenthesis
  mutable int depth_ = 0;
};

}  // namespace

void RequireReportFunctions(const QString& sql, DbEngine engine) {
  const bool server = engine == DbEngine::Postgres;
  std::vector<Token> toks;
  for (const Token& t : Tokenize(sql, server))
    if (IsSolid(t)) toks.push_back(t);
  const int count = int(toks.size());
  auto text = [&](int i) { return sql.mid(toks[i].start, toks[i].length); };
  auto isPunct = [&](int i, char c) {
    return i >= 0 && i < count && toks[i].kind == Token::Punct && sql[toks[i].start] == QLatin1Char(c);
  };
  auto isWord = [&](int i, const char* w) {
    return i >= 0 && i < count && toks[i].kind == Token::Word &&
           text(i).compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
  };
  auto isName = [&](int i) { return i >= 0 && i < count && (toks[i].kind == Token::Word || toks[i].kind == Token::Quoted); };
  auto refuse = [](const QString& name) {
    throw DbError(QStringLiteral("报表语句不能调用函数 %1，未执行").arg(name.left(60)));
  };
  // The closing parenthesis of the one opened at i (count when it is never closed).
  std::vector<int> closing(size_t(count), count);
  {
    std::vector<int> open;
    for (int i = 0; i < count; ++i) {
      if (isPunct(i, '(')) {
        open.push_back(i);
      } else if (isPunct(i, ')') && !open.empty()) {
        closing[size_t(open.back())] = i;
        open.pop_back();
      }
    }
  }

  // The column lists of with queries: "with [recursive] name (a, b) as [not] [materialized] (
  // ... ), name (c) as (...)". Only there does a name before a parenthesis call nothing; the same
  // shape elsewhere (a record-returning call with its column definitions, "f(...) as (a text)")
  // is a call.
  std::vector<bool> withColumns(size_t(count), false);
  for (int i = 0; i < count; ++i) {
    if (!isWord(i, "with")) continue;
    int k = i + 1;
    if (isWord(k, "recursive")) ++k;
    for (;;) {
      if (!isName(k)) break;
      int columns = -1;
      int m = k + 1;
      if (isPunct(m, '(')) {
        columns = m;
        m = closing[size_t(m)] + 1;
      }
      if (!isWord(m, "as")) break;
      ++m;
      if (isWord(m, "not")) ++m;
      if (isWord(m, "materialized")) ++m;
      if (!isPunct(m, '(')) break;
      if (columns >= 0) withColumns[size_t(columns)] = true;
      const int body = closing[size_t(m)];
      if (!isPunct(body + 1, ',')) break;
      k = body + 2;
    }
  }

  // Calls that build a text (pad, repeat, format, a replace that grows): how long a text each
  // may build; and calls that match a text against another: how many comparisons each may make.
  // Both are read from what the statement writes (SizeReader).
  const SizeReader sizes(sql, toks, closing, server);
  struct Built {
    int open, close;
    double length;
    QString name;
  };
  std::vector<Built> built;

  for (int i = 1; i < count; ++i) {
    if (!isPunct(i, '(')) continue;
    if (withColumns[size_t(i)]) continue;
    int j = i - 1;
    // A number is never called; one that runs into a name ("0pg_sleep") is refused by its text.
    if (toks[j].kind == Token::Number) refuse(text(j));
    // U&"name" UESCAPE 'c' (: the name before the escape clause.
    QChar escape = QLatin1Char('\\');
    if (toks[j].kind == Token::Literal && isWord(j - 1, "uescape") && j >= 2 && toks[j - 2].kind == Token::Quoted) {
      const QString lit = text(j);
      if (lit.size() == 3) escape = lit[1];
      j -= 2;
    }
    if (toks[j].kind != Token::Word && toks[j].kind != Token::Quoted) continue;
    if (j > 0 && toks[j - 1].kind == Token::Number && toks[j - 1].start + toks[j - 1].length == toks[j].start)
      refuse(text(j - 1) + text(j));
    if (toks[j].kind == Token::Word && IsKeywordBeforeParenthesis(AsciiLower(text(j)))) continue;
    // The whole name: schema.name, catalog.schema.name.
    QStringList parts;
    int first = j;
    for (;;) {
      const bool quoted = toks[first].kind == Token::Quoted;
      parts.prepend(quoted ? QuotedName(text(first), escape) : AsciiLower(text(first)));
      if (!isPunct(first - 1, '.') || first < 2 ||
          (toks[first - 2].kind != Token::Word && toks[first - 2].kind != Token::Quoted))
        break;
      first -= 2;
    }
    // A type with its modifiers after "::" or "as" (cast(x as numeric(18,4))), and an alias with
    // its column names (from t as x(a, b)): no call.
    if ((isPunct(first - 1, ':') && isPunct(first - 2, ':')) || isWord(first - 1, "as")) continue;
    const QString name = parts.last();
    const QString lookup = server ? name : name.toLower();
    const bool qualifiedOk = parts.size() == 1 || (server && parts.size() == 2 && parts.first() == QLatin1String("pg_catalog"));
    if (!qualifiedOk || !IsReportFunction(lookup, engine)) refuse(parts.join(QLatin1Char('.')));
    for (const char* builder : {"lpad", "rpad", "repeat", "printf", "format"}) {
      if (lookup != QLatin1String(builder)) continue;
      const double length = sizes.Built(lookup, i);
      if (std::isinf(length))
        throw DbError(QStringLiteral("报表语句中的 %1 的宽度无法由语句中写出的数字算出，生成的文字长短无从检查"
                                     "（请写成数字，或用 %2(宽度, 数字) 限定），未执行")
                          .arg(lookup, server ? QStringLiteral("least") : QStringLiteral("min")));
      built.push_back({i, closing[size_t(i)], length, lookup});
    }
    if (lookup == QLatin1String("replace")) built.push_back({i, closing[size_t(i)], sizes.Grown(i), lookup});
    const double work = sizes.Work(lookup, i);
    if (work > kMaxTextWork)
      throw DbError(QStringLiteral("报表语句中的 %1 要比较的文字过长（两段文字的长度相乘约 %2，超过 %3；"
                                   "长短无从得知的文字按 %4 个字符计），未执行")
                        .arg(lookup,
                             work < 1e15 ? QString::number(qlonglong(work)) : QString::number(work, 'g', 3),
                             QString::number(qlonglong(kMaxTextWork)), QString::number(kReportTextLimitBytes)));
  }

  // A text built inside another grows with it: repeat and format put the inner text into theirs,
  // a replace keeps it (lpad and rpad cut or pad theirs to their width), and the engines put together the texts of
  // the whole statement. Each call, and all of them together, stay within the bound. The calls
  // are in text order, so the one a call stands in is the nearest open one before it.
  std::vector<int> parent(built.size(), -1);
  {
    std::vector<int> open;
    for (size_t b = 0; b < built.size(); ++b) {
      while (!open.empty() && built[size_t(open.back())].close < built[b].open) open.pop_back();
      if (!open.empty()) parent[b] = open.back();
      open.push_back(int(b));
    }
  }
  std::vector<double> inner(built.size(), 0);
  double statement = 0;
  for (size_t b = built.size(); b-- > 0;) {
    const QString& name = built[b].name;
    double total = built[b].length + inner[b];
    if (name == QLatin1String("repeat")) total = built[b].length * std::max(1.0, inner[b]);
    else if (name == QLatin1String("lpad") || name == QLatin1String("rpad")) total = built[b].length;
    if (parent[b] >= 0) inner[size_t(parent[b])] += total;
    else statement += total;
    if (total > kMaxBuiltText || statement > kMaxBuiltText)
      throw DbError(QStringLiteral("报表语句中的 %1 会生成过长的文字（超过 %2 个字符），未执行")
                        .arg(name)
                        .arg(qlonglong(kMaxBuiltText)));
  }
}

bool EndsInLineComment(const QString& sql) {
  const std::vector<Token> toks = Tokenize(sql);
  for (auto t = toks.rbegin(); t != toks.rend(); ++t) {
    if (t->kind == Token::Space) continue;
    return t->kind == Token::Comment && sql[t->start] == QLatin1Char('-') && t->start + t->length == sql.size();
  }
  return false;
}

QString UpperSqlWords(const QString& sql) {
  QString out = sql;
  for (const Token& t : Tokenize(sql)) {
    if (t.kind != Token::Word) continue;
    for (int i = t.start; i < t.start + t.length; ++i)
      if (out[i] >= QLatin1Char('a') && out[i] <= QLatin1Char('z')) out[i] = QChar(out[i].unicode() - 'a' + 'A');
  }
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

  // An aggregate function called in the select's own items (not in a sub-select).
  static const char* const kAggregates[] = {"count", "sum",        "avg",        "min",      "max",
                                            "total", "group_concat", "string_agg", "array_agg"};
  auto isAggregateCall = [&](size_t k) {
    if (!isPunct(k + 1, '(')) return false;
    for (const char* w : kAggregates)
      if (isWord(k, w)) return true;
    return false;
  };

  SelectShape shape;
  size_t i = 0;
  if (!isWord(i, "select")) return std::nullopt;
  ++i;
  if (isWord(i, "distinct")) {
    shape.readOnly = true;
    ++i;
  } else if (isWord(i, "all")) {
    ++i;
  }
  if (isWord(i, "top") && i + 1 < toks.size() && toks[i + 1].kind == Token::Number) i += 2;

  // Items up to the "from" at depth 0.
  std::vector<std::pair<size_t, size_t>> ranges;  // [begin, end) per item
  size_t itemStart = i;
  int depth = 0;
  std::vector<bool> subSelect;  // per open parenthesis: does a sub-select start there
  for (; i < toks.size(); ++i) {
    if (isPunct(i, '(')) {
      ++depth;
      subSelect.push_back(isWord(i + 1, "select"));
    } else if (isPunct(i, ')')) {
      --depth;
      if (!subSelect.empty()) subSelect.pop_back();
    } else if (isAggregateCall(i) && std::find(subSelect.begin(), subSelect.end(), true) == subSelect.end()) {
      shape.readOnly = true;
    } else if (depth == 0 && isPunct(i, ',')) {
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
  // The clauses after the table, outside parentheses: grouping makes the rows read-only.
  depth = 0;
  for (; i < toks.size(); ++i) {
    if (isPunct(i, '(')) ++depth;
    else if (isPunct(i, ')')) --depth;
    else if (depth == 0 && (isWord(i, "group") || isWord(i, "having"))) shape.readOnly = true;
    else if (depth == 0 && isWord(i, "union")) return std::nullopt;
  }
  return shape;
}

QStringList SplitSqlStatements(const QString& script) {
  QStringList out;
  int start = -1;  // first solid token of the statement being read
  int end = 0;     // end of its last solid token
  const std::vector<Token> toks = Tokenize(script);
  const std::vector<bool> ends = StatementEnds(script, toks);
  for (size_t i = 0; i < toks.size(); ++i) {
    const Token& t = toks[i];
    if (ends[i]) {
      if (start >= 0) out << script.mid(start, end - start);
      start = -1;
    } else if (IsSolid(t)) {
      if (start < 0) start = t.start;
      end = t.start + t.length;
    }
  }
  if (start >= 0) out << script.mid(start, end - start);
  return out;
}

namespace {
// The reading of FindStatementBranches: the solid tokens of the text with their parentheses
// matched, read as nested ranges of compound selects.
class BranchReader {
 public:
  explicit BranchReader(const QString& sql) : sql_(sql) {
    for (const Token& t : Tokenize(sql))
      if (IsSolid(t)) toks_.push_back(t);
    // A closing ";" ends the statement: a condition put after it would start a second one.
    if (!toks_.empty() && IsPunct(toks_.size() - 1, ';')) toks_.pop_back();
    result_.end = toks_.empty() ? 0 : toks_.back().start + toks_.back().length;
    // An unmatched "(" reaches to the end, an unmatched ")" closes nothing: such a text is the
    // engine's to refuse, and is read here only as far as it goes.
    match_.assign(toks_.size(), toks_.size());
    std::vector<size_t> open;
    for (size_t i = 0; i < toks_.size(); ++i) {
      if (IsPunct(i, '(')) {
        open.push_back(i);
      } else if (IsPunct(i, ')') && !open.empty()) {
        match_[open.back()] = i;
        open.pop_back();
      }
    }
  }

  StatementBranches Read() {
    Range(0, toks_.size(), true);
    // Each branch reaches to the next compound operator, or to the statement's order part.
    const int last = result_.order >= 0 ? result_.order : result_.end;
    std::sort(operators_.begin(), operators_.end());
    for (StatementBranch& b : result_.branches) {
      const auto next = std::lower_bound(operators_.begin(), operators_.end(), b.insert);
      b.stop = next == operators_.end() ? last : *next;
      if (b.stop < b.insert) b.stop = b.insert;
    }
    return result_;
  }

 private:
  bool IsPunct(size_t i, char c) const {
    return i < toks_.size() && toks_[i].kind == Token::Punct && sql_[toks_[i].start] == QLatin1Char(c);
  }
  bool IsWord(size_t i, const char* w) const {
    return i < toks_.size() && toks_[i].kind == Token::Word &&
           QStringView(sql_).mid(toks_[i].start, toks_[i].length).compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
  }
  // The token after the parenthesis at i closes, or i + 1 for any other token.
  size_t Skip(size_t i) const { return IsPunct(i, '(') ? match_[i] + 1 : i + 1; }
  size_t StartOf(size_t i) const { return i < toks_.size() ? size_t(toks_[i].start) : size_t(result_.end); }

  // GROUP BY, HAVING, WINDOW name AS (: what follows the rows a condition picks.
  bool IsGroupClause(size_t i) const {
    return (IsWord(i, "group") && IsWord(i + 1, "by")) || IsWord(i, "having") ||
           (IsWord(i, "window") && i + 3 < toks_.size() &&
            (toks_[i + 1].kind == Token::Word || toks_[i + 1].kind == Token::Quoted) && IsWord(i + 2, "as") &&
            IsPunct(i + 3, '('));
  }
  // ORDER BY, LIMIT, OFFSET, FETCH FIRST/NEXT, FOR UPDATE/SHARE/NO KEY/KEY SHARE: what orders or
  // cuts the rows of a whole compound.
  bool IsOrderClause(size_t i) const {
    return (IsWord(i, "order") && IsWord(i + 1, "by")) || IsWord(i, "limit") || IsWord(i, "offset") ||
           (IsWord(i, "fetch") && (IsWord(i + 1, "first") || IsWord(i + 1, "next"))) ||
           (IsWord(i, "for") &&
            (IsWord(i + 1, "update") || IsWord(i + 1, "share") || IsWord(i + 1, "no") || IsWord(i + 1, "key")));
  }
  bool IsCompoundOperator(size_t i) const { return IsWord(i, "union") || IsWord(i, "intersect") || IsWord(i, "except"); }

  // The tokens [b, e): operands joined by compound operators, the last with the order part.
  void Range(size_t b, size_t e, bool top) {
    std::vector<std::pair<size_t, size_t>> operands;
    size_t s = b;
    for (size_t i = b; i < e; i = Skip(i)) {
      if (!IsCompoundOperator(i)) continue;
      operands.push_back({s, i});
      operators_.push_back(toks_[i].start);
      s = i + 1;
      if (IsWord(s, "all") || IsWord(s, "distinct")) ++s;
      i = s - 1;
    }
    size_t last = e;
    for (size_t i = s; i < e; i = Skip(i))
      if (IsOrderClause(i)) {
        last = i;
        break;
      }
    if (top && last < e) result_.order = toks_[last].start;
    operands.push_back({s, last});
    for (const auto& [ob, oe] : operands) {
      if (ob >= oe) continue;  // an operator without its select: the engine's to refuse
      if (IsPunct(ob, '(') && match_[ob] == oe - 1) Range(ob + 1, oe - 1, false);
      else Leaf(ob, oe);
    }
  }

  void Leaf(size_t b, size_t e) {
    StatementBranch branch;
    branch.start = toks_[b].start;
    size_t insert = e;
    for (size_t i = b; i < e; i = Skip(i)) {
      if (IsGroupClause(i) || IsOrderClause(i)) {
        insert = i;
        break;
      }
      if (branch.where < 0 && IsWord(i, "where")) branch.where = toks_[i].start;
    }
    branch.insert = int(StartOf(insert));
    result_.branches.push_back(branch);
  }

  const QString& sql_;
  std::vector<Token> toks_;
  std::vector<size_t> match_;  // per "(": its ")", or the token count
  std::vector<int> operators_;  // the starts of the compound operators, in text order
  StatementBranches result_;
};
}  // namespace

StatementBranches FindStatementBranches(const QString& sql) { return BranchReader(sql).Read(); }
