#pragma once
// The unattended cycle's state between the weighing screen's handlers, without the screen:
// which side a carded vehicle is expected from and since when, which exit waits to close,
// the infrared beams as the control boxes last reported them, whether a barrier button holds
// the box timer back, and the card last read. The flags are texts, as the station has always
// kept them.
#include <QDateTime>
#include <QString>

namespace czyw {

class CycleState {
 public:
  // A card was accepted at `side` (1 or 2) at `now`: a vehicle is expected from that side
  // only, and that side's entry barrier times out from now.
  void CardAccepted(int side, const QDateTime& now) {
    (side == 1 ? CardWaiting1 : CardWaiting2) = QStringLiteral("1");
    (side == 1 ? CardWaiting2 : CardWaiting1) = QStringLiteral("0");
    (side == 1 ? CardTime1 : CardTime2) = now;
    (side == 1 ? CardReadTime1 : CardReadTime2) = now;
  }
  // The expected vehicle's weighing is stored: no card waits any more.
  void Weighed() { CardWaiting1 = CardWaiting2 = QStringLiteral("0"); }
  // The box reported side 1's (or side 2's) beams blocked.
  bool Blocked(int side) const { return (side == 2 ? VehicleInPosition2 : VehicleInPosition) == QLatin1String("0"); }

  // The infrared beams of side 1 and side 2: "1" clear, "0" blocked.
  QString VehicleInPosition, VehicleInPosition2;
  // "1": a vehicle that entered at that side is on its way; once the platform is empty, the
  // exit's light turns red and its barrier comes down. "2" (or "0"): nothing pending.
  QString ExitPending1, ExitPending2;
  // "1": a carded vehicle is expected from that side.
  QString CardWaiting1, CardWaiting2;
  // The start of that side's entry-barrier time-out: the card read, then each timed closing.
  QDateTime CardTime1, CardTime2;
  // That side's last card read.
  QDateTime CardReadTime1, CardReadTime2;
  // "1" after a barrier button: the box timer leaves lights and barriers alone until an
  // indicator reads more than the start weight ("2").
  QString ManualBarrierFlag;
  // The card last read (accepted or not) and its plan's vehicle.
  QString CardNo, CardVehicleNo;
};

}  // namespace czyw
