#include "platform/db/Query.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/db/QueryModel.h"
#include "platform/db/SqliteCaseFold.h"
#include "platform/db/Transaction.h"
#include "platform/text/Convert.h"
#include "platform/text/Format.h"

namespace {

FieldKind KindFromDeclType(const char* decl) {
  if (!decl) return FieldKind::Text;
  const QByteArray d = QByteArray(decl).toUpper();
  // A boolean column holds 1 and 0 on the file engine.
  if (d.contains("INT") || d.contains("BOOL")) return FieldKind::Integer;
  if (d.contains("CHAR") || d.contains("CLOB") || d.contains("TEXT")) return FieldKind::Text;
  if (d.contains("BLOB") || d.contains("BYTEA")) return FieldKind::Blob;
  if (d.contains("REAL") || d.contains("FLOA") || d.contains("DOUB") || d.contains("NUM") || d.contains("DEC") ||
      d.contains("MONEY"))
    return FieldKind::Float;
  return FieldKind::Text;
}

// The kind of a column without a declared type (an expression), from the
// storage classes of all its fetched values (a mask of 1 << SQLITE_xxx): whole
// numbers only are Integer, numbers Float, pictures only Blob; texts, mixtures
// and a column of nulls are Text. The server decides such a column's type from
// the expression, not from a row, so no single row may decide it here either.
FieldKind KindFromSqliteValues(unsigned mask) {
  mask &= ~(1u << SQLITE_NULL);
  constexpr unsigned kInteger = 1u << SQLITE_INTEGER, kFloat = 1u << SQLITE_FLOAT, kBlob = 1u << SQLITE_BLOB;
  if (mask == 0) return FieldKind::Text;
  if (mask == kInteger) return FieldKind::Integer;
  if ((mask & ~(kInteger | kFloat)) == 0) return FieldKind::Float;
  if (mask == kBlob) return FieldKind::Blob;
  return FieldKind::Text;
}

// The text of a REAL value in the shape of SQLite's own ("%!.15g": trailing zeros dropped, a
// whole number keeps ".0", the exponent form below 1e-4 and from 1e15 on). RealDigits::Engine
// writes it for a value whose shortest decimal form has at most 15 digits: rounded to 15 digits
// such a value gives those digits back, so the text is the engine's own, at a fraction of the
// engine's cost (its formatting was a fifth of a large browser's open); any other value (more
// digits, subnormal: its shortest form is shorter than the engine's 15 digits) gives 0, and the
// engine is asked. RealDigits::Shortest writes the shortest digits that read back as the value
// for every finite value (up to 17): what a table column holds, where 99999999999999.99 is held
// as ...99.984375 and the engine's 15 digits would say 100000000000000. Returns the length
// written to out (at least 32 bytes), or 0.
enum class RealDigits { Engine, Shortest };
size_t SqliteRealText(double v, char* out, RealDigits mode) {
  if (!std::isfinite(v)) return 0;
  if (mode == RealDigits::Engine && v != 0 && std::fabs(v) < std::numeric_limits<double>::min()) return 0;
  if (v == 0) {  // -0.0 too: the engine writes no sign
    std::memcpy(out, "0.0", 3);
    return 3;
  }
  char sci[40];
  const auto r = std::to_chars(sci, sci + sizeof sci, v, std::chars_format::scientific);
  if (r.ec != std::errc()) return 0;
  // [-]d[.ddd]e(+|-)dd[d]
  const char* p = sci;
  const bool negative = *p == '-';
  if (negative) ++p;
  char digits[20];
  int count = 0;
  for (; p < r.ptr && *p != 'e'; ++p) {
    if (*p == '.') continue;
    if ((count == 15 && mode == RealDigits::Engine) || count == 20) return 0;
    digits[count++] = *p;
  }
  if (p == r.ptr) return 0;
  int exponent = 0;
  if (std::from_chars(p + (p[1] == '+' ? 2 : 1), r.ptr, exponent).ec != std::errc()) return 0;
  char* o = out;
  if (negative) *o++ = '-';
  if (exponent < -4 || exponent > 14) {
    *o++ = digits[0];
    *o++ = '.';
    if (count == 1) *o++ = '0';
    for (int i = 1; i < count; ++i) *o++ = digits[i];
    *o++ = 'e';
    *o++ = exponent < 0 ? '-' : '+';
    int a = std::abs(exponent);
    if (a >= 100) {
      *o++ = char('0' + a / 100);
      a %= 100;
    }
    *o++ = char('0' + a / 10);
    *o++ = char('0' + a % 10);
  } else if (exponent >= 0) {
    for (int i = 0; i <= exponent; ++i) *o++ = i < count ? digits[i] : '0';
    *o++ = '.';
    if (count <= exponent + 1) *o++ = '0';
    for (int i = exponent + 1; i < count; ++i) *o++ = digits[i];
  } else {
    *o++ = '0';
    *o++ = '.';
    for (int i = 0; i < -exponent - 1; ++i) *o++ = '0';
    for (int i = 0; i < count; ++i) *o++ = digits[i];
  }
  return size_t(o - out);
}

QString QuoteIdent(const QString& name) { return QLatin1Char('"') + name + QLatin1Char('"'); }

const char* const kNoResultSet = "CommandText does not return a result set";

}  // namespace

// ---------------------------------------------------------------------------
Query::Query(Connection* connection, QObject* parent) : QObject(parent), connection_(connection) {}

Query::~Query() = default;

void Query::SetSQL(const QString& sql) {
  Close();
  sql_ = sql;
}

void Query::ClearSQL() { SetSQL(QString()); }

void Query::AddSQL(const QString& line) {
  Close();
  if (!sql_.isEmpty()) sql_ += QLatin1Char('\n');
  sql_ += line;
}

void Query::Close() {
  if (state_ == DataSetState::Inactive) return;
  if (model_) model_->BeginReset();
  state_ = DataSetState::Inactive;
  names_.clear();
  kinds_.clear();
  serverBoolean_.clear();
  index_.clear();
  store_.Reset(0);
  current_ = -1;
  eof_ = bof_ = true;
  baseResolved_ = false;
  baseColumns_.clear();
  editBuffer_.clear();
  if (model_) model_->EndReset();
  emit afterClose();
}

QString Query::PrepareOpen(bool queryOnly) {
  if (!connection_) throw DataSetError(QStringLiteral("Missing Connection or ConnectionString"));
  if (sql_.trimmed().isEmpty()) throw DataSetError(QStringLiteral("CommandText not set"));
  RequireSingleStatement(sql_);
  if (queryOnly) RequireQueryStatement(sql_);
  connection_->EnsureOpen();
  const QString adapted = AdaptSql(sql_, connection_->Engine());
  if (queryOnly) RequireReportFunctions(adapted, connection_->Engine());
  return adapted;
}

