#include "shell/unitcx.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Quote.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalHost.h"
#include "shell/Rights.h"
#include "shell/UnitDM.h"
#include "shell/mdPublic.h"
#include "ui_unitcx.h"

using namespace mdPublic;

namespace {

struct TableRights {
  const char16_t* table;
  const char16_t* insert;
  const char16_t* save;
  const char16_t* remove;
};

// The right of each table's own form guards the dialog's edits of that table. The goods
// form lets every operator change the grades (Dict_gg), so they need none here.
constexpr TableRights kTableRights[] = {
    {u"Dict_SSJC", u"115", u"115", u"115"},   {u"Dict_DWName", u"117", u"117", u"117"},
    {u"Dict_WHName", u"119", u"119", u"119"}, {u"Dict_DLSName", u"121", u"121", u"121"},
    {u"Dict_THName", u"123", u"123", u"123"}, {u"Dict_HWName", u"125", u"125", u"125"},
    {u"Dict_CMName", u"127", u"127", u"127"}, {u"DICT_YWLX", u"129", u"129", u"129"},
    {u"Dict_CWName", u"131", u"131", u"131"}, {u"Dict_FHRY", u"133", u"133", u"133"},
    {u"Dict_Car", u"135", u"135", u"135"},    {u"Dict_shry", u"137", u"137", u"137"},
    {u"dict_jhgl", u"112", u"113", u"114"},   {u"Dict_gg", u"", u"", u""},
};

// Table names are compared as the database compares them: without regard to letter case.
bool SameTable(const QString& a, const char16_t* b) {
  return a.trimmed().compare(QString::fromUtf16(b), Qt::CaseInsensitive) == 0;
}

// A plain message box with an error's text (a row the database refused).
void ShowError(const std::exception& e) { ShowMessage(ErrorBoxText(e)); }

}  // namespace

// The grid's model while the operator edits rows: the dataset's rows plus, while a row is
// being inserted, that row at the end; cells of table columns are editable and write into
// the dataset's edit buffer (posted by 保存 or when the operator moves to another row).
class LookupEditModel : public QAbstractTableModel {
 public:
  LookupEditModel(Query* query, QObject* parent) : QAbstractTableModel(parent), q_(query) {}

  bool Modified() const { return modified_; }
  void SetModified(bool on) { modified_ = on; }
  void Reset() {
    beginResetModel();
    endResetModel();
  }
  // The row of the edit buffer; -1 while browsing.
  int EditRow() const {
    if (q_->State() == DataSetState::Insert) return q_->RecordCount();
    if (q_->State() == DataSetState::Edit) return q_->CurrentRow();
    return -1;
  }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override {
    if (parent.isValid() || !q_->Active()) return 0;
    return q_->RecordCount() + (q_->State() == DataSetState::Insert ? 1 : 0);
  }
  int columnCount(const QModelIndex& parent = QModelIndex()) const override {
    return parent.isValid() || !q_->Active() ? 0 : q_->FieldCount();
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override {
    if (role != Qt::DisplayRole) return QVariant();
    if (orientation == Qt::Horizontal) return q_->FieldNames().value(section);
    return section == EditRow() ? QVariant(QStringLiteral("*")) : QVariant(QString());
  }
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return QVariant();
    if (index.row() == EditRow()) return q_->Fields(index.column()).AsString();
    return q_->CellText(index.row(), index.column());
  }
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.isValid() && !q_->BaseColumn(index.column()).isEmpty()) f |= Qt::ItemIsEditable;
    return f;
  }
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override {
    if (!index.isValid() || role != Qt::EditRole) return false;
    try {
      if (index.row() != EditRow()) {
        // Another row holds the edit buffer: the dialog posts it when the grid moves.
        if (EditRow() >= 0 || index.row() >= q_->RecordCount()) return false;
        q_->SetRecNo(index.row() + 1);
        q_->Edit();
        modified_ = false;
      }
      const QString text = value.toString();
      if (text == q_->Fields(index.column()).AsString()) return true;
      q_->Fields(index.column()).SetAsString(text);
      modified_ = true;
      emit dataChanged(index, index);
      emit headerDataChanged(Qt::Vertical, index.row(), index.row());
      return true;
    } catch (const std::exception& e) {
      ShowError(e);
      return false;
    }
  }

 private:
  Query* q_;
  bool modified_ = false;
};

