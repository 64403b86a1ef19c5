#include "shell/UnitSystemSet.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QShowEvent>
#include <QTabBar>
#include <cmath>

#include "platform/text/Format.h"
#include "platform/db/DbError.h"
#include "platform/db/Quote.h"
#include "platform/ini/IniFile.h"
#include "platform/shell/ProgramDir.h"
#include "platform/text/Convert.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "shell/LocPara.h"
#include "shell/StationSettings.h"
#include "shell/UnitDM.h"
#include "shell/WriteFailure.h"
#include "shell/UnitWorkFlow.h"
#include "shell/mdPublic.h"
#include "ui_UnitSystemSet.h"

// --- TextSpinEdit ------------------------------------------------------------------------

TextSpinEdit::TextSpinEdit(QWidget* parent) : QAbstractSpinBox(parent) {}

void TextSpinEdit::setText(const QString& text) { lineEdit()->setText(text); }

void TextSpinEdit::stepBy(int steps) {
  lineEdit()->setText(QString::number(qint64(StrToInt64Def(text().trimmed(), 0)) + steps));
}

QValidator::State TextSpinEdit::validate(QString&, int&) const { return QValidator::Acceptable; }

QAbstractSpinBox::StepEnabled TextSpinEdit::stepEnabled() const {
  return isReadOnly() ? StepNone : (StepUpEnabled | StepDownEnabled);
}

// --- RadioChoice -------------------------------------------------------------------------

RadioChoice::RadioChoice(QObject* owner, const QList<QPair<QRadioButton*, QString>>& options)
    : group_(new QButtonGroup(owner)), options_(options) {
  for (const auto& option : options_) group_->addButton(option.first);
}

void RadioChoice::Show(const QString& value) {
  for (const auto& option : options_) {
    if (option.second == value) {
      option.first->setChecked(true);
      return;
    }
  }
  Unchoose();
}

QString RadioChoice::Chosen() const {
  for (const auto& option : options_)
    if (option.first->isChecked()) return option.second;
  return QString();
}

void RadioChoice::Unchoose(QRadioButton* b) {
  // An exclusive group keeps its chosen button; only a non-exclusive one lets it go.
  group_->setExclusive(false);
  for (const auto& option : options_)
    if (!b || option.first == b) option.first->setChecked(false);
  group_->setExclusive(true);
}

// --- TfmSystemSet ------------------------------------------------------------------------

namespace {

const QString kDb = QStringLiteral("DB");
// Marks the place of counter '5' among the parameter codes.
const QString kCounter = QStringLiteral("counter 5");

// The parameters in the order the form reads them, and in the order it writes them.
const QStringList kLoadOrder = {
    "0401", "0402", "0403", "0810", "0404", "0405", "0406", "0407", "0408", "0409", "0410", "0411", "0412",
    "0413", "0414", "0415", "0416", "0417", "0418", "5002", "5005", "5007", "5008", "5009", "5010", kCounter,
    "5101", "5102", "5100", "5103", "5104", "5105", "5106", "5107", "5108", "5110", "6001", "6002"};
const QStringList kSaveOrder = {
    "0401", "0402", "0403",   "0810", "0404", "0405", "0406", "0407", "0408", "0409", "0410", "0411", "0412",
    "0413", "0414", "0415",   "0416", "0417", "0418", "5002", "5005", "5007", "5008", "5009", "5010", "5110",
    "6001", "6002", kCounter, "5100", "5101", "5102", "5103", "5104", "5105", "5106", "5107", "5108"};

// The station switches of LocPara.ini [DB] with their check boxes, in the order they are read
// and written.
struct IniSwitch {
  const char* key;
  QCheckBox* box;
};

std::vector<IniSwitch> StationSwitches(Ui::TfmSystemSet* ui) {
  return {{"kh", ui->chk_k},      {"kzx1", ui->chk_kzx1}, {"kzx2", ui->chk_kzx2},
          {"hw", ui->chk_hw},     {"sx", ui->chk_sx},     {"sxgb", ui->chk_sxgb},
          {"kyc", ui->CHK_DYC},   {"kec", ui->CHK_DEC},   {"showprint", ui->chk_printshow}};
}

// A setting that holds a number, by the name the form shows for it. Whole numbers may be
// bounded; every one is at least min.
struct NumberSetting {
  QWidget* control;
  const char* name;
  bool whole;
  double min;
  double max;  // whole numbers only; below min: no upper bound
  bool emptyAllowed;
};

QString ControlText(QWidget* w) {
  if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
  if (auto* s = qobject_cast<QAbstractSpinBox*>(w)) return s->text();
  return QString();
}

// Empty when the text is what the setting needs, else what it must be.
QString NumberProblem(const NumberSetting& s, const QString& text) {
  const QString t = Trim(text);
  if (t.isEmpty() && s.emptyAllowed) return QString();
  const QString name = QString::fromUtf8(s.name);
  if (s.whole) {
    int v = 0;
    const bool bounded = s.max >= s.min;
    if (TryStrToInt(t, v) && v >= s.min && (!bounded || v <= s.max)) return QString();
    return bounded ? QStringLiteral("%1必须是%2到%3的整数").arg(name).arg(s.min).arg(s.max)
                   : QStringLiteral("%1必须是不小于%2的整数").arg(name).arg(s.min);
  }
  double v = 0;
  if (TryStrToFloat(t, v) && std::isfinite(v) && v >= s.min) return QString();
  return QStringLiteral("%1必须是不小于%2的数字").arg(name).arg(s.min);
}

}  // namespace

