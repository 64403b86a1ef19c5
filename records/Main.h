#pragma once
// The report manager (报表设计): the report types as a tree, the report definitions of the
// chosen type as a list, and the commands that add, delete, edit, lay out and run them. The main
// window opens it in design mode (kReportModeProperty "1") or query mode ("2": run, help and
// close only).
// Its report, RMReport1, and the report dataset RMDBDataSet1 are what the run dialogs fill,
// through F_Main, while the manager is open.
#include <QDialog>

#include "records/ReportRun.h"

class DataSource;
class QAction;
class QMenu;
class QMenuBar;
class Report;

namespace Ui {
class TF_Main;
}

class TF_Main : public QDialog {
  Q_OBJECT
 public:
  explicit TF_Main(QWidget* parent = nullptr);
  ~TF_Main() override;

  Ui::TF_Main* ui;
  Report* RMReport1;
  DataSource* RMDBDataSet1;  // the query that feeds RMReport1
  DataSource* DataSource1;   // DM->ADODataSet_BBGL: the list and the editor's controls
  QMenuBar* MainMenu1;
  QMenu* PopupMenu1;
  // Main menu "文  件(&A)" and "幫  助(&C) ".
  QAction *N4, *N2, *N6, *N14, *N7, *N8, *N9;
  // The grid's popup menu.
  QAction *N1231, *N1232, *N21, *N15, *N1233;

  void FormShow();
  // The connection check of every activation.
  void FormActivate();
  void TreeView1Click();
  void ToolButton5Click();   // add
  void ToolButton12Click();  // delete
  void ToolButton6Click();   // choose fields
  void ToolButton4Click();   // design layout
  void ToolButton3Click();   // run (also the grid's double click)
  void ToolButton2Click();   // help
  void ToolButton1Click();   // close
  void PopupMenu1Popup();

  // The definition the last run command published for its run dialog (ToolButton3Click).
  const ReportDefinition& Running() const { return running_; }
  void SetRunning(const ReportDefinition& report) { running_ = report; }

 protected:
  void showEvent(QShowEvent* e) override;
  bool event(QEvent* e) override;

 private:
  bool QueryMode() const;
  bool activating_ = false;
  ReportDefinition running_;
};

extern TF_Main* F_Main;
