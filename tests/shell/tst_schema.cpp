// The shared database as a new site receives it: the default rows the shell relies
// on, and the behaviour of the tables that both engines must share.
#include <QCoreApplication>
#include <QFile>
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
  // Keeps only the provider, user, password and data source from the run's connection string, each
  // value re-quoted, and points Initial Catalog at the given database. For example, catalog
  // WeighSite_1234 gives "Provider=…;User ID=…;Password=…;Data Source=…;Initial
  // Catalog=WeighSite_1234".
  const ConnectionParams p = ConnectionParams::Parse(connectionString);
  QStringList pairs;
  for (const char* key : {"Provider", "User ID", "Password", "Data Source"})
    pairs << QString::fromLatin1(key) + QLatin1Char('=') + ConnectionParams::QuoteValue(p.Value(QString::fromLatin1(key)));
  // The catalog is appended as given, without quoting.
  pairs << QStringLiteral("Initial Catalog=") + catalog;
  return pairs.join(QLatin1Char(';'));
}
}  // namespace

class TstSchema : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // Names the slots that only read the rows a new database ships with. Slots that insert rows or
    // build databases are left off.
    fixture_.ReadOnlyFunctions({"parameterRows", "counterRows", "administrator", "menuRights", "functionRights",
                                "freeStationSystem", "shifts", "stationTables", "keyCaptions", "pickerJumps",
                                "lookupsUseAnIndex"});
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
  void stationTables_data();
  void stationTables();
  void keyCaptions_data();
  void keyCaptions();
  void pickerJumps_data();
  void pickerJumps();
  void lookupsUseAnIndex_data();
  void lookupsUseAnIndex();
  void siteDatabaseKeepsItsName();
  void failedBuildRemovesItsDatabase();
  void secondSqliteBuildIsRefused();

 private:
  // Returns the first column of the first row as an int. A null or non-numeric result gives 0.
  int Count(const QString& sql) { return fixture_.Scalar(sql).toInt(); }
  int Databases(const QString& name) {
    // datname is compared exactly, so the count tells a mixed-case name from its lower-case form.
    // This query works on PostgreSQL only.
    return Count(QStringLiteral("select count(*) from pg_database where datname = ") + QuotedStr(name));
  }
  TestFixture fixture_;
};

void TstSchema::parameterRows_data() {
  QTest::addColumn<QString>("code");
  // One row per InforCode code. Each code must appear exactly once, so a duplicate fails just as a
  // missing row does.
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
  // The stored password must differ from the plain text, yet verify for "0000" and reject a near
  // miss.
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
  // A menu right counts as granted only when 允许 holds "√".
  QCOMPARE(q->FieldByName(QStringLiteral("允许")).AsString(), QStringLiteral("√"));
  QVERIFY(!q->FieldByName(QStringLiteral("现用名称")).AsString().isEmpty());  // the main window's caption
}

void TstSchema::functionRights_data() {
  QTest::addColumn<QString>("code");
  QList<int> codes;
  // The codes are 101–109, 111–114 and the odd numbers 115–137, 25 in all. 110 and the even
  // numbers above 115 are not expected.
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
  // Inner joins mean that a station system whose unit or type row is missing returns no row at
  // all. Exactly one unused system of type 0003 must be complete.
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
  // Each row expects the count it would give if text compared without regard to case. In the "not
  // equal" row, 'Admin' equals 'ADMIN' when case is ignored, so <> matches nothing and the count
  // is 0.
  QTest::newRow("settings row, lower-case column") << "select count(*) from InforCode where code='0302'" << 1;
  QTest::newRow("equal, other case") << "select count(*) from Operator where OpName='ADMIN'" << 1;
  QTest::newRow("equal, lower-case column and value") << "select count(*) from operator where opname='admin'" << 1;
  QTest::newRow("literal on the left") << "select count(*) from Operator where 'aDmIn'=OpName" << 1;
  QTest::newRow("in list") << "select count(*) from Operator where OpName in ('ADMIN', 'x')" << 1;
  QTest::newRow("like") << "select count(*) from Operator where OpName like 'AD%'" << 1;
  QTest::newRow("not equal") << "select count(*) from Operator where OpNo='0101' and OpName<>'ADMIN'" << 0;
  QTest::newRow("menu code") << "select count(*) from t_meun_t where 操作员代码='0000' and 代码='c17'" << 1;
  QTest::newRow("record's vehicle") << "select count(*) from DICT_CZJL where ch='su-a123' and sfwc='否'" << 1;
  QTest::newRow("goods code") << "select count(*) from Dict_HWName where bm='p01'" << 1;
  QTest::newRow("plan's card") << "select count(*) from dict_jhgl where kh='ab01'" << 1;
  QTest::newRow("layout row, Chinese columns") << "select count(*) from dict_sx where 控件名称='EDIT14' and 属性='可视'"
                                               << 1;
}

