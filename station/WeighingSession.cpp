#include "station/WeighingSession.h"

#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Quote.h"
#include "platform/db/Transaction.h"
#include "platform/shell/Clock.h"
#include "platform/text/Convert.h"
#include "platform/text/Format.h"
#include "shell/PlanLedger.h"
#include "shell/StationSettings.h"
#include "shell/UnitDM.h"
#include "shell/WeighingRecalc.h"
#include "shell/mdPublic.h"
#include "station/StationReads.h"
#include "station/TicketNo.h"
#include "station/czywIndicator.h"

namespace {

// Sets a value and says whether it changed.
template <typename T>
bool Assign(T& target, const T& value) {
  if (target == value) return false;
  target = value;
  return true;
}

// The pricing formula as the recalculation reads it: its digit, empty for any other setting.
QString PricingFormulaText(StationSettings::PricingFormula f) {
  return f == StationSettings::PricingFormula::Other ? QString() : QString::number(int(f));
}

// What a live weight that is no number is called: the scale's weighing data ("1#称重数据").
QString ScaleDataCaption(WeighingSession::Side scale) {
  return (scale == WeighingSession::Side::Two ? QStringLiteral("2") : QStringLiteral("1")) + QStringLiteral("#称重数据");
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

// --- the entries ---

namespace {

// The plan panel's fields the weighing reads and writes besides the record's columns.
const char* const kPlanFields[] = {"db_jhdh", "ed_rwh", "ed_jwc", "ed_sy"};

// The weighing values a new record empties, and the descriptive entries cancel and 0409
// "2" empty as well.
const char* const kWeighingValues[] = {"db_biahao", "db_maozhong", "db_pizhong", "db_jinzhong", "db_baozhuang",
                                       "db_lingkou", "db_jgzl",     "db_jieshu",  "db_danjia",   "db_jine",
                                       "db_yangben", "db_ybsl",     "db_hwsl",    "db_suifen",   "db_hanyu",
                                       "db_zaze"};
const char* const kEveryEntry[] = {
    "db_banchi",  "db_yiewulaibi", "db_biahao",     "db_pinming",  "db_guige",   "db_maozhong", "db_pizhong",
    "db_jinzhong", "db_baozhuang", "db_lingkou",    "db_jgzl",     "db_jieshu",  "db_danjia",   "db_jine",
    "db_yangben", "db_ybsl",       "db_hwsl",       "db_pihao",    "db_ghdw",    "db_ganghao",  "db_howei",
    "db_thdw",    "db_zxbz",       "db_beizu",      "db_jiandu",   "db_sohuyuan", "db_jiashiyuan", "db_fahoyuan",
    "db_suifen",  "db_hanyu",      "db_zaze",       "db_ninzen",   "db_jhdh",    "db_ranwuhao", "db_by1",
    "db_by2",     "db_by3",        "db_by4",        "db_by5",      "db_by6",     "db_by7",      "db_by8",
    "db_by9"};

// Opens a select on one of the data module's queries.
void Open(Query* q, const QString& sql) {
  q->Close();
  q->ClearSQL();
  q->AddSQL(sql);
  q->Open();
}

QString Column(Query* q, const char* column) { return q->FieldByName(QLatin1String(column)).AsString(); }

// A weight as the completeness test reads it: empty (or no number) counts as 0.
double WeightOrZero(const QString& text) {
  const QString t = Trim(text);
  return t.isEmpty() ? 0 : StrToFloatDef(t, 0);
}

}  // namespace

const QStringList& WeighingSession::Fields() {
  static const QStringList fields = [] {
    QStringList out;
    for (const RecordColumn& c : RecordColumns())
      if (c.field && !out.contains(QLatin1String(c.field))) out << QLatin1String(c.field);
    for (const char* f : kPlanFields) out << QLatin1String(f);
    return out;
  }();
  return fields;
}

void WeighingSession::SetText(const QString& field, const QString& text) {
  auto it = texts_.find(field);
  if (it == texts_.end())
    it = texts_.insert(field, QString());
  else if (*it == text)
    return;
  *it = text;
  emit EntryChanged(field, text);
}

WeighingEntries WeighingSession::Entries() const {
  WeighingEntries e;
  for (const RecordColumn& c : RecordColumns())
    if (c.entry && c.field) e.*c.entry = Text(QLatin1String(c.field));
  return e;
}

void WeighingSession::LoadColumns(Query* q, int use) {
  // Weights show with the weight decimals, as a weight taken from the indicator shows and
  // the ticket prints them ("35.50", not the stored number's "35.5").
  const int decimals = StationSettings::Current().WeightDecimalPlaces();
  for (const RecordColumn& c : RecordColumns()) {
    if (!(c.uses & use) || !c.field) continue;
    QString text = Column(q, c.column);
    double weight = 0;
    if ((c.kind == RecordColumn::Weight || c.kind == RecordColumn::Net) && TryStrToFloat(Trim(text), weight))
      text = WeighingRecalc::FixedForm(weight, decimals);
    SetText(QLatin1String(c.field), text);
  }
}

void WeighingSession::ClearEntries(bool all) {
  if (all)
    for (const char* f : kEveryEntry) SetText(QLatin1String(f), QString());
  else
    for (const char* f : kWeighingValues) SetText(QLatin1String(f), QString());
  SetText(QStringLiteral("db_djzl"), QStringLiteral("0"));
  SetText(QStringLiteral("db_hwzl"), QStringLiteral("0"));
}

// --- the record on the screen ---

void WeighingSession::SetWeighingCard(const QString& card, const QString& vehicle) {
  weighingCard_ = card;
  weighingCardVehicle_ = card.isEmpty() ? QString() : vehicle;
  SetText(QStringLiteral("db_by9"), card);
}

QString WeighingSession::CardOfVehicle(const QString& vehicle) const {
  const bool same = Trim(vehicle).compare(weighingCardVehicle_, Qt::CaseInsensitive) == 0;
  return same ? weighingCard_ : QString();
}

void WeighingSession::SetLoaded(const QString& ticket, Query* row) {
  loadedTicket_ = Trim(ticket);
  loadedSfwc_ = Column(row, "sfwc");
  loadedRecord_ = RecordGuard::Loaded::FromColumns(row);
}

void WeighingSession::ForgetLoaded() {
  loadedTicket_.clear();
  loadedSfwc_.clear();
}

void WeighingSession::Hold(const QString& ticket, const QString& sfwc) {
  held_.valid = true;
  held_.ticket = ticket;
  held_.loadedTicket = Text(QStringLiteral("Edit42")).trimmed();
  held_.sfwc = sfwc;
  held_.entries = Entries();
  weightTakenForRecord_ = false;
}

bool WeighingSession::Changed() const {
  return !held_.valid || weightTakenForRecord_ || Text(QStringLiteral("Edit42")).trimmed() != held_.loadedTicket ||
         Entries() != held_.entries;
}

void WeighingSession::ScreenCreated() {
  SetLastWeight(LastTake::Tare);
  SetWeighingNo(Pass::First);
  SetWeightTakenState(Taken::Created);
}

void WeighingSession::ScreenShown() {
  SetEntrySide(Side::None);
  SetCurrentScale(Side::None);
}

void WeighingSession::FailLookup(LookupBy by) {
  lookupFailed_ = true;
  lookupFailedBy_ = by;
  SetWeighingCard(QString(), QString());
}

bool WeighingSession::Unsaved() const { return !Text(QStringLiteral("db_biahao")).trimmed().isEmpty() && Changed(); }

// --- the lookup ---

WeighingSession::LookupResult WeighingSession::LookUp(const LookupKey& key) {
  // A card number belongs to its own weighing: a vehicle typed without it is another
  // weighing, which stores no card number.
  SetWeighingCard(key.card, key.vehicle);
  LookupResult result;
  try {
    QString task;
    if (key.findRecord) result.found = FindRecord(key, &task);
    ShowWeighing(key.card, result.found, task, &result);
  } catch (const std::exception&) {
    // Without the lookup the station cannot know whether the vehicle has an open record: a
    // weight taken now could become the gross of a second record while the first one stays
    // open.
    FailLookup(key.card.isEmpty() ? LookupBy::Vehicle : LookupBy::Card);
    result.found = Found::Failed;
    result.error = std::current_exception();
    return result;
  }
  if (key.findRecord) lookupFailed_ = false;
  return result;
}

WeighingSession::Found WeighingSession::FindRecord(const LookupKey& key, QString* loadedTask) {
  const QString& vehicle = key.vehicle;
  const QString& card = key.card;
  const bool byCard = !card.isEmpty();
  if (byCard) SetWeighingNo(Pass::First);
  // A weighing of another vehicle (or, read with a card, of another card) than a stored
  // record on the screen is a weighing of its own: the loaded record, its weights and what
  // belongs to it leave the screen, so that no save writes this weighing over that record.
  const QString loadedTicket = Trim(Text(QStringLiteral("Edit42")));
  if ((!vehicle.isEmpty() || byCard) && !loadedTicket.isEmpty()) {
    Query* q = DM->adqRead;
    Open(q, QStringLiteral("select ch, by9 from DICT_CZJL where bdh=") + QuotedStr(loadedTicket));
    bool same = false;
    auto is = [q](const char* column, const QString& value) {
      return Trim(Column(q, column)).compare(value, Qt::CaseInsensitive) == 0;
    };
    for (q->First(); !q->Eof() && !same; q->Next()) same = is("ch", vehicle) && (!byCard || is("by9", card));
    if (!same) {
      const QString typed = Text(QStringLiteral("db_biahao"));
      ClearEntries(false);
      SetText(QStringLiteral("db_biahao"), typed);
      for (const char* f : {"db_by7", "Edit41", "Edit42"}) SetText(QLatin1String(f), QString());
    }
  }

  // The stored tare of the vehicle into the tare field; false without one.
  auto storedTare = [this, &vehicle](bool clearWithout) {
    Query* q = DM->adqRead;
    Open(q, QStringLiteral("  SELECT *  FROM dict_pz  WHERE bh=") + QuotedStr(vehicle));
    if (!q->Eof())
      SetText(QStringLiteral("db_pizhong"), Column(q, "pz"));
    else if (clearWithout)
      SetText(QStringLiteral("db_pizhong"), QString());
    return !q->Eof();
  };
  const StationSettings::WeighingsPerRecord weighings = StationSettings::Current().weighingsPerRecord;
  if (weighings == StationSettings::WeighingsPerRecord::One) {
    const bool stored = storedTare(false);
    SetText(QStringLiteral("db_maozhong"), QString());
    return stored ? Found::StoredTare : Found::New;
  }
  if (weighings != StationSettings::WeighingsPerRecord::Two) return Found::New;

  if (!byCard) {
    SetText(QStringLiteral("db_jine"), QString());
    SetText(QStringLiteral("db_danjia"), QString());
  }
  // The lists that keep the order they find sort descending after a lookup.
  mdPublic::LeaveListOrder(QStringLiteral("  DESC"));
  QString where = QStringLiteral("where  sfwc='否' and   ch=") + QuotedStr(vehicle);
  // A card's weighing continues only the open record of that vehicle read with that card.
  if (byCard) where += QStringLiteral(" and by9=") + QuotedStr(card);
  // The newest open record by its identity.
  Query* q = DM->adqbrush;
  Open(q, QStringLiteral("select top 1  *  from DICT_CZJL ") + where + QStringLiteral(" order by lsh") +
              mdPublic::ListOrder.dir);
  if (q->Eof()) {
    if (tareEveryWeighing_) {
      for (const char* f : {"db_maozhong", "db_pizhong", "Edit42", "db_jhdh"}) SetText(QLatin1String(f), QString());
      return Found::New;
    }
    return storedTare(true) ? Found::StoredTare : Found::New;
  }
  const double gross = WeightOrZero(Column(q, "mz"));
  const double tare = WeightOrZero(Column(q, "pz"));
  if (gross > 0 && tare > 0) {
    // Complete although still marked open: weighed as a new record.
    for (const char* f : {"db_maozhong", "db_pizhong", "Edit42"}) SetText(QLatin1String(f), QString());
    return Found::New;
  }
  LoadColumns(q, byCard ? RecordColumn::Card : RecordColumn::Lookup);
  SetText(QStringLiteral("db_jhdh"), QString());
  *loadedTask = Column(q, "rwh");
  // Loaded open: its save must find it still open. A weight taken before it came is not its.
  SetLoaded(Text(QStringLiteral("Edit42")), q);
  weightTakenForRecord_ = false;
  // The record keeps the card it was weighed with (none for a typed vehicle's).
  SetWeighingCard(Trim(Column(q, "by9")), Trim(Column(q, "ch")));
  if (byCard) {
    SetWeighingNo(Pass::Second);
    const QString ticket = Column(q, "bdh");
    SetCurTicketNo(ticket);
    SetLastTicketNo(ticket);
  }
  return Found::OpenRecord;
}

void WeighingSession::ShowWeighing(const QString& card, Found found, const QString& loadedTask, LookupResult* result) {
  const bool loaded = found == Found::OpenRecord;
  const QString task = QStringLiteral("db_ranwuhao"), panelTask = QStringLiteral("ed_rwh");
  if (!card.isEmpty()) {
    // A card's new record is filled from the card's plan and takes its task number; an open
    // record keeps its own, so the save credits that plan. Without either the screen keeps
    // none of an earlier vehicle.
    QString planTask = loadedTask;
    bool filled = loaded;
    if (!loaded &&
        StationSettings::Current().weighingsPerRecord != StationSettings::WeighingsPerRecord::Other) {
      Query* q = DM->adqRead;
      Open(q, QStringLiteral("  SELECT *  FROM dict_jhgl  WHERE  kh=") + QuotedStr(card));
      if (!q->Eof()) {
        LoadPlanColumns(q, PlanUse::Card);
        planTask = Column(q, "rwh");
        filled = true;
      }
    }
    SetText(QStringLiteral("db_jhdh"), QString());
    SetText(task, filled ? planTask : QString());
    SetText(panelTask, filled ? planTask : QString());
  } else {
    SetText(QStringLiteral("db_jhdh"), QString());
    // The task number belongs to the record: a loaded open record brings its own, which the
    // plan panel shows too; a record that stays loaded keeps it; a new record starts without.
    if (loaded) {
      SetText(task, loadedTask);
      SetText(panelTask, loadedTask);
    } else if (Trim(Text(QStringLiteral("Edit42"))).isEmpty()) {
      SetText(task, QString());
    }
  }
  result->noTicket = !ShowTicketNo(Trim(Text(QStringLiteral("db_biahao"))), &result->ticketFailure, &result->log);
}

bool WeighingSession::ShowTicketNo(const QString& vehicle, QString* failure, ErrorLogLines* log) {
  bool reserved = true;
  if (Trim(Text(QStringLiteral("Edit42"))).isEmpty() && !vehicle.isEmpty()) {
    const TicketReservation r = ReserveNewRecordTicket();
    log->append(r.log);
    SetCurTicketNo(r.number);
    reserved = !curTicketNo_.isEmpty();
    if (!reserved) *failure = r.failure;
  } else {
    SetCurTicketNo(Text(QStringLiteral("Edit42")));
  }
  SetText(QStringLiteral("db_by10"), curTicketNo_);
  SetLastTicketNo(curTicketNo_);
  return reserved;
}

bool WeighingSession::ViewRecord(const QString& ticket) {
  SetLastTicketNo(ticket);
  Query* q = DM->adqbrush;
  Open(q, QStringLiteral("select   *  from DICT_CZJL where bdh=") + QuotedStr(ticket));
  if (q->Eof()) return false;
  SetText(QStringLiteral("Edit42"), ticket);
  LoadColumns(q, RecordColumn::Lookup);
  SetWeighingCard(Trim(Column(q, "by9")), Trim(Column(q, "ch")));
  const QString task = Column(q, "rwh");
  SetText(QStringLiteral("db_ranwuhao"), task);
  SetText(QStringLiteral("ed_rwh"), task);
  SetText(QStringLiteral("db_jhdh"), QString());
  // Shown as stored: printing it again or closing changes nothing, and a weight taken
  // before the pick is not this record's.
  SetLoaded(ticket, q);
  Hold(ticket, loadedSfwc_);
  lookupFailed_ = false;
  return true;
}

void WeighingSession::NewRecord() {
  const StationSettings::KeepScreenInfo keep = StationSettings::Current().keepScreenInfo;
  if (keep == StationSettings::KeepScreenInfo::KeepEntries)
    ClearEntries(false);
  else if (keep == StationSettings::KeepScreenInfo::ClearEntries)
    ClearEntries(true);
  // What belongs to the weighing itself goes with it, whatever 0409 keeps for the next
  // vehicle: its card, its settlement weight in capitals, its ticket (db_by10) and its task
  // number, also as the plan panel shows it.
  for (const char* f : {"Edit41", "Edit42", "db_jhdh"}) SetText(QLatin1String(f), QString());
  SetWeighingCard(QString(), QString());
  for (const char* f : {"db_by7", "db_by10", "db_ranwuhao", "ed_rwh"}) SetText(QLatin1String(f), QString());
}

void WeighingSession::Cancel() {
  lookupFailed_ = false;
  ClearEntries(true);
  SetWeighingCard(QString(), QString());
  for (const char* f : {"db_by10", "Edit41", "Edit42", "ed_rwh"}) SetText(QLatin1String(f), QString());
}

// --- taking the weight, recalculating ---

WeighingSession::TakeResult WeighingSession::Take(TakeKind kind, Side scale, const QString& liveText, bool inPosition) {
  using namespace WeighingRecalc;
  TakeResult result;
  if (lookupFailed_) {
    result.status = TakeResult::LookupFailed;
    return result;
  }
  SetLastWeight(kind == TakeKind::Gross ? LastTake::Gross : LastTake::Tare);
  if (!inPosition) {
    result.status = TakeResult::NotInPosition;
    return result;
  }
  // The indicator gives no weight now: none is taken, whatever was shown before.
  if (czyw::ShowsNoReading(liveText)) {
    result.status = TakeResult::NoReading;
    return result;
  }
  if (Trim(liveText).isEmpty()) {
    result.status = TakeResult::NoWeight;
    return result;
  }
  const QString gross = QStringLiteral("db_maozhong"), tare = QStringLiteral("db_pizhong");
  auto clear = [this](std::initializer_list<const char*> fields) {
    for (const char* f : fields) SetText(QLatin1String(f), QString());
  };
  try {
    // Nothing is written while the live weight or the decimals cannot be read.
    const int decimals = WeightDecimalsOrThrow(StationSettings::Current().weightDecimals.text);
    const QString w = FixedForm(EntryNumber(liveText, ScaleDataCaption(scale)), decimals);
    if (kind == TakeKind::Auto) {
      // Gross and tare as they stand must be numbers before either is replaced.
      EntryNumber(Text(gross), QStringLiteral("重车"));
      EntryNumber(Text(tare), QStringLiteral("空车"));
    }
    SetWeightTakenState(Taken::WeightTaken);
    result.written = true;
    weightTakenForRecord_ = true;
    switch (kind) {
      case TakeKind::Gross:
        SetText(gross, w);
        break;
      case TakeKind::Tare:
        SetText(tare, w);
        break;
      case TakeKind::Auto: {
        const AutoTake take = ChooseAutoTake(Trim(Text(gross)), Trim(Text(tare)), w);
        if (take.writeGross) SetText(gross, take.gross);
        if (take.writeTare) SetText(tare, take.tare);
        SetLastWeight(take.intoGross ? LastTake::Gross : LastTake::Tare);
        break;
      }
    }
    const double g = EntryNumber(Text(gross), QStringLiteral("重车"));
    const double t = EntryNumber(Text(tare), QStringLiteral("空车"));
    // A first weighing: no net, no deductions, no settlement weight yet.
    if (t <= 0 || g <= 0) {
      clear({"db_baozhuang", "db_lingkou", "db_jgzl", "db_jinzhong"});
      return result;
    }
    const int netDecimals = kind == TakeKind::Tare ? 3 : decimals;
    const double n = Minus(RoundWeight(g, netDecimals), RoundWeight(t, netDecimals));
    const bool stop = kind == TakeKind::Gross ? n < 0 : n <= 0;
    if (stop) {
      clear({"db_baozhuang", "db_lingkou", "db_jgzl"});
      if (kind == TakeKind::Auto) clear({"db_jinzhong"});
      return result;
    }
  } catch (const NotANumber& e) {
    // Gross or tare cannot be read once the new weight is in: what was derived from them
    // before is no longer true.
    if (result.written) {
      clear({"db_jinzhong", "db_jgzl", "db_by7"});
      if (ComputedAmount(PricingFormulaText(StationSettings::Current().pricingFormula))) clear({"db_jine"});
    }
    result.status = TakeResult::NotANumber;
    result.problem = e.Message();
    return result;
  }
  result.recalculated = true;
  result.recalc = Recalc();
  return result;
}

WeighingSession::TakeResult WeighingSession::ChooseScale(TakeKind kind, Side scale, const QString& liveText,
                                                         bool scaleInPosition, bool inPosition) {
  TakeResult result;
  // A station that weighs on indicator 2 has no weight on indicator 1.
  if (scale != Side::Two && mdPublic::ThisStation.LocParaType == QLatin1String("2")) {
    result.status = TakeResult::ScaleNotUsed;
    return result;
  }
  const QString text = Trim(liveText);
  if (czyw::ShowsNoReading(text)) {
    result.status = TakeResult::NoReading;
    return result;
  }
  if (!text.isEmpty()) {
    double w = 0;
    if (!TryStrToFloat(text, w)) {
      result.status = TakeResult::NotANumber;
      result.problem = WeighingRecalc::NotANumber{ScaleDataCaption(scale), liveText}.Message();
      return result;
    }
    // The start weight counts as 0 when it is no number, as the indicators read it.
    if (w < StationSettings::Current().startWeight.value_or(0)) {
      result.status = TakeResult::BelowStartWeight;
      return result;
    }
  }
  SetCurrentScale(scale);
  if (!scaleInPosition) {
    result.status = TakeResult::NotInPosition;
    return result;
  }
  return Take(kind, scale, liveText, inPosition);
}

WeighingRecalc::RecalcOutcome WeighingSession::Recalc() {
  using namespace WeighingRecalc;
  RecordTexts r;
  const struct {
    QString RecordTexts::*text;
    const char* field;
  } fields[] = {
      {&RecordTexts::gross, "db_maozhong"},       {&RecordTexts::tare, "db_pizhong"},
      {&RecordTexts::net, "db_jinzhong"},         {&RecordTexts::packaging, "db_baozhuang"},
      {&RecordTexts::deduction, "db_lingkou"},    {&RecordTexts::moisture, "db_suifen"},
      {&RecordTexts::impurity, "db_zaze"},        {&RecordTexts::oil, "db_hanyu"},
      {&RecordTexts::settlement, "db_jgzl"},      {&RecordTexts::capitals, "db_by7"},
      {&RecordTexts::price, "db_danjia"},         {&RecordTexts::amount, "db_jine"},
      {&RecordTexts::pieces, "db_jieshu"},        {&RecordTexts::goodsWeight, "db_hwzl"},
      {&RecordTexts::planNo, "db_jhdh"},          {&RecordTexts::planQuantityField, "ed_jhsl"},
      {&RecordTexts::planWillBeDoneField, "ed_jwc"}, {&RecordTexts::planRemainingField, "ed_sy"},
  };
  for (const auto& f : fields) r.*f.text = Text(QLatin1String(f.field));
  r.pricePerTon = pricePerTon_;
  r.planQuantity = plan_.quantity;
  r.planDoneQuantity = plan_.done;
  r.planWillBeDone = plan_.willBeDone;
  r.planRemaining = plan_.remaining;
  r.planReached = plan_.reached;

  const StationSettings& settings = StationSettings::Current();
  const RecalcOutcome outcome =
      RecalcTexts(r, {settings.weightDecimals.text, settings.priceDecimals.text, settings.amountPrecision.text,
                      PricingFormulaText(settings.pricingFormula), settings.minCharge});

  // The derived entries only; SetText leaves an unchanged one alone.
  SetText(QStringLiteral("db_jinzhong"), r.net);
  SetText(QStringLiteral("db_jgzl"), r.settlement);
  SetText(QStringLiteral("db_by7"), r.capitals);
  SetText(QStringLiteral("ed_jwc"), r.planWillBeDoneField);
  SetText(QStringLiteral("ed_sy"), r.planRemainingField);
  SetText(QStringLiteral("db_jine"), r.amount);
  pricePerTon_ = r.pricePerTon;
  SetPlan({r.planQuantity, r.planDoneQuantity, r.planWillBeDone, r.planRemaining, r.planReached});
  return outcome;
}

WeighingRecalc::RecalcOutcome WeighingSession::GrossTyped() {
  SetLastWeight(LastTake::Gross);
  // A gross typed over a stored record's is a weighing of it; a key that changed nothing is not.
  if (!held_.valid || Text(QStringLiteral("db_maozhong")) != held_.entries.mz) weightTakenForRecord_ = true;
  return Recalc();
}

WeighingRecalc::RecalcOutcome WeighingSession::TareTyped() {
  SetLastWeight(LastTake::Tare);
  if (!held_.valid || Text(QStringLiteral("db_pizhong")) != held_.entries.pz) weightTakenForRecord_ = true;
  return Recalc();
}

WeighingRecalc::RecalcOutcome WeighingSession::PriceTyped() {
  // The price outlives the record, so only a number becomes it; a text that is none is
  // reported by the recalculation.
  const QString price = Trim(Text(QStringLiteral("db_danjia")));
  double v = 0;
  if (price.isEmpty())
    pricePerTon_ = QStringLiteral("0");
  else if (TryStrToFloat(price, v))
    pricePerTon_ = price;
  return Recalc();
}

// --- saving and deleting ---

namespace {

// The ticket number of a new record is stored already: the reservation is stale.
struct TicketTaken {};
// The record being completed is no longer in the table.
struct RecordGone {};
// The open record being completed was completed by another station meanwhile.
struct RecordCompleted {};

// The statements of one write, run one by one on its connection; the one running is kept
// for the error log.
class WriteRun {
 public:
  explicit WriteRun(Connection* c) : exec_(c), read_(c) {}
  int Exec(const QString& sql) {
    current_ = sql;
    exec_.Close();
    exec_.SetSQL(sql);
    return exec_.ExecSQL();
  }
  // Opens a select; false without a row.
  bool Read(const QString& sql) {
    current_ = sql;
    read_.Close();
    read_.SetSQL(sql);
    read_.Open();
    return !read_.Eof();
  }
  Query* Row() { return &read_; }
  const QString& Current() const { return current_; }

 private:
  Query exec_, read_;
  QString current_;
};

const QString kComplete = QStringLiteral("是");
const QString kOpen = QStringLiteral("否");

}  // namespace

WeighingSession::SaveResult WeighingSession::Save(Connection* connection, const std::function<bool(Side)>& inPosition) {
  SaveResult result;
  if (inPosition && currentScale_ != Side::None && !inPosition(currentScale_)) {
    result.status = SaveResult::NotInPosition;
    return result;
  }
  if (lookupFailed_) {
    result.status = SaveResult::LookupFailed;
    return result;
  }
  // The screen shows a stored record as it is (just saved, or picked in today's list): a save
  // writes nothing, so a second 保存 stores no second record and a reprint moves nothing; the
  // ticket stays the one a print shows.
  if (!Changed()) {
    result.ticket = held_.ticket;
    result.held = true;
    const QString sql = QStringLiteral("select sfwc from DICT_CZJL where bdh=") + QuotedStr(result.ticket);
    Query* q = DM->adqRead;
    // Whatever the read meets is an outcome of the save, like a failed write.
    try {
      Open(q, sql);
      if (q->Eof()) {
        result.status = SaveResult::RecordGone;
        return result;
      }
      result.complete = Column(q, "sfwc").trimmed() == kComplete;
    } catch (const std::exception&) {
      result.status = SaveResult::DatabaseFailure;
      result.error = std::current_exception();
      result.statement = sql;
      return result;
    }
    result.status = SaveResult::Unchanged;
    SetWeighingNo(result.complete ? Pass::Second : Pass::First);
    SetLastTicketNo(result.ticket);
    return result;
  }

  TakenWeighing taken = Fix();
  // The last save of this record lost its answer: it may be stored, and is looked up first
  // as it was written. The entries on the screen are written when it is not there (with the
  // lost attempt's time while they are the same).
  if (unconfirmed_ && unconfirmed_->ticket == taken.ticket && unconfirmed_->insert == taken.insert) {
    if (unconfirmed_->entries == taken.entries) {
      taken = *unconfirmed_;
    } else {
      taken.mayBeStored = true;
      taken.lostAttempt = std::make_shared<const TakenWeighing>(*unconfirmed_);
    }
  }
  return SaveTaken(connection, taken, {});
}

WeighingSession::TakenWeighing WeighingSession::Fix() const {
  TakenWeighing taken;
  taken.scale = currentScale_;
  if (lookupFailed_) {
    taken.refusal = SaveResult::LookupFailed;
    return taken;
  }
  taken.entries = Entries();
  // The card number is the weighing's own (read with its card, or loaded with its record),
  // never one typed into the field or left from another weighing.
  taken.entries.by9 = weighingCard_;
  taken.what = CheckWeighingNumbers(taken.entries, StationSettings::Current().WeightDecimalPlaces(), &taken.numbers);
  if (!taken.what.isEmpty()) {
    taken.refusal = SaveResult::NotANumber;
    return taken;
  }
  const QString storedTicket = Text(QStringLiteral("Edit42")).trimmed();
  taken.insert = storedTicket.isEmpty();
  taken.ticket = taken.insert ? curTicketNo_ : storedTicket;
  // Without a number the record could never be found again (a later save would update
  // every record without one).
  if (taken.insert && taken.ticket.trimmed().isEmpty()) taken.refusal = SaveResult::NoTicket;
  // A loaded record keeps its day and weighing times unless a weight was taken for it here.
  taken.weighed = weightTakenForRecord_;
  taken.lastWeight = lastWeight_;
  // The record was loaded from the table (open for its second weighing, or picked in today's
  // list): another station or user may have changed it since.
  taken.loaded = !taken.insert && loadedTicket_ == storedTicket;
  taken.loadedOpen = taken.loaded && loadedSfwc_.trimmed() == kOpen;
  taken.loadedRecord = loadedRecord_;
  const StationSettings& settings = StationSettings::Current();
  taken.formats.weightDecimals = settings.WeightDecimalPlaces();
  taken.formats.priceDecimals = DecimalsSetting(settings.priceDecimals.text);
  taken.formats.amountDecimals = DecimalsSetting(settings.amountPrecision.text);
  taken.formats.weightUnit = settings.WeightUnitText();
  taken.time = Now();
  taken.plan = plan_;
  return taken;
}

namespace {

// The weighing's own write in the row read by its ticket: the weights, the card, the
// vehicle and the weighing time it stored. Another record under a reused number differs.
bool WrittenBy(Query* row, const WeighingSession::TakenWeighing& taken) {
  const int decimals = taken.formats.weightDecimals;
  auto sameWeight = [&](const char* column, double value) {
    double stored = 0;
    return TryStrToFloat(Trim(Column(row, column)), stored) &&
           RoundHalfAway(stored, decimals) == RoundHalfAway(value, decimals);
  };
  if (!sameWeight("mz", taken.numbers.mz) || !sameWeight("pz", taken.numbers.pz)) return false;
  if (Trim(Column(row, "ch")) != Trim(taken.entries.ch) || Trim(Column(row, "by9")) != Trim(taken.entries.by9))
    return false;
  if (Trim(Column(row, "sfwc")) != (taken.numbers.Complete() ? kComplete : kOpen)) return false;
  const QString time = WeighingTimeText(taken.time);
  if (taken.insert) return Trim(Column(row, "czsj1")) == time;
  if (!taken.weighed) return true;
  return Trim(Column(row, taken.lastWeight == WeighingSession::LastTake::Gross ? "czsj1" : "czsj2")) == time;
}

QString TakenRowSql(const QString& ticket) {
  return QStringLiteral("select bdh, ch, by9, mz, pz, sfwc, czsj1, czsj2 from DICT_CZJL where bdh=") + QuotedStr(ticket);
}

// A failure after which the write may be in the table all the same: the time limit passed
// (the connection given up while the server may still work), or the connection went while
// the commit waited for its answer. A connection lost before the commit was sent took its
// open transaction with it: nothing was stored.
bool IsUnknownEnd(const std::exception& e, bool committing) {
  const auto* db = dynamic_cast<const DbError*>(&e);
  return db && (db->Failure() == DbFailure::TimedOut || (committing && db->Failure() == DbFailure::Disconnected));
}

}  // namespace

bool WeighingSession::FindTaken(Connection* connection, const TakenWeighing& taken) {
  Query q(connection);
  q.SetSQL(TakenRowSql(taken.ticket));
  q.Open();
  return !q.Eof() && WrittenBy(&q, taken);
}

WeighingSession::SaveResult WeighingSession::SaveTaken(Connection* connection, TakenWeighing& taken,
                                                       const std::function<bool(Side)>& inPosition) {
  SaveResult result;
  if (inPosition && taken.scale != Side::None && !inPosition(taken.scale)) {
    result.status = SaveResult::NotInPosition;
    return result;
  }
  result.ticket = taken.ticket;
  result.what = taken.what;
  if (taken.refusal != SaveResult::Stored) {
    result.status = taken.refusal;
    return result;
  }
  const WeighingEntries& entries = taken.entries;
  const WeighingNumbers& numbers = taken.numbers;
  const QString& ticket = taken.ticket;
  const QDateTime& now = taken.time;
  SetWeighingNo(numbers.Complete() ? Pass::Second : Pass::First);
  // The pictures and the print go by the ticket of the record saved, also when a record
  // picked in today's list is saved while another one is being weighed.
  SetLastTicketNo(ticket);
  const PlanLedger::RecordCredit after{numbers.Complete() ? kComplete : kOpen, entries.rwh,
                                       RoundHalfAway(numbers.jz, taken.formats.weightDecimals)};

  WriteRun run(connection);
  bool committing = false;
  // The stored record as found, when the screen's entries changed since its write.
  RecordGuard::Loaded storedRecord;
  QString storedSfwc;
  try {
    // Rolled back when anything below fails, also a refused commit.
    Transaction save(connection, Transaction::Write);
    // An attempt before lost its answer: its write, when there, is this weighing stored.
    if (taken.mayBeStored && run.Read(TakenRowSql(ticket)) &&
        WrittenBy(run.Row(), taken.lostAttempt ? *taken.lostAttempt : taken)) {
      result.found = true;
      // What the screen holds now is not that write: it stays a change of the stored record,
      // loaded as it is, for the next save to write as an update.
      if (taken.lostAttempt) {
        if (!run.Read(RecordGuard::LockSql(connection, QStringLiteral("bdh=") + QuotedStr(ticket)))) throw RecordGone{};
        storedRecord = RecordGuard::Loaded::FromColumns(run.Row());
        storedSfwc = Column(run.Row(), "sfwc");
        result.unsavedEdit = true;
      }
    } else {
      // The save counter counts saves that stored their record: it steps with them.
      StepSysInfoCounterIn(connection, QStringLiteral("5"), &result.log);
      PlanLedger::RecordCredit before;  // a new record has credited nothing yet
      if (taken.insert) {
        if (run.Read(QStringLiteral("select bdh from DICT_CZJL where bdh=") + QuotedStr(ticket))) throw TicketTaken{};
        run.Exec(WeighingInsertSql(entries, numbers, taken.formats, ticket, now));
        run.Exec(PictureRowSql(ticket));
      } else {
        if (!run.Read(RecordGuard::LockSql(connection, QStringLiteral("bdh=") + QuotedStr(ticket)))) throw RecordGone{};
        Query* q = run.Row();
        before = RecordGuard::Credit(q);
        if (taken.loadedOpen && before.sfwc.trimmed() == kComplete) throw RecordCompleted{};
        // The screen's weights are those it loaded: written over weights changed since, they
        // would store a net that is no longer the record's.
        if (taken.loaded) taken.loadedRecord.Check(q);
        q->Close();
        run.Exec(WeighingUpdateSql(entries, numbers, taken.formats, ticket, now, taken.weighed));
        if (taken.weighed) run.Exec(WeighingTimeSql(taken.lastWeight == LastTake::Gross, ticket, now));
      }
      // The plan's completion is decided by the ledger from the stored quantities.
      PlanLedger::Apply([&run](const QString& sql) { run.Exec(sql); }, before, after);
    }
    if (commitSeam_) commitSeam_(CommitStep::Before);
    committing = true;
    save.Commit();
    if (commitSeam_) commitSeam_(CommitStep::After);
  } catch (const TicketTaken&) {
    // The reserved number was stored by another record (a counter set back, a database
    // restored): the record gets a new one and is saved with the next save.
    result.log.append(ReleaseTicket());
    const TicketReservation drawn = ReserveNewRecordTicket();
    result.log.append(drawn.log);
    result.newTicket = drawn.number;
    result.ticketFailure = drawn.failure;
    // The weighing keeps everything it took; only its number is another.
    taken.ticket = result.newTicket;
    taken.mayBeStored = false;
    if (taken.ticket.isEmpty()) taken.refusal = SaveResult::NoTicket;
    SetCurTicketNo(result.newTicket);
    SetLastTicketNo(result.newTicket);
    SetText(QStringLiteral("db_by10"), result.newTicket);
    result.status = SaveResult::TicketTaken;
    return result;
  } catch (const RecordGone&) {
    result.status = SaveResult::RecordGone;
    return result;
  } catch (const RecordCompleted&) {
    result.status = SaveResult::CompletedElsewhere;
    return result;
  } catch (const RecordGuard::RecordChanged&) {
    result.status = SaveResult::Changed;
    return result;
  } catch (const std::exception& e) {
    result.status = SaveResult::DatabaseFailure;
    result.error = std::current_exception();
    result.statement = run.Current();
    // The commit may have reached the server before the connection went: the next attempt
    // looks for it before writing again.
    result.unknown = IsUnknownEnd(e, committing);
    if (result.unknown) {
      taken.mayBeStored = true;
      unconfirmed_ = taken;
    }
    return result;
  }
  unconfirmed_.reset();
  if (taken.insert) result.log.append(ReleaseTicket());
  result.status = SaveResult::Stored;
  result.complete = numbers.Complete();
  if (result.unsavedEdit) {
    const TakenWeighing& stored = *taken.lostAttempt;
    result.complete = stored.numbers.Complete();
    // The screen is the stored record with the operator's changes on it: nothing is cleared,
    // and the next save updates that record (checked against it as found here); its weighing
    // time moves only when a weight differs from the one stored.
    SetText(QStringLiteral("Edit42"), ticket);
    loadedTicket_ = Trim(ticket);
    loadedSfwc_ = storedSfwc;
    loadedRecord_ = storedRecord;
    weightTakenForRecord_ = entries.mz != stored.entries.mz || entries.pz != stored.entries.pz;
    held_.valid = false;
    return result;
  }

  // Ready for the next vehicle.
  SetLastWeight(LastTake::Tare);
  // The plan panel's reach belongs to the record just saved; the next one computes its own.
  PlanFigures plan = taken.plan;
  plan.reached.clear();
  plan.done = plan.willBeDone;
  SetPlan(plan);
  SetText(QStringLiteral("ed_jwc"), QString());
  SetText(QStringLiteral("ed_ywc"), plan.done);
  NewRecord();
  SetWeightTakenState(Taken::Saved);
  SetText(QStringLiteral("db_jhdh"), QString());
  SetText(QStringLiteral("db_ranwuhao"), QString());
  // Until something is entered the session holds the stored ticket: saving again writes
  // nothing and printing prints it.
  ForgetLoaded();
  Hold(ticket, result.complete ? kComplete : kOpen);
  return result;
}

void WeighingSession::ClearDeleted() {
  SetLastWeight(LastTake::Tare);
  PlanFigures plan = plan_;
  plan.reached.clear();
  SetPlan(plan);
  // Without the 0409 setting a new record keeps the entries; the deleted record's vehicle
  // and weights go all the same.
  if (StationSettings::Current().keepScreenInfo == StationSettings::KeepScreenInfo::NotRead)
    ClearEntries(false);
  NewRecord();
  for (const char* f : {"db_by10", "db_jhdh", "db_ranwuhao", "ed_rwh"}) SetText(QLatin1String(f), QString());
  // Neither a print nor a preview may show the deleted record's ticket.
  SetLastTicketNo(QString());
  SetCurTicketNo(QString());
}

WeighingRecordDeletion WeighingSession::Delete(Connection* connection, qint64 lsh, const RecordGuard::Loaded& loaded,
                                               bool anyRecord) {
  return DeleteWeighingRecord(connection, lsh, loaded, anyRecord ? DeleteScope::AnyRecord : DeleteScope::OpenOnly);
}

WeighingSession::DeletedRecords WeighingSession::DeleteRecords(
    Connection* connection, const QList<QPair<qint64, RecordGuard::Loaded>>& records, bool anyRecord) {
  DeletedRecords result;
  for (const auto& record : records) {
    const WeighingRecordDeletion done = Delete(connection, record.first, record.second, anyRecord);
    if (done.outcome == WeighingRecordDeletion::Outcome::Deleted)
      result.deleted << (done.ticket.trimmed().isEmpty() ? QStringLiteral("流水号") + SqlInt(record.first)
                                                          : done.ticket.trimmed());
    result.done << done;
  }
  // The record on the screen is gone: its fields are cleared as after a save, so that a
  // 保存 cannot store it again as a new record.
  const QString onScreen = Text(QStringLiteral("Edit42")).trimmed();
  result.screenRecordDeleted = !onScreen.isEmpty() && result.deleted.contains(onScreen);
  if (result.screenRecordDeleted) ClearDeleted();
  return result;
}

WeighingSession::TareResult WeighingSession::StoreTare(const std::function<bool(const QString&)>& allowed) {
  TareResult result;
  const QString vehicle = Text(QStringLiteral("db_biahao")).trimmed();
  result.typed = Text(QStringLiteral("db_pizhong")).trimmed();
  if (vehicle.isEmpty()) {
    result.status = TareResult::NoVehicle;
    return result;
  }
  if (result.typed.isEmpty()) {
    result.status = TareResult::NoTare;
    return result;
  }
  // The stored tare becomes the tare of the vehicle's next weighings: a text that is no
  // number ("12,3", "12.3吨") is refused as the save refuses it.
  const QString tare = WeighingRecalc::StoredTareText(result.typed, StationSettings::Current().WeightDecimalPlaces());
  if (tare.isEmpty()) {
    result.status = TareResult::NotANumber;
    return result;
  }
  Query* q = DM->adqRead;
  Open(q, QStringLiteral("  SELECT *  FROM dict_pz   WHERE  bh=") + QuotedStr(vehicle));
  const bool exists = q->Active() && !q->IsEmpty();
  if (!allowed(exists ? QStringLiteral("103") : QStringLiteral("102"))) {
    result.status = TareResult::NoRight;
    return result;
  }
  const QString now = QuotedStr(FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), Now()));
  const QString sql = exists ? QStringLiteral("update   dict_pz set  pz=") + QuotedStr(tare) + QStringLiteral(",jlsj=") +
                                   now + QStringLiteral("  where bh=") + QuotedStr(vehicle)
                             : QStringLiteral("insert into  dict_pz(bh,pz,jlsj)  values(") + QuotedStr(vehicle) +
                                   QLatin1Char(',') + QuotedStr(tare) + QLatin1Char(',') + now + QLatin1Char(')');
  const int stored = mdPublic::RunNonSelect(sql, [&result](std::exception_ptr error, const QString& label,
                                                           const QString& analysis) {
    result.log << ErrorLogLine{std::move(error), label, analysis};
  });
  if (stored < 0) result.status = TareResult::NotStored;
  return result;
}

