// The database form and the maintenance form on both engines: compaction refused while a
// connection of the program holds the file (the file unchanged byte for byte), compaction of
// a closed file (smaller, every row there, intact), the three steps close, compact and
// reconnect, failing compactions reported as failures, storing the path, and the backup and
// restore through the server's own tools.
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "app/DatabaseSetup.h"
#include "platform/db/Connection.h"
#include "platform/db/SqliteCompaction.h"
#include "platform/db/Query.h"
#include "platform/ini/IniFile.h"
#include "platform/shell/ProgramDir.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/ModalHost.h"
#include "shell/Database.h"
#include "shell/LocPara.h"
#include "shell/RestoreService.h"
#include "shell/SysDataBase.h"
#include "shell/UnitDM.h"
#include "shell/mdPublic.h"
#include "tests/support/TestFixture.h"
#include "ui_Database.h"
#include "ui_SysDataBase.h"

namespace {

// Exact text shown when compaction is refused because one of the program's connections holds the
// file.
const QString kInUse = QStringLiteral("数据库正在使用，不能压缩！请先断开数据库联结。");

// Returns an empty array when the file cannot be opened, so a missing file compares equal before
// and after.
QByteArray Bytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A station's SQLite file with rows, half of them deleted again, so that compaction has pages
// to give back.
void MakeSqliteFile(const QString& path) {
  // 3000 rows are inserted, each with 400 hex characters from 200 random bytes. The 1500 even ids
  // are then deleted, which leaves free pages, so a smaller file after compaction shows that it
  // ran.
  CreateSqliteDatabase(path);
  Connection c;
  c.SetConnectionString(FileConnectionString(path, QString()));
  c.Open();
  c.Execute("create table t (id integer primary key, name text, pad text)");
  c.Execute(
      "insert into t (id, name, pad) with recursive n(i) as (select 1 union all select i + 1 from n where i "
      "< 3000) "
      "select i, '行' || i, hex(randomblob(200)) from n");
  // 1500 odd rows remain: count 1500, sum of ids 1500² = 2250000, and max(name) '行999' in text
  // order.
  c.Execute("delete from t where id % 2 = 0");
}

// Returns the first column of the first row as text, using its own Connection rather than any of
// the form's.
QString Value(const QString& path, const QString& sql) {
  Connection c;
  c.SetConnectionString(FileConnectionString(path, QString()));
  Query q(&c);
  q.SetSQL(sql);
  q.Open();
  return q.Fields(0).AsString();
}

// Lists the files in the folder matching "~CP*", hidden ones included. The tests expect none,
// after both success and failure.
QStringList LeftoverCopies(const QString& folder) {
  return QDir(folder).entryList({QStringLiteral("~CP*")}, QDir::Files | QDir::Hidden);
}

// File steps of a compaction of which one fails, as a full disk or a failing rename would.
class FailingCompactionFiles : public CompactionFiles {
 public:
  explicit FailingCompactionFiles(QString step) : step_(std::move(step)) {}
  bool CreateEmptyFile(const QString& folder, QString* path, QString* error) override {
    // "create" fails before any copy exists, reporting a full disk.
    if (step_ == QLatin1String("create")) {
      *error = QStringLiteral("No space left on device");
      return false;
    }
    if (!CompactionFiles::CreateEmptyFile(folder, path, error)) return false;
    if (step_ == QLatin1String("vacuum")) {  // a copy that is not empty: VACUUM INTO refuses it
      QFile f(*path);
      if (f.open(QIODevice::WriteOnly)) f.write("not empty");
    }
    return true;
  }
  bool Sync(const QString& path, bool folder) override {
    // Only the sync of the copied file fails in the "sync" step; folder syncs still go through.
    return step_ == QLatin1String("sync") && !folder ? false : CompactionFiles::Sync(path, folder);
  }
  bool Rename(const QString& from, const QString& to, QString* error) override {
    if (step_ == QLatin1String("rename")) {
      *error = QStringLiteral("Input/output error");
      return false;
    }
    return CompactionFiles::Rename(from, to, error);
  }

