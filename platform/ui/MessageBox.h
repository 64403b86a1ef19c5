#pragma once
// The program's one way to show a message box. Every box shows exactly the text, caption,
// icon and buttons it is given, is modal, and returns the pressed button as the Windows
// result numbers (IDOK ... IDNO), which the forms compare against.
//
// Tests install a handler (or a MessageBoxScript) that records each box and answers it
// instead of showing it.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

enum class MsgIcon { None, Information, Warning, Error, Question };
// Yes: a single 是 button, for messages the user only acknowledges with 是.
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore, Yes };
enum class MsgDlgType { Warning, Error, Information, Confirmation, Custom };

// Button results. A box closed with Escape or its close box gives IDCANCEL when it has a
// Cancel button, IDOK for an OK box, IDNO for Yes/No and IDABORT for Abort/Retry/Ignore.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// The results a button set can give, in the order the buttons stand.
QList<int> ButtonResults(MsgButtons buttons);

// Shows text with caption (an empty caption stays empty), icon and buttons. defaultButton
// is the result of the button that Enter presses; 0 means the first button. parent 0 means
// the active window. Returns the result of the pressed button.
int MessageBox(const QString& text, const QString& caption, MsgButtons buttons, MsgIcon icon,
               int defaultButton = 0, QWidget* parent = nullptr);

// The application's title: the name of the running program as the user knows it (the
// organisation name and the date once the station has read its settings). It is the caption
// of ShowMessage and of the default error box. It is kept apart from Qt's application display
// name on purpose: the platform appends a display name to every window title, and a window's
// title must be exactly its caption. Starts as "Morvane".
void SetApplicationTitle(const QString& title);
QString ApplicationTitle();

// A plain message with an OK button and the application's title as caption, no icon.
void ShowMessage(const QString& text);

// The default error box, in which the program reports an error that ended a handler: the
// message, the application's title as caption, the error icon and OK.
void ShowErrorMessage(const QString& message);

// The refusal of a typed or pasted value that is not a number, the same in every form:
// "<caption>“<text>”不是有效的数字！" in a 提示 box with the warning icon and OK.
QString NotANumberText(const QString& caption, const QString& text);
void ShowNotANumber(const QString& caption, const QString& text, QWidget* parent = nullptr);

// A message whose caption and icon follow its type: 警告, 错误, 信息, 确认 or none (custom).
// The default button is OK when the set has one, else Yes, else Retry.
int MessageDlg(const QString& text, MsgDlgType type, MsgButtons buttons);

// What a box would have shown; handed to the test handler.
struct MessageBoxRecord {
  QString text;
  QString caption;
  MsgIcon icon = MsgIcon::None;
  MsgButtons buttons = MsgButtons::Ok;
  int defaultButton = 0;  // 0: the first button
};

// A handler answers every box instead of showing it; a null handler restores real boxes.
using MessageBoxHandler = std::function<int(const MessageBoxRecord&)>;
void SetMessageBoxHandler(MessageBoxHandler handler);

// The answer a box gives when Enter is pressed: its default button, or its first button.
int DefaultAnswer(const MessageBoxRecord& record);

// For tests: answers boxes from a queue and records every box. While it lives it is the
// message-box handler (constructing it installs it); with an empty queue a box gets its
// default answer (the default button, else the first button, e.g. IDOK).
class MessageBoxScript {
 public:
  MessageBoxScript();
  ~MessageBoxScript();
  MessageBoxScript(const MessageBoxScript&) = delete;
  MessageBoxScript& operator=(const MessageBoxScript&) = delete;

  // Makes this script the handler again (after someone else replaced it).
  void Install();
  // Queues the answer for the next box that has no answer yet.
  void Answer(int result);
  // Every box shown since construction or the last Reset, in order.
  const QList<MessageBoxRecord>& Records() const { return records_; }
  QStringList Texts() const;
  // Answers queued but not used yet.
  int PendingAnswers() const { return int(answers_.size()); }
  // Forgets the records and the queued answers.
  void Reset();

 private:
  int Respond(const MessageBoxRecord& record);

  QList<MessageBoxRecord> records_;
  QList<int> answers_;
};