TfmSystemSet::TfmSystemSet(QWidget* parent) : QDialog(parent), ui(new Ui::TfmSystemSet) {
  ui->setupUi(this);
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  // Design texts of the spin edits (their text is no designer property).
  ui->sd_cs->setText(QStringLiteral("5"));
  ui->sp_wdsj->setText(QStringLiteral("5"));
  ui->sp_ykz->setText(QStringLiteral("10"));
  ui->sp_ykl->setText(QStringLiteral("2"));
  // These pages show and save their values, but nothing on them can be changed; their tabs
  // can still be opened.
  ui->TabSheet2->setEnabled(false);
  ui->TabSheet3->setEnabled(false);
  ui->PageControl1->tabBar()->setTabEnabled(1, true);
  ui->PageControl1->tabBar()->setTabEnabled(2, true);
  ui->PageControl1->setCurrentIndex(0);

  ui->DBGrid1->SetColumns({{QStringLiteral("cID"), QStringLiteral("编码"), 0},
                           {QStringLiteral("cBanCi"), QStringLiteral("班次"), 0}});
  ui->DBGrid2->SetColumns({{QStringLiteral("cID"), QStringLiteral("编码"), 0},
                           {QStringLiteral("cflag"), QStringLiteral("记录标记"), 0},
                           {QStringLiteral("Memo"), QStringLiteral("说明"), 0}});

  BindSettings();

  connect(ui->BitBtn2, &QPushButton::clicked, this, &TfmSystemSet::suitempBitBtn2Click);
  connect(ui->BitBtn1, &QPushButton::clicked, this, &TfmSystemSet::suitempBitBtn1Click);
  connect(ui->Button3, &QPushButton::clicked, this, &TfmSystemSet::Button3Click);
  // The rules run whenever a button becomes chosen or the box changes, by hand or by loading.
  const auto onChosen = [this](QRadioButton* b, void (TfmSystemSet::*rule)()) {
    connect(b, &QRadioButton::toggled, this, [this, rule](bool on) {
      if (on) (this->*rule)();
    });
  };
  onChosen(ui->rb_wdh, &TfmSystemSet::rb_wdhClick);
  onChosen(ui->rb_sglr, &TfmSystemSet::rb_sglrClick);
  onChosen(ui->rb_zdcs, &TfmSystemSet::rb_zdcsClick);
  onChosen(ui->srb_zdms, &TfmSystemSet::srb_zdmsClick);
  onChosen(ui->srb_ptms, &TfmSystemSet::srb_ptmsClick);
  onChosen(ui->srb_zlms, &TfmSystemSet::srb_zlmsClick);
  connect(ui->ck_sswr, &QCheckBox::toggled, this, &TfmSystemSet::ck_sswrClick);
}

