/*
 * Each shell form is registered under its class name with a factory that builds it for a given
 * parent widget, so forms can later be opened by name rather than by type. Startup requires this
 * to run before RunStation.
 */
#include "shell/ShellForms.h"

#include "shell/FormRegistry.h"
#include "shell/Database.h"
#include "shell/SysDataBase.h"
#include "shell/UnitFrmConnect.h"
#include "shell/UnitFrmOperator.h"
#include "shell/UnitFrmThisOperator.h"
#include "shell/UnitFrmThisPara.h"
#include "shell/UnitRptLog.h"
#include "shell/UnitSystemSet.h"
#include "shell/about.h"
#include "shell/desk.h"
#include "shell/frmenu.h"

// Each lambda builds a new instance on every call, parented to the widget it is given. Under Qt's
// parent ownership that parent deletes it. The name string is the only link between a menu or
// caller and the class.
void RegisterShellForms() {
  RegisterForm(QStringLiteral("TFrmOperator"), [](QWidget* p) { return new TFrmOperator(p); });
  RegisterForm(QStringLiteral("TfmSystemSet"), [](QWidget* p) { return new TfmSystemSet(p); });
  RegisterForm(QStringLiteral("TFRMENU"), [](QWidget* p) { return new TFRMENU(p); });
  RegisterForm(QStringLiteral("TFrdatabase"), [](QWidget* p) { return new TFrdatabase(p); });
  RegisterForm(QStringLiteral("TfmSysDataBase"), [](QWidget* p) { return new TfmSysDataBase(p); });
  RegisterForm(QStringLiteral("TFrmConnect"), [](QWidget* p) { return new TFrmConnect(p); });
  RegisterForm(QStringLiteral("TFrmThisPara"), [](QWidget* p) { return new TFrmThisPara(p); });
  RegisterForm(QStringLiteral("TfrmThisOperator"), [](QWidget* p) { return new TfrmThisOperator(p); });
  RegisterForm(QStringLiteral("TrptLog"), [](QWidget* p) { return new TrptLog(p); });
  RegisterForm(QStringLiteral("Tfmdesk"), [](QWidget* p) { return new Tfmdesk(p); });
  RegisterForm(QStringLiteral("TFm_about"), [](QWidget* p) { return new TFm_about(p); });
}