void Query::Open() {
  if (Active()) return;
  const QString sql = PrepareOpen();
  // A read outside a transaction that meets a connection the server closed (a restart, a
  // terminated session, the network) runs once more on a new one: nothing of it was done.
  // Inside a transaction the failure goes to the caller, whose transaction is gone.
  const bool mayRunAgain = !connection_->InTransaction();
  try {
    Fetch(sql);
  } catch (const DbError& e) {
    if (!mayRunAgain || e.Failure() != DbFailure::Disconnected || connection_->Connected()) throw;
    Fetch(PrepareOpen());
  }
}

void Query::Fetch(const QString& sql) {
  if (model_) model_->BeginReset();
  try {
    if (connection_->Engine() == DbEngine::Sqlite) FetchSqlite(sql);
    else FetchPostgres(sql);
  } catch (...) {
    names_.clear();
    kinds_.clear();
    serverBoolean_.clear();
    store_.Reset(0);
    if (model_) model_->EndReset();
    throw;
  }
  FinishOpen();
  if (model_) model_->EndReset();
  emit afterOpen();
  emit afterScroll();
}

void Query::FetchSqlite(const QString& sql) {
  sqlite3* h = connection_->SqliteHandle();
  if (!h) throw DbError(QStringLiteral("数据库未连接"));
  const QByteArray utf8 = sql.toUtf8();
  sqlite3_stmt* st = nullptr;
  const char* tail = nullptr;
  if (sqlite3_prepare_v2(h, utf8.constData(), static_cast<int>(utf8.size()), &st, &tail) != SQLITE_OK)
    throw connection_->SqliteFailure();
  if (!st) throw DataSetError(QString::fromLatin1(kNoResultSet));
  struct Finalizer {
    sqlite3_stmt* s;
    ~Finalizer() { sqlite3_finalize(s); }
  } fin{st};
  connection_->RefuseSqliteTail(tail, utf8.constData() + utf8.size());
  const int cols = sqlite3_column_count(st);
  if (cols == 0) {
    // A statement without a result set still runs before it is refused, so that
    // Open on it has the same effect on both engines.
    const int rc = sqlite3_step(st);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) throw connection_->SqliteFailure();
    throw DataSetError(QString::fromLatin1(kNoResultSet));
  }
  names_.clear();
  kinds_.assign(cols, FieldKind::Text);
  serverBoolean_.assign(cols, false);
  std::vector<bool> declared(cols, false);
  for (int c = 0; c < cols; ++c) {
    names_ << QString::fromUtf8(sqlite3_column_name(st, c));
    const char* decl = sqlite3_column_decltype(st, c);
    if (decl) {
      kinds_[c] = KindFromDeclType(decl);
      declared[c] = true;
    }
  }
  std::vector<unsigned> seen(cols, 0);  // storage classes met in each column
  store_.Reset(cols);
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    store_.BeginRow();
    for (int c = 0; c < cols; ++c) {
      const int type = sqlite3_column_type(st, c);
      seen[c] |= 1u << type;
      if (type == SQLITE_NULL) {
        store_.AddNull();
      } else if (type == SQLITE_BLOB) {
        const void* b = sqlite3_column_blob(st, c);
        store_.AddCell(static_cast<const char*>(b), static_cast<size_t>(sqlite3_column_bytes(st, c)));
      } else {
        if (type == SQLITE_FLOAT) {
          char text[32];
          // A table column's value as it is held; an expression's (a sum, an average) as the
          // engine writes it, whose 15 digits leave out the binary noise of its arithmetic.
          const size_t n = SqliteRealText(sqlite3_column_double(st, c), text,
                                          declared[c] ? RealDigits::Shortest : RealDigits::Engine);
          if (n > 0) {
            store_.AddCell(text, n);
            continue;
          }
        }
        const unsigned char* t = sqlite3_column_text(st, c);
        store_.AddCell(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(st, c)));
      }
    }
  }
  if (rc != SQLITE_DONE) throw connection_->SqliteFailure();
  for (int c = 0; c < cols; ++c)
    if (!declared[c]) kinds_[c] = KindFromSqliteValues(seen[c]);
}

namespace {
constexpr Oid kPgBool = 16;
constexpr Oid kPgBytea = 17;

// Type numbers of the server's built-in types that the dataset tells apart.
FieldKind KindFromPgType(Oid type) {
  switch (type) {
    case 20: case 21: case 23: case 26:  // int8, int2, int4, oid
    case kPgBool:                        // read as 1 and 0, as the file engine stores them
      return FieldKind::Integer;
    case 700: case 701: case 1700: case 790:  // float4, float8, numeric, money
      return FieldKind::Float;
    case kPgBytea:
      return FieldKind::Blob;
    default:
      return FieldKind::Text;
  }
}

QString PgError(PGconn* conn, const PGresult* r) {
  QString msg = QString::fromUtf8(r ? PQresultErrorMessage(r) : PQerrorMessage(conn)).trimmed();
  return msg.isEmpty() ? QString::fromUtf8(PQerrorMessage(conn)).trimmed() : msg;
}

// A copy statement would keep the connection in its copy state: end it.
void EndCopy(PGconn* conn, ExecStatusType status) {
  if (status == PGRES_COPY_IN || status == PGRES_COPY_BOTH) PQputCopyEnd(conn, "not supported here");
  if (status == PGRES_COPY_OUT || status == PGRES_COPY_BOTH) {
    char* buf = nullptr;
    while (PQgetCopyData(conn, &buf, 0) > 0) PQfreemem(buf);
  }
}

// A query sent to the server must be read to its end, or the connection stays
// busy for every later statement. When reading stops early (an exception), abandon
// runs: it asks the server to cancel and drops the rest of the results.
struct PgQueryEnd {
  std::function<void()> abandon;
  bool done = false;
  ~PgQueryEnd() {
    if (!done) abandon();
  }
};

struct PgResultClear {
  PGresult* r;
  ~PgResultClear() { PQclear(r); }
};
}  // namespace

