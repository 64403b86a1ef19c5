// The weighing screen's card readers and control boxes: a card read fills the weighing from
// its plan and opens that side's barrier; the barrier buttons, the unattended cycle's two
// barrier steps and the box timers send one-byte commands to control box 1 and log them
// in me_mx; the boxes' replies set the infrared states and their lamps.
//
// One command sequence at a time: a sequence's commands and the pauses between them are
// queued steps run from the event loop, so a tick, card read or barrier step that falls due
// inside one waits and runs after it, in order. A box never gets the bytes of two sequences
// interleaved, and no handler waits inside itself.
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

// --- one command sequence at a time ---
//
// A sequence decides at once what to send and queues it as steps (a byte, a log line, a
// pause); the steps run from the event loop, each pause a timer, so no handler waits inside
// itself. A sequence that falls due while another one's steps run waits for them to end.

void Tfwczyw::RunBoxSequence(const std::function<void()>& sequence) {
  // Called by the sequence being decided (a card read clicking a raise button): part of it.
  if (boxDeciding_) {
    sequence();
    return;
  }
  boxQueue_.append(sequence);
  if (!boxBusy_) StartBoxSequences();
}

void Tfwczyw::StartBoxSequences() {
  while (!boxQueue_.isEmpty()) {
    boxBusy_ = true;
    const std::function<void()> next = boxQueue_.takeFirst();
    boxSteps_.clear();
    boxInsert_ = 0;
    boxDeciding_ = true;
    try {
      next();
    } catch (...) {
      // A sequence that ends in an error sends nothing; the queued ones still run.
      boxDeciding_ = false;
      boxSteps_.clear();
      boxBusy_ = false;
      if (!boxQueue_.isEmpty()) QTimer::singleShot(0, this, [this] {
          if (!boxBusy_) StartBoxSequences();
        });
      throw;
    }
    boxDeciding_ = false;
    if (RunBoxSteps()) return;  // a pause: the timer goes on
  }
  boxBusy_ = false;
}

bool Tfwczyw::RunBoxSteps() {
  while (!boxSteps_.isEmpty()) {
    const std::function<int()> step = boxSteps_.takeFirst();
    // Steps that a step adds run right after it, in order.
    boxInsert_ = 0;
    boxDeciding_ = true;
    int pause = 0;
    try {
      pause = step();
    } catch (...) {
      boxDeciding_ = false;
      boxSteps_.clear();
      boxBusy_ = false;
      if (!boxQueue_.isEmpty()) QTimer::singleShot(0, this, [this] {
          if (!boxBusy_) StartBoxSequences();
        });
      throw;
    }
    boxDeciding_ = false;
    if (pause > 0) {
      After(pause, this, [this] {
        if (!RunBoxSteps()) StartBoxSequences();
      });
      return true;
    }
  }
  return false;
}

void Tfwczyw::AddBoxStep(std::function<int()> step) {
  if (!boxDeciding_) {
    // Outside any sequence: a sequence of its own.
    RunBoxSequence([this, step] { AddBoxStep(step); });
    return;
  }
  boxSteps_.insert(boxInsert_++, std::move(step));
}

void Tfwczyw::BoxPause(int ms) {
  AddBoxStep([ms] { return ms; });
}

void Tfwczyw::BoxThen(std::function<void()> step) {
  AddBoxStep([step] {
    step();
    return 0;
  });
}

void Tfwczyw::BoxClearLog(int lines) {
  BoxThen([this, lines] { ClearLogAbove(ui->me_mx, lines); });
}

void Tfwczyw::SendBoxCommand(unsigned char command) {
  // A closed port drops the command without the pause. The byte has left the program when
  // the write returns, so the pause follows it on the line.
  AddBoxStep([this, command] {
    BoxCommandByte = command;
    return Comm5->WriteCommData(reinterpret_cast<const char*>(&BoxCommandByte), 1) ? 20 : 0;
  });
}

void Tfwczyw::SendLogged(unsigned char command, const QString& line) {
  SendBoxCommand(command);
  BoxThen([this, line] { ui->me_mx->append(line); });
}

// --- barrier buttons ---

