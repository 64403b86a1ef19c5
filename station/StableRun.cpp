#include "station/StableRun.h"

#include <algorithm>
#include <cmath>

namespace czyw {

int StableRun::Add(double weight, double tolerance) {
  const double low = std::min(low_, weight), high = std::max(high_, weight);
  // Readings are decimal texts: 20.05 - 20.00 is a hair above 0.05 in binary, and a spread
  // equal to the tolerance is within it.
  const double slack = 1e-9 * std::max({1.0, std::fabs(low), std::fabs(high)});
  if (count_ > 0 && high - low <= tolerance + slack) {
    low_ = low;
    high_ = high;
    ++count_;
    return count_;
  }
  Reset();
  low_ = high_ = weight;
  count_ = 1;
  return count_;
}

void StableRun::Reset() {
  if (count_ > 0) ++id_;
  count_ = 0;
}

}  // namespace czyw