// The rows come straight from libpq as the server's UTF-8 text, one row at a
// time (libpq's single-row mode), into the row store: no detour through QVariant
// and QString for every cell, and never the whole result held beside the store.
// The statement goes through the extended protocol, so the server runs exactly one.
void Query::FetchPostgres(const QString& sql) {
  PGconn* conn = connection_->PostgresHandle();
  if (!conn) throw DbError(QStringLiteral("数据库未连接"));
  if (!PQsendQueryParams(conn, sql.toUtf8().constData(), 0, nullptr, nullptr, nullptr, nullptr, 0))
    throw PostgresRefusal(PgError(conn, nullptr), QString());
  // Within the statement's deadline when it has one; a connection given up at its deadline is
  // gone already, its handle with it.
  PgQueryEnd end{[connection = connection_, conn] {
    if (connection->PostgresHandle() != conn) return;
    connection->CancelStatement(conn);
    try {
      while (PGresult* r = connection->NextPostgresResult(conn)) {
        EndCopy(conn, PQresultStatus(r));
        PQclear(r);
      }
    } catch (const DbError&) {
      // The deadline gave the connection up: nothing is left to read.
    }
  }};
  PQsetSingleRowMode(conn);  // when refused, the rows come in one result: slower, still right

  enum Convert : char { Plain, Bytea, Bool };
  std::vector<char> convert;
  bool inRowSet = false;  // reading the rows of one statement
  bool gaveRows = false;  // the last statement finished gave rows
  QString error, sqlState;
  while (PGresult* r = connection_->NextPostgresResult(conn)) {
    PgResultClear clear{r};
    const ExecStatusType status = PQresultStatus(r);
    if (status == PGRES_SINGLE_TUPLE || status == PGRES_TUPLES_OK) {
      if (!inRowSet) {
        inRowSet = true;
        const int cols = PQnfields(r);
        names_.clear();
        kinds_.assign(cols, FieldKind::Text);
        serverBoolean_.assign(cols, false);
        convert.assign(cols, Plain);
        for (int c = 0; c < cols; ++c) {
          names_ << QString::fromUtf8(PQfname(r, c));
          const Oid type = PQftype(r, c);
          kinds_[c] = KindFromPgType(type);
          convert[c] = type == kPgBytea ? Bytea : type == kPgBool ? Bool : Plain;
          serverBoolean_[c] = type == kPgBool;
        }
        store_.Reset(cols);
      }
      const int cols = static_cast<int>(convert.size());
      const int rows = PQntuples(r);
      for (int row = 0; row < rows; ++row) {
        store_.BeginRow();
        for (int c = 0; c < cols; ++c) {
          if (PQgetisnull(r, row, c)) {
            store_.AddNull();
          } else if (convert[c] == Plain) {
            store_.AddCell(PQgetvalue(r, row, c), static_cast<size_t>(PQgetlength(r, row, c)));
          } else if (convert[c] == Bool) {
            store_.AddCell(*PQgetvalue(r, row, c) == 't' ? "1" : "0", 1);
          } else {
            size_t n = 0;
            unsigned char* b = PQunescapeBytea(reinterpret_cast<const unsigned char*>(PQgetvalue(r, row, c)), &n);
            if (!b) throw std::bad_alloc();
            struct Free {
              unsigned char* b;
              ~Free() { PQfreemem(b); }
            } freeBytes{b};
            store_.AddCell(reinterpret_cast<const char*>(b), n);
          }
        }
      }
      if (status == PGRES_TUPLES_OK) {
        inRowSet = false;
        gaveRows = true;
      }
    } else if (status == PGRES_COMMAND_OK || status == PGRES_EMPTY_QUERY) {
      gaveRows = false;
    } else {
      if (error.isEmpty()) {
        error = PgError(conn, r);
        sqlState = QString::fromLatin1(PQresultErrorField(r, PG_DIAG_SQLSTATE));
      }
      if (error.isEmpty()) error = QStringLiteral("不支持的语句类型");
      EndCopy(conn, status);
    }
  }
  end.done = true;
  if (!error.isEmpty()) throw PostgresRefusal(error, sqlState);
  if (!gaveRows) throw DataSetError(QString::fromLatin1(kNoResultSet));
}

void Query::FinishOpen() {
  index_.clear();
  for (int c = names_.size() - 1; c >= 0; --c) index_.insert(names_[c].toLower(), c);
  store_.ShrinkToFit();
  state_ = DataSetState::Browse;
  current_ = store_.Rows() > 0 ? 0 : -1;
  bof_ = true;
  eof_ = store_.Rows() == 0;
  baseResolved_ = false;
  baseColumns_.clear();
  editBuffer_.clear();
}

int Query::ExecSQL() {
  if (!connection_) throw DataSetError(QStringLiteral("Missing Connection or ConnectionString"));
  Close();
  return connection_->Execute(sql_);
}

// --- the read-only path of report statements -----------------------------------
namespace {
const char* const kNotReadOnly = "报表语句只能是返回记录的查询（SELECT），不能修改数据，未执行";
const char* const kReportCursor = "morvane_report";

DbError TimeLimitError(int timeLimitMs) {
  return DbError(QStringLiteral("报表语句执行时间超过 %1 秒的限制，已停止").arg(FloatToStr(timeLimitMs / 1000.0)),
                 DbFailure::TimedOut);
}

// What a report statement may do on SQLite, decided by SQLite itself through an authorizer:
// read tables, call functions, select and recurse; a pragma, attach, detach and every write
// are denied. The authorizer stays in place while the statement runs too, since SQLite
// prepares a statement again after a schema change and a pragma table prepares one of its
// own. A progress handler stops the statement at the time limit (real time: a statement's
// running time is not the settable clock's).
class SqliteReportGuard {
 public:
  SqliteReportGuard(sqlite3* h, int timeLimitMs, std::chrono::steady_clock::time_point deadline)
      : h_(h), limitMs_(timeLimitMs), deadline_(deadline) {
    sqlite3_set_authorizer(h_, &Authorize, this);
    sqlite3_progress_handler(h_, 1000, &Progress, this);
    SetSqliteCallDeadline(h_, deadline_);
  }
  ~SqliteReportGuard() {
    SetSqliteCallDeadline(h_, std::nullopt);
    sqlite3_progress_handler(h_, 0, nullptr, nullptr);
    sqlite3_set_authorizer(h_, nullptr, nullptr);
  }
  SqliteReportGuard(const SqliteReportGuard&) = delete;
  SqliteReportGuard& operator=(const SqliteReportGuard&) = delete;

  // The failure of the statement as the user is told it: what was denied, the time limit,
  // or the engine's own message.
  DbError Explain(const DbError& e) const {
    if (!deniedFunction_.isEmpty()) return DbError(QStringLiteral("报表语句不能调用函数 %1，未执行").arg(deniedFunction_));
    if (!denied_.isEmpty())
      return DbError(QString::fromUtf8(kNotReadOnly) + QStringLiteral("（不允许：%1）").arg(denied_));
    // The progress handler stopped it, or one of the program's own functions did (SQLite
    // reports an interrupted call as its own error).
    if (timedOut_ || std::chrono::steady_clock::now() >= deadline_) return TimeLimitError(limitMs_);
    // A value beyond the report connection's length limit (a text that doubles, say).
    if ((sqlite3_errcode(h_) & 0xff) == SQLITE_TOOBIG)
      return DbError(QStringLiteral("报表语句生成的文字或数据超过 %1 MB 的限制，已停止")
                         .arg(kReportTextLimitBytes / (1024 * 1024)));
    return e;
  }

