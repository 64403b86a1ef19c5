#pragma once
// Every modal form is shown through ShowModal: it shows the form (so its show and activate
// handlers run), runs its modal loop and returns how it was closed: QDialog::Accepted,
// QDialog::Rejected or the code given to done().
//
// Tests register a hook per form class. ShowModal then shows the live form, hands it to the
// hook, which drives it and closes it, and returns its result without a blocking loop.
#include <QString>
#include <QStringList>
#include <functional>

class QDialog;

int ShowModal(QDialog* form);

using ModalHook = std::function<void(QDialog*)>;

// Hook for forms whose class name (metaObject()->className(), e.g. "Tfwczyw") or, failing
// that, objectName is key. A form the hook leaves open is closed with reject().
// Hooks and the record of shown forms go by class name; a stand-in form names the
// class it stands for in the dynamic property "formClassName".
void SetModalHook(const QString& key, ModalHook hook);

// In test mode a form without a hook is never shown: it is recorded and closed at once with
// QDialog::Rejected, so a forgotten hook cannot block a test.
void SetModalTestMode(bool on);

// Class names of the forms passed to ShowModal, in order (outer before nested).
QStringList ModalFormsShown();

// Clears the hooks and the list of forms and leaves test mode.
void ResetModalHost();
