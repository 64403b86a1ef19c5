#pragma once
// The shipment lines (Tfmfhdxx, 出货信息文件查询修改, table t_pd_packing_check_t, key
// 发货单号). A line is the pair (发货单号, 产品编号): a row click loads it by both and keeps
// the product number it had, so a changed product number updates that line. 删除 removes every
// line of the delivery order. 保存 derives order and box number and the unit weight, looks the
// box model up for 整箱重量 and inserts (a second 保存 inserts again) or updates. The visible
// 导入 opens the shipment file import TFmoutfile.
#include "packing/SettingsTableForm.h"

class QLineEdit;
class TWNNumberEdit;

class Tfmfhdxx : public SettingsTableForm {
  Q_OBJECT
 public:
  explicit Tfmfhdxx(QWidget* parent = nullptr);

  QLineEdit* suiEdit1;          // 发货单号
  QLineEdit* suiEdit2;          // 产品编号
  QLineEdit* suiEdit3;          // 产品数量 (digits)
  QLineEdit* suiEdit4;          // 库位
  TWNNumberEdit* WNNumberEdit1;  // 合计重量
  QLineEdit* suiEdit5;          // 箱子型号
  QLineEdit* suiEdit6;          // 帐号
  QLineEdit* suiEdit7;          // the edit key (发货单号 of the loaded line)
  QLineEdit* suiEdit8;          // the loaded line's stored 产品编号

  static QString QuantityRefusedText() { return QStringLiteral("产品数量必须是大于零的整数，请输入!"); }
  // The consequence a failed read of the box models states.
  static QString BoxModelNotReadText() { return QStringLiteral("箱子型号没有查到，出货信息没有保存。"); }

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
