#include "platform/db/Quote.h"

#include <QRegularExpression>
#include <cmath>

QString QuotedStr(const QString& text) {
  QString out;
  out.reserve(text.size() + 2);
  out += QLatin1Char('\'');
  for (QChar c : text) {
    if (c == QLatin1Char('\'')) out += QLatin1Char('\'');
    out += c;
  }
  out += QLatin1Char('\'');
  return out;
}

QString SqlFloat(double value) {
  if (!std::isfinite(value)) return QStringLiteral("0");
  // 15 significant digits, no exponent clutter for ordinary weights and amounts.
  QString s = QString::number(value, 'g', 15);
  if (s == QLatin1String("-0")) s = QStringLiteral("0");
  return s;
}

QString SqlInt(qint64 value) { return QString::number(value); }

bool IsPlainIdentifier(const QString& name) {
  static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
  return re.match(name).hasMatch();
}