TfmSystemSet::~TfmSystemSet() { delete ui; }

RadioChoice* TfmSystemSet::AddChoice(const QString& code,
                                     const QList<QPair<QRadioButton*, QString>>& options) {
  ownedChoices_.push_back(std::make_unique<RadioChoice>(this, options));
  choices_.insert(code, ownedChoices_.back().get());
  return ownedChoices_.back().get();
}

RadioChoice* TfmSystemSet::Choice(const QString& code) const { return choices_.value(code); }

void TfmSystemSet::BindSettings() {
  const auto text = [](QLineEdit* e) {
    return Binding{[e](const QString& v) { e->setText(v); }, [e] { return e->text(); }};
  };
  const auto comboText = [](QComboBox* c) {
    return Binding{[c](const QString& v) {
                     const int i = c->findText(v);
                     if (i >= 0)
                       c->setCurrentIndex(i);
                     else
                       c->setEditText(v);
                   },
                   [c] { return c->currentText(); }};
  };
  const auto spinText = [](TextSpinEdit* s) {
    return Binding{[s](const QString& v) { s->setText(v); }, [s] { return s->text(); }};
  };
  // Ticked on '1', unticked on anything else; stored as '1' or the off value.
  const auto tick = [](QCheckBox* b, const QString& off) {
    return Binding{[b](const QString& v) { b->setChecked(v == QLatin1String("1")); },
                   [b, off] { return b->isChecked() ? QStringLiteral("1") : off; }};
  };
  // One button per value; no button chosen writes nothing.
  const auto choice = [](RadioChoice* c) {
    return Binding{[c](const QString& v) { c->Show(v); }, [c] { return c->Chosen(); }};
  };
  // Two options: the first on '1', the second on anything else.
  const auto twoWay = [](RadioChoice* c) {
    return Binding{
        [c](const QString& v) {
          c->Show(v == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("2"));
        },
        [c] { return c->Chosen() == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("2"); }};
  };
  const QString off2 = QStringLiteral("2"), off0 = QStringLiteral("0");
  Ui::TfmSystemSet* u = ui;

  settings_.insert("0401", comboText(u->ed_bdlj));
  settings_.insert("0402", text(u->ed_jld));
  settings_.insert("0403", twoWay(AddChoice("0403", {{u->rb_kg, "1"}, {u->rb_t, "2"}})));
  settings_.insert("0810", twoWay(AddChoice("0810", {{u->srb_kg, "1"}, {u->srb_t, "2"}})));
  settings_.insert("0404", comboText(u->cm_xs));
  settings_.insert("0405", text(u->ed_ph));
  settings_.insert("0406", comboText(u->cm_cs));
  settings_.insert("0407", spinText(u->sd_cs));
  settings_.insert("0408", tick(u->ck_qp, off2));
  settings_.insert("0409", tick(u->ck_cz, off2));
  settings_.insert("0410", choice(AddChoice("0410", {{u->rb_sg, "1"},
                                                     {u->rb_jz, "2"},
                                                     {u->rb_mz, "3"},
                                                     {u->rb_js, "4"},
                                                     {u->rb_hw, "5"},
                                                     {u->rb_hwjs, "6"}})));
  settings_.insert("0411", comboText(u->cm_djxs));
  settings_.insert("0412", tick(u->ck_sswr, off2));
  settings_.insert("0413", choice(AddChoice("0413", {{u->rb_y, "0"}, {u->rb_j, "1"}, {u->rb_f, "2"}})));
  settings_.insert("0414",
                   choice(AddChoice("0414", {{u->rb_wdh, "1"}, {u->rb_sglr, "2"}, {u->rb_zdcs, "3"}})));
  settings_.insert("0415", choice(AddChoice("0415", {{u->rb_nyr, "1"}, {u->rb_jhdz, "2"}})));
  settings_.insert("0416", text(u->ed_jh));
  settings_.insert("0417", tick(u->Cbck1, off0));
  settings_.insert("0418", tick(u->Cbck2, off0));
  settings_.insert("5002", choice(AddChoice("5002", {{u->RBqy1, "1"}, {u->RBqy2, "2"}, {u->RBqy3, "3"}})));
  settings_.insert("5005", choice(AddChoice("5005", {{u->Rbwc1, "1"}, {u->Rbwc2, "2"}, {u->Rbwc3, "3"}})));
  settings_.insert("5007", text(u->Ed_z));
  settings_.insert("5008", text(u->Ed_k));
  settings_.insert("5009", choice(AddChoice("5009", {{u->Rbtqy1, "1"}, {u->Rbtqy2, "2"}})));
  settings_.insert("5010", choice(AddChoice("5010", {{u->Rbfs1, "1"}, {u->Rbfs2, "2"}})));
  settings_.insert("5100",
                   choice(AddChoice("5100", {{u->rb_sykl, "1"}, {u->rb_sykz, "2"}, {u->rb_qbsy, "3"}})));
  settings_.insert("5101", text(u->sp_qbd));
  settings_.insert("5102", spinText(u->sp_wdsj));
  settings_.insert("5103", spinText(u->sp_ykz));
  settings_.insert("5104", spinText(u->sp_ykl));
  settings_.insert("5105",
                   choice(AddChoice("5105", {{u->srb_ptms, "1"}, {u->srb_zdms, "2"}, {u->srb_zlms, "3"}})));
  settings_.insert("5106", tick(u->ck_kjm, off0));
  settings_.insert("5107", tick(u->ck_xllb, off0));
  settings_.insert("5108", tick(u->ck_lspzts, off0));
  settings_.insert("5110", tick(u->chk_print, off2));
  settings_.insert("6001", text(u->Edit1));
  settings_.insert("6002", text(u->Edit2));
  // The station's database engine (LocPara.ini, not InforCode).
  AddChoice(QStringLiteral("dbtype"), {{u->rb_sql, "1"}, {u->rb_acces, "2"}});
}

