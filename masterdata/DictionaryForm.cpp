/*
 * Builds a dialog for one dictionary table from a DictionaryDescriptor. BuildPanel puts a label
 * and an edit for each column into a three-column grid, then adds a hidden suiEdit3 that holds the
 * loaded key; DictionaryList wraps the grid over the table. Clicking a row goes through PickKey to
 * get a key, reads that row and fills the edits. The save button runs the descriptor's checks in
 * order and then writes an insert or an update. The delete button removes the loaded key after the
 * user confirms. Buttons that FormShow hides for lack of the right refuse through Shown, and Enter
 * steps run through eventFilter.
 */
#include "masterdata/DictionaryForm.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QToolButton>
#include <cmath>

#include "platform/db/Query.h"
#include "platform/db/Quote.h"
#include "platform/text/Convert.h"
#include "platform/text/Format.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/GbkValidator.h"
#include "platform/ui/MessageBox.h"
#include "shell/DictionaryList.h"
#include "shell/Rights.h"
#include "shell/UnitDM.h"
#include "shell/WriteFailure.h"
#include "shell/mdPublic.h"
#include "ui_DictionaryForm.h"

using namespace mdPublic;

namespace {

void Warn(const QString& text) { MessageDlg(text, MsgDlgType::Warning, MsgButtons::Yes); }
void Inform(const QString& text) { MessageDlg(text, MsgDlgType::Information, MsgButtons::Yes); }
// Qt::Key_Return is the main keyboard's key and Qt::Key_Enter the keypad's, so both act alike.
bool IsEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

}  // namespace

// Pairs each edit with the next one, and the last with an empty target, which EditKeyDown takes as
// "save". For example {suiEdit1, suiEdit2, suiEdit4} gives 1→2, 2→4, 4→"" and then
// suiEdit3→suiEdit2.
std::vector<std::pair<QString, QString>> EnterChain(const QStringList& edits) {
  std::vector<std::pair<QString, QString>> steps;
  for (int i = 0; i < edits.size(); ++i) steps.emplace_back(edits[i], i + 1 < edits.size() ? edits[i + 1] : QString());
  if (edits.size() > 1) steps.emplace_back(QStringLiteral("suiEdit3"), edits[1]);
  return steps;
}

// For example {1, 2, 4} gives suiEdit1, suiEdit2, suiEdit4.
QStringList SuiEdits(std::initializer_list<int> numbers) {
  QStringList edits;
  for (int n : numbers) edits << QStringLiteral("suiEdit%1").arg(n);
  return edits;
}

DictCheck RequiredCheck(const QString& edit, const QString& message) {
  return {DictCheckKind::Required, edit, message, false};
}
DictCheck DuplicateCheck(const QString& edit) { return {DictCheckKind::Duplicate, edit, QString(), false}; }
// The description goes in the message field and reaches NumberRules::Check as its third argument.
// With emptyIsZero set, an empty edit is saved as 0 without any check.
DictCheck NumberCheck(const QString& edit, NumberRules::Kind kind, const QString& what, bool emptyIsZero) {
  return {DictCheckKind::Number, edit, what, emptyIsZero, kind};
}

DictionaryForm::DictionaryForm(const DictionaryDescriptor& descriptor, QWidget* parent)
    : QDialog(parent), ui(new Ui::DictionaryForm), d_(descriptor) {
  ui->setupUi(this);
  setWindowTitle(d_.caption);
  if (d_.size.isValid()) resize(d_.size);
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 (d_.maximise ? Qt::WindowMaximizeButtonHint : Qt::WindowType(0)) | Qt::WindowCloseButtonHint);
  // Must come before the list is made: suiEdit3, which DictionaryList is handed, only exists once
  // BuildPanel has run; until then Edit() returns null.
  BuildPanel();
  List = new DictionaryList(this, ui->suiDBGrid1, Edit(QStringLiteral("suiEdit3")));
  List->SetTable(d_.table, d_.key);

  // The modify button takes the descriptor's object name, so Enter targets found through findChild
  // reach it under that name.
  ui->ToolButton5->setObjectName(d_.modifyButton);
  ui->ToolButton4->setText(d_.newCaption);
  ui->ToolButton11->setVisible(d_.hasFind);
  ui->ToolButton9->setVisible(d_.printShown);

  // Edits given an Enter step opt out of this filter through kNoEnterAsTab in AddEnterStep.
  EnterAsTabFilter::Install(this);
  connect(ui->suiDBGrid1, &QAbstractItemView::clicked, this, [this] { suiDBGrid1CellClick(); });
  connect(ui->ToolButton3, &QToolButton::clicked, this, [this] { ToolButton3Click(); });
  connect(ui->ToolButton13, &QToolButton::clicked, this, [this] { ToolButton13Click(); });
  connect(ui->ToolButton11, &QToolButton::clicked, this, [this] { ToolButton11Click(); });
  connect(ui->ToolButton12, &QToolButton::clicked, this, [this] { ToolButton12Click(); });
  connect(ui->ToolButton4, &QToolButton::clicked, this, [this] { ToolButton4Click(); });
  connect(ui->ToolButton5, &QToolButton::clicked, this, [this] { ToolButton5Click(); });
  connect(ui->ToolButton6, &QToolButton::clicked, this, [this] { ToolButton6Click(); });
  connect(ui->ToolButton8, &QToolButton::clicked, this, [this] { ToolButton8Click(); });
  connect(ui->ToolButton9, &QToolButton::clicked, this, [this] { ToolButton9Click(); });
  connect(ui->suiButton8, &QToolButton::clicked, this, [this] { suiButton8Click(); });
  // Runs last, after every handler is connected; it opens the list.
  FormCreate();
}

