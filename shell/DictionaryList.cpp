/*
 * Works a list form's grid and edit panel through one shared list query, DM->qryOpenDs, and a
 * ListQuery holding the table, key, order texts and shown columns. The constructor points the grid
 * at that query. Open, Refresh, Find and ChooseColumns each first take the order texts the lists
 * share, so the statement they build matches what other screens left. Open loads the shown columns
 * before building the captioned select, while Refresh reuses the columns loaded last. PickedKey
 * and MoveListRow read and move the query's current row; LoadedKey and IsNew read the hidden key
 * edit the form fills.
 */
#include "shell/DictionaryList.h"

#include <QLabel>
#include <QLineEdit>

#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Quote.h"
#include "platform/report/ExportProgress.h"
#include "platform/report/GridExport.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalHost.h"
#include "shell/StationApplication.h"
#include "shell/UnitDM.h"
#include "shell/mdPublic.h"
#include "shell/unitbrush.h"
#include "shell/unitfind.h"

using namespace mdPublic;

DictionaryList::DictionaryList(QWidget* form, TDBGrid* grid, QLineEdit* loadedKey)
    : QObject(form), form_(form), grid_(grid), loadedKey_(loadedKey) {
  // Every DictionaryList shows the one query DM->qryOpenDs, so a list form replaces what the
  // previous list form put there. A null grid is allowed and skipped.
  if (grid_) grid_->SetDataSet(DM->qryOpenDs);
}

void DictionaryList::SetTable(const QString& table, const QString& keyField) {
  list_.table = table;
  list_.keyField = keyField;
}

void DictionaryList::RestoreListState() { InheritListOrder(&list_); }

void DictionaryList::Open(Order order) {
  // Ascending empties the shared order texts before they are taken, so the key sorts ascending.
  // Inherited keeps what the last list or browser left, for example "  DESC".
  if (order == Order::Ascending) SetListOrder(&list_, QString(), QString());
  RestoreListState();
  try {
    LoadVisibleFields(list_.table, &list_);
  } catch (const std::exception& e) {
    ShowDatabaseReadError(QStringLiteral("DictionaryList=>Open ") + list_.table, &e, QStringLiteral("列表没有读出。"));
    // After a failed load the query is closed, so the grid shows no rows, and the select is not
    // built from half-loaded columns.
    DM->qryOpenDs->Close();
    return;
  }
  BuildCaptionSelect(&list_, DM->qryOpenDs);
}

void DictionaryList::Refresh() {
  // The columns are not reloaded here, so the columns chosen last with 筛选 are the ones that
  // appear.
  RestoreListState();
  BuildCaptionSelect(&list_, DM->qryOpenDs);
}

bool DictionaryList::CaptionLabels(const QVector<QPair<QString, QLabel*>>& columnLabels) {
  Query* q = DM->adqRead;
  for (const auto& [column, label] : columnLabels) {
    try {
      // A query that did not open leaves this label with its designed text, and the loop goes on
      // with the next pair.
      if (!OpenQueryOn(q, QStringLiteral("select jdzwmc from dict_sz  where bm=") + QuotedStr(list_.table) +
                             QStringLiteral(" and  jdywmc=") + QuotedStr(column)))
        continue;
      // The caption is used only for exactly one dict_sz row. For example, a row captioned 毛重
      // makes the label "毛重:", while two matching rows leave the label as designed.
      if (q->Active() && q->RecordCount() == 1) label->setText(q->Fields(0).AsString() + QLatin1Char(':'));
    } catch (const std::exception& e) {
      ShowDatabaseReadError(QStringLiteral("DictionaryList=>CaptionLabels ") + list_.table, &e,
                            QStringLiteral("标签保留原来的名称。"));
      // The first read error stops the loop. Labels not yet reached keep their designed text, and
      // the error is shown once.
      return false;
    }
  }
  return true;
}

std::optional<QString> DictionaryList::PickedKey(const QString& caption) {
  Query* list = DM->qryOpenDs;
  if (!list->Active() || list->IsEmpty()) return std::nullopt;
  try {
    const QString key = list->FieldByName(caption).AsString();
    // Blankness is tested on the trimmed key, but the untrimmed key is returned, so " A1 " comes
    // back as " A1 ".
    if (key.trimmed().isEmpty()) return std::nullopt;
    return key;
  } catch (const DataSetError& e) {
    HandleException(e, QStringLiteral("DictionaryList=>PickedKey"));
    return std::nullopt;
  }
}

QString DictionaryList::LoadedKey() const { return loadedKey_ ? loadedKey_->text() : QString(); }

// A null key edit gives an empty key, so the panel counts as a new row.
bool DictionaryList::IsNew() const { return LoadedKey().trimmed().isEmpty(); }

QString DictionaryList::ExportFilter(const QString& excelDescription) {
  return excelDescription +
         QStringLiteral(" (*.xlsx)|*.XLSX|文本文件 (*.txt)|*.TXT|CSV 文件 (*.csv)|*.CSV|"
                        "HTML 文件 (*.htm)|*.HTM|RTF 文件 (*.rtf)|*.RTF");
}

void DictionaryList::Export(const QString& filter) {
  int index = 1;
  const QString chosen = GetSaveFileName(form_, QString(), QString(), filter, &index);
  // A cancelled dialog returns an empty name and nothing is written.
  if (chosen.isEmpty()) return;
  const std::optional<ExportFormat> format = ExportFormatOf(chosen, index);
  if (!format) {
    MessageDlg(NoExportFormatText(), MsgDlgType::Warning, MsgButtons::Ok);
    return;
  }
  const QString path = ExportFileName(chosen, *format);
  // A long export shows how far it is and can be cancelled; a cancel leaves no file.
  ExportProgress progress(form_, path);
  ExportOptions options;
  options.progress = &progress;
  QString error;
  // The error box appears only when the write failed and the user did not cancel, because a cancel
  // also makes ExportGridToFile return false.
  if (!ExportGridToFile(grid_, *format, path, &error, options) && !progress.Cancelled())
    MessageDlg(error, MsgDlgType::Error, MsgButtons::Ok);
}

void DictionaryList::Find() {
  RestoreListState();
  // The dialog lives on the stack. It is destroyed when ShowModal returns, after it has worked on
  // list_ with the order texts just taken.
  Tunit_find finder(list_, form_);
  ShowModal(&finder);
}

void DictionaryList::ChooseColumns() {
  RestoreListState();
  Tfmbrush chooser(&list_, form_);
  ShowModal(&chooser);
}

QString DictionaryList::ModifyHintText() { return QStringLiteral("请您选择一条记录然后在右边编辑，编辑完再保存!"); }

void DictionaryList::ModifyHint() {
  ShowMessage(ModifyHintText());
  if (grid_) grid_->setFocus();
}

void MoveListRow(ListMove move) {
  Query* q = DM->qryOpenDs;
  // A closed query is left alone, so the buttons do nothing before a list is opened.
  if (!q->Active()) return;
  switch (move) {
    case ListMove::First: q->First(); break;
    case ListMove::Prior: q->Prior(); break;
    case ListMove::Next: q->Next(); break;
    case ListMove::Last: q->Last(); break;
  }
}

QString NoRowToUpdateText() { return QStringLiteral("对不起，没有找到要修改的记录，未保存！"); }
