#include "shell/LocPara.h"

#include "platform/cipher/StringCipher.h"
#include "platform/db/Connection.h"
#include "platform/ini/IniFile.h"
#include "platform/shell/ProgramDir.h"
#include "platform/text/Convert.h"
#include "shell/mdPublic.h"

QString LocParaPath() { return ProgramPath(QStringLiteral("LocPara.ini")); }

void ReadLocPara(QString& serverName, QString& databaseName, QString& userName, QString& password, QString& softName,
                 QString& softType, QString& softNo, QString& softUnit, int& softComm) {
  const IniFile ini(LocParaPath());
  const QString db = QStringLiteral("DB");
  const QString ts = QStringLiteral("ThisSoft");
  serverName = ini.ReadString(db, QStringLiteral("ServerName"), QString());
  databaseName = ini.ReadString(db, QStringLiteral("DatabaseName"), QString());
  userName = ini.ReadString(db, QStringLiteral("UserName"), QString());
  password = DecryStrDES(ini.ReadString(db, QStringLiteral("Password"), QString()));
  mdPublic::DbType = ini.ReadString(db, QStringLiteral("dbtype"), QStringLiteral("2"));
  softNo = ini.ReadString(ts, QStringLiteral("SoftNo"), QString());
  softName = ini.ReadString(ts, QStringLiteral("SoftName"), QString());
  softType = ini.ReadString(ts, QStringLiteral("SoftType"), QString());
  softUnit = ini.ReadString(ts, QStringLiteral("SoftUnit"), QString());
  softComm = StrToInt(ini.ReadString(ts, QStringLiteral("SoftComm"), QStringLiteral("0")));
  mdPublic::ContactWebsite = ini.ReadString(ts, QStringLiteral("网站"), QString());
  mdPublic::ContactFax = ini.ReadString(ts, QStringLiteral("传真"), QString());
  mdPublic::ContactPerson = ini.ReadString(ts, QStringLiteral("联系人"), QString());
  mdPublic::ContactPhone = ini.ReadString(ts, QStringLiteral("联系电话"), QString());
}

void ReadLocParaIntoGlobals() {
  using namespace mdPublic;
  ReadLocPara(DbServerName, DbDatabaseName, DbUserName, DbPassword, ThisSoftName, ThisSoftType, ThisSoftNo,
              ThisSoftUnit, ThisSoftComm);
}

void WriteLocParaDB(const QString& serverName, const QString& databaseName, const QString& userName,
                    const QString& password) {
  IniFile ini(LocParaPath());
  const QString db = QStringLiteral("DB");
  ini.WriteString(db, QStringLiteral("ServerName"), serverName);
  ini.WriteString(db, QStringLiteral("DatabaseName"), databaseName);
  ini.WriteString(db, QStringLiteral("UserName"), userName);
  ini.WriteString(db, QStringLiteral("Password"), EncryStrDES(password));
}

namespace {
QString ConnValue(const QString& v) { return ConnectionParams::QuoteValue(v); }
}  // namespace

QString ServerConnectionString(const QString& serverName, const QString& databaseName, const QString& userName,
                               const QString& password) {
  return QStringLiteral("Provider=QPSQL;User ID=") + ConnValue(userName) + QStringLiteral(";Password=") +
         ConnValue(password) + QStringLiteral(";Initial Catalog=") + ConnValue(databaseName) +
         QStringLiteral(";Data Source=") + ConnValue(serverName);
}

QString FileConnectionString(const QString& file, const QString& databasePassword) {
  return QStringLiteral("Provider=QSQLITE;Data Source=") + ConnValue(file) + QStringLiteral(";Database Password=") +
         ConnValue(databasePassword);
}

QString FileEnginePassword() {
  const IniFile ini(LocParaPath());
  const QString key = QStringLiteral("LocDBPassword");
  if (!ini.ValueExists(QStringLiteral("DB"), key)) return QStringLiteral("qzwkmq");
  return DecryStrDES(ini.ReadString(QStringLiteral("DB"), key, QString()));
}
