// The string cipher (site-keyed, deterministic, reversible) and the operator password hashes.
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <thread>
#include <vector>

#include <sys/stat.h>

#include "platform/cipher/PasswordHash.h"
#include "platform/cipher/StringCipher.h"
#include "platform/shell/ProgramDir.h"
#include "platform/shell/RegularFile.h"

namespace {
// An INI value on one line that no INI reader trims, splits or takes as a comment.
const QRegularExpression kIniSafe(QStringLiteral("^v1:[A-Za-z0-9_-]+$"));

// Gives the site key's path inside a folder; keyFileCreatedPrivate checks that SiteKeyPath() gives
// the same path once that folder is the program folder.
QString KeyFile(const QTemporaryDir& dir) { return dir.filePath(QStringLiteral("morvane.key")); }

// stored with the character at i replaced by another character of the same alphabet.
QString Altered(QString stored, int i) {
  // Puts 'B' where the character is 'A' and 'A' anywhere else, so the character always changes but
  // stays inside the kIniSafe alphabet. Any failure then comes from the cipher's own check, not
  // from the form of the text.
  stored[i] = stored[i] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
  return stored;
}
}  // namespace

// Each test starts in m_site with a site key in place. Tests that move the program folder
// elsewhere need no cleanup, because init moves it back.
class TstCipher : public QObject {
  Q_OBJECT

 private slots:
  // Runs before every test row. Because it calls CreateSiteKey on the same m_site each time and
  // verifies it, CreateSiteKey must succeed when a good key is already there. Clearing the read
  // fault keeps a hook set by keyFileUnusable from reaching later tests.
  void init() {
    QVERIFY(m_site.isValid());
    SetProgramDir(m_site.path());
    SetFileReadFault(nullptr);
    QString error;
    QVERIFY2(CreateSiteKey(&error), qPrintable(error));
  }
  void cleanupTestCase() { SetProgramDir(QString()); }

  void roundTrip_data();
  void roundTrip();
  void emptyStaysEmpty();
  void keyFileCreatedPrivate();
  void cipherNeverCreatesAKey();
  void copiedKeyFileGivesSameForms();
  void otherSiteKey();
  void undecryptable_data();
  void undecryptable();
  void keyFileUnusable_data();
  void keyFileUnusable();
  void racingCreatorsAgreeOnOneKey();

  void verify_data();
  void verify();
  void malformedHash_data();
  void malformedHash();
  void saltAndIterations();

 private:
  // Lives for the whole test case, so the key created by the first init is the one every later
  // init finds again.
  QTemporaryDir m_site;
};

void TstCipher::roundTrip_data() {
  QTest::addColumn<QString>("plain");
  QTest::newRow("ascii") << QStringLiteral("sa123");
  QTest::newRow("one char") << QStringLiteral("x");
  QTest::newRow("chinese") << QStringLiteral("司磅员密码");
  QTest::newRow("quotes") << QStringLiteral("it's \"quoted\"");
  QTest::newRow("ini specials") << QStringLiteral("a;b=c#d[e]\\f");
  QTest::newRow("spaces at ends") << QStringLiteral("  pw  ");
  QTest::newRow("line breaks") << QStringLiteral("a\r\nb\tc");
  QTest::newRow("embedded nul") << QString(QStringLiteral("a%1b")).arg(QChar(0));
  // "密码x=;'" is six characters, so this row is 12000 characters of mixed scripts and INI specials.
  QTest::newRow("long") << QStringLiteral("密码x=;'").repeated(2000);
}

void TstCipher::roundTrip() {
  QFETCH(QString, plain);
  const QString stored = EncryStrDES(plain);
  // Only the first 80 characters go into the failure message, so the long row stays readable.
  QVERIFY2(kIniSafe.match(stored).hasMatch(), qPrintable(stored.left(80)));
  QCOMPARE(DecryStrDES(stored), plain);
  // Encryption is deterministic: the same text under the same key gives the same stored form each
  // time.
  QCOMPARE(EncryStrDES(plain), stored);
  ForgetSiteKey();  // read again from the key file: still the same form
  QCOMPARE(EncryStrDES(plain), stored);
  QCOMPARE(DecryStrDES(stored), plain);
}

