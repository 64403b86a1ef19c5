#pragma once
// A picture component of the weighing screen: the status lamps of the weight panels and the
// weighing pictures. It paints its picture scaled to its size; handlers draw on the picture
// (a lamp's filled circle) or replace it (a loaded photo).
#include <QPixmap>
#include <QWidget>

class TImage : public QWidget {
  Q_OBJECT
 public:
  explicit TImage(QWidget* parent = nullptr);

  // The picture, made as large as the component when it is empty, so that a handler can
  // draw on it at once.
  QPixmap& Canvas();
  const QPixmap& Picture() const { return picture_; }
  void SetPicture(const QPixmap& picture);
  // Fills a circle with the bounding box (left, top) to (right, bottom), in picture pixels.
  void FillEllipse(int left, int top, int right, int bottom, const QColor& color);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPixmap picture_;
};
