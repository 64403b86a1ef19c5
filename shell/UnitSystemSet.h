#pragma once
// The system parameters form: the editor of the site-wide settings (InforCode rows and the
// running counter '5' of ZY_SYSINFO), the station switches of LocPara.ini [DB] and the
// weight decimals of ConfigFile.ini [SysSet]. Everything is loaded when the form is shown
// and written back, all at once, by 确定.
#include <QAbstractSpinBox>
#include <QDialog>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QButtonGroup;
class QRadioButton;

namespace Ui {
class TfmSystemSet;
}

// A spin edit that keeps its text exactly as loaded or typed, so a stored setting is saved
// back unchanged even when it is no number: the arrows step the whole number the text
// holds (a text that is none counts as 0).
class TextSpinEdit : public QAbstractSpinBox {
  Q_OBJECT
 public:
  explicit TextSpinEdit(QWidget* parent = nullptr);
  void setText(const QString& text);
  void stepBy(int steps) override;
  QValidator::State validate(QString& input, int& pos) const override;

 protected:
  StepEnabled stepEnabled() const override;
};

// Radio buttons that stand for the values of one stored setting. Unlike plain Qt radio
// buttons the group can show no choice at all, for a stored value outside its values.
class RadioChoice {
 public:
  // The buttons with their values, in order; the group's button group is owned by owner.
  RadioChoice(QObject* owner, const QList<QPair<QRadioButton*, QString>>& options);

  // Chooses the button whose value is value; any other value leaves no button chosen.
  void Show(const QString& value);
  // The value of the chosen button; a null text when no button is chosen.
  QString Chosen() const;
  // Unchooses one button, or every button when b is null.
  void Unchoose(QRadioButton* b = nullptr);
  QButtonGroup* Group() const { return group_; }

 private:
  QButtonGroup* group_;
  QList<QPair<QRadioButton*, QString>> options_;
};

// The name the form stores for a missing organisation name row (0302).
inline const QString kSystemSetDefaultOrgName = QStringLiteral("Morvane");
// The start of the message when the missing organisation-name row (InforCode 0302) could not be
// created, here or by the main window at start-up; the cause follows it.
inline QString OrgNameNotCreatedText() { return QStringLiteral("单位名称没有写入数据库"); }
// Creates the missing row 0302 with the name (ExecSQLRowsTold). A refusal (with its cause)
// and an insert that stored no row are said; false then. label names the caller in the error log.
bool CreateOrgNameRow(const QString& name, const QString& label);

class TfmSystemSet : public QDialog {
  Q_OBJECT
 public:
  explicit TfmSystemSet(QWidget* parent = nullptr);
  ~TfmSystemSet() override;

  Ui::TfmSystemSet* ui;

  // Loads every setting into its control (the click rules run as the controls change). The
  // station's own settings come from LocPara.ini whatever the database does; a failed read of
  // the database is told (ShowDatabaseReadError) and leaves the form without its values.
  void FormShow();
  // 确定: writes every setting back; the form stays open. After a failed read of the database
  // only the station's own settings are written, and a warning says why: the other controls
  // hold their design defaults, which must not replace what the database and ConfigFile.ini
  // hold. A settings file that could not be written (ConfigFile.ini, LocPara.ini), and a
  // setting whose database row is gone, is reported by name instead of 保存完毕！; the other
  // settings are still saved.
  void suitempBitBtn2Click();
  // 取消: closes without saving.
  void suitempBitBtn1Click();

  // Click rules of the ticket number handling, the rounding and the weighing mode.
  void rb_wdhClick();
  void rb_sglrClick();
  void rb_zdcsClick();
  void ck_sswrClick();
  void srb_zdmsClick();
  void srb_ptmsClick();
  void srb_zlmsClick();
  // The hidden 查找--- button: a ticket template file name into ed_bdlj.
  void Button3Click();

  // The radio group bound to an InforCode code (0403, 0410, 5105, ...), or to "dbtype".
  RadioChoice* Choice(const QString& code) const;

 signals:
  // 确定 has taken the organisation name (row 0302, and the global CurOp.OrgName), whether or not
  // it changed: the main window shows it as its caption and in its first status panel.
  void organisationNameSaved(const QString& name);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // How one InforCode row is shown and stored: load puts a stored value into the control;
  // value gives the text to store, a null text when nothing is to be written.
  struct Binding {
    std::function<void(const QString&)> load;
    std::function<QString()> value;
  };
  void BindSettings();
  RadioChoice* AddChoice(const QString& code, const QList<QPair<QRadioButton*, QString>>& options);
  void LoadOrgName();
  void LoadSetting(const QString& code);
  void LoadCounter();
  void LoadLocPara();
  // False with *error when LocPara.ini was not written.
  // Checks the number settings the operator can change; the first that holds no number is
  // named in a message and gets the focus, and the result is false.
  bool NumbersAreValid();
  bool SaveLocPara(QString* error);
  // The database writes of 确定: false when the update found no row to change. A refusal
  // throws. The organisation name is taken (CurOp.OrgName, organisationNameSaved) only when
  // its row took it or did not need to.
  bool SaveOrgName();
  bool SaveSetting(const QString& code);
  bool SaveCounter();
  // Runs an update on adqedit (ExecQueryRowsOn): the rows it changed.
  static int UpdatedRows(const QString& sql);
  // The number handling's options off: disabled, emptied and unchosen.
  void DisableNumbering();

  // Whether the last FormShow read every database value.
  bool databaseRead_ = false;
  QHash<QString, Binding> settings_;
  QHash<QString, RadioChoice*> choices_;
  std::vector<std::unique_ptr<RadioChoice>> ownedChoices_;
};
