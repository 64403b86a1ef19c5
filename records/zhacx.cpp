/*
 * Combined-condition query dialog: per-field criterion rows (a toggle that enables an input, a 且/或
 * joiner, an optional lookup button), two date-time ranges and a first/last ticket range are
 * gathered into ConditionInputs, turned into SQL by BuildConditionQuery plus a tie-break order,
 * opened on DM->qryOpenDs and stored in RecordQueries. The tables kRows, kLookups and kLists drive
 * widgets by object name through findChild. Date pickers and ticket edits exclude each other:
 * switching one side on switches the other off. The list to query comes from the dialog's
 * kListQueryProperty property.
 */
#include "records/zhacx.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTimeEdit>
#include <QToolButton>
#include <exception>

#include "platform/db/DbError.h"
#include "platform/shell/Clock.h"
#include "platform/ui/Colors.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PropertyAdapter.h"
#include "records/QueryMemory.h"
#include "shell/UnitDM.h"
#include "shell/mdPublic.h"
#include "shell/unitcx.h"
#include "ui_zhacx.h"

using namespace mdPublic;

namespace {
// The criterion rows: field, joiner, toggle, input, lookup button (empty: none).
struct RowNames {
  const char* field;
  const char* joiner;
  const char* toggle;
  const char* input;
  // An empty string marks a row without a lookup button; RowLookup tests its first character.
  const char* lookup;
};
// The constructor, FormCreate and Inputs use the toggle, joiner and input widgets found from these
// names without null checks, so each of those names must exist on the form.
const RowNames kRows[] = {
    {"ch", "spt_ch", "sp_ch", "db_biahao", ""},
    {"ghdw", "spt_ghdw", "sp_hydw", "db_ghdw", "spb_ghdw"},
    {"pm", "spt_hwmc", "sp_hhmc", "db_pinming", "spb_hw"},
    {"yhdw", "spt_hydw", "sp_yhdw", "db_yhdw", "spb_yhdw"},
    {"gg", "spt_pm", "sp_gg", "db_gg", "spb_hm"},
    {"gh", "spt_dldw", "sp_dldw", "db_dldw", "spb_dldw"},
    {"hw", "spt_hw", "sp_hw", "db_hw", "spb_hwmc"},
    {"thdw", "spt_shdw", "sp_shdw", "db_thdw", "spb_shdw"},
    {"bc", "spt_bc", "sp_bc", "db_bc", "spb_bc"},
    {"ywlb", "spt_ywlb", "sp_ywlb", "db_yiewulaibi", "spb_ywlb"},
    {"sby1", "spt_sby1", "sp_sby1", "db_sby1", "spb_sby1"},
    {"sby2", "spt_sby2", "sp_sby2", "db_sby2", "spb_sby2"},
    {"jsy", "spt_jsy", "sp_jsy", "db_jsy", "spb_jsy"},
    {"bdh", "spt_bdh", "SpeedButton29", "edt_bdh", ""},
};
// Linear search by field name; an unknown field gives null, which the row accessors pass on.
const RowNames* FindRow(const QString& field) {
  for (const RowNames& r : kRows)
    if (field == QLatin1String(r.field)) return &r;
  return nullptr;
}

// The lookups: field, table, code, name and mnemonic columns, and whether a picked name is cut
// at its first "/".
struct LookupSpec {
  const char* field;
  const char* table;
  const char* code;
  const char* name;
  const char* mnemonic;
  // When set, LookupClick keeps only the trimmed text before the first '/', for example "A01 /
  // steel" becomes "A01".
  bool cut;
};
// ch and bdh have no entry here, matching their empty lookup names in kRows.
const LookupSpec kLookups[] = {
    {"ghdw", "Dict_DWName", "bm", "ghdw", "zjf", false},
    {"pm", "Dict_HWName", "bm", "pm", "zjf", true},
    {"yhdw", "Dict_WHName", "bm", "yhdw", "zjf", false},
    {"gg", "Dict_gg", "pm", "gg", "", false},
    {"gh", "Dict_DLSName", "dwbm", "dwmc", "zjf", false},
    {"hw", "Dict_CWName", "bm", "hw", "zjf", true},
    {"thdw", "Dict_THName", "dwbm", "thdw", "zjf", false},
    {"bc", "Dict_BanCi", "cID", "cBanCi", "", true},
    {"ywlb", "DICT_YWLX", "bm", "ywlb", "zjf", false},
    {"sby1", "Operator", "OpNo", "OpName", "", true},
    {"sby2", "Operator", "OpNo", "OpName", "", true},
    {"jsy", "Dict_Car", "ch", "zxbz", "zjf", false},
};

// The combo boxes' lists, in the order they are filled.
struct ComboList {
  const char* combo;
  const char* sql;
  const char* column;
};
// Each combo is cleared and refilled from its select, reading the named column; bdh's edt_bdh has
// no list.
const ComboList kLists[] = {
    {"db_pinming", "select pm from Dict_HWName order by bm", "pm"},
    {"db_gg", "select gg from dict_gg order by pm", "gg"},
    {"db_hw", "select hw from Dict_CWName order by bm", "hw"},
    {"db_bc", "select cBanCi from Dict_BanCi order by cID", "cBanCi"},
    {"db_sby1", "select OpName from Operator order by OpNo", "OpName"},
    {"db_sby2", "select OpName from Operator order by OpNo", "OpName"},
    {"db_yhdw", "select yhdw from Dict_WHName order by bm", "yhdw"},
    {"db_dldw", "select dwmc from Dict_DLSName order by dwbm", "dwmc"},
    {"db_jsy", "select zxbz from Dict_Car order by ch", "zxbz"},
    {"db_ghdw", "select ghdw from Dict_DWName order by bm", "ghdw"},
    {"db_thdw", "select thdw from Dict_THName order by dwbm ", "thdw"},
    {"db_yiewulaibi", "select ywlb from DICT_YWLX order by bm", "ywlb"},
    {"db_biahao", "select ssjc from Dict_SSJC order by ssmc", "ssjc"},
};

// Enabled inputs are painted clWindow and disabled ones clSilver, through the "Color" property
// adapter.
void Paint(QWidget* w, bool on) { SetControlIntProp(w, QStringLiteral("Color"), static_cast<int>(on ? clWindow : clSilver)); }

// Text of a combo box or line edit; any other widget type yields an empty string.
QString InputText(QWidget* w) {
  if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
  return QString();
}
// A combo box gets edit text rather than a selected item, so a value missing from its list still
// shows.
void SetInputText(QWidget* w, const QString& text) {
  if (auto* c = qobject_cast<QComboBox*>(w)) c->setEditText(text);
  if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(text);
}
}  // namespace

