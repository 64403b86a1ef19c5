#include "platform/ui/WNNumberEdit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMetaType>
#include <QMouseEvent>
#include <QTimer>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "platform/text/DecimalDigits.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/MessageBox.h"

namespace {

// Significant digits kept when a value becomes text: what an 80-bit float holds reliably.
constexpr int kPrecision = 18;

const QChar kMinus = QLatin1Char('-');

using namespace decimal_digits;

// A value that rounds to zero is shown without a sign ("0.0", not "-0.0").
void DropSignOfZero(Decimal& d) {
  if (d.digits.empty()) d.negative = false;
}

// v with kPrecision significant digits.
Decimal ToDecimal(long double v) {
  Decimal d;
  if (v == 0) return d;
  d.negative = std::signbit(v);
  char buf[80];
  // Far more digits than kept, so the half-away rounding below sees the true digits. Only
  // the digits and the exponent are read, so the C library's locale does not matter.
  std::snprintf(buf, sizeof buf, "%.30Le", std::fabs(v));
  const char* p = buf;
  for (; *p != 'e' && *p != 'E' && *p != '\0'; ++p) {
    if (*p >= '0' && *p <= '9') d.digits.push_back(*p);
  }
  d.exponent = (*p != '\0' ? std::atoi(p + 1) : 0) + 1;
  StripTrailingZeros(d);
  RoundToDigits(d, kPrecision);
  DropSignOfZero(d);
  return d;
}

char DigitAt(const Decimal& d, int index) {
  return index >= 0 && index < int(d.digits.size()) ? d.digits[size_t(index)] : '0';
}

QString NonFiniteText(long double v) {
  if (std::isnan(v)) return QStringLiteral("NAN");
  return v < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

// Shortest general form: up to kPrecision significant digits, no trailing zeros; exponent
// form ("1E-5", "1.5E20") below 1E-4 or with more than kPrecision integer digits.
QString GeneralText(long double v, QChar separator) {
  if (!std::isfinite(v)) return NonFiniteText(v);
  const Decimal d = ToDecimal(v);
  if (d.digits.empty()) return QStringLiteral("0");
  QString s;
  if (d.negative) s += kMinus;
  const int n = int(d.digits.size());
  if (d.exponent > kPrecision || d.exponent < -3) {
    s += QLatin1Char(d.digits[0]);
    if (n > 1) s += separator + QString::fromLatin1(d.digits.c_str() + 1);
    s += QLatin1Char('E') + QString::number(d.exponent - 1);
    return s;
  }
  if (d.exponent <= 0) {
    return s + QLatin1Char('0') + separator + QString(-d.exponent, QLatin1Char('0')) +
           QString::fromLatin1(d.digits.c_str());
  }
  for (int i = 0; i < d.exponent; ++i) s += QLatin1Char(DigitAt(d, i));
  if (n > d.exponent) s += separator + QString::fromLatin1(d.digits.c_str() + d.exponent);
  return s;
}

// Fixed-point form with `decimals` decimals, halves away from zero; a value with more integer
// digits than kPrecision has no fixed form and gets the general one.
QString FixedPointText(long double v, int decimals, QChar separator) {
  if (!std::isfinite(v)) return NonFiniteText(v);
  Decimal d = ToDecimal(v);
  if (d.exponent > kPrecision) return GeneralText(v, separator);
  RoundToDecimals(d, decimals);
  DropSignOfZero(d);
  QString s;
  if (d.negative) s += kMinus;
  if (d.exponent <= 0) {
    s += QLatin1Char('0');
  } else {
    for (int i = 0; i < d.exponent; ++i) s += QLatin1Char(DigitAt(d, i));
  }
  if (decimals > 0) {
    s += separator;
    for (int k = 0; k < decimals; ++k) s += QLatin1Char(DigitAt(d, d.exponent + k));
  }
  return s;
}

bool IsAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Blanks, an optional sign, digits with an optional decimal separator (at least one digit),
// an optional exponent ("1.5E-3"), blanks. A value beyond the range of long double is not a
// number.
bool TryTextToExtended(const QString& text, QChar separator, long double& out) {
  int i = 0;
  int end = text.size();
  while (i < end && text.at(i) == QLatin1Char(' ')) ++i;
  while (end > i && text.at(end - 1) == QLatin1Char(' ')) --end;
  std::string ascii;
  bool negative = false;
  if (i < end && (text.at(i) == kMinus || text.at(i) == QLatin1Char('+'))) {
    negative = text.at(i) == kMinus;
    ++i;
  }
  int mantissaDigits = 0;
  for (; i < end && IsAsciiDigit(text.at(i)); ++i, ++mantissaDigits) {
    ascii.push_back(char(text.at(i).unicode()));
  }
  if (i < end && text.at(i) == separator) {
    ascii.push_back('.');
    for (++i; i < end && IsAsciiDigit(text.at(i)); ++i, ++mantissaDigits) {
      ascii.push_back(char(text.at(i).unicode()));
    }
  }
  if (mantissaDigits == 0) return false;
  if (i < end && (text.at(i) == QLatin1Char('e') || text.at(i) == QLatin1Char('E'))) {
    ascii.push_back('e');
    ++i;
    if (i < end && (text.at(i) == kMinus || text.at(i) == QLatin1Char('+'))) {
      ascii.push_back(char(text.at(i).unicode()));
      ++i;
    }
    int exponentDigits = 0;
    for (; i < end && IsAsciiDigit(text.at(i)); ++i, ++exponentDigits) {
      ascii.push_back(char(text.at(i).unicode()));
    }
    if (exponentDigits == 0) return false;
  }
  if (i != end) return false;
  long double value = 0;
  const auto result = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
  if (result.ec != std::errc() || result.ptr != ascii.data() + ascii.size()) return false;
  out = negative ? -value : value;
  return true;
}

// Properties set by name (settings, form descriptions) arrive as double or int.
void RegisterValueConversions() {
  static const bool registered = [] {
    QMetaType::registerConverter<double, long double>();
    QMetaType::registerConverter<int, long double>();
    QMetaType::registerConverter<long double, double>();
    return true;
  }();
  Q_UNUSED(registered);
}

bool IsLeaving(const QFocusEvent* event) {
  // Another window coming to the front or a popup menu opening is not leaving the control.
  return event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason;
}

}  // namespace

TWNNumberEdit::TWNNumberEdit(QWidget* parent)
    // The program's number formats always use ".", whatever the system locale says.
    : QLineEdit(parent), separator_(QLatin1Char('.')) {
  RegisterValueConversions();
  setProperty(kNoEnterAsTab, true);
  setAcceptDrops(false);  // a drop would bypass the paste check
  setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  setValue(0);
}

void TWNNumberEdit::setAutoFormat(bool on) {
  if (on == autoFormat_) return;
  autoFormat_ = on;
  long double value = 0;
  if (!TryTextToExtended(text(), separator_, value)) value = Value();
  setValue(value);
}

void TWNNumberEdit::setDigits(quint8 digits) {
  if (digits == digits_) return;
  digits_ = quint8(qMin<int>(digits, kMaxDigits));
  setValue(Value());
}

long double TWNNumberEdit::Value() const {
  QString t = text();
  if (t.isEmpty() || t == QString(kMinus) || t == QString(separator_)) t = QStringLiteral("0");
  long double value = 0;
  if (!TryTextToExtended(t, separator_, value)) value = min_;
  if (value < min_) return min_;
  if (value > max_) return max_;
  return value;
}

void TWNNumberEdit::setValue(long double value) {
  if (value > max_) {
    if (!errorMessage_.isEmpty()) ShowMessage(errorMessage_);
    value = max_;
  }
  if (value < min_) {
    if (!errorMessage_.isEmpty()) ShowMessage(errorMessage_);
    value = min_;
  }
  const QString fixed = FixedText(value);
  if (autoFormat_) {
    setText(fixed);
    return;
  }
  long double rounded = value;
  TryTextToExtended(fixed, separator_, rounded);
  setText(GeneralText(rounded, separator_));
}

void TWNNumberEdit::setMin(long double min) {
  if (min == min_) return;
  if (min > max_) {
    ShowMessage(QStringLiteral("最小值不能够大于最大值!"));
  } else {
    min_ = min;
  }
  setValue(Value());
}

void TWNNumberEdit::setMax(long double max) {
  if (max == max_) return;
  if (max < min_) {
    ShowMessage(QStringLiteral("最大值不能够小于最小值!"));
  } else {
    max_ = max;
  }
  setValue(Value());
}

QString TWNNumberEdit::FixedText(long double value) const {
  return FixedPointText(value, digits_, separator_);
}

bool TWNNumberEdit::IsNumberText(const QString& text) const {
  long double ignored = 0;
  return TryTextToExtended(text, separator_, ignored);
}

bool TWNNumberEdit::AcceptPaste(const QString& pasted) {
  if (pasted.isEmpty()) return false;  // nothing to paste, nothing to refuse
  if (IsNumberText(pasted)) return true;
  ShowNotANumber(caption_, pasted, this);
  return false;
}

void TWNNumberEdit::PasteFromClipboard() {
  if (isReadOnly()) return;
  if (AcceptPaste(QGuiApplication::clipboard()->text())) paste();
}

QMenu* ContextMenuWithPaste(QLineEdit* edit, const std::function<void()>& paste) {
  QMenu* menu = edit->createStandardContextMenu();
  // The standard entry pastes unchecked; put one that checks in its place.
  const QString pasteLabel = QLineEdit::tr("&Paste");
  for (QAction* standard : menu->actions()) {
    if (standard->text().section(QLatin1Char('\t'), 0, 0) != pasteLabel) continue;
    auto* checked = new QAction(standard->icon(), standard->text(), menu);
    checked->setEnabled(standard->isEnabled());
    QObject::connect(checked, &QAction::triggered, edit, paste);
    menu->insertAction(standard, checked);
    menu->removeAction(standard);
    break;
  }
  return menu;
}

QMenu* TWNNumberEdit::CreateContextMenu() {
  return ContextMenuWithPaste(this, [this] { PasteFromClipboard(); });
}

namespace {

class PasteGuard : public QObject {
 public:
  PasteGuard(QLineEdit* edit, std::function<bool(const QString&)> accept)
      : QObject(edit), edit_(edit), accept_(std::move(accept)) {}

