#pragma once
// The program's clock and pauses. Everything that stamps a time or waits goes
// through here, so tests can fix the time and skip the waiting.
#include <QDateTime>
#include <functional>

class QObject;

// The current local time (Delphi's Now), or the time a test has set.
QDateTime Now();
// Today's date at midnight (Delphi's Date).
QDate Today();

// Pause the calling code for ms milliseconds while the event loop keeps
// running (so serial receive events and repaints are not held up). Under a
// test clock the pause returns at once and advances the test time instead.
// A handler must not use it: whatever the user or a device does meanwhile runs
// nested inside the handler. Use After.
void Pause(int ms);

// A pause as a queued step: returns at once; step runs on the event loop once ms
// milliseconds have passed, unless context is destroyed first. Under a test clock
// the step runs on a later turn of the event loop, with the clock advanced by ms
// when it starts, so that what a real wait lets run first (queued clicks, timers,
// port data) runs first in the tests too.
void After(int ms, QObject* context, std::function<void()> step);

namespace TestClock {
// Fix the clock at t; an invalid t returns to the real clock.
void Set(const QDateTime& t);
// Move a fixed clock forward.
void Advance(qint64 ms);
bool IsFixed();
// Total milliseconds of Pause() calls and After() steps run under a fixed clock.
qint64 PausedMs();
void Reset();
}  // namespace TestClock
