#include "station/IndicatorChannel.h"

#include "platform/text/Format.h"

namespace czyw {

QStringList IndicatorChannel::Receive(const QByteArray& chunk, const TPortBlock& block, int decimals, int pauseMs) {
  return reader_.Add(chunk.constData(), chunk.size(), block, decimals, pauseMs);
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
  if (wasLogged) *wasLogged = LiveWeight.logged;
  LiveWeight.noReading = false;
  LiveWeight.logged = false;
  return resumed;
}

void IndicatorChannel::NoReading() {
  LiveWeight.noReading = true;
  EndRun();
}

bool IndicatorChannel::FallsSilent(const QDateTime& now) {
  if (LiveWeight.logged || qAbs(LiveWeight.since.msecsTo(now)) < kIndicatorSilenceMs) return false;
  LiveWeight.logged = true;
  reader_.Clear();
  NoReading();
  return true;
}

void IndicatorChannel::AddWeight(const QString& text, double weight, double tolerance, double startWeight) {
  StableReadings = run_.Add(weight, tolerance);
  LastWeightText = Trim(text);
  if (weight < startWeight) EndRun();
}

void IndicatorChannel::EndRun() {
  run_.Reset();
  StableReadings = 0;
}

}  // namespace czyw
