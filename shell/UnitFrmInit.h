#pragma once
// The initialisation window: shown while start-up reads the station parameter
// file and opens the central database (PubInit), with a progress bar.
#include <QDialog>

namespace Ui {
class TfrmInit;
}

class TfrmInit : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmInit(QWidget* parent = nullptr);
  ~TfrmInit() override;

  // Shows the window; its activation runs PubInit to the end before this returns.
  void ShowAndInit();
  // The start-up steps. Afterwards EndRequested() tells whether the program must end. With
  // the central database open, a station number ([ThisSoft] SoftNo) that is no number or
  // names no SoftSystem row is written to the error log; start-up goes on.
  void PubInit();
  bool EndRequested() const { return endRequested_; }

  void FormActivate();
  int Progress() const;
  QString VersionLabel() const;

 protected:
  bool event(QEvent* e) override;

 private:
  void SetProgress(int value);
  Ui::TfrmInit* ui;
  bool initRun_ = false;
  bool endRequested_ = false;
};

extern TfrmInit* frmInit;
