/*
 * Month report dialog: builds the form, hands its controls to PeriodReportDialog for
 * ReportPeriod::Month, and connects the query button to RunQuery and the close button to close.
 */
#include "records/lj_ybcx.h"

#include "ui_lj_ybcx.h"

Tfmlj_ybcx::Tfmlj_ybcx(QWidget* parent) : PeriodReportDialog(ReportPeriod::Month, parent), ui(new Ui::Tfmlj_ybcx) {
  ui->setupUi(this);
  SetControls({ui->sp_n, ui->sp_y, ui->Panel2, ui->dtpDateFr2, ui->dtpDatestop2, ui->dtptimeFr2, ui->dtptimestop2});
  connect(ui->sp_jsy, &QToolButton::clicked, this, &Tfmlj_ybcx::sp_jsyClick);
  connect(ui->BitBtn1, &QPushButton::clicked, this, &Tfmlj_ybcx::BitBtn1Click);
  connect(ui->BitBtn2, &QPushButton::clicked, this, &Tfmlj_ybcx::BitBtn2Click);
}

Tfmlj_ybcx::~Tfmlj_ybcx() { delete ui; }

void Tfmlj_ybcx::BitBtn1Click() { RunQuery(); }

void Tfmlj_ybcx::BitBtn2Click() { close(); }