bool WeighingSession::PickPlan(const QString& task) {
  SetText(QStringLiteral("ed_rwh"), task);
  SetText(QStringLiteral("db_ranwuhao"), task);
  Query* q = DM->adqbrush;
  Open(q, QStringLiteral("select * from dict_jhgl where rwh=") + QuotedStr(task));
  if (q->Eof()) return false;
  LoadPlanColumns(q, PlanUse::Pick);
  auto orZero = [q](const char* column) {
    const QString v = Column(q, column);
    return v.trimmed().isEmpty() ? QStringLiteral("0") : v;
  };
  PlanFigures plan = plan_;
  plan.quantity = orZero("jhsl");
  plan.done = orZero("wcsl");
  SetText(QStringLiteral("ed_jhsl"), plan.quantity);
  SetText(QStringLiteral("ed_ywc"), plan.done);
  const QString netField = QStringLiteral("db_jinzhong");
  if (Text(netField).trimmed().isEmpty()) SetText(netField, QStringLiteral("0"));
  // The plan counts this record as the recalculation does: by its settlement weight.
  auto number = [](const QString& text) { return StrToFloatDef(text.trimmed(), 0); };
  const double settlement = number(Text(QStringLiteral("db_jgzl")));
  const WeighingRecalc::PlanProgress p =
      WeighingRecalc::PlanProgressOf(number(plan.quantity), number(plan.done), settlement);
  if (settlement > 0) {
    plan.willBeDone = p.willBeDone;
    plan.remaining = p.remaining;
    plan.reached = p.reached ? QStringLiteral("2") : QStringLiteral("1");
  }
  SetPlan(plan);
  SetText(QStringLiteral("ed_jwc"), settlement > 0 ? p.willBeDone : QString());
  SetText(QStringLiteral("ed_sy"), p.remaining);
  return true;
}

