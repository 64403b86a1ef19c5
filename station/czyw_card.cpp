// The weighing screen's card readers and control boxes, and what the screen shows of the
// unattended cycle: the ports' bytes and the buttons and timers go to the cycle
// (station/UnattendedCycle.h), which decides what is accepted and what control box 1 is sent;
// its sequencer (station/BoxSequencer.h) sends the commands and logs them in me_mx, and the
// screen paints the lamps the boxes' replies set.
#include <QApplication>
#include <QPalette>
#include <QThread>
#include <QTimer>
#include <optional>

#include "platform/db/Quote.h"
#include "platform/shell/Clock.h"
#include "platform/voice/Voice.h"
#include "shell/StationSettings.h"
#include "shell/UnitDM.h"
#include "shell/mdPublic.h"
#include "station/czyw.h"
#include "ui_czyw.h"

using namespace czyw;
using namespace mdPublic;

namespace {

int LogLines(const QTextEdit* log) { return log->document()->isEmpty() ? 0 : log->document()->blockCount(); }
void ClearLogAbove(QTextEdit* log, int lines) {
  if (LogLines(log) > lines) log->clear();
}

// A beams lamp: white while clear, red while blocked or while the beams are not used.
void PaintLamp(QLineEdit* lamp, bool clear) { SetControlIntProp(lamp, QStringLiteral("Color"), int(clear ? clWhite : clRed)); }

void LogCardError(const QString& routine, const QString& analysis) {
  WriteErrorLog(nullptr, QStringLiteral("Tfwczyw=>") + routine, analysis);
}

}  // namespace

// --- wiring ---

void Tfwczyw::ConnectCardHandlers() {
  SpVoice1 = new TSpVoice(this);
  SpVoice1->setObjectName(QStringLiteral("SpVoice1"));
  // The voice layer's own problems (no sound device) go to the error log.
  voice::SetErrorLogSink([](const QString& analysis) { LogCardError(QStringLiteral("SpVoice1"), analysis); });
  connect(Comm3, &TComm::ReceiveData, this, &Tfwczyw::Comm3ReceiveData);
  connect(Comm4, &TComm::ReceiveData, this, &Tfwczyw::Comm4ReceiveData);
  connect(Comm5, &TComm::ReceiveData, this, &Tfwczyw::Comm5ReceiveData);
  connect(Comm6, &TComm::ReceiveData, this, &Tfwczyw::Comm6ReceiveData);
  UnattendedCycle* cycle = unattendedCycle_;
  connect(Timer4, &QTimer::timeout, cycle, &UnattendedCycle::Timer4Tick);
  connect(Timer5, &QTimer::timeout, cycle, &UnattendedCycle::Timer5Tick);
  connect(Timer6, &QTimer::timeout, cycle, &UnattendedCycle::Timer6Tick);
  // A weight the cycle took lights its scale's lamp; a refusal opens no box (nobody is
  // there), the cycle has logged and spoken it.
  connect(cycle, &UnattendedCycle::Took, this, [this](int indicator, const WeighingSession::TakeResult& r) {
    if (r.written) PaintTakeLamps(indicator == 2);
  });
  // 读卡: the side-1 card path with the number in db_by9.
  connect(ui->Button1, &QAbstractButton::clicked, cycle, &UnattendedCycle::ManualCardRead);
  // The barrier buttons: raise or lower the barrier of side 1 or 2.
  connect(ui->sb_tqg, &QToolButton::clicked, cycle, [cycle] { cycle->RaiseBarrierByButton(1); });
  connect(ui->sb_thg, &QToolButton::clicked, cycle, [cycle] { cycle->RaiseBarrierByButton(2); });
  connect(ui->sb_lqg, &QToolButton::clicked, cycle, [cycle] { cycle->LowerBarrierByButton(1); });
  connect(ui->sb_lhg, &QToolButton::clicked, cycle, [cycle] { cycle->LowerBarrierByButton(2); });
}

// --- control box 1 ---

BoxSequencer::Port Tfwczyw::BoxPort() {
  BoxSequencer::Port port;
  port.write = [this](unsigned char command) {
    // The byte has left the program when the write returns.
    return Comm5->WriteCommData(reinterpret_cast<const char*>(&command), 1);
  };
  port.log = [this](const QString& line) { ui->me_mx->append(line); };
  port.clearLogAbove = [this](int lines) { ClearLogAbove(ui->me_mx, lines); };
  port.after = [this](int ms, std::function<void()> step) { After(ms, this, std::move(step)); };
  // The lane's last bytes as the screen closes: no event may run in between.
  port.hold = [](int ms) {
    if (TestClock::IsFixed())
      TestClock::Advance(ms);
    else
      QThread::msleep(static_cast<unsigned long>(ms));
  };
  return port;
}

// --- card readers ---

// A card's time-out counts from when its bytes reached the port, not from when a busy screen
// (or the box's queue) got round to them.
void Tfwczyw::Comm3ReceiveData(const QByteArray& chunk) {
  const SteadyTime arrived = SteadyTime::Now().AddMs(-Comm3->WaitedMs());
  box_.Run([this, chunk, arrived] { unattendedCycle_->CardRead(1, chunk, PortSettings.Block(3), arrived); });
}

