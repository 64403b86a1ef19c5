#include "platform/db/SqliteCompaction.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Quote.h"
#include "platform/db/Transaction.h"

namespace {

CompactionFiles* g_testFiles = nullptr;

QString FileConnection(const QString& path) {
  return QStringLiteral("Provider=QSQLITE;Data Source=") + ConnectionParams::QuoteValue(path);
}

QString FirstValue(Connection& c, const QString& sql) {
  Query q(&c);
  q.SetSQL(sql);
  q.Open();
  return q.IsEmpty() ? QString() : q.Fields(0).AsString();
}

}  // namespace

bool CompactionFiles::CreateEmptyFile(const QString& folder, QString* path, QString* error) {
  QTemporaryFile reserve(folder + QStringLiteral("/~CPXXXXXX.db"));
  reserve.setAutoRemove(false);
  if (!reserve.open()) {
    *error = reserve.errorString();
    return false;
  }
  *path = reserve.fileName();
  return true;
}

bool CompactionFiles::Sync(const QString& path, bool folder) {
  const int fd = ::open(QFile::encodeName(path).constData(), folder ? (O_RDONLY | O_DIRECTORY) : O_RDWR);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

bool CompactionFiles::Rename(const QString& from, const QString& to, QString* error) {
  if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0) return true;
  *error = QString::fromLocal8Bit(std::strerror(errno));
  return false;
}

CompactionFiles& CurrentCompactionFiles() {
  static CompactionFiles real;
  return g_testFiles ? *g_testFiles : real;
}

void SetCompactionFilesForTests(CompactionFiles* files) { g_testFiles = files; }

bool CompactSqliteFile(const QString& file, QString* error) {
  auto fail = [error](const QString& why) {
    if (error) *error = why;
    return false;
  };
  CompactionFiles& files = CurrentCompactionFiles();
  const QString path = QDir::fromNativeSeparators(file);
  const QFileInfo info(path);
  if (path.isEmpty() || !info.isFile()) return fail(QStringLiteral("找不到数据库文件“%1”").arg(path));

  // The copy's name is taken in the file's own folder, so that the rename stays on one file
  // system and is atomic; the file is empty, as VACUUM INTO wants it.
  QString copy;
  QString why;
  if (!files.CreateEmptyFile(info.absolutePath(), &copy, &why))
    return fail(QStringLiteral("无法在“%1”中建立临时文件：%2").arg(info.absolutePath(), why));
  auto removeCopy = [&copy] {
    QFile::remove(copy);
    QFile::remove(copy + QStringLiteral("-journal"));
  };

  Connection lock;    // holds the write lock on the source file from the copy to the rename
  Connection source;  // reads the source file into the copy
  Connection check;   // checks the copy
  std::optional<Transaction> hold;  // the write lock; nothing is written through it
  try {
    lock.SetConnectionString(FileConnection(path));
    lock.Open();
    if (FirstValue(lock, QStringLiteral("pragma journal_mode")).compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0)
      throw DbError(QStringLiteral("数据库处于WAL日志模式，不能压缩"));
    // No writer gets in between the copy and the rename (readers still do).
    hold.emplace(&lock, Transaction::Write);

    source.SetConnectionString(FileConnection(path));
    source.Open();
    source.Execute(QStringLiteral("vacuum into ") + QuotedStr(copy));
    source.Close();

    check.SetConnectionString(FileConnection(copy));
    check.Open();
    const QString verdict = FirstValue(check, QStringLiteral("pragma integrity_check"));
    check.Close();
    if (verdict != QLatin1String("ok")) throw DbError(QStringLiteral("压缩后的数据库检查未通过：%1").arg(verdict));

    QFile::setPermissions(copy, QFile::permissions(path));
    // The copy must be on the disk before it takes the file's name.
    if (!files.Sync(copy, false)) throw DbError(QStringLiteral("无法写入临时文件“%1”").arg(copy));
    if (!files.Rename(copy, path, &why)) throw DbError(QStringLiteral("无法替换数据库文件：%1").arg(why));
    // The rename is done; a folder that cannot be flushed leaves it to the system's own flush.
    files.Sync(info.absolutePath(), true);
  } catch (const std::exception& e) {
    source.Close();
    check.Close();
    hold.reset();
    lock.Close();
    removeCopy();
    return fail(ErrorBoxText(e));  // the database's own text goes to the error log
  }
  // Nothing was written through the lock; it ends on the replaced file.
  hold.reset();
  lock.Close();
  return true;
}
