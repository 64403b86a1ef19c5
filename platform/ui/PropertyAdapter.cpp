/*
 * Maps property names from stored layouts onto Qt widgets, actions and timers, in both directions.
 * Each public SetControl...Prop wraps its value in a QVariant, and Apply picks the first kAdapters
 * entry whose kind and case-insensitive name match, then calls its setter. The getters do not use
 * the table; they match names directly with Named. Some state is shared through dynamic properties
 * on the control. _color and _fontColor remember what was set so the getters can read it back.
 * _transparent is written by Transparent and checked by Color, so a later colour does not refill a
 * transparent label's background.
 */
#include "platform/ui/PropertyAdapter.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVariant>
#include <climits>

FontValue::FontValue(QObject* parent) : QObject(parent) {}

int FontValue::Size() const {
  // A font sized in pixels reports pointSize() as -1, so its pixel height comes back negated:
  // SetSize(-12) then Size() gives -12, while SetSize(10) gives 10.
  return font_.pointSize() > 0 ? font_.pointSize() : -font_.pixelSize();
}

void FontValue::SetSize(int size) {
  // Zero matches neither branch and leaves the font's size unchanged.
  if (size > 0)
    font_.setPointSize(size);
  else if (size < 0)
    font_.setPixelSize(size == INT_MIN ? INT_MAX : -size);  // 2^31 pixels has no int
}

int FontValue::Style() const {
  // Each flag maps to its own bit: bold and underline give 1 | 4 = 5.
  return (font_.bold() ? fsBold : 0) | (font_.italic() ? fsItalic : 0) |
         (font_.underline() ? fsUnderline : 0) | (font_.strikeOut() ? fsStrikeOut : 0);
}

void FontValue::SetStyle(int style) {
  // Each bit is tested on its own, so bits above the low four are ignored; SetStyle(5) sets bold
  // and underline and clears italic and strike-out.
  font_.setBold(style & fsBold);
  font_.setItalic(style & fsItalic);
  font_.setUnderline(style & fsUnderline);
  font_.setStrikeOut(style & fsStrikeOut);
}

