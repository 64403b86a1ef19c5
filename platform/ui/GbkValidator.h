#pragma once
// An edit's length limit counted in GBK bytes, as the stations' databases and files store the
// text: a Chinese character takes two bytes, a Latin letter one. Text that would pass the
// limit is refused as typed or pasted; a character GBK cannot hold is refused too.
#include <QValidator>

class GbkLengthValidator : public QValidator {
  Q_OBJECT
 public:
  GbkLengthValidator(int maxBytes, QObject* parent = nullptr);
  int MaxBytes() const { return maxBytes_; }
  State validate(QString& input, int& pos) const override;

 private:
  int maxBytes_;
};
