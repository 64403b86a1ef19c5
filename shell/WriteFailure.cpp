#include "shell/WriteFailure.h"

#include "platform/ui/MessageBox.h"
#include "shell/mdPublic.h"

namespace mdPublic {

namespace {
// What was not done, then why: after a colon, or as the next sentence where the first ends
// ("保存失败！").
QString Joined(const QString& failed, const QString& why) {
  const bool sentence = failed.endsWith(QChar(0xFF01)) || failed.endsWith(QChar(0x3002));
  return failed + (sentence ? QString() : QStringLiteral("：")) + why;
}
}  // namespace

QString WriteFailureText(const QString& failed, const std::exception& e, bool logged) {
  const QString cause = FailureCauseText(e, logged);
  return cause.isEmpty() ? failed + QStringLiteral("（原因见错误日志）。") : Joined(failed, cause);
}

void ShowWriteFailure(const QString& label, const QString& failed, const std::exception& e, const QString& statement) {
  // The box says the cause itself where the error log cannot (a full disk keeps the log empty).
  const bool logged = WriteErrorLog(&e, label, statement.isEmpty() ? failed : failed + QStringLiteral("：") + statement);
  MessageDlg(WriteFailureText(failed, e, logged), MsgDlgType::Error, MsgButtons::Ok);
}

int ExecSQLRowsTold(const QString& sql, const QString& label, const QString& failed) {
  return RunNonSelect(sql, [&](std::exception_ptr error, const QString&, const QString&) {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      ShowWriteFailure(label, failed, e, sql);
    }
  });
}

QString RowGoneText(const QString& failed) {
  return Joined(failed, QStringLiteral("这条记录已不存在（可能已被其他站点或用户删除）。"));
}

QString NoRowInsertedText(const QString& failed) {
  return Joined(failed, QStringLiteral("数据库没有写入这条记录。"));
}

void ShowRowGone(const QString& failed) { MessageDlg(RowGoneText(failed), MsgDlgType::Warning, MsgButtons::Ok); }

void ShowNoRowInserted(const QString& failed) {
  MessageDlg(NoRowInsertedText(failed), MsgDlgType::Warning, MsgButtons::Ok);
}

bool DeleteRowTold(const QString& sql, const QString& label, const QString& failed) {
  const int rows = ExecSQLRowsTold(sql, label, failed);
  if (rows == 0) ShowRowGone(failed);
  return rows >= 0;
}

}  // namespace mdPublic