void Tfwczyw::Comm4ReceiveData(const QByteArray& chunk) {
  const SteadyTime arrived = SteadyTime::Now().AddMs(-Comm4->WaitedMs());
  box_.Run([this, chunk, arrived] { unattendedCycle_->CardRead(2, chunk, PortSettings.Block(4), arrived); });
}

// --- box replies ---

void Tfwczyw::Comm5ReceiveData(const QByteArray& chunk) {
  const std::optional<bool> clear = unattendedCycle_->Box1Replied(chunk);
  if (!clear) return;
  ClearLogAbove(ui->me_mx, 35);
  PaintLamp(ui->db_by2, *clear);
}

void Tfwczyw::Comm6ReceiveData(const QByteArray& chunk) {
  const std::optional<bool> clear = unattendedCycle_->Box2Replied(chunk);
  if (clear) PaintLamp(ui->db_by3, *clear);
}

// --- what the cycle reads of the screen and hands to it ---

UnattendedCycle::Screen Tfwczyw::CycleScreen() {
  UnattendedCycle::Screen screen;
  screen.settings = [] {
    return UnattendedCycle::SettingsOf(StationSettings::Current(), ThisStation.LocParaType == QLatin1String("2"));
  };
  screen.liveWeight = [this] { return ui->Edit14->text(); };
  screen.vehicle = [this] { return ui->db_biahao->currentText(); };
  screen.cardField = [this] { return ui->db_by9->text(); };
  screen.display = [this](int indicator) { return (indicator == 2 ? ui->Edit17 : ui->Edit14)->text(); };
  screen.insideStatement = [this] { return ports_->Pumping(); };
  screen.showWeight = [this](int indicator) { displays_->ShowLive(indicator); };
  screen.showStability = [this](int indicator, bool stable, bool show) { displays_->ShowStability(indicator, stable, show); };
  screen.paintLamps = [this](UnattendedCycle::Lamp lamp) {
    const QColor color = ColorFromTColor(lamp == UnattendedCycle::Lamp::Yellow ? clYellow
                                         : lamp == UnattendedCycle::Lamp::Red  ? clRed
                                                                               : clGreen);
    ui->Image->FillEllipse(1, 1, 30, 30, color);
    ui->Image1->FillEllipse(1, 1, 30, 30, color);
  };
  screen.lightSavedLamps = [this] {
    const QColor highlight = QApplication::palette().color(QPalette::HighlightedText);
    ui->Image4->FillEllipse(1, 1, 15, 15, highlight);
    ui->Image5->FillEllipse(1, 1, 15, 15, highlight);
  };
  screen.showCard = [this](const QString& card) { ui->db_by9->setText(card); };
  screen.showVehicle = [this](const QString& vehicle) { ui->db_biahao->setEditText(vehicle); };
  screen.fillFromPlan = [this](const QString& vehicle, const QString& card) {
    return LookUpWeighing(vehicle, card, LookupSource::CardReader) != WeighingFound::Failed;
  };
  screen.cardPlan = [](const QString& card) {
    using Lookup = UnattendedCycle::CardPlanLookup;
    Query* q = DM->adqRead;
    if (!OpenQueryOn(q, QStringLiteral("  SELECT *  FROM dict_jhgl  WHERE  kh=") + QuotedStr(card))) return Lookup{};
    if (q->Eof()) return Lookup{Lookup::NoPlan, QString()};
    return Lookup{Lookup::Found, q->FieldByName(QStringLiteral("ch")).AsString()};
  };
  screen.planLookupFailed = [this](const QString& card, const std::exception& e) {
    WeighingLookupFailed(QString(), card, LookupSource::CardReader, &e);
  };
  screen.save = [this](bool print, std::shared_ptr<UnattendedCycle::Taken> taken,
                       std::function<void(const UnattendedCycle::SaveEnd&)> ended) {
    ClickUnattended(print ? ui->ToolButton9 : ui->ToolButton8, std::move(taken), std::move(ended));
  };
  screen.findTaken = [this](const UnattendedCycle::Taken& taken) -> std::optional<bool> {
    try {
      return session_->FindTaken(DM->mainConnect, taken);
    } catch (const std::exception& e) {
      // Read again on the next retry; the cycle logs the wait once.
      WriteErrorLog(&e, QStringLiteral("Tfwczyw=>AutoWeighCycle"),
                    QStringLiteral("查询称重记录（磅单号 %1）是否已经保存没有成功").arg(taken.ticket));
      return std::nullopt;
    }
  };
  screen.speak = [this](const QString& text) {
    if (!SpVoice1->Speak(text, 1))
      LogCardError(QStringLiteral("SpVoice1"), QStringLiteral("语音提示没有播放：") + SpVoice1->LastError());
  };
  screen.log = [](const QString& routine, const QString& analysis) { WriteErrorLog(nullptr, routine, analysis); };
  screen.memo = [this](const QString& line) { ui->me_mx->append(line); };
  return screen;
}
