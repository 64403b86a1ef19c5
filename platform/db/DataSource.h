#pragma once
// What binds a grid to a dataset (Delphi's TDataSource): just the dataset.
#include <QObject>

class Query;

class DataSource : public QObject {
  Q_OBJECT
 public:
  explicit DataSource(Query* dataSet = nullptr, QObject* parent = nullptr) : QObject(parent), dataSet_(dataSet) {}
  Query* DataSet() const { return dataSet_; }
  void SetDataSet(Query* q) { dataSet_ = q; }

 private:
  Query* dataSet_;
};
