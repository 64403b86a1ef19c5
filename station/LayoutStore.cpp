/*
 * Reads and writes the screen layout entries in two stores: an INI file given by path and the
 * dict_sx table. The file pass hands each key read to ApplyLayoutFileValues, and the table pass
 * feeds each row to one LayoutApplyRun. Table writes open a select for one control and caption on
 * DM->adqedit, then either rewrite every matching row through the dataset or append one. Every
 * select goes through OpenShown, which turns a thrown exception into a read-error message and
 * false. The template functions copy whole files between kjsz.ini and WinPara/ through
 * ReplaceFileBy.
 */
#include "station/LayoutStore.h"

#include <QDir>
#include <QFileInfo>

#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Quote.h"
#include "platform/ini/IniFile.h"
#include "platform/shell/ProgramDir.h"
#include "platform/shell/RegularFile.h"
#include "platform/shell/SafeSave.h"
#include "platform/text/Convert.h"
#include "platform/ui/MessageBox.h"
#include "shell/UnitDM.h"
#include "shell/mdPublic.h"

using namespace LayoutCaption;

namespace {

const QString kTrue = QStringLiteral("true");
const QString kFalse = QStringLiteral("false");

const QString kTableLabel = QStringLiteral("LayoutStore=>ApplyLayoutFromTable");

// Opens the select on the query. False when it failed: a database that cannot be read is shown
// with the consequence, a misuse of the dataset by OpenQueryOn.
bool OpenShown(Query* query, const QString& sql, const QString& label, const QString& consequence) {
  // True only when OpenQueryOn reports success and the dataset is active afterwards; a false
  // return without an exception shows no message here.
  try {
    return mdPublic::OpenQueryOn(query, sql) && query->Active();
  } catch (const std::exception& e) {
    mdPublic::ShowDatabaseReadError(label, &e, consequence);
    return false;
  }
}

// Both the caption and the control name go through QuotedStr, so a name holding a quote still
// forms one literal.
QString EntrySelect(const QString& control, const QString& caption) {
  return QStringLiteral("select * from dict_sx where 属性=") + QuotedStr(caption) + QStringLiteral(" and 控件名称=") +
         QuotedStr(control);
}

QString VisibilitySelect(const QString& control) {
  return QStringLiteral("select 取值 from dict_sx where 属性=") + QuotedStr(kVisible) +
         QStringLiteral(" and 控件名称=") + QuotedStr(control);
}

QString RowsSelect(const QString& control) {
  return QStringLiteral("select * from dict_sx where 控件名称=") + QuotedStr(control);
}

// Sets 取值 of every row the query holds to what newValue gives for the row's current value
// (nullopt: leave that row; the reason is logged by newValue). The rows are written through
// the dataset, so the value is bound, never spliced. A failed write is logged and stops.
LayoutWrite UpdateRows(Query* query, const QString& label, const QString& what,
                       const std::function<std::optional<QString>(const QString&)>& newValue) {
  // A row that newValue refuses sets kFailed, but the loop goes on: with two matching rows where
  // only the first is refused, the second is still written and the result is kFailed.
  LayoutWrite result = LayoutWrite::kUpdated;
  try {
    // A select that matched several rows for one control and caption has each of them rewritten,
    // not just the first.
    for (query->First(); !query->Eof(); query->Next()) {
      const std::optional<QString> value = newValue(query->FieldByName(QStringLiteral("取值")).AsString());
      if (!value) {
        result = LayoutWrite::kFailed;
        continue;
      }
      query->Edit();
      query->FieldByName(QStringLiteral("取值")).SetAsString(*value);
      query->Post();
    }
  } catch (const std::exception& e) {
    // Cancel drops the row being edited, so the dataset leaves edit state before the error is
    // logged and kFailed returned.
    query->Cancel();
    mdPublic::WriteErrorLog(&e, label, QStringLiteral("界面布局写入失败：") + what);
    return LayoutWrite::kFailed;
  }
  return result;
}

QString EntryText(const QString& control, const QString& caption) {
  // Builds the log text naming an entry, e.g. control Edit1 with caption 标题 gives "[Edit1] 标题".
  return QStringLiteral("[%1] %2").arg(control, caption);
}

// Copies source over target through a new file beside the target, renamed over it once it is
// complete: a copy that fails leaves the target as it was.
bool ReplaceFileBy(const QString& source, const QString& target, QString* error) {
  // Reads at most kMaxIniFileBytes; any status other than kRead or kMissing is reported, with the
  // reader's error text appended when it has one.
  const FileReadResult read = ReadRegularFile(source, kMaxIniFileBytes);
  if (read.status == FileReadStatus::kMissing) {
    *error = QStringLiteral("文件 %1 不存在。").arg(QDir::toNativeSeparators(source));
    return false;
  }
  if (read.status != FileReadStatus::kRead) {
    *error = QStringLiteral("无法读取文件 %1").arg(QDir::toNativeSeparators(source));
    if (!read.error.isEmpty()) *error += QStringLiteral("：") + read.error;
    *error += QStringLiteral("。");
    return false;
  }
  QString reason;
  // The target is touched only after the source was read in full; SaveWholeFile's reason is
  // carried into the message.
  if (!SaveWholeFile(target, read.bytes, &reason)) {
    *error = QStringLiteral("无法写入文件 %1：%2").arg(QDir::toNativeSeparators(target), reason);
    return false;
  }
  return true;
}

// Returns false so callers can write return SetError(...); a null error pointer just drops the
// text.
bool SetError(QString* error, const QString& text) {
  if (error) *error = text;
  return false;
}

}  // namespace