DictionaryForm::~DictionaryForm() { delete ui; }

// Each of the three panel columns counts its own rows, and columns out of range are clamped to
// 0..2. A label goes in grid column pc*2 and its edit in pc*2+1. For example, a memo at row 0 of
// panel column 1 spans rows 0–1, so the next edit in that column lands on row 2.
void DictionaryForm::BuildPanel() {
  auto* grid = static_cast<QGridLayout*>(ui->EditPanel->layout());
  int rows[3] = {0, 0, 0};
  for (const DictColumn& c : d_.columns) {
    auto* label = new QLabel(c.caption, ui->EditPanel);
    label->setObjectName(c.label);
    labels_.insert(c.label, label);
    QWidget* edit;
    if (c.edit.startsWith(QLatin1String("Memo"))) {
      auto* memo = new QPlainTextEdit(ui->EditPanel);
      memo->setTabChangesFocus(true);
      edit = memo;
    } else {
      auto* line = new QLineEdit(ui->EditPanel);
      // The GBK validator limits the text by encoded bytes, not characters; with maxBytes 0 or
      // less there is no limit.
      if (c.maxBytes > 0) line->setValidator(new GbkLengthValidator(c.maxBytes, line));
      edit = line;
    }
    edit->setObjectName(c.edit);
    edits_.insert(c.edit, edit);
    const int pc = qBound(0, c.panelColumn, 2);
    const bool memo = qobject_cast<QPlainTextEdit*>(edit) != nullptr;
    // A text of several lines stands beside two rows of edits.
    grid->addWidget(label, rows[pc], pc * 2, Qt::AlignRight | (memo ? Qt::AlignTop : Qt::AlignVCenter));
    grid->addWidget(edit, rows[pc], pc * 2 + 1, memo ? 2 : 1, 1);
    rows[pc] += memo ? 2 : 1;
  }
  // The loaded key: never visible.
  auto* loaded = new QLineEdit(ui->EditPanel);
  loaded->setObjectName(QStringLiteral("suiEdit3"));
  loaded->setVisible(false);
  edits_.insert(loaded->objectName(), loaded);
  // An Enter step whose source names no edit is skipped, because EditWidget returns null for it.
  for (const auto& [from, to] : d_.enter)
    if (QWidget* w = EditWidget(from)) AddEnterStep(w, to);
  // Tab runs through the edits, then the list and the button bar.
  QList<QWidget*> order;
  for (const DictColumn& c : d_.columns) order << edits_.value(c.edit);
  order << ui->suiDBGrid1 << ui->ToolButton3 << ui->ToolButton13 << ui->ToolButton11 << ui->ToolButton12
        << ui->ToolButton4 << ui->ToolButton6 << ui->ToolButton5 << ui->ToolButton8 << ui->ToolButton9 << ui->suiButton8;
  // Chains each widget to the next: the column edits in descriptor order, then the grid, then the
  // buttons.
  for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

// A second step from the same edit replaces the first target in enter_.
void DictionaryForm::AddEnterStep(QWidget* from, const QString& target) {
  // The edit's own Enter handling replaces Enter-as-Tab.
  from->setProperty(kNoEnterAsTab, true);
  from->installEventFilter(this);
  enter_.insert(from, target);
}

void DictionaryForm::AddSidePanel(QWidget* panel) { ui->entryLayout->addWidget(panel); }

QWidget* DictionaryForm::EditWidget(const QString& name) const { return edits_.value(name); }
QLineEdit* DictionaryForm::Edit(const QString& name) const { return qobject_cast<QLineEdit*>(edits_.value(name)); }
QLabel* DictionaryForm::Label(const QString& name) const { return labels_.value(name); }

// A name with no edit, or an edit of another kind, reads as an empty string; SetText ignores such
// a name in the same way.
QString DictionaryForm::Text(const QString& edit) const {
  QWidget* w = edits_.value(edit);
  if (auto* line = qobject_cast<QLineEdit*>(w)) return line->text();
  if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) return memo->toPlainText();
  return QString();
}

