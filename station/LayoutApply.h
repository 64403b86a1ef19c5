#pragma once
// How a layout entry (control, caption, value text) is applied to a control, and the file
// pass's work on one read of kjsz.ini. No database here: the store (LayoutStore.h) reads the
// entries and reports what stopped a pass; the fuzz target drives this part alone.
//
// Captions, the property each sets and its value text:
//   可视 Visible, 可用 Enabled, 只读 ReadOnly, 透明 Transparent   "true" / "false" exactly; any
//                                                             other text changes nothing
//   标题 Caption                                               any text
//   左边距 Left, 上边距 Top, 高度 Height, 宽度 Width              whole number (pixels)
//   字体名称, 字体大小, 字体及颜色, 字体类型 Font                 face, points, colour number,
//                                                             style number (low 8 bits:
//                                                             bold 1, italic 2, underline 4,
//                                                             strike-out 8)
//   填允颜色 Color                                             colour number
// Whole numbers and colour numbers are read with StrToInt: decimal, or hexadecimal after "$"
// ("$FF" and "255" are the same colour). A value that is no whole number raises ConvertError.
#include <QList>
#include <QString>
#include <functional>

#include "platform/ui/PropertyAdapter.h"

class QObject;

namespace LayoutCaption {
inline const QString kVisible = QStringLiteral("可视");
inline const QString kCaption = QStringLiteral("标题");
inline const QString kLeft = QStringLiteral("左边距");
inline const QString kTop = QStringLiteral("上边距");
inline const QString kHeight = QStringLiteral("高度");
inline const QString kWidth = QStringLiteral("宽度");
inline const QString kFontName = QStringLiteral("字体名称");
inline const QString kFontSize = QStringLiteral("字体大小");
inline const QString kFontColor = QStringLiteral("字体及颜色");
inline const QString kFontStyle = QStringLiteral("字体类型");
inline const QString kColor = QStringLiteral("填允颜色");
inline const QString kEnabled = QStringLiteral("可用");
inline const QString kReadOnly = QStringLiteral("只读");
inline const QString kTransparent = QStringLiteral("透明");
}  // namespace LayoutCaption

// Where the callers of an apply differ.
struct LayoutEntryRules {
  bool applyVisible = true;        // a "可视" entry sets Visible (the whole-screen passes decide
                                   // visibility before they apply the rest)
  bool dashesKeepCaption = false;  // "标题" "---" leaves the caption (the file pass)
  bool clearTransparent = true;    // "透明" "false" clears Transparent
};

// One apply run (a whole-screen pass, or one control in the designer). The run owns one font
// object, starting with the default font attributes and kept from one control to the next:
// each font entry sets one attribute of it and gives the whole font to the control, so a
// control without an entry for some attribute receives the run's current value.
class LayoutApplyRun {
 public:
  explicit LayoutApplyRun(const LayoutEntryRules& rules = {});
  // Sets the property of the caption on the control when it has one; a caption outside the
  // vocabulary, or a property the control lacks, changes nothing. Throws ConvertError when a
  // number entry holds no whole number (nothing of that entry is applied).
  void ApplyEntry(QObject* control, const QString& caption, const QString& value);
  // The four font entries (字体名称, 字体大小, 字体及颜色, 字体类型) in that order: the control
  // ends as ApplyEntry of each in turn would leave it, and the run's font too, but receives the
  // font once. Throws as ApplyEntry does, with what the entries before the bad one set applied.
  void ApplyFontEntries(QObject* control, const QString& name, const QString& size, const QString& color,
                        const QString& style);
  const FontValue& Font() const { return font_; }

 private:
  LayoutEntryRules rules_;
  FontValue font_;
};

// The value of a key (caption) in a section (component name) of kjsz.ini, or `missing` when
// the file has none.
using LayoutFileReader = std::function<QString(const QString& section, const QString& key, const QString& missing)>;

// The file pass over the components (see ApplyLayoutFromIniFile in LayoutStore.h) with the
// values of one read of kjsz.ini: a missing file reads like an empty one, every key its
// default. Throws ConvertError at the first value that is no whole number: the components
// before it, and that component's entries before the bad one, keep what was applied.
void ApplyLayoutFileValues(const QList<QObject*>& components, const LayoutFileReader& read,
                           const std::function<bool(QObject*)>& skip);
