#pragma once
// The quarter report dialog (type 3).
#include "records/PeriodReport.h"

namespace Ui {
class Tfrmbbcx_jbcx;
}

class Tfrmbbcx_jbcx : public PeriodReportDialog {
  Q_OBJECT
 public:
  explicit Tfrmbbcx_jbcx(QWidget* parent = nullptr);
  ~Tfrmbbcx_jbcx() override;
  Ui::Tfrmbbcx_jbcx* ui;
  void suitempBitBtn1Click();  // 查詢
  void suitempBitBtn2Click();  // 關閉
};
