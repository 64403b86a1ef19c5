/*
 * Turns an edit's text into a PackingNumber: text that trims to nothing stays kEmpty without
 * asking NumberRules; any other text takes the rule's verdict.
 */
#include "packing/PackingNumbers.h"

PackingNumber ReadPackingNumber(const QString& text, const QString& what, NumberRules::Kind kind) {
  PackingNumber n;
  if (text.trimmed().isEmpty()) return n;
  const NumberRules::Checked checked = NumberRules::Check(kind, text, what);
  if (checked.ok) {
    n.state = PackingNumber::kNumber;
    n.value = checked.value;
    n.text = checked.text;
  } else {
    n.state = PackingNumber::kNotNumber;
    n.message = checked.message;
  }
  return n;
}
