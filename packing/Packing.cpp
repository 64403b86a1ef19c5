/*
 * Makes the packing forms reachable by class name. Each RegisterForm call pairs a name with a
 * lambda that builds that form under the widget it is handed. The forms themselves come from the
 * included headers. Nothing is opened here; a form exists only once the registry calls its lambda.
 */
#include "packing/Packing.h"

#include "packing/FileImportForm.h"
#include "packing/bhgyy.h"
#include "packing/bhrysz.h"
#include "packing/bzszlsz.h"
#include "packing/hgyy.h"
#include "packing/lhccl.h"
#include "packing/lhccmxcx.h"
#include "packing/lhcpccl.h"
#include "packing/lhgzl.h"
#include "packing/tscpwcsz.h"
#include "packing/unitcpxx.h"
#include "packing/unitboxreturn.h"
#include "packing/unitfhdxx.h"
#include "packing/unitjhryyfhdgx.h"
#include "packing/unitsweep.h"
#include "shell/FormRegistry.h"

// The names are written exactly as the classes are spelled, capital F of the TFm forms included,
// since the entries and import buttons open a form by that text.
void RegisterPackingForms() {
  // An entry whose form is not registered yet opens the registry's placeholder.
  RegisterForm(QStringLiteral("Tfmhgyy"), [](QWidget* p) { return new Tfmhgyy(p); });
  // A form built here gets p as its Qt parent, so Qt deletes it with that widget unless the form
  // is given another parent.
  RegisterForm(QStringLiteral("Tfmbhgyy"), [](QWidget* p) { return new Tfmbhgyy(p); });
  RegisterForm(QStringLiteral("Tfmtscpwcsz"), [](QWidget* p) { return new Tfmtscpwcsz(p); });
  RegisterForm(QStringLiteral("Tfmbhrysz"), [](QWidget* p) { return new Tfmbhrysz(p); });
  RegisterForm(QStringLiteral("Tfmbzszlsz"), [](QWidget* p) { return new Tfmbzszlsz(p); });
  RegisterForm(QStringLiteral("Tfmunitcpxx"), [](QWidget* p) { return new Tfmunitcpxx(p); });
  RegisterForm(QStringLiteral("TFmunitinputfilecscp"), [](QWidget* p) { return new TFmunitinputfilecscp(p); });
  RegisterForm(QStringLiteral("TFmunitinputfile"), [](QWidget* p) { return new TFmunitinputfile(p); });
  RegisterForm(QStringLiteral("TFmunitboxreturnfile"), [](QWidget* p) { return new TFmunitboxreturnfile(p); });
  RegisterForm(QStringLiteral("TFmoutfile_product"), [](QWidget* p) { return new TFmoutfile_product(p); });
  RegisterForm(QStringLiteral("TFmunitinputfile_jhry_fhd"), [](QWidget* p) { return new TFmunitinputfile_jhry_fhd(p); });
  RegisterForm(QStringLiteral("Tfmfhdxx"), [](QWidget* p) { return new Tfmfhdxx(p); });
  RegisterForm(QStringLiteral("Tfmunitboxreturn"), [](QWidget* p) { return new Tfmunitboxreturn(p); });
  RegisterForm(QStringLiteral("Tfmunitsweep"), [](QWidget* p) { return new Tfmunitsweep(p); });
  RegisterForm(QStringLiteral("Tfmunitboxcheck"), [](QWidget* p) { return new Tfmunitboxcheck(p); });
  RegisterForm(QStringLiteral("Tfmunitjhryyfhdgx"), [](QWidget* p) { return new Tfmunitjhryyfhdgx(p); });
  // TFmoutfile and TFmoutfile_product are two separate entries with two classes; neither name
  // stands for the other.
  RegisterForm(QStringLiteral("TFmoutfile"), [](QWidget* p) { return new TFmoutfile(p); });
  RegisterForm(QStringLiteral("Tfmlhgzl"), [](QWidget* p) { return new Tfmlhgzl(p); });
  RegisterForm(QStringLiteral("Tfmlhccmxcx"), [](QWidget* p) { return new Tfmlhccmxcx(p); });
  RegisterForm(QStringLiteral("Tfmlhccl"), [](QWidget* p) { return new Tfmlhccl(p); });
  RegisterForm(QStringLiteral("Tfmlhcpccl"), [](QWidget* p) { return new Tfmlhcpccl(p); });
}
