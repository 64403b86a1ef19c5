#pragma once
// A single-line edit for decimal numbers between a lower and an upper bound with a fixed
// number of decimals, as the packing-check settings dialogs use for weights and tolerances.
//
// - Typing: what is typed stays as typed; no key is dropped, so the text is never silently
//   turned into another number ("1,5" does not become "15"). Two helps only: a lone minus
//   (while Min is below 0) becomes "-0" and a lone separator (with Digits above 0) "0.0",
//   with the digit to overwrite selected. Control keys (Backspace, Enter, Tab, shortcuts)
//   work as in any line edit.
// - Esc brings back the value the edit had when it got the focus and selects all the text.
// - Paste (shortcut, context menu, middle button) goes ahead only when the clipboard text is a
//   number; otherwise it is refused with "<Caption>“<text>”不是有效的数字！" and nothing
//   changes. Bounds and decimals are left to leaving.
// - Leaving it (the focus moving to another control of the window): a text that is not a
//   number is refused with the same message; an empty text, a lone sign or separator, or a
//   number outside Min..Max shows ErrorMessage (when set). A refusal brings back the entry
//   value, selects all and takes the focus back; otherwise the text is rewritten with Digits
//   decimals.
//   Switching to another window or opening a popup menu is not leaving.
//
// The decimal separator is fixed when the edit is created; the program's own number formats
// use "." whatever the system locale says, so it is ".". Values are long double, wide enough
// for 18 significant digits. ErrorMessage and the bound messages are plain boxes
// (ShowMessage); the not-a-number refusal is the program's shared one (ShowNotANumber),
// the same the record browser gives for a cell. The edit carries
// kNoEnterAsTab: Enter is left to the edit and its dialog.
#include <QLineEdit>
#include <QString>
#include <functional>

class QKeyEvent;
class QMenu;

// The characters a key press types into a line edit, for filters that judge typing: its text
// when that is printable and the key is no shortcut (Ctrl, Alt or Meta held; Ctrl+Alt is
// AltGr on some keyboards and types); empty for Delete, Backspace, Enter, Tab, Esc, the
// arrows and the editing shortcuts (Ctrl+A/C/X/Z...), which do what they do in any line edit.
QString TypedText(const QKeyEvent* event);

// The standard context menu of a line edit with its Paste entry running `paste` instead of
// the unchecked one. The caller owns the menu.
QMenu* ContextMenuWithPaste(QLineEdit* edit, const std::function<void()>& paste);

// Guards every paste into a plain line edit as TWNNumberEdit guards its own: the paste key,
// the context menu's Paste and the middle button hand the clipboard text to `accept`, and it
// goes in (replacing the selection) only when `accept` takes it; `accept` says a refusal
// itself, once. Drops are switched off: they would bypass the check. Read-only edits paste
// nothing anyway. The guard is a child of the edit and must be the last event filter
// installed on it, so that it sees the paste key first.
void GuardPastes(QLineEdit* edit, std::function<bool(const QString& pasted)> accept);

class TWNNumberEdit : public QLineEdit {
  Q_OBJECT
  // True: the text always shows Digits decimals ("12.50"); false: the value rounded to Digits
  // decimals in its shortest form ("12.5").
  Q_PROPERTY(bool AutoFormat READ AutoFormat WRITE setAutoFormat)
  // Number of decimals, at most 18.
  Q_PROPERTY(quint8 Digits READ Digits WRITE setDigits)
  // The number in the text; writing it formats the text.
  Q_PROPERTY(long double Value READ Value WRITE setValue STORED false)
  Q_PROPERTY(long double Min READ Min WRITE setMin)
  Q_PROPERTY(long double Max READ Max WRITE setMax)
  // Shown whenever a value is out of range or an entry is refused; empty shows nothing.
  Q_PROPERTY(QString ErrorMessage READ ErrorMessage WRITE setErrorMessage)
  // What the value is, as the form's label names it ("重量"): the start of the message that
  // refuses a text that is not a number.
  Q_PROPERTY(QString Caption READ Caption WRITE setCaption)

 public:
  static constexpr int kMaxDigits = 18;

  explicit TWNNumberEdit(QWidget* parent = nullptr);

  bool AutoFormat() const { return autoFormat_; }
  // A change rewrites the current text, read as a number, as Value.
  void setAutoFormat(bool on);

  quint8 Digits() const { return digits_; }
  // Above 18 becomes 18; the text is rewritten.
  void setDigits(quint8 digits);

  // The text as a number: empty, "-" or the separator alone read as 0, any other text that is
  // not a number as Min; then clamped into Min..Max without a message.
  long double Value() const;
  // Out of range: ErrorMessage (when set), then the nearest bound is taken. The text becomes
  // the value with Digits decimals (shortest form when AutoFormat is off).
  void setValue(long double value);

  long double Min() const { return min_; }
  // Above Max: "最小值不能够大于最大值!" and Min stays. The text is clamped and rewritten.
  void setMin(long double min);
  long double Max() const { return max_; }
  // Below Min: "最大值不能够小于最小值!" and Max stays. The text is clamped and rewritten.
  void setMax(long double max);

  QString ErrorMessage() const { return errorMessage_; }
  void setErrorMessage(const QString& message) { errorMessage_ = message; }

  QString Caption() const { return caption_; }
  void setCaption(const QString& caption) { caption_ = caption; }

  // The decimal separator this edit works with (fixed at creation).
  QChar DecimalSeparator() const { return separator_; }

  // The line edit's standard context menu with its Paste entry checked like the paste key.
  // The caller owns the menu.
  QMenu* CreateContextMenu();

  // Pastes the clipboard text when it is a number; otherwise refuses it with the not-a-number
  // message and changes nothing.
  void PasteFromClipboard();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  // Handles one typed character the way keyPressEvent does; `event` is the key that carries
  // it (passed on to the line edit when the character is let in).
  void TypeCharacter(QChar key, QKeyEvent* event);
  bool IsNumberText(const QString& text) const;
  // The text of `value` with Digits decimals.
  QString FixedText(long double value) const;
  // A paste of `pasted` when it is a number; otherwise the refusal, and false.
  bool AcceptPaste(const QString& pasted);
  // Leaving with an entry that cannot stay: `message` (when not empty), entry value back,
  // focus back.
  void RefuseExit(const QString& message);

  bool autoFormat_ = true;
  quint8 digits_ = 1;
  long double min_ = 0;
  long double max_ = 99999999.99L;
  QString errorMessage_;
  QString caption_;
  QChar separator_;
  long double entryValue_ = 0;  // the value when the focus came in; Esc and refused exits
  bool entered_ = false;        // has the focus since it came in (window switches aside)
};
