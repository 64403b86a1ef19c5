#pragma once
// Pickers and delivery orders (Tfmunitjhryyfhdgx, 捡货人员与发货单的关系设置, table
// t_jhry_chd_t, key 序号): which picker picked an order; several rows may name one order. The
// picker is chosen from the employees' names (t_yzxm_t, in employee-number order, equal
// names listed as often as they occur) or typed. The visible 导入 opens the picker-order file
// import. Note: the order number takes at most 10 characters here, fewer than a converted box
// label's 13.
#include "packing/SettingsTableForm.h"

class QComboBox;
class QLineEdit;

class Tfmunitjhryyfhdgx : public SettingsTableForm {
  Q_OBJECT
 public:
  explicit Tfmunitjhryyfhdgx(QWidget* parent = nullptr);

  QLineEdit* suiEdit1;  // 发货单号
  QComboBox* ComboBox1;  // 捡货人员
  QLineEdit* suiEdit3;  // the edit key (序号)

 protected:
  void LoadRow(const QString& key) override;
  void ClearForAdd() override;
  bool Save() override;
  QString DeleteQuestion() const override;
  QString DeleteSql() const override;
  void ClearAfterDelete() override;
  void Import() override;

 private:
  void FillPickers();
};
