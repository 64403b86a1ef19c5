#pragma once
// The station's cameras: live video of each channel in a window of the weighing screen, and
// one JPEG still per channel when a weighing has been stored. Channel n is the n-th video
// input device of the machine. A station without cameras has "no device": no video, no
// pictures, no message. Tests put a recording card in its place.
#include <QString>

class QWidget;

class CaptureCard {
 public:
  virtual ~CaptureCard() = default;
  // Whether a camera is there to capture from.
  virtual bool HasDevice() const = 0;
  // Writes one JPEG still of the channel (0 to 3) to path, which must lie in the program's
  // photo/ folder. A channel without live video is started for the picture and writes it
  // once its picture has settled, after this returns. False when no picture will be written
  // (no camera on the channel, a path outside photo/).
  virtual bool CapturePicture(int channel, const QString& path) = 0;
  // Shows the channel's live picture filling window. False when nothing is shown.
  virtual bool ConnectVideo(int channel, QWidget* window) = 0;
  // Stops the channel's live picture; harmless when it shows none.
  virtual void DisconnectVideo(int channel) = 0;
  // Whether the channel shows live video.
  virtual bool VideoConnected(int channel) const = 0;
};

// The card of a station without cameras.
class NoCaptureDevice : public CaptureCard {
 public:
  bool HasDevice() const override { return false; }
  bool CapturePicture(int, const QString&) override { return false; }
  bool ConnectVideo(int, QWidget*) override { return false; }
  void DisconnectVideo(int) override {}
  bool VideoConnected(int) const override { return false; }
};

// The station's card: the one set in its place, else the machine's cameras when it has any
// (looked for once, at the first call), else "no device".
CaptureCard& StationCaptureCard();
// Puts a card in place (the caller keeps it alive while it is set); nullptr: the machine's.
void SetStationCaptureCard(CaptureCard* card);
