// The report forms in the form registry: the manager and its run dialogs.
#include "records/Main.h"
#include "records/lj_bbcx_nb.h"
#include "records/lj_bbcx_ybcx.h"
#include "records/lj_ybcx.h"
#include "records/zhacx_fz.h"
#include "shell/FormRegistry.h"

// Maps each report form's class name to a factory that builds it under the parent the registry
// passes; it is declared and called from RegisterRecordForms, so these forms are registered after
// the four record forms.
void RegisterReportForms() {
  RegisterForm(QStringLiteral("TF_Main"), [](QWidget* parent) { return new TF_Main(parent); });
  RegisterForm(QStringLiteral("Tfmzhacx_fz"), [](QWidget* parent) { return new Tfmzhacx_fz(parent); });
  RegisterForm(QStringLiteral("Tfmlj_ybcx"), [](QWidget* parent) { return new Tfmlj_ybcx(parent); });
  RegisterForm(QStringLiteral("Tfrmbbcx_jbcx"), [](QWidget* parent) { return new Tfrmbbcx_jbcx(parent); });
  RegisterForm(QStringLiteral("Tfrmlj_bbcx_nb"), [](QWidget* parent) { return new Tfrmlj_bbcx_nb(parent); });
}
