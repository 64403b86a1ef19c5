// The connection on the file engine: a file that is no database of the system (empty, cut
// short, random bytes, foreign) is not connected and says why; a file locked by another
// program costs one wait, not one per statement; new database files are owner-only. On both
// engines: a statement waiting for another program's lock calls the lock-wait hook. And the
// server address of a connection string, whose port must be a whole number.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QtTest>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <vector>

#include "app/DatabaseSetup.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/shell/Clock.h"
#include "platform/shell/ProgramDir.h"
#include "shell/LocPara.h"
#include "shell/UnitDM.h"
#include "shell/mdPublic.h"
#include "tests/support/FaultyDisk.h"
#include "tests/support/FileLock.h"
#include "tests/support/TestFixture.h"

namespace {

int Mode(const QString& path) {
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

qint64 ClockMs() { return Now().toMSecsSinceEpoch(); }

// A server on loopback that never answers. Silent: the kernel completes each connection into
// a backlog nobody accepts from, so a client's first message waits for an answer forever.
// Frozen: the backlog is full, so a new connection's first packet is dropped, as on a network
// that lost the server.
struct DeafServer {
  int listener = -1;
  int port = 0;
  std::vector<int> queued;
  explicit DeafServer(bool frozen) {
    listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&a), n) != 0 || ::listen(listener, frozen ? 0 : 16) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &n) != 0)
      return;
    port = ntohs(a.sin_port);
    // A backlog of 0 holds one connection; the ones after it fill what is left.
    for (int i = 0; frozen && i < 4; ++i) {
      const int c = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
      ::connect(c, reinterpret_cast<sockaddr*>(&a), sizeof a);
      queued.push_back(c);
    }
  }
  ~DeafServer() {
    for (const int c : queued) ::close(c);
    if (listener >= 0) ::close(listener);
  }
  DeafServer(const DeafServer&) = delete;
  DeafServer& operator=(const DeafServer&) = delete;
};

}  // namespace

Q_DECLARE_METATYPE(DbFailure)

class TestConnection : public QObject {
  Q_OBJECT
  TestFixture fx;

  QString File() const { return fx.Path(QStringLiteral("LocDB/LocDB.db")); }

 private slots:
  void initTestCase() {
    fx.FunctionsWithoutDatabase(
        {"newDatabaseFilesAreOwnerOnly", "serverAddress", "failureCauses", "reportConnectsWithinItsTime"});
  }
  void init() {
    static const QSet<QString> fileEngineOnly{"damagedFileIsNotConnected", "plainConnectionChecksTheFileOnly",
                                              "lockedFileCostsOneWait",    "lockedFileStillReadsWhatItCan",
                                              "readOnlyFileWritableAgain", "fullDisk",
                                              "refusedCommitIsRolledBack"};
    if (TestFixture::IsPostgres() && fileEngineOnly.contains(QTest::currentTestFunction()))
      QSKIP("the database file's own behaviour");
    fx.Init();
  }
  void cleanup() {
    FaultyDisk::Reset();
    fx.Cleanup();
  }

