// The shared routines of mdPublic: the error log, the central connection, the
// logged and the shown ways of running SQL, and the small lookups built on them.
#include <QDir>
#include <QFile>
#include <QtTest>

#include <limits>

#include <sys/stat.h>

#include "platform/db/Quote.h"
#include "platform/shell/Clock.h"
#include "platform/text/Convert.h"
#include "platform/text/Gbk.h"
#include "shell/NumberRules.h"
#include "shell/StationSettings.h"
#include "shell/UnitDM.h"
#include "shell/mdPublic.h"
#include "tests/support/TestFixture.h"

using namespace mdPublic;

namespace {

// Encodes a test string to GBK bytes so expected log contents can be compared byte for byte.
// Q_ASSERT only checks in debug builds, so callers keep to characters GBK can hold.
QByteArray Gbk(const QString& s) {
  bool ok = false;
  const QByteArray b = ToGbk(s, &ok);
  Q_ASSERT(ok);
  return b;
}

// Yields an empty array when the file cannot be opened. A log that was never written therefore
// compares as empty instead of stopping the test.
QByteArray ReadBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One entry as the log must hold it, up to and including the analysis line.
QString EntryHead(const QString& time, const QString& label, const QString& analysis) {
  // Each heading and value sits on its own CRLF-ended line, and the entry opens with a CRLF of its
  // own. Consecutive entries are therefore separated by a blank line, and a fresh file begins with
  // CRLF.
  return QStringLiteral("\r\n[出错时间]\r\n") + time + QStringLiteral("\r\n[出错函数]\r\n") + label +
         QStringLiteral("\r\n[错误分析]\r\n") + analysis + QStringLiteral("\r\n");
}

// How openAndExecQueryOn expects a call to end: true returned with no box, one message box
// recorded with false returned, or a DbError escaping the routine.
enum class Outcome { Success, Box, DbFailure };

}  // namespace

// Lets QTest::addColumn<Outcome> and QFETCH carry the enum through the data table.
Q_DECLARE_METATYPE(Outcome)

class TstMdPublic : public QObject {
  Q_OBJECT

 private slots:
  // Registers test names with the fixture in two groups: those that only read the database and
  // those that need no database. The strings are the slot names below, so renaming a slot means
  // renaming it here as well.
  void initTestCase() {
    fixture_.ReadOnlyFunctions({"connectDbKeepsOpenConnection", "connectDbFailureIsLogged",
                                "selectInfoDsHandsOutSharedSource", "scalarQuery", "keyExists"});
    fixture_.FunctionsWithoutDatabase(
        {"errorLogEntry", "errorLogAppends", "errorLogUnwritableGivesFalse", "hexToInt", "numberRules"});
  }
  // Resetting listQuery matters because keyExists and quotesRoundTrip set its table and keyField.
  // Without the reset, those values would carry into whichever test runs next.
  void init() {
    listQuery = ListQuery();
    fixture_.Init();
  }
  void cleanup() { fixture_.Cleanup(); }

  void errorLogEntry_data();
  void errorLogEntry();
  void errorLogAppends();
  void errorLogUnwritableGivesFalse();
  void errorLogIsOwnerOnly();
  void errorLogRotates();

  void connectDbKeepsOpenConnection();
  void connectDbFailureIsLogged();

  void execSqlStrRuns();
  void selectInfoStartsOnFirstRow();
  void selectInfoDsHandsOutSharedSource();
  void loggedFailures_data();
  void loggedFailures();
  void passwordStatementsLoggedMasked_data();
  void passwordStatementsLoggedMasked();
  void maskSecrets_data();
  void maskSecrets();

  void openAndExecQueryOn_data();
  void openAndExecQueryOn();

  void scalarQuery_data();
  void scalarQuery();
  void scalarQueryErrorsPass();

  void keyExists_data();
  void keyExists();

  void nameLookups_data();
  void nameLookups();

  void hexToInt_data();
  void hexToInt();

  void quotesRoundTrip_data();
  void quotesRoundTrip();

  void dictListPosition_data();
  void dictListPosition();

  void numberRules_data();
  void numberRules();
  void weightDecimalsRow_data();
  void weightDecimalsRow();

 private:
  // Tests check that this file is absent to prove a routine logged nothing, so each test relies on
  // starting without it.
  QString LogPath() const { return fixture_.Path(QStringLiteral("ErrorLog.txt")); }
  // Checks that the log holds exactly one entry with that label and analysis and an
  // exception message.
  void VerifySingleFailureEntry(const QString& label, const QString& analysis);

  // Supplies the working folder paths, the recorded message boxes, direct SQL through Exec and
  // Scalar, and the connection string used to reconnect.
  TestFixture fixture_;

  ListQuery listQuery;  // the list the test opens
};

// Requires one complete failure entry stamped at the fixture's start time, followed by an
// exception message. Only one [出错时间] heading may appear, so a second logged failure fails the
// check.
void TstMdPublic::VerifySingleFailureEntry(const QString& label, const QString& analysis) {
  // The log is stored in GBK, so it is decoded before any text comparison.
  const QString text = ReadGbkFile(LogPath());
  const QString head = EntryHead(QStringLiteral("2026-12-13 08:00:00"), label, analysis);
  QVERIFY2(text.startsWith(head), qPrintable(text));
  QCOMPARE(text.count(QStringLiteral("[出错时间]")), 1);
  // Whatever follows the head must be the exception section, which EntryHead does not produce.
  const QString rest = text.mid(head.size());
  const QString mark = QStringLiteral("[异常信息]\r\n");
  QVERIFY2(rest.startsWith(mark), qPrintable(text));
  const QString message = rest.mid(mark.size());
  // More than two characters, ending in CRLF, means the database put at least one character of
  // message before the line end.
  QVERIFY2(message.size() > 2 && message.endsWith(QStringLiteral("\r\n")), qPrintable(text));
}

// --- the error log ----------------------------------------------------------

