/*
 * A designer for the weighing screen's layout: it builds a copy of the screen's controls on a
 * scroll surface, adds its own tool panels, and lets a press select a control, a drag move it, and
 * the tool buttons nudge, restyle, hide or bring back controls. Each change goes to the layout
 * table and, as an entry, to kjsz.ini; ApplyControlFromTable then reads the control's stored rows
 * back onto it, so the surface shows what is stored. The selected control's name sits in lb_bc,
 * and DM->qryOpenDs, shown by DBGrid1, holds its rows. Templates save the layout to a named file
 * in WinPara, or open one.
 */
#include "station/weight_check_des.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include "platform/db/Query.h"
#include "platform/ini/IniFile.h"
#include "platform/shell/ProgramDir.h"
#include "platform/text/Convert.h"
#include "platform/text/Gbk.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/FontColorDialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ScrollSurface.h"
#include "shell/UnitDM.h"
#include "shell/UnitFrmMain.h"
#include "shell/mdPublic.h"
#include "station/ImageLamp.h"
#include "station/LayoutComponents.h"
#include "station/LayoutStore.h"
#include "ui_czyw.h"
#include "ui_weight_check_des.h"

using namespace LayoutCaption;

namespace {

const QString kTrue = QStringLiteral("true");
const QString kFalse = QStringLiteral("false");

// A push button marked "skinned" is a skinned button, any other a plain one.
bool IsPlainButton(const QObject* c) {
  // Only a QPushButton can be plain. A push button with the "skinned" property set, or any other
  // kind of control, is not plain.
  return qobject_cast<const QPushButton*>(c) && !c->property("skinned").toBool();
}

// The control's own visibility flag, also before the form is shown.
bool VisibleFlag(QObject* c) {
  bool visible = false;
  GetControlEnumProp(c, QStringLiteral("Visible"), &visible);
  return visible;
}

// Moves a widget to another parent, keeping its place and its visibility flag.
void MoveTo(QWidget* w, QWidget* parent) {
  // The flag and the geometry are read before setParent. In Qt a widget becomes invisible when its
  // parent changes, so the flag must be put back by hand.
  const bool visible = VisibleFlag(w);
  const QRect geometry = w->geometry();
  w->setParent(parent);
  w->setGeometry(geometry);
  w->setVisible(visible);
}

// The flag text the layout rows and kjsz.ini store for Visible and Enabled.
QString Bool(bool b) { return b ? kTrue : kFalse; }

// A TColor as the 32-bit number the layout stores: system colours with the 0x80000000 marker.
int Int32Color(TColor c) {
  // A negative value, or one with every clSystemColor bit set, keeps only its low byte as a
  // system-colour index under the marker. For example, 0x8000000F stays 0x8000000F and 0x00FF00
  // stays 65280.
  if (c < 0 || (c & clSystemColor) == clSystemColor) return int(quint32(0x80000000u | quint32(c & 0xFF)));
  return int(quint32(c));
}

// "$" and upper-case hexadecimal digits of the 32-bit value.
QString HexColor(int color) { return QStringLiteral("$") + QString::number(quint32(color), 16).toUpper(); }

}  // namespace

// The order matters. BuildSurface creates the ui members and the surface, and resize needs the
// surface's size. ConnectHandlers hooks the components that now exist, and FormCreate lays them
// out last. lastFont_ starts as the form's font so that the first font dialog opens on it.
Tfmweight_check_des::Tfmweight_check_des(QWidget* parent) : QDialog(parent), ui(new Ui::Tfmweight_check_des) {
  BuildSurface();
  resize(surface_->size());
  setObjectName(QStringLiteral("fmweight_check_des"));
  setWindowTitle(QStringLiteral("Morvane"));
  setWindowState(windowState() | Qt::WindowMaximized);
  lastFont_.SetFont(font());
  ConnectHandlers();
  FormCreate();
}

Tfmweight_check_des::~Tfmweight_check_des() {
  // The controls' events while they are destroyed after this body must not reach the handlers.
  for (QObject* watched : hooks_.keys()) watched->removeEventFilter(this);
  hooks_.clear();
  delete ui;
}

