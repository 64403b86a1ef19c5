#include "platform/db/PostgresConnect.h"

#include <arpa/inet.h>
#include <libpq-fe.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include <QSqlError>
#include <QSqlResult>
#include <QStringList>
#include <QVariant>

Q_DECLARE_OPAQUE_POINTER(PGconn*)
Q_DECLARE_METATYPE(PGconn*)

namespace {
using Clock = std::chrono::steady_clock;

// No statement runs through Qt on this driver (the data layer uses libpq): a query made on it
// does nothing.
class NoResult : public QSqlResult {
 public:
  explicit NoResult(const QSqlDriver* driver) : QSqlResult(driver) {}
  QVariant data(int) override { return QVariant(); }
  bool isNull(int) override { return true; }
  bool reset(const QString&) override { return false; }
  bool fetch(int) override { return false; }
  bool fetchFirst() override { return false; }
  bool fetchLast() override { return false; }
  int size() override { return -1; }
  int numRowsAffected() override { return -1; }
};

bool IsNumericAddress(const QByteArray& host) {
  unsigned char buffer[sizeof(in6_addr)];
  return inet_pton(AF_INET, host.constData(), buffer) == 1 || inet_pton(AF_INET6, host.constData(), buffer) == 1;
}

// The name lookup of a host, which the resolver may take its time over, runs on a thread of its
// own; the caller waits for it until the deadline and leaves it behind after that.
struct Lookup {
  std::mutex mutex;
  std::condition_variable done;
  bool finished = false;
  int error = 0;
  QStringList addresses;
};

// The numeric addresses of host in the resolver's order; nullopt when the deadline came first.
// An empty list with the resolver's message in *error when the name is unknown.
std::optional<QStringList> ResolveHost(const QByteArray& host, Clock::time_point deadline, QString* error) {
  auto lookup = std::make_shared<Lookup>();
  try {
    std::thread([lookup, host] {
      addrinfo hints{};
      hints.ai_family = AF_UNSPEC;
      hints.ai_socktype = SOCK_STREAM;
      addrinfo* found = nullptr;
      const int rc = getaddrinfo(host.constData(), nullptr, &hints, &found);
      QStringList addresses;
      for (addrinfo* a = found; rc == 0 && a; a = a->ai_next) {
        char text[INET6_ADDRSTRLEN] = {};
        const void* raw = a->ai_family == AF_INET ? static_cast<const void*>(&reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr)
                                                  : static_cast<const void*>(&reinterpret_cast<sockaddr_in6*>(a->ai_addr)->sin6_addr);
        if ((a->ai_family == AF_INET || a->ai_family == AF_INET6) && inet_ntop(a->ai_family, raw, text, sizeof text)) {
          const QString address = QString::fromLatin1(text);
          if (!addresses.contains(address)) addresses << address;
        }
      }
      if (found) freeaddrinfo(found);
      {
        const std::lock_guard<std::mutex> lock(lookup->mutex);
        lookup->finished = true;
        lookup->error = rc;
        lookup->addresses = addresses;
      }
      lookup->done.notify_all();
    }).detach();
  } catch (const std::system_error&) {
    // No thread to look up on: libpq looks the name up itself (the resolver's own time-out).
    return QStringList();
  }
  std::unique_lock<std::mutex> lock(lookup->mutex);
  if (!lookup->done.wait_until(lock, deadline, [&lookup] { return lookup->finished; })) return std::nullopt;
  if (lookup->error != 0) *error = QString::fromLocal8Bit(gai_strerror(lookup->error));
  return lookup->addresses;
}
}  // namespace

PostgresDeadlineDriver::PostgresDeadlineDriver(Clock::time_point deadline) : deadline_(deadline) {}

PostgresDeadlineDriver::~PostgresDeadlineDriver() { close(); }

bool PostgresDeadlineDriver::hasFeature(DriverFeature feature) const {
  return feature == Transactions || feature == Unicode;
}

bool PostgresDeadlineDriver::isOpen() const { return conn_ && PQstatus(conn_) == CONNECTION_OK; }

