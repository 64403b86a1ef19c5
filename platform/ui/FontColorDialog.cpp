/*
 * Asks the user for a font or a colour, or hands the request to a test handler. Each handler lives
 * in a function-local static reached through FontHandler or ColorHandler, so a setter replaces
 * exactly the handler that ChooseFont or ChooseColor checks first. ChooseFont places Qt's
 * non-native font chooser, without its own buttons, in a dialog with a colour button and
 * OK/Cancel. The colour is edited in a local and the font is read only after OK, so a cancelled
 * dialog leaves *font as it was.
 */
#include "platform/ui/FontColorDialog.h"

#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/PropertyAdapter.h"

namespace {

FontDialogHandler& FontHandler() {
  static FontDialogHandler handler;
  return handler;
}

ColorDialogHandler& ColorHandler() {
  static ColorDialogHandler handler;
  return handler;
}

// Paints a 32×16 swatch as the button's icon; an invalid colour is shown as black.
void ShowSwatch(QPushButton* button, const QColor& color) {
  QPixmap swatch(32, 16);
  swatch.fill(color.isValid() ? color : QColor(Qt::black));
  button->setIcon(QIcon(swatch));
}

}  // namespace

void SetFontDialogHandler(FontDialogHandler handler) { FontHandler() = std::move(handler); }
void SetColorDialogHandler(ColorDialogHandler handler) { ColorHandler() = std::move(handler); }

bool ChooseFont(QWidget* parent, FontValue* font) {
  if (FontHandler()) return FontHandler()(font);
  QDialog dialog(parent);
  dialog.setWindowTitle(QStringLiteral("字体"));
  auto* chooser = new QFontDialog(font->Font(), &dialog);
  chooser->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
  // Qt::Widget makes the chooser a child laid out inside the dialog instead of a window of its
  // own.
  chooser->setWindowFlags(Qt::Widget);
  // Working copy of the colour; it is written into *font only after the dialog is accepted.
  TColor color = font->Color();
  auto* colorButton = new QPushButton(QStringLiteral("颜色..."), &dialog);
  ShowSwatch(colorButton, ColorFromTColor(color));
  // The lambda captures color and colorButton by reference; it can only run inside dialog.exec(),
  // while both locals still exist.
  QObject::connect(colorButton, &QPushButton::clicked, &dialog, [&] {
    const QColor chosen = QColorDialog::getColor(ColorFromTColor(color), &dialog, QStringLiteral("颜色"),
                                                 QColorDialog::DontUseNativeDialog);
    // A cancelled colour dialog returns an invalid colour, which keeps the previous choice and
    // swatch.
    if (!chosen.isValid()) return;
    color = TColorFromColor(chosen);
    ShowSwatch(colorButton, chosen);
  });
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(new QLabel(QStringLiteral("颜色："), &dialog));
  bottom->addWidget(colorButton);
  bottom->addStretch();
  bottom->addWidget(buttons);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(chooser);
  layout->addLayout(bottom);
  if (dialog.exec() != QDialog::Accepted) return false;
  font->SetFont(chooser->currentFont());
  font->SetColor(color);
  return true;
}

bool ChooseColor(QWidget* parent, TColor* color) {
  if (ColorHandler()) return ColorHandler()(color);
  const QColor chosen =
      QColorDialog::getColor(ColorFromTColor(*color), parent, QStringLiteral("颜色"), QColorDialog::DontUseNativeDialog);
  // getColor returns an invalid colour on cancel, so *color is left unchanged.
  if (!chosen.isValid()) return false;
  *color = TColorFromColor(chosen);
  return true;
}