void Tfmweight_check_des::BuildSurface() {
  // The weighing screen's own components as its form declares them.
  Ui::Tfwczyw screen;
  // The weighing screen's form is set up on this surface, so its controls keep their designed
  // names and places here.
  surface_ = AddScrollSurface(this);
  screen.setupUi(surface_);
  surface_->setObjectName(QString());
  // Names the designer's own controls take: one name, one control.
  for (const char* name : {"suiPanel4", "suiPanel6", "Button1", "Button2", "Label2", "Label3"})
    delete findChild<QWidget*>(QLatin1String(name));
  // Drop-down boxes become plain edits, the command log a plain memo: same name and place.
  auto replace = [](QWidget* old, QWidget* by) {
    by->setObjectName(old->objectName());
    by->setGeometry(old->geometry());
    by->setVisible(VisibleFlag(old));
    by->setEnabled(old->isEnabledTo(old->parentWidget()));
    by->stackUnder(old);  // its place in the component list
    // The original is deleted only after the replacement has copied its name, geometry, flags and
    // stacking place.
    delete old;
  };
  // This runs before the designer's own controls are moved in, so its drive and filter boxes stay
  // combo boxes. The list is a copy, so deleting each old box while iterating does no harm.
  for (QComboBox* combo : findChildren<QComboBox*>()) {
    auto* edit = new QLineEdit(combo->parentWidget());
    edit->setText(combo->currentText());
    replace(combo, edit);
  }
  // A QPlainTextEdit is not a QTextEdit, so the memos made here are never found again by this
  // loop.
  for (QTextEdit* rich : findChildren<QTextEdit*>()) {
    auto* memo = new QPlainTextEdit(rich->parentWidget());
    memo->setReadOnly(rich->isReadOnly());
    replace(rich, memo);
  }
  // The designer's own controls: the top panel's into the screen's Panel3, the floating
  // panels onto the surface, above the screen's controls.
  QWidget holder;
  // holder is local. Whatever is not moved off it is destroyed with it when this method returns.
  ui->setupUi(&holder);
  QWidget* top = findChild<QWidget*>(QStringLiteral("Panel3"));
  QFrame* ownTop = holder.findChild<QFrame*>(QStringLiteral("Panel3"));
  // The children list is copied because MoveTo reparents each child, and that changes ownTop's own
  // list while the loop runs.
  for (QObject* child : QObjectList(ownTop->children()))
    if (auto* w = qobject_cast<QWidget*>(child)) MoveTo(w, top);
  for (QWidget* w : {static_cast<QWidget*>(ui->suiPanel4), static_cast<QWidget*>(ui->suiPanel6),
                     static_cast<QWidget*>(ui->Panel5)})
    MoveTo(w, surface_);
  // The designer's Panel3 dies with holder. ui->Panel3 is pointed at the screen's Panel3, where
  // the children now live, so it never dangles.
  ui->Panel3 = qobject_cast<QFrame*>(top);
}

// The component list is collected anew on each call, so controls that were added or removed since
// the last call are counted.
QList<QObject*> Tfmweight_check_des::Components() const {
  QList<QObject*> out;
  CollectLayoutComponents(surface_, &out);
  return out;
}

QWidget* Tfmweight_check_des::Component(const QString& name) const {
  // An empty lb_bc means no control is selected. The surface's own cleared name can never match
  // it.
  if (name.isEmpty()) return nullptr;
  for (QObject* c : Components())
    if (c->objectName() == name) return static_cast<QWidget*>(c);
  return nullptr;
}

// These are the designer's own tool controls. A press on them neither selects nor moves them, and
// a release writes nothing for them.
bool Tfmweight_check_des::IsToolName(const QString& name) {
  static const QStringList kTools = {
      "rb_daxiao", "Rb_weizi",  "gp_dxsz",   "sb_xianxia", "sb_xianyou", "sb_xianzhuan",
      "sb_xianshang", "FileListBox1", "bt_mbqd", "edt_wjmc", "sb_tcck", "sb_jmnc",
      "sb_dkjmmb", "suiButton1", "suiButton3", "suiButton4", "Button1", "Button2"};
  return kTools.contains(name);
}

// These components are left as they are by the kjsz.ini layout: the two dialog buttons, the
// hidden-control list, toolbars, table views and toolbar buttons.
bool Tfmweight_check_des::SkippedByFileLayout(QObject* c) {
  const QString name = c->objectName();
  if (name == QLatin1String("Button1") || name == QLatin1String("Button2") || name == QLatin1String("lstdevno"))
    return true;
  return IsToolBar(c) || qobject_cast<QTableView*>(c) || IsToolBarButton(c);
}

// Decides which components get the designer's mouse handlers. The property grid and the two dialog
// buttons are excluded, so they keep working as the designer's own tools.
bool Tfmweight_check_des::TakesMouseHandlers(QObject* c) {
  const QString name = c->objectName();
  if (name == QLatin1String("Button1") || name == QLatin1String("Button2") || name == QLatin1String("DBGrid1"))
    return false;
  // The template panel's drive and filter boxes are file-system boxes, not drop-down boxes.
  if (name == QLatin1String("DriveComboBox1") || name == QLatin1String("FilterComboBox1")) return false;
  return qobject_cast<QCheckBox*>(c) || qobject_cast<TImage*>(c) || qobject_cast<QPushButton*>(c) ||
         qobject_cast<QRadioButton*>(c) || qobject_cast<QGroupBox*>(c) || qobject_cast<QPlainTextEdit*>(c) ||
         qobject_cast<TDBGrid*>(c) || qobject_cast<QLineEdit*>(c) || qobject_cast<QTextEdit*>(c) || IsPanel(c) ||
         qobject_cast<QComboBox*>(c) || qobject_cast<QTabWidget*>(c) || qobject_cast<QTabBar*>(c) ||
         qobject_cast<QLabel*>(c);
}

