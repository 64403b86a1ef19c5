// The weighing screen's devices: opening the serial ports and showing the live weight of the
// two indicators; each reading goes to the unattended cycle (station/UnattendedCycle.h),
// which runs the stability test and the unattended weighing.
#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QTextEdit>
#include <QTimer>
#include <memory>
#include <utility>

#include "platform/db/Connection.h"
#include "platform/serial/Comm.h"
#include "platform/shell/Clock.h"
#include "platform/text/Convert.h"
#include "platform/text/Format.h"
#include "platform/ui/Colors.h"
#include "platform/ui/MessageBox.h"
#include "platform/voice/Voice.h"
#include "shell/StationSettings.h"
#include "shell/UnitDM.h"
#include "shell/dmpas.h"
#include "shell/mdPublic.h"
#include "station/ImageLamp.h"
#include "station/czyw.h"
#include "station/czywIndicator.h"
#include "ui_czyw.h"

using namespace czyw;
using namespace mdPublic;

namespace {
const QString kUnstable = QStringLiteral("未稳定...");
const QString kStable = QStringLiteral("稳定...");
// The display's own colours, kept while it shows no reading in the colour of disabled text.
const char* const kWeightPalette = "_weightPalette";

// A click run from code: the button's handler runs to its end, whatever the button's
// state on the screen.
void RunClick(QAbstractButton* button) { emit button->clicked(false); }

void WriteDeviceLog(const QString& analysis) {
  WriteErrorLog(nullptr, QStringLiteral("Tfwczyw=>OpenDevicePorts"), analysis);
}

// Said beside an indicator whose port is being opened again.
const QString kRetrying = QStringLiteral("，正在重试");
constexpr int kPortRetryMs = 2000;

// The six devices in the order of their components Comm1 to Comm6, as the log and the notes
// name them.
QString DeviceName(int n) {
  static const char* const names[] = {"1号仪表", "2号仪表", "1号读卡器", "2号读卡器", "1号控制箱", "2号控制箱"};
  return QString::fromUtf8(names[n - 1]);
}
}  // namespace

void Tfwczyw::OpenDevicePorts() {
  const StationSettings& settings = StationSettings::Current();
  struct Device {
    TComm* comm;
    int block;
    bool on;
    bool indicator;
  };
  const Device devices[] = {
      {Comm1, 1, ThisStation.LocParaType == QLatin1String("1"), true},
      {Comm2, 2, ThisStation.LocParaType == QLatin1String("2"), true},
      {Comm3, 3, settings.useCard1 == StationSettings::Switch::On, false},
      {Comm4, 4, settings.useCard2 == StationSettings::Switch::On, false},
      {Comm5, 5, settings.useBox1 == StationSettings::Switch::On, false},
      {Comm6, 6, settings.useBox2 == StationSettings::Switch::On, false},
  };
  WatchPorts();
  failedPorts_.clear();
  PortRetryTimer->stop();
  // The live weight keeps moving while a statement of the screen waits for a lock.
  if (DM && DM->mainConnect) DM->mainConnect->SetLockWaitHook([this] { PumpLiveWeight(); });
  const QString laterClosed = QStringLiteral("，它和之后的设备都没有打开");
  for (const Device& d : devices) {
    const QString name = DeviceName(d.block);
    if (!d.on) {
      // A station that weighs on indicator 2 has no weight on indicator 1's display.
      if (d.block == 1 && ThisStation.LocParaType == QLatin1String("2"))
        ShowNoReading(1, QStringLiteral("1号仪表未使用"));
      continue;
    }
    const TPortBlock& block = PortSettings.Block(d.block);
    const int indicator = d.block;
    if (d.indicator) {
      if (d.comm->IsOpen()) d.comm->StopComm();
      // No weight until the first reading; its silence is watched from now on.
      Indicator(indicator).Opened(Now());
      ShowNoReading(indicator, QString());
      if (!IndicatorWatch) {
        IndicatorWatch = new QTimer(this);
        IndicatorWatch->setInterval(200);
        connect(IndicatorWatch, &QTimer::timeout, this, &Tfwczyw::WatchIndicators);
      }
      IndicatorWatch->start();
    }
    // An indicator that cannot read says so beside its display; no silence is logged for it
    // (the reason is logged below, or, for a port not set, nothing is, as before).
    auto noIndicator = [&](const QString& why) {
      if (!d.indicator) return;
      Indicator(indicator).LiveWeight.logged = true;
      ShowNoReading(indicator, why);
    };
    // No port: the device is not configured, and neither are the ones after it.
    if (block.Port.isEmpty()) {
      noIndicator(name + QStringLiteral("没有设置串口"));
      return;
    }
    const ProtoclSettings line = ParseProtocl(block.Protocl);
    if (d.indicator && (line.baudRate < 110 || line.baudRate > 921600)) {
      const QString why = QStringLiteral("%1的通讯协议 '%2' 没有 110 到 921600 之间的波特率").arg(name, block.Protocl);
      WriteDeviceLog(why + laterClosed);
      noIndicator(why);
      return;
    }
    d.comm->CommName = block.Port;
    d.comm->BaudRate = line.baudRate;
    if (d.indicator) {
      try {
        d.comm->ReadIntervalTimeout = StrToInt(block.TimeOut);
      } catch (const ConvertError& e) {
        const QString why = QStringLiteral("%1的读数时间间隔 '%2' 不是整数").arg(name, block.TimeOut);
        WriteDeviceLog(why + laterClosed);
        noIndicator(why);
        ShowErrorMessage(e.Message());
        return;
      }
      // Frames come back to back: every one is read, however the line pauses.
      d.comm->Stream = true;
    }
    ApplyProtocl(line, *d.comm);
    // A port that cannot be opened delivers nothing; the screen works on without it and
    // tries it again.
    if (!d.comm->StartComm()) {
      WriteDeviceLog(name + QStringLiteral("：") + d.comm->ErrorString());
      noIndicator(QStringLiteral("%1串口 %2 打不开").arg(name, block.Port) + kRetrying);
      RetryPort(d.comm);
    } else if (!d.comm->OpenNote().isEmpty()) {
      WriteDeviceLog(name + QStringLiteral("：") + d.comm->OpenNote());
    }
  }
}

