#include "packing/DigitsOnly.h"

#include <QKeyEvent>

#include "platform/ui/MessageBox.h"

DigitsOnlyFilter::DigitsOnlyFilter(QLineEdit* edit) : QObject(edit) { edit->installEventFilter(this); }

bool DigitsOnlyFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
  const QString text = static_cast<QKeyEvent*>(event)->text();
  // Keys that type nothing (arrows, Tab, shortcuts) are no characters.
  if (text.isEmpty()) return false;
  const char16_t c = text.at(0).unicode();
  if (c == 8 || c == 13 || c == 9 || c == 27 || (c >= '0' && c <= '9')) return false;
  if (static_cast<QKeyEvent*>(event)->modifiers() & Qt::ControlModifier) return false;
  MessageBox(QStringLiteral("此处只能输入数字"), QStringLiteral("提示"), MsgButtons::Ok, MsgIcon::Warning);
  return true;
}