// hooks_ maps each watched object to the control it stands for. For a scroll area, its viewport's
// events are also reported as the control's.
void Tfmweight_check_des::HookMouse(QWidget* control) {
  // A press goes to the control under the mouse only, never on to its panel.
  control->setAttribute(Qt::WA_NoMousePropagation);
  control->installEventFilter(this);
  hooks_.insert(control, control);
  if (auto* area = qobject_cast<QAbstractScrollArea*>(control)) {
    area->viewport()->setAttribute(Qt::WA_NoMousePropagation);
    area->viewport()->installEventFilter(this);
    hooks_.insert(area->viewport(), control);
  }
}

void Tfmweight_check_des::ConnectHandlers() {
  connect(ui->suiButton1, &QPushButton::clicked, this, [this] { suiButton1Click(); });
  connect(ui->suiButton3, &QPushButton::clicked, this, [this] { suiButton3Click(); });
  connect(ui->suiButton4, &QPushButton::clicked, this, [this] { suiButton4Click(); });
  connect(ui->Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(ui->Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  connect(ui->sb_xianshang, &QToolButton::clicked, this, [this] { sb_xianshangClick(); });
  connect(ui->sb_xianxia, &QToolButton::clicked, this, [this] { sb_xianxiaClick(); });
  connect(ui->sb_xianzhuan, &QToolButton::clicked, this, [this] { sb_xianzhuanClick(); });
  connect(ui->sb_xianyou, &QToolButton::clicked, this, [this] { sb_xianyouClick(); });
  connect(ui->sb_tcck, &QToolButton::clicked, this, [this] { sb_tcckClick(); });
  connect(ui->sb_dkjmmb, &QToolButton::clicked, this, [this] { sb_dkjmmbClick(); });
  connect(ui->sb_jmnc, &QToolButton::clicked, this, [this] { sb_jmncClick(); });
  connect(ui->bt_mbqd, &QPushButton::clicked, this, [this] { bt_mbqdClick(); });
  connect(ui->bt_jmnc, &QPushButton::clicked, this, [this] { bt_jmncClick(); });
  connect(ui->bt_mbtc, &QPushButton::clicked, this, [this] { bt_mbtcClick(); });
  connect(ui->lstdevno, &QListWidget::itemDoubleClicked, this, [this] { lstdevnoDblClick(); });
  connect(ui->DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { DBGrid1DblClick(); });
  // Enter in the property grid posts the edited row, just as in DBGrid1KeyDown.
  connect(ui->DBGrid1, &TDBGrid::enterPressed, this, [this] { DBGrid1KeyDown(Qt::Key_Return); });
  // The template panel's boxes drive each other.
  connect(ui->FileListBox1, &QListWidget::currentTextChanged, this, [this](const QString& file) {
    if (!file.isEmpty()) ui->edt_wjmc->setText(file);
  });
  connect(ui->DirectoryListBox1, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    // Double-clicking a folder enters it. ".." is listed, so it goes up one level.
    SetTemplateFolder(QDir(templateFolder_).absoluteFilePath(item->text()));
  });
  connect(ui->DriveComboBox1, &QComboBox::activated, this,
          [this](int index) { SetTemplateFolder(ui->DriveComboBox1->itemText(index)); });
  connect(ui->FilterComboBox1, &QComboBox::activated, this, [this] { SetTemplateFolder(templateFolder_); });
  ui->FilterComboBox1->addItem(QStringLiteral("All files (*.*)"), QStringLiteral("*.ini"));
  for (const QFileInfo& drive : QDir::drives()) ui->DriveComboBox1->addItem(drive.absolutePath());
  // The surface's controls have no behaviour: Enter presses no button.
  for (QPushButton* b : findChildren<QPushButton*>()) {
    b->setAutoDefault(false);
    b->setDefault(false);
  }
  // The designer's tool controls sit on the surface too, so they are hooked here as well. That is
  // why the mouse handlers check IsToolName.
  for (QObject* c : Components())
    if (TakesMouseHandlers(c)) HookMouse(static_cast<QWidget*>(c));
}

// --- creation and showing ---

void Tfmweight_check_des::FormCreate() {
  // This opening ends the reopening after a template.
  if (FrmMain && FrmMain->Timer1()) FrmMain->Timer1()->stop();

  // The property grid shows the shared list query, empty until a control is selected.
  TDBGrid* grid = ui->DBGrid1;
  // The property grid is editable and unsorted, with the columns 属性 and 取值.
  grid->SetTitleSort(false);
  grid->SetEditable(true);
  grid->SetColumns({{QStringLiteral("属性"), QStringLiteral("属性"), 78}, {QStringLiteral("取值"), QStringLiteral("取值"), 109}});
  try {
    // The condition 1=2 opens the query with its columns and no rows. A failure is shown, and the
    // grid is still bound to the query.
    mdPublic::OpenQueryOn(DM->qryOpenDs, QStringLiteral("select * from dict_sx where 1=2"));
  } catch (const std::exception& e) {
    mdPublic::ShowDatabaseReadError(QStringLiteral("Tfmweight_check_des.FormCreate"), &e, QString());
  }
  grid->SetDataSet(DM->qryOpenDs);

  bool laidOut = true;
  // LocParaType "1" lays the screen out from kjsz.ini and "2" from the table. Any other value
  // leaves the designed layout.
  if (mdPublic::ThisStation.LocParaType == QLatin1String("1"))
    laidOut = ApplyLayoutFromIni();
  else if (mdPublic::ThisStation.LocParaType == QLatin1String("2"))
    laidOut = ApplyLayoutFromTable();
  if (!laidOut) return;  // a value that is no number stopped creation there

  if (QWidget* w = Component(QStringLiteral("suiPanel13"))) w->hide();
  // Edit17 and lb_wd2 are shown for a table layout and hidden for a file layout. Any other
  // LocParaType leaves them as they are.
  const bool second = mdPublic::ThisStation.LocParaType == QLatin1String("2");
  if (second || mdPublic::ThisStation.LocParaType == QLatin1String("1")) {
    for (const char* name : {"Edit17", "lb_wd2"})
      if (QWidget* w = Component(QLatin1String(name))) w->setVisible(second);
  }
  ui->suiPanel4->show();
  if (QWidget* w = Component(QStringLiteral("suiPanel5"))) w->hide();
}

void Tfmweight_check_des::FormShow() {
  if (QWidget* w = Component(QStringLiteral("suiPanel7"))) w->hide();
  for (QWidget* w : {static_cast<QWidget*>(ui->suiPanel4), static_cast<QWidget*>(ui->sb_xianshang),
                     static_cast<QWidget*>(ui->sb_xianxia), static_cast<QWidget*>(ui->sb_xianzhuan),
                     static_cast<QWidget*>(ui->sb_xianyou), static_cast<QWidget*>(ui->gp_dxsz),
                     static_cast<QWidget*>(ui->Rb_weizi), static_cast<QWidget*>(ui->rb_daxiao)})
    w->show();
}

// Only a show made by a call (not one the window system makes spontaneously, such as restoring)
// hides suiPanel7 and brings the tool panel back.
void Tfmweight_check_des::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

void Tfmweight_check_des::keyPressEvent(QKeyEvent* event) {
  // The designer closes by its exit command or its close box, never by Escape in a control.
  if (event->key() == Qt::Key_Escape) return;
  QDialog::keyPressEvent(event);
}

bool Tfmweight_check_des::ApplyLayoutFromIni() {
  return ApplyLayoutFromIniFile(Components(), LayoutFilePath(), [](QObject* c) { return SkippedByFileLayout(c); });
}

bool Tfmweight_check_des::ApplyLayoutFromTable() {
  // Every component; "透明" "false" leaves the transparency.
  return ::ApplyLayoutFromTable(Components(), nullptr, false, nullptr);
}

// --- the mouse ---

bool Tfmweight_check_des::eventFilter(QObject* watched, QEvent* event) {
  // Only presses, double clicks, moves and releases are handled. A double click counts as a press.
  const auto type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::MouseMove &&
      type != QEvent::MouseButtonRelease)
    return QDialog::eventFilter(watched, event);
  const auto it = hooks_.constFind(watched);
  if (it == hooks_.constEnd()) return QDialog::eventFilter(watched, event);
  QWidget* control = *it;
  QPoint pos = static_cast<QMouseEvent*>(event)->position().toPoint();
  // A viewport's coordinates are mapped into the control's, so anchor_ and the drag both use one
  // frame.
  if (watched != control) pos = static_cast<QWidget*>(watched)->mapTo(control, pos);
  if (type == QEvent::MouseMove)
    ControlMouseMove(control, pos);
  else if (type == QEvent::MouseButtonRelease)
    ControlMouseUp(control, pos);
  else
    ControlMouseDown(control, pos);
  return false;  // the control still takes the event (a button still clicks)
}