void TstCipher::emptyStaysEmpty() {
  QCOMPARE(EncryStrDES(QString()), QString());
  QCOMPARE(DecryStrDES(QString()), QString());
  // Whitespace-only stored text decrypts to empty instead of failing.
  QCOMPARE(DecryStrDES(QStringLiteral("   ")), QString());
}

void TstCipher::keyFileCreatedPrivate() {
  QTemporaryDir fresh;
  SetProgramDir(fresh.path());
  QVERIFY(!QFile::exists(KeyFile(fresh)));
  QCOMPARE(SiteKeyPath(), KeyFile(fresh));
  QString error;
  QVERIFY2(CreateSiteKey(&error), qPrintable(error));
  QVERIFY(SiteKeyAvailable());
  bool ok = false;
  QVERIFY(!EncryStrDES(QStringLiteral("pw"), &ok).isEmpty());
  QVERIFY(ok);
  struct stat st {};
  QCOMPARE(::stat(QFile::encodeName(KeyFile(fresh)).constData(), &st), 0);
  // Only the owner may read or write the key file: permission bits 0600.
  QCOMPARE(int(st.st_mode & 0777), 0600);
  // Hidden is included so that a leftover dot-named temporary file would also be counted.
  QCOMPARE(QDir(fresh.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);  // no temp left
}

void TstCipher::cipherNeverCreatesAKey() {
  // A stored password of the site; the station has lost its copy of the key.
  const QString stored = EncryStrDES(QStringLiteral("pw"));
  QTemporaryDir station;
  SetProgramDir(station.path());
  QString error;
  // With no key file the state is kMissing, and the error names the path that was looked for.
  QCOMPARE(SiteKeyState(&error), SiteKeyStatus::kMissing);
  QVERIFY(error.contains(KeyFile(station)));
  bool ok = true;
  QCOMPARE(DecryStrDES(stored, &ok), QString());
  QVERIFY(!ok);
  ok = true;
  QCOMPARE(EncryStrDES(QStringLiteral("pw"), &ok), QString());
  QVERIFY(!ok);
  // Neither a failed encryption nor a failed decryption writes a key file.
  QVERIFY(!QFile::exists(KeyFile(station)));
  // Empty texts need no key.
  QCOMPARE(EncryStrDES(QString(), &ok), QString());
  QVERIFY(ok);
  QCOMPARE(DecryStrDES(QStringLiteral(" "), &ok), QString());
  QVERIFY(ok);

  // The site's key copied in: the same stored form reads again.
  QVERIFY(QFile::copy(KeyFile(m_site), KeyFile(station)));
  QCOMPARE(DecryStrDES(stored, &ok), QStringLiteral("pw"));
  QVERIFY(ok);
}

// The stored form depends only on the key file's content, not on the folder it sits in.
void TstCipher::copiedKeyFileGivesSameForms() {
  const QString plain = QStringLiteral("司磅 pw");
  const QString stored = EncryStrDES(plain);
  QTemporaryDir otherStation;
  QVERIFY(QFile::copy(KeyFile(m_site), KeyFile(otherStation)));
  SetProgramDir(otherStation.path());
  QCOMPARE(EncryStrDES(plain), stored);
  QCOMPARE(DecryStrDES(stored), plain);
}

void TstCipher::otherSiteKey() {
  const QString plain = QStringLiteral("secret");
  const QString stored = EncryStrDES(plain);
  QTemporaryDir otherSite;
  SetProgramDir(otherSite.path());
  QVERIFY(CreateSiteKey());
  // A key made for another site gives another form for the same text, and that site cannot read
  // m_site's form.
  QVERIFY(EncryStrDES(plain) != stored);
  bool ok = true;
  QCOMPARE(DecryStrDES(stored, &ok), QString());
  QVERIFY(!ok);
  SetProgramDir(m_site.path());  // the cache follows the folder back
  QCOMPARE(DecryStrDES(stored), plain);
}

void TstCipher::undecryptable_data() {
  QTest::addColumn<QString>("stored");
  const QString good = EncryStrDES(QStringLiteral("secret password"));
  QTest::newRow("legacy plain text") << QStringLiteral("secret password");
  QTest::newRow("prefix only") << QStringLiteral("v1:");
  // Keeps the body of a good form and changes only its version prefix.
  QTest::newRow("other version") << QStringLiteral("v2:") + good.mid(3);
  // Index 5 lies in the 22 characters after "v1:" that the "tag only" row keeps.
  QTest::newRow("tag altered") << Altered(good, 5);
  QTest::newRow("body altered") << Altered(good, good.size() - 2);
  QTest::newRow("truncated") << good.left(good.size() - 1);
  QTest::newRow("tag only") << good.left(3 + 22);
  QTest::newRow("appended") << good + QLatin1Char('A');
  // '=' padding is outside the stored alphabet, even though it is valid base64.
  QTest::newRow("padded") << good + QLatin1Char('=');
  QTest::newRow("not base64") << QStringLiteral("v1:abc$def");
  QTest::newRow("not latin") << QStringLiteral("v1:司磅员");
}

void TstCipher::undecryptable() {
  QFETCH(QString, stored);
  bool ok = true;
  QCOMPARE(DecryStrDES(stored, &ok), QString());
  QVERIFY(!ok);
}

// The ways a key file can be unusable; keyFileUnusable builds each one in a fresh folder.
enum class KeyFileKind { kContent, kFolderIsFile, kKeyIsFolder, kFifo, kReadFails };

void TstCipher::keyFileUnusable_data() {
  QTest::addColumn<KeyFileKind>("kind");
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<SiteKeyStatus>("status");
  QTest::newRow("garbage") << KeyFileKind::kContent << QByteArray("not a key\n") << SiteKeyStatus::kMalformed;
  // 32 bytes encode as valid base64 but are still refused as the wrong size.
  QTest::newRow("short key") << KeyFileKind::kContent << QByteArray(32, 'k').toBase64() << SiteKeyStatus::kMalformed;
  QTest::newRow("empty file") << KeyFileKind::kContent << QByteArray() << SiteKeyStatus::kMalformed;
  // 4096 'A' characters are valid base64 text; the size alone must make this row malformed.
  QTest::newRow("too large") << KeyFileKind::kContent << QByteArray(4096, 'A') << SiteKeyStatus::kMalformed;
  // If the program folder is a plain file, no key file can exist under it, so the key counts as
  // missing rather than unreadable.
  QTest::newRow("folder cannot hold files") << KeyFileKind::kFolderIsFile << QByteArray() << SiteKeyStatus::kMissing;
  QTest::newRow("key file is a folder") << KeyFileKind::kKeyIsFolder << QByteArray() << SiteKeyStatus::kUnreadable;
  QTest::newRow("key file is a fifo") << KeyFileKind::kFifo << QByteArray() << SiteKeyStatus::kUnreadable;
  // Stands for a key file without read permission, also for a test run as root.
  QTest::newRow("read fails") << KeyFileKind::kReadFails << QByteArray(64, 'k').toBase64()
                              << SiteKeyStatus::kUnreadable;
}

void TstCipher::keyFileUnusable() {
  QFETCH(KeyFileKind, kind);
  QFETCH(QByteArray, content);
  QFETCH(SiteKeyStatus, status);
  QTemporaryDir dir;
  QString folder = dir.path();
  const QString key = KeyFile(dir);
  switch (kind) {
    case KeyFileKind::kContent:
    // The read-fails row writes a plausible key, so only the injected fault makes it unusable.
    case KeyFileKind::kReadFails: {
      QFile f(key);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(content);
      break;
    }
    case KeyFileKind::kFolderIsFile: {  // works even as root, unlike a read-only folder
      QFile f(dir.filePath(QStringLiteral("plain-file")));
      QVERIFY(f.open(QIODevice::WriteOnly));
      // The program folder becomes a regular file, so the key path lies beneath a file.
      folder = f.fileName();
      break;
    }
    case KeyFileKind::kKeyIsFolder:
      QVERIFY(QDir().mkdir(key));
      break;
    case KeyFileKind::kFifo:
      QCOMPARE(::mkfifo(QFile::encodeName(key).constData(), 0600), 0);
      break;
  }
  if (kind == KeyFileKind::kReadFails) {
    // The hook fails reads of the key path only, with the error text it sets; every other path
    // reads normally.
    SetFileReadFault([key](const QString& path, QString* error) {
      *error = QStringLiteral("Permission denied");
      return path == key;
    });
  }
  // The folder is set only after the key file is built, so the first look at the key sees the
  // damaged state.
  SetProgramDir(folder);

  QString error;
  QCOMPARE(SiteKeyState(&error), status);
  // Every status's error names the key file.
  QVERIFY(error.contains(QStringLiteral("morvane.key")));
  QVERIFY(!SiteKeyAvailable());
  bool ok = true;
  QCOMPARE(EncryStrDES(QStringLiteral("pw"), &ok), QString());
  QVERIFY(!ok);
  // A stored form with a well-formed prefix and alphabet still decrypts to empty without a usable
  // key.
  QCOMPARE(DecryStrDES(QStringLiteral("v1:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA")), QString());
  // A damaged site key is reported, never replaced by a new one.
  QVERIFY(!CreateSiteKey(&error));
  QVERIFY(!error.isEmpty());
  // The fault is cleared first, so the check below reads the file's real bytes and shows they were
  // left unchanged.
  SetFileReadFault(nullptr);
  if (kind == KeyFileKind::kContent || kind == KeyFileKind::kReadFails) {
    QFile f(key);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), content);
  }
  if (kind == KeyFileKind::kKeyIsFolder) QVERIFY(QFileInfo(key).isDir());
  if (kind == KeyFileKind::kFifo) QVERIFY(!QFileInfo(key).isFile() && QFileInfo::exists(key));
}

