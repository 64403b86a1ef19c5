#pragma once
// Where the weighing ticket's template comes from, for every form that prints a ticket (the
// weighing screen and the record browsers): InforCode 0401 names it, the file lies in Report/
// of the program folder, and 过称单.rmf stands in when the named one is missing.
#include <QString>
#include <functional>

class QWidget;
class Report;

// The template path from InforCode 0401: <program folder>/Report/<Infor>.rmf; empty without a
// row. A failed read is written to the error log and counts as no row.
QString ReadTicketTemplatePath();

// Loads the template at path (normally the station settings' ticketTemplatePath) into the
// report; with an empty path (or forDesign and none set) 过称单.rmf. A path that leaves Report/
// is refused with a box and nothing is loaded; a missing file falls back to 过称单.rmf; a
// damaged file, or no fallback either, is told in a box. False when nothing was loaded. With
// tell set, the messages go to it instead of a box (the unattended cycle logs them: nobody is
// there to answer).
bool LoadTicketTemplate(Report& report, const QString& path, QWidget* parent, bool forDesign = false,
                        const std::function<void(const QString&)>& tell = {});