namespace {

// Which public setter a value came through; a table entry matches only calls of its own kind, so
// an Int call named Caption sets nothing.
enum class Kind { Int, Object, Enum, Str };

// Sets the property on a control that has it; false when the control's kind has none.
using Setter = bool (*)(QObject* control, const QVariant& value);

QWidget* AsWidget(QObject* o) { return qobject_cast<QWidget*>(o); }

// A position beyond the largest widget size is on no screen. Bounded there, a widget's far
// edge (position + size, which Qt's rectangles hold as an int) never leaves the int range.
int BoundedPosition(const QVariant& v) { return qBound(-QWIDGETSIZE_MAX, v.toInt(), QWIDGETSIZE_MAX); }

// Returns whether o is a widget; the other coordinate is kept as it is.
bool SetLeft(QObject* o, const QVariant& v) {
  QWidget* w = AsWidget(o);
  if (w) w->move(BoundedPosition(v), w->y());
  return w;
}

bool SetTop(QObject* o, const QVariant& v) {
  QWidget* w = AsWidget(o);
  if (w) w->move(w->x(), BoundedPosition(v));
  return w;
}

// QWidget::resize holds the size within the widget's minimum and maximum size, so sizes need no
// explicit bound as positions do.
bool SetWidth(QObject* o, const QVariant& v) {
  QWidget* w = AsWidget(o);
  if (w) w->resize(v.toInt(), w->height());
  return w;
}

bool SetHeight(QObject* o, const QVariant& v) {
  QWidget* w = AsWidget(o);
  if (w) w->resize(w->width(), v.toInt());
  return w;
}

// Controls whose Color is the colour of their entry field rather than of their background.
bool HasFieldColor(const QWidget* w) {
  return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
         qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QTextEdit*>(w) ||
         qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QAbstractItemView*>(w);
}

bool SetColor(QObject* o, const QVariant& v) {
  QWidget* w = AsWidget(o);
  // Push and tool buttons have no Color, the same test GetControlIntProp makes, and nothing is
  // stored for them.
  if (!w || qobject_cast<QPushButton*>(w) || qobject_cast<QToolButton*>(w)) return false;
  // When ColorFromTColor yields an invalid QColor, the branches below use the application
  // palette's default for this widget's class instead.
  QColor color = ColorFromTColor(v.toInt());
  // The raw number is stored rather than the resolved colour, so the getter returns exactly the
  // value that was set.
  w->setProperty("_color", v.toInt());  // read back by GetControlIntProp
  QPalette palette = w->palette();
  if (HasFieldColor(w)) {
    if (!color.isValid()) color = QApplication::palette(w).color(QPalette::Base);
    palette.setColor(QPalette::Base, color);
    // A combo box without an edit field draws its face with the button colour.
    if (qobject_cast<QComboBox*>(w)) palette.setColor(QPalette::Button, color);
    w->setPalette(palette);
  } else {
    if (!color.isValid()) color = QApplication::palette(w).color(QPalette::Window);
    palette.setColor(QPalette::Window, color);
    w->setPalette(palette);
    // A transparent label keeps showing what lies beneath it.
    if (!w->property("_transparent").toBool()) w->setAutoFillBackground(true);
  }
  return true;
}

bool SetCaption(QObject* o, const QVariant& v) {
  const QString text = v.toString();
  // Checks run from the most specific class down; any other top-level widget gets its window
  // title, and a child widget with no caption of its own is left alone.
  if (auto* label = qobject_cast<QLabel*>(o))
    label->setText(text);
  else if (auto* button = qobject_cast<QAbstractButton*>(o))
    button->setText(text);
  else if (auto* group = qobject_cast<QGroupBox*>(o))
    group->setTitle(text);
  else if (auto* action = qobject_cast<QAction*>(o))
    action->setText(text);
  else if (QWidget* w = AsWidget(o); w && w->isWindow())
    w->setWindowTitle(text);
  else
    return false;
  return true;
}

bool SetText(QObject* o, const QVariant& v) {
  const QString text = v.toString();
  // An editable combo box takes the text into its edit field as is; a non-editable one selects the
  // item with that text and keeps its selection when none matches.
  if (auto* edit = qobject_cast<QLineEdit*>(o))
    edit->setText(text);
  else if (auto* combo = qobject_cast<QComboBox*>(o))
    combo->isEditable() ? combo->setEditText(text) : combo->setCurrentText(text);
  else if (auto* textEdit = qobject_cast<QTextEdit*>(o))
    textEdit->setPlainText(text);
  else if (auto* plain = qobject_cast<QPlainTextEdit*>(o))
    plain->setPlainText(text);
  else
    return false;
  return true;
}

bool SetVisible(QObject* o, const QVariant& v) {
  if (QWidget* w = AsWidget(o))
    w->setVisible(v.toBool());
  else if (auto* action = qobject_cast<QAction*>(o))
    action->setVisible(v.toBool());
  else
    return false;
  return true;
}

// For a timer, true starts it with its existing interval only when it is not already running, so
// enabling twice does not restart its countdown; false stops it.
bool SetEnabled(QObject* o, const QVariant& v) {
  if (QWidget* w = AsWidget(o)) {
    w->setEnabled(v.toBool());
  } else if (auto* action = qobject_cast<QAction*>(o)) {
    action->setEnabled(v.toBool());
  } else if (auto* timer = qobject_cast<QTimer*>(o)) {
    // An enabled timer runs.
    if (!v.toBool())
      timer->stop();
    else if (!timer->isActive())
      timer->start();
  } else {
    return false;
  }
  return true;
}

bool SetReadOnly(QObject* o, const QVariant& v) {
  // Only editable text and number controls qualify; a combo box, for one, has no ReadOnly.
  if (auto* edit = qobject_cast<QLineEdit*>(o))
    edit->setReadOnly(v.toBool());
  else if (auto* textEdit = qobject_cast<QTextEdit*>(o))
    textEdit->setReadOnly(v.toBool());
  else if (auto* plain = qobject_cast<QPlainTextEdit*>(o))
    plain->setReadOnly(v.toBool());
  else if (auto* spin = qobject_cast<QAbstractSpinBox*>(o))
    spin->setReadOnly(v.toBool());
  else
    return false;
  return true;
}

bool SetTransparent(QObject* o, const QVariant& v) {
  auto* label = qobject_cast<QLabel*>(o);
  if (!label) return false;
  // Remembered so that a later Color does not fill the background again.
  label->setProperty("_transparent", v.toBool());
  // Clearing Transparent turns the background fill back on, whether or not Color was ever set.
  label->setAutoFillBackground(!v.toBool());
  return true;
}

bool SetFont(QObject* o, const QVariant& v) {
  QWidget* w = AsWidget(o);
  if (!w) return false;
  // A null object takes the reset branch below.
  QObject* value = v.value<QObject*>();
  static const QPalette::ColorRole kTextRoles[] = {QPalette::WindowText, QPalette::Text,
                                                   QPalette::ButtonText};
  QPalette palette = w->palette();
  if (!value) {
    w->setFont(QFont());  // an unset font follows the parent's
    w->setProperty("_fontColor", QVariant());
    // Without a parent widget, the application palette for this widget's class supplies the
    // inherited text colours.
    const QPalette inherited = w->parentWidget() ? w->parentWidget()->palette() : QApplication::palette(w);
    // All three colour groups are copied, so a reset also undoes the Active and Inactive text
    // colours an earlier FontValue set.
    for (QPalette::ColorRole role : kTextRoles)
      for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, role, inherited.color(group, role));
    w->setPalette(palette);
    return true;
  }
  auto* font = qobject_cast<FontValue*>(value);
  if (!font) return false;  // not a font: the property keeps its value
  w->setFont(font->Font());
  w->setProperty("_fontColor", font->Color());  // read back by GetControlObjectProp
  const QColor color = ColorFromTColor(font->Color());
  // An invalid colour leaves the text colours as they were, though _fontColor still records the
  // value. Only the Active and Inactive groups change, so disabled text keeps its own colour.
  if (color.isValid()) {
    for (QPalette::ColorRole role : kTextRoles) {
      palette.setColor(QPalette::Active, role, color);
      palette.setColor(QPalette::Inactive, role, color);
    }
    w->setPalette(palette);
  }
  return true;
}

