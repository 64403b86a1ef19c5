#pragma once
// The connection settings dialog: takes the central server's settings, tests them by opening
// the central connection and stores them in LocPara.ini; it can also restore a backup into a
// database on the server and switch the station to it. It reports through the central
// connection, mdPublic::CentralDb.CenterConnected and LocPara.ini [DB]; nothing is read back from it.
#include <QDialog>

namespace Ui {
class TFrmConnect;
}

class TFrmConnect : public QDialog {
  Q_OBJECT
 public:
  explicit TFrmConnect(QWidget* parent = nullptr);
  ~TFrmConnect() override;

  Ui::TFrmConnect* ui;

  // The four fields take the connection globals (the plain password).
  void FormCreate();
  // Test and store: opens the central connection with the typed settings (an open connection
  // counts as success) and, on success, writes them to LocPara.ini. Success is reported only
  // when they were stored; otherwise the box says why not (see WriteLocParaDB).
  void Button1Click();
  // Close.
  void Button2Click();
  // Restore the backup of Edit3 into the database of Edit4 and switch the station to it.
  void Button3Click();
  // Choose the backup file; cancelling empties Edit3.
  void Button5Click();

 private:
  // WriteLocParaDB; a failure goes into the error log under label and is shown after lead.
  bool StoreSettings(const QString& server, const QString& database, const QString& user, const QString& password,
                     const QString& label, const QString& lead);
};
