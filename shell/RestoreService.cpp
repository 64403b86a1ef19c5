#include "shell/RestoreService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QVersionNumber>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Quote.h"
#include "platform/shell/SafeSave.h"
#include "platform/ui/MessageBox.h"
#include "shell/LocPara.h"

RestoreService::~RestoreService() = default;
BackupService::~BackupService() = default;

namespace {

// A PostgreSQL client tool from the PATH, else the newest one of the installed server versions.
QString PgTool(const QString& name) {
  const QString onPath = QStandardPaths::findExecutable(name);
  if (!onPath.isEmpty()) return onPath;
  QString best;
  QVersionNumber bestVersion;
  const QDir root(QStringLiteral("/usr/lib/postgresql"));
  for (const QString& v : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    const QString tool = root.filePath(v + QStringLiteral("/bin/") + name);
    const QVersionNumber version = QVersionNumber::fromString(v);
    if (QFileInfo(tool).isExecutable() && (best.isEmpty() || version > bestVersion)) {
      best = tool;
      bestVersion = version;
    }
  }
  return best;
}

// "host[,port]" as the connection strings write it.
void SplitServer(const QString& server, QString* host, QString* port) {
  const int comma = server.indexOf(QLatin1Char(','));
  *host = (comma >= 0 ? server.left(comma) : server).trimmed();
  *port = comma >= 0 ? server.mid(comma + 1).trimmed() : QString();
}

// Runs a client tool with the argument list (no shell) and waits for it. The password reaches
// the child through its environment only. On failure *error holds the tool's last words.
bool RunTool(const QString& tool, const QStringList& args, const QString& password, QString* error) {
  const QString name = QFileInfo(tool).fileName();
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  if (password.isEmpty())
    env.remove(QStringLiteral("PGPASSWORD"));
  else
    env.insert(QStringLiteral("PGPASSWORD"), password);
  env.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("10"));

  QProcess process;
  process.setProcessEnvironment(env);
  process.setProgram(tool);
  process.setArguments(args);
  process.start();
  if (!process.waitForStarted()) {
    if (error) *error = QStringLiteral("无法启动 %1：%2").arg(name, process.errorString());
    return false;
  }
  process.closeWriteChannel();
  // A backup or restore takes as long as it takes; the server connection times out by itself.
  process.waitForFinished(-1);
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    // The tool's last words say what went wrong; a long run of errors is cut from the front.
    const QString output = QString::fromLocal8Bit(process.readAllStandardError()).trimmed().right(2000);
    if (error) *error = QStringLiteral("%1 失败（%2）：%3").arg(name).arg(process.exitCode()).arg(output);
    return false;
  }
  return true;
}

// The connection options of both tools.
QStringList ServerArgs(const QString& server, const QString& user) {
  QString host, port;
  SplitServer(server, &host, &port);
  QStringList args{QStringLiteral("--no-password")};
  if (!host.isEmpty()) args << QStringLiteral("--host") << host;
  if (!port.isEmpty()) args << QStringLiteral("--port") << port;
  if (!user.isEmpty()) args << QStringLiteral("--username") << user;
  return args;
}

// Creates the database through the server's administrative database when it is missing.
// The name is quoted so that it keeps its case, as pg_restore and the connection string
// spell it.
void EnsureDatabase(const QString& server, const QString& user, const QString& password, const QString& database) {
  Connection admin;
  admin.SetConnectionString(ServerConnectionString(server, QStringLiteral("postgres"), user, password));
  admin.Open();
  Query exists(&admin);
  exists.SetSQL(QStringLiteral("select 1 from pg_database where datname=") + QuotedStr(database));
  exists.Open();
  const bool missing = exists.IsEmpty();
  exists.Close();
  if (missing)
    admin.Execute(QStringLiteral("create database \"") + database +
                  QStringLiteral("\" template template0 encoding 'UTF8'"));
  admin.Close();
}

