/*
 * Binds a control to one field of a DataSource's dataset through the get and set callbacks the
 * control supplies. Rebind subscribes to the dataset's open, close, scroll, post, delete and
 * record-change signals, and each of them reloads the text with Load; Store writes text back to
 * the field. The loading_ and storing_ flags keep the two directions apart. TDBEdit stores on
 * textEdited, while TDBMemo stores on textChanged and skips the changes Load makes.
 */
#include "platform/ui/DBControls.h"

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"

FieldLink::FieldLink(QWidget* control, std::function<QString()> get, std::function<void(const QString&)> set)
    : QObject(control), control_(control), get_(std::move(get)), set_(std::move(set)) {}

void FieldLink::SetDataSource(DataSource* source) {
  source_ = source;
  Rebind();
}

void FieldLink::SetDataField(const QString& field) {
  field_ = field;
  Load();
}

void FieldLink::Rebind() {
  // Drops the old dataset's connections so that its signals stop reloading this control.
  for (const auto& c : connections_) disconnect(c);
  connections_.clear();
  query_ = source_ ? source_->DataSet() : nullptr;
  if (query_) {
    for (auto signal : {&Query::afterOpen, &Query::afterClose, &Query::afterScroll, &Query::afterPost,
                        &Query::afterDelete, &Query::recordChanged})
      connections_ << connect(query_, signal, this, &FieldLink::Load);
  }
  Load();
}

void FieldLink::Load() {
  // While Store runs, field changes it triggers would otherwise write back into the control.
  if (storing_) return;  // the control holds what it just wrote
  QString text;
  if (query_ && query_->Active() && !field_.isEmpty()) {
    if (auto f = query_->FindField(field_)) text = f->AsString();
  }
  if (text == get_()) return;  // keeps the cursor where the user types
  loading_ = true;
  set_(text);
  loading_ = false;
}

void FieldLink::Store(const QString& text) {
  if (!query_) return;
  storing_ = true;
  // Clears storing_ even when Edit or SetAsString throws.
  struct Reset {
    bool& b;
    ~Reset() { b = false; }
  } reset{storing_};
  if (query_->State() == DataSetState::Browse) query_->Edit();
  Field f = query_->FieldByName(field_);
  const bool number = f.Kind() == FieldKind::Integer || f.Kind() == FieldKind::Float;
  // Whitespace-only text, for example "  " on an Integer field, clears the field to null instead
  // of failing conversion.
  if (number && text.trimmed().isEmpty()) f.Clear();
  else f.SetAsString(text);
}

// ---------------------------------------------------------------------------
TDBEdit::TDBEdit(QWidget* parent)
    : QLineEdit(parent),
      link_(this, [this] { return text(); }, [this](const QString& t) { setText(t); }) {
  connect(this, &QLineEdit::textEdited, this, [this](const QString& t) {
    if (!isReadOnly()) link_.Store(t);
  });
}

void TDBEdit::SetFieldText(const QString& text) {
  setText(text);
  // setText does not emit textEdited, so the field is written here.
  link_.Store(text);
}

TDBMemo::TDBMemo(QWidget* parent)
    : QPlainTextEdit(parent),
      link_(this, [this] { return toPlainText(); }, [this](const QString& t) { setPlainText(t); }) {
  connect(this, &QPlainTextEdit::textChanged, this, [this] {
    if (!link_.Loading() && !isReadOnly()) link_.Store(toPlainText());
  });
}

void TDBMemo::SetFieldText(const QString& text) {
  setPlainText(text);  // stored through textChanged
}