QString Tfmweight_check_des::SelectedName() const { return ui->lb_bc->text().trimmed(); }

// A file failure is logged and shown. Whatever the table already holds stays.
void Tfmweight_check_des::WriteFileEntry(const QString& control, const QString& caption, const QString& value) {
  QString error;
  if (!WriteLayoutFileEntry(LayoutFilePath(), control, caption, value, &error)) {
    mdPublic::WriteErrorLog(nullptr, QStringLiteral("Tfmweight_check_des"), error);
    MessageDlg(error, MsgDlgType::Warning, MsgButtons::Ok);
  }
}

void Tfmweight_check_des::WriteEntry(const QString& control, const QString& caption, const QString& value) {
  // The file is written only when the table row was updated. With any other result, for example no
  // such row, kjsz.ini is left alone.
  if (WriteLayoutEntry(control, caption, value) == LayoutWrite::kUpdated) WriteFileEntry(control, caption, value);
}

void Tfmweight_check_des::SetVisibleEntry(const QString& control, bool visible) {
  // Unlike WriteEntry, both the table and the file are written whatever the table's update gives.
  UpdateLayoutEntry(control, kVisible, Bool(visible));
  WriteFileEntry(control, kVisible, Bool(visible));
}

void Tfmweight_check_des::OpenPropertyGrid(const QString& control, bool ordered) {
  // DM->qryOpenDs is reloaded with the rows of this control, so the grid shows it.
  ReadLayoutRows(DM->qryOpenDs, control, ordered);
}

