#pragma once
// 拣货工作量分析报表: per picker the locations assigned, the locations goods were check-weighed
// from, the pieces to pick and the pieces that passed, per day (按日统计) or over the period
// (汇总统计), listed from t_lhrybb_t and printed through the day or summary grid template.
#include "packing/StatisticsForm.h"

class Tfmlhgzl : public StatisticsForm {
  Q_OBJECT
 public:
  explicit Tfmlhgzl(QWidget* parent = nullptr);

  QToolButton* ToolButton4;  // 按日统计
  QToolButton* ToolButton6;  // 汇总统计

  // 1 (daily) after creation and after 按日统计, 2 (summary) after 汇总统计: the print
  // template follows the last run, also after 刷新.
  int WorkloadStatMode = 1;

  void ToolButton4Click();  // the daily run
  void ToolButton6Click();  // the summary run

  // The print templates of the two modes, in Report/.
  static QString DailyTemplate() { return QStringLiteral("拣货人员工作量分析日报表.rls"); }
  static QString SummaryTemplate() { return QStringLiteral("拣货人员工作量分析汇总报表.rls"); }

 protected:
  QString CreationWhere() const override;
  QString RefreshWhere() const override { return QString(); }
  void SetColumnWidths() override;
  void Print() override;
  void OnShow() override;
};
