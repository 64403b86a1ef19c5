#pragma once
// The print pages of the error-rate and check-weighing lists: band reports built in code over
// the rows the list shows (DM->qryOpenDs, subtotal and total rows included, the captions as
// field names), one page form per kind, created for one preview and freed after it.
//
//   page                  title                   columns after the running number "序号"
//   Tfmlhccl_print        拣货人员出错率分析报表  验货日期 拣货员工工号 姓名 数量出错率 出错货物数量 实际拣货数量
//   Tfmlhccl_axtj_print   装箱单出错率分析报表    验货日期 总出货单数 总出货箱数 实际验货箱数 出错箱数 出错率
//   Tfmlhccmxcx_print     称重情况分析报表        发货单号 验货日期 验货区间 判断结果 实际重量 理论重量
//                                                 低于应该重量最低值 高于应该重量最高值
//
// Page header: the title qlblTitle, "验货日期：" and the period qlblDate, "拣货人员：" and the
// picker range qlblPicker (not on the check-weighing page), "报表生成人：" and the author
// qlblAuthor, "生成日期：" with date and time, the page number ("共N页" on the error-rate
// pages, "第N页" on the check-weighing page). Summary: "合计数", the row count qlblCount
// ("共N条记录") and, on the check-weighing page, qlblCounts (" 其中：" and the form's counts).
// SetPrintHeader fills the labels from the values of the open statistics form.
#include <QDate>
#include <QString>

#include "platform/report/Report.h"

class QWidget;

// What the open statistics form hands its page.
struct StatisticsPageValues {
  QDate start, end;    // the date pickers
  QString fromPicker;  // suiEdit1 and suiEdit3 as typed (not trimmed)
  QString toPicker;
  QString counts;      // the check-weighing list's count label ("合格数3 ,不合格数:1")
};

class StatisticsPage {
 public:
  Report qrepOther;
  // An object of the page by name (qlblTitle, qlblDate, qlblPicker, qlblAuthor, qlblCount,
  // qlblCounts); nullptr when the page has none.
  ReportObject* Label(const QString& name) { return qrepOther.FindObject(name); }
  ReportObject* qlblTitle() { return Label(QStringLiteral("qlblTitle")); }

  // Prepares the page over DM->qryOpenDs and shows the modal preview.
  void Preview(QWidget* parent);

 protected:
  explicit StatisticsPage(const ReportTemplate& layout);
};

class Tfmlhccl_print : public StatisticsPage {
 public:
  Tfmlhccl_print();
};

class Tfmlhccl_axtj_print : public StatisticsPage {
 public:
  Tfmlhccl_axtj_print();
};

class Tfmlhccmxcx_print : public StatisticsPage {
 public:
  Tfmlhccmxcx_print();
};

// The page forms while their preview is shown (null otherwise).
inline Tfmlhccl_print* fmlhccl_print = nullptr;
inline Tfmlhccl_axtj_print* fmlhccl_axtj_print = nullptr;
inline Tfmlhccmxcx_print* fmlhccmxcx_print = nullptr;

// Title, period, picker range as typed, "共" + rows of DM->qryOpenDs + "条记录", the author
// CurOp.CurOpName; the check-weighing page " 其中：" + the counts instead of the picker range.
void SetPrintHeader(Tfmlhccl_print* page, const StatisticsPageValues& values);
void SetPrintHeader(Tfmlhccl_axtj_print* page, const StatisticsPageValues& values);
void SetPrintHeader(Tfmlhccmxcx_print* page, const StatisticsPageValues& values);

// Creates the page, sets its form variable, fills its header, previews it until the operator
// closes the preview, then frees it and clears the variable.
template <class Page>
void PreviewStatisticsPage(Page*& variable, QWidget* parent, const StatisticsPageValues& values) {
  Page page;
  variable = &page;
  struct Forget {
    Page*& v;
    ~Forget() { v = nullptr; }
  } forget{variable};
  SetPrintHeader(&page, values);
  page.Preview(parent);
}