void TfmSystemSet::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

// --- loading -----------------------------------------------------------------------------

void TfmSystemSet::FormShow() {
  ui->PageControl1->setTabVisible(ui->PageControl1->indexOf(ui->TabSheet4), false);
  databaseRead_ = false;
  try {
    LoadOrgName();
    for (const QString& code : kLoadOrder) {
      if (code == kCounter) {
        LoadCounter();
        continue;
      }
      LoadSetting(code);
      if (code == QLatin1String("0401") && ui->ed_bdlj->currentText().isEmpty())
        ui->ed_bdlj->setCurrentIndex(ui->ed_bdlj->findText(QStringLiteral("过称单")));
    }
    databaseRead_ = true;
  } catch (const std::exception& e) {
    // A database failure ends the loading of the database values where it happened.
    mdPublic::ShowDatabaseReadError(QStringLiteral("TfmSystemSet=>FormShow"), &e,
                                    QStringLiteral("数据库中的系统参数没有读出，按“确定”只保存本站参数（LocPara.ini）。"));
  }
  LoadLocPara();
}

void TfmSystemSet::LoadOrgName() {
  Query* q = DM->adqRead;
  mdPublic::OpenQueryOn(q, QStringLiteral("select * from InforCode where Code='0302'"));
  if (q->Active() && !q->IsEmpty()) {
    ui->edtUser->setText(q->FieldByName(QStringLiteral("Infor")).AsString());
    return;
  }
  MessageBox(QStringLiteral("用户名称尚未录入！"), QString(), MsgButtons::Ok, MsgIcon::Error);
  ui->edtUser->clear();
  // A row that could not be created is said; the other parameters are read all the same.
  CreateOrgNameRow(kSystemSetDefaultOrgName, QStringLiteral("TfmSystemSet=>FormShow"));
}

bool CreateOrgNameRow(const QString& name, const QString& label) {
  const int rows = mdPublic::ExecSQLRowsTold(
      QStringLiteral("insert into InforCode(Code,Infor) values('0302',") + QuotedStr(name) + QLatin1Char(')'), label,
      OrgNameNotCreatedText());
  if (rows == 0) mdPublic::ShowNoRowInserted(OrgNameNotCreatedText());
  return rows > 0;
}

