#pragma once
// A number typed into a packing-check edit: empty, a number that fits its kind (NumberRules:
// a weight unless said otherwise), or a text the rule refuses. Statements get the checked
// text (its digits as typed), never a rounded value.
#include <QString>

#include "shell/NumberRules.h"

struct PackingNumber {
  enum State { kEmpty, kNumber, kNotNumber };
  State state = kEmpty;
  double value = 0;
  QString text;     // kNumber: the number as checked, for SQL
  QString message;  // kNotNumber: why, naming what
};

PackingNumber ReadPackingNumber(const QString& text, const QString& what = QString(),
                                NumberRules::Kind kind = NumberRules::Kind::Weight);
