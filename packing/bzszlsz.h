#pragma once
// Box models with the weight of the empty box (Tfmbzszlsz, 出货标准箱重量设置, table
// t_standard_set_t, key 空箱型号; 整箱重量增加 may be empty and then shows "0"). The disabled
// check box shows switch 5002 (the shipment import adds the box weight); nothing here writes it.
#include "packing/SettingsTableForm.h"

class QCheckBox;
class QLineEdit;
class TWNNumberEdit;

class Tfmbzszlsz : public SettingsTableForm {
  Q_OBJECT
 public:
  explicit Tfmbzszlsz(QWidget* parent = nullptr);

  QLineEdit* suiEdit1;           // 空箱型号
  TWNNumberEdit* WNNumberEdit1;  // 重量
  TWNNumberEdit* WNNumberEdit2;  // 整箱重量增加
  QCheckBox* CheckBox1;          // switch 5002, disabled
  QLineEdit* suiEdit3;           // the edit key

 protected:
  void LoadRow(const QString& key) override;
  void ClearForAdd() override;
  bool Save() override;
  QString DeleteQuestion() const override;
  QString DeleteSql() const override;
  void ClearAfterDelete() override;
  void OnShow() override;
};
