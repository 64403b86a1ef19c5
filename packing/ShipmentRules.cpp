/*
 * Turns shipment-file lines into stored rows. It splits the delivery-order number, reads the
 * quantity, checks the total weight, and derives the tolerance bounds, the box additions and the
 * unit weight from a ShipmentReference. LoadShipmentReference reads the switches and reference
 * tables once per run, storing every key through Fold. WorkOutShipmentLine only reads that
 * structure, and it looks keys up through the same Fold so both sides agree. Each addition to a
 * total goes through AsWritten, so the stored double equals its 15-digit text.
 */
#include "packing/ShipmentRules.h"

#include <charconv>
#include <climits>
#include <cmath>

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Quote.h"
#include "platform/text/Convert.h"
#include "platform/text/Format.h"
#include "shell/NumberRules.h"

void SplitShipmentOrder(const QString& number, QString* orderNo, QString* boxNo) {
  // Only the first "-" splits, so "A-B-C" gives order "A" and box "B-C".
  const qsizetype p = number.indexOf(QLatin1Char('-'));
  // With no dash the box number is the whole number, untrimmed.
  if (p < 0) {
    orderNo->clear();
    *boxNo = number;
    return;
  }
  *orderNo = number.left(p).trimmed();
  *boxNo = number.mid(p + 1).trimmed();
}

// For example, "12-34" gives p=3 and count=5-3=2, so the order is "12" and the box is
// mid(3,2)="34". "-34" gives p=1, so the order is empty and the box is "34". "1234" gives p=0, so
// the box is all four characters.
void SplitTypedOrder(const QString& number, QString* orderNo, QString* boxNo) {
  const qsizetype p = number.indexOf(QLatin1Char('-')) + 1;  // 1-based, 0: none
  const qsizetype count = number.trimmed().size() - p;
  *orderNo = p > 1 ? number.left(p - 1) : QString();
  *boxNo = count > 0 ? number.mid(p, count) : QString();
}

bool ReadShipmentQuantity(const QString& text, int* quantity) {
  // The ten-character cap keeps the digit loop below 9999999999, so the qint64 never overflows
  // before the INT_MAX test. Empty text is refused.
  if (text.isEmpty() || text.size() > 10) return false;
  qint64 v = 0;
  for (QChar c : text) {
    // Only ASCII digits pass, so a sign, a space, a decimal point or a full-width digit refuses
    // the quantity.
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    v = v * 10 + (c.unicode() - '0');
  }
  // "0" and "000" are refused here, and so is "2147483648", which passes the length check but
  // exceeds INT_MAX.
  if (v <= 0 || v > INT_MAX) return false;
  *quantity = int(v);
  return true;
}

// With foldAllCase (PostgreSQL) the whole key is lowercased. Otherwise only A–Z change, so a
// non-ASCII capital keeps its case.
QString ShipmentReference::Fold(const QString& key) const {
  if (foldAllCase) return key.toLower();
  QString folded = key;
  for (QChar& c : folded)
    if (c.unicode() >= 'A' && c.unicode() <= 'Z') c = QChar(c.unicode() + 32);
  return folded;
}

namespace {

// A text that parses to an infinity or NaN counts as no number.
bool ReadNumber(const QString& text, double* value) {
  double v = 0;
  if (!TryStrToFloat(text, v) || !std::isfinite(v)) return false;
  *value = v;
  return true;
}

// The value the general format's text stands for: 15 significant digits, as SqlFloat and
// FloatToStr write it.
double AsWritten(double v) {
  // to_chars and from_chars: the locale's decimal separator plays no part.
  char buffer[40];
  // For example, 0.1+0.2 (0.30000000000000004) writes as "0.3" and reads back as 0.3.
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general, 15).ptr;
  double back = v;
  // back starts as v, so a failed read returns the value unrounded.
  std::from_chars(buffer, end, back);
  return back;
}

// Adds a reference number to the total; false when it is no number.
bool Add(double* total, const RefNumber& x) {
  // A blank reference number is no error; it adds nothing.
  if (x.blank) return true;
  if (!x.number) return false;
  const double sum = AsWritten(*total + x.value);
  // A sum that overflows to infinity refuses the line.
  if (!std::isfinite(sum)) return false;
  *total = sum;
  return true;
}

}  // namespace

// A text of spaces counts as blank; value is parsed only for non-blank text.
RefNumber::RefNumber(const QString& t) : text(t), blank(t.trimmed().isEmpty()) {
  if (!blank) number = ReadNumber(t, &value);
}

