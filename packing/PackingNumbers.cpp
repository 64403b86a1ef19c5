#include "packing/PackingNumbers.h"

#include <cmath>

#include "platform/text/Convert.h"

PackingNumber ReadPackingNumber(const QString& text) {
  PackingNumber n;
  const QString t = text.trimmed();
  if (t.isEmpty()) return n;
  double v = 0;
  if (TryStrToFloat(t, v) && std::isfinite(v)) {
    n.state = PackingNumber::kNumber;
    n.value = v;
  } else {
    n.state = PackingNumber::kNotNumber;
  }
  return n;
}
