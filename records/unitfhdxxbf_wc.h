#pragma once
// The completed-record browser 已完成稱重記錄查詢 (the hidden B4): the twin of 称重记录查询 without
// pictures and without the operation log on delete, editing under right 105 or 106 (106 alone
// leaves gross, tare and net read-only), record navigation, and the move of finished weighings
// from the staging table dict_czjl_first into DICT_CZJL.
#include "records/RecordBrowser.h"

namespace Ui {
class Tfmunitfhdxxbf_wc;
}

class Tfmunitfhdxxbf_wc : public RecordBrowser {
  Q_OBJECT
 public:
  explicit Tfmunitfhdxxbf_wc(QWidget* parent = nullptr);
  ~Tfmunitfhdxxbf_wc() override;

  // 提取已完成的記錄: in one write transaction, the finished staging rows (sfwc '是') read first
  // and locked, copied into DICT_CZJL in their lsh order, their nets credited to their plans
  // through the plan ledger, and deleted, exactly those. Any failure (a ticket number already
  // stored included) rolls all of it back, keeps the rows and names the database's message.
  // The message comes 200 ms after the transaction has ended, as a queued step: the form
  // stays disabled until then. The grid is not reopened.
  void ToolButton3Click();
  void ExtractCompletedRecords() { ToolButton3Click(); }
  // 首項, 前項, 後項, 末項.
  void ToolButton14Click();
  void ToolButton15Click();
  void ToolButton16Click();
  void ToolButton17Click();

  Ui::Tfmunitfhdxxbf_wc* ui;

 protected:
  bool ModifyAllowed() const override;
  QStringList ReadOnlyCaptions() const override;
  QStringList WeightCaptions() const override;
  bool LogsDeletions() const override { return false; }

 private:
  bool extracting_ = false;
};

// The columns the move copies, in the order of the copy.
QString CompletedRecordColumns();
