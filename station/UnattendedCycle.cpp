#include "station/UnattendedCycle.h"

#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <utility>

#include "platform/shell/Clock.h"
#include "platform/text/Convert.h"
#include "platform/text/Format.h"
#include "shell/StationSettings.h"
#include "station/BoxReply.h"
#include "station/BoxSequencer.h"
#include "station/CardFrame.h"
#include "station/StationDevices.h"
#include "station/WeighingSession.h"

namespace czyw {

StationDevices& Devices() {
  static StationDevices devices;
  return devices;
}

void ResetStationState() { Devices() = StationDevices(); }

namespace {

using Side = WeighingSession::Side;
using Passage = CycleState::Passage;

// A side as a number: 1, 2, 0 none.
int SideNumber(Side side) { return side == Side::One ? 1 : side == Side::Two ? 2 : 0; }
using AutoWeigh = IndicatorChannel::AutoWeigh;

const QString kCycleLabel = QStringLiteral("Tfwczyw=>AutoWeighCycle");
// What the driver hears while the weighing waits for the database.
const QString kSaveFailedVoice = QStringLiteral("保存失败，请稍候");
// What the driver hears when no weight could be taken: the entry barrier stays up behind
// the vehicle, which is the way off the scale.
const QString kTakeFailedVoice = QStringLiteral("称重失败，请倒车离开");
// What the driver hears when the weighing can never be stored: the entry opens behind the
// vehicle.
const QString kSaveRefusedVoice = QStringLiteral("称重记录无法保存，请倒车离开");
// What the driver hears when a card's weighing cannot come onto the screen now.
const QString kCardNotServedVoice = QStringLiteral("暂时不能过磅，请稍后重新刷卡");
// What the driver hears while the vehicle on the scale is not weighed.
const QString kUnsettledVoice = QStringLiteral("重量不稳定，请停稳车辆");
const QString kNotInPositionVoice = QStringLiteral("车辆没有停到位，请停到位");
const QString kUnsettledWhy = QStringLiteral("重量不稳定");
const QString kNotInPositionWhy = QStringLiteral("车辆没有停到位（红外线被挡住）");

QString ReaderLabel(int side) {
  return side == 1 ? QStringLiteral("Tfwczyw=>Comm3ReceiveData") : QStringLiteral("Tfwczyw=>Comm4ReceiveData");
}

// Why a take of the indicator's weight gave no weighing to save; empty when it did.
QString TakeRefusal(int indicator, const WeighingSession::TakeResult& r) {
  using Result = WeighingSession::TakeResult;
  switch (r.status) {
    case Result::Taken:
      return r.recalc.problem;
    case Result::LookupFailed:
      return QStringLiteral("称重记录没有查询成功");
    case Result::NotInPosition:
      return QStringLiteral("车辆没有停到位（红外线被挡住）");
    case Result::NoReading:
      return QStringLiteral("%1号").arg(indicator) + kNoReadingMessage;
    case Result::NoWeight:
      return QStringLiteral("%1号仪表没有称重数据").arg(indicator);
    case Result::NotANumber:
      return r.problem;
    case Result::ScaleNotUsed:
      return QStringLiteral("%1号仪表未使用").arg(indicator);
    case Result::BelowStartWeight:
      return QStringLiteral("重量低于起磅点");
  }
  return QStringLiteral("取重量没有成功");
}

}  // namespace

UnattendedCycle::UnattendedCycle(WeighingSession& session, BoxSequencer& box, StationDevices& devices, Screen screen,
                                 QObject* parent)
    : QObject(parent),
      session_(session),
      box_(box),
      cycle_(devices.cycle),
      indicator_(devices.indicator),
      screen_(std::move(screen)),
      saveRetryTimer_(new QTimer(this)) {
  saveRetryTimer_->setSingleShot(true);
  saveRetryTimer_->setInterval(kSaveRetryMs);
  connect(saveRetryTimer_, &QTimer::timeout, this, &UnattendedCycle::RetryUnattendedSave);
  // The lane's state outlives a screen: a refusal after this cycle is gone is only refused.
  cycle_.SetRefusalLog([self = QPointer<UnattendedCycle>(this)](const QString& line) {
    if (self) self->Log(kCycleLabel, line);
  });
}

IndicatorChannel& UnattendedCycle::Indicator(int indicator) { return indicator_[indicator - 1]; }

bool UnattendedCycle::InPosition(int side) const { return !(screen_.settings().useInfrared && cycle_.Blocked(side)); }

bool UnattendedCycle::InPosition(Side side) const {
  return side == Side::None || InPosition(side == Side::One ? 1 : 2);
}

void UnattendedCycle::Log(const QString& routine, const QString& analysis) const { screen_.log(routine, analysis); }

// --- the screen opens ---

void UnattendedCycle::ScreenCreated() {
  closed_ = false;
  cycle_.CardTime1 = cycle_.CardTime2 = SteadyTime::Now();
  cycle_.ManualBarrierFlag = false;
  indicator_[0].ClearReader();
  box_.RedLightSends1 = box_.RedLightSends2 = 0;
  cycle_.ScreenCreated();
}

void UnattendedCycle::ScreenShown() {
  indicator_[0].ClearReader();
  indicator_[0].LastWeightText = indicator_[1].LastWeightText = QStringLiteral("0");
  cycle_.CardTime1 = cycle_.CardTime2 = SteadyTime::Now();
  box_.RedLightSends1 = box_.RedLightSends2 = 0;
  cycle_.ScreenShown();
  cycle_.VehicleInPosition = cycle_.VehicleInPosition2 = true;
  indicator_[0].AutoWeighState = indicator_[1].AutoWeighState = AutoWeigh::Ready;
}

void UnattendedCycle::ScreenClosing() {
  closed_ = true;
  for (int n = 1; n <= 2; ++n) {
    switch (cycle_.PassOf(n).stage) {
      case Pass::Stage::RetryWaiting:
        StopSaveRetry(n, QStringLiteral("称重窗口已关闭"), nullptr, true);
        break;
      case Pass::Stage::Taken:
        // Its save would have started once the entry's bytes were sent, which the close
        // drops: the weight taken is not saved, and the log says so.
        Log(kCycleLabel, QStringLiteral("%1号仪表无人值守称重：称重窗口已关闭，已取的重量没有保存，称重记录（车号 %2）没有保存")
                             .arg(n)
                             .arg(cycle_.PassClosed(n).vehicle));
        break;
      case Pass::Stage::Saving:
        // Its end comes later and is logged then; no barrier rises for it.
        closedSaving_[n - 1] = cycle_.PassClosed(n).serial;
        break;
      case Pass::Stage::None:
        break;
    }
  }
  for (int side = 1; side <= 2; ++side) {
    if (!waiting_[side - 1]) continue;
    Log(ReaderLabel(side), QStringLiteral("%1号读卡器：卡号 %2 未处理：称重窗口已关闭").arg(side).arg(waiting_[side - 1]->number));
    waiting_[side - 1].reset();
  }
  // Nothing the screen opened stays open for a vehicle nobody watches any more.
  cycle_.ScreenClosing();
  // No barrier comes down on a vehicle: while the scale may hold one (a weight above the start
  // weight, a silent indicator, blocked beams) a raised barrier is left to the box's timer.
  QList<int> leftUp;
  const QList<int> closed =
      box_.CloseLaneNow(ScaleMayBeLoaded() ? BoxSequencer::Scale::Loaded : BoxSequencer::Scale::Empty, &leftUp);
  auto names = [](const QList<int>& list) {
    QStringList sides;
    for (int side : list) sides << QStringLiteral("%1号").arg(side);
    return sides.join(QStringLiteral("、"));
  };
  if (!closed.isEmpty())
    Log(QStringLiteral("Tfwczyw=>FormClose"),
        QStringLiteral("称重窗口关闭：本窗口打开的道闸已落下、信号灯已转红灯（%1）").arg(names(closed)));
  for (int side : leftUp) cycle_.SetLeftUp(side, true);
  if (!leftUp.isEmpty())
    Log(QStringLiteral("Tfwczyw=>FormClose"),
        QStringLiteral("称重窗口关闭：磅台上可能有车，道闸没有落下（%1），由控制箱的定时器在车辆离开后落杆").arg(names(leftUp)));
}

bool UnattendedCycle::ScaleMayBeLoaded() const {
  const Settings s = screen_.settings();
  const double start = s.startWeight.value_or(0);
  if (!InPosition(1) || !InPosition(2)) return true;
  // The indicator of the lane's scale: silent, it cannot show the scale empty.
  const IndicatorChannel& indicator = indicator_[s.weighsOnIndicator2 ? 1 : 0];
  if (indicator.LiveWeight.noReading || StrToFloatDef(indicator.LastWeightText, 0) > start) return true;
  double live = 0;
  return !ReadLiveWeight(s, &live) || live > start;
}

void UnattendedCycle::BoxTimersSwitched(bool timer4, bool timer5, bool timer6) {
  const Settings s = screen_.settings();
  if (boxTimersTold_ || s.weighMode != WeighMode::Unattended || !s.useBox1) return;
  QStringList off;
  if (!timer4) off << QStringLiteral("Timer4");
  if (!timer5) off << QStringLiteral("Timer5");
  if (!timer6) off << QStringLiteral("Timer6");
  if (off.isEmpty()) return;
  boxTimersTold_ = true;
  const QString text =
      QStringLiteral("道闸定时器未启用（%1）：屏幕布局没有打开它们，车辆离开后出口道闸不会自动落下、红灯不会自动亮起，"
                     "刷卡后车辆未上磅时入口道闸也不会超时落下。请在布局文件 kjsz.ini 中把这些定时器设为 可视=true、"
                     "可用=true（只有 LocPara.ini [DB] type=1 的工位按 kjsz.ini 布局）。")
          .arg(off.join(QStringLiteral("、")));
  screen_.memo(text);
  Log(QStringLiteral("Tfwczyw=>FormShow"), text);
}

// --- the indicators' readings ---

void UnattendedCycle::CheckWeightStable(const QString& weightText, bool show) {
  IndicatorChannel& indicator = indicator_[0];
  if (Trim(weightText).isEmpty() || Trim(indicator.LastWeightText).isEmpty()) return;
  const Settings s = screen_.settings();
  const double weight = StrToFloatDef(weightText, 0);
  const double startWeight = s.startWeight.value_or(0);

  // The run goes on while its readings stay within the tolerance of each other; a reading
  // beyond it, up or down, starts a new run: a drifting or driving vehicle is no steady weight.
  indicator.AddWeight(weightText, weight, s.stableTolerance, startWeight);
  if (show) screen_.showWeight(1);
  if (weight > startWeight) cycle_.ManualBarrierFlag = false;
  if (weight >= s.barrierDownWeight.value_or(0) && indicator.AutoWeighState == AutoWeigh::Weighed)
    indicator.LastOnScaleTime = SteadyTime::Now();
  if (weight < startWeight) indicator.AutoWeighState = AutoWeigh::Ready;
  FollowOnScale(1, weight > startWeight);
  const bool stable = indicator.Stable(s.stableCount);
  const bool unsteadyUnattended = s.weighMode == WeighMode::Unattended && !stable;
  if (unsteadyUnattended) indicator.LastUnstableTime = SteadyTime::Now();
  screen_.showStability(1, stable, unsteadyUnattended);
  // The display shows this reading: a card waiting for a reading may be taken now.
  if (show && (waiting_[0] || waiting_[1])) ServeWaitingCards();
}

void UnattendedCycle::AutoWeighCycle(double weight) {
  // The side a card came from has no card waiting: nobody to weigh.
  const Side entry = session_.EntrySide();
  if (entry != Side::None && !cycle_.CardWaiting(SideNumber(entry))) return;
  // The last weighing's save has not ended: this vehicle's pass is under way.
  if (closed_ || closeQuestion_ || cycle_.PassOf(1).stage != Pass::Stage::None) return;
  const Settings s = screen_.settings();
  IndicatorChannel& indicator = indicator_[0];
  if (s.weighMode != WeighMode::Unattended) return;
  const bool carded = !Trim(screen_.vehicle()).isEmpty() && !Trim(screen_.cardField()).isEmpty();
  if (!indicator.Stable(s.stableCount)) {
    if (carded) WatchNotWeighed(1, weight, kUnsettledWhy, kUnsettledVoice);
    return;
  }
  if (screen_.insideStatement()) return;
  indicator.LastStableTime = SteadyTime::Now();
  screen_.showStability(1, true, true);
  if (!carded) return;
  if (!InPosition(1)) {
    WatchNotWeighed(1, weight, kNotInPositionWhy, kNotInPositionVoice);
    return;
  }
  const double stableFor = double(SteadySecondsBetween(indicator.LastUnstableTime, indicator.LastStableTime));
  if (!(stableFor > s.autoStableSeconds + 2 && weight > s.startWeight.value_or(0) &&
        indicator.AutoWeighState == AutoWeigh::Ready)) {
    if (stableFor <= s.autoStableSeconds + 2) WatchNotWeighed(1, weight, kUnsettledWhy, kUnsettledVoice);
    return;
  }
  // Only a weight the indicator gives now is taken.
  if (indicator.LiveWeight.noReading) {
    TellNotWeighed(1, QStringLiteral("1号") + kNoReadingMessage, kTakeFailedVoice);
    return;
  }
  // Set first: readings that arrive while a step below waits in a message box start no
  // second weighing of this vehicle.
  indicator.AutoWeighState = AutoWeigh::Weighed;
  const quint64 run = indicator.Run().Id();
  // A refused take lowers no barrier (the vehicle can back off the way it came) and saves
  // nothing; the vehicle is weighed again once it has left the scale and come back.
  const QString weighed = Trim(screen_.vehicle());
  if (!TakeWeight(1)) return;
  const quint64 serial = BeginPass(1, SideNumber(entry), run, weighed);
  if (serial == 0) return;
  LowerEntryBarrier();
  // The save starts once the entry's barrier and light have been sent: the light turns red
  // with its barrier, however long the save then waits for the database. The exit opens once
  // the save (and the print) has stored the weighing; nobody is there to answer a box, so
  // none opens.
  box_.AfterSent([this, serial] { UnattendedSave(1, serial); });
}

void UnattendedCycle::Indicator2Reading(const QString& text, bool show) {
  IndicatorChannel& indicator = indicator_[1];
  const Settings s = screen_.settings();
  const double weight = StrToFloatDef(text, 0);
  const double startWeight = s.startWeight.value_or(0);
  const bool autoMode = s.weighMode == WeighMode::Unattended;

  indicator.AddWeight(text, weight, s.stableTolerance, startWeight);
  if (show) screen_.showWeight(2);
  if (weight > startWeight) cycle_.ManualBarrierFlag = false;
  FollowOnScale(2, weight > startWeight);
  if (show && (waiting_[0] || waiting_[1])) ServeWaitingCards();

  if (s.weighMode == WeighMode::Attended && session_.WeightTakenState() == WeighingSession::Taken::Saved)
    screen_.lightSavedLamps();
  if (autoMode) {
    const int run = indicator.StableReadings;
    std::optional<Lamp> lamp;
    if (run < 3 && weight < startWeight) lamp = Lamp::Yellow;
    if (run < 3 && weight > startWeight) lamp = Lamp::Red;
    if (run > 3 && weight > startWeight) lamp = Lamp::Green;
    if (lamp) screen_.paintLamps(*lamp);
  }
  const bool stable = indicator.Stable(s.stableCount);
  // Outside unattended weighing the label tells the operator the weight is steady, as
  // indicator 1's does; unattended, it follows the weighing below.
  if (!autoMode) screen_.showStability(2, stable, false);
  if (autoMode && !stable) {
    indicator.LastUnstableTime = SteadyTime::Now();
    screen_.showStability(2, false, true);
    WatchNotWeighed(2, weight, kUnsettledWhy, kUnsettledVoice);
  }
  // After its own weighing indicator 2 starts nothing for the stable time.
  if (autoMode && double(SteadySecondsSince(indicator.AutoWeighTime)) < s.autoStableSeconds) return;
  if (autoMode && stable) {
    if (screen_.insideStatement()) return;
    indicator.LastStableTime = SteadyTime::Now();
    screen_.showStability(2, true, true);
    if (double(SteadySecondsBetween(indicator.LastUnstableTime, indicator.LastStableTime)) > s.autoStableSeconds &&
        weight > startWeight && indicator.AutoWeighState == AutoWeigh::Ready && cycle_.PassOf(2).stage == Pass::Stage::None &&
        !closed_ && !closeQuestion_) {
      if (indicator.LiveWeight.noReading) {
        TellNotWeighed(2, QStringLiteral("2号") + kNoReadingMessage, kTakeFailedVoice);
        return;
      }
      indicator.AutoWeighState = AutoWeigh::Weighed;
      const quint64 run = indicator.Run().Id();
      const QString weighed = Trim(screen_.vehicle());
      const bool taken = TakeWeight(2);
      indicator.AutoWeighTime = SteadyTime::Now();
      if (taken) UnattendedSave(2, BeginPass(2, 0, run, weighed));
    } else {
      WatchNotWeighed(2, weight, kUnsettledWhy, kUnsettledVoice);
    }
    return;
  }
  if (weight < startWeight) indicator.AutoWeighState = AutoWeigh::Ready;
}

// --- the take ---

bool UnattendedCycle::TakeWeight(int indicator) {
  // The weight taken is the one the display shows.
  screen_.showWeight(indicator);
  const WeighingSession::TakeResult r =
      session_.Take(WeighingSession::TakeKind::Auto, indicator == 2 ? Side::Two : Side::One, screen_.display(indicator),
                    InPosition(1));
  emit Took(indicator, r);
  const QString label = QStringLiteral("%1号仪表无人值守称重：").arg(indicator);
  const QString refused = TakeRefusal(indicator, r);
  if (!refused.isEmpty()) {
    Log(kCycleLabel, label + QStringLiteral("没有取到重量：%1。称重记录（车号 %2）没有保存")
                                 .arg(refused, Trim(screen_.vehicle())) +
                         (indicator == 1 ? QStringLiteral("，出口道闸不开") : QString()));
    screen_.speak(kTakeFailedVoice);
    return false;
  }
  // Nobody is there to read the plan's warning: the log keeps it.
  if (r.recalc.planWarning)
    Log(kCycleLabel, label + QStringLiteral("注意：此单计划任务号即将完成或超额完成！（车号 %1）").arg(Trim(screen_.vehicle())));
  return true;
}

void UnattendedCycle::FollowOnScale(int indicator, bool onScale) {
  SteadyTime& since = onScaleSince_[indicator - 1];
  if (onScale) {
    if (!since.IsValid()) since = SteadyTime::Now();
  } else {
    since = SteadyTime();
    notWeighedTold_[indicator - 1] = false;
  }
  // A save under way is not judged: its own end decides. A pass waiting to learn whether it
  // was stored is looked up on the retry timer, not at every reading.
  if (cycle_.PassOf(indicator).stage == Pass::Stage::RetryWaiting && !cycle_.PassOf(indicator).unknownTold) {
    const QString broken = SaveRetryBroken(indicator);
    if (!broken.isEmpty()) StopSaveRetry(indicator, broken);
  }
}

void UnattendedCycle::WatchNotWeighed(int indicator, double weight, const QString& why, const QString& voice) {
  const Settings s = screen_.settings();
  if (weight <= s.startWeight.value_or(0) || indicator_[indicator - 1].AutoWeighState != AutoWeigh::Ready) return;
  const SteadyTime since = onScaleSince_[indicator - 1];
  if (!since.IsValid() || SteadySecondsSince(since) < kNotWeighedSeconds) return;
  TellNotWeighed(indicator, why, voice);
}

void UnattendedCycle::TellNotWeighed(int indicator, const QString& why, const QString& voice) {
  if (notWeighedTold_[indicator - 1]) return;
  notWeighedTold_[indicator - 1] = true;
  Log(kCycleLabel, QStringLiteral("%1号仪表无人值守称重：没有取到重量：%2。称重记录（车号 %3）没有保存")
                           .arg(indicator)
                           .arg(why, Trim(screen_.vehicle())) +
                       (indicator == 1 ? QStringLiteral("，出口道闸不开") : QString()));
  screen_.speak(voice);
}

// --- the save and its retry ---

bool UnattendedCycle::Saving() const {
  for (int n = 1; n <= 2; ++n) {
    const Pass::Stage stage = cycle_.PassOf(n).stage;
    if (stage == Pass::Stage::Taken || stage == Pass::Stage::Saving || closedSaving_[n - 1] != 0) return true;
  }
  return false;
}

QString UnattendedCycle::EndCause(const SaveEnd& end) {
  QString reason = end.why.trimmed();
  while (reason.endsWith(QChar(0x3002)) || reason.endsWith(QChar(0xFF01))) reason.chop(1);  // 。！
  if (!end.detail.isEmpty()) reason += (reason.isEmpty() ? QString() : QStringLiteral("（")) + end.detail.trimmed() +
                                       (reason.isEmpty() ? QString() : QStringLiteral("）"));
  return reason;
}

quint64 UnattendedCycle::BeginPass(int indicator, int entry, quint64 run, const QString& vehicle) {
  return cycle_.WeightTaken(indicator, entry, run, vehicle, std::make_shared<Taken>(session_.Fix()));
}

void UnattendedCycle::UnattendedSave(int indicator, quint64 serial) {
  // The pass ended meanwhile (the screen closed before its save could start).
  if (!cycle_.SaveStarted(indicator, serial)) return;
  screen_.save(screen_.settings().printAfterWeighing, cycle_.PassOf(indicator).taken,
               [this, indicator, serial](const SaveEnd& end) { UnattendedSaveEnded(indicator, serial, end); });
}

void UnattendedCycle::UnattendedSaveEnded(int indicator, quint64 serial, const SaveEnd& end) {
  // A save the screen's close took out of the lane: only its end is logged.
  if (closedSaving_[indicator - 1] == serial) {
    closedSaving_[indicator - 1] = 0;
    SaveEndedAfterClose(indicator, end);
    return;
  }
  const Pass& pass = cycle_.PassOf(indicator);
  // An end that is not this pass's save (it ended before): nothing of it is this pass's.
  if (pass.serial != serial || pass.stage != Pass::Stage::Saving) return;
  const QString label = QStringLiteral("%1号仪表无人值守称重：").arg(indicator);
  if (end.kind == SaveEnd::Stored) {
    PassStored(indicator, end);
    return;
  }
  if (end.kind == SaveEnd::Refused) {
    SaveRefused(indicator, end);
    return;
  }
  // Without an answer the weighing may be stored: the next attempt looks for it first.
  if (end.kind == SaveEnd::Unknown && pass.taken) pass.taken->mayBeStored = true;
  // Failed: the save's own end decides whether the retry still holds.
  bool first = false;
  if (!cycle_.SaveFailed(indicator, &first)) return;
  if (first && indicator == 1) {
    // A weighing that leaves the scale unstored is lost: the vehicle waits for its save.
    KeepExitClosed();
    screen_.speak(kSaveFailedVoice);
  }
  const QString broken = SaveRetryBroken(indicator);
  if (!broken.isEmpty()) {
    StopSaveRetry(indicator, broken, &end);
    return;
  }
  // Without an answer the record may be stored: the log says so, and that the retry looks
  // for it first.
  const QString what = end.kind == SaveEnd::Unknown
                           ? QStringLiteral("称重记录的保存没有得到数据库的答复（可能已经保存，重试前先查询）")
                           : QStringLiteral("称重记录没有保存");
  if (first)
    Log(kCycleLabel, label + what +
                         (indicator == 1 ? QStringLiteral("，出口道闸不开，每 %1 秒重试保存") : QStringLiteral("，每 %1 秒重试保存"))
                             .arg(kSaveRetryMs / 1000) +
                         (EndCause(end).isEmpty() ? QString() : QStringLiteral("：") + EndCause(end)));
  saveRetryTimer_->start();
}

void UnattendedCycle::PassStored(int indicator, const SaveEnd& end) {
  const Pass& pass = cycle_.PassOf(indicator);
  const bool retry = pass.retry;
  const QString ticket = pass.taken ? pass.taken->ticket : session_.LastTicketNo();
  // The pass ends and, for indicator 1, its passage's exit rises, in one move.
  if (!cycle_.Stored(indicator)) return;
  if (!cycle_.AnyRetryWaiting()) saveRetryTimer_->stop();
  const QString label = QStringLiteral("%1号仪表无人值守称重：").arg(indicator);
  if (end.found)
    Log(kCycleLabel, label + QStringLiteral("称重记录（磅单号 %1）保存时数据库的答复丢失，重试前查到它已经保存，没有再次保存").arg(ticket));
  else if (retry)
    Log(kCycleLabel, label + QStringLiteral("称重记录（磅单号 %1）已在重试时保存").arg(ticket));
  if (indicator != 1) return;
  box_.RedLightSends1 = box_.RedLightSends2 = 0;
  RaiseExitBarrier();
}

std::optional<bool> UnattendedCycle::LookUpTaken(const Pass& pass) const {
  if (!pass.taken || !pass.taken->mayBeStored) return false;
  if (!screen_.findTaken) return std::nullopt;
  return screen_.findTaken(*pass.taken);
}

void UnattendedCycle::SaveEndedAfterClose(int indicator, const SaveEnd& end) {
  const QString label = QStringLiteral("%1号仪表无人值守称重：").arg(indicator);
  if (end.kind == SaveEnd::Stored)
    Log(kCycleLabel, label + QStringLiteral("称重记录（磅单号 %1）已保存；称重窗口已关闭，出口道闸没有打开")
                                 .arg(session_.LastTicketNo()));
  else if (end.kind == SaveEnd::Unknown)
    Log(kCycleLabel, label + QStringLiteral("称重窗口已关闭，称重记录（磅单号 %1）的保存没有得到数据库的答复，可能已经保存，请查看称重记录：%2")
                                 .arg(session_.LastTicketNo(), EndCause(end)));
  else
    Log(kCycleLabel, label + QStringLiteral("称重窗口已关闭，称重记录没有保存：%1").arg(EndCause(end)));
}

void UnattendedCycle::SaveRefused(int indicator, const SaveEnd& end) {
  const Pass& pass = cycle_.PassOf(indicator);
  const QString vehicle = pass.retry ? pass.vehicle : Trim(screen_.vehicle());
  const bool retry = pass.retry;
  const int entry = pass.entry;
  const bool backOff = CanBackOff(indicator);
  // The pass ends and, for indicator 1, its passage backs off (or ends), in one move.
  if (!cycle_.PassUnweighed(indicator, backOff && !closed_)) return;
  if (!cycle_.AnyRetryWaiting()) saveRetryTimer_->stop();
  QString reason = EndCause(end);
  if (reason.isEmpty()) reason = QStringLiteral("保存被拒绝");
  Log(kCycleLabel, QStringLiteral("%1号仪表无人值守称重：称重记录（车号 %2）无法保存：%3，不再重试")
                           .arg(indicator)
                           .arg(vehicle, reason) +
                       (backOff          ? QStringLiteral("；出口道闸不开，入口道闸打开让车辆倒车离开")
                        : indicator == 1 ? QStringLiteral("；出口道闸不开")
                                         : QString()));
  screen_.speak(kSaveRefusedVoice);
  if (indicator != 1) return;
  if (!retry) KeepExitClosed();
  OpenEntryToBackOff(entry, backOff);
}

bool UnattendedCycle::CanBackOff(int indicator) const {
  return indicator == 1 && session_.EntrySide() != Side::None && screen_.settings().useBox1;
}

void UnattendedCycle::OpenEntryToBackOff(int side, bool backOff) {
  if (!backOff || closed_) return;
  box_.Run([this, side] { box_.OpenEntryToBackOff(side); });
}

QString UnattendedCycle::SaveRetryBroken(int n) const {
  const Pass& pass = cycle_.PassOf(n);
  const IndicatorChannel& indicator = indicator_[n - 1];
  const StableRun& run = indicator.Run();
  if (indicator.LiveWeight.noReading) return QStringLiteral("%1号").arg(n) + kNoReadingMessage;
  if (run.Id() != pass.run || run.Count() == 0) return QStringLiteral("车辆已离开磅台或重量已变化");
  return QString();
}

void UnattendedCycle::StopSaveRetry(int n, const QString& why, const SaveEnd* cause, bool screenClosing) {
  const Pass& pass = cycle_.PassOf(n);
  const QString vehicle = pass.vehicle;
  const int entry = pass.entry;
  // A pass whose answer was lost may be stored: a stored weighing is never backed off.
  std::optional<bool> stored;
  try {
    stored = LookUpTaken(pass);
  } catch (const std::exception&) {
    stored.reset();  // unreadable now: the same as no answer, looked up again
  }
  const QString ticket = pass.taken ? pass.taken->ticket : QString();
  if (stored && *stored) {
    if (screenClosing) {
      cycle_.PassClosed(n);
      if (!cycle_.AnyRetryWaiting()) saveRetryTimer_->stop();
      Log(kCycleLabel, QStringLiteral("%1号仪表无人值守称重：称重记录（磅单号 %2）保存时数据库的答复丢失，已查到它已经保存；称重窗口已关闭，出口道闸没有打开")
                               .arg(n)
                               .arg(ticket));
      return;
    }
    SaveEnd found(SaveEnd::Stored);
    found.found = true;
    PassStored(n, found);
    return;
  }
  if (!stored && !screenClosing) {
    // Neither stored nor not: the pass waits for the database to answer, and nothing opens.
    if (!pass.unknownTold)
      Log(kCycleLabel, QStringLiteral("%1号仪表无人值守称重：%2；称重记录（磅单号 %3）的保存没有得到答复，查询前不重试保存，也不让车辆倒车，每 %4 秒查询一次")
                               .arg(n)
                               .arg(why, ticket)
                               .arg(kSaveRetryMs / 1000));
    cycle_.UnknownTold(n);
    saveRetryTimer_->start();
    return;
  }
  if (!stored && screenClosing) {
    cycle_.PassClosed(n);
    if (!cycle_.AnyRetryWaiting()) saveRetryTimer_->stop();
    Log(kCycleLabel, QStringLiteral("%1号仪表无人值守称重：称重窗口已关闭，称重记录（磅单号 %2）的保存没有得到数据库的答复，可能已经保存，请查看称重记录")
                             .arg(n)
                             .arg(ticket));
    return;
  }
  // A vehicle still on the scale (or one the silent indicator cannot show gone) would stand
  // between two closed barriers: it backs off the way it came, as after a refused save.
  const IndicatorChannel& indicator = indicator_[0];
  const bool onScale = indicator.LiveWeight.noReading ||
                       StrToFloatDef(indicator.LastWeightText, 0) > screen_.settings().startWeight.value_or(0);
  const bool backOff = !screenClosing && onScale && CanBackOff(n);
  // The pass ends and, for indicator 1, its passage backs off (or ends), in one move; a
  // closing screen ends the passages itself.
  if (screenClosing)
    cycle_.PassClosed(n);
  else if (!cycle_.PassUnweighed(n, backOff))
    return;
  if (!cycle_.AnyRetryWaiting()) saveRetryTimer_->stop();
  const QString failed = cause && !EndCause(*cause).isEmpty() ? QStringLiteral("保存失败（%1）；").arg(EndCause(*cause))
                                                               : QString();
  Log(kCycleLabel, QStringLiteral("%1号仪表无人值守称重：%2%3，停止重试保存，称重记录（车号 %4）没有保存")
                           .arg(n)
                           .arg(failed, why, vehicle) +
                       (n != 1   ? QString()
                        : backOff ? QStringLiteral("，出口道闸没有打开，入口道闸打开让车辆倒车离开")
                                  : QStringLiteral("，出口道闸没有打开")));
  if (n != 1 || screenClosing) return;
  if (backOff) screen_.speak(kSaveRefusedVoice);
  OpenEntryToBackOff(entry, backOff);
}

void UnattendedCycle::RetryUnattendedSave() {
  if (closed_) return;
  for (int n = 1; n <= 2; ++n) {
    if (cycle_.PassOf(n).stage != Pass::Stage::RetryWaiting) continue;
    const QString broken = SaveRetryBroken(n);
    if (!broken.isEmpty()) {
      StopSaveRetry(n, broken);
      continue;
    }
    UnattendedSave(n, cycle_.PassOf(n).serial);
  }
}

// --- control box 1 ---

void UnattendedCycle::RaiseBarrierByButton(int side) {
  if (closed_) return;
  box_.Run([this, side] {
    cycle_.ManualBarrierFlag = true;
    if (!screen_.settings().useBox1) return;
    session_.SetCurrentScale(side == 1 ? Side::One : Side::Two);
    cycle_.RaiseButton(side);
    box_.RaiseBarrierByButton(side);
  });
}

void UnattendedCycle::LowerBarrierByButton(int side) {
  if (closed_) return;
  box_.Run([this, side] {
    cycle_.ManualBarrierFlag = true;
    session_.SetCurrentScale(side == 1 ? Side::One : Side::Two);
    // The exit closed by hand, or the entry a vehicle was backing off through.
    cycle_.LowerButton(side);
    box_.LowerBarrierByButton(side);
  });
}

void UnattendedCycle::LowerEntryBarrier() {
  if (closed_) return;
  box_.Run([this] {
    if (session_.EntrySide() == Side::One) box_.LowerEntryBarrier(1);
    else if (session_.EntrySide() == Side::Two) box_.LowerEntryBarrier(2);
  });
}

void UnattendedCycle::RaiseExitBarrier() {
  if (closed_) return;
  box_.Run([this] {
    if (session_.EntrySide() == Side::One) box_.RaiseExitBarrier(1);
    if (session_.EntrySide() == Side::Two) box_.RaiseExitBarrier(2);
    // The exit the cycle opened is always closed behind the vehicle (Timer4), whatever the
    // buttons did before: no card opens an entry while it stands open.
    if (session_.EntrySide() != Side::None) cycle_.ExitRaised(SideNumber(session_.EntrySide()));
  });
}

void UnattendedCycle::KeepExitClosed() {
  if (closed_) return;
  box_.Run([this] {
    if (session_.EntrySide() == Side::One) box_.KeepExitClosed(1);
    if (session_.EntrySide() == Side::Two) box_.KeepExitClosed(2);
  });
}

bool UnattendedCycle::ReadLiveWeight(const Settings& s, double* value) const {
  const QString t = Trim(screen_.liveWeight());
  // The live weight is indicator 1's display, which a station weighing on indicator 2 does
  // not use (it shows no reading there): it counts as empty, as it always has.
  if (t.isEmpty() || (s.weighsOnIndicator2 && ShowsNoReading(t))) {
    *value = 0;
    return true;
  }
  return TryStrToFloat(t, *value);
}

bool UnattendedCycle::BoxTimerGate(const Settings& s, const std::optional<double>& limit, bool beamsClear,
                                   double* live) const {
  if (!s.useBox1 || !limit) return false;
  if (beamsClear && !InPosition(1)) return false;
  return ReadLiveWeight(s, live);
}

void UnattendedCycle::Timer4Tick() {
  // Once the screen is closing nothing moves: no barrier rises, no light turns green.
  if (closed_) return;
  box_.Run([this] {
    const Settings s = screen_.settings();
    double live = 0;
    if (!BoxTimerGate(s, s.barrierDownWeight, false, &live)) return;
    const double emptyLimit = *s.barrierDownWeight;
    if (s.useInfrared) box_.AskInfrared();
    // The rest reads the infrared state after the query's pause, as the box may have answered.
    box_.Then([this, live, emptyLimit] {
      if (!cycle_.ManualBarrierFlag) CloseBehindLeftVehicle(live, emptyLimit);
      // A card waiting for the exit to close opens its entry only after the bytes above.
      ServeWaitingCards();
    });
  });
}

void UnattendedCycle::CloseBehindLeftVehicle(double live, double emptyLimit) {
  // Side 1's beams guard both exits: box 2 reports its side only to the lamp.
  if (live > emptyLimit || !InPosition(1)) return;
  for (int side = 1; side <= 2; ++side) {
    if (cycle_.Side(side) != Passage::ExitOpen) continue;
    cycle_.ClosedBehind(side);
    box_.CloseExitBehind(side);
  }
  if (const int side = cycle_.BackOffSide(); side != 0) {
    box_.CloseEntryAfterBackOff(side);
    cycle_.ClosedBehind(side);
  }
  // A barrier the last screen left up over a vehicle: the vehicle has gone.
  for (int side = 1; side <= 2; ++side) {
    if (!cycle_.LeftUp(side)) continue;
    box_.CloseExitBehind(3 - side);
    // It counts as down once its byte has gone (a close meanwhile drops it: still up).
    box_.Then([this, side] {
      cycle_.SetLeftUp(side, false);
      Log(QStringLiteral("Tfwczyw=>Timer4Timer"), QStringLiteral("磅台已空，上次关闭称重窗口时没有落下的%1号道闸已落下").arg(side));
    });
  }
}

void UnattendedCycle::Timer5Tick() {
  if (closed_) return;
  box_.Run([this] {
    const Settings s = screen_.settings();
    double live = 0;
    if (!BoxTimerGate(s, s.barrierDownWeight, true, &live) || live > *s.barrierDownWeight) return;
    if (!Trim(screen_.vehicle()).isEmpty()) return;
    box_.ClearLog(115);
    const qint64 sinceLeft = SteadySecondsSince(indicator_[0].LastOnScaleTime);
    if (cycle_.CardWaiting(1) || cycle_.CardWaiting(2)) return;
    if (sinceLeft >= 25) return;
    if (session_.EntrySide() == Side::Two) box_.CloseExitAfterLeaving(2);
    if (session_.EntrySide() == Side::One) box_.CloseExitAfterLeaving(1);
  });
}

void UnattendedCycle::Timer6Tick() {
  if (closed_) return;
  box_.Run([this] {
    const Settings s = screen_.settings();
    double live = 0;
    if (!BoxTimerGate(s, s.startWeight, true, &live)) return;
    const double start = *s.startWeight;
    const qint64 s1 = SteadySecondsSince(cycle_.CardTime1), s2 = SteadySecondsSince(cycle_.CardTime2);
    const qint64 c1 = SteadySecondsSince(cycle_.CardReadTime1), c2 = SteadySecondsSince(cycle_.CardReadTime2);
    const double timeout = s.barrierTimeoutSeconds;
    if (live <= start) {
      // Only an entry opened for a vehicle that has not come yet.
      const bool expected1 = CycleState::AllowsOf(cycle_.Side(1)).entryTimesOut;
      const bool expected2 = CycleState::AllowsOf(cycle_.Side(2)).entryTimesOut;
      if (expected1 && double(c1) < timeout) box_.KeepEntryOpen(1);
      if (expected2 && double(c2) < timeout) box_.KeepEntryOpen(2);
      if (expected1 && double(s1) > timeout) {
        cycle_.CardTime1 = SteadyTime::Now();
        box_.CloseEntryAfterTimeout(1);
      }
      if (expected2 && double(s2) > timeout) {
        cycle_.CardTime2 = SteadyTime::Now();
        box_.CloseEntryAfterTimeout(2);
      }
    }
    // Only an exit raised for a stored weighing: a vehicle whose weighing is not stored (its
    // save under way or tried again, the vehicle field emptied meanwhile) never gets its exit.
    const int entry = SideNumber(session_.EntrySide());
    if (live >= start && Trim(screen_.vehicle()).isEmpty() && indicator_[0].AutoWeighState == AutoWeigh::Weighed &&
        entry != 0 && cycle_.Side(entry) == Passage::ExitOpen) {
      box_.KeepExitOpen(entry);
    }
    // An entry closed on its time-out may let the other side's waiting card on.
    ServeWaitingCards();
  });
}

std::optional<bool> UnattendedCycle::Box1Replied(const QByteArray& chunk) {
  const Settings s = screen_.settings();
  if (!s.useBox1) return std::nullopt;
  const QString text = boxreply::Box1ReplyText(chunk);
  cycle_.VehicleInPosition = !boxreply::Box1ReportsBlocked(text);
  return s.useInfrared && cycle_.VehicleInPosition;
}

std::optional<bool> UnattendedCycle::Box2Replied(const QByteArray& chunk) {
  const Settings s = screen_.settings();
  if (!s.useBox2) return std::nullopt;
  const std::optional<bool> clear = boxreply::Box2ReportsClear(chunk);
  if (clear) cycle_.VehicleInPosition2 = *clear;
  return s.useInfrared && cycle_.VehicleInPosition2;
}

// --- cards ---

void UnattendedCycle::CardRead(int side, const QByteArray& block, const TPortBlock& reader, const SteadyTime& arrived) {
  const QString number = cardframe::CardFrame(block, reader);
  // Device input reaches the look-up only as a plain card number; anything else is a bad
  // frame and changes nothing.
  if (!cardframe::IsValidCardNumber(number)) {
    const QByteArray held = block.left(cardframe::kCardBlockSize);
    Log(ReaderLabel(side), QStringLiteral("%1号读卡器的数据不是有效卡号（只能是字母和数字），未处理：%2")
                               .arg(side)
                               .arg(QString::fromLatin1(held.toHex(' ').toUpper())));
    return;
  }
  OfferCard(side, number, arrived.IsValid() ? arrived : SteadyTime::Now());
}

void UnattendedCycle::ManualCardRead() {
  if (closed_) return;
  box_.Run([this] {
    const QString number = screen_.cardField();
    // A number typed there that no reader could send is not looked up: it is no card, and
    // while the lane is busy the driver on the scale is not told about it.
    if (!cardframe::IsValidCardNumber(number)) {
      if (!LaneNotReady(1).isEmpty()) return;
      cycle_.CardNo = number;
      SpeakUnknownCard();
      return;
    }
    OfferCard(1, number, SteadyTime::Now());
  });
}

QString UnattendedCycle::WaitingCard(int side) const {
  return waiting_[side - 1] ? waiting_[side - 1]->number : QString();
}

void UnattendedCycle::OfferCard(int side, const QString& number, const SteadyTime& read) {
  if (closed_) return;
  const Settings s = screen_.settings();
  const QString label = QStringLiteral("%1号读卡器：卡号 %2 未处理：").arg(side).arg(number);
  if (!s.barrierDownWeight) {
    Log(ReaderLabel(side), label + QStringLiteral("落杆点（hwrg）不是数字，无法判断磅台是否已空"));
    return;
  }
  // The card of the vehicle on the scale, read again: its passage is under way.
  double live = 0;
  const bool occupied = (ReadLiveWeight(s, &live) && live > *s.barrierDownWeight) || cycle_.AnyPass() ||
                        indicator_[0].AutoWeighState == AutoWeigh::Weighed;
  if (number == cardTaken_ && occupied) {
    if (repeatTold_ != number) {
      repeatTold_ = number;
      Log(ReaderLabel(side), label + QStringLiteral("该卡的车辆正在过磅（重复读卡）"));
    }
    return;
  }
  std::optional<Waiting>& w = waiting_[side - 1];
  if (w && w->number != number)
    Log(ReaderLabel(side), QStringLiteral("%1号读卡器：卡号 %2 未处理：同一读卡器又读到卡号 %3").arg(side).arg(w->number, number));
  // A card read again keeps its first read: its time-out counts from there.
  if (!w || w->number != number) w = Waiting{number, read};
  ServeWaitingCards();
}

QString UnattendedCycle::LaneNotReady(int side) const {
  const Settings s = screen_.settings();
  if (!s.barrierDownWeight) return QStringLiteral("落杆点（hwrg）不是数字");
  if (cycle_.AnyPass()) return QStringLiteral("上一辆车的称重记录正在保存");
  double live = 0;
  if (!ReadLiveWeight(s, &live))
    return ShowsNoReading(Trim(screen_.liveWeight())) ? QStringLiteral("1号仪表暂时没有读数")
                                                      : QStringLiteral("1号仪表的重量不是数字");
  if (live > *s.barrierDownWeight)
    return QStringLiteral("磅台上有车（重量 %1 高于落杆点 %2）").arg(Trim(screen_.liveWeight())).arg(*s.barrierDownWeight);
  if (indicator_[side - 1].AutoWeighState == AutoWeigh::Weighed)
    return QStringLiteral("%1号仪表称过的车辆尚未离开磅台").arg(side);
  if (!InPosition(1) || !InPosition(2)) return QStringLiteral("红外线被挡住");
  // Without control box 1 the station moves no barrier: nothing stands open.
  if (!s.useBox1) return QString();
  const int other = 3 - side;
  // An entry opened for this side's last card may take the next one (its vehicle did not come).
  const bool ownEntry = cycle_.Side(side) == Passage::Expected;
  if (box_.BarrierUp(other) || (box_.BarrierUp(side) && !ownEntry) || cycle_.Side(1) == Passage::ExitOpen ||
      cycle_.Side(2) == Passage::ExitOpen)
    return QStringLiteral("道闸未落下（上一辆车的出口道闸或另一侧的道闸还开着）");
  if (cycle_.BackOffSide() != 0) return QStringLiteral("%1号道闸为倒车的车辆打开，尚未落下").arg(cycle_.BackOffSide());
  if (cycle_.LeftUp(1) || cycle_.LeftUp(2)) return QStringLiteral("上次关闭称重窗口时磅台上有车，道闸没有落下");
  return QString();
}

void UnattendedCycle::ServeWaitingCards() {
  if (closed_ || closeQuestion_) return;
  // A statement of the screen is running (its lock wait reads the indicators): the card's
  // look-up waits for the next reading or tick.
  if (screen_.insideStatement()) return;
  box_.Run([this] {
    const double timeout = screen_.settings().barrierTimeoutSeconds;
    for (int side = 1; side <= 2; ++side) {
      std::optional<Waiting>& w = waiting_[side - 1];
      if (!w || double(SteadySecondsSince(w->read)) <= timeout) continue;
      // A lane ready now refuses it all the same: its bytes waited (a busy screen) too long.
      const QString notReady = LaneNotReady(side);
      const QString why = notReady.isEmpty()
                              ? QStringLiteral("读卡已超过 %1 秒，卡已过时").arg(timeout)
                              : QStringLiteral("等待 %1 秒车道仍未准备好（%2）").arg(timeout).arg(notReady);
      Log(ReaderLabel(side), QStringLiteral("%1号读卡器：卡号 %2 未处理：").arg(side).arg(w->number) + why);
      w.reset();
    }
    // The card read first goes first; the other waits for the lane again.
    int first = waiting_[0] ? 1 : 2;
    if (waiting_[0] && waiting_[1] && waiting_[1]->read < waiting_[0]->read) first = 2;
    for (int side : {first, 3 - first}) {
      if (!waiting_[side - 1] || !LaneNotReady(side).isEmpty()) continue;
      const Waiting card = *waiting_[side - 1];
      waiting_[side - 1].reset();
      TakeCard(side, card.number, card.read);
      return;
    }
  });
}

void UnattendedCycle::TakeCard(int side, const QString& number, const SteadyTime& read) {
  screen_.showCard(number);
  cycle_.CardNo = number;
  if (LookUpCardPlan(side) != CardPlan::Found) return;
  cardTaken_ = number;
  repeatTold_.clear();
  cycle_.CardAccepted(side, read);
  session_.SetEntrySide(side == 1 ? Side::One : Side::Two);
  if (side == 1) {
    if (!FillFromCardPlan()) {
      // The station cannot tell which record the vehicle's weighing belongs to (or has no
      // number for it): it is not let on, and no timer opens the barrier for it.
      cycle_.CardNotFilled(1);
      screen_.speak(kCardNotServedVoice);
      // An entry still open for the card this one replaced closes: no vehicle is expected
      // through it (the lane was ready, so nothing stands under it).
      if (box_.BarrierUp(1) || box_.LightGreen(1)) box_.CloseEntryAfterTimeout(1);
      return;
    }
    OpenEntryForCard(1);
  } else {
    // Side 2 opens its barrier first: the fill follows the barrier's commands. A fill that
    // fails is logged and guards the weighing like any failed lookup.
    OpenEntryForCard(2);
    box_.Then([this] { FillFromCardPlan(); });
  }
}

void UnattendedCycle::OpenEntryForCard(int side) {
  if (!screen_.settings().useBox1) return;
  session_.SetCurrentScale(side == 1 ? Side::One : Side::Two);
  box_.RaiseBarrierByButton(side);
}

UnattendedCycle::CardPlan UnattendedCycle::LookUpCardPlan(int side) {
  try {
    const CardPlanLookup plan = screen_.cardPlan(Trim(cycle_.CardNo));
    if (plan.status == CardPlanLookup::NotRead) return CardPlan::NotRead;
    if (plan.status == CardPlanLookup::NoPlan) {
      Log(ReaderLabel(side), QStringLiteral("%1号读卡器：卡号 %2 未处理：没有该卡的计划").arg(side).arg(Trim(cycle_.CardNo)));
      SpeakUnknownCard();
      return CardPlan::Unknown;
    }
    cycle_.CardVehicleNo = plan.vehicle;
  } catch (const std::exception& e) {
    screen_.planLookupFailed(Trim(cycle_.CardNo), e);
    return CardPlan::NotRead;
  }
  screen_.showVehicle(cycle_.CardVehicleNo);
  return CardPlan::Found;
}

void UnattendedCycle::SpeakUnknownCard() { screen_.speak(screen_.settings().unknownCardVoice); }

bool UnattendedCycle::FillFromCardPlan() {
  return screen_.fillFromPlan(Trim(cycle_.CardVehicleNo), Trim(cycle_.CardNo));
}

UnattendedCycle::Settings UnattendedCycle::SettingsOf(const StationSettings& station, bool weighsOnIndicator2) {
  Settings s;
  s.weighMode = station.weighMode == StationSettings::WeighMode::Automatic ? WeighMode::Unattended
                : station.weighMode == StationSettings::WeighMode::Normal  ? WeighMode::Attended
                                                                           : WeighMode::Other;
  s.useBox1 = station.useBox1 == StationSettings::Switch::On;
  s.useBox2 = station.useBox2 == StationSettings::Switch::On;
  s.useInfrared = station.useInfrared == StationSettings::Switch::On;
  s.printAfterWeighing = station.printAfterAutoWeigh;
  s.weighsOnIndicator2 = weighsOnIndicator2;
  s.startWeight = station.startWeight;
  s.barrierDownWeight = station.barrierDownWeight;
  s.stableTolerance = station.stableTolerance;
  s.autoStableSeconds = station.autoStableSeconds;
  s.stableCount = station.stableCount;
  s.barrierTimeoutSeconds = station.barrierTimeoutSeconds;
  s.unknownCardVoice = station.voiceText5;
  return s;
}

}  // namespace czyw
