/*
 * Keeps a scrollable surface at least as large as the area its visible child widgets cover.
 * childEvent installs the surface as event filter on each added child widget and refits.
 * eventFilter refits whenever a watched child moves, resizes, shows or hides, and Fit sets the
 * minimum size to Extent. Inside a resizable QScrollArea, the area stretches the surface to its
 * viewport and scrolls once the minimum exceeds it.
 */
#include "platform/ui/ScrollSurface.h"

#include <QChildEvent>
#include <QScrollArea>
#include <QVBoxLayout>

ScrollSurface::ScrollSurface(QWidget* parent) : QWidget(parent) {}

QSize ScrollSurface::Extent() const {
  QRect covered;
  for (QObject* child : children()) {
    auto* w = qobject_cast<QWidget*>(child);
    if (w && !w->isWindow() && !w->isHidden()) covered |= w->geometry();
  }
  // An empty QRect has right() and bottom() of -1, giving 0x0; a child at (10, 20) sized 100x50
  // gives 110x70.
  return QSize(qMax(0, covered.right() + 1), qMax(0, covered.bottom() + 1));
}

void ScrollSurface::childEvent(QChildEvent* event) {
  QWidget::childEvent(event);
  if (event->added() && event->child()->isWidgetType()) event->child()->installEventFilter(this);
  if (event->added() || event->removed()) Fit();
}

bool ScrollSurface::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
      Fit();
      break;
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

void ScrollSurface::Fit() {
  const QSize extent = Extent();
  if (extent != minimumSize()) setMinimumSize(extent);
}

ScrollSurface* AddScrollSurface(QWidget* form) {
  auto* area = new QScrollArea(form);
  area->setFrameShape(QFrame::NoFrame);
  area->setWidgetResizable(true);
  auto* surface = new ScrollSurface;
  // setWidget places the surface in the area's viewport, the parent chain ScrollAreaOf walks back.
  area->setWidget(surface);
  auto* layout = new QVBoxLayout(form);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(area);
  return surface;
}

QScrollArea* ScrollAreaOf(const ScrollSurface* surface) {
  // The surface sits in the area's viewport.
  QWidget* viewport = surface->parentWidget();
  return viewport ? qobject_cast<QScrollArea*>(viewport->parentWidget()) : nullptr;
}
