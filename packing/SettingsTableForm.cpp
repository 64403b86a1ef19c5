/*
 * A dialog for one settings table: a tool bar, a grid that lists the table through DictionaryList,
 * and a side panel of edits for the picked row. A hidden key edit holds that row's key. Clicking a
 * row calls OnRowClick, then LoadRow when the list yields a key. Delete and save go through
 * DeleteSql and Save, and then relist the grid with ListTable. The Add helpers build the panel's
 * labelled edits. RunInsert and RunUpdate execute a built statement and log it. OpenRow and
 * RowText read one row through the shared DM->adqbrush query.
 */
#include "packing/SettingsTableForm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "packing/ListToolBar.h"
#include "packing/PackingNumbers.h"
#include "platform/db/Quote.h"
#include "platform/text/Convert.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WNNumberEdit.h"
#include "shell/DictionaryList.h"
#include "shell/FormRegistry.h"
#include "shell/UnitDM.h"
#include "shell/WriteFailure.h"
#include "shell/mdPublic.h"
#include "shell/ssjc_print.h"

using namespace mdPublic;

// The bar is built in four groups, each closed by a sunken line: exit, import and print; refresh
// and the moves; find and filter; add, delete and save. The grid sits to the left of the panel and
// takes all the width the panel leaves.
SettingsTableForm::SettingsTableForm(QWidget* parent, const QString& objectName, const QString& caption,
                                     const QString& table, const QString& keyField, const QString& keyEditName)
    : QDialog(parent), table_(table), keyField_(keyField) {
  setObjectName(objectName);
  setWindowTitle(caption);
  resize(900, 560);

  auto* outer = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout;
  bar->setSpacing(2);
  outer->addLayout(bar);
  auto separator = [&] { AddToolSeparator(this, bar); };
  ToolButton1 = NewToolButton(this, QStringLiteral("ToolButton1"), QStringLiteral("退出"));
  ToolButton3 = NewToolButton(this, QStringLiteral("ToolButton3"), QStringLiteral("导入"));
  ToolButton9 = NewToolButton(this, QStringLiteral("ToolButton9"), QStringLiteral("打印"));
  bar->addWidget(ToolButton1);
  bar->addWidget(ToolButton3);
  bar->addWidget(ToolButton9);
  separator();
  ToolButton13 = NewToolButton(this, QStringLiteral("ToolButton13"), QStringLiteral("刷新"));
  ToolButton14 = NewToolButton(this, QStringLiteral("ToolButton14"), QStringLiteral("首项"));
  ToolButton15 = NewToolButton(this, QStringLiteral("ToolButton15"), QStringLiteral("前项"));
  ToolButton16 = NewToolButton(this, QStringLiteral("ToolButton16"), QStringLiteral("后项"));
  ToolButton17 = NewToolButton(this, QStringLiteral("ToolButton17"), QStringLiteral("末项"));
  for (QToolButton* b : {ToolButton13, ToolButton14, ToolButton15, ToolButton16, ToolButton17}) bar->addWidget(b);
  separator();
  ToolButton11 = NewToolButton(this, QStringLiteral("ToolButton11"), QStringLiteral("查找"));
  ToolButton12 = NewToolButton(this, QStringLiteral("ToolButton12"), QStringLiteral("刷选"));
  bar->addWidget(ToolButton11);
  bar->addWidget(ToolButton12);
  separator();
  ToolButton4 = NewToolButton(this, QStringLiteral("ToolButton4"), QStringLiteral("添加"));
  ToolButton6 = NewToolButton(this, QStringLiteral("ToolButton6"), QStringLiteral("删除"));
  ToolButton8 = NewToolButton(this, QStringLiteral("ToolButton8"), QStringLiteral("保存"));
  bar->addWidget(ToolButton4);
  bar->addWidget(ToolButton6);
  bar->addWidget(ToolButton8);
  bar->addStretch(1);
  // The third button is the member's; printing is reached by no control.
  ToolButton3->hide();
  ToolButton9->hide();

  auto* body = new QHBoxLayout;
  outer->addLayout(body, 1);
  suiDBGrid1 = new TDBGrid(this);
  suiDBGrid1->setObjectName(QStringLiteral("suiDBGrid1"));
  body->addWidget(suiDBGrid1, 1);
  panel_ = new QWidget(this);
  panel_->setObjectName(QStringLiteral("suiPanel1"));
  panel_->setFixedWidth(340);
  auto* form = new QFormLayout(panel_);
  form->setLabelAlignment(Qt::AlignRight);
  body->addWidget(panel_);
  keyEdit_ = new QLineEdit(panel_);
  keyEdit_->setObjectName(keyEditName);
  keyEdit_->hide();

  // The grid and the hidden key edit are passed to DictionaryList, so both have to exist before
  // it. SetTable gives it the table and key field that the later Open and PickedKey calls work
  // with.
  list_ = new DictionaryList(this, suiDBGrid1, keyEdit_);
  list_->SetTable(table_, keyField_);

  // Each signal reaches its handler through a lambda, so the handlers keep a plain form with no
  // arguments.
  connect(suiDBGrid1, &QAbstractItemView::clicked, this, [this] { suiDBGrid1CellClick(); });
  connect(ToolButton1, &QToolButton::clicked, this, [this] { ToolButton1Click(); });
  connect(ToolButton3, &QToolButton::clicked, this, [this] { ToolButton3Click(); });
  connect(ToolButton9, &QToolButton::clicked, this, [this] { ToolButton9Click(); });
  connect(ToolButton13, &QToolButton::clicked, this, [this] { ToolButton13Click(); });
  connect(ToolButton14, &QToolButton::clicked, this, [this] { ToolButton14Click(); });
  connect(ToolButton15, &QToolButton::clicked, this, [this] { ToolButton15Click(); });
  connect(ToolButton16, &QToolButton::clicked, this, [this] { ToolButton16Click(); });
  connect(ToolButton17, &QToolButton::clicked, this, [this] { ToolButton17Click(); });
  connect(ToolButton11, &QToolButton::clicked, this, [this] { ToolButton11Click(); });
  connect(ToolButton12, &QToolButton::clicked, this, [this] { ToolButton12Click(); });
  connect(ToolButton4, &QToolButton::clicked, this, [this] { ToolButton4Click(); });
  connect(ToolButton6, &QToolButton::clicked, this, [this] { ToolButton6Click(); });
  connect(ToolButton8, &QToolButton::clicked, this, [this] { ToolButton8Click(); });
}

