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
using namespace WeighingRecalc;

namespace {

const QString kCaption = QStringLiteral("提示");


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
  if (UseInfrared == QLatin1String("1") && cycle_.Blocked(scale == QLatin1String("2") ? 2 : 1)) return;
  TakeWeight(kind, scale);
}

void Tfwczyw::TakeGrossWeight(const QString& scale) { TakeWeight(TakeKind::Gross, scale); }
void Tfwczyw::TakeTareWeight(const QString& scale) { TakeWeight(TakeKind::Tare, scale); }
// Indicator 2's unattended weighing calls it too.
void Tfwczyw::TakeWeightAuto(const QString& scale) { TakeWeight(TakeKind::Auto, scale); }


void Tfwczyw::TakeWeight(TakeKind kind, const QString& scale) {
  if (vehicleLookupFailed_) {
    MessageBox(QStringLiteral("车号查询没有成功，不能取重量！请重新输入车号，查询成功后再称重。"), kCaption, MsgButtons::Yes,
               MsgIcon::Warning);
    return;
  }
  LastWeightIsGross = kind == TakeKind::Gross ? QStringLiteral("1") : QStringLiteral("0");
  // The vehicle must stand in position at control box 1, whichever scale is named.
  if (UseInfrared == QLatin1String("1") && cycle_.Blocked(1)) return;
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
