/*
 * Builds SQL text from values: quoted string literals, LIKE conditions in which every character of
 * the text matches only itself, and number literals. It also checks that a name or caption may
 * appear unquoted. Every string literal, LIKE patterns included, passes through QuotedStr after
 * any escaping of its own. Captions are checked against a fixed keyword set that is built once, on
 * first use.
 */
#include "platform/db/Quote.h"

#include <QRegularExpression>
#include <QSet>
#include <cmath>

QString QuotedStr(const QString& text) {
  QString out;
  out.reserve(text.size() + 2);
  out += QLatin1Char('\'');
  for (QChar c : text) {
    // Only the quote is doubled and backslashes pass unchanged, so O'Neil becomes 'O''Neil'.
    if (c == QLatin1Char('\'')) out += QLatin1Char('\'');
    out += c;
  }
  out += QLatin1Char('\'');
  return out;
}

QString LikeCondition(const QString& column, const QString& text, LikeMatch match) {
  QString pattern;
  pattern.reserve(text.size() + 8);
  // Anywhere and End get a leading wildcard, Anywhere and Start a trailing one, and Whole gets
  // neither.
  if (match == LikeMatch::Anywhere || match == LikeMatch::End) pattern += QLatin1Char('%');
  for (QChar c : text) {
    // Escaping comes before quoting, so the backslashes stay in the literal: column name, text 50%
    // and Start give name like '50\%%' escape '\'.
    if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\')) pattern += QLatin1Char('\\');
    pattern += c;
  }
  if (match == LikeMatch::Anywhere || match == LikeMatch::Start) pattern += QLatin1Char('%');
  return column + QStringLiteral(" like ") + QuotedStr(pattern) + QStringLiteral(" escape '\\'");
}

QString ContainsCondition(const QString& column, const QString& text) {
  return LikeCondition(column, text, LikeMatch::Anywhere);
}

QString SqlFloat(double value) {
  // Infinity and NaN have no SQL literal, so they are written as 0.
  if (!std::isfinite(value)) return QStringLiteral("0");
  // 15 significant digits, no exponent clutter for ordinary weights and amounts.
  QString s = QString::number(value, 'g', 15);
  // Negative zero would print as -0 and is written as 0 instead.
  if (s == QLatin1String("-0")) s = QStringLiteral("0");
  return s;
}

QString SqlInt(qint64 value) { return QString::number(value); }

bool IsPlainIdentifier(const QString& name) {
  // The pattern is compiled once; one leading character plus at most 62 more caps a name at 63
  // characters.
  static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
  return re.match(name).hasMatch();
}

namespace {

// The key words of SQLite and the reserved words of PostgreSQL, and the "top" of the
// statements the dialect step rewrites. Not every one of them breaks an alias on both
// engines, but a caption that reads as SQL is refused alike on both.
const QSet<QString>& SqlKeywords() {
  // Built on the first call only; every entry is lower case to match the lower-cased lookup in
  // IsValidCaption.
  static const QSet<QString> words = [] {
    const char* const list[] = {
        // SQLite
        "abort", "action", "add", "after", "all", "alter", "always", "analyze", "and", "as", "asc", "attach",
        "autoincrement", "before", "begin", "between", "by", "cascade", "case", "cast", "check", "collate",
        "column", "commit", "conflict", "constraint", "create", "cross", "current", "current_date",
        "current_time", "current_timestamp", "database", "default", "deferrable", "deferred", "delete",
        "desc", "detach", "distinct", "do", "drop", "each", "else", "end", "escape", "except", "exclude",
        "exclusive", "exists", "explain", "fail", "filter", "first", "following", "for", "foreign", "from",
        "full", "generated", "glob", "group", "groups", "having", "if", "ignore", "immediate", "in", "index",
        "indexed", "initially", "inner", "insert", "instead", "intersect", "into", "is", "isnull", "join",
        "key", "last", "left", "like", "limit", "match", "materialized", "natural", "no", "not", "nothing",
        "notnull", "null", "nulls", "of", "offset", "on", "or", "order", "others", "outer", "over",
        "partition", "plan", "pragma", "preceding", "primary", "query", "raise", "range", "recursive",
        "references", "regexp", "reindex", "release", "rename", "replace", "restrict", "returning", "right",
        "rollback", "row", "rows", "savepoint", "select", "set", "table", "temp", "temporary", "then", "ties",
        "to", "transaction", "trigger", "unbounded", "union", "unique", "update", "using", "vacuum", "values",
        "view", "virtual", "when", "where", "window", "with", "without",
        // PostgreSQL reserved words not listed above
        "analyse", "any", "array", "asymmetric", "authorization", "binary", "both", "collation",
        "concurrently", "current_catalog", "current_role", "current_schema", "current_user", "false", "fetch",
        "freeze", "grant", "ilike", "lateral", "leading", "localtime", "localtimestamp", "only", "overlaps",
        "placing", "session_user", "similar", "some", "symmetric", "tablesample", "trailing", "true", "user",
        "variadic", "verbose",
        // the row limit the dialect step rewrites
        "top"};
    QSet<QString> s;
    for (const char* w : list) s.insert(QString::fromLatin1(w));
    return s;
  }();
  return words;
}

bool IsChineseCharacter(char32_t c) {
  return (c >= 0x4E00 && c <= 0x9FFF)       // CJK unified ideographs
         || (c >= 0x3400 && c <= 0x4DBF)    // extension A
         || (c >= 0x20000 && c <= 0x2EBEF)  // extensions B to F
         || (c >= 0xF900 && c <= 0xFAFF);   // compatibility ideographs
}

}  // namespace

bool IsValidCaption(const QString& caption) {
  // The limit counts UTF-8 bytes, where a Chinese character takes 3: a caption of 21 such
  // characters is 63 bytes and passes, while 22 characters make 66 bytes and fail.
  if (caption.isEmpty() || caption.toUtf8().size() > 63) return false;
  // Code points rather than UTF-16 units, so an ideograph above U+FFFF (extensions B to F) is
  // tested as one character rather than as two surrogates.
  const auto points = caption.toUcs4();
  for (int i = 0; i < points.size(); ++i) {
    const char32_t c = points[i];
    const bool asciiLetter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    const bool digit = c >= '0' && c <= '9';
    // A leading digit is refused, so 1abc fails while abc1 passes.
    if (digit && i == 0) return false;
    if (!asciiLetter && !digit && c != '_' && !IsChineseCharacter(c)) return false;
  }
  // The keyword test comes last and ignores case, so Select is refused just as select is.
  return !SqlKeywords().contains(caption.toLower());
}
