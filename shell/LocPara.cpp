/*
 * Reads and writes the station's LocPara.ini and builds the central connection string from it. The
 * [DB] password is stored enciphered with the site key. Reading collects problems (an unreadable
 * file, a file that is not text, a password that does not decipher) and still fills every value;
 * ReadLocParaIntoGlobals logs and shows each problem. WriteLocParaDB refuses to write unless the
 * file reads as text and any stored password still deciphers, so a wrong or missing key never
 * overwrites a good cipher text. CentralConnectionString expects ReadLocPara to have filled
 * mdPublic::CentralDb first.
 */
#include "shell/LocPara.h"

#include "platform/cipher/StringCipher.h"
#include "platform/db/Connection.h"
#include "platform/shell/ProgramDir.h"
#include "platform/text/Convert.h"
#include "platform/ui/MessageBox.h"
#include "shell/mdPublic.h"

QString LocParaPath() { return ProgramPath(QStringLiteral("LocPara.ini")); }

IniFile LocParaIni() { return IniFile(LocParaPath(), IniNewFileMode::kOwnerOnly); }

namespace {

const QString kDb = QStringLiteral("DB");
const QString kPassword = QStringLiteral("Password");

// What is wrong with the site key, in Chinese, naming the key file; *detail gets the cipher's own
// reason for the error log. With a usable key the key is not the one the text was stored with.
QString KeyProblemText(QString* detail) {
  const QString key = SiteKeyPath();
  const QString copy = QStringLiteral("请从本站点的其他工作站复制 morvane.key 到程序文件夹。");
  switch (SiteKeyState(detail)) {
    case SiteKeyStatus::kMissing:
      return QStringLiteral("站点密钥文件 %1 不存在。").arg(key) + copy;
    case SiteKeyStatus::kUnreadable:
      return QStringLiteral("站点密钥文件 %1 无法读取。").arg(key);
    case SiteKeyStatus::kMalformed:
      return QStringLiteral("站点密钥文件 %1 不是有效的密钥文件。").arg(key) + copy;
    case SiteKeyStatus::kOk:
      break;
  }
  // With a usable key the failure is a mismatch, so whatever SiteKeyState put in detail does not
  // explain it and is dropped.
  detail->clear();
  return QStringLiteral("站点密钥文件 %1 不是保存口令时所用的密钥，或口令已损坏。").arg(key) + copy;
}

QString WithDetail(const QString& text, const QString& detail) {
  // For example, the text "A" with an empty detail stays "A"; with the detail "bad header" it
  // becomes "A\nbad header".
  return detail.isEmpty() ? text : text + QLatin1Char('\n') + detail;
}

// Why the settings of a file that was read cannot be trusted: it is no text (a binary file, a
// file of zeros left by a power cut, UTF-16); empty when it is text.
QString NotTextProblem(const IniSnapshot& ini) {
  // Only a file that was read and is not text counts here. A missing file has another status and
  // gives no problem.
  if (ini.Status() != IniLoadStatus::kRead || ini.IsText()) return QString();
  return QStringLiteral("设置文件 %1 不是文本文件（含有二进制数据或不是 GBK 编码），无法读取其中的设置。")
      .arg(LocParaPath());
}

}  // namespace

void ReadLocPara(QString& serverName, QString& databaseName, QString& userName, QString& password, QString& softName,
                 QString& softType, QString& softNo, QString& softUnit, int& softComm, QStringList* problems) {
  const IniSnapshot ini = LocParaIni().Load();
  const QString ts = QStringLiteral("ThisSoft");
  // The problems list is optional. Reading continues in every case, so values missing from a bad
  // or absent file come back as their defaults.
  if (ini.Status() == IniLoadStatus::kUnreadable && problems) *problems << ini.ErrorString();
  if (const QString notText = NotTextProblem(ini); !notText.isEmpty() && problems) *problems << notText;
  serverName = ini.ReadString(kDb, QStringLiteral("ServerName"), QString());
  databaseName = ini.ReadString(kDb, QStringLiteral("DatabaseName"), QString());
  userName = ini.ReadString(kDb, QStringLiteral("UserName"), QString());
  bool deciphered = false;
  password = DecryStrDES(ini.ReadString(kDb, kPassword, QString()), &deciphered);
  // A password that does not decipher is reported, naming what is wrong with the site key, and the
  // remaining settings are still read.
  if (!deciphered && problems) {
    QString detail;
    const QString key = KeyProblemText(&detail);
    *problems << WithDetail(QStringLiteral("LocPara.ini 中保存的数据库口令无法解密：") + key, detail);
  }
  // The default "2" is not "1", so a file without dbtype leads CentralConnectionString to the file
  // database.
  mdPublic::CentralDb.DbType = ini.ReadString(kDb, QStringLiteral("dbtype"), QStringLiteral("2"));
  softNo = ini.ReadString(ts, QStringLiteral("SoftNo"), QString());
  softName = ini.ReadString(ts, QStringLiteral("SoftName"), QString());
  softType = ini.ReadString(ts, QStringLiteral("SoftType"), QString());
  softUnit = ini.ReadString(ts, QStringLiteral("SoftUnit"), QString());
  softComm = StrToInt(ini.ReadString(ts, QStringLiteral("SoftComm"), QStringLiteral("0")));
  mdPublic::ThisStation.ContactWebsite = ini.ReadString(ts, QStringLiteral("网站"), QString());
  mdPublic::ThisStation.ContactFax = ini.ReadString(ts, QStringLiteral("传真"), QString());
  mdPublic::ThisStation.ContactPerson = ini.ReadString(ts, QStringLiteral("联系人"), QString());
  mdPublic::ThisStation.ContactPhone = ini.ReadString(ts, QStringLiteral("联系电话"), QString());
}

