// The station program. For now it opens the station's database as LocPara.ini
// says and shows the main frame.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>

#include "platform/ini/IniFile.h"
#include "platform/shell/ProgramDir.h"
#include "shell/LocPara.h"
#include "shell/UnitDM.h"
#include "shell/mdPublic.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationDisplayName(QStringLiteral("Morvane"));
  DM = new TDM(&app);

  const IniFile ini(LocParaPath());
  QString file = ini.ReadString(QStringLiteral("DB"), QStringLiteral("path"), QString());
  if (file.isEmpty()) file = ProgramPath(QStringLiteral("LocDB\\LocDB.db"));
  mdPublic::LocParaType = ini.ReadString(QStringLiteral("DB"), QStringLiteral("type"), QStringLiteral("1"));
  try {
    ReadLocParaIntoGlobals();
  } catch (const std::exception& e) {
    mdPublic::WriteErrorLog(&e, QStringLiteral("mdPublic->PubInit"), QStringLiteral("系统初始化数据库连接异常"));
    return 1;
  }
  const QString conn = mdPublic::DbType == QLatin1String("1")
                           ? ServerConnectionString(mdPublic::DbServerName, mdPublic::DbDatabaseName,
                                                    mdPublic::DbUserName, mdPublic::DbPassword)
                           : FileConnectionString(file, FileEnginePassword());
  mdPublic::CenterConnected = mdPublic::ConnectDB(conn);

  QMainWindow frame;
  frame.setWindowTitle(QStringLiteral("Morvane"));
  frame.setCentralWidget(new QLabel(frame.tr("")));
  frame.statusBar()->showMessage(mdPublic::CenterConnected ? QStringLiteral("数据库已连接")
                                                           : QStringLiteral("无法连接中心数据库"));
  frame.showMaximized();
  return app.exec();
}
