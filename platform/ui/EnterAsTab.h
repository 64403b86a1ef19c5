#pragma once
// Enter moves on to the next field, as Tab does, on the data-entry forms.
//
// EnterAsTabKey decides per kind of focused control; EnterAsTabFilter calls it for every key
// press in a form. Controls that must keep their own Enter handling (skinned and data-aware
// edits, the numeric edit) carry the dynamic property "noEnterAsTab" = true, on themselves or
// on a widget that contains them.
#include <QObject>
#include <QPointer>

class QWidget;

// The dynamic property that exempts a widget (and what it contains) from Enter-as-Tab.
constexpr const char kNoEnterAsTab[] = "noEnterAsTab";

// focused: the form's focused control; form: the form whose tab order is followed; key: a Qt
// key code in, the key to go on with out (0: consumed). "Posting a Tab" puts a Tab key press
// into the form's event queue, so the focus moves along the tab order once the current key
// has been handled.
//  - Enter (Return or keypad Enter):
//    - combo box with its list closed: selects the first item when none is selected and
//      opens the list (queued); the key goes on unchanged.
//    - combo box with its list open: takes the highlighted item, closes the list, posts a
//      Tab; key 0.
//    - check box: posts a Tab; the key becomes Qt::Key_Space (which the filter swallows).
//    - line edit (also with an input mask) or radio button: posts a Tab; key 0.
//  - Tab in a table view (or in its cell editor): posts a Tab; key 0, so the focus leaves the
//    grid instead of moving between its cells. Shift+Tab (Backtab) leaves it backwards.
//  - Anything else: nothing.
void EnterAsTabKey(QWidget* focused, QWidget* form, int& key);

// Applies EnterAsTabKey to the key presses of a form's controls (and of the open list of a
// combo box in it), and swallows the key when it became 0 or Qt::Key_Space. Keys of another
// window (a dialog opened from the form) are not the form's. On a dialog with an enabled
// default button, Enter presses that button instead (a default button takes Enter before the
// form sees it), except in an open combo list.
class EnterAsTabFilter : public QObject {
  Q_OBJECT
 public:
  // Installs the filter on form once; it lives as long as the form.
  static EnterAsTabFilter* Install(QWidget* form);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  explicit EnterAsTabFilter(QWidget* form);
  bool IsOwnKeyTarget(QWidget* target) const;

  QPointer<QWidget> form_;
};
