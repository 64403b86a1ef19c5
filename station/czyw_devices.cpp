// The weighing screen's devices: indicators, the unattended weighing and the control boxes.
#include "station/czyw.h"

void Tfwczyw::OpenDevicePorts() {}
void Tfwczyw::Comm1ReceiveData(const QByteArray&) {}
void Tfwczyw::Comm2ReceiveData(const QByteArray&) {}
void Tfwczyw::CheckWeightStable(const QString&) {}
void Tfwczyw::AutoWeighCycle(double) {}
void Tfwczyw::LowerEntryBarrier() {}
void Tfwczyw::RaiseExitBarrier() {}
void Tfwczyw::SendBoxCommand(unsigned char) {}
