#include "platform/db/SqlDialect.h"

#include "platform/db/DbError.h"
#include "platform/db/SqlTokens.h"

#include <QSet>
#include <algorithm>
#include <vector>

using sqltext::AsciiLower;
using sqltext::IsSolid;
using sqltext::IsWordChar;
using sqltext::QuotedName;
using sqltext::StatementEnds;
using sqltext::Token;
using sqltext::Tokenize;

namespace {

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
    return i < toks.size() && sqltext::IsWordToken(sql, toks[i], w);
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

void RequireReportFunctions(const QString& sql, DbEngine engine) {
  const bool server = engine == DbEngine::Postgres;
  const std::vector<Token> toks = sqltext::SolidTokens(sql, sqltext::RulesOf(engine));
  const sqltext::SolidReader tr{sql, toks};
  const int count = tr.Count();
  auto refuse = [](const QString& name) {
    throw DbError(QStringLiteral("报表语句不能调用函数 %1，未执行").arg(name.left(60)));
  };
  // The column lists of with queries: only there does a name before a parenthesis call
  // nothing; the same shape elsewhere (a record-returning call with its column definitions,
  // "f(...) as (a text)") is a call.
  const std::vector<int> closing = sqltext::MatchParentheses(sql, toks);
  std::vector<bool> withColumns(size_t(count), false);
  for (const sqltext::WithQuery& q : sqltext::WithQueries(sql, toks, closing))
    if (q.columns >= 0) withColumns[size_t(q.columns)] = true;

  for (int i = 1; i < count; ++i) {
    if (!tr.IsPunct(i, '(')) continue;
    if (withColumns[size_t(i)]) continue;
    int j = i - 1;
    // A number is never called; one that runs into a name ("0pg_sleep") is refused by its text.
    if (toks[j].kind == Token::Number) refuse(tr.Text(j));
    // U&"name" UESCAPE 'c' (: the name before the escape clause.
    QChar escape = QLatin1Char('\\');
    if (toks[j].kind == Token::Literal && tr.IsWord(j - 1, "uescape") && j >= 2 && toks[j - 2].kind == Token::Quoted) {
      const QString lit = tr.Text(j);
      if (lit.size() == 3) escape = lit[1];
      j -= 2;
    }
    if (toks[j].kind != Token::Word && toks[j].kind != Token::Quoted) continue;
    if (j > 0 && toks[j - 1].kind == Token::Number && toks[j - 1].start + toks[j - 1].length == toks[j].start)
      refuse(tr.Text(j - 1) + tr.Text(j));
    if (toks[j].kind == Token::Word && IsKeywordBeforeParenthesis(AsciiLower(tr.Text(j)))) continue;
    // The whole name: schema.name, catalog.schema.name.
    QStringList parts;
    int first = j;
    for (;;) {
      const bool quoted = toks[first].kind == Token::Quoted;
      parts.prepend(quoted ? QuotedName(tr.Text(first), escape) : AsciiLower(tr.Text(first)));
      if (!tr.IsPunct(first - 1, '.') || first < 2 ||
          (toks[first - 2].kind != Token::Word && toks[first - 2].kind != Token::Quoted))
        break;
      first -= 2;
    }
    // A type with its modifiers after "::" or "as" (cast(x as numeric(18,4))), and an alias with
    // its column names (from t as x(a, b)): no call.
    if ((tr.IsPunct(first - 1, ':') && tr.IsPunct(first - 2, ':')) || tr.IsWord(first - 1, "as")) continue;
    const QString name = parts.last();
    const QString lookup = server ? name : name.toLower();
    const bool qualifiedOk = parts.size() == 1 || (server && parts.size() == 2 && parts.first() == QLatin1String("pg_catalog"));
    if (!qualifiedOk || !IsReportFunction(lookup, engine)) refuse(parts.join(QLatin1Char('.')));
  }
  RequireReportSizes(sql, toks, engine);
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
  const std::vector<Token> toks = sqltext::SolidTokens(sql);
  auto text = [&](size_t i) { return i < toks.size() ? sql.mid(toks[i].start, toks[i].length) : QString(); };
  auto isWord = [&](size_t i, const char* w) {
    return i < toks.size() && sqltext::IsWordToken(sql, toks[i], w);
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
