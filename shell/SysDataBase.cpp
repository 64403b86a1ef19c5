/*
 * Runs the maintenance form's restore and backup against the server of the central connection.
 * CentralServer takes server, database, user and password out of the central connection string,
 * and refuses unless the provider is QPSQL. Button2Click checks the input, refuses the station's
 * own database, then hands the settings and the file to the restore service. btnBackupClick does
 * the same with the backup service for the central database. Both show only a short box and write
 * the service's reason to the error log; the file pickers fill the edits that restore and backup
 * read.
 */
#include "shell/SysDataBase.h"

#include "platform/db/Connection.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "shell/RestoreService.h"
#include "shell/UnitDM.h"
#include "shell/mdPublic.h"
#include "ui_SysDataBase.h"

namespace {

// Pipe-separated pairs of label and pattern, shared by the restore page's open dialog and the
// backup page's save dialog.
const QString kBackupFilter = QStringLiteral("备份文件(*.bak)|*.bak|全部文件(*.*)|*.*");

// The central connection's server settings; false (with the reason) when it is no server
// connection.
struct ServerSettings {
  QString server, database, user, password;
};
bool CentralServer(ServerSettings* s, QString* error) {
  const ConnectionParams p = ConnectionParams::Parse(DM->mainConnect->ConnectionString());
  // The provider compare ignores case, so "qpsql" passes as well as "QPSQL".
  if (p.Provider().compare(QLatin1String("QPSQL"), Qt::CaseInsensitive) != 0) {
    *error = QStringLiteral("中心数据库不在数据库服务器上");
    return false;
  }
  s->server = p.Value(QStringLiteral("Data Source"));
  s->database = p.Value(QStringLiteral("Initial Catalog"));
  s->user = p.Value(QStringLiteral("User ID"));
  s->password = p.Value(QStringLiteral("Password"));
  return true;
}

}  // namespace

TfmSysDataBase::TfmSysDataBase(QWidget* parent) : QDialog(parent), ui(new Ui::TfmSysDataBase) {
  ui->setupUi(this);
  // The backup page is shown, but nothing on it can be used.
  ui->TabSheet2->setEnabled(false);
  // The restore page is selected so it is the one shown when the form opens.
  ui->PageControl1->setCurrentWidget(ui->TabSheet1);
  connect(ui->Button2, &QPushButton::clicked, this, &TfmSysDataBase::Button2Click);
  connect(ui->Button4, &QPushButton::clicked, this, &TfmSysDataBase::Button4Click);
  connect(ui->BitBtn1, &QPushButton::clicked, this, &TfmSysDataBase::BitBtn1Click);
  connect(ui->btnBackup, &QPushButton::clicked, this, &TfmSysDataBase::btnBackupClick);
  connect(ui->btnChooseBackupFile, &QPushButton::clicked, this, &TfmSysDataBase::btnChooseBackupFileClick);
}

TfmSysDataBase::~TfmSysDataBase() { delete ui; }

void TfmSysDataBase::Button4Click() {
  ui->Edit3->setText(GetOpenFileName(this, QString(), QString(), kBackupFilter));
}

void TfmSysDataBase::BitBtn1Click() { close(); }

void TfmSysDataBase::Button2Click() {
  if (!RestoreInputComplete(ui->Edit3->text(), ui->Edit4->text())) return;
  const QString backupFile = ui->Edit3->text();
  const QString database = ui->Edit4->text().trimmed();
  ui->Label7->setText(QStringLiteral("正在恢复数据库，请稍候..."));
  // Repainting draws the wait text at once, because the restore below runs on this thread and
  // holds the event loop until it returns.
  ui->Label7->repaint();

  QString error;
  ServerSettings central;
  bool ok = CentralServer(&central, &error);
  // Restoring over the database the station works on would replace its tables under it.
  if (ok && database == central.database) {
    // Only Edit4 is trimmed and the compare is case-sensitive: with central database Weigh, "
    // Weigh " is refused but "weigh" is not.
    error = QStringLiteral("不能恢复到正在使用的数据库“%1”").arg(database);
    ok = false;
  }
  // The service runs only when both checks passed; on any failure, error holds the reason that
  // goes to the log.
  if (ok)
    ok = CurrentRestoreService().Restore(central.server, central.user, central.password, database, backupFile,
                                         &error);
  if (ok) {
    MessageBox(QStringLiteral("数据库恢复成功！"), QString(), MsgButtons::Ok, MsgIcon::Information);
  } else {
    // The box shows no reason; the cause is only in the error log under this label.
    mdPublic::WriteErrorLog(nullptr, QStringLiteral("SysDataBase=>Button2Click"),
                            QStringLiteral("数据库恢复失败：") + error);
    MessageBox(QStringLiteral("数据库恢复失败！"), QString(), MsgButtons::Ok, MsgIcon::Error);
  }
  // The wait text is cleared after success and failure alike.
  ui->Label7->clear();
}

void TfmSysDataBase::btnChooseBackupFileClick() {
  ui->edtBackupFile->setText(GetSaveFileName(this, QString(), QString(), kBackupFilter));
}

void TfmSysDataBase::btnBackupClick() {
  if (ui->edtBackupFile->text().isEmpty()) {
    MessageBox(QStringLiteral("请输入备份文件名！"), QString(), MsgButtons::Ok, MsgIcon::Error);
    return;
  }
  QString error;
  ServerSettings central;
  // Only an empty name is refused above; a central connection that is no server one fails here and
  // ends in the same log entry and box as a failed backup.
  bool ok = CentralServer(&central, &error);
  if (ok)
    ok = CurrentBackupService().Backup(central.server, central.user, central.password, central.database,
                                       ui->edtBackupFile->text(), &error);
  if (ok) {
    MessageBox(QStringLiteral("数据库备份成功！"), QString(), MsgButtons::Ok, MsgIcon::Information);
  } else {
    mdPublic::WriteErrorLog(nullptr, QStringLiteral("SysDataBase=>btnBackupClick"),
                            QStringLiteral("数据库备份失败：") + error);
    MessageBox(QStringLiteral("数据库备份失败！"), QString(), MsgButtons::Ok, MsgIcon::Error);
  }
}
