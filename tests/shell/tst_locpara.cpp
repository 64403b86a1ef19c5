// LocPara.ini: the connection and station keys that start-up and the connection
// dialog read and write, and the connection strings built from them.
#include <QFile>
#include <QtTest>

#include <sys/stat.h>

#include "platform/cipher/StringCipher.h"
#include "platform/db/Connection.h"
#include "platform/ini/IniFile.h"
#include "platform/shell/ProgramDir.h"
#include "platform/shell/RegularFile.h"
#include "platform/text/Convert.h"
#include "platform/text/Gbk.h"
#include "shell/LocPara.h"
#include "shell/mdPublic.h"
#include "tests/support/TestFixture.h"

namespace {

// The out values of ReadLocPara in one place.
struct LocParaValues {
  // Holds the out values in the order ReadLocPara takes them; every string starts empty.
  QString server, database, user, password, softName, softType, softNo, softUnit;
  // Starts at -1 rather than 0, because 0 is what a missing SoftComm key reads as.
  int softComm = -1;
};

// Passes every out value and no problems list, so a ConvertError from a bad SoftComm reaches the
// caller; softComm relies on that to expect the throw from this call.
LocParaValues Read() {
  LocParaValues v;
  ReadLocPara(v.server, v.database, v.user, v.password, v.softName, v.softType, v.softNo, v.softUnit, v.softComm);
  return v;
}

// Returns an empty array when the file cannot be opened, so a missing file and an empty one
// compare equal in the before-and-after checks.
QByteArray ReadBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Gives the permission bits only (mask 0777), for example 0600 for owner read and write, or -1
// when stat fails.
int Mode(const QString& path) {
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

// If the file cannot be opened, nothing is written and no error is given; callers do not check the
// result.
void Put(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
}

// What becomes of the station's site key file in a case.
enum class KeyCase { kMissing, kEmpty, kShort, kWrong, kFolder, kReadFails };

// Damages the key file of the program folder as the case says; the cipher then reads it afresh.
void DamageKey(KeyCase c) {
  // The key path lies in the current program folder, so the kWrong case can point the program
  // folder elsewhere and then come back.
  const QString key = SiteKeyPath();
  // Removes the old key first so each case starts from no key file; kMissing then needs nothing
  // more.
  QFile::remove(key);
  switch (c) {
    case KeyCase::kMissing:
      break;
    case KeyCase::kEmpty:
      Put(key, QByteArray());
      break;
    case KeyCase::kShort:
      // Writes a base64 line of 32 bytes, half of the 64 bytes that kReadFails writes.
      Put(key, QByteArray(32, 'k').toBase64() + '\n');
      break;
    case KeyCase::kWrong: {  // another site's key
      // The temporary folder is removed at the end of this block, after its key has been copied
      // out.
      QTemporaryDir other;
      // Pointing the program folder at the temporary one makes CreateSiteKey and SiteKeyPath work
      // there, away from the site's key.
      SetProgramDir(other.path());
      CreateSiteKey();
      QFile::copy(SiteKeyPath(), key);
      // Points the program folder back to the folder of the original key path; otherwise later
      // calls would find the temporary folder, which is already gone.
      SetProgramDir(QFileInfo(key).path());
      break;
    }
    case KeyCase::kFolder:
      // A directory at the key path, so the path exists but cannot be read as a file.
      QDir().mkdir(key);
      break;
    case KeyCase::kReadFails:  // stands for a key file the station may not read, also as root
      // The file content itself is well formed, so the only failure comes from the fault hook
      // below.
      Put(key, QByteArray(64, 'k').toBase64() + '\n');
      // The hook makes reads fail with "Permission denied" only for the key path, and returns
      // false for every other path.
      SetFileReadFault([key](const QString& path, QString* error) {
        *error = QStringLiteral("Permission denied");
        return path == key;
      });
      break;
  }
  // Drops any key held from an earlier encipherment; without this, the cipher could keep using the
  // good key and never see the damage.
  ForgetSiteKey();
}

// One data row for each KeyCase; both key-damage tests share these rows.
void AddKeyCases() {
  QTest::addColumn<KeyCase>("keyCase");
  QTest::newRow("missing") << KeyCase::kMissing;
  QTest::newRow("empty") << KeyCase::kEmpty;
  QTest::newRow("short") << KeyCase::kShort;
  QTest::newRow("wrong") << KeyCase::kWrong;
  QTest::newRow("folder") << KeyCase::kFolder;
  QTest::newRow("unreadable") << KeyCase::kReadFails;
}

}  // namespace

class TstLocPara : public QObject {
  Q_OBJECT

