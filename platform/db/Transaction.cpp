#include "platform/db/Transaction.h"

#include "platform/db/Connection.h"

namespace {
// One name serves every depth: both engines release and roll back to the newest savepoint
// of a name.
const QString kSavepoint = QStringLiteral("morvane_nested");
}  // namespace

Transaction::Transaction(Connection* connection, Kind kind) : connection_(connection) {
  connection_->EnsureOpen();
  if (kind == ReadOnly && connection_->TransactionOpen())
    // A savepoint cannot be read-only: inside the caller's transaction the statement could write.
    throw DbError(QStringLiteral("只读事务不能在未结束的事务中开始：请先结束当前事务，未执行"));
  if (connection_->TransactionOpen()) {
    connection_->Execute(QStringLiteral("savepoint ") + kSavepoint);
    savepoint_ = kSavepoint;
    active_ = true;
    return;
  }
  const auto begin = [this, kind] {
    if (kind == ReadOnly) connection_->BeginReadOnlyTrans();
    else if (kind == Write) connection_->BeginWriteTrans();
    else connection_->BeginTrans();
  };
  // The begin is the first statement a transaction sends, so it is the one that finds a
  // connection the server closed while the station was idle: nothing has been done yet, and
  // it is sent once more on a new connection.
  try {
    begin();
  } catch (const DbError& e) {
    if (e.Failure() != DbFailure::Disconnected || connection_->Connected()) throw;
    begin();  // every begin opens a closed connection first
  }
  active_ = true;
}

Transaction::~Transaction() { Rollback(); }

void Transaction::Commit() {
  if (!active_) throw DbError(QStringLiteral("事务已经结束，无法提交"));
  try {
    if (Nested())
      connection_->Execute(QStringLiteral("release savepoint ") + savepoint_);
    else
      connection_->CommitTrans();
    active_ = false;
  } catch (...) {
    Rollback();
    throw;
  }
}

void Transaction::Rollback() {
  if (!active_) return;
  active_ = false;
  // A connection that is gone has nothing open, and must not be reopened to roll back.
  if (!connection_->Connected()) {
    // A savepoint went with its transaction, which the outermost Transaction ends.
    if (!Nested()) connection_->RollbackTrans();
    return;
  }
  try {
    if (Nested()) {
      connection_->Execute(QStringLiteral("rollback to savepoint ") + savepoint_);
      connection_->Execute(QStringLiteral("release savepoint ") + savepoint_);
    } else {
      connection_->RollbackTrans();
    }
  } catch (const std::exception&) {
    // The engine ended the transaction itself (SQLite rolls back on some errors, a lost
    // connection ends it on the server): nothing of it was stored, and nothing is left open.
  }
}
