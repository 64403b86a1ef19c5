#include "shell/WeighingRecordDelete.h"

#include <exception>

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Quote.h"
#include "platform/db/Transaction.h"
#include "shell/PlanLedger.h"

WeighingRecordDeletion DeleteWeighingRecord(Connection* connection, qint64 lsh, const RecordGuard::Loaded& loaded,
                                            DeleteScope scope) {
  using Outcome = WeighingRecordDeletion::Outcome;
  WeighingRecordDeletion result;
  QString current;  // the statement running, for a failure
  auto exec = [&](const QString& sql) {
    current = sql;
    return connection->Execute(sql);
  };
  try {
    Transaction t(connection, Transaction::Write);
    Query stored(connection);
    current = RecordGuard::LockSql(connection, QStringLiteral("lsh=") + SqlInt(lsh));
    stored.SetSQL(current);
    stored.Open();
    if (stored.Eof()) {
      result.outcome = Outcome::Gone;
      return result;
    }
    result.ticket = stored.FieldByName(QStringLiteral("bdh")).AsString();
    if (!loaded.Matches(&stored)) {
      result.outcome = Outcome::Changed;
      return result;
    }
    const PlanLedger::RecordCredit credited = RecordGuard::Credit(&stored);
    if (scope == DeleteScope::OpenOnly && credited.sfwc.trimmed() != QStringLiteral("否")) {
      result.outcome = Outcome::Complete;
      return result;
    }
    stored.Close();
    // Under the row's lock nobody else deletes it; a row that is gone all the same is not
    // ours to report as deleted.
    if (exec(QStringLiteral("delete from DICT_CZJL where lsh=") + SqlInt(lsh)) != 1) {
      result.outcome = Outcome::Gone;
      return result;
    }
    // The pictures belong to the ticket number, which names one record (a record without a
    // number has none).
    if (!result.ticket.trimmed().isEmpty())
      exec(QStringLiteral("delete from dict_czjl_tp where bdh=") + QuotedStr(result.ticket));
    // A complete record takes its net weight back from its plan.
    PlanLedger::Apply([&](const QString& sql) { exec(sql); }, credited, {});
    current.clear();
    t.Commit();
    result.outcome = Outcome::Deleted;
  } catch (const std::exception& e) {
    result.outcome = Outcome::Failed;
    result.statement = current;
    const auto* db = dynamic_cast<const DbError*>(&e);
    result.error = db ? *db : DbError(ExceptionMessage(e));
  }
  return result;
}
