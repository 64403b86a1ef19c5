#pragma once
// The operators and rights form: adds, changes and removes operators and sets the menu and
// function rights each one holds. An MDI child of the main window that stays open beside the
// desktop; every opening creates another instance and closing it frees it.
#include <QDialog>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

namespace Ui {
class TFrmOperator;
}
class Query;

namespace UnitFrmOperator {

// The number of a new operator. maxNo is what "SELECT MAX(OpNo)" gave: nullopt when it gave no
// row, an empty text when the maximum could not be had (an empty table gives null). existing:
// every number in use.
//  - no row: "0001";
//  - a maximum that reads as a whole number: that number plus one, at least four digits
//    ("0009" gives "0010");
//  - an unreadable maximum: "0000".
// That candidate is taken only when it is four digits, not "0000" and not in use. Otherwise
// (the administrator's "0000", a maximum of "9999" giving "10000", a collision) the result is the
// next free number: the first free one above the highest four-digit number in use, else the
// lowest free one from "0001". Empty when all of "0001".."9999" are in use.
QString NextOperatorNo(const std::optional<QString>& maxNo, const QStringList& existing);

// The password a reset gives; the station may replace it by its own (LocPara.ini [Login]
// ResetPassword, holding a HashPassword() hash).
inline const QString kResetPasswordDefault = QStringLiteral("270613");
// Whether the station keeps its own reset password.
bool ResetPasswordSet();
// The stored form a reset writes: the station's hash, else a fresh hash of the default.
QString ResetPasswordStored();

}  // namespace UnitFrmOperator

class TFrmOperator : public QDialog {
  Q_OBJECT
 public:
  // Runs FormCreate.
  explicit TFrmOperator(QWidget* parent = nullptr);
  ~TFrmOperator() override;

  // Copies the desktop's pictures, loads the operator tree and the station list of the
  // (never shown) role page, and shows the user page. A tree that cannot be read is told
  // (ShowDatabaseReadError) and leaves 添加, 保存 and 刪除 disabled: an empty list is no list.
  void FormCreate();
  // One node per operator, "[ OpNo ] OpName", in number order. False when the operators
  // could not be read (logged by SelectInfo); the tree is empty then.
  bool LoadOperatorTree();

  // A click in the tree: shows the selected operator (the password fields stay empty: the
  // stored hash cannot be shown) and his menu and function rights.
  void treeUserClick();
  // 添加: an empty operator with the rights of "0000" as the template to set.
  void suiButton3Click();
  // 修改: tells how to change an operator.
  void suiButton5Click();
  // 刪除: removes the shown operator (never "0000" nor the one logged in) with his rights rows.
  void suiButton1Click();
  // 保存: adds the new operator with the shown rights, or changes the shown one.
  void suiButton4Click();
  void btnCloseClick();
  // While the reset is ticked the password fields are not used.
  void cbinitClick();
  // Toggles 允许 of the current menu-rights row / function-rights row.
  void DBGrid2DblClick();
  void DBGrid3DblClick();

  // The role page (kept for the per-station role model; its tab is never shown).
  void cmbRoleChange();
  void btnActSaveClick();
  // Deletes the operator's role row of the chosen station system and logs 0413; a refusal
  // (with its cause) and a row gone meanwhile are said with ActNotDeletedText(), and only a
  // delete that removed the row is logged.
  void btnActDeleteClick();
  static QString ActNotDeletedText() { return QStringLiteral("删除失败，权限没有删除"); }

  // The value 允许 shows for the current row of ADOQuery1 / ADOQuery2, toggles included.
  QString ShownAllowed(Query* rights) const;

  Query* ADOQuery1;  // menu rights shown in DBGrid2
  Query* ADOQuery2;  // function rights shown in DBGrid3
  Query* ADOQuery3;  // the Act row being written (role page)
  Query* ADOQuery4;  // the operator's Act rows in DBGrid1 (role page)
  Ui::TFrmOperator* ui;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  // Template rows of "0000" shown after 添加 are never written: their toggles are kept here
  // (序号 -> 允许) until the new operator is saved with them.
  using Toggles = QHash<QString, QString>;
  Toggles* TogglesOf(Query* rights);
  void ShowRights(const QString& opNo);
  void ToggleAllowed(Query* rights);
  void CloseRights();
  // The saves of 保存, each in one transaction; a statement the database refuses throws and
  // nothing is saved.
  void SaveNewOperator(const QString& name, const QString& stored, const QString& remark);
  void SaveExistingOperator(const QString& name, const QString& stored, const QString& remark);
  void SelectNode(const QString& opNo);
  void ShowActs();

  bool showingTemplate_ = false;
  Toggles menuToggles_, functionToggles_;
  bool shownOnce_ = false;
};
