#pragma once
// Where a condition goes in a report statement: the selects whose rows the statement returns.
#include <QString>
#include <vector>

// Every select of a statement whose rows it returns, in text order, with where a condition on
// those rows goes: one for a plain select, one for each side of a union, intersect or except
// (any number of them, a side in parentheses read inside them). Sub-selects, with queries and
// literals, quoted names and comments are no branches. Positions are offsets into the text.
struct StatementBranch {
  int start = 0;   // its first token (after a compound operator and opening parentheses)
  int where = -1;  // its own WHERE, or -1
  // Where the condition goes: its GROUP BY, HAVING or WINDOW (inside parentheses also its ORDER
  // BY, LIMIT, OFFSET, FETCH or FOR), else where the text after it begins.
  int insert = 0;
  // Where the text after it begins: the next branch's compound operator, the statement's order
  // part, or the end.
  int stop = 0;
};
struct StatementBranches {
  std::vector<StatementBranch> branches;  // empty for a text without tokens
  int order = -1;  // the statement's own ORDER BY, LIMIT, OFFSET, FETCH or FOR, or -1
  int end = 0;     // the end of its last token, a closing ";" (and what follows it) left out
};
StatementBranches FindStatementBranches(const QString& sql);
