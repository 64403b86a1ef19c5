#pragma once
// The combined-query dialog (组合查询) of the packing forms: criteria rows (relation, field by
// caption, operator, value) edited in memory; 开始查询 saves them as the site's last criteria
// (t_zhcx_t, in one transaction), builds the select from the dialog's own rows and a caption map
// of dict_sz (BuildCombinedQuery), opens it on DM->qryOpenDs, publishes it (RecordQueries(),
// sql and done "1") and closes. 刷新 brings the saved criteria back. Its list is the
// weighing records' (DICT_CZJL, key 流水号, order two blanks, left for the lists that inherit it).
#include <QDialog>
#include <QString>
#include <QVector>

#include "records/CombinedQuery.h"
#include "shell/ListQuery.h"

namespace Ui {
class Tfmzhcx;
}

class Tfmzhcx : public QDialog {
  Q_OBJECT
 public:
  // Runs FormCreate.
  explicit Tfmzhcx(QWidget* parent = nullptr);
  ~Tfmzhcx() override;

  // CriteriaLoaded() "0", the list state, the field captions as the 检索项目 pick list, and the
  // three rows of today's complete records.
  void FormCreate();

  // The grid's rows as they stand.
  QVector<CombinedCriterion> Rows() const;
  // "1" after the hidden 调入条件 (the next 开始查询 runs the loaded criteria without saving
  // them), "0" otherwise.
  QString CriteriaLoaded() const { return criteriaLoaded_; }
  // The dialog's list: the weighing records with their shown columns.
  const ListQuery& List() const { return list_; }
  void AppendRow(const CombinedCriterion& row);

  void ToolButton13Click();  // 刷新: the saved criteria, unsaved changes dropped
  void ToolButton14Click();  // 首项
  void ToolButton15Click();  // 前项
  void ToolButton16Click();  // 后项
  void ToolButton17Click();  // 末项
  void ToolButton4Click();   // 添加条件
  void ToolButton6Click();   // 删除条件
  // 保存条件 (hidden): the save step alone; after a failed read of the fields' columns (told)
  // the saved criteria stay as they are.
  void ToolButton8Click();
  void ToolButton7Click();   // 调入条件 (hidden): the saved criteria, run next without saving
  void ToolButton5Click();   // 开始查询
  void BuildCombinedQuery() { ToolButton5Click(); }
  void ToolButton1Click();   // 退出

  // The grid entered a cell: the date picker over a time or date row's value, the 是/否 list
  // for a completion field.
  void DBGrid1ColEnter();
  // The picker's calendar closed: the picked date into the current row's value (">=" with
  // " 00:00:00", "<=" with " 23:59:59").
  void DateTimePicker1CloseUp();
  // The value pick list of the current row ("是", "否" or none).
  QStringList ValuePickList() const { return valuePicks_; }
  QStringList FieldPickList() const { return fieldPicks_; }

  Ui::Tfmzhcx* ui;

 private:
  // Replaces t_zhcx_t by the grid's rows in one transaction; false (message shown) on failure.
  bool SaveCriteria(const CaptionMap& captions);
  void LoadSavedCriteria();
  bool ReadCaptionMap(CaptionMap* captions);
  void SetCell(int row, int column, const QString& text);
  QString Cell(int row, int column) const;

  QStringList fieldPicks_;
  QStringList valuePicks_;
  QString criteriaLoaded_;
  ListQuery list_;
};