namespace {

// The plan's columns and the fields they fill: a card's plan fills a new record (Card), the
// plan picker the weighing's parties and goods (Pick). The picker leaves the vehicle, the
// driver and what the weighing's own entries hold; for a card, ShowWeighing sets the task
// number and the plan number itself.
const struct PlanColumn {
  const char* column;
  const char* field;
  int uses;
} kPlanColumns[] = {
    {"jhdh", "db_jhdh", int(WeighingSession::PlanUse::Pick)},
    {"rwh", "db_ranwuhao", int(WeighingSession::PlanUse::Pick)},
    {"rwh", "ed_rwh", int(WeighingSession::PlanUse::Pick)},
    {"ch", "db_biahao", int(WeighingSession::PlanUse::Card)},
    {"jsy", "db_jiashiyuan", int(WeighingSession::PlanUse::Card)},
    {"ywlb", "db_yiewulaibi", int(WeighingSession::PlanUse::Card) | int(WeighingSession::PlanUse::Pick)},
    {"hwmc", "db_pinming", int(WeighingSession::PlanUse::Card) | int(WeighingSession::PlanUse::Pick)},
    {"gg", "db_guige", int(WeighingSession::PlanUse::Card) | int(WeighingSession::PlanUse::Pick)},
    {"jhdj", "db_ninzen", int(WeighingSession::PlanUse::Card)},
    {"ghdw", "db_ghdw", int(WeighingSession::PlanUse::Card) | int(WeighingSession::PlanUse::Pick)},
    {"shdw", "db_thdw", int(WeighingSession::PlanUse::Card) | int(WeighingSession::PlanUse::Pick)},
    {"hzmc", "db_pihao", int(WeighingSession::PlanUse::Card)},
};

}  // namespace

void WeighingSession::LoadPlanColumns(Query* q, PlanUse use) {
  for (const PlanColumn& c : kPlanColumns)
    if (c.uses & int(use)) SetText(QLatin1String(c.field), Column(q, c.column));
}
