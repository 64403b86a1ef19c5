#pragma once
// The logged-in operator changes his own name and password, after proving the old password.
#include <QDialog>
#include <QString>

namespace Ui {
class TfrmThisOperator;
}

class TfrmThisOperator : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmThisOperator(QWidget* parent = nullptr);
  ~TfrmThisOperator() override;

  // Shows the logged-in operator's number and name (read once, here).
  void FormCreate();
  // 确认: checks the old password and the new entries, stores the new name and password
  // hash, logs the change and closes.
  void Button1Click();
  // The start of every message of a change that did not happen; the cause follows it.
  static QString NotChangedText();

  Ui::TfrmThisOperator* ui;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};
