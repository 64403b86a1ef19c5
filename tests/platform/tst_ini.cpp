// INI files in GBK with the Windows profile-string rules.
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/ini/IniDocument.h"
#include "platform/ini/IniFile.h"
#include "platform/shell/RegularFile.h"
#include "platform/text/Gbk.h"

namespace {

int Mode(const QString& path) {
  struct stat st {};
  if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return -1;
  return int(st.st_mode & 07777);
}

// The file kinds that exist but are never read as settings.
enum class Unreadable { kReadFails, kFifo, kFolder, kTooLarge, kDeviceLink };

QByteArray Gbk(const QString& s) {
  bool ok = false;
  QByteArray b = ToGbk(s, &ok);
  Q_ASSERT(ok);
  return b;
}

}  // namespace

class TstIni : public QObject {
  Q_OBJECT

 private slots:
  void init();

  void chineseRoundTripIsGbkOnDisk();
  void defaults();
  void readRules_data();
  void readRules();
  void readNumbers_data();
  void readNumbers();
  void writeEdits_data();
  void writeEdits();
  void failedWriteLeavesFileAlone_data();
  void failedWriteLeavesFileAlone();
  void everyCallReadsTheFile();
  void longestFileName();
  void loadReadsOnce();
  void writeValuesInOneSave();
  void unreadableFileIsNeverWritten_data();
  void unreadableFileIsNeverWritten();
  void undecodableLinesAreReported();
  void fileModes();
  void sectionsAndKeys();
  void eraseAndDelete();
  void documentReadsFollowEdits();

