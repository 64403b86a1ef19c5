#include "platform/ui/EnterAsTab.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

namespace {

// Marks a form that has its own filter, so that a form inside another form keeps its keys.
constexpr const char kFilterMarker[] = "_enterAsTabForm";

bool IsRealWindow(const QWidget* w) { return w->isWindow() && w->windowType() != Qt::Popup; }

// The control a key press belongs to. Compound controls receive keys in their parts: the
// line edit of an editable combo box or of a spin box, the list of an open combo box (a popup
// window that is a child of the combo box), the cell editor of a table view. The outermost
// such control counts, so a combo box used as a cell editor belongs to its table.
QWidget* OwningControl(QWidget* focused) {
  QWidget* owner = focused;
  for (QWidget* w = focused; w; w = w->parentWidget()) {
    if (qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
        qobject_cast<QAbstractItemView*>(w))
      owner = w;
    if (IsRealWindow(w)) break;
  }
  return owner;
}

// True when the focused widget or one of its containers up to the form opts out.
bool IsExempt(QWidget* focused, QWidget* form) {
  for (QWidget* w = focused; w; w = w->parentWidget()) {
    if (w->property(kNoEnterAsTab).toBool()) return true;
    if (w == form || IsRealWindow(w)) break;
  }
  return false;
}

void PostTab(QWidget* form, bool backwards = false) {
  // Queued, not sent: the form moves the focus along its tab order after the current key
  // has been handled, exactly as if the user had pressed Tab next.
  QCoreApplication::postEvent(form, new QKeyEvent(QEvent::KeyPress,
                                                  backwards ? Qt::Key_Backtab : Qt::Key_Tab,
                                                  backwards ? Qt::ShiftModifier : Qt::NoModifier));
}

bool IsListOpen(QComboBox* combo) { return combo->view() && combo->view()->isVisible(); }

bool IsInOpenComboList(QWidget* focused, QWidget* form) {
  auto* combo = qobject_cast<QComboBox*>(OwningControl(focused));
  return combo && IsListOpen(combo) && !IsExempt(focused, form);
}

// A form's default button (enabled and shown) is pressed by Enter before the form looks at
// the key, so on such a form Enter presses the button instead of moving on. Controls that
// keep Enter to themselves (a multi-line edit, an open list) still get it first, as Qt
// delivers the key to them before the dialog; the filter leaves an open list's Enter to
// EnterAsTabKey.
bool HasActiveDefaultButton(QWidget* form) {
  if (!qobject_cast<QDialog*>(form)) return false;
  const QList<QPushButton*> buttons = form->findChildren<QPushButton*>();
  for (QPushButton* b : buttons)
    if (b->isDefault() && b->window() == form && b->isVisible() && b->isEnabled()) return true;
  return false;
}

}  // namespace

void EnterAsTabKey(QWidget* focused, QWidget* form, int& key) {
  if (!focused || !form) return;
  const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
  const bool tab = key == Qt::Key_Tab || key == Qt::Key_Backtab;
  if (!enter && !tab) return;
  if (IsExempt(focused, form)) return;
  QWidget* control = OwningControl(focused);

  if (tab) {
    if (qobject_cast<QTableView*>(control)) {
      PostTab(form, key == Qt::Key_Backtab);
      key = 0;
    }
    return;
  }

  if (auto* combo = qobject_cast<QComboBox*>(control)) {
    if (IsListOpen(combo)) {
      // The list would close by itself when the focus leaves the combo box, taking the
      // highlighted item; a Qt popup keeps the keyboard until it is closed, so close it here.
      const QModelIndex highlighted = combo->view()->currentIndex();
      if (highlighted.isValid()) combo->setCurrentIndex(highlighted.row());
      combo->hidePopup();
      PostTab(form);
      key = 0;
    } else {
      if (combo->currentIndex() < 0 && combo->count() > 0) combo->setCurrentIndex(0);
      QMetaObject::invokeMethod(combo, [combo] { combo->showPopup(); }, Qt::QueuedConnection);
    }
    return;
  }

  if (qobject_cast<QCheckBox*>(control)) {
    // Enter becomes Space on the check box, which does not toggle it: a box toggles when
    // Space is released, and the release never reaches it because the focus has moved on.
    // A Qt check box given the Space press alone would stay pressed down until it loses the
    // focus, so the filter swallows Space instead of passing it on.
    PostTab(form);
    key = Qt::Key_Space;
    return;
  }

  if (qobject_cast<QLineEdit*>(control) || qobject_cast<QRadioButton*>(control)) {
    PostTab(form);
    key = 0;
  }
}

EnterAsTabFilter* EnterAsTabFilter::Install(QWidget* form) {
  if (!form) return nullptr;
  if (auto* existing = form->findChild<EnterAsTabFilter*>(QString(), Qt::FindDirectChildrenOnly))
    return existing;
  return new EnterAsTabFilter(form);
}

EnterAsTabFilter::EnterAsTabFilter(QWidget* form) : QObject(form), form_(form) {
  form->setProperty(kFilterMarker, true);
  // Key presses go to the focused child, not to the form, so the filter watches the
  // application and keeps only the keys of this form's window (IsOwnKeyTarget).
  QCoreApplication::instance()->installEventFilter(this);
}

bool EnterAsTabFilter::IsOwnKeyTarget(QWidget* target) const {
  // A key press goes to the focused widget (or to the focused part of an open popup) first
  // and, while ignored, on to its parents: act on that first delivery only.
  QWidget* popup = QApplication::activePopupWidget();
  const bool first = target == QApplication::focusWidget() ||
                     (popup && (target == popup || target == popup->focusWidget()));
  if (!first) return false;
  for (QWidget* w = target; w; w = w->parentWidget()) {
    if (w == form_) return true;
    if (w->property(kFilterMarker).toBool() || IsRealWindow(w)) return false;
  }
  return false;
}

bool EnterAsTabFilter::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if ((type != QEvent::KeyPress && type != QEvent::ShortcutOverride) || !form_ ||
      !watched->isWidgetType())
    return false;
  int key = static_cast<QKeyEvent*>(event)->key();
  const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
  if (!enter && key != Qt::Key_Tab && key != Qt::Key_Backtab) return false;
  auto* target = static_cast<QWidget*>(watched);
  if (!IsOwnKeyTarget(target)) return false;
  if (type == QEvent::ShortcutOverride) {
    // The open list of a combo box takes Enter already when it is offered as a shortcut and
    // closes itself; hold it back (not accepted, so it comes as a key press) to handle it here.
    if (!enter || !IsInOpenComboList(target, form_)) return false;
    event->ignore();
    return true;
  }
  if (enter && HasActiveDefaultButton(form_) && !IsInOpenComboList(target, form_)) return false;
  EnterAsTabKey(target, form_, key);
  return key == 0 || key == Qt::Key_Space;
}
