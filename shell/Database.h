#pragma once
// The database form: closes the central connection, compacts and repairs the station's file
// database, sets and tests the path of that file, and opens the maintenance form (backup and
// restore on the central server).
//
// Compaction replaces the file, so it refuses while a connection of the program holds the
// file open (what was written through that connection afterwards would go to the replaced
// file and be lost): the first step closes the central connection, the third reopens it.
#include <QDialog>
#include <QString>

namespace Ui {
class TFrdatabase;
}
class Connection;

class TFrdatabase : public QDialog {
  Q_OBJECT
 public:
  // Runs FormCreate.
  explicit TFrdatabase(QWidget* parent = nullptr);
  ~TFrdatabase() override;

  Ui::TFrdatabase* ui;
  Connection* ADOConnection1;  // the form's own connection; closed before a compaction

  // Edit8 takes LocPara.ini [DB] path.
  void FormCreate();
  // Step one: closes the central connection; nothing is shown.
  void suiButton3Click();
  // Compacts the file database (CompactionFile) and says how it went; refuses while the file
  // is open in a connection of the program.
  void suiButton6Click();
  // Chooses the file for Edit8; cancelling empties it.
  void suiButton59Click();
  // Step three: stores Edit8 as [DB] path and connects the central database with it (refused
  // while connected); on failure asks whether to check the connection settings.
  void suiButton4Click();
  // Opens the maintenance form modally.
  void suiButton5Click();

  // Compacts and checks the file into a copy beside it and puts the copy in the file's place
  // (CompactSqliteFile of platform/db). True when the file was replaced; otherwise the file
  // is as it was and *error (when given) says why. The file engine needs no password; the
  // parameter is there so that a caller passes the station's file password whichever engine
  // the file is for.
  bool CompactDatabase(const QString& file, const QString& password, QString* error = nullptr);

  // The file database of the station: [DB] path, or LocDB/LocDB.db of the program folder
  // when it is empty.
  static QString CompactionFile();
  // Whether the central or the second local connection is open on that file.
  static bool FileHeldOpen(const QString& file);
};
