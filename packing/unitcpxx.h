#pragma once
// The products (Tfmunitcpxx, 产品信息文件查询修改, table t_base_pd_t, key 产品编号). A row
// click locks the product number (only 添加 unlocks it); 查找 opens the combined query; the
// visible 导入 opens the product import TFmoutfile_product.
#include "packing/SettingsTableForm.h"

class QLineEdit;

class Tfmunitcpxx : public SettingsTableForm {
  Q_OBJECT
 public:
  explicit Tfmunitcpxx(QWidget* parent = nullptr);

  QLineEdit* suiEdit1;  // 产品编号
  QLineEdit* suiEdit2;  // 产品名称
  QLineEdit* suiEdit4;  // 条形码
  QLineEdit* suiEdit5;  // 属性
  QLineEdit* suiEdit3;  // the edit key

 protected:
  void OnRowClick() override;
  void LoadRow(const QString& key) override;
  void ClearForAdd() override;
  bool Save() override;
  QString DeleteQuestion() const override;
  QString DeleteSql() const override;
  void ClearAfterDelete() override;
  void Import() override;
  void OnShow() override;
  bool FindByCombinedQuery() const override { return true; }
};