QString LayoutFilePath() { return ProgramPath(QStringLiteral("kjsz.ini")); }

bool ApplyLayoutFromIniFile(const QList<QObject*>& components, const QString& iniPath,
                            const std::function<bool(QObject*)>& skip) {
  // The file is loaded once into a snapshot, and every key read below comes from that snapshot.
  const IniSnapshot ini = IniFile(iniPath).Load();
  // A file saved by an editor in another encoding (UTF-8, with or without its byte-order
  // mark) reads as wrong names and values and would hide every control: it is not applied,
  // the screen keeps its design layout and says why.
  if (ini.Status() == IniLoadStatus::kRead && (!ini.FullyDecoded() || ini.StartsWithUtf8Mark())) {
    const QString text = QStringLiteral("界面布局文件 %1 不是 GBK 编码（可能被其他编辑器另存为 UTF-8），"
                                        "没有使用，界面按设计时的布局显示。")
                             .arg(QDir::toNativeSeparators(iniPath));
    mdPublic::WriteErrorLog(nullptr, QStringLiteral("LayoutStore=>ApplyLayoutFromIniFile"), text);
    MessageDlg(text, MsgDlgType::Warning, MsgButtons::Ok);
    return false;
  }
  // Only a conversion error clears this: a missing file still returns true after its warning,
  // having hidden every component.
  bool completed = true;
  try {
    // ApplyLayoutFileValues asks for each key through this lambda with the default to use when the
    // key is absent, so an unread file answers every read with that default.
    ApplyLayoutFileValues(
        components,
        [&ini](const QString& section, const QString& key, const QString& missing) {
          return ini.ReadString(section, key, missing);
        },
        skip);
  } catch (const ConvertError& e) {
    ShowErrorMessage(e.Message());
    completed = false;
  }
  // Without its file every component is hidden: the screen says why, once.
  if (ini.Status() != IniLoadStatus::kRead) {
    // kMissing names the path; any other failed load shows the snapshot's own error string
    // followed by the hiding notice.
    const QString text =
        ini.Status() == IniLoadStatus::kMissing
            ? QStringLiteral("找不到界面布局文件 %1，按布局显示的控件全部隐藏。").arg(QDir::toNativeSeparators(iniPath))
            : ini.ErrorString() + QStringLiteral("按布局显示的控件全部隐藏。");
    mdPublic::WriteErrorLog(nullptr, QStringLiteral("LayoutStore=>ApplyLayoutFromIniFile"), text);
    MessageDlg(text, MsgDlgType::Warning, MsgButtons::Ok);
  }
  return completed;
}