QString Tfmunitcx::Choose(LookupRequest request, QWidget* parent, bool* accepted) {
  mdPublic::LookupCaptions(&request);
  Tfmunitcx dialog(request, parent);
  const int result = ShowModal(&dialog);
  if (accepted) *accepted = result == QDialog::Accepted;
  return dialog.Result();
}

Tfmunitcx::Tfmunitcx(const LookupRequest& request, QWidget* parent)
    : QDialog(parent), ui(new Ui::Tfmunitcx), request_(request) {
  ui->setupUi(this);
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  ADOQuery1 = new Query(DM->mainConnect, this);
  editModel_ = new LookupEditModel(ADOQuery1, this);

  ui->suiEdit1->setMaxLength(10);
  // Enter in the skinned edits searches; it does not move on.
  for (QLineEdit* e : {ui->suiEdit1, ui->suiEdit4, ui->suiEdit2}) {
    e->setProperty(kNoEnterAsTab, true);
    e->installEventFilter(this);
  }
  for (QPushButton* b :
       {ui->suiButton1, ui->suiButton4, ui->suiButton2, ui->suiButton5, ui->suiButton7, ui->suiButton6}) {
    b->setAutoDefault(false);
    b->setDefault(false);
  }
  EnterAsTabFilter::Install(this);

  TDBGrid* grid = ui->suiDBGrid1;
  grid->SetDataSet(ADOQuery1);
  connect(grid, &TDBGrid::rowActivated, this, [this](int) { suiButton1Click(); });

  // Between 插入 and 保存 the rows are shown by an editable view of the same dataset.
  QTableView* editGrid = ui->editGrid;
  editGrid->setModel(editModel_);
  editGrid->setSelectionBehavior(QAbstractItemView::SelectItems);
  editGrid->setSelectionMode(QAbstractItemView::SingleSelection);
  editGrid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::SelectedClicked);
  editGrid->installEventFilter(this);
  // Enter in a cell editor hands the text to the cell; it does not move on.
  editGrid->setProperty(kNoEnterAsTab, true);
  connect(editGrid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
    if (index.isValid()) suiButton1Click();
  });
  connect(editGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
    // Handled once the view has settled (posting the row left may reset the model), for the
    // row the view is on by then.
    QMetaObject::invokeMethod(
        this, [this] { EditRowChanged(ui->editGrid->currentIndex().row()); }, Qt::QueuedConnection);
  });
  ui->gridPages->setCurrentWidget(ui->selectPage);

  connect(ui->suiButton1, &QPushButton::clicked, this, [this] { suiButton1Click(); });
  connect(ui->suiButton4, &QPushButton::clicked, this, [this] { suiButton4Click(); });
  connect(ui->suiButton2, &QPushButton::clicked, this, [this] { suiButton2Click(); });
  connect(ui->suiButton5, &QPushButton::clicked, this, [this] { suiButton5Click(); });
  connect(ui->suiButton6, &QPushButton::clicked, this, [this] { suiButton6Click(); });
  connect(ui->suiButton7, &QPushButton::clicked, this, [this] { suiButton7Click(); });
  FormCreate();
}

Tfmunitcx::~Tfmunitcx() { delete ui; }

