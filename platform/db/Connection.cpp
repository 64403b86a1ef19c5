#include "platform/db/Connection.h"

#include <fcntl.h>
#include <libpq-fe.h>
#include <poll.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <iterator>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>

#include "platform/db/PostgresConnect.h"
#include "platform/db/SqliteCaseFold.h"
#include "platform/shell/Clock.h"

QString ExceptionMessage(const std::exception& e) {
  if (auto* d = dynamic_cast<const DbError*>(&e)) return d->Message();
  if (auto* d = dynamic_cast<const DataSetError*>(&e)) return d->Message();
  return QString::fromLocal8Bit(e.what());
}

QString DbFailureCause(DbFailure failure) {
  switch (failure) {
    case DbFailure::Locked:
      return QStringLiteral("数据库被其他程序锁定，请稍后再试");
    case DbFailure::ReadOnly:
      return QStringLiteral("数据库只读，无法写入：请检查数据库服务器的设置");
    case DbFailure::DiskFull:
      return QStringLiteral("数据库服务器磁盘空间已满，无法写入：请清理磁盘后再试");
    case DbFailure::TimedOut:
      return QStringLiteral("语句执行时间超过限制，已停止");
    case DbFailure::NoPrivilege:
      return QStringLiteral("数据库用户没有这项操作的权限：请数据库管理员授权后再试");
    case DbFailure::Disconnected:
      return QStringLiteral("无法连接数据库或连接已断开：请检查数据库服务器、网络和连接设置后再试");
    case DbFailure::Constraint:
      return QStringLiteral("数据不符合数据表的规则（编号重复或缺少必填的内容），没有写入");
    case DbFailure::Resources:
      return QStringLiteral("数据库服务器资源不足（内存或连接数已满），请稍后再试");
    case DbFailure::Other:
      break;
  }
  return QString();
}

QString ServerConnectFailureCause(const QString& engineText) {
  const QString t = engineText.toLower();
  struct Reason {
    QStringList words;  // all of them in the text
    const char* cause;
  };
  static const QList<Reason> reasons = {
      {{"password authentication failed"}, "用户名或密码错误：服务器拒绝登录"},
      {{"role \"", "does not exist"}, "服务器上没有这个用户名"},
      {{"database \"", "does not exist"}, "服务器上没有这个数据库：请检查数据库名"},
      {{"connection refused"}, "这个地址和端口上没有数据库服务器（连接被拒绝）：请检查服务器地址和端口"},
      {{"could not translate host name"}, "找不到这个服务器名称：请检查服务器地址"},
      {{"timeout expired"}, "服务器没有应答：请检查服务器地址、网络和防火墙"},
      {{"no route to host"}, "服务器没有应答：请检查服务器地址、网络和防火墙"},
      {{"network is unreachable"}, "服务器没有应答：请检查服务器地址、网络和防火墙"},
      {{"no pg_hba.conf entry"}, "服务器不允许本机以这个用户连接：请在服务器的 pg_hba.conf 中允许"},
  };
  for (const Reason& r : reasons) {
    bool all = true;
    for (const QString& w : r.words) all = all && t.contains(w);
    if (all) return QString::fromUtf8(r.cause);
  }
  return DbFailureCause(DbFailure::Disconnected);
}

DbError DbError::FromEngine(const QString& detail, DbFailure failure, const QString& cause) {
  QString shown = cause.isEmpty() ? DbFailureCause(failure) : cause;
  if (shown.isEmpty()) shown = QStringLiteral("数据库拒绝执行（原因见错误日志）");
  DbError e(detail.isEmpty() ? shown : shown + QStringLiteral("（%1）").arg(detail), failure);
  e.cause_ = shown;
  e.detail_ = detail;
  return e;
}

namespace {
std::function<void(const DbError&)>& DbErrorLogSink() {
  static std::function<void(const DbError&)> sink;
  return sink;
}
}  // namespace

void SetDbErrorLogSink(std::function<void(const DbError&)> sink) { DbErrorLogSink() = std::move(sink); }

QString CauseText(const std::exception& e) {
  if (auto* d = dynamic_cast<const DbError*>(&e)) return d->Cause();
  return ExceptionMessage(e);
}

QString ErrorBoxText(const std::exception& e) {
  if (auto* d = dynamic_cast<const DbError*>(&e))
    if (!d->Detail().isEmpty() && DbErrorLogSink()) DbErrorLogSink()(*d);
  return CauseText(e);
}

// ---------------------------------------------------------------------------
ConnectionParams ConnectionParams::Parse(const QString& connectionString) {
  // key=value pairs cut at semicolons. A value may stand in double or single
  // quotes, inside which a semicolon is text and a doubled quote is one quote.
  ConnectionParams p;
  const QString& s = connectionString;
  const int n = s.size();
  int i = 0;
  while (i < n) {
    const int eq = s.indexOf(QLatin1Char('='), i);
    const int semi = s.indexOf(QLatin1Char(';'), i);
    if (eq < 0 || (semi >= 0 && semi < eq)) {  // a piece without '=': skip it
      if (semi < 0) break;
      i = semi + 1;
      continue;
    }
    const QString key = s.mid(i, eq - i).trimmed().toLower();
    int j = eq + 1;
    while (j < n && s[j] == QLatin1Char(' ')) ++j;
    QString value;
    if (j < n && (s[j] == QLatin1Char('"') || s[j] == QLatin1Char('\''))) {
      const QChar q = s[j++];
      while (j < n) {
        if (s[j] == q) {
          if (j + 1 < n && s[j + 1] == q) {
            value += q;
            j += 2;
            continue;
          }
          ++j;
          break;
        }
        value += s[j++];
      }
      const int next = s.indexOf(QLatin1Char(';'), j);
      i = next < 0 ? n : next + 1;
    } else {
      const int next = s.indexOf(QLatin1Char(';'), j);
      value = s.mid(j, (next < 0 ? n : next) - j).trimmed();
      i = next < 0 ? n : next + 1;
    }
    if (!key.isEmpty() && !p.values_.contains(key)) p.values_.insert(key, value);
  }
  return p;
}

QString ConnectionParams::QuoteValue(const QString& value) {
  if (!value.contains(QLatin1Char(';')) && !value.contains(QLatin1Char('"')) && !value.startsWith(QLatin1Char('\'')) &&
      value == value.trimmed())
    return value;
  QString out = value;
  out.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + out + QLatin1Char('"');
}

QString ConnectionParams::Value(const QString& key) const { return values_.value(key.toLower()); }
bool ConnectionParams::Has(const QString& key) const { return values_.contains(key.toLower()); }

ServerAddress ServerAddress::Parse(const QString& dataSource) {
  ServerAddress a;
  a.host = dataSource.trimmed();
  const auto refuse = [&dataSource] {
    return DbError(QStringLiteral("服务器地址“%1”不正确：端口必须是 1 到 65535 的整数，写成“服务器,端口”，"
                                  "例如 127.0.0.1,5432")
                       .arg(dataSource));
  };
  const int comma = a.host.indexOf(QLatin1Char(','));
  if (comma < 0) {
    // One colon is "host:port", which the connection string does not know; an IPv6
    // address has several.
    if (a.host.count(QLatin1Char(':')) == 1) throw refuse();
    return a;
  }
  const QString port = a.host.mid(comma + 1).trimmed();
  a.host = a.host.left(comma).trimmed();
  bool digits = !port.isEmpty() && port.size() <= 5;
  for (const QChar c : port) digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
  const int n = digits ? port.toInt() : 0;
  if (n < 1 || n > 65535) throw refuse();
  a.port = n;
  return a;
}

