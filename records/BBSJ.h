#pragma once
// The report definition editor (报表定义): which record fields a report lists, detail or
// totals, and its one or two sort fields. Its data-aware controls work on the report manager's
// current row of DM->ADODataSet_BBGL (a pending insert included); OK generates the SELECT text
// and field list, rewrites the definition's field and sort rows and saves the row.
#include <QDialog>
#include <QHash>
#include <QString>

class DataSource;
class QCheckBox;

namespace Ui {
class TF_BBSJ;
}

class TF_BBSJ : public QDialog {
  Q_OBJECT
 public:
  explicit TF_BBSJ(QWidget* parent = nullptr);
  ~TF_BBSJ() override;

  Ui::TF_BBSJ* ui;

  // Sort lists and the boxes' captions and visibility from the caption dictionary.
  void FormCreate();
  void FormShow();
  // Ticks the stored fields and selects the stored sort positions of a definition.
  void LoadReportDefinition(const QString& number);
  // Generates the SELECT text and the field and sort rows; false when refused (the message
  // shown, nothing written). A statement that fails throws its DbError (logged).
  bool GenerateReportSql();
  void BitBtn1Click();  // OK
  void BitBtn2Click();  // Cancel
  // The field box of a code, or nullptr.
  QCheckBox* FieldBox(const QString& code) const;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  DataSource* source_;
  QHash<QString, QCheckBox*> boxes_;  // code -> box
};

// Adds a field row of a definition (jl_bbgl_zd); a failure is logged and thrown (DbError).
void AddReportField(const QString& number, const QString& code);