void TstSchema::textComparesCaseInsensitively() {
  QFETCH(QString, sql);
  QFETCH(int, expected);
  // These mixed-case rows are the ones the statements must find with different case: 'Admin',
  // 'Su-A123', 'P01', 'AB01' and 'Edit14'.
  fixture_.Exec(QStringLiteral("insert into Operator (OpNo, OpName, OpPwd, CreateTime) "
                               "values ('0101', 'Admin', '', '2026-12-13')"));
  fixture_.Exec(QStringLiteral("insert into DICT_CZJL (czrq, bdh, ch, sfwc) values ('2026-12-13', '20261213000001', "
                               "'Su-A123', '否')"));
  fixture_.Exec(QStringLiteral("insert into Dict_HWName (bm, pm, zjf, djzl, bz) values ('P01', '钢材', 'GC', 0, '')"));
  fixture_.Exec(QStringLiteral("insert into dict_jhgl (kh) values ('AB01')"));
  fixture_.Exec(QStringLiteral("insert into dict_sx (控件名称, 属性, 取值) values ('Edit14', '可视', 'true')"));
  QCOMPARE(Count(sql), expected);
}

void TstSchema::identityColumnsAreGenerated() {
  // Rows inserted without 序号 must be numbered after the existing ones, and each later insert must
  // get a larger number.
  const int before = Count(QStringLiteral("select max(序号) from t_meun_t"));
  const QString insert = QStringLiteral(
      "insert into t_meun_t (允许, 菜单名称, 代码, 操作员代码, 现用名称) values ('√', '称重', 'B1', '0101', '称重')");
  // The same row is inserted twice, so the two inserts differ only in the number the column
  // generates.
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
  // Count returns the 序号 of the single row inserted for 0101, which must exceed the largest number
  // already held by operator 0000.
  QVERIFY(Count(QStringLiteral("select 序号 from t_meun_gn_t where 操作员代码='0101'")) >
          Count(QStringLiteral("select max(序号) from t_meun_gn_t where 操作员代码='0000'")));
}

void TstSchema::shifts() {
  Query* q = SelectInfo(QStringLiteral("select cBanCi from Dict_BanCi order by cID"));
  QVERIFY(q);
  QVERIFY(q->RecordCount() > 0);
  // At least one shift exists, and the first one by cID has a name.
  QVERIFY(!q->Fields(0).AsString().isEmpty());
}

