#pragma once
// The one step that adapts the system's SQL text to the engine it runs on.
// The statements were written for engines that know "select top N" and treat
// left()/right() as functions; everything else is passed as written.
#include <QString>
#include <QStringList>
#include <vector>

#include "platform/db/DbEngine.h"
#include "platform/db/SqlBranches.h"
#include "platform/db/SqlSizeBudget.h"


// "select [distinct] top N ..." and "select [distinct] top (N) ..." become
// "select [distinct] ... limit N": the limit goes at the end of that select's own
// statement, or before the closing parenthesis of its sub-select. A top on the level of
// a union (intersect, except) is refused with a DbError, because a limit there would
// limit the whole compound select. A second top right after the first is left as
// written, so that adapting a text twice changes nothing. On SQLite, calls of left( and right( are quoted as
// function names, because SQLite reads LEFT and RIGHT as join words. String literals,
// quoted names and comments are never touched.
QString AdaptSql(const QString& sql, DbEngine engine);

// One call runs one statement on either engine (SQLite would run the first of several
// and drop the rest, PostgreSQL would run them all). Throws DbError when the text holds
// anything after its statement other than blanks, comments and one semicolon, or holds a
// NUL character (both engines stop reading there). A trigger body (begin ... end) and a
// dollar-quoted string belong to their statement.
void RequireSingleStatement(const QString& sql);

// A statement that only reads is a query: its first word, after blanks, comments and opening
// parentheses, is select, with or values. Throws DbError, naming the word it found,
// otherwise (pragma, copy, explain, call, do, a write...). The engine checks the statement
// itself as well; this check names the reason in the program's words.
void RequireQueryStatement(const QString& sql);


// Whether a report statement may call the function of this name (lower case on SQLite; on
// PostgreSQL as the server resolves it): aggregates and window functions, conditional, text,
// number and date functions, type names, and the program's own left and right on SQLite; on
// PostgreSQL also array and JSON builders, text splitting, character codes and hashes, on
// SQLite typeof, unicode, hex and the JSON builders. Never one of IsReachingFunction.
bool IsReportFunction(const QString& name, DbEngine engine);
// The functions that run a text as a statement or reach beyond the database (another server,
// a program or a file): crosstab and connectby, the dblink family, query_to_xml and kin,
// postgres_fdw's connections, large-object import and export, the server-file functions
// (adminpack's too), SQLite's load_extension. Refused by name on every role.
bool IsReachingFunction(const QString& name);
// A report statement calls nothing else. Every name before an opening parenthesis (after
// blanks and comments) is taken as a call, bare, quoted or schema-qualified (only pg_catalog,
// on PostgreSQL), unless it is a keyword that opens a parenthesis without calling (in, exists,
// over, filter, values...), a type or alias after "as" or "::", or a with query's name with its
// column list in a with list. A record-returning call with its column definitions
// ("f(...) as (a text)"), a call in "rows from (...)" and a lateral call are calls like any
// other. Throws DbError "报表语句不能调用函数 <name>" for the first other call. The
// text is read as the engine reads it ("[" and "`" are punctuation on PostgreSQL).
// Then the size rule (RequireReportSizes).
void RequireReportFunctions(const QString& sql, DbEngine engine);

// Whether the text ends in a -- comment, which would swallow what is put after it on its line.
bool EndsInLineComment(const QString& sql);


// The words of a statement with their letters a to z in capitals; literals, quoted names and
// comments as written.
QString UpperSqlWords(const QString& sql);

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
  // distinct, group by, having or an aggregate among the items: a result row may
  // stand for several table rows, so the rows cannot be written back.
  bool readOnly = false;
};
// Nothing when the statement is no select over a single table (joins, unions, sub-selects in from).
std::optional<SelectShape> ParseSingleTableSelect(const QString& sql);

// A script cut into its statements at the semicolons that stand outside literals,
// quoted names, comments and trigger bodies; blank statements are dropped.
QStringList SplitSqlStatements(const QString& script);
