#include "station/LayoutApply.h"

#include "platform/text/Convert.h"

using namespace LayoutCaption;

namespace {

const QString kTrue = QStringLiteral("true");
const QString kFalse = QStringLiteral("false");
// The file pass's caption text that leaves the caption as declared.
const QString kKeepCaption = QStringLiteral("---");

// Integer captions and the property each sets.
struct IntEntry {
  const QString* caption;
  const char* property;
};
const IntEntry kIntEntries[] = {
    {&kLeft, "Left"}, {&kTop, "Top"}, {&kHeight, "Height"}, {&kWidth, "Width"}, {&kColor, "Color"},
};

// Flag captions and the property each sets.
struct FlagEntry {
  const QString* caption;
  const char* property;
};
const FlagEntry kFlagEntries[] = {
    {&kVisible, "Visible"}, {&kEnabled, "Enabled"}, {&kReadOnly, "ReadOnly"}, {&kTransparent, "Transparent"},
};

// The file pass's keys after "可视" and "标题", in the order they are applied, with the value a
// missing key reads as.
struct FileKey {
  const QString* caption;
  const char* missing;
};
const FileKey kFileKeys[] = {
    {&kLeft, "0"},
    {&kTop, "0"},
    {&kHeight, "0"},
    {&kWidth, "0"},
    {&kFontName, "MS Sans Serif"},
    {&kFontSize, "11"},
    {&kFontColor, "-2147483640"},  // the system window-text colour
    {&kFontStyle, "1828304897"},   // low 8 bits 1: bold
    {&kColor, "0"},
    {&kEnabled, "false"},
    {&kReadOnly, "false"},
    {&kTransparent, "false"},  // the file pass never clears Transparent
};

}  // namespace

LayoutApplyRun::LayoutApplyRun(const LayoutEntryRules& rules) : rules_(rules) {}

void LayoutApplyRun::ApplyEntry(QObject* control, const QString& caption, const QString& value) {
  if (!control) return;
  for (const IntEntry& entry : kIntEntries) {
    if (caption == *entry.caption) {
      SetControlIntProp(control, QLatin1String(entry.property), StrToInt(value));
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
      SetControlEnumProp(control, QLatin1String(entry.property), true);
    else if (value == kFalse && (caption != kTransparent || rules_.clearTransparent))
      SetControlEnumProp(control, QLatin1String(entry.property), false);
    return;
  }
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
    for (const FileKey& key : kFileKeys)
      run.ApplyEntry(component, *key.caption, read(section, *key.caption, QLatin1String(key.missing)));
  }
}
