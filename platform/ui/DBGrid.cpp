#include "platform/ui/DBGrid.h"

#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QSet>
#include <QStyledItemDelegate>
#include <algorithm>

#include "platform/db/DataSource.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/QueryModel.h"
#include "platform/ui/MessageBox.h"

namespace {

// The dataset's model as the grid shows it: the same rows and columns, with the
// grid's own titles over the fields it names. One per grid, so two grids on one
// dataset can title it differently.
class HeadingModel : public QIdentityProxyModel {
 public:
  HeadingModel(const QHash<QString, QString>* titles, TDBGrid* grid)
      : QIdentityProxyModel(grid), titles_(titles), grid_(grid) {}

  // While the dataset edits a row, that row shows the edit buffer.
  QVariant data(const QModelIndex& index, int role) const override {
    Query* q = grid_->DataSet();
    if (grid_->Editable() && q && index.isValid() && (role == Qt::DisplayRole || role == Qt::EditRole) &&
        q->State() == DataSetState::Edit && index.row() == q->CurrentRow())
      return q->Fields(index.column()).AsString();
    return QIdentityProxyModel::data(index, role);
  }

  Qt::ItemFlags flags(const QModelIndex& index) const override {
    Qt::ItemFlags f = QIdentityProxyModel::flags(index);
    Query* q = grid_->DataSet();
    if (grid_->Editable() && q && index.isValid() && !q->BaseColumn(index.column()).isEmpty() &&
        !grid_->ColumnReadOnly(index.column()))
      f |= Qt::ItemIsEditable;
    return f;
  }

  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    Query* q = grid_->DataSet();
    if (!grid_->Editable() || !q || !index.isValid() || role != Qt::EditRole) return false;
    if (grid_->ColumnReadOnly(index.column())) return false;
    try {
      if (index.row() != q->CurrentRow()) q->SetRecNo(index.row() + 1);
      const QString text = value.toString();
      if (q->State() != DataSetState::Edit && text == q->Fields(index.column()).AsString()) return true;
      if (grid_->GetCellCheck() && !grid_->GetCellCheck()(index.column(), text)) return false;
      q->Edit();
      q->Fields(index.column()).SetAsString(text);
      emit dataChanged(index.siblingAtColumn(0), index.siblingAtColumn(columnCount() - 1));
      return true;
    } catch (const std::exception& e) {
      ShowErrorMessage(ErrorBoxText(e));
      return false;
    }
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    const QVariant value = QIdentityProxyModel::headerData(section, orientation, role);
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return value;
    const auto it = titles_->constFind(value.toString().toLower());
    return it != titles_->constEnd() && !it->isEmpty() ? QVariant(*it) : value;
  }

 private:
  const QHash<QString, QString>* titles_;
  TDBGrid* grid_;
};

// The grid's item delegate: the default one, except while FitColumn measures a column. Then
// the view hands every cell the same option, so a cell's size follows from its roles alone,
// and a cell of plain text (no font, check box, picture or size of its own) whose text and
// alignment came before in the column takes the size measured then. A column of a thousand
// rows holds a few dozen texts: laying out every one of them was a third of a large
// browser's open.
class FittingDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // Remembers sizes while it lives; only one at a time.
  class Fit {
   public:
    explicit Fit(QAbstractItemDelegate* delegate) : d_(dynamic_cast<FittingDelegate*>(delegate)) {
      if (d_) d_->fitting_ = true;
    }
    ~Fit() {
      if (!d_) return;
      d_->fitting_ = false;
      d_->sizes_.clear();
    }
    Fit(const Fit&) = delete;
    Fit& operator=(const Fit&) = delete;

   private:
    FittingDelegate* d_;
  };

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (!fitting_) return QStyledItemDelegate::sizeHint(option, index);
    QModelRoleData roles[] = {QModelRoleData(Qt::SizeHintRole), QModelRoleData(Qt::FontRole),
                              QModelRoleData(Qt::CheckStateRole), QModelRoleData(Qt::DecorationRole),
                              QModelRoleData(Qt::TextAlignmentRole), QModelRoleData(Qt::DisplayRole)};
    index.multiData(roles);
    const QVariant& display = roles[5].data();
    bool plain = display.typeId() == QMetaType::QString;
    for (int i = 0; i < 4 && plain; ++i) plain = !roles[i].data().isValid();
    if (!plain) return QStyledItemDelegate::sizeHint(option, index);
    const QVariant& alignment = roles[4].data();
    const Key key{display.toString(), alignment.isValid() ? alignment.toInt() : -1, int(option.features),
                  option.rect.size()};
    const auto known = sizes_.constFind(key);
    if (known != sizes_.constEnd()) return *known;
    const QSize size = QStyledItemDelegate::sizeHint(option, index);
    sizes_.insert(key, size);
    return size;
  }

 private:
  struct Key {
    QString text;  // a null text and an empty one are kept apart
    int alignment;
    int features;  // and what the option says, though the view gives every cell the same
    QSize rect;
    bool operator==(const Key& o) const {
      return alignment == o.alignment && features == o.features && rect == o.rect &&
             text.isNull() == o.text.isNull() && text == o.text;
    }
  };
  friend size_t qHash(const Key& k, size_t seed = 0) { return qHashMulti(seed, k.text, k.alignment, k.features); }
  bool fitting_ = false;
  mutable QHash<Key, QSize> sizes_;
};

}  // namespace

