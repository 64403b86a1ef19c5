// The registry stand-in: a key is a file in the program folder; open without create, create,
// values kept across writes, failures read as empty text and write nothing.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "platform/registry/Registry.h"
#include "platform/shell/ProgramDir.h"

class TstRegistry : public QObject {
  Q_OBJECT
  std::unique_ptr<QTemporaryDir> dir;
  const QString key = QStringLiteral("Software\\Microsoft\\bdh");

 private slots:
  void init() {
    dir = std::make_unique<QTemporaryDir>();
    SetProgramDir(dir->path());
  }
  void cleanup() {
    SetProgramDir(QString());
    dir.reset();
  }

  void openDoesNotCreate() {
    RegistryKey k;
    QVERIFY(!k.Open(key));
    QVERIFY(!QFile::exists(RegistryKey::FilePath(key)));
    RegistryRead status = RegistryRead::kValue;
    QCOMPARE(k.ReadString("key", &status), QString());
    QCOMPARE(status, RegistryRead::kFailed);
    QVERIFY(!k.WriteString("key", "0"));
  }

  void createWriteRead() {
    RegistryKey k;
    QVERIFY(k.Create(key));
    QCOMPARE(RegistryKey::FilePath(key), dir->path() + "/Software_Microsoft_bdh.reg");
    RegistryRead status = RegistryRead::kFailed;
    QCOMPARE(k.ReadString("key", &status), QString());
    QCOMPARE(status, RegistryRead::kNoValue);
    QVERIFY(k.WriteString("key", "0"));
    QVERIFY(k.WriteString("other", "甲 = 乙"));
    QVERIFY(k.WriteString("key", "20261213000001"));
    RegistryKey again;
    QVERIFY(again.Open(key));
    QCOMPARE(again.ReadString("key", &status), QString("20261213000001"));
    QCOMPARE(status, RegistryRead::kValue);
    QCOMPARE(again.ReadString("other"), QString("甲 = 乙"));
    // Create on an existing key opens it and keeps its values.
    QVERIFY(again.Create(key));
    QCOMPARE(again.ReadString("key"), QString("20261213000001"));
    // Nothing but the key's file is left in the folder (the temporary file was renamed).
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files), QStringList{"Software_Microsoft_bdh.reg"});
  }

  // A key that cannot be read (here a folder where its file belongs) reads as empty text,
  // cannot be created or written, and stays as it was.
  void unreadableKey() {
    QVERIFY(QDir(dir->path()).mkdir("Software_Microsoft_bdh.reg"));
    RegistryKey k;
    QVERIFY(!k.Open(key));
    QVERIFY(!k.Create(key));
    QVERIFY(!k.WriteString("key", "1"));
    QCOMPARE(k.ReadString("key"), QString());
  }

  void refusedNamesAndValues_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::newRow("path leaving the folder") << "..\\bdh" << "key" << "1";
    QTest::newRow("name with the joining character") << "Software\\a_b" << "key" << "1";
    QTest::newRow("empty path") << "" << "key" << "1";
    QTest::newRow("line break in a value") << "Software\\bdh" << "key" << "1\nkey=2";
    QTest::newRow("= in a name") << "Software\\bdh" << "a=b" << "1";
  }
  void refusedNamesAndValues() {
    QFETCH(QString, path);
    QFETCH(QString, name);
    QFETCH(QString, value);
    RegistryKey k;
    if (k.Create(path)) {
      QVERIFY(!k.WriteString(name, value));
      QCOMPARE(k.ReadString("key"), QString());
    } else {
      QVERIFY(RegistryKey::FilePath(path).isEmpty());
    }
    QVERIFY(QDir(dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size() <= 1);
  }
};

QTEST_MAIN(TstRegistry)
#include "tst_registry.moc"