 private:
  // One of "create", "vacuum", "sync" or "rename". Any other value, such as "garbage" or
  // "missing", makes every step behave as in the base class.
  QString step_;
};

QString LocParaDb(const QString& key) {
  return IniFile(LocParaPath()).ReadString(QStringLiteral("DB"), key, QString());
}

// Writes [DB] path, the file that the database form shows and compacts.
void SetLocParaPath(const QString& path) {
  IniFile(LocParaPath()).WriteString(QStringLiteral("DB"), QStringLiteral("path"), path);
}


}  // namespace

class TstDatabase : public QObject {
  Q_OBJECT
  TestFixture fx;

  // Opens the connection on the file, spelled as given.
  static void OpenOn(Connection* c, const QString& spelling) {
    // Closes first so that the new connection string takes effect even on a connection that is
    // open.
    c->Close();
    c->SetConnectionString(FileConnectionString(spelling, QString()));
    c->Open();
  }

 private slots:
  // The file engine's maintenance and the restore through a stand-in write nothing to the
  // station's database.
  void initTestCase() {
    fx.ReadOnlyFunctions({"createShowsPathAndOpensMaintenance", "compactionRefusedWhileOpen", "compactionOfClosedFile",
                          "closeCompactReconnect", "failingCompaction", "storePath", "storePathRefusedWhileConnected",
                          "restoreRefusedOrRun"});
  }
  void init() {
    if (!fx.Init()) return;
  }
  // All three hooks are reset, because FailingCompactionFiles and RecordingRestore objects live on
  // a test's stack.
  void cleanup() {
    SetCompactionFilesForTests(nullptr);
    SetFileDialogHandler(nullptr);
    SetRestoreServiceForTests(nullptr);
    fx.Cleanup();
  }

  void createShowsPathAndOpensMaintenance();
  void compactionRefusedWhileOpen_data();
  void compactionRefusedWhileOpen();
  void compactionOfClosedFile();
  void closeCompactReconnect();
  void failingCompaction_data();
  void failingCompaction();
  void storePath_data();
  void storePath();
  void storePathRefusedWhileConnected();
  void restoreRefusedOrRun_data();
  void restoreRefusedOrRun();
  void backupRestoreRoundTrip();
};

void TstDatabase::createShowsPathAndOpensMaintenance() {
  SetLocParaPath(QStringLiteral("/srv/称重/LocDB.db"));
  TFrdatabase form;
  QCOMPARE(form.windowTitle(), QStringLiteral("数据库处理设置"));
  QCOMPARE(form.ui->Edit8->text(), QStringLiteral("/srv/称重/LocDB.db"));
  FileDialogRequest asked;
  SetFileDialogHandler([&](const FileDialogRequest& r) {
    asked = r;
    return QString();
  });
  // The dialog handler returns an empty answer, as a cancelled dialog would, and Edit8 is emptied.
  form.suiButton59Click();
  QCOMPARE(form.ui->Edit8->text(), QString());  // cancelled
  QCOMPARE(asked.filter, QStringLiteral("磅单文件(*.*)|*.*|excel文件(*.csv)|*.csv|txt文件(*.txt)|*.txt"));
  QTest::mouseClick(form.ui->suiButton5, Qt::LeftButton);
  // suiButton5 opens the maintenance form modally, and ModalFormsShown lists the names of the
  // forms opened so far.
  QCOMPARE(ModalFormsShown(), QStringList{QStringLiteral("TfmSysDataBase")});
  TfmSysDataBase maintenance;
  QCOMPARE(maintenance.windowTitle(), QStringLiteral("数据库维护"));
  // On the maintenance form, TabSheet2 is disabled while TabSheet1 stays enabled.
  QVERIFY(!maintenance.ui->TabSheet2->isEnabled());
  QVERIFY(maintenance.ui->TabSheet1->isEnabled());
}