void SettingsTableForm::RestoreListState() { InheritListOrder(&list_->List()); }

void SettingsTableForm::FormCreate() { list_->Open(DictionaryList::Order::Inherited); }

// The refresh used by the refresh button, after a save and after a delete. RestoreListState runs
// first, and then BuildCaptionSelect is given the list and DM->qryOpenDs.
void SettingsTableForm::ListTable() {
  RestoreListState();
  BuildCaptionSelect(&list_->List(), DM->qryOpenDs);
}

void SettingsTableForm::FormShow() { OnShow(); }

// Only a show the program asks for runs FormShow. A spontaneous show from the window system, such
// as restoring a minimized window, does not run OnShow again.
void SettingsTableForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

void SettingsTableForm::keyPressEvent(QKeyEvent* event) {
  // Enter is the panel's own (each edit moves the focus as its member says); it never
  // presses a button or closes the form.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    event->accept();
    return;
  }
  // Escape and all other keys still reach QDialog, so Escape closes the dialog as a QDialog does.
  QDialog::keyPressEvent(event);
}

// OnRowClick runs before the key is looked up, so it runs even for a click that loads nothing.
void SettingsTableForm::suiDBGrid1CellClick() {
  OnRowClick();
  // The key as the list holds it, so a key stored with blanks around it is found again.
  const std::optional<QString> key = list_->PickedKey(keyField_);
  // Without a key nothing is loaded, and the panel keeps what it showed.
  if (!key) return;
  try {
    LoadRow(*key);
  } catch (const ConvertError& e) {
    // A stored text that is no value of its edit (a date): the edits filled before keep theirs.
    ShowErrorMessage(e.Message());
  } catch (const std::exception& e) {
    ShowDatabaseReadError(QStringLiteral("SettingsTableForm=>suiDBGrid1CellClick ") + table_, &e);
  }
}

