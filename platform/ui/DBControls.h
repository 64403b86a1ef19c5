#pragma once
// Data-aware edit and memo (Delphi's TDBEdit and TDBMemo): a control bound through a
// DataSource to one field of the dataset's current record. It shows that field (the pending
// values of a record being edited or inserted included) and follows the dataset as it moves,
// opens, closes and changes; what the user types is set on the field, putting the dataset
// into edit state first when it is browsing (AutoEdit). Nothing is posted by the control.
// An empty text sets a number field to null. A read-only control only shows.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QString>
#include <functional>

class DataSource;
class Query;

// What both controls share: the binding and the read and write of the field.
class FieldLink : public QObject {
  Q_OBJECT
 public:
  FieldLink(QWidget* control, std::function<QString()> get, std::function<void(const QString&)> set);
  void SetDataSource(DataSource* source);
  void SetDataField(const QString& field);
  QString DataField() const { return field_; }
  // Reads the field into the control (empty without an open dataset or the field).
  void Load();
  // Sets the field to the text; throws the dataset's errors (closed dataset, a field that
  // cannot be written, a text a number field cannot take).
  void Store(const QString& text);
  bool Loading() const { return loading_; }

 private:
  void Rebind();
  QWidget* control_;
  std::function<QString()> get_;
  std::function<void(const QString&)> set_;
  QPointer<DataSource> source_;
  QPointer<Query> query_;
  QString field_;
  bool loading_ = false;
  bool storing_ = false;
  QList<QMetaObject::Connection> connections_;
};

class TDBEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit TDBEdit(QWidget* parent = nullptr);
  void SetDataSource(DataSource* source) { link_.SetDataSource(source); }
  void SetDataField(const QString& field) { link_.SetDataField(field); }
  QString DataField() const { return link_.DataField(); }
  // Sets the text as if typed: the field follows (the report manager writes the type number
  // of a new definition this way).
  void SetFieldText(const QString& text);

 private:
  FieldLink link_;
};

class TDBMemo : public QPlainTextEdit {
  Q_OBJECT
 public:
  explicit TDBMemo(QWidget* parent = nullptr);
  void SetDataSource(DataSource* source) { link_.SetDataSource(source); }
  void SetDataField(const QString& field) { link_.SetDataField(field); }
  QString DataField() const { return link_.DataField(); }
  void SetFieldText(const QString& text);

 private:
  FieldLink link_;
};