// The field order is: 0 number, 1 product, 2 quantity, 3 location, 4 total, 5 box model, 6
// account. A missing field reads as empty. A refused line leaves the row partly filled.
QString WorkOutShipmentLine(const QStringList& f, const ShipmentReference& ref, ShipmentRow* row) {
  row->number = f.value(0);
  row->product = f.value(1);
  row->location = f.value(3);
  row->boxModel = f.value(5);
  row->account = f.value(6);
  SplitShipmentOrder(row->number, &row->orderNo, &row->boxNo);
  if (!ReadShipmentQuantity(f.value(2), &row->quantity)) return QStringLiteral("产品数量不是大于零的整数");
  // The file's total is a weight: refused, never rounded, when it does not fit the weights' rule.
  const NumberRules::Checked total = NumberRules::Weight(f.value(4), QStringLiteral("合计重量"));
  if (!total.ok) return total.message;
  const double fileTotal = total.value;
  row->total = fileTotal;
  row->upper = QStringLiteral("0");
  row->lower = QStringLiteral("0");

  const ShipmentSwitches& s = ref.switches;
  if (s.tolerance) {
    const auto t = ref.tolerances.constFind(ref.Fold(row->product));
    // A product missing from the table, or one with a blank allowance, keeps the "0" bounds.
    if (t != ref.tolerances.constEnd() && !t->allowed.blank) {
      // A W type copies the stored text into both bounds unchecked. Any other type is a
      // percentage: a total of 200 with an allowance of 5 gives "10" and "-10".
      if (t->type == QLatin1String("W") || t->type == QLatin1String("w")) {
        row->upper = t->allowed.text;
        row->lower = QLatin1Char('-') + t->allowed.text;
      } else {
        if (!t->allowed.number) return QStringLiteral("准许误差不是数字");
        // The percentage of the file's weight, before any box rule adds to it.
        const QString text = FloatToStr(fileTotal * t->allowed.value / 100);
        row->upper = text;
        row->lower = QLatin1Char('-') + text;
      }
    }
  }
  // A box model not in the table adds nothing. The full-box increment is added only when 5009 is
  // also on.
  if (s.boxWeight && !row->boxModel.trimmed().isEmpty()) {
    const auto b = ref.boxModels.constFind(ref.Fold(row->boxModel));
    if (b != ref.boxModels.constEnd()) {
      if (!Add(&row->total, b->weight)) return QStringLiteral("箱子重量不是数字");
      if (s.fullBox && !Add(&row->total, b->increment)) return QStringLiteral("整箱重量增加不是数字");
    }
  }
  // A box with its own "是" extra that is not exempt gets both that extra and the common extra.
  if (s.fullBox && !row->boxNo.trimmed().isEmpty()) {
    const QString box = ref.Fold(row->boxNo);
    const auto e = ref.extraWeights.constFind(box);
    if (e != ref.extraWeights.constEnd() && !Add(&row->total, *e)) return QStringLiteral("附加重量不是数字");
    if (ref.hasCommon && !ref.exemptBoxes.contains(box) && !Add(&row->total, ref.commonExtra))
      return QStringLiteral("附加重量不是数字");
  }
  // The quantity is at least 1 here, so there is no division by zero; for example, 25/6 is stored
  // as 4.16666666666667.
  row->unit = AsWritten(row->total / row->quantity);
  return QString();
}

namespace {
// A missing InforCode row, or any value other than "1" after trimming, leaves the switch off.
bool SwitchOn(Connection* connection, const QString& code) {
  Query q(connection);
  q.SetSQL(QStringLiteral("select Infor from InforCode where code=") + QuotedStr(code));
  q.Open();
  const bool on = !q.Eof() && q.Fields(0).AsString().trimmed() == QLatin1String("1");
  q.Close();
  return on;
}

// A stored number as text: the general format of its value, so "5" reads "5" on both engines.
QString NumberText(const QString& stored) {
  double v = 0;
  if (ReadNumber(stored, &v)) return FloatToStr(v);
  return stored;
}
}  // namespace

ShipmentReference LoadShipmentReference(Connection* connection) {
  ShipmentReference ref;
  // This must be set before any Fold below, because the table keys are folded with it.
  ref.foldAllCase = connection->Engine() == DbEngine::Postgres;
  ref.switches.boxWeight = SwitchOn(connection, QStringLiteral("5002"));
  ref.switches.fullBox = SwitchOn(connection, QStringLiteral("5009"));
  ref.switches.tolerance = SwitchOn(connection, QStringLiteral("5001"));
  Query q(connection);
  if (ref.switches.tolerance) {
    q.SetSQL(QStringLiteral("select 特殊产品编号, 误差类型, 准许误差 from t_view_tscpwc_t"));
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
      const QString key = ref.Fold(q.Fields(0).AsString());
      // The first row of a key wins; later duplicates are ignored.
      if (!ref.tolerances.contains(key))
        ref.tolerances.insert(key, {q.Fields(1).AsString(), RefNumber(NumberText(q.Fields(2).AsString()))});
    }
    q.Close();
  }
  if (ref.switches.boxWeight) {
    q.SetSQL(QStringLiteral("select 空箱型号, 重量, 整箱重量增加 from t_standard_set_t"));
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
      const QString key = ref.Fold(q.Fields(0).AsString());
      if (!ref.boxModels.contains(key))
        ref.boxModels.insert(key, {RefNumber(q.Fields(1).AsString()), RefNumber(q.Fields(2).AsString())});
    }
    q.Close();
  }
  if (ref.switches.fullBox) {
    q.SetSQL(QStringLiteral("select 是非, 箱号, 附加重量 from t_other_product_set_t"));
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
      const QString kind = q.Fields(0).AsString();
      const QString key = ref.Fold(q.Fields(1).AsString());
      // Rows whose kind is neither "是" nor "非" are ignored.
      if (kind == QStringLiteral("是")) {
        if (!ref.extraWeights.contains(key)) ref.extraWeights.insert(key, RefNumber(q.Fields(2).AsString()));
      } else if (kind == QStringLiteral("非")) {
        // Only the first "非" row's extra counts, but every "非" row's box becomes exempt from it.
        if (!ref.hasCommon) {
          ref.hasCommon = true;
          ref.commonExtra = RefNumber(q.Fields(2).AsString());
        }
        ref.exemptBoxes.insert(key);
      }
    }
    q.Close();
  }
  return ref;
}