  void Paste(QClipboard::Mode mode) {
    if (edit_->isReadOnly()) return;
    const QString pasted = QGuiApplication::clipboard()->text(mode);
    if (pasted.isEmpty() || !accept_(pasted)) return;
    if (mode == QClipboard::Clipboard) {
      edit_->paste();
    } else {
      edit_->insert(pasted);
    }
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != edit_) return false;
    switch (event->type()) {
      case QEvent::KeyPress:
        if (!static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste)) return false;
        Paste(QClipboard::Clipboard);
        return true;
      case QEvent::ContextMenu: {
        QMenu* menu = ContextMenuWithPaste(edit_, [this] { Paste(QClipboard::Clipboard); });
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
      }
      case QEvent::MouseButtonRelease: {
        // The middle button pastes the selection clipboard where the platform has one.
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() != Qt::MiddleButton || !QGuiApplication::clipboard()->supportsSelection()) return false;
        Paste(QClipboard::Selection);
        return true;
      }
      default:
        return false;
    }
  }

 private:
  QLineEdit* edit_;
  std::function<bool(const QString&)> accept_;
};

}  // namespace

void GuardPastes(QLineEdit* edit, std::function<bool(const QString& pasted)> accept) {
  edit->setAcceptDrops(false);
  edit->installEventFilter(new PasteGuard(edit, std::move(accept)));
}

