// The weighing screen's cameras and picture panels: the live video of the four channels in
// the video panel, switched by 打开视频/关闭视频, and the two panels that show the pictures
// stored with a record, one for each weighing.
#include <QFrame>
#include <QGroupBox>
#include <QPushButton>
#include <QToolButton>

#include "platform/capture/CaptureCard.h"
#include "station/ImageLamp.h"
#include "station/czyw.h"
#include "ui_czyw.h"

namespace {

const QString kVideoOff = QStringLiteral("打开视频");  // the caption while the video is off
const QString kVideoOn = QStringLiteral("关闭视频");

}  // namespace

void Tfwczyw::ConnectVideoHandlers() {
  connect(ui->Button111, &QAbstractButton::clicked, this, [this] { ShowPictureSide(false); });
  connect(ui->Button112, &QAbstractButton::clicked, this, [this] { ShowPictureSide(true); });
  // Closing the screen stops the four channels whatever the button says; the card is only
  // asked when this screen switched the video on, so a screen without cameras never
  // starts the multimedia back end.
  ReleaseVideo = [this] {
    if (!videoSwitchedOn_) return;
    CaptureCard& card = StationCaptureCard();
    for (int channel = 0; channel < 4; ++channel) card.DisconnectVideo(channel);
  };
}

QList<QWidget*> Tfwczyw::VideoWindows() const {
  return {ui->wndVideo0, ui->wndVideo1, ui->wndVideo2, ui->wndVideo3};
}

// The video is on exactly while the button reads 关闭视频. A channel without a camera stays
// dark; nothing is said.
void Tfwczyw::ToolButton20Click() {
  const QList<QWidget*> windows = VideoWindows();
  CaptureCard& card = StationCaptureCard();
  if (ui->ToolButton20->text() == kVideoOff) {
    ui->ToolButton20->setText(kVideoOn);
    ui->suiPanel1->show();
    ui->suiPanel1->raise();
    for (QWidget* w : windows) w->show();
    videoSwitchedOn_ = true;
    for (int channel = 0; channel < 4; ++channel) card.ConnectVideo(channel, windows[channel]);
  } else {
    for (int channel = 0; channel < 4; ++channel) card.DisconnectVideo(channel);
    ui->suiPanel1->hide();
    for (QWidget* w : windows) w->hide();
    ui->ToolButton20->setText(kVideoOff);
  }
}

void Tfwczyw::ShowPicturePanes() {
  for (QWidget* w : std::initializer_list<QWidget*>{
           ui->Panel11, ui->Panel12, ui->Panel13, ui->Panel14, ui->Panel16, ui->Panel22, ui->Panel23, ui->Panel24,
           ui->Image6, ui->Image7, ui->Image8, ui->Image9, ui->Image10, ui->Image11, ui->Image12, ui->Image13})
    w->show();
}

// 图像浏览: shows the first weighing's pictures with the two switch buttons, or hides them.
void Tfwczyw::ToolButton22Click() {
  ui->suiPanel6->hide();
  if (!ui->suiPanel5->isHidden()) {
    ui->suiPanel5->hide();
    ui->Button111->hide();
    ui->Button112->hide();
    return;
  }
  ui->Button111->show();
  ui->Button112->show();
  ui->suiPanel5->show();
  ui->suiPanel5->raise();
  ShowPicturePanes();
}

// "<": the first weighing's pictures; ">": the second's.
void Tfwczyw::ShowPictureSide(bool second) {
  QWidget* shown = second ? ui->suiPanel6 : ui->suiPanel5;
  shown->show();
  shown->raise();
  (second ? ui->suiPanel5 : ui->suiPanel6)->hide();
  ShowPicturePanes();
}