QSqlResult* PostgresDeadlineDriver::createResult() const { return new NoResult(this); }

QVariant PostgresDeadlineDriver::handle() const { return QVariant::fromValue(conn_); }

void PostgresDeadlineDriver::close() {
  if (conn_) PQfinish(conn_);
  conn_ = nullptr;
  setOpen(false);
  setOpenError(false);
}

bool PostgresDeadlineDriver::open(const QString& db, const QString& user, const QString& password, const QString& host,
                                  int port, const QString&) {
  close();
  timedOut_ = false;
  const auto fail = [this](const QString& text) {
    if (conn_) PQfinish(conn_);
    conn_ = nullptr;
    setLastError(QSqlError(QStringLiteral("Unable to connect"), text, QSqlError::ConnectionError));
    setOpenError(true);
    return false;
  };
  const auto late = [this, &fail] {
    timedOut_ = true;
    return fail(QStringLiteral("no connection within the time limit"));
  };

  const QByteArray hostName = host.toUtf8(), portText = QByteArray::number(port > 0 ? port : 5432);
  const QByteArray database = db.toUtf8(), userName = user.toUtf8(), secret = password.toUtf8();
  // A host name is looked up here, within the deadline; libpq then connects to its addresses
  // (hostaddr) under the name (host: for the password file and the server's certificate).
  QByteArray hosts = hostName, hostAddresses;
  if (!hostName.isEmpty() && !hostName.startsWith('/') && !IsNumericAddress(hostName)) {
    QString error;
    const std::optional<QStringList> addresses = ResolveHost(hostName, deadline_, &error);
    if (!addresses) return late();
    if (!error.isEmpty()) return fail(QStringLiteral("could not translate host name \"%1\": %2").arg(host, error));
    if (!addresses->isEmpty()) {
      QStringList names;
      for (qsizetype i = 0; i < addresses->size(); ++i) names << host;
      hosts = names.join(QLatin1Char(',')).toUtf8();
      hostAddresses = addresses->join(QLatin1Char(',')).toLatin1();
    }
  }

  // The QPSQL driver's session: UTF-8, ISO dates, bytea as escape text.
  std::vector<const char*> keys, values;
  const auto add = [&](const char* key, const QByteArray& value) {
    if (value.isEmpty()) return;
    keys.push_back(key);
    values.push_back(value.constData());
  };
  const QByteArray encoding("UTF8"), options("-c DateStyle=ISO -c bytea_output=escape");
  add("host", hosts);
  add("hostaddr", hostAddresses);
  add("port", portText);
  add("dbname", database);
  add("user", userName);
  add("password", secret);
  add("client_encoding", encoding);
  add("options", options);
  keys.push_back(nullptr);
  values.push_back(nullptr);

  conn_ = PQconnectStartParams(keys.data(), values.data(), 0);
  if (!conn_) return fail(QStringLiteral("out of memory"));
  if (PQstatus(conn_) == CONNECTION_BAD) return fail(QString::fromUtf8(PQerrorMessage(conn_)).trimmed());
  PostgresPollingStatusType status = PGRES_POLLING_WRITING;
  while (status != PGRES_POLLING_OK) {
    if (status == PGRES_POLLING_FAILED) return fail(QString::fromUtf8(PQerrorMessage(conn_)).trimmed());
    const auto now = Clock::now();
    if (now >= deadline_) return late();
    pollfd p{PQsocket(conn_), static_cast<short>(status == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
    if (p.fd < 0) return fail(QString::fromUtf8(PQerrorMessage(conn_)).trimmed());
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(deadline_ - now);
    const int rc = ::poll(&p, 1, static_cast<int>(std::min<qint64>(wait.count(), 60000)));
    if (rc < 0 && errno != EINTR) return fail(QString::fromLocal8Bit(std::strerror(errno)));
    if (rc <= 0) continue;  // the deadline is looked at again
    status = PQconnectPoll(conn_);
  }
  setOpen(true);
  setOpenError(false);
  return true;
}