void TstDatabase::compactionRefusedWhileOpen_data() {
  QTest::addColumn<QString>("pathInIni");  // relative to the program folder; empty: [DB] path empty
  QTest::addColumn<QString>("heldAs");     // how the holding connection spells the file
  QTest::addColumn<bool>("central");       // held by the central connection, else by the second
  QTest::newRow("default file, central connection") << ""
                                                    << "LocDB/LocDB.db" << true;
  QTest::newRow("file of [DB] path, second local connection") << "data/station.db"
                                                              << "data/station.db" << false;
  // The third row holds the file through a path with ".." and ".", so the check must compare
  // resolved paths rather than the text.
  QTest::newRow("spelled another way") << "data/station.db"
                                       << "data/../data/./station.db" << true;
}

void TstDatabase::compactionRefusedWhileOpen() {
  QFETCH(QString, pathInIni);
  QFETCH(QString, heldAs);
  QFETCH(bool, central);
  QDir(fx.Dir()).mkpath(QStringLiteral("data"));
  // An empty [DB] path means the default file LocDB/LocDB.db in the program folder.
  const QString file = fx.Path(pathInIni.isEmpty() ? QStringLiteral("LocDB/LocDB.db") : pathInIni);
  if (!QFile::exists(file)) MakeSqliteFile(file);
  if (!pathInIni.isEmpty()) SetLocParaPath(file);
  Connection* holder = central ? DM->mainConnect : DM->LocConnect;
  OpenOn(holder, fx.Dir() + heldAs);
  const QByteArray before = Bytes(file);

  TFrdatabase form;
  QTest::mouseClick(form.ui->suiButton6, Qt::LeftButton);
  QCOMPARE(fx.Boxes().Texts(), QStringList{kInUse});
  QCOMPARE(fx.Boxes().Records().first().icon, MsgIcon::Warning);
  // A refusal leaves the file byte for byte as it was, keeps the holder connected and leaves no
  // copy behind.
  QVERIFY(Bytes(file) == before);
  QVERIFY(holder->Connected());
  QCOMPARE(LeftoverCopies(QFileInfo(file).absolutePath()), QStringList());
}