 private:
  static int Authorize(void* self, int action, const char* arg1, const char* arg2, const char*, const char*) {
    auto* g = static_cast<SqliteReportGuard*>(self);
    QString denied;
    switch (action) {
      case SQLITE_SELECT:
      case SQLITE_READ:
      case SQLITE_RECURSIVE:
        return SQLITE_OK;
      case SQLITE_FUNCTION: {
        // The engine's own reading of every call (an operator such as like included), behind
        // the check of the text (RequireReportFunctions).
        const QString name = QString::fromUtf8(arg2).toLower();
        if (IsReportFunction(name, DbEngine::Sqlite)) return SQLITE_OK;
        if (g->deniedFunction_.isEmpty()) g->deniedFunction_ = name;
        return SQLITE_DENY;
      }
      case SQLITE_PRAGMA:
        denied = QStringLiteral("pragma ") + QString::fromUtf8(arg1);
        break;
      case SQLITE_ATTACH:
        denied = QStringLiteral("attach");
        break;
      case SQLITE_DETACH:
        denied = QStringLiteral("detach");
        break;
      default:
        denied = QStringLiteral("写入或修改数据库");
    }
    if (g->denied_.isEmpty()) g->denied_ = denied;
    return SQLITE_DENY;
  }
  static int Progress(void* self) {
    auto* g = static_cast<SqliteReportGuard*>(self);
    if (std::chrono::steady_clock::now() < g->deadline_) return 0;
    g->timedOut_ = true;
    return 1;
  }

  sqlite3* h_;
  int limitMs_;
  std::chrono::steady_clock::time_point deadline_;
  QString denied_;
  QString deniedFunction_;
  bool timedOut_ = false;
};

}  // namespace

// The SQLite statement's result columns, when it is one statement that returns rows and
// writes nothing (sqlite3_stmt_readonly); refused with a DbError otherwise, before it runs.
QStringList Query::SqliteReadOnlyColumns(const QString& sql) {
  sqlite3* h = connection_->SqliteHandle();
  if (!h) throw DbError(QStringLiteral("数据库未连接"));
  const QByteArray utf8 = sql.toUtf8();
  sqlite3_stmt* st = nullptr;
  const char* tail = nullptr;
  if (sqlite3_prepare_v2(h, utf8.constData(), static_cast<int>(utf8.size()), &st, &tail) != SQLITE_OK)
    throw connection_->SqliteFailure();
  struct Finalizer {
    sqlite3_stmt* s;
    ~Finalizer() { sqlite3_finalize(s); }
  } fin{st};
  connection_->RefuseSqliteTail(tail, utf8.constData() + utf8.size());
  if (!st || sqlite3_column_count(st) == 0 || !sqlite3_stmt_readonly(st))
    throw DbError(QString::fromUtf8(kNotReadOnly));
  QStringList names;
  for (int c = 0; c < sqlite3_column_count(st); ++c) names << QString::fromUtf8(sqlite3_column_name(st, c));
  return names;
}

DbError Query::PostgresRefusal(const QString& error, const QString& sqlState) {
  // A report statement that tried to write meets the read-only transaction (25006): that is
  // the statement's fault, not a server turned read-only.
  if (readOnlyOpen_ && sqlState == QLatin1String("25006"))
    return DbError(QString::fromUtf8(kNotReadOnly) + QStringLiteral("（%1）").arg(error));
  // 53400: a limit the server keeps for the role (temp_file_limit): the report asked too much
  // of the server, which is fine otherwise.
  if (readOnlyOpen_ && sqlState == QLatin1String("53400"))
    return DbError::FromEngine(error, DbFailure::Other,
                               QStringLiteral("报表语句在服务器上用到的临时文件超过本站角色的限制，已停止：请缩小查询范围"));
  return connection_->PostgresFailure(error, sqlState);
}

// The server's own check of a report statement, inside the read-only transaction: with the
// time limit set for the transaction, the statement is declared as a cursor, sent through the
// extended protocol. The server parses and plans it there without running it, and takes
// nothing but a query: a second statement, a utility statement (copy, explain, call, do...),
// a with that writes and a select into are refused. The cursor's columns, described, are the
// statement's.
QStringList Query::DeclareReportCursor(const QString& sql, std::chrono::steady_clock::time_point deadline) {
  PGconn* conn = connection_->PostgresHandle();
  if (!conn) throw DbError(QStringLiteral("数据库未连接"));
  const auto check = [&](PGresult* r) {
    PgResultClear clear{r};
    if (r && (PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK)) return;
    throw PostgresRefusal(PgError(conn, r), r ? QString::fromLatin1(PQresultErrorField(r, PG_DIAG_SQLSTATE)) : QString());
  };
  // The server stops the statement where the client cancels it, at the deadline, also when
  // the client has given the session up by then. A cursor is planned for its first rows unless
  // told that all of them are read, as here. Strings keep backslashes as they are, as
  // RequireReportFunctions read the text.
  const auto timeLeft = [deadline] {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return QByteArray::number(std::max<qint64>(1, left.count()));
  };
  check(connection_->RunPostgres(
      conn,
      QStringLiteral("select set_config('statement_timeout', $1, true), set_config('cursor_tuple_fraction', '1', true), "
                     "set_config('standard_conforming_strings', 'on', true)"),
      {timeLeft()}));
  check(connection_->RunPostgres(
      conn, QStringLiteral("declare %1 no scroll cursor for ").arg(QLatin1String(kReportCursor)) + sql));
  if (!PQsendDescribePortal(conn, kReportCursor)) throw PostgresRefusal(PgError(conn, nullptr), QString());
  PGresult* r = connection_->LastPostgresResult(conn);
  PgResultClear clear{r};
  if (!r || PQresultStatus(r) != PGRES_COMMAND_OK)
    throw PostgresRefusal(PgError(conn, r), r ? QString::fromLatin1(PQresultErrorField(r, PG_DIAG_SQLSTATE)) : QString());
  if (PQnfields(r) == 0) throw DbError(QString::fromUtf8(kNotReadOnly));
  QStringList names;
  for (int c = 0; c < PQnfields(r); ++c) names << QString::fromUtf8(PQfname(r, c));
  // Each statement gets the whole statement_timeout: the fetch that follows, what is left now
  // (planning, which may fold constant calls, took its share).
  check(connection_->RunPostgres(conn, QStringLiteral("select set_config('statement_timeout', $1, true)"), {timeLeft()}));
  return names;
}

