#pragma once
// The list half of the list forms (the dictionaries, the voice prompts, the plan sheets, the
// packing forms): a table's shown columns under their dict_sz captions in a grid over the
// shared list query DM->qryOpenDs, the labels of the edit panel captioned from dict_sz, the
// never-visible loaded-key edit that tells a stored row from a new one, and the commands every
// such list has: 导出, 查找 (Tunit_find), 筛选 (Tfmbrush), 刷新 and the 修改 hint.
//
// The form owns the widgets; this object works on them and owns the list's query (ListQuery).
// The list is ascending by the key: opening it empties the order texts the lists share
// (mdPublic::ListOrder), which the weighing screen and the record browsers leave descending.
#include <QObject>
#include <QPair>
#include <QString>
#include <QVector>
#include <optional>

#include "shell/ListQuery.h"

class QLabel;
class QLineEdit;
class QWidget;
class TDBGrid;

class DictionaryList : public QObject {
  Q_OBJECT
 public:
  // form: the list form (parent of the dialogs it opens); grid: its list; loadedKey: its
  // never-visible edit holding the key of the row loaded from the list (may be null).
  DictionaryList(QWidget* form, TDBGrid* grid, QLineEdit* loadedKey);

  // The table and its key (the list's order and the duplicate test's column).
  void SetTable(const QString& table, const QString& keyField);
  QString Table() const { return list_.table; }
  QString KeyField() const { return list_.keyField; }
  // The list's query: its table and key, shown columns, order texts and last statement.
  ListQuery& List() { return list_; }

  // How Open orders the list: ascending by the key (the shared order texts emptied), or by the
  // key in the order the lists last left (the packing lists inherit it).
  enum class Order { Ascending, Inherited };
  // Empties the shared order texts unless the order is inherited, loads the shown columns
  // (LoadVisibleFields) and opens the list in the order the lists share. A list that cannot be
  // read stays empty; the read error is shown once (ShowDatabaseReadError).
  void Open(Order order = Order::Ascending);
  // 刷新: the whole list again, with the columns loaded last, in the order the lists share.
  void Refresh();

  // Each label whose column has exactly one dict_sz row of the table gets that row's caption
  // followed by ":"; with none or several it keeps its designed text. False when dict_sz
  // cannot be read (shown once; the remaining labels keep their texts).
  bool CaptionLabels(const QVector<QPair<QString, QLabel*>>& columnLabels);

  // The key of the list's current row under the column captioned caption, as the list holds
  // it (a key stored with blanks around it is read back with them); nothing when the list
  // has no row or the key is blank. A list without that caption (hidden with 筛选, captioned
  // otherwise) is the data-access error "field not found", shown in the default error box.
  std::optional<QString> PickedKey(const QString& caption);

  // The loaded key as the edit holds it, and whether the panel describes a new row.
  QString LoadedKey() const;
  bool IsNew() const;

  // 导出: a save dialog with the filter (description and pattern pairs, in the order Excel,
  // text, CSV, HTML, RTF), then the list as shown (every row, the shown columns under their
  // headings) into the chosen file of the chosen kind; a name that does not end in the kind's
  // extension gets it. A failed write is shown. ExportFilter() is the usual filter.
  void Export(const QString& filter);
  void Export() { Export(ExportFilter()); }
  static QString ExportFilter(const QString& excelDescription = QStringLiteral("Excel 文檔"));
  // 查找: the find dialog over the list's shown columns.
  void Find();
  // 筛选: the column chooser of the table; its 确定 shows the new columns with no rows
  // until 刷新.
  void ChooseColumns();
  // 修改: how to change a row, then the focus to the list.
  void ModifyHint();
  static QString ModifyHintText();

 private:
  // The list takes the order texts the lists share now.
  void RestoreListState();

  QWidget* form_;
  TDBGrid* grid_;
  QLineEdit* loadedKey_;
  ListQuery list_;
};

// 首项, 前项, 后项, 末项 of the list forms: moves the list query DM->qryOpenDs (nothing while
// it is closed).
enum class ListMove { First, Prior, Next, Last };
void MoveListRow(ListMove move);

// The message of an update that found no row to change (deleted meanwhile by another station).
QString NoRowToUpdateText();
