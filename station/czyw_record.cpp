// The record on the weighing screen: the vehicle lookup, new and cancel, today's list and
// the record view.
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QImageReader>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

#include "platform/db/Quote.h"
#include "platform/text/Convert.h"
#include "platform/text/Format.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/MessageBox.h"
#include "shell/UnitDM.h"
#include "shell/dmpas.h"
#include "shell/mdPublic.h"
#include "station/ImageLamp.h"
#include "station/TicketNo.h"
#include "station/WeighingSave.h"
#include "station/czyw.h"
#include "ui_czyw.h"

using namespace czyw;
using namespace mdPublic;
using namespace WeighingRecalc;

namespace czyw {

void SetFieldText(QWidget* field, const QString& text) {
  if (auto* combo = qobject_cast<QComboBox*>(field))
    combo->setEditText(text);
  else if (auto* edit = qobject_cast<QLineEdit*>(field))
    edit->setText(text);
}

WeighingEntries ScreenEntries(const QWidget* form) {
  WeighingEntries e;
  for (const RecordColumn& c : RecordColumns()) {
    if (!c.entry || !c.field) continue;
    const QWidget* field = form->findChild<const QWidget*>(QLatin1String(c.field));
    if (auto* combo = qobject_cast<const QComboBox*>(field))
      e.*c.entry = combo->currentText();
    else if (auto* edit = qobject_cast<const QLineEdit*>(field))
      e.*c.entry = edit->text();
  }
  return e;
}

void LoadRecordColumns(QWidget* form, Query* q, int use) {
  // Weights show with the weight decimals, as a weight taken from the indicator shows and
  // the ticket prints them ("35.50", not the stored number's "35.5").
  const int decimals = DecimalsSetting(mdPublic::WeightDecimals);
  for (const RecordColumn& c : RecordColumns()) {
    if (!(c.uses & use) || !c.field) continue;
    QString text = q->FieldByName(QLatin1String(c.column)).AsString();
    double weight = 0;
    if ((c.kind == RecordColumn::Weight || c.kind == RecordColumn::Net) && TryStrToFloat(Trim(text), weight))
      text = FixedForm(weight, decimals);
    SetFieldText(form->findChild<QWidget*>(QLatin1String(c.field)), text);
  }
}

}  // namespace czyw

namespace {

// The columns of a weighing record that the lookup and the record view show. The task
// number is not among them: each load decides where it goes.
void LoadRecordFields(Tfwczyw* form, Query* q) { LoadRecordColumns(form, q, RecordColumn::Lookup); }

// A picture of a record's picture row: JPEG, else a Windows bitmap; a null picture when it is
// neither (or empty), so the image control shows nothing rather than an older picture.
QPixmap DecodeRecordPicture(const QByteArray& bytes) {
  if (bytes.isEmpty()) return QPixmap();
  for (const char* format : {"jpeg", "bmp"}) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setDecideFormatFromContent(false);
    const QImage image = reader.read();
    if (!image.isNull()) return QPixmap::fromImage(image);
  }
  return QPixmap();
}

// A weight as the completeness test reads it: empty (or no number) counts as 0.
double WeightOrZero(const QString& text) {
  const QString t = Trim(text);
  return t.isEmpty() ? 0 : StrToFloatDef(t, 0);
}

}  // namespace

void Tfwczyw::ConnectRecordHandlers() {
  connect(ui->rb_all, &QRadioButton::clicked, this, [this] { rb_allClick(); });
  connect(ui->rb_one, &QRadioButton::clicked, this, [this] { rb_oneClick(); });
  connect(ui->rb_two2, &QRadioButton::clicked, this, [this] { rb_two2Click(); });
  // The grid makes the clicked row current before it reports the click.
  connect(ui->suiDBGrid2, &QAbstractItemView::clicked, this, [this] { suiDBGrid2CellClick(); });
}

// --- the weighing's lookup ---

void Tfwczyw::db_biahaoKeyDown(int key) {
  DictTable = QStringLiteral("DICT_CZJL");
  if (key != Qt::Key_Return && key != Qt::Key_Enter) return;
  const QString vehicle = Trim(ui->db_biahao->currentText());
  if (LookUpWeighing(vehicle, CardOfVehicle(vehicle), LookupSource::VehicleEnter) == WeighingFound::Failed) return;
  // The focus leaves the vehicle field here; that exit would only look the same vehicle up
  // again, with the same result.
  if (ui->db_maozhong->isVisible()) {
    enterLookupRunning_ = true;
    ui->db_maozhong->setFocus();
    enterLookupRunning_ = false;
  }
}

