#pragma once
// What every test of the system stands on: a temporary program folder with its
// INI files, a fresh database on the engine the test run asks for (SQLite, or the
// throwaway PostgreSQL that scripts/test starts), the central data module
// connected to it, the message-box script, the modal host in test mode and a
// fixed clock; the folder has its site key, and new password hashes take 1000
// iterations. Init() in the test's init(), Cleanup() in its cleanup() (which also
// removes a file-read fault a test installed).
//
// On PostgreSQL a fresh database costs a clone of the template, so rows that only read
// can share one: a test names its read-only functions (ReadOnlyFunctions) and puts the
// rows its init() writes for every test into SetUp(). The shared database gets that
// set-up once and is then read-only on the server, so a row that writes fails instead
// of leaving its rows for the next one. Every other row has a database of its own.
#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QTemporaryDir>
#include <functional>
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
  TestFixture(const TestFixture&) = delete;
  TestFixture& operator=(const TestFixture&) = delete;

  // Test functions whose rows only read the database (after SetUp): on PostgreSQL they
  // share one read-only database. Declare them before the first Init(), e.g. in
  // initTestCase().
  void ReadOnlyFunctions(const QStringList& functions);
  // Test functions that need no database at all (pure checks in a database test): their
  // Init() gives the folder and INI files only, and DM stays null.
  void FunctionsWithoutDatabase(const QStringList& functions);

  // Prepares the folder, the INI files and, with a database, a fresh one with
  // DM connected to it. Skips the test (QSKIP) when the PostgreSQL half has no
  // server and MORVANE_REQUIRE_PG is not set; fails it when it is set. Returns
  // false when the test was skipped or failed, so init() can stop there:
  //   void init() { if (!fx.Init()) return; ... }
  bool Init(bool withDatabase = true);
  void Cleanup();

  // Runs the database writes that every row of the test needs (call it in init(), after
  // Init()). On a row's own database they always run; on the shared read-only database
  // only for its first row, after which the database turns read-only; without a database
  // never. So the set-up must be the same for every row and must do nothing but write
  // rows; set globals outside it.
  void SetUp(const std::function<void()>& writes);
  // Whether this row runs on the shared read-only database.
  bool SharedReadOnly() const { return shared_; }

  QString Dir() const { return dir_ ? dir_->path() + QLatin1Char('/') : QString(); }
  QString Path(const QString& relative) const;
  // The central connection string of this test's database.
  QString ConnectionString() const { return connectionString_; }
  MessageBoxScript& Boxes() { return *boxes_; }

  // Runs SQL straight on the test database (set-up of cases); throws DbError.
  void Exec(const QString& sql);
  // The first field of the first row as text.
  QString Scalar(const QString& sql);
  // The connection Exec and Scalar use: the test's own, apart from DM's, opened on first
  // use and closed by Cleanup().
  Connection& Side();

 private:
  void InitInner(bool withDatabase, bool* ready);
  void MakeSharedReadOnly(bool readOnly);
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<MessageBoxScript> boxes_;
  std::unique_ptr<Connection> side_;
  QString connectionString_;
  QString pgDatabase_;  // the row's own PostgreSQL database, dropped by Cleanup()
  QSet<QString> readOnlyFunctions_;
  QSet<QString> functionsWithoutDatabase_;
  bool shared_ = false;           // this row is on the shared read-only database
  QString sharedDatabase_;        // that database, kept until the fixture ends
  bool sharedHasSetUp_ = false;   // SetUp() has run on it
  bool sharedSetUpFailed_ = false;  // a set-up on it failed: Cleanup() drops it
};

// A file's text decoded from GBK (ErrorLog.txt, INI files); empty when missing.
QString ReadGbkFile(const QString& path);
// Writes text as GBK with CR LF line ends.
void WriteGbkFile(const QString& path, const QString& text);

// Every row of a select on c, each field as text (null: empty).
QList<QStringList> QueryRows(Connection* c, const QString& sql);
// The shared list query's values of a caption, in list order (none while it is closed).
QStringList ListColumn(const QString& caption);

struct PreparedPage;
// The texts of a page that do not fit their rectangle as the renderer draws them (300 dpi,
// half a millimetre of room each side; a wrapping memo may use its height and half a
// millimetre more), each with the size it needs and the one it has.
QStringList OverflowingTexts(const PreparedPage& page);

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
