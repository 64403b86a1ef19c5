#pragma once
// A surface for controls placed by pixel, inside a scroll area that fills its form: a layout
// larger than the window (a site's own, on a small station screen) scrolls instead of being
// cut. The surface is at least as large as what its controls cover, and grows and shrinks as
// they move, resize, show and hide; a larger window stretches it.
//
//   QWidget* surface = AddScrollSurface(this);
//   ui->setupUi(surface);   // the controls on the surface, the form's title read from it
#include <QWidget>

class QScrollArea;

class ScrollSurface : public QWidget {
  Q_OBJECT

 public:
  explicit ScrollSurface(QWidget* parent = nullptr);
  // The right and bottom edge of the shown controls on the surface (its own coordinates).
  QSize Extent() const;

 protected:
  void childEvent(QChildEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Fit();
};

// Makes the scroll area and its surface in form (a layout without margins) and returns the
// surface; the surface has no name, so layout passes over the form's named controls never
// see it.
ScrollSurface* AddScrollSurface(QWidget* form);
// The scroll area around a surface.
QScrollArea* ScrollAreaOf(const ScrollSurface* surface);
