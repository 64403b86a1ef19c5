#include "shell/Startup.h"

#include <QApplication>

#include "platform/shell/ProgramDir.h"
#include "platform/shell/SafeSave.h"
#include "shell/UnitDM.h"
#include "shell/UnitFrmInit.h"
#include "shell/UnitFrmMain.h"
#include "shell/UnitWorkFlow.h"
#include "shell/dmpas.h"

int RunStation(QApplication& app) {
  // A save killed midway (power cut, kill) leaves its temporary file beside the file it was
  // to replace; the file itself is whole, the temporary one is of no use.
  for (const QString& folder : {QString(), QStringLiteral("Report"), QStringLiteral("WinPara"), QStringLiteral("photo")})
    RemoveLeftoverSaveFiles(folder.isEmpty() ? ProgramDir() : ProgramPath(folder));

  DM = new TDM(&app);

  // Owned by the application, never the main window; its activation runs the start-up steps.
  frmInit = new TfrmInit();
  frmInit->ShowAndInit();
  if (frmInit->EndRequested()) {
    delete frmInit;
    return 0;
  }
  frmInit->repaint();

  dmFrm = new TdmFrm(&app);

  auto* main = new TFrmMain();
  if (!main->FormCreate()) {
    delete main;
    delete frmInit;
    return 0;
  }
  main->showMaximized();
  main->AddDesktop(new TFrmWorkFlow());

  frmInit->hide();
  const int rc = app.exec();
  delete main;
  delete frmInit;
  return rc;
}
