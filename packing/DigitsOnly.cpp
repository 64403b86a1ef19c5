/*
 * Filters key presses of a quantity edit so that typed characters other than 0-9 are swallowed
 * with a warning box.
 */
#include "packing/DigitsOnly.h"

#include <QKeyEvent>

#include "platform/ui/MessageBox.h"
#include "platform/ui/WNNumberEdit.h"

DigitsOnlyFilter::DigitsOnlyFilter(QLineEdit* edit) : QObject(edit) { edit->installEventFilter(this); }

bool DigitsOnlyFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
  // Keys that type nothing (Delete, Backspace, arrows, Tab, shortcuts) are no characters.
  for (const QChar c : TypedText(static_cast<QKeyEvent*>(event))) {
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) continue;
    MessageBox(QStringLiteral("此处只能输入数字"), QStringLiteral("提示"), MsgButtons::Ok, MsgIcon::Warning);
    // True consumes the whole key press, so a press typing "1a" inserts neither character.
    return true;
  }
  return false;
}
