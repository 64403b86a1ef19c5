// The shared database as a new site receives it: the default rows the shell relies
// on, and the behaviour of the tables that both engines must share.
#include <QCoreApplication>
#include <QtTest>

#include "app/DatabaseSetup.h"
#include "platform/cipher/PasswordHash.h"
#include "platform/db/Quote.h"
#include "shell/UnitDM.h"
#include "shell/mdPublic.h"
#include "tests/support/TestFixture.h"

using namespace mdPublic;

namespace {
// The connection string of the test run with another database.
QString WithCatalog(const QString& connectionString, const QString& catalog) {
  const ConnectionParams p = ConnectionParams::Parse(connectionString);
  QStringList pairs;
  for (const char* key : {"Provider", "User ID", "Password", "Data Source"})
    pairs << QString::fromLatin1(key) + QLatin1Char('=') + ConnectionParams::QuoteValue(p.Value(QString::fromLatin1(key)));
  pairs << QStringLiteral("Initial Catalog=") + catalog;
  return pairs.join(QLatin1Char(';'));
}
}  // namespace

class TstSchema : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    fixture_.ReadOnlyFunctions({"parameterRows", "counterRows", "administrator", "menuRights", "functionRights",
                                "freeStationSystem", "shifts"});
  }
  void init() { fixture_.Init(); }
  void cleanup() { fixture_.Cleanup(); }

  void parameterRows_data();
  void parameterRows();
  void counterRows_data();
  void counterRows();
  void administrator();
  void menuRights_data();
  void menuRights();
  void functionRights_data();
  void functionRights();
  void freeStationSystem();
  void textComparesCaseInsensitively_data();
  void textComparesCaseInsensitively();
  void identityColumnsAreGenerated();
  void shifts();
  void siteDatabaseKeepsItsName();
  void failedBuildRemovesItsDatabase();

 private:
  int Count(const QString& sql) { return fixture_.Scalar(sql).toInt(); }
  int Databases(const QString& name) {
    return Count(QStringLiteral("select count(*) from pg_database where datname = ") + QuotedStr(name));
  }
  TestFixture fixture_;
};

void TstSchema::parameterRows_data() {
  QTest::addColumn<QString>("code");
  for (const char* code : {"0043", "0302", "0401", "0402", "0403", "0404", "0405", "0406", "0407", "0408", "0409",
                           "0410", "0411", "0412", "0413", "0414", "0415", "0416", "0417", "0418", "0810", "5001",
                           "5002", "5004", "5005", "5007", "5008", "5009", "5010", "5100", "5101", "5102", "5103",
                           "5104", "5105", "5106", "5107", "5108", "5110", "5111", "6001", "6002"})
    QTest::newRow(code) << QString::fromLatin1(code);
}

void TstSchema::parameterRows() {
  QFETCH(QString, code);
  QCOMPARE(Count(QStringLiteral("select count(*) from InforCode where Code=") + QuotedStr(code)), 1);
}

void TstSchema::counterRows_data() {
  QTest::addColumn<QString>("key");
  for (const char* key : {"1", "2", "3", "5"}) QTest::newRow(key) << QString::fromLatin1(key);
}

void TstSchema::counterRows() {
  QFETCH(QString, key);
  // The exact read of the ticket and plan numbering.
  Query* q = SelectInfo(QStringLiteral("SELECT KEYVALUES FROM ZY_SYSINFO  WHERE ZY_SYSINFO.VIEWKEY =") + QuotedStr(key));
  QVERIFY(q);
  QCOMPARE(q->RecordCount(), 1);
}

void TstSchema::administrator() {
  Query* q = SelectInfo(QStringLiteral("select * from Operator where OpNo='0000'"));
  QVERIFY(q);
  QCOMPARE(q->RecordCount(), 1);
  QVERIFY(!q->FieldByName(QStringLiteral("OpName")).AsString().isEmpty());
  const QString stored = q->FieldByName(QStringLiteral("OpPwd")).AsString();
  QVERIFY(stored != QLatin1String("0000"));
  QVERIFY(VerifyPassword(QStringLiteral("0000"), stored));
  QVERIFY(!VerifyPassword(QStringLiteral("0001"), stored));
}

