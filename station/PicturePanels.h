#pragma once
// The weighing screen's cameras and picture panels: the live video of the four channels in
// the video panel, switched by 打开视频/关闭视频, the two panels that show the pictures
// stored with a record (one for each weighing), and the stills the cameras take when a
// record is stored.
#include <QObject>
#include <QString>

namespace Ui {
class Tfwczyw;
}

namespace czyw {

class PicturePanels : public QObject {
 public:
  PicturePanels(Ui::Tfwczyw* ui, QObject* parent);

  // 打开视频/关闭视频: the video is on exactly while the button reads 关闭视频.
  void ToggleVideo();
  // 图像浏览: the first weighing's pictures with the two switch buttons, or none.
  void TogglePictures();
  // "<" and ">": the first or the second weighing's pictures.
  void ShowSide(bool second);
  // The pictures stored with the record of `ticket`; the panes stay as they are when it has
  // no picture row or the read fails.
  void ShowRecord(const QString& ticket);
  // No pictures (the record on the screen was deleted).
  void Clear();
  // Stops the four channels, but only when this screen switched the video on, so a screen
  // without cameras never starts the multimedia back end.
  void ReleaseVideo();
  // One JPEG still of each camera channel, photo/<ticket><weighing>_<time>_<channel>.jpg,
  // after a record was stored; nothing without a capture card. True when it took them: the
  // card then needs a moment to write its files.
  static bool Capture(const QString& ticket, const QString& weighing);

 private:
  void ShowPanes();
  Ui::Tfwczyw* ui_;
  bool videoSwitchedOn_ = false;
};

}  // namespace czyw
