#pragma once
// Turnover boxes (Tfmunitboxreturn, 加载周转箱文件, table t_boxreturn_t, key 周转箱编号): each
// box with its own weight, and the display of the turnover-box switch 5004 (showing only
// displays it). A stored box keeps its number: 保存 of a clicked row changes only the weight.
// The visible 导入 opens the turnover-box file import.
#include "packing/SettingsTableForm.h"

class QCheckBox;
class QLineEdit;
class TWNNumberEdit;

class Tfmunitboxreturn : public SettingsTableForm {
  Q_OBJECT
 public:
  explicit Tfmunitboxreturn(QWidget* parent = nullptr);

  QLineEdit* suiEdit1;           // 周转箱编号
  TWNNumberEdit* WNNumberEdit1;  // 周转箱重量
  QCheckBox* CheckBox1;          // 启用 / 暂停
  QLineEdit* suiEdit3;           // the edit key

 protected:
  void LoadRow(const QString& key) override;
  void ClearForAdd() override;
  bool Save() override;
  QString DeleteQuestion() const override;
  QString DeleteSql() const override;
  void ClearAfterDelete() override;
  void Import() override;
  void OnShow() override;
};
