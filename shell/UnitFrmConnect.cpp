/*
 * Backs the connection dialog. Its four fields start from the CentralDb globals. Button1Click
 * tests the typed server settings by opening the central connection and stores them. Button3Click
 * restores a chosen backup into a named database on the typed server, then moves the central
 * connection onto it. StoreSettings is the only path to LocPara.ini here and logs and shows any
 * write failure, so success boxes appear only once the settings were stored.
 */
#include "shell/UnitFrmConnect.h"

#include "platform/db/Connection.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "shell/LocPara.h"
#include "shell/RestoreService.h"
#include "shell/UnitDM.h"
#include "shell/mdPublic.h"
#include "ui_UnitFrmConnect.h"

TFrmConnect::TFrmConnect(QWidget* parent) : QDialog(parent), ui(new Ui::TFrmConnect) {
  ui->setupUi(this);
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  // Enter moves between the fields; none of the buttons is a default button (autoDefault is
  // off in the form file), which would take Enter first.
  EnterAsTabFilter::Install(this);
  connect(ui->Button1, &QPushButton::clicked, this, &TFrmConnect::Button1Click);
  connect(ui->Button2, &QPushButton::clicked, this, &TFrmConnect::Button2Click);
  connect(ui->Button3, &QPushButton::clicked, this, &TFrmConnect::Button3Click);
  connect(ui->Button5, &QPushButton::clicked, this, &TFrmConnect::Button5Click);
  // FormCreate runs after setupUi, so the edits it fills already exist.
  FormCreate();
}

TFrmConnect::~TFrmConnect() { delete ui; }

void TFrmConnect::FormCreate() {
  ui->edtServerName->setText(mdPublic::CentralDb.DbServerName);
  ui->edtDatabaseName->setText(mdPublic::CentralDb.DbDatabaseName);
  ui->edtUserName->setText(mdPublic::CentralDb.DbUserName);
  ui->edtPassword->setText(mdPublic::CentralDb.DbPassword);
}

void TFrmConnect::Button1Click() {
  const QString server = ui->edtServerName->text();
  const QString database = ui->edtDatabaseName->text();
  const QString user = ui->edtUserName->text();
  const QString password = ui->edtPassword->text();
  // A server address the connection cannot use is refused before anything is tested or stored.
  try {
    // Parse is called only for its throw; the parsed value is not kept.
    ServerAddress::Parse(server);
  } catch (const DbError& e) {
    MessageBox(e.Message(), QStringLiteral("提示"), MsgButtons::Ok, MsgIcon::Warning);
    return;
  }
  // The test always uses the server engine, whatever [DB] dbtype says; the connection
  // globals stay as they are.
  QString cause;
  // On failure, cause is shown under the failure text when it is not empty.
  if (mdPublic::ConnectDB(ServerConnectionString(server, database, user, password), &cause)) {
    mdPublic::CentralDb.CenterConnected = true;
    // The connected flag is set before storing, so a failed write leaves the station connected
    // while the file keeps its earlier settings.
    if (StoreSettings(server, database, user, password, QStringLiteral("UnitFrmConnect=>Button1Click"),
                      QStringLiteral("数据库已连接，但连接设置没有保存：")))
      MessageBox(QStringLiteral("连接成功!"), QStringLiteral("提示"), MsgButtons::Ok, MsgIcon::Information);
  } else {
    // Why, beside it: the operator can act on a wrong password or address without the log.
    QString text = QStringLiteral("连接失败!");
    if (!cause.isEmpty()) text += QLatin1Char('\n') + cause;
    MessageBox(text, QStringLiteral("提示"), MsgButtons::Ok, MsgIcon::Error);
  }
}

void TFrmConnect::Button2Click() { close(); }

bool TFrmConnect::StoreSettings(const QString& server, const QString& database, const QString& user,
                                const QString& password, const QString& label, const QString& lead) {
  QString error;
  // A successful write shows nothing here; the caller shows its own success box.
  if (WriteLocParaDB(server, database, user, password, &error)) return true;
  mdPublic::WriteErrorLog(nullptr, label, QStringLiteral("连接设置没有保存：") + error);
  MessageBox(lead + QLatin1Char('\n') + error, QStringLiteral("提示"), MsgButtons::Ok, MsgIcon::Warning);
  return false;
}

void TFrmConnect::Button5Click() {
  ui->Edit3->setText(
      GetOpenFileName(this, QString(), QString(), QStringLiteral("备份文件(*.bak)|*.bak|全部文件(*.*)|*.*")));
}

void TFrmConnect::Button3Click() {
  // Nothing runs unless RestoreInputComplete accepts both the file and the database text.
  if (!RestoreInputComplete(ui->Edit3->text(), ui->Edit4->text())) return;
  const QString backupFile = ui->Edit3->text();
  const QString database = ui->Edit4->text().trimmed();
  // The restore uses the typed server fields rather than the stored settings, so it can target a
  // server that has not been saved yet.
  const QString server = ui->edtServerName->text();
  const QString user = ui->edtUserName->text();
  const QString password = ui->edtPassword->text();
  ui->Label7->setText(QStringLiteral("正在恢复数据库，请稍候..."));
  // Repainting shows the wait text before the restore blocks the event loop.
  ui->Label7->repaint();

  const QString failed = QStringLiteral("数据库恢复失败！");
  QString error;
  if (!CurrentRestoreService().Restore(server, user, password, database, backupFile, &error)) {
    mdPublic::WriteErrorLog(nullptr, QStringLiteral("UnitFrmConnect=>Button3Click"),
                            QStringLiteral("数据库恢复失败：") + error);
    MessageBox(failed, QString(), MsgButtons::Ok, MsgIcon::Error);
  } else {
    try {
      // Switch the station to the restored database.
      const QString connectionString = ServerConnectionString(server, database, user, password);
      // Cleared first, so the flag is true afterwards only if ConnectDB below succeeds on the
      // restored database.
      mdPublic::CentralDb.CenterConnected = false;
      // Only an already open central connection is closed and reopened on the new string here.
      if (DM->mainConnect->Connected()) {
        DM->mainConnect->Close();
        DM->mainConnect->SetConnectionString(connectionString);
        DM->mainConnect->Open();
      }
      bool stored = true;
      if (mdPublic::ConnectDB(connectionString)) {
        mdPublic::CentralDb.CenterConnected = true;
        stored = StoreSettings(server, database, user, password, QStringLiteral("UnitFrmConnect=>Button3Click"),
                               QStringLiteral("数据库恢复成功，但连接设置没有保存："));
      }
      // The globals are read back from LocPara.ini, so they match what the file holds whether or
      // not the write succeeded.
      ReadLocParaIntoGlobals();
      if (stored)
        MessageBox(QStringLiteral("数据库恢复成功！"), QString(), MsgButtons::Ok, MsgIcon::Information);
    } catch (const std::exception& e) {
      // A throw while switching is logged and shown with the same failure text as a failed
      // restore, although the restore itself went through.
      mdPublic::WriteErrorLog(&e, QStringLiteral("UnitFrmConnect=>Button3Click"), failed);
      MessageBox(failed, QString(), MsgButtons::Ok, MsgIcon::Error);
    }
  }
  // The wait text is cleared after both the failure and the success branch.
  ui->Label7->clear();
}
