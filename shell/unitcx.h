#pragma once
// The lookup dialog: lists the rows of a dictionary table under its captions, jumps to the
// row whose code, name or mnemonic the operator types, and hands the chosen row's name back
// to the form that opened it. It can also insert, save and delete rows of that table, for an
// operator who holds the function right of the table's own form.
//
// An opener fills a LookupRequest (the table, the code, name and mnemonic columns, optionally
// a tail to the select), captions it (mdPublic::LookupCaptions), shows the dialog modally on it
// and reads Result() (and Amount() after a storage location).
#include <QDialog>
#include <QString>
#include <optional>

#include "shell/LookupRequest.h"

namespace Ui {
class Tfmunitcx;
}
class Query;
class QLineEdit;
class LookupEditModel;

// The three commands that change rows of the listed table.
enum class LookupEdit { Insert, Save, Delete };

class Tfmunitcx : public QDialog {
  Q_OBJECT
 public:
  // Runs FormCreate on the request.
  explicit Tfmunitcx(const LookupRequest& request, QWidget* parent = nullptr);
  // What an opener does in one call: captions the request, shows the dialog modally on it
  // and hands back its result; *accepted (when given) says whether a row was chosen.
  static QString Choose(LookupRequest request, QWidget* parent, bool* accepted = nullptr);
  ~Tfmunitcx() override;

  // Lists the shown columns of the request's table (followed by its tail) under their captions
  // on ADOQuery1, labels the three edits with the captions of the code, name and mnemonic
  // columns, and enables the edit commands the operator holds the right for. A failed read
  // (the database refuses the select or cannot be reached) is told (ShowDatabaseReadError)
  // and leaves the list empty and the edit commands disabled.
  void FormCreate();

  // Moves to the first row whose column (a caption) equals the trimmed text, ignoring
  // letter case; the whole value must match. No match leaves the current row.
  void Search(QLineEdit* edit, const QString& field);

  // 確定, a double click or Enter in the grid: takes the current row's name (the 皮重 of a
  // weighing record; with a storage location also its 金额 into Amount) and closes.
  // Nothing on an empty list. A completed plan is refused ("所选计划单号已经完成！") with
  // the result emptied; a row that cannot be read keeps the dialog open and changes nothing.
  void suiButton1Click();
  // 清除: empties the three edits.
  void suiButton4Click();
  // 關閉: closes without a choice.
  void suiButton2Click();
  // 插入: the grid becomes editable and an empty row is appended for the operator to fill in.
  void suiButton5Click();
  // 保存: posts the row being edited (an appended row left empty is dropped) and returns the
  // grid to row selection. A refused row is shown and stays in the grid for correction.
  void suiButton6Click();
  // 刪除: after a Yes to the confirmation, deletes the current row from the table.
  // 插入, 保存 and 刪除 need the table's right (EditRight): without it their buttons are
  // disabled and the handlers do nothing.
  void suiButton7Click();

  // The function right an edit of a table needs, in one place: the right of the table's
  // own form. An empty code: every operator may (the grades of the goods form);
  // nothing: the dialog never changes that table.
  static std::optional<QString> EditRight(const QString& table, LookupEdit edit);
  // Whether the logged-in operator may run the command on the table (decided on creation).
  bool MayEdit(LookupEdit edit) const;
  // Whether the rows are being edited (between 插入 and a successful 保存): the editable
  // view editGrid then stands in for the grid.
  bool Editing() const { return editing_; }

  // The request the dialog lists, with the result and amount it hands back: those the request
  // came with until a row is chosen.
  const LookupRequest& Request() const { return request_; }
  QString Result() const { return request_.result; }
  QString Amount() const { return request_.amount; }
  // Hands back the value as a chosen row's name would be.
  void SetResult(const QString& result) { request_.result = result; }

  Ui::Tfmunitcx* ui;
  Query* ADOQuery1;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void SetEditing(bool on);
  // Posts (or drops, when nothing was typed) the row being edited. False after a refusal,
  // which has been shown.
  bool CommitRow();
  void SelectCurrentRow();
  void EditRowChanged(int row);

  LookupRequest request_;
  bool mayInsert_ = false, maySave_ = false, mayDelete_ = false;
  bool editing_ = false;
  LookupEditModel* editModel_ = nullptr;
};