 private slots:
  void init() { fixture_.Init(false); }
  void cleanup() { fixture_.Cleanup(); }

  void defaultsWithoutFile();
  void softComm_data();
  void softComm();
  void dbType_data();
  void dbType();
  void writeThenRead_data();
  void writeThenRead();
  void stationKeysIntoGlobals();
  void contactKeys();
  void fileEnginePassword();
  void connectionStringsParseBack_data();
  void connectionStringsParseBack();

  void readOnce();
  void ownerOnlyFile();
  void storedPasswordOutlivesABadKey_data();
  void storedPasswordOutlivesABadKey();
  void failedEncipherStoresNothing_data();
  void failedEncipherStoresNothing();
  void firstPasswordCreatesTheKey();
  void unreadableFileIsReportedAndKept_data();
  void unreadableFileIsReportedAndKept();

 private:
  TestFixture fixture_;
};

// Every out value and contact global is set to "x", softComm to 99 and DbType to "x" first. The
// checks then prove that a read with no file overwrites each one: strings become empty, softComm
// becomes 0 and DbType becomes "2".
void TstLocPara::defaultsWithoutFile() {
  QFile::remove(LocParaPath());
  QVERIFY(!QFile::exists(LocParaPath()));
  mdPublic::CentralDb.DbType = QStringLiteral("x");
  mdPublic::ThisStation.ContactWebsite = mdPublic::ThisStation.ContactFax = mdPublic::ThisStation.ContactPerson =
      mdPublic::ThisStation.ContactPhone = QStringLiteral("x");

  LocParaValues v;
  v.server = v.database = v.user = v.password = v.softName = v.softType = v.softNo = v.softUnit = QStringLiteral("x");
  v.softComm = 99;
  ReadLocPara(v.server, v.database, v.user, v.password, v.softName, v.softType, v.softNo, v.softUnit, v.softComm);
  for (const QString* s : {&v.server, &v.database, &v.user, &v.password, &v.softName, &v.softType, &v.softNo,
                           &v.softUnit, &mdPublic::ThisStation.ContactWebsite, &mdPublic::ThisStation.ContactFax,
                           &mdPublic::ThisStation.ContactPerson, &mdPublic::ThisStation.ContactPhone})
    QCOMPARE(*s, QString());
  QCOMPARE(v.softComm, 0);
  QCOMPARE(mdPublic::CentralDb.DbType, QStringLiteral("2"));
  QVERIFY(!QFile::exists(LocParaPath()));  // reading creates nothing
}

// A missing key reads as 0. A key that is present but is not a whole number, including an empty
// one, is an error rather than 0. Negative numbers are accepted.
void TstLocPara::softComm_data() {
  QTest::addColumn<QString>("file");
  QTest::addColumn<bool>("valid");
  QTest::addColumn<int>("expected");
  QTest::newRow("missing reads 0") << "[ThisSoft]\nSoftNo=1\n" << true << 0;
  QTest::newRow("number") << "[ThisSoft]\nSoftComm=7\n" << true << 7;
  QTest::newRow("negative") << "[ThisSoft]\nSoftComm=-1\n" << true << -1;
  QTest::newRow("present but empty") << "[ThisSoft]\nSoftComm=\n" << false << 0;
  QTest::newRow("letters") << "[ThisSoft]\nSoftComm=abc\n" << false << 0;
  QTest::newRow("fraction") << "[ThisSoft]\nSoftComm=1.5\n" << false << 0;
}

void TstLocPara::softComm() {
  QFETCH(QString, file);
  QFETCH(bool, valid);
  QFETCH(int, expected);
  // Replaces LocParaPath with exactly this text, so the file holds only the given sections.
  WriteGbkFile(LocParaPath(), file);
  if (valid) {
    QCOMPARE(Read().softComm, expected);
  } else {
    // Invalid rows must throw ConvertError from Read.
    QVERIFY_THROWS_EXCEPTION(ConvertError, Read());
  }
}

// Only a missing dbtype key gets the default "2". Any present value is taken unchanged, including
// "0", letters and the empty string.
void TstLocPara::dbType_data() {
  QTest::addColumn<QString>("file");
  QTest::addColumn<QString>("expected");
  QTest::newRow("missing") << "[DB]\nServerName=s\n" << "2";
  QTest::newRow("server") << "[DB]\ndbtype=1\n" << "1";
  QTest::newRow("zero stays zero") << "[DB]\ndbtype=0\n" << "0";
  QTest::newRow("other text") << "[DB]\ndbtype=abc\n" << "abc";
  QTest::newRow("present but empty") << "[DB]\ndbtype=\n" << "";
}

void TstLocPara::dbType() {
  QFETCH(QString, file);
  QFETCH(QString, expected);
  WriteGbkFile(LocParaPath(), file);
  // The result is ignored: DbType goes to the global CentralDb and not to an out value.
  Read();
  QCOMPARE(mdPublic::CentralDb.DbType, expected);
}

// Each row stores all four values and reads them back. The rows cover Chinese text, the separators
// , ; = ', a password with outer blanks, and an empty password.
void TstLocPara::writeThenRead_data() {
  QTest::addColumn<QString>("server");
  QTest::addColumn<QString>("database");
  QTest::addColumn<QString>("user");
  QTest::addColumn<QString>("password");
  QTest::newRow("chinese") << QStringLiteral("服务器\\实例") << QStringLiteral("称重库") << QStringLiteral("管理员")
                           << QStringLiteral("密码123");
  QTest::newRow("password with separators") << "db.example,5433" << "morvane" << "sa" << "a;b=c'd";
  // Blanks around an INI value are dropped on reading; inside the stored form they survive.
  QTest::newRow("password with outer blanks") << "h" << "d" << "u" << QStringLiteral("  空 格  ");
  QTest::newRow("empty password") << "h" << "d" << "u" << "";
}

void TstLocPara::writeThenRead() {
  QFETCH(QString, server);
  QFETCH(QString, database);
  QFETCH(QString, user);
  QFETCH(QString, password);
  // Marks the globals so the test can show that WriteLocParaDB writes only the file.
  mdPublic::CentralDb.DbServerName = QStringLiteral("keep");
  mdPublic::CentralDb.DbPassword = QStringLiteral("keep");

  WriteLocParaDB(server, database, user, password);
  QCOMPARE(mdPublic::CentralDb.DbServerName, QStringLiteral("keep"));  // the globals are not touched
  QCOMPARE(mdPublic::CentralDb.DbPassword, QStringLiteral("keep"));

  const LocParaValues v = Read();
  QCOMPARE(v.server, server);
  QCOMPARE(v.database, database);
  QCOMPARE(v.user, user);
  QCOMPARE(v.password, password);
  QCOMPARE(v.softNo, QStringLiteral("1"));  // the station keys the file held stay
  QCOMPARE(v.softName, QStringLiteral("1号称重站"));

  // Reads the stored Password key raw, without deciphering, to check its form on disk.
  const QString stored = IniFile(LocParaPath()).ReadString(QStringLiteral("DB"), QStringLiteral("Password"), QString());
  QCOMPARE(DecryStrDES(stored), password);
  // An empty password only has to decipher back to empty; the checks that it is hidden apply to
  // non-empty ones.
  if (!password.isEmpty()) {
    QVERIFY(!stored.isEmpty());
    QVERIFY(stored != password);
    // Uses the trimmed text because INI reading drops outer blanks: for "  空 格  " the file must
    // not hold the GBK bytes of the inner "空 格" either.
    QVERIFY(!ReadBytes(LocParaPath()).contains(ToGbk(password.trimmed())));
  }
}

// One file holds both sections. The password is enciphered with EncryStrDES here, under the
// current key, so ReadLocParaIntoGlobals can decipher it to "pw" and parse SoftComm to the int 3.
void TstLocPara::stationKeysIntoGlobals() {
  WriteGbkFile(LocParaPath(),
               QStringLiteral("[DB]\nServerName=srv\nDatabaseName=库\nUserName=u\nPassword=%1\ndbtype=1\n"
                              "[ThisSoft]\nSoftNo=7\nSoftName=北站\nSoftType=0003\nSoftUnit=2\nSoftComm=3\n")
                   .arg(EncryStrDES(QStringLiteral("pw"))));
  ReadLocParaIntoGlobals();
  using namespace mdPublic;
  QCOMPARE(CentralDb.DbServerName, QStringLiteral("srv"));
  QCOMPARE(CentralDb.DbDatabaseName, QStringLiteral("库"));
  QCOMPARE(CentralDb.DbUserName, QStringLiteral("u"));
  QCOMPARE(CentralDb.DbPassword, QStringLiteral("pw"));
  QCOMPARE(CentralDb.DbType, QStringLiteral("1"));
  QCOMPARE(ThisStation.ThisSoftNo, QStringLiteral("7"));
  QCOMPARE(ThisStation.ThisSoftName, QStringLiteral("北站"));
  QCOMPARE(ThisStation.ThisSoftType, QStringLiteral("0003"));
  QCOMPARE(ThisStation.ThisSoftUnit, QStringLiteral("2"));
  QCOMPARE(ThisStation.ThisSoftComm, 3);
}

// The contact keys have Chinese names and are read into the ThisStation globals.
void TstLocPara::contactKeys() {
  WriteGbkFile(LocParaPath(), QStringLiteral("[ThisSoft]\nSoftNo=1\n网站=www.称重.cn\n传真=0571-8888\n"
                                             "联系人=王五\n联系电话=138 0000 0000\n"));
  // Shows that WriteGbkFile stores GBK bytes with CRLF line ends, although the text given uses \n.
  QVERIFY(ReadBytes(LocParaPath()).contains(ToGbk(QStringLiteral("联系人=王五\r\n"))));
  Read();
  QCOMPARE(mdPublic::ThisStation.ContactWebsite, QStringLiteral("www.称重.cn"));
  QCOMPARE(mdPublic::ThisStation.ContactFax, QStringLiteral("0571-8888"));
  QCOMPARE(mdPublic::ThisStation.ContactPerson, QStringLiteral("王五"));
  QCOMPARE(mdPublic::ThisStation.ContactPhone, QStringLiteral("138 0000 0000"));
}

// With no LocDBPassword key, FileEnginePassword returns a built-in value. Once an enciphered value
// is written, it returns that value deciphered.
void TstLocPara::fileEnginePassword() {
  QVERIFY(!IniFile(LocParaPath()).ValueExists(QStringLiteral("DB"), QStringLiteral("LocDBPassword")));
  QCOMPARE(FileEnginePassword(), QStringLiteral("qzwkmq"));
  QVERIFY(IniFile(LocParaPath())
              .WriteString(QStringLiteral("DB"), QStringLiteral("LocDBPassword"), EncryStrDES(QStringLiteral("秘密"))));
  QCOMPARE(FileEnginePassword(), QStringLiteral("秘密"));
}

// Every field may hold the separators ; = ' or " and outer blanks. Parse must give back each field
// unchanged, so both builders have to quote what they write.
void TstLocPara::connectionStringsParseBack_data() {
  QTest::addColumn<QString>("server");
  QTest::addColumn<QString>("database");
  QTest::addColumn<QString>("user");
  QTest::addColumn<QString>("password");
  QTest::newRow("plain") << "127.0.0.1,5432" << "morvane" << "sa" << "secret";
  QTest::newRow("semicolon in password") << "host" << "db" << "sa" << "a;b";
  // The password looks like further keys; it must stay whole inside Password and leave Initial
  // Catalog as "d=b".
  QTest::newRow("semicolon and equals everywhere") << "h;x" << "d=b" << "u;=" << "p=1;Initial Catalog=evil";
  QTest::newRow("outer blanks") << "host" << "db" << " sa" << " pw ";
  QTest::newRow("leading single quote") << "host" << "db" << "sa" << "'quoted'";
  QTest::newRow("chinese") << "主机" << "称重库" << "管理员" << "密码;一";
  QTest::newRow("empty password") << "host" << "db" << "sa" << "";
  QTest::newRow("double quotes") << "host" << "db" << "sa" << "a\"b;\"\"c\"";
}

void TstLocPara::connectionStringsParseBack() {
  QFETCH(QString, server);
  QFETCH(QString, database);
  QFETCH(QString, user);
  QFETCH(QString, password);

  // The server string is built for the QPSQL provider.
  const ConnectionParams p = ConnectionParams::Parse(ServerConnectionString(server, database, user, password));
  QCOMPARE(p.Provider(), QStringLiteral("QPSQL"));
  QCOMPARE(p.Value(QStringLiteral("Data Source")), server);
  QCOMPARE(p.Value(QStringLiteral("Initial Catalog")), database);
  QCOMPARE(p.Value(QStringLiteral("User ID")), user);
  QCOMPARE(p.Value(QStringLiteral("Password")), password);

  // The file engine's string, with the server name standing in for a file path.
  const QString file = QStringLiteral("/srv/") + server + QStringLiteral("/LocDB.db");
  // The file engine string is built for QSQLITE and keeps its password under "Database Password";
  // the path carries the server name's separators.
  const ConnectionParams f = ConnectionParams::Parse(FileConnectionString(file, password));
  QCOMPARE(f.Provider(), QStringLiteral("QSQLITE"));
  QCOMPARE(f.Value(QStringLiteral("Data Source")), file);
  QCOMPARE(f.Value(QStringLiteral("Database Password")), password);
}

// The hook fails no read (it returns false) and only counts reads of LocParaPath. One read must be
// enough to fill both the DB and the station globals.
void TstLocPara::readOnce() {
  WriteLocParaDB(QStringLiteral("srv"), QStringLiteral("db"), QStringLiteral("u"), QStringLiteral("pw"));
  int reads = 0;
  SetFileReadFault([&](const QString& path, QString*) {
    if (path == LocParaPath()) ++reads;
    return false;
  });
  QVERIFY(ReadLocParaIntoGlobals());
  // Removes the hook before the checks, so later reads are not counted and the hook does not
  // remain installed.
  SetFileReadFault(nullptr);
  QCOMPARE(reads, 1);
  QCOMPARE(mdPublic::CentralDb.DbPassword, QStringLiteral("pw"));
  QCOMPARE(mdPublic::ThisStation.ThisSoftNo, QStringLiteral("1"));
}

// With umask 022 a newly created file would get 0644, so the expected 0600 shows that
// WriteLocParaDB sets owner-only mode when it creates the file.
void TstLocPara::ownerOnlyFile() {
  // It holds the enciphered database password and the admin password's hash.
  QFile::remove(LocParaPath());
  // The old umask is put back right after the write, so other file creation is not affected.
  const mode_t umaskNow = ::umask(022);
  QVERIFY(WriteLocParaDB(QStringLiteral("srv"), QStringLiteral("db"), QStringLiteral("u"), QStringLiteral("pw")));
  ::umask(umaskNow);
  QCOMPARE(Mode(LocParaPath()), 0600);
  // An existing file keeps the mode the site gave it.
  QVERIFY(QFile::setPermissions(LocParaPath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
  // The file now has mode 0640, set by the test; rewriting it must not change that mode.
  QVERIFY(WriteLocParaDB(QStringLiteral("srv2"), QStringLiteral("db"), QStringLiteral("u"), QStringLiteral("pw")));
  QCOMPARE(Mode(LocParaPath()), 0640);
}

void TstLocPara::storedPasswordOutlivesABadKey_data() { AddKeyCases(); }

// The password is first stored under a good key and the key is then damaged. Reading must fail but
// keep the other DB values, and writing must leave the file and the key as they are.
void TstLocPara::storedPasswordOutlivesABadKey() {
  QFETCH(KeyCase, keyCase);
  QVERIFY(WriteLocParaDB(QStringLiteral("srv"), QStringLiteral("db"), QStringLiteral("u"), QStringLiteral("site pw")));
  DamageKey(keyCase);
  // Snapshots of the file bytes and the key's state, to compare after the refused writes.
  const QByteArray before = ReadBytes(LocParaPath());
  const QFileInfo keyBefore(SiteKeyPath());

  // Reading reports the key file by name, in the error log and a box.
  QVERIFY(!ReadLocParaIntoGlobals());
  // The password that could not be deciphered comes back empty, while ServerName is still read.
  QCOMPARE(mdPublic::CentralDb.DbPassword, QString());
  QCOMPARE(mdPublic::CentralDb.DbServerName, QStringLiteral("srv"));
  // Exactly one warning box, and its text names the key file.
  QCOMPARE(fixture_.Boxes().Records().size(), 1);
  QVERIFY(fixture_.Boxes().Texts().first().contains(SiteKeyPath()));
  QCOMPARE(fixture_.Boxes().Records().first().icon, MsgIcon::Warning);
  const QString log = ReadGbkFile(ProgramPath(QStringLiteral("ErrorLog.txt")));
  QVERIFY(log.contains(SiteKeyPath()));
  // The error log names the key path but never holds the plain password.
  QVERIFY(!log.contains(QStringLiteral("site pw")));

  // The empty password of the failed decipherment, or a typed one under a key that is not the
  // site's, never replaces the stored password.
  for (const QString& typed : {QString(), QStringLiteral("typed pw")}) {
    QString error;
    // Both the empty password and a typed one are refused, with an error that names the key path.
    QVERIFY(!WriteLocParaDB(QStringLiteral("srv2"), QStringLiteral("db"), QStringLiteral("u"), typed, &error));
    QVERIFY2(error.contains(SiteKeyPath()), qPrintable(error));
    QCOMPARE(ReadBytes(LocParaPath()), before);
  }
  // No key was made in place of the site's.
  const QFileInfo keyAfter(SiteKeyPath());
  // Existence, folder-ness and size of the key are all unchanged, so no new key was written over a
  // damaged one.
  QCOMPARE(keyAfter.exists(), keyBefore.exists());
  QCOMPARE(keyAfter.isDir(), keyBefore.isDir());
  QCOMPARE(keyAfter.size(), keyBefore.size());
}

void TstLocPara::failedEncipherStoresNothing_data() { AddKeyCases(); }

// The stored password is empty, so nothing depends on the old key. Only the missing and wrong
// cases may store the new password; each other case is refused and leaves the file unchanged.
void TstLocPara::failedEncipherStoresNothing() {
  QFETCH(KeyCase, keyCase);
  // No password stored yet.
  QVERIFY(WriteLocParaDB(QStringLiteral("srv"), QStringLiteral("db"), QStringLiteral("u"), QString()));
  DamageKey(keyCase);
  const QByteArray before = ReadBytes(LocParaPath());
  QString error;
  const bool stored = WriteLocParaDB(QStringLiteral("srv2"), QStringLiteral("db2"), QStringLiteral("u2"),
                                     QStringLiteral("new pw"), &error);
  if (keyCase == KeyCase::kMissing || keyCase == KeyCase::kWrong) {
    // Nothing is stored under any key yet: a missing key is made now, another usable one serves.
    QVERIFY2(stored, qPrintable(error));
    QCOMPARE(Read().password, QStringLiteral("new pw"));
    return;
  }
  // The empty, short, folder and unreadable cases leave a key that cannot be used, so the write
  // must fail.
  QVERIFY(!stored);
  QVERIFY2(error.contains(SiteKeyPath()), qPrintable(error));
  QCOMPARE(ReadBytes(LocParaPath()), before);
}

// Starts with no key file and nothing held in memory, so the first non-empty password has to
// create the key.
void TstLocPara::firstPasswordCreatesTheKey() {
  QFile::remove(SiteKeyPath());
  ForgetSiteKey();
  // An empty password needs no key, and none is made for it.
  QVERIFY(WriteLocParaDB(QStringLiteral("srv"), QStringLiteral("db"), QStringLiteral("u"), QString()));
  QVERIFY(!QFile::exists(SiteKeyPath()));
  QVERIFY(WriteLocParaDB(QStringLiteral("srv"), QStringLiteral("db"), QStringLiteral("u"), QStringLiteral("pw")));
  QVERIFY(QFile::exists(SiteKeyPath()));
  // The new key is owner-only (0600), like LocPara.ini.
  QCOMPARE(Mode(SiteKeyPath()), 0600);
  QCOMPARE(Read().password, QStringLiteral("pw"));
}

// A file that cannot be read, or that is no text, is named with the reason, read for nothing
// and never written.
void TstLocPara::unreadableFileIsReportedAndKept_data() {
  // An empty content value is a flag: the fault hook makes the read fail instead.
  QTest::addColumn<QByteArray>("content");  // what replaces the stored settings; empty: the read fails
  QTest::addColumn<QString>("reason");
  QByteArray binary;
  // 512 bytes of mixed values, so the file cannot be taken as text.
  for (int i = 0; i < 512; ++i) binary += char(i * 37);
  // The reason text is the error that the fault hook reports.
  QTest::newRow("read fails") << QByteArray() << "Too many open files";
  QTest::newRow("binary") << binary << "不是文本文件";
}

void TstLocPara::unreadableFileIsReportedAndKept() {
  QFETCH(QByteArray, content);
  QFETCH(QString, reason);
  QVERIFY(WriteLocParaDB(QStringLiteral("srv"), QStringLiteral("db"), QStringLiteral("u"), QStringLiteral("pw")));
  // Either install a read fault for LocParaPath only, or overwrite the good file with the binary
  // bytes.
  if (content.isEmpty()) {
    SetFileReadFault([](const QString& path, QString* error) {
      *error = QStringLiteral("Too many open files");
      return path == LocParaPath();
    });
  } else {
    QFile f(LocParaPath());
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
  }
  const QByteArray before = ReadBytes(LocParaPath());
  QStringList problems;
  LocParaValues v;
  // Passes a problems list, so the failure is reported there rather than thrown. All values stay
  // empty and exactly one problem names the path and the reason.
  ReadLocPara(v.server, v.database, v.user, v.password, v.softName, v.softType, v.softNo, v.softUnit, v.softComm,
              &problems);
  QCOMPARE(v.server, QString());
  QCOMPARE(problems.size(), 1);
  QVERIFY(problems.first().contains(LocParaPath()));
  QVERIFY2(problems.first().contains(reason), qPrintable(problems.first()));

  QString error;
  // A write is refused too, because it could not keep keys it was unable to read; its error names
  // the path.
  QVERIFY(!WriteLocParaDB(QStringLiteral("srv2"), QStringLiteral("db"), QStringLiteral("u"), QStringLiteral("pw"),
                          &error));
  QVERIFY(error.contains(LocParaPath()));
  // Clears the fault so it does not reach the next test.
  SetFileReadFault(nullptr);
  QCOMPARE(ReadBytes(LocParaPath()), before);
}

QTEST_MAIN(TstLocPara)
#include "tst_locpara.moc"