void Tfmweight_check_des::ControlMouseDown(QWidget* sender, const QPoint& pos) {
  // The anchor is set even for a tool control. ControlMouseMove ignores tools anyway.
  anchor_ = pos;
  dragging_ = true;
  const QString name = sender->objectName();
  if (IsToolName(name)) return;
  // lb_bc now names the selected control. Every later command (font, colour, nudge, hide) acts on
  // this name.
  ui->lb_bc->setText(name);

  // The control's rows, made from its own look where they are missing.
  int left = 0, top = 0, height = 0, width = 0, color = 0;
  GetControlIntProp(sender, QStringLiteral("Left"), &left);
  GetControlIntProp(sender, QStringLiteral("Top"), &top);
  GetControlIntProp(sender, QStringLiteral("Height"), &height);
  GetControlIntProp(sender, QStringLiteral("Width"), &width);
  FontValue font;
  GetControlObjectProp(sender, QStringLiteral("Font"), &font);
  const bool hasColor = GetControlIntProp(sender, QStringLiteral("Color"), &color);
  // These are the rows that AddLayoutEntry adds when they are missing, taken from the control's
  // current look. Rows that already exist keep their stored values.
  QList<QPair<QString, QString>> rows = {
      {kLeft, QString::number(left)},
      {kTop, QString::number(top)},
      {kHeight, QString::number(height)},
      {kWidth, QString::number(width)},
      {kFontName, font.Name()},
      {kFontSize, QString::number(font.Size())},
      {kFontColor, QString::number(Int32Color(font.Color()))},
      {kFontStyle, QString::number(font.Style())},
      // A button has no colour of its own: it reads as the button face.
      {kColor, HexColor(hasColor ? color : int(quint32(0x8000000Fu)))},
  };
  if (IsPlainButton(sender) || qobject_cast<QLabel*>(sender)) {
    QString caption;
    GetControlStrProp(sender, QStringLiteral("Caption"), &caption);
    rows.append({kCaption, caption});
    rows.append({kTransparent, QStringLiteral("1")});  // no flag: the transparency stays as declared
  }
  // The first add that fails stops the rest of the rows.
  for (const auto& row : rows)
    if (AddLayoutEntry(name, row.first, row.second) == LayoutWrite::kFailed) break;
  // A control that can be clicked is visible.
  if (AddLayoutEntry(name, kVisible, Bool(VisibleFlag(sender))) == LayoutWrite::kExists) SetVisibleEntry(name, true);
  bool enabled = true;
  GetControlEnumProp(sender, QStringLiteral("Enabled"), &enabled);
  AddLayoutEntry(name, kEnabled, Bool(enabled));
  OpenPropertyGrid(name);
}

void Tfmweight_check_des::ControlMouseMove(QWidget* sender, const QPoint& pos) {
  if (IsToolName(sender->objectName()) || !dragging_) return;
  // The control moves by the mouse's offset from the press point. For example, a press at (10,4)
  // and a move to (15,4) add 5 to x. Because the control moves with the mouse, the mouse is again
  // at (10,4) inside it.
  sender->move(sender->x() + pos.x() - anchor_.x(), sender->y() + pos.y() - anchor_.y());
}

