#pragma once
// The error-rate form (拣货出错率分析报表): per check-weighing day and picker the wrong pieces
// against the picked pieces (按人员统计, t_lhccbb_t), or per day the orders shipped,
// check-weighed and found wrong (按箱统计, t_lhcc_zxd_t). ErrorRateStatMode keeps the kind of
// the last run: it chooses the table listed (also by 刷新) and the page printed.
#include "packing/StatisticsForm.h"

class Tfmlhccl : public StatisticsForm {
  Q_OBJECT
 public:
  explicit Tfmlhccl(QWidget* parent = nullptr);

  QToolButton* ToolButton4;  // 按人员统计
  QToolButton* ToolButton6;  // 按箱统计

  // 1 (per picker) at creation and after 按人员统计, 2 (per packing list) after 按箱统计.
  int ErrorRateStatMode = 1;

  void ToolButton4Click();  // 按人员统计
  void ToolButton6Click();  // 按箱统计

 protected:
  QString ListTableName() const override;
  QString CreationWhere() const override;
  QString RefreshWhere() const override { return QString(); }
  void SetColumnWidths() override;  // the key (seventh column) hidden
  void Print() override;            // the page of the mode
  void OnShow() override;           // focus to suiEdit1

 private:
  // Switches the list to the mode's table under the current where text, then runs.
  void RunMode(int mode, TallyResult (*run)(Connection*, const TallyRange&));
};