void Query::RunReadOnly(int timeLimitMs, std::chrono::steady_clock::time_point start,
                        const std::function<void(const QString& sql)>& step) {
  // The time limit counts from start (the user's click), for the connection's open and every
  // step of the statement on the server (the transaction's begin and end included): the
  // connection cancels at the limit and gives up a moment later.
  const auto deadline = start + std::chrono::milliseconds(timeLimitMs);
  try {
    struct Deadline {
      Connection* c;
      ~Deadline() { c->SetStatementDeadline(std::nullopt); }
    } clearDeadline{connection_};
    connection_->SetStatementDeadline(deadline);
    const QString sql = PrepareOpen(true);
    // A session's advisory lock outlives the transaction. The program takes none of its own,
    // and a report statement cannot call the functions that take one (RequireReportFunctions);
    // what the session might still hold is released all the same once the transaction has
    // ended.
    struct ReleaseAdvisoryLocks {
      Connection* c;
      ~ReleaseAdvisoryLocks() {
        if (c->Engine() != DbEngine::Postgres) return;
        try {
          if (PGconn* conn = c->PostgresHandle())
            PQclear(c->RunPostgres(conn, QStringLiteral("select pg_advisory_unlock_all()")));
        } catch (...) {
          // Only a connection that failed or was given up meanwhile gets here, and it holds
          // nothing any more.
        }
      }
    } release{connection_};
    Transaction readOnly(connection_, Transaction::ReadOnly);
    readOnlyOpen_ = true;
    struct Reset {
      bool& flag;
      ~Reset() { flag = false; }
    } reset{readOnlyOpen_};
    // Ends before the transaction, whose rollback it would deny.
    std::optional<SqliteReportGuard> guard;
    if (connection_->Engine() == DbEngine::Sqlite) guard.emplace(connection_->SqliteHandle(), timeLimitMs, deadline);
    try {
      step(sql);
    } catch (const DbError& e) {
      if (guard) throw guard->Explain(e);
      throw;
    }
  } catch (const DbError& e) {
    if (e.Failure() == DbFailure::TimedOut) throw TimeLimitError(timeLimitMs);
    throw;
  }
}

namespace {
// The dataset's connection for the time of a report statement: its connection's report
// connection, so that the statement holds up nothing of the dataset's own connection and a
// report given up at its limit leaves that connection's session alone.
struct OnReportConnection {
  Connection*& slot;
  Connection* own;
  explicit OnReportConnection(Connection*& connection) : slot(connection), own(connection) {
    if (slot) slot = slot->ReportConnection();
  }
  ~OnReportConnection() { slot = own; }
};
}  // namespace

void Query::OpenReadOnly(int timeLimitMs, std::chrono::steady_clock::time_point start) {
  if (Active()) return;
  OnReportConnection onReports(connection_);
  // The rows stop where a station can still hold them.
  store_.SetByteLimit(reportResultLimit_);
  struct NoByteLimit {
    RowStore& store;
    ~NoByteLimit() { store.SetByteLimit(RowStore::kNoByteLimit); }
  } noLimitAfter{store_};
  RunReadOnly(timeLimitMs, start, [&](const QString& sql) {
    if (connection_->Engine() == DbEngine::Sqlite) {
      SqliteReadOnlyColumns(sql);
      Fetch(sql);
    } else {
      DeclareReportCursor(sql, start + std::chrono::milliseconds(timeLimitMs));
      Fetch(QStringLiteral("fetch all from ") + QLatin1String(kReportCursor));
    }
  });
}

QStringList Query::DescribeReadOnly(int timeLimitMs, std::chrono::steady_clock::time_point start) {
  Close();
  OnReportConnection onReports(connection_);
  QStringList names;
  RunReadOnly(timeLimitMs, start, [&](const QString& sql) {
    names = connection_->Engine() == DbEngine::Sqlite
                ? SqliteReadOnlyColumns(sql)
                : DeclareReportCursor(sql, start + std::chrono::milliseconds(timeLimitMs));
  });
  return names;
}

void Query::RequireActive(const char* what) const {
  if (!Active()) throw DataSetError(QStringLiteral("%1: Cannot perform this operation on a closed dataset").arg(QLatin1String(what)));
}

void Query::RequireRow(const char* what) const {
  RequireActive(what);
  if (current_ < 0) throw DataSetError(QStringLiteral("%1: Cannot perform this operation on an empty dataset").arg(QLatin1String(what)));
}

// --- navigation -------------------------------------------------------------
// Leaving a row that is being edited posts it when something was changed, else cancels.
void Query::MoveTo(int row) {
  if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) {
    bool changed = false;
    for (const auto& v : editBuffer_) changed = changed || v.has_value();
    if (changed) Post();
    else Cancel();
  }
  const int old = current_;
  current_ = row;
  if (model_ && old != current_) model_->NotifyCurrent(current_);
  if (old != current_) emit afterScroll();
}

void Query::First() {
  RequireActive("First");
  MoveTo(store_.Rows() > 0 ? 0 : -1);
  bof_ = true;
  eof_ = store_.Rows() == 0;
}

void Query::Last() {
  RequireActive("Last");
  MoveTo(store_.Rows() - 1);
  eof_ = true;
  bof_ = store_.Rows() == 0;
}

void Query::Next() {
  RequireActive("Next");
  if (current_ + 1 < store_.Rows()) {
    MoveTo(current_ + 1);
    bof_ = false;
    eof_ = false;
  } else {
    MoveTo(current_);
    eof_ = true;
  }
}

void Query::Prior() {
  RequireActive("Prior");
  if (current_ > 0) {
    MoveTo(current_ - 1);
    bof_ = false;
    eof_ = false;
  } else {
    MoveTo(current_);
    bof_ = true;
  }
}

int Query::MoveBy(int distance) {
  RequireActive("MoveBy");
  if (store_.Rows() == 0) return 0;
  const int target = qBound(0, current_ + distance, store_.Rows() - 1);
  const int moved = target - current_;
  MoveTo(target);
  bof_ = distance < 0 && moved != distance;
  eof_ = distance > 0 && moved != distance;
  if (distance == 0) bof_ = eof_ = false;
  return moved;
}

bool Query::Eof() const { return !Active() || eof_; }
bool Query::Bof() const { return !Active() || bof_; }
int Query::RecNo() const { return Active() && state_ != DataSetState::Insert ? current_ + 1 : 0; }
int Query::RecordCount() const { return Active() ? store_.Rows() : 0; }
bool Query::IsEmpty() const { return RecordCount() == 0 && state_ != DataSetState::Insert; }

void Query::SetRecNo(int recNo) {
  RequireActive("RecNo");
  if (store_.Rows() == 0) return;
  MoveTo(qBound(1, recNo, store_.Rows()) - 1);
  bof_ = eof_ = false;
}

// --- fields -----------------------------------------------------------------
Field Query::Fields(int index) {
  RequireActive("Fields");
  if (index < 0 || index >= FieldCount())
    throw DataSetError(QStringLiteral("List index out of bounds (%1)").arg(index));
  return Field(this, index);
}

std::optional<Field> Query::FindField(const QString& name) {
  auto it = index_.constFind(name.toLower());
  if (it == index_.constEnd()) return std::nullopt;
  return Field(this, *it);
}

Field Query::FieldByName(const QString& name) {
  RequireActive("FieldByName");
  auto f = FindField(name);
  if (!f) throw DataSetError(QStringLiteral("Field '%1' not found").arg(name));
  return *f;
}

FieldKind Query::FieldKindAt(int index) const { return kinds_[index]; }

