#pragma once
// The packing-check switches of the settings table (InforCode 5001 special-product
// tolerances, 5002 box weights, 5004 turnover boxes): "1" on (启用), anything else off (暂停).
// Showing a switch only displays it; only a user's click writes, so a value the parameters
// form stored ("3") stays until someone switches.
#include <QString>

class QCheckBox;

// Shows the stored switch in the box: "1" checked and captioned "启用", any other value
// unchecked and "暂停"; without a row the box keeps its state. A failed read is shown
// (ShowDatabaseReadError) and leaves the box as it was.
void ShowSwitch(const QString& code, QCheckBox* box);
// The user's click: captions the box and writes "1" (checked) or "2". True only when the row
// was updated; a refused write (with its cause) and a missing row are said, and the box goes
// back to what it showed before the click.
bool WriteSwitch(const QString& code, QCheckBox* box);
// The start of the messages of a switch that was not stored; the cause follows it.
QString SwitchNotSavedText(const QString& code);
