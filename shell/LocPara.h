#pragma once
// The station parameter file LocPara.ini in the program folder: the keys that
// start-up and the connection dialog read and write as a group.
#include <QString>
#include <QStringList>

#include "platform/ini/IniFile.h"

// The file's full path.
QString LocParaPath();
// The file itself. It holds the enciphered database password and the hash of the built-in
// account's password, so a new one is created owner-only (an existing one keeps its mode).
IniFile LocParaIni();

// Reads [DB] ServerName, DatabaseName, UserName, Password (deciphered), dbtype
// (default "2", straight into mdPublic::CentralDb.DbType), then [ThisSoft] SoftNo, SoftName,
// SoftType, SoftUnit, SoftComm (default "0") and the four contact keys (straight
// into their globals), from one reading of the file. A SoftComm that is no whole
// number throws ConvertError.
// A file that cannot be read gives the defaults; a file that is no text (binary, UTF-16)
// gives what can be read of it; a stored password that cannot be deciphered (site key
// missing, unreadable, or not the key it was stored with) gives an empty password. Each is
// added to *problems (when given), in Chinese, naming the file at fault.
void ReadLocPara(QString& serverName, QString& databaseName, QString& userName, QString& password,
                 QString& softName, QString& softType, QString& softNo, QString& softUnit, int& softComm,
                 QStringList* problems = nullptr);
// The same into the connection and station globals of mdPublic. Each problem goes into
// the error log and is shown (warning box); false when there was one.
bool ReadLocParaIntoGlobals();

// Writes [DB] ServerName, DatabaseName, UserName and the enciphered Password in one save;
// the globals are not changed. Creates the site key when there is none and no password
// is stored yet. Nothing is written, and false returned with *error (Chinese, naming the
// file at fault), when LocPara.ini cannot be read, is no text or cannot be written, when the
// password cannot be enciphered, or when a stored password cannot be deciphered with the site
// key: the site's stored password is never replaced by the result of a failed decipherment,
// nor put under a key other than the site's.
bool WriteLocParaDB(const QString& serverName, const QString& databaseName, const QString& userName,
                    const QString& password, QString* error = nullptr);

// Connection strings of the two engines and the second local database.
QString ServerConnectionString(const QString& serverName, const QString& databaseName, const QString& userName,
                               const QString& password);
QString FileConnectionString(const QString& file, const QString& databasePassword);
// The central database's connection string as start-up builds it from the connection
// globals (ReadLocPara): the server form when CentralDb.DbType is "1", otherwise the file engine on
// LocPara.ini [DB] path, or on LocDB/LocDB.db in the program folder when path is empty.
QString CentralConnectionString();
// The file engine's database password: LocPara.ini [DB] LocDBPassword (enciphered),
// the built-in default when the key is missing, so a station without the key still
// opens its file. SQLite does not use it.
QString FileEnginePassword();
