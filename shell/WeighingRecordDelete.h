#pragma once
// Deleting a weighing record: the one routine behind the weighing screen's 删除 and the
// records browsers' 删除. A record goes together with its picture row (dict_czjl_tp) and
// takes back what it credited its plan (PlanLedger), in one write transaction, and only as
// the caller loaded it (RecordGuard): a record another station or user changed meanwhile is
// left alone. It shows nothing and logs nothing; the result says what happened, and the
// caller tells the operator and writes the logs.
#include <QString>
#include <optional>

#include "platform/db/DbError.h"
#include "shell/RecordGuard.h"

class Connection;

// Which records the operator may delete: any one (right 107), or only those still waiting
// for their second weighing (right 108).
enum class DeleteScope { AnyRecord, OpenOnly };

struct WeighingRecordDeletion {
  enum class Outcome {
    Deleted,   // the record, its picture row and its plan credit are gone
    Gone,      // no record has the lsh (deleted elsewhere): nothing written
    Changed,   // the stored record no longer holds what the caller loaded: nothing written
    Complete,  // the record is complete and the scope is OpenOnly: nothing written
    Failed,    // the database refused; everything rolled back
  };
  Outcome outcome = Outcome::Failed;
  QString ticket;     // bdh of the record found, as stored
  QString statement;  // Failed: the statement the database refused (empty: the transaction's begin or commit)
  // Failed: why. An error that is not the database's comes as a DbError of kind Other with
  // its message.
  std::optional<DbError> error;
};

// Deletes the record with this lsh (DICT_CZJL's identity) on the connection, the picture row
// of its ticket with it; a complete record takes its net weight back from its plan.
WeighingRecordDeletion DeleteWeighingRecord(Connection* connection, qint64 lsh, const RecordGuard::Loaded& loaded,
                                            DeleteScope scope);