void Tfmweight_check_des::ControlMouseUp(QWidget* sender, const QPoint&) {
  dragging_ = false;
  const QString name = sender->objectName();
  if (IsToolName(name)) return;
  // The new position goes to the table, and to the file where the row is updated. The rows made on
  // the press mean Left and Top exist.
  WriteEntry(name, kLeft, QString::number(sender->x()));
  WriteEntry(name, kTop, QString::number(sender->y()));
  ApplyControlFromTable();
  OpenPropertyGrid(SelectedName());
}

void Tfmweight_check_des::ApplyControlFromTable() {
  // The untrimmed name is used here, while SelectedName trims it.
  const QString name = ui->lb_bc->text();
  if (name == QLatin1String("Button1") || name == QLatin1String("Button2")) return;
  QWidget* control = Component(name);
  if (!control) return;
  Query* rows = DM->adqbrush;
  // A control with no rows, or whose rows cannot be read, is left as it is.
  if (!ReadLayoutRows(rows, name, true) || rows->IsEmpty()) return;
  LayoutApplyRun run;  // every flag both ways, the caption as stored
  QList<IniValue> applied;
  try {
    for (rows->First(); !rows->Eof(); rows->Next()) {
      const QString caption = rows->FieldByName(QStringLiteral("属性")).AsString();
      const QString value = rows->FieldByName(QStringLiteral("取值")).AsString();
      run.ApplyEntry(control, caption, value);
      applied.append({name, caption, value});
    }
  } catch (const ConvertError& e) {
    ShowErrorMessage(e.Message());
  }
  // The rows applied go to kjsz.ini in one write.
  IniFile ini(LayoutFilePath());
  if (!applied.isEmpty() && !ini.WriteValues(applied)) {
    mdPublic::WriteErrorLog(nullptr, QStringLiteral("Tfmweight_check_des.ApplyControlFromTable"), ini.ErrorString());
    MessageDlg(ini.ErrorString(), MsgDlgType::Warning, MsgButtons::Ok);
  }
}

// --- the property panel ---

void Tfmweight_check_des::DBGrid1DblClick() {
  try {
    // A double click puts the grid's current row into edit, so its value can be typed in.
    if (DM->qryOpenDs->Active() && !DM->qryOpenDs->IsEmpty()) DM->qryOpenDs->Edit();
  } catch (const std::exception& e) {
    ShowErrorMessage(ErrorBoxText(e));
  }
}

void Tfmweight_check_des::DBGrid1KeyDown(int key) {
  if (key != Qt::Key_Return && key != Qt::Key_Enter) return;
  Query* q = DM->qryOpenDs;
  // An empty grid has no row to post (an edit there would insert an empty row).
  if (!q->Active() || q->IsEmpty()) return;
  try {
    // Edit before Post means a row that is not in edit is posted as it is.
    q->Edit();
    q->Post();
  } catch (const std::exception& e) {
    // The row stays in edit for correction; the surface keeps what it shows.
    mdPublic::WriteErrorLog(&e, QStringLiteral("Tfmweight_check_des.DBGrid1KeyDown"), QStringLiteral("界面布局写入失败"));
    ShowErrorMessage(ErrorBoxText(e));
    return;
  }
  // The surface is changed only after the row has been stored.
  ApplyControlFromTable();
}

void Tfmweight_check_des::Button1Click() {
  FontValue font;
  font.SetFont(lastFont_.Font());
  font.SetColor(lastFont_.Color());
  // The dialog starts from the last font chosen. Cancelling it writes nothing and keeps lastFont_.
  if (!ChooseFont(this, &font)) return;
  lastFont_.SetFont(font.Font());
  lastFont_.SetColor(font.Color());
  const QString name = SelectedName();
  // The colour is stored in the layout's 32-bit form. For example, a system colour keeps the
  // 0x80000000 marker.
  const int color = Int32Color(font.Color());
  WriteEntry(name, kFontName, font.Name());
  WriteEntry(name, kFontSize, QString::number(font.Size()));
  WriteEntry(name, kFontColor, QString::number(color));
  WriteEntry(name, kFontStyle, QString::number(font.Style()));
  ApplyControlFromTable();
  OpenPropertyGrid(name);
}

void Tfmweight_check_des::Button2Click() {
  TColor color = clBlack;
  // The colour dialog always opens on black. The new colour is stored as a "$" hex row.
  if (!ChooseColor(this, &color)) return;
  const QString name = SelectedName();
  WriteEntry(name, kColor, HexColor(Int32Color(color)));
  ApplyControlFromTable();
  OpenPropertyGrid(name, false);
}

void Tfmweight_check_des::Nudge(const QString& positionCaption, const QString& sizeCaption, int delta) {
  const QString name = SelectedName();
  if (name.isEmpty()) return;
  // 位置 (Rb_weizi) moves the control and any other choice resizes it. For example, sb_xianshang
  // with 位置 takes 1 from Top, otherwise 1 from Height.
  StepLayoutEntry(name, ui->Rb_weizi->isChecked() ? positionCaption : sizeCaption, delta);
  ApplyControlFromTable();
}

