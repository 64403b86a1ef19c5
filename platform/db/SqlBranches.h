#pragma once
// Where a condition on the weighing records goes in a report statement.
#include <QString>
#include <vector>

#include "platform/db/DbEngine.h"

// The places of a statement where a condition on the records it reports goes, in text order,
// with the text between them. A select whose rows the statement returns takes it (one for a
// plain select, one for each side of a union or intersect, a side in parentheses read inside
// them) when it reads the records table (dict_czjl) itself or reads no derived table or with
// query; else the one select inside it that reads the records table (a derived table's, a with
// query's) takes it, once however many branches read it. The sides an EXCEPT takes away are
// kept as written (the rows of an except are its first side's). Literals, quoted names and
// comments are read as the engine reads them (both engines' rules for DbEngine::None).
// Positions are offsets into the text.
struct StatementBranch {
  int start = 0;   // its select's first token (after a compound operator and opening parentheses)
  int where = -1;  // its own WHERE, or -1
  // Where the condition goes: its GROUP BY, HAVING or WINDOW (inside parentheses also its ORDER
  // BY, LIMIT, OFFSET, FETCH or FOR), else where the text after it begins.
  int insert = 0;
  // Where the text after it begins: the next place's select, the statement's order part, or the end.
  int stop = 0;
  bool filtered = true;  // false: a side an EXCEPT takes away, kept as written
};
struct StatementBranches {
  std::vector<StatementBranch> branches;  // empty for a text without tokens
  int order = -1;  // the statement's own ORDER BY, LIMIT, OFFSET, FETCH or FOR, or -1
  int end = 0;     // the end of its last token, a closing ";" (and what follows it) left out
  // Whether a condition has a place: false when a select returns rows of a derived table or with
  // query and not one select inside reads the records table (none, or several apart).
  bool filterable = true;
};
StatementBranches FindStatementBranches(const QString& sql, DbEngine engine = DbEngine::None);
