// The clock's pauses. A step queued with After never runs inside its caller; what was queued
// before it runs first, under the test clock as under the real one; the test clock moves by the
// pause when the step runs; a step whose context is gone does not run. A pause on the real clock
// never ends early, also from 2 s on, where Qt's default (coarse) timer may end up to 5 % early.
#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "platform/shell/Clock.h"

class TstClock : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { TestClock::Reset(); }

  void stepRunsAfterWhatWasQueued_data() {
    QTest::addColumn<bool>("fixed");
    QTest::newRow("test clock") << true;
    QTest::newRow("real clock") << false;
  }
  void stepRunsAfterWhatWasQueued() {
    QFETCH(bool, fixed);
    const QDateTime start(QDate(2026, 12, 13), QTime(8, 0));
    if (fixed) TestClock::Set(start);
    QObject context;
    QStringList order;
    // A click already in the queue when the handler pauses.
    QMetaObject::invokeMethod(&context, [&] { order << "queued"; }, Qt::QueuedConnection);
    After(20, &context, [&] {
      order << "step";
      if (fixed) QCOMPARE(Now(), start.addMSecs(20));
    });
    QVERIFY(order.isEmpty());
    if (fixed) QCOMPARE(Now(), start);
    QTRY_COMPARE_WITH_TIMEOUT(order, (QStringList{"queued", "step"}), 5000);
    if (fixed) QCOMPARE(TestClock::PausedMs(), qint64(20));
  }

  // The steady clock moves only with the time that passes: a wall clock set forward or back
  // does not step it; the test clock's advances, pauses and queued steps move it by their
  // length; returning to the real clock it goes on from where it stood, never back.
  void steadyClockIgnoresWallSteps_data() {
    QTest::addColumn<QString>("move");
    QTest::addColumn<qint64>("steadyMs");  // how far the steady clock moved
    QTest::newRow("wall clock 2 h forward") << "wall+7200" << qint64(0);
    QTest::newRow("wall clock 2 h back") << "wall-7200" << qint64(0);
    QTest::newRow("advance 1500 ms") << "advance" << qint64(1500);
    QTest::newRow("pause 300 ms") << "pause" << qint64(300);
    QTest::newRow("step after 250 ms") << "after" << qint64(250);
  }
  void steadyClockIgnoresWallSteps() {
    QFETCH(QString, move);
    QFETCH(qint64, steadyMs);
    TestClock::Set(QDateTime(QDate(2026, 12, 13), QTime(8, 0)));
    const SteadyTime start = SteadyTime::Now();
    if (move.startsWith("wall")) TestClock::Set(Now().addSecs(move.mid(4).toLongLong()));
    if (move == "advance") TestClock::Advance(1500);
    if (move == "pause") Pause(300);
    if (move == "after") {
      bool ran = false;
      QObject context;
      After(250, &context, [&] { ran = true; });
      QTRY_VERIFY(ran);
    }
    QCOMPARE(start.MsTo(SteadyTime::Now()), steadyMs);
    QCOMPARE(SteadySecondsSince(start), steadyMs / 1000);
    // Back on the real clock: on from there.
    const SteadyTime fixedEnd = SteadyTime::Now();
    TestClock::Reset();
    QVERIFY(!(SteadyTime::Now() < fixedEnd));
    QVERIFY(SteadySecondsSince(SteadyTime()) > 1000000);
  }

  void stepOfAGoneContextDoesNotRun() {
    TestClock::Set(QDateTime(QDate(2026, 12, 13), QTime(8, 0)));
    bool ran = false;
    auto context = std::make_unique<QObject>();
    After(0, context.get(), [&] { ran = true; });
    context.reset();
    QCoreApplication::processEvents();
    QVERIFY(!ran);
  }

  void pauseNeverEndsEarly_data() {
    QTest::addColumn<int>("ms");
    for (int ms : {20, 100, 300, 2000}) QTest::newRow(qPrintable(QStringLiteral("%1 ms").arg(ms))) << ms;
  }
  // A precise timer of the same length, started just before the pause, is due no later than
  // the pause: it has fired when the pause returns, unless the pause ended early. That is an
  // order of events, whatever the machine's speed; how late a busy machine wakes the program
  // is no fault of the timer, so the time the pause took is printed, never asserted.
  void pauseNeverEndsEarly() {
    QFETCH(int, ms);
    QVERIFY(!TestClock::IsFixed());
    QTimer reference;
    reference.setSingleShot(true);
    reference.setTimerType(Qt::PreciseTimer);
    bool due = false;
    connect(&reference, &QTimer::timeout, this, [&] { due = true; });
    QElapsedTimer t;
    t.start();
    reference.start(ms);
    Pause(ms);
    const double took = double(t.nsecsElapsed()) / 1e6;
    QVERIFY2(due, qPrintable(QStringLiteral("a pause of %1 ms returned before a timer of %1 ms started before it").arg(ms)));
    qInfo("%d ms pause took %.2f ms", ms, took);
  }
};

QTEST_MAIN(TstClock)
#include "tst_clock.moc"
