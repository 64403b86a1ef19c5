/*
 * Recognises a scanned box label by the site's company prefix and turns an accepted one into its
 * order-box number.
 */
#include "packing/BoxLabel.h"

bool IsCompanyPrefix(const QString& prefix) {
  if (prefix.size() != 8) return false;
  for (QChar c : prefix)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  return true;
}

BoxLabel BoxLabelRule(const QString& label, const QString& companyPrefix) {
  BoxLabel result;
  if (!IsCompanyPrefix(companyPrefix)) return result;
  const QString trimmed = label.trimmed();
  if (trimmed.mid(3, 8) != companyPrefix) return result;
  result.accepted = true;
  // Zero-based mid(16,8) and mid(24,4) are characters 17-24 and 25-28; mid clips a short label, so
  // a 20-character one gives four characters then "-".
  result.number = trimmed.mid(16, 8) + QLatin1Char('-') + trimmed.mid(24, 4);
  return result;
}

QString NoCompanyPrefixText() {
  return QStringLiteral("没有设置公司前缀（LocPara.ini [Packing] CompanyPrefix），不能识别箱标签。");
}