void Tfwczyw::db_biahaoExit() {
  DictTable = QStringLiteral("DICT_CZJL");
  if (enterLookupRunning_) return;
  const QString vehicle = Trim(ui->db_biahao->currentText());
  LookUpWeighing(vehicle, CardOfVehicle(vehicle), LookupSource::VehicleExit);
}

void Tfwczyw::SetWeighingCard(const QString& card, const QString& vehicle) {
  weighingCard_ = card;
  weighingCardVehicle_ = card.isEmpty() ? QString() : vehicle;
  ui->db_by9->setText(card);
}

QString Tfwczyw::CardOfVehicle(const QString& vehicle) const {
  const bool same = Trim(vehicle).compare(weighingCardVehicle_, Qt::CaseInsensitive) == 0;
  return same ? weighingCard_ : QString();
}

Tfwczyw::WeighingFound Tfwczyw::LookUpWeighing(const QString& vehicle, const QString& card, LookupSource source) {
  // A card number belongs to its own weighing: a vehicle typed without it is another
  // weighing, which stores no card number.
  SetWeighingCard(card, vehicle);
  // Leaving an empty vehicle field looks nothing up; the ticket number follows the record
  // on the screen.
  const bool findRecord = source != LookupSource::VehicleExit || !vehicle.isEmpty() || !card.isEmpty();
  WeighingFound found = WeighingFound::New;
  QString task;
  try {
    if (findRecord) found = FindWeighingRecord(vehicle, card, &task);
    if (found != WeighingFound::Failed && !ShowWeighing(card, found, task)) found = WeighingFound::Failed;
  } catch (const std::exception& e) {
    WeighingLookupFailed(vehicle, card, source, &e);
    return WeighingFound::Failed;
  }
  if (found == WeighingFound::Failed) {
    WeighingLookupFailed(vehicle, card, source, nullptr);  // the data-access error was shown
    return found;
  }
  if (findRecord) vehicleLookupFailed_ = false;
  return found;
}

void Tfwczyw::WeighingLookupFailed(const QString& vehicle, const QString& card, LookupSource source,
                                   const std::exception* e) {
  // Without the lookup the screen cannot know whether the vehicle has an open record: a
  // weight taken now could become the gross of a second record while the first one stays
  // open. Nothing is weighed or saved for it until a lookup succeeds. The card leaves the
  // screen with it, so the unattended cycle starts no weighing of its own.
  vehicleLookupFailed_ = true;
  SetWeighingCard(QString(), QString());
  if (source == LookupSource::CardReader) {
    // Nobody need be at the screen when a card is read: the error log says it, no box waits.
    WriteErrorLog(e, QStringLiteral("Tfwczyw=>FillFromCardPlan"),
                  QStringLiteral("卡号%1的称重记录没有查到：查询成功以前不取重量，也不保存。请稍后重新刷卡。").arg(card));
  } else if (e) {
    ShowDatabaseReadError(QStringLiteral("Tfwczyw=>db_biahaoExit"), e,
                          QStringLiteral("车号%1的称重记录没有查到：查询成功以前不取重量，也不保存。请稍后重新输入车号。").arg(vehicle));
  }
}

