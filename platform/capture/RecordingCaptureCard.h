#pragma once
// A capture card for tests: records every picture asked for and answers with `result`.
// It writes no file.
#include <QList>
#include <QString>

#include "platform/capture/CaptureCard.h"

class RecordingCaptureCard : public CaptureCard {
 public:
  struct Call {
    int channel;
    QString path;
  };
  // Puts itself in place of the station's card while it lives.
  RecordingCaptureCard() { SetStationCaptureCard(this); }
  ~RecordingCaptureCard() override { SetStationCaptureCard(nullptr); }
  RecordingCaptureCard(const RecordingCaptureCard&) = delete;
  RecordingCaptureCard& operator=(const RecordingCaptureCard&) = delete;

  bool HasDevice() const override { return true; }
  bool CapturePicture(int channel, const QString& path) override {
    calls << Call{channel, path};
    return result;
  }

  QList<Call> calls;
  bool result = true;
};