// The tables of the weighing station: their columns in order, their key and identity, and
// one caption row per column, so that every list, picker and form finds what it names.
void TstSchema::stationTables_data() {
  // Columns are listed lower case and space-separated in table order. An empty key or identity
  // means the table has none.
  QTest::addColumn<QString>("table");
  QTest::addColumn<QString>("columns");
  QTest::addColumn<QString>("key");
  QTest::addColumn<QString>("identity");
  // These columns are shared by the party tables, after their own code and name columns.
  const QString party = QStringLiteral("zjf dz lxr dh email khh zh sh bz");
  QTest::newRow("records") << "DICT_CZJL"
                           << "lsh czrq czsj1 czsj2 bdh ch ywlb pm gg ghdw yhdw thdw zldw mz pz jz bzwzl nkl jszl js dj "
                              "je sby1 sby2 ch1 jhdh rwh bz ypz fhr zxbz djzl hw bc gh ph hwzl hwsl jdr shy jsy fhy "
                              "sf hy zz nz by1 by2 by3 by4 by5 by6 by7 by8 by9 by10 jhsl ywc jwc sy sfwc ybzl ybsl"
                           << "lsh" << "lsh";
  QTest::newRow("pictures") << "dict_czjl_tp" << "bdh tp1 tp2 tp3 tp4 tp5 tp6 tp7 tp8" << "" << "";
  QTest::newRow("plans") << "dict_jhgl" << "lsh kh ch jsy jhdh rwh sfwc ywlb jhsl wcsl hwmc hzmc gg jhdj ghdw shdw bz"
                         << "lsh" << "lsh";
  QTest::newRow("stored tares") << "dict_pz" << "bh pz jlsj" << "bh" << "";
  QTest::newRow("carriers") << "Dict_WHName" << "bm yhdw " + party << "bm" << "";
  QTest::newRow("suppliers") << "Dict_DWName" << "bm ghdw " + party << "bm" << "";
  QTest::newRow("provinces") << "Dict_SSJC" << "ssmc ssjc" << "ssmc" << "";
  QTest::newRow("agent units") << "Dict_DLSName" << "dwbm dwmc " + party << "dwbm" << "";
  QTest::newRow("consignees") << "Dict_THName" << "dwbm thdw " + party << "dwbm" << "";
  QTest::newRow("ship names") << "Dict_CMName" << "bm ypz " + party << "bm" << "";
  QTest::newRow("drivers") << "Dict_Car" << "ch zxbz zjf sfz dh bz" << "ch" << "";
  QTest::newRow("shippers") << "Dict_FHRY" << "ch fhr zjf dh bz" << "ch" << "";
  QTest::newRow("receivers") << "Dict_shry" << "bm zxbz zjf dh bz" << "bm" << "";
  QTest::newRow("business types") << "DICT_YWLX" << "bm ywlb zjf" << "bm" << "";
  QTest::newRow("goods") << "Dict_HWName" << "bm pm zjf djzl bz" << "bm" << "";
  QTest::newRow("grades") << "Dict_gg" << "xh gg pm" << "xh" << "xh";
  QTest::newRow("storage locations") << "Dict_CWName" << "bm hw zjf bz je" << "bm" << "";
  QTest::newRow("voice prompts") << "Dict_yysz" << "lsh yysysxh syd yywb" << "lsh" << "lsh";
  QTest::newRow("screen layout") << "dict_sx" << "流水号 控件名称 属性 取值 mc lb rjmc" << "流水号" << "流水号";
  QTest::newRow("shifts") << "Dict_BanCi" << "cid cbanci" << "cid" << "";
}

void TstSchema::stationTables() {
  QFETCH(QString, table);
  QFETCH(QString, columns);
  QFETCH(QString, key);
  QFETCH(QString, identity);
  const TableInfo info = DM->mainConnect->GetTableInfo(table);
  QVERIFY2(info.exists, qPrintable(table));
  // Lower-casing makes the engine's case folding irrelevant, while order still matters.
  QCOMPARE(info.columns.join(QLatin1Char(' ')).toLower(), columns);
  QCOMPARE(info.keyColumns.join(QLatin1Char(' ')).toLower(), key);
  QCOMPARE(info.identityColumn.toLower(), identity);
  // Reads the caption rows of the table from dict_sz, one jdywmc per described column.
  Query* q = SelectInfo(QStringLiteral("select jdywmc from dict_sz where bm=") + QuotedStr(table) +
                        QStringLiteral(" order by xh"));
  QVERIFY(q);
  QStringList captioned;
  for (; !q->Eof(); q->Next()) captioned << q->Fields(0).AsString().toLower();
  // Both lists are sorted, so the caption rows may come in any xh order. A duplicate or extra
  // caption row still fails.
  captioned.sort();
  QStringList expected = columns.split(QLatin1Char(' '));
  expected.sort();
  QCOMPARE(captioned, expected);
}

