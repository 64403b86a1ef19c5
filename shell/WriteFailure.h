#pragma once
// How a form tells that a write to the database did not happen: one box that says what was not
// done and why, in Chinese. The why is FailureCauseText's (locked, read-only, disk full, ... as
// the data layer names it); where it names none, the box says the cause is in the error log.
// A write that changed no row did not happen either: the row it meant is gone.
#include <QString>
#include <exception>


namespace mdPublic {

// failed + "：" + the cause, or failed + "（原因见错误日志）。" when FailureCauseText gives none.
// failed says what was not done, e.g. "删除失败，规格没有删除"; a failed that ends its sentence
// ("保存失败！") is followed by the cause without the colon.
QString WriteFailureText(const QString& failed, const std::exception& e, bool logged);
// Writes the failure to the error log under label (failed and the statement) and shows
// WriteFailureText in an error box.
void ShowWriteFailure(const QString& label, const QString& failed, const std::exception& e, const QString& statement);
// Runs a write through RunNonSelect and returns the number of rows it changed; a refusal is
// shown with ShowWriteFailure and gives -1.
int ExecSQLRowsTold(const QString& sql, const QString& label, const QString& failed);

// The texts of a write that changed no row: an update or delete whose row is gone (deleted
// meanwhile by another station or user), an insert the database took without storing a row.
QString RowGoneText(const QString& failed);
QString NoRowInsertedText(const QString& failed);
// Shows RowGoneText or NoRowInsertedText in a warning box.
void ShowRowGone(const QString& failed);
void ShowNoRowInserted(const QString& failed);
// Runs a delete through ExecSQLRowsTold; a row gone already is said with ShowRowGone. False
// only when the delete was refused (said, with its cause): a row gone meanwhile is gone all
// the same, and the caller shows it gone.
bool DeleteRowTold(const QString& sql, const QString& label, const QString& failed);

}  // namespace mdPublic
