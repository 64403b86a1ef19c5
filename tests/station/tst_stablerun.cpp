// The run of readings behind an indicator's stability: readings extend it while they stay
// within the tolerance of each other, highest minus lowest; anything else starts a new run.
#include <QtTest>

#include "station/StableRun.h"

using czyw::StableRun;

class TstStableRun : public QObject {
  Q_OBJECT

 private slots:
  // The count after each reading.
  void counts_data() {
    QTest::addColumn<double>("tolerance");
    QTest::addColumn<QList<double>>("readings");
    QTest::addColumn<QList<int>>("counts");
    QTest::newRow("steady") << 0.05 << QList<double>{20.00, 20.00, 20.00} << QList<int>{1, 2, 3};
    QTest::newRow("up and down within the band") << 0.05 << QList<double>{20.00, 20.02, 19.98, 20.01, 19.99}
                                                 << QList<int>{1, 2, 3, 4, 5};
    // 20.05 - 20.00 is a hair above 0.05 in binary: a spread equal to the tolerance is within.
    QTest::newRow("spread equal to the tolerance") << 0.05 << QList<double>{20.00, 20.05, 20.00, 20.05}
                                                   << QList<int>{1, 2, 3, 4};
    QTest::newRow("each step within, the run beyond")
        << 0.05 << QList<double>{1000.00, 999.96, 999.92, 999.88, 999.84} << QList<int>{1, 2, 1, 2, 1};
    QTest::newRow("back inside the old band starts anew")
        << 0.05 << QList<double>{10.00, 10.04, 9.98, 10.00} << QList<int>{1, 2, 1, 2};
    QTest::newRow("a falling step restarts") << 0.05 << QList<double>{10.00, 10.04, 10.00, 9.00, 9.10, 9.10}
                                             << QList<int>{1, 2, 3, 1, 1, 2};
    QTest::newRow("no tolerance: only equal readings") << 0.0 << QList<double>{5.0, 5.0, 5.01, 5.01}
                                                       << QList<int>{1, 2, 1, 2};
    QTest::newRow("large weights") << 0.5 << QList<double>{150000.0, 150000.5, 149999.9} << QList<int>{1, 2, 1};
  }
  void counts() {
    QFETCH(double, tolerance);
    QFETCH(QList<double>, readings);
    QFETCH(QList<int>, counts);
    StableRun run;
    QList<int> seen;
    for (double w : readings) {
      seen << run.Add(w, tolerance);
      QCOMPARE(run.Count(), seen.last());
    }
    QCOMPARE(seen, counts);
  }

  // The run's identity holds while readings extend it and changes once when it ends,
  // by a reading outside it or a reset; a reset after a reset ends nothing more.
  void identity() {
    StableRun run;
    run.Add(20.00, 0.05);
    const quint64 first = run.Id();
    run.Add(20.03, 0.05);
    QCOMPARE(run.Id(), first);
    run.Add(20.10, 0.05);
    const quint64 second = run.Id();
    QVERIFY(second != first);
    run.Reset();
    QCOMPARE(run.Count(), 0);
    const quint64 afterReset = run.Id();
    QVERIFY(afterReset != second);
    run.Reset();
    QCOMPARE(run.Id(), afterReset);
    // After a reset the next reading starts at 1, whatever the old band was.
    QCOMPARE(run.Add(20.10, 0.05), 1);
    QCOMPARE(run.Add(20.11, 0.05), 2);
  }
};

QTEST_APPLESS_MAIN(TstStableRun)
#include "tst_stablerun.moc"
