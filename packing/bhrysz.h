#pragma once
// Storage locations and their pickers over a period (Tfmbhrysz, 库位与拣货人员设置, table
// t_agein_emp_t, identity key 序号). The list shows the assignments that begin on or after
// the start date and end on or before the end date (the list's where, compared as text); it
// opens on today. The visible 导出 opens the picker-location import
// TFmunitinputfile.
#include "packing/SettingsTableForm.h"

class QDateEdit;
class QLineEdit;

class Tfmbhrysz : public SettingsTableForm {
  Q_OBJECT
 public:
  explicit Tfmbhrysz(QWidget* parent = nullptr);

  QLineEdit* suiEdit1;             // 库号 (库位)
  QLineEdit* suiEdit2;             // 拣货人编号
  QLineEdit* suiEdit4;             // 拣货人姓名
  QDateEdit* DateTimePicker1;      // 起始时间
  QDateEdit* DateTimePicker2;      // 截止时间
  QLineEdit* suiEdit3;             // the edit key (序号)

  // "where 起始时间>='<start>' and 结束时间<='<end>'" from the two dates.
  QString PeriodFilter() const;

 protected:
  void ListTable() override;
  void LoadRow(const QString& key) override;
  void ClearForAdd() override;
  bool Save() override;
  QString DeleteQuestion() const override;
  QString DeleteSql() const override;
  void ClearAfterDelete() override;
  void Import() override;
  void OnShow() override;
  bool eventFilter(QObject* watched, QEvent* event) override;
};
