#include "platform/ui/Colors.h"

#include <QGuiApplication>
#include <QPalette>

namespace {

// Classic Windows defaults of the system colours, by index, as 0xRRGGBB.
QRgb DefaultSystemColor(int index) {
  switch (index) {
    case 0: return 0xC8C8C8;   // scroll bar
    case 1: return 0x000000;   // desktop
    case 2: return 0x99B4D1;   // active caption
    case 3: return 0xBFCDDB;   // inactive caption
    case 4: return 0xF0F0F0;   // menu
    case 5: return 0xFFFFFF;   // window
    case 6: return 0x646464;   // window frame
    case 7: return 0x000000;   // menu text
    case 8: return 0x000000;   // window text
    case 9: return 0x000000;   // caption text
    case 10: return 0xB4B4B4;  // active border
    case 11: return 0xF4F7FC;  // inactive border
    case 12: return 0xABABAB;  // application workspace
    case 13: return 0x3399FF;  // highlight
    case 14: return 0xFFFFFF;  // highlight text
    case 15: return 0xF0F0F0;  // button face
    case 16: return 0xA0A0A0;  // button shadow
    case 17: return 0x6D6D6D;  // grey text
    case 18: return 0x000000;  // button text
    case 19: return 0x434E54;  // inactive caption text
    case 20: return 0xFFFFFF;  // button highlight
    case 21: return 0x696969;  // 3D dark shadow
    case 22: return 0xE3E3E3;  // 3D light
    case 23: return 0x000000;  // tooltip text
    case 24: return 0xFFFFE1;  // tooltip background
    case 26: return 0x0066CC;  // hot-tracked item
    case 27: return 0xB9D1EA;  // gradient of the active caption
    case 28: return 0xD7E4F2;  // gradient of the inactive caption
    case 29: return 0x3399FF;  // menu highlight
    case 30: return 0xF0F0F0;  // menu bar
    default: return 0x000000;
  }
}

// The palette role that stands for a system colour on this platform, or -1.
int PaletteRoleOf(int index) {
  switch (index) {
    case 4:
    case 15:
    case 30: return QPalette::Window;
    case 5: return QPalette::Base;
    case 7:
    case 8: return QPalette::WindowText;
    case 13:
    case 29: return QPalette::Highlight;
    case 14: return QPalette::HighlightedText;
    case 16: return QPalette::Dark;
    case 18: return QPalette::ButtonText;
    case 20: return QPalette::Light;
    case 21: return QPalette::Shadow;
    case 22: return QPalette::Midlight;
    case 23: return QPalette::ToolTipText;
    case 24: return QPalette::ToolTipBase;
    case 26: return QPalette::Link;
    default: return -1;
  }
}

}  // namespace

QColor ColorFromTColor(TColor value) {
  if (value == clNone || value == clDefault) return QColor();
  // A TColor is a 32-bit number; read the stored value the same way whether it came as a
  // signed ("-2147483640") or unsigned (0xFF00000F) number.
  const qint32 v = static_cast<qint32>(static_cast<quint32>(value));
  if (v < 0) {
    const int index = v & 0xFF;
    if (index == 17 && qGuiApp)
      return QGuiApplication::palette().color(QPalette::Disabled, QPalette::WindowText);
    const int role = PaletteRoleOf(index);
    if (role >= 0 && qGuiApp) return QGuiApplication::palette().color(QPalette::ColorRole(role));
    return QColor(DefaultSystemColor(index));
  }
  // The high byte of a non-system value selects a palette mode, which has no meaning on
  // this platform; the colour itself is in the low three bytes.
  return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

TColor TColorFromColor(const QColor& color) {
  if (!color.isValid()) return clNone;
  const QRgb rgb = color.rgb();
  return TColor(qRed(rgb)) | (TColor(qGreen(rgb)) << 8) | (TColor(qBlue(rgb)) << 16);
}
