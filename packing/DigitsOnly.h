#pragma once
// Quantity edits of the packing forms take only the digits 0-9 as typed characters; any other
// typed character is dropped and told ("此处只能输入数字"). Keys that type nothing (Delete,
// Backspace, Enter, the editing shortcuts) work as in any line edit. Pasted text passes: the form checks
// the text again when it saves.
#include <QLineEdit>
#include <QObject>

class DigitsOnlyFilter : public QObject {
  Q_OBJECT
 public:
  explicit DigitsOnlyFilter(QLineEdit* edit);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};