void TstMdPublic::errorLogEntry_data() {
  QTest::addColumn<QDateTime>("time");
  QTest::addColumn<QString>("label");
  QTest::addColumn<QString>("analysis");
  QTest::addColumn<int>("exceptionKind");  // 0 none, 1 DbError, 2 a plain std::exception
  QTest::addColumn<QByteArray>("expected");

  // The clock starts at the fixture's start time, and t is that instant as the log must print it.
  const QDateTime start = TestFixture::StartTime();
  const QString t = QStringLiteral("2026-12-13 08:00:00");
  // With no exception the entry stops after the analysis line, with no [异常信息] section.
  QTest::newRow("no exception") << start << "mdPublic=>ConnectDB" << "无法连接服务器" << 0
                                << Gbk(EntryHead(t, QStringLiteral("mdPublic=>ConnectDB"),
                                                 QStringLiteral("无法连接服务器")));
  // A DbError's message goes under [异常信息] and is closed by CRLF.
  QTest::newRow("database error") << start << "mdPublic=>ExecSQLStr" << "分析" << 1
                                  << Gbk(EntryHead(t, QStringLiteral("mdPublic=>ExecSQLStr"), QStringLiteral("分析")) +
                                         QStringLiteral("[异常信息]\r\n表不存在\r\n"));
  // Any std::exception is reported the same way, through its what() text.
  QTest::newRow("other exception") << start << "x" << "y" << 2
                                   << Gbk(EntryHead(t, QStringLiteral("x"), QStringLiteral("y")) +
                                          QStringLiteral("[异常信息]\r\nplain failure\r\n"));
  // 20:05:09 must print as 20, not 08, so the hour is on the 24-hour clock.
  QTest::newRow("afternoon, 24-hour clock")
      << QDateTime(QDate(2026, 1, 2), QTime(20, 5, 9)) << "l" << "a" << 0
      << Gbk(EntryHead(QStringLiteral("2026-01-02 20:05:09"), QStringLiteral("l"), QStringLiteral("a")));
  // A statement's own CRLF line breaks are written into the analysis unchanged.
  QTest::newRow("statement over several lines")
      << start << "mdPublic=>SelectInfo" << "公用选择查询函数执行异常：select *\r\nfrom t" << 0
      << Gbk(EntryHead(t, QStringLiteral("mdPublic=>SelectInfo"),
                       QStringLiteral("公用选择查询函数执行异常：select *\r\nfrom t")));
  // A character GBK cannot hold must not cost the entry.
  QTest::newRow("character outside GBK")
      << start << "l" << QString::fromUtf8("x\xF0\x9F\x98\x80") << 0
      << Gbk(EntryHead(t, QStringLiteral("l"), QStringLiteral("x\\u{1f600}")));
}

// Writes one entry to a fresh log at the row's time and compares the whole file's bytes with the
// row's expectation.
void TstMdPublic::errorLogEntry() {
  QFETCH(QDateTime, time);
  QFETCH(QString, label);
  QFETCH(QString, analysis);
  QFETCH(int, exceptionKind);
  QFETCH(QByteArray, expected);

  TestClock::Set(time);
  const DbError dbError(QStringLiteral("表不存在"));
  const std::runtime_error plain("plain failure");
  // Both branches are cast to const std::exception*, so the conditional has one pointer type. Kind
  // 0 passes nullptr, which means no exception section is written.
  const std::exception* e = exceptionKind == 1 ? static_cast<const std::exception*>(&dbError)
                            : exceptionKind == 2 ? static_cast<const std::exception*>(&plain)
                                                 : nullptr;
  // The log must be absent before the call, so the expected bytes are exactly one entry in a new
  // file.
  QVERIFY(!QFile::exists(LogPath()));
  // WriteErrorLog reports with its return value whether the entry reached the file.
  QVERIFY(WriteErrorLog(e, label, analysis));
  // The file is created and begins with the entry's empty line.
  QCOMPARE(ReadBytes(LogPath()), expected);
}

// Earlier file content must survive unchanged. Each call must also read the clock anew rather than
// reuse the first time.
void TstMdPublic::errorLogAppends() {
  const QByteArray earlier = Gbk(QStringLiteral("早先的记录\r\n"));
  {
    QFile f(LogPath());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(earlier);
  }
  const QString t = QStringLiteral("2026-12-13 08:00:00");
  QVERIFY(WriteErrorLog(nullptr, QStringLiteral("一"), QStringLiteral("甲")));
  // Advancing by 61000 moves the stamp from 08:00:00 to 08:01:01, so the clock counts in
  // milliseconds.
  TestClock::Advance(61 * 1000);
  QVERIFY(WriteErrorLog(nullptr, QStringLiteral("二"), QStringLiteral("乙")));
  QCOMPARE(ReadBytes(LogPath()),
           earlier + Gbk(EntryHead(t, QStringLiteral("一"), QStringLiteral("甲"))) +
               Gbk(EntryHead(QStringLiteral("2026-12-13 08:01:01"), QStringLiteral("二"), QStringLiteral("乙"))));
}

// A folder created at the log's path makes the file impossible to open. The call must then report
// false rather than throw.
void TstMdPublic::errorLogUnwritableGivesFalse() {
  QVERIFY(QDir().mkpath(LogPath()));  // a folder where the file should be
  const DbError e(QStringLiteral("x"));
  // Starting at true means the final check passes only if the call really returned false.
  bool written = true;
  QVERIFY_THROWS_NO_EXCEPTION(written = WriteErrorLog(&e, QStringLiteral("l"), QStringLiteral("a")));
  QVERIFY(!written);
}

