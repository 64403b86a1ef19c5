#include "packing/lhccmxcx.h"

#include <QHBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QDateEdit>
#include <QLineEdit>
#include <QToolButton>

#include "packing/StatisticsPages.h"
#include "platform/db/Query.h"
#include "shell/UnitDM.h"
#include "shell/mdPublic.h"

Tfmlhccmxcx::Tfmlhccmxcx(QWidget* parent)
    : StatisticsForm(parent, QStringLiteral("fmlhccmxcx"), QStringLiteral("称重情况分析"), QStringLiteral("t_weght_list_t"),
                     QStringLiteral("流水号")) {
  GroupBox2->hide();
  ToolButton4 = AddRunButton(QStringLiteral("ToolButton4"), QStringLiteral("开始查询"));
  connect(ToolButton4, &QToolButton::clicked, this, [this] { ToolButton4Click(); });

  CountCaption = new QLabel(QStringLiteral("其中："), this);
  CountCaption->setObjectName(QStringLiteral("CountCaption"));
  CountLabel = new QLabel(this);
  CountLabel->setObjectName(QStringLiteral("CountLabel"));
  // Beside the date pickers, before the stretch that ends their row.
  const int at = CriteriaRow()->indexOf(GroupBox2) + 1;
  CriteriaRow()->insertWidget(at, CountCaption);
  CriteriaRow()->insertWidget(at + 1, CountLabel);

  // Every listing and every move in the list, whoever opened the list query.
  for (auto signal : {&Query::afterOpen, &Query::afterScroll})
    connect(DM->qryOpenDs, signal, this, [this] { DataSource1DataChange(); });
  FormCreate();
}

Tfmlhccmxcx::~Tfmlhccmxcx() { QObject::disconnect(DM->qryOpenDs, nullptr, this, nullptr); }

QString Tfmlhccmxcx::RefreshWhere() const {
  return PeriodWhere();
}

void Tfmlhccmxcx::SetColumnWidths() {
  SetColumnWidth(2, 80);
  SetColumnWidth(3, 80);
}

void Tfmlhccmxcx::ToolButton4Click() { ToolButton13Click(); }

void Tfmlhccmxcx::DataSource1DataChange() {
  const QString range = QStringLiteral(" and ") + PeriodCondition();
  try {
    bool found = false;
    const QString passed = mdPublic::ReadFirstValue(
        DM->adqRead, QStringLiteral(" SELECT count(*) as 合格数  FROM t_weght_list_t  WHERE 判断结果 = '合格'") + range,
        &found);
    if (found) CountLabel->setText(QStringLiteral("合格数") + passed);
    const QString failed = mdPublic::ReadFirstValue(
        DM->adqRead,
        QStringLiteral(" SELECT count(*) as 不合格数  FROM t_weght_list_t  WHERE 判断结果 = '不合格'") + range, &found);
    if (found) CountLabel->setText(CountLabel->text() + QStringLiteral(" ,不合格数:") + failed);
  } catch (const std::exception& e) {
    // Called while the list query opens or moves: no message box here (it would run an event
    // loop inside the query's signal). The label shows no counts rather than stale ones.
    CountLabel->clear();
    mdPublic::WriteErrorLog(&e, QStringLiteral("Tfmlhccmxcx=>DataSource1DataChange"),
                            QStringLiteral("合格数、不合格数没有读出。"));
  }
}

void Tfmlhccmxcx::Print() {
  const StatisticsPageValues values{dtpDateFr->date(), dtpDateTo->date(), suiEdit1->text(), suiEdit3->text(),
                                    CountLabel->text()};
  PreviewStatisticsPage(fmlhccmxcx_print, this, values);
}
