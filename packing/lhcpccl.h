#pragma once
// 产品出错机率分析: per product the wrong pieces found in the period against the pieces shipped
// in the boxes that had them, with the product's locations and their pickers (开始统计),
// listed from t_lhcpccl_t and printed through a grid template.
#include "packing/StatisticsForm.h"

class Tfmlhcpccl : public StatisticsForm {
  Q_OBJECT
 public:
  explicit Tfmlhcpccl(QWidget* parent = nullptr);

  QToolButton* ToolButton4;  // 开始统计

  void ToolButton4Click();  // the product run

  static QString PrintTemplate() { return QStringLiteral("产品出错机率分析报表.rls"); }

 protected:
  QString CreationWhere() const override { return QStringLiteral("where 1=2"); }
  QString RefreshWhere() const override { return QStringLiteral("where 1=1"); }
  void SetColumnWidths() override;
  void Print() override;
};