TDBGrid::TDBGrid(QWidget* parent) : QTableView(parent) {
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  headings_ = new HeadingModel(&titles_, this);
  setModel(headings_);
  setItemDelegate(new FittingDelegate(this));
  horizontalHeader()->setSectionsClickable(true);
  connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &TDBGrid::HeadingClicked);
  connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current, const QModelIndex&) { ViewRowChanged(current); });
  connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
    if (index.isValid()) emit rowActivated(index.row());
  });
  // After the view and its headings have taken in a reopened dataset (they connected first).
  connect(headings_, &QAbstractItemModel::modelReset, this, [this] {
    sortSection_ = -1;
    horizontalHeader()->setSortIndicatorShown(false);
    ApplyColumns();
    if (DataModel()) FollowDataSet(DataModel()->CurrentRow());
  });
}

void TDBGrid::SetDataSource(DataSource* source) { SetDataSet(source ? source->DataSet() : nullptr); }

void TDBGrid::SetDataSet(Query* dataSet) {
  if (dataSet == dataSet_ && dataSet) return;
  Unbind();
  readOnly_.clear();
  dataSet_ = dataSet;
  // Resets the headings model, which applies the columns and follows the new dataset's row.
  headings_->setSourceModel(dataSet ? dataSet->Model() : nullptr);
  Bind();
  if (DataModel()) FollowDataSet(DataModel()->CurrentRow());
}

QueryModel* TDBGrid::DataModel() const { return dataSet_ ? dataSet_->Model() : nullptr; }

void TDBGrid::Bind() {
  if (!dataSet_) return;
  bindings_ << connect(dataSet_->Model(), &QueryModel::currentRowChanged, this, &TDBGrid::FollowDataSet);
  bindings_ << connect(dataSet_, &Query::afterOpen, this, [this] { readOnly_.clear(); });
  bindings_ << connect(dataSet_, &QObject::destroyed, this, [this] {
    bindings_.clear();
    dataSet_ = nullptr;
  });
}

void TDBGrid::Unbind() {
  for (const QMetaObject::Connection& c : bindings_) disconnect(c);
  bindings_.clear();
}

void TDBGrid::SetColumns(const QList<Column>& columns) {
  columns_ = columns;
  titles_.clear();
  for (const Column& c : columns_)
    if (!c.title.isEmpty()) titles_.insert(c.fieldName.toLower(), c.title);
  ApplyColumns();
  const int n = headings_->columnCount();
  if (n > 0) emit headings_->headerDataChanged(Qt::Horizontal, 0, n - 1);
}

void TDBGrid::ApplyColumns() {
  QHeaderView* header = horizontalHeader();
  const int n = headings_->columnCount();
  if (columns_.isEmpty()) {
    for (int logical = 0; logical < n; ++logical) {
      header->moveSection(header->visualIndex(logical), logical);
      setColumnHidden(logical, false);
      FitColumn(this, logical, 0);
    }
    return;
  }
  const QStringList names = dataSet_ && dataSet_->Active() ? dataSet_->FieldNames() : QStringList();
  QList<bool> shown(n, false);
  int visual = 0;
  for (const Column& c : columns_) {
    int logical = -1;
    for (int i = 0; i < names.size() && i < n && logical < 0; ++i)
      if (names[i].compare(c.fieldName, Qt::CaseInsensitive) == 0) logical = i;
    if (logical < 0 || shown[logical]) continue;
    shown[logical] = true;
    header->moveSection(header->visualIndex(logical), visual++);
    FitColumn(this, logical, c.width);
  }
  for (int logical = 0; logical < n; ++logical) setColumnHidden(logical, !shown[logical]);
}

void FitColumn(QTableView* view, int logical, int minimum) {
  QHeaderView* header = view->horizontalHeader();
  if (logical < 0 || logical >= header->count()) return;
  // A text cut short ("2026-12-13 …") hides what the column is for; the designed width
  // stays the least, so short texts keep the layout the form was drawn with.
  const int designed = minimum > 0 ? minimum : header->defaultSectionSize();
  // The table view's own measure of the cells (public through the base class).
  const FittingDelegate::Fit fit(view->itemDelegate());
  const int cells = static_cast<const QAbstractItemView*>(view)->sizeHintForColumn(logical);
  view->setColumnWidth(logical, std::max({designed, cells, header->sectionSizeHint(logical)}));
}

int TDBGrid::FirstShownColumn() const {
  const QHeaderView* header = horizontalHeader();
  for (int visual = 0; visual < header->count(); ++visual) {
    const int logical = header->logicalIndex(visual);
    if (!isColumnHidden(logical)) return logical;
  }
  return -1;
}

