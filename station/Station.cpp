#include "station/Station.h"

#include "shell/FormRegistry.h"
#include "station/commsetup.h"
#include "station/czyw.h"
#include "station/unitpizong.h"

void RegisterStationForms() {
  RegisterForm(QStringLiteral("Tfwczyw"), [](QWidget* p) { return new Tfwczyw(p); });
  RegisterForm(QStringLiteral("Tfmunitpizong"), [](QWidget* p) { return new Tfmunitpizong(p); });
  RegisterForm(QStringLiteral("Tcomsetupfrm"), [](QWidget* p) { return new Tcomsetupfrm(p); });
}