bool ApplyLayoutFromTable(const QList<QObject*>& components, const std::function<bool(QObject*)>& treat,
                          bool clearTransparent, const std::function<void(int)>& progress) {
  // The 可视 row is decided by this loop before the rows are fed to the run, so the run is told not
  // to apply it a second time.
  LayoutEntryRules rules;
  rules.applyVisible = false;
  rules.clearTransparent = clearTransparent;
  LayoutApplyRun run(rules);
  const QString consequence = QStringLiteral("界面布局没有全部读出，其余控件保持原样。");
  for (int i = 0; i < components.size(); ++i) {
    QObject* component = components[i];
    // Skipped components get no progress call, so progress sees only treated ones, with their
    // positions in the full list: treating items 0 and 2 of three reports 0 then 2.
    if (!component || (treat && !treat(component))) continue;
    if (progress) progress(i);
    const QString name = component->objectName();
    // Any failed read ends the whole pass with false; components already applied keep their new
    // look.
    if (!OpenShown(DM->adqedit, VisibilitySelect(name), kTableLabel, consequence)) return false;
    // No 可视 row leaves the component as declared, unlike the file pass, where a missing key reads
    // "false" and hides it.
    if (DM->adqedit->IsEmpty()) continue;
    const QString visible = DM->adqedit->FieldByName(QStringLiteral("取值")).AsString();
    // The comparisons are exact: "FALSE" or " true" matches neither and leaves the component
    // untouched.
    if (visible == kFalse) {
      SetControlEnumProp(component, QStringLiteral("Visible"), false);
      continue;
    }
    if (visible != kTrue) continue;
    // The component's rows are read on DM->adqbrush, a second dataset, not on DM->adqedit, which
    // the visibility lookup used.
    Query* rows = DM->adqbrush;
    // In the order the rows were written: the index on control and property would
    // otherwise hand them over sorted by property.
    if (!OpenShown(rows, RowsSelect(name) + QStringLiteral(" order by 流水号"), kTableLabel, consequence)) return false;
    try {
      for (rows->First(); !rows->Eof(); rows->Next())
        run.ApplyEntry(component, rows->FieldByName(QStringLiteral("属性")).AsString(),
                       rows->FieldByName(QStringLiteral("取值")).AsString());
    } catch (const ConvertError& e) {
      ShowErrorMessage(e.Message());
      return false;
    }
  }
  return true;
}

// Matching rows are all overwritten with value through UpdateRows; with none, a row is appended
// setting only 控件名称, 属性 and 取值, leaving 流水号, mc, lb and rjmc unset by this code.
LayoutWrite WriteLayoutEntry(const QString& control, const QString& caption, const QString& value) {
  const QString label = QStringLiteral("LayoutStore=>WriteLayoutEntry");
  Query* query = DM->adqedit;
  if (!OpenShown(query, EntrySelect(control, caption), label, QStringLiteral("界面布局没有保存。")))
    return LayoutWrite::kFailed;
  if (!query->IsEmpty())
    return UpdateRows(query, label, EntryText(control, caption), [&](const QString&) { return value; });
  try {
    query->Append();
    query->FieldByName(QStringLiteral("控件名称")).SetAsString(control);
    query->FieldByName(QStringLiteral("属性")).SetAsString(caption);
    query->FieldByName(QStringLiteral("取值")).SetAsString(value);
    query->Post();
  } catch (const std::exception& e) {
    query->Cancel();
    mdPublic::WriteErrorLog(&e, label, QStringLiteral("界面布局写入失败：") + EntryText(control, caption));
    return LayoutWrite::kFailed;
  }
  return LayoutWrite::kInserted;
}

LayoutWrite AddLayoutEntry(const QString& control, const QString& caption, const QString& value) {
  const QString label = QStringLiteral("LayoutStore=>AddLayoutEntry");
  Query* query = DM->adqedit;
  if (!OpenShown(query, EntrySelect(control, caption), label, QStringLiteral("界面布局没有保存。")))
    return LayoutWrite::kFailed;
  // An existing row is left as it is; otherwise WriteLayoutEntry runs its own lookup again before
  // appending.
  if (!query->IsEmpty()) return LayoutWrite::kExists;
  return WriteLayoutEntry(control, caption, value);
}

LayoutWrite UpdateLayoutEntry(const QString& control, const QString& caption, const QString& value) {
  const QString label = QStringLiteral("LayoutStore=>UpdateLayoutEntry");
  Query* query = DM->adqedit;
  if (!OpenShown(query, EntrySelect(control, caption), label, QStringLiteral("界面布局没有保存。")))
    return LayoutWrite::kFailed;
  // kNoRow instead of an insert is what separates this from WriteLayoutEntry.
  if (query->IsEmpty()) return LayoutWrite::kNoRow;
  return UpdateRows(query, label, EntryText(control, caption), [&](const QString&) { return value; });
}