void Tfmweight_check_des::sb_xianshangClick() { Nudge(kTop, kHeight, -1); }
void Tfmweight_check_des::sb_xianxiaClick() { Nudge(kTop, kHeight, +1); }
void Tfmweight_check_des::sb_xianzhuanClick() { Nudge(kLeft, kWidth, -1); }
void Tfmweight_check_des::sb_xianyouClick() { Nudge(kLeft, kWidth, +1); }

void Tfmweight_check_des::suiButton4Click() {
  // The tool panel toggles. When its flag is set it is hidden, and otherwise it is shown together
  // with every tool on it.
  if (VisibleFlag(ui->suiPanel4)) {
    ui->suiPanel4->hide();
    return;
  }
  for (QWidget* w : {static_cast<QWidget*>(ui->suiPanel4), static_cast<QWidget*>(ui->sb_xianshang),
                     static_cast<QWidget*>(ui->sb_xianxia), static_cast<QWidget*>(ui->sb_xianzhuan),
                     static_cast<QWidget*>(ui->sb_xianyou), static_cast<QWidget*>(ui->gp_dxsz),
                     static_cast<QWidget*>(ui->Rb_weizi), static_cast<QWidget*>(ui->rb_daxiao)})
    w->show();
}

// --- hiding and bringing back ---

void Tfmweight_check_des::suiButton3Click() {
  const QString name = ui->lb_bc->text();
  auto hide = [this](const QString& control) {
    UpdateLayoutEntry(control, kVisible, kFalse);
    WriteFileEntry(control, kVisible, kFalse);
    ApplyControlFromTable();
  };
  // suiPanel3 is hidden here, and the kept-name check below then returns, because its name starts
  // with "suiPan". So it is hidden once.
  if (name == QLatin1String("suiPanel3")) hide(name);
  // The screen's containers, its weight display, the skinned buttons and panels stay.
  static const QStringList kKept = {"Panel4", "Panel3", "Panel1", "Button1", "Button2", "Edit14"};
  if (kKept.contains(name) || name.startsWith(QLatin1String("suiButton")) || name.startsWith(QLatin1String("suiPan")))
    return;
  // Any other selected control is marked hidden in the table and the file, then the stored rows
  // are applied to it.
  hide(name);
}

QString Tfmweight_check_des::HiddenListLine(const QString& name, const QString& mc, const QString& lb) {
  // Each part is padded with spaces and then cut to a GBK byte width (26, 15 and 8), so the
  // columns line up whatever mix of one- and two-byte characters they hold. For example, "Edit5"
  // plus 23 spaces is 28 bytes, which is cut to 26.
  auto cut = [](const QString& text, int pad, int bytes) { return GbkLeftBytes(text + QString(pad, QLatin1Char(' ')), bytes); };
  return cut(name, 23, 26) + QLatin1Char('|') + cut(mc, 14, 15) + QLatin1Char('|') + cut(lb, 8, 8);
}

void Tfmweight_check_des::suiButton1Click() {
  // The list is emptied and refilled on every press, while the panel's visibility toggles.
  ui->lstdevno->clear();
  ui->suiPanel6->setVisible(!VisibleFlag(ui->suiPanel6));
  Query* q = DM->adqRead;
  if (!ListHiddenControls(q)) return;
  // insertItem(0) puts each line at the top, so the list ends up in the reverse of the query's
  // order.
  for (q->First(); !q->Eof(); q->Next())
    ui->lstdevno->insertItem(0, HiddenListLine(q->FieldByName(QStringLiteral("控件名称")).AsString(),
                                               q->FieldByName(QStringLiteral("mc")).AsString(),
                                               q->FieldByName(QStringLiteral("lb")).AsString()));
}

void Tfmweight_check_des::lstdevnoDblClick() {
  QListWidget* list = ui->lstdevno;
  // The current item only guards against an empty choice. Every selected line is then restored.
  if (!list->currentItem()) {
    MessageDlg(QStringLiteral("请选择控件名称!"), MsgDlgType::Warning, MsgButtons::Yes);
    return;
  }
  QList<QListWidgetItem*> selected;
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->isSelected()) selected.append(list->item(i));
  for (QListWidgetItem* item : selected) {
    const QString line = item->text();
    const int bar = line.indexOf(QLatin1Char('|'));
    // The control's name is read back from a line made by HiddenListLine, up to its first bar.
    const QString name = (bar < 0 ? line : line.left(bar)).trimmed();
    if (QWidget* control = Component(name)) {
      control->show();
      // A restored control comes back at a fixed place near the surface's top-left, where it can
      // be found and dragged.
      control->move(32, 36);
      SetVisibleEntry(name, true);
    }
  }
  // Every selected line leaves the list, even one whose control was not found.
  qDeleteAll(selected);
  list->setCurrentItem(nullptr);
}