Tfmzhacx::Tfmzhacx(QWidget* parent) : QDialog(parent), ui(new Ui::Tfmzhacx) {
  ui->setupUi(this);
  setObjectName(QStringLiteral("fmzhacx"));
  // Only title, system menu and close hints are set, so no minimise or maximise buttons appear.
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  EnterAsTabFilter::Install(this);
  connect(ui->SpeedButton30, &QToolButton::clicked, this, &Tfmzhacx::SpeedButton30Click);
  connect(ui->SpeedButton31, &QToolButton::clicked, this, &Tfmzhacx::SpeedButton31Click);
  connect(ui->SpeedButton33, &QToolButton::clicked, this, &Tfmzhacx::SpeedButton33Click);
  connect(ui->SpeedButton34, &QToolButton::clicked, this, &Tfmzhacx::SpeedButton34Click);
  connect(ui->sp_qzdh, &QToolButton::clicked, this, &Tfmzhacx::sp_qzdhClick);
  connect(ui->sp_zzdh, &QToolButton::clicked, this, &Tfmzhacx::sp_zzdhClick);
  for (const RowNames& r : kRows) {
    const QString field = QString::fromLatin1(r.field);
    connect(RowToggle(field), &QAbstractButton::clicked, this, [this, field] { RowToggleClick(field); });
    connect(RowJoiner(field), &QAbstractButton::clicked, this, [this, field] { JoinerClick(field); });
    if (QAbstractButton* b = RowLookup(field))
      connect(b, &QAbstractButton::clicked, this, [this, field] { LookupClick(field); });
    // Each input's colour starts from its enabled state as designed.
    Paint(RowInput(field), RowInput(field)->isEnabled());
  }
  // Both ticket edits start painted as off.
  Paint(ui->edt_qzdh, false);
  Paint(ui->edt_zzdh, false);
  connect(ui->BitBtn2, &QPushButton::clicked, this, &Tfmzhacx::BitBtn2Click);
  connect(ui->BitBtn1, &QPushButton::clicked, this, &Tfmzhacx::BitBtn1Click);
  // FormCreate runs after all connections: dates, combo lists, captions and row visibility.
  FormCreate();
}

Tfmzhacx::~Tfmzhacx() { delete ui; }

