/*
 * Checks number text against the rule of its kind and builds the refusal messages. Check splits
 * the trimmed text at its first point and requires digits only. It then strips leading zeros and
 * applies the digit limits. It returns the normalized text with its value, or the message when the
 * text is refused. RecordColumnKind and IsRecordWeightColumn map weighing-record column codes to
 * these kinds.
 */
#include "shell/NumberRules.h"

#include "platform/text/Convert.h"

namespace NumberRules {

namespace {

bool IsAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

bool AllDigits(const QString& s) {
  for (QChar c : s)
    if (!IsAsciiDigit(c)) return false;
  return true;
}

QString WithoutLeadingZeros(const QString& digits) {
  qsizetype i = 0;
  while (i < digits.size() && digits[i] == QLatin1Char('0')) ++i;
  return digits.mid(i);
}

// The number of digits from the first to the last that is not 0: what a double must hold.
qsizetype SignificantDigits(const QString& digits) {
  // Leading and trailing zeros are skipped: for "00120.500" passed as "00120500", first stops at
  // the 1 and last at the 5, giving 4 for "1205".
  qsizetype first = 0, last = digits.size();
  while (first < last && digits[first] == QLatin1Char('0')) ++first;
  while (last > first && digits[last - 1] == QLatin1Char('0')) --last;
  return last - first;
}

}  // namespace

QString RuleText(Kind kind, int decimals) {
  if (kind == Kind::Count) return QStringLiteral("必须是不小于 0 的整数，最多 %1 位").arg(kCountDigits);
  // Without decimals the integer digits stay below the significant ones.
  if (decimals <= 0) return QStringLiteral("必须是不小于 0 的整数，最多 %1 位").arg(kIntegerDigits);
  return QStringLiteral("必须是不小于 0 的数，最多 %1 位整数、%2 位小数、%3 位有效数字")
      .arg(kIntegerDigits)
      .arg(decimals)
      .arg(kSignificantDigits);
}

QString Message(Kind kind, const QString& what, int decimals) { return what + RuleText(kind, decimals); }

QString NegativeNetText() { return QStringLiteral("皮重不能大于毛重：净重不能小于 0，修改没有保存。"); }

Checked Check(Kind kind, const QString& text, const QString& what, int decimalsAllowed) {
  // A negative decimal count is treated as 0, so no decimals are allowed.
  decimalsAllowed = qMax(0, decimalsAllowed);
  Checked out;
  // The message is set before the checks so each early return carries it; it is cleared only on
  // success.
  out.message = Message(kind, what, decimalsAllowed);
  QString t = text.trimmed();
  // A plus sign says nothing a number without it does not; a minus sign is refused.
  if (t.startsWith(QLatin1Char('+'))) t.remove(0, 1);
  // Only the first point splits the text. For "1.2.3" the decimals are "2.3", which fails
  // AllDigits.
  const qsizetype dot = t.indexOf(QLatin1Char('.'));
  const QString whole = dot < 0 ? t : t.left(dot);
  const QString decimals = dot < 0 ? QString() : t.mid(dot + 1);
  // "." and an empty text are refused. "5." passes with no decimals, and ".5" passes with an empty
  // whole part.
  if (!AllDigits(whole) || !AllDigits(decimals) || whole.size() + decimals.size() == 0) return out;
  const QString significant = WithoutLeadingZeros(whole);
  if (kind == Kind::Count) {
    // A count refuses any point, even "5." with no decimals.
    if (dot >= 0 || significant.size() > kCountDigits) return out;
  } else if (significant.size() > kIntegerDigits || decimals.size() > decimalsAllowed ||
             SignificantDigits(whole + decimals) > kSignificantDigits) {
    return out;
  }
  // An all-zero whole part such as "000" gives "0". "012.50" becomes "12.50", keeping its decimals
  // as written.
  out.text = significant.isEmpty() ? QStringLiteral("0") : significant;
  if (!decimals.isEmpty()) out.text += QLatin1Char('.') + decimals;
  out.value = StrToFloat(out.text);
  out.ok = true;
  out.message.clear();
  return out;
}

std::optional<Kind> RecordColumnKind(const QString& code) {
  // Codes are compared trimmed and lower-cased, so "MZ " is found like "mz".
  const QString c = code.trimmed().toLower();
  // Percentages of moisture, oil and impurity take the weights' rule: decimals that are not
  // negative.
  static const QStringList decimals{QStringLiteral("mz"),   QStringLiteral("pz"),   QStringLiteral("jz"),
                                    QStringLiteral("bzwzl"), QStringLiteral("nkl"), QStringLiteral("jszl"),
                                    QStringLiteral("ypz"),  QStringLiteral("djzl"), QStringLiteral("hwzl"),
                                    QStringLiteral("jhsl"), QStringLiteral("ywc"),  QStringLiteral("jwc"),
                                    QStringLiteral("sf"),   QStringLiteral("hy"),   QStringLiteral("zz")};
  if (decimals.contains(c)) return Kind::Weight;
  if (c == QLatin1String("dj") || c == QLatin1String("je")) return Kind::Price;
  if (c == QLatin1String("js")) return Kind::Count;
  return std::nullopt;
}

bool IsRecordWeightColumn(const QString& code) {
  static const QStringList weights{QStringLiteral("mz"),  QStringLiteral("pz"),    QStringLiteral("jz"),
                                   QStringLiteral("bzwzl"), QStringLiteral("nkl"), QStringLiteral("jszl"),
                                   QStringLiteral("ypz")};
  return weights.contains(code.trimmed().toLower());
}

}  // namespace NumberRules
