/*
 * Fills the form registry: each of four record forms is registered under its class name with a
 * capture-less factory that builds it under the given parent, and the report forms follow.
 */
#include "records/Records.h"

#include "records/unitfhdxxbf.h"
#include "records/unitfhdxxbf_wc.h"
#include "records/zhacx.h"
#include "records/zhcx.h"
#include "shell/FormRegistry.h"

namespace {
template <typename Form>
void Register(const char* name) {
  RegisterForm(QString::fromLatin1(name), [](QWidget* parent) { return new Form(parent); });
}
}  // namespace

void RegisterReportForms();  // ReportForms.cpp

void RegisterRecordForms() {
  Register<Tfmunitfhdxxbf>("Tfmunitfhdxxbf");
  Register<Tfmunitfhdxxbf_wc>("Tfmunitfhdxxbf_wc");
  Register<Tfmzhacx>("Tfmzhacx");
  Register<Tfmzhcx>("Tfmzhcx");
  RegisterReportForms();
}
