/*
 * Builds the list print's band template and runs it. MakeListPrintTemplate lays out, in mm across
 * the page's usable width, a page header with an empty title, then a framed heading and detail
 * cell per caption, a row-count summary and a page footer. Tfmssjc_print fills its report with the
 * three province columns. PrintListThroughShared makes one on the stack, publishes it in
 * fmssjc_print, sets its title, previews it over DM->qryOpenDs, then clears the pointer.
 */
#include "shell/ssjc_print.h"

#include "shell/UnitDM.h"

ReportObject ListPrintMemo(const QString& name, double left, double top, double width, double height,
                           const QString& text, double size, TextAlign align, bool frame) {
  ReportObject o;
  o.name = name;
  o.left = left;
  o.top = top;
  o.width = width;
  o.height = height;
  o.text = text;
  o.fontSize = size;
  o.align = align;
  o.frame = frame;
  // Every list print object keeps its text on one line; text wider than its box is not wrapped.
  o.wordWrap = false;
  return o;
}

namespace {

// The list print's objects all stand at the top of their band.
ReportObject Memo(const QString& name, double left, double width, double height, const QString& text, double size,
                  TextAlign align = TextAlign::Left, bool frame = false) {
  return ListPrintMemo(name, left, 0, width, height, text, size, align, frame);
}

}  // namespace

ReportTemplate MakeListPrintTemplate(const QStringList& captions, const QList<double>& widths) {
  ReportTemplate t;
  t.kind = TemplateKind::Band;
  // The right-anchored objects below are placed from this width, so they end flush with the right
  // margin whatever the page size.
  const double usable = t.page.width - t.page.marginLeft - t.page.marginRight;
  ReportBand header{BandType::PageHeader, QStringLiteral("PageHeaderBand1"), 14, {}, {}};
  header.objects.push_back(
      Memo(QStringLiteral("qlblTitle"), 0, usable, 10, QString(), 18, TextAlign::Center));
  ReportBand columns{BandType::ColumnHeader, QStringLiteral("ColumnHeaderBand1"), 7, {}, {}};
  ReportBand detail{BandType::MasterData, QStringLiteral("DetailBand1"), 6, {}, {}};
  double x = 0;
  int n = 1;
  for (int i = 0; i < captions.size(); ++i) {
    // A caption without a width gets 15 mm, so a short widths list still lays out every column.
    const double w = i < widths.size() ? widths[i] : 15;
    columns.objects.push_back(Memo(QStringLiteral("QRLabelH%1").arg(n), x, w, 7, captions[i], 10,
                                   TextAlign::Center, true));
    // The first column is the running number: the count of records printed so far.
    const QString field = i == 0 ? QStringLiteral("[COUNT]") : QLatin1Char('[') + captions[i] + QLatin1Char(']');
    detail.objects.push_back(Memo(QStringLiteral("QRDBText%1").arg(n), x, w, 6, field, 9,
                                  i == 0 ? TextAlign::Right : TextAlign::Left, true));
    // Columns stand side by side from the left margin: widths 15, 60, 40 start them at 0, 15 and
    // 75 mm.
    x += w;
    ++n;
  }
  ReportBand summary{BandType::Summary, QStringLiteral("SummaryBand1"), 8, {}, {}};
  // This label ends at usable - 35, where QRLabel6 begins, so the pair sits against the right
  // margin.
  summary.objects.push_back(
      Memo(QStringLiteral("QRLabel5"), usable - 60, 25, 7, QStringLiteral("合计数"), 10, TextAlign::Right));
  summary.objects.push_back(
      Memo(QStringLiteral("QRLabel6"), usable - 35, 35, 7, QStringLiteral("[COUNT]"), 10, TextAlign::Right));
  ReportBand footer{BandType::PageFooter, QStringLiteral("PageFooterBand1"), 8, {}, {}};
  footer.objects.push_back(Memo(QStringLiteral("QRLabel7"), 0, 40, 6, QStringLiteral("共[PAGE#]页"), 9));
  footer.objects.push_back(Memo(QStringLiteral("QRLabel8"), usable - 80, 80, 6,
                                QStringLiteral("打印时间：[DATE] [TIME]"), 9, TextAlign::Right));
  t.bands = {header, columns, detail, summary, footer};
  return t;
}

Tfmssjc_print::Tfmssjc_print() {
  qrepOther.Template() = MakeListPrintTemplate({QStringLiteral("序号"), QStringLiteral("省市名称"),
                                                QStringLiteral("省市简称")},
                                               {15, 60, 40});
}

void Tfmssjc_print::Preview(QWidget* parent) {
  qrepOther.SetDataSet(DM->qryOpenDs);
  qrepOther.PrepareReport();
  qrepOther.ShowReport(parent);
}

void SetListPrintHeader(Tfmssjc_print* form) {
  if (ReportObject* title = form->qlblTitle()) title->text = QStringLiteral("省市简称明细信息");
}

void PrintListThroughShared(QWidget* parent) {
  Tfmssjc_print form;
  fmssjc_print = &form;
  // Forget is declared after form, so its destructor clears fmssjc_print before form is destroyed,
  // on return and also when Preview throws.
  struct Forget {
    ~Forget() { fmssjc_print = nullptr; }
  } forget;
  SetListPrintHeader(&form);
  form.Preview(parent);
}
