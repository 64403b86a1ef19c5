#pragma once
// LIKE on a SQLite connection with the case of every letter folded, as PostgreSQL's citext
// compares (lower() of the server's UTF-8 locale): SQLite's own LIKE folds ASCII letters only,
// so "Ä" found "ä" on the server and not in the file. The connection's like() is replaced by
// this one (SQLite then calls it for every "x LIKE y [ESCAPE z]"), so the statements stay the
// same on both engines.
#include <QStringView>
#include <chrono>
#include <optional>

struct sqlite3;

// Registers like(pattern, value) and like(pattern, value, escape) on the handle; SQLITE_OK or
// the code of the registration that failed.
int RegisterSqliteCaseFold(sqlite3* handle);

// Whether value matches the LIKE pattern: % any run of characters, _ one character, the escape
// character (when given) makes the next one stand for itself; letters compared by their simple
// lower-case mapping. A pattern that ends in a lone escape matches nothing.
bool CaseBlindLike(QStringView value, QStringView pattern, std::optional<char32_t> escape);

// The time limit of the statement running on a handle, for the program's own functions, whose
// loops the engine's progress handler cannot stop: a function that may take long (like) looks
// at it while it works and ends with SQLITE_INTERRUPT once it has passed. std::nullopt clears it.
void SetSqliteCallDeadline(sqlite3* handle, std::optional<std::chrono::steady_clock::time_point> deadline);
