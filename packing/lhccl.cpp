/*
 * Runs the two error-rate tallies of the statistics base and lists their tables. Each button sets
 * ErrorRateStatMode, relists under the current where text, and then calls the base RunTally with
 * its tally function. ListTableName reads the mode on every listing, so 刷新 and the printed page
 * follow the last run.
 */
#include "packing/lhccl.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QToolButton>

#include "packing/StatisticsPages.h"
#include "shell/DictionaryList.h"
#include "shell/mdPublic.h"

Tfmlhccl::Tfmlhccl(QWidget* parent)
    : StatisticsForm(parent, QStringLiteral("fmlhccl"), QStringLiteral("拣货出错率分析报表"), QStringLiteral("t_lhccbb_t"),
                     QStringLiteral("序号")) {
  ToolButton4 = AddRunButton(QStringLiteral("ToolButton4"), QStringLiteral("按人员统计"));
  ToolButton6 = AddRunButton(QStringLiteral("ToolButton6"), QStringLiteral("按箱统计"));
  connect(ToolButton4, &QToolButton::clicked, this, [this] { ToolButton4Click(); });
  connect(ToolButton6, &QToolButton::clicked, this, [this] { ToolButton6Click(); });
  FormCreate();
}

QString Tfmlhccl::ListTableName() const {
  // Any mode other than 1 lists the per-packing-list table.
  return ErrorRateStatMode == 1 ? QStringLiteral("t_lhccbb_t") : QStringLiteral("t_lhcc_zxd_t");
}

QString Tfmlhccl::CreationWhere() const {
  return PeriodWhere();
}

void Tfmlhccl::SetColumnWidths() { SetColumnWidth(6, 0); }

void Tfmlhccl::OnShow() { suiEdit1->setFocus(); }

void Tfmlhccl::RunMode(int mode, TallyResult (*run)(Connection*, const TallyRange&)) {
  // Under the where text the list shows, unless the combined query (查找) has been opened since.
  const QString where = ListShown() ? List()->List().where : RefreshWhere();
  // The mode must be set before ListUnder, because the list takes its table from ListTableName.
  ErrorRateStatMode = mode;
  ListUnder(where);
  RunTally(run);
}

void Tfmlhccl::ToolButton4Click() { RunMode(1, RunPickerErrorRate); }

void Tfmlhccl::ToolButton6Click() { RunMode(2, RunPackingListErrorRate); }

void Tfmlhccl::Print() {
  const StatisticsPageValues values{dtpDateFr->date(), dtpDateTo->date(), suiEdit1->text(), suiEdit3->text(), QString()};
  // Mode 1 previews the per-picker page; any other mode previews the per-packing-list page.
  if (ErrorRateStatMode == 1)
    PreviewStatisticsPage(fmlhccl_print, this, values);
  else
    PreviewStatisticsPage(fmlhccl_axtj_print, this, values);
}
