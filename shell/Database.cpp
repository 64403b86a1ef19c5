/*
 * Dialog for the local database file. It shows and stores the path under [DB] path of the local
 * parameter file, compacts that file and connects the main connection to it. Compaction reads the
 * stored path, falling back to LocDB\LocDB.db under the program directory, and refuses while DM's
 * main or local SQLite connection holds the file. suiButton4Click requires the main connection to
 * be closed, writes the edited path first, then tries ConnectDB and offers the connection form on
 * failure.
 */
#include "shell/Database.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/db/Connection.h"
#include "platform/db/SqliteCompaction.h"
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
  // Comparing device and inode catches the same file reached through a link or a differently
  // spelled path, such as a relative and an absolute one.
  if (::stat(QFile::encodeName(a).constData(), &sa) == 0 &&
      ::stat(QFile::encodeName(b).constData(), &sb) == 0)
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  // When either file is missing, the cleaned absolute paths are compared as text, so a link or a
  // case difference then counts as a different file.
  return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) == QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

}  // namespace

// --- the form ---------------------------------------------------------------------------

TFrdatabase::TFrdatabase(QWidget* parent) : QDialog(parent), ui(new Ui::TFrdatabase) {
  ui->setupUi(this);
  // The dialog parents it, so it is deleted with the dialog.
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
  // An empty stored path means the default file under the program directory, so compaction always
  // has a target.
  return path.isEmpty() ? ProgramPath(QStringLiteral("LocDB\\LocDB.db")) : path;
}

bool TFrdatabase::FileHeldOpen(const QString& file) {
  if (!DM) return false;
  for (const Connection* c : {DM->mainConnect, DM->LocConnect}) {
    // Only connected SQLite connections are checked; a null, closed or other-engine connection is
    // skipped.
    if (!c || !c->Connected() || c->Engine() != DbEngine::Sqlite) continue;
    // The file a connection holds is its Data Source parameter; both sides go through EnginePath
    // so separator style does not decide the match.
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
  // Closed first so that the dialog's own connection does not hold the file during compaction.
  ADOConnection1->Close();
  const QString file = CompactionFile();
  if (FileHeldOpen(file)) {
    MessageBox(QStringLiteral("数据库正在使用，不能压缩！请先断开数据库联结。"), QStringLiteral("提示"),
               MsgButtons::Ok, MsgIcon::Warning);
    return;
  }
  QString error;
  // A failure is both logged with the error text and shown; a success only shows a message.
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
  // Connecting while the main connection is open is refused, so an open session is never replaced
  // here.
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
      CentralDb.DbType == QLatin1String("1") ? QString() : FileConnectionString(path, FileEnginePassword());
  // Success marks CentralDb as connected; on failure a Yes opens the TFrmConnect form over this
  // dialog, and No leaves everything as it is.
  if (ConnectDB(connectionString)) {
    CentralDb.CenterConnected = true;
  } else if (MessageBox(QStringLiteral("无法连接中心数据库，您确定检查数据库的连接配置吗？"),
                        QStringLiteral("询问"), MsgButtons::YesNo, MsgIcon::None) == IDYES) {
    ShowModalForm(QStringLiteral("TFrmConnect"), this);
  }
}

void TFrdatabase::suiButton5Click() {
  // The form lives on the stack and is destroyed when this handler returns from the modal run.
  TfmSysDataBase form(this);
  ShowModal(&form);
}