Tfwczyw::WeighingFound Tfwczyw::FindWeighingRecord(const QString& vehicle, const QString& card, QString* loadedTask) {
  const bool byCard = !card.isEmpty();
  if (byCard) session_->SetWeighingNo(WeighingSession::Pass::First);
  // A weighing of another vehicle (or, read with a card, of another card) than a stored
  // record on the screen is a weighing of its own: the loaded record, its weights and what
  // belongs to it leave the screen, so that no save writes this weighing over that record.
  const QString loadedTicket = Trim(ui->Edit42->text());
  if ((!vehicle.isEmpty() || byCard) && !loadedTicket.isEmpty()) {
    Query* q = DM->adqRead;
    if (!OpenQueryOn(q, QStringLiteral("select ch, by9 from DICT_CZJL where bdh=") + QuotedStr(loadedTicket)))
      return WeighingFound::Failed;
    bool same = false;
    auto is = [q](const char* column, const QString& value) {
      return Trim(q->FieldByName(QLatin1String(column)).AsString()).compare(value, Qt::CaseInsensitive) == 0;
    };
    for (q->First(); !q->Eof() && !same; q->Next()) same = is("ch", vehicle) && (!byCard || is("by9", card));
    if (!same) {
      const QString typed = ui->db_biahao->currentText();
      ClearEntries(false);
      ui->db_biahao->setEditText(typed);
      ui->db_by7->clear();
      ui->Edit41->clear();
      ui->Edit42->clear();
    }
  }

  // The stored tare of the vehicle into the tare field; false without one.
  auto storedTare = [this, &vehicle](bool clearWithout, bool* failed) {
    Query* q = DM->adqRead;
    *failed = !OpenQueryOn(q, QStringLiteral("  SELECT *  FROM dict_pz  WHERE bh=") + QuotedStr(vehicle));
    if (*failed) return false;
    if (!q->Eof())
      ui->db_pizhong->setText(q->FieldByName(QStringLiteral("pz")).AsString());
    else if (clearWithout)
      ui->db_pizhong->clear();
    return !q->Eof();
  };
  bool failed = false;
  if (WeighingsPerRecord == QLatin1String("1")) {
    const bool stored = storedTare(false, &failed);
    if (failed) return WeighingFound::Failed;
    ui->db_maozhong->clear();
    return stored ? WeighingFound::StoredTare : WeighingFound::New;
  }
  if (WeighingsPerRecord != QLatin1String("2")) return WeighingFound::New;

  if (!byCard) {
    ui->db_jine->clear();
    ui->db_danjia->clear();
  }
  DictOrderDir = QStringLiteral("  DESC");
  DictWhere = QStringLiteral("where  sfwc='否' and   ch=") + QuotedStr(vehicle);
  // A card's weighing continues only the open record of that vehicle read with that card.
  if (byCard) DictWhere += QStringLiteral(" and by9=") + QuotedStr(card);
  // The newest open record by its identity, whatever key field a list left in the shared
  // list state.
  Query* q = DM->adqbrush;
  if (!OpenQueryOn(q, QStringLiteral("select top 1  *  from DICT_CZJL ") + DictWhere +
                         QStringLiteral(" order by lsh") + DictOrderDir))
    return WeighingFound::Failed;
  if (q->Eof()) {
    if (ui->CheckBox1->isChecked()) {
      ui->db_maozhong->clear();
      ui->db_pizhong->clear();
      ui->Edit42->clear();
      ui->db_jhdh->clear();
      return WeighingFound::New;
    }
    const bool stored = storedTare(true, &failed);
    if (failed) return WeighingFound::Failed;
    return stored ? WeighingFound::StoredTare : WeighingFound::New;
  }
  const double gross = WeightOrZero(q->FieldByName(QStringLiteral("mz")).AsString());
  const double tare = WeightOrZero(q->FieldByName(QStringLiteral("pz")).AsString());
  if (gross > 0 && tare > 0) {
    // Complete although still marked open: weighed as a new record.
    ui->db_maozhong->clear();
    ui->db_pizhong->clear();
    ui->Edit42->clear();
    return WeighingFound::New;
  }
  LoadRecordColumns(this, q, byCard ? RecordColumn::Card : RecordColumn::Lookup);
  ui->db_jhdh->clear();
  *loadedTask = q->FieldByName(QStringLiteral("rwh")).AsString();
  // Loaded open: its save must find it still open. A weight taken before it came is not its.
  loadedTicket_ = Trim(ui->Edit42->text());
  loadedSfwc_ = q->FieldByName(QStringLiteral("sfwc")).AsString();
  loadedRecord_ = RecordGuard::Loaded::FromColumns(q);
  weightTakenForRecord_ = false;
  // The record keeps the card it was weighed with (none for a typed vehicle's).
  SetWeighingCard(Trim(q->FieldByName(QStringLiteral("by9")).AsString()),
                  Trim(q->FieldByName(QStringLiteral("ch")).AsString()));
  if (byCard) {
    session_->SetWeighingNo(WeighingSession::Pass::Second);
    const QString ticket = q->FieldByName(QStringLiteral("bdh")).AsString();
    session_->SetCurTicketNo(ticket);
    session_->SetLastTicketNo(ticket);
  }
  return WeighingFound::OpenRecord;
}

