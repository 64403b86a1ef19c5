#include "station/czyw.h"

#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QRegularExpression>
#include <QTimer>
#include <memory>

#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalHost.h"
#include "platform/ui/ScrollSurface.h"
#include "platform/ui/WNNumberEdit.h"
#include "shell/FormRegistry.h"
#include "shell/StationSettings.h"
#include "shell/UnitDM.h"
#include "shell/mdPublic.h"
#include "shell/unitbrush.h"
#include "shell/unitcx.h"
#include "station/EntryLists.h"
#include "station/LayoutComponents.h"
#include "station/LayoutStore.h"
#include "station/PanelDrag.h"
#include "station/PlateKeypad.h"
#include "ui_czyw.h"

namespace {

QTimer* MakeTimer(QObject* owner, const char* name, int interval) {
  auto* timer = new QTimer(owner);
  timer->setObjectName(QLatin1String(name));
  timer->setInterval(interval);
  return timer;
}

QMenu* MakeMenu(QWidget* owner, const char* name) {
  auto* menu = new QMenu(owner);
  menu->setObjectName(QLatin1String(name));
  return menu;
}

QAction* MakeItem(QMenu* menu, const char* name, const QString& caption) {
  auto* action = menu->addAction(caption);
  action->setObjectName(QLatin1String(name));
  return action;
}

}  // namespace

Tfwczyw::Tfwczyw(QWidget* parent)
    : QDialog(parent), ui(new Ui::Tfwczyw), session_(new WeighingSession(this)) {
  surface_ = AddScrollSurface(this);
  ui->setupUi(surface_);
  // The form's name and title; the surface stays without a name.
  setWindowTitle(surface_->windowTitle());
  resize(surface_->size());
  surface_->setObjectName(QString());
  setObjectName(QStringLiteral("fwczyw"));
  // The station's working window fills the screen; its components keep their places.
  setWindowState(windowState() | Qt::WindowMaximized);
  Timer1 = MakeTimer(this, "Timer1", 1000);
  Timer4 = MakeTimer(this, "Timer4", 1000);
  Timer5 = MakeTimer(this, "Timer5", 4000);
  Timer6 = MakeTimer(this, "Timer6", 3000);
  // The 1#/2# menus of the gross and tare labels and of 取重量; pm_k, empty, for one indicator.
  pm_mz = MakeMenu(this, "pm_mz");
  MenuItem11 = MakeItem(pm_mz, "MenuItem11", QStringLiteral("1#"));
  MenuItem13 = MakeItem(pm_mz, "MenuItem13", QStringLiteral("2#"));
  pm_pz = MakeMenu(this, "pm_pz");
  N11 = MakeItem(pm_pz, "N11", QStringLiteral("1#"));
  N21 = MakeItem(pm_pz, "N21", QStringLiteral("2#"));
  pm_qz = MakeMenu(this, "pm_qz");
  MenuItem14 = MakeItem(pm_qz, "MenuItem14", QStringLiteral("1#"));
  MenuItem16 = MakeItem(pm_qz, "MenuItem16", QStringLiteral("2#"));
  pm_k = MakeMenu(this, "pm_k");
  displays_ = new czyw::WeightDisplays(ui, czyw::Devices().indicator, this);
  unattendedCycle_ = new czyw::UnattendedCycle(*session_, box_, czyw::Devices(), CycleScreen(), this);
  SaveRetryTimer = unattendedCycle_->SaveRetryTimer();
  czyw::StationPorts::Screen portsScreen = displays_->PortsScreen();
  // What the ports must tell the operator: a box while somebody attends the screen; the
  // ports have logged it.
  portsScreen.tellOperator = [](const QString& message) {
    if (StationSettings::Current().weighMode != StationSettings::WeighMode::Automatic) ShowErrorMessage(message);
  };
  ports_ = new czyw::StationPorts(czyw::Devices(), *unattendedCycle_, portsScreen, this);
  TComm** comms[] = {&Comm1, &Comm2, &Comm3, &Comm4, &Comm5, &Comm6};
  for (int n = 1; n <= 6; ++n) *comms[n - 1] = ports_->Comm(n);
  // Closed, the screen tries no save again.
  connect(this, &QDialog::finished, SaveRetryTimer, &QTimer::stop);
  czyw::BindSessionFields(this, session_);
  session_->SetTareEveryWeighing(ui->CheckBox1->isChecked());
  connect(ui->CheckBox1, &QCheckBox::toggled, session_, &WeighingSession::SetTareEveryWeighing);
  ConnectHandlers();
  FormCreate();
}

