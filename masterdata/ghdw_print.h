#pragma once
// The supplier list print: the rows the supplier list holds at that moment (the whole table,
// or what 查找 left), numbered from 1, under "序号" and the supplier captions "编码",
// "供货单位", "助记符", "地址", "联系人", "电话", "Email", "开户行", "帐号", "税号", "备注"; a
// caption the list does not show (hidden with 筛选, captioned otherwise) prints empty. The
// summary "合计数" gives the number of rows printed.
#include "platform/report/Report.h"

class QWidget;

class Tfmghdw_print {
 public:
  Tfmghdw_print();

  Report qrepOther;
  ReportObject* qlblTitle() { return qrepOther.FindObject(QStringLiteral("qlblTitle")); }
  ReportObject* QRLabel6() { return qrepOther.FindObject(QStringLiteral("QRLabel6")); }

  // Prepares the page over DM->qryOpenDs and shows the modal preview.
  void Preview(QWidget* parent);
};

// The title "供货单位明细信息".
void SetSupplierPrintHeader(Tfmghdw_print* form);
