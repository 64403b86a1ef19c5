// Taking the weight into gross or tare and recalculating the record.
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>
#include <algorithm>

#include "platform/text/Convert.h"
#include "platform/text/Format.h"
#include "platform/ui/Colors.h"
#include "platform/ui/MessageBox.h"
#include "shell/ChineseCapitals.h"
#include "shell/mdPublic.h"
#include "station/ImageLamp.h"
#include "station/czyw.h"
#include "station/czywIndicator.h"
#include "ui_czyw.h"

using namespace czyw;
using namespace mdPublic;

namespace {

const QString kCaption = QStringLiteral("提示");

// A text that the weighing needs as a number and that is none: what it is and what it holds.
struct NotANumber {
  QString what, text;
  QString Message() const { return what + QStringLiteral("“") + text + QStringLiteral("”不是有效的数字！"); }
};

// An entry read as a number: blanks around it are ignored, an empty entry is 0.
double EntryNumber(const QString& text, const QString& what) {
  const QString t = Trim(text);
  if (t.isEmpty()) return 0;
  double v = 0;
  if (!TryStrToStorableFloat(t, v)) throw NotANumber{what, text};
  return v;
}

// A decimals setting: a whole number from 0; empty counts as 0 decimals, as "%8.f" has none.
int DecimalsSetting(const QString& text, const QString& what) {
  const QString t = Trim(text);
  if (t.isEmpty()) return 0;
  int v = 0;
  if (!TryStrToInt(t, v) || v < 0) throw NotANumber{what, text};
  return v;
}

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
double Plus(double a, double b) { return Exact(a + b, DecimalPlaces(a), DecimalPlaces(b), false); }
double Minus(double a, double b) { return Exact(a - b, DecimalPlaces(a), DecimalPlaces(b), false); }
double Times(double a, double b) { return Exact(a * b, DecimalPlaces(a), DecimalPlaces(b), true); }

// Rounding a weight to the weight decimals: its fixed form read back.
double RoundWeight(double v, int decimals) { return StrToFloat(Trim(Tfwczyw::FixedForm(v, decimals))); }
// A value through its short form.
double ThroughShortForm(double v) { return StrToFloat(Tfwczyw::ShortForm(v)); }

const QString kWeightDecimals = QStringLiteral("重量小数位数（系统参数0404）");
const QString kPriceDecimals = QStringLiteral("单价小数位数（系统参数0411）");
const QString kAmountPrecision = QStringLiteral("金额精度（系统参数0413）");
const QString kPricePerTon = QStringLiteral("每吨单价（系统参数6001）");
const QString kMinCharge = QStringLiteral("收费最小金额（系统参数6002）");

bool ComputedAmount(const QString& formula) {
  return formula == QLatin1String("2") || formula == QLatin1String("3") || formula == QLatin1String("4") ||
         formula == QLatin1String("5") || formula == QLatin1String("6");
}

void SetIfChanged(QLineEdit* edit, const QString& text) {
  // Rewriting an unchanged field would move the cursor of the field being typed in.
  if (edit->text() != text) edit->setText(text);
}

// The label clicks and the key releases of the weighing fields. Key releases of a held key
// repeat in Qt; the handlers run once, when the key is let go.
class WeighEvents : public QObject {
 public:
  explicit WeighEvents(Tfwczyw* form) : QObject(form), form_(form) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    Ui::Tfwczyw* ui = form_->ui;
    if (event->type() == QEvent::MouseButtonRelease) {
      auto* me = static_cast<QMouseEvent*>(event);
      auto* label = qobject_cast<QWidget*>(watched);
      if (me->button() == Qt::LeftButton && label && label->rect().contains(me->position().toPoint())) {
        if (watched == ui->lb_maozhong) form_->lb_maozhongClick();
        if (watched == ui->lb_pizhong) form_->lb_pizhongClick();
      }
      return false;
    }
    if (event->type() != QEvent::KeyRelease) return false;
    auto* ke = static_cast<QKeyEvent*>(event);
    if (ke->isAutoRepeat()) return false;
    const int key = ke->key();
    if (watched == ui->db_maozhong)
      form_->db_maozhongKeyUp(key);
    else if (watched == ui->db_pizhong)
      form_->db_pizhongKeyUp(key);
    else if (watched == ui->db_baozhuang)
      form_->db_baozhuangKeyUp(key);
    else if (watched == ui->db_lingkou)
      form_->db_lingkouKeyUp(key);
    else if (watched == ui->db_danjia)
      form_->db_danjiaKeyUp(key);
    else if (watched == ui->db_suifen)
      form_->db_suifenKeyUp(key);
    else if (watched == ui->db_zaze)
      form_->db_zazeKeyUp(key);
    else if (watched == ui->db_hanyu)
      form_->db_hanyuKeyUp(key);
    return false;
  }