void TstDatabase::compactionOfClosedFile() {
  const QString file = fx.Path(QStringLiteral("LocDB/station.db"));
  MakeSqliteFile(file);
  // Mode 0640 is set before compacting, so the check after shows that the compacted file kept it.
  QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
  SetLocParaPath(file);
  const qint64 sizeBefore = QFileInfo(file).size();
  // With the rows from MakeSqliteFile this reads "1500/2250000/行999" before and after.
  const QString rowsBefore = Value(file, "select count(*) || '/' || sum(id) || '/' || max(name) from t");

  TFrdatabase form;
  QTest::mouseClick(form.ui->suiButton6, Qt::LeftButton);
  QCOMPARE(fx.Boxes().Texts(), QStringList{QStringLiteral("压缩数据库完毕")});
  QVERIFY2(QFileInfo(file).size() < sizeBefore, qPrintable(QString::number(QFileInfo(file).size())));
  QCOMPARE(Value(file, "select count(*) || '/' || sum(id) || '/' || max(name) from t"), rowsBefore);
  QCOMPARE(Value(file, "pragma integrity_check"), QStringLiteral("ok"));
  // The mask 0x7077 keeps Qt's owner, group and other bits and drops the 0x0700 "user" bits, which
  // Qt fills in for the current user.
  QCOMPARE(QFile::permissions(file) & 0x7077, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
  QCOMPARE(LeftoverCopies(fx.Path(QStringLiteral("LocDB"))), QStringList());
}

void TstDatabase::closeCompactReconnect() {
  // The station works on the file; the three steps of the form compact it under the station.
  const QString file = fx.Path(QStringLiteral("LocDB/station.db"));
  MakeSqliteFile(file);
  SetLocParaPath(file);
  // DbType "2" makes the station a file station, so reconnecting opens the stored file path.
  mdPublic::CentralDb.DbType = QStringLiteral("2");
  OpenOn(DM->mainConnect, file);
  const QString rowsBefore = Value(file, "select count(*) from t");

  TFrdatabase form;
  QCOMPARE(form.ui->Edit8->text(), file);
  // suiButton3 disconnects, suiButton6 compacts and suiButton4 stores and reconnects; the order
  // matters because a held file is refused.
  QTest::mouseClick(form.ui->suiButton3, Qt::LeftButton);
  QVERIFY(!DM->mainConnect->Connected());
  QTest::mouseClick(form.ui->suiButton6, Qt::LeftButton);
  QCOMPARE(fx.Boxes().Texts(), QStringList{QStringLiteral("压缩数据库完毕")});
  QTest::mouseClick(form.ui->suiButton4, Qt::LeftButton);
  // A successful reconnect adds no box, so the list still holds only the compaction message.
  QCOMPARE(fx.Boxes().Texts(), QStringList{QStringLiteral("压缩数据库完毕")});  // no question
  QVERIFY(DM->mainConnect->Connected());
  QVERIFY(mdPublic::CentralDb.CenterConnected);
  // SelectInfo reads through the central connection on the compacted file, and the row count
  // matches.
  Query* q = mdPublic::SelectInfo(QStringLiteral("select count(*) from t"));
  QVERIFY(q);
  QCOMPARE(q->Fields(0).AsString(), rowsBefore);
}

void TstDatabase::failingCompaction_data() {
  QTest::addColumn<QString>("kind");
  // garbage writes 8192 bytes that are not a database; missing creates no file. For these kinds,
  // FailingCompactionFiles fails no step itself.
  QTest::newRow("not a database") << "garbage";
  QTest::newRow("missing file") << "missing";
  // A step that fails, whoever runs the test (file permissions do not stop root).
  QTest::newRow("copy cannot be made") << "create";
  QTest::newRow("copy cannot be written") << "vacuum";
  QTest::newRow("copy cannot be flushed") << "sync";
  QTest::newRow("rename fails") << "rename";
}

void TstDatabase::failingCompaction() {
  QFETCH(QString, kind);
  const QString folder = fx.Path(QStringLiteral("data"));
  QDir(fx.Dir()).mkpath(QStringLiteral("data"));
  const QString file = folder + QStringLiteral("/station.db");
  if (kind == QLatin1String("garbage")) {
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(8192, 'x'));
  } else if (kind != QLatin1String("missing")) {
    MakeSqliteFile(file);
  }
  FailingCompactionFiles failing(kind);
  SetCompactionFilesForTests(&failing);
  SetLocParaPath(file);
  const QByteArray before = Bytes(file);

  TFrdatabase form;
  // The slot is called directly; each kind must end in one error box whose text starts with the
  // failure prefix.
  form.suiButton6Click();
  QCOMPARE(fx.Boxes().Records().size(), 1);
  QVERIFY2(fx.Boxes().Texts().first().startsWith(QStringLiteral("压缩数据库失败：")),
           qPrintable(fx.Boxes().Texts().first()));
  QCOMPARE(fx.Boxes().Records().first().icon, MsgIcon::Error);
  // The original is untouched, or still absent for "missing", since both read as empty.
  QVERIFY(Bytes(file) == before);
  QCOMPARE(QFile::exists(file), kind != QLatin1String("missing"));
  QCOMPARE(LeftoverCopies(folder), QStringList());
  // The failure is logged under the Database=>CompactDatabase tag.
  QVERIFY(ReadGbkFile(ProgramPath(QStringLiteral("ErrorLog.txt")))
              .contains(QStringLiteral("Database=>CompactDatabase")));
}

void TstDatabase::storePath_data() {
  QTest::addColumn<QString>("dbType");
  QTest::addColumn<bool>("goodPath");
  QTest::addColumn<int>("answer");
  QTest::addColumn<bool>("connected");
  QTest::addColumn<QStringList>("formsShown");
  // An answer of 0 prepares no reply, as no question is expected. IDYES opens TFrmConnect, and
  // IDNO opens no form.
  QTest::newRow("file station, good path") << "2" << true << 0 << true << QStringList{};
  QTest::newRow("file station, bad path, check settings")
      << "2" << false << IDYES << false << QStringList{"TFrmConnect"};
  // With DbType "1", even a good file path does not connect the station.
  QTest::newRow("server station, no") << "1" << true << IDNO << false << QStringList{};
}