void TstCipher::racingCreatorsAgreeOnOneKey() {
  // Threads race on the file system just as processes do: every creator must end up with the
  // winner's key, not its own.
  for (int round = 0; round < 20; ++round) {
    QTemporaryDir dir;
    const QString path = KeyFile(dir);
    // Eight creators per round over twenty rounds raise the chance that two of them collide inside
    // the create step.
    constexpr int kThreads = 8;
    std::vector<QByteArray> keys(kThreads);
    std::vector<int> ok(kThreads, 0);
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        // A spin barrier: no thread starts creating until all eight have started, so their calls
        // overlap.
        ++ready;
        while (ready.load() < kThreads) std::this_thread::yield();
        QString error;
        ok[t] = site_key_internal::ReadOrCreateKeyFile(path, &keys[t], &error);
      });
    }
    for (auto& th : threads) th.join();
    for (int t = 0; t < kThreads; ++t) {
      QVERIFY(ok[t]);
      // Every thread must read back the full key length, not a partly written file.
      QCOMPARE(keys[t].size(), site_key_internal::kSiteKeyBytes);
      QCOMPARE(keys[t], keys[0]);
    }
    // One file remains, with no leftover temporary files from the losing creators.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
  }
}

// ---- operator password hashes ----

void TstCipher::verify_data() {
  QTest::addColumn<QString>("password");
  QTest::addColumn<QString>("attempt");
  QTest::addColumn<bool>("accepted");
  QTest::newRow("right") << QStringLiteral("admin123") << QStringLiteral("admin123") << true;
  QTest::newRow("wrong") << QStringLiteral("admin123") << QStringLiteral("admin124") << false;
  QTest::newRow("case differs") << QStringLiteral("Admin") << QStringLiteral("admin") << false;
  QTest::newRow("empty attempt") << QStringLiteral("admin") << QString() << false;
  // A hash of the empty password accepts only an empty attempt; the next row refuses "x".
  QTest::newRow("empty password") << QString() << QString() << true;
  QTest::newRow("empty password, typed") << QString() << QStringLiteral("x") << false;
  QTest::newRow("chinese") << QStringLiteral("司磅员") << QStringLiteral("司磅员") << true;
  QTest::newRow("chinese wrong") << QStringLiteral("司磅员") << QStringLiteral("司磅") << false;
}