namespace {
// A number written plainly ("-12.3400", "5.0", "0.5"), as the server writes a numeric and the
// dataset a table column's real: without its trailing decimal zeros (and a point left alone)
// and a "+". Empty for any other text (an exponent, infinity, a separator).
QString PlainDecimalText(const QString& t) {
  int i = 0;
  const int n = t.size();
  const bool negative = i < n && t[i] == QLatin1Char('-');
  if (i < n && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) ++i;
  const int whole = i;
  while (i < n && t[i] >= QLatin1Char('0') && t[i] <= QLatin1Char('9')) ++i;
  if (i == whole) return QString();
  int end = i;
  if (i < n && t[i] == QLatin1Char('.')) {
    ++i;
    while (i < n && t[i] >= QLatin1Char('0') && t[i] <= QLatin1Char('9')) ++i;
    end = i;
    while (t[end - 1] == QLatin1Char('0')) --end;
    if (t[end - 1] == QLatin1Char('.')) --end;
  }
  if (i != n) return QString();
  int first = whole;  // no leading zeros before the units
  while (first + 1 < end && t[first] == QLatin1Char('0') && t[first + 1] != QLatin1Char('.')) ++first;
  const QString digits = t.mid(first, end - first);
  const bool zero = std::all_of(digits.begin(), digits.end(), [](QChar c) { return c == QLatin1Char('0'); });
  return negative && !zero ? QLatin1Char('-') + digits : digits;
}
}  // namespace

QString Query::CellText(int row, int col, NumberForm form) const {
  if (store_.IsNull(row, col)) return QString();
  const QString t = store_.Text(row, col);
  switch (kinds_[col]) {
    case FieldKind::Float: {
      if (form == NumberForm::AsStored) {
        const QString plain = PlainDecimalText(t);
        if (!plain.isEmpty()) return plain;
      }
      double v = 0;
      return TryStrToFloat(t, v) ? FloatToStr(v) : t;
    }
    case FieldKind::Integer: {
      // An integer column of the file engine can still hold "5.0" or "5.5".
      if (!t.contains(QLatin1Char('.'))) return t;
      if (form == NumberForm::AsStored) {
        const QString plain = PlainDecimalText(t);
        if (!plain.isEmpty()) return plain;
      }
      double v = 0;
      if (TryStrToFloat(t, v)) return FloatToStr(v);
      return t;
    }
    default:
      return t;
  }
}

bool Query::CellIsNull(int row, int col) const { return store_.IsNull(row, col); }

QVariant Query::StoredValue(int row, int col) const {
  if (row < 0 || store_.IsNull(row, col)) return QVariant();
  switch (kinds_[col]) {
    case FieldKind::Integer: {
      qint64 v = 0;
      if (TryStrToInt64(store_.Text(row, col), v)) return QVariant(static_cast<qlonglong>(v));
      return store_.Text(row, col);
    }
    case FieldKind::Float: {
      double v = 0;
      if (TryStrToFloat(store_.Text(row, col), v)) return v;
      return store_.Text(row, col);
    }
    case FieldKind::Blob:
      return store_.Bytes(row, col);
    default:
      return store_.Text(row, col);
  }
}

QVariant Query::EditValue(int col) const {
  if ((state_ == DataSetState::Edit || state_ == DataSetState::Insert) && col < static_cast<int>(editBuffer_.size()) &&
      editBuffer_[col].has_value())
    return *editBuffer_[col];
  if (state_ == DataSetState::Insert) return QVariant();
  return StoredValue(current_, col);
}

// --- locate -----------------------------------------------------------------
bool Query::Locate(const QString& keyFields, const QVariantList& values, LocateOptions options) {
  RequireActive("Locate");
  const QStringList names = keyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
  if (names.size() != values.size()) throw DataSetError(QStringLiteral("Locate: field and value counts differ"));
  std::vector<int> cols;
  for (const QString& n : names) cols.push_back(FieldByName(n.trimmed()).Index());
  const Qt::CaseSensitivity cs = options.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
  for (int row = 0; row < store_.Rows(); ++row) {
    bool match = true;
    for (size_t k = 0; k < cols.size() && match; ++k) {
      const int c = cols[k];
      const QVariant& want = values[static_cast<int>(k)];
      if (want.isNull()) {
        match = store_.IsNull(row, c);
        continue;
      }
      if (store_.IsNull(row, c)) {
        match = false;
        continue;
      }
      if (kinds_[c] == FieldKind::Integer || kinds_[c] == FieldKind::Float) {
        double a = 0, b = 0;
        if (TryStrToFloat(store_.Text(row, c), a) && TryStrToFloat(want.toString(), b)) {
          match = a == b;
          continue;
        }
      }
      const QString cell = store_.Text(row, c);
      const QString w = want.toString();
      match = options.partialKey ? cell.startsWith(w, cs) : cell.compare(w, cs) == 0;
    }
    if (match) {
      MoveTo(row);
      bof_ = eof_ = false;
      return true;
    }
  }
  return false;
}

// --- client-side sort ---------------------------------------------------------
void Query::SortBy(int field, bool ascending) {
  RequireActive("SortBy");
  if (field < 0 || field >= FieldCount())
    throw DataSetError(QStringLiteral("List index out of bounds (%1)").arg(field));
  if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) MoveTo(current_);  // posts or cancels
  if (store_.Rows() == 0) return;
  const bool numeric = kinds_[field] == FieldKind::Integer || kinds_[field] == FieldKind::Float;
  if (model_) model_->BeginLayoutChange();
  const std::vector<int> order = store_.SortRows(field, numeric, ascending);
  std::vector<int> newPosition(order.size());
  for (size_t i = 0; i < order.size(); ++i) newPosition[order[i]] = static_cast<int>(i);
  if (current_ >= 0) current_ = newPosition[current_];
  bof_ = eof_ = false;
  if (model_) {
    model_->EndLayoutChange(newPosition);
    model_->NotifyCurrent(current_);
  }
}

// --- editing ----------------------------------------------------------------
void Query::ResolveBase() {
  if (baseResolved_) return;
  baseResolved_ = true;
  base_ = TableInfo();
  baseColumns_.assign(names_.size(), QString());
  const auto shape = ParseSingleTableSelect(sql_);
  if (!shape || shape->readOnly) return;
  const TableInfo info = connection_->GetTableInfo(shape->table);
  if (!info.exists) return;
  // Expand the items to result fields; a count that disagrees means we misread the select.
  std::vector<QString> columns;
  for (const SelectItem& item : shape->items) {
    if (item.star) {
      for (const QString& c : info.columns) columns.push_back(c);
    } else if (!item.column.isEmpty() && info.ColumnIndex(item.column) >= 0) {
      columns.push_back(info.columns[info.ColumnIndex(item.column)]);
    } else {
      columns.push_back(QString());
    }
  }
  if (columns.size() != static_cast<size_t>(names_.size())) return;
  base_ = info;
  baseColumns_ = columns;
}

QString Query::BaseTable() const {
  const_cast<Query*>(this)->ResolveBase();
  return base_.exists ? base_.name : QString();
}

QString Query::BaseColumn(int field) const {
  const_cast<Query*>(this)->ResolveBase();
  return field >= 0 && field < static_cast<int>(baseColumns_.size()) ? baseColumns_[field] : QString();
}

