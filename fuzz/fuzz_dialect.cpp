// The SQL dialect step: on both engines it never changes a string literal, a quoted name
// or a comment, running it twice gives what running it once gave, and adapting a script
// gives the statements that adapting each of its statements gives. It refuses (DbError)
// only a text with a top and a union, intersect or except, and then one of its
// statements is refused too. The statement
// splitter, the select-shape reader and the report check take any text.
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <optional>

#include "FuzzCheck.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlDialect.h"

using fuzz::Shown;

namespace {

// The pieces of SQL text that the dialect step must leave alone, found by the lexical
// rules of the engines: 'literals' (a doubled quote inside), E'literals' (a backslash takes
// the next character), U&'literals', $tag$ dollar-quoted strings $tag$ (the server's; a tag
// starts with a letter or '_', "$$" has none), "names", U&"names", [names], `names`,
// -- comments to a line feed or carriage return and /* comments */, which nest.
// Unterminated ones run to the end. A '$' inside a word or after a number's digits starts
// nothing; E and U& open a literal only as a word of their own (the loop below is at the
// start of a token, so a word never ends in them here).
struct Protected {
  QStringList literals;
  QStringList names;
  QStringList comments;
};

bool IsWordStart(QChar c) { return c.isLetter() || c == QLatin1Char('_') || c.unicode() > 127; }
bool IsWordChar(QChar c) {
  return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c.unicode() > 127;
}

// The length of a dollar-quote tag ("$$" or "$name$") at s[i], else 0.
int DollarTag(const QString& s, int i) {
  const int n = int(s.size());
  int j = i + 1;
  if (j < n && (s.at(j).isLetter() || s.at(j) == QLatin1Char('_'))) {
    while (j < n && (s.at(j).isLetterOrNumber() || s.at(j) == QLatin1Char('_'))) ++j;
  }
  return j < n && s.at(j) == QLatin1Char('$') ? j + 1 - i : 0;
}

// Past the literal whose quote is at s[i].
int PastLiteral(const QString& s, int i, bool backslash) {
  const int n = int(s.size());
  ++i;
  while (i < n) {
    if (backslash && s.at(i) == QLatin1Char('\\')) {
      i = qMin(n, i + 2);
    } else if (s.at(i) == QLatin1Char('\'')) {
      if (i + 1 < n && s.at(i + 1) == QLatin1Char('\'')) {
        i += 2;
        continue;
      }
      return i + 1;
    } else {
      ++i;
    }
  }
  return n;
}

Protected Scan(const QString& s) {
  Protected p;
  const int n = int(s.size());
  int i = 0;
  while (i < n) {
    const QChar c = s.at(i);
    const int start = i;
    if (c == QLatin1Char('\'')) {
      i = PastLiteral(s, i, false);
      p.literals << s.mid(start, i - start);
    } else if ((c == QLatin1Char('E') || c == QLatin1Char('e')) && i + 1 < n &&
               s.at(i + 1) == QLatin1Char('\'')) {
      i = PastLiteral(s, i + 1, true);
      p.literals << s.mid(start, i - start);
    } else if ((c == QLatin1Char('U') || c == QLatin1Char('u')) && i + 2 < n &&
               s.at(i + 1) == QLatin1Char('&') && s.at(i + 2) == QLatin1Char('\'')) {
      i = PastLiteral(s, i + 2, false);
      p.literals << s.mid(start, i - start);
    } else if ((c == QLatin1Char('U') || c == QLatin1Char('u')) && i + 2 < n &&
               s.at(i + 1) == QLatin1Char('&') && s.at(i + 2) == QLatin1Char('"')) {
      i += 3;
      while (i < n && s.at(i) != QLatin1Char('"')) ++i;
      if (i < n) ++i;
      p.names << s.mid(start, i - start);
    } else if (c == QLatin1Char('$') && DollarTag(s, i) > 0) {
      const int tag = DollarTag(s, i);
      const int close = int(s.indexOf(s.mid(i, tag), i + tag));
      i = close < 0 ? n : close + tag;
      p.literals << s.mid(start, i - start);
    } else if (IsWordStart(c)) {
      while (i < n && IsWordChar(s.at(i))) ++i;
    } else if (c.isDigit()) {
      while (i < n && (s.at(i).isLetterOrNumber() || s.at(i) == QLatin1Char('.'))) ++i;
    } else if (c == QLatin1Char('"') || c == QLatin1Char('[') || c == QLatin1Char('`')) {
      const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
      ++i;
      while (i < n && s.at(i) != close) ++i;
      if (i < n) ++i;
      p.names << s.mid(start, i - start);
    } else if (c == QLatin1Char('-') && i + 1 < n && s.at(i + 1) == QLatin1Char('-')) {
      while (i < n && s.at(i) != QLatin1Char('\n') && s.at(i) != QLatin1Char('\r')) ++i;
      p.comments << s.mid(start, i - start);
    } else if (c == QLatin1Char('/') && i + 1 < n && s.at(i + 1) == QLatin1Char('*')) {
      int depth = 0;
      do {
        if (s.mid(i, 2) == QLatin1String("/*")) {
          ++depth;
          i += 2;
        } else if (s.mid(i, 2) == QLatin1String("*/")) {
          --depth;
          i += 2;
        } else {
          ++i;
        }
      } while (i < n && depth > 0);
      p.comments << s.mid(start, i - start);
    } else {
      ++i;
    }
  }
  return p;
}

Protected Sorted(Protected p) {
  p.literals.sort();
  p.names.sort();
  p.comments.sort();
  return p;
}

// The function names that the SQLite step quotes.
QStringList WithoutQuotedFunctions(QStringList names) {
  names.removeAll(QStringLiteral("\"left\""));
  names.removeAll(QStringLiteral("\"right\""));
  return names;
}

// The adapted text, or nothing when the step refuses it.
std::optional<QString> Adapt(const QString& sql, DbEngine engine) {
  try {
    return AdaptSql(sql, engine);
  } catch (const DbError&) {
    return std::nullopt;
  }
}

bool HasWord(const QString& sql, const char* word) { return sql.contains(QLatin1String(word), Qt::CaseInsensitive); }

// statements: SplitSqlStatements(sql), cut once for every check.
void CheckEngine(const QString& sql, const QStringList& statements, DbEngine engine) {
  const std::optional<QString> adapted = Adapt(sql, engine);
  if (!adapted) {
    FUZZ_CHECK(HasWord(sql, "top") && (HasWord(sql, "union") || HasWord(sql, "intersect") || HasWord(sql, "except")),
               QStringLiteral("refused without a top in a compound select: ") + Shown(sql));
    bool statement_refused = false;
    for (const QString& statement : statements) statement_refused |= !Adapt(statement, engine);
    FUZZ_CHECK(statement_refused, QStringLiteral("refused, but none of its statements is: ") + Shown(sql));
    return;
  }
  const QString out = *adapted;
  const auto context = [&]() { return Shown(sql) + QStringLiteral("\n -> ") + Shown(out); };
  // The expression of a top (...) moves to the limit with the literals, names and
  // comments it holds: they are compared as collections, not in their order.
  const Protected before = Sorted(Scan(sql));
  const Protected after = Sorted(Scan(out));
  FUZZ_CHECK(after.literals == before.literals, QStringLiteral("literal changed: ") + context());
  FUZZ_CHECK(after.comments == before.comments, QStringLiteral("comment changed: ") + context());
  if (engine == DbEngine::Sqlite) {
    FUZZ_CHECK(WithoutQuotedFunctions(after.names) == WithoutQuotedFunctions(before.names),
               QStringLiteral("quoted name changed: ") + context());
  } else {
    FUZZ_CHECK(after.names == before.names, QStringLiteral("quoted name changed: ") + context());
  }

  const std::optional<QString> again = Adapt(out, engine);
  FUZZ_CHECK(again == out, QStringLiteral("not idempotent: ") + context() + QStringLiteral("\n -> ") +
                               (again ? Shown(*again) : QStringLiteral("refused")));

  const bool may_change = sql.contains(QLatin1String("top"), Qt::CaseInsensitive) ||
                          (engine == DbEngine::Sqlite && (sql.contains(QLatin1String("left"), Qt::CaseInsensitive) ||
                                                          sql.contains(QLatin1String("right"), Qt::CaseInsensitive)));
  FUZZ_CHECK(may_change || out == sql, QStringLiteral("changed without cause: ") + context());

  // Each statement keeps its own limit.
  QStringList each;
  for (const QString& statement : statements) {
    const std::optional<QString> one = Adapt(statement, engine);
    FUZZ_CHECK(one.has_value(), QStringLiteral("a statement refused alone: ") + Shown(statement) +
                                    QStringLiteral(" of ") + Shown(sql));
    each << *one;
  }
  const QStringList whole = SplitSqlStatements(out);
  FUZZ_CHECK(whole == each, QStringLiteral("statements differ: ") + context() + QStringLiteral("\n each: ") +
                                Shown(each.join(QStringLiteral(" | "))));
}

void CheckSplit(const QString& sql, const QStringList& statements) {
  QStringList literals;
  for (const QString& s : statements) {
    // Not blanks alone (ASCII blanks: a no-break space is part of a name to both engines).
    FUZZ_CHECK(std::any_of(s.begin(), s.end(), [](QChar c) { return c.unicode() > 127 || !c.isSpace(); }), Shown(sql));
    FUZZ_CHECK(sql.contains(s), Shown(sql) + QStringLiteral(" gave ") + Shown(s));
    FUZZ_CHECK(SplitSqlStatements(s) == QStringList{s}, Shown(sql) + QStringLiteral(" gave ") + Shown(s));
    literals += Scan(s).literals;
  }
  FUZZ_CHECK(literals == Scan(sql).literals, QStringLiteral("a literal was cut: ") + Shown(sql));
}

// The report check refuses with a DbError or passes, on any text; upper-casing the words keeps
// every literal, quoted name and comment; each clause found is its keyword; the branches of a
// statement are pieces of it in order.
void CheckReportText(const QString& sql) {
  for (const DbEngine engine : {DbEngine::Sqlite, DbEngine::Postgres}) {
    try {
      RequireReportFunctions(sql, engine);
    } catch (const DbError&) {
      // refused: what the check is for
    }
  }
  const QString upper = UpperSqlWords(sql);
  FUZZ_CHECK(upper.size() == sql.size(), Shown(sql));
  const Protected before = Scan(sql), after = Scan(upper);
  FUZZ_CHECK(after.literals == before.literals && after.names == before.names && after.comments == before.comments,
             QStringLiteral("upper-casing changed a literal, name or comment: ") + Shown(sql));
  const auto at = [&](int pos, const char* word) {
    return pos < 0 || QStringView(sql).mid(pos, int(qstrlen(word))).compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
  };
  // The places for a condition follow each other in the text, each WHERE inside its own place's
  // head, as each engine reads the text; a text without a place has none listed.
  for (const DbEngine engine : {DbEngine::Sqlite, DbEngine::Postgres}) {
    const StatementBranches b = FindStatementBranches(sql, engine);
    FUZZ_CHECK(b.filterable || b.branches.empty(), Shown(sql));
    int taken = 0;
    for (const StatementBranch& branch : b.branches) {
      FUZZ_CHECK(taken <= branch.start && branch.start <= branch.insert && branch.insert <= branch.stop, Shown(sql));
      FUZZ_CHECK(branch.where < 0 ||
                     (branch.start <= branch.where && branch.where < branch.insert && at(branch.where, "where")),
                 Shown(sql));
      taken = branch.stop;
    }
    FUZZ_CHECK(taken <= b.end && b.end <= sql.size() && (b.order < 0 || (taken <= b.order && b.order < b.end)),
               Shown(sql));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString sql = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  const QStringList statements = SplitSqlStatements(sql);
  CheckEngine(sql, statements, DbEngine::Sqlite);
  CheckEngine(sql, statements, DbEngine::Postgres);
  CheckSplit(sql, statements);
  CheckReportText(sql);
  if (const auto shape = ParseSingleTableSelect(sql)) {
    FUZZ_CHECK(!shape->items.empty(), Shown(sql));
  }
  return 0;
}