// Checks the permission bits the log is created with, and that an existing log's bits are left
// alone.
void TstMdPublic::errorLogIsOwnerOnly() {
  // Reads the permission bits through stat, or gives -1 when stat fails, so a missing file cannot
  // pass as some mode.
  const auto mode = [this] {
    struct stat st {};
    return ::stat(QFile::encodeName(LogPath()).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
  };
  // Under umask 022 an ordinary new file would be 0644, so seeing 0600 shows the routine restricts
  // the mode itself. The umask is restored straight after so later tests are unaffected.
  const mode_t umaskNow = ::umask(022);
  QVERIFY(WriteErrorLog(nullptr, QStringLiteral("l"), QStringLiteral("a")));
  ::umask(umaskNow);
  QCOMPARE(mode(), 0600);
  // An existing log keeps the mode it was given.
  QVERIFY(QFile::setPermissions(LogPath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
  QVERIFY(WriteErrorLog(nullptr, QStringLiteral("l"), QStringLiteral("b")));
  QCOMPARE(mode(), 0640);
}

// A log that would pass its limit moves to ErrorLog.old.txt (replacing the one before) and
// the entry begins a new log; below the limit entries append.
void TstMdPublic::errorLogRotates() {
  // The old file holds exactly 10 bytes, so its size shows afterwards whether rotation replaced
  // it.
  const QString old = fixture_.Path(QStringLiteral("ErrorLog.old.txt"));
  {
    QFile f(old);
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write("older part") == 10);
  }
  {
    QFile f(LogPath());
    // Resizing without writing makes the log 400 bytes short of the limit, without filling the
    // disk.
    QVERIFY(f.open(QIODevice::WriteOnly) && f.resize(ErrorLogLimitBytes() - 400));  // sparse
  }
  // This entry fits in the 400 spare bytes, so it must append, and the log stays under the limit.
  QVERIFY(WriteErrorLog(nullptr, QStringLiteral("一"), QStringLiteral("甲")));
  const qint64 before = QFileInfo(LogPath()).size();
  QVERIFY(before < ErrorLogLimitBytes());
  QCOMPARE(QFileInfo(old).size(), 10);
  // A 400-character analysis would pass the limit. The log therefore becomes the old file, whose
  // size now equals before, and the entry starts a new log.
  QVERIFY(WriteErrorLog(nullptr, QStringLiteral("二"), QString(400, QLatin1Char('x'))));
  QCOMPARE(QFileInfo(old).size(), before);
  const QByteArray log = ReadBytes(LogPath());
  // The new log holds only the new entry: it starts with the entry's CRLF and heading, and 甲 from
  // the earlier entry is gone.
  QVERIFY(log.startsWith("\r\n[") && log.contains(QByteArray(400, 'x')) && !log.contains(Gbk(QStringLiteral("甲"))));
}

// --- ConnectDB ----------------------------------------------------------------

void TstMdPublic::connectDbKeepsOpenConnection() {
  // While the main connection is open, ConnectDB returns true whatever string it gets. This holds
  // for an empty string, another database and plain nonsense, each leaving the connection string
  // unchanged and writing no log.
  const QString before = DM->mainConnect->ConnectionString();
  QVERIFY(DM->mainConnect->Connected());
  for (const QString& s : {QString(), QStringLiteral("Provider=QSQLITE;Data Source=") + fixture_.Path("nowhere.db"),
                           QStringLiteral("nonsense")}) {
    QVERIFY(ConnectDB(s));
    QCOMPARE(DM->mainConnect->ConnectionString(), before);
    QVERIFY(DM->mainConnect->Connected());
  }
  QVERIFY(!QFile::exists(LogPath()));
}

// Closing first forces ConnectDB to really try the bad string instead of keeping the open
// connection.
void TstMdPublic::connectDbFailureIsLogged() {
  DM->mainConnect->Close();
  const QString missing = fixture_.Path(QStringLiteral("LocDB/missing.db"));
  const QString bad = QStringLiteral("Provider=QSQLITE;Data Source=") + missing;
  QVERIFY(!ConnectDB(bad));
  QVERIFY(!DM->mainConnect->Connected());
  QCOMPARE(DM->mainConnect->ConnectionString(), bad);  // keeps the string that failed
  // The failed attempt must leave no database file behind at the path it was given.
  QVERIFY(!QFile::exists(missing));
  VerifySingleFailureEntry(QStringLiteral("mdPublic=>ConnectDB"), QStringLiteral("无法连接服务器"));
  // Stops early when the log check has already failed, so later checks do not add misleading
  // failures.
  if (QTest::currentTestFailed()) return;
  // A connection failure goes only to the log, never to a message box.
  QVERIFY(fixture_.Boxes().Records().isEmpty());

  // Reconnecting with the fixture's own string leaves the shared connection usable for cleanup.
  QVERIFY(ConnectDB(fixture_.ConnectionString()));
  QVERIFY(DM->mainConnect->Connected());
}

// --- the logged routines ------------------------------------------------------

void TstMdPublic::execSqlStrRuns() {
  // ExecSQLStr runs the statement on DM->qryExec and leaves it as that query's text.
  const QString sql = QStringLiteral("update InforCode set Infor='3' where Code='0404'");
  QVERIFY(ExecSQLStr(sql));
  QCOMPARE(DM->qryExec->SQL(), sql);
  QCOMPARE(fixture_.Scalar(QStringLiteral("select Infor from InforCode where Code='0404'")), QStringLiteral("3"));
  // An update that meets no row is no failure.
  QVERIFY(ExecSQLStr(QStringLiteral("update InforCode set Infor='3' where Code='9999'")));
  QVERIFY(!QFile::exists(LogPath()));
}

// SelectInfo always answers with the shared DM->qryOpen, opened and placed on its first row, where
// RecNo counts from 1.
void TstMdPublic::selectInfoStartsOnFirstRow() {
  const QString sql = QStringLiteral("select Code, Infor from InforCode where Code in ('0401','0402','0403') order by Code");
  Query* q = SelectInfo(sql);
  QCOMPARE(q, DM->qryOpen);
  QVERIFY(q->Active());
  QCOMPARE(q->RecordCount(), 3);
  QCOMPARE(q->RecNo(), 1);
  QCOMPARE(q->FieldByName(QStringLiteral("Code")).AsString(), QStringLiteral("0401"));

  // The same statement again runs it afresh, back on the first row.
  q->Last();
  QVERIFY(ExecSQLStr(QStringLiteral("update InforCode set Infor='改' where Code='0401'")));
  q = SelectInfo(sql);
  QCOMPARE(q, DM->qryOpen);
  QCOMPARE(q->RecNo(), 1);
  QVERIFY(!q->Eof());
  QCOMPARE(q->FieldByName(QStringLiteral("Infor")).AsString(), QStringLiteral("改"));

  // An empty result is no failure: the query stays active at Eof with zero records, and nothing is
  // logged.
  q = SelectInfo(QStringLiteral("select * from InforCode where Code='9999'"));
  QCOMPARE(q, DM->qryOpen);
  QVERIFY(q->Active());
  QVERIFY(q->Eof());
  QCOMPARE(q->RecordCount(), 0);
  QVERIFY(!QFile::exists(LogPath()));
}

// SelectInfoDS opens DM->qryOpenDs and hands out DM->dsOpen, which is bound to that query. Because
// of the order by clause, the first row holds the smallest cID.
void TstMdPublic::selectInfoDsHandsOutSharedSource() {
  DataSource* ds = SelectInfoDS(QStringLiteral("select cID, cBanCi from Dict_BanCi order by cID"));
  QCOMPARE(ds, DM->dsOpen);
  QCOMPARE(ds->DataSet(), DM->qryOpenDs);
  QVERIFY(DM->qryOpenDs->Active());
  QVERIFY(DM->qryOpenDs->RecordCount() > 0);
  QCOMPARE(DM->qryOpenDs->RecNo(), 1);
  QCOMPARE(DM->qryOpenDs->FieldByName(QStringLiteral("cID")).AsString(),
           fixture_.Scalar(QStringLiteral("select min(cID) from Dict_BanCi")));
}

namespace {
// A stored hash as the operators form writes it (its parts must not reach the log either).
const QString kHash = QStringLiteral("pbkdf2-sha256$1000$c2FsdHNhbHRzYWx0$aGFzaGhhc2hoYXNoaGFzaA==");
}  // namespace

// The operators' statements carry password hashes; a failed one is logged with them masked,
// both in the statement and in the database's message, which may quote the statement.
void TstMdPublic::passwordStatementsLoggedMasked_data() {
  // Every row is made to fail: the first two name a column that does not exist and the third
  // misspells where. ExecSQLStr must therefore log both the statement and the database's message.
  QTest::addColumn<QString>("sql");
  QTest::newRow("new operator") << QStringLiteral(
                                       "insert into Operator(OpNo,OpName,OpPwd,NoSuchColumn) values('0009','张三',") +
                                       QuotedStr(kHash) + QStringLiteral(",'2026-12-13')");
  QTest::newRow("changed password") << QStringLiteral("update Operator set OpName ='张三',OpPwd = ") +
                                           QuotedStr(kHash) + QStringLiteral(" where NoSuchColumn='0009'");
  QTest::newRow("statement the database cannot read")
      << QStringLiteral("update Operator set OpPwd = ") + QuotedStr(kHash) + QStringLiteral(" wher OpNo='0009'");
}

void TstMdPublic::passwordStatementsLoggedMasked() {
  QFETCH(QString, sql);
  QVERIFY(!ExecSQLStr(sql));
  const QString log = ReadGbkFile(LogPath());
  QVERIFY2(log.contains(QStringLiteral("[异常信息]")), qPrintable(log));
  // Either the assignment form or the insert form of the masked value must appear.
  QVERIFY2(log.contains(QStringLiteral("OpPwd = '***'")) || log.contains(QStringLiteral(",'***',")), qPrintable(log));
  // The scheme, the salt and the hash (the iteration count is a plain number).
  for (int section : {0, 2, 3}) QVERIFY2(!log.contains(kHash.section(QLatin1Char('$'), section, section)), qPrintable(log));
}

// A column named like OpPwd, pwd, password or 密码 has its value replaced by ***. This applies by
// position in an insert's value list, after = in an assignment, and after a comparison operator.
// Everything else stays unchanged.
void TstMdPublic::maskSecrets_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("masked");
  QTest::newRow("insert") << "insert into Operator(OpNo,OpName,OpPwd,CreateTime) values('0002','张三','" + kHash +
                                 "','2026-12-13')"
                          << "insert into Operator(OpNo,OpName,OpPwd,CreateTime) values('0002','张三','***','2026-12-13')";
  // Blanks around values, a doubled quote inside a value, and commas inside quotes must not shift
  // which value lines up with OpPwd. The quoted 'x,y' for OpName stays as written.
  QTest::newRow("insert: blanks, quote and comma in a value")
      << "INSERT INTO Operator (OpNo, OpPwd, OpName) VALUES ( '1' , 'a''b,c' , 'x,y')"
      << "INSERT INTO Operator (OpNo, OpPwd, OpName) VALUES ( '1' , '***' , 'x,y')";
  // An unquoted value is masked without gaining quotes. The comma inside lower('X,Y') does not
  // count as a value separator.
  QTest::newRow("insert: a number, a call before it")
      << "insert into t(a,pwd) values(lower('X,Y'),123)" << "insert into t(a,pwd) values(lower('X,Y'),***)";
  // Each insert in a multi-statement string lines its own columns up with its own values.
  QTest::newRow("two inserts") << "insert into t(password) values('a'); insert into t(x,password) values('b','c')"
                               << "insert into t(password) values('***'); insert into t(x,password) values('b','***')";
  QTest::newRow("assignment") << "update Operator set OpName ='张三',OpPwd = '" + kHash + "' where OpNo='0002'"
                              << "update Operator set OpName ='张三',OpPwd = '***' where OpNo='0002'";
  QTest::newRow("comparison, any letter case") << "select * from t where oppwd<>'a''b' and x='1'"
                                               << "select * from t where oppwd<>'***' and x='1'";
  // A column qualified with its table name is still recognised.
  QTest::newRow("qualified column") << "where Operator.OpPwd='x'" << "where Operator.OpPwd='***'";
  QTest::newRow("Chinese column") << "update t set 密码='abc',名称='d'" << "update t set 密码='***',名称='d'";
  QTest::newRow("message quoting a statement cut short")
      << "ERROR:  syntax error\nLINE 1: ...OpName,OpPwd) values('9','x','" + kHash.left(30)
      << "ERROR:  syntax error\nLINE 1: ***";
  // An excerpt that begins inside the hash: nothing names the column any more.
  QTest::newRow("excerpt beginning inside a hash")
      << "ERROR:  column \"x\" does not exist\nLINE 1: ..." + kHash.mid(16) + "' where x='1'\n          ^\n(42703)"
      << "ERROR:  column \"x\" does not exist\nLINE 1: ***\n          ^\n(42703)";
  // An excerpt holding no secret passes through unchanged.
  QTest::newRow("excerpt without a secret") << "ERROR:  syntax error\nLINE 1: selec * from t where OpNo='1'\n        ^"
                                            << "ERROR:  syntax error\nLINE 1: selec * from t where OpNo='1'\n        ^";
  // A value with no closing quote is masked, and the closing quote is supplied.
  QTest::newRow("value cut short") << "update Operator set OpPwd = 'abc" << "update Operator set OpPwd = '***'";
  // Naming the column in a select list masks nothing. Neither does a value 'pwd' that belongs to
  // another column.
  QTest::newRow("nothing secret") << "select OpPwd from Operator where OpNo='pwd'"
                                  << "select OpPwd from Operator where OpNo='pwd'";
}

void TstMdPublic::maskSecrets() {
  QFETCH(QString, text);
  QFETCH(QString, masked);
  QCOMPARE(MaskSecrets(text), masked);
}

// The row helper builds the label as mdPublic=> plus the routine name, and the analysis as a fixed
// prefix followed by the statement verbatim. The exec prefix ends without a colon, and the select
// prefix ends with a full-width colon.
void TstMdPublic::loggedFailures_data() {
  QTest::addColumn<QString>("routine");
  QTest::addColumn<QString>("sql");
  QTest::addColumn<QString>("label");
  QTest::addColumn<QString>("analysis");

  const QString exec = QStringLiteral("公用执行非SELECT类SQL语句函数执行异常");
  const QString select = QStringLiteral("公用选择查询函数执行异常：");
  auto row = [&](const char* name, const QString& routine, const QString& sql, const QString& analysis) {
    QTest::newRow(name) << routine << sql << QStringLiteral("mdPublic=>") + routine << analysis + sql;
  };
  row("exec: syntax", "ExecSQLStr", "updat InforCode set Infor='1'", exec);
  row("exec: missing table", "ExecSQLStr", "update NoSuchTable set a='1'", exec);
  // The statement's CRLF must appear inside the logged analysis unchanged.
  row("exec: statement over two lines", "ExecSQLStr", "update InforCode\r\nset NoSuchColumn='1'", exec);
  row("select: missing table", "SelectInfo", "select * from NoSuchTable", select);
  // An update sent through SelectInfo yields no rows set, and that counts as a logged failure.
  row("select: no rows set", "SelectInfo", "update InforCode set Infor=Infor where Code='0401'", select);
  row("select ds: missing column", "SelectInfoDS", "select NoSuchColumn from InforCode", select);
  row("select ds: syntax", "SelectInfoDS", "selec * from InforCode", select);
}

void TstMdPublic::loggedFailures() {
  QFETCH(QString, routine);
  QFETCH(QString, sql);
  QFETCH(QString, label);
  QFETCH(QString, analysis);

  // Each shared query holds an earlier result, which the failure must not leave standing.
  QVERIFY(SelectInfo(QStringLiteral("select * from InforCode")));
  QVERIFY(SelectInfoDS(QStringLiteral("select * from InforCode")));

  if (routine == QLatin1String("ExecSQLStr")) {
    QVERIFY(!ExecSQLStr(sql));
  } else if (routine == QLatin1String("SelectInfo")) {
    // On failure the select routines return nullptr and leave their shared query closed rather
    // than holding the earlier result.
    QCOMPARE(SelectInfo(sql), nullptr);
    QVERIFY(!DM->qryOpen->Active());
  } else {
    QCOMPARE(SelectInfoDS(sql), nullptr);
    QVERIFY(!DM->qryOpenDs->Active());
  }
  VerifySingleFailureEntry(label, analysis);
  if (QTest::currentTestFailed()) return;
  // Failures in these routines are logged only, with no message box.
  QVERIFY(fixture_.Boxes().Records().isEmpty());
}

// --- the shown routines -------------------------------------------------------

void TstMdPublic::openAndExecQueryOn_data() {
  QTest::addColumn<bool>("exec");
  QTest::addColumn<bool>("connected");
  QTest::addColumn<QString>("sql");
  QTest::addColumn<Outcome>("outcome");
  QTest::addColumn<QString>("boxText");

  const QString update = QStringLiteral("update InforCode set Infor='9' where Code='0404'");
  // The exact box texts expected: one when a statement without a result set is opened, one when
  // the query has no connection.
  const QString noRows = QStringLiteral("CommandText does not return a result set");
  const QString noConnection = QStringLiteral("Missing Connection or ConnectionString");
  QTest::newRow("open select") << false << true << "select Infor from InforCode where Code='0404'"
                               << Outcome::Success << QString();
  QTest::newRow("exec update") << true << true << update << Outcome::Success << QString();
  QTest::newRow("open update: no rows set") << false << true << update << Outcome::Box << noRows;
  QTest::newRow("open without connection") << false << false << "select Infor from InforCode" << Outcome::Box
                                           << noConnection;
  QTest::newRow("exec without connection") << true << false << update << Outcome::Box << noConnection;
  // Bad SQL is not shown in a box. The DbError escapes to the caller.
  QTest::newRow("open bad sql") << false << true << "select * from NoSuchTable" << Outcome::DbFailure << QString();
  QTest::newRow("exec bad sql") << true << true << "update NoSuchTable set a='1'" << Outcome::DbFailure << QString();
}

// Runs OpenQueryOn or ExecQueryOn on a query that already holds other SQL. Each outcome is then
// checked by return value, caught DbError, recorded box and database state.
void TstMdPublic::openAndExecQueryOn() {
  QFETCH(bool, exec);
  QFETCH(bool, connected);
  QFETCH(QString, sql);
  QFETCH(Outcome, outcome);
  QFETCH(QString, boxText);

  // A query built with nullptr serves the rows marked as having no connection.
  Query lone(nullptr);
  Query* q = connected ? DM->adqedit : &lone;
  // Earlier text, opened when connected, shows that the routine replaces the query's statement
  // rather than adding to it.
  q->SetSQL(QStringLiteral("select Code from InforCode"));
  if (connected) q->Open();

  bool ok = false;
  bool dbError = false;
  try {
    // Only DbError is caught here, so any other exception fails the test outright.
    ok = exec ? ExecQueryOn(q, sql) : OpenQueryOn(q, sql);
  } catch (const DbError&) {
    dbError = true;
  }
  QCOMPARE(q->SQL(), sql);  // the statement is the query's only text
  QCOMPARE(dbError, outcome == Outcome::DbFailure);
  QCOMPARE(ok, outcome == Outcome::Success);
  if (outcome == Outcome::Box) {
    QCOMPARE(fixture_.Boxes().Records().size(), 1);
    const MessageBoxRecord& box = fixture_.Boxes().Records().first();
    QCOMPARE(box.text, boxText);
    // The box is plain: no icon and an OK button only.
    QCOMPARE(box.icon, MsgIcon::None);
    QCOMPARE(box.buttons, MsgButtons::Ok);
  } else {
    QVERIFY(fixture_.Boxes().Records().isEmpty());
  }
  if (outcome == Outcome::Success) {
    if (exec) {
      QCOMPARE(fixture_.Scalar(QStringLiteral("select Infor from InforCode where Code='0404'")), QStringLiteral("9"));
    } else {
      QVERIFY(q->Active());
      QCOMPARE(q->FieldByName(QStringLiteral("Infor")).AsString(),
               fixture_.Scalar(QStringLiteral("select Infor from InforCode where Code='0404'")));
    }
  }
  QVERIFY(!QFile::exists(LogPath()));  // these routines log nothing
}

// --- ScalarQuery --------------------------------------------------------------

void TstMdPublic::scalarQuery_data() {
  // ScalarQuery gives the first field of the first row as text. It gives an empty QString both
  // when no row comes back and when the value is NULL.
  QTest::addColumn<QString>("sql");
  QTest::addColumn<QString>("expected");
  QTest::newRow("one value") << "select Infor from InforCode where Code='0401'"
                             << QStringLiteral("过称单");
  QTest::newRow("first of several fields") << "select Code, Infor from InforCode where Code='0404'"
                                           << QStringLiteral("0404");
  QTest::newRow("first of several rows") << "select Code from InforCode where Code in ('0402','0401') order by Code"
                                         << QStringLiteral("0401");
  QTest::newRow("no row") << "select Infor from InforCode where Code='9999'" << QString();
  // max over no rows returns a single NULL row, and that also comes back empty.
  QTest::newRow("null") << "select max(Infor) from InforCode where Code='9999'" << QString();
  QTest::newRow("count") << "select count(*) from ZY_SYSINFO where VIEWKEY in ('1','2','3','5')"
                         << QStringLiteral("4");
}

void TstMdPublic::scalarQuery() {
  QFETCH(QString, sql);
  QFETCH(QString, expected);
  // The data set holds something else beforehand.
  DM->adqRead->SetSQL(QStringLiteral("select cBanCi from Dict_BanCi"));
  DM->adqRead->Open();
  QCOMPARE(DM->ScalarQuery(DM->adqRead, sql), expected);
  // ScalarQuery leaves the data set closed after reading, whatever it held before.
  QVERIFY(!DM->adqRead->Active());
}

// ScalarQuery passes errors on to the caller. A missing table raises DbError and a statement
// without rows raises DataSetError. The data set is closed either way, and nothing is shown or
// logged.
void TstMdPublic::scalarQueryErrorsPass() {
  QVERIFY_THROWS_EXCEPTION(DbError, DM->ScalarQuery(DM->adqRead, QStringLiteral("select * from NoSuchTable")));
  QVERIFY(!DM->adqRead->Active());
  QVERIFY_THROWS_EXCEPTION(DataSetError,
                           DM->ScalarQuery(DM->adqRead, QStringLiteral("update InforCode set Infor=Infor")));
  QVERIFY(!DM->adqRead->Active());
  QVERIFY(fixture_.Boxes().Records().isEmpty());
  QVERIFY(!QFile::exists(LogPath()));
}

// --- lookups --------------------------------------------------------------------

void TstMdPublic::keyExists_data() {
  QTest::addColumn<QString>("table");
  QTest::addColumn<QString>("keyField");
  QTest::addColumn<QString>("value");
  QTest::addColumn<bool>("expected");
  QTest::addColumn<bool>("raises");  // a database error: the caller must not take it for "no duplicate"
  QTest::newRow("present") << "InforCode" << "Code" << "0401" << true << false;
  QTest::newRow("absent") << "InforCode" << "Code" << "9999" << false << false;
  // The quote is matched as part of the value, so 04'01 is not found.
  QTest::newRow("quote inside") << "InforCode" << "Code" << "04'01" << false << false;
  // The whole text is compared as one literal value, so the or clause cannot make every row match.
  QTest::newRow("quote that would widen the where") << "InforCode" << "Code" << "x' or '1'='1" << false << false;
  QTest::newRow("missing table") << "NoSuchTable" << "Code" << "0401" << false << true;
  QTest::newRow("missing field") << "InforCode" << "NoSuchField" << "0401" << false << true;
}

void TstMdPublic::keyExists() {
  QFETCH(QString, table);
  QFETCH(QString, keyField);
  QFETCH(QString, value);
  QFETCH(bool, expected);
  QFETCH(bool, raises);
  listQuery.table = table;
  listQuery.keyField = keyField;
  if (raises) {
    // The cast discards the result, since this row only checks that a DbError is thrown.
    QVERIFY_THROWS_EXCEPTION(DbError, static_cast<void>(KeyExists(listQuery, value)));
  } else {
    // Starting opposite to expected means the comparison passes only if KeyExists assigned the
    // result.
    bool found = !expected;
    QVERIFY_THROWS_NO_EXCEPTION(found = KeyExists(listQuery, value));
    QCOMPARE(found, expected);
  }
  QVERIFY(fixture_.Boxes().Records().isEmpty());
  QVERIFY(!QFile::exists(LogPath()));
}

void TstMdPublic::nameLookups_data() {
  QTest::addColumn<bool>("employee");
  QTest::addColumn<bool>("withTables");
  QTest::addColumn<QString>("number");
  QTest::addColumn<QString>("expected");
  // A found name comes back trimmed. A number with no row gives a single space. A database without
  // the table gives an empty string and raises nothing.
  QTest::newRow("product: trimmed name") << false << true << "P01" << QStringLiteral("苹果");
  QTest::newRow("product: quote in number") << false << true << "P'02" << QStringLiteral("梨");
  QTest::newRow("product: no row") << false << true << "P99" << QStringLiteral(" ");
  QTest::newRow("product: no table") << false << false << "P01" << QString();
  QTest::newRow("employee: trimmed name") << true << true << "E01" << QStringLiteral("张三");
  QTest::newRow("employee: no row") << true << true << "E99" << QStringLiteral(" ");
  QTest::newRow("employee: no table") << true << false << "E01" << QString();
}

void TstMdPublic::nameLookups() {
  QFETCH(bool, employee);
  QFETCH(bool, withTables);
  QFETCH(QString, number);
  QFETCH(QString, expected);
  if (withTables) {
    // The stored names carry blanks around them, so trimming can be seen. The doubled quote stores
    // the number P'02.
    fixture_.Exec(QStringLiteral("insert into t_base_pd_t (产品编号, 产品名称) values ('P01', '  苹果  ')"));
    fixture_.Exec(QStringLiteral("insert into t_base_pd_t (产品编号, 产品名称) values ('P''02', '梨')"));
    fixture_.Exec(QStringLiteral("insert into t_yzxm_t (员工编号, 姓名) values ('E01', ' 张三 ')"));
  } else {
    // A database made before the packing tables existed: the lookups find no table.
    fixture_.Exec(QStringLiteral("drop view t_view_tscpwc_t"));
    fixture_.Exec(QStringLiteral("drop table t_base_pd_t"));
    fixture_.Exec(QStringLiteral("drop table t_yzxm_t"));
  }
  // The placeholder shows that the lookup really assigned a result, including the empty one.
  QString name = QStringLiteral("unset");
  QVERIFY_THROWS_NO_EXCEPTION(name = employee ? GetEmployeeName(number) : GetProductName(number));
  QCOMPARE(name, expected);
  QVERIFY(fixture_.Boxes().Records().isEmpty());
}

// --- HexToInt -------------------------------------------------------------------

void TstMdPublic::hexToInt_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("valid");
  QTest::addColumn<int>("expected");
  // Letters are read in either case, and 7FFFFFFF is the largest int. Empty text, a non-hex
  // letter, an inner blank or a sign raise ConvertError.
  QTest::newRow("1A") << "1A" << true << 26;
  QTest::newRow("ff") << "ff" << true << 255;
  QTest::newRow("0") << "0" << true << 0;
  QTest::newRow("7FFFFFFF") << "7FFFFFFF" << true << 2147483647;
  QTest::newRow("empty") << "" << false << 0;
  QTest::newRow("G1") << "G1" << false << 0;
  QTest::newRow("inner blank") << "1 A" << false << 0;
  QTest::newRow("sign") << "-1" << false << 0;
}

