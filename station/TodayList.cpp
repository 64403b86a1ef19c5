/*
 * Keeps today's weighing list in DM->qryOpenDs. Each method sets the table, order and a where
 * clause on today's date, then rebuilds the query with captions. Open first reads the list's order
 * and visible columns.
 */
#include "station/TodayList.h"

#include "platform/db/Quote.h"
#include "platform/ui/ModalHost.h"
#include "shell/UnitDM.h"
#include "shell/mdPublic.h"
#include "shell/unitbrush.h"
#include "station/StationReads.h"

using namespace mdPublic;

namespace czyw {

void TodayList::Open() {
  list_.keyField = QStringLiteral("lsh");
  NameRecordsTable();
  InheritListOrder(&list_);
  LoadVisibleFields(list_.table, &list_);
  ShowToday();
}

void TodayList::ShowToday() {
  SetListOrder(&list_, QStringLiteral("  DESC"));
  list_.where = TodayWhere();
  BuildCaptionSelectWhere(&list_, DM->qryOpenDs);
}

void TodayList::Show(Filter filter) {
  // The table is named again because another list of the screen may have named its own.
  NameRecordsTable();
  list_.keyField = QStringLiteral("lsh");
  SetListOrder(&list_, QStringLiteral("  deSC"), QString());
  const QString today = QuotedStr(Today());
  // For example, FirstOnly gives " where sfwc='否'  and czrq=" plus today's date quoted; All
  // filters on the date alone.
  list_.where = filter == Filter::FirstOnly      ? QStringLiteral(" where sfwc='否'  and czrq=") + today
                : filter == Filter::CompleteOnly ? QStringLiteral(" where sfwc='是'  and  czrq=") + today
                                                 : QStringLiteral(" where  czrq=") + today;
  BuildCaptionSelectWhere(&list_, DM->qryOpenDs);
}

void TodayList::ChooseColumns(QWidget* parent) {
  SetListOrder(&list_, QStringLiteral("  DESC"));
  list_.where = TodayWhere();
  {
    // The block ends the chooser's lifetime before the where clause is checked and the query
    // rebuilt.
    Tfmbrush chooser(&list_, parent);
    ShowModal(&chooser);
  }
  // The chooser leaves the list without rows when its choice was applied.
  if (list_.where != TodayWhere()) {
    // The chooser changed the filter, so today's filter is restored and the query rebuilt under
    // the new columns.
    list_.where = TodayWhere();
    BuildCaptionSelectWhere(&list_, DM->qryOpenDs);
  }
}

}  // namespace czyw
