/*
 * Quarter report dialog: builds the form, hands its year, quarter, panel, date and time controls
 * to PeriodReportDialog for ReportPeriod::Quarter, and wires the query button to RunQuery and the
 * close button to close.
 */
#include "records/lj_bbcx_ybcx.h"

#include "ui_lj_bbcx_ybcx.h"

Tfrmbbcx_jbcx::Tfrmbbcx_jbcx(QWidget* parent) : PeriodReportDialog(ReportPeriod::Quarter, parent), ui(new Ui::Tfrmbbcx_jbcx) {
  ui->setupUi(this);
  SetControls({ui->sp_n, ui->sp_y, ui->Panel2, ui->dtpDateFr2, ui->dtpDatestop2, ui->dtptimeFr2, ui->dtptimestop2});
  connect(ui->sp_jsy, &QToolButton::clicked, this, &Tfrmbbcx_jbcx::sp_jsyClick);
  connect(ui->BitBtn1, &QPushButton::clicked, this, &Tfrmbbcx_jbcx::suitempBitBtn1Click);
  connect(ui->BitBtn2, &QPushButton::clicked, this, &Tfrmbbcx_jbcx::suitempBitBtn2Click);
}

Tfrmbbcx_jbcx::~Tfrmbbcx_jbcx() { delete ui; }

void Tfrmbbcx_jbcx::suitempBitBtn1Click() { RunQuery(); }

void Tfrmbbcx_jbcx::suitempBitBtn2Click() { close(); }
