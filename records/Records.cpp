#include "records/Records.h"

#include "shell/FormRegistry.h"

namespace {
template <typename Form>
[[maybe_unused]] void Register(const char* name) {
  RegisterForm(QString::fromLatin1(name), [](QWidget* parent) { return new Form(parent); });
}
}  // namespace

void RegisterReportForms();  // ReportForms.cpp

void RegisterRecordForms() { RegisterReportForms(); }