class PgRestore : public RestoreService {
 public:
  bool Restore(const QString& server, const QString& user, const QString& password, const QString& database,
               const QString& backupFile, QString* error) override {
    auto fail = [error](const QString& why) {
      if (error) *error = why;
      return false;
    };
    // The name goes into "create database" and onto the restore tool's command line.
    if (!IsPlainIdentifier(database)) return fail(QStringLiteral("数据库名不合法：%1").arg(database));
    if (!QFileInfo(backupFile).isFile()) return fail(QStringLiteral("找不到备份文件“%1”").arg(backupFile));
    const QString tool = PgTool(QStringLiteral("pg_restore"));
    if (tool.isEmpty()) return fail(QStringLiteral("找不到数据库恢复程序 pg_restore"));

    try {
      EnsureDatabase(server, user, password, database);
    } catch (const std::exception& e) {
      return fail(ErrorBoxText(e));  // the database's own text goes to the error log
    }

    QStringList args{QStringLiteral("--clean"), QStringLiteral("--if-exists"), QStringLiteral("--no-owner")};
    args << ServerArgs(server, user);
    args << QStringLiteral("--dbname") << database << backupFile;

    return RunTool(tool, args, password, error);
  }
};

class PgDump : public BackupService {
 public:
  bool Backup(const QString& server, const QString& user, const QString& password, const QString& database,
              const QString& backupFile, QString* error) override {
    auto fail = [error](const QString& why) {
      if (error) *error = why;
      return false;
    };
    // The name goes onto the tool's command line, where a leading "-" or an "=" would change
    // its meaning.
    if (!IsPlainIdentifier(database)) return fail(QStringLiteral("数据库名不合法：%1").arg(database));
    if (backupFile.trimmed().isEmpty()) return fail(QStringLiteral("没有备份文件名"));
    const QString tool = PgTool(QStringLiteral("pg_dump"));
    if (tool.isEmpty()) return fail(QStringLiteral("找不到数据库备份程序 pg_dump"));

    // The archive is written beside the target and put in its place only when complete, so a
    // failed backup never leaves half an archive under the file's name.
    const QFileInfo target(backupFile);
    QTemporaryFile part(QFile::decodeName(NameBeside(QFile::encodeName(target.absoluteFilePath()), ".XXXXXX")));
    if (!part.open())
      return fail(QStringLiteral("无法写入“%1”：%2").arg(target.absolutePath(), part.errorString()));
    part.close();

    QStringList args{QStringLiteral("--format=custom"), QStringLiteral("--file"), part.fileName()};
    args << ServerArgs(server, user) << database;
    if (!RunTool(tool, args, password, error)) return false;
    if (std::rename(QFile::encodeName(part.fileName()).constData(),
                    QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
      return fail(QStringLiteral("无法写入备份文件“%1”：%2")
                      .arg(backupFile, QString::fromLocal8Bit(std::strerror(errno))));
    return true;
  }
};

RestoreService* g_testService = nullptr;

}  // namespace

RestoreService& PostgresRestoreService() {
  static PgRestore service;
  return service;
}

RestoreService& CurrentRestoreService() { return g_testService ? *g_testService : PostgresRestoreService(); }

void SetRestoreServiceForTests(RestoreService* service) { g_testService = service; }

BackupService& PostgresBackupService() {
  static PgDump service;
  return service;
}

BackupService& CurrentBackupService() { return PostgresBackupService(); }

bool RestoreInputComplete(const QString& backupFile, const QString& database) {
  if (backupFile.isEmpty()) {
    MessageBox(QStringLiteral("请输入已经备份的文件名！"), QString(), MsgButtons::Ok, MsgIcon::Error);
    return false;
  }
  if (database.isEmpty()) {
    MessageBox(QStringLiteral("请输入将要恢复的数据库名！"), QString(), MsgButtons::Ok, MsgIcon::Error);
    return false;
  }
  return true;
}