void Tfwczyw::sb_tqgClick() {
  RunBoxSequence([this] {
    ManualBarrierFlag = QStringLiteral("1");
    if (UseBox1 != kOn) return;
    CurrentScale = QStringLiteral("1");
    ExitPending1 = QStringLiteral("1");
    ExitPending2 = QStringLiteral("2");
    BoxClearLog(15);
    SendLogged(0x31, QStringLiteral("I#绿灯亮 "));
    BoxPause(300);
    SendLogged(0x51, QStringLiteral("I#拦道器开 "));
  });
}

void Tfwczyw::sb_thgClick() {
  RunBoxSequence([this] {
    ManualBarrierFlag = QStringLiteral("1");
    if (UseBox1 != kOn) return;
    CurrentScale = QStringLiteral("2");
    ExitPending2 = QStringLiteral("1");
    BoxClearLog(15);
    SendLogged(0x32, QStringLiteral("2#绿灯亮 "));
    BoxPause(200);
    SendLogged(0x61, QStringLiteral("2#拦道器开 "));
    BoxPause(200);
  });
}

void Tfwczyw::sb_lqgClick() {
  RunBoxSequence([this] {
    ManualBarrierFlag = QStringLiteral("1");
    CurrentScale = QStringLiteral("1");
    ExitPending1 = QStringLiteral("2");
    BoxClearLog(15);
    SendLogged(0x11, QStringLiteral("1#红灯亮 "));
    BoxPause(200);
    SendLogged(0x52, QStringLiteral("I#拦道器关 "));
    BoxPause(200);
  });
}

void Tfwczyw::sb_lhgClick() {
  RunBoxSequence([this] {
    ManualBarrierFlag = QStringLiteral("1");
    CurrentScale = QStringLiteral("2");
    ExitPending2 = QStringLiteral("2");
    BoxClearLog(15);
    SendLogged(0x12, QStringLiteral("2#红灯亮 "));
    BoxPause(100);
    SendLogged(0x62, QStringLiteral("2#拦道器关 "));
    BoxPause(200);
  });
}

// --- the unattended cycle's barrier steps ---

void Tfwczyw::LowerEntryBarrier() {
  RunBoxSequence([this] {
    if (EntrySide == kOn) {
      SendLogged(0x52, QStringLiteral("I#拦道器关6 "));  // "R": barrier 1 down
    } else if (EntrySide == QLatin1String("2")) {
      BoxClearLog(115);
      SendLogged(0x62, QStringLiteral("2#拦道器关6 "));  // "b": barrier 2 down
    }
  });
}

void Tfwczyw::RaiseExitBarrier() {
  RunBoxSequence([this] {
    if (EntrySide == kOn) {
      BoxClearLog(15);
      SendLogged(0x61, QStringLiteral("下车处理2#拦道器开 "));  // "a": barrier 2 up
    }
    if (EntrySide == QLatin1String("2")) {
      BoxClearLog(15);
      SendLogged(0x51, QStringLiteral("下车处理I#拦道器开"));  // "Q": barrier 1 up
    }
    if (EntrySide == kOn && ExitPending1 == QLatin1String("2")) ExitPending1 = QStringLiteral("1");
    if (EntrySide == QLatin1String("2") && ExitPending2 == QLatin1String("2")) ExitPending2 = QStringLiteral("1");
  });
}

void Tfwczyw::KeepExitClosed() {
  RunBoxSequence([this] {
    if (EntrySide == kOn) {
      BoxClearLog(15);
      SendLogged(0x12, QStringLiteral("保存失败2#红灯亮 "));  // light 2 red
    }
    if (EntrySide == QLatin1String("2")) {
      BoxClearLog(15);
      SendLogged(0x11, QStringLiteral("保存失败1#红灯亮 "));  // light 1 red
    }
  });
}

// --- card readers ---

void Tfwczyw::Comm3ReceiveData(const QByteArray& chunk) {
  RunBoxSequence([this, chunk] { CardRead(1, chunk); });
}