 private:
  Tfwczyw* form_;
};

}  // namespace

QString Tfwczyw::FixedForm(double value, int decimals) {
  return Format(QStringLiteral("%8.*f"), {decimals, value});
}

QString Tfwczyw::ShortForm(double value) { return FloatToStr(value == 0 ? 0.0 : value); }

void Tfwczyw::ConnectWeighHandlers() {
  connect(MenuItem11, &QAction::triggered, this, [this] { MenuItem11Click(); });
  connect(MenuItem13, &QAction::triggered, this, [this] { MenuItem13Click(); });
  connect(N11, &QAction::triggered, this, [this] { N11Click(); });
  connect(N21, &QAction::triggered, this, [this] { N21Click(); });
  connect(MenuItem14, &QAction::triggered, this, [this] { MenuItem14Click(); });
  connect(MenuItem16, &QAction::triggered, this, [this] { MenuItem16Click(); });
  auto* events = new WeighEvents(this);
  // The destructor removes it before the fields go: their destruction sends events.
  events->setObjectName(QStringLiteral("weighEvents"));
  for (QWidget* w : {static_cast<QWidget*>(ui->lb_maozhong), static_cast<QWidget*>(ui->lb_pizhong),
                     static_cast<QWidget*>(ui->db_maozhong), static_cast<QWidget*>(ui->db_pizhong),
                     static_cast<QWidget*>(ui->db_baozhuang), static_cast<QWidget*>(ui->db_lingkou),
                     static_cast<QWidget*>(ui->db_danjia), static_cast<QWidget*>(ui->db_suifen),
                     static_cast<QWidget*>(ui->db_zaze), static_cast<QWidget*>(ui->db_hanyu)})
    w->installEventFilter(events);
}

// --- the commands ---

// 取重量: one indicator takes its weight at once; with two the operator chooses 1# or 2#.
void Tfwczyw::rb_qzlClick() {
  if (LocParaType == QLatin1String("1"))
    TakeWeightAuto(QStringLiteral("1"));
  else if (LocParaType == QLatin1String("2"))
    pm_qz->popup(ui->rb_qzl->mapToGlobal(QPoint(0, ui->rb_qzl->height())));
}

void Tfwczyw::lb_maozhongClick() {
  if (LocParaType == QLatin1String("1"))
    TakeGrossWeight(QStringLiteral("1"));
  else if (LocParaType == QLatin1String("2"))
    pm_mz->popup(QCursor::pos());
}

void Tfwczyw::lb_pizhongClick() {
  if (LocParaType == QLatin1String("1"))
    TakeTareWeight(QStringLiteral("1"));
  else if (LocParaType == QLatin1String("2"))
    pm_pz->popup(QCursor::pos());
}

void Tfwczyw::MenuItem11Click() { ChooseScale(TakeKind::Gross, QStringLiteral("1")); }
void Tfwczyw::MenuItem13Click() { ChooseScale(TakeKind::Gross, QStringLiteral("2")); }
void Tfwczyw::N11Click() { ChooseScale(TakeKind::Tare, QStringLiteral("1")); }
void Tfwczyw::N21Click() { ChooseScale(TakeKind::Tare, QStringLiteral("2")); }
void Tfwczyw::MenuItem14Click() { ChooseScale(TakeKind::Auto, QStringLiteral("1")); }
void Tfwczyw::MenuItem16Click() { ChooseScale(TakeKind::Auto, QStringLiteral("2")); }

