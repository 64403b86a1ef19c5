#pragma once
// Today's list on the weighing screen: the weighing records of today under the captions of
// the field dictionary, newest first, in the data module's list query (DM->qryOpenDs).
#include "shell/ListQuery.h"

class QWidget;

namespace czyw {

class TodayList {
 public:
  ListQuery& Query() { return list_; }
  // The list as the screen opens it: its columns read, today's records shown (a database
  // that cannot be read throws).
  void Open();
  // Today's records again, newest first (after a save or a delete).
  void ShowToday();
  // The filters 全部, 一次 (first weighing only) and 二次 (complete only).
  enum class Filter { All, FirstOnly, CompleteOnly };
  void Show(Filter filter);
  // The column chooser over the list; today's records come back under the new columns when
  // a choice was applied.
  void ChooseColumns(QWidget* parent);
  // The list names the weighing records' table again (another list of the screen may have
  // named its own).
  void NameRecordsTable() { list_.table = QStringLiteral("DICT_CZJL"); }

 private:
  ListQuery list_;
};

}  // namespace czyw
