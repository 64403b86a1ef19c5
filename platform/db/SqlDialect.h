#pragma once
// The one step that adapts the system's SQL text to the engine it runs on.
// The statements were written for engines that know "select top N" and treat
// left()/right() as functions; everything else is passed as written.
#include <QString>
#include <QStringList>

enum class DbEngine { None, Sqlite, Postgres };

// "select [distinct] top N ..." becomes "select [distinct] ... limit N" (inside a
// parenthesised sub-select the limit goes before its closing parenthesis, otherwise at
// the end of its own statement, before a trailing comment or semicolon);
// on SQLite, calls of left( and right( are quoted as function names, because
// SQLite reads LEFT and RIGHT as join words. String literals, quoted names and
// comments are never touched.
QString AdaptSql(const QString& sql, DbEngine engine);

#include <optional>
#include <vector>

// The shape of a select over one table, as far as the dataset's write-through
// needs it: which result field is which column of which table.
struct SelectItem {
  bool star = false;    // "*" or "t.*"
  QString qualifier;    // "t" of "t.col"
  QString column;       // a plain column reference; empty for an expression
  QString alias;        // the name after "as" (or the bare alias), else empty
};
struct SelectShape {
  QString table;
  QString tableAlias;
  std::vector<SelectItem> items;
};
// Nothing when the statement is no select over a single table (joins, unions, sub-selects in from).
std::optional<SelectShape> ParseSingleTableSelect(const QString& sql);

// A script cut into its statements at the semicolons that stand outside literals,
// quoted names and comments; blank statements are dropped.
QStringList SplitSqlStatements(const QString& script);