int TableInfo::ColumnIndex(const QString& column) const {
  for (int i = 0; i < columns.size(); ++i)
    if (columns[i].compare(column, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

// ---------------------------------------------------------------------------
namespace {

QAtomicInt g_connectionCounter;

// left(text, n) and right(text, n) by characters, not bytes, so that they give the same
// text as the server's left() and right() for Chinese text.
int Utf8CharStart(const unsigned char* s, int bytes, int chars) {
  int i = 0;
  while (i < bytes && chars > 0) {
    ++i;
    while (i < bytes && (s[i] & 0xC0) == 0x80) ++i;
    --chars;
  }
  return i;
}

int Utf8CharCount(const unsigned char* s, int bytes) {
  int n = 0;
  for (int i = 0; i < bytes; ++i)
    if ((s[i] & 0xC0) != 0x80) ++n;
  return n;
}

// left()/right() of a null is null; a count of 0 or less gives an empty text.
bool NullOrEmptyResult(sqlite3_context* ctx, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
    sqlite3_result_null(ctx);
    return true;
  }
  if (sqlite3_value_int64(argv[1]) <= 0) {
    sqlite3_result_text(ctx, "", 0, SQLITE_STATIC);
    return true;
  }
  return false;
}

void SqlLeft(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (NullOrEmptyResult(ctx, argv)) return;
  const auto* s = sqlite3_value_text(argv[0]);
  const int bytes = sqlite3_value_bytes(argv[0]);
  const sqlite3_int64 n = sqlite3_value_int64(argv[1]);
  const int end = Utf8CharStart(s, bytes, static_cast<int>(qMin<sqlite3_int64>(n, bytes)));
  sqlite3_result_text(ctx, reinterpret_cast<const char*>(s), end, SQLITE_TRANSIENT);
}

void SqlRight(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (NullOrEmptyResult(ctx, argv)) return;
  const auto* s = sqlite3_value_text(argv[0]);
  const int bytes = sqlite3_value_bytes(argv[0]);
  const sqlite3_int64 n = sqlite3_value_int64(argv[1]);
  const int total = Utf8CharCount(s, bytes);
  const int skip = n >= total ? 0 : total - static_cast<int>(n);
  const int start = Utf8CharStart(s, bytes, skip);
  sqlite3_result_text(ctx, reinterpret_cast<const char*>(s) + start, bytes - start, SQLITE_TRANSIENT);
}

// SQLITE_OK, or the code of the registration that failed.
int RegisterSqliteFunctions(sqlite3* h) {
  const int rc = sqlite3_create_function_v2(h, "left", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, SqlLeft,
                                            nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return rc;
  const int rc2 = sqlite3_create_function_v2(h, "right", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, SqlRight,
                                             nullptr, nullptr, nullptr);
  if (rc2 != SQLITE_OK) return rc2;
  // LIKE folds the case of every letter, as the server's citext does.
  return RegisterSqliteCaseFold(h);
}

QString SqliteError(sqlite3* h) { return QString::fromUtf8(sqlite3_errmsg(h)); }

// Another connection (another program) holds the lock the statement needs.
bool IsBusy(int rc) { return (rc & 0xff) == SQLITE_BUSY; }

// Milliseconds of a clock that only moves forward: the test clock while a test has fixed
// it, else the steady clock (a change of the system time does not stretch a wait).
qint64 ClockMs() {
  if (TestClock::IsFixed()) return Now().toMSecsSinceEpoch();
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Blocks the thread: a busy handler runs inside a statement and must not run the event loop.
void WaitMs(int ms) {
  if (TestClock::IsFixed()) TestClock::Advance(ms);
  else sqlite3_sleep(ms);
}

// The causes of a file database that name its file.
QString SqliteReadOnlyCause(const QString& path) {
  return QStringLiteral("数据库文件“%1”是只读的，无法写入：请检查该文件及其所在文件夹的写入权限").arg(path);
}

QString SqliteDiskFullCause(const QString& path) {
  return QStringLiteral("磁盘空间已满，数据库文件“%1”无法写入：请清理磁盘后再试").arg(path);
}

// Binds the values; the texts' UTF-8 bytes go to utf8, which must outlive the statement's step
// (SQLite reads them there instead of copying each).
void BindSqlite(sqlite3* h, sqlite3_stmt* st, const QVariantList& values, std::vector<QByteArray>& utf8) {
  utf8.clear();
  utf8.reserve(values.size());
  for (int i = 0; i < values.size(); ++i) {
    const QVariant& v = values[i];
    int rc = SQLITE_OK;
    if (v.isNull()) {
      rc = sqlite3_bind_null(st, i + 1);
    } else {
      switch (v.metaType().id()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::Short:
          rc = sqlite3_bind_int64(st, i + 1, v.toLongLong());
          break;
        case QMetaType::Double:
        case QMetaType::Float:
          rc = sqlite3_bind_double(st, i + 1, v.toDouble());
          break;
        case QMetaType::QByteArray: {
          const QByteArray b = v.toByteArray();
          rc = sqlite3_bind_blob64(st, i + 1, b.constData(), static_cast<sqlite3_uint64>(b.size()),
                                   SQLITE_TRANSIENT);
          break;
        }
        case QMetaType::QString:
          utf8.push_back(static_cast<const QString*>(v.constData())->toUtf8());
          rc = sqlite3_bind_text64(st, i + 1, utf8.back().constData(), static_cast<sqlite3_uint64>(utf8.back().size()),
                                   SQLITE_STATIC, SQLITE_UTF8);
          break;
        default:
          utf8.push_back(v.toString().toUtf8());
          rc = sqlite3_bind_text64(st, i + 1, utf8.back().constData(), static_cast<sqlite3_uint64>(utf8.back().size()),
                                   SQLITE_STATIC, SQLITE_UTF8);
      }
    }
    if (rc != SQLITE_OK) throw DbError::FromEngine(SqliteError(h), SqliteFailureKind(rc));
  }
}

struct PgResultClear {
  void operator()(PGresult* r) const { PQclear(r); }
};
using PgResult = std::unique_ptr<PGresult, PgResultClear>;

const char* const kPgCreateQuery = "Unable to create query";
const char* const kPgPrepare = "Unable to prepare statement";

// A server failure in the words callers, the error log and its masking of secrets know:
// libpq's message, the SQLSTATE in brackets when the server answered, then the step that
// failed.
QString PgFailureText(PGconn* conn, const PGresult* r, const char* step) {
  QString text = QString::fromUtf8(PQerrorMessage(conn));
  if (r) text += QLatin1Char('(') + QString::fromLatin1(PQresultErrorField(r, PG_DIAG_SQLSTATE)) + QLatin1Char(')');
  if (!text.isEmpty() && !text.endsWith(QLatin1Char('\n'))) text += QLatin1Char(' ');
  return text + QStringLiteral("QPSQL: ") + QLatin1String(step);
}

QString PgSqlState(const PGresult* r) {
  return r ? QString::fromLatin1(PQresultErrorField(r, PG_DIAG_SQLSTATE)) : QString();
}

bool PgSucceeded(const PGresult* r) {
  return r && (PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK);
}

bool PgCopy(ExecStatusType status) {
  return status == PGRES_COPY_IN || status == PGRES_COPY_OUT || status == PGRES_COPY_BOTH;
}

// A copy statement would keep the connection in its copy state: end it (as the dataset does).
void EndCopy(PGconn* conn, ExecStatusType status) {
  if (status == PGRES_COPY_IN || status == PGRES_COPY_BOTH) PQputCopyEnd(conn, "not supported here");
  if (status == PGRES_COPY_OUT || status == PGRES_COPY_BOTH) {
    char* buf = nullptr;
    while (PQgetCopyData(conn, &buf, 0) > 0) PQfreemem(buf);
  }
}

// The generated statement's '?' marks as the server's $1, $2 ... (a mark inside quotes is text).
QByteArray PgNumberedParameters(const QString& sql) {
  QString out;
  out.reserve(sql.size() + 16);
  QChar quote;
  int n = 0;
  for (const QChar c : sql) {
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
    } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      quote = c;
    } else if (c == QLatin1Char('?')) {
      out += QLatin1Char('$') + QString::number(++n);
      continue;
    }
    out += c;
  }
  return out.toUtf8();
}

// A bound value that goes to the server as null: a null value, and also a null text or
// byte array and an invalid date or time.
bool PgNullValue(const QVariant& v) {
  if (v.isNull()) return true;
  switch (v.metaType().id()) {
    case QMetaType::QString:
      return v.toString().isNull();
    case QMetaType::QByteArray:
      return v.toByteArray().isNull();
    case QMetaType::QDate:
      return !v.toDate().isValid();
    case QMetaType::QTime:
      return !v.toTime().isValid();
    case QMetaType::QDateTime:
      return !v.toDateTime().isValid();
    default:
      return false;
  }
}

// A bound value in the server's text form; the server converts it to the column's type.
QByteArray PgParameterText(const QVariant& v) {
  switch (v.metaType().id()) {
    case QMetaType::QByteArray:
      return "\\x" + v.toByteArray().toHex();  // bytea's hex form
    case QMetaType::Double:
    case QMetaType::Float: {
      const double d = v.toDouble();
      if (std::isnan(d)) return "NaN";
      if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
      return v.toString().toUtf8();
    }
    default:
      return v.toString().toUtf8();
  }
}

}  // namespace

DbFailure SqliteFailureKind(int rc) {
  // A trigger's raise() is the trigger's own refusal, as a raised exception is on the server.
  if (rc == SQLITE_CONSTRAINT_TRIGGER) return DbFailure::Other;
  switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return DbFailure::Locked;
    case SQLITE_READONLY:
      return DbFailure::ReadOnly;
    case SQLITE_FULL:
      return DbFailure::DiskFull;
    case SQLITE_INTERRUPT:
      return DbFailure::TimedOut;
    case SQLITE_PERM:
    case SQLITE_AUTH:
      return DbFailure::NoPrivilege;
    case SQLITE_CANTOPEN:
      return DbFailure::Disconnected;
    case SQLITE_CONSTRAINT:
      return DbFailure::Constraint;
    case SQLITE_NOMEM:
      return DbFailure::Resources;
    default:
      return DbFailure::Other;
  }
}

// ---------------------------------------------------------------------------
Connection::Connection(QObject* parent)
    : QObject(parent), name_(QStringLiteral("morvane_conn_%1").arg(g_connectionCounter.fetchAndAddRelaxed(1))) {}

Connection::~Connection() {
  Close();
  if (QSqlDatabase::contains(name_)) QSqlDatabase::removeDatabase(name_);
}

void Connection::SetConnectionString(const QString& connectionString) {
  if (connectionString == connectionString_) return;
  Close();
  connectionString_ = connectionString;
  lockedUntil_ = 0;
  if (reportConnection_) reportConnection_->SetConnectionString(connectionString);
}

Connection* Connection::ReportConnection() {
  if (forReports_) return this;
  if (!reportConnection_) {
    reportConnection_ = new Connection(this);
    reportConnection_->forReports_ = true;
    reportConnection_->setObjectName(objectName() + QStringLiteral("_report"));
  }
  reportConnection_->SetConnectionString(connectionString_);
  // A report waits as this connection's statements wait: a screen goes on showing its devices.
  reportConnection_->lockWaitHook_ = lockWaitHook_;
  return reportConnection_;
}

QSqlDatabase Connection::Database() const { return QSqlDatabase::database(name_, false); }

bool Connection::Connected() const { return QSqlDatabase::contains(name_) && Database().isOpen(); }

sqlite3* Connection::SqliteHandle() const {
  if (engine_ != DbEngine::Sqlite || !Connected()) return nullptr;
  const QVariant v = Database().driver()->handle();
  if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) return nullptr;
  return *static_cast<sqlite3* const*>(v.constData());
}

