#pragma once
// The size rule of a report statement: what no cancel can stop must not start.
#include <QString>
#include <vector>

#include "platform/db/DbEngine.h"

namespace sqltext {
struct Token;
}

// The longest text or blob a value of a report statement may hold on SQLite (the report
// connection's length limit, 4 MiB): far beyond any report's cell, small enough that a text
// that doubles fails at once. The report check takes a text it cannot measure (a column, an
// aggregate) to be this long.
constexpr int kReportTextLimitBytes = 4 * 1024 * 1024;

// A call that would build a text beyond 100,000 characters, by a width written in the text
// (lpad, rpad, repeat, printf, format; nested ones multiply, all of a statement add up), is
// refused with a DbError, before it runs: such a text only stalls the engine. So is a call that
// matches a text against another with more than 100,000,000 comparisons.
void RequireReportSizes(const QString& sql, DbEngine engine);
// The same on the text's tokens as the engine reads them, blanks and comments left out, for a
// caller that has cut them already.
void RequireReportSizes(const QString& sql, const std::vector<sqltext::Token>& solid, DbEngine engine);
