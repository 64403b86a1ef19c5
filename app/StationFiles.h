#pragma once
// The files of a new station folder that are not a database. Used by morvane-initdb, the run
// script and the tests.
#include <QString>

// Writes ConfigFile.ini with the serial devices on COM1 to COM6 (two indicators, two card
// readers, two control boxes at 9600 baud, 8 data bits, no parity, one stop bit) and weights
// with 2 decimals, so a new station starts without asking for every port. False, with the
// reason in *error, when the file exists (a site's settings are never replaced) or cannot be
// written.
bool CreateDefaultConfigFile(const QString& path, QString* error);
