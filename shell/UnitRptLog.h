#pragma once
// The operation-log viewer: the OperateLog rows of a date range, optionally of
// one operator. A non-modal window the main menu creates anew each time; closing
// only hides it.
#include <QDate>
#include <QDialog>
#include <QString>
#include <optional>

namespace Ui {
class TrptLog;
}
class QStandardItemModel;

class TrptLog : public QDialog {
  Q_OBJECT
 public:
  // Runs FormCreate.
  explicit TrptLog(QWidget* parent = nullptr);
  ~TrptLog() override;

  // Copies the desktop's pictures, sets the range to this month up to today and
  // fills the operator lists (names in cmbOperator, numbers in cmb1).
  void FormCreate();
  // Lists the rows of the range (start date to the end of the end date), of the
  // chosen operator when one is chosen, ordered by time. A failed read is told
  // (ShowDatabaseReadError), as is one of the operator lists when the form is created.
  void btnSearchClick();
  // Hides the window.
  void Button3Click();

  // The condition btnSearchClick runs with; without an operator number it covers all operators.
  static QString SearchCondition(const QDate& start, const QDate& end,
                                 const std::optional<QString>& operatorNo = std::nullopt);
  // The list position of the chosen operator: the selected item when the edit
  // shows its name, else the item whose name is typed exactly; -1 for none.
  int ChosenOperator() const;

  Ui::TrptLog* ui;

 private:
  // Shows the four captioned columns at their widths and hides any other.
  void ApplyColumns();
  QStandardItemModel* emptyGrid_;
};
