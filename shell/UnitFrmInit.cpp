/*
 * Drives start-up behind a small frameless window. ShowAndInit shows it and makes sure
 * FormActivate runs, and FormActivate runs PubInit once. PubInit reads LocPara.ini and opens the
 * central connection, offering the connection dialog when settings are missing or the connection
 * fails. It then opens the second local database, asks for the station parameters and records
 * start-up warnings. The progress bar advances between steps, and EndRequested reports a refused
 * offline run or an exception.
 */
#include "shell/UnitFrmInit.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

#include "platform/db/Quote.h"
#include "platform/ini/IniFile.h"
#include "platform/shell/ProgramDir.h"
#include "platform/text/Convert.h"
#include "platform/ui/MessageBox.h"
#include "shell/DatabaseRole.h"
#include "shell/FormRegistry.h"
#include "shell/LocPara.h"
#include "shell/UnitDM.h"
#include "shell/mdPublic.h"
#include "ui_UnitFrmInit.h"

// Not set in this file; the destructor clears it only while it still points at the instance being
// destroyed.
TfrmInit* frmInit = nullptr;

namespace {
// The start-up picture: any picture serves, so it is drawn rather than shipped.
QPixmap StartupPicture() {
  QPixmap pm(247, 150);
  QPainter p(&pm);
  QLinearGradient g(0, 0, 0, 150);
  g.setColorAt(0, QColor(0xE8, 0xF0, 0xFA));
  g.setColorAt(1, QColor(0x9C, 0xB8, 0xD8));
  p.fillRect(pm.rect(), g);
  p.setPen(QColor(0x50, 0x60, 0x80));
  // Seven dashes at x = 20, 50 … 200, each 14 wide, stay within the bar below, which runs from 20
  // to 227 (20 + 207).
  for (int x = 20; x < 227; x += 30) p.drawLine(x, 118, x + 14, 118);
  p.fillRect(QRect(20, 120, 207, 10), QColor(0x60, 0x70, 0x90));
  return pm;
}

// The station number of LocPara.ini [ThisSoft] files this station's operation-log rows; one
// that is no number, or names no station system (SoftSystem), files them under no station.
// Nothing stops for it, but whoever installs the station finds it in the error log.
void LogUnknownStationNumber() {
  using namespace mdPublic;
  const QString label = QStringLiteral("mdPublic->PubInit");
  const QString setting = QStringLiteral("LocPara.ini [ThisSoft] SoftNo=") + ThisStation.ThisSoftNo;
  qint64 number = 0;
  // Parsing uses the trimmed text but the log shows it raw: "A1" stops here with the first
  // message, while "12" goes on to the SoftSystem lookup.
  if (!TryStrToInt64(ThisStation.ThisSoftNo.trimmed(), number)) {
    WriteErrorLog(nullptr, label, setting + QStringLiteral(" 不是站点编号（应为 SoftSystem 表中的整数编号）"));
    return;
  }
  // A failed read is in the error log from SelectInfo.
  Query* q = SelectInfo(QStringLiteral("select SoftNo from SoftSystem where SoftNo=") + SqlInt(number));
  // A null query is a failed read and adds nothing here; only an empty result is logged as an
  // unknown station.
  if (q && q->IsEmpty())
    WriteErrorLog(nullptr, label, setting + QStringLiteral(" 在 SoftSystem 表中没有这个站点，操作日志记不到本站名下"));
}
}  // namespace

TfrmInit::TfrmInit(QWidget* parent) : QDialog(parent), ui(new Ui::TfrmInit) {
  ui->setupUi(this);
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  setFixedSize(247, 164);
  ui->Image1->setPixmap(StartupPicture());
  // Centred on the primary screen's full geometry; without a primary screen the window stays where
  // it was placed.
  if (QScreen* s = QGuiApplication::primaryScreen()) move(s->geometry().center() - rect().center());
}

TfrmInit::~TfrmInit() {
  if (frmInit == this) frmInit = nullptr;
  delete ui;
}

bool TfrmInit::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate) FormActivate();
  return QDialog::event(e);
}

void TfrmInit::ShowAndInit() {
  show();
  raise();
  activateWindow();
  QCoreApplication::processEvents();
  // If processEvents above already delivered WindowActivate, initRun_ makes this call return at
  // once.
  FormActivate();  // when the platform did not activate the window by itself
}

