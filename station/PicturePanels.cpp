/*
 * Drives the weighing screen's live video and picture panels through the generated form: the
 * constructor binds the switch, browse and side buttons, and the capture card is reached through
 * StationCaptureCard for four channels. Whether video is on is read from ToolButton20's caption,
 * while videoSwitchedOn_ only records that it was switched on at some point, which ReleaseVideo
 * needs before touching the card. The eight images Image6 to Image13 are filled from a record's
 * stored pictures, emptied by Clear, and Capture writes new stills under names built by
 * PictureFileStem.
 */
#include "station/PicturePanels.h"

#include <QFrame>
#include <QGroupBox>
#include <QPushButton>
#include <QToolButton>

#include "platform/capture/CaptureCard.h"
#include "platform/shell/Clock.h"
#include "platform/text/Format.h"
#include "shell/mdPublic.h"
#include "station/ImageLamp.h"
#include "station/RecordPictures.h"
#include "ui_czyw.h"

namespace czyw {

namespace {

const QString kVideoOff = QStringLiteral("打开视频");  // the caption while the video is off
const QString kVideoOn = QStringLiteral("关闭视频");

}  // namespace

PicturePanels::PicturePanels(Ui::Tfwczyw* ui, QObject* parent) : QObject(parent), ui_(ui) {
  // Button111 shows the first side (suiPanel5) and Button112 the second (suiPanel6).
  connect(ui->Button111, &QAbstractButton::clicked, this, [this] { ShowSide(false); });
  connect(ui->Button112, &QAbstractButton::clicked, this, [this] { ShowSide(true); });
  connect(ui->ToolButton20, &QAbstractButton::clicked, this, &PicturePanels::ToggleVideo);
  connect(ui->ToolButton22, &QAbstractButton::clicked, this, &PicturePanels::TogglePictures);
}

void PicturePanels::ReleaseVideo() {
  // The flag is not cleared when the video is switched off, so once video was on, every later
  // release disconnects all four channels.
  if (!videoSwitchedOn_) return;
  CaptureCard& card = StationCaptureCard();
  for (int channel = 0; channel < 4; ++channel) card.DisconnectVideo(channel);
}

// A channel without a camera stays dark; nothing is said.
void PicturePanels::ToggleVideo() {
  const QList<QWidget*> windows = {ui_->wndVideo0, ui_->wndVideo1, ui_->wndVideo2, ui_->wndVideo3};
  CaptureCard& card = StationCaptureCard();
  // Any caption other than kVideoOff is taken as video on, and a click switches it off.
  if (ui_->ToolButton20->text() == kVideoOff) {
    ui_->ToolButton20->setText(kVideoOn);
    ui_->suiPanel1->show();
    ui_->suiPanel1->raise();
    for (QWidget* w : windows) w->show();
    videoSwitchedOn_ = true;
    // windows[channel] pairs channel n with wndVideo n, in the order of the list above.
    for (int channel = 0; channel < 4; ++channel) card.ConnectVideo(channel, windows[channel]);
  } else {
    for (int channel = 0; channel < 4; ++channel) card.DisconnectVideo(channel);
    ui_->suiPanel1->hide();
    for (QWidget* w : windows) w->hide();
    ui_->ToolButton20->setText(kVideoOff);
  }
}

void PicturePanels::ShowPanes() {
  for (QWidget* w : std::initializer_list<QWidget*>{
           ui_->Panel11, ui_->Panel12, ui_->Panel13, ui_->Panel14, ui_->Panel16, ui_->Panel22, ui_->Panel23, ui_->Panel24,
           ui_->Image6, ui_->Image7, ui_->Image8, ui_->Image9, ui_->Image10, ui_->Image11, ui_->Image12, ui_->Image13})
    w->show();
}

void PicturePanels::TogglePictures() {
  // suiPanel6 is hidden first, so with the second side showing and suiPanel5 hidden, a click
  // switches to the first side instead of closing.
  ui_->suiPanel6->hide();
  if (!ui_->suiPanel5->isHidden()) {
    ui_->suiPanel5->hide();
    ui_->Button111->hide();
    ui_->Button112->hide();
    return;
  }
  ui_->Button111->show();
  ui_->Button112->show();
  ui_->suiPanel5->show();
  ui_->suiPanel5->raise();
  ShowPanes();
}

void PicturePanels::ShowSide(bool second) {
  QWidget* shown = second ? ui_->suiPanel6 : ui_->suiPanel5;
  shown->show();
  shown->raise();
  (second ? ui_->suiPanel5 : ui_->suiPanel6)->hide();
  ShowPanes();
}

void PicturePanels::ShowRecord(const QString& ticket) {
  // A blank or whitespace-only ticket reads nothing and leaves the panes as they are.
  if (Trim(ticket).isEmpty()) return;
  QList<QImage> pictures;
  if (!ReadRecordPictures(ticket, &pictures)) return;
  TImage* images[] = {ui_->Image6, ui_->Image7, ui_->Image8, ui_->Image9, ui_->Image10, ui_->Image11, ui_->Image12, ui_->Image13};
  // ReadRecordPictures gives exactly eight images on success, so Image6 gets tp1 and Image13 gets
  // tp8; an empty or undecodable column becomes a null image and clears its pane.
  for (int i = 0; i < 8; ++i) images[i]->SetPicture(QPixmap::fromImage(pictures[i]));
}

void PicturePanels::Clear() {
  for (TImage* image : {ui_->Image6, ui_->Image7, ui_->Image8, ui_->Image9, ui_->Image10, ui_->Image11, ui_->Image12, ui_->Image13})
    image->SetPicture(QPixmap());
}

bool PicturePanels::Capture(const QString& ticket, const QString& weighing) {
  CaptureCard& card = StationCaptureCard();
  // Without a device nothing is logged and false is returned.
  if (!card.HasDevice()) return false;
  // The ticket number names files inside photo/; one that would lead out of it names none.
  const QString common = PictureFileStem(ticket, weighing, Now());
  if (common.isEmpty()) {
    mdPublic::WriteErrorLog(nullptr, QStringLiteral("Tfwczyw=>CapturePictures"),
                            QStringLiteral("磅单号“%1”含路径分隔符，未抓拍").arg(ticket));
    return false;
  }
  // Each channel gets the common stem plus _0.jpg to _3.jpg.
  for (int channel = 0; channel < 4; ++channel)
    card.CapturePicture(channel, common + QLatin1Char('_') + QString::number(channel) + QStringLiteral(".jpg"));
  return true;
}

}  // namespace czyw
