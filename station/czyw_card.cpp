// The weighing screen's card readers and control boxes: a card read fills the weighing from
// its plan and opens that side's barrier; the barrier buttons, the unattended cycle's
// barrier steps and the box timers decide what control box 1 is sent, and its sequencer
// (station/BoxSequencer.h) sends the commands, one sequence at a time, and logs them in
// me_mx; the boxes' replies set the infrared states and their lamps.
#include <QComboBox>
#include <QLineEdit>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <limits>

#include "platform/db/Quote.h"
#include "platform/shell/Clock.h"
#include "platform/text/Convert.h"
#include "platform/text/Format.h"
#include "platform/ui/Colors.h"
#include "platform/voice/Voice.h"
#include "shell/UnitDM.h"
#include "shell/dmpas.h"
#include "shell/mdPublic.h"
#include "station/BoxReply.h"
#include "station/CardFrame.h"
#include "station/czyw.h"
#include "station/czywIndicator.h"
#include "ui_czyw.h"

using namespace czyw;
using namespace mdPublic;

namespace {

const QLatin1String kOn("1");
using Side = WeighingSession::Side;

int LogLines(const QTextEdit* log) { return log->document()->isEmpty() ? 0 : log->document()->blockCount(); }
void ClearLogAbove(QTextEdit* log, int lines) {
  if (LogLines(log) > lines) log->clear();
}

// A weight text as the card path and the box timers read it: trimmed, empty counts as 0
// where emptyIsZero. False when it is no number: the caller then sends and changes nothing.
bool ReadWeight(const QString& text, double* value, bool emptyIsZero) {
  const QString t = Trim(text);
  // The live weight is indicator 1's display, which a station weighing on indicator 2 does
  // not use (it shows no reading there): it counts as empty, as it always has.
  if (emptyIsZero && (t.isEmpty() || (LocParaType == QLatin1String("2") && ShowsNoReading(t)))) {
    *value = 0;
    return true;
  }
  return TryStrToFloat(t, *value);
}

// Whole seconds since a moment; a moment never set counts as long ago.
qint64 SecondsSince(const QDateTime& moment) {
  if (!moment.isValid()) return std::numeric_limits<qint32>::max();
  return WholeSecondsBetween(moment, Now());
}

void PaintLamp(QLineEdit* lamp, bool clear) {
  SetControlIntProp(lamp, QStringLiteral("Color"), int(UseInfrared == kOn && clear ? clWhite : clRed));
}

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
  connect(Timer4, &QTimer::timeout, this, &Tfwczyw::Timer4Timer);
  connect(Timer5, &QTimer::timeout, this, &Tfwczyw::Timer5Timer);
  connect(Timer6, &QTimer::timeout, this, &Tfwczyw::Timer6Timer);
  connect(ui->sb_tqg, &QToolButton::clicked, this, [this] { sb_tqgClick(); });
  connect(ui->sb_thg, &QToolButton::clicked, this, [this] { sb_thgClick(); });
  connect(ui->sb_lqg, &QToolButton::clicked, this, [this] { sb_lqgClick(); });
  connect(ui->sb_lhg, &QToolButton::clicked, this, [this] { sb_lhgClick(); });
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
  return port;
}

// --- barrier buttons ---

void Tfwczyw::sb_tqgClick() {
  box_.Run([this] {
    cycle_.ManualBarrierFlag = QStringLiteral("1");
    if (UseBox1 != kOn) return;
    session_->SetCurrentScale(Side::One);
    cycle_.ExitPending1 = QStringLiteral("1");
    cycle_.ExitPending2 = QStringLiteral("2");
    box_.RaiseBarrierByButton(1);
  });
}

void Tfwczyw::sb_thgClick() {
  box_.Run([this] {
    cycle_.ManualBarrierFlag = QStringLiteral("1");
    if (UseBox1 != kOn) return;
    session_->SetCurrentScale(Side::Two);
    cycle_.ExitPending2 = QStringLiteral("1");
    box_.RaiseBarrierByButton(2);
  });
}

