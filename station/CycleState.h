#pragma once
// The unattended lane's state between the weighing screen's handlers, without the screen.
// Each side of the lane is one value, the passage of the vehicle that enters from that side
// (its card, its weighing, its exit or its way back), changed only by the transitions below,
// one for each event; what a passage allows is the table kAllows. Beside the two sides: the
// infrared beams as the control boxes last reported them, whether a barrier button holds the
// box timer back, the card last read, and the times the entries' time-outs count from.
//
//   passage     card waits  Timer6 keeps /     Timer4 closes,   lane busy   ExitPending
//               (weighs)    closes the entry   once empty                   (its code)
//   Idle        no          no                 nothing          no          "0"
//   Closed      no          no                 nothing          no          "2"
//   Expected    yes         yes                nothing          no          "0"
//   Weighing    yes         no                 nothing          yes         "0"
//   ExitOpen    no          no                 the exit         yes         "1"
//   BackingOff  no          no                 the entry        yes         "0"
//
// Events and what they do to the sides (s the side, o the other one):
//   card taken at s             s: Expected (whatever it was); o: Expected -> Idle
//   fill failed at s            s: Expected -> Idle
//   weight taken (entry s)      s: Expected -> Weighing, its pass Taken
//   save stored (entry s)       s: Weighing -> ExitOpen; o: Expected -> Idle (the exit rises)
//   given up / refused (s)      s -> BackingOff, or Idle when it cannot back off
//   Timer4, the platform empty  ExitOpen -> Closed (the exit down), BackingOff -> Closed (the entry down)
//   raise button at s           s: Idle/Closed/ExitOpen -> ExitOpen; for s = 1, o the same -> Closed
//   lower button at s           s: Idle/Closed/ExitOpen/BackingOff -> Closed
//   screen created              both Idle
//   screen shown                Closed/ExitOpen/BackingOff -> Idle
//   screen closing              Expected/Weighing -> Idle; ExitOpen/BackingOff -> Closed
// A button never rewrites a passage under way (Expected, Weighing, BackingOff) other than
// the lowering of an entry opened to back off. Any other event that meets a passage the table
// does not move it from is refused: the passage stays, and the refusal goes to the error log
// (through the hook the cycle sets), never made silently.
//
// A weighing under way is its indicator's Pass, the one record of it: what it took (and its
// ticket number, its identity), the side it entered from and the stage of its save. A side is
// Weighing exactly while indicator 1's pass from that side is under way: the pass's events
// move both at once, and nothing else enters or leaves Weighing. Indicator 2 weighs without a
// side: its pass moves no passage.
//
//   pass stage    event -> next stage
//   None          weight taken -> Taken
//   Taken         save started -> Saving; screen closing -> None (not saved)
//   Saving        stored -> None; failed -> RetryWaiting; refused -> None;
//                 screen closing -> taken out of the lane, its end only logged
//   RetryWaiting  save started -> Saving; found stored -> None; given up -> None;
//                 screen closing -> None
// A pass event the stage does not allow is refused and logged like a passage's.
#include <QString>
#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>

#include "platform/shell/Clock.h"
#include "station/WeighingSession.h"

namespace czyw {

class CycleState {
 public:
  // The passage of the vehicle entering from one side.
  enum class Passage {
    // Nothing since the screen opened.
    Idle,
    // The last passage's exit closed behind it, or a barrier button was used.
    Closed,
    // A card was taken at this side: its vehicle is expected, the entry open until its time-out.
    Expected,
    // Its weight is taken: the entry is down, the save under way or waiting to be tried again.
    Weighing,
    // Its weighing is stored (or a raise button): the exit stands open until the platform is
    // empty.
    ExitOpen,
    // Its weighing can never be stored: the entry stands open for it to back off.
    BackingOff,
  };
  // What a passage allows; the table above in code.
  struct Allows {
    // A card waits at this side: its vehicle is weighed (CardWaiting1/2).
    bool cardWaits;
    // Timer6 keeps the entry open for the vehicle, then closes it on its time-out.
    bool entryTimesOut;
    // The lane is not ready for another card.
    bool laneBusy;
  };
  static Allows AllowsOf(Passage p) {
    switch (p) {
      case Passage::Idle:
      case Passage::Closed:
        return {false, false, false};
      case Passage::Expected:
        return {true, true, false};
      case Passage::Weighing:
        return {true, false, true};
      case Passage::ExitOpen:
      case Passage::BackingOff:
        return {false, false, true};
    }
    return {false, false, false};
  }