void Tfwczyw::WatchPorts() {
  if (PortRetryTimer) return;
  PortRetryTimer = new QTimer(this);
  PortRetryTimer->setInterval(kPortRetryMs);
  connect(PortRetryTimer, &QTimer::timeout, this, &Tfwczyw::ReopenFailedPorts);
  // Closed, the screen opens nothing again.
  connect(this, &QDialog::finished, this, [this] {
    PortRetryTimer->stop();
    failedPorts_.clear();
  });
  const QList<TComm*> comms = {Comm1, Comm2, Comm3, Comm4, Comm5, Comm6};
  for (int n = 1; n <= 6; ++n) {
    TComm* comm = comms[n - 1];
    // A device gone while open: an indicator shows no weight at once, its port named.
    connect(comm, &TComm::Failed, this, [this, n, comm] {
      if (n <= 2) {
        Indicator(n).LiveWeight.logged = true;
        ShowNoReading(n, QStringLiteral("%1号仪表串口 %2 已不可用").arg(n).arg(comm->CommName) + kRetrying);
      }
      WriteErrorLog(nullptr, QStringLiteral("Tfwczyw=>Comm%1").arg(n), DeviceName(n) + QStringLiteral("：") + comm->ErrorString());
      RetryPort(comm);
    });
  }
}

void Tfwczyw::RetryPort(TComm* comm) {
  if (!failedPorts_.contains(comm)) failedPorts_.append(comm);
  if (!PortRetryTimer->isActive()) PortRetryTimer->start();
}

void Tfwczyw::ReopenFailedPorts() {
  const QList<TComm*> comms = {Comm1, Comm2, Comm3, Comm4, Comm5, Comm6};
  for (TComm* comm : QList<TComm*>(failedPorts_)) {
    // Still not there: tried again on the next tick, nothing more logged.
    if (!comm->StartComm()) continue;
    failedPorts_.removeAll(comm);
    const int n = int(comms.indexOf(comm)) + 1;
    WriteErrorLog(nullptr, QStringLiteral("Tfwczyw=>ReopenFailedPorts"),
                  DeviceName(n) + QStringLiteral("：串口 %1 已重新打开").arg(comm->CommName));
    if (n <= 2) {
      // As at the opening: no weight until the first reading, its silence watched.
      Indicator(n).Opened(Now());
      ShowNoReading(n, QString());
    }
  }
  if (failedPorts_.isEmpty()) PortRetryTimer->stop();
}

