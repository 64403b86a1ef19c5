#include "station/TicketFormats.h"

#include "shell/StationSettings.h"
#include "station/WeighingSave.h"

namespace {

// "0", "0.0", "0.00", …: the decimals always shown, trailing zeros included.
QString Pattern(int decimals) {
  return decimals <= 0 ? QStringLiteral("0") : QStringLiteral("0.") + QString(decimals, QLatin1Char('0'));
}

}  // namespace

QHash<QString, QString> TicketFieldFormats(int weightDecimals, int priceDecimals, int amountDecimals) {
  QHash<QString, QString> formats;
  // The weights the save stores with the weight decimals: gross, tare, net, packaging,
  // other deduction and settlement weight.
  for (const char* column : {"mz", "pz", "jz", "bzwzl", "nkl", "jszl"})
    formats.insert(QLatin1String(column), Pattern(weightDecimals));
  formats.insert(QStringLiteral("dj"), Pattern(priceDecimals));
  formats.insert(QStringLiteral("je"), Pattern(amountDecimals));
  return formats;
}

QHash<QString, QString> StationTicketFormats() {
  const StationSettings& s = StationSettings::Current();
  return TicketFieldFormats(s.WeightDecimalPlaces(), DecimalsSetting(s.priceDecimals.text),
                            DecimalsSetting(s.amountPrecision.text));
}