void TstSchema::menuRights_data() {
  QTest::addColumn<QString>("code");
  for (const char* code : {"A",  "A1", "A3",  "A5",  "B",  "B1", "B3", "B4", "B5", "B7", "C",  "C17", "C18",
                           "C2", "C3", "C4",  "C6",  "C7", "C9", "C10", "C12", "C13", "C14", "C16", "D",   "D18",
                           "D3", "D4", "D6",  "D2",  "D8", "D9", "D11", "D7", "D5", "F",  "E2", "E4"})
    QTest::newRow(code) << QString::fromLatin1(code);
}

void TstSchema::menuRights() {
  QFETCH(QString, code);
  Query* q = SelectInfo(QStringLiteral("select 允许, 现用名称 from t_meun_t where 操作员代码='0000' and 代码=") +
                        QuotedStr(code));
  QVERIFY(q);
  QCOMPARE(q->RecordCount(), 1);
  QCOMPARE(q->FieldByName(QStringLiteral("允许")).AsString(), QStringLiteral("√"));
  QVERIFY(!q->FieldByName(QStringLiteral("现用名称")).AsString().isEmpty());  // the main window's caption
}

void TstSchema::functionRights_data() {
  QTest::addColumn<QString>("code");
  QList<int> codes;
  for (int c = 101; c <= 109; ++c) codes << c;
  for (int c = 111; c <= 114; ++c) codes << c;
  for (int c = 115; c <= 137; c += 2) codes << c;
  for (int c : codes) QTest::newRow(qPrintable(QString::number(c))) << QString::number(c);
}

void TstSchema::functionRights() {
  QFETCH(QString, code);
  // The exact read of the function-right test.
  Query* q = SelectInfo(QStringLiteral("select 允许 from t_meun_gn_t where 代码=") + QuotedStr(code) +
                        QStringLiteral(" and  操作员代码=") + QuotedStr(QStringLiteral("0000")));
  QVERIFY(q);
  QCOMPARE(q->RecordCount(), 1);
  QCOMPARE(q->FieldByName(QStringLiteral("允许")).AsString(), QStringLiteral("√"));
}

void TstSchema::freeStationSystem() {
  Query* q = SelectInfo(QStringLiteral(
      "select S.SoftNo,S.SoftName,U.UnitNo,U.UnitName,D.TypeNo,D.TypeName from SoftSystem S inner join Units U on "
      "U.UnitNo=S.UnitNo inner join Dictionary D on D.TypeNo=S.TypeNo where S.isUsing=0 and S.TypeNo ='0003'"));
  QVERIFY(q);
  QCOMPARE(q->RecordCount(), 1);
  QCOMPARE(q->FieldByName(QStringLiteral("TypeNo")).AsString(), QStringLiteral("0003"));
  for (const char* name : {"SoftNo", "SoftName", "UnitNo", "UnitName", "TypeName"})
    QVERIFY2(!q->FieldByName(QString::fromLatin1(name)).AsString().isEmpty(), name);
}

void TstSchema::textComparesCaseInsensitively_data() {
  QTest::addColumn<QString>("sql");
  QTest::addColumn<int>("expected");
  QTest::newRow("settings row, lower-case column") << "select count(*) from InforCode where code='0302'" << 1;
  QTest::newRow("equal, other case") << "select count(*) from Operator where OpName='ADMIN'" << 1;
  QTest::newRow("equal, lower-case column and value") << "select count(*) from operator where opname='admin'" << 1;
  QTest::newRow("literal on the left") << "select count(*) from Operator where 'aDmIn'=OpName" << 1;
  QTest::newRow("in list") << "select count(*) from Operator where OpName in ('ADMIN', 'x')" << 1;
  QTest::newRow("like") << "select count(*) from Operator where OpName like 'AD%'" << 1;
  QTest::newRow("not equal") << "select count(*) from Operator where OpNo='0101' and OpName<>'ADMIN'" << 0;
  QTest::newRow("menu code") << "select count(*) from t_meun_t where 操作员代码='0000' and 代码='c17'" << 1;
}

