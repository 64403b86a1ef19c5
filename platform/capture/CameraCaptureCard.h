#pragma once
// The cameras of the machine through Qt Multimedia: channel n is the n-th video input
// (V4L2 devices on Linux). Nothing of the multimedia back end starts before a channel is
// asked for video or a picture, and on Linux not at all without a /dev/video* node, so a
// machine without cameras (or a test) pays nothing for it.
#include <QList>
#include <QString>
#include <memory>

#include "platform/capture/CaptureCard.h"

class QCameraDevice;
class QImage;

class CameraCaptureCard : public CaptureCard {
 public:
  // The machine's cameras, looked for at the first call that needs them.
  CameraCaptureCard();
  // These devices as channels 0, 1, ... (none: a machine without cameras). A null device is
  // the multimedia back end's default source.
  explicit CameraCaptureCard(const QList<QCameraDevice>& devices);
  ~CameraCaptureCard() override;
  CameraCaptureCard(const CameraCaptureCard&) = delete;
  CameraCaptureCard& operator=(const CameraCaptureCard&) = delete;

  bool HasDevice() const override;
  bool CapturePicture(int channel, const QString& path) override;
  bool ConnectVideo(int channel, QWidget* window) override;
  void DisconnectVideo(int channel) override;
  bool VideoConnected(int channel) const override;
  // Stops every camera: live video and pictures still waiting for a frame (the program ends).
  void StopAll();

  // Whether path names a file inside the program's photo/ folder (relative paths count
  // from the program folder). Nothing else is written by a card.
  static bool SnapshotPathAllowed(const QString& path);
  // Writes image as a JPEG file at path (inside photo/, which is made when missing), through
  // a temporary file: a reader never sees half a picture. False when refused or failed.
  static bool WriteSnapshot(const QImage& image, const QString& path);

 private:
  struct Channels;
  std::unique_ptr<Channels> d_;
};