  // The weighing an indicator's vehicle is in, from its take to its save's end. A save's end
  // is matched to its own pass by the pass's serial number: nothing else judges a save while
  // it is under way.
  struct Pass {
    enum class Stage {
      // No weighing of this indicator waits for its save.
      None,
      // The weight is taken; the save starts once the entry's bytes are sent.
      Taken,
      // The save is under way (its end not yet reported).
      Saving,
      // The save did not store the weighing: tried again every few seconds.
      RetryWaiting,
    };
    Stage stage = Stage::None;
    quint64 serial = 0;
    // The side its vehicle entered from (0: none, or indicator 2's pass, which has no side).
    int entry = 0;
    // The run of readings the weight was taken from, and the vehicle on the screen then.
    quint64 run = 0;
    QString vehicle;
    // A save of this pass failed before: the one under way is a retry.
    bool retry = false;
    // What the pass took, fixed at the take: every attempt writes exactly this. Its ticket
    // number is its identity; mayBeStored once an attempt lost its answer.
    std::shared_ptr<WeighingSession::TakenWeighing> taken;
    // The log said that the pass waits for the database to tell whether it is stored.
    bool unknownTold = false;
  };
  static const char* Name(Pass::Stage stage) {
    switch (stage) {
      case Pass::Stage::None: return "None";
      case Pass::Stage::Taken: return "Taken";
      case Pass::Stage::Saving: return "Saving";
      case Pass::Stage::RetryWaiting: return "RetryWaiting";
    }
    return "?";
  }

  // What an exit waits for, by the side its vehicle entered from (ExitPending1/2).
  enum class Exit {
    // Nothing since the screen opened, or no exit of this side's passage yet.
    None,
    // A vehicle that entered at that side is on its way: once the platform is empty, the
    // exit's light turns red and its barrier comes down.
    Pending,
    // Nothing pending since the exit closed behind a vehicle or a barrier button was used.
    Done,
  };

  Passage Side(int side) const { return side_[Index(side)]; }
  bool CardWaiting(int side) const { return AllowsOf(Side(side)).cardWaits; }
  Exit ExitPending(int side) const {
    switch (Side(side)) {
      case Passage::ExitOpen:
        return Exit::Pending;
      case Passage::Closed:
        return Exit::Done;
      default:
        return Exit::None;
    }
  }
  // The side whose entry stands open for a vehicle backing off (0: none).
  int BackOffSide() const {
    for (int side = 1; side <= 2; ++side)
      if (Side(side) == Passage::BackingOff) return side;
    return 0;
  }

  // --- the transitions ---
  // A card was taken at `side` (1 or 2) at `now`: a vehicle is expected from that side only,
  // and that side's entry barrier times out from now. Not while a passage is under way there.
  bool CardAccepted(int side, const SteadyTime& now) {
    const Passage p = Side(side);
    if (p == Passage::Weighing || p == Passage::ExitOpen || p == Passage::BackingOff)
      return Refuse("card taken", side);
    side_[Index(side)] = Passage::Expected;
    if (Side(3 - side) == Passage::Expected) side_[Index(3 - side)] = Passage::Idle;
    (side == 1 ? CardTime1 : CardTime2) = now;
    (side == 1 ? CardReadTime1 : CardReadTime2) = now;
    return true;
  }
  // The card's weighing could not come onto the screen: its vehicle is not let on.
  bool CardNotFilled(int side) { return Leave("card not filled", side, Passage::Expected, Passage::Idle); }