void Query::Edit() {
  RequireActive("Edit");
  if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) return;
  if (store_.Rows() == 0) {
    Append();
    return;
  }
  editBuffer_.assign(names_.size(), std::nullopt);
  state_ = DataSetState::Edit;
  emit recordChanged();
}

void Query::Append() {
  RequireActive("Append");
  if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) MoveTo(current_);
  editBuffer_.assign(names_.size(), std::nullopt);
  rowBeforeInsert_ = current_;
  state_ = DataSetState::Insert;
  eof_ = bof_ = true;
  emit recordChanged();
}

void Query::Cancel() {
  if (state_ != DataSetState::Edit && state_ != DataSetState::Insert) return;
  const bool wasInsert = state_ == DataSetState::Insert;
  editBuffer_.clear();
  state_ = DataSetState::Browse;
  if (wasInsert) {
    current_ = rowBeforeInsert_;
    eof_ = store_.Rows() == 0;
    bof_ = current_ <= 0;
  }
  emit recordChanged();
}

void Query::SetEditValue(int col, const QVariant& v) {
  if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
    throw DataSetError(QStringLiteral("Dataset not in edit or insert mode"));
  ResolveBase();
  if (baseColumns_.empty() || baseColumns_[col].isEmpty())
    throw DataSetError(QStringLiteral("Field '%1' cannot be modified").arg(names_[col]));
  if (!base_.identityColumn.isEmpty() && baseColumns_[col].compare(base_.identityColumn, Qt::CaseInsensitive) == 0)
    throw DataSetError(QStringLiteral("Field '%1' cannot be modified").arg(names_[col]));
  editBuffer_[col] = v;
  emit recordChanged();
}

namespace {
// The value to bind for a field of the given kind.
QVariant BindValue(const QVariant& v, FieldKind kind) {
  if (v.isNull()) return QVariant();
  switch (kind) {
    case FieldKind::Integer: {
      qint64 i = 0;
      if (v.metaType().id() == QMetaType::Double) return v;
      if (TryStrToInt64(v.toString().trimmed(), i)) return QVariant(static_cast<qlonglong>(i));
      double d = 0;
      if (TryStrToFloat(v.toString(), d)) return d;
      throw ConvertError(QStringLiteral("'%1' is not a valid integer value").arg(v.toString()));
    }
    case FieldKind::Float: {
      double d = 0;
      if (v.metaType().id() == QMetaType::Double) return v;
      if (TryStrToFloat(v.toString(), d)) return d;
      throw ConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(v.toString()));
    }
    case FieldKind::Blob:
      return v.toByteArray();
    default:
      if (v.metaType().id() == QMetaType::Double) return FloatToStr(v.toDouble());
      return v.toString();
  }
}

QByteArray StoreBytes(const QVariant& v, FieldKind kind) {
  if (kind == FieldKind::Blob) return v.toByteArray();
  if (v.metaType().id() == QMetaType::Double) return FloatToStr(v.toDouble()).toUtf8();
  return v.toString().toUtf8();
}
}  // namespace

QVariant Query::Bound(const QVariant& v, int col) const {
  QVariant b = BindValue(v, kinds_[col]);
  // The server takes no number for a boolean, but the text 1 or 0.
  if (serverBoolean_[col] && !b.isNull()) b = QString::number(b.toDouble() != 0 ? 1 : 0);
  return b;
}

// The where clause that finds the current row in the base table: its primary
// key when the select holds every key column, else every plain column's
// value as read. The latter may match several rows; RunRowWrite refuses that.
QString Query::KeyWhere(QVariantList* vals) const {
  const int n = FieldCount();
  std::vector<int> keyFields;
  bool keyed = !base_.keyColumns.isEmpty();
  for (const QString& k : base_.keyColumns) {
    int found = -1;
    for (int c = 0; c < n && found < 0; ++c)
      if (baseColumns_[c].compare(k, Qt::CaseInsensitive) == 0) found = c;
    if (found < 0) keyed = false;
    keyFields.push_back(found);
  }
  if (!keyed) {
    keyFields.clear();
    for (int c = 0; c < n; ++c)
      if (!baseColumns_[c].isEmpty() && kinds_[c] != FieldKind::Blob) keyFields.push_back(c);
  }
  if (keyFields.empty()) throw DataSetError(QStringLiteral("Insufficient key column information for updating"));
  QStringList conds;
  for (int c : keyFields) {
    const QVariant v = StoredValue(current_, c);
    if (v.isNull()) {
      conds << QuoteIdent(baseColumns_[c]) + QStringLiteral(" is null");
    } else {
      conds << QuoteIdent(baseColumns_[c]) + QStringLiteral("=?");
      *vals << Bound(v, c);
    }
  }
  return conds.join(QStringLiteral(" and "));
}

namespace {
const char* const kRowNotFound =
    "Row cannot be located for updating. Some values may have been changed since it was last read.";
const char* const kTooManyRows =
    "Key column information is insufficient or incorrect. Too many rows were affected by update.";

}  // namespace

// Runs the update or delete of the current row so that it changes exactly that
// row: inside a transaction (a savepoint when the caller has one open) that is
// rolled back when the statement touched no row or more than one.
void Query::RunRowWrite(const QString& sql, const QVariantList& values) {
  Transaction row(connection_);
  const int affected = connection_->ExecuteBound(sql, values).rowsAffected;
  if (affected != 1) {
    row.Rollback();
    throw DataSetError(QString::fromLatin1(affected == 0 ? kRowNotFound : kTooManyRows));
  }
  row.Commit();
}

