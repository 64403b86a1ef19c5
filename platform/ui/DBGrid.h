#pragma once
// The data grid: a view on a dataset's table model. Its current row and the
// dataset's current row move together; the headings are the field names (the
// captions of a caption select); a click on a heading sorts the rows; a
// multi-row selection (for commands on several rows) is kept apart from the
// current row.
//
// Keys: Enter (Return or keypad Enter) on a row emits rowActivated; the grid takes
// it itself, so Enter-as-Tab never moves the focus out of a grid (it leaves table
// views alone on Enter) and a dialog's default button does not fire. Tab stays with
// Enter-as-Tab, which moves the focus out of the grid on a form that installs it.
#include <QHash>
#include <QSet>
#include <functional>
#include <QList>
#include <QString>
#include <QTableView>

class DataSource;
class Query;
class QueryModel;
class QIdentityProxyModel;

// Sets the width of a model column of a table view to what its heading and its cells need,
// at least minimum (0: the header's default section size), so that no text is cut short.
// The cells looked at are those the header's resize precision takes in (1000 rows).
void FitColumn(QTableView* view, int logical, int minimum);

class TDBGrid : public QTableView {
  Q_OBJECT
 public:
  // A column of a grid that shows chosen fields, in the order given.
  struct Column {
    QString fieldName;  // the dataset's field (case-insensitive)
    QString title;      // the heading; empty: the field name
    int width = 0;      // pixels; 0: the grid's default
  };

  explicit TDBGrid(QWidget* parent = nullptr);
  using QTableView::edit;  // opening an editor on a cell stays public

  void SetDataSource(DataSource* source);
  void SetDataSet(Query* dataSet);
  Query* DataSet() const { return dataSet_; }
  // The dataset's own model (model() is the grid's heading layer over it).
  QueryModel* DataModel() const;

  // Shows only these fields, in this order, under these titles; every other field of
  // the dataset is hidden. An empty list shows every field under its name. Applied
  // again whenever the dataset reopens, and then every shown column is as wide as its
  // heading and its text need (FitColumn), never narrower than its designed width.
  void SetColumns(const QList<Column>& columns);
  QList<Column> Columns() const { return columns_; }

  // Rows of the multi-row selection (0-based dataset rows), in ascending order;
  // empty while MultiSelect is off.
  QList<int> SelectedRows() const;
  void SetMultiSelect(bool on);
  bool MultiSelect() const;
  // Sorting by a click on a heading (on by default). A second click on the same
  // heading reverses the order; reopening the dataset forgets it.
  void SetTitleSort(bool on);
  // Sorts as a click on the heading of the model column would (also when title sort is off).
  void SortByColumn(int column, bool ascending);
  // In place editing (off by default): a typed, double-clicked or F2 cell opens an editor on
  // a field that has a base column; what the editor takes is set on the dataset's row in edit
  // mode (Edit, never Post: moving to another row posts, as the dataset does). Enter in an
  // editor hands its text to the field first, then acts as Enter on the grid.
  void SetEditable(bool on);
  bool Editable() const { return editable_; }
  // A column (by field name, case-insensitive) that in-place editing leaves alone, as it does
  // a field without a base column. The marks hold until the dataset opens again.
  void SetColumnReadOnly(const QString& fieldName, bool readOnly = true);
  bool ColumnReadOnly(int column) const;
  // A check of a typed text before it is set on the field (column is the model column): false
  // keeps the field as it was; the check tells the user why. None by default.
  using CellCheck = std::function<bool(int column, const QString& text)>;
  void SetCellCheck(CellCheck check) { cellCheck_ = std::move(check); }
  const CellCheck& GetCellCheck() const { return cellCheck_; }

 signals:
  // A double click or Enter on a row: the forms take it as choosing the row.
  void rowActivated(int row);
  // Enter on a row (emitted just before rowActivated).
  void enterPressed(int row);
  // Leaving a row failed because its edit could not be posted; the error has been shown and
  // the edit is still pending on the dataset.
  void rowLeaveRefused();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Bind();
  void Unbind();
  void ApplyColumns();
  void FollowDataSet(int row);
  void ViewRowChanged(const QModelIndex& current);
  void HeadingClicked(int section);
  int FirstShownColumn() const;

  Query* dataSet_ = nullptr;
  QIdentityProxyModel* headings_ = nullptr;
  QList<Column> columns_;
  QHash<QString, QString> titles_;  // lower-case field name -> title
  bool titleSort_ = true;
  bool editable_ = false;
  QSet<QString> readOnly_;  // lower-case field names
  CellCheck cellCheck_;
  bool following_ = false;  // the grid is moving to the dataset's row
  int sortSection_ = -1;
  bool sortAscending_ = true;
  QList<QMetaObject::Connection> bindings_;
};
