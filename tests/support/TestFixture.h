#pragma once
// What every test of the system stands on: a temporary program folder with its
// INI files, a fresh database on the engine the test run asks for (SQLite, or the
// throwaway PostgreSQL that scripts/test starts), the central data module
// connected to it, the message-box script, the modal host in test mode and a
// fixed clock; the folder has its site key, and new password hashes take 1000
// iterations. Init() in the test's init(), Cleanup() in its cleanup() (which also
// removes a file-read fault a test installed).
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QTemporaryDir>
#include <memory>

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/ui/MessageBox.h"
#include "shell/RestoreService.h"

class TestFixture {
 public:
  // The engine of this run: MORVANE_TEST_ENGINE=postgres or sqlite (the default).
  static DbEngine Engine();
  static bool IsPostgres() { return Engine() == DbEngine::Postgres; }
  // The clock every test starts at.
  static QDateTime StartTime();

  TestFixture();
  ~TestFixture();

  // Prepares the folder, the INI files and, with a database, a fresh one with
  // DM connected to it. Skips the test (QSKIP) when the PostgreSQL half has no
  // server and MORVANE_REQUIRE_PG is not set; fails it when it is set. Returns
  // false when the test was skipped or failed, so init() can stop there:
  //   void init() { if (!fx.Init()) return; ... }
  bool Init(bool withDatabase = true);
  void Cleanup();

  QString Dir() const { return dir_ ? dir_->path() + QLatin1Char('/') : QString(); }
  QString Path(const QString& relative) const;
  // The central connection string of this test's database.
  QString ConnectionString() const { return connectionString_; }
  MessageBoxScript& Boxes() { return *boxes_; }

  // Runs SQL straight on the test database (set-up of cases); throws DbError.
  void Exec(const QString& sql);
  // The first field of the first row as text, through a connection of its own.
  QString Scalar(const QString& sql);

 private:
  void InitInner(bool withDatabase, bool* ready);
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<MessageBoxScript> boxes_;
  QString connectionString_;
  QString pgDatabase_;
};

// A file's text decoded from GBK (ErrorLog.txt, INI files); empty when missing.
QString ReadGbkFile(const QString& path);
// Writes text as GBK with CR LF line ends.
void WriteGbkFile(const QString& path, const QString& text);

// Drops the PostgreSQL database of a connection string when it goes out of scope
// (tests that make databases of their own); errors are ignored.
struct DropDatabaseOnExit {
  QString connection;
  ~DropDatabaseOnExit();
};

// A control of a form by its name; a missing one ends the run, since the test needs it.
template <typename T>
T* Control(QWidget& form, const QString& name) {
  T* w = form.findChild<T*>(name);
  if (!w) qFatal("the form has no %s", qPrintable(name));
  return w;
}

// A restore service that records the databases it is asked for instead of restoring.
class RecordingRestore : public RestoreService {
 public:
  bool Restore(const QString&, const QString&, const QString&, const QString& database, const QString&,
               QString*) override {
    calls << database;
    return true;
  }
  QStringList calls;
};