void Tfmweight_check_des::sb_tcckClick() { close(); }

// --- templates ---

void Tfmweight_check_des::SetTemplateFolder(const QString& folder) {
  // templateFolder_ holds the cleaned path. The folder and file boxes below are rebuilt from it.
  templateFolder_ = QDir::cleanPath(folder);
  const QDir dir(templateFolder_);
  ui->Label3->setText(QDir::toNativeSeparators(templateFolder_));
  ui->Label3->setToolTip(ui->Label3->text());
  ui->DirectoryListBox1->clear();
  // QDir::NoDot drops "." but keeps "..", so the parent folder can be reached.
  ui->DirectoryListBox1->addItems(dir.entryList(QDir::Dirs | QDir::NoDot, QDir::Name));
  ui->FileListBox1->clear();
  const QString mask = ui->FilterComboBox1->currentData().toString();
  // The mask is the filter item's data. With no data, every file is listed.
  ui->FileListBox1->addItems(dir.entryList({mask.isEmpty() ? QStringLiteral("*") : mask}, QDir::Files, QDir::Name));
}

void Tfmweight_check_des::ShowTemplatePanel(bool openMode) {
  ui->Panel5->show();
  ui->Panel5->raise();
  for (QWidget* w : {static_cast<QWidget*>(ui->FileListBox1), static_cast<QWidget*>(ui->edt_wjmc),
                     static_cast<QWidget*>(ui->bt_mbtc)})
    w->show();
  // Open mode shows bt_mbqd (open). Save mode shows bt_jmnc (save as) instead.
  ui->bt_mbqd->setVisible(openMode);
  ui->bt_jmnc->setVisible(!openMode);
  // The panel always starts in the program's WinPara folder, whatever folder was browsed last.
  SetTemplateFolder(ProgramPath(QStringLiteral("WinPara")));
  ui->edt_wjmc->clear();
  ui->DriveComboBox1->show();
  ui->DirectoryListBox1->show();
}

void Tfmweight_check_des::sb_dkjmmbClick() { ShowTemplatePanel(true); }
void Tfmweight_check_des::sb_jmncClick() { ShowTemplatePanel(false); }
void Tfmweight_check_des::bt_mbtcClick() { ui->Panel5->hide(); }

namespace {

// The name a template is stored under; empty (after the message) when it is refused.
QString TemplateName(const QString& typed, const QString& tooShort) {
  const QString name = typed.trimmed();
  const int bytes = GbkLength(name);
  // Names shorter than 8 GBK bytes are refused. For example, "模板1" is 5 bytes and is refused,
  // while "abcdefgh" is 8 bytes and passes. A negative length is not refused here.
  if (bytes >= 0 && bytes < 8) {
    ShowMessage(tooShort);
    return QString();
  }
  // The name is a file name in WinPara: a path would reach other files (the settings).
  if (!IsValidLayoutTemplateName(name)) {
    MessageBox(QStringLiteral("模板名称不能包含路径！"), QStringLiteral("提示"), MsgButtons::Ok, MsgIcon::Warning);
    return QString();
  }
  return name;
}

}  // namespace

void Tfmweight_check_des::bt_mbqdClick() {
  const QString name = TemplateName(ui->edt_wjmc->text(), QStringLiteral("请选择模板名称！"));
  if (name.isEmpty()) return;
  // A name without a file changes nothing; the designer opens again all the same.
  if (QFileInfo::exists(LayoutTemplatePath(name))) {
    QString error;
    if (!OpenLayoutTemplate(name, &error)) {
      mdPublic::WriteErrorLog(nullptr, QStringLiteral("Tfmweight_check_des.bt_mbqdClick"), error);
      MessageDlg(error, MsgDlgType::Warning, MsgButtons::Ok);
    }
  }
  close();
  // The timer stopped by FormCreate runs again, whether the template opened or not.
  if (FrmMain && FrmMain->Timer1()) FrmMain->Timer1()->start();
}

void Tfmweight_check_des::bt_jmncClick() {
  const QString name = TemplateName(ui->edt_wjmc->text(), QStringLiteral("请输入模板名称！"));
  if (name.isEmpty()) return;
  QString error;
  if (!SaveLayoutAsTemplate(name, &error)) {
    mdPublic::WriteErrorLog(nullptr, QStringLiteral("Tfmweight_check_des.bt_jmncClick"), error);
    MessageDlg(error, MsgDlgType::Warning, MsgButtons::Ok);
    return;
  }
  // The folder is listed again, so the template just saved shows in the file box.
  SetTemplateFolder(templateFolder_);
}
