/*
 * Replaces SQLite's like() with a matcher that folds each character by its simple lower-case
 * mapping. SqlLike reads the arguments, folds value and pattern, and runs a wildcard walk that
 * backtracks to the last %. Deadlines are kept per handle in one map under one mutex.
 * SetSqliteCallDeadline writes them and each like() call reads its connection's entry, so a long
 * walk can stop with SQLITE_INTERRUPT. CaseBlindLike runs the same walk with no deadline.
 */
#include "platform/db/SqliteCaseFold.h"

#include <sqlite3.h>

#include <QChar>
#include <QList>
#include <QString>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace {

// toUcs4 joins surrogate pairs first, so letters outside the BMP fold as well; the text's length
// in UTF-16 units bounds the count.
std::vector<char32_t> Folded(QStringView text) {
  std::vector<char32_t> out;
  out.reserve(size_t(text.size()));
  for (const uint c : text.toUcs4()) out.push_back(QChar::toLower(char32_t(c)));
  return out;
}

// Guards every read and write of the map; DeadlineOf copies its entry out under the lock.
std::mutex deadlineMutex;
std::unordered_map<sqlite3*, std::chrono::steady_clock::time_point>& Deadlines() {
  static std::unordered_map<sqlite3*, std::chrono::steady_clock::time_point> deadlines;
  return deadlines;
}

std::optional<std::chrono::steady_clock::time_point> DeadlineOf(sqlite3* handle) {
  const std::lock_guard<std::mutex> lock(deadlineMutex);
  const auto it = Deadlines().find(handle);
  if (it == Deadlines().end()) return std::nullopt;
  return it->second;
}

enum class MatchResult { Match, NoMatch, Stopped };

// The classic wildcard walk: on a mismatch go back to the last % and let it take one more
// character. Linear in practice, at worst value length times pattern length, so the walk looks
// at the clock every 64K steps and stops at the deadline.
MatchResult Match(const std::vector<char32_t>& v, const std::vector<char32_t>& p, std::optional<char32_t> esc,
                  std::optional<std::chrono::steady_clock::time_point> deadline) {
  const size_t nv = v.size(), np = p.size(), none = size_t(-1);
  // starP equal to none means no % has been passed yet, so a mismatch then ends the walk at once.
  size_t vi = 0, pi = 0, starP = none, starV = 0;
  unsigned steps = 0;
  while (vi < nv) {
    // The masked counter reads the clock once per 65,536 steps, keeping its cost out of the inner
    // loop.
    if (deadline && (++steps & 0xFFFFu) == 0 && std::chrono::steady_clock::now() >= *deadline)
      return MatchResult::Stopped;
    if (pi < np) {
      const char32_t c = p[pi];
      if (esc && c == *esc) {
        // Only an escape whose next pattern character equals the value's character advances; a
        // lone trailing escape falls through to backtracking and never matches.
        if (pi + 1 < np && p[pi + 1] == v[vi]) {
          pi += 2;
          ++vi;
          continue;
        }
      } else if (c == U'%') {
        starP = pi++;
        starV = vi;
        continue;
      } else if (c == U'_' || c == v[vi]) {
        ++pi;
        ++vi;
        continue;
      }
    }
    // Example: "a%c" against "abbc" takes % at vi 1, fails on the two b's, retries from vi 2 and
    // 3, then matches.
    if (starP == none) return MatchResult::NoMatch;
    pi = starP + 1;
    vi = ++starV;
  }
  while (pi < np && !(esc && p[pi] == *esc) && p[pi] == U'%') ++pi;
  return pi == np ? MatchResult::Match : MatchResult::NoMatch;
}

// The value matched against the pattern with both folded, the escape character folded alike.
MatchResult FoldedMatch(QStringView value, QStringView pattern, std::optional<char32_t> escape,
                        std::optional<std::chrono::steady_clock::time_point> deadline) {
  // The escape is folded so that it still equals its folded occurrence in the pattern.
  if (escape) escape = QChar::toLower(*escape);
  return Match(Folded(value), Folded(pattern), escape, deadline);
}

QString Text(sqlite3_value* v) {
  return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

void SqlLike(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  for (int i = 0; i < argc; ++i)
    if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
      sqlite3_result_null(ctx);
      return;
    }
  // like(pattern, value [, escape]): "value LIKE pattern ESCAPE escape".
  const QString pattern = Text(argv[0]);
  const QString value = Text(argv[1]);
  std::optional<char32_t> escape;
  if (argc == 3) {
    // The escape is counted in code points, so one character outside the BMP is accepted.
    const QList<uint> e = Text(argv[2]).toUcs4();
    if (e.size() != 1) {
      sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
      return;
    }
    escape = char32_t(e.front());
  }
  switch (FoldedMatch(value, pattern, escape, DeadlineOf(sqlite3_context_db_handle(ctx)))) {
    case MatchResult::Match: sqlite3_result_int(ctx, 1); break;
    case MatchResult::NoMatch: sqlite3_result_int(ctx, 0); break;
    case MatchResult::Stopped: sqlite3_result_error_code(ctx, SQLITE_INTERRUPT); break;
  }
}

}  // namespace

bool CaseBlindLike(QStringView value, QStringView pattern, std::optional<char32_t> escape) {
  return FoldedMatch(value, pattern, escape, std::nullopt) == MatchResult::Match;
}

void SetSqliteCallDeadline(sqlite3* handle, std::optional<std::chrono::steady_clock::time_point> deadline) {
  const std::lock_guard<std::mutex> lock(deadlineMutex);
  if (deadline) Deadlines()[handle] = *deadline;
  else Deadlines().erase(handle);
}

int RegisterSqliteCaseFold(sqlite3* h) {
  const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
  // The three-argument form is registered only when the two-argument one succeeded.
  const int rc = sqlite3_create_function_v2(h, "like", 2, flags, nullptr, SqlLike, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return rc;
  return sqlite3_create_function_v2(h, "like", 3, flags, nullptr, SqlLike, nullptr, nullptr, nullptr);
}