void DictionaryForm::SetText(const QString& edit, const QString& text) {
  QWidget* w = edits_.value(edit);
  if (auto* line = qobject_cast<QLineEdit*>(w)) line->setText(text);
  else if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) memo->setPlainText(text);
}

QString DictionaryForm::DuplicateText(const QString& value) {
  return QStringLiteral("对不起，您新增的记录:") + value + QStringLiteral("数据库中已经存在，请重新输入！");
}

QString DictionaryForm::SelectFirstText() {
  return QStringLiteral("对不起，请您先查找并选中要删除的数据记录，然后点删除按钮进行删除数据！");
}

void DictionaryForm::FormCreate() {
  List->Open();
  // With captionLabels set, each column's label is handed to the list together with its column
  // name.
  if (!d_.captionLabels) return;
  QVector<QPair<QString, QLabel*>> labels;
  for (const DictColumn& c : d_.columns) labels.append({c.column, Label(c.label)});
  List->CaptionLabels(labels);
}

// An empty right means the buttons stay shown. If the right check throws, the error is shown and
// the buttons are hidden as if the right were missing.
void DictionaryForm::FormShow() {
  bool allowed = true;
  if (!d_.right.isEmpty()) {
    try {
      allowed = HasFunctionRight(d_.right);
    } catch (const std::exception& e) {
      ShowDatabaseReadError(metaObject()->className() + QStringLiteral("=>FormShow"), &e,
                            QStringLiteral("编辑按钮不可用。"));
      allowed = false;
    }
  }
  // These are the new, modify, delete and save buttons.
  for (QToolButton* b : {ui->ToolButton4, ui->ToolButton5, ui->ToolButton6, ui->ToolButton8}) b->setVisible(allowed);
}

void DictionaryForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Only a show the program asks for re-checks the right; spontaneous show events, which the
  // window system sends, skip it.
  if (!event->spontaneous()) FormShow();
}

void DictionaryForm::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // Each resize re-centres the dialog on the screen's available area. For example, with 1920×1040
  // available, center() is (959,519), so a 600×400 dialog moves to (659,319).
  if (QScreen* s = screen()) move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

// A button hidden by the right does nothing, also when its handler is reached another way.
bool DictionaryForm::Shown(QWidget* button) const { return !button->isHidden(); }

// A text key is quoted as it stands. A number key is trimmed and parsed as a 64-bit integer: " 42
// " gives SqlInt(42), while "4a" gives an empty string, which every caller takes as a reason to
// stop.
QString DictionaryForm::KeyLiteral(const QString& key) const {
  if (!d_.keyIsNumber) return QuotedStr(key);
  qint64 n = 0;
  return TryStrToInt64(Trim(key), n) ? SqlInt(n) : QString();
}

void DictionaryForm::ClearEdits(const QStringList& edits) {
  for (const QString& e : edits) SetText(e, QString());
}

void DictionaryForm::Focus(const QString& edit) {
  if (QWidget* w = EditWidget(edit)) w->setFocus();
}

// Each case picks the column caption the list uses to read the key from its current row.
// FirstShownCaption takes the first caption, ordered by xh, among the dict_sz rows marked '√' for
// this key and table. A failed or empty query yields no key.
std::optional<QString> DictionaryForm::PickKey() {
  switch (d_.pickBy) {
    case DictPickBy::Caption:
      return List->PickedKey(d_.pickCaption);
    case DictPickBy::KeyCaption: {
      LookupRequest key;
      key.codeField = key.nameField = key.mnemonicField = d_.key;
      key.table = d_.table;
      // Asks for captions with the key as code, name and mnemonic field, and uses the code field
      // as LookupCaptions leaves it.
      LookupCaptions(&key);
      return List->PickedKey(key.codeField);
    }
    case DictPickBy::FirstShownCaption: {
      Query* q = DM->adqRead;
      if (!OpenQueryOn(q, QStringLiteral("select jdzwmc,xh from dict_sz  where bz='√' and jdywmc=") + QuotedStr(d_.key) +
                             QStringLiteral("   and  bm=") + QuotedStr(d_.table) + QStringLiteral(" order by xh")))
        return std::nullopt;
      if (!q->Active() || q->IsEmpty()) return std::nullopt;
      return List->PickedKey(q->Fields(0).AsString());
    }
  }
  return std::nullopt;
}