void Tfwczyw::ChooseScale(TakeKind kind, const QString& scale) {
  // A station that weighs on indicator 2 has no weight on indicator 1.
  if (scale == QLatin1String("1") && LocParaType == QLatin1String("2")) {
    MessageBox(QStringLiteral("1号仪表未使用，请选择2号仪表取重量！"), kCaption, MsgButtons::Yes, MsgIcon::Warning);
    return;
  }
  const QLineEdit* live = scale == QLatin1String("2") ? ui->Edit17 : ui->Edit14;
  const QString text = Trim(live->text());
  if (ShowsNoReading(text)) {
    MessageBox(kNoReadingMessage, kCaption, MsgButtons::Yes, MsgIcon::Warning);
    return;
  }
  // An empty live weight goes on to the take, which tells the operator there is none.
  if (!text.isEmpty()) {
    double w = 0;
    if (!TryStrToFloat(text, w)) {
      MessageBox(NotANumber{scale + QStringLiteral("#称重数据"), live->text()}.Message(), kCaption, MsgButtons::Ok,
                 MsgIcon::Warning);
      return;
    }
    // The start weight counts as 0 when it is no number, as the indicators read it.
    if (w < StrToFloatDef(Trim(StartWeight), 0)) return;
  }
  CurrentScale = scale;
  const QString& inPosition = scale == QLatin1String("2") ? VehicleInPosition2 : VehicleInPosition;
  if (UseInfrared == QLatin1String("1") && inPosition == QLatin1String("0")) return;
  TakeWeight(kind, scale);
}

void Tfwczyw::TakeGrossWeight(const QString& scale) { TakeWeight(TakeKind::Gross, scale); }
void Tfwczyw::TakeTareWeight(const QString& scale) { TakeWeight(TakeKind::Tare, scale); }
// Indicator 2's unattended weighing calls it too.
void Tfwczyw::TakeWeightAuto(const QString& scale) { TakeWeight(TakeKind::Auto, scale); }