void Tfwczyw::Comm1ReceiveData(const QByteArray& chunk) {
  const TPortBlock& block = PortSettings.Block(1);
  // Every whole frame is a reading, in order. A reading may run the unattended cycle, whose
  // message boxes let later chunks in: they go through the reader after these.
  // The run counts every reading; the display shows the newest of the batch (laying out
  // the display's text is about a third of the screen's cost of a reading).
  IndicatorChannel& indicator = indicator_[0];
  const QStringList texts = indicator.Receive(chunk, block, block.Decimal, Comm1->PauseMs());
  if (indicator.TakeFailureRun())
    WriteErrorLog(nullptr, QStringLiteral("Tfwczyw=>Comm1ReceiveData"),
                  QStringLiteral("1号仪表连续收到不完整的数据帧，未作为读数"));
  for (qsizetype i = 0; i < texts.size(); ++i) {
    IndicatorReading(1);
    if (Trim(indicator.LastWeightText).isEmpty()) continue;
    CheckWeightStable(texts[i], i + 1 == texts.size());
    AutoWeighCycle(StrToFloatDef(texts[i], 0));
  }
}

void Tfwczyw::ShowLiveWeight(int indicator) {
  QLineEdit* display = indicator == 1 ? ui->Edit14 : ui->Edit17;
  const QString text = Trim(Indicator(indicator).LastWeightText);
  if (display->text() != text) display->setText(text);
}

void Tfwczyw::IndicatorReading(int indicator) {
  bool logged = false;
  if (Indicator(indicator).Reading(Now(), &logged)) {
    QLineEdit* display = indicator == 1 ? ui->Edit14 : ui->Edit17;
    const QVariant colors = display->property(kWeightPalette);
    if (colors.isValid()) display->setPalette(colors.value<QPalette>());
    display->setProperty(kWeightPalette, QVariant());
    SetIndicatorNote(indicator, QString());
    if (logged)
      WriteErrorLog(nullptr, QStringLiteral("Tfwczyw=>WatchIndicators"),
                    QStringLiteral("%1号仪表又有数据了").arg(indicator));
  }
}

void Tfwczyw::ShowNoReading(int indicator, const QString& note) {
  // The run of steady readings starts again with the next reading.
  Indicator(indicator).NoReading();
  QLineEdit* display = indicator == 1 ? ui->Edit14 : ui->Edit17;
  if (!display->property(kWeightPalette).isValid()) display->setProperty(kWeightPalette, QVariant::fromValue(display->palette()));
  QPalette palette = display->palette();
  const QColor none = palette.color(QPalette::Disabled, QPalette::Text);
  palette.setColor(QPalette::Active, QPalette::Text, none);
  palette.setColor(QPalette::Inactive, QPalette::Text, none);
  display->setPalette(palette);
  display->setText(kNoReadingText);
  (indicator == 1 ? ui->lb_wd : ui->lb_wd2)->setText(kUnstable);
  SetIndicatorNote(indicator, note);
}

void Tfwczyw::SetIndicatorNote(int indicator, const QString& note) {
  QLabel*& label = indicatorNote_[indicator - 1];
  QLabel* beside = indicator == 1 ? ui->lb_wd : ui->lb_wd2;
  if (!label) {
    if (note.isEmpty()) return;
    // No object name: no layout moves or hides it; it follows the stability label.
    label = new QLabel(beside->parentWidget());
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, ColorFromTColor(clRed));
    label->setPalette(palette);
  }
  label->setText(note);
  label->adjustSize();
  label->move(beside->x(), beside->y() + beside->height() + 2);
  label->raise();
  label->setVisible(!note.isEmpty());
}

QString Tfwczyw::IndicatorNote(int indicator) const {
  const QLabel* label = indicatorNote_[indicator - 1];
  return label && !label->isHidden() ? label->text() : QString();
}

