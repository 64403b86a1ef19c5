#include "station/Station.h"

#include "shell/FormRegistry.h"
#include "station/czyw.h"

void RegisterStationForms() {
  RegisterForm(QStringLiteral("Tfwczyw"), [](QWidget* p) { return new Tfwczyw(p); });
}
