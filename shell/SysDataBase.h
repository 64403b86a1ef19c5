#pragma once
// The database maintenance form: restores a backup archive into a database on the central
// server through the restore service (the same one as the connection dialog). Unlike the
// connection dialog it leaves the station where it is: neither the central connection nor
// LocPara.ini changes. The backup page is shown disabled.
#include <QDialog>
#include <QString>

namespace Ui {
class TfmSysDataBase;
}

class TfmSysDataBase : public QDialog {
  Q_OBJECT
 public:
  explicit TfmSysDataBase(QWidget* parent = nullptr);
  ~TfmSysDataBase() override;

  Ui::TfmSysDataBase* ui;

  // Restore: the backup of Edit3 into the database of Edit4, on the central connection's
  // server as its user. Refused (as failed) when the central database is not on the server or
  // when Edit4 names the database the station is using.
  void Button2Click();
  // Chooses the backup file; cancelling empties Edit3.
  void Button4Click();
  // Closes the form.
  void BitBtn1Click();
  // The disabled backup page: writes a backup of the central database to edtBackupFile.
  void btnBackupClick();
  void btnChooseBackupFileClick();
};
