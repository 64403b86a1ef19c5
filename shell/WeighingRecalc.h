#pragma once
// The derived values of a weighing record (net, settlement weight and its capitals, plan
// progress, price and amount) computed from its entry texts, without a screen: the weighing
// screen and the record browsers recalculate through these.
#include <QString>
#include <optional>

namespace WeighingRecalc {

// A text that the weighing needs as a number and that is none: what it is and what it holds.
struct NotANumber {
  QString what, text;
  QString Message() const;  // "<what>“<text>”不是有效的数字！"
};

// An entry read as a number: blanks around it are ignored, an empty entry is 0; throws
// NotANumber otherwise.
double EntryNumber(const QString& text, const QString& what);
// A decimals setting of the price or the amount: a whole number from 0, empty counts as 0;
// throws NotANumber otherwise.
int DecimalsSetting(const QString& text, const QString& what);
// The weight decimals setting (InforCode 0404) as the station reads it everywhere: the take,
// the recalculation, a loaded record, the save's check and statements and the ticket. Empty
// (no row read yet, or blanks) is the setting's default, 2, and a whole number from 0 to 15 is
// itself; anything else is none.
std::optional<int> WeightDecimals(const QString& setting);
// The take and the recalculation refuse a setting that is none: NotANumber naming it.
int WeightDecimalsOrThrow(const QString& setting);
// What cannot refuse (a loaded record, the save's statements, the ticket, the office forms)
// counts such a setting as the default.
int WeightDecimalsOrDefault(const QString& setting);
// What the weight decimals setting is called in a message.
extern const QString kWeightDecimals;
inline constexpr int kDefaultWeightDecimals = 2;
inline constexpr int kMaxWeightDecimals = 15;

// Sum, difference and product rounded to the decimals their operands can produce, so
// 12.3 - 12.2 is 0.1, not 0.10000000000000142.
double Plus(double a, double b);
double Minus(double a, double b);
double Times(double a, double b);
// A weight rounded to `decimals`: its fixed form read back.
double RoundWeight(double v, int decimals);

// Net weight: gross and tare each rounded to `decimals`, the tare taken off; negative when the
// tare is the larger.
double Net(double gross, double tare, int decimals);
// What a settlement weight takes off a net: packaging and extra deduction as weights,
// impurity, moisture and oil together as a percentage of what is left.
struct Deductions {
  double packaging = 0, deduction = 0, impurity = 0, moisture = 0, oil = 0;
};
// The settlement weight of a net, rounded to `decimals` when given, else as it comes out
// (in its short form). No lower bound applies.
double Settlement(double net, const Deductions& d, std::optional<int> decimals);

// The fixed form: rounded to `decimals` (halves away from zero), right-aligned in 8.
QString FixedForm(double value, int decimals);
// The short form: up to 15 significant digits, no trailing zeros.
QString ShortForm(double value);
// The text 存皮 and the stored-tare register store for a typed tare: a weight by the weights'
// rule (NumberRules) with at most `decimals` decimals (the weight decimals: the screen takes
// the stored tare as the record's tare), with the decimals it was typed with; empty when the
// rule refuses it.
QString StoredTareText(const QString& typed, int decimals);
// The pricing formula computes the amount (2 to 6); 1 clears it, others leave it.
bool ComputedAmount(const QString& formula);

// What a record of `settlement` weight makes of a plan of `planned` with `done` already
// done: done and remaining once it counts (short forms), and whether it reaches the plan.
// The plan counts in settlement weight, the recalculation's and the plan picker's alike.
struct PlanProgress {
  QString willBeDone, remaining;
  bool reached = false;
};
PlanProgress PlanProgressOf(double planned, double done, double settlement);

// The texts that the recalculation reads and writes: the entry fields and the station state
// (price and plan) it carries from record to record.
struct RecordTexts {
  QString gross, tare, net, packaging, deduction, moisture, impurity, oil, settlement, capitals;
  QString price, amount, pieces, goodsWeight, planNo, planQuantityField, planWillBeDoneField, planRemainingField;
  QString pricePerTon, planQuantity, planDoneQuantity, planWillBeDone, planRemaining, planReached;
};
struct RecalcSettings {
  QString weightDecimals, priceDecimals, amountPrecision, pricingFormula, minCharge;
};
struct RecalcOutcome {
  bool planWarning = false;  // the plan is reached or passed: say so
  QString problem;           // a text that is no number stopped the recalculation: the message
};
// Net, settlement weight and its capitals, plan progress, price and amount, written into r.
// A text that is no number stops it; the derived fields it had not reached are emptied, so
// none keeps a value computed from the entries as they were before.
RecalcOutcome RecalcTexts(RecordTexts& r, const RecalcSettings& s);

// Where the automatic take puts the live weight w, given gross g and tare t as they stand
// (trimmed number texts, empty = 0): the larger of two weighings is gross.
struct AutoTake {
  bool writeGross = false, writeTare = false;
  QString gross, tare;
  bool intoGross = false;
};
AutoTake ChooseAutoTake(const QString& g, const QString& t, const QString& w);

}  // namespace WeighingRecalc