void TstMdPublic::hexToInt() {
  QFETCH(QString, text);
  QFETCH(bool, valid);
  QFETCH(int, expected);
  if (valid) {
    QCOMPARE(HexToInt(text), expected);
  } else {
    QVERIFY_THROWS_EXCEPTION(ConvertError, HexToInt(text));
  }
}

// --- quotes in values -----------------------------------------------------------

void TstMdPublic::quotesRoundTrip_data() {
  QTest::addColumn<QString>("value");
  QTest::newRow("one quote") << "O'Brien";
  QTest::newRow("only quotes") << "'''";
  // Only the quote is doubled when quoting. Backslashes pass through as plain characters and come
  // back unchanged.
  QTest::newRow("backslash before quote") << "a\\'b\\";
  // If quoting failed, this tail would run a delete. The unchanged row count checks that it never
  // did.
  QTest::newRow("statement tail") << "x'); delete from InforCode; --";
  QTest::newRow("chinese and double quotes") << QStringLiteral("单位'名称\"双\"");
}

void TstMdPublic::quotesRoundTrip() {
  QFETCH(QString, value);
  // The count taken before the update is compared after it to show that no statement hidden in the
  // value ran.
  const QString rows = fixture_.Scalar(QStringLiteral("select count(*) from InforCode"));
  QVERIFY(ExecSQLStr(QStringLiteral("update InforCode set Infor=") + QuotedStr(value) +
                     QStringLiteral(" where Code='0302'")));
  QCOMPARE(fixture_.Scalar(QStringLiteral("select Infor from InforCode where Code='0302'")), value);
  QCOMPARE(fixture_.Scalar(QStringLiteral("select count(*) from InforCode")), rows);

  // The same quoted value, used in a where clause, must find the one row it was written to.
  Query* q = SelectInfo(QStringLiteral("select Code from InforCode where Infor=") + QuotedStr(value));
  QVERIFY(q);
  QCOMPARE(q->RecordCount(), 1);
  QCOMPARE(q->FieldByName(QStringLiteral("Code")).AsString(), QStringLiteral("0302"));

  listQuery.table = QStringLiteral("InforCode");
  listQuery.keyField = QStringLiteral("Infor");
  // KeyExists must quote the value the same way, so Infor used as a key finds the row.
  QVERIFY(KeyExists(listQuery, value));
  QVERIFY(!QFile::exists(LogPath()));
}