// The dataset moved (or reopened): the grid's current row follows. A multi-row
// selection is left as it is; without one the current row is the selected row.
void TDBGrid::FollowDataSet(int row) {
  QItemSelectionModel* selection = selectionModel();
  if (!selection) return;
  following_ = true;
  if (row < 0 || row >= headings_->rowCount()) {
    selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    if (!MultiSelect()) selection->clearSelection();
  } else {
    const QModelIndex here = currentIndex();
    int column = here.isValid() && !isColumnHidden(here.column()) ? here.column() : FirstShownColumn();
    if (column < 0) column = 0;
    const QModelIndex target = headings_->index(row, column);
    if (target.isValid()) {
      selection->setCurrentIndex(
          target, MultiSelect() ? QItemSelectionModel::NoUpdate
                                : QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
      scrollTo(target);
    }
  }
  following_ = false;
}

// The user moved the grid's current row: the dataset follows. When it cannot (an
// edit of the row it leaves fails to post) the error is shown and the grid goes
// back to the dataset's row.
void TDBGrid::ViewRowChanged(const QModelIndex& current) {
  if (following_ || !dataSet_ || !current.isValid()) return;
  try {
    DataModel()->SetCurrentRow(current.row());
  } catch (const std::exception& e) {
    ShowMessage(ErrorBoxText(e));
    emit rowLeaveRefused();
  }
  if (dataSet_->Active() && dataSet_->CurrentRow() != current.row())
    QMetaObject::invokeMethod(
        this,
        [this] {
          if (DataModel()) FollowDataSet(DataModel()->CurrentRow());
        },
        Qt::QueuedConnection);
}

QList<int> TDBGrid::SelectedRows() const {
  if (!MultiSelect() || !selectionModel()) return {};
  QSet<int> rows;
  for (const QItemSelectionRange& range : selectionModel()->selection())
    for (int row = range.top(); row <= range.bottom(); ++row) rows.insert(row);
  QList<int> sorted(rows.begin(), rows.end());
  std::sort(sorted.begin(), sorted.end());
  return sorted;
}

void TDBGrid::SetMultiSelect(bool on) {
  if (on == MultiSelect()) return;
  setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
  if (selectionModel()) selectionModel()->clearSelection();
  if (!on && DataModel()) FollowDataSet(DataModel()->CurrentRow());
}

bool TDBGrid::MultiSelect() const { return selectionMode() == QAbstractItemView::ExtendedSelection; }

void TDBGrid::SetTitleSort(bool on) { titleSort_ = on; }

void TDBGrid::HeadingClicked(int section) {
  if (!titleSort_) return;
  SortByColumn(section, section == sortSection_ ? !sortAscending_ : true);
}

void TDBGrid::SortByColumn(int column, bool ascending) {
  if (!dataSet_ || !dataSet_->Active() || column < 0 || column >= dataSet_->FieldCount()) return;
  try {
    dataSet_->SortBy(column, ascending);
  } catch (const std::exception& e) {
    ShowMessage(ErrorBoxText(e));
    return;
  }
  sortSection_ = column;
  sortAscending_ = ascending;
  horizontalHeader()->setSortIndicatorShown(true);
  horizontalHeader()->setSortIndicator(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void TDBGrid::SetColumnReadOnly(const QString& fieldName, bool readOnly) {
  if (readOnly)
    readOnly_.insert(fieldName.toLower());
  else
    readOnly_.remove(fieldName.toLower());
}

bool TDBGrid::ColumnReadOnly(int column) const {
  if (readOnly_.isEmpty() || !dataSet_ || !dataSet_->Active() || column < 0 || column >= dataSet_->FieldCount())
    return false;
  return readOnly_.contains(dataSet_->FieldNames().at(column).toLower());
}

void TDBGrid::SetEditable(bool on) {
  editable_ = on;
  setSelectionBehavior(on ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
  setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked
                     : QAbstractItemView::NoEditTriggers);
}

bool TDBGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  const bool opened = QTableView::edit(index, trigger, event);
  // Enter in the editor is the grid's: the editor's text reaches the field before it acts.
  if (opened)
    if (QWidget* editor = indexWidget(index)) editor->installEventFilter(this);
  return opened;
}

bool TDBGrid::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    auto* editor = qobject_cast<QWidget*>(watched);
    if (editor && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && indexWidget(currentIndex()) == editor) {
      commitData(editor);
      closeEditor(editor, QAbstractItemDelegate::NoHint);
      setFocus();
      if (currentIndex().isValid()) {
        emit enterPressed(currentIndex().row());
        emit rowActivated(currentIndex().row());
      }
      return true;
    }
  }
  return QTableView::eventFilter(watched, event);
}

void TDBGrid::keyPressEvent(QKeyEvent* e) {
  if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && currentIndex().isValid()) {
    emit enterPressed(currentIndex().row());
    emit rowActivated(currentIndex().row());
    e->accept();
    return;
  }
  QTableView::keyPressEvent(e);
}
