#pragma once
// The year report dialog (type 4).
#include "records/PeriodReport.h"

namespace Ui {
class Tfrmlj_bbcx_nb;
}

class Tfrmlj_bbcx_nb : public PeriodReportDialog {
  Q_OBJECT
 public:
  explicit Tfrmlj_bbcx_nb(QWidget* parent = nullptr);
  ~Tfrmlj_bbcx_nb() override;
  Ui::Tfrmlj_bbcx_nb* ui;
  void suitempBitBtn1Click();  // 查詢
  void suitempBitBtn2Click();  // 關閉
};