Tfwczyw::~Tfwczyw() {
  // The weighing fields' event filter reads the form; the fields send events while they are
  // destroyed after this body, when the form is gone.
  delete findChild<QObject*>(QStringLiteral("weighEvents"), Qt::FindDirectChildrenOnly);
  ports_->StopPorts();
  delete ui;
}

QList<QObject*> Tfwczyw::Components() const {
  QList<QObject*> out;
  CollectLayoutComponents(surface_, &out);
  out << Timer1 << Timer4 << Timer5 << Timer6;
  out << Comm1 << Comm2 << Comm3 << Comm4 << Comm5 << Comm6;
  out << pm_mz << MenuItem11 << MenuItem13 << pm_pz << N11 << N21 << pm_qz << MenuItem14 << MenuItem16 << pm_k;
  return out;
}

bool Tfwczyw::SkippedByFileLayout(QObject* component) {
  return IsToolBarButton(component) || IsToolBar(component);
}

bool Tfwczyw::TreatedByTableLayout(QObject* c) {
  if (IsSpeedButton(c)) return false;
  return IsToolBarButton(c) || qobject_cast<QTabWidget*>(c) || qobject_cast<QTableView*>(c) ||
         qobject_cast<QPushButton*>(c) || qobject_cast<QRadioButton*>(c) || qobject_cast<QGroupBox*>(c) ||
         qobject_cast<QTextEdit*>(c) || qobject_cast<QCheckBox*>(c) || qobject_cast<QTabBar*>(c) ||
         IsPanel(c) || qobject_cast<QLabel*>(c) || qobject_cast<QComboBox*>(c) || qobject_cast<QLineEdit*>(c);
}

namespace {

using namespace mdPublic;
using namespace czyw;

}  // namespace

