// Taking the weight into gross or tare and recalculating the record: the commands, menus and
// key releases of the screen, which run the session's take and recalculation.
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

#include "platform/text/Convert.h"
#include "platform/text/Format.h"
#include "platform/ui/Colors.h"
#include "platform/ui/MessageBox.h"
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
  if (ThisStation.LocParaType == QLatin1String("1"))
    TakeWeightAuto(QStringLiteral("1"));
  else if (ThisStation.LocParaType == QLatin1String("2"))
    pm_qz->popup(ui->rb_qzl->mapToGlobal(QPoint(0, ui->rb_qzl->height())));
}

void Tfwczyw::lb_maozhongClick() {
  if (ThisStation.LocParaType == QLatin1String("1"))
    TakeGrossWeight(QStringLiteral("1"));
  else if (ThisStation.LocParaType == QLatin1String("2"))
    pm_mz->popup(QCursor::pos());
}

void Tfwczyw::lb_pizhongClick() {
  if (ThisStation.LocParaType == QLatin1String("1"))
    TakeTareWeight(QStringLiteral("1"));
  else if (ThisStation.LocParaType == QLatin1String("2"))
    pm_pz->popup(QCursor::pos());
}

void Tfwczyw::MenuItem11Click() { ChooseScale(TakeKind::Gross, QStringLiteral("1")); }
void Tfwczyw::MenuItem13Click() { ChooseScale(TakeKind::Gross, QStringLiteral("2")); }
void Tfwczyw::N11Click() { ChooseScale(TakeKind::Tare, QStringLiteral("1")); }
void Tfwczyw::N21Click() { ChooseScale(TakeKind::Tare, QStringLiteral("2")); }
void Tfwczyw::MenuItem14Click() { ChooseScale(TakeKind::Auto, QStringLiteral("1")); }
void Tfwczyw::MenuItem16Click() { ChooseScale(TakeKind::Auto, QStringLiteral("2")); }

void Tfwczyw::ChooseScale(TakeKind kind, const QString& scale) {
  const int n = scale == QLatin1String("2") ? 2 : 1;
  ShowTake(session_->ChooseScale(kind, WeighingSession::SideOf(scale), (n == 2 ? ui->Edit17 : ui->Edit14)->text(),
                                 unattendedCycle_->InPosition(n), unattendedCycle_->InPosition(1)),
           n == 2);
}

void Tfwczyw::TakeGrossWeight(const QString& scale) { TakeWeight(TakeKind::Gross, scale); }
void Tfwczyw::TakeTareWeight(const QString& scale) { TakeWeight(TakeKind::Tare, scale); }
// Indicator 2's unattended weighing calls it too.
void Tfwczyw::TakeWeightAuto(const QString& scale) { TakeWeight(TakeKind::Auto, scale); }


void Tfwczyw::TakeWeight(TakeKind kind, const QString& scale) {
  const bool second = scale == QLatin1String("2");
  // The vehicle must stand in position at control box 1, whichever scale is named.
  const bool inPosition = unattendedCycle_->InPosition(1);
  ShowTake(session_->Take(kind, second ? WeighingSession::Side::Two : WeighingSession::Side::One,
                          (second ? ui->Edit17 : ui->Edit14)->text(), inPosition),
           second);
}

void Tfwczyw::ShowTake(const WeighingSession::TakeResult& r, bool second) {
  if (r.written) {
    const QColor highlight = QApplication::palette().color(QPalette::HighlightedText);
    const QColor red = ColorFromTColor(clRed);
    ui->Image4->FillEllipse(1, 1, 15, 15, second ? highlight : red);
    ui->Image5->FillEllipse(1, 1, 15, 15, second ? red : highlight);
  }
  switch (r.status) {
    case WeighingSession::TakeResult::LookupFailed:
      MessageBox(QStringLiteral("车号查询没有成功，不能取重量！请重新输入车号，查询成功后再称重。"), kCaption, MsgButtons::Yes,
                 MsgIcon::Warning);
      break;
    case WeighingSession::TakeResult::NoReading:
      MessageBox(kNoReadingMessage, kCaption, MsgButtons::Yes, MsgIcon::Warning);
      break;
    case WeighingSession::TakeResult::NoWeight:
      MessageBox(second ? QStringLiteral("2#没有称重数据，请先称重!") : QStringLiteral("1#没有称重数据，请先称重!"), kCaption,
                 MsgButtons::Yes, MsgIcon::Warning);
      break;
    case WeighingSession::TakeResult::NotANumber:
      MessageBox(r.problem, kCaption, MsgButtons::Ok, MsgIcon::Warning);
      break;
    case WeighingSession::TakeResult::ScaleNotUsed:
      MessageBox(QStringLiteral("1号仪表未使用，请选择2号仪表取重量！"), kCaption, MsgButtons::Yes, MsgIcon::Warning);
      break;
    case WeighingSession::TakeResult::NotInPosition:
    case WeighingSession::TakeResult::BelowStartWeight:
      break;
    case WeighingSession::TakeResult::Taken:
      if (r.recalculated) ShowRecalc(r.recalc);
      break;
  }
}

// --- key releases ---

void Tfwczyw::db_maozhongKeyUp(int) { ShowRecalc(session_->GrossTyped()); }
void Tfwczyw::db_pizhongKeyUp(int) { ShowRecalc(session_->TareTyped()); }
void Tfwczyw::db_baozhuangKeyUp(int) { RecalcRecord(); }
void Tfwczyw::db_lingkouKeyUp(int) { RecalcRecord(); }
void Tfwczyw::db_suifenKeyUp(int) { RecalcRecord(); }
void Tfwczyw::db_zazeKeyUp(int) { RecalcRecord(); }
void Tfwczyw::db_hanyuKeyUp(int) { RecalcRecord(); }
void Tfwczyw::db_danjiaKeyUp(int) { ShowRecalc(session_->PriceTyped()); }

void Tfwczyw::RecalcRecord() { ShowRecalc(session_->Recalc()); }

void Tfwczyw::ShowRecalc(const RecalcOutcome& outcome) {
  if (outcome.planWarning)
    MessageBox(QStringLiteral("注意：此单计划任务号即将完成或超额完成！"), kCaption, MsgButtons::Ok, MsgIcon::Information);
  if (!outcome.problem.isEmpty()) MessageBox(outcome.problem, kCaption, MsgButtons::Ok, MsgIcon::Warning);
}