void TstDatabase::storePath() {
  QFETCH(QString, dbType);
  QFETCH(bool, goodPath);
  QFETCH(int, answer);
  QFETCH(bool, connected);
  QFETCH(QStringList, formsShown);
  const QString file = fx.Path(QStringLiteral("LocDB/station.db"));
  MakeSqliteFile(file);
  const QString path = goodPath ? file : fx.Path(QStringLiteral("LocDB/none.db"));
  mdPublic::CentralDb.DbType = dbType;
  // Prepares the reply the fixture gives to the question box.
  if (answer) fx.Boxes().Answer(answer);

  TFrdatabase form;
  // Disconnecting first matters, because storing is refused while connected, as the next test
  // shows.
  form.suiButton3Click();
  form.ui->Edit8->setText(path);
  form.suiButton4Click();
  // Stored before the test, also when it fails.
  QCOMPARE(LocParaDb(QStringLiteral("path")), path);
  QCOMPARE(DM->mainConnect->Connected(), connected);
  QCOMPARE(mdPublic::CentralDb.CenterConnected, connected);
  if (connected) {
    QCOMPARE(fx.Boxes().Records().size(), 0);
  } else {
    // A failed reconnect asks a Yes/No question under the caption 询问.
    QCOMPARE(fx.Boxes().Texts(),
             QStringList{QStringLiteral("无法连接中心数据库，您确定检查数据库的连接配置吗？")});
    QCOMPARE(fx.Boxes().Records().first().caption, QStringLiteral("询问"));
    QCOMPARE(fx.Boxes().Records().first().buttons, MsgButtons::YesNo);
  }
  QCOMPARE(ModalFormsShown(), formsShown);
}

// Without a disconnect, storing is refused: the path keeps its old value and the connection stays
// open.
void TstDatabase::storePathRefusedWhileConnected() {
  SetLocParaPath(QStringLiteral("keep.db"));
  TFrdatabase form;
  form.ui->Edit8->setText(QStringLiteral("other.db"));
  QTest::mouseClick(form.ui->suiButton4, Qt::LeftButton);
  QCOMPARE(fx.Boxes().Texts(), QStringList{QStringLiteral("请先断开数据库联结！")});
  QCOMPARE(fx.Boxes().Records().first().caption, QStringLiteral("提示"));
  QCOMPARE(fx.Boxes().Records().first().icon, MsgIcon::None);
  QCOMPARE(LocParaDb(QStringLiteral("path")), QStringLiteral("keep.db"));
  QVERIFY(DM->mainConnect->Connected());
}

void TstDatabase::restoreRefusedOrRun_data() {
  QTest::addColumn<QString>("file");
  QTest::addColumn<QString>("database");  // "*": the database the station works on
  QTest::addColumn<QString>("message");
  QTest::addColumn<bool>("restored");
  const bool pg = TestFixture::IsPostgres();
  QTest::newRow("no file") << ""
                           << "newdb" << QStringLiteral("请输入已经备份的文件名！") << false;
  QTest::newRow("no database") << "a.bak"
                               << "" << QStringLiteral("请输入将要恢复的数据库名！") << false;
  // Restoring into the database the station works on is refused.
  QTest::newRow("the database in use") << "a.bak"
                                       << "*" << QStringLiteral("数据库恢复失败！") << false;
  // Only a central database on the server can be restored into.
  QTest::newRow("another database") << "a.bak"
                                    << " newdb"
                                    << (pg ? QStringLiteral("数据库恢复成功！")
                                           : QStringLiteral("数据库恢复失败！"))
                                    << pg;
}

