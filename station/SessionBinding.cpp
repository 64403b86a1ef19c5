/*
 * Keeps a form's entry fields and a WeighingSession in step by object name, and reads the fields
 * back into a WeighingEntries. BindSessionFields first copies each field's text into the session,
 * then wires both directions. ScreenEntries walks RecordColumns instead of the session's names.
 * Either way, a widget that is missing or is neither a combo box nor a line edit is skipped.
 */
#include "station/SessionBinding.h"

#include <QComboBox>
#include <QHash>
#include <QLineEdit>

#include "station/WeighingSave.h"
#include "station/WeighingSession.h"

namespace czyw {

void BindSessionFields(QWidget* form, WeighingSession* session) {
  QHash<QString, QWidget*> bound;
  for (const QString& name : WeighingSession::Fields()) {
    QWidget* field = form->findChild<QWidget*>(name);
    // A name with no widget gives null, and qobject_cast of null is null, so it reaches continue
    // and is never put in bound.
    if (auto* combo = qobject_cast<QComboBox*>(field)) {
      session->SetText(name, combo->currentText());
      QObject::connect(combo, &QComboBox::editTextChanged, session,
                       [session, name, combo] { session->SetText(name, combo->currentText()); });
    } else if (auto* edit = qobject_cast<QLineEdit*>(field)) {
      session->SetText(name, edit->text());
      QObject::connect(edit, &QLineEdit::textChanged, session, [session, name](const QString& text) { session->SetText(name, text); });
    } else {
      continue;
    }
    bound.insert(name, field);
  }
  // bound is copied into the lambda once the loop is done. A name that was not bound gives null
  // here, both casts fail, and the entry changes nothing on screen. Setting equal text is skipped
  // because setText would fire the field's signal back into the session.
  QObject::connect(session, &WeighingSession::EntryChanged, form, [bound](const QString& name, const QString& text) {
    QWidget* field = bound.value(name);
    if (auto* combo = qobject_cast<QComboBox*>(field)) {
      if (combo->currentText() != text) combo->setEditText(text);
    } else if (auto* edit = qobject_cast<QLineEdit*>(field)) {
      if (edit->text() != text) edit->setText(text);
    }
  });
}

WeighingEntries ScreenEntries(const QWidget* form) {
  WeighingEntries e;
  for (const RecordColumn& c : RecordColumns()) {
    // Only columns that name both an entries member and a screen field are read; an entry whose
    // widget is absent keeps its default value.
    if (!c.entry || !c.field) continue;
    const QWidget* field = form->findChild<const QWidget*>(QLatin1String(c.field));
    if (auto* combo = qobject_cast<const QComboBox*>(field))
      e.*c.entry = combo->currentText();
    else if (auto* edit = qobject_cast<const QLineEdit*>(field))
      e.*c.entry = edit->text();
  }
  return e;
}

}  // namespace czyw