// Captions that the forms read rows by, and the lookup dialog's plan and tare columns.
void TstSchema::keyCaptions_data() {
  QTest::addColumn<QString>("table");
  QTest::addColumn<QString>("column");
  QTest::addColumn<QString>("caption");
  const char* const rows[][3] = {
      {"DICT_CZJL", "lsh", "流水号"},      {"DICT_CZJL", "bdh", "磅单号"},      {"DICT_CZJL", "czrq", "称重日期"},
      {"DICT_CZJL", "czsj1", "称重时间1"}, {"DICT_CZJL", "czsj2", "称重时间2"}, {"DICT_CZJL", "sfwc", "是否完成"},
      {"DICT_CZJL", "pz", "皮重"},         {"dict_jhgl", "sfwc", "是否完成"},   {"dict_pz", "bh", "编号"},
      {"Dict_WHName", "bm", "编码"},       {"Dict_DWName", "bm", "编码"},       {"Dict_SSJC", "ssmc", "省市名称"},
      {"Dict_DLSName", "dwbm", "单位编码"}, {"Dict_THName", "dwbm", "单位编码"}, {"Dict_CMName", "bm", "编码"},
      {"Dict_Car", "ch", "车号"},          {"Dict_FHRY", "ch", "车号"},         {"Dict_shry", "bm", "编码"},
      {"DICT_YWLX", "bm", "编码"},         {"Dict_CWName", "je", "金额"},       {"Dict_yysz", "lsh", "流水号"}};
  for (const auto& r : rows)
    QTest::newRow(qPrintable(QString::fromUtf8(r[0]) + QLatin1Char('.') + QString::fromUtf8(r[1])))
        << QString::fromUtf8(r[0]) << QString::fromUtf8(r[1]) << QString::fromUtf8(r[2]);
}

void TstSchema::keyCaptions() {
  QFETCH(QString, table);
  QFETCH(QString, column);
  QFETCH(QString, caption);
  Query* q = SelectInfo(QStringLiteral("select jdzwmc, bz from dict_sz where bm=") + QuotedStr(table) +
                        QStringLiteral(" and jdywmc=") + QuotedStr(column));
  QVERIFY(q);
  QCOMPARE(q->RecordCount(), 1);
  QCOMPARE(q->Fields(0).AsString(), caption);
  // bz must hold "√" for the caption to count.
  QCOMPARE(q->Fields(1).AsString(), QStringLiteral("√"));
}

// Each picker of the weighing screen asks for the jump of its field; the target must be one
// of the fields the screen can focus by name.
void TstSchema::pickerJumps_data() {
  QTest::addColumn<QString>("field");
  for (const char* f : {"ywlb", "hw", "zxbz", "pm", "gg", "ghdw", "gh", "thdw", "ph", "pz", "djzl", "fhy", "jsy", "shy"})
    QTest::newRow(f) << QString::fromLatin1(f);
}

void TstSchema::pickerJumps() {
  QFETCH(QString, field);
  // These are the captions of the fields the weighing screen can focus by name.
  static const QStringList targets{"品名",     "车号",     "规格",     "毛重",     "皮重",   "包装物重量",
                                   "另扣量",   "件数",     "单价",     "金额",     "样本重量", "样本数量",
                                   "单件重量", "货物重量", "货物数量", "批号",     "供货单位", "钢号",
                                   "货位",     "提货单位", "执行标准", "备注"};
  // The screen's own read of the jump target.
  Query* q = SelectInfo(QStringLiteral("select jdywmc ,jdzwmc ,tzm from dict_sz where  bm = 'DICT_CZJL' and jdywmc=") +
                        QuotedStr(field));
  QVERIFY(q);
  QCOMPARE(q->RecordCount(), 1);
  const QString target = q->FieldByName(QStringLiteral("tzm")).AsString();
  QVERIFY2(targets.contains(target), qPrintable(field + QStringLiteral(" -> ") + target));
  // A jump target equal to the field's own caption would leave focus where it is.
  QVERIFY(target != q->FieldByName(QStringLiteral("jdzwmc")).AsString());  // never back to itself
}

