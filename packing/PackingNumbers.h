#pragma once
// A number typed into a packing-check edit: empty, a finite number, or a text that is none.
// Statements get the parsed value (SqlFloat), never the typed text.
#include <QString>

struct PackingNumber {
  enum State { kEmpty, kNumber, kNotNumber };
  State state = kEmpty;
  double value = 0;
};

PackingNumber ReadPackingNumber(const QString& text);
