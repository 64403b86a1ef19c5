#pragma once
// The devices' state that outlives the weighing screen: the unattended cycle's cards, exits,
// beams and barrier-button hold, and each indicator's frames, readings and unattended
// weighing with its times (indicator 2's pause after its own weighing goes on across a
// reopen). One for the station; the screen and its cycle work on it, and the screen's
// creation and showing set what they always set.
#include "station/CycleState.h"
#include "station/IndicatorChannel.h"

namespace czyw {

struct StationDevices {
  CycleState cycle;
  IndicatorChannel indicator[2];
};
StationDevices& Devices();

// Every station state back to its starting value (tests).
void ResetStationState();

}  // namespace czyw