LayoutWrite StepLayoutEntry(const QString& control, const QString& caption, int delta) {
  const QString label = QStringLiteral("LayoutStore=>StepLayoutEntry");
  Query* query = DM->adqedit;
  if (!OpenShown(query, EntrySelect(control, caption), label, QStringLiteral("界面布局没有保存。")))
    return LayoutWrite::kFailed;
  if (query->IsEmpty()) return LayoutWrite::kNoRow;
  // The program adds, not the database: 取值 is text, and the value must be read as every
  // apply reads it (StrToInt, "$" hexadecimal included) on both engines.
  return UpdateRows(query, label, EntryText(control, caption), [&](const QString& current) -> std::optional<QString> {
    int number = 0;
    if (!TryStrToInt(current, number)) {
      mdPublic::WriteErrorLog(nullptr, label,
                              QStringLiteral("界面布局的值不是整数，没有改动：%1 = %2").arg(EntryText(control, caption), current));
      // nullopt makes UpdateRows skip this row and report kFailed.
      return std::nullopt;
    }
    // The sum is formed in 64 bits and kept only if narrowing to int gives it back: 2147483647 + 1
    // = 2147483648 does not, so the row is logged and left.
    const qint64 stepped = qint64(number) + delta;
    if (stepped != qint64(int(stepped))) {
      mdPublic::WriteErrorLog(nullptr, label,
                              QStringLiteral("界面布局的值超出范围，没有改动：%1 = %2").arg(EntryText(control, caption), current));
      return std::nullopt;
    }
    return QString::number(stepped);
  });
}

bool WriteLayoutFileEntry(const QString& iniPath, const QString& control, const QString& caption,
                          const QString& value, QString* error) {
  IniFile ini(iniPath);
  // The write names the control as section and the caption as key; IniFile's ErrorString gives the
  // reason on failure.
  if (ini.WriteString(control, caption, value)) return true;
  return SetError(error, ini.ErrorString());
}

bool ReadLayoutRows(Query* query, const QString& control, bool orderBySerial) {
  QString sql = RowsSelect(control);
  if (orderBySerial) sql += QStringLiteral(" order by 流水号");
  // These plain reads pass no consequence text to the read-error message.
  return OpenShown(query, sql, QStringLiteral("LayoutStore=>ReadLayoutRows"), QString());
}

std::optional<QString> ReadLayoutVisibility(Query* query, const QString& control, bool* ok) {
  const bool read = OpenShown(query, VisibilitySelect(control), QStringLiteral("LayoutStore=>ReadLayoutVisibility"), QString());
  // *ok tells a failed read apart from a missing row, since both return nullopt.
  if (ok) *ok = read;
  if (!read || query->IsEmpty()) return std::nullopt;
  return query->FieldByName(QStringLiteral("取值")).AsString();
}

bool ListHiddenControls(Query* query) {
  return OpenShown(query,
                   QStringLiteral("select * from dict_sx where 取值=") + QuotedStr(kFalse) + QStringLiteral(" and 属性=") +
                       QuotedStr(kVisible) +
                       // Nulls first on both engines (PostgreSQL would put them last).
                       QStringLiteral(" order by case when mc is null then 0 else 1 end, mc, "
                                      "case when lb is null then 0 else 1 end, lb, 流水号"),
                   QStringLiteral("LayoutStore=>ListHiddenControls"), QString());
}

bool IsValidLayoutTemplateName(const QString& name) {
  // "a.ini" passes; ".", "a/b", "a\b" and any name containing "..", even "x..y", are refused.
  return !name.isEmpty() && name != QLatin1String(".") && !name.contains(QLatin1String("..")) &&
         !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

// The name is appended unchecked; both template functions validate it first.
QString LayoutTemplatePath(const QString& name) { return ProgramPath(QStringLiteral("WinPara/")) + name; }

bool OpenLayoutTemplate(const QString& name, QString* error) {
  if (!IsValidLayoutTemplateName(name)) return SetError(error, QStringLiteral("界面模板名称无效：") + name);
  QString reason;
  // Template to kjsz.ini: the template is the source, the live layout file the target.
  if (!ReplaceFileBy(LayoutTemplatePath(name), LayoutFilePath(), &reason))
    return SetError(error, QStringLiteral("没有打开界面模板：") + reason);
  return true;
}

bool SaveLayoutAsTemplate(const QString& name, QString* error) {
  if (!IsValidLayoutTemplateName(name)) return SetError(error, QStringLiteral("界面模板名称无效：") + name);
  const QString folder = ProgramPath(QStringLiteral("WinPara"));
  // mkpath also returns true when the folder already exists.
  if (!QDir().mkpath(folder))
    return SetError(error, QStringLiteral("无法建立模板文件夹 %1。").arg(QDir::toNativeSeparators(folder)));
  QString reason;
  // The reverse direction: kjsz.ini is the source and the template file the target.
  if (!ReplaceFileBy(LayoutFilePath(), LayoutTemplatePath(name), &reason))
    return SetError(error, QStringLiteral("界面没有另存为模板：") + reason);
  return true;
}
