#include "station/WeighingSession.h"

namespace {

// Sets a value and says whether it changed.
template <typename T>
bool Assign(T& target, const T& value) {
  if (target == value) return false;
  target = value;
  return true;
}

}  // namespace

WeighingSession::WeighingSession(QObject* parent) : QObject(parent) {}

WeighingSession::Side WeighingSession::SideOf(const QString& text) {
  if (text == QLatin1String("1")) return Side::One;
  if (text == QLatin1String("2")) return Side::Two;
  return Side::None;
}

QString WeighingSession::PassText(Pass pass) {
  return pass == Pass::Second ? QStringLiteral("2") : QStringLiteral("1");
}

void WeighingSession::SetWeighingNo(Pass pass) {
  if (Assign(weighingNo_, pass)) emit StateChanged();
}

void WeighingSession::SetLastWeight(LastTake take) {
  if (Assign(lastWeight_, take)) emit StateChanged();
}

void WeighingSession::SetWeightTakenState(Taken taken) {
  if (Assign(taken_, taken)) emit StateChanged();
}

void WeighingSession::SetCurrentScale(Side side) {
  if (Assign(currentScale_, side)) emit StateChanged();
}

void WeighingSession::SetEntrySide(Side side) {
  if (Assign(entrySide_, side)) emit StateChanged();
}

void WeighingSession::SetCurTicketNo(const QString& ticket) {
  if (Assign(curTicketNo_, ticket)) emit StateChanged();
}

void WeighingSession::SetLastTicketNo(const QString& ticket) {
  if (Assign(lastTicketNo_, ticket)) emit StateChanged();
}

void WeighingSession::SetPlan(const PlanFigures& plan) {
  const bool same = plan_.quantity == plan.quantity && plan_.done == plan.done && plan_.willBeDone == plan.willBeDone &&
                    plan_.remaining == plan.remaining && plan_.reached == plan.reached;
  plan_ = plan;
  if (!same) emit StateChanged();
}
