// Saving and deleting on the weighing screen: the statements, a first and a completing
// weighing on both engines, the decimals, a failed save that keeps the weighing and its
// ticket number, entries that are no numbers, the plan credited once, a stale reservation,
// several stations saving at once, and deleting under rights 107 and 108.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QtTest>
#include <memory>

#include <sqlite3.h>

#include "platform/capture/RecordingCaptureCard.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Quote.h"
#include "platform/db/Transaction.h"
#include "platform/registry/Registry.h"
#include "platform/report/Report.h"
#include "platform/report/ReportTemplate.h"
#include "platform/shell/Clock.h"
#include "platform/shell/ProgramDir.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalHost.h"
#include "shell/UnitDM.h"
#include "shell/mdPublic.h"
#include "station/TicketNo.h"
#include "station/WeighingSave.h"
#include "station/czyw.h"
#include "tests/support/DroppedRole.h"
#include "tests/support/FaultyDisk.h"
#include "tests/support/FileLock.h"
#include "tests/support/Outage.h"
#include "tests/support/StationSettingsEdit.h"
#include "tests/support/TestFixture.h"
#include "tests/support/TicketTemplate.h"
#include "ui_czyw.h"

using namespace mdPublic;

namespace {

// Runs what a save left queued: the cameras' wait and the print after it.
void Settle() { QCoreApplication::processEvents(); }

QString Reserved() {
  RegistryKey k;
  return k.Open(QStringLiteral("Software\\Microsoft\\bdh")) ? k.ReadString(QStringLiteral("key")) : QString();
}

// Types texts into the screen's entry fields by name.
void Fill(Tfwczyw& form, const QList<QPair<QString, QString>>& values) {
  for (const auto& v : values) {
    QWidget* w = form.findChild<QWidget*>(v.first);
    if (!w) qFatal("no field %s", qPrintable(v.first));
    if (auto* combo = qobject_cast<QComboBox*>(w))
      combo->setEditText(v.second);
    else
      qobject_cast<QLineEdit*>(w)->setText(v.second);
  }
}

// The ticket number of a new record, as the vehicle lookup draws it.
void NewRecord(Tfwczyw& form) {
  form.Session().SetCurTicketNo(ReserveTicketNo(QStringLiteral("1")));
  form.Session().SetLastTicketNo(form.Session().CurTicketNo());
  form.ui->db_by10->setText(form.Session().CurTicketNo());
}

// The stored record loaded for its next weighing, as the vehicle lookup loads it.
void LoadRecord(Tfwczyw& form, const QString& ticket) {
  form.ui->Edit42->setText(ticket);
  form.Session().SetCurTicketNo(ticket);
  form.ui->db_by10->setText(ticket);
}

// A child process: one station saving records on the database of the parent test.
//   tst_czywsave --save-child <connection> <program folder> <station> <records> <scheme>
int SaveChild(int argc, char** argv) {
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 7) return 100;
  SetProgramDir(args[3]);
  MessageBoxScript boxes;
  SetModalTestMode(true);
  DM = new TDM();
  if (!ConnectDB(args[2])) return 101;
  CurOp.CurOpNo = QStringLiteral("0001");
  CurOp.CurOpName = QStringLiteral("站") + args[4];
  ThisStation.ThisSoftNo = args[4];
  const int records = args[5].toInt();
  int failed = 0;
  {
    Tfwczyw form;
    boxes.Reset();  // the creation's port-settings notes
    for (int i = 0; i < records; ++i) {
      form.Session().SetCurTicketNo(ReserveTicketNo(args[6]));
      Fill(form, {{"db_biahao", QStringLiteral("沪A%1%2").arg(args[4]).arg(i)}, {"db_maozhong", "30"}, {"db_pizhong", "10"}});
      form.ToolButton8Click();
      Settle();
      if (!form.LastSaveStored) ++failed;
    }
  }
  for (const QString& t : boxes.Texts()) fprintf(stderr, "box: %s\n", qPrintable(t));
  if (failed) fprintf(stderr, "%s", qPrintable(ReadGbkFile(ProgramPath(QStringLiteral("ErrorLog.txt")))));
  delete DM;
  DM = nullptr;
  return failed;
}

}  // namespace

class TstCzywSave : public QObject {
  Q_OBJECT
  TestFixture fx;

  QString Row(const QString& column, const QString& ticket) {
    return fx.Scalar("select " + column + " from DICT_CZJL where bdh=" + QuotedStr(ticket));
  }
  QString Count(const QString& table, const QString& where = QString()) {
    return fx.Scalar("select count(*) from " + table + (where.isEmpty() ? QString() : " where " + where));
  }
  QString ErrorLog() { return ReadGbkFile(fx.Path("ErrorLog.txt")); }
  void Right(const QString& code) {
    fx.Exec("insert into t_meun_gn_t (允许, 代码, 操作员代码) values ('√', " + QuotedStr(code) + ", '0001')");
  }
  void Infor(const QString& code, const QString& value) {
    fx.Exec("delete from InforCode where Code=" + QuotedStr(code));
    fx.Exec("insert into InforCode (Code, Infor) values (" + QuotedStr(code) + ", " + QuotedStr(value) + ")");
  }

 private slots:
  void init() {
    if (!fx.Init()) return;
    czyw::ResetStationState();
    CurOp.CurOpNo = QStringLiteral("0001");
    CurOp.CurOpName = QStringLiteral("张三");
    ThisStation.ThisSoftNo = QStringLiteral("1");
    ThisStation.LocParaType = QStringLiteral("3");
  }
  void cleanup() {
    FaultyDisk::Reset();
    fx.Cleanup();
  }