// The statements that find records, plans and layout rows by what the screen knows read an
// index, never the whole table; today's list also takes its order from the index.
void TstSchema::lookupsUseAnIndex_data() {
  QTest::addColumn<QString>("sql");
  QTest::addColumn<QString>("index");
  QTest::newRow("today's records") << "select lsh as 流水号,ch as 车号 from DICT_CZJL  where  czrq='2026-12-13' "
                                      "order by lsh  DESC"
                                   << "DICT_CZJL_czrq";
  QTest::newRow("today's open records") << "select lsh as 流水号 from DICT_CZJL  where  czrq='2026-12-13' and "
                                           "sfwc='否' order by lsh  DESC"
                                        << "DICT_CZJL_czrq";
  QTest::newRow("open record of a vehicle") << "select top 1  *  from DICT_CZJL where  sfwc='否' and   ch='苏A123' "
                                               "order by lsh  DESC"
                                            << "DICT_CZJL_open";
  QTest::newRow("latest record of a card") << "select top 1  *  from DICT_CZJL where    by9='0012345' order by lsh  DESC"
                                           << "DICT_CZJL_by9";
  QTest::newRow("record by ticket") << "select   *  from DICT_CZJL where bdh='20261213000001'" << "DICT_CZJL_bdh";
  QTest::newRow("first weighing times") << "select lsh from DICT_CZJL where  czsj1 >='2026-12-13 00:00:00' and czsj1 "
                                           "<='2026-12-13 23:59:59'"
                                        << "DICT_CZJL_czsj1";
  QTest::newRow("second weighing times") << "select lsh from DICT_CZJL where sfwc='是' and czsj2 >='2026-12-01 "
                                            "00:00:00' and czsj2 <='2026-12-31 23:59:59'"
                                         << "DICT_CZJL_czsj2";
  QTest::newRow("ticket pictures") << "select * from dict_czjl_tp  where  bdh='20261213000001'" << "dict_czjl_tp_bdh";
  QTest::newRow("plan by card") << "  SELECT *  FROM dict_jhgl  WHERE  kh='0012345'" << "dict_jhgl_kh";
  QTest::newRow("plan by task") << "select * from dict_jhgl where rwh='RW01'" << "dict_jhgl_rwh";
  QTest::newRow("voice prompt") << "select * from dict_yysz where  yysysxh='5'" << "Dict_yysz_yysysxh";
  QTest::newRow("layout rows of a control") << "select * from  dict_sx  where  控件名称='Edit14'" << "dict_sx_control";
  QTest::newRow("layout row of a property") << "select 取值 from  dict_sx  where   属性='可视' and 控件名称='Edit14'"
                                            << "dict_sx_control";
}

void TstSchema::lookupsUseAnIndex() {
  QFETCH(QString, sql);
  QFETCH(QString, index);
  Connection& c = fixture_.Side();
  // The fixture's connection, used directly so the session settings below stay on it.
  const bool pg = TestFixture::IsPostgres();
  // On the server the planner weighs costs; with scans and sorts priced out it still
  // picks them when no index can serve the statement, so the plan shows whether one can.
  const QStringList off{"enable_seqscan", "enable_bitmapscan", "enable_sort"};
  // With sequential scans, bitmap scans and explicit sorts made costly on PostgreSQL, a plan that
  // still shows one of them means no index can serve the statement.
  if (pg)
    for (const QString& setting : off) c.Execute(QStringLiteral("set ") + setting + QStringLiteral(" = off"));
  Query q(&c);
  // PostgreSQL takes EXPLAIN, while SQLite needs EXPLAIN QUERY PLAN.
  q.SetSQL((pg ? QStringLiteral("explain ") : QStringLiteral("explain query plan ")) + sql);
  q.Open();
  QStringList plan;
  // PostgreSQL's plan has one text column. SQLite puts the detail in its last column.
  const int detail = pg ? 0 : q.FieldCount() - 1;
  for (; !q.Eof(); q.Next()) plan << q.Fields(detail).AsString();
  q.Close();
  // The settings are reset before the checks run, so later statements on this connection are
  // planned normally.
  if (pg)
    for (const QString& setting : off) c.Execute(QStringLiteral("reset ") + setting);
  const QString text = plan.join(QLatin1Char('\n'));
  // The index name is matched without regard to case, because the engines may fold it, as with
  // Dict_yysz_yysysxh.
  QVERIFY2(text.contains(index, Qt::CaseInsensitive), qPrintable(text));
  QVERIFY2(!text.contains(QLatin1String("Seq Scan")), qPrintable(text));
  QVERIFY2(!text.contains(QLatin1String("Sort")), qPrintable(text));
  // TEMP B-TREE is how SQLite shows a sort that no index provides.
  QVERIFY2(!text.contains(QLatin1String("TEMP B-TREE")), qPrintable(text));
}

