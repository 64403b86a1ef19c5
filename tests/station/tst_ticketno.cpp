// Ticket numbers: the next number of the date and base-number schemes, the reservation kept
// in the program folder (returned and reused), drawing under a database lock, and the save
// counter.
#include <QDir>
#include <QtTest>

#include "platform/db/Quote.h"
#include "platform/registry/Registry.h"
#include "platform/shell/SafeSave.h"
#include "shell/UnitDM.h"
#include "shell/mdPublic.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "station/ErrorLogLine.h"
#include "station/TicketNo.h"
#include "station/czyw.h"
#include "tests/support/FaultyDisk.h"
#include "tests/support/TestFixture.h"

namespace {
const QString kKey = QStringLiteral("Software\\Microsoft\\bdh");

QString Reserved() {
  RegistryKey k;
  return k.Open(kKey) ? k.ReadString("key") : QStringLiteral("<no key>");
}
}  // namespace

class TstTicketNo : public QObject {
  Q_OBJECT
  TestFixture fx;

  QString Counter(const QString& viewkey) {
    return fx.Scalar("select KEYVALUES from ZY_SYSINFO where VIEWKEY=" + QuotedStr(viewkey));
  }
  QString ErrorLog() { return ReadGbkFile(fx.Path("ErrorLog.txt")); }
  // Gives the reserved number back, its failure written to the error log.
  static void Release() { WriteErrorLogLines(ReleaseTicket()); }

 private slots:
  void initTestCase() { fx.FunctionsWithoutDatabase({"nextDateTicketNo", "nextBaseTicketNo"}); }
  void init() {
    if (fx.Init()) czyw::ResetStationState();
  }
  void cleanup() {
    FaultyDisk::Reset();
    SetSaveFault(nullptr);
    fx.Cleanup();
  }

  void nextDateTicketNo_data() {
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("next");
    QTest::newRow("same day") << "20261213000007" << "20261213000008";
    QTest::newRow("day change") << "20261212000123" << "20261213000001";
    QTest::newRow("serial 999999") << "20261213999999" << "20261213000000";
    QTest::newRow("seeded 0") << "0" << "20261213000001";
    QTest::newRow("empty") << "" << "20261213000001";
    QTest::newRow("serial not digits") << "2026121300012A" << "20261213000001";
    QTest::newRow("too long") << "202612130001234" << "20261213000001";
  }
  void nextDateTicketNo() {
    QFETCH(QString, current);
    QFETCH(QString, next);
    QCOMPARE(NextDateTicketNo(current, QDate(2026, 12, 13)), next);
  }

