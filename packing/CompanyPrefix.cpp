// Kept apart from BoxLabel.cpp, so the fuzz target builds the rule without the settings file.
#include "packing/BoxLabel.h"
#include "platform/ini/IniFile.h"
#include "shell/LocPara.h"

QString CompanyPrefix() {
  return LocParaIni().ReadString(QStringLiteral("Packing"), QStringLiteral("CompanyPrefix"), QString()).trimmed();
}