// The set-up tool's --create-database: a mixed-case name is created and then opened as
// written, not folded to lower case on one step and kept on the other.
void TstSchema::siteDatabaseKeepsItsName() {
  if (!TestFixture::IsPostgres()) QSKIP("a database on the server");
  // The process id keeps parallel runs apart, and the mixed case is what the test is about.
  const QString name = QStringLiteral("WeighSite_%1").arg(QCoreApplication::applicationPid());
  const QString conn = WithCatalog(fixture_.ConnectionString(), name);
  // The guard is declared before the build, so it is in scope on every path the test can leave by.
  DropDatabaseOnExit drop{conn};
  try {
    BuildPostgresDatabase(conn, true);
  } catch (const std::exception& e) {
    // Any failed build fails the test with the exception's own message.
    QFAIL(qPrintable(ExceptionMessage(e)));
  }
  QCOMPARE(Databases(name), 1);
  // The name must be created as written: a lower-case copy would mean one step folded the name and
  // the other did not.
  QCOMPARE(Databases(name.toLower()), 0);
  {
    // The connection is scoped, so it is gone before the refused builds run.
    Connection c;
    c.SetConnectionString(conn);
    c.Open();
    QVERIFY(HasSchema(c));
  }
  // A second run fails on the existing database, says so in Chinese and never drops what it
  // did not create.
  const auto refusal = [&](bool create) {
    try {
      BuildPostgresDatabase(conn, create);
    } catch (const DbError& e) {
      return e.Message();
    }
    return QStringLiteral("built again");
  };
  QCOMPARE(refusal(true), QStringLiteral("数据库 %1 已经存在，没有改动。要在其中建表，去掉 --create-database 再运行；"
                                         "要重建，请先删除该数据库。")
                              .arg(name));
  QCOMPARE(refusal(false), QStringLiteral("数据库 %1 中已经有本系统的表，没有改动。").arg(name));
  // The database built first must still be there after both refused runs.
  QCOMPARE(Databases(name), 1);
}

void TstSchema::secondSqliteBuildIsRefused() {
  if (TestFixture::IsPostgres()) QSKIP("a database file");
  const QString path = fixture_.Path(QStringLiteral("site.db"));
  CreateSqliteDatabase(path);
  // The bytes of the first build, which the refused second build must leave unchanged.
  const QByteArray built = [&] {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }();
  try {
    CreateSqliteDatabase(path);
    // Reached only if the second build returns instead of throwing DbError.
    QFAIL("built over an existing file");
  } catch (const DbError& e) {
    QCOMPARE(e.Message(), QStringLiteral("数据库文件 %1 已经存在，没有改动。要重建，请先移走或删除该文件。").arg(path));
  }
  QFile f(path);
  QVERIFY(f.open(QIODevice::ReadOnly));
  QCOMPARE(f.readAll(), built);
}

void TstSchema::failedBuildRemovesItsDatabase() {
  if (!TestFixture::IsPostgres()) QSKIP("a database on the server");
  const QString name = QStringLiteral("WeighSiteFailed_%1").arg(QCoreApplication::applicationPid());
  const QString conn = WithCatalog(fixture_.ConnectionString(), name);
  DropDatabaseOnExit drop{conn};
  // The extra statements run after the built-in ones. The second is not valid SQL, so the build
  // must throw DbError and leave no database behind.
  QVERIFY_THROWS_EXCEPTION(DbError, BuildPostgresDatabase(conn, true, {"create table t (x int)", "not a statement"}));
  QCOMPARE(Databases(name), 0);
}

QTEST_MAIN(TstSchema)
#include "tst_schema.moc"
