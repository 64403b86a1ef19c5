/*
 * Registers each master-data form with the form registry under its class name, together with a
 * factory that builds the form over a given parent.
 */
#include "masterdata/MasterData.h"

#include "masterdata/YYHC.h"
#include "masterdata/ghdw.h"
#include "masterdata/hwdw.h"
#include "masterdata/ssjc.h"
#include "masterdata/unitcmxx.h"
#include "masterdata/unitfhry.h"
#include "masterdata/unithwmc.h"
#include "masterdata/unithwxx.h"
#include "masterdata/unithydw.h"
#include "masterdata/unitjsy.h"
#include "masterdata/unitshry.h"
#include "masterdata/unitthdw.h"
#include "masterdata/unitywlx.h"
#include "shell/FormRegistry.h"

namespace {
// Lets each form type register in one line. The name becomes Latin-1 text, and the stored lambda
// creates a Form on whatever parent it is later called with, so registration builds no window.
template <typename Form>
void Register(const char* name) {
  RegisterForm(QString::fromLatin1(name), [](QWidget* parent) { return new Form(parent); });
}
}  // namespace

void RegisterMasterDataForms() {
  Register<Tfmhwdw>("Tfmhwdw");
  Register<Tfmghdw>("Tfmghdw");
  Register<Tssjcsz>("Tssjcsz");
  Register<Tfmunithydw>("Tfmunithydw");
  Register<Tfmunitthdw>("Tfmunitthdw");
  Register<Tfmunitcmxx>("Tfmunitcmxx");
  Register<Tfmunitjsy>("Tfmunitjsy");
  Register<Tfmunitfhry>("Tfmunitfhry");
  Register<Tfmunitshry>("Tfmunitshry");
  Register<Tfmunithwmc>("Tfmunithwmc");
  Register<Tfmunitywlx>("Tfmunitywlx");
  Register<Tfmunithwxx>("Tfmunithwxx");
  Register<Tfmyyhc>("Tfmyyhc");
}
