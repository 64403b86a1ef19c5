#pragma once
// The font and colour dialogs. The font dialog is Qt's font chooser with a colour choice
// beside it (a stored font carries its colour); the colour dialog is Qt's. Tests install
// handlers that answer instead of showing a dialog.
#include <functional>

#include "platform/ui/Colors.h"

class FontValue;
class QWidget;

// Shows the font dialog starting from *font; true with the chosen font and colour in *font,
// false (and *font unchanged) when cancelled.
bool ChooseFont(QWidget* parent, FontValue* font);
// Shows the colour dialog starting from *color; true with the chosen colour (a TColor
// 0x00BBGGRR), false (and *color unchanged) when cancelled.
bool ChooseColor(QWidget* parent, TColor* color);

// A handler answers instead of the dialog: it gets the starting value to change and returns
// whether the choice was confirmed. A null handler restores the dialogs.
using FontDialogHandler = std::function<bool(FontValue* font)>;
using ColorDialogHandler = std::function<bool(TColor* color)>;
void SetFontDialogHandler(FontDialogHandler handler);
void SetColorDialogHandler(ColorDialogHandler handler);
