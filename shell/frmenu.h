#pragma once
// The menu names and field captions form. Its first page renames the caption under which a
// field of a table appears everywhere (grids, labels, pickers) and sets the field's Enter
// jump target on the weighing screen, both in the caption dictionary dict_sz. A new caption
// for one of ten fields of the weighing record also goes to the name column of the
// dictionary that feeds the field and, with "设置" appended, to the main-menu entry that opens
// that dictionary, so that the three carry one name. The second page (shown disabled) renames
// main-menu entries in t_meun_t, for every operator.
#include <QDialog>
#include <QString>

namespace Ui {
class TFRMENU;
}
class Query;

class TFRMENU : public QDialog {
  Q_OBJECT
 public:
  explicit TFRMENU(QWidget* parent = nullptr);
  ~TFRMENU() override;

  Ui::TFRMENU* ui;
  Query* ADOQuery1;  // the fields of the chosen table (suiDBGrid1)
  Query* ADOQuery5;  // the menu entries of operator 0000 (suiDBGrid2)

  // Fills the table lists (cmbbm captions, cmb2 names), chooses the weighing record and opens
  // both lists. Runs when the form is shown. A failed read is told (ShowDatabaseReadError) and
  // leaves the caption's save (suiButton1) disabled.
  void FormShow();
  // A chosen table: cmb2 follows and the field list reopens. A typed text that matches no
  // item changes nothing.
  void cmbbmChange();
  // The clicked field into edit4 (code), Edit3 (caption) and Edit7 (jump target).
  void suiDBGrid1CellClick();
  // Saves Edit3 and Edit7 for the field of edit4 and marks it shown; on the weighing record
  // also the coupled dictionary caption and menu entry. A caption that cannot stand as a
  // column alias is refused with a message and nothing is stored. The updates run in one
  // transaction; one that finds no row (gone meanwhile) stores none of them and is said
  // (RowGoneText of CaptionNotSavedText()).
  void suiButton1Click();
  // The clicked menu entry into Edit5 (name) and Edit6 (caption in use).
  void suiDBGrid2CellClick();
  // Saves Edit6 as the caption in use of the entry of Edit5, for every operator; an entry
  // without rows is said (RowGoneText of MenuCaptionNotSavedText()).
  void suiButton2Click();

  static QString CaptionNotSavedText() { return QStringLiteral("保存失败，字段名称没有保存"); }
  static QString MenuCaptionNotSavedText() { return QStringLiteral("保存失败，菜单名称没有保存"); }

  // The weighing record's fields whose caption is shared with a dictionary and a menu entry.
  struct Coupling {
    const char* field;       // DICT_CZJL column
    const char* dictionary;  // dict_sz bm of the dictionary table
    const char* column;      // its name column (dict_sz jdywmc)
    const char16_t* menu;    // t_meun_t 菜单名称 of the entry that opens the dictionary
  };
  // The coupling of a field of the weighing record, or nullptr when it has none.
  static const Coupling* FindCoupling(const QString& field);

 protected:
  void showEvent(QShowEvent* e) override;

 signals:
  // A menu caption was saved: the main window takes the captions in use again.
  void menuCaptionsChanged();

 private:
  void OpenFieldList();
  void OpenMenuList(const QString& sql);
  void MenuChanged();
  // Runs the updates in one transaction; the first that changes no row undoes them all and
  // is said with ShowRowGone(failed): false then. A refusal throws (nothing stored).
  bool UpdateAll(const QStringList& updates, const QString& failed);
};
