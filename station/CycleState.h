#pragma once
// The unattended cycle's state between the weighing screen's handlers, without the screen:
// which side a carded vehicle is expected from and since when, which exit waits to close,
// the infrared beams as the control boxes last reported them, whether a barrier button holds
// the box timer back, and the card last read. Each flag holds only the states the cycle tells
// apart.
#include <QString>

#include "platform/shell/Clock.h"

namespace czyw {

class CycleState {
 public:
  // What an exit waits for, by the side its vehicle entered from.
  enum class Exit {
    // Nothing since the screen opened.
    None,
    // A vehicle that entered at that side is on its way: once the platform is empty, the
    // exit's light turns red and its barrier comes down.
    Pending,
    // Nothing pending since the exit closed behind a vehicle or a barrier button was used.
    Done,
  };

  // A card was accepted at `side` (1 or 2) at `now`: a vehicle is expected from that side
  // only, and that side's entry barrier times out from now.
  void CardAccepted(int side, const SteadyTime& now) {
    (side == 1 ? CardWaiting1 : CardWaiting2) = true;
    (side == 1 ? CardWaiting2 : CardWaiting1) = false;
    (side == 1 ? CardTime1 : CardTime2) = now;
    (side == 1 ? CardReadTime1 : CardReadTime2) = now;
  }
  // The expected vehicle's weighing is stored: no card waits any more.
  void Weighed() { CardWaiting1 = CardWaiting2 = false; }
  // The box reported side 1's (or side 2's) beams blocked.
  bool Blocked(int side) const { return !(side == 2 ? VehicleInPosition2 : VehicleInPosition); }

  // The infrared beams of side 1 and side 2 are clear (as the boxes last reported; clear
  // until a box says otherwise).
  bool VehicleInPosition = true, VehicleInPosition2 = true;
  Exit ExitPending1 = Exit::None, ExitPending2 = Exit::None;
  // A carded vehicle is expected from that side.
  bool CardWaiting1 = false, CardWaiting2 = false;
  // The start of that side's entry-barrier time-out: the card read, then each timed closing
  // (on the steady clock: a wall clock set forward or back expires nothing).
  SteadyTime CardTime1, CardTime2;
  // That side's last card read.
  SteadyTime CardReadTime1, CardReadTime2;
  // Set by a barrier button: the box timer leaves lights and barriers alone until an
  // indicator reads more than the start weight, which clears it.
  bool ManualBarrierFlag = false;
  // The card last read (accepted or not) and its plan's vehicle.
  QString CardNo, CardVehicleNo;
  // The side whose entry stands open for a vehicle whose weighing can never be stored, to
  // back off the scale the way it came (0: none); it closes once the scale is empty.
  int BackOffSide = 0;
};

}  // namespace czyw
