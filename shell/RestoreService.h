#pragma once
// Backing up and restoring a database on the central server. The real services run
// PostgreSQL's own tools (pg_dump -Fc writes a custom-format archive, pg_restore reads it back)
// with an argument list, never through a shell; tests put fakes in their place.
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

class BackupService {
 public:
  virtual ~BackupService();
  // Writes a backup of database on server ("host[,port]") to backupFile, replacing the file
  // only when the whole backup has been written. The database must be a plain identifier;
  // otherwise nothing is run. True on success; on failure *error (when given) says why and
  // the file is as it was. The password never appears in a command line, a log or the error.
  virtual bool Backup(const QString& server, const QString& user, const QString& password,
                      const QString& database, const QString& backupFile, QString* error) = 0;
};

// The backup service in use (the one on the PostgreSQL server).
BackupService& CurrentBackupService();

// The real services, for tests that want to call them directly.
RestoreService& PostgresRestoreService();
BackupService& PostgresBackupService();

// The two entries every restore needs, as the restore commands check them: an empty
// backup file or target database is refused with its message (error icon, no caption).
bool RestoreInputComplete(const QString& backupFile, const QString& database);
