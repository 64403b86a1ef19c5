/*
 * Exposes a Query as a flat Qt table, reading counts, cell text, alignment and headers from the
 * query on every call, so the model holds nothing but the query pointer. A grid's row moves and
 * sort requests reach the query only after range checks. A row reordering is bracketed by
 * BeginLayoutChange before the rows move and EndLayoutChange after, which carries each row's new
 * position.
 */
#include "platform/db/QueryModel.h"

#include "platform/db/Query.h"

// The query is also the model's QObject parent, so Qt deletes the model together with the query.
QueryModel::QueryModel(Query* query) : QAbstractTableModel(query), query_(query) {}

int QueryModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : query_->RecordCount();
}

int QueryModel::columnCount(const QModelIndex& parent) const {
  // A closed query reports no columns, so views show no header for it.
  return parent.isValid() || !query_->Active() ? 0 : query_->FieldCount();
}

QVariant QueryModel::data(const QModelIndex& index, int role) const {
  // Indexes past the current record or field count get an empty value instead of reaching the
  // query.
  if (!index.isValid() || index.row() >= query_->RecordCount() || index.column() >= query_->FieldCount())
    return QVariant();
  const FieldKind kind = query_->FieldKindAt(index.column());
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      // Blob bytes are never shown as text: a null blob shows empty and any other shows the
      // placeholder.
      if (kind == FieldKind::Blob) return query_->CellIsNull(index.row(), index.column()) ? QString() : QStringLiteral("(BLOB)");
      return query_->CellText(index.row(), index.column());
    case Qt::TextAlignmentRole:
      if (kind == FieldKind::Integer || kind == FieldKind::Float)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
      return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    default:
      return QVariant();
  }
}

QVariant QueryModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return QVariant();
  if (orientation == Qt::Horizontal)
    return section >= 0 && section < query_->FieldCount() ? QVariant(query_->FieldNames().at(section)) : QVariant();
  // Vertical headers count from 1, so row index 0 is labelled 1.
  return section + 1;
}

int QueryModel::CurrentRow() const { return query_->Active() ? query_->CurrentRow() : -1; }

void QueryModel::SetCurrentRow(int row) {
  if (!query_->Active() || row < 0 || row >= query_->RecordCount() || row == query_->CurrentRow()) return;
  // SetRecNo counts from 1, so model row 4 becomes record 5.
  query_->SetRecNo(row + 1);
}

void QueryModel::NotifyRowChanged(int row) {
  if (row < 0) return;
  emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void QueryModel::sort(int column, Qt::SortOrder order) {
  if (!query_->Active() || column < 0 || column >= query_->FieldCount()) return;
  query_->SortBy(column, order == Qt::AscendingOrder);
}

void QueryModel::BeginLayoutChange() {
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
}

void QueryModel::EndLayoutChange(const std::vector<int>& newPosition) {
  // Each persistent index keeps its column and moves to newPosition[old row]: with {2, 0, 1}, an
  // index on row 0 goes to row 2, and a row past the vector's end becomes invalid.
  const QModelIndexList from = persistentIndexList();
  QModelIndexList to;
  to.reserve(from.size());
  for (const QModelIndex& i : from) {
    const bool inRange = i.row() >= 0 && i.row() < static_cast<int>(newPosition.size());
    to << (inRange ? index(newPosition[i.row()], i.column()) : QModelIndex());
  }
  changePersistentIndexList(from, to);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