void TfrmInit::FormActivate() {
  // Both the activate event and ShowAndInit call here, so this flag keeps PubInit to a single run.
  if (initRun_) return;
  initRun_ = true;
  PubInit();
}

int TfrmInit::Progress() const { return ui->ProgressBar1->value(); }
QString TfrmInit::VersionLabel() const { return ui->Label3->text(); }

void TfrmInit::SetProgress(int value) {
  ui->ProgressBar1->setValue(value);
  // processEvents lets the bar repaint while the start-up steps hold the event loop.
  QCoreApplication::processEvents();
}

void TfrmInit::PubInit() {
  using namespace mdPublic;
  const IniSnapshot ini = LocParaIni().Load();
  ThisStation.LocParaType = ini.ReadString(QStringLiteral("DB"), QStringLiteral("type"), QStringLiteral("1"));
  ThisStation.PathVs = ini.ReadString(QStringLiteral("DB"), QStringLiteral("pathvs"), QString());

  ThisStation.VersionNo = QStringLiteral("v") + kProductVersion;
  ThisStation.VersionText = QStringLiteral("版本号：V") + kProductVersion;
  // The name above, its version below: "Morvane" over "v4.05".
  ui->Label1->setText(kProductName);
  ui->Label3->setText(ThisStation.VersionNo);

  // With [DB] pathvs empty, the second database is looked for in the program folder.
  const QString secondDb = ThisStation.PathVs.isEmpty()
                               ? ProgramPath(QStringLiteral("DBAccessStandradWeight\\bangdan.db"))
                               : ThisStation.PathVs;

  try {
    // Cleared first, so only a connection made during this run counts.
    CentralDb.CenterConnected = false;
    ReadLocParaIntoGlobals();
    // A missing server, database or user opens the connection dialog before the first attempt; an
    // empty password does not.
    if (CentralDb.DbServerName.isEmpty() || CentralDb.DbDatabaseName.isEmpty() || CentralDb.DbUserName.isEmpty())
      ShowModalForm(QStringLiteral("TFrmConnect"), this);

    if (ConnectDB(CentralConnectionString())) {
      DM->LocConnect->Close();
      DM->LocConnect->SetConnectionString(FileConnectionString(secondDb, QString()));
      // The second local database is opened only on this path, after ConnectDB has succeeded.
      DM->LocConnect->Open();
      CentralDb.CenterConnected = true;
    } else if (MessageBox(QStringLiteral("无法连接中心数据库，您确定检查数据库的连接配置吗？"), QStringLiteral("询问"),
                          MsgButtons::YesNo, MsgIcon::None) == IDYES) {
      // The dialog's test can set CenterConnected itself, and the check below then sees it.
      ShowModalForm(QStringLiteral("TFrmConnect"), this);
    }

    if (!CentralDb.CenterConnected && MessageDlg(QStringLiteral("无法连接中心服务器，您确定脱机运行吗？"),
                                                 MsgDlgType::Confirmation, MsgButtons::YesNo) != IDYES) {
      // Refusing to work offline ends start-up; the caller learns this through EndRequested.
      endRequested_ = true;
      return;
    }
    SetProgress(20);

    if (ThisStation.ThisSoftNo.isEmpty()) {
      ShowModalForm(QStringLiteral("TFrmThisPara"), this);
      // The dialog may fill ThisSoftNo; if it is still empty, start-up goes on after this notice.
      if (ThisStation.ThisSoftNo.isEmpty())
        MessageDlg(QStringLiteral("本系统参数设置不正确，请稍后设置！"), MsgDlgType::Information, MsgButtons::Yes);
    }
    if (CentralDb.CenterConnected && !ThisStation.ThisSoftNo.isEmpty()) LogUnknownStationNumber();
    // Offline, the warning is set empty, and the login form hides its status line.
    SetStartupRoleWarning(CentralDb.CenterConnected ? DatabaseRoleWarning(DM->mainConnect) : QString());
    if (!StartupRoleWarning().isEmpty()) WriteErrorLog(nullptr, QStringLiteral("mdPublic->PubInit"), StartupRoleWarning());
    SetProgress(40);
    SetProgress(80);
  } catch (const std::exception& e) {
    WriteErrorLog(&e, QStringLiteral("mdPublic->PubInit"), QStringLiteral("系统初始化数据库连接异常"));
    // Any std::exception in these steps is logged and ends start-up, with the progress bar left
    // where it stopped.
    endRequested_ = true;
  }
}
