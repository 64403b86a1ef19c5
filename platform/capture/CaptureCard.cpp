#include "platform/capture/CaptureCard.h"

#include <QCoreApplication>

#include "platform/capture/CameraCaptureCard.h"

namespace {
NoCaptureDevice g_noDevice;
CaptureCard* g_card = nullptr;

// The machine's cameras, or null without any. Looked for at the first use only: a station
// (or a test) that never captures never starts the multimedia back end.
CaptureCard* MachineCameras() {
  // It lives to the end of the program: its cameras may still be writing a picture.
  static CaptureCard* const cameras = []() -> CaptureCard* {
    auto* card = new CameraCaptureCard();
    if (!card->HasDevice()) {
      delete card;
      return nullptr;
    }
    // No camera may still run while the application object goes away.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [card] { card->StopAll(); });
    return card;
  }();
  return cameras;
}
}  // namespace

CaptureCard& StationCaptureCard() {
  if (g_card) return *g_card;
  CaptureCard* cameras = MachineCameras();
  return cameras ? *cameras : g_noDevice;
}

void SetStationCaptureCard(CaptureCard* card) { g_card = card; }