  // What the statements store, read back from the database: each column the insert writes
  // with the entries as typed or trimmed and the numbers in their decimals; the update of
  // that record with other entries a day later, which leaves its times, unit, first operator
  // and the column no screen writes (ypz) as they were; an update that weighed nothing,
  // which keeps the record's day; the weighing-time stamps; a first weighing without tare.
  void statements() {
    WeighingEntries e;
    e.ch = "沪A'123";
    e.ywlb = "外购";
    e.pm = "钢材";
    e.gg = " Φ12 ";
    e.ghdw = "供货甲";
    e.ph = " P01 ";
    e.thdw = "提货乙";
    e.rwh = " R1 ";
    e.bz = " 备注 ";
    e.bc = " 早班 ";
    e.jsy = "王五 ";
    e.fhy = " 赵六";
    e.by6 = "6";
    e.by7 = "贰拾叁吨壹角陆分";
    e.by9 = "K9";
    e.hw = "一号库";
    e.by10 = "20261213000001";
    e.sby = "张三";
    e.mz = "35.456";
    e.pz = " 12.3";
    e.bzwzl = "0.5";
    e.jszl = "21.79";
    e.js = "3";
    e.dj = "20.1234";
    e.je = "463.25";
    e.sf = "2";
    e.zz = "1.23456";
    e.jhsl = "100";
    e.ywc = "10";
    WeighingNumbers n;
    QCOMPARE(ParseWeighingNumbers(e, &n), QString());
    WeighingFormats f;
    f.weightDecimals = 2;
    f.priceDecimals = 3;
    f.amountDecimals = 1;
    f.weightUnit = "kg";
    // The same vehicle's record corrected the next day.
    WeighingEntries u = e;
    u.ch = "沪B'9";
    u.gg = " Φ14 ";
    u.ph = " P02 ";
    u.rwh = " R2 ";
    u.bz = " 备注二 ";
    u.bc = " 晚班 ";
    u.by8 = " 八 ";
    u.sby = "李四";
    u.mz = "40.004";
    u.pz = "10";
    u.dj = "9.87654";
    u.je = "1.25";
    u.zz.clear();
    u.jhsl = "200";
    u.ywc = "20";
    WeighingNumbers un;
    QCOMPARE(ParseWeighingNumbers(u, &un), QString());
    WeighingFormats uf = f;
    uf.weightUnit = "t";
    const QString ticket = "20261213000001";
    const QDateTime now(QDate(2026, 12, 13), QTime(8, 0, 0));
    const QDateTime next(QDate(2026, 12, 14), QTime(9, 30, 0));

    // Column, after the insert, after the update.
    const struct {
      const char* column;
      const char* inserted;
      const char* updated;
    } kColumns[] = {
        {"czsj2", "2026-12-13 08:00:00", "2026-12-13 08:00:00"},
        {"czsj1", "2026-12-13 08:00:00", "2026-12-13 08:00:00"},
        {"czrq", "2026-12-13", "2026-12-14"},
        {"bdh", "20261213000001", "20261213000001"},
        {"ch", "沪A'123", "沪B'9"},
        {"ywlb", "外购", "外购"},
        {"pm", "钢材", "钢材"},
        {"gg", " Φ12 ", " Φ14 "},
        {"ghdw", "供货甲", "供货甲"},
        {"yhdw", " P01 ", " P02 "},
        {"thdw", "提货乙", "提货乙"},
        {"zldw", "kg", "kg"},
        {"mz", "35.46", "40"},
        {"jz", "23.16", "30"},
        {"bzwzl", "0.5", "0.5"},
        {"nkl", "0", "0"},
        {"jszl", "21.79", "21.79"},
        {"js", "3", "3"},
        {"dj", "20.123", "9.877"},
        {"je", "463.3", "1.3"},
        {"sby1", "张三", "张三"},
        {"sby2", "张三", "李四"},
        {"rwh", " R1 ", "R2"},
        {"bz", " 备注 ", " 备注二 "},
        {"ypz", "0", "7"},  // set to 7 by another program before the update
        {"bc", "早班", "晚班"},
        {"ph", "P01", "P02"},
        {"pz", "12.3", "10"},
        {"jsy", "王五", "王五"},
        {"fhy", "赵六", "赵六"},
        {"sf", "2", "2"},
        {"hy", "0", "0"},
        {"zz", "1.2346", "0"},
        {"by6", "6", "6"},
        {"by7", "贰拾叁吨壹角陆分", "贰拾叁吨壹角陆分"},
        {"by8", "", "八"},
        {"by9", "K9", "K9"},
        {"hw", "一号库", "一号库"},
        {"by10", "20261213000001", "20261213000001"},
        {"jhsl", "100", "200"},
        {"ywc", "10", "20"},
        {"sfwc", "是", "是"},
    };
    QStringList columns, inserted, updated;
    for (const auto& c : kColumns) {
      columns << c.column;
      inserted << QString(c.column) + "=" + QString::fromUtf8(c.inserted);
      updated << QString(c.column) + "=" + QString::fromUtf8(c.updated);
    }
    auto stored = [&](const QString& bdh) {
      const QList<QStringList> rows =
          QueryRows(&fx.Side(), "select " + columns.join(',') + " from DICT_CZJL where bdh=" + QuotedStr(bdh));
      QStringList named;
      for (int i = 0; !rows.isEmpty() && i < columns.size(); ++i) named << columns[i] + "=" + rows[0][i];
      return named;
    };

    fx.Exec(WeighingInsertSql(e, n, f, ticket, now));
    QCOMPARE(stored(ticket), inserted);
    // A first weighing without tare: the net is the gross, the record stays open.
    WeighingEntries first = e;
    first.pz.clear();
    QCOMPARE(ParseWeighingNumbers(first, &n), QString());
    fx.Exec(WeighingInsertSql(first, n, f, "T2", now));
    QCOMPARE(Row("pz", "T2") + "|" + Row("jz", "T2") + "|" + Row("sfwc", "T2"), QString("0|35.46|否"));

    fx.Exec("update DICT_CZJL set ypz=7");
    fx.Exec(WeighingUpdateSql(u, un, uf, ticket, next));
    QCOMPARE(stored(ticket), updated);
    QCOMPARE(Row("ch", "T2") + "|" + Row("czrq", "T2"), QString("沪A'123|2026-12-13"));
    // A save that weighed nothing keeps the record's day.
    fx.Exec(WeighingUpdateSql(u, un, uf, ticket, next.addDays(1), false));
    QCOMPARE(stored(ticket), updated);

    // The weighing times: czsj1 after a gross weight, czsj2 after a tare. The stamp's text is
    // the one the system has always run.
    QCOMPARE(WeighingTimeSql(false, "T'1", now), QString("update dict_czjl set  czsj2='2026-12-13 08:00:00' where  bdh='T''1'"));
    fx.Exec(WeighingTimeSql(true, ticket, next.addSecs(60)));
    QCOMPARE(Row("czsj1", ticket) + "|" + Row("czsj2", ticket), QString("2026-12-14 09:31:00|2026-12-13 08:00:00"));
    fx.Exec(WeighingTimeSql(false, ticket, next.addSecs(120)));
    QCOMPARE(Row("czsj1", ticket) + "|" + Row("czsj2", ticket), QString("2026-12-14 09:31:00|2026-12-14 09:32:00"));
    QCOMPARE(Row("czsj1", "T2") + "|" + Row("czsj2", "T2"), QString("2026-12-13 08:00:00|2026-12-13 08:00:00"));
  }