void TstCipher::verify() {
  QFETCH(QString, password);
  QFETCH(QString, attempt);
  QFETCH(bool, accepted);
  // 1000 iterations keep each row fast; the stored count is read back from the hash by
  // VerifyPassword.
  QCOMPARE(VerifyPassword(attempt, HashPassword(password, 1000)), accepted);
}

void TstCipher::malformedHash_data() {
  QTest::addColumn<QString>("stored");
  // Built from a good hash of "pw", so only the damage makes it fail.
  const QString good = HashPassword(QStringLiteral("pw"), 1000);
  // The good hash splits on '$' into four parts: scheme, iteration count, salt and hash. Each row
  // below damages one part.
  const QStringList p = good.split(QLatin1Char('$'));
  QVERIFY(VerifyPassword(QStringLiteral("pw"), good));
  auto with = [&](int i, const QString& v) {
    QStringList q = p;
    q[i] = v;
    return q.join(QLatin1Char('$'));
  };
  QTest::newRow("empty") << QString();
  QTest::newRow("plain text") << QStringLiteral("pw");
  QTest::newRow("cipher form") << EncryStrDES(QStringLiteral("pw"));
  QTest::newRow("other scheme") << with(0, QStringLiteral("pbkdf2-sha1"));
  QTest::newRow("zero iterations") << with(1, QStringLiteral("0"));
  QTest::newRow("negative iterations") << with(1, QStringLiteral("-1000"));
  // A leading space in the count is refused, not trimmed.
  QTest::newRow("padded iterations") << with(1, QStringLiteral(" 1000"));
  // A count beyond the range of a 32-bit integer must be refused.
  QTest::newRow("huge iterations") << with(1, QStringLiteral("999999999999"));
  QTest::newRow("empty salt") << with(2, QString());
  QTest::newRow("salt not base64") << with(2, QStringLiteral("@@@@"));
  // 16 bytes is a valid base64 value, but too short to be accepted as the hash.
  QTest::newRow("hash too short") << with(3, QString::fromLatin1(QByteArray(16, 'h').toBase64()));
  QTest::newRow("missing part") << p.mid(0, 3).join(QLatin1Char('$'));
  // A fifth part makes the hash malformed, even though the first four parts are intact.
  QTest::newRow("extra part") << good + QStringLiteral("$x");
}