// The row's input widget by object name; null for an unknown field or a missing child.
QWidget* Tfmzhacx::RowInput(const QString& field) const {
  const RowNames* r = FindRow(field);
  return r ? findChild<QWidget*>(QString::fromLatin1(r->input)) : nullptr;
}
QAbstractButton* Tfmzhacx::RowToggle(const QString& field) const {
  const RowNames* r = FindRow(field);
  return r ? findChild<QAbstractButton*>(QString::fromLatin1(r->toggle)) : nullptr;
}
QAbstractButton* Tfmzhacx::RowJoiner(const QString& field) const {
  const RowNames* r = FindRow(field);
  return r ? findChild<QAbstractButton*>(QString::fromLatin1(r->joiner)) : nullptr;
}
QAbstractButton* Tfmzhacx::RowLookup(const QString& field) const {
  const RowNames* r = FindRow(field);
  // An empty lookup name yields null without searching the children.
  return r && *r->lookup ? findChild<QAbstractButton*>(QString::fromLatin1(r->lookup)) : nullptr;
}

void Tfmzhacx::FormCreate() {
  const QDate today = Today();
  // All four dates start at Today(); the time pickers keep their designed values.
  for (QDateEdit* d : {ui->dtpDateFr, ui->dtpDatestop, ui->dtpDateFr2, ui->dtpDatestop2}) d->setDate(today);
  FillCriteriaCombos();
  for (const RowNames& r : kRows) {
    const QString field = QString::fromLatin1(r.field);
    if (field == QLatin1String("bdh")) continue;  // the ticket-number row keeps its own caption
    QAbstractButton* toggle = RowToggle(field);
    toggle->setText(ReportFieldCaption(field));
    // A hidden row also hides its joiner and lookup, and Inputs then reports the criterion as not
    // visible.
    const bool shown = ReportFieldVisible(field);
    toggle->setVisible(shown);
    RowJoiner(field)->setVisible(shown);
    RowInput(field)->setVisible(shown);
    if (QAbstractButton* b = RowLookup(field)) b->setVisible(shown);
  }
}

void Tfmzhacx::FillCriteriaCombos() {
  for (const ComboList& l : kLists) {
    auto* combo = findChild<QComboBox*>(QString::fromLatin1(l.combo));
    combo->clear();
    try {
      Query* q = SelectInfo(QString::fromUtf8(l.sql));
      // continue skips setEditText, but the combo was already cleared.
      if (!q) continue;  // logged by SelectInfo
      const QString column = QString::fromLatin1(l.column);
      for (q->First(); !q->Eof(); q->Next()) combo->addItem(q->FieldByName(column).AsString());
    } catch (const std::exception&) {
      // The list ends where it stands; the next one is filled all the same.
    }
    // Emptying the edit text keeps the first loaded item from standing as a criterion.
    combo->setEditText(QString());
  }
}

ConditionInputs Tfmzhacx::Inputs() const {
  ConditionInputs in;
  // A range counts as on when its start date picker is enabled; the end picker's state is not read
  // here.
  in.range1 = ui->dtpDateFr->isEnabled();
  in.from1 = {ui->dtpDateFr->date(), ui->dtptimeFr->time()};
  in.to1 = {ui->dtpDatestop->date(), ui->dtptimestop->time()};
  in.range2 = ui->dtpDateFr2->isEnabled();
  in.from2 = {ui->dtpDateFr2->date(), ui->dtptimeFr2->time()};
  in.to2 = {ui->dtpDatestop2->date(), ui->dtptimestop2->time()};
  in.firstTicketOn = ui->edt_qzdh->isEnabled();
  in.firstTicket = ui->edt_qzdh->text();
  in.lastTicketOn = ui->edt_zzdh->isEnabled();
  in.lastTicket = ui->edt_zzdh->text();
  for (const RowNames& r : kRows) {
    const QString field = QString::fromLatin1(r.field);
    ConditionCriterion c;
    c.field = field;
    QWidget* input = RowInput(field);
    c.visible = !input->isHidden();
    c.enabled = input->isEnabled();
    c.text = InputText(input);
    // Any joiner text other than 且 counts as OR.
    c.orJoiner = RowJoiner(field)->text() != QStringLiteral("且");
    in.criteria << c;
  }
  // spt_wc wins when both are checked; neither checked means all records.
  in.recordRange = ui->spt_wc->isChecked()    ? RecordRange::Complete
                   : ui->spt_mwc->isChecked() ? RecordRange::Incomplete
                                              : RecordRange::All;
  return in;
}

