/*
 * Fills the about box's labels from ThisStation each time the box is shown, after Qt's own show
 * handling; the website label still gets its text but stays hidden, as the constructor leaves it.
 */
#include "shell/about.h"

#include "shell/mdPublic.h"
#include "ui_about.h"

TFm_about::TFm_about(QWidget* parent) : QDialog(parent), ui(new Ui::TFm_about) {
  ui->setupUi(this);
  ui->lblWebsite->setVisible(false);
  connect(ui->btnOK, &QPushButton::clicked, this, &QDialog::accept);
}

TFm_about::~TFm_about() { delete ui; }

void TFm_about::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Runs on every show, so a box opened again picks up the station values as they stand then.
  FormShow();
}

void TFm_about::FormShow() {
  using namespace mdPublic;
  ui->lblVersion->setText(ThisStation.VersionText);
  ui->lblContact->setText(QStringLiteral("联系人:") + ThisStation.ContactPerson);
  ui->lblPhone->setText(QStringLiteral("联系电话:") + ThisStation.ContactPhone);
  ui->lblFax->setText(QStringLiteral("传真:") + ThisStation.ContactFax);
  ui->lblWebsite->setText(QStringLiteral("网站:") + ThisStation.ContactWebsite);
}
