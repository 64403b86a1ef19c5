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

// A moment on the program's steady clock, which only moves forward whatever the wall clock
// does (a time sync, the date set by hand): deadlines and time-outs count on it. Under a test
// clock it stands still except for Advance, Pause and After, and a test setting the wall
// clock (TestClock::Set) does not move it.
class SteadyTime {
 public:
  // Never: long before every moment.
  SteadyTime() = default;
  static SteadyTime Now();
  bool IsValid() const { return valid_; }
  SteadyTime AddMs(qint64 ms) const { return valid_ ? SteadyTime(ms_ + ms) : *this; }
  // Milliseconds from this moment to `later`.
  qint64 MsTo(const SteadyTime& later) const { return later.ms_ - ms_; }
  bool operator==(const SteadyTime& o) const { return valid_ == o.valid_ && (!valid_ || ms_ == o.ms_); }
  bool operator!=(const SteadyTime& o) const { return !(*this == o); }
  // Never comes before every moment.
  bool operator<(const SteadyTime& o) const { return valid_ ? o.valid_ && ms_ < o.ms_ : o.valid_; }

 private:
  explicit SteadyTime(qint64 ms) : ms_(ms), valid_(true) {}
  qint64 ms_ = 0;
  bool valid_ = false;
};
// Whole seconds from one moment to a later one on the steady clock, and from a moment to now;
// a moment never set lies long ago.
qint64 SteadySecondsBetween(const SteadyTime& from, const SteadyTime& to);
qint64 SteadySecondsSince(const SteadyTime& moment);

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
// Fix the wall clock at t; an invalid t returns to the real clock. The steady clock goes on
// from where it stands (a wall clock set forward or back is a step it does not see).
void Set(const QDateTime& t);
// Move a fixed clock forward, the steady clock with it.
void Advance(qint64 ms);
bool IsFixed();
// Total milliseconds of Pause() calls and After() steps run under a fixed clock.
qint64 PausedMs();
void Reset();
}  // namespace TestClock