void Tfmunitcx::FormCreate() {
  bool read = false;
  try {
    QStringList codes, captions;
    ReadVisibleFields(request_.table, &codes, &captions);
    // A table without a shown column would give "select  from ...", which the file engine
    // refuses and the server opens as rows without columns: either way nothing to list.
    if (codes.isEmpty())
      ADOQuery1->Close();
    else
      OpenQueryOn(ADOQuery1, QStringLiteral("select ") + CaptionSelectList(codes, captions) +
                                 QStringLiteral(" from ") + request_.table + request_.sqlTail);
    read = true;
  } catch (const std::exception& e) {
    // A database that cannot be reached, or a select it refuses (an unknown table, a tail it
    // cannot read), is told; the list stays empty.
    ShowDatabaseReadError(QStringLiteral("Tfmunitcx=>FormCreate"), &e,
                          QStringLiteral("列表没有读出，不能选择、插入、保存或删除。"));
  }
  ui->Label1->setText(request_.codeField);
  ui->Label2->setText(request_.nameField);
  ui->Label3->setText(request_.mnemonicField);

  const auto allowed = [this](LookupEdit edit) {
    const std::optional<QString> right = EditRight(request_.table, edit);
    if (!right) return false;
    if (right->isEmpty()) return true;
    try {
      return HasFunctionRight(*right);
    } catch (...) {
      return false;
    }
  };
  // Nothing is written to a table whose rows were never read (nor its rights asked for).
  mayInsert_ = read && allowed(LookupEdit::Insert);
  maySave_ = read && allowed(LookupEdit::Save);
  mayDelete_ = read && allowed(LookupEdit::Delete);
  ui->suiButton5->setEnabled(mayInsert_);
  ui->suiButton6->setEnabled(maySave_);
  ui->suiButton7->setEnabled(mayDelete_);
}

std::optional<QString> Tfmunitcx::EditRight(const QString& table, LookupEdit edit) {
  for (const TableRights& t : kTableRights) {
    if (!SameTable(table, t.table)) continue;
    switch (edit) {
      case LookupEdit::Insert:
        return QString::fromUtf16(t.insert);
      case LookupEdit::Save:
        return QString::fromUtf16(t.save);
      case LookupEdit::Delete:
        return QString::fromUtf16(t.remove);
    }
  }
  return std::nullopt;
}

bool Tfmunitcx::MayEdit(LookupEdit edit) const {
  switch (edit) {
    case LookupEdit::Insert:
      return mayInsert_;
    case LookupEdit::Save:
      return maySave_;
    case LookupEdit::Delete:
      return mayDelete_;
  }
  return false;
}

void Tfmunitcx::Search(QLineEdit* edit, const QString& field) {
  if (field.isEmpty() || !ADOQuery1->Active()) return;
  // A row being edited is not left by a search.
  if (ADOQuery1->State() == DataSetState::Edit || ADOQuery1->State() == DataSetState::Insert) return;
  try {
    LocateOptions options;
    options.caseInsensitive = true;
    (void)ADOQuery1->Locate(field, {QVariant(edit->text().trimmed())}, options);  // not found: the row stays
  } catch (...) {
    // A caption the list does not show: nothing to find.
  }
  if (editing_) SelectCurrentRow();
}