void Tfwczyw::ConnectHandlers() {
  // Enter never presses a button of the screen: Enter belongs to the fields' own handlers.
  for (QPushButton* b : findChildren<QPushButton*>()) {
    b->setAutoDefault(false);
    b->setDefault(false);
  }
  auto click = [this](QAbstractButton* b, void (Tfwczyw::*handler)()) {
    connect(b, &QAbstractButton::clicked, this, [this, handler] { (this->*handler)(); });
  };
  click(ui->ToolButton14, &Tfwczyw::ToolButton14Click);
  click(ui->ToolButton9, &Tfwczyw::ToolButton9Click);
  click(ui->ToolButton8, &Tfwczyw::ToolButton8Click);
  click(ui->ToolButton6, &Tfwczyw::ToolButton6Click);
  click(ui->ToolButton5, &Tfwczyw::ToolButton5Click);
  click(ui->ToolButton12, &Tfwczyw::ToolButton12Click);
  click(ui->ToolButton11, &Tfwczyw::ToolButton11Click);
  click(ui->ToolButton21, &Tfwczyw::ToolButton21Click);
  click(ui->ToolButton3, &Tfwczyw::ToolButton3Click);
  click(ui->ToolButton15, &Tfwczyw::ToolButton15Click);
  click(ui->ToolButton19, &Tfwczyw::ToolButton19Click);
  click(ui->rb_zklb, &Tfwczyw::ToolButton12Click);
  click(ui->bt_jhdh, &Tfwczyw::bt_jhdhClick);
  connect(ui->ToolButton1, &QAbstractButton::clicked, this, &QWidget::close);
  connect(ui->rb_qzl, &QAbstractButton::clicked, this, [this] { TakeOrChooseScale(TakeKind::Auto); });
  connect(ui->rb_qx, &QAbstractButton::clicked, session_, &WeighingSession::Cancel);
  // Each picker button writes the name chosen into its field (bt_x beside db_x).
  for (QAbstractButton* b : findChildren<QAbstractButton*>(QRegularExpression(QStringLiteral("^bt_")))) {
    auto* field = findChild<QWidget*>(QStringLiteral("db_") + b->objectName().mid(3));
    if (field && EntryLists::PickerOf(field->objectName()))
      connect(b, &QAbstractButton::clicked, this, [this, field] { RunPicker(field); });
  }
  new czyw::PlateKeypad(ui, this);
  connect(Timer1, &QTimer::timeout, this, &Tfwczyw::Timer1Timer);
  // Today's grid: its filters, and a click on a row shows that record (the grid makes the
  // clicked row current before it reports the click).
  for (QRadioButton* filter : {ui->rb_all, ui->rb_one, ui->rb_two2})
    connect(filter, &QRadioButton::clicked, this, [this] { ShowTodaysRecords(); });
  connect(ui->suiDBGrid2, &QAbstractItemView::clicked, this, [this] { suiDBGrid2CellClick(); });
  // Closing the screen stops the four channels whatever the video button says.
  pictures_ = new czyw::PicturePanels(ui, this);
  ReleaseVideo = [this] { pictures_->ReleaseVideo(); };
  ConnectCardHandlers();

  // Pop-up menus of the weight labels and the take-weight button.
  for (QWidget* w : {static_cast<QWidget*>(ui->lb_maozhong), static_cast<QWidget*>(ui->lb_pizhong),
                     static_cast<QWidget*>(ui->rb_qzl)}) {
    w->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(w, &QWidget::customContextMenuRequested, this, [this, w](const QPoint& pos) {
      QMenu* menu = popupMenus_.value(w);
      if (menu && !menu->actions().isEmpty()) menu->popup(w->mapToGlobal(pos));
    });
  }

  // Key handling of the fields: digit filters, Enter jumps, the vehicle field.
  // A paste is checked as typing is (installed after the filter, so it sees the paste key first).
  for (QLineEdit* e : {ui->db_maozhong, ui->db_pizhong, ui->db_lingkou, ui->db_danjia, ui->db_suifen,
                       ui->db_zaze, ui->db_hanyu}) {
    e->installEventFilter(this);
    GuardPastes(e, [this](const QString& pasted) { return DigitPaste(pasted); });
  }
  ui->db_biahao->installEventFilter(this);
  if (ui->db_biahao->lineEdit()) ui->db_biahao->lineEdit()->installEventFilter(this);
  // The weight panels are dragged with the mouse.
  new czyw::PanelDrag({ui->suiPanel7, ui->suiPanel13, ui->suiPanel4}, this);
  ConnectWeighHandlers();
}

QMenu* Tfwczyw::PopupMenu(QWidget* control) const { return popupMenus_.value(control); }

// --- creation and show ---

void Tfwczyw::FormCreate() {
  session_->ScreenCreated();
  unattendedCycle_->ScreenCreated();
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  firstTickPending_ = true;

  // Today's grid: today's records, newest first, under the captions of the dictionary.
  ui->suiDBGrid2->SetDataSource(DM->dsOpen);
  try {
    today_.Open();
  } catch (const std::exception& e) {
    ShowDatabaseReadError(QStringLiteral("Tfwczyw.FormCreate"), &e, QStringLiteral("今天的称重记录不显示。"));
  }

  // Layout; the cursor comes back whatever happens there.
  struct RestoreCursor {
    ~RestoreCursor() { QGuiApplication::restoreOverrideCursor(); }
  } restoreCursor;
  if (ThisStation.LocParaType == QLatin1String("1"))
    ApplyLayoutFromIni();
  else if (ThisStation.LocParaType == QLatin1String("2"))
    ApplyLayoutFromTable();

  // The 1#/2# choices belong to a station with two indicators.
  const bool two = ThisStation.LocParaType == QLatin1String("2");
  if (two || ThisStation.LocParaType == QLatin1String("1")) {
    popupMenus_[ui->lb_maozhong] = two ? pm_mz : pm_k;
    popupMenus_[ui->lb_pizhong] = two ? pm_pz : pm_k;
    popupMenus_[ui->rb_qzl] = two ? pm_qz : pm_k;
  }

  LoadPortSettings();
  ShowEntryCombos();

  // Plate prefixes and shifts; what is typed stays.
  for (QComboBox* combo : {ui->db_biahao, ui->db_banchi}) {
    const QString typed = combo->currentText();
    combo->clear();
    combo->addItems(combo == ui->db_biahao ? EntryLists::ReadPlatePrefixes() : EntryLists::ReadShifts());
    combo->setEditText(typed);
  }

  ui->Edit39->setText(CurOp.CurOpName);

  StationSettings::LoadScreenSettings();
  // A new weighing starts from the configured price per ton.
  session_->SetPricePerTon(StationSettings::Current().defaultPricePerTon);

  // Weights typed by hand need right 101, prices right 104.
  ApplyWeightRight();
  ui->db_danjia->setReadOnly(!Allowed(QStringLiteral("104")));

  ShowUnitLabels();

  ui->suiPanel4->hide();
  ui->suiPanel13->hide();
  if (ThisStation.LocParaType == QLatin1String("1")) {
    ui->Edit17->hide();
    ui->lb_wd2->hide();
  } else if (two) {
    ui->Edit17->show();
    ui->lb_wd2->show();
  }
}