void TstSchema::textComparesCaseInsensitively() {
  QFETCH(QString, sql);
  QFETCH(int, expected);
  fixture_.Exec(QStringLiteral("insert into Operator (OpNo, OpName, OpPwd, CreateTime) "
                               "values ('0101', 'Admin', '', '2026-12-13')"));
  QCOMPARE(Count(sql), expected);
}

void TstSchema::identityColumnsAreGenerated() {
  const int before = Count(QStringLiteral("select max(序号) from t_meun_t"));
  const QString insert = QStringLiteral(
      "insert into t_meun_t (允许, 菜单名称, 代码, 操作员代码, 现用名称) values ('√', '称重', 'B1', '0101', '称重')");
  QVERIFY(ExecSQLStr(insert));
  QVERIFY(ExecSQLStr(insert));
  Query* q = SelectInfo(QStringLiteral("select 序号 from t_meun_t where 操作员代码='0101' order by 序号"));
  QVERIFY(q);
  QCOMPARE(q->RecordCount(), 2);
  const int first = q->FieldByName(QStringLiteral("序号")).AsInteger();
  q->Next();
  const int second = q->FieldByName(QStringLiteral("序号")).AsInteger();
  QVERIFY(first > before);
  QVERIFY(second > first);
  // The same for the function rights.
  QVERIFY(ExecSQLStr(QStringLiteral("insert into t_meun_gn_t (允许, 功能名称, 代码, 操作员代码, 现用名称) "
                                    "values ('√', '磅单设置', '109', '0101', '磅单设置')")));
  QVERIFY(Count(QStringLiteral("select 序号 from t_meun_gn_t where 操作员代码='0101'")) >
          Count(QStringLiteral("select max(序号) from t_meun_gn_t where 操作员代码='0000'")));
}

void TstSchema::shifts() {
  Query* q = SelectInfo(QStringLiteral("select cBanCi from Dict_BanCi order by cID"));
  QVERIFY(q);
  QVERIFY(q->RecordCount() > 0);
  QVERIFY(!q->Fields(0).AsString().isEmpty());
}

// The set-up tool's --create-database: a mixed-case name is created and then opened as
// written, not folded to lower case on one step and kept on the other.
void TstSchema::siteDatabaseKeepsItsName() {
  if (!TestFixture::IsPostgres()) QSKIP("a database on the server");
  const QString name = QStringLiteral("WeighSite_%1").arg(QCoreApplication::applicationPid());
  const QString conn = WithCatalog(fixture_.ConnectionString(), name);
  DropDatabaseOnExit drop{conn};
  try {
    BuildPostgresDatabase(conn, true);
  } catch (const std::exception& e) {
    QFAIL(qPrintable(ExceptionMessage(e)));
  }
  QCOMPARE(Databases(name), 1);
  QCOMPARE(Databases(name.toLower()), 0);
  {
    Connection c;
    c.SetConnectionString(conn);
    c.Open();
    QVERIFY(HasSchema(c));
  }
  // A second run fails on the existing database and never drops what it did not create.
  QVERIFY_THROWS_EXCEPTION(DbError, BuildPostgresDatabase(conn, true));
  QVERIFY_THROWS_EXCEPTION(DbError, BuildPostgresDatabase(conn, false));
  QCOMPARE(Databases(name), 1);
}

void TstSchema::failedBuildRemovesItsDatabase() {
  if (!TestFixture::IsPostgres()) QSKIP("a database on the server");
  const QString name = QStringLiteral("WeighSiteFailed_%1").arg(QCoreApplication::applicationPid());
  const QString conn = WithCatalog(fixture_.ConnectionString(), name);
  DropDatabaseOnExit drop{conn};
  QVERIFY_THROWS_EXCEPTION(DbError, BuildPostgresDatabase(conn, true, {"create table t (x int)", "not a statement"}));
  QCOMPARE(Databases(name), 0);
}

QTEST_MAIN(TstSchema)
#include "tst_schema.moc"
