#pragma once
// A transaction that cannot be left open. Whatever was not committed is rolled back when the
// object goes out of scope: after an error that skips the commit, and also after a commit
// that failed. A refused commit (SQLite: another program's read holds the file past the
// busy wait) leaves the engine's transaction open with the file's write lock held, and
// every other station's writes would fail until this connection happened to end it.
//
//   Transaction t(DM->mainConnect, Transaction::Write);
//   ... statements ...
//   t.Commit();   // throws DbError; the destructor then rolls back
//
// Opened while the connection already has a transaction open, it is a savepoint of that
// transaction: Commit releases it, and what was not committed is rolled back to it.
// Every transaction and savepoint of the program goes through this class (never "begin",
// "commit" or "savepoint" texts).
#include <QString>

class Connection;

class Transaction {
 public:
  enum Kind {
    Plain,     // "begin"
    Write,     // reads, then writes what it read: see Connection::BeginWriteTrans
    ReadOnly,  // cannot write (statements that an administrator wrote): "begin read only" on
               // PostgreSQL, "pragma query_only" on SQLite. No savepoint can be read-only, so
               // it is refused while the connection has a transaction open.
  };
  // Begins; throws DbError when the database refuses (nothing is open then).
  explicit Transaction(Connection* connection, Kind kind = Plain);
  // Rolls back what was not committed; never throws.
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  // Makes the work permanent. Throws DbError when the database refuses; the work is then
  // rolled back at once (the connection's transaction is no longer open).
  void Commit();
  // Undoes the work now; never throws (a transaction the engine has ended already, or a
  // connection that is gone, has nothing left to undo).
  void Rollback();
  // Begun and neither committed nor rolled back.
  bool Active() const { return active_; }
  // A savepoint inside a transaction the caller opened.
  bool Nested() const { return !savepoint_.isEmpty(); }

 private:
  Connection* connection_;
  QString savepoint_;
  bool active_ = false;
};