void Tfwczyw::ApplyWeightRight() {
  const bool may = Allowed(QStringLiteral("101"));
  ui->db_maozhong->setReadOnly(!may);
  ui->db_pizhong->setReadOnly(!may);
  // The live weights are taken into gross and tare: typed there, they need the same right.
  if (!may) for (QLineEdit* live : {ui->Edit14, ui->Edit17}) live->setReadOnly(true);
  // The tare picker writes the tare field, so it follows the field.
  ui->bt_pizhong->setEnabled(may);
}

void Tfwczyw::ShowUnitLabels() {
  for (QLabel* l : {ui->lbdw_maozhong, ui->lbdw_pizhong, ui->lbdw_jinzhong, ui->lbdw_baozhuang, ui->lbdw_lingkou,
                    ui->lbdw_jgzl, ui->lbdw_yangben, ui->lbdw_djzl, ui->lbdw_hwzl, ui->lb_dw1, ui->lb_dw2})
    l->setText(StationSettings::Current().WeightUnitText());
}

void Tfwczyw::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (shown_) return;
  shown_ = true;
  FormShow();
}

void Tfwczyw::FormShow() {
  session_->ScreenShown();
  unattendedCycle_->ScreenShown();
  StationSettings::LoadShowSettings();
  ui->ToolButton5->click();

  StationSettings::LoadWeighingSwitches();
  if (!StationSettings::Current().twoWayWeighing) {
    ui->sb_thg2->hide();
    ui->sb_tqg2->hide();
  }

  ShowEntryCombos();
  StationSettings::LoadVoiceText();

  ui->Button111->hide();
  ui->Button112->hide();
  Timer1->start();
  ports_->OpenDevicePorts();
  // Unattended, the barriers close only by the box timers the layout switched on.
  unattendedCycle_->BoxTimersSwitched(Timer4->isActive(), Timer5->isActive(), Timer6->isActive());
}

void Tfwczyw::Timer1Timer() {
  if (!firstTickPending_) return;
  firstTickPending_ = false;
  ShowUnitLabels();
  if (StationSettings::Current().weighMode == StationSettings::WeighMode::Automatic)
    for (TImage* lamp : {ui->Image, ui->Image1, ui->Image2, ui->Image3}) lamp->FillEllipse(1, 1, 30, 30, Qt::yellow);
  if (ThisStation.LocParaType == QLatin1String("1")) ui->suiPanel13->hide();
  ui->suiPanel4->hide();
  if (ui->db_biahao->isVisible()) ui->db_biahao->setFocus();
}

void Tfwczyw::ToolButton14Click() {
  ui->Edit14->setVisible(ui->Edit14->isHidden());
  if (ThisStation.LocParaType == QLatin1String("2"))
    ui->suiPanel13->setVisible(ui->suiPanel13->isHidden());
  else if (ThisStation.LocParaType == QLatin1String("1"))
    ui->suiPanel13->hide();
}

void Tfwczyw::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F5) ui->rb_qzl->setFocus();
  // Enter belongs to the fields and Escape does not close the screen: the close question
  // is asked by 关闭窗口 and by the window's close button.
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
      event->accept();
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}

