#pragma once
// The free-criteria run dialog of a weighing report (查询条件): the query-condition dialog's
// window, toggles and lookups, with the record range at 完成; 确定 puts the conditions into
// the report's stored statement, opens it read-only on DM->ADOQuery_cx and previews the report
// with the time range as its heading.
#include "records/zhacx.h"

class Tfmzhacx_fz : public Tfmzhacx {
  Q_OBJECT
 public:
  explicit Tfmzhacx_fz(QWidget* parent = nullptr);

  // The statement and heading the dialog would run now.
  QString Statement() const;
  QString Heading() const;
  void suitempBitBtn2Click();  // 确定
  void suitempBitBtn1Click();  // 取消
  void BitBtn2Click() override { suitempBitBtn2Click(); }
};