 private:
  // Each test gets a fresh temporary directory from init, so this one file name never carries
  // bytes over from an earlier test.
  QString Path() const { return dir_->filePath(QStringLiteral("LocPara.ini")); }
  // Writes the given bytes exactly as they are, without going through IniFile, so a test controls
  // every byte on disk, including line endings, stray CRs and bytes that are not valid GBK.
  void Put(const QByteArray& bytes) {
    QFile f(Path());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  // Returns an empty array when the file cannot be opened, for example when it does not exist, so
  // tests can compare exact bytes either way.
  QByteArray Get() const {
    QFile f(Path());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  // Replaced in init; the QTemporaryDir being replaced removes its directory and everything in it,
  // which also covers FIFOs, folders and links made by the unreadable-file test.
  std::unique_ptr<QTemporaryDir> dir_;
};

// Removes any read-fault hook first, because a test that fails a check returns before it can
// remove the hook itself, and the hook would then fail reads in later tests.
void TstIni::init() {
  SetFileReadFault(nullptr);
  dir_ = std::make_unique<QTemporaryDir>();
  QVERIFY(dir_->isValid());
}

// The expected bytes show the write format: CRLF line ends, GBK text, and a blank line before each
// section that is added to a file that already has content.
void TstIni::chineseRoundTripIsGbkOnDisk() {
  IniFile ini(Path());
  QCOMPARE(ini.FileName(), Path());
  QVERIFY(ini.WriteString(QStringLiteral("ThisSoft"), QStringLiteral("联系人"), QStringLiteral("张三")));
  QVERIFY(ini.WriteString(QStringLiteral("站点"), QStringLiteral("名称"), QStringLiteral("一号磅房")));
  QCOMPARE(Get(), Gbk(QStringLiteral("[ThisSoft]\r\n联系人=张三\r\n\r\n[站点]\r\n名称=一号磅房\r\n")));
  QCOMPARE(ini.ReadString(QStringLiteral("ThisSoft"), QStringLiteral("联系人"), QString()),
           QStringLiteral("张三"));
  QCOMPARE(ini.ReadString(QStringLiteral("站点"), QStringLiteral("名称"), QString()),
           QStringLiteral("一号磅房"));
  // The directory holds no leftover temporary file.
  QCOMPARE(QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden),
           QStringList{QStringLiteral("LocPara.ini")});
}

// With no file present, each reader returns its default.
void TstIni::defaults() {
  IniFile ini(Path());
  QCOMPARE(ini.ReadString(QStringLiteral("DB"), QStringLiteral("dbtype"), QStringLiteral("2")),
           QStringLiteral("2"));
  QCOMPARE(ini.ReadInteger(QStringLiteral("DB"), QStringLiteral("wdcs"), 10), 10);
  QCOMPARE(ini.ReadBool(QStringLiteral("DB"), QStringLiteral("kh"), true), true);
  QVERIFY(!QFile::exists(Path()));  // reading never creates the file

  // The key "path" is a prefix of "pathvs", so this read checks that whole key names are compared,
  // not prefixes.
  Put("[DB]\r\npathvs=\r\n");
  QCOMPARE(ini.ReadString(QStringLiteral("DB"), QStringLiteral("path"), QStringLiteral("x")),
           QStringLiteral("x"));
  // The key exists only under [DB], so looking it up in another section gives the default.
  QCOMPARE(ini.ReadString(QStringLiteral("Other"), QStringLiteral("pathvs"), QStringLiteral("x")),
           QStringLiteral("x"));
  // An empty value is a value, not a missing key.
  QCOMPARE(ini.ReadString(QStringLiteral("DB"), QStringLiteral("pathvs"), QStringLiteral("x")), QString(""));
  // Windows drops trailing blanks of the default.
  QCOMPARE(ini.ReadString(QStringLiteral("DB"), QStringLiteral("none"), QStringLiteral(" a  ")),
           QStringLiteral(" a"));
}

// Each row puts the raw file bytes on disk and looks up one key; "<default>" is the default passed
// to ReadString, so that expectation means the key counts as absent.
void TstIni::readRules_data() {
  QTest::addColumn<QByteArray>("file");
  QTest::addColumn<QString>("section");
  QTest::addColumn<QString>("key");
  QTest::addColumn<QString>("expected");  // "<default>" when the default comes back
  const QByteArray db = "[DB]\r\n";
  QTest::newRow("names ignore ascii case") << db + "ServerName=srv\r\n"
                                           << "db"
                                           << "SERVERNAME"
                                           << "srv";
  // Blanks around the bracketed name, the key and the value are trimmed, but the blank inside "srv
  // one" stays.
  QTest::newRow("blanks trimmed") << QByteArray(" [ DB ] \r\n \t ServerName \t=  srv one \t\r\n") << "DB"
                                  << "ServerName"
                                  << "srv one";
  // The blanks outside the quotes are trimmed first and then one matching pair of quotes is
  // removed, which keeps the two leading blanks and the one trailing blank inside the quotes.
  QTest::newRow("double quotes") << db + "k= \"  a b \" \r\n"
                                 << "DB"
                                 << "k"
                                 << "  a b ";
  QTest::newRow("single quotes") << db + "k='x'\r\n"
                                 << "DB"
                                 << "k"
                                 << "x";
  // Quotes are removed only when the first and last characters are the same quote mark; here one
  // is a double quote and one is a single quote.
  QTest::newRow("mismatched quotes kept") << db + "k=\"x'\r\n"
                                          << "DB"
                                          << "k"
                                          << "\"x'";
  // A value made of one quote character is kept as it is, because a single character cannot be
  // both an opening and a closing quote.
  QTest::newRow("lone quote kept") << db + "k=\"\r\n"
                                   << "DB"
                                   << "k"
                                   << "\"";
  QTest::newRow("inner quotes kept") << db + "k=a\"b\"\r\n"
                                     << "DB"
                                     << "k"
                                     << "a\"b\"";
  QTest::newRow("equals in value") << db + "k=a=b\r\n"
                                   << "DB"
                                   << "k"
                                   << "a=b";
  // A line whose first non-blank character is ';' is a comment, even when it contains '='.
  QTest::newRow("comment") << db + ";k=1\r\n"
                           << "DB"
                           << "k"
                           << "<default>";
  QTest::newRow("indented comment") << db + "  ;k=1\r\n"
                                    << "DB"
                                    << "k"
                                    << "<default>";
  QTest::newRow("line without equals") << db + "k\r\n"
                                       << "DB"
                                       << "k"
                                       << "<default>";
  // A key that comes before any header belongs to no section, so [DB] does not see it.
  QTest::newRow("key before any section") << QByteArray("k=1\r\n[DB]\r\n") << "DB"
                                          << "k"
                                          << "<default>";
  QTest::newRow("key of the next section") << db + "[X]\r\nk=1\r\n"
                                           << "DB"
                                           << "k"
                                           << "<default>";
  // Section names match without regard to ASCII case; only the first [DB] counts, so k reads 1,
  // and the later [db] does not add j.
  QTest::newRow("first section wins") << db + "k=1\r\n[db]\r\nk=2\r\nj=3\r\n"
                                      << "DB"
                                      << "k"
                                      << "1";
  QTest::newRow("later duplicate section unseen") << db + "k=1\r\n[db]\r\nj=3\r\n"
                                                  << "DB"
                                                  << "j"
                                                  << "<default>";
  QTest::newRow("first key wins") << db + "k=1\r\nK=2\r\n"
                                  << "DB"
                                  << "k"
                                  << "1";
  QTest::newRow("lf endings") << QByteArray("[DB]\nk=1\n") << "DB"
                              << "k"
                              << "1";
  QTest::newRow("no final line end") << QByteArray("[DB]\r\nk=1") << "DB"
                                     << "k"
                                     << "1";
  // The section name is matched with its ASCII case folded, while the Chinese key is matched
  // exactly.
  QTest::newRow("chinese names exact")
      << Gbk(QStringLiteral("[ThisSoft]\r\n网站=www\r\n")) << "thissoft" << QStringLiteral("网站") << "www";
  // Only ASCII letters are folded; full-width letters must match exactly.
  QTest::newRow("full-width letters not folded")
      << Gbk(QStringLiteral("[ＤＢ]\r\nk=1\r\n")) << QStringLiteral("ｄｂ") << "k"
      << "<default>";
  // A line whose bytes are not valid GBK is skipped and reading goes on, so the second k supplies
  // the value.
  QTest::newRow("undecodable line skipped") << db + "k=\xFF\xFF\r\nk=2\r\n"
                                            << "DB"
                                            << "k"
                                            << "2";
  // An undecodable header still ends [DB], so the k after it lies outside every section that can
  // be read.
  QTest::newRow("undecodable header ends section") << db + "[\xFF]\r\nk=2\r\n"
                                                   << "DB"
                                                   << "k"
                                                   << "<default>";
}

// A new IniFile is made for each row, so the read depends only on the bytes that Put wrote.
void TstIni::readRules() {
  QFETCH(QByteArray, file);
  QFETCH(QString, section);
  QFETCH(QString, key);
  QFETCH(QString, expected);
  Put(file);
  QCOMPARE(IniFile(Path()).ReadString(section, key, QStringLiteral("<default>")), expected);
}

// Integers are read with default -1 and booleans with default true, so -1 marks a value that was
// rejected.
void TstIni::readNumbers_data() {
  QTest::addColumn<QByteArray>("value");
  QTest::addColumn<int>("integer");   // with default -1
  QTest::addColumn<bool>("boolean");  // with default true
  QTest::newRow("zero") << QByteArray("0") << 0 << false;
  QTest::newRow("one") << QByteArray("1") << 1 << true;
  // Blanks around the number are trimmed, so " 12 " reads as 12; any integer other than 0 reads as
  // true.
  QTest::newRow("other number") << QByteArray(" 12 ") << 12 << true;
  // A 0x prefix is read as hexadecimal: 1A is 16 + 10 = 26.
  QTest::newRow("hex") << QByteArray("0x1A") << 26 << true;
  // Empty text, words and decimals are not integers, so both readers return their defaults; the
  // rows show that the boolean follows the integer parse, and only a value that parses as 0 gives
  // false.
  QTest::newRow("empty") << QByteArray("") << -1 << true;
  QTest::newRow("text") << QByteArray("no") << -1 << true;
  QTest::newRow("decimal") << QByteArray("0.05") << -1 << true;
}

void TstIni::readNumbers() {
  QFETCH(QByteArray, value);
  QFETCH(int, integer);
  QFETCH(bool, boolean);
  Put("[DB]\r\nk=" + value + "\r\n");
  IniFile ini(Path());
  QCOMPARE(ini.ReadInteger(QStringLiteral("DB"), QStringLiteral("k"), -1), integer);
  QCOMPARE(ini.ReadBool(QStringLiteral("DB"), QStringLiteral("k"), true), boolean);
}

// Each row gives the file before one WriteString call and the exact bytes expected after it; the
// busy file has comments, a line without '=', a blank line and bytes that are not valid GBK, to
// show that an edit changes only what it has to.
void TstIni::writeEdits_data() {
  QTest::addColumn<QByteArray>("before");
  QTest::addColumn<QString>("section");
  QTest::addColumn<QString>("key");
  QTest::addColumn<QString>("value");
  QTest::addColumn<QByteArray>("after");
  const QByteArray busy =
      "; station settings\r\n"
      "[DB]\r\n"
      "  ServerName = old  \r\n"
      "; the engine\r\n"
      "dbtype=1\r\n"
      "odd line\r\n"
      "\r\n"
      "[X]\r\n"
      "bad=\xFF\xFF\r\n";
  // Only the value part of the line is replaced: the indentation, the key's own spelling and the "
  // = " stay, and the old trailing blanks are gone.
  QTest::newRow("replace keeps key spelling and other lines")
      << busy << "db"
      << "servername"
      << "new"
      << QByteArray(
             "; station settings\r\n[DB]\r\n  ServerName = new\r\n; the engine\r\ndbtype=1\r\nodd line\r\n"
             "\r\n[X]\r\nbad=\xFF\xFF\r\n");
  // The new key is inserted after dbtype=1, the last key line of [DB], and before "odd line" and
  // the blank line, which are not keys.
  QTest::newRow("new key after the last key of its section")
      << busy << "DB"
      << "path"
      << "C:\\a"
      << QByteArray(
             "; station settings\r\n[DB]\r\n  ServerName = old  \r\n; the engine\r\ndbtype=1\r\n"
             "path=C:\\a\r\nodd line\r\n\r\n[X]\r\nbad=\xFF\xFF\r\n");
  // The file ends with a line end, so one blank line is added and then the new header and key.
  QTest::newRow("new section at the end") << busy << "pdfile"
                                          << "maxfilesize"
                                          << "120" << busy + "\r\n[pdfile]\r\nmaxfilesize=120\r\n";
  // A null "before" means writeEdits writes no file, so the write creates one with no leading
  // blank line.
  QTest::newRow("empty file") << QByteArray() << "DB"
                              << "k"
                              << "v" << QByteArray("[DB]\r\nk=v\r\n");
  // The new key goes directly after the header when the section has no keys, ahead of the comment
  // line.
  QTest::newRow("section without keys") << QByteArray("[DB]\r\n; nothing yet\r\n[Y]\r\n") << "DB"
                                        << "k"
                                        << "v" << QByteArray("[DB]\r\nk=v\r\n; nothing yet\r\n[Y]\r\n");
  // New lines use LF when the file already uses LF.
  QTest::newRow("lf file stays lf") << QByteArray("[DB]\nk=1\n") << "DB"
                                    << "j"
                                    << "2" << QByteArray("[DB]\nk=1\nj=2\n");
  // A last line without an ending gets CRLF before the new key is added.
  QTest::newRow("last line without ending") << QByteArray("[DB]\r\nk=1") << "DB"
                                            << "j"
                                            << "2" << QByteArray("[DB]\r\nk=1\r\nj=2\r\n");
  QTest::newRow("last line ending in a lone CR") << QByteArray("[DB]\r\nk=1\r") << "DB"
                                                << "j"
                                                << "2" << QByteArray("[DB]\r\nk=1\r\nj=2\r\n");
  // The trailing lone CR becomes CRLF, and no blank line is added before [S]; an empty value is
  // written as "k=".
  QTest::newRow("new section after a lone CR") << QByteArray("\r\r") << "S"
                                               << "k"
                                               << "" << QByteArray("\r\r\n[S]\r\nk=\r\n");
  // When only the value changes, the last line keeps its lack of an ending.
  QTest::newRow("replace on last line without ending") << QByteArray("[DB]\r\nk=1") << "DB"
                                                       << "k"
                                                       << "22" << QByteArray("[DB]\r\nk=22");
  // The file already ends in a blank line, so no second blank line is added before [Y].
  QTest::newRow("blank last line not doubled") << QByteArray("[DB]\r\nk=1\r\n\r\n") << "Y"
                                               << "j"
                                               << "2" << QByteArray("[DB]\r\nk=1\r\n\r\n[Y]\r\nj=2\r\n");
  QTest::newRow("quoted value replaced") << QByteArray("[DB]\r\nk=\"a\"\r\n") << "DB"
                                         << "k"
                                         << "b" << QByteArray("[DB]\r\nk=b\r\n");
  // Blanks at either end would be trimmed on reading, so the value is written inside double
  // quotes; reading removes the quotes and gives back " a\t".
  QTest::newRow("outer blanks kept in quotes") << QByteArray("[DB]\r\nk=1\r\n") << "DB"
                                              << "k"
                                              << " a\t" << QByteArray("[DB]\r\nk=\" a\t\"\r\n");
  // A value that starts and ends with the same quote mark is wrapped in double quotes, so that
  // reading removes only the outer pair.
  QTest::newRow("enclosing quotes kept") << QByteArray() << "DB"
                                         << "k"
                                         << "'x'" << QByteArray("[DB]\r\nk=\"'x'\"\r\n");
  QTest::newRow("quoted text kept") << QByteArray() << "DB"
                                    << "k"
                                    << "\"x\"" << QByteArray("[DB]\r\nk=\"\"x\"\"\r\n");
  // Quotes that do not enclose the whole value are written as they are, because reading leaves
  // them alone.
  QTest::newRow("inner quotes as they are") << QByteArray() << "DB"
                                            << "k"
                                            << "a \"b\"" << QByteArray("[DB]\r\nk=a \"b\"\r\n");
  // The header "[a]b]" gives the name "a]b", so the name runs up to the last ']' on the line.
  QTest::newRow("bracket in section name") << QByteArray("[a]b]\r\nk=1\r\n") << "a]b"
                                           << "j"
                                           << "2" << QByteArray("[a]b]\r\nk=1\r\nj=2\r\n");
  QTest::newRow("new section with bracket") << QByteArray() << "x]y"
                                            << "k"
                                            << "1" << QByteArray("[x]y]\r\nk=1\r\n");
  QTest::newRow("chinese key found") << Gbk(QStringLiteral("[ThisSoft]\r\n传真=1\r\n")) << "ThisSoft"
                                     << QStringLiteral("传真") << QStringLiteral("二")
                                     << Gbk(QStringLiteral("[ThisSoft]\r\n传真=二\r\n"));
  // Edits go to the first of the sections that share a name; the later [a] keeps k=2.
  QTest::newRow("first of duplicate sections") << QByteArray("[A]\r\nk=1\r\n[a]\r\nk=2\r\n") << "A"
                                               << "k"
                                               << "3" << QByteArray("[A]\r\nk=3\r\n[a]\r\nk=2\r\n");
}

// Besides the exact bytes, reading the key back must give the value that was written, which checks
// the quoting rows in both directions.
void TstIni::writeEdits() {
  QFETCH(QByteArray, before);
  QFETCH(QString, section);
  QFETCH(QString, key);
  QFETCH(QString, value);
  QFETCH(QByteArray, after);
  if (!before.isNull()) Put(before);
  IniFile ini(Path());
  QVERIFY(ini.WriteString(section, key, value));
  QCOMPARE(Get(), after);
  QCOMPARE(ini.ReadString(section, key, QStringLiteral("<default>")), value);
}

// Each row is a write that must be refused before any file is touched.
void TstIni::failedWriteLeavesFileAlone_data() {
  QTest::addColumn<QString>("section");
  QTest::addColumn<QString>("key");
  QTest::addColumn<QString>("value");
  QTest::newRow("value not in gbk") << "DB"
                                    << "k" << QStringLiteral("a😀");
  QTest::newRow("key not in gbk") << "DB" << QStringLiteral("😀") << "1";
  // A line break would let the value add its own key line, here "b=c".
  QTest::newRow("line break in value") << "DB"
                                       << "k"
                                       << "a\r\nb=c";
  // An '=' in the key would end the key early when the line is read back.
  QTest::newRow("equals in key") << "DB"
                                 << "a=b"
                                 << "1";
  QTest::newRow("empty key") << "DB"
                             << ""
                             << "1";
  // A section name made only of blanks is empty after trimming.
  QTest::newRow("empty section") << " "
                                 << "k"
                                 << "1";
}

// A refused write must leave an existing file unchanged, must not create a missing file, and must
// fail for a path whose directory does not exist.
void TstIni::failedWriteLeavesFileAlone() {
  QFETCH(QString, section);
  QFETCH(QString, key);
  QFETCH(QString, value);
  const QByteArray before = "[DB]\r\nk=1\r\n";
  Put(before);
  IniFile ini(Path());
  QVERIFY(!ini.WriteString(section, key, value));
  QCOMPARE(Get(), before);

  QFile::remove(Path());
  QVERIFY(!ini.WriteString(section, key, value));
  QVERIFY(!QFile::exists(Path()));

  IniFile nowhere(dir_->filePath(QStringLiteral("missing/LocPara.ini")));
  QVERIFY(!nowhere.WriteString(QStringLiteral("DB"), QStringLiteral("k"), QStringLiteral("1")));
}

// Two objects on the same path keep no cached content: each call reads the file as it is at that
// moment.
void TstIni::everyCallReadsTheFile() {
  IniFile a(Path());
  IniFile b(Path());
  QCOMPARE(b.ReadString(QStringLiteral("DB"), QStringLiteral("k"), QStringLiteral("none")),
           QStringLiteral("none"));
  QVERIFY(a.WriteInteger(QStringLiteral("DB"), QStringLiteral("k"), 5));
  QCOMPARE(b.ReadInteger(QStringLiteral("DB"), QStringLiteral("k"), 0), 5);
  Put("[DB]\r\nk=7\r\n");  // changed behind both objects' backs
  QCOMPARE(a.ReadInteger(QStringLiteral("DB"), QStringLiteral("k"), 0), 7);
  // Booleans are written as 1 and 0 and appended after the last key of [DB].
  QVERIFY(b.WriteBool(QStringLiteral("DB"), QStringLiteral("on"), true));
  QVERIFY(b.WriteBool(QStringLiteral("DB"), QStringLiteral("off"), false));
  QCOMPARE(Get(), QByteArray("[DB]\r\nk=7\r\non=1\r\noff=0\r\n"));
}

// A settings file whose name is as long as the system allows is written through a temporary
// file whose name fits as well.
void TstIni::longestFileName() {
  // With a UTF-8 file-name encoding, each of the 60 characters takes three bytes: 180 + 71 + 4 for
  // ".ini" = 255, the usual limit for one name.
  const QString path = dir_->filePath(QString(60, QChar(0x8BBE)) + QString(71, 'k') + ".ini");  // 255 bytes
  QCOMPARE(QFile::encodeName(QFileInfo(path).fileName()).size(), 255);
  IniFile ini(path);
  // If the write fails, ErrorString is printed with the failure.
  QVERIFY2(ini.WriteString(QStringLiteral("DB"), QStringLiteral("k"), QStringLiteral("v")), qPrintable(ini.ErrorString()));
  QCOMPARE(IniFile(path).ReadString(QStringLiteral("DB"), QStringLiteral("k"), QString()), QStringLiteral("v"));
  // A single entry shows that no temporary file is left beside the target.
  QCOMPARE(QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// The file has an orphan key before any header, a key repeated in different case, a comment, a
// section with only a note, and a later duplicate [db].
void TstIni::sectionsAndKeys() {
  Put("k0=orphan\r\n[DB]\r\nServerName=a\r\n;c=1\r\ndbtype=2\r\nservername=b\r\n[Empty]\r\n; only a note\r\n"
      "[db]\r\nextra=1\r\n[ThisSoft]\r\nSoftNo=3\r\n");
  IniFile ini(Path());
  // [Empty] is listed even though it has no keys, the orphan key adds no section, and the later
  // [db] is not listed again.
  QCOMPARE(ini.ReadSections(), (QStringList{"DB", "Empty", "ThisSoft"}));
  // Only the first [DB] is read; the repeated "servername" is not listed again, the comment is
  // left out, and "extra" in the later [db] is not listed.
  QCOMPARE(ini.ReadSection(QStringLiteral("db")), (QStringList{"ServerName", "dbtype"}));
  QCOMPARE(ini.ReadSection(QStringLiteral("none")), QStringList());
  QVERIFY(ini.SectionExists(QStringLiteral("thissoft")));
  QVERIFY(!ini.SectionExists(QStringLiteral("Empty")));  // no keys: it does not exist
  QVERIFY(!ini.SectionExists(QStringLiteral("none")));
  QVERIFY(ini.ValueExists(QStringLiteral("DB"), QStringLiteral("DBTYPE")));
  QVERIFY(!ini.ValueExists(QStringLiteral("DB"), QStringLiteral("c")));
  QVERIFY(!ini.ValueExists(QStringLiteral("DB"), QStringLiteral("extra")));  // in the later duplicate
}

// The file has a comment, another section and a blank line before [DB], and a second section named
// [db] later on, so the checks can see which lines an edit removes.
void TstIni::eraseAndDelete() {
  const QByteArray head = "; top\r\n[A]\r\nk=1\r\n\r\n";
  Put(head + "[DB]\r\n; note\r\nk=1\r\nj=2\r\n[B]\r\nk=3\r\n[db]\r\nx=1\r\n");
  IniFile ini(Path());
  // DeleteKey removes only the line of the first matching key in the first matching section; the
  // comment, [B] and the later [db] stay.
  QVERIFY(ini.DeleteKey(QStringLiteral("db"), QStringLiteral("K")));
  QCOMPARE(Get(), head + "[DB]\r\n; note\r\nj=2\r\n[B]\r\nk=3\r\n[db]\r\nx=1\r\n");
  // Deleting a key or section that does not exist still returns true and leaves the file as it
  // was.
  QVERIFY(ini.DeleteKey(QStringLiteral("DB"), QStringLiteral("missing")));
  QVERIFY(ini.DeleteKey(QStringLiteral("missing"), QStringLiteral("k")));
  // EraseSection removes every section of that name, with its header and every line up to the next
  // header: both [DB] and the later [db] are gone, while the blank line ending the head stays.
  QVERIFY(ini.EraseSection(QStringLiteral("Db")));
  QCOMPARE(Get(), head + "[B]\r\nk=3\r\n");
  QVERIFY(!ini.SectionExists(QStringLiteral("DB")));
  QVERIFY(ini.EraseSection(QStringLiteral("missing")));
  QCOMPARE(Get(), head + "[B]\r\nk=3\r\n");
}

// The hook counts each file read; returning false lets the read go ahead, as the kRead status
// shows.
void TstIni::loadReadsOnce() {
  Put("[DB]\r\nServerName=srv\r\ndbtype=1\r\n[ThisSoft]\r\nSoftNo=3\r\n");
  int reads = 0;
  SetFileReadFault([&](const QString&, QString*) {
    ++reads;
    return false;
  });
  // Load reads the file once into an IniSnapshot, which then answers every query below from memory
  // without the IniFile.
  const IniSnapshot ini = IniFile(Path()).Load();
  QCOMPARE(ini.Status(), IniLoadStatus::kRead);
  QCOMPARE(ini.ReadString(QStringLiteral("DB"), QStringLiteral("ServerName"), QString()), QStringLiteral("srv"));
  QCOMPARE(ini.ReadInteger(QStringLiteral("DB"), QStringLiteral("dbtype"), 0), 1);
  QCOMPARE(ini.ReadString(QStringLiteral("ThisSoft"), QStringLiteral("SoftNo"), QString()), QStringLiteral("3"));
  QVERIFY(ini.ValueExists(QStringLiteral("thissoft"), QStringLiteral("softno")));
  QCOMPARE(ini.ReadSections(), (QStringList{"DB", "ThisSoft"}));
  QCOMPARE(reads, 1);
  SetFileReadFault(nullptr);
}

// A batch reads the file once and saves once; an entry that cannot be written is left out and
// named in ErrorString, and the call returns false.
void TstIni::writeValuesInOneSave() {
  Put("; head\r\n[DB]\r\nk=1\r\n");
  const QByteArray lf = "a\nb";
  IniFile ini(Path());
  int reads = 0;
  SetFileReadFault([&](const QString&, QString*) {
    ++reads;
    return false;
  });
  // A key that cannot be written is skipped; the others are written all the same.
  QVERIFY(!ini.WriteValues({{"DB", "k", "2"}, {"DB", "bad", QString::fromLatin1(lf)}, {"New", "j", "3"}}));
  SetFileReadFault(nullptr);
  QCOMPARE(reads, 1);
  QVERIFY(ini.ErrorString().contains(QStringLiteral("bad")));
  QCOMPARE(Get(), QByteArray("; head\r\n[DB]\r\nk=2\r\n\r\n[New]\r\nj=3\r\n"));
  // A batch that writes everything clears ErrorString; j is replaced and j2 goes right after it.
  QVERIFY(ini.WriteValues({{"DB", "k", "2"}, {"New", "j", "4"}, {"New", "j2", "5"}}));
  QCOMPARE(ini.ErrorString(), QString());
  QCOMPARE(Get(), QByteArray("; head\r\n[DB]\r\nk=2\r\n\r\n[New]\r\nj=4\r\nj2=5\r\n"));
}

void TstIni::unreadableFileIsNeverWritten_data() {
  QTest::addColumn<Unreadable>("kind");
  QTest::newRow("read fails") << Unreadable::kReadFails;
  QTest::newRow("fifo") << Unreadable::kFifo;
  QTest::newRow("folder") << Unreadable::kFolder;
  QTest::newRow("too large") << Unreadable::kTooLarge;
  QTest::newRow("link to /dev/zero") << Unreadable::kDeviceLink;
}

// Each kind leaves something at Path that is not an ordinary, readable settings file; loading must
// report it, and no edit may change it.
void TstIni::unreadableFileIsNeverWritten() {
  QFETCH(Unreadable, kind);
  const QByteArray content = "[DB]\r\nServerName=srv\r\nwdcs=5\r\n[Login]\r\nAdminPassword=hash\r\n";
  const QByteArray name = QFile::encodeName(Path());
  switch (kind) {
    case Unreadable::kReadFails:
      Put(content);
      // Stands for a file without read permission or a process out of file handles; it
      // works for a test run as root too.
      SetFileReadFault([this](const QString& path, QString* error) {
        *error = QStringLiteral("Too many open files");
        // Returning true with an error message fails reads of this path only, while other paths
        // still read normally.
        return path == Path();
      });
      break;
    case Unreadable::kFifo:
      // Opening a FIFO for reading waits for a writer, so the file must be refused rather than
      // read.
      QCOMPARE(::mkfifo(name.constData(), 0600), 0);
      break;
    case Unreadable::kFolder:
      QVERIFY(QDir().mkdir(Path()));
      break;
    case Unreadable::kTooLarge: {
      Put(content);
      QFile f(Path());
      QVERIFY(f.resize(kMaxIniFileBytes + 1));  // sparse: costs no disk
      break;
    }
    case Unreadable::kDeviceLink:
      // Reading /dev/zero through the link would never reach an end.
      QVERIFY(QFile::link(QStringLiteral("/dev/zero"), Path()));
      break;
  }
  // Recorded so that after the failed edits the link, file kind and size can be shown unchanged.
  const QFileInfo before(Path());

  IniFile ini(Path());
  const IniSnapshot snapshot = ini.Load();
  QCOMPARE(snapshot.Status(), IniLoadStatus::kUnreadable);
  QVERIFY(snapshot.ErrorString().contains(Path()));
  // Read like a missing file: every key has its default.
  QCOMPARE(ini.ReadString(QStringLiteral("DB"), QStringLiteral("ServerName"), QStringLiteral("def")),
           QStringLiteral("def"));
  // A file that cannot be read looks like a missing one: no sections, and every key gives its
  // default.
  QCOMPARE(ini.ReadSections(), QStringList());

  // All four kinds of edit are refused, because writing would replace content that could not be
  // read.
  QVERIFY(!ini.WriteString(QStringLiteral("DB"), QStringLiteral("wdcs"), QStringLiteral("10")));
  QVERIFY(ini.ErrorString().contains(Path()));
  QVERIFY(!ini.WriteValues({{"DB", "wdcs", "10"}}));
  QVERIFY(!ini.DeleteKey(QStringLiteral("DB"), QStringLiteral("wdcs")));
  QVERIFY(!ini.EraseSection(QStringLiteral("DB")));

  // Removed before the checks; init also removes it for the next test.
  SetFileReadFault(nullptr);
  const QFileInfo after(Path());
  QCOMPARE(after.isSymLink(), before.isSymLink());
  QCOMPARE(after.isFile(), before.isFile());
  QCOMPARE(after.size(), before.size());
  if (kind == Unreadable::kReadFails) QCOMPARE(Get(), content);
  // Only the original entry remains, so no temporary file was left behind.
  QCOMPARE(QDir(dir_->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
           QStringList{QStringLiteral("LocPara.ini")});
}

void TstIni::undecodableLinesAreReported() {
  Put("[DB]\r\nk=1\r\n");
  QVERIFY(IniFile(Path()).Load().FullyDecoded());
  // The stray byte makes the header line undecodable, so [Login] is not seen and AdminPassword
  // belongs to no section that can be read.
  Put("[Login]\xFF\r\nAdminPassword=hash\r\n");
  const IniSnapshot ini = IniFile(Path()).Load();
  QCOMPARE(ini.Status(), IniLoadStatus::kRead);
  QVERIFY(!ini.FullyDecoded());
  QVERIFY(!ini.ValueExists(QStringLiteral("Login"), QStringLiteral("AdminPassword")));
  // Writing keeps the line byte for byte.
  IniFile(Path()).WriteString(QStringLiteral("DB"), QStringLiteral("k"), QStringLiteral("1"));
  QVERIFY(Get().startsWith("[Login]\xFF\r\nAdminPassword=hash\r\n"));
  // The file does not begin with the UTF-8 byte-order mark, so the check reports false.
  QVERIFY(!IniFile(Path()).Load().StartsWithUtf8Mark());
  // UTF-8's byte-order mark decodes as GBK: only the mark tells such a file.
  Put("\xEF\xBB\xBF[DB]\r\nk=1\r\n");
  QVERIFY(IniFile(Path()).Load().FullyDecoded());
  QVERIFY(IniFile(Path()).Load().StartsWithUtf8Mark());
}

// A fixed umask of 022 makes the expected modes definite; the previous value is put back at the
// end.
void TstIni::fileModes() {
  const mode_t umaskNow = ::umask(022);
  // A new file made for secrets is the owner's alone; another gets the usual mode.
  IniFile secret(Path(), IniNewFileMode::kOwnerOnly);
  QVERIFY(secret.WriteString(QStringLiteral("Login"), QStringLiteral("AdminPassword"), QStringLiteral("h")));
  // kOwnerOnly gives a new file 0600, while the default gives 0666 with the 022 umask removed,
  // which is 0644.
  QCOMPARE(Mode(Path()), 0600);
  const QString shared = dir_->filePath(QStringLiteral("ConfigFile.ini"));
  QVERIFY(IniFile(shared).WriteString(QStringLiteral("SysSet"), QStringLiteral("Decimal"), QStringLiteral("2")));
  QCOMPARE(Mode(shared), 0644);

  // An existing file keeps its mode through the replacing write, whichever the object.
  QVERIFY(QFile::setPermissions(Path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
  QVERIFY(IniFile(Path()).WriteString(QStringLiteral("DB"), QStringLiteral("k"), QStringLiteral("1")));
  QCOMPARE(Mode(Path()), 0640);
  QVERIFY(IniFile(shared, IniNewFileMode::kOwnerOnly)
              .WriteString(QStringLiteral("SysSet"), QStringLiteral("Decimal"), QStringLiteral("3")));
  QCOMPARE(Mode(shared), 0644);

  // Through a symbolic link the target is written and the link stays.
  const QString link = dir_->filePath(QStringLiteral("kjsz.ini"));
  // The write replaces the target's content and keeps its mode, while the link itself is left in
  // place.
  QVERIFY(QFile::link(shared, link));
  QVERIFY(IniFile(link).WriteString(QStringLiteral("SysSet"), QStringLiteral("Decimal"), QStringLiteral("4")));
  QVERIFY(QFileInfo(link).isSymLink());
  QCOMPARE(IniFile(shared).ReadInteger(QStringLiteral("SysSet"), QStringLiteral("Decimal"), 0), 4);
  QCOMPARE(Mode(shared), 0644);
  ::umask(umaskNow);
}

// One document read, edited and read again: the reads find sections added, erased and
// repeated (the first of a name counts) as the edits left them.
void TstIni::documentReadsFollowEdits() {
  // "B" finds the first [b] and reads 1, not the 3 in the later [B]; "K" shows that keys match
  // without regard to case too.
  IniDocument doc = IniDocument::Parse("[b]\r\nk=1\r\n[a]\r\nk=2\r\n[B]\r\nk=3\r\n");
  QCOMPARE(doc.Value("B", "k"), QStringLiteral("1"));
  QCOMPARE(doc.Value("a", "K"), QStringLiteral("2"));
  bool found = true;
  // The out-parameter turns false for a missing key, so an empty return can be told apart from an
  // empty value.
  doc.Value("c", "k", &found);
  QVERIFY(!found);
  QVERIFY(doc.SetValue("c", "k", "4"));
  QCOMPARE(doc.Value("C", "k"), QStringLiteral("4"));
  // If only the first [b] were erased, [B] would still give k=3; "not found" shows that every
  // section of the name is removed.
  QVERIFY(doc.EraseSection("b"));
  doc.Value("b", "k", &found);
  QVERIFY(!found);
  QCOMPARE(doc.Value("c", "k"), QStringLiteral("4"));
  // After the key is deleted, SetValue adds it back into the [a] that still exists.
  QVERIFY(doc.DeleteKey("a", "k"));
  doc.Value("a", "k", &found);
  QVERIFY(!found);
  QVERIFY(doc.SetValue("a", "k", "5"));
  QCOMPARE(doc.Value("a", "k"), QStringLiteral("5"));
}

// Builds the test runner's main on QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TstIni)
#include "tst_ini.moc"
