#pragma once
// An edit's length limit counted in GBK bytes, as the stations' databases and files store the
// text: a Chinese character takes two bytes, a Latin letter one. Text that would pass the
// limit is refused as typed or pasted; a character GBK cannot hold is refused too. A text an
// input method commits at once (a whole phrase) is cut to the limit rather than refused, as
// the phrase's leading characters are what the operator meant: given a QLineEdit as its
// parent, the validator watches the edit's input-method events for that.
#include <QValidator>

class GbkLengthValidator : public QValidator {
  Q_OBJECT
 public:
  GbkLengthValidator(int maxBytes, QObject* parent = nullptr);
  State validate(QString& input, int& pos) const override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int maxBytes_;
};
