#pragma once
// The screen layout store: how each control of the weighing screen looks, kept as entries
// (control name, property caption, value text) in two copies. The file kjsz.ini in the
// program folder holds one section per control and one key per caption; the table dict_sx
// (控件名称, 属性, 取值, 流水号, mc, lb, rjmc) holds one row per entry and is shared by every
// station. A station applies one copy when its screen (or the layout designer) is created;
// LocPara.ini [DB] type chooses which. Templates are whole copies of kjsz.ini in WinPara/.
//
// The captions and how an entry is applied: station/LayoutApply.h.
//
// Values never reach SQL as text: rows are written through the dataset (bound values); names
// and captions in lookups go through QuotedStr.
#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "station/LayoutApply.h"

class QObject;
class Query;

// kjsz.ini in the program folder.
QString LayoutFilePath();

// The file pass over the components, in order; skip(c) true skips a component (a null skip
// skips none). For each component its "可视" key decides first (missing reads "false"):
// "false" hides it, any text but "true" leaves it untouched, "true" keeps its visibility and
// applies 标题 (unless "---"), position and size, the four font keys, 填允颜色, 可用 and 只读
// (missing "false"), and 透明 "true". So a component the file does not mention is hidden.
// A missing or unreadable file hides every component and says so once (error log and a
// message naming the path). A value that is no whole number stops the pass at that component
// with the conversion message: the components before it keep what was applied, the rest keep
// their declared look. Returns false when the pass stopped.
bool ApplyLayoutFromIniFile(const QList<QObject*>& components, const QString& iniPath,
                            const std::function<bool(QObject*)>& skip);

// The table pass: for each component that treat(c) accepts (null: every one), progress(index)
// with its index in the list, then its "可视" row decides: no row leaves the component as
// declared, "false" hides it, any text but "true" leaves it; with "true" every row of the
// component is applied in the order the database returns them ("可视" rows not again, "标题"
// as stored, "---" included); clearTransparent: whether "透明" "false" clears Transparent.
// A conversion error stops the pass as in the file pass; a database that cannot be read stops
// it with the read-error message. Returns false when the pass stopped.
bool ApplyLayoutFromTable(const QList<QObject*>& components, const std::function<bool(QObject*)>& treat,
                          bool clearTransparent, const std::function<void(int)>& progress);

// Table writes. Statement failures go to the error log only (the command goes on); a lookup
// that cannot be read is shown as a database read error.
enum class LayoutWrite {
  kInserted,  // there was no row: one was inserted
  kUpdated,   // the row(s) of the control and caption got the value
  kNoRow,     // update-only writes: there was no row, nothing changed
  kExists,    // AddLayoutEntry: the row was there and keeps its value
  kFailed,    // the lookup or the write failed
};
// Upsert: updates the entry's row, or inserts one (控件名称, 属性, 取值 only) when there is none.
LayoutWrite WriteLayoutEntry(const QString& control, const QString& caption, const QString& value);
// Inserts the entry when the control has no row of that caption; an existing row keeps its
// value (kExists).
LayoutWrite AddLayoutEntry(const QString& control, const QString& caption, const QString& value);
// Updates the entry's row; a missing row is not created.
LayoutWrite UpdateLayoutEntry(const QString& control, const QString& caption, const QString& value);
// Adds delta (+1, -1) to a whole-number entry and stores the result in decimal. A value that
// StrToInt cannot read, or a result beyond the 32-bit range, is logged and left unchanged
// (kFailed). A missing row is not created.
LayoutWrite StepLayoutEntry(const QString& control, const QString& caption, int delta);

// Writes the key (caption) of the control's section in the INI file at iniPath; false with the
// reason in *error when the file could not be written (an unreadable file is never written).
bool WriteLayoutFileEntry(const QString& iniPath, const QString& control, const QString& caption,
                          const QString& value, QString* error = nullptr);

// Table reads, opened on the given query. A read that fails is shown as a database read error
// and gives false (nullopt).
// Every column of the control's rows, in the database's order, or by 流水号.
bool ReadLayoutRows(Query* query, const QString& control, bool orderBySerial = false);
// 取值 of the control's "可视" row; nullopt when there is none, or (*ok false) on a failure.
std::optional<QString> ReadLayoutVisibility(Query* query, const QString& control, bool* ok = nullptr);
// Every column of the hidden controls' "可视" rows, ordered by mc, lb (rows without either
// first, on both engines), then 流水号.
bool ListHiddenControls(Query* query);

// Templates: files in WinPara/ beside the program, used only as whole copies of kjsz.ini.
// A name is a plain file name: not empty, no "/" or "\", nothing holding "..", not ".".
bool IsValidLayoutTemplateName(const QString& name);
QString LayoutTemplatePath(const QString& name);
// Replaces kjsz.ini by a copy of the template / the template (WinPara/ is created when
// missing) by a copy of kjsz.ini. The copy is written beside the target and renamed over it,
// so the target is never lost: a refused name, a missing or unreadable source or a failed
// write leave it as it was and give false with the reason (Chinese) in *error.
bool OpenLayoutTemplate(const QString& name, QString* error = nullptr);
bool SaveLayoutAsTemplate(const QString& name, QString* error = nullptr);
