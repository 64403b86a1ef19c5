/*
 * Runs the daily or the summary workload tally and prints the grid template that matches the last
 * run. Each button stores its mode before calling RunTally, and Print reads WorkloadStatMode to
 * pick DailyTemplate or SummaryTemplate.
 */
#include "packing/lhgzl.h"

#include <QLineEdit>
#include <QToolButton>

#include "shell/mdPublic.h"

Tfmlhgzl::Tfmlhgzl(QWidget* parent)
    : StatisticsForm(parent, QStringLiteral("fmlhgzl"), QStringLiteral("拣货工作量分析报表"), QStringLiteral("t_lhrybb_t"),
                     QStringLiteral("序号")) {
  ToolButton4 = AddRunButton(QStringLiteral("ToolButton4"), QStringLiteral("按日统计"));
  ToolButton6 = AddRunButton(QStringLiteral("ToolButton6"), QStringLiteral("汇总统计"));
  connect(ToolButton4, &QToolButton::clicked, this, [this] { ToolButton4Click(); });
  connect(ToolButton6, &QToolButton::clicked, this, [this] { ToolButton6Click(); });
  FormCreate();
}

// Today's rows of the last run: the subtotal and total rows fall outside the date range.
QString Tfmlhgzl::CreationWhere() const {
  return PeriodWhere();
}

// The eighth column is the key.
void Tfmlhgzl::SetColumnWidths() { SetColumnWidth(7, 0); }

void Tfmlhgzl::OnShow() { suiEdit1->setFocus(); }

void Tfmlhgzl::ToolButton4Click() {
  // The mode is set before the run, so a print after a run that fails still uses this mode's
  // template.
  WorkloadStatMode = 1;
  RunTally(RunWorkloadDaily);
}

void Tfmlhgzl::ToolButton6Click() {
  WorkloadStatMode = 2;
  RunTally(RunWorkloadSummary);
}

void Tfmlhgzl::Print() {
  // Both ends of the picker range are trimmed before they are printed.
  const QString from = suiEdit1->text().trimmed();
  const QString to = suiEdit3->text().trimmed();
  PrintGrid(
      WorkloadStatMode == 1 ? DailyTemplate() : SummaryTemplate(),
      {QStringLiteral("ksgh"), QStringLiteral("bbscr"), QStringLiteral("kssj")},
      [from, to](Report& r) {
        // The two ends are joined by one blank, so with both empty the variable holds a single
        // blank.
        r.SetVariable(QStringLiteral("ksgh"), from + QStringLiteral(" ") + to);
        r.SetVariable(QStringLiteral("bbscr"), mdPublic::CurOp.CurOpName);
      },
      PeriodValue());
}
