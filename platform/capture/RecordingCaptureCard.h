#pragma once
// A capture card for tests: records every picture and every video window asked for and
// answers with `result`. It writes no file and shows no video.
#include <QList>
#include <QMap>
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
  bool ConnectVideo(int channel, QWidget* window) override {
    connects << channel;
    if (result) video[channel] = window;
    return result;
  }
  void DisconnectVideo(int channel) override {
    disconnects << channel;
    video.remove(channel);
  }
  bool VideoConnected(int channel) const override { return video.contains(channel); }

  QList<Call> calls;
  QList<int> connects, disconnects;  // channels in the order asked
  QMap<int, QWidget*> video;         // the windows that show live video, by channel
  bool result = true;
};