pg_conn* Connection::PostgresHandle() const {
  if (engine_ != DbEngine::Postgres || !Connected()) return nullptr;
  const QVariant v = Database().driver()->handle();
  if (!v.isValid() || (qstrcmp(v.typeName(), "PGconn*") != 0 && qstrcmp(v.typeName(), "pg_conn*") != 0)) return nullptr;
  return *static_cast<pg_conn* const*>(v.constData());
}

void Connection::Open() {
  if (Connected()) return;
  const ConnectionParams p = ConnectionParams::Parse(connectionString_);
  const QString provider = p.Provider().toUpper();
  DbEngine engine = DbEngine::None;
  if (provider == QLatin1String("QSQLITE")) {
    engine = DbEngine::Sqlite;
  } else if (provider == QLatin1String("QPSQL")) {
    engine = DbEngine::Postgres;
  } else {
    throw DbError(QStringLiteral("未知的数据库提供者：%1").arg(p.Provider()));
  }
  if (QSqlDatabase::contains(name_)) QSqlDatabase::removeDatabase(name_);
  // A report's session opens within the report's deadline (counted from the user's click), or
  // within kLockTimeoutMs when it has none; the weighing session waits as libpq does.
  PostgresDeadlineDriver* deadlineDriver = nullptr;
  if (engine == DbEngine::Postgres && forReports_)
    deadlineDriver = new PostgresDeadlineDriver(
        deadline_ ? *deadline_ : std::chrono::steady_clock::now() + std::chrono::milliseconds(kLockTimeoutMs));
  QSqlDatabase db =
      deadlineDriver ? QSqlDatabase::addDatabase(deadlineDriver, name_) : QSqlDatabase::addDatabase(provider, name_);
  if (!db.isValid()) throw DbError(QStringLiteral("数据库驱动 %1 不可用").arg(provider));
  if (engine == DbEngine::Sqlite) {
    const QString path = QDir::fromNativeSeparators(p.Value(QStringLiteral("Data Source")));
    // A missing file is an error: SQLite would quietly create an empty one, and the station
    // would run on a database without its tables.
    if (path.isEmpty() || !QFileInfo(path).isFile())
      throw DbError(QStringLiteral("找不到数据库文件“%1”").arg(path), DbFailure::Disconnected);
    db.setDatabaseName(path);
  } else {
    const ServerAddress address = ServerAddress::Parse(p.Value(QStringLiteral("Data Source")));
    db.setHostName(address.host);
    db.setPort(address.port);
    db.setDatabaseName(p.Value(QStringLiteral("Initial Catalog")));
    db.setUserName(p.Value(QStringLiteral("User ID")));
    db.setPassword(p.Value(QStringLiteral("Password")));
    db.setConnectOptions(QStringLiteral("connect_timeout=5"));
  }
  if (!db.open()) {
    const QString err = db.lastError().text();
    const bool late = deadlineDriver && deadlineDriver->TimedOut();
    const QString file = db.databaseName();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(name_);
    if (late)
      throw DbError::FromEngine(err, DbFailure::TimedOut,
                                QStringLiteral("在时间限制内没有连上数据库服务器，已放弃"));
    throw DbError::FromEngine(err, DbFailure::Disconnected,
                              engine == DbEngine::Sqlite
                                  ? QStringLiteral("无法打开数据库文件“%1”").arg(file)
                                  : ServerConnectFailureCause(err));
  }
  engine_ = engine;
  tableInfo_.clear();
  inTransaction_ = false;
  reopenWhenIdle_ = false;
  readOnlyTrans_ = false;
  sqlitePath_ = engine == DbEngine::Sqlite ? db.databaseName() : QString();
  try {
    ApplySessionSettings();
    if (engine == DbEngine::Sqlite) CheckSqliteFile(db.databaseName());
  } catch (...) {
    DiscardOpen();
    throw;
  }
  if (engine == DbEngine::Sqlite) {
    // SQLite opens a file it may not write read-only, without a word, and keeps it so.
    sqliteReadOnly_ = sqlite3_db_readonly(SqliteHandle(), "main") == 1;
  }
  emit opened();
}

