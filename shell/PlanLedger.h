#pragma once
// The plan ledger: the one place that changes a plan's done quantity (dict_jhgl.wcsl) and
// decides its completion flag (sfwc) from the weighing records credited to it. The weighing
// screen credits a save and takes back a delete through it; the plan form compares its
// loaded done quantity through it; the records browser credits its edits and takes back its
// deletes the same way.
//
// What a record credits: a complete record ("是") with a net weight above 0 and a task
// number credits its net weight to the plan of that task number (rwh), once. A change of
// the record changes the plan by the difference of what it credits before and after.
//
// The done quantity is kept at kDoneQuantityDecimals decimals: every credit rounds the sum
// in SQL, so a file database never accumulates binary fractions (12.34 three times is
// 37.02, not 37.019999999999996), and a value read back, written with 15 significant
// digits, is the value stored. The completion flag is decided in the same statement, from
// the quantities as they stand under the row lock: another station's credit in between
// cannot leave a plan over its planned quantity and still open.
#include <QList>
#include <QString>
#include <functional>

class Connection;

namespace PlanLedger {

// Decimals of dict_jhgl.wcsl: weights have at most a few.
constexpr int kDoneQuantityDecimals = 6;

// What a record credits, as stored (before a change) or as it will be stored (after).
struct RecordCredit {
  QString sfwc, rwh;
  double jz = 0;
  // The amount credited: jz when complete with a net above 0 and a task number, else 0.
  double Credited() const;
};

// A change of one plan's done quantity.
struct PlanCredit {
  QString rwh;  // trimmed
  double amount = 0;
};

// What turning the record from before into after changes on the plans: the difference of
// what it credits, on the same plan; a record moved to another task number takes its
// credit along. Nothing when the credit stays the same. A new record has credited nothing
// (a default RecordCredit); a deleted one credits nothing any more.
QList<PlanCredit> Changes(const RecordCredit& before, const RecordCredit& after);

// The statement of one change: the done quantity plus the amount, rounded to
// kDoneQuantityDecimals, and, when the amount adds, sfwc "是" once the new done quantity
// reaches a planned quantity above 0 (an amount taken back leaves sfwc as it is).
QString CreditSql(const PlanCredit& credit);

// Runs the changes from before to after through exec (which runs one statement on the
// connection of the record's write), inside the caller's transaction, so that the record and
// its plans change together or not at all. Errors of exec pass to the caller.
void Apply(const std::function<void(const QString&)>& exec, const RecordCredit& before, const RecordCredit& after);
// The same, each statement run on the connection.
void Apply(Connection* connection, const RecordCredit& before, const RecordCredit& after);

// A done quantity as the ledger stores it: rounded to kDoneQuantityDecimals, written as a
// bare number for SQL.
QString DoneQuantitySql(double value);
// The condition "the stored done quantity is still loaded", compared in the stored form, so
// that a value read back matches what is stored (also a value a file database accumulated
// as a binary fraction before the ledger rounded).
QString SameDoneQuantitySql(double loaded);

}  // namespace PlanLedger
