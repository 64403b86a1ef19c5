#pragma once
// The two kinds of data-access failure, kept apart because callers treat them apart:
// DbError       the database refused a statement or cannot be reached (the provider's errors);
// DataSetError  misuse of a dataset: unknown field, closed dataset, a field that cannot be written.
// Routines that "show data-access errors" show DataSetErrors and let DbErrors pass.
#include <QString>
#include <functional>
#include <stdexcept>

// Why the database refused, where the reason is one the user can act on. Both engines give
// one failure the same Chinese cause (DbFailureCause); the engine's own text stays beside it.
enum class DbFailure {
  Other,
  Locked,        // another program holds the lock the statement needs (waited for 5 s)
  ReadOnly,      // the database (file or server) accepts no writes
  DiskFull,      // no room left for the database's files
  TimedOut,      // the statement ran past its time limit and was stopped
  NoPrivilege,   // the database user may not do this (a revoked or missing right)
  Disconnected,  // the database cannot be reached, or the server closed the connection
  Constraint,    // the row breaks a rule of the table (a duplicate key, a missing value)
  Resources,     // the server lacks memory or connections
};

// The Chinese cause of a failure, alike on both engines; empty for Other. (A read-only or
// full file database names its file: Connection builds that cause itself.)
QString DbFailureCause(DbFailure failure);

class DbError : public std::runtime_error {
 public:
  // A refusal in the program's own words (Chinese), shown as it stands.
  explicit DbError(const QString& message, DbFailure failure = DbFailure::Other)
      : std::runtime_error(message.toStdString()), message_(message), cause_(message), failure_(failure) {}
  // A refusal of the engine: the Chinese cause for the user, the engine's own text (English,
  // it may quote the statement) for the error log. An unclassified refusal has a general
  // Chinese cause.
  static DbError FromEngine(const QString& detail, DbFailure failure, const QString& cause = QString());

  // The whole text, for the error log: the cause with the engine's text in brackets.
  QString Message() const { return message_; }
  // What a message box says: the Chinese cause alone, never the engine's text.
  QString Cause() const { return cause_; }
  // The engine's own text; empty for the program's own refusals.
  QString Detail() const { return detail_; }
  DbFailure Failure() const { return failure_; }

 private:
  QString message_;
  QString cause_;
  QString detail_;
  DbFailure failure_;
};

class DataSetError : public std::runtime_error {
 public:
  explicit DataSetError(const QString& message)
      : std::runtime_error(message.toStdString()), message_(message) {}
  QString Message() const { return message_; }

 private:
  QString message_;
};

// The message of any exception the program may catch, for the error log (a DbError's whole
// text, the engine's included).
QString ExceptionMessage(const std::exception& e);

// What a message box says about an exception whose whole text is in the error log
// already: a DbError's Chinese cause, any other exception's message.
QString CauseText(const std::exception& e);
// The same for an exception not logged: a DbError that came from the engine is handed to
// the error-log sink first (its own text belongs in the log, not in the box).
QString ErrorBoxText(const std::exception& e);
// Where ErrorBoxText writes the engine's text; the shell sets it to the error log. Without
// one (the set-up tool) nothing is written.
void SetDbErrorLogSink(std::function<void(const DbError&)> sink);