void Connection::DiscardOpen() {
  FinalizeSqliteStatements();
  {
    QSqlDatabase db = Database();
    db.close();
  }
  QSqlDatabase::removeDatabase(name_);
  tableInfo_.clear();
  inTransaction_ = false;
  readOnlyTrans_ = false;
}

// A file that SQLite can open is not yet a database of this system: an empty file is an
// empty database, and a damaged or foreign file shows only when it is read. Reading the
// schema and the first row of each required table finds a file that is no database, is
// damaged (also cut short: SQLite checks the page count of the header against the file),
// lacks the system's tables, or is locked by another program.
void Connection::CheckSqliteFile(const QString& path) {
  sqlite3* h = SqliteHandle();
  if (!h) throw DbError(QStringLiteral("无法打开数据库文件“%1”").arg(path));
  // Runs a query whose first column counts; *count takes it. The SQLite result code.
  auto run = [h](const QByteArray& sql, const QByteArray& bound, int* count) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(h, sql.constData(), static_cast<int>(sql.size()), &st, nullptr);
    if (rc == SQLITE_OK && st) {
      if (!bound.isNull())
        sqlite3_bind_text(st, 1, bound.constData(), static_cast<int>(bound.size()), SQLITE_TRANSIENT);
      rc = sqlite3_step(st);
      if (count) *count = rc == SQLITE_ROW ? sqlite3_column_int(st, 0) : 0;
      if (rc == SQLITE_ROW || rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    sqlite3_finalize(st);
    return rc;
  };
  auto fail = [&](int rc) {
    const QString detail = SqliteError(h);
    if (IsBusy(rc))
      return DbError::FromEngine(detail, DbFailure::Locked,
                                 QStringLiteral("数据库文件“%1”无法连接：").arg(path) + DbFailureCause(DbFailure::Locked));
    return DbError::FromEngine(detail, DbFailure::Other,
                               QStringLiteral("数据库文件“%1”已损坏或不是数据库文件").arg(path));
  };
  int rc = run("select count(*) from sqlite_master", QByteArray(), nullptr);
  if (rc != SQLITE_OK) throw fail(rc);
  for (const QString& table : requiredTables_) {
    int found = 0;
    rc = run("select count(*) from sqlite_master where type = 'table' and name = ?1 collate nocase",
             table.toUtf8(), &found);
    if (rc != SQLITE_OK) throw fail(rc);
    if (found == 0)
      throw DbError(QStringLiteral("数据库文件“%1”不是本系统的数据库：没有表 %2").arg(path, table));
    const QByteArray name = QString(table).replace(QLatin1Char('"'), QStringLiteral("\"\"")).toUtf8();
    rc = run("select count(*) from (select 1 from \"" + name + "\" limit 1)", QByteArray(), nullptr);
    if (rc != SQLITE_OK) throw fail(rc);
  }
}

DbError Connection::SqliteFailure() const {
  sqlite3* h = SqliteHandle();
  if (!h) return DbError(QStringLiteral("数据库未连接"));
  const DbFailure failure = SqliteFailureKind(sqlite3_extended_errcode(h));
  const QString detail = SqliteError(h);
  if (failure == DbFailure::ReadOnly) return DbError::FromEngine(detail, failure, SqliteReadOnlyCause(sqlitePath_));
  if (failure == DbFailure::DiskFull) return DbError::FromEngine(detail, failure, SqliteDiskFullCause(sqlitePath_));
  return DbError::FromEngine(detail, failure);
}

DbFailure PostgresFailureKind(QStringView state) {
  const QStringView cls = state.left(2);
  // 25006: read_only_sql_transaction.
  if (state == u"25006") return DbFailure::ReadOnly;
  // 57014: query_canceled, which the program itself causes only by a time limit
  // (statement_timeout); a cancel after another error is never reported.
  if (state == u"57014") return DbFailure::TimedOut;
  // 55P03: lock_not_available (lock_timeout ran out); 40P01 deadlock_detected, 40001
  // serialization_failure: another session holds what the statement needs.
  if (state == u"55P03" || state == u"40P01" || state == u"40001") return DbFailure::Locked;
  // 42501: insufficient_privilege.
  if (state == u"42501") return DbFailure::NoPrivilege;
  // Class 08: connection exception; 57P01..57P03: the server shut down or restarts.
  if (cls == u"08" || state == u"57P01" || state == u"57P02" || state == u"57P03") return DbFailure::Disconnected;
  // Class 23: integrity constraint violation.
  if (cls == u"23") return DbFailure::Constraint;
  // Class 53: insufficient resources; 53100 disk_full.
  if (state == u"53100") return DbFailure::DiskFull;
  if (cls == u"53") return DbFailure::Resources;
  return DbFailure::Other;
}

DbError Connection::PostgresFailure(const QString& text, const QString& sqlState) {
  DbFailure failure = PostgresFailureKind(sqlState);
  // A connection the server closed (a restart, a terminated session, the network) often
  // answers with libpq's own text and no SQLSTATE; the driver then counts it as closed (its
  // libpq status is bad), and it is not used again. Only that status tells: a connection's
  // SQLSTATE raised inside a statement (dblink failing to reach another server, 08001)
  // leaves this session as it was.
  if (!Connected()) {
    failure = DbFailure::Disconnected;
    DropLostConnection();
  } else if (failure == DbFailure::Disconnected) {
    failure = DbFailure::Other;
  }
  // The session took the server's read-only setting when it began; a new one takes the
  // setting of its time.
  if (failure == DbFailure::ReadOnly) reopenWhenIdle_ = true;
  return DbError::FromEngine(text, failure);
}

void Connection::DropLostConnection() {
  if (!QSqlDatabase::contains(name_)) return;
  // What the lost session had begun is gone on the server: the transaction's statements
  // that follow must not run on a new session outside it.
  if (inTransaction_) transactionLost_ = true;
  // Closed also when the driver counts it closed already (Close() would leave it be).
  {
    QSqlDatabase db = Database();
    db.close();
  }
  inTransaction_ = false;
  readOnlyTrans_ = false;
  reopenWhenIdle_ = false;
  tableInfo_.clear();
  emit closed();
}

bool Connection::SqliteFileWritable() const {
  sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
  if (!vfs || sqlitePath_.isEmpty()) return false;
  auto writable = [vfs](const QString& path) {
    int result = 0;
    const QByteArray name = QFile::encodeName(path);
    return vfs->xAccess(vfs, name.constData(), SQLITE_ACCESS_READWRITE, &result) == SQLITE_OK && result != 0;
  };
  return writable(sqlitePath_) && writable(QFileInfo(sqlitePath_).absolutePath());
}

int Connection::SqliteBusy(void* connection, int count) {
  auto* c = static_cast<Connection*>(connection);
  const qint64 now = ClockMs();
  // Known to be locked: fail at once. (A retry time that lies further ahead than the
  // retry interval belongs to another clock and is over.)
  if (c->lockedUntil_ > now && c->lockedUntil_ - now <= kSqliteLockedRetryMs) return 0;
  c->lockedUntil_ = 0;
  if (count == 0) {
    c->busyWaitedMs_ = 0;
    c->hookWaitedMs_ = 0;
  }
  if (c->busyWaitedMs_ >= kSqliteBusyTimeoutMs) {
    c->lockedUntil_ = now + kSqliteLockedRetryMs;
    return 0;
  }
  static const int kSteps[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
  int step = static_cast<int>(qMin<qint64>(kSteps[qMin<int>(count, std::size(kSteps) - 1)],
                                           kSqliteBusyTimeoutMs - c->busyWaitedMs_));
  // With a hook the sleeps end where it is due, so that it is called every kLockWaitHookMs.
  if (c->lockWaitHook_) step = static_cast<int>(qMin<qint64>(step, kLockWaitHookMs - c->hookWaitedMs_));
  WaitMs(step);
  c->busyWaitedMs_ += step;
  c->hookWaitedMs_ += step;
  if (c->hookWaitedMs_ >= kLockWaitHookMs) {
    c->hookWaitedMs_ = 0;
    c->CallLockWaitHook();
  }
  return 1;
}

void Connection::CallLockWaitHook() {
  if (!lockWaitHook_) return;
  // A copy, since the hook may replace or clear itself while it runs.
  const std::function<void()> hook = lockWaitHook_;
  try {
    hook();
  } catch (...) {
    // It runs inside SQLite's or libpq's wait, which no exception may cross; a failed hook
    // costs one look at the devices, nothing of the statement.
  }
}

PGresult* Connection::NextPostgresResult(PGconn* conn) {
  // Without a hook or a deadline PQgetResult waits by itself. Otherwise the wait is done here:
  // on the socket, reading what the server sends, until the next result is whole; the hook is
  // called every kLockWaitHookMs, and the deadline cancels the statement and then gives up.
  if (lockWaitHook_ || deadline_) {
    using namespace std::chrono;
    const int fd = PQsocket(conn);
    auto lastCall = steady_clock::now();
    while (fd >= 0 && PQisBusy(conn)) {
      const auto now = steady_clock::now();
      milliseconds wait = hours(1);
      if (lockWaitHook_) {
        const auto waited = duration_cast<milliseconds>(now - lastCall);
        if (waited.count() >= kLockWaitHookMs) {
          CallLockWaitHook();
          lastCall = steady_clock::now();
          continue;
        }
        wait = milliseconds(kLockWaitHookMs) - waited;
      }
      if (deadline_) {
        const auto giveUp = *deadline_ + milliseconds(kReportGiveUpMs);
        if (now >= giveUp) {
          GiveUp();
          throw DbError(QStringLiteral("语句超过时间限制，服务器没有回应取消，已断开该连接"), DbFailure::TimedOut);
        }
        if (now >= *deadline_) CancelStatement(conn);
        wait = std::min(wait, ceil<milliseconds>((now < *deadline_ ? *deadline_ : giveUp) - now));
      }
      pollfd p{fd, POLLIN, 0};
      const int rc = ::poll(&p, 1, static_cast<int>(wait.count()));
      if (rc < 0 && errno != EINTR) break;
      // A connection that failed: PQgetResult says so.
      if (rc > 0 && !PQconsumeInput(conn)) break;
    }
  }
  return PQgetResult(conn);
}

// The answer to a cancel request sent from a thread of its own.
struct Connection::CancelRequest {
  std::mutex mutex;
  std::condition_variable answered;
  bool done = false;
};

void Connection::CancelStatement(PGconn* conn) {
  if (deadline_ && cancel_) return;  // asked already
  PGcancel* cancel = PQgetCancel(conn);
  if (!cancel) return;
  if (!deadline_) {
    char error[256];
    PQcancel(cancel, error, sizeof error);
    PQfreeCancel(cancel);
    return;
  }
  // PQcancel opens a connection of its own to the server and waits for its answer; a server or
  // network that does not answer must not hold the report beyond its deadline.
  auto request = std::make_shared<CancelRequest>();
  try {
    std::thread([request, cancel] {
      char error[256];
      PQcancel(cancel, error, sizeof error);
      PQfreeCancel(cancel);
      {
        const std::lock_guard<std::mutex> lock(request->mutex);
        request->done = true;
      }
      request->answered.notify_all();
    }).detach();
  } catch (const std::system_error&) {
    // No thread to ask from: the statement is given up at the deadline all the same.
    PQfreeCancel(cancel);
    request->done = true;
  }
  cancel_ = request;
}

void Connection::SetStatementDeadline(std::optional<std::chrono::steady_clock::time_point> deadline) {
  if (deadline_ && cancel_) {
    // A cancel request still on its way could stop a later statement of this session: it is
    // waited for within the time left, else the session goes with it.
    const std::shared_ptr<CancelRequest> request = cancel_;
    std::unique_lock<std::mutex> lock(request->mutex);
    const bool answered = request->answered.wait_until(
        lock, *deadline_ + std::chrono::milliseconds(kReportGiveUpMs), [&request] { return request->done; });
    lock.unlock();
    if (!answered && Connected()) GiveUp();
  }
  cancel_.reset();
  deadline_ = deadline;
}

void Connection::GiveUp() {
  // Closing ends libpq's side at once (PQfinish sends the server its goodbye and waits for
  // nothing); the server finishes or drops the statement on its own.
  DropLostConnection();
}

PGresult* Connection::LastPostgresResult(PGconn* conn) {
  PGresult* last = nullptr;
  try {
    while (PGresult* r = NextPostgresResult(conn)) {
      EndCopy(conn, PQresultStatus(r));
      // A copy statement is refused: its result stays the answer.
      if (last && PgCopy(PQresultStatus(last))) {
        PQclear(r);
        continue;
      }
      PQclear(last);
      last = r;
    }
  } catch (...) {
    PQclear(last);  // the connection was given up at its deadline
    throw;
  }
  return last;
}

void Connection::ApplySessionSettings() {
  const auto refuse = [](const QString& setting, const QString& reason) {
    return DbError(QStringLiteral("数据库连接无法设置“%1”，未连接（%2）").arg(setting, reason));
  };
  if (engine_ == DbEngine::Sqlite) {
    sqlite3* h = SqliteHandle();
    if (!h) throw refuse(QStringLiteral("left、right 函数"), QStringLiteral("数据库未连接"));
    if (RegisterSqliteFunctions(h) != SQLITE_OK) throw refuse(QStringLiteral("left、right 函数"), SqliteError(h));
    if (sqlite3_busy_handler(h, &Connection::SqliteBusy, this) != SQLITE_OK)
      throw refuse(QStringLiteral("锁等待"), SqliteError(h));
    // A report's value never needs more: a text that doubles fails at once instead of growing
    // inside one call, where no time limit reaches it.
    if (forReports_) sqlite3_limit(h, SQLITE_LIMIT_LENGTH, kReportTextLimitBytes);
    return;
  }
  PGconn* conn = PostgresHandle();
  if (!conn) throw refuse(QStringLiteral("standard_conforming_strings"), QStringLiteral("数据库未连接"));
  // Quotes are the only escape in a literal: QuotedStr relies on it, so a session that keeps
  // backslashes as escapes is not used at all.
  // A statement waits for another session's lock at most as long as the file engine waits
  // for another program's (kLockTimeoutMs), then fails as Locked (55P03).
  const QString lockTimeout = QStringLiteral("lock_timeout = %1").arg(kLockTimeoutMs);
  for (const QString& setting : {QStringLiteral("standard_conforming_strings = on"),
                                 QStringLiteral("client_min_messages = warning"), lockTimeout}) {
    const QString name = setting.section(QLatin1Char(' '), 0, 0);
    const PgResult r(RunPostgres(conn, QStringLiteral("set ") + setting));
    if (!PgSucceeded(r.get())) throw refuse(name, PgFailureText(conn, r.get(), kPgCreateQuery).trimmed());
  }
  if (qstrcmp(PQparameterStatus(conn, "standard_conforming_strings"), "on") != 0)
    throw refuse(QStringLiteral("standard_conforming_strings"), QStringLiteral("服务器仍报告为 off"));
}

PGresult* Connection::RunPostgres(PGconn* conn, const QString& sql, const QList<QByteArray>& params) {
  std::vector<const char*> values;
  values.reserve(params.size());
  for (const QByteArray& p : params) values.push_back(p.isNull() ? nullptr : p.constData());
  if (!PQsendQueryParams(conn, sql.toUtf8().constData(), static_cast<int>(values.size()), nullptr, values.data(),
                         nullptr, nullptr, 0))
    return nullptr;
  return LastPostgresResult(conn);
}

void Connection::RefuseSqliteTail(const char* tail, const char* end) {
  if (!tail || tail >= end) return;
  sqlite3_stmt* rest = nullptr;
  const int rc = sqlite3_prepare_v2(SqliteHandle(), tail, static_cast<int>(end - tail), &rest, nullptr);
  sqlite3_finalize(rest);
  if (rc != SQLITE_OK || rest) throw DbError(QStringLiteral("一次只能执行一条 SQL 语句：语句之后还有其他内容，未执行"));
}

void Connection::Close() {
  if (reportConnection_) reportConnection_->Close();
  if (!QSqlDatabase::contains(name_)) return;
  {
    QSqlDatabase db = Database();
    if (!db.isOpen()) return;
    FinalizeSqliteStatements();
    db.close();
  }
  inTransaction_ = false;
  readOnlyTrans_ = false;
  sqliteReadOnly_ = false;
  reopenWhenIdle_ = false;
  tableInfo_.clear();
  emit closed();
}

void Connection::EnsureOpen() {
  if (transactionLost_)
    throw DbError(DbFailureCause(DbFailure::Disconnected) + QStringLiteral("（连接在事务中断开，该事务没有完成）"),
                  DbFailure::Disconnected);
  if (Connected() && (sqliteReadOnly_ || reopenWhenIdle_) && !TransactionOpen() &&
      (reopenWhenIdle_ || SqliteFileWritable()))
    Close();
  if (!Connected()) Open();
}

int Connection::Execute(const QString& sql) {
  RequireSingleStatement(sql);
  EnsureOpen();
  const QString adapted = AdaptSql(sql, engine_);
  if (engine_ == DbEngine::Sqlite) {
    sqlite3* h = SqliteHandle();
    const QByteArray utf8 = adapted.toUtf8();
    const char* end = utf8.constData() + utf8.size();
    sqlite3_stmt* st = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(h, utf8.constData(), static_cast<int>(utf8.size()), &st, &tail) != SQLITE_OK)
      throw SqliteFailure();
    if (!st) return 0;  // blanks and comments only
    struct Finalizer {
      sqlite3_stmt* s;
      ~Finalizer() { sqlite3_finalize(s); }
    } fin{st};
    // SQLite must see the one statement that the check saw: anything it would prepare
    // after it is refused before the statement runs.
    RefuseSqliteTail(tail, end);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) throw SqliteFailure();
    return sqlite3_stmt_readonly(st) ? 0 : sqlite3_changes(h);
  }
  PGconn* conn = PostgresHandle();
  if (!conn) throw DbError(QStringLiteral("数据库未连接"));
  const PgResult r(RunPostgres(conn, adapted));
  if (!PgSucceeded(r.get())) throw PostgresFailure(PgFailureText(conn, r.get(), kPgCreateQuery), PgSqlState(r.get()));
  return QByteArray(PQcmdTuples(r.get())).toInt();
}