Tfwczyw::AutoTake Tfwczyw::ChooseAutoTake(const QString& gText, const QString& tText, const QString& wText) {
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

void Tfwczyw::TakeWeight(TakeKind kind, const QString& scale) {
  if (vehicleLookupFailed_) {
    MessageBox(QStringLiteral("车号查询没有成功，不能取重量！请重新输入车号，查询成功后再称重。"), kCaption, MsgButtons::Yes,
               MsgIcon::Warning);
    return;
  }
  LastWeightIsGross = kind == TakeKind::Gross ? QStringLiteral("1") : QStringLiteral("0");
  // The vehicle must stand in position at control box 1, whichever scale is named.
  if (UseInfrared == QLatin1String("1") && VehicleInPosition == QLatin1String("0")) return;
  const bool second = scale == QLatin1String("2");
  const QString liveText = (second ? ui->Edit17 : ui->Edit14)->text();
  // The indicator gives no weight now: none is taken, whatever was shown before.
  if (ShowsNoReading(liveText)) {
    MessageBox(kNoReadingMessage, kCaption, MsgButtons::Yes, MsgIcon::Warning);
    return;
  }
  if (Trim(liveText).isEmpty()) {
    MessageBox(second ? QStringLiteral("2#没有称重数据，请先称重!") : QStringLiteral("1#没有称重数据，请先称重!"), kCaption,
               MsgButtons::Yes, MsgIcon::Warning);
    return;
  }
  bool fieldsWritten = false;
  try {
    // Nothing is written while the live weight or the decimals cannot be read.
    const int decimals = DecimalsSetting(WeightDecimals, kWeightDecimals);
    const QString w = FixedForm(EntryNumber(liveText, scale + QStringLiteral("#称重数据")), decimals);
    if (kind == TakeKind::Auto) {
      // Gross and tare as they stand must be numbers before either is replaced.
      EntryNumber(ui->db_maozhong->text(), QStringLiteral("重车"));
      EntryNumber(ui->db_pizhong->text(), QStringLiteral("空车"));
    }
    WeightTakenState = QStringLiteral("1");
    fieldsWritten = true;
    weightTakenForRecord_ = true;
    switch (kind) {
      case TakeKind::Gross:
        ui->db_maozhong->setText(w);
        break;
      case TakeKind::Tare:
        ui->db_pizhong->setText(w);
        break;
      case TakeKind::Auto: {
        const AutoTake take = ChooseAutoTake(Trim(ui->db_maozhong->text()), Trim(ui->db_pizhong->text()), w);
        if (take.writeGross) ui->db_maozhong->setText(take.gross);
        if (take.writeTare) ui->db_pizhong->setText(take.tare);
        LastWeightIsGross = take.intoGross ? QStringLiteral("1") : QStringLiteral("0");
        break;
      }
    }

    const QColor highlight = QApplication::palette().color(QPalette::HighlightedText);
    const QColor red = ColorFromTColor(clRed);
    ui->Image4->FillEllipse(1, 1, 15, 15, second ? highlight : red);
    ui->Image5->FillEllipse(1, 1, 15, 15, second ? red : highlight);

    const double g = EntryNumber(ui->db_maozhong->text(), QStringLiteral("重车"));
    const double t = EntryNumber(ui->db_pizhong->text(), QStringLiteral("空车"));
    // A first weighing: no net, no deductions, no settlement weight yet.
    if (t <= 0 || g <= 0) {
      for (QLineEdit* e : {ui->db_baozhuang, ui->db_lingkou, ui->db_jgzl, ui->db_jinzhong}) e->clear();
      return;
    }
    const int netDecimals = kind == TakeKind::Tare ? 3 : decimals;
    const double n = Minus(RoundWeight(g, netDecimals), RoundWeight(t, netDecimals));
    const bool stop = kind == TakeKind::Gross ? n < 0 : n <= 0;
    if (stop) {
      for (QLineEdit* e : {ui->db_baozhuang, ui->db_lingkou, ui->db_jgzl}) e->clear();
      if (kind == TakeKind::Auto) ui->db_jinzhong->clear();
      return;
    }
  } catch (const NotANumber& e) {
    // Gross or tare cannot be read once the new weight is in: what was derived from them
    // before is no longer true.
    if (fieldsWritten) {
      for (QLineEdit* f : {ui->db_jinzhong, ui->db_jgzl, ui->db_by7}) f->clear();
      if (ComputedAmount(PricingFormula)) ui->db_jine->clear();
    }
    MessageBox(e.Message(), kCaption, MsgButtons::Ok, MsgIcon::Warning);
    return;
  }
  RecalcRecord();
}

// --- key releases ---

void Tfwczyw::db_maozhongKeyUp(int) {
  LastWeightIsGross = QStringLiteral("1");
  // A gross typed over a stored record's is a weighing of it; a key that changed nothing is not.
  if (!held_.valid || ui->db_maozhong->text() != held_.entries.mz) weightTakenForRecord_ = true;
  RecalcRecord();
}

void Tfwczyw::db_pizhongKeyUp(int) {
  LastWeightIsGross = QStringLiteral("0");
  if (!held_.valid || ui->db_pizhong->text() != held_.entries.pz) weightTakenForRecord_ = true;
  RecalcRecord();
}

void Tfwczyw::db_baozhuangKeyUp(int) { RecalcRecord(); }
void Tfwczyw::db_lingkouKeyUp(int) { RecalcRecord(); }
void Tfwczyw::db_suifenKeyUp(int) { RecalcRecord(); }
void Tfwczyw::db_zazeKeyUp(int) { RecalcRecord(); }
void Tfwczyw::db_hanyuKeyUp(int) { RecalcRecord(); }

void Tfwczyw::db_danjiaKeyUp(int) {
  // The price outlives the record, so only a number becomes it; a text that is none is
  // reported by the recalculation.
  const QString price = Trim(ui->db_danjia->text());
  double v = 0;
  if (price.isEmpty())
    PricePerTon = QStringLiteral("0");
  else if (TryStrToFloat(price, v))
    PricePerTon = price;
  RecalcRecord();
}

// --- the recalculation ---

Tfwczyw::RecalcOutcome Tfwczyw::RecalcTexts(RecordTexts& r, const RecalcSettings& s) {
  RecalcOutcome out;
  enum Stage { Net, Settlement, Rest } stage = Net;
  try {
    const int wd = DecimalsSetting(s.weightDecimals, kWeightDecimals);
    const double g = EntryNumber(r.gross, QStringLiteral("重车"));
    const double t = EntryNumber(r.tare, QStringLiteral("空车"));
    const double n = Minus(RoundWeight(g, wd), RoundWeight(t, wd));
    r.net = ShortForm(n);
    if (n < 0) {
      r.settlement = QStringLiteral("0");
      return out;
    }

    stage = Settlement;
    const double b = EntryNumber(r.packaging, QStringLiteral("包装物"));
    const double k = EntryNumber(r.deduction, QStringLiteral("另扣"));
    const double z = EntryNumber(r.impurity, QStringLiteral("杂质"));
    const double sf = EntryNumber(r.moisture, QStringLiteral("水份"));
    const double h = EntryNumber(r.oil, QStringLiteral("含油"));
    // The percentages are taken off together, and no lower bound applies.
    double x = ThroughShortForm(Minus(Minus(n, b), k));
    x = ThroughShortForm(Times(x, Minus(100, Plus(Plus(z, sf), h))));
    x = ThroughShortForm(Times(x, 0.01));
    const double settlement = RoundWeight(x, wd);
    r.settlement = ShortForm(settlement);
    r.capitals = WeightToChineseText(settlement);
    stage = Rest;

    // Plan progress, in settlement weight.
    r.planQuantity = Trim(r.planQuantityField).isEmpty() ? QStringLiteral("0") : Trim(r.planQuantityField);
    if (Trim(r.planDoneQuantity).isEmpty()) r.planDoneQuantity = QStringLiteral("0");
    const QString planNo = Trim(r.planNo);
    if (settlement > 0 && !planNo.isEmpty() && planNo != QLatin1String("0")) {
      const double planned = EntryNumber(r.planQuantity, QStringLiteral("计划数量"));
      const double done = EntryNumber(r.planDoneQuantity, QStringLiteral("已完成数量"));
      r.planWillBeDone = ShortForm(Plus(done, settlement));
      r.planWillBeDoneField = r.planWillBeDone;
      const double remaining = Minus(Minus(planned, done), settlement);
      r.planRemaining = ShortForm(remaining);
      r.planRemainingField = r.planRemaining;
      if (remaining <= 0 && planned > 0) {
        r.planReached = QStringLiteral("2");
        out.planWarning = true;
      } else {
        r.planReached = QStringLiteral("1");
      }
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

void Tfwczyw::RecalcRecord() {
  RecordTexts r;
  r.gross = ui->db_maozhong->text();
  r.tare = ui->db_pizhong->text();
  r.net = ui->db_jinzhong->text();
  r.packaging = ui->db_baozhuang->text();
  r.deduction = ui->db_lingkou->text();
  r.moisture = ui->db_suifen->text();
  r.impurity = ui->db_zaze->text();
  r.oil = ui->db_hanyu->text();
  r.settlement = ui->db_jgzl->text();
  r.capitals = ui->db_by7->text();
  r.price = ui->db_danjia->text();
  r.amount = ui->db_jine->text();
  r.pieces = ui->db_jieshu->text();
  r.goodsWeight = ui->db_hwzl->text();
  r.planNo = ui->db_jhdh->text();
  r.planQuantityField = ui->ed_jhsl->text();
  r.planWillBeDoneField = ui->ed_jwc->text();
  r.planRemainingField = ui->ed_sy->text();
  r.pricePerTon = PricePerTon;
  r.planQuantity = PlanQuantity;
  r.planDoneQuantity = PlanDoneQuantity;
  r.planWillBeDone = PlanWillBeDone;
  r.planRemaining = PlanRemaining;
  r.planReached = PlanReached;

  const RecalcOutcome outcome =
      RecalcTexts(r, {WeightDecimals, PriceDecimals, AmountPrecision, PricingFormula, MinCharge});

  SetIfChanged(ui->db_jinzhong, r.net);
  SetIfChanged(ui->db_jgzl, r.settlement);
  SetIfChanged(ui->db_by7, r.capitals);
  SetIfChanged(ui->ed_jwc, r.planWillBeDoneField);
  SetIfChanged(ui->ed_sy, r.planRemainingField);
  SetIfChanged(ui->db_jine, r.amount);
  PricePerTon = r.pricePerTon;
  PlanQuantity = r.planQuantity;
  PlanDoneQuantity = r.planDoneQuantity;
  PlanWillBeDone = r.planWillBeDone;
  PlanRemaining = r.planRemaining;
  PlanReached = r.planReached;

  if (outcome.planWarning)
    MessageBox(QStringLiteral("注意：此单计划任务号即将完成或超额完成！"), kCaption, MsgButtons::Ok, MsgIcon::Information);
  if (!outcome.problem.isEmpty()) MessageBox(outcome.problem, kCaption, MsgButtons::Ok, MsgIcon::Warning);
}