void TstCipher::malformedHash() {
  QFETCH(QString, stored);
  QVERIFY(!VerifyPassword(QStringLiteral("pw"), stored));
}

void TstCipher::saltAndIterations() {
  const QString a = HashPassword(QStringLiteral("pw"), 1000);
  const QString b = HashPassword(QStringLiteral("pw"), 1000);
  // Hashes of the same password differ because each one gets its own salt.
  QVERIFY(a != b);
  QVERIFY(VerifyPassword(QStringLiteral("pw"), a) && VerifyPassword(QStringLiteral("pw"), b));

  QVERIFY(a.startsWith(QStringLiteral("pbkdf2-sha256$1000$")));
  // The stored count is the one used: another count gives another hash.
  QVERIFY(!VerifyPassword(QStringLiteral("pw"), QString(a).replace(QStringLiteral("$1000$"),
                                                                   QStringLiteral("$1001$"))));

  QVERIFY(kPasswordHashIterations >= 600000);
  QCOMPARE(PasswordHashIterations(), kPasswordHashIterations);
  const QString byDefault = HashPassword(QStringLiteral("pw"));
  QVERIFY(byDefault.startsWith(QStringLiteral("pbkdf2-sha256$%1$").arg(kPasswordHashIterations)));
  QVERIFY(VerifyPassword(QStringLiteral("pw"), byDefault));
  // The default hash holds no single quote, so it can stand between SQL quotes as it is.
  QVERIFY(!byDefault.contains(QLatin1Char('\'')));  // fits between SQL quotes unchanged

  // The seam for tests lowers the count of new hashes and goes back to the default.
  SetPasswordHashIterationsForTests(7);
  QVERIFY(HashPassword(QStringLiteral("pw")).startsWith(QStringLiteral("pbkdf2-sha256$7$")));
  // Zero restores the default count, as the next line checks.
  SetPasswordHashIterationsForTests(0);
  QCOMPARE(PasswordHashIterations(), kPasswordHashIterations);

  // A hash made with the earlier default still verifies.
  const QString older = HashPassword(QStringLiteral("pw"), 120000);
  QVERIFY(VerifyPassword(QStringLiteral("pw"), older));
}

// The tests need no window system, so they run without a GUI application.
QTEST_GUILESS_MAIN(TstCipher)
#include "tst_cipher.moc"
