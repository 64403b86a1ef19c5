#pragma once
// The station's settings as a test sets them, through their owner (shell/StationSettings.h).
#include <functional>

#include "platform/ini/IniFile.h"
#include "shell/StationSettings.h"

// A key of LocPara.ini [DB] as the system-settings form writes it: its typed value and its
// text copy; every other setting stays as it is.
inline void SetLocPara(const QString& key, const QString& value) {
  StationSettings::ApplyLocParaValues({IniValue{QStringLiteral("DB"), key, value}});
}

// Any typed settings: the station's set with the edit installed; every text copy follows the
// typed values, so a test that edits them sets all the settings it needs this way.
inline void EditSettings(const std::function<void(StationSettings&)>& edit) {
  StationSettings settings = StationSettings::Current();
  edit(settings);
  StationSettings::Install(settings);
}
