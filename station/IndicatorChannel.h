#pragma once
// One weighing indicator as the weighing screen reads it, without the screen: its frames,
// the time of its last reading and its silences, the run of steady readings, the weight
// last shown and the state of its unattended weighing. The screen holds one per indicator,
// feeds it the port's bytes and the clock's times, and shows what it says.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include "platform/shell/Clock.h"
#include "station/StableRun.h"
#include "station/czywIndicator.h"

namespace czyw {

class IndicatorChannel {
 public:
  // --- frames ---
  // The weight texts of the frames these bytes complete, in order. `pauseMs`: how long the
  // line had been quiet before them; no bytes at all say it has gone quiet
  // (IndicatorFrameReader::Add).
  // `quietMs`: the port's gap where it watches for gaps, else -1.
  QStringList Receive(const QByteArray& chunk, const TPortBlock& block, int decimals, int pauseMs, int quietMs = -1);
  const IndicatorFrameReader& Reader() const { return reader_; }
  // The reader forgets the bytes it holds and the frame length it learned.
  void ClearReader() { reader_.Clear(); }
  // True once for the channel (kept across openings and silences): its reader has just read
  // frames without their check characters (IndicatorFrameReader::ReadsWithoutCheck), which is
  // to be said in the error log.
  bool TellsUnchecked();

  // --- readings and silence ---
  // The port has just been opened: the reader starts afresh, there is no reading until the
  // first frame and nothing is in the error log; the silence counts from `now`.
  void Opened(const QDateTime& now);
  // A reading came at `now`. True when it ends a spell without a reading (the display shows
  // weights again); `wasLogged` then says whether that spell is in the error log (a repeat
  // only counted is not).
  bool Reading(const QDateTime& now, bool* wasLogged);
  // No weight to show (none read yet, a silence, a port that failed): the run of steady
  // readings starts again with the next reading.
  void NoReading();
  // The silence test at `now`: true once, when neither a reading nor bytes came for
  // kIndicatorSilenceMs (a clock set back counts as time gone by) and no silence is told
  // yet (a spell of damaged frames whose bytes stopped becomes one). Then there is no
  // reading, the bytes held belong to no frame after it and are dropped, and the silence
  // counts as told.
  bool FallsSilent(const QDateTime& now);
  // A chunk was taken at `now` (after Receive; `bytes`: it had bytes, not only the word that
  // the line went quiet; `gaveReading`: a reading came of it): whether the indicator is left
  // without a reading while it sends, told once per spell: the frames since the last reading
  // failed twice in a row as damaged, or bytes kept coming for kGarbledMs without a whole
  // frame (frames that cannot be told apart: only this). Then there is no reading, and the
  // spell counts as told.
  enum class Garbled { No, Damaged, Ambiguous };
  Garbled ChunkTaken(const QDateTime& now, bool bytes, bool gaveReading);
  // While a spell of damaged frames (or of frames that cannot be told apart) lasts, once a
  // minute after it was last told (a clock set back counts as time gone by): true when frames
  // failed since, `*frames` their number and `*damage` why the last one did.
  bool DamageGoesOn(const QDateTime& now, qint64* frames, IndicatorFrameReader::Damage* damage);

  // --- the error log ---
  // The failures a spell without a reading is logged as, each with its own minute.
  enum class Failure { Damaged, Ambiguous, Silent };
  // A spell of `failure` (just told: ChunkTaken, FallsSilent) begins at `now`: true when it
  // is written to the error log, `*since` then how often it came since the last line
  // unwritten; otherwise it is only counted, and its end is not written either.
  bool LogSpell(Failure failure, const QDateTime& now, int* since);
  RepeatedFailureLog& FailureLog(Failure failure) { return failureLogs_[int(failure)]; }

  // --- the run of steady readings ---
  // A reading's weight (`text` as read, `weight` its number): the run goes on while its
  // readings stay within `tolerance` of each other, a reading beyond it starts a new one;
  // the trimmed text is the weight shown. Below `startWeight` the scale is empty: no run.
  void AddWeight(const QString& text, double weight, double tolerance, double startWeight);
  // The run ends: the next reading starts a new one.
  void EndRun();
  // The weight is stable: its run is longer than `stableCount`.
  bool Stable(int stableCount) const { return StableReadings > stableCount; }
  const StableRun& Run() const { return run_; }

  // The last reading's time (or the port's opening), whether the display shows no weight and
  // whether that is in the error log.
  LiveWeightState LiveWeight;
  // The weight text last shown (the stability test's previous reading).
  QString LastWeightText;
  // The readings of the current run (0: none).
  int StableReadings = 0;
  // Weighed while the vehicle on the scale has been weighed by the unattended cycle (until a
  // reading below the start weight); Ready when the next one may be.
  enum class AutoWeigh { Ready, Weighed };
  AutoWeigh AutoWeighState = AutoWeigh::Ready;
  // The last unsteady and the last stable reading in the unattended mode (on the steady clock,
  // as the other times below: a wall clock set forward or back shortens no wait; never: long
  // ago).
  SteadyTime LastUnstableTime;
  SteadyTime LastStableTime;
  // Indicator 1: the last reading at or above the barrier-down weight after its unattended
  // weighing (the exit's closing counts from it).
  SteadyTime LastOnScaleTime;
  // Indicator 2: its last unattended weighing.
  SteadyTime AutoWeighTime;

 private:
  IndicatorFrameReader reader_;
  StableRun run_;
  // Kept across openings: a port that keeps failing and opening again is one line a minute.
  RepeatedFailureLog failureLogs_[3];
  bool uncheckedTold_ = false;
};

}  // namespace czyw