bool Tfwczyw::ShowWeighing(const QString& card, WeighingFound found, const QString& loadedTask) {
  const bool loaded = found == WeighingFound::OpenRecord;
  if (!card.isEmpty()) {
    // A card's new record is filled from the card's plan and takes its task number; an open
    // record keeps its own, so the save credits that plan. Without either the screen keeps
    // none of an earlier vehicle.
    QString task = loadedTask;
    bool filled = loaded;
    if (!loaded && (WeighingsPerRecord == QLatin1String("1") || WeighingsPerRecord == QLatin1String("2"))) {
      Query* q = DM->adqRead;
      if (!OpenQueryOn(q, QStringLiteral("  SELECT *  FROM dict_jhgl  WHERE  kh=") + QuotedStr(card))) return false;
      if (!q->Eof()) {
        auto col = [q](const char* name) { return q->FieldByName(QLatin1String(name)).AsString(); };
        const struct {
          const char* column;
          QWidget* field;
        } plan[] = {
            {"jhdh", ui->db_jhdh},       {"rwh", ui->db_ranwuhao},  {"ch", ui->db_biahao}, {"jsy", ui->db_jiashiyuan},
            {"ywlb", ui->db_yiewulaibi}, {"hwmc", ui->db_pinming}, {"gg", ui->db_guige},  {"jhdj", ui->db_ninzen},
            {"ghdw", ui->db_ghdw},       {"shdw", ui->db_thdw},    {"hzmc", ui->db_pihao},
        };
        for (const auto& p : plan) SetFieldText(p.field, col(p.column));
        task = col("rwh");
        filled = true;
      }
    }
    ui->db_jhdh->clear();
    ui->db_ranwuhao->setText(filled ? task : QString());
    ui->ed_rwh->setText(filled ? task : QString());
  } else {
    ui->db_jhdh->clear();
    // The task number belongs to the record: a loaded open record brings its own, which the
    // plan panel shows too; a record that stays loaded keeps it; a new record starts without.
    if (loaded) {
      ui->db_ranwuhao->setText(loadedTask);
      ui->ed_rwh->setText(loadedTask);
    } else if (Trim(ui->Edit42->text()).isEmpty()) {
      ui->db_ranwuhao->clear();
    }
  }
  ShowTicketNo(Trim(ui->db_biahao->currentText()));
  return true;
}

void Tfwczyw::ShowTicketNo(const QString& vehicle) {
  if (Trim(ui->Edit42->text()).isEmpty() && !vehicle.isEmpty()) {
    Query* q = DM->adqRead;
    if (!OpenQueryOn(q, QStringLiteral("select Infor from InforCode where code=") + QuotedStr(QStringLiteral("0415"))))
      return;
    if (q->Eof()) {
      session_->SetCurTicketNo(QStringLiteral("1001"));
    } else {
      QString failure;
      session_->SetCurTicketNo(ReserveTicketNo(q->Fields(0).AsString(), &failure));
      if (session_->CurTicketNo().isEmpty()) {
        WriteErrorLog(nullptr, QStringLiteral("Tfwczyw.ShowTicketNo"), QStringLiteral("磅单号预留失败，新记录没有磅单号。"));
        MessageBox(failure, QStringLiteral("提示"), MsgButtons::Ok, MsgIcon::Warning);
      }
    }
  } else {
    session_->SetCurTicketNo(ui->Edit42->text());
  }
  ui->db_by10->setText(session_->CurTicketNo());
  session_->SetLastTicketNo(session_->CurTicketNo());
}

// --- new and cancel ---