// --- list positions -----------------------------------------------------------------

void TstMdPublic::dictListPosition_data() {
  QTest::addColumn<QString>("xh");
  QTest::addColumn<qint64>("position");
  constexpr qint64 kLast = std::numeric_limits<qint64>::max();
  // Blanks are trimmed and the leading digits are read. Empty text or text not starting with a
  // digit gives the largest qint64, so such entries sort last.
  QTest::newRow("number") << "12" << qint64(12);
  QTest::newRow("blanks") << " 7 " << qint64(7);
  QTest::newRow("leading number") << "3a" << qint64(3);
  QTest::newRow("empty") << "" << kLast;
  QTest::newRow("no number") << "x1" << kLast;
  // One below the qint64 maximum is still read exactly.
  QTest::newRow("largest") << "9223372036854775806" << qint64(9223372036854775806LL);
  // Past 64 bits: sorts last instead of wrapping round to a small or negative number.
  QTest::newRow("one past the range") << "9223372036854775808" << kLast;
  // 18446744073709551617 is 2^64 + 1, which would wrap to 1 in 64-bit arithmetic. It must sort
  // last instead.
  QTest::newRow("20 digits") << "18446744073709551617" << kLast;
  QTest::newRow("many digits") << QString(40, QLatin1Char('9')) << kLast;
}

