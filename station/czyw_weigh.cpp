// Taking the weight into gross or tare and recalculating the record: the commands, menus and
// key releases of the screen, which run the session's take and recalculation.
#include <QApplication>
#include <QHash>
#include <QCursor>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPalette>
#include <functional>
#include <utility>

#include "platform/ui/MessageBox.h"
#include "shell/mdPublic.h"
#include "station/czyw.h"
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
  WeighEvents(Tfwczyw* form, QHash<QObject*, std::function<void()>> onClick, QHash<QObject*, std::function<void()>> onKeyUp)
      : QObject(form), onClick_(std::move(onClick)), onKeyUp_(std::move(onKeyUp)) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonRelease) {
      auto* me = static_cast<QMouseEvent*>(event);
      auto* label = qobject_cast<QWidget*>(watched);
      if (me->button() == Qt::LeftButton && label && label->rect().contains(me->position().toPoint()) &&
          onClick_.contains(watched))
        onClick_[watched]();
      return false;
    }
    if (event->type() != QEvent::KeyRelease || static_cast<QKeyEvent*>(event)->isAutoRepeat()) return false;
    if (onKeyUp_.contains(watched)) onKeyUp_[watched]();
    return false;
  }

 private:
  QHash<QObject*, std::function<void()>> onClick_, onKeyUp_;
};

}  // namespace

void Tfwczyw::ConnectWeighHandlers() {
  // The 1#/2# items of the gross, tare and 取重量 menus.
  const struct {
    QAction* item;
    TakeKind kind;
    const char* scale;
  } items[] = {{MenuItem11, TakeKind::Gross, "1"}, {MenuItem13, TakeKind::Gross, "2"}, {N11, TakeKind::Tare, "1"},
               {N21, TakeKind::Tare, "2"},         {MenuItem14, TakeKind::Auto, "1"},  {MenuItem16, TakeKind::Auto, "2"}};
  for (const auto& i : items) {
    const TakeKind kind = i.kind;
    const QString scale = QLatin1String(i.scale);
    connect(i.item, &QAction::triggered, this, [this, kind, scale] { ChooseScale(kind, scale); });
  }
  // A key released in a weight, deduction, price or percent field recalculates the record.
  auto recalc = [this] { ShowRecalc(session_->Recalc()); };
  QHash<QObject*, std::function<void()>> onKeyUp{
      {ui->db_maozhong, [this] { ShowRecalc(session_->GrossTyped()); }},
      {ui->db_pizhong, [this] { ShowRecalc(session_->TareTyped()); }},
      {ui->db_danjia, [this] { ShowRecalc(session_->PriceTyped()); }},
      {ui->db_baozhuang, recalc}, {ui->db_lingkou, recalc}, {ui->db_suifen, recalc}, {ui->db_zaze, recalc}, {ui->db_hanyu, recalc}};
  QHash<QObject*, std::function<void()>> onClick{{ui->lb_maozhong, [this] { TakeOrChooseScale(TakeKind::Gross); }},
                                                 {ui->lb_pizhong, [this] { TakeOrChooseScale(TakeKind::Tare); }}};
  auto* events = new WeighEvents(this, onClick, onKeyUp);
  // The destructor removes it before the fields go: their destruction sends events.
  events->setObjectName(QStringLiteral("weighEvents"));
  for (QObject* w : onClick.keys() + onKeyUp.keys()) w->installEventFilter(events);
}

// --- the commands ---

void Tfwczyw::TakeOrChooseScale(TakeKind kind) {
  if (ThisStation.LocParaType == QLatin1String("1")) {
    TakeWeight(kind, QStringLiteral("1"));
  } else if (ThisStation.LocParaType == QLatin1String("2")) {
    // 取重量's menu opens below its button, a label's at the mouse.
    QMenu* menu = kind == TakeKind::Gross ? pm_mz : kind == TakeKind::Tare ? pm_pz : pm_qz;
    menu->popup(kind == TakeKind::Auto ? ui->rb_qzl->mapToGlobal(QPoint(0, ui->rb_qzl->height())) : QCursor::pos());
  }
}

void Tfwczyw::ChooseScale(TakeKind kind, const QString& scale) {
  const int n = scale == QLatin1String("2") ? 2 : 1;
  ShowTake(session_->ChooseScale(kind, WeighingSession::SideOf(scale), (n == 2 ? ui->Edit17 : ui->Edit14)->text(),
                                 unattendedCycle_->InPosition(n), unattendedCycle_->InPosition(1)),
           n == 2);
}

void Tfwczyw::TakeWeight(TakeKind kind, const QString& scale) {
  const bool second = scale == QLatin1String("2");
  // The vehicle must stand in position at control box 1, whichever scale is named.
  const bool inPosition = unattendedCycle_->InPosition(1);
  ShowTake(session_->Take(kind, second ? WeighingSession::Side::Two : WeighingSession::Side::One,
                          (second ? ui->Edit17 : ui->Edit14)->text(), inPosition),
           second);
}

void Tfwczyw::PaintTakeLamps(bool second) {
  const QColor highlight = QApplication::palette().color(QPalette::HighlightedText);
  const QColor red = ColorFromTColor(clRed);
  ui->Image4->FillEllipse(1, 1, 15, 15, second ? highlight : red);
  ui->Image5->FillEllipse(1, 1, 15, 15, second ? red : highlight);
}

void Tfwczyw::ShowTake(const WeighingSession::TakeResult& r, bool second) {
  if (r.written) PaintTakeLamps(second);
  switch (r.status) {
    case WeighingSession::TakeResult::LookupFailed:
      MessageBox(LookupFailedText(false), kCaption, MsgButtons::Yes, MsgIcon::Warning);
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

void Tfwczyw::ShowRecalc(const RecalcOutcome& outcome) {
  if (outcome.planWarning)
    MessageBox(QStringLiteral("注意：此单计划任务号即将完成或超额完成！"), kCaption, MsgButtons::Ok, MsgIcon::Information);
  if (outcome.problem == recalcProblemSaid_) return;
  recalcProblemSaid_ = outcome.problem;
  if (!outcome.problem.isEmpty()) MessageBox(outcome.problem, kCaption, MsgButtons::Ok, MsgIcon::Warning);
}
