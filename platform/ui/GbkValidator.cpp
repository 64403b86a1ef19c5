#include "platform/ui/GbkValidator.h"

#include <QInputMethodEvent>
#include <QLineEdit>

#include "platform/text/Gbk.h"

GbkLengthValidator::GbkLengthValidator(int maxBytes, QObject* parent) : QValidator(parent), maxBytes_(maxBytes) {
  if (auto* edit = qobject_cast<QLineEdit*>(parent)) edit->installEventFilter(this);
}

QValidator::State GbkLengthValidator::validate(QString& input, int&) const {
  const int bytes = GbkLength(input);
  return bytes >= 0 && bytes <= maxBytes_ ? Acceptable : Invalid;
}

bool GbkLengthValidator::eventFilter(QObject* watched, QEvent* event) {
  auto* edit = qobject_cast<QLineEdit*>(watched);
  if (!edit || event->type() != QEvent::InputMethod || edit->validator() != this) return false;
  auto* e = static_cast<QInputMethodEvent*>(event);
  const QString commit = e->commitString();
  if (commit.isEmpty()) return false;
  // The text the commit joins: the edit's text without the selection it replaces and
  // without the range the event itself replaces (counted from the cursor).
  QString kept = edit->text();
  int cursor = edit->cursorPosition();
  if (edit->hasSelectedText()) {
    cursor = edit->selectionStart();
    kept.remove(cursor, edit->selectedText().size());
  }
  if (e->replacementLength() > 0) {
    const int from = qBound(0, cursor + e->replacementStart(), int(kept.size()));
    kept.remove(from, qMin(e->replacementLength(), int(kept.size()) - from));
  }
  const int keptBytes = GbkLength(kept);
  if (keptBytes < 0) return false;  // the validator refuses the result whatever the commit
  const int room = maxBytes_ - keptBytes;
  const int commitBytes = GbkLength(commit);
  if (commitBytes >= 0 && commitBytes <= room) return false;
  // The leading characters that fit (none when the text is full); a character GBK cannot
  // hold ends the phrase there.
  e->setCommitString(room > 0 ? GbkLeftBytes(commit, room) : QString(), e->replacementStart(),
                     e->replacementLength());
  return false;
}
