/*
 * Builds three band-report page layouts in code and fills their header labels. PageLayout stacks
 * four bands: a page header, a column-header band, a detail band and a summary band. The column
 * and detail bands carry one object per column, after a fixed running-number column. Each page
 * class hands its column list to the base constructor, which stores the template in qrepOther.
 * SetPrintHeader then finds labels by name in that stored template and binds their text to report
 * variables, so it runs between construction and Preview. Preview binds DM->qryOpenDs and prepares
 * the report.
 */
#include "packing/StatisticsPages.h"

#include "shell/UnitDM.h"
#include "shell/mdPublic.h"
#include "shell/ssjc_print.h"

namespace {

// One column of a page. Its caption is both the heading text and, in brackets, the dataset field
// the detail band prints.
struct PageColumn {
  const char* caption;
  double width;  // mm
  bool number;   // right-aligned
};

// PickerRange adds the picker labels, the "共[PAGE#]页" page text and an 8 mm summary.
// PageOfCheckWeighing uses "第[PAGE#]页" and a 15 mm summary with room for the qlblCounts line.
enum class HeaderKind { PickerRange, PageOfCheckWeighing };

// One column on A4 landscape (277 mm between the margins), so that each column holds its
// longest value on one line: order numbers of 16 characters, weights of 10, an interval of two
// of them and the long headings on the check-weighing page.
ReportTemplate PageLayout(HeaderKind kind, const std::vector<PageColumn>& columns) {
  ReportTemplate t;
  t.kind = TemplateKind::Band;
  t.page.width = 297;
  t.page.height = 210;
  // The width between the margins. The title and qlblCounts span all of it, and the page-number
  // label ends at its right edge (it starts at usable - 25).
  const double usable = t.page.width - t.page.marginLeft - t.page.marginRight;
  const bool pickers = kind == HeaderKind::PickerRange;

  ReportBand header{BandType::PageHeader, QStringLiteral("PageHeaderBand1"), 30, {}, {}};
  auto& h = header.objects;
  h.push_back(ListPrintMemo(QStringLiteral("qlblTitle"), 0, 0, usable, 10, QString(), 18, TextAlign::Center));
  h.push_back(ListPrintMemo(QStringLiteral("QRLabel1"), 0, 13, 20, 6, QStringLiteral("验货日期："), 10));
  h.push_back(ListPrintMemo(QStringLiteral("qlblDate"), 20, 13, 60, 6, QString(), 10));
  if (pickers) {
    h.push_back(ListPrintMemo(QStringLiteral("QRLabel2"), 100, 13, 20, 6, QStringLiteral("拣货人员："), 10));
    h.push_back(ListPrintMemo(QStringLiteral("qlblPicker"), 120, 13, 60, 6, QString(), 10));
  }
  h.push_back(ListPrintMemo(QStringLiteral("QRLabel3"), 0, 21, 24, 6, QStringLiteral("报表生成人："), 10));
  h.push_back(ListPrintMemo(QStringLiteral("qlblAuthor"), 24, 21, 50, 6, QString(), 10));
  h.push_back(ListPrintMemo(QStringLiteral("QRLabel4"), 100, 21, 20, 6, QStringLiteral("生成日期："), 10));
  h.push_back(ListPrintMemo(QStringLiteral("QRSysData1"), 120, 21, 50, 6, QStringLiteral("[DATE] [TIME]"), 10));
  h.push_back(ListPrintMemo(QStringLiteral("QRSysData2"), usable - 25, 21, 25, 6,
                   pickers ? QStringLiteral("共[PAGE#]页") : QStringLiteral("第[PAGE#]页"), 10, TextAlign::Right));

  ReportBand heads{BandType::ColumnHeader, QStringLiteral("ColumnHeaderBand1"), 7, {}, {}};
  ReportBand detail{BandType::MasterData, QStringLiteral("DetailBand1"), 6, {}, {}};
  // Columns abut, each starting where the previous one ended. n numbers the objects from 1
  // (QRLabelH1, QRDBText1, …), so the running-number column is always number 1.
  double x = 0;
  int n = 1;
  // The running number: the count of rows printed so far.
  const std::vector<PageColumn> all = [&] {
    std::vector<PageColumn> c{{"序号", 12, true}};
    c.insert(c.end(), columns.begin(), columns.end());
    return c;
  }();
  for (const PageColumn& c : all) {
    const QString caption = QString::fromUtf8(c.caption);
    heads.objects.push_back(
        ListPrintMemo(QStringLiteral("QRLabelH%1").arg(n), x, 0, c.width, 7, caption, 9, TextAlign::Center, true));
    // Column 1 prints [COUNT]. Every other column prints the field its caption names, e.g. "[姓名]",
    // so the captions have to match the dataset's field names exactly.
    const QString field = n == 1 ? QStringLiteral("[COUNT]") : QLatin1Char('[') + caption + QLatin1Char(']');
    detail.objects.push_back(ListPrintMemo(QStringLiteral("QRDBText%1").arg(n), x, 0, c.width, 6, field, 9,
                                  c.number ? TextAlign::Right : TextAlign::Left, true));
    x += c.width;
    ++n;
  }

  ReportBand summary{BandType::Summary, QStringLiteral("SummaryBand1"), pickers ? 8.0 : 15.0, {}, {}};
  summary.objects.push_back(ListPrintMemo(QStringLiteral("QRLabel5"), 0, 1, 20, 6, QStringLiteral("合计数"), 10));
  summary.objects.push_back(ListPrintMemo(QStringLiteral("qlblCount"), 20, 1, 50, 6, QString(), 10));
  // Only the check-weighing page gets this second summary line, 8 mm under the row count, which is
  // why its summary band is taller.
  if (!pickers) summary.objects.push_back(ListPrintMemo(QStringLiteral("qlblCounts"), 0, 8, usable, 6, QString(), 10));
  t.bands = {header, heads, detail, summary};
  return t;
}

// A label shows its text through a variable of its own name, so that brackets an operator
// typed (a picker number "[1]") print as typed instead of being read as an expression.
void SetText(StatisticsPage* page, const char* label, const QString& text) {
  const QString name = QString::fromUtf8(label);
  // A page without the label does nothing here, e.g. qlblPicker on the check-weighing page. Its
  // text becomes the bracketed variable name, and the variable carries the value.
  if (ReportObject* o = page->Label(name)) {
    o->text = QLatin1Char('[') + name + QLatin1Char(']');
    page->qrepOther.SetVariable(name, text);
  }
}

// The labels every page fills: title, period, row count, author.
void SetCommonHeader(StatisticsPage* page, const char* title, const StatisticsPageValues& v) {
  SetText(page, "qlblTitle", QString::fromUtf8(title));
  SetText(page, "qlblDate",
          v.start.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("--") + v.end.toString(QStringLiteral("yyyy-MM-dd")));
  // The count is taken when the header is filled, from whatever rows DM->qryOpenDs holds at that
  // moment.
  SetText(page, "qlblCount", QStringLiteral("共%1条记录").arg(DM->qryOpenDs->RecordCount()));
  SetText(page, "qlblAuthor", mdPublic::CurOp.CurOpName);
}

}  // namespace

