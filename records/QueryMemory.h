#pragma once
// What the record queries remember for the whole run: the select a query dialog last opened
// and how the record browsers' grid was last edited. A browser deletes a row and reopens the
// query a dialog ran before it was opened (whichever form opened that dialog), and 修改 in one
// browser lets Enter recalculate in the other: this state outlives every form, so it has one
// home here rather than in any of them.
#include <QString>

struct RecordQueryMemory {
  // The select a query dialog last opened on DM->qryOpenDs.
  QString sql;
  // "1" after a query dialog ran sql, "2" after a browser's plain refresh.
  QString done;
  // "1" after 修改 (Enter recalculates weights), "2" after 删除.
  QString gridEditing;
};

// The run's one memory.
RecordQueryMemory& RecordQueries();