void TstMdPublic::dictListPosition() {
  QFETCH(QString, xh);
  QFETCH(qint64, position);
  QCOMPARE(DictListPosition(xh), position);
}

// The number rules by kind: a weight (and a price) has no sign, no exponent, at most 14 integer
// digits, 15 significant digits (what a double keeps, so both engines store the same number)
// and the decimals allowed, which are never rounded away; a count is whole.
void TstMdPublic::numberRules_data() {
  // An empty checked value means the text is refused. An accepted text comes back normalised, with
  // a leading plus, blanks and leading zeros dropped and trailing zeros kept.
  QTest::addColumn<int>("kind");
  QTest::addColumn<int>("decimals");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("checked");  // empty: refused
  const int weight = int(NumberRules::Kind::Weight), price = int(NumberRules::Kind::Price),
            count = int(NumberRules::Kind::Count);
  QTest::newRow("-5") << weight << 2 << "-5" << "";
  // Minus zero is refused even though its value is zero, so any sign other than plus fails.
  QTest::newRow("-0") << weight << 2 << "-0" << "";
  QTest::newRow("1e3") << weight << 2 << "1e3" << "";
  QTest::newRow("12,3") << weight << 2 << "12,3" << "";
  QTest::newRow("17 nines") << weight << 2 << "99999999999999999" << "";
  QTest::newRow("15 integer digits") << weight << 2 << "123456789012345" << "";
  // Fourteen integer digits and two decimals make 16 significant digits, one over the limit. In
  // the accepted row below, 13 plus 2 makes exactly 15.
  QTest::newRow("16 significant digits") << weight << 2 << "12345678901234.56" << "";
  QTest::newRow("16 significant, 4 decimals") << weight << 4 << "123456789012.3456" << "";
  QTest::newRow("1.23456 at 2") << weight << 2 << "1.23456" << "";
  QTest::newRow("1.23456 at 5") << weight << 5 << "1.23456" << "1.23456";
  QTest::newRow("12.5 at 0") << weight << 0 << "12.5" << "";
  QTest::newRow("12 at 0") << weight << 0 << "12" << "12";
  QTest::newRow("15 significant digits") << weight << 2 << "1234567890123.45" << "1234567890123.45";
  // 14 integer digits plus 4 decimals are accepted. The trailing zeros do not count as
  // significant, leaving 15, and they are kept in the text.
  QTest::newRow("14 digits, trailing zeros") << weight << 4 << "12345678901234.5000" << "12345678901234.5000";
  // 000.0001 comes back as 0.0001: surplus leading zeros go, but the zero before the point stays.
  QTest::newRow("small, leading zeros") << weight << 4 << "000.0001" << "0.0001";
  QTest::newRow("sign and blanks") << weight << 2 << " +035.50 " << "35.50";
  QTest::newRow("price 4 decimals") << price << 4 << "20.1234" << "20.1234";
  QTest::newRow("price 5 decimals") << price << 4 << "20.12345" << "";
  QTest::newRow("pieces -3") << count << 0 << "-3" << "";
  QTest::newRow("pieces 2.5") << count << 0 << "2.5" << "";
  QTest::newRow("pieces 3") << count << 0 << "3" << "3";
}