void SettingsTableForm::ToolButton1Click() { close(); }

void SettingsTableForm::ToolButton3Click() { Import(); }

void SettingsTableForm::ToolButton9Click() { PrintListThroughShared(this); }

void SettingsTableForm::ToolButton13Click() { ListTable(); }

void SettingsTableForm::ToolButton14Click() { MoveListRow(ListMove::First); }
void SettingsTableForm::ToolButton15Click() { MoveListRow(ListMove::Prior); }
void SettingsTableForm::ToolButton16Click() { MoveListRow(ListMove::Next); }
void SettingsTableForm::ToolButton17Click() { MoveListRow(ListMove::Last); }

// There are two paths. Without the combined query, only the list's own find runs. With it, Tfmzhcx
// is shown modally; after ShowModalForm returns, the list state is restored and the table's
// visible fields are loaded.
void SettingsTableForm::ToolButton11Click() {
  if (!FindByCombinedQuery()) {
    list_->Find();
    return;
  }
  // After the combined query the columns of this form's table are read again; the grid keeps
  // the query's rows.
  ShowModalForm(QStringLiteral("Tfmzhcx"), this);
  RestoreListState();
  try {
    LoadVisibleFields(table_, &list_->List());
  } catch (const std::exception& e) {
    ShowDatabaseReadError(QStringLiteral("SettingsTableForm=>ToolButton11Click ") + table_, &e);
  }
}

void SettingsTableForm::ToolButton12Click() { list_->ChooseColumns(); }

void SettingsTableForm::ToolButton4Click() { ClearForAdd(); }

// The checks run in order, and each can stop the delete. A key must be loaded: a blank or
// spaces-only key says nothing is loaded. The user must answer Yes. DeleteSql must give a
// statement, and an empty one is refused with the failure text. DeleteRowTold must succeed. Only
// then is the grid relisted and the panel cleared.
void SettingsTableForm::ToolButton6Click() {
  if (keyEdit_->text().trimmed().isEmpty()) {
    MessageDlg(NothingLoadedText(), MsgDlgType::Information, MsgButtons::Yes);
    return;
  }
  if (MessageDlg(DeleteQuestion(), MsgDlgType::Confirmation, MsgButtons::YesNo) != IDYES) return;
  const QString sql = DeleteSql();
  if (sql.isEmpty()) {
    MessageDlg(DeleteFailedText(), MsgDlgType::Warning, MsgButtons::Yes);
    return;
  }
  // A row another station or user deleted meanwhile is said, and the list shows it gone.
  if (!DeleteRowTold(sql, QStringLiteral("SettingsTableForm=>ToolButton6Click ") + table_, DeleteFailedText())) return;
  ListTable();
  ClearAfterDelete();
}

// list starts true, so a Save that throws still relists the grid after the failure is shown. Only
// a Save that returns false leaves the grid as it is.
void SettingsTableForm::ToolButton8Click() {
  bool list = true;
  try {
    list = Save();
  } catch (const std::exception& e) {
    // The shared routines have said or logged theirs; the list is listed again as after any
    // statement that ran.
    ShowWriteFailure(QStringLiteral("SettingsTableForm=>ToolButton8Click ") + table_, SaveFailedText(), e, QString());
  }
  if (list) ListTable();
}

// True only for text the rule refuses. Then the message names the edit by its caption, and the
// edit takes the focus with its text selected for retyping. Empty text and valid numbers return
// false, so an empty edit passes here.
bool SettingsTableForm::RefusedNotANumber(TWNNumberEdit* edit) {
  const PackingNumber n = ReadPackingNumber(edit->text(), edit->Caption());
  if (n.state != PackingNumber::kNotNumber) return false;
  MessageDlg(n.message, MsgDlgType::Warning, MsgButtons::Yes);
  edit->setFocus();
  edit->selectAll();
  return true;
}

// With a null focus only the message is shown.
void SettingsTableForm::Warn(const QString& text, QWidget* focus) {
  MessageDlg(text, MsgDlgType::Warning, MsgButtons::Yes);
  if (focus) focus->setFocus();
}