void TWNNumberEdit::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = CreateContextMenu();
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
}

void TWNNumberEdit::mouseReleaseEvent(QMouseEvent* event) {
  // The middle button pastes the selection clipboard where the platform has one.
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (event->button() == Qt::MiddleButton && !isReadOnly() && clipboard->supportsSelection() &&
      !AcceptPaste(clipboard->text(QClipboard::Selection))) {
    event->accept();
    return;
  }
  QLineEdit::mouseReleaseEvent(event);
}

QString TypedText(const QKeyEvent* event) {
  const QString text = event->text();
  const Qt::KeyboardModifiers chord =
      event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  if (chord != Qt::NoModifier && chord != (Qt::ControlModifier | Qt::AltModifier)) return QString();
  for (const QChar c : text)
    if (c.unicode() < 32 || c.unicode() == 127) return QString();  // Delete sends 127
  return text;
}

void TWNNumberEdit::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Paste) && !isReadOnly()) {
    PasteFromClipboard();
    event->accept();
    return;
  }
  if (event->key() == Qt::Key_Escape) {
    setValue(entryValue_);
    selectAll();
    // The key took the entry back and stops here: going on, it would close the dialog and
    // lose whatever else the form holds unsaved.
    event->accept();
    return;
  }
  // Only keys that would put a printable character into the text are judged; control keys,
  // navigation and shortcuts work as in any line edit.
  const QString typed = TypedText(event);
  if (typed.isEmpty() || isReadOnly()) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  if (typed.size() == 1) {
    TypeCharacter(typed.at(0), event);
  } else {
    for (const QChar c : typed) TypeCharacter(c, nullptr);
  }
  event->accept();
}

