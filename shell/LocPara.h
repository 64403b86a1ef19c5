#pragma once
// The station parameter file LocPara.ini in the program folder: the keys that
// start-up and the connection dialog read and write as a group.
#include <QString>

// The file's full path.
QString LocParaPath();

// Reads [DB] ServerName, DatabaseName, UserName, Password (deciphered), dbtype
// (default "2", straight into mdPublic::DbType), then [ThisSoft] SoftNo, SoftName,
// SoftType, SoftUnit, SoftComm (default "0") and the four contact keys (straight
// into their globals). A SoftComm that is no whole number throws ConvertError.
void ReadLocPara(QString& serverName, QString& databaseName, QString& userName, QString& password,
                 QString& softName, QString& softType, QString& softNo, QString& softUnit, int& softComm);
// The same into the connection and station globals of mdPublic.
void ReadLocParaIntoGlobals();

// Writes [DB] ServerName, DatabaseName, UserName and the enciphered Password.
// The globals are not changed. Write failures are not reported.
void WriteLocParaDB(const QString& serverName, const QString& databaseName, const QString& userName,
                    const QString& password);

// Connection strings of the two engines and the second local database.
QString ServerConnectionString(const QString& serverName, const QString& databaseName, const QString& userName,
                               const QString& password);
QString FileConnectionString(const QString& file, const QString& databasePassword);
// The file engine's database password: LocPara.ini [DB] LocDBPassword (enciphered),
// the built-in default when the key is missing, so a station without the key still
// opens its file. SQLite does not use it.
QString FileEnginePassword();