StatementResult Connection::ExecuteBound(const QString& sql, const QVariantList& values, bool returnsId,
                                         const QString& identityColumn) {
  EnsureOpen();
  StatementResult r;
  if (engine_ == DbEngine::Sqlite) {
    sqlite3* h = SqliteHandle();
    sqlite3_stmt* st = TakeSqliteStatement(h, sql);
    if (!st) throw SqliteFailure();
    std::vector<QByteArray> texts;
    try {
      BindSqlite(h, st, values, texts);
    } catch (...) {
      sqlite3_finalize(st);
      throw;
    }
    const int rc = sqlite3_step(st);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
      const DbError err = SqliteFailure();
      sqlite3_finalize(st);
      throw err;
    }
    r.rowsAffected = sqlite3_changes(h);
    if (returnsId) r.insertedId = static_cast<qlonglong>(sqlite3_last_insert_rowid(h));
    KeepSqliteStatement(h, sql, st);
    return r;
  }
  QString text = sql;
  if (returnsId && !identityColumn.isEmpty())
    text += QStringLiteral(" returning \"") + identityColumn + QLatin1Char('"');
  PGconn* conn = PostgresHandle();
  if (!conn) throw DbError(QStringLiteral("数据库未连接"));
  // Prepared first (the server infers each parameter's type from the statement), then run
  // with the values in text form. Both steps wait as every statement does.
  if (!PQsendPrepare(conn, "", PgNumberedParameters(text).constData(), 0, nullptr))
    throw PostgresFailure(PgFailureText(conn, nullptr, kPgPrepare), QString());
  {
    const PgResult prepared(LastPostgresResult(conn));
    if (!PgSucceeded(prepared.get()))
      throw PostgresFailure(PgFailureText(conn, prepared.get(), kPgPrepare), PgSqlState(prepared.get()));
  }
  std::vector<QByteArray> texts(values.size());
  std::vector<const char*> params(values.size(), nullptr);
  for (qsizetype i = 0; i < values.size(); ++i) {
    if (PgNullValue(values[i])) continue;
    texts[i] = PgParameterText(values[i]);
    params[i] = texts[i].constData();
  }
  if (!PQsendQueryPrepared(conn, "", static_cast<int>(values.size()), params.data(), nullptr, nullptr, 0))
    throw PostgresFailure(PgFailureText(conn, nullptr, kPgCreateQuery), QString());
  const PgResult done(LastPostgresResult(conn));
  if (!PgSucceeded(done.get()))
    throw PostgresFailure(PgFailureText(conn, done.get(), kPgCreateQuery), PgSqlState(done.get()));
  r.rowsAffected = QByteArray(PQcmdTuples(done.get())).toInt();
  if (returnsId && !identityColumn.isEmpty() && PQntuples(done.get()) > 0 && !PQgetisnull(done.get(), 0, 0)) {
    const QString id = QString::fromUtf8(PQgetvalue(done.get(), 0, 0));
    bool whole = false;
    const qlonglong n = id.toLongLong(&whole);
    r.insertedId = whole ? QVariant(n) : QVariant(id);
  }
  return r;
}