void Tfwczyw::Comm4ReceiveData(const QByteArray& chunk) {
  RunBoxSequence([this, chunk] { CardRead(2, chunk); });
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
    CardWaiting1 = QStringLiteral("1");
    CardWaiting2 = QStringLiteral("0");
    EntrySide = QStringLiteral("1");
    CardTime1 = CardReadTime1 = Now();
    if (!FillFromCardPlan()) {
      // The station cannot tell which record the vehicle's weighing belongs to: it is not let
      // on, and no timer opens the barrier for it.
      CardWaiting1 = QStringLiteral("0");
      return;
    }
    if (UseBox1 == kOn) {
      CurrentScale = QStringLiteral("1");
      sb_tqgClick();
    }
  } else {
    CardWaiting2 = QStringLiteral("1");
    CardWaiting1 = QStringLiteral("0");
    EntrySide = QStringLiteral("2");
    CardTime2 = CardReadTime2 = Now();
    if (UseBox1 == kOn) {
      CurrentScale = QStringLiteral("2");
      sb_thgClick();
    }
    // Side 2 opens its barrier first: the fill follows the barrier's commands. A fill that
    // fails is logged and guards the weighing like any failed lookup.
    BoxThen([this] { FillFromCardPlan(); });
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
  RunBoxSequence([this] {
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
    CardWaiting1 = QStringLiteral("1");
    CardWaiting2 = QStringLiteral("0");
    EntrySide = QStringLiteral("1");
    CardTime1 = CardReadTime1 = Now();
    if (!FillFromCardPlan()) {
      CardWaiting1 = QStringLiteral("0");
      return;
    }
    if (UseBox1 == kOn) {
      CurrentScale = QStringLiteral("1");
      sb_tqgClick();
    }
  });
}

bool Tfwczyw::FillFromCardPlan() {
  return LookUpWeighing(Trim(CardVehicleNo), Trim(CardNo), LookupSource::CardReader) != WeighingFound::Failed;
}

// --- box timers ---

void Tfwczyw::Timer4Timer() {
  RunBoxSequence([this] {
    if (UseBox1 != kOn) return;
    double live = 0, emptyLimit = 0;
    if (!ReadWeight(ui->Edit14->text(), &live, true) || !ReadWeight(BarrierDownWeight, &emptyLimit, false)) return;
    if (UseInfrared == kOn) SendBoxCommand(0x73);  // "s": report the infrared state
    // The rest reads the infrared state after the query's pause, as the box may have answered.
    BoxThen([this, live, emptyLimit] {
      if (ManualBarrierFlag == kOn) return;
      const bool blocked = UseInfrared == kOn && VehicleInPosition == QLatin1String("0");
      if (ExitPending1 == kOn && live <= emptyLimit) {
        if (blocked) return;
        ExitPending1 = QStringLiteral("2");
        BoxClearLog(115);
        SendLogged(0x12, QStringLiteral("2#红灯亮 "));
        SendLogged(0x62, QStringLiteral("2#拦道器关1"));
      }
      if (ExitPending2 == kOn && live <= emptyLimit) {
        // Side 1's beams guard this exit too: box 2 reports its side only to the lamp.
        if (blocked) return;
        ExitPending2 = QStringLiteral("2");
        BoxClearLog(115);
        SendLogged(0x11, QStringLiteral("1#红灯亮 "));
        SendLogged(0x52, QStringLiteral("I#拦道器关6 "));
      }
    });
  });
}

void Tfwczyw::Timer5Timer() {
  RunBoxSequence([this] {
    if (UseBox1 != kOn) return;
    double live = 0, emptyLimit = 0;
    if (!ReadWeight(ui->Edit14->text(), &live, true) || !ReadWeight(BarrierDownWeight, &emptyLimit, false)) return;
    if (live > emptyLimit) return;
    if (UseInfrared == kOn && VehicleInPosition == QLatin1String("0")) return;
    if (!Trim(ui->db_biahao->currentText()).isEmpty()) return;
    BoxClearLog(115);
    const qint64 sinceLeft = SecondsSince(indicator_[0].LastOnScaleTime);
    if (CardWaiting1 == kOn || CardWaiting2 == kOn) return;
    if (sinceLeft >= 25) return;
    if (EntrySide == QLatin1String("2")) {
      SendLogged(0x52, QStringLiteral("I#拦道器关4 "));
      BoxPause(20);
      SendLogged(0x11, QStringLiteral("1#红灯亮4 "));
    }
    if (EntrySide == kOn) {
      SendLogged(0x62, QStringLiteral("2#拦道器关4"));
      BoxPause(20);
      SendLogged(0x12, QStringLiteral("2#红灯亮4"));
    }
  });
}