void Tfmzhacx::SwitchRangePickers(QWidget* date, QWidget* time) {
  // For example, SpeedButton30 on an enabled dtpDateFr disables dtpDateFr and dtptimeFr and
  // enables both ticket edits; a second click reverses that.
  const bool on = !date->isEnabled();
  date->setEnabled(on);
  time->setEnabled(on);
  ui->edt_qzdh->setEnabled(!on);
  ui->edt_zzdh->setEnabled(!on);
}
void Tfmzhacx::SpeedButton30Click() { SwitchRangePickers(ui->dtpDateFr, ui->dtptimeFr); }
void Tfmzhacx::SpeedButton31Click() { SwitchRangePickers(ui->dtpDatestop, ui->dtptimestop); }
void Tfmzhacx::SpeedButton33Click() { SwitchRangePickers(ui->dtpDateFr2, ui->dtptimeFr2); }
void Tfmzhacx::SpeedButton34Click() { SwitchRangePickers(ui->dtpDatestop2, ui->dtptimestop2); }

void Tfmzhacx::SwitchTicketEdit(QWidget* edit) {
  const bool on = !edit->isEnabled();
  edit->setEnabled(on);
  Paint(edit, on);
  // Turning a ticket edit on disables all eight date and time pickers; turning it off enables all
  // eight, including pairs switched off on their own.
  for (QWidget* w : std::initializer_list<QWidget*>{ui->dtpDateFr, ui->dtptimeFr, ui->dtpDatestop, ui->dtptimestop,
                                                    ui->dtpDateFr2, ui->dtptimeFr2, ui->dtpDatestop2, ui->dtptimestop2})
    w->setEnabled(!on);
}
void Tfmzhacx::sp_qzdhClick() { SwitchTicketEdit(ui->edt_qzdh); }
void Tfmzhacx::sp_zzdhClick() { SwitchTicketEdit(ui->edt_zzdh); }

void Tfmzhacx::RowToggleClick(const QString& field) {
  QWidget* input = RowInput(field);
  if (!input) return;
  // The enabled state set here is what Inputs reports for the criterion.
  const bool on = !input->isEnabled();
  input->setEnabled(on);
  Paint(input, on);
}

void Tfmzhacx::JoinerClick(const QString& field) {
  QAbstractButton* b = RowJoiner(field);
  if (!b) return;
  // The text alternates between 且 and 或; Inputs reads it back to choose AND or OR.
  b->setText(b->text() == QStringLiteral("且") ? QStringLiteral("或") : QStringLiteral("且"));
}

void Tfmzhacx::LookupClick(const QString& field) {
  const LookupSpec* spec = nullptr;
  for (const LookupSpec& l : kLookups)
    if (field == QLatin1String(l.field)) spec = &l;
  if (!spec) return;
  LookupRequest request;
  request.codeField = QString::fromLatin1(spec->code);
  request.nameField = QString::fromLatin1(spec->name);
  request.mnemonicField = QString::fromLatin1(spec->mnemonic);
  request.table = QString::fromLatin1(spec->table);
  // Whatever Choose returns is trimmed and written, so an empty result empties the input.
  QString result = Tfmunitcx::Choose(request, this).trimmed();
  if (spec->cut && result.contains(QLatin1Char('/'))) result = result.section(QLatin1Char('/'), 0, 0).trimmed();
  SetInputText(RowInput(field), result);
}

void Tfmzhacx::BitBtn2Click() {
  // Codes, captions, table, key field and order direction of the list being queried.
  const ListQuery list = property(kListQueryProperty).value<ListQuery>();
  // The tie-break order falls back to lsh when the list names no key field.
  const QString sql =
      BuildConditionQuery(list.codes, list.captions, list.table, Inputs(), list.keyField, list.orderDir) +
      TieBreakOrder(list.table, list.keyField.isEmpty() ? QStringLiteral("lsh") : list.keyField, list.orderDir,
                    list.codes);
  try {
    OpenQueryOn(DM->qryOpenDs, sql);
  } catch (const std::exception& e) {
    // The database refused the select: say why and let the operator correct the conditions.
    ShowErrorMessage(ErrorBoxText(e));
    return;
  }
  // The SQL and the done flag are stored only after the select opened; a refused select leaves
  // RecordQueries unchanged and the dialog open.
  RecordQueries().sql = sql;
  RecordQueries().done = QStringLiteral("1");
  accept();
}

// Cancel rejects the dialog and leaves RecordQueries untouched.
void Tfmzhacx::BitBtn1Click() { reject(); }
