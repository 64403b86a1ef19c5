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
// The user's click: captions the box and writes "1" (checked) or "2"; an update of a missing
// row changes nothing. A refused write is said ("保存失败！") and gives false.
bool WriteSwitch(const QString& code, QCheckBox* box);
