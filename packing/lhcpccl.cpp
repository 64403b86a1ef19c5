#include "packing/lhcpccl.h"

#include <QGroupBox>
#include <QToolButton>

#include "shell/mdPublic.h"

Tfmlhcpccl::Tfmlhcpccl(QWidget* parent)
    : StatisticsForm(parent, QStringLiteral("fmlhcpccl"), QStringLiteral("产品出错机率分析"), QStringLiteral("t_lhcpccl_t"),
                     QStringLiteral("序号")) {
  GroupBox2->hide();  // no picker range here
  ToolButton4 = AddRunButton(QStringLiteral("ToolButton4"), QStringLiteral("开始统计"));
  connect(ToolButton4, &QToolButton::clicked, this, [this] { ToolButton4Click(); });
  FormCreate();
}

// The location and picker texts.
void Tfmlhcpccl::SetColumnWidths() {
  SetColumnWidth(2, 80);
  SetColumnWidth(3, 80);
}

void Tfmlhcpccl::ToolButton4Click() { RunTally(RunProductErrorRate); }

void Tfmlhcpccl::Print() {
  // kssj names the picker range too, though the edits are hidden here (so normally empty).
  PrintGrid(
      PrintTemplate(), {QStringLiteral("czy"), QStringLiteral("kssj")},
      [](Report& r) { r.SetVariable(QStringLiteral("czy"), mdPublic::CurOp.CurOpName); }, PeriodValue());
}