sqlite3_stmt* Connection::TakeSqliteStatement(sqlite3* h, const QString& sql) {
  for (auto it = sqliteStatements_.begin(); it != sqliteStatements_.end(); ++it) {
    if (it->handle == h && it->sql == sql) {
      sqlite3_stmt* st = it->statement;
      sqliteStatements_.erase(it);
      return st;
    }
  }
  sqlite3_stmt* st = nullptr;
  const QByteArray utf8 = sql.toUtf8();
  if (sqlite3_prepare_v2(h, utf8.constData(), static_cast<int>(utf8.size()), &st, nullptr) != SQLITE_OK) {
    sqlite3_finalize(st);
    return nullptr;
  }
  return st;
}

void Connection::KeepSqliteStatement(sqlite3* h, const QString& sql, sqlite3_stmt* st) {
  // Reset, a statement holds no lock and no value of its last run.
  sqlite3_reset(st);
  sqlite3_clear_bindings(st);
  sqliteStatements_.push_front(CachedStatement{h, sql, st});
  while (sqliteStatements_.size() > kKeptSqliteStatements) {
    sqlite3_finalize(sqliteStatements_.back().statement);
    sqliteStatements_.pop_back();
  }
}

void Connection::FinalizeSqliteStatements() {
  for (const CachedStatement& c : sqliteStatements_) sqlite3_finalize(c.statement);
  sqliteStatements_.clear();
}