  // The record's column table names fields the screen has (edits or drop-down boxes), reads
  // every entry a save writes, and each load shows the record's own fields: a typo would drop
  // an entry from every save without a word.
  void columnTable() {
    Tfwczyw form;
    QList<QString WeighingEntries::*> entries;
    for (const RecordColumn& c : RecordColumns()) {
      if (!c.field) continue;
      QWidget* w = form.findChild<QWidget*>(QLatin1String(c.field));
      QVERIFY2(w && (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w)), c.field);
      if (c.entry && !entries.contains(c.entry)) entries << c.entry;
    }
    // Every entry is read from a field (批号 feeds two columns from one).
    QCOMPARE(int(entries.size()), int(sizeof(WeighingEntries) / sizeof(QString)));
    // What a save reads is what the fields hold.
    Fill(form, {{"db_biahao", "沪A1"}, {"db_pihao", " P1 "}, {"db_maozhong", "30"}, {"ed_ywc", "5"}, {"Edit39", "张三"}});
    const WeighingEntries e = czyw::ScreenEntries(&form);
    QCOMPARE(e.ch + "|" + e.ph + "|" + e.mz + "|" + e.ywc + "|" + e.sby, QString("沪A1| P1 |30|5|张三"));
  }

  // A vehicle weighed loaded, saved, weighed empty, saved: one record, complete, with the
  // weights, price and amount in their own decimals, both times, its pictures and the
  // reservation given back.
  void firstAndSecondWeighing() {
    Infor("0404", "2");
    Infor("0411", "3");
    Infor("0413", "1");
    RecordingCaptureCard card;
    Tfwczyw form;
    fx.Boxes().Reset();  // the creation's port-settings notes
    NewRecord(form);
    const QString ticket = form.Session().CurTicketNo();
    QCOMPARE(ticket, QString("20261213000001"));
    QCOMPARE(Reserved(), ticket);
    Fill(form, {{"db_biahao", "沪A12345"}, {"db_pinming", "钢材"}, {"db_maozhong", "35.46"}, {"db_jieshu", "3"}});
    form.Session().SetLastWeight(WeighingSession::LastTake::Gross);
    form.ToolButton8Click();
    Settle();
    QVERIFY(fx.Boxes().Texts().isEmpty());
    QVERIFY(form.LastSaveStored);
    QCOMPARE(Count("DICT_CZJL"), QString("1"));
    QCOMPARE(Row("mz", ticket), QString("35.46"));
    QCOMPARE(Row("pz", ticket), QString("0"));
    QCOMPARE(Row("jz", ticket), QString("35.46"));
    QCOMPARE(Row("sfwc", ticket), QString("否"));
    QCOMPARE(Row("czsj1", ticket), QString("2026-12-13 08:00:00"));
    QCOMPARE(Row("czsj2", ticket), QString("2026-12-13 08:00:00"));
    QCOMPARE(Row("sby1", ticket), QString("张三"));
    QCOMPARE(Row("zldw", ticket), QString("kg"));
    QCOMPARE(Row("js", ticket), QString("3"));
    QCOMPARE(Count("dict_czjl_tp", "bdh=" + QuotedStr(ticket)), QString("1"));
    QCOMPARE(Reserved(), QString("0"));
    QCOMPARE(fx.Scalar("select KEYVALUES from ZY_SYSINFO where VIEWKEY='5'"), QString("1"));
    QCOMPARE(card.calls.size(), 4);
    for (int ch = 0; ch < 4; ++ch) {
      QCOMPARE(card.calls[ch].channel, ch);
      QCOMPARE(card.calls[ch].path, fx.Dir() + "photo/" + ticket + "1_20261213080000_" + QString::number(ch) + ".jpg");
    }
    // Ready for the next vehicle (its ticket number goes with the weighing); the saved
    // record is the one a print shows.
    QCOMPARE(form.ui->db_by10->text(), QString());
    QCOMPARE(form.Session().LastTicketNo(), ticket);
    QVERIFY(form.ui->Edit42->text().isEmpty());
    QCOMPARE(form.Session().WeightTakenState(), WeighingSession::Taken::Saved);
    QCOMPARE(form.Session().LastWeight(), WeighingSession::LastTake::Tare);
    QVERIFY(DM->adqreport->Active());
    QCOMPARE(DM->adqreport->RecordCount(), 1);
    QCOMPARE(DM->adqreport->FieldByName("磅单号").AsString(), ticket);
    QCOMPARE(DM->qryOpenDs->RecordCount(), 1);

    // Ten minutes later it comes back empty.
    TestClock::Advance(10 * 60 * 1000);
    card.calls.clear();
    LoadRecord(form, ticket);
    // Picked in today's list while another vehicle's number is on the screen: the pictures
    // and the print still go by the record saved.
    form.Session().SetCurTicketNo("20261213000099");
    Fill(form, {{"db_pizhong", "12.3"}});
    QTest::keyRelease(form.ui->db_pizhong, Qt::Key_0);  // the tare typed in: a weighing of this record
    Fill(form, {{"db_biahao", "沪A12345"}, {"db_pinming", "钢材"}, {"db_maozhong", "35.46"}, {"db_pizhong", "12.3"},
                {"db_danjia", "20.1234"}, {"db_jine", "463.25"}, {"db_jieshu", "3"}});
    form.ToolButton8Click();
    Settle();
    QVERIFY(form.LastSaveStored);
    QCOMPARE(Count("DICT_CZJL"), QString("1"));
    QCOMPARE(Row("pz", ticket), QString("12.3"));
    QCOMPARE(Row("jz", ticket), QString("23.16"));
    QCOMPARE(Row("sfwc", ticket), QString("是"));
    QCOMPARE(Row("dj", ticket), QString("20.123"));
    QCOMPARE(Row("je", ticket), QString("463.3"));
    QCOMPARE(Row("czsj1", ticket), QString("2026-12-13 08:00:00"));
    QCOMPARE(Row("czsj2", ticket), QString("2026-12-13 08:10:00"));
    QCOMPARE(Count("dict_czjl_tp"), QString("1"));
    QCOMPARE(card.calls.size(), 4);
    QCOMPARE(card.calls[0].path, fx.Dir() + "photo/" + ticket + "2_20261213081000_0.jpg");
    QCOMPARE(form.ui->db_by10->text(), QString());
    QCOMPARE(DM->adqreport->RecordCount(), 1);
    QCOMPARE(DM->adqreport->FieldByName("磅单号").AsString(), ticket);
    QCOMPARE(fx.Scalar("select KEYVALUES from ZY_SYSINFO where VIEWKEY='5'"), QString("2"));
    // The next vehicle draws the next number.
    form.Session().SetCurTicketNo(QString());
    NewRecord(form);
    QCOMPARE(form.Session().CurTicketNo(), QString("20261213000002"));
  }

  // A save whose statements fail keeps the weighing on the screen and its ticket number, and
  // says why where the operator can mend it (on a full disk the error log cannot be written
  // either); saving again once the database is back stores it under that number. A print
  // after the failed save finds no record to print.
  void failedSaveKeepsWeighing_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("cause");  // what the box says after its first line ("%1" the file, "%2" one gone)
    const QString log = QStringLiteral("请检查数据库后再次保存（原因见错误日志）。");
    QTest::newRow("database gone") << "gone"
                                   << (TestFixture::IsPostgres()
                                           ? QStringLiteral("这个地址和端口上没有数据库服务器（连接被拒绝）：请检查服务器地址和端口")
                                           : QStringLiteral("找不到数据库文件“%2”"));
    QTest::newRow("second statement refused") << "refused" << log;  // the picture table is gone
    QTest::newRow("read-only") << "read-only"
                               << (TestFixture::IsPostgres() ? QStringLiteral("数据库只读，无法写入")
                                                             : QStringLiteral("数据库文件“%1”是只读的"));
    QTest::newRow("disk full") << "full" << QStringLiteral("磁盘空间已满，数据库文件“%1”无法写入");
    // The station's database user was refused the insert (a right revoked).
    QTest::newRow("no privilege") << "privilege" << DbFailureCause(DbFailure::NoPrivilege);
  }
  void failedSaveKeepsWeighing() {
    QFETCH(QString, fault);
    QFETCH(QString, cause);
    const bool pg = TestFixture::IsPostgres();
    if (pg && fault == QLatin1String("full")) QSKIP("no full disk for the server here");
    if (!pg && fault == QLatin1String("privilege")) QSKIP("a file has no database users");
    // A database user of the station's own, not the test's superuser, whose rights can be revoked.
    const QString clerk = QStringLiteral("morvane_clerk_%1").arg(QCoreApplication::applicationPid());
    DroppedRole dropRole{fx, fault == QLatin1String("privilege") ? clerk : QString()};
    if (fault == QLatin1String("privilege")) {
      fx.Exec("do $$ begin if not exists (select from pg_roles where rolname = '" + clerk + "') then create role " +
              clerk + " login; end if; end $$");
      fx.Exec("grant all on all tables in schema public to " + clerk);
      fx.Exec("grant all on all sequences in schema public to " + clerk);
      ConnectionParams p = ConnectionParams::Parse(fx.ConnectionString());
      DM->mainConnect->Close();
      DM->mainConnect->SetConnectionString(QString(fx.ConnectionString())
                                               .replace("User ID=" + p.Value("User ID"), "User ID=" + clerk));
    }
    if (!pg) FaultyDisk::Install();
    RecordingCaptureCard card;
    Tfwczyw form;
    fx.Boxes().Reset();  // the creation's port-settings notes
    NewRecord(form);
    Fill(form, {{"db_biahao", "沪B00001"}, {"db_maozhong", "30"}});
    form.ToolButton8Click();  // an earlier vehicle, stored: the report query shows it
    Settle();
    QVERIFY(form.LastSaveStored && DM->adqreport->Active());
    auto saves = [&] { return fx.Scalar("select KEYVALUES from ZY_SYSINFO where VIEWKEY='5'"); };
    QCOMPARE(saves(), QString("1"));

    NewRecord(form);
    const QString ticket = form.Session().CurTicketNo();
    Fill(form, {{"db_biahao", "沪A12345"}, {"db_maozhong", "35.46"}, {"db_pizhong", "12.3"}});
    card.calls.clear();
    fx.Boxes().Reset();
    std::unique_ptr<CentralOutage> gone;
    const QString readOnly = "do $$ begin execute format('alter database %I set default_transaction_read_only = %s', "
                             "current_database(), '%1'); end $$";
    auto setFault = [&](bool on) {
      if (fault == QLatin1String("gone")) {
        if (on)
          gone = std::make_unique<CentralOutage>(fx);
        else
          gone->Restore();
      } else if (fault == QLatin1String("privilege")) {
        fx.Exec((on ? "revoke insert on DICT_CZJL from " : "grant insert on DICT_CZJL to ") + clerk);
      } else if (fault == QLatin1String("refused")) {
        fx.Exec(on ? "alter table dict_czjl_tp rename to dict_czjl_tp_away" : "alter table dict_czjl_tp_away rename to dict_czjl_tp");
      } else if (pg) {
        fx.Exec(readOnly.arg(on ? "on" : "off"));
        if (on) DM->mainConnect->Close();  // the station's session begins while it is so
      } else {
        if (fault == QLatin1String("full"))
          FaultyDisk::SetFull(on);
        else
          FaultyDisk::SetReadOnly(on);
        if (on) DM->mainConnect->Close();  // the file is opened again under the fault
      }
    };
    setFault(true);
    form.ToolButton8Click();
    Settle();
    QVERIFY(!form.LastSaveStored);
    QVERIFY(!DM->adqreport->Active());
    QCOMPARE(fx.Boxes().Texts().size(), 1);
    const QString said = fx.Boxes().Texts().first();
    const QString first = QStringLiteral("保存失败！称重数据仍在屏幕上，磅单号不变；");
    QVERIFY2(said.startsWith(first + (cause.startsWith(QStringLiteral("请检查")) ? QString() : QStringLiteral("请排除以下原因后再次保存：\n")) +
                             QString(cause).replace("%1", fx.Path("LocDB/LocDB.db")).replace("%2", fx.Path("LocDB/gone.db"))),
             qPrintable(said));
    QVERIFY(ErrorLog().contains("Tfwczyw=>ToolButton8Click"));
    // The database's own (English) text is in the log, not in the box.
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]{3,}"));
    static const QRegularExpression fileName(QStringLiteral("“[^”]*”"));
    QVERIFY2(!QString(said).remove(fileName).contains(latin), qPrintable(said));
    if (fault == QLatin1String("privilege")) QVERIFY(ErrorLog().contains("permission denied"));
    QCOMPARE(form.ui->db_biahao->currentText(), QString("沪A12345"));
    QCOMPARE(form.ui->db_pizhong->text(), QString("12.3"));
    QCOMPARE(form.Session().CurTicketNo(), ticket);
    QCOMPARE(Reserved(), ticket);
    QVERIFY(card.calls.isEmpty());
    QCOMPARE(Count("DICT_CZJL", "bdh=" + QuotedStr(ticket)), QString("0"));

    setFault(false);
    QCOMPARE(saves(), QString("1"));  // the failed save counted nothing
    form.ToolButton8Click();
    Settle();
    QVERIFY(form.LastSaveStored);
    QCOMPARE(saves(), QString("2"));
    QCOMPARE(Row("jz", ticket), QString("23.16"));
    QCOMPARE(Count("dict_czjl_tp", "bdh=" + QuotedStr(ticket)), QString("1"));
    QCOMPARE(Reserved(), QString("0"));
  }

  // 保存 whose commit reached the table but whose answer was lost (the connection went),
  // then the remark changed: the next 保存 finds the earlier write and says plainly, in one
  // box, that the change is not saved; the change stays on the screen, and a 保存 after that
  // writes it into the same record.
  void lostAnswerThenEdited() {
    RecordingCaptureCard card;
    Tfwczyw form;
    NewRecord(form);
    const QString ticket = form.Session().CurTicketNo();
    Fill(form, {{"db_biahao", "沪A12345"}, {"db_maozhong", "30"}});
    int commits = 0;
    form.Session().SetCommitSeam([&](WeighingSession::CommitStep step) {
      if (step == WeighingSession::CommitStep::After && commits++ == 0)
        throw DbError(QStringLiteral("服务器连接已断开"), DbFailure::Disconnected);
    });
    fx.Boxes().Reset();
    form.ToolButton8Click();
    Settle();
    QVERIFY(!form.LastSaveStored);
    QCOMPARE(fx.Boxes().Texts().size(), 1);  // the failed save's
    Fill(form, {{"db_beizu", "改过"}});
    fx.Boxes().Reset();
    form.ToolButton8Click();
    Settle();
    QCOMPARE(fx.Boxes().Texts().size(), 1);
    QVERIFY2(fx.Boxes().Texts().first().startsWith(QStringLiteral("磅单号 %1 的称重记录在上次保存时已经存入数据库").arg(ticket)),
             qPrintable(fx.Boxes().Texts().first()));
    QVERIFY(fx.Boxes().Texts().first().contains(QStringLiteral("修改没有保存")));
    QCOMPARE(Count("DICT_CZJL"), QString("1"));
    QCOMPARE(Row("bz", ticket).trimmed(), QString());
    QCOMPARE(form.ui->db_beizu->text(), QStringLiteral("改过"));
    fx.Boxes().Reset();
    form.ToolButton8Click();
    Settle();
    QVERIFY2(fx.Boxes().Texts().isEmpty(), qPrintable(fx.Boxes().Texts().join('|')));
    QVERIFY(form.LastSaveStored);
    QCOMPARE(Count("DICT_CZJL"), QString("1"));
    QCOMPARE(Row("bz", ticket), QStringLiteral("改过"));
    QCOMPARE(Row("mz", ticket).toDouble(), 30.0);
  }

  // Pieces, weights and plan quantities are numbers: anything else is said and nothing is
  // stored or counted.
  void notNumbers_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    const QString gross = QStringLiteral("重车必须是不小于 0 的数，最多 14 位整数、2 位小数、15 位有效数字，记录未保存！");
    QTest::newRow("pieces") << "db_jieshu" << "3件" << "件数必须是不小于 0 的整数，最多 9 位，记录未保存！";
    QTest::newRow("planned quantity") << "ed_jhsl" << "1,000" << "计划数量必须是数字，记录未保存！";
    QTest::newRow("done quantity") << "ed_ywc" << "0'||'1" << "已完成必须是数字，记录未保存！";
    QTest::newRow("gross") << "db_maozhong" << "3O" << gross;
    // The largest double has no 15-digit form: it would be stored as infinity.
    QTest::newRow("gross DBL_MAX") << "db_maozhong" << "1.7976931348623157e308" << gross;
  }
  void notNumbers() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    Tfwczyw form;
    fx.Boxes().Reset();  // the creation's port-settings notes
    NewRecord(form);
    Fill(form, {{"db_biahao", "沪A12345"}, {"db_maozhong", "30"}, {field, text}});
    form.ToolButton8Click();
    Settle();
    QCOMPARE(fx.Boxes().Texts(), QStringList{message});
    QVERIFY(!form.LastSaveStored);
    QCOMPARE(Count("DICT_CZJL"), QString("0"));
    QCOMPARE(fx.Scalar("select KEYVALUES from ZY_SYSINFO where VIEWKEY='5'"), QString("0"));
    QCOMPARE(form.findChild<QLineEdit*>(field)->text(), text);
  }

  // The save stores only weights: each entry by the number rule of its kind (no sign, no
  // exponent, at most 15 significant digits and the weight decimals of 0404, pieces a count), a
  // tare above the gross refused. Each refusal is one box and stores nothing; what is accepted
  // is stored as typed, never rounded.
  void saveStoresOnlyWeights_data() {
    QTest::addColumn<QString>("decimals");  // InforCode 0404
    QTest::addColumn<QString>("gross");
    QTest::addColumn<QString>("tare");
    QTest::addColumn<QString>("field");  // one more entry, with its text
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");  // empty: stored
    QTest::addColumn<QString>("stored");   // mz|pz|jz|nkl|js
    const QString rule = QStringLiteral("必须是不小于 0 的数，最多 14 位整数、%1 位小数、15 位有效数字，记录未保存！");
    QTest::newRow("gross -5") << "2" << "-5" << "" << "" << "" << "重车" + rule.arg(2) << "";
    QTest::newRow("gross 1e3") << "2" << "1e3" << "" << "" << "" << "重车" + rule.arg(2) << "";
    QTest::newRow("gross 17 nines") << "2" << "99999999999999999" << "" << "" << "" << "重车" + rule.arg(2) << "";
    QTest::newRow("16 significant digits") << "2" << "12345678901234.56" << "" << "" << "" << "重车" + rule.arg(2) << "";
    QTest::newRow("1.23456, 0404 = 2") << "2" << "1.23456" << "" << "" << "" << "重车" + rule.arg(2) << "";
    QTest::newRow("tare 12.345, 0404 = 2") << "2" << "30" << "12.345" << "" << "" << "空车" + rule.arg(2) << "";
    QTest::newRow("tare above gross") << "2" << "1000" << "2000" << "" << ""
                                      << "空车重量不能大于重车重量：净重不能小于 0，记录未保存！" << "";
    QTest::newRow("deduction -5") << "2" << "30" << "10" << "db_lingkou" << "-5" << "另扣" + rule.arg(2) << "";
    QTest::newRow("pieces -3") << "2" << "30" << "10" << "db_jieshu" << "-3"
                               << "件数必须是不小于 0 的整数，最多 9 位，记录未保存！" << "";
    QTest::newRow("pieces 2.5") << "2" << "30" << "10" << "db_jieshu" << "2.5"
                                << "件数必须是不小于 0 的整数，最多 9 位，记录未保存！" << "";
    QTest::newRow("0404 = 0, 12.5") << "0" << "12.5" << "" << "" << "" << "重车必须是不小于 0 的整数，最多 14 位，记录未保存！"
                                    << "";
    // Accepted: stored as typed.
    QTest::newRow("1.23456, 0404 = 5") << "5" << "1.23456" << "" << "" << "" << "" << "1.23456|0|1.23456|0|0";
    QTest::newRow("15 significant digits") << "2" << "1234567890123.45" << "" << "" << "" << ""
                                           << "1234567890123.45|0|1234567890123.45|0|0";
    QTest::newRow("tare alone") << "2" << "" << "12.3" << "" << "" << "" << "0|12.3|-12.3|0|0";
    QTest::newRow("complete, pieces") << "2" << "+035.50" << "10.25" << "db_jieshu" << "3" << ""
                                      << "35.5|10.25|25.25|0|3";
  }
  void saveStoresOnlyWeights() {
    QFETCH(QString, decimals);
    QFETCH(QString, gross);
    QFETCH(QString, tare);
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(QString, stored);
    Infor("0404", decimals);
    Tfwczyw form;
    fx.Boxes().Reset();  // the creation's port-settings notes
    NewRecord(form);
    const QString ticket = form.Session().CurTicketNo();
    QList<QPair<QString, QString>> entries{{"db_biahao", "沪A12345"}, {"db_maozhong", gross}, {"db_pizhong", tare}};
    if (!field.isEmpty()) entries.append({field, text});
    Fill(form, entries);
    form.ToolButton8Click();
    Settle();
    QCOMPARE(fx.Boxes().Texts(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(form.LastSaveStored, message.isEmpty());
    if (!message.isEmpty()) {
      QCOMPARE(Count("DICT_CZJL"), QString("0"));
      QCOMPARE(fx.Scalar("select KEYVALUES from ZY_SYSINFO where VIEWKEY='5'"), QString("0"));
      // The weighing stays on the screen to be mended.
      QCOMPARE(form.ui->db_maozhong->text(), gross);
      // Clicking on into other fields says nothing more.
      form.ui->db_lingkou->setFocus();
      form.ui->db_danjia->setFocus();
      Settle();
      QCOMPARE(fx.Boxes().Texts().size(), 1);
      return;
    }
    QStringList row;
    for (const char* column : {"mz", "pz", "jz", "nkl", "js"})
      row << QString::number(Row(QLatin1String(column), ticket).toDouble(), 'g', 15);
    QCOMPARE(row.join(QLatin1Char('|')), stored);
  }

  // The infrared beam of the side being weighed is blocked: nothing happens at all.
  void infraredGuard() {
    Tfwczyw form;
    fx.Boxes().Reset();  // the creation's port-settings notes
    NewRecord(form);
    Fill(form, {{"db_biahao", "沪A12345"}, {"db_maozhong", "30"}});
    SetLocPara("hw", "1");
    form.Session().SetCurrentScale(WeighingSession::Side::Two);
    form.Cycle().VehicleInPosition = true;
    form.Cycle().VehicleInPosition2 = false;
    form.ToolButton8Click();
    Settle();
    QVERIFY(fx.Boxes().Texts().isEmpty());
    QCOMPARE(Count("DICT_CZJL"), QString("0"));
    QCOMPARE(form.ui->db_biahao->currentText(), QString("沪A12345"));
    form.Session().SetCurrentScale(WeighingSession::Side::One);
    form.ToolButton8Click();
    Settle();
    QCOMPARE(Count("DICT_CZJL"), QString("1"));
  }

  // A record credits its own plan once: the save that completes it adds its net weight,
  // later saves add only the change, a first weighing and a record without a task number
  // add nothing, whatever plan the plan panel shows.
  // Each step is "gross/tare/task number/PlanReached"; the first inserts, the others update.
  void planCredit_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("r1");  // dict_jhgl wcsl of R1 (10 before), then its sfwc
    QTest::addColumn<QString>("r2");  // wcsl of R2 (0 before)
    QTest::newRow("first weighing") << QStringList{"35.46//R1/1"} << "10 否" << "0";
    QTest::newRow("first weighing, tare only") << QStringList{"/12.3/R1/1"} << "10 否" << "0";
    QTest::newRow("completed") << QStringList{"35.46//R1/1", "35.46/12.3/R1/1"} << "33.16 否" << "0";
    QTest::newRow("completed, saved again") << QStringList{"35.46//R1/1", "35.46/12.3/R1/1", "35.46/12.3/R1/1"}
                                            << "33.16 否" << "0";
    QTest::newRow("tare corrected") << QStringList{"35.46//R1/1", "35.46/12.3/R1/1", "35.46/13.3/R1/1"} << "32.16 否"
                                    << "0";
    QTest::newRow("complete in one") << QStringList{"35.46/12.3/R1/1"} << "33.16 否" << "0";
    // The ledger decides completion from the stored quantities, not from the screen's reach.
    QTest::newRow("screen's reach") << QStringList{"35.46//R1/1", "35.46/12.3/R1/2"} << "33.16 否" << "0";
    QTest::newRow("no task number") << QStringList{"35.46//R1/1", "35.46/12.3//2"} << "10 否" << "0";
    QTest::newRow("moved to another plan") << QStringList{"35.46//R1/1", "35.46/12.3/R1/1", "35.46/12.3/R2/1"}
                                           << "10 否" << "23.16";
    QTest::newRow("net 0") << QStringList{"12.3//R1/1", "12.3/12.3/R1/2"} << "10 否" << "0";
  }
  void planCredit() {
    QFETCH(QStringList, steps);
    QFETCH(QString, r1);
    QFETCH(QString, r2);
    fx.Exec("insert into dict_jhgl (rwh, jhsl, wcsl, sfwc) values ('R1', 100, 10, '否')");
    fx.Exec("insert into dict_jhgl (rwh, jhsl, wcsl, sfwc) values ('R2', 50, 0, '否')");
    Tfwczyw form;
    fx.Boxes().Reset();  // the creation's port-settings notes
    NewRecord(form);
    const QString ticket = form.Session().CurTicketNo();
    for (int i = 0; i < steps.size(); ++i) {
      const QStringList s = steps[i].split('/');
      if (i > 0) LoadRecord(form, ticket);
      // The plan panel still shows a plan of an earlier vehicle.
      Fill(form, {{"db_biahao", "沪A12345"}, {"db_maozhong", s[0]}, {"db_pizhong", s[1]}, {"db_ranwuhao", s[2]},
                  {"ed_rwh", "R2"}});
      WeighingSession::PlanFigures plan = form.Session().Plan();
      plan.reached = s[3];
      form.Session().SetPlan(plan);
      form.ToolButton8Click();
      Settle();
      QVERIFY2(form.LastSaveStored, qPrintable(fx.Boxes().Texts().join('|')));
    }
    QCOMPARE(fx.Scalar("select wcsl from dict_jhgl where rwh='R1'") + " " +
                 fx.Scalar("select sfwc from dict_jhgl where rwh='R1'"),
             r1);
    QCOMPARE(fx.Scalar("select wcsl from dict_jhgl where rwh='R2'"), r2);
  }

  // The reserved number is stored already (a counter set back): the record gets a new
  // number, is not saved under the old one, and the next save stores it.
  void staleReservation() {
    Tfwczyw form;
    fx.Boxes().Reset();  // the creation's port-settings notes
    NewRecord(form);
    const QString ticket = form.Session().CurTicketNo();
    fx.Exec("insert into DICT_CZJL (bdh, ch, sfwc) values (" + QuotedStr(ticket) + ", '沪C1', '是')");
    Fill(form, {{"db_biahao", "沪A12345"}, {"db_maozhong", "30"}});
    form.ToolButton8Click();
    Settle();
    QVERIFY(!form.LastSaveStored);
    const QString next = "20261213000002";
    QCOMPARE(fx.Boxes().Texts(),
             QStringList{"磅单号" + ticket + "已被使用，已改用新磅单号" + next + "，记录未保存，请再次保存。"});
    QCOMPARE(form.Session().CurTicketNo(), next);
    QCOMPARE(form.ui->db_by10->text(), next);
    QCOMPARE(Row("ch", ticket), QString("沪C1"));
    // The save counter counts stored saves only.
    QCOMPARE(fx.Scalar("select KEYVALUES from ZY_SYSINFO where VIEWKEY='5'"), QString("0"));
    form.ToolButton8Click();
    Settle();
    QVERIFY(form.LastSaveStored);
    QCOMPARE(fx.Scalar("select KEYVALUES from ZY_SYSINFO where VIEWKEY='5'"), QString("1"));
    QCOMPARE(Row("ch", next), QString("沪A12345"));
    // The database itself refuses a second record under a number.
    QVERIFY_THROWS_EXCEPTION(DbError, fx.Exec("insert into DICT_CZJL (bdh) values (" + QuotedStr(next) + ")"));
    fx.Exec("insert into DICT_CZJL (bdh) values ('')");
    fx.Exec("insert into DICT_CZJL (bdh) values ('')");
  }

  // 保存 clicked twice: the second click queued while the first save waits for the cameras is
  // dropped (never run inside it), and one clicked after it returned stores nothing new; 打印
  // then prints the stored weighing. The real clock row lets the wait run the event loop as
  // at the station.
  void doubleSave_data() {
    QTest::addColumn<bool>("realClock");
    QTest::newRow("test clock") << false;
    QTest::newRow("real clock") << true;
  }
  void doubleSave() {
    QFETCH(bool, realClock);
    RecordingCaptureCard card;
    Tfwczyw form;
    fx.Boxes().Reset();  // the creation's port-settings notes
    const QDateTime fixed = Now();
    if (realClock) TestClock::Set(QDateTime());
    NewRecord(form);
    const QString ticket = form.Session().CurTicketNo();
    Fill(form, {{"db_biahao", "沪A12345"}, {"db_maozhong", "30"}});
    // A double click: the second click is in the event queue when the first one runs.
    QMetaObject::invokeMethod(form.ui->ToolButton8, &QAbstractButton::click, Qt::QueuedConnection);
    form.ToolButton8Click();
    QVERIFY(form.SaveBusy());
    Settle();
    QTRY_VERIFY_WITH_TIMEOUT(!form.SaveBusy(), 5000);
    TestClock::Set(fixed);
    QVERIFY2(fx.Boxes().Texts().isEmpty(), qPrintable(fx.Boxes().Texts().join('|')));
    QVERIFY(form.LastSaveStored);
    QCOMPARE(card.calls.size(), 4);
    // Again once it has returned.
    form.ToolButton8Click();
    Settle();
    QVERIFY2(fx.Boxes().Texts().isEmpty(), qPrintable(fx.Boxes().Texts().join('|')));
    QVERIFY(form.LastSaveStored);
    QCOMPARE(Count("DICT_CZJL"), QString("1"));
    QCOMPARE(Row("ch", ticket), QString("沪A12345"));
    QCOMPARE(Row("mz", ticket), QString("30"));
    QCOMPARE(card.calls.size(), 4);
    // 打印 reaches the printer (none here: the PDF is offered) with the stored ticket.
    WriteTicketTemplate(QStringLiteral("车号:[车号]"));
    fx.Boxes().Answer(IDCANCEL);
    form.ToolButton9Click();
    Settle();
    QCOMPARE(fx.Boxes().Texts().size(), 1);
    QVERIFY(fx.Boxes().Texts().first().startsWith("没有安装打印机"));
    QCOMPARE(DM->adqreport->FieldByName("磅单号").AsString(), ticket);
    QCOMPARE(Count("DICT_CZJL"), QString("1"));
  }

  // Two screens load the same open record; the first completes it, the second one's save is
  // refused and leaves the stored tare as the first one saved it.
  void twoScreensCompleteOneRecord() {
    fx.Exec("insert into DICT_CZJL (bdh, ch, sfwc, mz, pz, jz, czrq) values ('T1', '沪A1', '否', 30, 0, 30, " +
            QuotedStr(czyw::Today()) + ")");
    EditSettings([](StationSettings& s) { s.weighingsPerRecord = StationSettings::WeighingsPerRecord::Two; });
    Tfwczyw first, second;
    fx.Boxes().Reset();  // the creations' port-settings notes
    for (Tfwczyw* f : {&first, &second}) {
      f->ui->db_biahao->setEditText("沪A1");
      f->db_biahaoKeyDown(Qt::Key_Return);
      QCOMPARE(f->ui->Edit42->text(), QString("T1"));
    }
    Fill(first, {{"db_pizhong", "10"}});
    first.ToolButton8Click();
    QVERIFY(first.LastSaveStored);
    QCOMPARE(Row("pz", "T1"), QString("10"));
    Fill(second, {{"db_pizhong", "12"}});
    second.ToolButton8Click();
    QVERIFY(!second.LastSaveStored);
    QCOMPARE(fx.Boxes().Texts(),
             QStringList{"保存失败：磅单号T1的称重记录已被其他磅房完成二次称重，本次称重未保存。请核对后取消本次称重。"});
    QCOMPARE(Row("pz", "T1"), QString("10"));
    QCOMPARE(Row("jz", "T1"), QString("20"));
    QCOMPARE(Count("DICT_CZJL"), QString("1"));
  }

  // A vehicle lookup that cannot read the database (the server or file gone, the file locked
  // by another program) says so in Chinese; until a lookup succeeds no weight is taken and
  // nothing is saved, so the vehicle's open record is completed, not doubled.
  void failedLookupWeighsNothing_data() {
    QTest::addColumn<bool>("locked");
    QTest::newRow("database gone") << false;
    QTest::newRow("file locked") << true;
  }
  void failedLookupWeighsNothing() {
    QFETCH(bool, locked);
    if (locked && TestFixture::IsPostgres()) QSKIP("a lock on the database file");
    fx.Exec("insert into DICT_CZJL (bdh, ch, sfwc, mz, pz, jz, czrq) values ('T1', '沪A1', '否', 30, 0, 30, " +
            QuotedStr(czyw::Today()) + ")");
    EditSettings([](StationSettings& s) { s.weighingsPerRecord = StationSettings::WeighingsPerRecord::Two; });
    Tfwczyw form;
    fx.Boxes().Reset();  // the creation's port-settings notes
    form.ui->db_maozhong->clear();
    {
      std::unique_ptr<CentralOutage> gone;
      std::unique_ptr<ExclusiveHolder> lock;
      if (locked) {
        lock = std::make_unique<ExclusiveHolder>(fx.Path("LocDB/LocDB.db"));
        QVERIFY(lock->Holding());
      } else {
        gone = std::make_unique<CentralOutage>(fx);
      }
      form.ui->db_biahao->setEditText("沪A1");
      form.db_biahaoKeyDown(Qt::Key_Return);
      QCOMPARE(fx.Boxes().Texts().size(), 1);
      QVERIFY2(fx.Boxes().Texts().first().startsWith("无法读取数据库。"), qPrintable(fx.Boxes().Texts().first()));
      QVERIFY(fx.Boxes().Texts().first().contains("沪A1"));
      // The database is back; the screen still knows nothing of the vehicle.
      if (locked) {
        lock->Release();
        TestClock::Advance(kSqliteLockedRetryMs);
      } else {
        gone->Restore();
      }
      fx.Boxes().Reset();
      form.ui->Edit14->setText("12");
      form.TakeWeight(Tfwczyw::TakeKind::Tare, "1");
      QVERIFY(form.ui->db_pizhong->text().isEmpty());
      form.ToolButton8Click();
      QVERIFY(!form.LastSaveStored);
      QCOMPARE(fx.Boxes().Texts().size(), 2);
      QCOMPARE(Count("DICT_CZJL"), QString("1"));
    }
    // The lookup again, now with the database: the open record, completed by the tare.
    fx.Boxes().Reset();
    form.db_biahaoKeyDown(Qt::Key_Return);
    QCOMPARE(form.ui->Edit42->text(), QString("T1"));
    form.TakeWeight(Tfwczyw::TakeKind::Tare, "1");
    form.ToolButton8Click();
    QVERIFY2(form.LastSaveStored, qPrintable(fx.Boxes().Texts().join('|')));
    QCOMPARE(Count("DICT_CZJL"), QString("1"));
    QCOMPARE(Row("pz", "T1"), QString("12"));
    QCOMPARE(Row("sfwc", "T1"), QString("是"));
  }

  // The server ends the station's session between two lookups (a restart, an administrator's
  // pg_terminate_backend): the second lookup finds the open record without a word.
  void lookupAfterLostConnection() {
    if (!TestFixture::IsPostgres()) QSKIP("a server's connection");
    fx.Exec("insert into DICT_CZJL (bdh, ch, sfwc, mz, pz, jz, czrq) values ('T1', '沪A1', '否', 30, 0, 30, " +
            QuotedStr(czyw::Today()) + ")");
    EditSettings([](StationSettings& s) { s.weighingsPerRecord = StationSettings::WeighingsPerRecord::Two; });
    Tfwczyw form;
    fx.Boxes().Reset();  // the creation's port-settings notes
    form.ui->db_biahao->setEditText("沪B9");
    form.db_biahaoKeyDown(Qt::Key_Return);  // the first lookup: a vehicle without a record
    QVERIFY2(fx.Boxes().Texts().isEmpty(), qPrintable(fx.Boxes().Texts().join('|')));
    Query pid(DM->mainConnect);
    pid.SetSQL("select pg_backend_pid()");
    pid.Open();
    QCOMPARE(fx.Scalar("select pg_terminate_backend(" + pid.Fields(0).AsString() + ", 10000)"), QString("1"));
    form.ui->db_biahao->setEditText("沪A1");
    form.db_biahaoKeyDown(Qt::Key_Return);
    QVERIFY2(fx.Boxes().Texts().isEmpty(), qPrintable(fx.Boxes().Texts().join('|')));
    QCOMPARE(form.ui->Edit42->text(), QString("T1"));
  }

  // Another program holds the record (a row lock on the server, the file's lock on SQLite):
  // the save waits at most 5 s, then fails saying so in Chinese, the weighing kept on the
  // screen; saved again once the lock is gone it completes the one record.
  void lockedRecordSavedOnceFreed() {
    const bool pg = TestFixture::IsPostgres();
    fx.Exec("insert into DICT_CZJL (bdh, ch, sfwc, mz, pz, jz, czrq) values ('T1', '沪A1', '否', 30, 0, 30, " +
            QuotedStr(czyw::Today()) + ")");
    Tfwczyw form;
    fx.Boxes().Reset();  // the creation's port-settings notes
    LoadRecord(form, "T1");
    Fill(form, {{"db_biahao", "沪A1"}, {"db_maozhong", "30"}, {"db_pizhong", "12"}});
    std::unique_ptr<Transaction> rowLock;
    std::unique_ptr<ExclusiveHolder> fileLock;
    if (pg) {
      // Held for as long as the save would wait and longer: the session's lock_timeout ends the wait.
      rowLock = std::make_unique<Transaction>(&fx.Side());
      fx.Exec("select * from DICT_CZJL where bdh='T1' for update");
    } else {
      fileLock = std::make_unique<ExclusiveHolder>(fx.Path("LocDB/LocDB.db"));
      QVERIFY(fileLock->Holding());
    }
    form.ToolButton8Click();
    Settle();
    QVERIFY(!form.LastSaveStored);
    QCOMPARE(fx.Boxes().Texts(),
             QStringList{QStringLiteral("保存失败！称重数据仍在屏幕上，磅单号不变；请排除以下原因后再次保存：\n") +
                         DbFailureCause(DbFailure::Locked)});
    QVERIFY(ErrorLog().contains(pg ? "lock timeout" : "database is locked"));
    QCOMPARE(form.ui->Edit42->text(), QString("T1"));
    QCOMPARE(form.ui->db_pizhong->text(), QString("12"));

    if (pg) {
      rowLock.reset();  // the other program lets go (rolled back)
    } else {
      fileLock->Release();
      TestClock::Advance(kSqliteLockedRetryMs);  // past the time the file counts as locked
    }
    QCOMPARE(Row("sfwc", "T1"), QString("否"));
    fx.Boxes().Reset();
    form.ToolButton8Click();
    Settle();
    QVERIFY2(form.LastSaveStored, qPrintable(fx.Boxes().Texts().join('|')));
    QCOMPARE(Count("DICT_CZJL"), QString("1"));
    QCOMPARE(Row("pz", "T1"), QString("12"));
    QCOMPARE(Row("sfwc", "T1"), QString("是"));
  }

  // A record picked in today's list and printed again keeps its day, weighing times and
  // operators (a weight taken for an earlier record is not its); closing after the pick asks
  // nothing. A record changed after the pick is saved with its times as they were.
  void reprintKeepsRecord() {
    fx.Exec("insert into DICT_CZJL (bdh, ch, sfwc, mz, pz, jz, czrq, czsj1, czsj2, sby1, sby2, bz) values "
            "('T1', '沪A1', '是', 30, 10, 20, '2026-12-13', '2026-12-13 06:00:00', '2026-12-13 07:00:00', '李四', "
            "'李四', '')");
    Tfwczyw form;
    fx.Boxes().Reset();  // the creation's port-settings notes
    form.Session().SetLastWeight(WeighingSession::LastTake::Tare);  // left by an earlier weighing
    TestClock::Advance(25 * 60 * 60 * 1000);  // the next day, the screen still open
    form.suiDBGrid2CellClick();
    QCOMPARE(form.ui->Edit42->text(), QString("T1"));
    WriteTicketTemplate(QStringLiteral("车号:[车号]"));
    fx.Boxes().Answer(IDCANCEL);  // no printer: no PDF
    form.ToolButton9Click();
    Settle();
    QVERIFY(form.LastSaveStored);
    QCOMPARE(fx.Boxes().Texts().size(), 1);
    QVERIFY(fx.Boxes().Texts().first().startsWith("没有安装打印机"));
    QCOMPARE(Row("czsj1", "T1") + " " + Row("czsj2", "T1") + " " + Row("czrq", "T1") + " " + Row("sby2", "T1"),
             QString("2026-12-13 06:00:00 2026-12-13 07:00:00 2026-12-13 李四"));
    fx.Boxes().Reset();
    form.suiDBGrid2CellClick();
    QVERIFY(form.FormCloseQuery());
    QVERIFY(fx.Boxes().Texts().isEmpty());

    // A remark added: saved, the weighing times stay; closing before the save asks.
    Fill(form, {{"db_beizu", "补记"}});
    fx.Boxes().Answer(IDNO);
    QVERIFY(!form.FormCloseQuery());
    QCOMPARE(fx.Boxes().Texts(), QStringList{"当前有未保存记录，你确定退出吗？"});
    form.ToolButton8Click();
    QVERIFY(form.LastSaveStored);
    QCOMPARE(Row("bz", "T1"), QString("补记"));
    QCOMPARE(Row("czsj2", "T1") + " " + Row("czrq", "T1"), QString("2026-12-13 07:00:00 2026-12-13"));
  }

  // A record picked in today's list and changed by another desk before this screen saves it:
  // the save writes nothing and says so; picked again, it saves over the other's change.
  void pickedRecordChangedMeanwhile_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("value");
    QTest::newRow("weights") << "mz=31, jz=21" << "jz" << "21";
    QTest::newRow("task number") << "rwh='R2'" << "rwh" << "R2";
  }
  void pickedRecordChangedMeanwhile() {
    QFETCH(QString, change);
    QFETCH(QString, column);
    QFETCH(QString, value);
    fx.Exec("insert into DICT_CZJL (bdh, ch, sfwc, mz, pz, jz, rwh, czrq, bz) values "
            "('T1', '沪A1', '是', 30, 10, 20, 'R1', '2026-12-13', '')");
    Tfwczyw form;
    fx.Boxes().Reset();  // the creation's port-settings notes
    form.suiDBGrid2CellClick();
    QCOMPARE(form.ui->Edit42->text(), QString("T1"));
    fx.Exec("update DICT_CZJL set " + change + " where bdh='T1'");
    Fill(form, {{"db_beizu", "补记"}});
    form.ToolButton8Click();
    QVERIFY(!form.LastSaveStored);
    QCOMPARE(fx.Boxes().Texts(), QStringList{"记录已被其他磅房或用户修改，请刷新后重试。"});
    QCOMPARE(Row("bz", "T1"), QString());
    QCOMPARE(Row(column, "T1"), value);

    fx.Boxes().Reset();
    form.suiDBGrid2CellClick();
    Fill(form, {{"db_beizu", "补记"}});
    form.ToolButton8Click();
    QVERIFY(form.LastSaveStored);
    QVERIFY(fx.Boxes().Texts().isEmpty());
    QCOMPARE(Row("bz", "T1"), QString("补记"));
    QCOMPARE(Row(column, "T1"), value);
  }

  // No ticket number (the reservation could not be kept): nothing is stored.
  void noTicketNumber() {
    Tfwczyw form;
    fx.Boxes().Reset();  // the creation's port-settings notes
    form.Session().SetCurTicketNo(QString());
    Fill(form, {{"db_biahao", "沪A12345"}, {"db_maozhong", "30"}});
    form.ToolButton8Click();
    Settle();
    QCOMPARE(fx.Boxes().Texts(), QStringList{"没有磅单号，记录未保存！请重新输入车号取号后再保存。"});
    QCOMPARE(Count("DICT_CZJL"), QString("0"));
  }

  // Several stations save at once on one database (PostgreSQL, or one SQLite file): every
  // record is stored under a number of its own.
  void concurrentSaves_data() {
    QTest::addColumn<QString>("scheme");
    QTest::newRow("date scheme") << "1";
    QTest::newRow("base-number scheme") << "2";
  }
  void concurrentSaves() {
    QFETCH(QString, scheme);
    Infor("0415", scheme);
    constexpr int kStations = 4;
    constexpr int kRecords = 8;
    std::vector<std::unique_ptr<QProcess>> children;
    std::vector<std::unique_ptr<QTemporaryDir>> folders;
    for (int s = 1; s <= kStations; ++s) {
      folders.push_back(std::make_unique<QTemporaryDir>());
      auto p = std::make_unique<QProcess>();
      p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
      p->start(QCoreApplication::applicationFilePath(),
               {"--save-child", fx.ConnectionString(), folders.back()->path(), QString::number(s),
                QString::number(kRecords), scheme});
      children.push_back(std::move(p));
    }
    for (auto& p : children) {
      QVERIFY(p->waitForFinished(180000));
      QCOMPARE(p->exitStatus(), QProcess::NormalExit);
      QCOMPARE(p->exitCode(), 0);
    }
    const QString all = QString::number(kStations * kRecords);
    QCOMPARE(Count("DICT_CZJL"), all);
    QCOMPARE(fx.Scalar("select count(distinct bdh) from DICT_CZJL"), all);
    QCOMPARE(Count("dict_czjl_tp"), all);
  }

  // Delete: 是/否 first; right 107 deletes any selected record, right 108 only open ones; a
  // record goes with its pictures and an operation-log entry; the message says what went.
  void deleteRights_data() {
    QTest::addColumn<QStringList>("rights");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("left");  // tickets still there
    QTest::addColumn<QString>("message");
    QTest::newRow("107") << QStringList{"107"} << IDYES << QStringList{} << "已删除2条称重记录（磅单号：T2、T1）。";
    QTest::newRow("108") << QStringList{"108"} << IDYES << QStringList{"T2"} << "已删除1条称重记录（磅单号：T1）。";
    QTest::newRow("107 and 108") << QStringList{"107", "108"} << IDYES << QStringList{}
                                 << "已删除2条称重记录（磅单号：T2、T1）。";
    QTest::newRow("answered 否") << QStringList{"107"} << IDNO << QStringList{"T1", "T2"} << "";
    QTest::newRow("108, complete only") << QStringList{"108"} << IDYES << QStringList{"T1", "T2"}
                                        << "没有符合条件的记录，未删除任何记录。";
  }
  void deleteRights() {
    QFETCH(QStringList, rights);
    QFETCH(int, answer);
    QFETCH(QStringList, left);
    QFETCH(QString, message);
    for (const QString& r : rights) Right(r);
    const bool completeOnly = QString(QTest::currentDataTag()).contains("complete only");
    fx.Exec(QString("insert into DICT_CZJL (czrq, bdh, ch, sfwc) values ('2026-12-13', 'T1', '沪A1', '%1')")
                .arg(completeOnly ? "是" : "否"));
    fx.Exec("insert into DICT_CZJL (czrq, bdh, ch, sfwc) values ('2026-12-13', 'T2', '沪A2', '是')");
    fx.Exec("insert into dict_czjl_tp (bdh) values ('T1')");
    fx.Exec("insert into dict_czjl_tp (bdh) values ('T2')");
    Tfwczyw form;
    fx.Boxes().Reset();  // the creation's port-settings notes
    TDBGrid* grid = form.ui->suiDBGrid2;
    grid->SetMultiSelect(true);
    grid->selectAll();
    fx.Boxes().Answer(answer);
    form.ToolButton6Click();
    const QStringList texts = fx.Boxes().Texts();
    QCOMPARE(texts.value(0), QString("确定删除所选的2条称重记录吗？"));
    QCOMPARE(texts.value(1), message);
    QStringList stored;
    for (const QString t : {"T1", "T2"})
      if (Count("DICT_CZJL", "bdh=" + QuotedStr(t)) == "1") stored << t;
    QCOMPARE(stored, left);
    for (const QString t : {"T1", "T2"})
      QCOMPARE(Count("dict_czjl_tp", "bdh=" + QuotedStr(t)), Count("DICT_CZJL", "bdh=" + QuotedStr(t)));
    QCOMPARE(Count("OperateLog", "TypeNo='删除'"), QString::number(2 - left.size()));
    QCOMPARE(DM->qryOpenDs->RecordCount(), left.size());
  }

  // 删除 of the record shown on the screen clears its fields as a save does, so a 保存 after it
  // stores nothing of it; deleting another record leaves the screen alone.
  void deleteClearsTheRecordOnScreen_data() {
    QTest::addColumn<QString>("deleted");
    QTest::addColumn<QString>("keep");  // KeepScreenInfo
    QTest::newRow("on screen") << "T1" << "1";
    QTest::newRow("on screen, no 0409 row") << "T1" << "";
    QTest::newRow("another record") << "T2" << "1";
  }
  void deleteClearsTheRecordOnScreen() {
    QFETCH(QString, deleted);
    QFETCH(QString, keep);
    Right("107");
    fx.Exec("insert into DICT_CZJL (czrq, bdh, ch, mz, pz, jz, sfwc, by7, by9, by10, rwh) values ('2026-12-13', 'T1', "
            "'沪A1', 35.5, 12.3, 23.2, '是', '贰拾叁点贰', 'K1', 'T1', 'R1')");
    fx.Exec("insert into DICT_CZJL (czrq, bdh, ch, mz, sfwc) values ('2026-12-13', 'T2', '沪A2', 20, '否')");
    Tfwczyw form;
    EditSettings([&](StationSettings& s) { s.keepScreenInfo = KeepScreenInfoOf(keep); });
    fx.Boxes().Reset();  // the creation's port-settings notes
    Query* list = DM->qryOpenDs;
    QVERIFY(list->Locate(QStringLiteral("磅单号"), {QStringLiteral("T1")}));
    form.suiDBGrid2CellClick();
    QCOMPARE(form.ui->Edit42->text(), QStringLiteral("T1"));
    QCOMPARE(form.ui->db_biahao->currentText(), QStringLiteral("沪A1"));
    // What belongs to the record alone: its settlement weight in capitals, card, ticket and
    // task number.
    const QList<QLineEdit*> own{form.ui->db_by7, form.ui->db_by9, form.ui->db_by10, form.ui->db_ranwuhao};
    auto ownTexts = [&] {
      QStringList texts;
      for (QLineEdit* e : own) texts << e->text();
      return texts;
    };
    const QStringList loaded{"贰拾叁点贰", "K1", "T1", "R1"};
    QCOMPARE(ownTexts(), loaded);
    QVERIFY(list->Locate(QStringLiteral("磅单号"), {deleted}));
    fx.Boxes().Answer(IDYES);
    form.ToolButton6Click();
    QCOMPARE(Count("DICT_CZJL", "bdh=" + QuotedStr(deleted)), QString("0"));
    if (deleted == "T1") {
      QCOMPARE(form.ui->Edit42->text(), QString());
      QCOMPARE(form.ui->db_biahao->currentText(), QString());
      QCOMPARE(form.ui->db_maozhong->text(), QString());
      QCOMPARE(form.ui->db_pizhong->text(), QString());
      QCOMPARE(form.Session().LastTicketNo(), QString());
      QCOMPARE(ownTexts(), QStringList(own.size(), QString()));
    } else {
      QCOMPARE(form.ui->Edit42->text(), QStringLiteral("T1"));
      QCOMPARE(form.ui->db_biahao->currentText(), QStringLiteral("沪A1"));
      QVERIFY(!form.ui->db_maozhong->text().isEmpty());
      QCOMPARE(ownTexts(), loaded);
    }
  }

  void deleteWithoutSelectionOrRight() {
    Tfwczyw form;
    fx.Boxes().Reset();  // the creation's port-settings notes
    form.ToolButton6Click();  // today's list is empty
    QCOMPARE(fx.Boxes().Texts(), QStringList{"请选择称重数据记录！"});
    fx.Exec("insert into DICT_CZJL (czrq, bdh, ch, sfwc) values ('2026-12-13', 'T1', '沪A1', '否')");
    Tfwczyw again;
    fx.Boxes().Reset();  // the creation's port-settings notes
    again.ToolButton6Click();  // the current row, no right
    QCOMPARE(fx.Boxes().Texts(), QStringList{"你没有删除称重记录的权限！"});
    QCOMPARE(Count("DICT_CZJL"), QString("1"));
  }
};

int main(int argc, char** argv) {
  if (argc > 1 && qstrcmp(argv[1], "--save-child") == 0) return SaveChild(argc, argv);
  QApplication app(argc, argv);
  TstCzywSave test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_czywsave.moc"