void TfmSystemSet::LoadSetting(const QString& code) {
  Query* q = DM->adqRead;
  mdPublic::OpenQueryOn(q, QStringLiteral("select Infor from InforCode where code=") + QuotedStr(code));
  // A missing row leaves the control as designed.
  if (!q->Active() || q->IsEmpty()) return;
  settings_.value(code).load(q->FieldByName(QStringLiteral("Infor")).AsString());
}

void TfmSystemSet::LoadCounter() {
  Query* q = DM->adqRead;
  mdPublic::OpenQueryOn(q, QStringLiteral("select * from ZY_SYSINFO where VIEWKEY='5'"));
  if (!q->Active() || q->IsEmpty()) return;
  ui->edi_beg->setText(q->FieldByName(QStringLiteral("beg")).AsString());
  ui->edi_end->setText(q->FieldByName(QStringLiteral("en")).AsString());
  ui->edi_now->setText(q->FieldByName(QStringLiteral("KEYVALUES")).AsString());
}

void TfmSystemSet::LoadLocPara() {
  const IniSnapshot ini = LocParaIni().Load();
  if (ini.ReadString(kDb, QStringLiteral("dbtype"), QString()) == QLatin1String("1"))
    ui->rb_sql->setChecked(true);
  else
    ui->rb_acces->setChecked(true);
  const std::vector<IniSwitch> switches = StationSwitches(ui);
  for (const IniSwitch& s : switches)
    if (ini.ReadString(kDb, QLatin1String(s.key), QStringLiteral("0")) == QLatin1String("1"))
      s.box->setChecked(true);
  ui->sp_lgd->setText(ini.ReadString(kDb, QStringLiteral("hwrg"), QStringLiteral("1")));
  ui->ed_wdwc->setText(ini.ReadString(kDb, QStringLiteral("wdwc"), QStringLiteral("0.05")));
  ui->ed_wdcs->setText(ini.ReadString(kDb, QStringLiteral("wdcs"), QStringLiteral("10")));
  // The station works by the thresholds shown here.
  StationSettings::ApplyLocParaValues({{kDb, QStringLiteral("hwrg"), Trim(ui->sp_lgd->text())},
                                       {kDb, QStringLiteral("wdwc"), Trim(ui->ed_wdwc->text())},
                                       {kDb, QStringLiteral("wdcs"), Trim(ui->ed_wdcs->text())}});
}

// --- saving ------------------------------------------------------------------------------

bool TfmSystemSet::NumbersAreValid() {
  Ui::TfmSystemSet* u = ui;
  // The weighing reads these as numbers: a text such as "3吨" would leave the station
  // without its start weight, stability or barrier settings.
  const NumberSetting settings[] = {
      {u->cm_xs, "小数位数", true, 0, 5, false},
      {u->cm_cs, "完整称重操作的称重次数", true, 0, 5, false},
      {u->sd_cs, "最大打印次数", true, 0, -1, false},
      {u->sp_qbd, "起磅点", false, 0, -1, false},
      {u->sp_wdsj, "自动稳定时间", false, 0, -1, false},
      {u->sp_ykz, "预置扣重", false, 0, -1, false},
      {u->sp_ykl, "预置扣率", false, 0, -1, false},
      {u->sp_lgd, "落杆点", false, 0, -1, false},
      {u->ed_wdwc, "稳定误差", false, 0, -1, false},
      {u->ed_wdcs, "稳定次数", true, 0, -1, false},
      {u->cm_djxs, "单价小数位数", true, 0, 5, false},
      {u->Edit1, "每吨单价（元）", false, 0, -1, true},
      {u->Edit2, "收费最小金额（元）", false, 0, -1, true},
  };
  for (const NumberSetting& s : settings) {
    // Only what the operator can change here is checked: a value on a page that cannot be
    // edited, or in a control the form does not show, is saved back as it was loaded.
    QWidget* page = nullptr;
    bool hidden = false;
    for (QWidget* w = s.control; w && !page; w = w->parentWidget()) {
      if (ui->PageControl1->indexOf(w) >= 0)
        page = w;
      else if (w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide))
        hidden = true;
    }
    if (!page || !page->isEnabled() || hidden) continue;
    const QString problem = NumberProblem(s, ControlText(s.control));
    if (problem.isEmpty()) continue;
    MessageBox(problem + QStringLiteral("，参数没有保存！"), QString(), MsgButtons::Ok, MsgIcon::Warning);
    ui->PageControl1->setCurrentWidget(page);
    s.control->setFocus();
    if (auto* e = qobject_cast<QLineEdit*>(s.control)) e->selectAll();
    if (auto* c = qobject_cast<QComboBox*>(s.control); c && c->lineEdit()) c->lineEdit()->selectAll();
    return false;
  }
  return true;
}