void Connection::BeginTrans() {
  Execute(QStringLiteral("begin"));
  inTransaction_ = true;
}

void Connection::BeginWriteTrans() {
  EnsureOpen();
  Execute(engine_ == DbEngine::Sqlite ? QStringLiteral("begin immediate") : QStringLiteral("begin"));
  inTransaction_ = true;
}

QString Connection::ForUpdate() const {
  return engine_ == DbEngine::Postgres ? QStringLiteral(" for update") : QString();
}

void Connection::BeginReadOnlyTrans() {
  EnsureOpen();
  if (engine_ == DbEngine::Postgres) {
    Execute(QStringLiteral("begin read only"));
  } else {
    Execute(QStringLiteral("pragma query_only = 1"));
    readOnlyTrans_ = true;
    try {
      Execute(QStringLiteral("begin"));
    } catch (...) {
      EndReadOnlyTrans();
      throw;
    }
  }
  inTransaction_ = true;
  readOnlyTrans_ = true;
}

void Connection::CommitTrans() {
  Execute(QStringLiteral("commit"));
  inTransaction_ = false;
  EndReadOnlyTrans();
}

void Connection::RollbackTrans() {
  inTransaction_ = false;
  // The server ended the lost session's transaction with it: nothing is left to roll back.
  if (transactionLost_) {
    transactionLost_ = false;
    readOnlyTrans_ = false;
    return;
  }
  // A connection that is gone has no transaction left; reopening it only to roll back
  // would wait for a server that cannot be reached.
  if (!Connected()) {
    readOnlyTrans_ = false;
    return;
  }
  try {
    Execute(QStringLiteral("rollback"));
  } catch (...) {
    EndReadOnlyTrans();
    throw;
  }
  EndReadOnlyTrans();
}

void Connection::EndReadOnlyTrans() {
  if (!readOnlyTrans_) return;
  readOnlyTrans_ = false;
  // query_only belongs to the SQLite connection, not to its transaction.
  if (engine_ == DbEngine::Sqlite && Connected()) Execute(QStringLiteral("pragma query_only = 0"));
}

bool Connection::TransactionOpen() const {
  if (sqlite3* h = SqliteHandle()) return !sqlite3_get_autocommit(h);
  if (pg_conn* p = PostgresHandle()) return PQtransactionStatus(p) != PQTRANS_IDLE;
  return inTransaction_;
}

