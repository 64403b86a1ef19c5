#pragma once
// Special products with a weight tolerance of their own (Tfmtscpwcsz, 特殊产品准许单位误差设置):
// listed and loaded through the view t_view_tscpwc_t (with the product's name), written into
// t_dict_tscpwc_t (key 特殊产品编号; 准许误差 a weight "W" or a percentage "P"). Its check box
// shows switch 5001 (the shipment import applies the tolerances) and a click writes it.
// The hidden 导入 would open the special-product import TFmunitinputfilecscp.
#include "packing/SettingsTableForm.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;
class TWNNumberEdit;

class Tfmtscpwcsz : public SettingsTableForm {
  Q_OBJECT
 public:
  explicit Tfmtscpwcsz(QWidget* parent = nullptr);

  QLineEdit* suiEdit1;          // 特殊产品编号
  QLineEdit* suiEdit2;          // 特殊产品名称 (disabled)
  TWNNumberEdit* WNNumberEdit1;  // 准许误差
  QRadioButton* RadioButton1;   // 差异重量绝对值 ("W")
  QRadioButton* RadioButton2;   // 百分比 ("P")
  QCheckBox* CheckBox1;         // switch 5001
  QLineEdit* suiEdit3;          // the edit key

  void CheckBox1Click();

 protected:
  void LoadRow(const QString& key) override;
  void ClearForAdd() override;
  bool Save() override;
  QString NothingLoadedText() const override;
  QString DeleteQuestion() const override;
  QString DeleteSql() const override;
  void ClearAfterDelete() override;
  void Import() override;
  void OnShow() override;
};
