/*
 * Turns each public call into a MessageBoxRecord and passes it to Show. Show moves a call from
 * another thread onto the application's thread, then gives the record to an installed handler or
 * to ShowRealBox. Results are the ID* numbers: ButtonResults fixes the buttons and their order,
 * DefaultAnswer picks the answer for Enter, and EscapeResult picks the answer for Escape or close.
 * g_handler and g_activeScript are shared. SetMessageBoxHandler clears g_activeScript and
 * MessageBoxScript::Install sets it afterwards, so a script's destructor removes the handler only
 * while that script is still the installed one.
 */
#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMap>
#include <QMessageBox>
#include <QMetaObject>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <cstdio>

namespace {

// Room a title bar takes beside the caption: the window's icon, its buttons, the margins.
constexpr int kTitleBarRoomPx = 160;

MessageBoxHandler g_handler;
QString g_applicationTitle = QStringLiteral("Morvane");
// The script whose handler is current, or null once any other handler has been set.
MessageBoxScript* g_activeScript = nullptr;

QMessageBox::Icon QtIcon(MsgIcon icon) {
  switch (icon) {
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::Warning: return QMessageBox::Warning;
    case MsgIcon::Error: return QMessageBox::Critical;
    case MsgIcon::Question: return QMessageBox::Question;
    case MsgIcon::None: break;
  }
  return QMessageBox::NoIcon;
}

// Button labels as the Chinese system shows them, whatever translations Qt has loaded.
QString ButtonLabel(int result) {
  switch (result) {
    case IDOK: return QStringLiteral("确定");
    case IDCANCEL: return QStringLiteral("取消");
    case IDABORT: return QStringLiteral("中止(&A)");
    case IDRETRY: return QStringLiteral("重试(&R)");
    case IDIGNORE: return QStringLiteral("忽略(&I)");
    case IDYES: return QStringLiteral("是(&Y)");
    case IDNO: return QStringLiteral("否(&N)");
  }
  return QString();
}

QMessageBox::ButtonRole RoleOf(int result) {
  switch (result) {
    case IDOK:
    case IDYES:
    case IDRETRY:
    case IDIGNORE: return QMessageBox::AcceptRole;
    case IDNO: return QMessageBox::NoRole;
    default: return QMessageBox::RejectRole;
  }
}

// Takes the first of Cancel, No, Abort and Yes that the set contains, else OK. For example,
// AbortRetryIgnore gives IDABORT, Yes gives IDYES and Ok gives IDOK.
int EscapeResult(MsgButtons buttons) {
  const QList<int> results = ButtonResults(buttons);
  if (results.contains(IDCANCEL)) return IDCANCEL;
  if (results.contains(IDNO)) return IDNO;
  if (results.contains(IDABORT)) return IDABORT;
  if (results.contains(IDYES)) return IDYES;
  return IDOK;
}

int ShowRealBox(const MessageBoxRecord& record, QWidget* parent) {
  // Without a QApplication, including when no application object exists at all, the box is printed
  // to stderr and answered with its default button.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
    // A program without a screen (the set-up tool run from a console) still tells the user.
    std::fprintf(stderr, "%s\n%s\n", qPrintable(record.caption), qPrintable(record.text));
    return DefaultAnswer(record);
  }
  // Without a parent, the active modal widget is used, then the active window, else none.
  if (!parent) parent = QApplication::activeModalWidget();
  if (!parent) parent = QApplication::activeWindow();
  QMessageBox box(QtIcon(record.icon), record.caption, record.text, QMessageBox::NoButton, parent);
  // The text is shown as written: a '<' in a message must not turn it into markup.
  box.setTextFormat(Qt::PlainText);
  box.setWindowModality(Qt::ApplicationModal);
  const int defaultResult = DefaultAnswer(record);
  const int escapeResult = EscapeResult(record.buttons);
  QMap<QAbstractButton*, int> resultOf;
  for (int result : ButtonResults(record.buttons)) {
    QPushButton* button = box.addButton(ButtonLabel(result), RoleOf(result));
    resultOf.insert(button, result);
    if (result == defaultResult) box.setDefaultButton(button);
    if (result == escapeResult) box.setEscapeButton(button);
  }
  // The window's title bar holds the caption beside its icon and buttons; sized to its text
  // alone, a box with a short text showed its caption as "...". It is kept wide enough for
  // both (the box sizes itself by its layout's minimum width).
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
    // For example, a caption 100 px wide asks for a minimum width of 260 px. The spacer gets a new
    // row that spans every column of the box's grid.
    const int titleWidth = QFontMetrics(box.font()).horizontalAdvance(record.caption) + kTitleBarRoomPx;
    grid->addItem(new QSpacerItem(titleWidth, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
  }
  // exec() runs a nested event loop, so queued events (serial data, timers) go on arriving
  // while the box waits for the user.
  box.exec();
  // A box closed without any button click gives the escape result.
  return resultOf.value(box.clickedButton(), escapeResult);
}

int Show(const MessageBoxRecord& record, QWidget* parent) {
  QCoreApplication* app = QCoreApplication::instance();
  // BlockingQueuedConnection makes the worker wait until the UI thread has run the lambda, so
  // capturing result and record by reference is valid. The QPointer becomes null if the parent is
  // destroyed first, and the box then falls back to the active window.
  if (app && QThread::currentThread() != app->thread()) {
    // Boxes belong to the user-interface thread; a worker waits for the answer.
    int result = DefaultAnswer(record);
    QPointer<QWidget> owner(parent);
    QMetaObject::invokeMethod(
        app, [&] { result = Show(record, owner.data()); }, Qt::BlockingQueuedConnection);
    return result;
  }
  if (g_handler) {
    // Copy: the handler may replace itself while it runs.
    MessageBoxHandler handler = g_handler;
    return handler(record);
  }
  return ShowRealBox(record, parent);
}

}  // namespace

