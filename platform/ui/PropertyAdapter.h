#pragma once
// Setting a control's property by the name that stored screen layouts use (Left, Caption,
// Font, ...). Each routine sets the property when the control's kind has a property of that
// name and of that kind, and does nothing otherwise; names are matched without regard to case.
//
//   name         kind    controls
//   Left, Top,   int     every widget (absolute placement: move/resize); positions are
//   Width, Height        bounded to +-QWIDGETSIZE_MAX, sizes to the widget's minimum and
//                        maximum size (at most QWIDGETSIZE_MAX), so its edges stay within int
//   Color        int     every widget but push and tool buttons: a TColor (see Colors.h);
//                        edits, combo boxes, spin boxes and grids take it as their field
//                        colour, the others as their filled background
//   Caption      string  label, button (push, check, radio, tool), group box, a window's
//                        title, an action (menu entry)
//   Text         string  line edit, combo box (edit text, or the matching item), text edits
//   Visible      enum    every widget, actions
//   Enabled      enum    every widget, actions, timers (true starts, false stops)
//   ReadOnly     enum    line edit, text edits, spin boxes
//   Transparent  enum    label (no filled background)
//   Font         object  every widget: a FontValue sets font and text colour; null returns
//                        to the parent's font and text colour; another object is not set
//
// Beside each setter a getter reads the same property by the same name (false when the
// control's kind has none). Color reads what was set last, else the kind's own colour:
// clWindow for the controls with a field colour, clBtnFace for the others. Font reads the
// control's font and the text colour set with it (clWindowText when none was). Colours read
// as 32-bit numbers, system colours with the 0x80000000 marker (negative).
#include <QFont>
#include <QObject>
#include <QString>

#include "platform/ui/Colors.h"

// A font with its colour, as stored layouts describe it: name, size in points, colour
// (a TColor) and a style set.
class FontValue : public QObject {
  Q_OBJECT
 public:
  // Style bits of the stored font type.
  static constexpr int fsBold = 1;
  static constexpr int fsItalic = 2;
  static constexpr int fsUnderline = 4;
  static constexpr int fsStrikeOut = 8;

  explicit FontValue(QObject* parent = nullptr);

  QString Name() const { return font_.family(); }
  void SetName(const QString& name) { font_.setFamily(name); }
  // Points; a negative size is a height in pixels (at most INT_MAX). 0 leaves the size as it is.
  int Size() const;
  void SetSize(int size);
  TColor Color() const { return color_; }
  void SetColor(TColor color) { color_ = color; }
  // Only the low four bits count (bold, italic, underline, strike-out).
  int Style() const;
  void SetStyle(int style);

  const QFont& Font() const { return font_; }
  void SetFont(const QFont& font) { font_ = font; }

 private:
  QFont font_;
  TColor color_ = clWindowText;
};

void SetControlIntProp(QObject* control, const QString& name, int value);
void SetControlObjectProp(QObject* control, const QString& name, QObject* value);
void SetControlEnumProp(QObject* control, const QString& name, bool value);
void SetControlStrProp(QObject* control, const QString& name, const QString& value);

bool GetControlIntProp(QObject* control, const QString& name, int* value);
bool GetControlObjectProp(QObject* control, const QString& name, FontValue* value);
bool GetControlEnumProp(QObject* control, const QString& name, bool* value);
bool GetControlStrProp(QObject* control, const QString& name, QString* value);
