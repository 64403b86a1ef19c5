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
struct ReportSqlResult;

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
  // shown, nothing written). Writes inside the caller's transaction: a statement the
  // database refuses throws.
  bool GenerateReportSql();
  // OK: generates and saves the definition in one write transaction; says whether it was
  // saved, and why not (the list then shows the definition as before OK).
  void BitBtn1Click();
  void BitBtn2Click();  // Cancel
  // The field box of a code, or nullptr.
  QCheckBox* FieldBox(const QString& code) const;
  // The number (bbbh) of the definition being edited: the list's current row when shown, the
  // number the database gave a new one once saved.
  QString ReportNo() const { return reportNo_; }

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  // The SELECT text, field list and rows the boxes and sort lists give, or why not.
  ReportSqlResult Generated() const;

  DataSource* source_;
  QHash<QString, QCheckBox*> boxes_;  // code -> box
  QString reportNo_;
};

// Adds a field row of a definition (jl_bbgl_zd); a refusal throws DbError.
void AddReportField(const QString& number, const QString& code);