bool Tfmunitcx::eventFilter(QObject* watched, QEvent* event) {
  // Enter on the view (a cell editor takes its own Enter) chooses the row, as in the grid.
  if (watched == ui->editGrid && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      suiButton1Click();
      return true;
    }
  }
  QLineEdit* edit = qobject_cast<QLineEdit*>(watched);
  if (edit && (edit == ui->suiEdit1 || edit == ui->suiEdit4 || edit == ui->suiEdit2)) {
    const QString& field = edit == ui->suiEdit1   ? request_.codeField
                           : edit == ui->suiEdit4 ? request_.nameField
                                                  : request_.mnemonicField;
    switch (event->type()) {
      case QEvent::KeyPress:    // the text before the key (Enter included)
      case QEvent::KeyRelease:  // the text after it
        Search(edit, field);
        break;
      case QEvent::InputMethod:
        // Text composed by an input method arrives without keys: search once it is in.
        edit->event(event);
        Search(edit, field);
        return true;
      default:
        break;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void Tfmunitcx::suiButton1Click() {
  Query* q = ADOQuery1;
  if (!q->Active() || q->IsEmpty()) return;
  const QString& table = request_.table;
  QString result, amount = request_.amount;
  try {
    result = q->FieldByName(request_.nameField).AsString();
    if (SameTable(table, u"DICT_CZJL")) result = q->FieldByName(QStringLiteral("皮重")).AsString();
    if (SameTable(table, u"Dict_CWName")) amount = q->FieldByName(QStringLiteral("金额")).AsString();
    if (SameTable(table, u"Dict_jhgl") &&
        q->FieldByName(QStringLiteral("是否完成")).AsString().trimmed() == QStringLiteral("是")) {
      request_.result.clear();
      MessageDlg(QStringLiteral("所选计划单号已经完成！"), MsgDlgType::Information, MsgButtons::Yes);
      return;
    }
  } catch (...) {
    // A row that cannot be read is no choice; the dialog stays open.
    return;
  }
  request_.result = result;
  request_.amount = amount;
  accept();
}

void Tfmunitcx::suiButton4Click() {
  ui->suiEdit1->clear();
  ui->suiEdit4->clear();
  ui->suiEdit2->clear();
}

void Tfmunitcx::suiButton2Click() { reject(); }

bool Tfmunitcx::CommitRow() {
  Query* q = ADOQuery1;
  if (q->State() != DataSetState::Edit && q->State() != DataSetState::Insert) return true;
  try {
    // A row appended and left empty is dropped rather than stored as an empty entry.
    if (editModel_->Modified())
      q->Post();
    else
      q->Cancel();
  } catch (const std::exception& e) {
    ShowError(e);
    return false;
  }
  editModel_->SetModified(false);
  return true;
}

void Tfmunitcx::SelectCurrentRow() {
  if (!editing_) return;
  const int editRow = editModel_->EditRow();
  const int row = editRow >= 0 ? editRow : ADOQuery1->CurrentRow();
  if (row < 0 || row >= editModel_->rowCount()) return;
  QTableView* grid = ui->editGrid;
  const int column = std::max(0, grid->currentIndex().column());
  if (grid->currentIndex().row() != row) grid->setCurrentIndex(editModel_->index(row, column));
}

void Tfmunitcx::EditRowChanged(int row) {
  if (!editing_ || row < 0) return;
  Query* q = ADOQuery1;
  const int editRow = editModel_->EditRow();
  if (row == editRow) return;
  if (editRow >= 0) {
    // Leaving the row being edited posts it, as leaving a row of a data grid does.
    if (!CommitRow()) {
      SelectCurrentRow();
      return;
    }
  }
  if (row < q->RecordCount()) q->SetRecNo(row + 1);
  if (editRow >= 0) editModel_->Reset();
  SelectCurrentRow();
}

void Tfmunitcx::SetEditing(bool on) {
  editing_ = on;
  editModel_->Reset();
  ui->gridPages->setCurrentWidget(on ? ui->editPage : ui->selectPage);
  SelectCurrentRow();
}

void Tfmunitcx::suiButton5Click() {
  if (!mayInsert_ || !ADOQuery1->Active()) return;
  if (!CommitRow()) return;
  if (!editing_) SetEditing(true);
  try {
    ADOQuery1->Append();
  } catch (const std::exception& e) {
    ShowError(e);
  }
  editModel_->SetModified(false);
  editModel_->Reset();
  SelectCurrentRow();
  ui->editGrid->setFocus();
}

void Tfmunitcx::suiButton6Click() {
  if (!maySave_ || !ADOQuery1->Active()) return;
  // An open cell editor hands its text to the row before the row is posted.
  if (editing_ && ui->editGrid->isAncestorOf(QApplication::focusWidget())) ui->suiButton6->setFocus();
  if (!CommitRow()) return;
  if (editing_) SetEditing(false);
}

void Tfmunitcx::suiButton7Click() {
  Query* q = ADOQuery1;
  if (!mayDelete_ || !q->Active()) return;
  const bool inserting = q->State() == DataSetState::Insert;
  if (!inserting && q->IsEmpty()) return;
  QString code;
  if (auto f = q->FindField(request_.codeField)) code = f->AsString();
  if (MessageDlg(QStringLiteral("您确定要删除\"") + code + QStringLiteral("\"记录吗？"),
                 MsgDlgType::Confirmation, MsgButtons::YesNo) != IDYES)
    return;
  try {
    if (inserting) {
      q->Cancel();
    } else {
      if (q->State() == DataSetState::Edit) q->Cancel();
      q->Delete();
    }
  } catch (const std::exception& e) {
    ShowError(e);
  }
  editModel_->SetModified(false);
  if (editing_) {
    editModel_->Reset();
    SelectCurrentRow();
  }
}

void Tfmunitcx::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  if (QScreen* s = screen()) move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}
