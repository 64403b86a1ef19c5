#include "station/BoxSequencer.h"

namespace czyw {

// --- one sequence at a time ---

void BoxSequencer::Run(const std::function<void()>& sequence) {
  // Called by the sequence being decided: part of it.
  if (deciding_) {
    sequence();
    return;
  }
  queue_.append(sequence);
  if (!busy_) StartSequences();
}

void BoxSequencer::Abandon() {
  deciding_ = false;
  steps_.clear();
  busy_ = false;
  if (!queue_.isEmpty()) port_.after(0, [this] {
      if (!busy_) StartSequences();
    });
}

void BoxSequencer::StartSequences() {
  while (!queue_.isEmpty()) {
    busy_ = true;
    const std::function<void()> next = queue_.takeFirst();
    steps_.clear();
    insert_ = 0;
    deciding_ = true;
    try {
      next();
    } catch (...) {
      // Nothing of it is sent; the error is the caller's to report.
      Abandon();
      throw;
    }
    deciding_ = false;
    if (RunSteps()) return;  // a pause: the timer goes on
  }
  busy_ = false;
}

bool BoxSequencer::RunSteps() {
  while (!steps_.isEmpty()) {
    const std::function<int()> step = steps_.takeFirst();
    // Steps that a step adds run right after it, in order.
    insert_ = 0;
    deciding_ = true;
    int pause = 0;
    try {
      pause = step();
    } catch (...) {
      Abandon();
      throw;
    }
    deciding_ = false;
    if (pause > 0) {
      port_.after(pause, [this] {
        if (!RunSteps()) StartSequences();
      });
      return true;
    }
  }
  return false;
}

void BoxSequencer::AddStep(std::function<int()> step) {
  if (!deciding_) {
    // Outside any sequence: a sequence of its own.
    Run([this, step] { AddStep(step); });
    return;
  }
  steps_.insert(insert_++, std::move(step));
}

void BoxSequencer::Wait(int ms) {
  AddStep([ms] { return ms; });
}

void BoxSequencer::Then(std::function<void()> step) {
  AddStep([step] {
    step();
    return 0;
  });
}

void BoxSequencer::AfterSent(std::function<void()> then) {
  Then([this, then] { port_.after(0, then); });
}

void BoxSequencer::ClearLog(int lines) {
  Then([this, lines] { port_.clearLogAbove(lines); });
}

namespace {
// The side and the state a barrier or light command leaves: barrier up, light green.
struct CommandEffect {
  int side = 0;  // 0: neither a barrier nor a light
  bool barrier = false, upOrGreen = false;
};
CommandEffect EffectOf(unsigned char command) {
  switch (command) {
    case kBarrier1Up:
    case kBarrier1Down:
      return {1, true, command == kBarrier1Up};
    case kBarrier2Up:
    case kBarrier2Down:
      return {2, true, command == kBarrier2Up};
    case kLight1Green:
    case kLight1Red:
      return {1, false, command == kLight1Green};
    case kLight2Green:
    case kLight2Red:
      return {2, false, command == kLight2Green};
    default:
      return {};
  }
}
}  // namespace

void BoxSequencer::SendBoxCommand(unsigned char command) {
  const CommandEffect effect = EffectOf(command);
  if (effect.side != 0) (effect.barrier ? barrierUp_ : lightGreen_)[effect.side - 1] = effect.upOrGreen;
  AddStep([this, command, effect] {
    commandByte_ = command;
    const bool sent = port_.write(commandByte_);
    // What the box was last sent: a byte dropped (the port closed) changes nothing there.
    if (sent && effect.side != 0) (effect.barrier ? sentBarrierUp_ : sentLightGreen_)[effect.side - 1] = effect.upOrGreen;
    return sent ? 20 : 0;
  });
}

QList<int> BoxSequencer::CloseLaneNow(Scale scale, QList<int>* leftUp) {
  queue_.clear();
  steps_.clear();
  busy_ = false;
  deciding_ = false;
  QList<int> closed;
  for (int side = 1; side <= 2; ++side) {
    // Up or green as decided, or as last sent: a light whose red was still queued behind its
    // barrier's byte is green at the box.
    const int i = side - 1;
    if (!barrierUp_[i] && !lightGreen_[i] && !sentBarrierUp_[i] && !sentLightGreen_[i]) continue;
    // A barrier decided up but not yet sent is still down: nothing can stand under it.
    if (scale == Scale::Loaded && sentBarrierUp_[i]) {
      if (leftUp) *leftUp << side;
      continue;
    }
    closed << side;
    // Over a loaded scale a barrier that is down is not sent down again: only its light.
    const bool lower = scale == Scale::Empty || sentBarrierUp_[i];
    for (unsigned char command : {side == 1 ? kLight1Red : kLight2Red, side == 1 ? kBarrier1Down : kBarrier2Down}) {
      if (!lower && (command == kBarrier1Down || command == kBarrier2Down)) continue;
      commandByte_ = command;
      if (port_.write(command) && port_.hold) port_.hold(20);
    }
    port_.log(side == 1 ? QStringLiteral("关闭窗口1#红灯亮 I#拦道器关") : QStringLiteral("关闭窗口2#红灯亮 2#拦道器关"));
    barrierUp_[i] = lightGreen_[i] = sentBarrierUp_[i] = sentLightGreen_[i] = false;
  }
  return closed;
}

void BoxSequencer::SendLogged(unsigned char command, const QString& line) {
  SendBoxCommand(command);
  Then([this, line] { port_.log(line); });
}

// --- the barrier buttons ---

void BoxSequencer::RaiseBarrierByButton(int side) {
  ClearLog(15);
  if (side == 1) {
    SendLogged(kLight1Green, QStringLiteral("I#绿灯亮 "));
    Wait(300);
    SendLogged(kBarrier1Up, QStringLiteral("I#拦道器开 "));
  } else {
    SendLogged(kLight2Green, QStringLiteral("2#绿灯亮 "));
    Wait(200);
    SendLogged(kBarrier2Up, QStringLiteral("2#拦道器开 "));
    Wait(200);
  }
}

void BoxSequencer::LowerBarrierByButton(int side) {
  ClearLog(15);
  if (side == 1) {
    SendLogged(kLight1Red, QStringLiteral("1#红灯亮 "));
    Wait(200);
    SendLogged(kBarrier1Down, QStringLiteral("I#拦道器关 "));
  } else {
    SendLogged(kLight2Red, QStringLiteral("2#红灯亮 "));
    Wait(100);
    SendLogged(kBarrier2Down, QStringLiteral("2#拦道器关 "));
  }
  Wait(200);
}

// --- the unattended cycle ---

// Every barrier goes with its light: a barrier that closes leaves its light red, and a
// barrier the cycle opens for a vehicle (the exit after its save, the entry to back off, the
// exit kept open while it is on the scale) opens only after its light turned green, so no
// vehicle is let through under red (after a save that failed first, the exit light is red).
// The one exception is the keep-open of side 1's entry, which sends its barrier before its
// light, as the box timer always has: it repeats what the card's raise opened under green.

void BoxSequencer::LowerEntryBarrier(int entrySide) {
  if (entrySide == 1) {
    SendLogged(kBarrier1Down, QStringLiteral("I#拦道器关6 "));
    SendLogged(kLight1Red, QStringLiteral("1#红灯亮6 "));
  } else {
    ClearLog(115);
    SendLogged(kBarrier2Down, QStringLiteral("2#拦道器关6 "));
    SendLogged(kLight2Red, QStringLiteral("2#红灯亮6 "));
  }
}

void BoxSequencer::RaiseExitBarrier(int entrySide) {
  ClearLog(15);
  if (entrySide == 1) {
    SendLogged(kLight2Green, QStringLiteral("下车处理2#绿灯亮 "));
    SendLogged(kBarrier2Up, QStringLiteral("下车处理2#拦道器开 "));
  } else {
    SendLogged(kLight1Green, QStringLiteral("下车处理I#绿灯亮"));
    SendLogged(kBarrier1Up, QStringLiteral("下车处理I#拦道器开"));
  }
}

void BoxSequencer::KeepExitClosed(int entrySide) {
  ClearLog(15);
  if (entrySide == 1)
    SendLogged(kLight2Red, QStringLiteral("保存失败2#红灯亮 "));
  else
    SendLogged(kLight1Red, QStringLiteral("保存失败1#红灯亮 "));
}

void BoxSequencer::AskInfrared() { SendBoxCommand(kReportInfrared); }

void BoxSequencer::CloseExitBehind(int entrySide) {
  ClearLog(115);
  if (entrySide == 1) {
    SendLogged(kLight2Red, QStringLiteral("2#红灯亮 "));
    SendLogged(kBarrier2Down, QStringLiteral("2#拦道器关1"));
  } else {
    SendLogged(kLight1Red, QStringLiteral("1#红灯亮 "));
    SendLogged(kBarrier1Down, QStringLiteral("I#拦道器关6 "));
  }
}

void BoxSequencer::CloseExitAfterLeaving(int entrySide) {
  if (entrySide == 1) {
    SendLogged(kBarrier2Down, QStringLiteral("2#拦道器关4"));
    Wait(20);
    SendLogged(kLight2Red, QStringLiteral("2#红灯亮4"));
  } else {
    SendLogged(kBarrier1Down, QStringLiteral("I#拦道器关4 "));
    Wait(20);
    SendLogged(kLight1Red, QStringLiteral("1#红灯亮4 "));
  }
}

void BoxSequencer::KeepEntryOpen(int side) {
  ClearLog(115);
  if (side == 1) {
    SendLogged(kBarrier1Up, QStringLiteral("I#拦道器开3t "));
    SendLogged(kLight1Green, QStringLiteral("1#绿灯亮3t "));
  } else {
    SendLogged(kLight2Green, QStringLiteral("2#绿灯亮3t"));
    SendLogged(kBarrier2Up, QStringLiteral("2#拦道器开5t  "));
  }
}

void BoxSequencer::CloseEntryAfterTimeout(int side) {
  if (side == 1) {
    SendLogged(kBarrier1Down, QStringLiteral("I#拦道器关3 "));
    SendLogged(kLight1Red, QStringLiteral("1#红灯亮 "));
  } else {
    SendLogged(kBarrier2Down, QStringLiteral("2#拦道器关5 "));
    SendLogged(kLight2Red, QStringLiteral("2#红灯亮5"));
  }
}

void BoxSequencer::KeepExitOpen(int entrySide) {
  ClearLog(115);
  if (entrySide == 1) {
    SendLogged(kLight2Green, QStringLiteral("2#绿灯亮5 "));
    SendLogged(kBarrier2Up, QStringLiteral("2#拦道器开5  "));
  } else {
    SendLogged(kLight1Green, QStringLiteral("I#绿灯亮5 "));
    SendLogged(kBarrier1Up, QStringLiteral("I#拦道器开5 "));
  }
}

void BoxSequencer::OpenEntryToBackOff(int entrySide) {
  ClearLog(15);
  if (entrySide == 1) {
    SendLogged(kLight1Green, QStringLiteral("退车I#绿灯亮 "));
    SendLogged(kBarrier1Up, QStringLiteral("退车I#拦道器开 "));
  } else {
    SendLogged(kLight2Green, QStringLiteral("退车2#绿灯亮 "));
    SendLogged(kBarrier2Up, QStringLiteral("退车2#拦道器开 "));
  }
}

void BoxSequencer::CloseEntryAfterBackOff(int entrySide) {
  ClearLog(115);
  if (entrySide == 1) {
    SendLogged(kLight1Red, QStringLiteral("退车后1#红灯亮 "));
    SendLogged(kBarrier1Down, QStringLiteral("退车后I#拦道器关 "));
  } else {
    SendLogged(kLight2Red, QStringLiteral("退车后2#红灯亮 "));
    SendLogged(kBarrier2Down, QStringLiteral("退车后2#拦道器关 "));
  }
}

}  // namespace czyw
