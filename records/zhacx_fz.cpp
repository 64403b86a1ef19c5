/*
 * Runs a weighing report from the query-condition dialog. The constructor preselects the 完成
 * toggle. Statement merges the running report's stored SQL with the dialog's inputs for the main
 * connection's engine. 确定 then opens it on DM->ADOQuery_cx before RunReportTemplate previews it
 * along with Heading.
 */
#include "records/zhacx_fz.h"

#include <QRadioButton>

#include "platform/db/Connection.h"
#include "platform/ui/MessageBox.h"
#include "records/ReportRun.h"
#include "records/ReportSql.h"
#include "shell/UnitDM.h"
#include "shell/mdPublic.h"
#include "ui_zhacx.h"

Tfmzhacx_fz::Tfmzhacx_fz(QWidget* parent) : Tfmzhacx(parent) {
  setObjectName(QStringLiteral("fmzhacx_fz"));
  setWindowTitle(QStringLiteral("查询条件"));
  ui->spt_wc->setChecked(true);
}

QString Tfmzhacx_fz::Statement() const {
  return ReportRunStatement(RunningReport().sql, Inputs(), DM->mainConnect->Engine());
}

QString Tfmzhacx_fz::Heading() const { return ReportRunHeading(Inputs()); }

void Tfmzhacx_fz::suitempBitBtn2Click() {
  const QString statement = Statement();
  // An empty statement means the report's SQL cannot take the conditions, so the warning ends the
  // run with nothing opened.
  if (statement.isEmpty()) {
    MessageBox(UnfilterableReportText(), QStringLiteral("信息提示"), MsgButtons::Ok, MsgIcon::Warning);
    return;
  }
  // A statement that fails stops the run here, the dialog open: the preview would show a
  // closed dataset.
  if (!OpenReportStatement(DM->ADOQuery_cx, statement)) return;
  RunReportTemplate(this, DM->ADOQuery_cx,
                    {QStringLiteral("磅单元格式档未找到或已被损坏 ！\r是否重新创建?"), QStringLiteral("信息提示"), true,
                     Heading()});
}

void Tfmzhacx_fz::suitempBitBtn1Click() { close(); }
