/*
 * Keeps one pixmap that handlers draw into or replace, and each paint stretches it over the whole
 * widget; every change calls update() so it shows at the next paint.
 */
#include "station/ImageLamp.h"

#include <QPainter>

TImage::TImage(QWidget* parent) : QWidget(parent) {}

QPixmap& TImage::Canvas() {
  if (picture_.isNull()) {
    // A zero-sized pixmap would be null and could not be painted on, so each side is at least 1.
    picture_ = QPixmap(qMax(1, width()), qMax(1, height()));
    picture_.fill(Qt::transparent);
  }
  return picture_;
}

void TImage::SetPicture(const QPixmap& picture) {
  picture_ = picture;
  update();
}

void TImage::FillEllipse(int left, int top, int right, int bottom, const QColor& color) {
  QPainter painter(&Canvas());
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::black);
  painter.setBrush(color);
  // A QRect built from two points includes both, so (0,0,10,10) gives a 10x10 box.
  painter.drawEllipse(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)));
  painter.end();
  update();
}

void TImage::paintEvent(QPaintEvent*) {
  if (picture_.isNull()) return;
  QPainter painter(this);
  painter.drawPixmap(rect(), picture_);
}