void DictionaryForm::suiDBGrid1CellClick() {
  try {
    const std::optional<QString> key = PickKey();
    if (!key) return;
    // The row is read by the key as the list holds it, blanks included, so a key stored with
    // blanks around it is found again.
    const QString literal = KeyLiteral(*key);
    if (literal.isEmpty()) return;
    Query* q = DM->adqbrush;
    if (!OpenQueryOn(q, QStringLiteral("select * from ") + d_.table + QStringLiteral("  where  ") + d_.key +
                           QLatin1Char('=') + literal))
      return;
    // When the row is gone, every edit and suiEdit3 are cleared, and RowPicked still runs.
    const bool found = q->Active() && !q->IsEmpty();
    for (const DictColumn& c : d_.columns)
      SetText(c.edit, found ? q->FieldByName(c.column).AsString() : QString());
    SetText(QStringLiteral("suiEdit3"), found ? q->FieldByName(d_.key).AsString() : QString());
    RowPicked();
  } catch (const std::exception& e) {
    ShowDatabaseReadError(metaObject()->className() + QStringLiteral("=>suiDBGrid1CellClick"), &e,
                          QStringLiteral("所选的记录没有读出。"));
  }
}

void DictionaryForm::ToolButton3Click() { List->Export(DictionaryList::ExportFilter(d_.excelDescription)); }
void DictionaryForm::ToolButton13Click() { List->Refresh(); }
void DictionaryForm::ToolButton11Click() {
  if (Shown(ui->ToolButton11)) List->Find();
}
void DictionaryForm::ToolButton12Click() { List->ChooseColumns(); }

void DictionaryForm::ToolButton4Click() {
  if (!Shown(ui->ToolButton4)) return;
  // Only the descriptor's newClears edits are emptied; the others keep the last row's text for the
  // next record.
  ClearEdits(d_.newClears);
  Focus(QStringLiteral("suiEdit1"));
}

void DictionaryForm::ToolButton5Click() {
  if (Shown(ui->ToolButton5)) List->ModifyHint();
}

void DictionaryForm::ToolButton8Click() {
  if (!Shown(ui->ToolButton8)) return;
  const bool isNew = List->IsNew();
  QHash<QString, QString> numbers;  // edit -> SQL literal
  // Checks run in descriptor order, and the first failure warns, focuses its edit and returns
  // before anything is written. A Required check on an edit placed ahead of its Number check
  // therefore wins.
  for (const DictCheck& c : d_.checks) {
    const QString text = Trim(Text(c.edit));
    switch (c.kind) {
      case DictCheckKind::Required:
        if (text.isEmpty()) {
          Warn(c.message);
          Focus(c.edit);
          return;
        }
        break;
      case DictCheckKind::Duplicate: {
        // A duplicate only matters for a new record; the test uses duplicateColumn when it is
        // given, and the key otherwise.
        if (!isNew) break;
        const QString column = d_.duplicateColumn.isEmpty() ? d_.key : d_.duplicateColumn;
        try {
          Query* q = DM->qryOpen;
          if (!OpenQueryOn(q, QStringLiteral("select * from ") + d_.table + QStringLiteral(" where ") + column +
                                 QStringLiteral(" =") + QuotedStr(text)))
            return;
          if (q->Active() && !q->IsEmpty()) {
            Inform(DuplicateText(text));
            Focus(c.edit);
            return;
          }
        } catch (const std::exception& e) {
          // Nothing is written without the test.
          ShowDatabaseReadError(metaObject()->className() + QStringLiteral("=>ToolButton8Click"), &e,
                                QStringLiteral("编码是否重复没有查到，记录没有保存。"));
          return;
        }
        break;
      }
      case DictCheckKind::Number: {
        if (text.isEmpty() && c.emptyIsZero) {
          numbers.insert(c.edit, QStringLiteral("0"));
          break;
        }
        // Written as checked: the digits typed, never a rounded value.
        const NumberRules::Checked n = NumberRules::Check(c.number, text, c.message);
        if (!n.ok) {
          Warn(n.message);
          Focus(c.edit);
          return;
        }
        numbers.insert(c.edit, n.text);
        break;
      }
    }
  }
  QStringList names, values, sets;
  for (const DictColumn& c : d_.columns) {
    // A number column uses the literal its Number check produced; with no such check it is written
    // as 0. Other columns are quoted untrimmed.
    const QString value = c.number ? numbers.value(c.edit, QStringLiteral("0")) : QuotedStr(Text(c.edit));
    names << c.column;
    values << value;
    // The key column never goes into SET, compared without case. For example, with key "BM" and
    // columns bm, mc, sets is just mc='…'.
    if (c.column.compare(d_.key, Qt::CaseInsensitive) != 0) sets << c.column + QLatin1Char('=') + value;
  }
  QString sql;
  if (isNew) {
    sql = QStringLiteral("insert into ") + d_.table + QLatin1Char('(') + names.join(QLatin1Char(',')) +
          QStringLiteral(") values(") + values.join(QLatin1Char(',')) + QLatin1Char(')');
  } else {
    const QString key = KeyLiteral(List->LoadedKey());
    // A loaded key that is not a valid number ends the save without a message.
    if (key.isEmpty()) return;
    sql = QStringLiteral("update ") + d_.table + QStringLiteral(" set ") + sets.join(QLatin1Char(',')) +
          QStringLiteral(" where ") + d_.key + QLatin1Char('=') + key;
  }
  const QString failed = QStringLiteral("保存失败，记录没有保存");
  const int rows = ExecSQLRowsTold(sql, metaObject()->className() + QStringLiteral("=>ToolButton8Click"), failed);
  // Only a positive row count counts as saved and earns the log entry (0409 insert, 0410 update)
  // and the success message; the list is refreshed in every case.
  bool saved = rows > 0;
  if (rows == 0 && isNew) ShowNoRowInserted(failed);
  // Another station deleted the row since it was picked: nothing was saved.
  else if (rows == 0) Inform(NoRowToUpdateText());
  if (saved && d_.operationLog) AddOperateLog(isNew ? QStringLiteral("0409") : QStringLiteral("0410"), QString(), QString());
  if (saved) ShowMessage(QStringLiteral("保存成功!"));
  List->Refresh();
}