void Tfwczyw::ToolButton5Click() {
  if (KeepScreenInfo == QLatin1String("1"))
    ClearEntries(false);
  else if (KeepScreenInfo == QLatin1String("2"))
    ClearEntries(true);
  ui->Edit41->clear();
  ui->Edit42->clear();
  ui->db_jhdh->clear();
  // What belongs to the weighing itself goes with it, whatever 0409 keeps for the next
  // vehicle: its card, its settlement weight in capitals, its ticket and its task number.
  SetWeighingCard(QString(), QString());
  ui->db_by7->clear();
  ui->db_by10->clear();
  ui->db_ranwuhao->clear();
  ui->ToolButton6->setVisible(Allowed(QStringLiteral("107")));
  // Right 105 opens the derived weights; gross and tare follow right 101 alone, so that a
  // new record never makes them editable for an operator without it.
  if (Allowed(QStringLiteral("105"))) {
    for (QLineEdit* e : {ui->db_baozhuang, ui->db_lingkou, ui->db_jinzhong, ui->db_jgzl}) e->setReadOnly(false);
  } else {
    for (QLineEdit* e : {ui->db_jinzhong, ui->db_jgzl}) e->setReadOnly(true);
  }
  ui->db_biahao->setFocus();
}

void Tfwczyw::rb_qxClick() {
  vehicleLookupFailed_ = false;
  ClearEntries(true);
  SetWeighingCard(QString(), QString());
  ui->db_by10->clear();
  ui->Edit41->clear();
  ui->Edit42->clear();
}

// --- today's list ---

void Tfwczyw::rb_zklbClick() { ToolButton12Click(); }

void Tfwczyw::ShowTodaysRecords(const QString& where) {
  DictTable = QStringLiteral("DICT_CZJL");
  DictKeyField = QStringLiteral("lsh");
  DictOrderExtra.clear();
  DictOrderDir = QStringLiteral("  deSC");
  DictWhere = where;
  BuildCaptionSelectWhere(DM->qryOpenDs);
}

void Tfwczyw::rb_allClick() { ShowTodaysRecords(QStringLiteral(" where  czrq=") + QuotedStr(Today())); }
void Tfwczyw::rb_oneClick() {
  ShowTodaysRecords(QStringLiteral(" where sfwc='否'  and czrq=") + QuotedStr(Today()));
}
void Tfwczyw::rb_two2Click() {
  ShowTodaysRecords(QStringLiteral(" where sfwc='是'  and  czrq=") + QuotedStr(Today()));
}

// --- record view ---

void Tfwczyw::suiDBGrid2CellClick() {
  Query* list = DM->qryOpenDs;
  const QString ticket = list->Active() && !list->IsEmpty()
                             ? list->FieldByName(QStringLiteral("磅单号")).AsString()
                             : QString();
  session_->SetLastTicketNo(ticket);

  Query* q = DM->adqbrush;
  if (!OpenQueryOn(q, QStringLiteral("select   *  from DICT_CZJL where bdh=") + QuotedStr(ticket))) return;
  if (!q->Eof()) {
    ui->Edit42->setText(ticket);
    LoadRecordFields(this, q);
    SetWeighingCard(Trim(q->FieldByName(QStringLiteral("by9")).AsString()),
                    Trim(q->FieldByName(QStringLiteral("ch")).AsString()));
    const QString task = q->FieldByName(QStringLiteral("rwh")).AsString();
    ui->db_ranwuhao->setText(task);
    ui->ed_rwh->setText(task);
    ui->db_jhdh->clear();
    // Shown as stored: printing it again or closing changes nothing, and a weight taken
    // before the pick is not this record's.
    loadedTicket_ = Trim(ticket);
    loadedSfwc_ = q->FieldByName(QStringLiteral("sfwc")).AsString();
    loadedRecord_ = RecordGuard::Loaded::FromColumns(q);
    HoldRecord(ticket, loadedSfwc_);
    vehicleLookupFailed_ = false;
  }

  if (Trim(ticket).isEmpty()) return;
  Query* pictures = DM->adqbrush1;
  if (!OpenQueryOn(pictures, QStringLiteral("select * from dict_czjl_tp  where  bdh=") + QuotedStr(ticket))) return;
  if (pictures->Eof()) return;
  TImage* images[] = {ui->Image6, ui->Image7, ui->Image8, ui->Image9, ui->Image10, ui->Image11, ui->Image12, ui->Image13};
  for (int i = 0; i < 8; ++i)
    images[i]->SetPicture(DecodeRecordPicture(pictures->FieldByName(QStringLiteral("tp%1").arg(i + 1)).AsBytes()));
}
