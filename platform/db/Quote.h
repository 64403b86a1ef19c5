#pragma once
// The one routine through which every text value reaches SQL, and the number
// formatters for values that are spliced as bare numbers.
#include <QString>

// 'text' with every single quote doubled, so a typed value can never end the literal.
QString QuotedStr(const QString& text);
// Where a LIKE condition lets the text stand in the value.
enum class LikeMatch { Anywhere, Start, End, Whole };
// The condition that column holds text where match says, every character of text standing for
// itself:
//   column like '%<text>%' escape '\'      (Anywhere; Start 'text%', End '%text', Whole 'text')
// with %, _ and \ in text escaped by \ and the pattern quoted through QuotedStr. The escape is
// always said: PostgreSQL takes \ as LIKE's escape unless told otherwise, SQLite has none, so
// without it a value with a \ finds different rows on the two engines. Letters match without
// regard to case, every alphabet alike on both engines (PostgreSQL's citext; on SQLite the
// connection's own like(), see SqliteCaseFold.h).
QString LikeCondition(const QString& column, const QString& text, LikeMatch match);
QString ContainsCondition(const QString& column, const QString& text);
// A number as SQL literal text, formatted from the number itself ("12.5", "-3", "0").
QString SqlFloat(double value);
QString SqlInt(qint64 value);

// A plain SQL identifier: a letter or underscore, then letters, digits and
// underscores (at most 63 characters). Names that reach SQL or a command line
// without quoting (database names) must be such identifiers.
bool IsPlainIdentifier(const QString& name);

// A caption that can stand as an unquoted column alias ("select ghdw as 供货单位") on both
// engines: letters, digits, underscores and Chinese characters, not starting with a digit,
// not an SQL keyword of either engine (compared without regard to case), and at most 63
// bytes in UTF-8, beyond which PostgreSQL would cut the alias short.
bool IsValidCaption(const QString& caption);