void Tfwczyw::PumpLiveWeight() {
  if (pumpingLiveWeight_) return;
  pumpingLiveWeight_ = true;
  try {
    for (TComm* comm : {Comm1, Comm2})
      if (comm && comm->IsOpen()) comm->DeliverPendingNow();
  } catch (const std::exception& e) {
    // A reading that failed here is read again by nobody, but the statement that waits must
    // go on: the next frame gives the next reading.
    pumpingLiveWeight_ = false;
    WriteErrorLog(&e, QStringLiteral("Tfwczyw=>PumpLiveWeight"), QString());
    return;
  }
  pumpingLiveWeight_ = false;
  // The event loop does not run until the statement ends: paint now what changed.
  for (QWidget* w : {static_cast<QWidget*>(ui->Edit14), static_cast<QWidget*>(ui->Edit17),
                     static_cast<QWidget*>(ui->lb_wd), static_cast<QWidget*>(ui->lb_wd2),
                     static_cast<QWidget*>(ui->Image), static_cast<QWidget*>(ui->Image1)})
    if (w->isVisible()) w->repaint();
}

void Tfwczyw::WatchIndicators() {
  for (int indicator = 1; indicator <= 2; ++indicator) {
    if (!(indicator == 1 ? Comm1 : Comm2)->IsOpen() || !Indicator(indicator).FallsSilent(Now())) continue;
    ShowNoReading(indicator, QStringLiteral("%1号").arg(indicator) + kNoReadingMessage);
    WriteErrorLog(nullptr, QStringLiteral("Tfwczyw=>WatchIndicators"),
                  QStringLiteral("%1号仪表 %2 秒没有数据：%3")
                      .arg(indicator)
                      .arg(kIndicatorSilenceMs / 1000)
                      .arg(kNoReadingMessage));
  }
}

void Tfwczyw::CheckWeightStable(const QString& weightText, bool show) {
  unattendedCycle_->CheckWeightStable(weightText, show);
}

void Tfwczyw::AutoWeighCycle(double weight) { unattendedCycle_->AutoWeighCycle(weight); }

void Tfwczyw::ShowStability(int indicator, bool stable, bool show) {
  QLabel* label = indicator == 1 ? ui->lb_wd : ui->lb_wd2;
  if (show) label->setVisible(true);
  label->setText(stable ? kStable : kUnstable);
}

void Tfwczyw::RetryUnattendedSave() { unattendedCycle_->RetryUnattendedSave(); }

void Tfwczyw::ClickUnattended(QAbstractButton* button, std::function<void()> then) {
  // What follows the save runs after the click has ended (every handler of the click has
  // seen the record saved and nothing after it), or once the save has ended when it waits.
  struct State {
    bool clicking = true, done = false;
  };
  auto state = std::make_shared<State>();
  unattendedClick_ = true;
  unattendedThen_ = [state, then] {
    if (state->clicking)
      state->done = true;
    else if (then)
      then();
  };
  RunClick(button);
  state->clicking = false;
  // A click that reached no save (the button bound to nothing) leaves nothing behind.
  if (unattendedClick_) {
    unattendedClick_ = false;
    unattendedThen_ = {};
    state->done = true;
  }
  if (state->done && then) then();
}

void Tfwczyw::Comm2ReceiveData(const QByteArray& chunk) {
  IndicatorChannel& indicator = indicator_[1];
  const QStringList texts =
      indicator.Receive(chunk, PortSettings.Block(2), PortSettings.Block(1).Decimal, Comm2->PauseMs());
  if (indicator.TakeFailureRun())
    WriteErrorLog(nullptr, QStringLiteral("Tfwczyw=>Comm2ReceiveData"),
                  QStringLiteral("2号仪表连续收到不完整的数据帧，未作为读数"));
  for (qsizetype i = 0; i < texts.size(); ++i) {
    IndicatorReading(2);
    if (Trim(indicator.LastWeightText).isEmpty()) continue;
    Indicator2Reading(texts[i], i + 1 == texts.size());
  }
}

void Tfwczyw::Indicator2Reading(const QString& text, bool show) { unattendedCycle_->Indicator2Reading(text, show); }
