#pragma once
// Restoring a database backup on the central server. The real service runs PostgreSQL's own
// restore tool (pg_restore, custom-format archives as pg_dump -Fc writes them); tests put a
// fake in its place.
#include <QString>

class RestoreService {
 public:
  virtual ~RestoreService();
  // Restores backupFile into database on server ("host[,port]") as user. The database is
  // created first when it does not exist. It must be a plain identifier (letters, digits,
  // underscores, not starting with a digit) and the file must exist; otherwise nothing is run.
  // True on success; on failure *error (when given) says why. The password never appears in
  // a command line, a log or the error text.
  virtual bool Restore(const QString& server, const QString& user, const QString& password, const QString& database,
                       const QString& backupFile, QString* error) = 0;
};

// The service in use: the real one unless a test has set another.
RestoreService& CurrentRestoreService();
// nullptr returns to the real service. The caller keeps ownership.
void SetRestoreServiceForTests(RestoreService* service);

// The real service, for tests that want to call it directly.
RestoreService& PostgresRestoreService();