void TfmSystemSet::suitempBitBtn2Click() {
  // Nothing is written while a number setting holds no number.
  if (!NumbersAreValid()) return;
  if (!databaseRead_) {
    // The controls of the database values (and of the weight decimals, which come from the
    // database) show their design defaults: only LocPara.ini's own settings, as loaded from
    // it and changed here, are written.
    QString error;
    if (!SaveLocPara(&error)) {
      mdPublic::WriteErrorLog(nullptr, QStringLiteral("TfmSystemSet=>suitempBitBtn2Click"),
                              QStringLiteral("设置没有保存：") + error);
      MessageBox(QStringLiteral("数据库中的系统参数没有读出，没有保存；本站参数也没有保存：\n") + error, QString(),
                 MsgButtons::Ok, MsgIcon::Warning);
      return;
    }
    MessageBox(QStringLiteral("数据库中的系统参数没有读出，没有保存；只保存了本站参数（LocPara.ini）。"), QString(),
               MsgButtons::Ok, MsgIcon::Warning);
    return;
  }
  QStringList notSaved;  // settings files that were not written, with the reason
  try {
    // The weight decimals must be a whole number before anything is written.
    const int decimals = StrToInt(ui->cm_xs->currentText());
    IniFile config(ProgramPath(QStringLiteral("ConfigFile.ini")));
    if (!config.WriteInteger(QStringLiteral("SysSet"), QStringLiteral("Decimal"), decimals))
      notSaved << config.ErrorString();
    QString error;
    if (!SaveLocPara(&error)) notSaved << error;
    // A row the database does not have (deleted meanwhile) takes no value: the setting is
    // named instead of 保存完毕！, and the others are saved all the same.
    if (!SaveOrgName()) notSaved << mdPublic::RowGoneText(QStringLiteral("单位名称"));
    for (const QString& code : kSaveOrder) {
      const bool saved = code == kCounter ? SaveCounter() : SaveSetting(code);
      const QString name = code == kCounter ? QStringLiteral("磅单单号计数器") : QStringLiteral("系统参数 ") + code;
      if (!saved) notSaved << mdPublic::RowGoneText(name);
      // Without generated ticket numbers there is no base number.
      if (saved && code == QLatin1String("0416") && !ui->rb_zdcs->isChecked() &&
          UpdatedRows(QStringLiteral("update inforCode set infor='' where code='0416'")) == 0)
        notSaved << mdPublic::RowGoneText(name);
    }
  } catch (const std::exception& e) {
    // What was written before the failing step stays; there is no closing message.
    ShowErrorMessage(ErrorBoxText(e));
    return;
  }
  if (!notSaved.isEmpty()) {
    for (const QString& why : notSaved)
      mdPublic::WriteErrorLog(nullptr, QStringLiteral("TfmSystemSet=>suitempBitBtn2Click"),
                              QStringLiteral("设置没有保存：") + why);
    MessageBox(QStringLiteral("以下设置没有保存：\n") + notSaved.join(QLatin1Char('\n')), QString(), MsgButtons::Ok,
               MsgIcon::Warning);
    return;
  }
  MessageBox(QStringLiteral("保存完毕！"), QString(), MsgButtons::Ok, MsgIcon::Information);
}

