#include "platform/shell/Clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace {
QDateTime g_fixed;
qint64 g_paused = 0;
}  // namespace

QDateTime Now() { return g_fixed.isValid() ? g_fixed : QDateTime::currentDateTime(); }

QDate Today() { return Now().date(); }

void Pause(int ms) {
  if (ms <= 0) return;
  if (g_fixed.isValid()) {
    g_fixed = g_fixed.addMSecs(ms);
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
        g_fixed = g_fixed.addMSecs(ms);
        g_paused += ms;
      }
      step();
    });
    return;
  }
  QTimer::singleShot(ms, Qt::PreciseTimer, context, std::move(step));
}

namespace TestClock {
void Set(const QDateTime& t) { g_fixed = t; }
void Advance(qint64 ms) {
  if (g_fixed.isValid()) g_fixed = g_fixed.addMSecs(ms);
}
bool IsFixed() { return g_fixed.isValid(); }
qint64 PausedMs() { return g_paused; }
void Reset() {
  g_fixed = QDateTime();
  g_paused = 0;
}
}  // namespace TestClock
