#pragma once
// The station's default ticket template (Report/过称单.rmf) as one line of text.
#include <QDir>
#include <QString>

#include "platform/report/Report.h"
#include "platform/shell/ProgramDir.h"

// A one-memo ticket template holding `text`, written to `path`.
inline bool WriteTicketTemplateTo(const QString& path, const QString& text) {
  Report r;
  ReportBand band;
  band.type = BandType::MasterData;
  ReportObject memo;
  memo.name = QStringLiteral("Memo1");
  memo.width = 180;
  memo.height = 8;
  memo.text = text;
  band.objects.push_back(memo);
  r.Template().bands.push_back(band);
  return r.SaveToFile(path);
}

inline bool WriteTicketTemplate(const QString& text) {
  QDir().mkpath(ProgramPath(QStringLiteral("Report")));
  return WriteTicketTemplateTo(ProgramPath(QStringLiteral("Report/过称单.rmf")), text);
}
