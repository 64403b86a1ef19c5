#pragma once
// The about box: the product, its version and the station's contact lines.
#include <QDialog>

namespace Ui {
class TFm_about;
}

class TFm_about : public QDialog {
  Q_OBJECT
 public:
  explicit TFm_about(QWidget* parent = nullptr);
  ~TFm_about() override;

  // Fills the version and the contact lines (ThisStation.VersionText, ThisStation.ContactPerson, ...).
  void FormShow();

  Ui::TFm_about* ui;

 protected:
  void showEvent(QShowEvent* e) override;
};
