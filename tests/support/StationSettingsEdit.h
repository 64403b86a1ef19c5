#pragma once
// The station's settings as a test sets them, through their owner (shell/StationSettings.h).
#include <functional>

#include "platform/ini/IniFile.h"
#include "shell/StationSettings.h"

// A key of LocPara.ini [DB] as the system-settings form writes it; every other setting stays
// as it is.
inline void SetLocPara(const QString& key, const QString& value) {
  StationSettings::ApplyLocParaValues({IniValue{QStringLiteral("DB"), key, value}});
}

// Any typed settings: the station's set with the edit installed.
inline void EditSettings(const std::function<void(StationSettings&)>& edit) {
  StationSettings settings = StationSettings::Current();
  edit(settings);
  StationSettings::Install(settings);
}

// 0409 and 0406 as the screen's loader reads a row's text; empty text stands for no row.
inline StationSettings::KeepScreenInfo KeepScreenInfoOf(const QString& text) {
  if (text.isEmpty()) return StationSettings::KeepScreenInfo::NotRead;
  return text == QLatin1String("1") ? StationSettings::KeepScreenInfo::KeepEntries
                                    : StationSettings::KeepScreenInfo::ClearEntries;
}
inline StationSettings::WeighingsPerRecord WeighingsPerRecordOf(const QString& text) {
  if (text == QLatin1String("1")) return StationSettings::WeighingsPerRecord::One;
  if (text == QLatin1String("2")) return StationSettings::WeighingsPerRecord::Two;
  return StationSettings::WeighingsPerRecord::Other;
}
