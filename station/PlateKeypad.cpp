/*
 * Wires the plate keypad panel p_sscx to the vehicle combo box db_biahao: key clicks set or extend
 * its text, and the open buttons clear the box and show or hide the panel just below it.
 */
#include "station/PlateKeypad.h"

#include <QComboBox>
#include <QFrame>
#include <QToolButton>

#include "ui_czyw.h"

namespace czyw {

PlateKeypad::PlateKeypad(Ui::Tfwczyw* ui, QWidget* form) : QObject(form), ui_(ui) {
  QList<QToolButton*> keys;
  // Keys missing from the form are skipped, so the list holds only existing spt_ buttons, in
  // number order.
  for (int i = 1; i <= 78; ++i)
    if (auto* key = form->findChild<QToolButton*>(QStringLiteral("spt_%1").arg(i))) keys << key;
  // bt_ch opens the keypad with every key shown; bt_ch1 only toggles it.
  connect(ui->bt_ch, &QAbstractButton::clicked, this, [this, keys] {
    if (!Toggle()) return;
    for (QToolButton* key : keys) key->show();
    ui_->SpeedButton1->show();
  });
  connect(ui->bt_ch1, &QAbstractButton::clicked, this, &PlateKeypad::Toggle);
  for (QToolButton* key : keys) {
    // The number follows the four-character prefix spt_, e.g. spt_12 gives 12; keys 1 to 41
    // replace the text and keys 42 and up append to it.
    const int number = key->objectName().mid(4).toInt();
    connect(key, &QToolButton::clicked, this, [this, key, number] {
      QComboBox* vehicle = ui_->db_biahao;
      vehicle->setEditText(number <= 41 ? key->text() : vehicle->currentText() + key->text());
    });
  }
  connect(ui->SpeedButton1, &QAbstractButton::clicked, this, [this] {
    ui_->p_sscx->hide();
    if (ui_->db_biahao->isVisible()) ui_->db_biahao->setFocus();
  });
  connect(ui->SpeedButton2, &QAbstractButton::clicked, this, [this] { ui_->db_biahao->setEditText(QString()); });
}

bool PlateKeypad::Toggle() {
  ui_->db_biahao->setEditText(QString());
  // The box is cleared and the panel moved under it on every call, closing as well as opening.
  ui_->p_sscx->move(ui_->db_biahao->x(), ui_->db_biahao->y() + ui_->db_biahao->height());
  if (!ui_->p_sscx->isHidden()) {
    ui_->p_sscx->hide();
    return false;
  }
  ui_->p_sscx->show();
  ui_->p_sscx->raise();
  return true;
}

}  // namespace czyw
