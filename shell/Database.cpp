#include "shell/Database.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Quote.h"
#include "platform/ini/IniFile.h"
#include "platform/shell/ProgramDir.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalHost.h"
#include "shell/FormRegistry.h"
#include "shell/LocPara.h"
#include "shell/SysDataBase.h"
#include "shell/UnitDM.h"
#include "shell/mdPublic.h"
#include "ui_Database.h"

namespace {

// A file path as the file engine's connection opens it.
QString EnginePath(const QString& path) { return QDir::fromNativeSeparators(path); }

// Whether two paths name one file: the same device and inode when both exist (links and
// different spellings of one path included), else the same absolute path.
bool SameFile(const QString& a, const QString& b) {
  struct stat sa {
  }, sb{};
  if (::stat(QFile::encodeName(a).constData(), &sa) == 0 &&
      ::stat(QFile::encodeName(b).constData(), &sb) == 0)
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) == QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

// Flushes a file or folder to the disk; false when it could not.
bool SyncPath(const QString& path, bool folder) {
  const int fd = ::open(QFile::encodeName(path).constData(), folder ? (O_RDONLY | O_DIRECTORY) : O_RDWR);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

QString SqlErrorText(const QSqlQuery& q) { return q.lastError().text(); }

// Runs one statement on the connection's own session, as written (no dialect step: the
// statements here are SQLite's own). Throws DbError.
void Run(Connection& c, const QString& sql) {
  QSqlQuery q(c.Database());
  if (!q.exec(sql)) throw DbError(SqlErrorText(q));
}

QString FirstValue(Connection& c, const QString& sql) {
  QSqlQuery q(c.Database());
  if (!q.exec(sql)) throw DbError(SqlErrorText(q));
  return q.next() ? q.value(0).toString() : QString();
}

}  // namespace

bool CompactSqliteFile(const QString& file, QString* error) {
  auto fail = [error](const QString& why) {
    if (error) *error = why;
    return false;
  };
  const QString path = EnginePath(file);
  const QFileInfo info(path);
  if (path.isEmpty() || !info.isFile()) return fail(QStringLiteral("找不到数据库文件“%1”").arg(path));

  // The copy's name is taken in the file's own folder, so that the rename stays on one file
  // system and is atomic; the file is made empty, as VACUUM INTO wants it.
  QString copy;
  {
    QTemporaryFile reserve(info.absolutePath() + QStringLiteral("/~CPXXXXXX.db"));
    reserve.setAutoRemove(false);
    if (!reserve.open())
      return fail(
          QStringLiteral("无法在“%1”中建立临时文件：%2").arg(info.absolutePath(), reserve.errorString()));
    copy = reserve.fileName();
  }
  auto removeCopy = [&copy] {
    QFile::remove(copy);
    QFile::remove(copy + QStringLiteral("-journal"));
  };

  Connection lock;    // holds the write lock on the original from the copy to the rename
  Connection source;  // reads the original into the copy
  Connection check;   // checks the copy
  bool locked = false;
  try {
    lock.SetConnectionString(FileConnectionString(path, QString()));
    lock.Open();
    // A database in WAL mode keeps committed pages in a file beside it, which would then
    // belong to the replaced file.
    if (FirstValue(lock, QStringLiteral("pragma journal_mode"))
            .compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0)
      throw DbError(QStringLiteral("数据库处于WAL日志模式，不能压缩"));
    // No writer gets in between the copy and the rename (readers still do).
    Run(lock, QStringLiteral("begin immediate"));
    locked = true;

    source.SetConnectionString(FileConnectionString(path, QString()));
    source.Open();
    Run(source, QStringLiteral("vacuum into ") + QuotedStr(copy));
    source.Close();

    check.SetConnectionString(FileConnectionString(copy, QString()));
    check.Open();
    const QString verdict = FirstValue(check, QStringLiteral("pragma integrity_check"));
    check.Close();
    if (verdict != QLatin1String("ok"))
      throw DbError(QStringLiteral("压缩后的数据库检查未通过：%1").arg(verdict));

    QFile::setPermissions(copy, QFile::permissions(path));
    // The copy must be on the disk before it takes the file's name.
    if (!SyncPath(copy, false)) throw DbError(QStringLiteral("无法写入临时文件“%1”").arg(copy));
    if (std::rename(QFile::encodeName(copy).constData(), QFile::encodeName(path).constData()) != 0)
      throw DbError(
          QStringLiteral("无法替换数据库文件：%1").arg(QString::fromLocal8Bit(std::strerror(errno))));
    SyncPath(info.absolutePath(), true);
  } catch (const std::exception& e) {
    source.Close();
    check.Close();
    if (locked) {
      try {
        Run(lock, QStringLiteral("rollback"));
      } catch (const std::exception&) {
      }
    }
    lock.Close();
    removeCopy();
    return fail(ExceptionMessage(e));
  }
  // Nothing was written through the lock; it ends on the replaced file.
  try {
    Run(lock, QStringLiteral("rollback"));
  } catch (const std::exception&) {
  }
  lock.Close();
  return true;
}

// --- the form ---------------------------------------------------------------------------

TFrdatabase::TFrdatabase(QWidget* parent) : QDialog(parent), ui(new Ui::TFrdatabase) {
  ui->setupUi(this);
  ADOConnection1 = new Connection(this);
  ADOConnection1->setObjectName(QStringLiteral("ADOConnection1"));
  connect(ui->suiButton3, &QPushButton::clicked, this, &TFrdatabase::suiButton3Click);
  connect(ui->suiButton6, &QPushButton::clicked, this, &TFrdatabase::suiButton6Click);
  connect(ui->suiButton59, &QPushButton::clicked, this, &TFrdatabase::suiButton59Click);
  connect(ui->suiButton4, &QPushButton::clicked, this, &TFrdatabase::suiButton4Click);
  connect(ui->suiButton5, &QPushButton::clicked, this, &TFrdatabase::suiButton5Click);
  FormCreate();
}

TFrdatabase::~TFrdatabase() { delete ui; }

void TFrdatabase::FormCreate() {
  ui->Edit8->setText(
      LocParaIni().ReadString(QStringLiteral("DB"), QStringLiteral("path"), QString()));
}

void TFrdatabase::suiButton3Click() { DM->mainConnect->Close(); }

void TFrdatabase::suiButton59Click() {
  ui->Edit8->setText(
      GetOpenFileName(this, QString(), QString(),
                      QStringLiteral("磅单文件(*.*)|*.*|excel文件(*.csv)|*.csv|txt文件(*.txt)|*.txt")));
}

QString TFrdatabase::CompactionFile() {
  const QString path =
      LocParaIni().ReadString(QStringLiteral("DB"), QStringLiteral("path"), QString());
  return path.isEmpty() ? ProgramPath(QStringLiteral("LocDB\\LocDB.db")) : path;
}

bool TFrdatabase::FileHeldOpen(const QString& file) {
  if (!DM) return false;
  for (const Connection* c : {DM->mainConnect, DM->LocConnect}) {
    if (!c || !c->Connected() || c->Engine() != DbEngine::Sqlite) continue;
    const QString held = ConnectionParams::Parse(c->ConnectionString()).Value(QStringLiteral("Data Source"));
    if (SameFile(EnginePath(held), EnginePath(file))) return true;
  }
  return false;
}

bool TFrdatabase::CompactDatabase(const QString& file, const QString& password, QString* error) {
  Q_UNUSED(password);  // SQLite files carry no password
  return CompactSqliteFile(file, error);
}

void TFrdatabase::suiButton6Click() {
  ADOConnection1->Close();
  const QString file = CompactionFile();
  if (FileHeldOpen(file)) {
    MessageBox(QStringLiteral("数据库正在使用，不能压缩！请先断开数据库联结。"), QStringLiteral("提示"),
               MsgButtons::Ok, MsgIcon::Warning);
    return;
  }
  QString error;
  if (CompactDatabase(file, FileEnginePassword(), &error)) {
    ShowMessage(QStringLiteral("压缩数据库完毕"));
  } else {
    mdPublic::WriteErrorLog(nullptr, QStringLiteral("Database=>CompactDatabase"),
                            QStringLiteral("压缩数据库失败：") + error);
    MessageBox(QStringLiteral("压缩数据库失败：") + error, QStringLiteral("提示"), MsgButtons::Ok,
               MsgIcon::Error);
  }
}

void TFrdatabase::suiButton4Click() {
  using namespace mdPublic;
  if (DM->mainConnect->Connected()) {
    MessageBox(QStringLiteral("请先断开数据库联结！"), QStringLiteral("提示"), MsgButtons::Ok, MsgIcon::None);
    return;
  }
  const QString path = ui->Edit8->text();
  // Stored before the test, so a path that fails is kept too.
  IniFile ini = LocParaIni();
  if (!ini.WriteString(QStringLiteral("DB"), QStringLiteral("path"), path)) {
    WriteErrorLog(nullptr, QStringLiteral("Database=>suiButton4Click"),
                  QStringLiteral("数据库路径没有保存：") + ini.ErrorString());
    MessageBox(QStringLiteral("数据库路径没有保存：\n") + ini.ErrorString(), QStringLiteral("提示"), MsgButtons::Ok,
               MsgIcon::Warning);
  }
  // A server station has no file to connect to: its string stays empty and the test fails.
  const QString connectionString =
      DbType == QLatin1String("1") ? QString() : FileConnectionString(path, FileEnginePassword());
  if (ConnectDB(connectionString)) {
    CenterConnected = true;
  } else if (MessageBox(QStringLiteral("无法连接中心数据库，您确定检查数据库的连接配置吗？"),
                        QStringLiteral("询问"), MsgButtons::YesNo, MsgIcon::None) == IDYES) {
    ShowModalForm(QStringLiteral("TFrmConnect"), this);
  }
}

void TFrdatabase::suiButton5Click() {
  TfmSysDataBase form(this);
  ShowModal(&form);
}