TableInfo Connection::GetTableInfo(const QString& table) {
  EnsureOpen();
  const QString key = table.toLower();
  auto it = tableInfo_.constFind(key);
  if (it != tableInfo_.constEnd()) return *it;
  TableInfo info;
  info.name = table;
  if (engine_ == DbEngine::Sqlite) {
    sqlite3* h = SqliteHandle();
    sqlite3_stmt* st = nullptr;
    const char* sql = "select name, type, pk from pragma_table_info(?1) order by cid";
    if (sqlite3_prepare_v2(h, sql, -1, &st, nullptr) != SQLITE_OK) throw SqliteFailure();
    const QByteArray t = table.toUtf8();
    sqlite3_bind_text(st, 1, t.constData(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
    QList<QPair<int, QString>> pk;
    QString pkType;
    while (sqlite3_step(st) == SQLITE_ROW) {
      const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
      const QString type = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
      const int pkPos = sqlite3_column_int(st, 2);
      info.columns << name;
      if (pkPos > 0) {
        pk << qMakePair(pkPos, name);
        pkType = type;
      }
    }
    sqlite3_finalize(st);
    std::sort(pk.begin(), pk.end());
    for (const auto& p : pk) info.keyColumns << p.second;
    // A single INTEGER PRIMARY KEY is SQLite's rowid: the identity of the table.
    if (info.keyColumns.size() == 1 && pkType.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0)
      info.identityColumn = info.keyColumns.first();
  } else {
    // Unquoted names fold to lower case; the generated statements quote them as stored.
    info.name = table.toLower();
    PGconn* conn = PostgresHandle();
    if (!conn) throw DbError(QStringLiteral("数据库未连接"));
    const QList<QByteArray> name{table.toUtf8()};
    const auto rows = [&](const char* sql) {
      PgResult r(RunPostgres(conn, QString::fromLatin1(sql), name));
      if (!r || PQresultStatus(r.get()) != PGRES_TUPLES_OK)
        throw PostgresFailure(PgFailureText(conn, r.get(), kPgCreateQuery), PgSqlState(r.get()));
      return r;
    };
    const PgResult columns = rows(
        "select a.attname, (a.attidentity <> '') or coalesce(pg_get_expr(d.adbin, d.adrelid) like 'nextval%', false) "
        "from pg_attribute a join pg_class c on c.oid = a.attrelid "
        "left join pg_attrdef d on d.adrelid = a.attrelid and d.adnum = a.attnum "
        "where c.relname = lower($1) and c.relnamespace = current_schema()::regnamespace "
        "and a.attnum > 0 and not a.attisdropped order by a.attnum");
    for (int i = 0; i < PQntuples(columns.get()); ++i) {
      const QString column = QString::fromUtf8(PQgetvalue(columns.get(), i, 0));
      info.columns << column;
      if (*PQgetvalue(columns.get(), i, 1) == 't' && info.identityColumn.isEmpty()) info.identityColumn = column;
    }
    const PgResult keys = rows(
        "select a.attname from pg_index i join pg_class c on c.oid = i.indrelid "
        "join pg_attribute a on a.attrelid = i.indrelid and a.attnum = any(i.indkey::int2[]) "
        "where i.indisprimary and c.relname = lower($1) and c.relnamespace = current_schema()::regnamespace "
        "order by array_position(i.indkey::int2[], a.attnum)");
    for (int i = 0; i < PQntuples(keys.get()); ++i) info.keyColumns << QString::fromUtf8(PQgetvalue(keys.get(), i, 0));
  }
  info.exists = !info.columns.isEmpty();
  tableInfo_.insert(key, info);
  return info;
}

void Connection::CreateSqliteFile(const QString& path) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  const QByteArray p = QFile::encodeName(QDir::toNativeSeparators(path));
  // SQLite would create the file for everyone to read; create it owner-only first. An
  // existing file is left as it is (O_EXCL), mode included.
  const int fd = ::open(p.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) {
    ::close(fd);
  } else if (errno != EEXIST) {
    throw DbError(QStringLiteral("无法建立数据库文件“%1”：%2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
  }
  sqlite3* h = nullptr;
  const int rc = sqlite3_open_v2(p.constData(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  const QString err = h ? SqliteError(h) : QStringLiteral("out of memory");
  if (h) sqlite3_close(h);
  if (rc != SQLITE_OK)
    throw DbError::FromEngine(err, SqliteFailureKind(rc), QStringLiteral("无法建立数据库文件“%1”").arg(path));
}

// ---------------------------------------------------------------------------
CopyIn::CopyIn(Connection* connection, const QString& table, const QStringList& columns) : connection_(connection) {
  connection_->EnsureOpen();
  conn_ = connection_->PostgresHandle();
  if (!conn_) throw DbError(QStringLiteral("数据库未连接"));
  const QString sql =
      QStringLiteral("copy ") + table + QLatin1Char('(') + columns.join(QLatin1Char(',')) + QStringLiteral(") from stdin");
  if (!PQsendQueryParams(conn_, sql.toUtf8().constData(), 0, nullptr, nullptr, nullptr, nullptr, 0))
    throw connection_->PostgresFailure(PgFailureText(conn_, nullptr, kPgCreateQuery), QString());
  PGresult* r = connection_->NextPostgresResult(conn_);
  if (r && PQresultStatus(r) == PGRES_COPY_IN) {
    PQclear(r);
    // Rows go out as the socket takes them, without waiting for the socket in libpq (where
    // no lock-wait hook runs).
    PQsetnonblocking(conn_, 1);
    open_ = true;
    buffer_.reserve(1 << 16);
    return;
  }
  const PgResult refused(r);
  while (PGresult* rest = connection_->NextPostgresResult(conn_)) PQclear(rest);
  throw connection_->PostgresFailure(PgFailureText(conn_, refused.get(), kPgCreateQuery), PgSqlState(refused.get()));
}

CopyIn::~CopyIn() { Abandon(); }

void CopyIn::Value(QStringView text) {
  // Written in place: room for a tab and three bytes a UTF-16 unit (an escape takes two).
  const qsizetype start = buffer_.size();
  buffer_.resize(start + 1 + 3 * text.size());
  char* out = buffer_.data() + start;
  if (!firstValue_) *out++ = '\t';
  firstValue_ = false;
  // UTF-8 as QString::toUtf8 writes it (a lone surrogate as '?'), with COPY's escapes for the
  // backslash and the characters that end a value or a row.
  const char16_t* p = text.utf16();
  const char16_t* end = p + text.size();
  for (; p < end; ++p) {
    const char16_t c = *p;
    if (c < 0x80) {
      switch (c) {
        case '\\': *out++ = '\\'; *out++ = '\\'; break;
        case '\t': *out++ = '\\'; *out++ = 't'; break;
        case '\n': *out++ = '\\'; *out++ = 'n'; break;
        case '\r': *out++ = '\\'; *out++ = 'r'; break;
        default: *out++ = char(c);
      }
    } else if (c < 0x800) {
      *out++ = char(0xC0 | (c >> 6));
      *out++ = char(0x80 | (c & 0x3F));
    } else if (QChar::isHighSurrogate(c) && p + 1 < end && QChar::isLowSurrogate(p[1])) {
      const char32_t u = QChar::surrogateToUcs4(c, p[1]);
      ++p;
      *out++ = char(0xF0 | (u >> 18));
      *out++ = char(0x80 | ((u >> 12) & 0x3F));
      *out++ = char(0x80 | ((u >> 6) & 0x3F));
      *out++ = char(0x80 | (u & 0x3F));
    } else if (QChar::isSurrogate(c)) {
      *out++ = '?';
    } else {
      *out++ = char(0xE0 | (c >> 12));
      *out++ = char(0x80 | ((c >> 6) & 0x3F));
      *out++ = char(0x80 | (c & 0x3F));
    }
  }
  buffer_.resize(out - buffer_.constData());
}

void CopyIn::EndRow() {
  buffer_ += '\n';
  firstValue_ = true;
  if (buffer_.size() >= (1 << 15)) Send(false);
}

void CopyIn::Send(bool all) {
  if (!open_) throw DbError(QStringLiteral("数据库未连接"));
  int rc;
  while ((rc = PQputCopyData(conn_, buffer_.constData(), int(buffer_.size()))) == 0) Wait();
  if (rc < 0) throw DbError::FromEngine(PgFailureText(conn_, nullptr, kPgCreateQuery), DbFailure::Disconnected);
  buffer_.resize(0);  // keeps its room for the next rows
  // What libpq could not send at once goes with the next rows; at the end, all of it.
  while (all && (rc = PQflush(conn_)) == 1) Wait();
  if (rc < 0) throw DbError::FromEngine(PgFailureText(conn_, nullptr, kPgCreateQuery), DbFailure::Disconnected);
}

void CopyIn::Wait() {
  const int fd = PQsocket(conn_);
  if (fd < 0) throw DbError::FromEngine(PgFailureText(conn_, nullptr, kPgCreateQuery), DbFailure::Disconnected);
  pollfd p{fd, POLLIN | POLLOUT, 0};
  const int rc = ::poll(&p, 1, kLockWaitHookMs);
  if (rc == 0) {
    connection_->CallLockWaitHook();
    return;
  }
  // The server may answer before the end (it refused the rows): read it, so it is not stuck.
  if (rc > 0 && (p.revents & POLLIN) && !PQconsumeInput(conn_))
    throw DbError::FromEngine(PgFailureText(conn_, nullptr, kPgCreateQuery), DbFailure::Disconnected);
}

void CopyIn::Finish() {
  if (!buffer_.isEmpty()) Send(true);
  int rc;
  while ((rc = PQputCopyEnd(conn_, nullptr)) == 0) Wait();
  while (rc > 0 && (rc = PQflush(conn_)) == 1) Wait();
  open_ = false;
  PQsetnonblocking(conn_, 0);
  PGresult* r = connection_->NextPostgresResult(conn_);
  const PgResult done(r);
  while (PGresult* rest = connection_->NextPostgresResult(conn_)) PQclear(rest);
  if (rc < 0 || !PgSucceeded(done.get()))
    throw connection_->PostgresFailure(PgFailureText(conn_, done.get(), kPgCreateQuery), PgSqlState(done.get()));
}

void CopyIn::Abandon() noexcept {
  if (!open_) return;
  open_ = false;
  // The server drops what it took of the copy; its refusal is the expected answer.
  PQsetnonblocking(conn_, 0);
  if (PQputCopyEnd(conn_, "abandoned") > 0) {
    while (PGresult* r = connection_->NextPostgresResult(conn_)) PQclear(r);
  }
}
