#include "platform/ui/GbkValidator.h"

#include "platform/text/Gbk.h"

GbkLengthValidator::GbkLengthValidator(int maxBytes, QObject* parent) : QValidator(parent), maxBytes_(maxBytes) {}

QValidator::State GbkLengthValidator::validate(QString& input, int&) const {
  const int bytes = GbkLength(input);
  return bytes >= 0 && bytes <= maxBytes_ ? Acceptable : Invalid;
}
