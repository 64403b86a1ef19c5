#pragma once
// What a write of a stored weighing record (DICT_CZJL) must find unchanged. A weighing screen
// loads an open record and completes it minutes later; a records browser lists records and
// edits or deletes one of them later. Meanwhile another station or user may have changed the
// same record, and a write made from the old values would store a net computed from weights
// that are no longer the record's, or silently undo the other's change. So every such write
// reads the guarded columns again inside its write transaction, under the row's lock
// (LockSql), compares them with what it loaded, and writes nothing when any of them changed
// or the record is gone: it throws RecordChanged, whose text the operator is shown.
//
// The guarded columns are the weights, the completion flag and the task number: everything
// net, settlement and the plan's done quantity follow from. Comparing them needs no column
// of its own, so databases made before keep working as they are.
#include <QHash>
#include <QString>
#include <QStringList>

#include "platform/db/DbError.h"
#include "shell/PlanLedger.h"

class Connection;
class Query;

namespace RecordGuard {

// mz, pz, jz, bzwzl, nkl, jszl, sfwc, rwh.
const QStringList& Columns();

// "记录已被其他磅房或用户修改，请刷新后重试。"
QString ChangedText();

// The stored record no longer holds what the writer loaded, or is gone. A DataSetError, so
// that a form that shows dataset errors shows its text.
class RecordChanged : public DataSetError {
 public:
  RecordChanged() : DataSetError(ChangedText()) {}
};

// The select of one record's guarded columns (and lsh, bdh) by a condition on DICT_CZJL,
// locking its row on PostgreSQL; run it inside a write transaction.
QString LockSql(Connection* connection, const QString& where);

// What the stored row (a row of LockSql, or any select naming the columns) credits its plan.
PlanLedger::RecordCredit Credit(Query* stored);

// The values of the guarded columns as a writer loaded them. A column it did not load (a
// list that does not show it) is not compared: the write does not rest on it.
class Loaded {
 public:
  // From the current row of a select whose fields are named by their columns (select *).
  static Loaded FromColumns(Query* query);
  // From a row (0-based) of a dataset whose fields stand for base columns under other names
  // (a caption select): each field by the column behind it. The row's values as fetched,
  // not a pending edit.
  static Loaded FromRow(Query* query, int row);

  bool Empty() const { return values_.isEmpty(); }
  // Whether the stored row (current row of a LockSql select) still holds every loaded value:
  // numbers by value, texts trimmed (a null as an empty text).
  bool Matches(Query* stored) const;
  // Throws RecordChanged unless the select found the row and it Matches.
  void Check(Query* stored) const;

 private:
  struct Value {
    bool null = true;
    QString text;
  };
  QHash<QString, Value> values_;  // lower-case column -> value
};

}  // namespace RecordGuard
