// Pauses on the real clock: each lasts what was asked, also from 2 s on, where Qt's
// default (coarse) timer may end up to 5 % early.
#include <QElapsedTimer>
#include <QtTest>

#include "platform/shell/Clock.h"

class TestClock_ : public QObject {
  Q_OBJECT

 private slots:
  void pauseLastsWhatWasAsked_data() {
    QTest::addColumn<int>("ms");
    for (int ms : {20, 100, 300, 2000}) QTest::newRow(qPrintable(QStringLiteral("%1 ms").arg(ms))) << ms;
  }
  // Never early; late by at most 5 ms in the best of three (a busy machine may wake the
  // program late now and then, which is no fault of the pause).
  void pauseLastsWhatWasAsked() {
    QFETCH(int, ms);
    QVERIFY(!TestClock::IsFixed());
    double best = 1e9;
    for (int run = 0; run < 3 && best > ms + 5; ++run) {
      QElapsedTimer t;
      t.start();
      Pause(ms);
      const double took = double(t.nsecsElapsed()) / 1e6;
      QVERIFY2(took >= ms - 5, qPrintable(QStringLiteral("%1 ms took %2 ms").arg(ms).arg(took)));
      best = std::min(best, took);
    }
    QVERIFY2(best <= ms + 5, qPrintable(QStringLiteral("%1 ms took %2 ms").arg(ms).arg(best)));
  }
};

QTEST_MAIN(TestClock_)
#include "tst_clock.moc"
