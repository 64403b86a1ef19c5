#pragma once
// The weighing screen's entry fields bound to its session by name: each field and the
// session's entry of the same name (WeighingSession::Fields(), the field names of
// RecordColumns) hold the same text.
class QWidget;
class WeighingSession;
struct WeighingEntries;

namespace czyw {

// What is typed or picked in a field goes into the session; what the session's rules write
// shows in the field (an unchanged field is not rewritten, so the cursor of the field being
// typed in stays). The session starts from the fields' texts.
void BindSessionFields(QWidget* form, WeighingSession* session);
// The entries as the screen's fields hold them (the columns of RecordColumns).
WeighingEntries ScreenEntries(const QWidget* form);

}  // namespace czyw