void Tfwczyw::sb_lqgClick() {
  box_.Run([this] {
    cycle_.ManualBarrierFlag = QStringLiteral("1");
    session_->SetCurrentScale(Side::One);
    cycle_.ExitPending1 = QStringLiteral("2");
    box_.LowerBarrierByButton(1);
  });
}

void Tfwczyw::sb_lhgClick() {
  box_.Run([this] {
    cycle_.ManualBarrierFlag = QStringLiteral("1");
    session_->SetCurrentScale(Side::Two);
    cycle_.ExitPending2 = QStringLiteral("2");
    box_.LowerBarrierByButton(2);
  });
}

// --- the unattended cycle's barrier steps ---

void Tfwczyw::LowerEntryBarrier() {
  box_.Run([this] {
    if (session_->EntrySide() == Side::One) box_.LowerEntryBarrier(1);
    else if (session_->EntrySide() == Side::Two) box_.LowerEntryBarrier(2);
  });
}

void Tfwczyw::RaiseExitBarrier() {
  box_.Run([this] {
    if (session_->EntrySide() == Side::One) box_.RaiseExitBarrier(1);
    if (session_->EntrySide() == Side::Two) box_.RaiseExitBarrier(2);
    if (session_->EntrySide() == Side::One && cycle_.ExitPending1 == QLatin1String("2")) cycle_.ExitPending1 = QStringLiteral("1");
    if (session_->EntrySide() == Side::Two && cycle_.ExitPending2 == QLatin1String("2"))
      cycle_.ExitPending2 = QStringLiteral("1");
  });
}

void Tfwczyw::KeepExitClosed() {
  box_.Run([this] {
    if (session_->EntrySide() == Side::One) box_.KeepExitClosed(1);
    if (session_->EntrySide() == Side::Two) box_.KeepExitClosed(2);
  });
}

// --- card readers ---

void Tfwczyw::Comm3ReceiveData(const QByteArray& chunk) {
  box_.Run([this, chunk] { CardRead(1, chunk); });
}

void Tfwczyw::Comm4ReceiveData(const QByteArray& chunk) {
  box_.Run([this, chunk] { CardRead(2, chunk); });
}

void Tfwczyw::CardRead(int side, const QByteArray& block) {
  const QString number = cardframe::CardFrame(block, PortSettings.Block(side == 1 ? 3 : 4));
  // Device input reaches the look-up only as a plain card number; anything else is a bad
  // frame and changes nothing.
  if (!cardframe::IsValidCardNumber(number)) {
    const QByteArray held = block.left(cardframe::kCardBlockSize);
    LogCardError(side == 1 ? QStringLiteral("Comm3ReceiveData") : QStringLiteral("Comm4ReceiveData"),
                 QStringLiteral("%1号读卡器的数据不是有效卡号（只能是字母和数字），未处理：%2")
                     .arg(side)
                     .arg(QString::fromLatin1(held.toHex(' ').toUpper())));
    return;
  }
  double live = 0, emptyLimit = 0;
  if (!ReadWeight(ui->Edit14->text(), &live, true) || !ReadWeight(BarrierDownWeight, &emptyLimit, false)) return;
  if (Indicator(side).AutoWeighState == QLatin1String("2") || live > emptyLimit) return;
  ui->db_by9->setText(number);
  CardNo = number;
  if (!LookUpCardPlan()) return;
  if (side == 1) {
    cycle_.CardAccepted(1, Now());
    session_->SetEntrySide(Side::One);
    if (!FillFromCardPlan()) {
      // The station cannot tell which record the vehicle's weighing belongs to: it is not let
      // on, and no timer opens the barrier for it.
      cycle_.CardWaiting1 = QStringLiteral("0");
      return;
    }
    if (UseBox1 == kOn) {
      session_->SetCurrentScale(Side::One);
      sb_tqgClick();
    }
  } else {
    cycle_.CardAccepted(2, Now());
    session_->SetEntrySide(Side::Two);
    if (UseBox1 == kOn) {
      session_->SetCurrentScale(Side::Two);
      sb_thgClick();
    }
    // Side 2 opens its barrier first: the fill follows the barrier's commands. A fill that
    // fails is logged and guards the weighing like any failed lookup.
    box_.Then([this] { FillFromCardPlan(); });
  }
}