  void nextBaseTicketNo_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("next");
    QTest::newRow("number") << "1001" << true << "1002";
    QTest::newRow("leading zeros kept") << "0099" << true << "0100";
    QTest::newRow("width grows") << "0999" << true << "1000";
    QTest::newRow("9") << "9" << true << "10";
    QTest::newRow("empty") << "" << false << "";
    QTest::newRow("letters") << "A1" << false << "";
    QTest::newRow("sign") << "-5" << false << "";
    QTest::newRow("blank inside") << "1 1" << false << "";
  }
  void nextBaseTicketNo() {
    QFETCH(QString, value);
    QFETCH(bool, ok);
    QFETCH(QString, next);
    QString out;
    QCOMPARE(NextBaseTicketNo(value, &out), ok);
    if (ok) QCOMPARE(out, next);
  }

  // One reservation from a clean station: the number drawn, the counters afterwards, the
  // number kept as reserved.
  void reserve_data() {
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QString>("counter");  // ZY_SYSINFO of the scheme; "-" no row
    QTest::addColumn<QString>("base");     // InforCode 0416; "-" no row
    QTest::addColumn<QString>("ticket");
    QTest::addColumn<QString>("counterAfter");
    QTest::addColumn<QString>("baseAfter");
    QTest::newRow("date, first of the day") << "1" << "20261212000123" << "1001" << "20261213000001" << "20261213000001" << "1001";
    QTest::newRow("date, same day") << "1" << "20261213000007" << "1001" << "20261213000008" << "20261213000008" << "1001";
    QTest::newRow("date, serial 999999") << "1" << "20261213999999" << "1001" << "20261213000000" << "20261213000000" << "1001";
    QTest::newRow("date, counter 0") << "1" << "0" << "1001" << "20261213000001" << "20261213000001" << "1001";
    QTest::newRow("date, no counter row") << "1" << "-" << "1001" << "20261213000001" << "20261213000001" << "1001";
    QTest::newRow("base number") << "2" << "20261213000007" << "1001" << "1001" << "20261213000007" << "1002";
    QTest::newRow("base number, no row") << "2" << "20261213000007" << "-" << "10001" << "20261213000007" << "10002";
    QTest::newRow("base number not a number") << "2" << "20261213000007" << "A1" << "" << "20261213000007" << "A1";
  }
  void reserve() {
    QFETCH(QString, scheme);
    QFETCH(QString, counter);
    QFETCH(QString, base);
    QFETCH(QString, ticket);
    QFETCH(QString, counterAfter);
    QFETCH(QString, baseAfter);
    // The counter of the scheme: the date scheme counts in the row of its code, the base
    // scheme leaves every ZY_SYSINFO row alone (its row "2" is checked here).
    fx.Exec("delete from ZY_SYSINFO where VIEWKEY=" + QuotedStr(scheme));
    if (counter != "-")
      fx.Exec("insert into ZY_SYSINFO (VIEWKEY, KEYVALUES) values (" + QuotedStr(scheme) + ", " + QuotedStr(counter) + ")");
    fx.Exec("delete from InforCode where Code='0416'");
    if (base != "-") fx.Exec("insert into InforCode (Code, Infor) values ('0416', " + QuotedStr(base) + ")");

    QCOMPARE(ReserveTicketNo(scheme), ticket);
    QCOMPARE(Counter(scheme), counterAfter);
    QCOMPARE(fx.Scalar("select Infor from InforCode where Code='0416'"), baseAfter);
    QCOMPARE(Reserved(), ticket.isEmpty() ? QString("0") : ticket);
    if (ticket.isEmpty()) QVERIFY(ErrorLog().contains("TicketNo=>ReserveTicketNo"));
  }

  // A number handed out stays reserved until its record is stored: asked again it comes
  // back and the counter stays; once released the next call draws the next number.
  void reservationReturnedAndReused() {
    fx.Exec("update ZY_SYSINFO set KEYVALUES='20261213000041' where VIEWKEY='1'");
    const QString first = ReserveTicketNo("1");
    QCOMPARE(first, QString("20261213000042"));
    QCOMPARE(ReserveTicketNo("1"), first);
    QCOMPARE(Counter("1"), first);
    Release();
    QCOMPARE(Reserved(), QString("0"));
    QCOMPARE(ReserveTicketNo("1"), QString("20261213000043"));
    // A key holding no value counts as nothing reserved.
    QVERIFY(QFile::resize(RegistryKey::FilePath(kKey), 0));
    QCOMPARE(ReserveTicketNo("1"), QString("20261213000044"));
  }

  // On a full disk the key keeps what it held (never an empty or cut file): a number drawn
  // but not kept is logged, and so is a release that cannot be written.
  void fullDisk() {
    fx.Exec("update ZY_SYSINFO set KEYVALUES='20261213000041' where VIEWKEY='1'");
    const QString first = ReserveTicketNo("1");
    QCOMPARE(first, QString("20261213000042"));
    SetSaveFault([](const QString&) { return qint64(0); });
    Release();
    QCOMPARE(Reserved(), first);
    QVERIFY(ErrorLog().contains("TicketNo=>ReleaseTicket"));
    SetSaveFault(nullptr);
    Release();
    SetSaveFault([](const QString&) { return qint64(3); });
    QCOMPARE(ReserveTicketNo("1"), QString("20261213000043"));
    SetSaveFault(nullptr);
    QCOMPARE(Reserved(), QString("0"));
    QVERIFY(ErrorLog().contains("无法记下已取的磅单号 20261213000043"));
  }

  // The reservation cannot be kept: no number, no counter step.
  void unreadableReservation() {
    QVERIFY(QDir(fx.Dir()).mkdir("Software_Microsoft_bdh.reg"));
    fx.Exec("update ZY_SYSINFO set KEYVALUES='20261213000041' where VIEWKEY='1'");
    QCOMPARE(ReserveTicketNo("1"), QString());
    QCOMPARE(Counter("1"), QString("20261213000041"));
    Release();  // nothing to release, nothing breaks
  }

  // A new vehicle's lookup while the database cannot be written: the message names what to
  // mend (the database, not the program folder), and once the database can be written the
  // next lookup draws a number, without a restart.
  void lookupWhileDatabaseCannotBeWritten_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");  // the start of the box's text
    QTest::newRow("read-only") << "read-only"
                               << (TestFixture::IsPostgres() ? QStringLiteral("无法取得新磅单号：数据库只读，无法写入")
                                                             : QStringLiteral("无法取得新磅单号：数据库文件“%1”是只读的"));
    QTest::newRow("disk full") << "full" << QStringLiteral("无法取得新磅单号：磁盘空间已满，数据库文件“%1”无法写入");
  }
  void lookupWhileDatabaseCannotBeWritten() {
    QFETCH(QString, fault);
    QFETCH(QString, message);
    const bool pg = TestFixture::IsPostgres();
    if (pg && fault == QLatin1String("full")) QSKIP("no full disk for the server here");
    const QString readOnly = "do $$ begin execute format('alter database %I set default_transaction_read_only = %s', "
                             "current_database(), '%1'); end $$";
    auto setFault = [&](bool on) {
      if (pg)
        fx.Exec(readOnly.arg(on ? "on" : "off"));
      else if (fault == QLatin1String("full"))
        FaultyDisk::SetFull(on);
      else
        FaultyDisk::SetReadOnly(on);
    };
    fx.Exec("update ZY_SYSINFO set KEYVALUES='20261213000041' where VIEWKEY='1'");
    if (!pg) FaultyDisk::Install();
    setFault(true);
    DM->mainConnect->Close();  // the station connects while it is so
    Tfwczyw form;
    fx.Boxes().Reset();  // the creation's port-settings notes
    form.ShowTicketNo("沪A12345");
    QCOMPARE(form.Session().CurTicketNo(), QString());
    const QStringList boxes = fx.Boxes().Texts();
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes[0].startsWith(message.arg(fx.Path("LocDB/LocDB.db"))), qPrintable(boxes[0]));
    QVERIFY(!boxes[0].contains(QStringLiteral("程序文件夹")));
    QCOMPARE(Counter("1"), QString("20261213000041"));

    setFault(false);
    fx.Boxes().Reset();
    form.ShowTicketNo("沪A12345");
    QCOMPARE(form.Session().CurTicketNo(), QString("20261213000042"));
    QVERIFY(fx.Boxes().Texts().isEmpty());
    QCOMPARE(Counter("1"), QString("20261213000042"));
  }

  void sysInfoCounterStep_data() {
    QTest::addColumn<QString>("value");  // "-": no row
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("after");
    QTest::newRow("9") << "9" << "10" << "10";
    QTest::newRow("1000 wraps") << "1000" << "1" << "1";
    QTest::newRow("0") << "0" << "1" << "1";
    QTest::newRow("no row") << "-" << "2" << "-";
    QTest::newRow("not a number") << "x" << "" << "x";
  }
  void sysInfoCounterStep() {
    QFETCH(QString, value);
    QFETCH(QString, result);
    QFETCH(QString, after);
    fx.Exec("delete from ZY_SYSINFO where VIEWKEY='5'");
    if (value != "-") fx.Exec("insert into ZY_SYSINFO (VIEWKEY, KEYVALUES) values ('5', " + QuotedStr(value) + ")");
    ErrorLogLines log;
    {
      Transaction t(DM->mainConnect, Transaction::Write);
      QCOMPARE(StepSysInfoCounterIn(DM->mainConnect, "5", &log), result);
      t.Commit();
    }
    WriteErrorLogLines(log);
    QCOMPARE(fx.Scalar("select count(*) from ZY_SYSINFO where VIEWKEY='5'"), QString(value == "-" ? "0" : "1"));
    if (after != "-") QCOMPARE(Counter("5"), after);
    if (result.isEmpty()) QVERIFY(ErrorLog().contains("TicketNo=>StepSysInfoCounterIn"));
  }
};

QTEST_MAIN(TstTicketNo)
#include "tst_ticketno.moc"
