/*
 * Year report dialog: builds the form, hands its controls to PeriodReportDialog for
 * ReportPeriod::Year, and wires the query button to RunQuery and the close button to close.
 */
#include "records/lj_bbcx_nb.h"

#include "ui_lj_bbcx_nb.h"

Tfrmlj_bbcx_nb::Tfrmlj_bbcx_nb(QWidget* parent) : PeriodReportDialog(ReportPeriod::Year, parent), ui(new Ui::Tfrmlj_bbcx_nb) {
  ui->setupUi(this);
  // Unlike the quarter and month dialogs, nullptr fills the second slot, where they pass sp_y.
  SetControls({ui->sp_n, nullptr, ui->Panel2, ui->dtpDateFr2, ui->dtpDatestop2, ui->dtptimeFr2, ui->dtptimestop2});
  connect(ui->sp_jsy, &QToolButton::clicked, this, &Tfrmlj_bbcx_nb::sp_jsyClick);
  connect(ui->BitBtn1, &QPushButton::clicked, this, &Tfrmlj_bbcx_nb::suitempBitBtn1Click);
  connect(ui->BitBtn2, &QPushButton::clicked, this, &Tfrmlj_bbcx_nb::suitempBitBtn2Click);
}

Tfrmlj_bbcx_nb::~Tfrmlj_bbcx_nb() { delete ui; }

void Tfrmlj_bbcx_nb::suitempBitBtn1Click() { RunQuery(); }

void Tfrmlj_bbcx_nb::suitempBitBtn2Click() { close(); }