// The layout built by PageLayout is copied into the report's template. The labels SetText looks up
// exist only from here on.
StatisticsPage::StatisticsPage(const ReportTemplate& layout) { qrepOther.Template() = layout; }

void StatisticsPage::Preview(QWidget* parent) {
  // The dataset is bound before PrepareReport, so the detail band and [COUNT] run over its current
  // rows.
  qrepOther.SetDataSet(DM->qryOpenDs);
  qrepOther.PrepareReport();
  qrepOther.ShowReport(parent);
}

// Widths 12 + 26 + 32 + 30 + 30 + 34 + 36 give 200 mm in all.
Tfmlhccl_print::Tfmlhccl_print()
    : StatisticsPage(PageLayout(HeaderKind::PickerRange, {{"验货日期", 26, false},
                                                          {"拣货员工工号", 32, false},
                                                          {"姓名", 30, false},
                                                          {"数量出错率", 30, true},
                                                          {"出错货物数量", 34, true},
                                                          {"实际拣货数量", 36, true}})) {}

// Widths 12 + 28 + five columns of 32 give 200 mm.
Tfmlhccl_axtj_print::Tfmlhccl_axtj_print()
    : StatisticsPage(PageLayout(HeaderKind::PickerRange, {{"验货日期", 28, false},
                                                          {"总出货单数", 32, true},
                                                          {"总出货箱数", 32, true},
                                                          {"实际验货箱数", 32, true},
                                                          {"出错箱数", 32, true},
                                                          {"出错率", 32, true}})) {}

// Widths 12 + 36 + 24 + 38 + 18 + 26 + 26 + 36 + 36 give 252 mm, the widest of the three pages.
Tfmlhccmxcx_print::Tfmlhccmxcx_print()
    : StatisticsPage(PageLayout(HeaderKind::PageOfCheckWeighing, {{"发货单号", 36, false},
                                                                  {"验货日期", 24, false},
                                                                  {"验货区间", 38, false},
                                                                  {"判断结果", 18, false},
                                                                  {"实际重量", 26, true},
                                                                  {"理论重量", 26, true},
                                                                  {"低于应该重量最低值", 36, true},
                                                                  {"高于应该重量最高值", 36, true}})) {}

void SetPrintHeader(Tfmlhccl_print* page, const StatisticsPageValues& values) {
  SetCommonHeader(page, "拣货人员出错率分析报表", values);
  // The two picker numbers are joined as typed. When both are empty the label still prints "--".
  SetText(page, "qlblPicker", values.fromPicker + QStringLiteral("--") + values.toPicker);
}

void SetPrintHeader(Tfmlhccl_axtj_print* page, const StatisticsPageValues& values) {
  SetCommonHeader(page, "装箱单出错率分析报表", values);
  SetText(page, "qlblPicker", values.fromPicker + QStringLiteral("--") + values.toPicker);
}

void SetPrintHeader(Tfmlhccmxcx_print* page, const StatisticsPageValues& values) {
  SetCommonHeader(page, "称重情况分析报表", values);
  // The check-weighing page has no qlblPicker, so its counts text goes on the summary line
  // instead.
  SetText(page, "qlblCounts", QStringLiteral(" 其中：") + values.counts);
}
