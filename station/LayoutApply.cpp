#include "station/LayoutApply.h"

#include "platform/text/Convert.h"
#include "platform/ui/Colors.h"

using namespace LayoutCaption;

namespace {

const QString kTrue = QStringLiteral("true");
const QString kFalse = QStringLiteral("false");
// The file pass's caption text that leaves the caption as declared.
const QString kKeepCaption = QStringLiteral("---");

// Integer captions and the property each sets.
struct IntEntry {
  const QString* caption;
  QString property;
};
const IntEntry kIntEntries[] = {
    {&kLeft, QStringLiteral("Left")},   {&kTop, QStringLiteral("Top")},     {&kHeight, QStringLiteral("Height")},
    {&kWidth, QStringLiteral("Width")}, {&kColor, QStringLiteral("Color")},
};

// Flag captions and the property each sets.
struct FlagEntry {
  const QString* caption;
  QString property;
};
const FlagEntry kFlagEntries[] = {
    {&kVisible, QStringLiteral("Visible")},
    {&kEnabled, QStringLiteral("Enabled")},
    {&kReadOnly, QStringLiteral("ReadOnly")},
    {&kTransparent, QStringLiteral("Transparent")},
};

// The file pass's keys after "可视" and "标题", in the order they are applied (position and
// size, the font, the rest), with the value a missing key reads as.
struct FileKey {
  const QString* caption;
  QString missing;
};
const FileKey kPlaceKeys[] = {
    {&kLeft, QStringLiteral("0")},
    {&kTop, QStringLiteral("0")},
    {&kHeight, QStringLiteral("0")},
    {&kWidth, QStringLiteral("0")},
};
const FileKey kFontKeys[] = {
    {&kFontName, QStringLiteral("MS Sans Serif")},
    {&kFontSize, QStringLiteral("11")},
    {&kFontColor, QStringLiteral("-2147483640")},  // the system window-text colour
    {&kFontStyle, QStringLiteral("1828304897")},   // low 8 bits 1: bold
};
const FileKey kLaterKeys[] = {
    {&kColor, QStringLiteral("0")},
    {&kEnabled, QStringLiteral("false")},
    {&kReadOnly, QStringLiteral("false")},
    {&kTransparent, QStringLiteral("false")},  // the file pass never clears Transparent
};

}  // namespace

LayoutApplyRun::LayoutApplyRun(const LayoutEntryRules& rules) : rules_(rules) {}

void LayoutApplyRun::ApplyEntry(QObject* control, const QString& caption, const QString& value) {
  if (!control) return;
  for (const IntEntry& entry : kIntEntries) {
    if (caption == *entry.caption) {
      SetControlIntProp(control, entry.property, StrToInt(value));
      return;
    }
  }
  if (caption == kFontName || caption == kFontSize || caption == kFontColor || caption == kFontStyle) {
    if (caption == kFontName)
      font_.SetName(value);
    else if (caption == kFontSize)
      font_.SetSize(StrToInt(value));
    else if (caption == kFontColor)
      font_.SetColor(StrToInt(value));
    else
      font_.SetStyle(StrToInt(value) & 0xFF);
    SetControlObjectProp(control, QStringLiteral("Font"), &font_);
    return;
  }
  if (caption == kCaption) {
    if (!(rules_.dashesKeepCaption && value == kKeepCaption)) SetControlStrProp(control, QStringLiteral("Caption"), value);
    return;
  }
  for (const FlagEntry& entry : kFlagEntries) {
    if (caption != *entry.caption) continue;
    if (caption == kVisible && !rules_.applyVisible) return;
    if (value == kTrue)
      SetControlEnumProp(control, entry.property, true);
    else if (value == kFalse && (caption != kTransparent || rules_.clearTransparent))
      SetControlEnumProp(control, entry.property, false);
    return;
  }
}

void LayoutApplyRun::ApplyFontEntries(QObject* control, const QString& name, const QString& size,
                                      const QString& color, const QString& style) {
  if (!control) return;
  // Setting a font sends change events through the control and its children, and its
  // palette is resolved again: the font goes to the control once, with every entry read,
  // or with those before a value that is no number.
  auto give = [&] { SetControlObjectProp(control, QStringLiteral("Font"), &font_); };
  auto number = [&](const QString& text) {
    try {
      return StrToInt(text);
    } catch (...) {
      give();
      throw;
    }
  };
  font_.SetName(name);
  font_.SetSize(number(size));
  const int color_number = number(color);
  // Entry by entry, the name and the size went to the control with the colour before; when
  // the new colour is none, the text keeps that one.
  if (!ColorFromTColor(color_number).isValid() && ColorFromTColor(font_.Color()).isValid()) give();
  font_.SetColor(color_number);
  font_.SetStyle(number(style) & 0xFF);
  give();
}

void ApplyLayoutFileValues(const QList<QObject*>& components, const LayoutFileReader& read,
                           const std::function<bool(QObject*)>& skip) {
  LayoutEntryRules rules;
  rules.applyVisible = false;
  rules.dashesKeepCaption = true;
  rules.clearTransparent = false;
  LayoutApplyRun run(rules);
  for (QObject* component : components) {
    if (!component || (skip && skip(component))) continue;
    const QString section = component->objectName();
    const QString visible = read(section, kVisible, kFalse);
    if (visible == kFalse) {
      SetControlEnumProp(component, QStringLiteral("Visible"), false);
      continue;
    }
    if (visible != kTrue) continue;
    run.ApplyEntry(component, kCaption, read(section, kCaption, kKeepCaption));
    auto value = [&](const FileKey& key) { return read(section, *key.caption, key.missing); };
    for (const FileKey& key : kPlaceKeys) run.ApplyEntry(component, *key.caption, value(key));
    run.ApplyFontEntries(component, value(kFontKeys[0]), value(kFontKeys[1]), value(kFontKeys[2]),
                         value(kFontKeys[3]));
    for (const FileKey& key : kLaterKeys) run.ApplyEntry(component, *key.caption, value(key));
  }
}
