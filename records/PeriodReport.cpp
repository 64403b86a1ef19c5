/*
 * Runs a period report. When the dialog is shown, the year (and, for the month period, the month)
 * default to today. A hidden span panel can replace them with a from and to date and time.
 * Statement splices one of these conditions into the running report's stored SQL. RunQuery empties
 * the scratch table, opens that statement on DM->adqreport and previews it through the report
 * template.
 */
#include "records/PeriodReport.h"

#include <QDateEdit>
#include <QShowEvent>
#include <QSpinBox>
#include <QTimeEdit>
#include <chrono>

#include "platform/db/Connection.h"
#include "platform/shell/Clock.h"
#include "platform/ui/MessageBox.h"
#include "records/ReportRun.h"
#include "shell/UnitDM.h"
#include "shell/mdPublic.h"

PeriodReportDialog::PeriodReportDialog(ReportPeriod period, QWidget* parent) : QDialog(parent), period_(period) {}

void PeriodReportDialog::SetControls(const Controls& controls) {
  c_ = controls;
  // The dialog starts in period mode; SpanMode is true only while this panel is shown.
  c_.Panel2->setVisible(false);
}

void PeriodReportDialog::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Only a show that the program asks for fills in the defaults, so a show from the window system
  // keeps what the operator set.
  if (!e->spontaneous()) FormShow();
}

void PeriodReportDialog::FormShow() {
  const QDate today = Today();
  c_.sp_n->setValue(today.year());
  if (period_ == ReportPeriod::Month) c_.sp_y->setValue(today.month());
}

bool PeriodReportDialog::SpanMode() const { return !c_.Panel2->isHidden(); }

void PeriodReportDialog::sp_jsyClick() {
  c_.dtpDateFr2->setDate(Today());
  c_.dtpDatestop2->setDate(Today());
  c_.Panel2->setVisible(c_.Panel2->isHidden());
}

QString PeriodReportDialog::Statement() const {
  const SplicedReport s = SpliceReportWhere(RunningReport().sql, DM->mainConnect->Engine());
  const ConditionBound from{c_.dtpDateFr2->date(), c_.dtptimeFr2->time()};
  const ConditionBound to{c_.dtpDatestop2->date(), c_.dtptimestop2->time()};
  // sp_y is null in the year dialog, so the year dialog's part is 0.
  const int year = c_.sp_n->value(), part = c_.sp_y ? c_.sp_y->value() : 0;
  return PeriodStatement(s, [&](bool hasWhere) {
    return SpanMode() ? PeriodSpanCondition(period_, hasWhere, from, to) : PeriodCondition(period_, hasWhere, year, part);
  });
}

void PeriodReportDialog::RunQuery() {
  // The report's time counts from the click, the scratch table's delete included.
  const auto clicked = std::chrono::steady_clock::now();
  Query* scratch = DM->ADOQuery_cx;
  try {
    scratch->Close();
    scratch->SetSQL(QStringLiteral("delete from dict_czjl_cx "));
    scratch->ExecSQL();
  } catch (const std::exception&) {
    // The scratch table is no longer part of the schema; nothing reads it, so a failed
    // delete loses nothing.
  }
  const QString statement = Statement();
  // An empty statement is not run; the operator is warned instead.
  if (statement.isEmpty()) {
    MessageBox(UnfilterableReportText(), QStringLiteral("資訊提示"), MsgButtons::Ok, MsgIcon::Warning);
    return;
  }
  // A statement that fails stops here: the preview would show a closed dataset.
  if (!OpenReportStatement(DM->adqreport, statement, clicked)) return;
  RunReportTemplate(this, DM->adqreport,
                    {QStringLiteral("磅單格式檔未找到或已被損壞 ！\r是否重新創建?"), QStringLiteral("資訊提示"), false, QString()});
}
