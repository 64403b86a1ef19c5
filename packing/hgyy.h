#pragma once
// The reason lists of the packing check: pass reasons (Tfmhgyy, 合格原因设置, t_hgyy_t) and
// fail reasons (Tfmbhgyy, 不合格原因设置, t_bhgyy_t), each a code (编码, the key) and a reason
// of at most 10 characters. Nothing else in the system reads them.
#include "packing/SettingsTableForm.h"

class QLineEdit;

class ReasonForm : public SettingsTableForm {
  Q_OBJECT
 public:
  QLineEdit* suiEdit1;  // 编码
  QLineEdit* suiEdit2;  // the reason
  QLineEdit* suiEdit3;  // the edit key

 protected:
  ReasonForm(QWidget* parent, const QString& objectName, const QString& caption, const QString& table,
             const QString& reasonColumn, const QString& reasonLabel);
  void LoadRow(const QString& key) override;
  void ClearForAdd() override;
  bool Save() override;
  QString DeleteQuestion() const override;
  QString DeleteSql() const override;
  void ClearAfterDelete() override;
  void OnShow() override;

 private:
  QString table_, reasonColumn_;
};

class Tfmhgyy : public ReasonForm {
  Q_OBJECT
 public:
  explicit Tfmhgyy(QWidget* parent = nullptr);
};