bool Tfwczyw::LookUpCardPlan() {
  try {
    Query* q = DM->adqRead;
    if (!OpenQueryOn(q, QStringLiteral("  SELECT *  FROM dict_jhgl  WHERE  kh=") + QuotedStr(Trim(CardNo)))) return false;
    if (q->Eof()) {
      SpeakUnknownCard();
      return false;
    }
    CardVehicleNo = q->FieldByName(QStringLiteral("ch")).AsString();
  } catch (const std::exception& e) {
    WeighingLookupFailed(QString(), Trim(CardNo), LookupSource::CardReader, &e);
    return false;
  }
  ui->db_biahao->setEditText(CardVehicleNo);
  return true;
}

void Tfwczyw::SpeakUnknownCard() {
  if (!SpVoice1->Speak(VoiceText5, 1))
    LogCardError(QStringLiteral("SpVoice1"), QStringLiteral("语音提示没有播放：") + SpVoice1->LastError());
}

void Tfwczyw::Button1Click() {
  box_.Run([this] {
    double live = 0, emptyLimit = 0;
    if (!ReadWeight(ui->Edit14->text(), &live, true) || !ReadWeight(BarrierDownWeight, &emptyLimit, false)) return;
    if (indicator_[0].AutoWeighState == QLatin1String("2") || live > emptyLimit) return;
    CardNo = ui->db_by9->text();
    // A number typed there that no reader could send is not looked up: it is no card.
    if (!cardframe::IsValidCardNumber(CardNo)) {
      SpeakUnknownCard();
      return;
    }
    if (!LookUpCardPlan()) return;
    cycle_.CardAccepted(1, Now());
    session_->SetEntrySide(Side::One);
    if (!FillFromCardPlan()) {
      cycle_.CardWaiting1 = QStringLiteral("0");
      return;
    }
    if (UseBox1 == kOn) {
      session_->SetCurrentScale(Side::One);
      sb_tqgClick();
    }
  });
}

bool Tfwczyw::FillFromCardPlan() {
  return LookUpWeighing(Trim(CardVehicleNo), Trim(CardNo), LookupSource::CardReader) != WeighingFound::Failed;
}

// --- box timers ---

void Tfwczyw::Timer4Timer() {
  box_.Run([this] {
    if (UseBox1 != kOn) return;
    double live = 0, emptyLimit = 0;
    if (!ReadWeight(ui->Edit14->text(), &live, true) || !ReadWeight(BarrierDownWeight, &emptyLimit, false)) return;
    if (UseInfrared == kOn) box_.AskInfrared();
    // The rest reads the infrared state after the query's pause, as the box may have answered.
    box_.Then([this, live, emptyLimit] {
      if (cycle_.ManualBarrierFlag == kOn) return;
      const bool blocked = UseInfrared == kOn && cycle_.Blocked(1);
      if (cycle_.ExitPending1 == kOn && live <= emptyLimit) {
        if (blocked) return;
        cycle_.ExitPending1 = QStringLiteral("2");
        box_.CloseExitBehind(1);
      }
      if (cycle_.ExitPending2 == kOn && live <= emptyLimit) {
        // Side 1's beams guard this exit too: box 2 reports its side only to the lamp.
        if (blocked) return;
        cycle_.ExitPending2 = QStringLiteral("2");
        box_.CloseExitBehind(2);
      }
    });
  });
}

