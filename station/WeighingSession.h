#pragma once
// The weighing on the screen, without the screen: the state of one vehicle's weighing
// between the operator's and the devices' steps. The weighing screen holds one and shows
// it; tests drive it without a form.
#include <QObject>
#include <QString>

class WeighingSession : public QObject {
  Q_OBJECT
 public:
  // The weighing of the record: its first, or the one that completes it.
  enum class Pass { First, Second };
  Q_ENUM(Pass)
  // Where the weight taken or typed last went: it decides which weighing time a save stamps.
  enum class LastTake { Gross, Tare };
  Q_ENUM(LastTake)
  // How far the weighing got: the screen was opened, a weight was taken, it was saved.
  enum class Taken { Created, WeightTaken, Saved };
  Q_ENUM(Taken)
  // A side of the weighbridge (a scale, an entry); None before any.
  enum class Side { None, One, Two };
  Q_ENUM(Side)

  explicit WeighingSession(QObject* parent = nullptr);

  // "1" / "2" as the screen's menus and the indicators name a side; anything else is None.
  static Side SideOf(const QString& text);
  // "1" for the first weighing, "2" for the completing one (the pictures' names).
  static QString PassText(Pass pass);

  Pass WeighingNo() const { return weighingNo_; }
  void SetWeighingNo(Pass pass);
  LastTake LastWeight() const { return lastWeight_; }
  void SetLastWeight(LastTake take);
  Taken WeightTakenState() const { return taken_; }
  void SetWeightTakenState(Taken taken);
  // The scale used last (the save checks its infrared); the side the last card came from.
  Side CurrentScale() const { return currentScale_; }
  void SetCurrentScale(Side side);
  Side EntrySide() const { return entrySide_; }
  void SetEntrySide(Side side);

  // The ticket number of the record being weighed (a new record is inserted under it), and
  // the one last looked up, saved or picked in today's list (pictures, print and preview).
  const QString& CurTicketNo() const { return curTicketNo_; }
  void SetCurTicketNo(const QString& ticket);
  const QString& LastTicketNo() const { return lastTicketNo_; }
  void SetLastTicketNo(const QString& ticket);

  // The plan on the screen, as texts: its planned and done quantity, done and remaining once
  // this record counts, and whether it reaches the plan ("2") or not ("1").
  struct PlanFigures {
    QString quantity, done, willBeDone, remaining, reached;
  };
  const PlanFigures& Plan() const { return plan_; }
  void SetPlan(const PlanFigures& plan);

 signals:
  // The typed state, a ticket number or the plan figures changed.
  void StateChanged();

 private:
  Pass weighingNo_ = Pass::First;
  LastTake lastWeight_ = LastTake::Tare;
  Taken taken_ = Taken::Created;
  Side currentScale_ = Side::None, entrySide_ = Side::None;
  QString curTicketNo_, lastTicketNo_;
  PlanFigures plan_;
};
