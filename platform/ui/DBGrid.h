#pragma once
// The data grid: a view on a dataset's table model. Its current row and the
// dataset's current row move together; the headings are the field names (the
// captions of a caption select); a click on a heading sorts the rows; a
// multi-row selection (for commands on several rows) is kept apart from the
// current row.
#include <QList>
#include <QTableView>

class DataSource;
class Query;

class TDBGrid : public QTableView {
  Q_OBJECT
 public:
  explicit TDBGrid(QWidget* parent = nullptr);

  void SetDataSource(DataSource* source);
  void SetDataSet(Query* dataSet);
  Query* DataSet() const { return dataSet_; }

  // Rows of the multi-row selection (0-based dataset rows), in ascending order.
  QList<int> SelectedRows() const;
  void SetMultiSelect(bool on);
  bool MultiSelect() const;
  // Sorting by a click on a heading (on by default).
  void SetTitleSort(bool on);

 signals:
  // A double click or Enter on a row (the original grid's OnDblClick / Enter).
  void rowActivated(int row);

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void Bind();
  Query* dataSet_ = nullptr;
  bool titleSort_ = true;
};