  // --- the passes ---
  const Pass& PassOf(int indicator) const { return pass_[Index(indicator)]; }
  // A pass of either indicator is under way, or waits for its retry.
  bool AnyPass() const { return PassOf(1).stage != Pass::Stage::None || PassOf(2).stage != Pass::Stage::None; }
  bool AnyRetryWaiting() const {
    return PassOf(1).stage == Pass::Stage::RetryWaiting || PassOf(2).stage == Pass::Stage::RetryWaiting;
  }
  // The weight is taken: the indicator's pass begins with what it took, and for indicator 1
  // the vehicle expected from `entry` (0: none) is weighing. Its serial; 0 when refused (a
  // pass of the indicator under way, or no vehicle expected from that side).
  quint64 WeightTaken(int indicator, int entry, quint64 run, const QString& vehicle,
                      std::shared_ptr<WeighingSession::TakenWeighing> taken) {
    const bool lane = indicator == 1 && entry != 0;
    if (PassOf(indicator).stage != Pass::Stage::None) {
      RefusePass("weight taken", indicator);
      return 0;
    }
    if (lane && Side(entry) != Passage::Expected) {
      Refuse("weight taken", entry);
      return 0;
    }
    Pass& pass = pass_[Index(indicator)];
    pass = Pass();
    pass.stage = Pass::Stage::Taken;
    pass.serial = ++passSerial_;
    pass.entry = indicator == 1 ? entry : 0;
    pass.run = run;
    pass.vehicle = vehicle;
    pass.taken = std::move(taken);
    if (lane) side_[Index(entry)] = Passage::Weighing;
    return pass.serial;
  }
  // The pass's save starts (the first or a retry). False when `serial` is not the pass under
  // way (it ended meanwhile: nothing of it is this pass's) or its stage allows no save.
  bool SaveStarted(int indicator, quint64 serial) {
    const Pass& pass = PassOf(indicator);
    if (pass.serial != serial || pass.stage == Pass::Stage::None) return false;
    return MovePass("save started", indicator, {Pass::Stage::Taken, Pass::Stage::RetryWaiting}, Pass::Stage::Saving);
  }
  // The save under way did not store the weighing: it waits for its retry. `first`: this was
  // the pass's first failure.
  bool SaveFailed(int indicator, bool* first) {
    if (!MovePass("save failed", indicator, {Pass::Stage::Saving}, Pass::Stage::RetryWaiting)) return false;
    Pass& pass = pass_[Index(indicator)];
    *first = !pass.retry;
    pass.retry = true;
    return true;
  }
  // A pass waiting to learn whether it was stored has said so in the log.
  void UnknownTold(int indicator) { pass_[Index(indicator)].unknownTold = true; }
  // The pass is stored (by its save, or found by its look-up): it ends; indicator 1's exit
  // rises, no card waits any more.
  bool Stored(int indicator) {
    const int entry = PassOf(indicator).entry;
    if (!MovePass("stored", indicator, {Pass::Stage::Saving, Pass::Stage::RetryWaiting}, Pass::Stage::None)) return false;
    pass_[Index(indicator)] = Pass();
    if (indicator != 1) return true;
    EndCardWaits();
    if (entry != 0) side_[Index(entry)] = Passage::ExitOpen;
    return true;
  }
  // The pass will never be stored (refused, or its retry given up): it ends; for indicator 1
  // no card waits any more, and its entry opens for the vehicle to back off (backOff) or
  // nothing is left open for it.
  bool PassUnweighed(int indicator, bool backOff) {
    const int entry = PassOf(indicator).entry;
    if (!MovePass("unweighed", indicator, {Pass::Stage::Saving, Pass::Stage::RetryWaiting}, Pass::Stage::None))
      return false;
    pass_[Index(indicator)] = Pass();
    if (indicator != 1) return true;
    EndCardWaits();
    if (entry != 0 && backOff) side_[Index(entry)] = Passage::BackingOff;
    return true;
  }
  // The screen closes: the pass ends unsaved (taken, or waiting for its retry) or, its save
  // under way, leaves the lane (returned: its end is only logged). Its passage is the
  // closing's (ScreenClosing).
  Pass PassClosed(int indicator) {
    Pass pass = PassOf(indicator);
    pass_[Index(indicator)] = Pass();
    return pass;
  }
  // The exit raised after a weighing (whatever the buttons did before); never over a card
  // expected or a vehicle backing off at that side.
  bool ExitRaised(int entry) {
    const Passage p = Side(entry);
    if (p == Passage::Expected || p == Passage::BackingOff) return Refuse("exit raised", entry);
    side_[Index(entry)] = Passage::ExitOpen;
    return true;
  }
  // Timer4 closed what stood open behind a vehicle that left (the exit) or backed off (the
  // entry).
  bool ClosedBehind(int side) {
    if (Side(side) != Passage::ExitOpen && Side(side) != Passage::BackingOff) return Refuse("closed behind", side);
    side_[Index(side)] = Passage::Closed;
    return true;
  }
  // The barrier buttons (when they set state): a passage under way keeps its state.
  void RaiseButton(int side) {
    Free(side, Passage::ExitOpen);
    if (side == 1) Free(2, Passage::Closed);
  }
  void LowerButton(int side) {
    if (Side(side) == Passage::BackingOff) side_[Index(side)] = Passage::Closed;
    Free(side, Passage::Closed);
  }
  void ScreenCreated() {
    side_[0] = side_[1] = Passage::Idle;
    pass_[0] = pass_[1] = Pass();
  }
  void ScreenShown() {
    for (Passage& p : side_)
      if (p == Passage::Closed || p == Passage::ExitOpen || p == Passage::BackingOff) p = Passage::Idle;
  }
  // Nothing the screen opened stays open for a vehicle nobody watches any more; its passes
  // have been closed (PassClosed) before.
  void ScreenClosing() {
    for (Passage& p : side_) {
      if (p == Passage::Expected || p == Passage::Weighing) p = Passage::Idle;
      if (p == Passage::ExitOpen || p == Passage::BackingOff) p = Passage::Closed;
    }
  }
  // A barrier a closing screen could not lower (a vehicle may have stood under it): it stands
  // up until a box timer of a screen finds the scale empty and lowers it. A screen opened
  // later lets no card on while one stands.
  bool LeftUp(int side) const { return leftUp_[Index(side)]; }
  void SetLeftUp(int side, bool up) { leftUp_[Index(side)] = up; }
  // A side's passage as a test arranges it (the program moves passages only by the events;
  // Weighing only with its pass, never through this).
  void SetPassage(int side, Passage p) { side_[Index(side)] = p; }
  // Where a refused event is said (the cycle's error log); none: it is only refused.
  void SetRefusalLog(std::function<void(const QString& line)> log) { refusalLog_ = std::move(log); }
  static const char* Name(Passage p) {
    switch (p) {
      case Passage::Idle: return "Idle";
      case Passage::Closed: return "Closed";
      case Passage::Expected: return "Expected";
      case Passage::Weighing: return "Weighing";
      case Passage::ExitOpen: return "ExitOpen";
      case Passage::BackingOff: return "BackingOff";
    }
    return "?";
  }

