// Taking the weight into gross or tare and recalculating the record.
#include <QComboBox>
#include <QMenu>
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

// 取重量: one indicator takes its weight at once; with two the operator chooses 1# or 2#.
void Tfwczyw::rb_qzlClick() {
  if (LocParaType == QLatin1String("1"))
    TakeWeightAuto(QStringLiteral("1"));
  else if (LocParaType == QLatin1String("2"))
    pm_qz->popup(ui->rb_qzl->mapToGlobal(QPoint(0, ui->rb_qzl->height())));
}

// Indicator 2's unattended weighing calls it too.
void Tfwczyw::TakeWeightAuto(const QString&) {}

void Tfwczyw::RecalcRecord() {}
