#include "platform/ui/ModalHost.h"

#include <QCoreApplication>
#include <QDialog>
#include <QHash>
#include <QPointer>

namespace {

QHash<QString, ModalHook> g_hooks;
bool g_testMode = false;
QStringList g_shown;

// The form's class name; a stand-in form (a placeholder for a form not built
// yet) names the class it stands for in its "formClassName" property.
QString FormClassName(const QDialog* form) {
  const QVariant stated = form->property("formClassName");
  return stated.isValid() ? stated.toString() : QString::fromLatin1(form->metaObject()->className());
}

ModalHook HookFor(const QDialog* form) {
  const QString className = FormClassName(form);
  auto it = g_hooks.constFind(className);
  if (it == g_hooks.constEnd() && !form->objectName().isEmpty())
    it = g_hooks.constFind(form->objectName());
  return it == g_hooks.constEnd() ? ModalHook() : it.value();
}

// Runs a hook on the shown form and closes the form if the hook left it open. The result is
// taken from finished(), since a form with WA_DeleteOnClose is gone once it has closed.
int RunHooked(QDialog* form, const ModalHook& hook) {
  QPointer<QDialog> guard(form);
  int result = QDialog::Rejected;
  bool finished = false;
  const QMetaObject::Connection connection =
      QObject::connect(form, &QDialog::finished, form, [&](int code) {
        result = code;
        finished = true;
      });
  auto closeIfOpen = [&] {
    if (guard && guard->isVisible()) guard->reject();
    if (guard) QObject::disconnect(connection);
  };

  form->setResult(0);
  form->setWindowModality(Qt::ApplicationModal);
  form->show();
  form->activateWindow();
  // Deliver the show, activation and focus events before the hook looks at the form.
  QCoreApplication::processEvents();
  try {
    if (guard) hook(form);
  } catch (...) {
    closeIfOpen();
    throw;
  }
  closeIfOpen();
  if (!finished && guard) result = guard->result();
  return result;
}

}  // namespace

int ShowModal(QDialog* form) {
  if (!form) return QDialog::Rejected;
  g_shown.append(FormClassName(form));
  if (const ModalHook hook = HookFor(form)) return RunHooked(form, hook);
  if (g_testMode) {
    form->reject();
    return QDialog::Rejected;
  }
  // A shown form blocks the whole program, not only its owner: no other window may change
  // the data the form is working on until it closes.
  form->setWindowModality(Qt::ApplicationModal);
  return form->exec();
}

void SetModalHook(const QString& key, ModalHook hook) {
  if (hook)
    g_hooks.insert(key, std::move(hook));
  else
    g_hooks.remove(key);
}

void SetModalTestMode(bool on) { g_testMode = on; }

QStringList ModalFormsShown() { return g_shown; }

void ResetModalHost() {
  g_hooks.clear();
  g_shown.clear();
  g_testMode = false;
}
