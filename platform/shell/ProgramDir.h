#pragma once
// The program folder: where the executable lies, and with it LocPara.ini,
// ConfigFile.ini, ErrorLog.txt, the site key, Report/, photo/ and the rest.
#include <QString>

// The program folder with a trailing '/'. Tests point it at a temporary folder.
QString ProgramDir();
// ProgramDir() joined with a relative path written either way ("LocDB\\LocDB.db").
QString ProgramPath(const QString& relative);
// Set the program folder (tests, tools); an empty text returns to the executable's folder.
void SetProgramDir(const QString& dir);
// Windows path separators ("\\"), as settings and stored names hold them, turned into
// this platform's.
QString NativeRelativePath(const QString& path);