void Tfwczyw::Timer5Timer() {
  box_.Run([this] {
    if (UseBox1 != kOn) return;
    double live = 0, emptyLimit = 0;
    if (!ReadWeight(ui->Edit14->text(), &live, true) || !ReadWeight(BarrierDownWeight, &emptyLimit, false)) return;
    if (live > emptyLimit) return;
    if (UseInfrared == kOn && cycle_.Blocked(1)) return;
    if (!Trim(ui->db_biahao->currentText()).isEmpty()) return;
    box_.ClearLog(115);
    const qint64 sinceLeft = SecondsSince(indicator_[0].LastOnScaleTime);
    if (cycle_.CardWaiting1 == kOn || cycle_.CardWaiting2 == kOn) return;
    if (sinceLeft >= 25) return;
    if (session_->EntrySide() == Side::Two) box_.CloseExitAfterLeaving(2);
    if (session_->EntrySide() == Side::One) box_.CloseExitAfterLeaving(1);
  });
}

void Tfwczyw::Timer6Timer() {
  box_.Run([this] {
    if (UseBox1 != kOn) return;
    if (UseInfrared == kOn && cycle_.Blocked(1)) return;
    double live = 0, start = 0;
    if (!ReadWeight(ui->Edit14->text(), &live, true) || !ReadWeight(StartWeight, &start, false)) return;
    const qint64 s1 = SecondsSince(cycle_.CardTime1), s2 = SecondsSince(cycle_.CardTime2);
    const qint64 c1 = SecondsSince(cycle_.CardReadTime1), c2 = SecondsSince(cycle_.CardReadTime2);
    // The time-out: empty (or no number) is two minutes, anything below 61 s one minute.
    double timeout = 0;
    QString t = Trim(BarrierTimeout);
    if (t.isEmpty() || !TryStrToFloat(t, timeout)) t = QStringLiteral("120");
    if (StrToFloatDef(t, 120) < 61) t = QStringLiteral("60");
    BarrierTimeout = t;
    timeout = StrToFloatDef(t, 120);
    if (live <= start) {
      if (cycle_.CardWaiting1 == kOn && double(c1) < timeout) box_.KeepEntryOpen(1);
      if (cycle_.CardWaiting2 == kOn && double(c2) < timeout) box_.KeepEntryOpen(2);
      if (cycle_.CardWaiting1 == kOn && double(s1) > timeout) {
        cycle_.CardTime1 = Now();
        box_.CloseEntryAfterTimeout(1);
      }
      if (cycle_.CardWaiting2 == kOn && double(s2) > timeout) {
        cycle_.CardTime2 = Now();
        box_.CloseEntryAfterTimeout(2);
      }
    }
    if (live >= start && Trim(ui->db_biahao->currentText()).isEmpty() &&
        indicator_[0].AutoWeighState == QLatin1String("2")) {
      if (session_->EntrySide() == Side::One) box_.KeepExitOpen(1);
      if (session_->EntrySide() == Side::Two) box_.KeepExitOpen(2);
    }
  });
}

// --- box replies ---

void Tfwczyw::Comm5ReceiveData(const QByteArray& chunk) {
  if (UseBox1 != kOn) return;
  const QString text = boxreply::Box1ReplyText(chunk);
  ClearLogAbove(ui->me_mx, 35);
  cycle_.VehicleInPosition = boxreply::Box1ReportsBlocked(text) ? QStringLiteral("0") : QStringLiteral("1");
  PaintLamp(ui->db_by2, cycle_.VehicleInPosition == kOn);
}

void Tfwczyw::Comm6ReceiveData(const QByteArray& chunk) {
  if (UseBox2 != kOn) return;
  const std::optional<bool> clear = boxreply::Box2ReportsClear(chunk);
  if (clear) cycle_.VehicleInPosition2 = *clear ? QStringLiteral("1") : QStringLiteral("0");
  PaintLamp(ui->db_by3, cycle_.VehicleInPosition2 == kOn);
}
