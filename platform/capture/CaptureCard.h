#pragma once
// The video capture card's still pictures: the weighing screen asks it for one JPEG per
// camera channel when a weighing has been stored. The program has no card yet ("no
// device": nothing is captured); tests put a recording card in its place.
#include <QString>

class CaptureCard {
 public:
  virtual ~CaptureCard() = default;
  // Whether a card is there to capture from.
  virtual bool HasDevice() const = 0;
  // Writes one JPEG still of the channel (0 to 3) to path. False when nothing was written.
  virtual bool CapturePicture(int channel, const QString& path) = 0;
};

// The card of a station without cameras.
class NoCaptureDevice : public CaptureCard {
 public:
  bool HasDevice() const override { return false; }
  bool CapturePicture(int, const QString&) override { return false; }
};

// The station's card: "no device" unless one was set.
CaptureCard& StationCaptureCard();
// Puts a card in place (the caller keeps it alive while it is set); nullptr: no device.
void SetStationCaptureCard(CaptureCard* card);
