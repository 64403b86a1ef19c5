#pragma once
// The check-weighing list (称重情况分析): the rows of t_weght_list_t of a date range, with the
// numbers of passed and failed boxes of the date pickers' range beside the caption "其中：",
// read again whenever the list's data or current row changes.
#include "packing/StatisticsForm.h"

class QLabel;

class Tfmlhccmxcx : public StatisticsForm {
  Q_OBJECT
 public:
  explicit Tfmlhccmxcx(QWidget* parent = nullptr);
  ~Tfmlhccmxcx() override;

  QToolButton* ToolButton4;  // 开始查询
  QLabel* CountCaption;      // "其中："
  QLabel* CountLabel;        // "合格数" + n + " ,不合格数:" + m

  void ToolButton4Click();  // 开始查询: as 刷新
  // The counts of the date pickers' range into CountLabel (the list's data or row changed).
  void DataSource1DataChange();

 protected:
  QString CreationWhere() const override { return QStringLiteral("where 1=2"); }
  QString RefreshWhere() const override;
  void SetColumnWidths() override;  // third and fourth columns 80
  void Print() override;
};
