#pragma once
// The month report dialog (type 2).
#include "records/PeriodReport.h"

namespace Ui {
class Tfmlj_ybcx;
}

class Tfmlj_ybcx : public PeriodReportDialog {
  Q_OBJECT
 public:
  explicit Tfmlj_ybcx(QWidget* parent = nullptr);
  ~Tfmlj_ybcx() override;
  Ui::Tfmlj_ybcx* ui;
  void BitBtn1Click();  // 查詢
  void BitBtn2Click();  // 關閉
};
