#include "shell/ChineseCapitals.h"

#include "platform/text/Format.h"

namespace {

const QString kNumerals[10] = {
    QStringLiteral("零"), QStringLiteral("壹"), QStringLiteral("贰"), QStringLiteral("叁"),
    QStringLiteral("肆"), QStringLiteral("伍"), QStringLiteral("陆"), QStringLiteral("柒"),
    QStringLiteral("捌"), QStringLiteral("玖")};
const QString kZero = kNumerals[0];

// The unit written after a digit below ten thousand, by its place counted from the second
// decimal (place 1). The thousands are the plain "千": the printed tickets have always read
// that way.
QString PlaceUnit(int place) {
  static const QString units[7] = {QString(),           QString(),           QString(),
                                   QStringLiteral("点"), QStringLiteral("拾"), QStringLiteral("佰"),
                                   QStringLiteral("千")};
  return place >= 0 && place < 7 ? units[place] : QString();
}

void ReplaceFirst(QString& text, const QString& pattern, const QString& with, int times = 1) {
  for (int i = 0; i < times; ++i) {
    const int at = text.indexOf(pattern);
    if (at < 0) return;
    text.replace(at, pattern.size(), with);
  }
}

// The digits of the part below ten thousand and the two decimals (at most six digits, zeros
// in front when a higher group stands before them), written digit by digit and folded. A
// leading zero digit leaves one 零 in front, which joins the text to a higher group.
QString FoldedLowPart(const QString& digits) {
  QString text;
  const int n = digits.size();
  for (int place = 1; place <= n; ++place) text.prepend(kNumerals[digits.at(n - place).digitValue()] + PlaceUnit(place));
  const QString end = QStringLiteral("吨");  // end marker, so zeros at the end can be found
  text += end;
  const QString point = QStringLiteral("点");
  ReplaceFirst(text, QStringLiteral("零千"), kZero);
  ReplaceFirst(text, QStringLiteral("零佰"), kZero);
  ReplaceFirst(text, QStringLiteral("零拾"), kZero);
  ReplaceFirst(text, QStringLiteral("零点"), point);
  ReplaceFirst(text, kZero + end, end);
  ReplaceFirst(text, kZero + kZero, kZero, 5);
  ReplaceFirst(text, kZero + end, end, 6);
  ReplaceFirst(text, kZero + point + end, end, 4);
  ReplaceFirst(text, kZero + end, end, 4);
  ReplaceFirst(text, point + end, end);
  text.chop(end.size());
  return text;
}

bool AllZero(const QString& digits) {
  for (const QChar c : digits)
    if (c != QLatin1Char('0')) return false;
  return true;
}

// One group of up to four digits with the units 千, 佰, the tens unit and none: one 零 for
// a run of zeros between two digits, nothing for zeros at either end.
QString GroupText(const QString& group, const QString& tensUnit) {
  // More than four digits arrive only when the rounding carries a weight just below 10^12
  // up to it: the digits above the four are ten-thousands of the group ("壹万亿").
  if (group.size() > 4) {
    const QString lower = group.right(4);
    QString text = GroupText(group.left(group.size() - 4), tensUnit) + QStringLiteral("万");
    if (!AllZero(lower)) {
      if (lower.at(0) == QLatin1Char('0')) text += kZero;
      text += GroupText(lower, tensUnit);
    }
    return text;
  }
  const QString units[4] = {QString(), tensUnit, QStringLiteral("佰"), QStringLiteral("千")};
  QString text;
  bool gap = false;
  for (int i = 0; i < group.size(); ++i) {
    const int digit = group.at(i).digitValue();
    if (digit == 0) {
      gap = !text.isEmpty();
      continue;
    }
    if (gap) text += kZero;
    gap = false;
    text += kNumerals[digit] + units[group.size() - 1 - i];
  }
  return text;
}

}  // namespace

QString WeightToChineseText(double weight) {
  const QString formatted = FormatFloat(QStringLiteral("0.00"), weight);
  QString digits;  // the digits alone, decimal point and sign left out
  for (const QChar c : formatted) {
    if (c.isDigit()) digits += c;
  }
  const int wholeDigits = digits.size() - 2;
  if (wholeDigits <= 4) return FoldedLowPart(digits);

  // The ten thousands and above. The hundred-millions group writes its tens with the plain
  // "十": the tickets printed so far read that way, and a reprint must give the same text.
  const QString high = digits.left(wholeDigits - 4);
  const QString hundredMillions = high.size() > 4 ? high.left(high.size() - 4) : QString();
  const QString tenThousands = high.right(4);
  QString text;
  if (!hundredMillions.isEmpty()) text = GroupText(hundredMillions, QStringLiteral("十")) + QStringLiteral("亿");
  if (!AllZero(tenThousands)) {
    if (!text.isEmpty() && tenThousands.size() == 4 && tenThousands.at(0) == QLatin1Char('0')) text += kZero;
    text += GroupText(tenThousands, QStringLiteral("拾")) + QStringLiteral("万");
  }
  QString low = FoldedLowPart(digits.mid(wholeDigits - 4));
  // A zero ten-thousands digit is read after the 万 (or 亿) when something follows.
  if (!low.isEmpty() && !low.startsWith(kZero) && high.endsWith(QLatin1Char('0'))) low.prepend(kZero);
  return text + low;
}