// One row of kAdapters: the layout's property name, the setter kind it answers to, and the
// function that applies it.
struct Adapter {
  const char* name;
  Kind kind;
  Setter set;
};

// The one table of property names the layouts and forms set by name.
const Adapter kAdapters[] = {
    {"Left", Kind::Int, SetLeft},
    {"Top", Kind::Int, SetTop},
    {"Width", Kind::Int, SetWidth},
    {"Height", Kind::Int, SetHeight},
    {"Color", Kind::Int, SetColor},
    {"Caption", Kind::Str, SetCaption},
    {"Text", Kind::Str, SetText},
    {"Visible", Kind::Enum, SetVisible},
    {"Enabled", Kind::Enum, SetEnabled},
    {"ReadOnly", Kind::Enum, SetReadOnly},
    {"Transparent", Kind::Enum, SetTransparent},
    {"Font", Kind::Object, SetFont},
};

void Apply(QObject* control, const QString& name, Kind kind, const QVariant& value) {
  if (!control) return;
  // Linear search. The first entry of matching kind and name wins, and the setter's result is
  // dropped, so a control without the property is left unchanged.
  for (const Adapter& adapter : kAdapters) {
    if (adapter.kind == kind && name.compare(QLatin1String(adapter.name), Qt::CaseInsensitive) == 0) {
      adapter.set(control, value);
      return;
    }
  }
}

}  // namespace

void SetControlIntProp(QObject* control, const QString& name, int value) {
  Apply(control, name, Kind::Int, value);
}

void SetControlObjectProp(QObject* control, const QString& name, QObject* value) {
  Apply(control, name, Kind::Object, QVariant::fromValue(value));
}

void SetControlEnumProp(QObject* control, const QString& name, bool value) {
  Apply(control, name, Kind::Enum, value);
}

void SetControlStrProp(QObject* control, const QString& name, const QString& value) {
  Apply(control, name, Kind::Str, value);
}

// --- getters -----------------------------------------------------------------

namespace {

// A TColor as a 32-bit number: system colours carry the 0x80000000 marker.
int Int32Color(TColor c) {
  // Negative values and values carrying all the clSystemColor bits keep only their low byte under
  // the marker: -1 becomes 0x800000FF, which reads as a negative int. Any other value keeps its
  // 32-bit pattern.
  if (c < 0 || (c & clSystemColor) == clSystemColor) return int(quint32(0x80000000u | quint32(c & 0xFF)));
  return int(quint32(c));
}

bool Named(const QString& name, const char* property) {
  return name.compare(QLatin1String(property), Qt::CaseInsensitive) == 0;
}

}  // namespace