QList<int> ButtonResults(MsgButtons buttons) {
  switch (buttons) {
    case MsgButtons::Ok: return {IDOK};
    case MsgButtons::Yes: return {IDYES};
    case MsgButtons::OkCancel: return {IDOK, IDCANCEL};
    case MsgButtons::YesNo: return {IDYES, IDNO};
    case MsgButtons::YesNoCancel: return {IDYES, IDNO, IDCANCEL};
    case MsgButtons::RetryCancel: return {IDRETRY, IDCANCEL};
    case MsgButtons::AbortRetryIgnore: return {IDABORT, IDRETRY, IDIGNORE};
  }
  return {IDOK};
}

// The requested default counts only if the set has that button. For example, YesNo with
// defaultButton IDOK gives IDYES.
int DefaultAnswer(const MessageBoxRecord& record) {
  const QList<int> results = ButtonResults(record.buttons);
  if (record.defaultButton != 0 && results.contains(record.defaultButton))
    return record.defaultButton;
  return results.first();
}

int MessageBox(const QString& text, const QString& caption, MsgButtons buttons, MsgIcon icon,
               int defaultButton, QWidget* parent) {
  MessageBoxRecord record;
  record.text = text;
  record.caption = caption;
  record.icon = icon;
  record.buttons = buttons;
  record.defaultButton = defaultButton;
  return Show(record, parent);
}

void SetApplicationTitle(const QString& title) { g_applicationTitle = title; }

QString ApplicationTitle() { return g_applicationTitle; }

QString NotANumberText(const QString& caption, const QString& text) {
  // The text sits between Chinese quotation marks, and the sentence ends with a full-width
  // exclamation mark.
  return caption + QStringLiteral("“") + text + QStringLiteral("”不是有效的数字！");
}

void ShowNotANumber(const QString& caption, const QString& text, QWidget* parent) {
  MessageBox(NotANumberText(caption, text), QStringLiteral("提示"), MsgButtons::Ok, MsgIcon::Warning, 0, parent);
}

void ShowMessage(const QString& text) { MessageBox(text, ApplicationTitle(), MsgButtons::Ok, MsgIcon::None); }

void ShowErrorMessage(const QString& message) {
  MessageBox(message, ApplicationTitle(), MsgButtons::Ok, MsgIcon::Error);
}

int MessageDlg(const QString& text, MsgDlgType type, MsgButtons buttons) {
  QString caption;
  MsgIcon icon = MsgIcon::None;
  switch (type) {
    case MsgDlgType::Warning:
      caption = QStringLiteral("警告");
      icon = MsgIcon::Warning;
      break;
    case MsgDlgType::Error:
      caption = QStringLiteral("错误");
      icon = MsgIcon::Error;
      break;
    case MsgDlgType::Information:
      caption = QStringLiteral("信息");
      icon = MsgIcon::Information;
      break;
    case MsgDlgType::Confirmation:
      caption = QStringLiteral("确认");
      icon = MsgIcon::Question;
      break;
    case MsgDlgType::Custom: break;
  }
  const QList<int> results = ButtonResults(buttons);
  // Retry is the fallback for sets without OK or Yes: RetryCancel and AbortRetryIgnore both
  // default to IDRETRY.
  int defaultButton = IDRETRY;
  if (results.contains(IDOK))
    defaultButton = IDOK;
  else if (results.contains(IDYES))
    defaultButton = IDYES;
  return MessageBox(text, caption, buttons, icon, defaultButton);
}

void SetMessageBoxHandler(MessageBoxHandler handler) {
  g_handler = std::move(handler);
  // Clearing this keeps a script that has been replaced from removing someone else's handler when
  // it is destroyed.
  g_activeScript = nullptr;
}

MessageBoxScript::MessageBoxScript() { Install(); }

MessageBoxScript::~MessageBoxScript() {
  // A script removes the handler only while it is still the active one, so its captured this never
  // outlives it.
  if (g_activeScript == this) SetMessageBoxHandler(nullptr);
}

void MessageBoxScript::Install() {
  SetMessageBoxHandler([this](const MessageBoxRecord& record) { return Respond(record); });
  // Set after SetMessageBoxHandler, because that call clears it.
  g_activeScript = this;
}

void MessageBoxScript::Answer(int result) { answers_.append(result); }

QStringList MessageBoxScript::Texts() const {
  QStringList texts;
  for (const MessageBoxRecord& r : records_) texts.append(r.text);
  return texts;
}

void MessageBoxScript::Reset() {
  records_.clear();
  answers_.clear();
}

int MessageBoxScript::Respond(const MessageBoxRecord& record) {
  // The record is stored before the answer is chosen, so Records also lists boxes that received
  // the default answer.
  records_.append(record);
  if (answers_.isEmpty()) return DefaultAnswer(record);
  const int answer = answers_.takeFirst();
  // A queued answer that is not one of the box's buttons is still returned as queued, with a
  // warning naming the box.
  if (!ButtonResults(record.buttons).contains(answer))
    qWarning("MessageBoxScript: answer %d is not a button of the box \"%s\"", answer,
             qPrintable(record.text));
  return answer;
}