bool TfmSystemSet::SaveLocPara(QString* error) {
  QList<IniValue> values{
      {kDb, QStringLiteral("dbtype"), ui->rb_sql->isChecked() ? QStringLiteral("1") : QStringLiteral("2")}};
  const std::vector<IniSwitch> switches = StationSwitches(ui);
  for (const IniSwitch& s : switches)
    values.append({kDb, QLatin1String(s.key), s.box->isChecked() ? QStringLiteral("1") : QStringLiteral("0")});
  values.append({kDb, QStringLiteral("hwrg"), Trim(ui->sp_lgd->text())});
  values.append({kDb, QStringLiteral("wdwc"), Trim(ui->ed_wdwc->text())});
  values.append({kDb, QStringLiteral("wdcs"), Trim(ui->ed_wdcs->text())});
  // The station works by what is saved, even when the file cannot take it.
  StationSettings::ApplyLocParaValues(values);
  IniFile ini = LocParaIni();
  if (ini.WriteValues(values)) return true;
  *error = ini.ErrorString();
  return false;
}

int TfmSystemSet::UpdatedRows(const QString& sql) { return mdPublic::ExecQueryRowsOn(DM->adqedit, sql); }

bool TfmSystemSet::SaveOrgName() {
  using namespace mdPublic;
  const QString name = ui->edtUser->text();
  if (name != CurOp.OrgName &&
      UpdatedRows(QStringLiteral("update inforCode set infor=") + QuotedStr(name) + QStringLiteral(" where code='0302'")) == 0)
    return false;
  CurOp.OrgName = name;
  emit organisationNameSaved(CurOp.OrgName);
  return true;
}

bool TfmSystemSet::SaveSetting(const QString& code) {
  const QString value = settings_.value(code).value();
  // A choice group with no button chosen leaves its row as it is.
  if (value.isNull()) return true;
  return UpdatedRows(QStringLiteral("update inforCode set infor=") + QuotedStr(value) + QStringLiteral(" where code=") +
                     QuotedStr(code)) != 0;
}

bool TfmSystemSet::SaveCounter() {
  return UpdatedRows(QStringLiteral("UPDATE ZY_SYSINFO   set en=") + QuotedStr(Trim(ui->edi_end->text())) +
                     QStringLiteral(",beg=") + QuotedStr(Trim(ui->edi_beg->text())) + QStringLiteral(", KEYVALUES=") +
                     QuotedStr(Trim(ui->edi_now->text())) + QStringLiteral("  where VIEWKEY='5'")) != 0;
}

void TfmSystemSet::suitempBitBtn1Click() { close(); }

// --- click rules -------------------------------------------------------------------------

void TfmSystemSet::DisableNumbering() {
  ui->rb_nyr->setEnabled(false);
  ui->rb_jhdz->setEnabled(false);
  ui->ed_jh->setEnabled(false);
  ui->ed_jh->clear();
  Choice(QStringLiteral("0415"))->Unchoose();
}

void TfmSystemSet::rb_wdhClick() { DisableNumbering(); }

void TfmSystemSet::rb_sglrClick() { DisableNumbering(); }

void TfmSystemSet::rb_zdcsClick() {
  ui->rb_nyr->setEnabled(true);
  ui->rb_jhdz->setEnabled(true);
  ui->ed_jh->setEnabled(true);
  ui->rb_nyr->setChecked(true);
}

void TfmSystemSet::ck_sswrClick() {
  const bool on = ui->ck_sswr->isChecked();
  ui->rb_y->setEnabled(on);
  ui->rb_j->setEnabled(on);
  ui->rb_f->setEnabled(on);
  if (on)
    ui->rb_j->setChecked(true);
  else
    Choice(QStringLiteral("0413"))->Unchoose();
}

void TfmSystemSet::srb_zdmsClick() { ui->grpAutoWeigh->setEnabled(true); }

void TfmSystemSet::srb_ptmsClick() { ui->grpAutoWeigh->setEnabled(false); }

void TfmSystemSet::srb_zlmsClick() { ui->grpAutoWeigh->setEnabled(false); }

void TfmSystemSet::Button3Click() {
  // A cancelled dialog gives an empty name, which empties the field.
  ui->ed_bdlj->setEditText(
      GetOpenFileName(this, QString(), QString(),
                      QStringLiteral("磅单文件(*.rmf)|*.rmf|excel文件(*.csv)|*.csv|全部文件(*.*)|*.*")));
}