void TstMdPublic::numberRules() {
  QFETCH(int, kind);
  QFETCH(int, decimals);
  QFETCH(QString, text);
  QFETCH(QString, checked);
  const auto k = NumberRules::Kind(kind);
  // The field label is passed in so the refusal message can name it. A refused text must carry
  // exactly NumberRules::Message for that kind, label and decimals. An accepted one carries no
  // message.
  const NumberRules::Checked n = NumberRules::Check(k, text, QStringLiteral("重车"), decimals);
  QCOMPARE(n.ok, !checked.isEmpty());
  QCOMPARE(n.text, checked);
  QCOMPARE(n.message, checked.isEmpty() ? NumberRules::Message(k, QStringLiteral("重车"), decimals) : QString());
  // What is taken is stored as it was checked: its value has the same 15-digit text.
  if (n.ok) QCOMPARE(n.value, checked.toDouble());
}

// The forms without the weighing screen read the 0404 row as the screen does: empty or missing
// is the default, 2, and so is a setting that is no whole number from 0 to 15 (where the
// screen's take would refuse it, a form has nothing to refuse).
void TstMdPublic::weightDecimalsRow_data() {
  // The setting is read straight from the InforCode row 0404, which this table puts in or leaves
  // out.
  QTest::addColumn<QString>("row");  // "(none)": no row
  QTest::addColumn<int>("decimals");
  QTest::newRow("seeded") << "2" << 2;
  QTest::newRow("3") << "3" << 3;
  QTest::newRow("0") << "0" << 0;
  QTest::newRow("empty") << "" << 2;
  QTest::newRow("no row") << "(none)" << 2;
  QTest::newRow("5") << "5" << 5;
  // 16 lies outside 0 to 15, so it falls back to 2, as empty text and non-numbers do.
  QTest::newRow("16") << "16" << 2;
  QTest::newRow("no number") << "x" << 2;
}

void TstMdPublic::weightDecimalsRow() {
  QFETCH(QString, row);
  QFETCH(int, decimals);
  // Deleting first ensures the row under test is the only 0404 row, including when the seeded row
  // is to be absent.
  fixture_.Exec(QStringLiteral("delete from InforCode where Code='0404'"));
  if (row != QLatin1String("(none)"))
    fixture_.Exec(QStringLiteral("insert into InforCode (Code, Infor) values ('0404', %1)").arg(QuotedStr(row)));
  QCOMPARE(StationSettings::ReadWeightDecimalPlaces(), decimals);
  // The rule text has one wording for 0 decimals, whole numbers with at most 14 digits. Every
  // other count names the decimals and the 15-digit limit.
  QCOMPARE(NumberRules::RuleText(NumberRules::Kind::Weight, decimals),
           decimals == 0 ? QStringLiteral("必须是不小于 0 的整数，最多 14 位")
                         : QStringLiteral("必须是不小于 0 的数，最多 14 位整数、%1 位小数、15 位有效数字").arg(decimals));
}

// Builds the application object the tests need and runs every private slot in order, with init and
// cleanup around each.
QTEST_MAIN(TstMdPublic)
#include "tst_mdpublic.moc"