// Only widgets have these properties; *value is written only on the paths that return true.
bool GetControlIntProp(QObject* control, const QString& name, int* value) {
  QWidget* w = AsWidget(control);
  if (!w) return false;
  if (Named(name, "Left")) *value = w->x();
  else if (Named(name, "Top")) *value = w->y();
  else if (Named(name, "Width")) *value = w->width();
  else if (Named(name, "Height")) *value = w->height();
  else if (Named(name, "Color")) {
    if (qobject_cast<QPushButton*>(w) || qobject_cast<QToolButton*>(w)) return false;
    // A widget never given a Color reads the default for its kind: clWindow for field controls,
    // clBtnFace for the others.
    const QVariant set = w->property("_color");
    *value = set.isValid() ? set.toInt() : Int32Color(HasFieldColor(w) ? clWindow : clBtnFace);
  } else {
    return false;
  }
  return true;
}

bool GetControlObjectProp(QObject* control, const QString& name, FontValue* value) {
  QWidget* w = AsWidget(control);
  // Only Font is read through this getter, and value must be non-null.
  if (!w || !value || !Named(name, "Font")) return false;
  value->SetFont(w->font());
  const QVariant color = w->property("_fontColor");
  // A font never set through SetFont, or reset with null (which clears _fontColor), reads
  // clWindowText.
  value->SetColor(color.isValid() ? color.toLongLong() : clWindowText);
  return true;
}

bool GetControlEnumProp(QObject* control, const QString& name, bool* value) {
  // Actions are handled first because they are not widgets; they answer only Visible and Enabled.
  if (auto* action = qobject_cast<QAction*>(control)) {
    if (Named(name, "Visible")) *value = action->isVisible();
    else if (Named(name, "Enabled")) *value = action->isEnabled();
    else return false;
    return true;
  }
  QWidget* w = AsWidget(control);
  // Visible is false only when the widget was hidden explicitly; a widget never shown or hidden
  // counts as visible. Enabled is false only when setEnabled(false) was called on the widget
  // itself, so a child of a disabled parent reads true.
  if (!w) return false;
  // The control's own flags, whatever its parents say (a form not shown yet included).
  if (Named(name, "Visible")) {
    *value = !w->isHidden() || !w->testAttribute(Qt::WA_WState_ExplicitShowHide);
  } else if (Named(name, "Enabled")) {
    *value = !w->testAttribute(Qt::WA_ForceDisabled);
  } else if (Named(name, "ReadOnly")) {
    // Same control classes as SetReadOnly; the others report no ReadOnly.
    if (auto* edit = qobject_cast<QLineEdit*>(w)) *value = edit->isReadOnly();
    else if (auto* textEdit = qobject_cast<QTextEdit*>(w)) *value = textEdit->isReadOnly();
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) *value = plain->isReadOnly();
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(w)) *value = spin->isReadOnly();
    else return false;
  } else if (Named(name, "Transparent")) {
    // Only labels have Transparent; one never set reads false.
    if (!qobject_cast<QLabel*>(w)) return false;
    *value = w->property("_transparent").toBool();
  } else {
    return false;
  }
  return true;
}

bool GetControlStrProp(QObject* control, const QString& name, QString* value) {
  if (Named(name, "Caption")) {
    // Same order and classes as SetCaption, so the window title is read only from a top-level
    // widget without a more specific caption.
    if (auto* label = qobject_cast<QLabel*>(control)) *value = label->text();
    else if (auto* button = qobject_cast<QAbstractButton*>(control)) *value = button->text();
    else if (auto* group = qobject_cast<QGroupBox*>(control)) *value = group->title();
    else if (auto* action = qobject_cast<QAction*>(control)) *value = action->text();
    else if (QWidget* w = AsWidget(control); w && w->isWindow()) *value = w->windowTitle();
    else return false;
    return true;
  }
  if (Named(name, "Text")) {
    // A combo box reads currentText whether or not it is editable, so an editable combo returns
    // the edit text that SetText put there.
    if (auto* edit = qobject_cast<QLineEdit*>(control)) *value = edit->text();
    else if (auto* combo = qobject_cast<QComboBox*>(control)) *value = combo->currentText();
    else if (auto* textEdit = qobject_cast<QTextEdit*>(control)) *value = textEdit->toPlainText();
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) *value = plain->toPlainText();
    else return false;
    return true;
  }
  // Any other name, the Int and Enum properties included, has no string form.
  return false;
}
