#pragma once
// The page settings form: shows or hides the weighing screen's main value boxes with their
// labels, sets their font size, and names the six spare fields of the weighing record. It
// writes single entries of the screen layout store (table and kjsz.ini) and captions of the
// field-caption dictionary.
#include <QDialog>
#include <QList>
#include <QString>

#include "platform/ini/IniFile.h"

namespace Ui {
class Tfmpage_setup;
}
class QCheckBox;
class QLineEdit;

class Tfmpage_setup : public QDialog {
  Q_OBJECT
 public:
  // Runs FormCreate.
  explicit Tfmpage_setup(QWidget* parent = nullptr);
  ~Tfmpage_setup() override;

  Ui::Tfmpage_setup* ui;

  // A value box of the screen: its show and emphasis boxes and the controls it writes.
  struct Row {
    QCheckBox* show;
    QCheckBox* emphasis;
    QString label, box, third;
  };
  const QList<Row>& Rows() const { return rows_; }
  QLineEdit* SpareEdit(int i) const;  // 1..6

  // Ticks the show boxes whose value box has "可视" "true", names the spare fields and the
  // goods and customer boxes from the captions of the weighing record.
  void FormCreate();
  // 确认: shows (with the page font size) or hides each row's controls, and stores the spare
  // fields' names as captions of the record (dict_sz) and of their labels (layout): table
  // rows (update only), captions and kjsz.ini keys in one transaction, the file last. A
  // failure anywhere is said and leaves the tables and the file as they were.
  void sb_saveClick();

 private:
  // The layout entries that show (with the page font size) or hide one row's controls.
  void ShowLayoutControl(const Row& row, QList<IniValue>* entries) const;
  void HideLayoutControl(const Row& row, QList<IniValue>* entries) const;

  QList<Row> rows_;
};