  // The box reported side 1's (or side 2's) beams blocked.
  bool Blocked(int side) const { return !(side == 2 ? VehicleInPosition2 : VehicleInPosition); }

  // The infrared beams of side 1 and side 2 are clear (as the boxes last reported; clear
  // until a box says otherwise).
  bool VehicleInPosition = true, VehicleInPosition2 = true;
  // The start of that side's entry-barrier time-out: the card read, then each timed closing
  // (on the steady clock: a wall clock set forward or back expires nothing).
  SteadyTime CardTime1, CardTime2;
  // That side's last card read.
  SteadyTime CardReadTime1, CardReadTime2;
  // Set by a barrier button: the box timer leaves lights and barriers alone until an
  // indicator reads more than the start weight, which clears it. The lane's, not a side's.
  bool ManualBarrierFlag = false;
  // The card last read (accepted or not) and its plan's vehicle.
  QString CardNo, CardVehicleNo;

 private:
  static int Index(int side) { return side == 2 ? 1 : 0; }
  // No card waits any more, at either side.
  void EndCardWaits() {
    for (int side = 1; side <= 2; ++side)
      if (CardWaiting(side)) side_[Index(side)] = Passage::Idle;
  }
  bool Leave(const char* event, int side, Passage from, Passage to) {
    if (Side(side) != from) return Refuse(event, side);
    side_[Index(side)] = to;
    return true;
  }
  bool Refuse(const char* event, int side) {
    if (refusalLog_)
      refusalLog_(QStringLiteral("车道状态：%1号侧的通行状态 %2 不接受事件“%3”，状态未改变")
                      .arg(side)
                      .arg(QLatin1String(Name(Side(side))), QLatin1String(event)));
    return false;
  }
  bool MovePass(const char* event, int indicator, std::initializer_list<Pass::Stage> from, Pass::Stage to) {
    Pass& pass = pass_[Index(indicator)];
    for (Pass::Stage stage : from)
      if (pass.stage == stage) {
        pass.stage = to;
        return true;
      }
    return RefusePass(event, indicator);
  }
  bool RefusePass(const char* event, int indicator) {
    if (refusalLog_)
      refusalLog_(QStringLiteral("车道状态：%1号仪表的称重阶段 %2 不接受事件“%3”，状态未改变")
                      .arg(indicator)
                      .arg(QLatin1String(Name(PassOf(indicator).stage)), QLatin1String(event)));
    return false;
  }
  // A side with no passage under way takes `to`.
  void Free(int side, Passage to) {
    const Passage p = Side(side);
    if (p == Passage::Idle || p == Passage::Closed || p == Passage::ExitOpen) side_[Index(side)] = to;
  }
  Passage side_[2] = {Passage::Idle, Passage::Idle};
  // Each indicator's pass; serials count on across screens, so a closed screen's save never
  // matches a later pass.
  Pass pass_[2];
  quint64 passSerial_ = 0;
  bool leftUp_[2] = {false, false};
  std::function<void(const QString& line)> refusalLog_;
};

}  // namespace czyw