// True only when the statement inserted at least one row; that is then logged with code 0409. An
// empty statement shows SaveFailedText and runs nothing. A negative count returns false with no
// message of its own here. Zero rows is said through ShowNoRowInserted.
bool SettingsTableForm::RunInsert(const QString& sql) {
  if (sql.isEmpty()) {
    MessageDlg(SaveFailedText(), MsgDlgType::Warning, MsgButtons::Yes);
    return false;
  }
  const int rows = ExecSQLRowsTold(sql, QStringLiteral("SettingsTableForm=>RunInsert"), SaveFailedText());
  if (rows < 0) return false;
  if (rows == 0) {
    ShowNoRowInserted(SaveFailedText());
    return false;
  }
  AddOperateLog(QStringLiteral("0409"), QString(), QString());
  return true;
}

// The same steps as RunInsert, except that zero rows means no row matched, said with
// NoRowToUpdateText, and success logs code 0410.
bool SettingsTableForm::RunUpdate(const QString& sql) {
  if (sql.isEmpty()) {
    MessageDlg(SaveFailedText(), MsgDlgType::Warning, MsgButtons::Yes);
    return false;
  }
  const int rows = ExecSQLRowsTold(sql, QStringLiteral("SettingsTableForm=>RunUpdate"), SaveFailedText());
  if (rows < 0) return false;
  if (rows == 0) {
    MessageDlg(NoRowToUpdateText(), MsgDlgType::Warning, MsgButtons::Yes);
    return false;
  }
  AddOperateLog(QStringLiteral("0410"), QString(), QString());
  return true;
}

// The key exactly as the edit holds it, blanks included, quoted as a string literal; NumberKey
// trims it instead.
QString SettingsTableForm::QuotedKey() const { return QuotedStr(keyEdit_->text()); }

// The trimmed key as an integer literal, for example " 12 " gives SqlInt(12). When TryStrToInt64
// refuses the text, as with "12a" or an empty key, the result is an empty string.
QString SettingsTableForm::NumberKey() const {
  qint64 n = 0;
  return TryStrToInt64(keyEdit_->text().trimmed(), n) ? SqlInt(n) : QString();
}

// The static_cast relies on the panel's layout being the QFormLayout the constructor made. An
// empty caption gives a field across the whole row with no label, and nullptr is returned.
QLabel* SettingsTableForm::AddField(const QString& labelName, const QString& caption, QWidget* field) {
  auto* layout = static_cast<QFormLayout*>(panel_->layout());
  if (caption.isEmpty()) {
    layout->addRow(field);
    return nullptr;
  }
  auto* label = new QLabel(caption, panel_);
  label->setObjectName(labelName);
  layout->addRow(label, field);
  return label;
}

// A maxLength of zero or less leaves QLineEdit's own limit.
QLineEdit* SettingsTableForm::AddEdit(const QString& name, const QString& labelName, const QString& caption,
                                      int maxLength) {
  auto* edit = new QLineEdit(panel_);
  edit->setObjectName(name);
  if (maxLength > 0) edit->setMaxLength(maxLength);
  AddField(labelName, caption, edit);
  return edit;
}

// Every number edit takes four decimals and at most 99999999.9999. Its caption drops one trailing
// full-width colon, so "重量：" becomes "重量", and RefusedNotANumber's message names the field without
// it.
TWNNumberEdit* SettingsTableForm::AddNumberEdit(const QString& name, const QString& labelName,
                                                const QString& caption) {
  auto* edit = new TWNNumberEdit(panel_);
  edit->setObjectName(name);
  edit->setDigits(4);
  edit->setMax(99999999.9999L);
  QString named = caption;
  if (named.endsWith(QStringLiteral("："))) named.chop(1);
  edit->setCaption(named);
  AddField(labelName, caption, edit);
  return edit;
}

// The query runs on the shared DM->adqbrush, and the result is true only when it is open and holds
// a row.
bool SettingsTableForm::OpenRow(const QString& sql) {
  OpenQueryOn(DM->adqbrush, sql);
  return DM->adqbrush->Active() && !DM->adqbrush->IsEmpty();
}

// Reads whatever adqbrush holds now, so it belongs after a successful OpenRow and before that
// query is used again.
QString SettingsTableForm::RowText(const QString& field) { return DM->adqbrush->FieldByName(field).AsString(); }
