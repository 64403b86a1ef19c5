#include "platform/capture/CaptureCard.h"

namespace {
NoCaptureDevice g_noDevice;
CaptureCard* g_card = nullptr;
}  // namespace

CaptureCard& StationCaptureCard() { return g_card ? *g_card : g_noDevice; }

void SetStationCaptureCard(CaptureCard* card) { g_card = card; }
