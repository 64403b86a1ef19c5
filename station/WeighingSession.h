#pragma once
// The weighing on the screen, without the screen: the state of one vehicle's weighing
// between the operator's and the devices' steps. The weighing screen holds one and shows
// it; tests drive it without a form.
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <exception>
#include <QDateTime>
#include <functional>
#include <memory>
#include <optional>

#include "shell/RecordGuard.h"
#include "shell/WeighingRecalc.h"
#include "shell/WeighingRecordDelete.h"
#include "station/ErrorLogLine.h"
#include "station/WeighingSave.h"

class Connection;
class Query;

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
  // The state a screen starts from when it is made (a first weighing, nothing taken, the
  // last take counted as a tare) and when it is shown (no scale used, no side entered).
  void ScreenCreated();
  void ScreenShown();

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

  // --- the entries ---
  // The record's entries by the screen's field names: every field of RecordColumns(), and
  // the plan panel's fields the weighing reads and writes (db_jhdh, ed_rwh, ed_jwc, ed_sy).
  static const QStringList& Fields();
  QString Text(const QString& field) const { return texts_.value(field); }
  void SetText(const QString& field, const QString& text);
  // The entries a save reads (the columns of RecordColumns).
  WeighingEntries Entries() const;
  // Fills the fields of the columns a load of this kind shows (RecordColumn::Lookup or
  // Card) from the query's current row; weights with the weight decimals.
  void LoadColumns(Query* q, int use);
  // Empties the weighing values (all: every entry); the two derived weights become 0.
  void ClearEntries(bool all);
  // "每车称重都去皮": a vehicle without an open record is weighed for its tare every time,
  // instead of being offered its stored tare.
  void SetTareEveryWeighing(bool on) { tareEveryWeighing_ = on; }

  // --- the record on the screen ---
  // The card of the weighing (shown in db_by9) and its vehicle: set by a card read, or by
  // loading a record read with a card; empty for a typed vehicle's weighing. A save stores
  // this card, never a number typed into db_by9.
  const QString& WeighingCard() const { return weighingCard_; }
  void SetWeighingCard(const QString& card, const QString& vehicle);
  // The card a lookup of the vehicle field uses: the weighing's card while the field holds
  // its vehicle (the same weighing looked up again); none for another vehicle.
  QString CardOfVehicle(const QString& vehicle) const;
  // A lookup could not read the database: until one succeeds (or the screen is cancelled, or
  // a record is picked in today's list) no weight is taken and nothing is saved, so a
  // weighing never becomes a second record of a vehicle whose open record went unseen.
  bool LookupFailed() const { return lookupFailed_; }
  void SetLookupFailed(bool failed) { lookupFailed_ = failed; }
  // What the failed lookup started from: a vehicle typed, or a card read. The refusals
  // after it say which to repeat (the vehicle typed again, the card read again).
  enum class LookupBy { Vehicle, Card };
  LookupBy LookupFailedBy() const { return lookupFailedBy_; }
  // A lookup of the weighing (the vehicle's, or a card's plan) could not read the database:
  // the weighing is guarded as above, and the card leaves it, so the unattended cycle
  // starts none.
  void FailLookup(LookupBy by);
  // A weight went into gross or tare since the record came onto the screen: only then does
  // a save of a stored record move its weighing times and date.
  bool WeightTakenForRecord() const { return weightTakenForRecord_; }
  // The stored record as it was loaded (the lookup's open record, a pick in today's list):
  // its ticket, its completion flag and the guarded columns its save must find unchanged.
  void SetLoaded(const QString& ticket, Query* row);
  void ForgetLoaded();
  // A record shown as it is stored (picked in today's list, or just saved): its ticket, the
  // stored completion flag, and the entries as they stood then. While the entries stay so
  // and no weight was taken, saving it writes nothing and closing asks nothing.
  struct HeldRecord {
    bool valid = false;
    QString ticket, loadedTicket /* Edit42 */, sfwc;
    WeighingEntries entries;
  };
  void Hold(const QString& ticket, const QString& sfwc);
  const HeldRecord& Held() const { return held_; }
  // The entries differ from the record held (or none is held), or a weight was taken.
  bool Changed() const;
  // A vehicle's weighing is on the screen and changed: closing the screen would lose it.
  bool Unsaved() const;

  // --- the lookup ---
  // What a lookup looks for: a typed vehicle, or the vehicle of a card's plan with the card.
  // A vehicle field left empty looks no record up (findRecord false): only the ticket
  // number follows the record on the screen.
  struct LookupKey {
    QString vehicle, card;
    bool findRecord = true;
    // The key of a vehicle field being left (leaving) or confirmed: leaving an empty field
    // without a card looks nothing up.
    static LookupKey OfField(const QString& vehicle, const QString& card, bool leaving) {
      return {vehicle, card, !leaving || !vehicle.isEmpty() || !card.isEmpty()};
    }
  };
  enum class Found { OpenRecord, StoredTare, New, Failed };
  Q_ENUM(Found)
  struct LookupResult {
    Found found = Found::New;
    std::exception_ptr error;  // Failed: what the database said
    bool noTicket = false;     // a new record got no ticket number
    QString ticketFailure;     // why, for the operator
    ErrorLogLines log;         // what the numbering had to say (a failed reservation)
  };
  // The weighing of a vehicle, for the vehicle field and the card readers alike: the
  // vehicle's open record (with a card: the open record of that vehicle and card), its
  // stored tare, or a new record; then the card's plan (a card's new record), the task
  // number and the ticket number. A lookup that fails takes the card off the weighing and
  // sets LookupFailed.
  LookupResult LookUp(const LookupKey& key);
  // The ticket number of the record on the screen: the loaded record's, else a number
  // reserved for a new record of the vehicle (none without a vehicle); db_by10 shows it.
  // False when no number could be reserved, also when the numbering scheme cannot be read
  // (failure: why; log: the numbering's lines).
  bool ShowTicketNo(const QString& vehicle, QString* failure, ErrorLogLines* log);
  // A record picked in today's list: loaded as stored and held. False without its row.
  bool ViewRecord(const QString& ticket);
  // 新增(放弃) and 取消: the screen empties for the next vehicle; a new record keeps the
  // descriptive entries 0409 keeps, cancel keeps none.
  void NewRecord();
  void Cancel();
  // A plan picked for the weighing by its task number: the task number, and from the plan
  // (false without it) its parties, goods and quantities; the plan panel shows what this
  // record's settlement weight makes of it, as the recalculation counts it (none yet: the
  // plan as it stands).
  bool PickPlan(const QString& task);
  // Who fills the weighing from a plan: a card's new record, or the plan picker.
  enum class PlanUse { Card = 1, Pick = 2 };

  // --- taking the weight, recalculating ---
  enum class TakeKind { Gross, Tare, Auto };
  struct TakeResult {
    enum Status {
      Taken,          // the weight is in; the dependent fields follow
      LookupFailed,   // the vehicle's lookup failed: no weight is taken for it
      NotInPosition,  // the infrared says the vehicle is not in position: nothing, silently
      NoReading,      // the indicator gives no reading now
      NoWeight,       // the live weight is empty
      NotANumber,     // the live weight, gross, tare or a setting is no number: problem says which
      ScaleNotUsed,   // the operator chose indicator 1 at a station that weighs on indicator 2
      BelowStartWeight,  // the live weight lies below the start weight: nothing, silently
    };
    Status status = Taken;
    bool written = false;         // gross or tare was written: the lamps show the scale
    bool recalculated = false;    // the recalculation ran: recalc says what it found
    WeighingRecalc::RecalcOutcome recalc;
    QString problem;
  };
  // The live weight of a scale (its display text) into gross, into tare, or where the
  // automatic choice puts it; then, with both weighings in and a net above 0, the
  // recalculation. The last take follows the kind even when the take is refused.
  TakeResult Take(TakeKind kind, Side scale, const QString& liveText, bool inPosition);
  // The operator's 1#/2# choice of the scale to take from: a scale whose indicator is used
  // and whose live weight is a reading from the start weight up (an empty one goes on to the
  // take, which says there is none) becomes the current scale; then, with the vehicle in
  // position on it (scaleInPosition) the take, for which inPosition is Take's.
  TakeResult ChooseScale(TakeKind kind, Side scale, const QString& liveText, bool scaleInPosition, bool inPosition);
  // Net, settlement weight, capitals, plan progress, price and amount from the entries;
  // only the derived entries that change are written.
  WeighingRecalc::RecalcOutcome Recalc();
  // Keys released in the gross, tare and price fields: the last take follows the field (a
  // weight typed over a held record's is a weighing of it), the price typed becomes the
  // price of the following records; then the recalculation.
  WeighingRecalc::RecalcOutcome GrossTyped();
  WeighingRecalc::RecalcOutcome TareTyped();
  WeighingRecalc::RecalcOutcome PriceTyped();
  // The price per ton of the settlement amount: it starts as the station's setting and then
  // follows the last price typed or recalculated, from one record to the next.
  const QString& PricePerTon() const { return pricePerTon_; }
  void SetPricePerTon(const QString& price) { pricePerTon_ = price; }

  // --- the stored tare ---
  struct TareResult {
    enum Status {
      Stored,      // the tare is the vehicle's stored tare now
      NoVehicle,   // the vehicle is empty
      NoTare,      // the tare is empty
      NotANumber,  // the tare typed ("typed") is no weight (NumberRules)
      NoRight,     // the right to add (102) or replace (103) a stored tare is missing
      NotStored,   // the database refused the write (log: its line)
    };
    Status status = Stored;
    QString typed;
    ErrorLogLines log;
  };
  // 存皮: the tare of the entries becomes the stored tare of their vehicle, added with right
  // 102 or replaced with right 103 (allowed answers whether the operator holds a right). A
  // read of the stored tares that fails throws.
  TareResult StoreTare(const std::function<bool(const QString& right)>& allowed);

  // --- saving and deleting ---
  struct SaveResult {
    enum Status {
      Stored,              // inserted or updated, with its picture row and plan credit
      Unchanged,           // the record held as stored: nothing was written
      NotInPosition,       // the vehicle is not in position on the current scale: nothing, silently
      LookupFailed,        // the vehicle's lookup failed: nothing is saved for it
      NotANumber,          // an entry the number rules refuse (what: the message naming it and its rule)
      NoTicket,            // a new record without a ticket number
      TicketTaken,         // the reserved number is stored already: newTicket is drawn instead
      RecordGone,          // the record is no longer in the table
      CompletedElsewhere,  // the open record was completed by another station meanwhile
      Changed,             // another station or user changed the record since it was loaded
      DatabaseFailure,     // the database refused (error; statement: the one running)
    };
    Status status = Stored;
    QString ticket;         // the record's ticket number
    bool complete = false;  // Stored, Unchanged: both weighings are in the record
    // Stored by an earlier attempt whose answer was lost: found, nothing written again.
    bool found = false;
    // Found, but the entries saved since differ from that earlier write: they are not
    // stored. The screen keeps them as changes of the stored record, which the next save
    // writes as its update.
    bool unsavedEdit = false;
    // DatabaseFailure: the write may have been committed all the same (the connection was
    // lost or the time ran out while it waited for its answer).
    bool unknown = false;
    bool held = false;      // the record held as stored was looked up (Unchanged, RecordGone)
    QString what, newTicket, statement;
    QString ticketFailure;  // TicketTaken without a new number: why none could be drawn
    std::exception_ptr error;
    ErrorLogLines log;  // what the counters and the numbering had to say, in their order
  };
  // What a save writes, fixed when the weight is taken (or when 保存 is clicked): the
  // entries and their numbers, the record it inserts or completes and its ticket number, the
  // weighing time and the plan's credit. Every attempt to store it writes exactly this,
  // whatever the screen shows by then; its ticket number is its identity in the table.
  struct TakenWeighing {
    // Why it cannot be stored (checked when it is fixed); Stored: nothing stands against it.
    SaveResult::Status refusal = SaveResult::Stored;
    QString what;  // NotANumber: the message
    WeighingEntries entries;
    WeighingNumbers numbers;
    WeighingFormats formats;
    QString ticket;
    bool insert = true;
    // A weight was taken for a stored record: its weighing time and date move.
    bool weighed = false;
    LastTake lastWeight = LastTake::Tare;
    // The record completed was loaded from the table (open), as it was then.
    bool loaded = false, loadedOpen = false;
    RecordGuard::Loaded loadedRecord;
    QDateTime time;
    Side scale = Side::None;
    PlanFigures plan;
    // An attempt ended without an answer: the next one first looks whether it was stored.
    bool mayBeStored = false;
    // What that attempt wrote, when the entries changed since (an operator's edit): the
    // look-up finds that write, not this one.
    std::shared_ptr<const TakenWeighing> lostAttempt;
  };
  // The weighing on the screen as a save would write it now.
  TakenWeighing Fix() const;
  // Stores a weighing fixed before: the insert or the completion it describes, nothing read
  // from the screen. After an attempt whose answer was lost it first looks for its own
  // write (its ticket with its weights and time) and, found, takes it as stored. Once
  // stored the session is ready for the next vehicle, as after Save.
  SaveResult SaveTaken(Connection* connection, TakenWeighing& taken, const std::function<bool(Side)>& inPosition = {});
  // A test's stand-in for what a network or a server does around a commit: called just
  // before it and just after it (before its answer counts); what it throws ends the save as
  // the database's failure would (after the commit: a write whose answer was lost).
  enum class CommitStep { Before, After };
  void SetCommitSeam(std::function<void(CommitStep)> seam) { commitSeam_ = std::move(seam); }
  // Whether the weighing's write is in the table: true stored, false not; throws when the
  // table cannot be read.
  bool FindTaken(Connection* connection, const TakenWeighing& taken);
  // Saves the weighing on the connection: a new record (the reserved ticket number, its
  // picture row) or the update of the stored one (its weighing time when a weight was taken
  // for it), the plan credits, all in one write transaction; a record loaded open must still
  // be open and unchanged. Once stored, the session is ready for the next vehicle and holds
  // the record saved. A failure changes nothing stored and keeps the weighing; every failure
  // (the held record's read included) is told in the result, none passes as an exception.
  // inPosition, when given, says whether the vehicle stands in position on a side: the
  // current scale's must.
  SaveResult Save(Connection* connection, const std::function<bool(Side)>& inPosition = {});
  // The record on the screen was deleted: its entries, ticket numbers and plan reach go as
  // after a save, also the vehicle and weights that 0409 would keep.
  void ClearDeleted();
  // Deletes the record with the identity lsh (any record, or only one still open) as it was
  // loaded, with its picture row, taking its credit back from its plan, in one write
  // transaction (the one delete of weighing records, shared with the browsers).
  WeighingRecordDeletion Delete(Connection* connection, qint64 lsh, const RecordGuard::Loaded& loaded, bool anyRecord);
  // 删除 of the records chosen in today's list, each by its identity as it was shown, one
  // after the other. The record on the screen, once deleted, leaves it as ClearDeleted says.
  struct DeletedRecords {
    QList<WeighingRecordDeletion> done;  // one for each record, in their order
    QStringList deleted;                 // what names the deleted ones: the ticket, else 流水号 and the identity
    bool screenRecordDeleted = false;
  };
  DeletedRecords DeleteRecords(Connection* connection, const QList<QPair<qint64, RecordGuard::Loaded>>& records,
                               bool anyRecord);

 signals:
  // The typed state, a ticket number or the plan figures changed.
  void StateChanged();
  // An entry changed (by the session or through SetText).
  void EntryChanged(const QString& field, const QString& text);

 private:
  Found FindRecord(const LookupKey& key, QString* loadedTask);
  // Fills the fields the plan's columns give to this use from the query's current row.
  void LoadPlanColumns(Query* q, PlanUse use);
  void ShowWeighing(const QString& card, Found found, const QString& loadedTask, LookupResult* result);

  Pass weighingNo_ = Pass::First;
  LastTake lastWeight_ = LastTake::Tare;
  Taken taken_ = Taken::Created;
  Side currentScale_ = Side::None, entrySide_ = Side::None;
  QString curTicketNo_, lastTicketNo_;
  PlanFigures plan_;
  QString pricePerTon_;
  QHash<QString, QString> texts_;
  bool tareEveryWeighing_ = true;
  QString weighingCard_, weighingCardVehicle_;
  bool lookupFailed_ = false;
  LookupBy lookupFailedBy_ = LookupBy::Vehicle;
  bool weightTakenForRecord_ = false;
  QString loadedTicket_, loadedSfwc_;
  RecordGuard::Loaded loadedRecord_;
  HeldRecord held_;
  // The operator's last save whose answer was lost: the next save of its ticket looks it up.
  std::optional<TakenWeighing> unconfirmed_;
  std::function<void(CommitStep)> commitSeam_;
};
