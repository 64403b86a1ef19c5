#include "platform/shell/Clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <limits>

namespace {
QDateTime g_fixed;
qint64 g_paused = 0;
// The steady clock: the process's elapsed time plus an offset; while a test clock is set it
// stands at g_steadyFixed, moved only by the test clock's advances.
qint64 g_steadyOffset = 0;
qint64 g_steadyFixed = 0;

qint64 ElapsedMs() {
  static QElapsedTimer timer = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return timer.elapsed();
}
qint64 SteadyMs() { return g_fixed.isValid() ? g_steadyFixed : ElapsedMs() + g_steadyOffset; }
void AdvanceFixed(qint64 ms) {
  g_fixed = g_fixed.addMSecs(ms);
  g_steadyFixed += ms;
}
}  // namespace

QDateTime Now() { return g_fixed.isValid() ? g_fixed : QDateTime::currentDateTime(); }

SteadyTime SteadyTime::Now() { return SteadyTime(SteadyMs()); }

qint64 SteadySecondsBetween(const SteadyTime& from, const SteadyTime& to) {
  if (!from.IsValid()) return std::numeric_limits<qint32>::max();
  return from.MsTo(to) / 1000;
}

qint64 SteadySecondsSince(const SteadyTime& moment) { return SteadySecondsBetween(moment, SteadyTime::Now()); }

QDate Today() { return Now().date(); }

void Pause(int ms) {
  if (ms <= 0) return;
  if (g_fixed.isValid()) {
    AdvanceFixed(ms);
    g_paused += ms;
    return;
  }
  if (!QCoreApplication::instance()) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
    }
    return;
  }
  QEventLoop loop;
  // A coarse timer (Qt's default from 2 s on) may end up to 5 % early.
  QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
  loop.exec();
}

void After(int ms, QObject* context, std::function<void()> step) {
  if (ms < 0) ms = 0;
  if (g_fixed.isValid()) {
    QTimer::singleShot(0, context, [ms, step = std::move(step)] {
      if (g_fixed.isValid()) {
        AdvanceFixed(ms);
        g_paused += ms;
      }
      step();
    });
    return;
  }
  QTimer::singleShot(ms, Qt::PreciseTimer, context, std::move(step));
}

namespace TestClock {
void Set(const QDateTime& t) {
  // The steady clock goes on from where it stands: setting the wall clock steps nothing there.
  const qint64 steady = SteadyMs();
  g_fixed = t;
  if (g_fixed.isValid())
    g_steadyFixed = steady;
  else
    g_steadyOffset = steady - ElapsedMs();
}
void Advance(qint64 ms) {
  if (g_fixed.isValid()) AdvanceFixed(ms);
}
bool IsFixed() { return g_fixed.isValid(); }
qint64 PausedMs() { return g_paused; }
void Reset() {
  Set(QDateTime());
  g_paused = 0;
}
}  // namespace TestClock