bool Tfwczyw::FormCloseQuery() {
  // A record shown as it is stored (picked in today's list, or just saved) loses nothing.
  if (session_->Unsaved()) {
    // While the question waits no card is taken and no weighing starts; a pass under way may
    // still be stored with what it took, and the lane's safety goes on.
    unattendedCycle_->CloseQuestion(true);
    const int answer =
        MessageDlg(QStringLiteral("当前有未保存记录，你确定退出吗？"), MsgDlgType::Confirmation, MsgButtons::YesNo);
    unattendedCycle_->CloseQuestion(false);
    if (answer != IDYES) return false;
  }
  if (ReleaseVideo) ReleaseVideo();
  // Nothing watches the lane once the screen is gone: what it opened closes now, while its
  // port is still open.
  unattendedCycle_->ScreenClosing();
  ports_->StopPorts();
  return true;
}

void Tfwczyw::FormClose() {
  Timer1->stop();
  ports_->StopPorts();
}

// Every way of closing (关闭窗口, the window's close button, the modal host) passes the close
// question.
void Tfwczyw::done(int result) {
  if (closing_) return;
  closing_ = true;
  const bool close = FormCloseQuery();
  if (close) FormClose();
  closing_ = false;
  if (close) QDialog::done(result);
}

// --- keys of the fields ---

bool Tfwczyw::eventFilter(QObject* watched, QEvent* event) {
  auto* w = qobject_cast<QWidget*>(watched);
  if (event->type() == QEvent::KeyPress) {
    auto* ke = static_cast<QKeyEvent*>(event);
    const bool enter = ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter;
    if (w == ui->db_biahao || (ui->db_biahao->lineEdit() && w == ui->db_biahao->lineEdit())) {
      db_biahaoKeyDown(ke->key());  // every key: the handler looks the vehicle up on Enter
      return enter;
    }
    auto* edit = qobject_cast<QLineEdit*>(w);
    if (!edit) return false;
    if (enter) {
      if (edit == ui->db_maozhong)
        JumpToNextField(QStringLiteral("毛重"));
      else if (edit == ui->db_lingkou)
        JumpToNextField(QStringLiteral("另扣量"));
      else if (edit == ui->db_danjia)
        JumpToNextField(QStringLiteral("单价"));
      return true;
    }
    // Only typed characters are judged: Delete and the editing shortcuts (select all, copy,
    // cut, undo) do what they do in any line edit; the paste key is the paste guard's.
    for (const QChar c : TypedText(ke))
      if (!DigitKeyPress(c)) return true;
    return false;
  }
  if (event->type() == QEvent::InputMethod) {
    auto* edit = qobject_cast<QLineEdit*>(w);
    if (!edit || edit == (ui->db_biahao->lineEdit())) return false;
    const QString text = static_cast<QInputMethodEvent*>(event)->commitString();
    for (QChar c : text)
      if (!DigitKeyPress(c)) return true;
    return false;
  }
  // Leaving the vehicle field for another control; a message box or the field's own list
  // taking the focus for a while is no exit.
  if (event->type() == QEvent::FocusOut && (w == ui->db_biahao || w == ui->db_biahao->lineEdit())) {
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) db_biahaoExit();
  }
  return QDialog::eventFilter(watched, event);
}

bool Tfwczyw::DigitKeyPress(QChar ch) {
  if (EntryLists::DigitEntryChar(ch)) return true;
  MessageBox(QStringLiteral("此处只能输入数字"), QStringLiteral("提示"), MsgButtons::Ok, MsgIcon::Warning);
  return false;
}

bool Tfwczyw::DigitPaste(const QString& pasted) {
  // Control characters (a line break, a tab) belong to no number either; the refusal is the
  // typing filter's one box.
  for (QChar c : pasted)
    if (c.unicode() < 32 || !EntryLists::DigitEntryChar(c)) return DigitKeyPress(QChar(0));
  return true;
}

// --- entry fields ---