void Tfwczyw::Timer6Timer() {
  RunBoxSequence([this] {
    if (UseBox1 != kOn) return;
    if (UseInfrared == kOn && VehicleInPosition == QLatin1String("0")) return;
    double live = 0, start = 0;
    if (!ReadWeight(ui->Edit14->text(), &live, true) || !ReadWeight(StartWeight, &start, false)) return;
    const qint64 s1 = SecondsSince(CardTime1), s2 = SecondsSince(CardTime2);
    const qint64 c1 = SecondsSince(CardReadTime1), c2 = SecondsSince(CardReadTime2);
    // The time-out: empty (or no number) is two minutes, anything below 61 s one minute.
    double timeout = 0;
    QString t = Trim(BarrierTimeout);
    if (t.isEmpty() || !TryStrToFloat(t, timeout)) t = QStringLiteral("120");
    if (StrToFloatDef(t, 120) < 61) t = QStringLiteral("60");
    BarrierTimeout = t;
    timeout = StrToFloatDef(t, 120);
    if (live <= start) {
      if (CardWaiting1 == kOn && double(c1) < timeout) {
        BoxClearLog(115);
        SendLogged(0x51, QStringLiteral("I#拦道器开3t "));
        SendLogged(0x31, QStringLiteral("1#绿灯亮3t "));
      }
      if (CardWaiting2 == kOn && double(c2) < timeout) {
        BoxClearLog(115);
        SendLogged(0x32, QStringLiteral("2#绿灯亮3t"));
        SendLogged(0x61, QStringLiteral("2#拦道器开5t  "));
      }
      if (CardWaiting1 == kOn && double(s1) > timeout) {
        CardTime1 = Now();
        SendLogged(0x52, QStringLiteral("I#拦道器关3 "));
        SendLogged(0x11, QStringLiteral("1#红灯亮 "));
      }
      if (CardWaiting2 == kOn && double(s2) > timeout) {
        CardTime2 = Now();
        SendLogged(0x62, QStringLiteral("2#拦道器关5 "));
        SendLogged(0x12, QStringLiteral("2#红灯亮5"));
      }
    }
    if (live >= start && Trim(ui->db_biahao->currentText()).isEmpty() &&
        indicator_[0].AutoWeighState == QLatin1String("2")) {
      if (EntrySide == kOn) {
        BoxClearLog(115);
        SendLogged(0x61, QStringLiteral("2#拦道器开5  "));
        SendLogged(0x32, QStringLiteral("2#绿灯亮5 "));
      }
      if (EntrySide == QLatin1String("2")) {
        BoxClearLog(115);
        SendLogged(0x51, QStringLiteral("I#拦道器开5 "));
        SendLogged(0x31, QStringLiteral("I#绿灯亮5 "));
      }
    }
  });
}

// --- box replies ---

void Tfwczyw::Comm5ReceiveData(const QByteArray& chunk) {
  if (UseBox1 != kOn) return;
  const QString text = boxreply::Box1ReplyText(chunk);
  ClearLogAbove(ui->me_mx, 35);
  VehicleInPosition = boxreply::Box1ReportsBlocked(text) ? QStringLiteral("0") : QStringLiteral("1");
  PaintLamp(ui->db_by2, VehicleInPosition == kOn);
}

void Tfwczyw::Comm6ReceiveData(const QByteArray& chunk) {
  if (UseBox2 != kOn) return;
  const std::optional<bool> clear = boxreply::Box2ReportsClear(chunk);
  if (clear) VehicleInPosition2 = *clear ? QStringLiteral("1") : QStringLiteral("0");
  PaintLamp(ui->db_by3, VehicleInPosition2 == kOn);
}
