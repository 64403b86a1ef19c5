#include "station/StationPorts.h"

#include <QTimer>
#include <exception>
#include <utility>

#include "platform/db/Connection.h"
#include "platform/serial/Comm.h"
#include "platform/shell/Clock.h"
#include "platform/text/Convert.h"
#include "platform/text/Format.h"
#include "shell/StationSettings.h"
#include "shell/UnitDM.h"
#include "shell/dmpas.h"
#include "shell/mdPublic.h"
#include "station/StationDevices.h"
#include "station/UnattendedCycle.h"
#include "station/czywIndicator.h"

using namespace mdPublic;

namespace czyw {

namespace {

void WriteDeviceLog(const QString& analysis) {
  WriteErrorLog(nullptr, QStringLiteral("Tfwczyw=>OpenDevicePorts"), analysis);
}

// Said beside an indicator whose port is being opened again.
const QString kRetrying = QStringLiteral("，正在重试");

using Failure = IndicatorChannel::Failure;

// A failure of indicator n as the error log names it.
QString FailureText(int n, Failure failure) {
  switch (failure) {
    case Failure::Damaged: return QStringLiteral("%1号仪表连续收到不完整或有误的数据帧").arg(n);
    case Failure::Ambiguous:
      return QStringLiteral("%1号仪表的数据帧无法分辨（数字中有起始标记，帧间没有停顿）").arg(n);
    case Failure::Silent: return QStringLiteral("%1号仪表 %2 秒没有数据").arg(n).arg(kIndicatorSilenceMs / 1000);
  }
  return QString();
}

// Why a frame was no reading, as the error log says it.
QString DamageText(IndicatorFrameReader::Damage damage) {
  using Damage = IndicatorFrameReader::Damage;
  switch (damage) {
    case Damage::CutShort: return QStringLiteral("帧不完整");
    case Damage::NoNumber: return QStringLiteral("重量不是数字");
    case Damage::OtherShape: return QStringLiteral("帧的长度或结尾与之前不同");
    case Damage::CheckMismatch: return QStringLiteral("校验字符不符");
    case Damage::Ambiguous: return QStringLiteral("帧的边界无法确定，仪表需在帧间停顿");
    case Damage::None: break;
  }
  return QString();
}

// Said after a failure's line: how often it came since the last line without being written.
QString SinceText(int since) {
  return since > 0 ? QStringLiteral("（上次记录后又发生 %1 次，同一故障一分钟内只记录一次）").arg(since) : QString();
}

// The six devices in the order of Comm1 to Comm6, as the log and the notes name them.
QString DeviceName(int n) {
  static const char* const names[] = {"1号仪表", "2号仪表", "1号读卡器", "2号读卡器", "1号控制箱", "2号控制箱"};
  return QString::fromUtf8(names[n - 1]);
}

}  // namespace

StationPorts::StationPorts(StationDevices& devices, UnattendedCycle& cycle, Screen screen, QObject* parent)
    : QObject(parent),
      devices_(devices),
      cycle_(cycle),
      screen_(std::move(screen)),
      portRetryTimer_(new QTimer(this)),
      indicatorWatch_(new QTimer(this)) {
  for (int n = 1; n <= 6; ++n) {
    auto* comm = new TComm(this);
    comm->setObjectName(QStringLiteral("Comm%1").arg(n));
    comms_ << comm;
    if (n <= 2) connect(comm, &TComm::ReceiveData, this, [this, n](const QByteArray& chunk) { Receive(n, chunk); });
    // A device gone while open: an indicator shows no weight at once, its port named.
    connect(comm, &TComm::Failed, this, [this, n, comm] {
      if (n <= 2) {
        Indicator(n).LiveWeight.logged = true;
        Indicator(n).LiveWeight.unlogged = false;
        NoReading(n, QStringLiteral("%1号仪表串口 %2 已不可用").arg(n).arg(SerialPortName(comm->CommName)) + kRetrying);
      }
      WriteErrorLog(nullptr, QStringLiteral("Tfwczyw=>Comm%1").arg(n), DeviceName(n) + QStringLiteral("：") + comm->ErrorString());
      RetryPort(comm);
    });
  }
  portRetryTimer_->setInterval(kPortRetryMs);
  connect(portRetryTimer_, &QTimer::timeout, this, &StationPorts::ReopenFailedPorts);
  indicatorWatch_->setInterval(200);
  connect(indicatorWatch_, &QTimer::timeout, this, &StationPorts::WatchIndicators);
}

IndicatorChannel& StationPorts::Indicator(int indicator) { return devices_.indicator[indicator - 1]; }

void StationPorts::OpenDevicePorts() {
  const StationSettings& settings = StationSettings::Current();
  const bool on[] = {
      ThisStation.LocParaType == QLatin1String("1"),
      ThisStation.LocParaType == QLatin1String("2"),
      settings.useCard1 == StationSettings::Switch::On,
      settings.useCard2 == StationSettings::Switch::On,
      settings.useBox1 == StationSettings::Switch::On,
      settings.useBox2 == StationSettings::Switch::On,
  };
  failedPorts_.clear();
  portRetryTimer_->stop();
  // The live weight keeps moving while a statement of the screen waits for a lock.
  if (DM && DM->mainConnect) DM->mainConnect->SetLockWaitHook([this] { PumpLiveWeight(); });
  const QString laterClosed = QStringLiteral("，它和之后的设备都没有打开");
  for (int n = 1; n <= 6; ++n) {
    TComm* comm = Comm(n);
    const bool indicator = n <= 2;
    const QString name = DeviceName(n);
    if (!on[n - 1]) {
      // A station that weighs on indicator 2 has no weight on indicator 1's display.
      if (n == 1 && ThisStation.LocParaType == QLatin1String("2")) NoReading(1, QStringLiteral("1号仪表未使用"));
      continue;
    }
    const TPortBlock& block = PortSettings.Block(n);
    if (indicator) {
      if (comm->IsOpen()) comm->StopComm();
      // Frames whose marker may stand among their digits are told apart by the quiet
      // between them: the port reads every burst and tells each gap.
      comm->WatchGaps = IndicatorFrameReader::MarkerMayBeData(block);
      // No weight until the first reading; its silence is watched from now on.
      Indicator(n).Opened(Now());
      NoReading(n, QString());
      indicatorWatch_->start();
    }
    // An indicator that cannot read says so beside its display; no silence is logged for it
    // (the reason is logged below, or, for a port not set, nothing is, as before).
    auto noIndicator = [&](const QString& why) {
      if (!indicator) return;
      Indicator(n).LiveWeight.logged = true;
      Indicator(n).LiveWeight.unlogged = false;
      NoReading(n, why);
    };
    // No port: the device is not configured, and neither are the ones after it.
    if (block.Port.isEmpty()) {
      noIndicator(name + QStringLiteral("没有设置串口"));
      return;
    }
    const ProtoclSettings line = ParseProtocl(block.Protocl);
    if (indicator && (line.baudRate < 110 || line.baudRate > 921600)) {
      const QString why = QStringLiteral("%1的通讯协议 '%2' 没有 110 到 921600 之间的波特率").arg(name, block.Protocl);
      WriteDeviceLog(why + laterClosed);
      noIndicator(why);
      return;
    }
    comm->CommName = block.Port;
    comm->BaudRate = line.baudRate;
    if (indicator) {
      try {
        comm->ReadIntervalTimeout = StrToInt(block.TimeOut);
      } catch (const ConvertError& e) {
        const QString why = QStringLiteral("%1的读数时间间隔 '%2' 不是整数").arg(name, block.TimeOut);
        WriteDeviceLog(why + laterClosed);
        noIndicator(why);
        if (screen_.tellOperator) screen_.tellOperator(e.Message());
        return;
      }
      // Frames come back to back: every one is read, however the line pauses.
      comm->Stream = true;
    }
    ApplyProtocl(line, *comm);
    // A port that cannot be opened delivers nothing; the screen works on without it and
    // tries it again.
    if (!comm->StartComm()) {
      WriteDeviceLog(name + QStringLiteral("：") + comm->ErrorString());
      noIndicator(QStringLiteral("%1串口 %2 打不开").arg(name, SerialPortName(block.Port)) + kRetrying);
      RetryPort(comm);
    } else if (!comm->OpenNote().isEmpty()) {
      WriteDeviceLog(name + QStringLiteral("：") + comm->OpenNote());
    }
  }
}

void StationPorts::StopPorts() {
  // No live weight to keep moving once the ports are closed, and no port to open again.
  if (DM && DM->mainConnect) DM->mainConnect->SetLockWaitHook({});
  portRetryTimer_->stop();
  failedPorts_.clear();
  for (TComm* comm : comms_) comm->StopComm();
}

void StationPorts::RetryPort(TComm* comm) {
  if (!failedPorts_.contains(comm)) failedPorts_.append(comm);
  if (!portRetryTimer_->isActive()) portRetryTimer_->start();
}

void StationPorts::ReopenFailedPorts() {
  for (TComm* comm : QList<TComm*>(failedPorts_)) {
    // Still not there: tried again on the next tick, nothing more logged.
    if (!comm->StartComm()) continue;
    failedPorts_.removeAll(comm);
    const int n = int(comms_.indexOf(comm)) + 1;
    WriteErrorLog(nullptr, QStringLiteral("Tfwczyw=>ReopenFailedPorts"),
                  DeviceName(n) + QStringLiteral("：串口 %1 已重新打开").arg(SerialPortName(comm->CommName)));
    if (n <= 2) {
      // As at the opening: no weight until the first reading, its silence watched.
      Indicator(n).Opened(Now());
      NoReading(n, QString());
    }
  }
  if (failedPorts_.isEmpty()) portRetryTimer_->stop();
}

void StationPorts::Receive(int n, const QByteArray& chunk) {
  // Every whole frame is a reading, in order. A reading may run the unattended cycle, whose
  // message boxes let later chunks in: they go through the reader after these.
  // The run counts every reading; the display shows the newest of the batch (laying out
  // the display's text is about a third of the screen's cost of a reading). Both
  // indicators read with indicator 1's decimals.
  IndicatorChannel& indicator = Indicator(n);
  TComm* comm = Comm(n);
  const QStringList texts = indicator.Receive(chunk, PortSettings.Block(n), PortSettings.Block(1).Decimal,
                                              comm->PauseMs(), comm->WatchGaps ? comm->GapMs() : -1);
  for (qsizetype i = 0; i < texts.size(); ++i) {
    Reading(n);
    if (Trim(indicator.LastWeightText).isEmpty()) continue;
    const bool show = i + 1 == texts.size();
    if (n == 2) {
      cycle_.Indicator2Reading(texts[i], show);
    } else {
      cycle_.CheckWeightStable(texts[i], show);
      cycle_.AutoWeighCycle(StrToFloatDef(texts[i], 0));
    }
  }
  if (!texts.isEmpty() && indicator.TellsUnchecked())
    WriteErrorLog(nullptr, QStringLiteral("Tfwczyw=>Comm%1ReceiveData").arg(n),
                  QStringLiteral("%1号仪表的数据帧不带校验字符（或校验字符不符），读取时不作校验").arg(n));
  // Bytes that keep failing as frames are no reading at once, not a silence 2 s later.
  const IndicatorChannel::Garbled garbled = indicator.ChunkTaken(Now(), !chunk.isEmpty(), !texts.isEmpty());
  if (garbled == IndicatorChannel::Garbled::No) return;
  const bool ambiguous = garbled == IndicatorChannel::Garbled::Ambiguous;
  const QString note = ambiguous ? QStringLiteral("%1号仪表的数据帧无法分辨（数字中有起始标记，帧间没有停顿），请检查仪表设置！")
                                 : QStringLiteral("%1号仪表的数据帧不完整或有误，请检查仪表和串口！");
  screen_.showNoReading(n, note.arg(n));
  const Failure failure = ambiguous ? Failure::Ambiguous : Failure::Damaged;
  int since = 0;
  if (indicator.LogSpell(failure, Now(), &since))
    WriteErrorLog(nullptr, QStringLiteral("Tfwczyw=>Comm%1ReceiveData").arg(n),
                  FailureText(n, failure) + QStringLiteral("（%1），不作为读数").arg(DamageText(indicator.Reader().LastDamage())) +
                      SinceText(since));
}

void StationPorts::Reading(int n) {
  bool logged = false;
  const bool garbled = Indicator(n).LiveWeight.garbled;
  if (!Indicator(n).Reading(Now(), &logged)) return;
  screen_.readingResumed(n);
  if (logged)
    WriteErrorLog(nullptr, QStringLiteral("Tfwczyw=>WatchIndicators"),
                  garbled ? QStringLiteral("%1号仪表又收到完整的数据帧").arg(n) : QStringLiteral("%1号仪表又有数据了").arg(n));
}

void StationPorts::NoReading(int n, const QString& note) {
  // The run of steady readings starts again with the next reading.
  Indicator(n).NoReading();
  screen_.showNoReading(n, note);
}

void StationPorts::WatchIndicators() {
  for (int n = 1; n <= 2; ++n) {
    IndicatorChannel& indicator = Indicator(n);
    // Spells only counted in the last minute are written once it is over.
    for (Failure failure : {Failure::Damaged, Failure::Ambiguous, Failure::Silent}) {
      int count = 0;
      if (indicator.FailureLog(failure).Due(Now(), &count))
        WriteErrorLog(nullptr, QStringLiteral("Tfwczyw=>WatchIndicators"),
                      FailureText(n, failure) + QStringLiteral("：上次记录后又发生 %1 次（同一故障一分钟内只记录一次）").arg(count));
    }
    // Damage that lasts: a line a minute with the frames it cost.
    qint64 frames = 0;
    IndicatorFrameReader::Damage damage = IndicatorFrameReader::Damage::None;
    if (indicator.DamageGoesOn(Now(), &frames, &damage)) {
      const Failure failure = damage == IndicatorFrameReader::Damage::Ambiguous ? Failure::Ambiguous : Failure::Damaged;
      WriteErrorLog(nullptr, QStringLiteral("Tfwczyw=>WatchIndicators"),
                    FailureText(n, failure) +
                        QStringLiteral("：仍未恢复，一分钟内又有 %1 帧不作为读数（最近一帧：%2）").arg(frames).arg(DamageText(damage)));
    }
    if (!Comm(n)->IsOpen() || !indicator.FallsSilent(Now())) continue;
    NoReading(n, QStringLiteral("%1号").arg(n) + kNoReadingMessage);
    int since = 0;
    if (indicator.LogSpell(Failure::Silent, Now(), &since))
      WriteErrorLog(nullptr, QStringLiteral("Tfwczyw=>WatchIndicators"),
                    FailureText(n, Failure::Silent) + QStringLiteral("：") + kNoReadingMessage + SinceText(since));
  }
}

void StationPorts::PumpLiveWeight() {
  if (pumping_) return;
  pumping_ = true;
  try {
    for (int n = 1; n <= 2; ++n)
      if (Comm(n)->IsOpen()) Comm(n)->DeliverPendingNow();
  } catch (const std::exception& e) {
    // A reading that failed here is read again by nobody, but the statement that waits must
    // go on: the next frame gives the next reading.
    pumping_ = false;
    WriteErrorLog(&e, QStringLiteral("Tfwczyw=>PumpLiveWeight"), QString());
    return;
  }
  pumping_ = false;
  screen_.repaint();
}

}  // namespace czyw
