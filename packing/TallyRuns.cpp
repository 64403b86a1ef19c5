#include "packing/TallyRuns.h"

// Placeholder bodies until the runs are written: every run reports that it is not there yet.
namespace {
TallyResult NotYet() {
  TallyResult r;
  r.error = QStringLiteral("统计尚未实现");
  return r;
}
}  // namespace

TallyResult RunWorkloadDaily(Connection*, const TallyRange&) { return NotYet(); }
TallyResult RunWorkloadSummary(Connection*, const TallyRange&) { return NotYet(); }
TallyResult RunPickerErrorRate(Connection*, const TallyRange&) { return NotYet(); }
TallyResult RunPackingListErrorRate(Connection*, const TallyRange&) { return NotYet(); }
TallyResult RunProductErrorRate(Connection*, const TallyRange&) { return NotYet(); }

QString TallyRateText(qint64 numerator, qint64 divisor) {
  if (divisor == 0) return QStringLiteral("0");
  return QString::asprintf("%8.2f", double(numerator) / double(divisor));
}