void DictionaryForm::ToolButton6Click() {
  if (!Shown(ui->ToolButton6)) return;
  const QString loaded = List->LoadedKey();
  if (Trim(loaded).isEmpty()) {
    Inform(SelectFirstText());
    return;
  }
  // The question's %1 is filled with the text of the descriptor's deleteEdit.
  if (MessageDlg(d_.deleteQuestion.arg(Text(d_.deleteEdit)), MsgDlgType::Confirmation, MsgButtons::YesNo) != IDYES)
    return;
  const QString key = KeyLiteral(loaded);
  // A key that does not parse as a number stops the delete after the confirmation, without a
  // message.
  if (key.isEmpty()) return;
  // A refusal is said, with its cause, and the list and the edits stay; a row deleted
  // meanwhile by another station is said, and the list shows it gone.
  if (!DeleteRowTold(QStringLiteral("delete from ") + d_.table + QStringLiteral(" where ") + d_.key + QLatin1Char('=') +
                         key,
                     metaObject()->className() + QStringLiteral("=>ToolButton6Click"),
                     QStringLiteral("删除失败，记录没有删除")))
    return;
  List->Refresh();
  ClearEdits(d_.deleteClears);
  // The list is refreshed before the edits are cleared; focus moves to the code edit only when the
  // descriptor asks for it.
  if (d_.deleteFocusesCode) Focus(QStringLiteral("suiEdit1"));
}

void DictionaryForm::ToolButton9Click() {
  if (Shown(ui->ToolButton9)) Print();
}

void DictionaryForm::suiButton8Click() { close(); }

// An empty target saves, if the save button is shown. "-" makes Enter do nothing. Any other name
// focuses the edit of that name first, and otherwise any child widget with that object name.
void DictionaryForm::EditKeyDown(QWidget* edit, int key) {
  if (!IsEnter(key) || !enter_.contains(edit)) return;
  const QString target = enter_.value(edit);
  if (target.isEmpty()) {
    if (Shown(ui->ToolButton8)) ToolButton8Click();
  } else if (target != QLatin1String("-")) {
    if (QWidget* w = EditWidget(target)) w->setFocus();
    else if (QWidget* w = findChild<QWidget*>(target)) w->setFocus();
  }
}

// Enter on an edit with a step is consumed here, so neither the edit nor Enter-as-Tab sees it;
// every other key and event goes on to QDialog.
bool DictionaryForm::eventFilter(QObject* watched, QEvent* event) {
  auto* w = qobject_cast<QWidget*>(watched);
  if (w && event->type() == QEvent::KeyPress && enter_.contains(w)) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (IsEnter(key)) {
      EditKeyDown(w, key);
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}
