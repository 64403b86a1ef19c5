#include "shell/ChineseCapitals.h"

#include "platform/text/Format.h"

namespace {

const QString kNumerals[10] = {
    QStringLiteral("零"), QStringLiteral("壹"), QStringLiteral("贰"), QStringLiteral("叁"),
    QStringLiteral("肆"), QStringLiteral("伍"), QStringLiteral("陆"), QStringLiteral("柒"),
    QStringLiteral("捌"), QStringLiteral("玖")};

// The unit written after a digit, by its place counted from the second decimal (place 1).
// The hundred-millions group writes its tens with the plain "十", and the thousands are
// "千" throughout: the printed tickets have always read that way.
QString PlaceUnit(int place) {
  static const QString units[15] = {
      QString(),           QString(),           QString(),           QStringLiteral("点"),
      QStringLiteral("拾"), QStringLiteral("佰"), QStringLiteral("千"), QStringLiteral("万"),
      QStringLiteral("拾"), QStringLiteral("佰"), QStringLiteral("千"), QStringLiteral("亿"),
      QStringLiteral("十"), QStringLiteral("佰"), QStringLiteral("千")};
  return place >= 0 && place < 15 ? units[place] : QString();
}

void ReplaceFirst(QString& text, const QString& pattern, const QString& with, int times = 1) {
  for (int i = 0; i < times; ++i) {
    const int at = text.indexOf(pattern);
    if (at < 0) return;
    text.replace(at, pattern.size(), with);
  }
}

}  // namespace

QString WeightToChineseText(double weight) {
  const QString formatted = FormatFloat(QStringLiteral("0.00"), weight);
  QString digits;  // the digits alone, decimal point and sign left out
  for (const QChar c : formatted) {
    if (c.isDigit()) digits += c;
  }

  QString text;
  const int n = digits.size();
  for (int place = 1; place <= n; ++place) {
    const int value = digits.at(n - place).digitValue();
    text.prepend(kNumerals[value] + PlaceUnit(place));
  }
  const QString end = QStringLiteral("吨");  // end marker, so zeros at the end can be found
  text += end;

  // A zero ten-thousands digit under a non-zero hundred-thousands to ten-millions digit: the
  // first fold would swallow the 万 of that group, so it moves the zero behind the 万 instead.
  bool keepTenThousands = false;
  if (n >= 8 && digits.at(n - 7) == QLatin1Char('0')) {
    for (int place = 8; place <= qMin(n, 10); ++place) {
      if (digits.at(n - place) != QLatin1Char('0')) keepTenThousands = true;
    }
  }

  const QString zero = QStringLiteral("零");
  const QString point = QStringLiteral("点");
  if (keepTenThousands) {
    ReplaceFirst(text, QStringLiteral("零万"), QStringLiteral("万零"));
  } else {
    ReplaceFirst(text, QStringLiteral("零万"), zero);
  }
  ReplaceFirst(text, QStringLiteral("零千"), zero);
  ReplaceFirst(text, QStringLiteral("零佰"), zero);
  ReplaceFirst(text, QStringLiteral("零拾"), zero);
  ReplaceFirst(text, QStringLiteral("零点"), point);
  ReplaceFirst(text, zero + end, end);
  ReplaceFirst(text, zero + zero, zero, 5);
  ReplaceFirst(text, zero + end, end, 6);
  ReplaceFirst(text, zero + point + end, end, 4);
  ReplaceFirst(text, zero + end, end, 4);
  ReplaceFirst(text, point + end, end);

  text.chop(end.size());
  return text;
}
