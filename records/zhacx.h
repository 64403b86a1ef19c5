#pragma once
// The query-condition dialog (查询条件): time ranges, ticket numbers and fourteen criterion
// rows on the weighing records. 确定 opens the select on DM->qryOpenDs (the caller's grid shows
// it), stores it in RecordQueries() (sql, done "1"); 取消 and the close box change nothing.
// The text itself is built by BuildConditionQuery (records/ConditionQuery.h) from Inputs().
#include <QDialog>
#include <QString>

#include "records/ConditionQuery.h"

namespace Ui {
class Tfmzhacx;
}
class QAbstractButton;
class QWidget;

class Tfmzhacx : public QDialog {
  Q_OBJECT
 public:
  // Runs FormCreate. The opener gives its list (table and shown columns, from which 确定
  // builds the select) in the property kListQueryProperty.
  explicit Tfmzhacx(QWidget* parent = nullptr);
  ~Tfmzhacx() override;

  // Today's date into the four date pickers, the lists, and each criterion row's caption and
  // visibility from dict_sz (the ticket-number row keeps its own).
  void FormCreate();
  // Fills the thirteen combo boxes from their dictionaries; a list that cannot be read stays
  // short (SelectInfo logs it) and the next one is filled.
  void FillCriteriaCombos();

  // What the controls hold, for the condition builder.
  ConditionInputs Inputs() const;

  // Time pickers of ranges 1 and 2: a lower-bound toggle switches its pickers against the
  // ticket-number edits.
  void SpeedButton30Click();
  void SpeedButton31Click();
  void SpeedButton33Click();
  void SpeedButton34Click();
  // Ticket-number edits: switching one on switches all eight pickers off, and back.
  void sp_qzdhClick();
  void sp_zzdhClick();
  // A criterion row (by field code): switches its input on (window colour) or off (silver,
  // its text kept); flips its joiner between 且 and 或; picks a value through the lookup dialog.
  void RowToggleClick(const QString& field);
  void JoinerClick(const QString& field);
  void LookupClick(const QString& field);

  // 确定: builds the select, opens it on DM->qryOpenDs, publishes it and closes. A statement
  // the database refuses is shown (the database's message) and keeps the dialog open and
  // RecordQueries() as it was.
  virtual void BitBtn2Click();
  // 取消.
  void BitBtn1Click();

  // The input, toggle, joiner and lookup button of a row (nullptr for a missing lookup).
  QWidget* RowInput(const QString& field) const;
  QAbstractButton* RowToggle(const QString& field) const;
  QAbstractButton* RowJoiner(const QString& field) const;
  QAbstractButton* RowLookup(const QString& field) const;

  Ui::Tfmzhacx* ui;

 private:
  void SwitchRangePickers(QWidget* date, QWidget* time);
  void SwitchTicketEdit(QWidget* edit);
};