void TWNNumberEdit::inputMethodEvent(QInputMethodEvent* event) {
  // Committed text is typed character by character through the same rules.
  if (isReadOnly() || event->commitString().isEmpty()) {
    QLineEdit::inputMethodEvent(event);
    return;
  }
  for (const QChar c : event->commitString()) TypeCharacter(c, nullptr);
  event->accept();
}

void TWNNumberEdit::TypeCharacter(QChar key, QKeyEvent* event) {
  // Every character goes in as typed: dropping the ones that do not fit a number would turn
  // "1,5" into 15 without a word. Leaving the edit judges the whole text.
  const int start = hasSelectedText() ? selectionStart() : cursorPosition();
  const int length = hasSelectedText() ? selectionLength() : 0;
  const QString s = text();
  const QString result = s.left(start) + key + s.mid(start + length);

  // A lone sign or separator becomes a number at once, with the zero to type over selected.
  if (result == QString(kMinus) && min_ < 0) {
    setText(QString(kMinus) + QLatin1Char('0'));
    setSelection(1, 1);
    return;
  }
  if (result == QString(separator_) && digits_ > 0) {
    setText(QLatin1Char('0') + QString(separator_) + QLatin1Char('0'));
    setSelection(2, 1);
    return;
  }
  if (event) {
    QLineEdit::keyPressEvent(event);
  } else {
    insert(QString(key));
  }
}

void TWNNumberEdit::focusInEvent(QFocusEvent* event) {
  // Coming back to the window (or from a popup) to this same control is not a new entry.
  const bool newEntry = event->reason() != Qt::PopupFocusReason &&
                        (event->reason() != Qt::ActiveWindowFocusReason || !entered_);
  if (newEntry) entryValue_ = Value();
  entered_ = true;
  QLineEdit::focusInEvent(event);
}

void TWNNumberEdit::focusOutEvent(QFocusEvent* event) {
  const QString t = text();
  QLineEdit::focusOutEvent(event);
  if (!IsLeaving(event)) return;
  entered_ = false;

  long double number = 0;
  if (!TryTextToExtended(t, separator_, number)) {
    // Nothing typed yet (empty, a lone sign or separator) is an unfinished entry; anything
    // else is a text the user meant as the value, and is named in the refusal.
    const bool unfinished = t.trimmed().isEmpty() || t == QString(kMinus) || t == QString(separator_);
    if (!unfinished) ShowNotANumber(caption_, t, this);
    RefuseExit(unfinished ? errorMessage_ : QString());
    return;
  }
  if (number < min_ || number > max_) {
    RefuseExit(errorMessage_);
    return;
  }
  setText(FixedText(Value()));
  long double shown = number;
  TryTextToExtended(text(), separator_, shown);
  setValue(shown);
}

void TWNNumberEdit::RefuseExit(const QString& message) {
  if (!message.isEmpty()) ShowMessage(message);
  setValue(entryValue_);
  selectAll();
  // Queued: the focus is still on its way to the other control, and taking it back from
  // inside this focus change would start another one.
  QTimer::singleShot(0, this, [this] {
    if (!isVisible() || !isEnabled() || hasFocus()) return;
    setFocus(Qt::OtherFocusReason);
    selectAll();  // the line edit drops the selection when it gets the focus back
  });
}
