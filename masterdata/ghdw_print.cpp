/*
 * Builds the supplier list's report template and shows it over the rows DM->qryOpenDs holds.
 */
#include "masterdata/ghdw_print.h"

#include "shell/UnitDM.h"
#include "shell/ssjc_print.h"

// Twelve captions are paired with twelve widths, and the widths add up to exactly 190.
Tfmghdw_print::Tfmghdw_print() {
  // Twelve columns on an A4 portrait page (190 mm between the margins).
  qrepOther.Template() = MakeListPrintTemplate(
      {QStringLiteral("序号"), QStringLiteral("编码"), QStringLiteral("供货单位"), QStringLiteral("助记符"),
       QStringLiteral("地址"), QStringLiteral("联系人"), QStringLiteral("电话"), QStringLiteral("Email"),
       QStringLiteral("开户行"), QStringLiteral("帐号"), QStringLiteral("税号"), QStringLiteral("备注")},
      {10, 14, 24, 14, 22, 14, 16, 18, 16, 16, 14, 12});
}

void Tfmghdw_print::Preview(QWidget* parent) {
  qrepOther.SetDataSet(DM->qryOpenDs);
  qrepOther.PrepareReport();
  qrepOther.ShowReport(parent);
}

void SetSupplierPrintHeader(Tfmghdw_print* form) {
  // The title is set only when the template holds an object named qlblTitle; otherwise the header
  // is left unchanged.
  if (ReportObject* title = form->qlblTitle()) title->text = QStringLiteral("供货单位明细信息");
}
