#pragma once
// What the two weighing-record browsers share (称重记录查询 and 已完成稱重記錄查詢): a grid of the
// weighing records under their dict_sz captions over DM->qryOpenDs, the query dialog that the
// timer opens once, 刷新, sorting by a heading, the column chooser, editing in the grid with
// the weights recalculated on Enter, deleting the selected records within the operator's
// rights, export, the grid report and the ticket of the current record.
//
// Each browser has its own .ui and names; it hands its controls to the base (Controls) and
// says what differs through the virtual members.
#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "platform/db/Query.h"
#include "shell/ListQuery.h"
#include "shell/PlanLedger.h"
#include "shell/RecordGuard.h"

class QAbstractButton;
class QAction;
class QLabel;
class QTimer;
class Report;
class TDBGrid;

class RecordBrowser : public QDialog {
  Q_OBJECT
 public:
  explicit RecordBrowser(QWidget* parent = nullptr);
  ~RecordBrowser() override;

  // The list state of the weighing records, the shown columns and an empty grid (where 1=2);
  // BrowserState() "1". The timer starts.
  void FormCreate();
  // Shows 修改/保存 and 删除 by the operator's rights.
  virtual void FormShow();
  // One tick of Timer1 (1000 ms, never stopped): the first tick after creation opens the query
  // dialog, later ones do nothing.
  void Timer1Timer();
  // "1" from the form's creation to its timer's first tick, "2" after.
  QString BrowserState() const { return browserState_; }
  // The grid's list: the weighing records under their shown columns, with its where and order.
  ListQuery& List() { return list_; }

  // 查找: the query-condition dialog, modal; its 确定 fills the grid.
  void FindClick();
  // 刷新: every record, newest first; RecordQueries().done "2".
  void RefreshClick();
  // 筛选: the column chooser of DICT_CZJL; its 确定 shows the new columns without rows.
  void ChooseColumnsClick();
  // 排序: how to sort.
  void SortHintClick();
  // A click on a heading: ascending, then descending on the same heading, then ascending again.
  void TitleClick(int column);
  // 导出.
  void ExportClick();

  // 修改: without a selected row a warning; otherwise cell editing on the current record,
  // RecordQueries().gridEditing "1", and the columns ReadOnlyCaptions() names read-only.
  void ModifyClick();
  // 保存: posts the current record and leaves cell editing. Nothing on an empty grid.
  void SaveClick();
  // Enter in the grid: while RecordQueries().gridEditing is "1" and the operator holds the modify right, the
  // typed cell is posted with net and settlement weight recalculated, in one write. Any other
  // post (保存, leaving the row) recalculates too when it changes a weight or a deduction. A
  // typed number is checked by the rule of its kind (NumberRules); a weight that does not fit
  // it or a net below 0 is refused with a message and nothing of the edit is stored.
  void RecalcEditedWeights();
  // 删除: deletes the selected records (right 107 any, 108 incomplete ones), reopens the grid
  // and tells whether every one was deleted.
  //
  // Every write of a record here (a post, whoever starts it, and a delete) first finds the
  // record as the list showed it, under its lock (RecordGuard); a record another station or
  // user changed meanwhile is not written, and the operator is told to refresh. The plan
  // follows what the record credits as stored (PlanLedger).
  void DeleteSelectedRecords();

  // 按屏幕显示格式打印 (N1) and its design (N2): the grid report of the list.
  void N1Click();
  void N2Click();
  // 预览及打印当前所选记录磅单 (N5): the ticket of the current record.
  void N5Click();

  TDBGrid* Grid() const { return controls_.grid; }
  QTimer* Timer1() const { return timer1_; }
  QString LastSortField() const { return lastSortField_; }

 protected:
  struct Controls {
    TDBGrid* grid = nullptr;
    QAbstractButton* find = nullptr;
    QAbstractButton* refresh = nullptr;
    QAbstractButton* chooser = nullptr;
    QAbstractButton* sortHint = nullptr;
    QAbstractButton* exportButton = nullptr;
    QAbstractButton* deleteButton = nullptr;
    QAbstractButton* modify = nullptr;
    QAbstractButton* save = nullptr;
    QAction* n1 = nullptr;
    QAction* n2 = nullptr;
    QAction* n5 = nullptr;
    QLabel* count = nullptr;  // how many records the list holds: "共N条记录"
  };
  // Connects the controls to the commands; then FormCreate.
  void Setup(const Controls& controls);

  // Whether the operator may edit here (shows 修改/保存 and lets Enter recalculate).
  virtual bool ModifyAllowed() const;
  // The captions of the columns 修改 makes read-only.
  virtual QStringList ReadOnlyCaptions() const;
  // The captions of gross, tare, net, packaging, deduction and settlement weight.
  virtual QStringList WeightCaptions() const;
  // Whether a deletion is written to the operation log.
  virtual bool LogsDeletions() const { return true; }

  void showEvent(QShowEvent* event) override;
  // Escape leaves a cell edit, and never closes the browser: it has no cancel button.
  void keyPressEvent(QKeyEvent* event) override;

  // The dict_sz caption of each DICT_CZJL column code (LookupCaptions, three at a time).
  static QStringList CaptionsOf(const QStringList& codes);

 private:
  QString browserState_;
  ListQuery list_;  // the weighing records under their shown columns
  bool CheckCell(int column, const QString& text);
  // Reads the weight captions and the dict_sz settings of the recalculation; false when they
  // cannot be read (said).
  bool ReadRecalcSettings();
  bool LoadGridReport(Report& report);
  // Posts the record being edited, with the recalculation of Enter when asked; false when
  // refused (said).
  bool PostCurrent(bool recalculate);
  // The checks and follow-ups of every post on the list (Query::UpdateHooks).
  void InstallUpdateHooks();
  void BeforeRecordUpdate();
  void AfterRecordUpdate();
  enum class Removal { Deleted, Changed, Refused };
  // Deletes one record by its lsh, with its pictures and its plan credit
  // (DeleteWeighingRecord), when it still holds what the list showed (and, without anyRecord,
  // is incomplete); a refusal other than a change is logged, its cause for the screen into
  // cause.
  Removal DeleteRecord(qint64 lsh, const RecordGuard::Loaded& loaded, bool anyRecord, QString* cause);

  Controls controls_;
  QTimer* timer1_ = nullptr;
  QString lastSortField_;
  QList<QPair<QString, QString>> numberColumns_;  // DICT_CZJL's number columns: caption, code

  QPointer<Query> hookedQuery_;  // DM->qryOpenDs, whose hooks this browser set
  Query::UpdateHooks previousHooks_;
  // The post under way: recalculated (Enter), with the weight captions and the dict_sz
  // settings read before it; the record it writes, what it credited before, and the weights
  // the list does not show, written after the row.
  bool recalculate_ = false;
  QStringList recalcCaptions_;
  // The weight decimals (0404) a typed weight may have, read with the captions.
  int weightDecimals_ = 2;
  struct Shown {
    bool packaging = false, deduction = false, settlement = false;
  } shown_;
  struct Update {
    bool active = false;
    qint64 lsh = 0;
    PlanLedger::RecordCredit before;
    QList<QPair<QString, double>> unshown;
  } update_;
};

// The number columns of DICT_CZJL (dict_sz lb "n"), caption and code, for the cell check.
QList<QPair<QString, QString>> NumberColumns();
