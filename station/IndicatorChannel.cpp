/*
 * Wraps an IndicatorFrameReader and a StableRun with the timing state in LiveWeight that decides
 * when the screen shows no weight and what goes to the error log. Receive takes the bytes; the
 * screen then calls Reading for each weight, ChunkTaken for the chunk and FallsSilent on its
 * clock, and each of these may call NoReading to end the steady run. The logged, unlogged and
 * garbled flags make each spell be told once, until a reading clears them.
 */
#include "station/IndicatorChannel.h"

#include "platform/text/Format.h"

namespace czyw {

QStringList IndicatorChannel::Receive(const QByteArray& chunk, const TPortBlock& block, int decimals, int pauseMs,
                                      int quietMs) {
  return reader_.Add(chunk.constData(), chunk.size(), block, decimals, pauseMs, quietMs);
}

bool IndicatorChannel::TellsUnchecked() {
  if (uncheckedTold_ || !reader_.ReadsWithoutCheck()) return false;
  uncheckedTold_ = true;
  return true;
}

void IndicatorChannel::Opened(const QDateTime& now) {
  reader_.Clear();
  LiveWeight = LiveWeightState();
  LiveWeight.since = now;
  NoReading();
}

bool IndicatorChannel::Reading(const QDateTime& now, bool* wasLogged) {
  LiveWeight.since = now;
  const bool resumed = LiveWeight.noReading;
  // This is read before the flags below are cleared. A spell that LogSpell only counted leaves
  // unlogged set, so it reports false.
  if (wasLogged) *wasLogged = LiveWeight.logged && !LiveWeight.unlogged;
  LiveWeight.noReading = false;
  LiveWeight.logged = false;
  LiveWeight.unlogged = false;
  LiveWeight.garbled = false;
  LiveWeight.unread = QDateTime();
  return resumed;
}

void IndicatorChannel::NoReading() {
  LiveWeight.noReading = true;
  EndRun();
}

bool IndicatorChannel::FallsSilent(const QDateTime& now) {
  // A spell already told that is not a damage spell has nothing more to say. A told damage spell
  // may still become a silence once its bytes stop.
  if (LiveWeight.logged && !LiveWeight.garbled) return false;
  if (qAbs(LiveWeight.since.msecsTo(now)) < kIndicatorSilenceMs) return false;
  if (qAbs(LiveWeight.bytes.msecsTo(now)) < kIndicatorSilenceMs) return false;
  LiveWeight.logged = true;
  LiveWeight.unlogged = false;
  LiveWeight.garbled = false;
  LiveWeight.unread = QDateTime();
  reader_.Silence();
  NoReading();
  return true;
}

IndicatorChannel::Garbled IndicatorChannel::ChunkTaken(const QDateTime& now, bool bytes, bool gaveReading) {
  if (bytes) LiveWeight.bytes = now;
  if (gaveReading)
    LiveWeight.unread = QDateTime();
  else if (bytes && LiveWeight.unread.isNull())
    LiveWeight.unread = now;
  // Once a spell is told, later chunks return No until Reading clears garbled.
  if (LiveWeight.garbled) return Garbled::No;
  const bool longUnread = !LiveWeight.unread.isNull() && qAbs(LiveWeight.unread.msecsTo(now)) >= kGarbledMs;
  // Frames that cannot be told apart are not damaged: the indicator sends well, and a quiet
  // seen now and then tells the next ones apart (a packed-BCD weight whose digits hold the
  // marker, on a line whose short quiets the port sees only at times). They take the weight
  // off only after kGarbledMs without a reading, as bytes without a frame do.
  const bool damaged = reader_.FailuresInRow() >= 2 && !reader_.LastFailureAmbiguous();
  if (!damaged && !longUnread) return Garbled::No;
  LiveWeight.logged = true;
  LiveWeight.unlogged = false;
  LiveWeight.garbled = true;
  LiveWeight.damageTold = now;
  LiveWeight.damageFrames = reader_.FailedFrames();
  NoReading();
  return reader_.LastFailureAmbiguous() ? Garbled::Ambiguous : Garbled::Damaged;
}

bool IndicatorChannel::DamageGoesOn(const QDateTime& now, qint64* frames, IndicatorFrameReader::Damage* damage) {
  if (!LiveWeight.garbled || qAbs(LiveWeight.damageTold.msecsTo(now)) < RepeatedFailureLog::kIntervalMs) return false;
  // Counts the frames failed since the last telling: with FailedFrames at 12 and 7 stored, *frames
  // is 5. When none are new, it returns false without moving the time.
  const qint64 failed = reader_.FailedFrames() - LiveWeight.damageFrames;
  if (failed <= 0) return false;
  LiveWeight.damageTold = now;
  LiveWeight.damageFrames = reader_.FailedFrames();
  if (frames) *frames = failed;
  if (damage) *damage = reader_.LastDamage();
  return true;
}

bool IndicatorChannel::LogSpell(Failure failure, const QDateTime& now, int* since) {
  const bool write = FailureLog(failure).Begins(now, since);
  LiveWeight.unlogged = !write;
  return write;
}

void IndicatorChannel::AddWeight(const QString& text, double weight, double tolerance, double startWeight) {
  StableReadings = run_.Add(weight, tolerance);
  LastWeightText = Trim(text);
  // The weight is added first; a reading below the start weight then drops the run, so
  // StableReadings ends at 0.
  if (weight < startWeight) EndRun();
}

void IndicatorChannel::EndRun() {
  run_.Reset();
  StableReadings = 0;
}

}  // namespace czyw