void Tfwczyw::RunPicker(QWidget* field) {
  // Tares typed or picked by hand need the weight right: a read-only tare field is not
  // written by the picker either.
  if (field == ui->db_pizhong && ui->db_pizhong->isReadOnly()) return;
  const EntryLists::Picker* p = EntryLists::PickerOf(field->objectName());
  LookupRequest request;
  request.codeField = QLatin1String(p->codeField);
  request.nameField = QLatin1String(p->nameField);
  request.mnemonicField = p->mnemonicField ? QString(QLatin1String(p->mnemonicField)) : QString();
  request.table = QLatin1String(p->table);
  const QString value = EntryLists::PickedValue(p->rule, Tfmunitcx::Choose(request, this));
  if (auto* combo = qobject_cast<QComboBox*>(field))
    combo->setEditText(value);
  else if (auto* edit = qobject_cast<QLineEdit*>(field))
    edit->setText(value);
  JumpToNextField(QLatin1String(p->jumpCode));
}

void Tfwczyw::bt_jhdhClick() {
  LookupRequest request;
  request.nameField = QStringLiteral("rwh");
  request.codeField = QStringLiteral("hwmc");
  request.mnemonicField = QStringLiteral("hzmc");
  request.table = QStringLiteral("Dict_jhgl");
  const QString chosen = Tfmunitcx::Choose(request, this);
  if (chosen.isEmpty()) return;
  const QString task = chosen.trimmed();
  try {
    if (session_->PickPlan(task)) ui->ed_jhdh->setText(ui->db_jhdh->text());
  } catch (const DataSetError& e) {
    ShowMessage(e.Message());
  }
}

void Tfwczyw::JumpToNextField(const QString& fieldName) {
  const QString name = EntryLists::JumpField(EntryLists::JumpCaption(fieldName));
  QWidget* target = name.isEmpty() ? nullptr : findChild<QWidget*>(name);
  if (target && target->isVisible()) target->setFocus();
}

void Tfwczyw::ToolButton12Click() { today_.ChooseColumns(this); }

// The query and stored-tare forms plug themselves into the form registry; until they are
// there the two commands do nothing.
void Tfwczyw::ToolButton11Click() {
  if (!IsFormRegistered(QStringLiteral("Tfmzhacx"))) return;
  std::unique_ptr<QDialog> query(CreateForm(QStringLiteral("Tfmzhacx"), this));
  query->setProperty(kListQueryProperty, QVariant::fromValue(today_.Query()));
  ShowModal(query.get());
}
void Tfwczyw::ToolButton21Click() {
  if (!IsFormRegistered(QStringLiteral("Tfmunitpizong"))) return;
  ShowModalForm(QStringLiteral("Tfmunitpizong"), this);
  // The register lists its own table on the shared list query that today's grid shows (its
  // column chooser reopens it too): show today's records again under the chosen filter.
  ShowTodaysRecords();
}

void Tfwczyw::ShowEntryCombos() {
  try {
    LoadEntryCombos();
  } catch (const std::exception& e) {
    ShowDatabaseReadError(QStringLiteral("Tfwczyw.LoadEntryCombos"), &e, QStringLiteral("下拉列表不完整。"));
  }
}

void Tfwczyw::LoadEntryCombos() {
  for (const EntryLists::ComboList& list : EntryLists::ComboLists()) {
    auto* box = findChild<QComboBox*>(QLatin1String(list.field));
    // The typed text is the record's, not the list's: it stays while the list is rebuilt.
    const QString typed = box->currentText();
    box->clear();
    box->setEditText(typed);
    QStringList items;
    if (!EntryLists::ReadComboItems(list, &items)) return;
    box->addItems(items);
    box->setEditText(typed);
  }
}

// --- layout ---

void Tfwczyw::ApplyLayoutFromIni() {
  // A missing file hides every component; the pass says so with the path it read.
  ApplyLayoutFromIniFile(Components(), LayoutFilePath(), [](QObject* c) { return SkippedByFileLayout(c); });
}

void Tfwczyw::ApplyLayoutFromTable() {
  const QList<QObject*> components = Components();
  ui->ProgressBar1->setMaximum(int(components.size()));
  ::ApplyLayoutFromTable(
      components, [](QObject* c) { return TreatedByTableLayout(c); }, true,
      [this](int index) { ui->ProgressBar1->setValue(index); });
}
