/*
 * Walks a form's child widgets depth-first in child order, collecting each named one and recursing
 * only into containers, and classifies collected components. The container, tool-bar and panel
 * tests compare the exact meta-object, so a subclass of QWidget or QFrame counts as neither, while
 * any QGroupBox subclass is a container.
 */
#include "station/LayoutComponents.h"

#include <QFrame>
#include <QGroupBox>
#include <QMenu>
#include <QToolButton>

namespace {

bool IsContainer(const QWidget* w) {
  const QMetaObject* m = w->metaObject();
  return m == &QWidget::staticMetaObject || m == &QFrame::staticMetaObject || qobject_cast<const QGroupBox*>(w);
}

}  // namespace

void CollectLayoutComponents(const QWidget* form, QList<QObject*>* out) {
  for (QObject* child : form->children()) {
    auto* w = qobject_cast<QWidget*>(child);
    // A skipped menu's own children are skipped with it, since recursion happens only after a
    // widget is appended.
    if (!w || qobject_cast<QMenu*>(w)) continue;
    const QString name = w->objectName();
    if (name.isEmpty() || name.startsWith(QLatin1String("qt_"))) continue;
    out->append(w);
    if (IsContainer(w)) CollectLayoutComponents(w, out);
  }
}

bool IsSpeedButton(const QObject* c) {
  auto* b = qobject_cast<const QToolButton*>(c);
  return b && b->autoRaise();
}

bool IsToolBarButton(const QObject* c) { return qobject_cast<const QToolButton*>(c) && !IsSpeedButton(c); }

bool IsToolBar(const QObject* c) {
  auto* w = qobject_cast<const QWidget*>(c);
  return w && w->metaObject() == &QWidget::staticMetaObject;
}

bool IsPanel(const QObject* c) {
  auto* w = qobject_cast<const QWidget*>(c);
  return w && w->metaObject() == &QFrame::staticMetaObject;
}
