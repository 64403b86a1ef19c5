#pragma once
// The two kinds of data-access failure, kept apart because callers treat them apart:
// DbError       the database refused a statement or cannot be reached (the provider's errors);
// DataSetError  misuse of a dataset: unknown field, closed dataset, a field that cannot be written.
// Routines that "show data-access errors" show DataSetErrors and let DbErrors pass.
#include <QString>
#include <stdexcept>

// Why the database refused, where the reason is one the user can act on; the message says it
// in Chinese, with the engine's own text in brackets.
enum class DbFailure {
  Other,
  Locked,    // another program holds the lock the statement needs
  ReadOnly,  // the database (file or server) accepts no writes
  DiskFull,  // no room left for the database's files
  TimedOut,  // the statement ran past its time limit and was stopped
};

class DbError : public std::runtime_error {
 public:
  explicit DbError(const QString& message, DbFailure failure = DbFailure::Other)
      : std::runtime_error(message.toStdString()), message_(message), failure_(failure) {}
  QString Message() const { return message_; }
  DbFailure Failure() const { return failure_; }

 private:
  QString message_;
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

// The message of any exception the program may catch, for logs and message boxes.
QString ExceptionMessage(const std::exception& e);