void Query::Post() {
  if (state_ != DataSetState::Edit && state_ != DataSetState::Insert) return;
  ResolveBase();
  if (!base_.exists) throw DataSetError(QStringLiteral("Insufficient base table information for updating"));
  std::optional<Transaction> hooked;
  if (state_ == DataSetState::Edit && (updateHooks_.before || updateHooks_.after)) {
    hooked.emplace(connection_, Transaction::Write);
    if (updateHooks_.before) updateHooks_.before();
  }
  const int n = FieldCount();
  std::vector<QVariant> bound(n);
  std::vector<QByteArray> cellBytes(n);  // what the store keeps of each changed field
  size_t newBytes = 32;                  // with room for an identity read back
  for (int c = 0; c < n; ++c) {
    if (!editBuffer_[c].has_value()) continue;
    bound[c] = Bound(*editBuffer_[c], c);
    if (!bound[c].isNull()) cellBytes[c] = StoreBytes(bound[c], kinds_[c]);
    newBytes += static_cast<size_t>(cellBytes[c].size());
  }
  // The store must have room before the database takes the row: a refusal
  // afterwards would leave a written row that the dataset does not show.
  store_.CheckRoom(newBytes, state_ == DataSetState::Insert ? static_cast<size_t>(n) : 0);

  if (state_ == DataSetState::Insert) {
    QStringList cols, marks;
    QVariantList vals;
    for (int c = 0; c < n; ++c) {
      if (!editBuffer_[c].has_value() || baseColumns_[c].isEmpty()) continue;
      cols << QuoteIdent(baseColumns_[c]);
      marks << QStringLiteral("?");
      vals << bound[c];
    }
    QString sql = QStringLiteral("insert into ") + QuoteIdent(base_.name);
    sql += cols.isEmpty() ? QStringLiteral(" default values")
                          : QStringLiteral(" (") + cols.join(QLatin1Char(',')) + QStringLiteral(") values (") +
                                marks.join(QLatin1Char(',')) + QLatin1Char(')');
    const bool wantId = !base_.identityColumn.isEmpty();
    const StatementResult r = connection_->ExecuteBound(sql, vals, wantId, base_.identityColumn);
    if (model_) model_->BeginInsertRow(store_.Rows());
    store_.BeginRow();
    for (int c = 0; c < n; ++c) {
      if (wantId && baseColumns_[c].compare(base_.identityColumn, Qt::CaseInsensitive) == 0 && r.insertedId.isValid()) {
        const QByteArray id = r.insertedId.toString().toUtf8();
        store_.AddCell(id.constData(), static_cast<size_t>(id.size()));
      } else if (editBuffer_[c].has_value() && !bound[c].isNull()) {
        store_.AddCell(cellBytes[c].constData(), static_cast<size_t>(cellBytes[c].size()));
      } else {
        store_.AddNull();
      }
    }
    if (model_) model_->EndInsertRow();
    editBuffer_.clear();
    state_ = DataSetState::Browse;
    current_ = store_.Rows() - 1;
    bof_ = eof_ = false;
    if (model_) model_->NotifyCurrent(current_);
    emit afterPost();
    emit recordChanged();
    return;
  }

  // Edit: update the changed columns of the row found by its key.
  QStringList sets;
  QVariantList vals;
  for (int c = 0; c < n; ++c) {
    if (!editBuffer_[c].has_value()) continue;
    sets << QuoteIdent(baseColumns_[c]) + QStringLiteral("=?");
    vals << bound[c];
  }
  if (sets.isEmpty()) {
    Cancel();
    return;
  }
  QVariantList whereVals;
  const QString where = KeyWhere(&whereVals);
  const QString sql = QStringLiteral("update ") + QuoteIdent(base_.name) + QStringLiteral(" set ") +
                      sets.join(QLatin1Char(',')) + QStringLiteral(" where ") + where;
  RunRowWrite(sql, vals + whereVals);
  if (hooked) {
    if (updateHooks_.after) updateHooks_.after();
    hooked->Commit();
  }
  for (int c = 0; c < n; ++c)
    if (editBuffer_[c].has_value()) store_.SetCell(current_, c, cellBytes[c], bound[c].isNull());
  editBuffer_.clear();
  state_ = DataSetState::Browse;
  if (model_) model_->NotifyRowChanged(current_);
  emit afterPost();
  emit recordChanged();
}

void Query::Delete() {
  RequireRow("Delete");
  if (state_ == DataSetState::Insert) {
    Cancel();
    return;
  }
  if (state_ == DataSetState::Edit) Cancel();
  ResolveBase();
  if (!base_.exists) throw DataSetError(QStringLiteral("Insufficient base table information for updating"));
  QVariantList vals;
  const QString where = KeyWhere(&vals);
  const QString sql = QStringLiteral("delete from ") + QuoteIdent(base_.name) + QStringLiteral(" where ") + where;
  RunRowWrite(sql, vals);
  if (model_) model_->BeginRemoveRow(current_);
  store_.RemoveRow(current_);
  if (model_) model_->EndRemoveRow();
  if (current_ >= store_.Rows()) current_ = store_.Rows() - 1;
  eof_ = store_.Rows() == 0;
  bof_ = current_ <= 0;
  if (model_) model_->NotifyCurrent(current_);
  emit afterDelete();
  emit afterScroll();
}

QueryModel* Query::Model() {
  if (!model_) model_ = new QueryModel(this);
  return model_;
}

// --- Field --------------------------------------------------------------------
FieldKind Field::Kind() const { return query_->kinds_[index_]; }

bool Field::IsNull() const { return query_->EditValue(index_).isNull(); }

QString Field::AsString() const {
  const Query* q = query_;
  const bool editing = q->state_ == DataSetState::Edit || q->state_ == DataSetState::Insert;
  if (!editing) {
    if (q->current_ < 0) return QString();
    return q->CellText(q->current_, index_);
  }
  const QVariant v = q->EditValue(index_);
  if (v.isNull()) return QString();
  if (v.metaType().id() == QMetaType::Double) return FloatToStr(v.toDouble());
  if (v.metaType().id() == QMetaType::QByteArray) return QString::fromUtf8(v.toByteArray());
  return v.toString();
}

qint64 Field::AsLargeInt() const {
  const QVariant v = query_->EditValue(index_);
  if (v.isNull()) return 0;
  if (v.metaType().id() == QMetaType::Double) return static_cast<qint64>(std::llround(v.toDouble()));
  if (v.metaType().id() == QMetaType::LongLong) return v.toLongLong();
  const QString t = v.toString();
  qint64 i = 0;
  if (TryStrToInt64(t, i)) return i;
  double d = 0;
  if ((Kind() == FieldKind::Float || Kind() == FieldKind::Integer) && TryStrToFloat(t, d))
    return static_cast<qint64>(std::llround(d));
  throw ConvertError(QStringLiteral("'%1' is not a valid integer value").arg(t));
}

int Field::AsInteger() const { return static_cast<int>(AsLargeInt()); }

double Field::AsFloat() const {
  const QVariant v = query_->EditValue(index_);
  if (v.isNull()) return 0;
  if (v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::LongLong) return v.toDouble();
  return StrToFloat(v.toString());
}

bool Field::AsBoolean() const {
  const QVariant v = query_->EditValue(index_);
  if (v.isNull()) return false;
  const QString t = v.toString().trimmed();
  if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
  if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
  return AsFloat() != 0;
}

QByteArray Field::AsBytes() const {
  const QVariant v = query_->EditValue(index_);
  if (v.isNull()) return QByteArray();
  if (v.metaType().id() == QMetaType::QByteArray) return v.toByteArray();
  return v.toString().toUtf8();
}

QVariant Field::Value() const { return query_->EditValue(index_); }

void Field::SetAsString(const QString& v) { query_->SetEditValue(index_, v); }
void Field::SetAsInteger(qint64 v) { query_->SetEditValue(index_, QVariant(static_cast<qlonglong>(v))); }
void Field::SetAsFloat(double v) { query_->SetEditValue(index_, v); }
void Field::SetValue(const QVariant& v) { query_->SetEditValue(index_, v.isValid() ? v : QVariant()); }
void Field::Clear() { query_->SetEditValue(index_, QVariant()); }
