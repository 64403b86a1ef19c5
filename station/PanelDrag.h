#pragma once
// Panels the operator moves with the mouse: a press takes the panel, a move drags it, the
// release lets it go. Every event still reaches the panel.
#include <QEvent>
#include <QMouseEvent>
#include <QObject>
#include <QPoint>
#include <QWidget>
#include <initializer_list>

namespace czyw {

class PanelDrag : public QObject {
 public:
  PanelDrag(std::initializer_list<QWidget*> panels, QObject* parent) : QObject(parent) {
    for (QWidget* p : panels) p->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* panel = static_cast<QWidget*>(watched);
    switch (event->type()) {
      case QEvent::MouseButtonPress:
        start_ = static_cast<QMouseEvent*>(event)->position().toPoint();
        dragging_ = true;
        break;
      case QEvent::MouseMove:
        if (dragging_) panel->move(panel->pos() + static_cast<QMouseEvent*>(event)->position().toPoint() - start_);
        break;
      case QEvent::MouseButtonRelease:
        dragging_ = false;
        break;
      default:
        break;
    }
    return false;
  }

 private:
  bool dragging_ = false;
  QPoint start_;
};

}  // namespace czyw
