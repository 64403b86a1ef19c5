#pragma once
// A server session opened within a deadline. Qt's QPSQL driver opens with libpq's blocking
// connect, which waits for a server that accepts and never answers, or for a network that
// drops the packets, as long as libpq's connect_timeout (whole seconds, per address), and for a
// name lookup as long as the resolver. A report's session must be open within the report's
// time, which counts from the user's click; this driver opens it through libpq's non-blocking
// connect and waits on its socket (and for the name lookup) no longer than the deadline.
// Otherwise it is the QPSQL driver's session: the same libpq handle (handle()), UTF-8, ISO
// dates and bytea as escape text. The data layer reads rows straight from libpq, so no SQL
// runs through this driver's results.
#include <QSqlDriver>
#include <chrono>

struct pg_conn;

class PostgresDeadlineDriver : public QSqlDriver {
 public:
  explicit PostgresDeadlineDriver(std::chrono::steady_clock::time_point deadline);
  ~PostgresDeadlineDriver() override;

  bool hasFeature(DriverFeature feature) const override;
  bool open(const QString& db, const QString& user, const QString& password, const QString& host, int port,
            const QString& connectOptions) override;
  void close() override;
  // Open while libpq's status is good: a session the server or the network ended counts as
  // closed, as with the QPSQL driver.
  bool isOpen() const override;
  QSqlResult* createResult() const override;
  QVariant handle() const override;

  // The last open failed because the deadline came first (not because the server refused).
  bool TimedOut() const { return timedOut_; }

 private:
  std::chrono::steady_clock::time_point deadline_;
  pg_conn* conn_ = nullptr;
  bool timedOut_ = false;
};
