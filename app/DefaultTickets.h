#pragma once
// The report templates a new installation ships in Report/: the four weighing tickets
// (InforCode 0401 names one of them) and the record browsers' grid report. They are
// written by morvane-tickets into resources/Report, from where `make run` copies the ones
// a station folder does not have yet.
#include <QString>
#include <vector>

#include "platform/report/ReportTemplate.h"

struct DefaultReport {
  QString fileName;  // in Report/, with its extension
  ReportTemplate layout;
};

std::vector<DefaultReport> DefaultReports();
