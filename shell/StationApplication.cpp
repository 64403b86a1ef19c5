#include "shell/StationApplication.h"

#include <QEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QMetaEnum>
#include <QTranslator>

#include "platform/db/DbError.h"
#include "platform/ui/MessageBox.h"
#include "shell/mdPublic.h"

// The icon lives in the shell library's resources; a static library needs them registered by
// hand (outside any namespace).
static void InitShellResources() { Q_INIT_RESOURCE(shell); }

namespace {

const QString kAnalysis = QStringLiteral("未处理的异常");

// "<class of the receiver>=><event>", the routine label of an error escaping an event handler.
QString EventLabel(const QMetaObject* receiverClass, QEvent::Type type) {
  const char* name = QMetaEnum::fromType<QEvent::Type>().valueToKey(type);
  return QString::fromLatin1(receiverClass ? receiverClass->className() : "QObject") + QStringLiteral("=>") +
         (name ? QString::fromLatin1(name) : QString::number(int(type)));
}

}  // namespace

StationApplication::StationApplication(int& argc, char** argv) : QApplication(argc, argv) {
  InitShellResources();
  setApplicationName(QStringLiteral("Morvane"));
  setWindowIcon(ProgramIcon());
  // The program speaks Chinese whatever the machine's locale: Qt's default locale (dates,
  // numbers and type names in Qt's own dialogs), and Qt's own dialogs and standard buttons
  // (file dialogs, Cancel, Yes) through qtbase's catalogue from the installed Qt.
  const QLocale chinese(QLocale::Chinese, QLocale::China);
  QLocale::setDefault(chinese);
  auto* qtTexts = new QTranslator(this);
  if (qtTexts->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    installTranslator(qtTexts);
  else
    delete qtTexts;
}

bool StationApplication::notify(QObject* receiver, QEvent* event) {
  // Taken before delivery: the handler that throws may have deleted the receiver.
  const QMetaObject* receiverClass = receiver ? receiver->metaObject() : nullptr;
  const QEvent::Type type = event ? event->type() : QEvent::None;
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    HandleException(e, EventLabel(receiverClass, type));
  } catch (...) {
    HandleUnknownException(EventLabel(receiverClass, type));
  }
  return false;
}

void HandleException(const std::exception& e, const QString& label) {
  try {
    mdPublic::WriteErrorLog(&e, label, kAnalysis);
    // A database's own text is in the log now; the box gives its Chinese cause.
    ShowErrorMessage(mdPublic::MaskSecrets(CauseText(e)));
  } catch (...) {
    // Reporting must not fail in turn: a box that cannot be shown leaves the log entry,
    // and the program goes on either way.
  }
}

void HandleUnknownException(const QString& label) {
  try {
    const QString message = QStringLiteral("未知错误");
    mdPublic::WriteErrorLog(nullptr, label, kAnalysis + QStringLiteral("：") + message);
    ShowErrorMessage(message);
  } catch (...) {
    // As above: the program goes on.
  }
}

QIcon ProgramIcon() {
  InitShellResources();
  return QIcon(QStringLiteral(":/icons/morvane.png"));
}
