#pragma once
// Turnover-box scanning (Tfmunitsweep, 周转箱扫描, table t_boxsweep_t, key 序号) and box
// re-check scanning (Tfmunitboxcheck, 复检扫描, table t_boxcheck_t, key 序号). Both open with
// an empty list (where " where 1=2"); 刷新 lists every row; 保存 and 删除 list every row.
// Scanners are keyboard wedges: a label arrives as text and Enter.
//
// Scanning: a turnover number, Enter, a standard-box label, Enter: the label goes through
// BoxLabelRule (refused: said, kept in the edit); accepted, the pair is saved and the edits
// emptied for the next pair, whatever the save did. A turnover box whose current binding
// (标志 '0') exists is re-bound: that row changes, and no operation-log row is written. The
// panel shows the table's row count ("合计:N  条"), read again at every list change.
//
// Re-check: a box label, Enter (labels longer than 25 characters go through BoxLabelRule),
// a product code, Enter: one row per scanned product, quantity as the disabled 数量 edit shows.
#include "packing/SettingsTableForm.h"

class QLabel;
class QLineEdit;

class Tfmunitsweep : public SettingsTableForm {
  Q_OBJECT
 public:
  explicit Tfmunitsweep(QWidget* parent = nullptr);
  ~Tfmunitsweep() override;

  QLineEdit* suiEdit1;  // 周转箱箱号
  QLineEdit* suiEdit2;  // 标准箱箱号
  QLineEdit* suiEdit3;  // the edit key (序号)
  QLabel* CountLabel;   // 合计:N  条

  void suiEdit2KeyEnter();  // the standard-box label's Enter
  void Refresh();           // 刷新: every binding, newest first
  void ShowCount();

 protected:
  void LoadRow(const QString& key) override;
  void ClearForAdd() override;
  bool Save() override;
  QString DeleteQuestion() const override;
  QString DeleteSql() const override;
  void ClearAfterDelete() override;
  void OnShow() override;
  bool FindByCombinedQuery() const override { return true; }
};

class Tfmunitboxcheck : public SettingsTableForm {
  Q_OBJECT
 public:
  explicit Tfmunitboxcheck(QWidget* parent = nullptr);

  QLineEdit* suiEdit1;  // 箱号
  QLineEdit* suiEdit2;  // 产品编码
  QLineEdit* suiEdit4;  // 数量 (disabled, "1")
  QLineEdit* suiEdit3;  // the edit key (序号)

  void suiEdit1KeyEnter();  // the box label's Enter
  void suiEdit2KeyEnter();  // the product code's Enter
  void Refresh();           // 刷新: every row

 protected:
  void LoadRow(const QString& key) override;
  void ClearForAdd() override;
  bool Save() override;
  QString DeleteQuestion() const override;
  QString DeleteSql() const override;
  void ClearAfterDelete() override;
  void OnShow() override;
  bool FindByCombinedQuery() const override { return true; }
};