  void damagedFileIsNotConnected_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");  // a part of the DbError's text
    QTest::newRow("zero-length") << "empty" << QStringLiteral("不是本系统的数据库：没有表 Operator");
    QTest::newRow("cut short") << "cut" << QStringLiteral("已损坏或不是数据库文件");
    QTest::newRow("random bytes") << "random" << QStringLiteral("已损坏或不是数据库文件");
    QTest::newRow("another program's database") << "foreign" << QStringLiteral("不是本系统的数据库：没有表 Operator");
  }
  void damagedFileIsNotConnected() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    DM->mainConnect->Close();
    const QString file = File();
    QFile f(file);
    if (kind == QLatin1String("cut")) {
      const qint64 size = f.size();
      QVERIFY(size > 8 * 4096);
      QVERIFY(f.resize(size / 2));
    } else if (kind == QLatin1String("foreign")) {
      QVERIFY(f.remove());
      Connection::CreateSqliteFile(file);
      Connection c;
      c.SetConnectionString(FileConnectionString(file, QString()));
      c.Open();
      c.Execute("create table t (id integer primary key, name text)");
    } else {
      QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      if (kind == QLatin1String("random")) {
        QRandomGenerator random(20261213);
        QByteArray bytes(64 * 1024, Qt::Uninitialized);
        for (char& b : bytes) b = char(random.bounded(256));
        f.write(bytes);
      }
      f.close();
    }
    const QByteArray before = [&] {
      QFile r(file);
      return r.open(QIODevice::ReadOnly) ? r.readAll() : QByteArray();
    }();

    // What start-up does: the station's file is not connected, and the error log says why.
    QVERIFY(!mdPublic::ConnectDB(fx.ConnectionString()));
    QVERIFY(!DM->mainConnect->Connected());
    const QString log = ReadGbkFile(ProgramPath(QStringLiteral("ErrorLog.txt")));
    QVERIFY2(log.contains(reason), qPrintable(log));
    // A later use tries again and fails the same way, never with an empty result.
    Query q(DM->mainConnect);
    q.SetSQL("select OpName from Operator where OpNo='0000'");
    try {
      q.Open();
      QFAIL("opened");
    } catch (const DbError& e) {
      QVERIFY2(e.Message().contains(reason), qPrintable(e.Message()));
    }
    QFile r(file);
    QVERIFY(r.open(QIODevice::ReadOnly));
    QVERIFY(r.readAll() == before);  // looked at, never written
  }

  // A connection that needs no tables takes an empty file (the second local database is
  // one), but not a damaged one.
  void plainConnectionChecksTheFileOnly() {
    const QString empty = fx.Path(QStringLiteral("DBAccessStandradWeight/bangdan.db"));
    Connection c;
    c.SetConnectionString(FileConnectionString(empty, QString()));
    c.Open();
    QVERIFY(c.Connected());
    c.Close();
    QFile f(empty);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();
    QVERIFY_THROWS_EXCEPTION(DbError, c.Open());
    QVERIFY(!c.Connected());
  }

  void lockedFileCostsOneWait() {
    Query q(DM->mainConnect);
    q.SetSQL("select count(*) from Operator");
    q.Open();  // connected and readable
    q.Close();
    ExclusiveHolder other(File());
    QVERIFY(other.Holding());

    qint64 start = ClockMs();
    QVERIFY_THROWS_EXCEPTION(DbError, q.Open());
    QCOMPARE(ClockMs() - start, qint64(kSqliteBusyTimeoutMs));  // the one wait (on the test clock)

    // Every further statement that meets the lock fails at once, without waiting again.
    start = ClockMs();
    QVERIFY_THROWS_EXCEPTION(DbError, q.Open());
    try {
      DM->mainConnect->Execute("update InforCode set Infor = Infor where Code = '0302'");
      QFAIL("ran");
    } catch (const DbError& e) {
      QVERIFY2(e.Message().contains(QStringLiteral("被其他程序锁定")), qPrintable(e.Message()));
    }
    // Also a reopen: the file stays known as locked.
    DM->mainConnect->Close();
    QVERIFY(!mdPublic::ConnectDB(fx.ConnectionString()));
    QVERIFY(ReadGbkFile(ProgramPath(QStringLiteral("ErrorLog.txt"))).contains(QStringLiteral("被其他程序锁定")));
    QCOMPARE(ClockMs() - start, qint64(0));

    // After the retry time the next statement waits once more.
    TestClock::Advance(kSqliteLockedRetryMs);
    start = ClockMs();
    QVERIFY_THROWS_EXCEPTION(DbError, q.Open());
    QCOMPARE(ClockMs() - start, qint64(kSqliteBusyTimeoutMs));

    // The other program lets go: the database is there again, after the retry time.
    other.Release();
    TestClock::Advance(kSqliteLockedRetryMs);
    q.Open();
    QCOMPARE(q.Fields(0).AsInteger(), 1);
  }

  // A statement that needs no lock the other program holds runs while the file is known locked.
  void lockedFileStillReadsWhatItCan() {
    sqlite3* h = nullptr;
    sqlite3_open_v2(QFile::encodeName(File()).constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
    QCOMPARE(sqlite3_exec(h, "begin immediate", nullptr, nullptr, nullptr), SQLITE_OK);  // a writer, readers go on
    QVERIFY_THROWS_EXCEPTION(DbError, DM->mainConnect->Execute("update InforCode set Infor = Infor"));
    Query q(DM->mainConnect);
    q.SetSQL("select count(*) from Operator");
    q.Open();
    QCOMPARE(q.Fields(0).AsInteger(), 1);
    sqlite3_exec(h, "rollback", nullptr, nullptr, nullptr);
    sqlite3_close(h);
  }

  // A file that could not be written when the station connected (SQLite then opens it
  // read-only and keeps it so): a write says the database file is read-only and names it;
  // once the file can be written again, the next statement works without a restart.
  void readOnlyFileWritableAgain() {
    FaultyDisk::Install();
    FaultyDisk::SetReadOnly(true);
    Connection* c = DM->mainConnect;
    c->Close();
    c->Open();
    QVERIFY(c->OpenedReadOnly());
    const QString write = QStringLiteral("update InforCode set Infor = Infor");
    try {
      c->Execute(write);
      QFAIL("written");
    } catch (const DbError& e) {
      QCOMPARE(e.Failure(), DbFailure::ReadOnly);
      QVERIFY2(e.Message().startsWith(QStringLiteral("数据库文件“%1”是只读的").arg(File())), qPrintable(e.Message()));
    }
    // Still read-only: the connection stays as it is (reads work).
    QVERIFY_THROWS_EXCEPTION(DbError, c->Execute(write));
    QVERIFY(c->OpenedReadOnly());
    FaultyDisk::SetReadOnly(false);
    QVERIFY(c->Execute(write) > 0);
    QVERIFY(!c->OpenedReadOnly());
  }

  // A full disk: the write says so and names the file; nothing is half written, and the next
  // write after room was made works.
  void fullDisk() {
    FaultyDisk::Install();
    Connection* c = DM->mainConnect;
    c->Close();
    c->Open();
    FaultyDisk::SetFull(true);
    try {
      c->Execute(QStringLiteral("update InforCode set Infor = 'x' where Code = '0404'"));
      QFAIL("written");
    } catch (const DbError& e) {
      QCOMPARE(e.Failure(), DbFailure::DiskFull);
      QVERIFY2(e.Message().startsWith(QStringLiteral("磁盘空间已满，数据库文件“%1”无法写入").arg(File())),
               qPrintable(e.Message()));
    }
    FaultyDisk::SetFull(false);
    QCOMPARE(fx.Scalar(QStringLiteral("select Infor from InforCode where Code = '0404'")), QStringLiteral("2"));
    QCOMPARE(c->Execute(QStringLiteral("update InforCode set Infor = 'x' where Code = '0404'")), 1);
  }

  // Another program reads the file past the busy wait, so the commit is refused: the
  // transaction is rolled back all the same, and the file's write lock is not kept.
  void refusedCommitIsRolledBack() {
    sqlite3* reader = nullptr;
    sqlite3_open_v2(QFile::encodeName(File()).constData(), &reader, SQLITE_OPEN_READWRITE, nullptr);
    QCOMPARE(sqlite3_exec(reader, "begin; select count(*) from InforCode", nullptr, nullptr, nullptr), SQLITE_OK);
    Connection* c = DM->mainConnect;
    {
      Transaction t(c);
      c->Execute(QStringLiteral("update InforCode set Infor = 'x' where Code = '0404'"));
      try {
        t.Commit();
        QFAIL("committed");
      } catch (const DbError& e) {
        QCOMPARE(e.Failure(), DbFailure::Locked);
      }
      QVERIFY(!t.Active());
      QVERIFY(!c->TransactionOpen());
      QVERIFY(!c->InTransaction());
    }
    sqlite3_exec(reader, "commit", nullptr, nullptr, nullptr);
    // The other program can write: nothing of the refused transaction holds the file.
    QCOMPARE(sqlite3_exec(reader, "begin immediate; rollback", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(reader);
    QCOMPARE(fx.Scalar(QStringLiteral("select Infor from InforCode where Code = '0404'")), QStringLiteral("2"));
  }

  // A statement waiting for a lock another program holds (the file's exclusive lock, a row
  // locked on the server) calls the lock-wait hook while it waits, so that the weighing
  // screen can go on showing the scale; the hook changes nothing of the statement: kept,
  // the lock makes it fail after the usual wait, let go meanwhile (here from the hook, as
  // the other program would), it runs. A hook that throws is no different.
  void lockWaitCallsHook_data() {
    QTest::addColumn<QString>("statement");
    QTest::addColumn<int>("releaseAt");  // the hook call at which the other program lets go; 0: never
    QTest::addColumn<bool>("throwing");
    QTest::newRow("update, lock kept") << "update" << 0 << false;
    QTest::newRow("update, let go") << "update" << 2 << false;
    QTest::newRow("dataset post, let go") << "post" << 2 << false;
    QTest::newRow("select, let go") << "select" << 2 << false;
    QTest::newRow("throwing hook, let go") << "update" << 2 << true;
    QTest::newRow("copy, let go") << "copy" << 2 << false;
  }
  void lockWaitCallsHook() {
    QFETCH(QString, statement);
    QFETCH(int, releaseAt);
    QFETCH(bool, throwing);
    const bool pg = TestFixture::IsPostgres();
    if (!pg && statement == QLatin1String("copy")) QSKIP("a copy is the server's");
    Connection* c = DM->mainConnect;
    // On the server a statement gives up after the session's lock_timeout, as on the file.
    const QString select = QStringLiteral("select Code, Infor from InforCode where Code = '0404'");
    Query row(c);
    if (statement == QLatin1String("post")) {
      row.SetSQL(select);
      row.Open();
    }
    std::unique_ptr<ExclusiveHolder> file;
    std::unique_ptr<Transaction> rowLock;
    if (pg) {
      rowLock = std::make_unique<Transaction>(&fx.Side());
      // A row held for update does not stop an insert: for the copy the table is held.
      fx.Side().Execute(statement == QLatin1String("copy") ? QStringLiteral("lock table InforCode in exclusive mode")
                                                           : select + fx.Side().ForUpdate());
    } else {
      file = std::make_unique<ExclusiveHolder>(File());
      QVERIFY(file->Holding());
    }
    int calls = 0;
    struct Unhook {
      Connection* c;
      ~Unhook() { c->SetLockWaitHook({}); }  // also when a check ends the test early
    } unhook{c};
    c->SetLockWaitHook([&] {
      if (++calls == releaseAt) {
        if (pg) rowLock->Commit();
        else file->Release();
      }
      if (throwing) throw std::runtime_error("a hook that fails");
    });
    const qint64 start = ClockMs();
    try {
      if (statement == QLatin1String("update")) {
        QCOMPARE(c->Execute(QStringLiteral("update InforCode set Infor = 'x' where Code = '0404'")), 1);
      } else if (statement == QLatin1String("copy")) {
        CopyIn copy(c, QStringLiteral("InforCode"), {QStringLiteral("Code"), QStringLiteral("Infor")});
        copy.Value(u"9901");
        copy.Value(u"copied");
        copy.EndRow();
        copy.Finish();
      } else if (statement == QLatin1String("post")) {
        row.Edit();
        row.FieldByName("Infor").SetAsString("x");
        row.Post();
      } else {
        row.SetSQL(select + c->ForUpdate());
        row.Open();
        QCOMPARE(row.FieldByName("Infor").AsString(), QStringLiteral("2"));
      }
      QVERIFY2(releaseAt > 0, "ran while the lock was held");
    } catch (const DbError& e) {
      QVERIFY2(releaseAt == 0, qPrintable(e.Message()));
      QCOMPARE(e.Failure(), DbFailure::Locked);
      QCOMPARE(e.Cause(), DbFailureCause(DbFailure::Locked));
      // The usual wait, on the test clock (the server's wait is real time, not measured here).
      if (!pg) QCOMPARE(ClockMs() - start, qint64(kSqliteBusyTimeoutMs));
    }
    // Kept, the hook came once per kLockWaitHookMs of the whole wait (on the server at least
    // now and then: its wait is real time).
    QVERIFY2(releaseAt ? calls >= releaseAt : calls >= (pg ? 1 : kSqliteBusyTimeoutMs / kLockWaitHookMs),
             qPrintable(QString::number(calls)));
    file.reset();
    const bool updates = statement == QLatin1String("update") || statement == QLatin1String("post");
    QCOMPARE(fx.Scalar(QStringLiteral("select Infor from InforCode where Code = '0404'")),
             QLatin1String(releaseAt && updates ? "x" : "2"));
    if (statement == QLatin1String("copy"))
      QCOMPARE(fx.Scalar(QStringLiteral("select Infor from InforCode where Code = '9901'")), QStringLiteral("copied"));
  }

  // A transaction inside another is a savepoint: rolled back alone, committed with the outer.
  void nestedTransaction() {
    Connection* c = DM->mainConnect;
    {
      Transaction outer(c);
      c->Execute(QStringLiteral("update InforCode set Infor = 'a' where Code = '0404'"));
      {
        Transaction inner(c);
        QVERIFY(inner.Nested());
        c->Execute(QStringLiteral("update InforCode set Infor = 'b' where Code = '0404'"));
      }  // not committed: back to 'a'
      {
        Transaction inner(c);
        c->Execute(QStringLiteral("update InforCode set Infor = Infor || 'c' where Code = '0404'"));
        inner.Commit();
      }
      outer.Commit();
    }
    QCOMPARE(fx.Scalar(QStringLiteral("select Infor from InforCode where Code = '0404'")), QStringLiteral("ac"));
  }

  // A generated statement run again and again (kept prepared on the file engine) holds no lock
  // between its runs, runs again after it was refused, follows a table made anew with its
  // columns in another order, and runs again after the connection reopened.
  void boundStatementRunAgain() {
    Connection* c = DM->mainConnect;
    c->Execute(QStringLiteral("create table bound_t (a text primary key, b int)"));
    const QString insert = QStringLiteral("insert into bound_t(a,b) values (?,?)");
    c->ExecuteBound(insert, {QStringLiteral("x"), 1});
    if (!TestFixture::IsPostgres()) {
      ExclusiveHolder other(File());
      QVERIFY(other.Holding());
    }
    QVERIFY_THROWS_EXCEPTION(DbError, c->ExecuteBound(insert, {QStringLiteral("x"), 2}));
    QCOMPARE(c->ExecuteBound(insert, {QStringLiteral("y"), 2}).rowsAffected, 1);
    c->Execute(QStringLiteral("drop table bound_t"));
    c->Execute(QStringLiteral("create table bound_t (b int, a text primary key)"));
    c->ExecuteBound(insert, {QStringLiteral("z"), 3});
    c->Close();
    c->Open();
    c->ExecuteBound(insert, {QStringLiteral("w"), 4});
    Query q(c);
    q.SetSQL(QStringLiteral("select a, b from bound_t order by a"));
    q.Open();
    QStringList rows;
    for (q.First(); !q.Eof(); q.Next()) rows << q.Fields(0).AsString() + q.Fields(1).AsString();
    QCOMPARE(rows, QStringList({QStringLiteral("w4"), QStringLiteral("z3")}));
  }

  // A read-only transaction writes nothing and leaves the connection writing again after
  // it; it cannot begin inside another transaction, whose work it leaves alone.
  void readOnlyTransaction() {
    Connection* c = DM->mainConnect;
    const QString update = QStringLiteral("update InforCode set Infor = Infor || 'x' where Code = '0404'");
    {
      Transaction readOnly(c, Transaction::ReadOnly);
      QVERIFY_THROWS_EXCEPTION(DbError, c->Execute(update));
    }
    QVERIFY(!c->TransactionOpen());
    QCOMPARE(c->Execute(update), 1);
    {
      Transaction outer(c);
      QCOMPARE(c->Execute(update), 1);
      QVERIFY_THROWS_EXCEPTION(DbError, [c] { Transaction inner(c, Transaction::ReadOnly); }());
      outer.Commit();
    }
    QCOMPARE(fx.Scalar(QStringLiteral("select Infor from InforCode where Code = '0404'")), QStringLiteral("2xx"));
  }

  // A connection the server closed (a restart, pg_terminate_backend, the network): a read or
  // a transaction's begin runs once more on a new session and succeeds; a write outside a
  // transaction is reported, never repeated; inside a transaction every statement after the
  // loss is refused until the transaction ends (none runs outside it on the new session).
  void lostConnection_data() {
    QTest::addColumn<QString>("after");
    QTest::newRow("two lookups") << "lookup";
    QTest::newRow("lookup through SelectInfo") << "SelectInfo";
    QTest::newRow("save in a transaction") << "transaction";
    QTest::newRow("write outside a transaction") << "write";
    QTest::newRow("inside a transaction") << "inside";
  }
  void lostConnection() {
    QFETCH(QString, after);
    if (!TestFixture::IsPostgres()) QSKIP("a server's connection");
    Connection* c = DM->mainConnect;
    const QString lookup = QStringLiteral("select Infor from InforCode where Code = '0404'");
    const QString update = QStringLiteral("update InforCode set Infor = Infor || 'x' where Code = '0404'");
    const auto pid = [c] {
      Query q(c);
      q.SetSQL(QStringLiteral("select pg_backend_pid()"));
      q.Open();
      return q.Fields(0).AsString();
    };
    // The server ends the station's session; the call returns once it has gone.
    const auto terminate = [&](const QString& backend) {
      QCOMPARE(fx.Scalar(QStringLiteral("select pg_terminate_backend(%1, 10000)").arg(backend)), QStringLiteral("1"));
    };
    const QString first = pid();  // the first lookup
    std::unique_ptr<Transaction> open;
    if (after == QLatin1String("inside")) {
      open = std::make_unique<Transaction>(c);
      QCOMPARE(c->Execute(update), 1);
    }
    terminate(first);
    if (after == QLatin1String("lookup")) {
      Query q(c);
      q.SetSQL(lookup);
      q.Open();
      QCOMPARE(q.Fields(0).AsString(), QStringLiteral("2"));
      QVERIFY(pid() != first);
    } else if (after == QLatin1String("SelectInfo")) {
      Query* q = mdPublic::SelectInfo(lookup);
      QVERIFY(q);
      QCOMPARE(q->Fields(0).AsString(), QStringLiteral("2"));
      QVERIFY(!ReadGbkFile(ProgramPath(QStringLiteral("ErrorLog.txt"))).contains(QStringLiteral("SelectInfo")));
    } else if (after == QLatin1String("transaction")) {
      Transaction save(c, Transaction::Write);
      QCOMPARE(c->Execute(update), 1);
      save.Commit();
      QCOMPARE(fx.Scalar(lookup), QStringLiteral("2x"));
    } else if (after == QLatin1String("write")) {
      try {
        c->Execute(update);
        QFAIL("a write on a lost connection succeeded");
      } catch (const DbError& e) {
        QCOMPARE(e.Failure(), DbFailure::Disconnected);
        QCOMPARE(e.Cause(), DbFailureCause(DbFailure::Disconnected));
      }
      QCOMPARE(fx.Scalar(lookup), QStringLiteral("2"));  // not run again
      QCOMPARE(c->Execute(update), 1);                   // the next statement opens a new session
      QCOMPARE(fx.Scalar(lookup), QStringLiteral("2x"));
    } else {
      Query q(c);
      q.SetSQL(lookup);
      QVERIFY_THROWS_EXCEPTION(DbError, q.Open());  // a read inside the transaction: not run again
      try {
        c->Execute(update);
        QFAIL("a statement of a lost transaction ran on a new session");
      } catch (const DbError& e) {
        QCOMPARE(e.Failure(), DbFailure::Disconnected);
      }
      QVERIFY_THROWS_EXCEPTION(DbError, open->Commit());
      open.reset();
      QCOMPARE(fx.Scalar(lookup), QStringLiteral("2"));  // nothing of the transaction stored
      QCOMPARE(c->Execute(update), 1);
      QCOMPARE(fx.Scalar(lookup), QStringLiteral("2x"));
    }
  }

  // A connection's SQLSTATE raised inside a statement (dblink failing to reach another server,
  // a function raising one) is that statement's failure: the session stays as it was.
  void connectionStateInsideAStatement_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("sqlState");
    QTest::newRow("dblink to a closed port")
        << "select dblink_connect('morvane_probe', 'host=127.0.0.1 port=1 connect_timeout=2')" << "08001";
    QTest::newRow("raised by a function") << "do $$ begin raise exception 'probe' using errcode = '08006'; end $$" << "08006";
  }
  void connectionStateInsideAStatement() {
    QFETCH(QString, sql);
    QFETCH(QString, sqlState);
    if (!TestFixture::IsPostgres()) QSKIP("a server's connection");
    fx.Exec(QStringLiteral("create extension if not exists dblink"));
    Connection* c = DM->mainConnect;
    const auto pid = [c] {
      Query q(c);
      q.SetSQL(QStringLiteral("select pg_backend_pid()"));
      q.Open();
      return q.Fields(0).AsString();
    };
    const QString first = pid();
    QSignalSpy closed(c, &Connection::closed);
    try {
      c->Execute(sql);
      QFAIL("the statement ran");
    } catch (const DbError& e) {
      QVERIFY2(e.Detail().contains(sqlState), qPrintable(e.Message()));
      QCOMPARE(e.Failure(), DbFailure::Other);
    }
    QCOMPARE(closed.count(), 0);
    QCOMPARE(pid(), first);
  }

  // One cause for one kind of refusal on both engines, in Chinese; the engine's own text stays
  // for the error log (Message), never in what a box shows (Cause).
  void failureCauses_data() {
    QTest::addColumn<bool>("server");
    QTest::addColumn<QString>("sqlState");  // the server's
    QTest::addColumn<int>("resultCode");    // the file engine's
    QTest::addColumn<DbFailure>("failure");
    const auto pg = [](const char* name, const char* state, DbFailure f) {
      QTest::newRow(name) << true << QString::fromLatin1(state) << 0 << f;
    };
    const auto lite = [](const char* name, int rc, DbFailure f) { QTest::newRow(name) << false << QString() << rc << f; };
    pg("server: insufficient privilege", "42501", DbFailure::NoPrivilege);
    pg("server: lock timeout", "55P03", DbFailure::Locked);
    pg("server: deadlock", "40P01", DbFailure::Locked);
    pg("server: serialization failure", "40001", DbFailure::Locked);
    pg("server: statement timeout", "57014", DbFailure::TimedOut);
    pg("server: disk full", "53100", DbFailure::DiskFull);
    pg("server: out of memory", "53200", DbFailure::Resources);
    pg("server: too many connections", "53300", DbFailure::Resources);
    pg("server: connection failure", "08006", DbFailure::Disconnected);
    pg("server: cannot connect now", "57P03", DbFailure::Disconnected);
    pg("server: terminated by administrator", "57P01", DbFailure::Disconnected);
    pg("server: unique violation", "23505", DbFailure::Constraint);
    pg("server: not null violation", "23502", DbFailure::Constraint);
    pg("server: read-only transaction", "25006", DbFailure::ReadOnly);
    pg("server: syntax error", "42601", DbFailure::Other);
    pg("server: raised by a trigger", "P0001", DbFailure::Other);
    pg("server: no SQLSTATE", "", DbFailure::Other);
    lite("file: busy", SQLITE_BUSY, DbFailure::Locked);
    lite("file: busy snapshot", SQLITE_BUSY_SNAPSHOT, DbFailure::Locked);
    lite("file: read-only", SQLITE_READONLY, DbFailure::ReadOnly);
    lite("file: full", SQLITE_FULL, DbFailure::DiskFull);
    lite("file: interrupted", SQLITE_INTERRUPT, DbFailure::TimedOut);
    lite("file: denied", SQLITE_AUTH, DbFailure::NoPrivilege);
    lite("file: cannot open", SQLITE_CANTOPEN, DbFailure::Disconnected);
    lite("file: unique", SQLITE_CONSTRAINT_UNIQUE, DbFailure::Constraint);
    lite("file: not null", SQLITE_CONSTRAINT_NOTNULL, DbFailure::Constraint);
    lite("file: out of memory", SQLITE_NOMEM, DbFailure::Resources);
    lite("file: trigger's raise", SQLITE_CONSTRAINT_TRIGGER, DbFailure::Other);
    lite("file: error", SQLITE_ERROR, DbFailure::Other);
  }
  void failureCauses() {
    QFETCH(bool, server);
    QFETCH(QString, sqlState);
    QFETCH(int, resultCode);
    QFETCH(DbFailure, failure);
    QCOMPARE(server ? PostgresFailureKind(sqlState) : SqliteFailureKind(resultCode), failure);
    const QString detail = QStringLiteral("ERROR:  the engine's own words (%1)").arg(sqlState);
    const DbError e = DbError::FromEngine(detail, failure);
    QCOMPARE(e.Failure(), failure);
    QVERIFY(e.Message().contains(detail));
    QCOMPARE(e.Detail(), detail);
    if (failure != DbFailure::Other) QCOMPARE(e.Cause(), DbFailureCause(failure));
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    QVERIFY2(!e.Cause().isEmpty() && !e.Cause().contains(latin), qPrintable(e.Cause()));
  }

  void newDatabaseFilesAreOwnerOnly() {
    const mode_t umaskBefore = ::umask(022);
    const QString made = fx.Path(QStringLiteral("made/new.db"));
    Connection::CreateSqliteFile(made);
    QCOMPARE(Mode(made), 0600);
    const QString built = fx.Path(QStringLiteral("built.db"));
    CreateSqliteDatabase(built);
    QCOMPARE(Mode(built), 0600);
    const QString existing = fx.Path(QStringLiteral("existing.db"));
    {
      QFile f(existing);
      QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QVERIFY(::chmod(QFile::encodeName(existing).constData(), 0640) == 0);
    Connection::CreateSqliteFile(existing);
    QCOMPARE(Mode(existing), 0640);
    ::umask(umaskBefore);
  }

  // A report's session is opened within the report's time, counted from the click: a server
  // that accepts and never answers, or one the network no longer reaches, gives the report up
  // with its time limit's message instead of holding the caller, and so does the reconnect of
  // the next report. (With the click 59 s ago, a limit of 60 s leaves a second.)
  void reportConnectsWithinItsTime_data() {
    QTest::addColumn<bool>("frozen");
    QTest::addColumn<int>("limitMs");
    QTest::addColumn<int>("clickedMsAgo");
    QTest::addColumn<QString>("message");
    QTest::newRow("silent server") << false << 1000 << 0 << "超过 1 秒";
    QTest::newRow("frozen server") << true << 1000 << 0 << "超过 1 秒";
    QTest::newRow("silent server, clicked earlier") << false << 60000 << 59000 << "超过 60 秒";
    QTest::newRow("frozen server, clicked earlier") << true << 60000 << 59000 << "超过 60 秒";
  }
  void reportConnectsWithinItsTime() {
    QFETCH(bool, frozen);
    QFETCH(int, limitMs);
    QFETCH(int, clickedMsAgo);
    QFETCH(QString, message);
    if (!TestFixture::IsPostgres()) QSKIP("a server's connect");
    const DeafServer server(frozen);
    QVERIFY(server.port > 0);
    Connection c;
    c.SetConnectionString(ServerConnectionString(QStringLiteral("127.0.0.1,%1").arg(server.port), "db", "user", "pw"));
    Query q(&c);
    q.SetSQL(QStringLiteral("select 1 as a"));
    for (const char* attempt : {"first", "again"}) {
      const auto clicked = std::chrono::steady_clock::now() - std::chrono::milliseconds(clickedMsAgo);
      try {
        q.OpenReadOnly(limitMs, clicked);
        QFAIL("opened");
      } catch (const DbError& e) {
        QVERIFY2(e.Failure() == DbFailure::TimedOut, attempt);
        QVERIFY2(e.Message().contains(message), qPrintable(e.Message()));
      }
      QVERIFY(!q.Active());
      QVERIFY(!c.ReportConnection()->Connected());
    }
  }

  void serverAddress_data() {
    QTest::addColumn<QString>("dataSource");
    QTest::addColumn<QString>("host");  // empty: refused
    QTest::addColumn<int>("port");
    QTest::newRow("host") << "127.0.0.1" << "127.0.0.1" << 5432;
    QTest::newRow("host,port") << "db.example,5433" << "db.example" << 5433;
    QTest::newRow("blanks") << " db , 5433 " << "db" << 5433;
    QTest::newRow("IPv6 address") << "::1" << "::1" << 5432;
    QTest::newRow("letter in the port") << "127.0.0.1,32l39" << "" << 0;
    QTest::newRow("host:port") << "127.0.0.1:5433" << "" << 0;
    QTest::newRow("empty port") << "127.0.0.1," << "" << 0;
    QTest::newRow("port 0") << "127.0.0.1,0" << "" << 0;
    QTest::newRow("port too large") << "127.0.0.1,65536" << "" << 0;
    QTest::newRow("signed port") << "127.0.0.1,+5433" << "" << 0;
    QTest::newRow("fraction") << "127.0.0.1,5433.0" << "" << 0;
  }
  void serverAddress() {
    QFETCH(QString, dataSource);
    QFETCH(QString, host);
    QFETCH(int, port);
    if (!host.isEmpty()) {
      const ServerAddress a = ServerAddress::Parse(dataSource);
      QCOMPARE(a.host, host);
      QCOMPARE(a.port, port);
      return;
    }
    // Refused by the connection too, before it tries any server.
    Connection c;
    c.SetConnectionString(ServerConnectionString(dataSource, "db", "user", "pw"));
    try {
      c.Open();
      QFAIL("opened");
    } catch (const DbError& e) {
      QVERIFY2(e.Message().contains(QStringLiteral("“服务器,端口”")), qPrintable(e.Message()));
      QVERIFY(e.Message().contains(dataSource));
    }
  }
};

QTEST_MAIN(TestConnection)
#include "tst_connection.moc"
