// Deleting a weighing record without a form: the record, its picture row and its plan credit
// go together or not at all, and only as the caller loaded the record.
#include <QtTest>
#include <optional>

#include "platform/db/Query.h"
#include "shell/RecordGuard.h"
#include "shell/UnitDM.h"
#include "shell/WeighingRecordDelete.h"
#include "tests/support/RefusedWrites.h"
#include "tests/support/TestFixture.h"

using Outcome = WeighingRecordDeletion::Outcome;
// Registering Outcome lets it be a QTest data column read with QFETCH.
Q_DECLARE_METATYPE(Outcome)

class TstWeighingRecordDelete : public QObject {
  Q_OBJECT
  TestFixture fx;

  // Returns count(*) as text, so callers compare it with "1" or "0". The table and condition are
  // pasted into the statement as given.
  QString Count(const QString& table, const QString& where) {
    return fx.Scalar("select count(*) from " + table + " where " + where);
  }

 private slots:
  void init() {
    if (!fx.Init()) return;
  }
  void cleanup() { fx.Cleanup(); }

  // T1 (net 23.16 on plan R1, done 50) is loaded, then changed by `meanwhile`, then deleted.
  void deletes_data() {
    QTest::addColumn<QString>("sfwc");
    QTest::addColumn<bool>("openOnly");
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<bool>("recordLeft");
    QTest::addColumn<bool>("picturesLeft");
    QTest::addColumn<QString>("done");  // the plan's wcsl after
    // Worked number: 50 - 23.16 = 26.84, so a complete record's net weight comes off the plan's
    // wcsl.
    QTest::newRow("complete: credit taken back") << "是" << false << "" << Outcome::Deleted << false << false << "26.84";
    QTest::newRow("open: nothing credited") << "否" << false << "" << Outcome::Deleted << false << false << "50";
    QTest::newRow("open, open ones only") << "否" << true << "" << Outcome::Deleted << false << false << "50";
    // OpenOnly refuses a complete record as Complete and deletes nothing.
    QTest::newRow("complete, open ones only") << "是" << true << "" << Outcome::Complete << true << true << "50";
    // Gone keeps the picture row, because the record was removed without it, and returns an empty
    // ticket.
    QTest::newRow("gone") << "是" << false << "gone" << Outcome::Gone << false << true << "50";
    QTest::newRow("changed elsewhere") << "是" << false << "changed" << Outcome::Changed << true << true << "50";
    QTest::newRow("changed to complete, open ones only")
        << "否" << true << "completed" << Outcome::Changed << true << true << "50";
    // The plan's update is the last statement: the record and its pictures come back.
    QTest::newRow("database refuses") << "是" << false << "refused" << Outcome::Failed << true << true << "50";
  }
  void deletes() {
    QFETCH(QString, sfwc);
    QFETCH(bool, openOnly);
    QFETCH(QString, meanwhile);
    QFETCH(Outcome, outcome);
    QFETCH(bool, recordLeft);
    QFETCH(bool, picturesLeft);
    QFETCH(QString, done);
    // Plan R1 starts with wcsl 50 and record T1 has net 23.16, matching the worked numbers in the
    // data rows.
    fx.Exec("insert into dict_jhgl (rwh, jhsl, wcsl, sfwc) values ('R1', 100, 50, '否')");
    fx.Exec("insert into DICT_CZJL (czrq, bdh, ch, mz, pz, jz, sfwc, rwh) values ('2026-12-13', 'T1', '沪A1', 35.46, "
            "12.3, 23.16, '" + sfwc + "', 'R1')");
    fx.Exec("insert into dict_czjl_tp (bdh) values ('T1')");
    Connection* c = DM->mainConnect;
    // lsh is read back from the table because the insert does not give it.
    const qint64 lsh = fx.Scalar("select lsh from DICT_CZJL where bdh='T1'").toLongLong();
    Query list(c);
    list.SetSQL("select * from DICT_CZJL where bdh='T1'");
    list.Open();
    // Loaded captures the record as it was before the meanwhile change, which is how a change made
    // elsewhere shows up as Changed.
    const RecordGuard::Loaded loaded = RecordGuard::Loaded::FromColumns(&list);
    list.Close();

    // Only the refused row sets up RefusedWrites on dict_jhgl updates; reset() ends it right after
    // the call, so the counts below can read the tables.
    std::optional<RefusedWrites> refused;
    if (meanwhile == "gone")
      fx.Exec("delete from DICT_CZJL where bdh='T1'");
    else if (meanwhile == "changed")
      fx.Exec("update DICT_CZJL set pz=13.3, jz=22.16 where bdh='T1'");
    else if (meanwhile == "completed")
      fx.Exec("update DICT_CZJL set sfwc='是' where bdh='T1'");
    else if (meanwhile == "refused")
      refused.emplace(fx, "dict_jhgl", "update");

    const WeighingRecordDeletion result =
        DeleteWeighingRecord(c, lsh, loaded, openOnly ? DeleteScope::OpenOnly : DeleteScope::AnyRecord);
    refused.reset();
    QCOMPARE(result.outcome, outcome);
    QCOMPARE(result.ticket, outcome == Outcome::Gone ? QString() : QString("T1"));
    if (outcome == Outcome::Failed) {
      QVERIFY2(result.error && result.error->Message().contains("refused by test"),
               qPrintable(result.error ? result.error->Message() : QString()));
      // The failing statement is reported, and it is the plan's update.
      QVERIFY2(result.statement.startsWith("update dict_jhgl"), qPrintable(result.statement));
    } else {
      QVERIFY(!result.error);
    }
    QCOMPARE(Count("DICT_CZJL", "lsh=" + QString::number(lsh)), recordLeft ? "1" : "0");
    QCOMPARE(Count("dict_czjl_tp", "bdh='T1'"), picturesLeft ? "1" : "0");
    // done is pasted in as a number, so "26.84" matches wcsl numerically.
    QCOMPARE(Count("dict_jhgl", "rwh='R1' and wcsl=" + done), "1");
    // No outcome leaves a transaction open on the connection.
    QVERIFY(!c->InTransaction());
  }
};

QTEST_MAIN(TstWeighingRecordDelete)
#include "tst_weighingrecorddelete.moc"
