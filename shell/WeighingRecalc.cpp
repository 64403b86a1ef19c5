// The recalculation of a weighing record's derived values, without a screen.
#include "shell/WeighingRecalc.h"

#include <algorithm>
#include <cmath>

#include "platform/text/Convert.h"
#include "platform/text/Format.h"
#include "shell/ChineseCapitals.h"
#include "shell/NumberRules.h"

namespace WeighingRecalc {

QString NotANumber::Message() const { return what + QStringLiteral("“") + text + QStringLiteral("”不是有效的数字！"); }

// An entry read as a number: blanks around it are ignored, an empty entry is 0.
double EntryNumber(const QString& text, const QString& what) {
  const QString t = Trim(text);
  if (t.isEmpty()) return 0;
  double v = 0;
  if (!TryStrToStorableFloat(t, v)) throw NotANumber{what, text};
  return v;
}

// A decimals setting of the price or the amount: a whole number from 0; empty counts as 0
// decimals, as "%8.f" has none.
int DecimalsSetting(const QString& text, const QString& what) {
  const QString t = Trim(text);
  if (t.isEmpty()) return 0;
  int v = 0;
  if (!TryStrToInt(t, v) || v < 0) throw NotANumber{what, text};
  return v;
}

const QString kWeightDecimals = QStringLiteral("重量小数位数（系统参数0404）");

std::optional<int> WeightDecimals(const QString& setting) {
  const QString t = Trim(setting);
  if (t.isEmpty()) return kDefaultWeightDecimals;
  int v = 0;
  if (!TryStrToInt(t, v) || v < 0 || v > kMaxWeightDecimals) return std::nullopt;
  return v;
}

int WeightDecimalsOrThrow(const QString& setting) {
  const std::optional<int> d = WeightDecimals(setting);
  if (!d) throw NotANumber{kWeightDecimals, setting};
  return *d;
}

int WeightDecimalsOrDefault(const QString& setting) { return WeightDecimals(setting).value_or(kDefaultWeightDecimals); }

namespace {

// Weights, percentages and prices are decimal numbers with few digits; binary doubles give
// 12.3 - 12.2 = 0.10000000000000142, whose short form would show that tail. Each step is
// rounded to the decimals its operands can produce (a sum or difference the larger of theirs,
// a product their sum), so the results are the decimal ones.
int DecimalPlaces(double v) {
  const QString s = FloatToStr(v);
  if (s.contains(QLatin1Char('E'))) return -1;
  const int dot = int(s.indexOf(QLatin1Char('.')));
  return dot < 0 ? 0 : int(s.size()) - dot - 1;
}
double Exact(double v, int a, int b, bool product) {
  if (a < 0 || b < 0) return v;
  return RoundHalfAway(v, product ? a + b : std::max(a, b));
}
// A value through its short form.
double ThroughShortForm(double v) { return StrToFloat(ShortForm(v)); }

const QString kPriceDecimals = QStringLiteral("单价小数位数（系统参数0411）");
const QString kAmountPrecision = QStringLiteral("金额精度（系统参数0413）");
const QString kPricePerTon = QStringLiteral("每吨单价（系统参数6001）");
const QString kMinCharge = QStringLiteral("收费最小金额（系统参数6002）");

}  // namespace

double Plus(double a, double b) { return Exact(a + b, DecimalPlaces(a), DecimalPlaces(b), false); }
double Minus(double a, double b) { return Exact(a - b, DecimalPlaces(a), DecimalPlaces(b), false); }
double Times(double a, double b) { return Exact(a * b, DecimalPlaces(a), DecimalPlaces(b), true); }
double RoundWeight(double v, int decimals) { return StrToFloat(Trim(FixedForm(v, decimals))); }

double Net(double gross, double tare, int decimals) {
  return Minus(RoundWeight(gross, decimals), RoundWeight(tare, decimals));
}

double Settlement(double net, const Deductions& d, std::optional<int> decimals) {
  // The percentages are taken off together.
  double x = ThroughShortForm(Minus(Minus(net, d.packaging), d.deduction));
  x = ThroughShortForm(Times(x, Minus(100, Plus(Plus(d.impurity, d.moisture), d.oil))));
  x = ThroughShortForm(Times(x, 0.01));
  return decimals ? RoundWeight(x, *decimals) : x;
}

PlanProgress PlanProgressOf(double planned, double done, double settlement) {
  PlanProgress p;
  p.willBeDone = ShortForm(Plus(done, settlement));
  const double remaining = Minus(Minus(planned, done), settlement);
  p.remaining = ShortForm(remaining);
  p.reached = remaining <= 0 && planned > 0;
  return p;
}

bool ComputedAmount(const QString& formula) {
  return formula == QLatin1String("2") || formula == QLatin1String("3") || formula == QLatin1String("4") ||
         formula == QLatin1String("5") || formula == QLatin1String("6");
}

QString FixedForm(double value, int decimals) {
  return Format(QStringLiteral("%8.*f"), {decimals, value});
}

QString ShortForm(double value) { return FloatToStr(value == 0 ? 0.0 : value); }

QString StoredTareText(const QString& typed, int decimals) {
  // A weight by the weights' rule, written with as many decimals as the field showed ("12.30"
  // stays "12.30"), so the screen shows the stored tare as it showed the weighed one.
  const NumberRules::Checked tare = NumberRules::Weight(typed, QString(), decimals);
  return tare.ok ? tare.text : QString();
}


AutoTake ChooseAutoTake(const QString& gText, const QString& tText, const QString& wText) {
  const double g = EntryNumber(gText, QString()), t = EntryNumber(tText, QString()), w = EntryNumber(wText, QString());
  AutoTake out;
  auto gross = [&](const QString& v) {
    out.writeGross = true;
    out.gross = v;
  };
  auto tare = [&](const QString& v) {
    out.writeTare = true;
    out.tare = v;
  };
  const QString& wFixed = wText;
  if (g < 0 || t < 0) return out;
  if (g == 0 && t == 0) {
    gross(wFixed);
    tare(QStringLiteral("0"));
    out.intoGross = true;
  } else if (t == 0) {  // gross only
    if (w < g) {
      tare(wFixed);
    } else if (w > g) {
      gross(wFixed);
      tare(Trim(gText));
      out.intoGross = true;
    }
  } else if (g == 0) {  // tare only
    if (w < t) {
      tare(wFixed);
      gross(Trim(tText));
    } else if (w > t) {
      gross(wFixed);
      out.intoGross = true;
    }
  } else {  // both: a weight below the tare is the new tare, any other new weight the gross
    if (w < t) {
      tare(wFixed);
    } else if (w > t) {
      gross(wFixed);
      out.intoGross = true;
    }
  }
  return out;
}

RecalcOutcome RecalcTexts(RecordTexts& r, const RecalcSettings& s) {
  RecalcOutcome out;
  enum Stage { Net, Settlement, Rest } stage = Net;
  try {
    const int wd = WeightDecimalsOrThrow(s.weightDecimals);
    const double g = EntryNumber(r.gross, QStringLiteral("重车"));
    const double t = EntryNumber(r.tare, QStringLiteral("空车"));
    const double n = WeighingRecalc::Net(g, t, wd);
    // The weights show with the weight decimals, as they are taken, loaded and printed
    // ("5530.20", not "5530.2"); a weight that rounds to nothing shows no sign.
    auto weight = [wd](double v) {
      const double rounded = RoundWeight(v, wd);
      return FixedForm(rounded == 0 ? 0.0 : rounded, wd);
    };
    r.net = weight(n);
    if (n < 0) {
      r.settlement = weight(0);
      return out;
    }

    stage = Settlement;
    const double b = EntryNumber(r.packaging, QStringLiteral("包装物"));
    const double k = EntryNumber(r.deduction, QStringLiteral("另扣"));
    const double z = EntryNumber(r.impurity, QStringLiteral("杂质"));
    const double sf = EntryNumber(r.moisture, QStringLiteral("水份"));
    const double h = EntryNumber(r.oil, QStringLiteral("含油"));
    const double settlement = WeighingRecalc::Settlement(n, {b, k, z, sf, h}, wd);
    r.settlement = weight(settlement);
    r.capitals = WeightToChineseText(settlement);
    stage = Rest;

    // Plan progress, in settlement weight.
    r.planQuantity = Trim(r.planQuantityField).isEmpty() ? QStringLiteral("0") : Trim(r.planQuantityField);
    if (Trim(r.planDoneQuantity).isEmpty()) r.planDoneQuantity = QStringLiteral("0");
    const QString planNo = Trim(r.planNo);
    if (settlement > 0 && !planNo.isEmpty() && planNo != QLatin1String("0")) {
      const double planned = EntryNumber(r.planQuantity, QStringLiteral("计划数量"));
      const double done = EntryNumber(r.planDoneQuantity, QStringLiteral("已完成数量"));
      const PlanProgress p = PlanProgressOf(planned, done, settlement);
      r.planWillBeDone = r.planWillBeDoneField = p.willBeDone;
      r.planRemaining = r.planRemainingField = p.remaining;
      r.planReached = p.reached ? QStringLiteral("2") : QStringLiteral("1");
      out.planWarning = p.reached;
    }

    // The price: a typed one becomes the record's price (and the next records'); it is
    // applied as it stands, with no conversion between weight unit and price.
    const QString typed = Trim(r.price);
    if (!typed.isEmpty()) {
      EntryNumber(typed, QStringLiteral("单价"));
      r.pricePerTon = typed;
    }
    if (Trim(r.pricePerTon).isEmpty()) r.pricePerTon = QStringLiteral("0");
    r.pricePerTon =
        FixedForm(EntryNumber(r.pricePerTon, kPricePerTon), DecimalsSetting(s.priceDecimals, kPriceDecimals));
    const double price = EntryNumber(r.pricePerTon, kPricePerTon);

    // The amount by the pricing formula.
    const QString& f = s.pricingFormula;
    if (f == QLatin1String("1")) {
      r.amount.clear();
    } else if (ComputedAmount(f)) {
      QString operand;
      QString what;
      if (f == QLatin1String("2")) {
        operand = r.net, what = QStringLiteral("净重");
      } else if (f == QLatin1String("3")) {
        operand = r.gross, what = QStringLiteral("重车");
      } else if (f == QLatin1String("4")) {
        operand = r.settlement, what = QStringLiteral("结算重量");
      } else if (f == QLatin1String("5")) {
        operand = r.goodsWeight, what = QStringLiteral("货物重量");
      } else {
        operand = r.pieces, what = QStringLiteral("件数");
      }
      const double quantity = EntryNumber(operand, what);
      bool applies = !Trim(operand).isEmpty();
      if (f == QLatin1String("5")) applies = applies && quantity > 0;
      if (applies) {
        QString amount = FixedForm(Times(quantity, price), DecimalsSetting(s.amountPrecision, kAmountPrecision));
        // No minimum charge without the setting.
        if (!Trim(s.minCharge).isEmpty() && EntryNumber(amount, QString()) < EntryNumber(s.minCharge, kMinCharge))
          amount = s.minCharge;
        r.amount = amount;
      }
    }
  } catch (const NotANumber& e) {
    out.problem = e.Message();
    if (stage == Net) r.net.clear();
    if (stage <= Settlement) {
      r.settlement.clear();
      r.capitals.clear();
    }
    if (ComputedAmount(s.pricingFormula)) r.amount.clear();
  }
  return out;
}

}  // namespace WeighingRecalc
