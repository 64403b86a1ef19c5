// The record on the weighing screen: the vehicle lookup, new and cancel, today's list and
// the record view.
#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

#include "platform/db/Quote.h"
#include "shell/UnitDM.h"
#include "shell/dmpas.h"
#include "shell/mdPublic.h"
#include "station/czyw.h"
#include "ui_czyw.h"

using namespace czyw;
using namespace mdPublic;

void Tfwczyw::ToolButton5Click() {
  if (KeepScreenInfo == QLatin1String("1"))
    ClearEntries(false);
  else if (KeepScreenInfo == QLatin1String("2"))
    ClearEntries(true);
  ui->Edit41->clear();
  ui->Edit42->clear();
  ui->db_jhdh->clear();
  ui->ToolButton6->setVisible(Allowed(QStringLiteral("107")));
  // Right 105 opens the derived weights; gross and tare follow right 101 alone, so that a
  // new record never makes them editable for an operator without it.
  if (Allowed(QStringLiteral("105"))) {
    for (QLineEdit* e : {ui->db_baozhuang, ui->db_lingkou, ui->db_jinzhong, ui->db_jgzl}) e->setReadOnly(false);
  } else {
    for (QLineEdit* e : {ui->db_jinzhong, ui->db_jgzl}) e->setReadOnly(true);
  }
  ui->db_biahao->setFocus();
}

void Tfwczyw::rb_qxClick() {
  ClearEntries(true);
  ui->db_by10->clear();
  ui->Edit41->clear();
  ui->Edit42->clear();
}

void Tfwczyw::rb_zklbClick() { ToolButton12Click(); }

void Tfwczyw::db_biahaoKeyDown(int) {}
void Tfwczyw::db_biahaoExit() {}
