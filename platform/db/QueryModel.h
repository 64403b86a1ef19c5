#pragma once
// The table model a grid shows a dataset through. It reads the dataset's own
// rows (no copy), resets when the dataset reopens, and keeps the grid's current
// row and the dataset's current row in step in both directions.
#include <QAbstractTableModel>
#include <vector>

class Query;

class QueryModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit QueryModel(Query* query);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  // Sorts the dataset's rows by the column (Query::SortBy).
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

  // The dataset's current row (0-based, -1 when empty).
  int CurrentRow() const;
 public slots:
  // A grid moved its current row: move the dataset there.
  void SetCurrentRow(int row);
 signals:
  void currentRowChanged(int row);

 private:
  friend class Query;
  void BeginReset() { beginResetModel(); }
  void EndReset() { endResetModel(); }
  void BeginInsertRow(int row) { beginInsertRows(QModelIndex(), row, row); }
  void EndInsertRow() { endInsertRows(); }
  void BeginRemoveRow(int row) { beginRemoveRows(QModelIndex(), row, row); }
  void EndRemoveRow() { endRemoveRows(); }
  void NotifyRowChanged(int row);
  void BeginLayoutChange();
  // newPosition[old row] is the row's new position; moves the views' persistent indexes.
  void EndLayoutChange(const std::vector<int>& newPosition);
  void NotifyCurrent(int row) { emit currentRowChanged(row); }
  Query* query_;
};