bool ReadLocParaIntoGlobals() {
  using namespace mdPublic;
  QStringList problems;
  ReadLocPara(CentralDb.DbServerName, CentralDb.DbDatabaseName, CentralDb.DbUserName, CentralDb.DbPassword,
              ThisStation.ThisSoftName, ThisStation.ThisSoftType, ThisStation.ThisSoftNo, ThisStation.ThisSoftUnit,
              ThisStation.ThisSoftComm, &problems);
  for (const QString& problem : problems) {
    WriteErrorLog(nullptr, QStringLiteral("LocPara=>ReadLocPara"), problem);
    MessageBox(problem, QStringLiteral("警告"), MsgButtons::Ok, MsgIcon::Warning);
  }
  // True only when no problem was found. The globals are assigned either way.
  return problems.isEmpty();
}

bool WriteLocParaDB(const QString& serverName, const QString& databaseName, const QString& userName,
                    const QString& password, QString* error) {
  QString why;
  // The lambda lets each early return set why; the reason is then handed to error in one place.
  const bool ok = [&] {
    IniFile ini = LocParaIni();
    const IniSnapshot now = ini.Load();
    if (now.Status() == IniLoadStatus::kUnreadable) {
      why = now.ErrorString();
      return false;
    }
    // Settings written into it would stay among what cannot be read.
    if (const QString notText = NotTextProblem(now); !notText.isEmpty()) {
      why = notText + QStringLiteral("连接设置没有保存。");
      return false;
    }
    const QString stored = now.ReadString(kDb, kPassword, QString());
    QString detail;
    if (stored.trimmed().isEmpty()) {
      // Nothing is stored under any key yet: this station may start the site's key.
      if (SiteKeyState() == SiteKeyStatus::kMissing && !password.isEmpty() && !CreateSiteKey(&detail)) {
        why = QStringLiteral("无法创建站点密钥文件 %1：%2").arg(SiteKeyPath(), detail);
        return false;
      }
    } else {
      bool deciphered = false;
      // The result is thrown away. This only tests whether the stored password still deciphers
      // with the current key, so that a text made under another key is not overwritten.
      DecryStrDES(stored, &deciphered);
      if (!deciphered) {
        const QString key = KeyProblemText(&detail);
        why = WithDetail(QStringLiteral("LocPara.ini 中保存的数据库口令无法解密，为免覆盖它，连接设置没有保存：") + key,
                         detail);
        return false;
      }
    }
    bool enciphered = false;
    const QString cipherText = EncryStrDES(password, &enciphered);
    if (!enciphered) {
      const QString key = KeyProblemText(&detail);
      why = WithDetail(QStringLiteral("数据库口令无法加密，连接设置没有保存：") + key, detail);
      return false;
    }
    // Only these four [DB] values are passed. dbtype, path and the ThisSoft section are not passed
    // by this call.
    if (!ini.WriteValues({{kDb, QStringLiteral("ServerName"), serverName},
                          {kDb, QStringLiteral("DatabaseName"), databaseName},
                          {kDb, QStringLiteral("UserName"), userName},
                          {kDb, kPassword, cipherText}})) {
      why = ini.ErrorString();
      return false;
    }
    return true;
  }();
  if (error) *error = why;
  return ok;
}

namespace {
// Every value goes through ConnectionParams::QuoteValue before it is placed among the
// ';'-separated pairs.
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
  const IniSnapshot ini = LocParaIni().Load();
  const QString key = QStringLiteral("LocDBPassword");
  // The built-in default applies only when the key is absent. A present but empty LocDBPassword is
  // deciphered like any other value.
  if (!ini.ValueExists(kDb, key)) return QStringLiteral("qzwkmq");
  return DecryStrDES(ini.ReadString(kDb, key, QString()));
}

QString CentralConnectionString() {
  using namespace mdPublic;
  // Only "1" selects the server; "2" or any other text selects the file database.
  if (CentralDb.DbType == QLatin1String("1"))
    return ServerConnectionString(CentralDb.DbServerName, CentralDb.DbDatabaseName, CentralDb.DbUserName,
                                  CentralDb.DbPassword);
  const QString path = LocParaIni().Load().ReadString(kDb, QStringLiteral("path"), QString());
  // The path is read from the file at each call, not from the globals. An empty path means
  // LocDB\LocDB.db in the program folder.
  const QString file = path.isEmpty() ? ProgramPath(QStringLiteral("LocDB\\LocDB.db")) : path;
  return FileConnectionString(file, FileEnginePassword());
}
