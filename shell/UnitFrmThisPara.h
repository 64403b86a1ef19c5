#pragma once
// The station dialog: shows the station's registration as LocPara.ini [ThisSoft] holds it and
// lists the free weighing-station systems of the site. It stores nothing.
#include <QDialog>
#include <QString>

namespace Ui {
class TFrmThisPara;
}

class TFrmThisPara : public QDialog {
  Q_OBJECT
 public:
  explicit TFrmThisPara(QWidget* parent = nullptr);
  ~TFrmThisPara() override;

  Ui::TFrmThisPara* ui;

  // Lists the free weighing-station systems and shows the station's own port, name, type and
  // unit. A list that cannot be read is told (ShowDatabaseReadError) and stays empty.
  void FormCreate();
  // A system chosen in cmbSoft: its number, unit number and type number, unit name and type
  // name come from the joined text at the same position in cmb1; no choice empties them.
  void cmbSoftChange();

  // The TypeName of a type number; empty when there is none.
  QString GetTypeName(const QString& typeNo);
  // The UnitName of a unit number; empty when there is none or the text is no whole number.
  QString GetUnitName(const QString& unitNo);

  // The chosen system.
  QString ChosenSoftNo, ChosenUnitNo, ChosenTypeNo;
};
