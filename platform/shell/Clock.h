#pragma once
// The program's clock and pauses. Everything that stamps a time or waits goes
// through here, so tests can fix the time and skip the waiting.
#include <QDateTime>

// The current local time (Delphi's Now), or the time a test has set.
QDateTime Now();
// Today's date at midnight (Delphi's Date).
QDate Today();

// Pause the calling code for ms milliseconds while the event loop keeps
// running (so serial receive events and repaints are not held up). Under a
// test clock the pause returns at once and advances the test time instead.
void Pause(int ms);

namespace TestClock {
// Fix the clock at t; an invalid t returns to the real clock.
void Set(const QDateTime& t);
// Move a fixed clock forward.
void Advance(qint64 ms);
bool IsFixed();
// Total milliseconds of Pause() calls made under a fixed clock.
qint64 PausedMs();
void Reset();
}  // namespace TestClock