void TstDatabase::restoreRefusedOrRun() {
  QFETCH(QString, file);
  QFETCH(QString, database);
  QFETCH(QString, message);
  QFETCH(bool, restored);
  RecordingRestore fake;
  SetRestoreServiceForTests(&fake);
  // "*" becomes the fixture's Initial Catalog, or "LocDB" when the file engine's string has none.
  if (database == QLatin1String("*")) {
    // On the file engine there is no such name; any name fails there, as the file is no server.
    database = ConnectionParams::Parse(fx.ConnectionString()).Value(QStringLiteral("Initial Catalog"));
    if (database.isEmpty()) database = QStringLiteral("LocDB");
  }
  const QString connectionBefore = DM->mainConnect->ConnectionString();

  TfmSysDataBase form;
  form.ui->Edit3->setText(file);
  form.ui->Edit4->setText(database);
  QTest::mouseClick(form.ui->Button2, Qt::LeftButton);
  QCOMPARE(fx.Boxes().Texts(), QStringList{message});
  QCOMPARE(fx.Boxes().Records().first().caption, QString());
  QCOMPARE(fx.Boxes().Records().first().icon, restored ? MsgIcon::Information : MsgIcon::Error);
  QCOMPARE(fake.calls, restored ? QStringList{QStringLiteral("newdb")} : QStringList{});
  QCOMPARE(form.ui->Label7->text(), QString());
  // Unlike TFrmConnect's restore, this form leaves DM's connection on the database it was using.
  QCOMPARE(DM->mainConnect->ConnectionString(), connectionBefore);
}

void TstDatabase::backupRestoreRoundTrip() {
  if (!TestFixture::IsPostgres()) QSKIP("backup and restore need the server engine");
  fx.Exec(QStringLiteral("insert into Units (UnitNo, UnitName) values (77, '备份里的单位')"));
  const QString backup = fx.Path(QStringLiteral("morvane.bak"));
  const QString connectionBefore = DM->mainConnect->ConnectionString();
  const QString databaseBefore = LocParaDb(QStringLiteral("DatabaseName"));

  TfmSysDataBase form;
  // The backup page cannot be used by hand; its command backs up the central database.
  form.ui->edtBackupFile->setText(backup);
  form.btnBackupClick();
  QCOMPARE(fx.Boxes().Texts(), QStringList{QStringLiteral("数据库备份成功！")});
  QVERIFY(QFileInfo(backup).size() > 0);
  // The backup leaves no extra files named after it with a further suffix.
  QCOMPARE(QDir(fx.Dir()).entryList({QStringLiteral("morvane.bak.*")}, QDir::Files), QStringList());
  // Reset clears the recorded boxes, so the restore's message is checked on its own.
  fx.Boxes().Reset();

  // The process id keeps concurrent runs from sharing a target name.
  const QString target = QStringLiteral("morvane_rt_%1").arg(QCoreApplication::applicationPid());
  const ConnectionParams p = ConnectionParams::Parse(fx.ConnectionString());
  const QString targetConnection =
      ServerConnectionString(p.Value(QStringLiteral("Data Source")), target,
                             p.Value(QStringLiteral("User ID")), p.Value(QStringLiteral("Password")));
  const DropDatabaseOnExit dropTarget{targetConnection};
  // Any leftover target is dropped before the restore, so the restore creates it fresh.
  DropPostgresDatabase(targetConnection);

  form.ui->Edit3->setText(backup);
  form.ui->Edit4->setText(target);
  QTest::mouseClick(form.ui->Button2, Qt::LeftButton);
  QVERIFY2(fx.Boxes().Texts() == QStringList{QStringLiteral("数据库恢复成功！")},
           qPrintable(ReadGbkFile(ProgramPath(QStringLiteral("ErrorLog.txt")))));
  {
    // The scope limits this connection and query to the check on the restored data.
    Connection c;
    c.SetConnectionString(targetConnection);
    Query q(&c);
    q.SetSQL(QStringLiteral("select UnitName from Units where UnitNo=77"));
    q.Open();
    QVERIFY(!q.Eof());
    QCOMPARE(q.Fields(0).AsString(), QStringLiteral("备份里的单位"));
  }
  // The station stays where it was.
  QCOMPARE(DM->mainConnect->ConnectionString(), connectionBefore);
  QVERIFY(DM->mainConnect->Connected());
  QCOMPARE(LocParaDb(QStringLiteral("DatabaseName")), databaseBefore);
}

QTEST_MAIN(TstDatabase)
#include "tst_database.moc"
