/*
 * Registers each station form class name with the shell's form registry, paired with a factory
 * that creates that form under the parent it is handed, so the shell can build these forms by
 * name.
 */
#include "station/Station.h"

#include "shell/FormRegistry.h"
#include "station/commsetup.h"
#include "station/czyw.h"
#include "station/page_setup.h"
#include "station/unitpizong.h"
#include "station/weight_check_des.h"

void RegisterStationForms() {
  RegisterForm(QStringLiteral("Tfwczyw"), [](QWidget* p) { return new Tfwczyw(p); });
  RegisterForm(QStringLiteral("Tfmunitpizong"), [](QWidget* p) { return new Tfmunitpizong(p); });
  RegisterForm(QStringLiteral("Tcomsetupfrm"), [](QWidget* p) { return new Tcomsetupfrm(p); });
  RegisterForm(QStringLiteral("Tfmweight_check_des"), [](QWidget* p) { return new Tfmweight_check_des(p); });
  RegisterForm(QStringLiteral("Tfmpage_setup"), [](QWidget* p) { return new Tfmpage_setup(p); });
}
