#pragma once
// What the three period report dialogs (month, quarter, year) share: a year and a month or
// quarter, or a span of the second weighing time, put into the report's stored statement
// and previewed through the report manager.
#include <QDialog>

#include "records/ReportSql.h"

class QDateEdit;
class QSpinBox;
class QTimeEdit;
class QWidget;

class PeriodReportDialog : public QDialog {
  Q_OBJECT
 public:
  struct Controls {
    QSpinBox* sp_n;
    QSpinBox* sp_y;  // null in the year dialog
    QWidget* Panel2;
    QDateEdit *dtpDateFr2, *dtpDatestop2;
    QTimeEdit *dtptimeFr2, *dtptimestop2;
  };

  // The statement the dialog would run now.
  QString Statement() const;
  // Today's year (and month) into the period controls.
  void FormShow();
  // Shows or hides the span panel and puts today's date into both span dates.
  void sp_jsyClick();
  // Empties the scratch table, opens the statement and previews the report.
  void RunQuery();
  bool SpanMode() const;

 protected:
  PeriodReportDialog(ReportPeriod period, QWidget* parent);
  void SetControls(const Controls& controls);
  void showEvent(QShowEvent* e) override;

 private:
  ReportPeriod period_;
  Controls c_{};
};
