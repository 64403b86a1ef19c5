// The shipped templates. The tickets read one record of the caption select of DICT_CZJL, so
// their fields are the captions of the weighing record ("[车号]", "[毛重]"); "[dwmc]" is the
// organisation name the weighing screen answers. Each ticket is one master band that fills
// its page, so a record is one ticket on one page (the three copies of 竖式三联 included).
#include "app/DefaultTickets.h"

#include "platform/report/Report.h"

namespace {

// Positions in the file to a tenth of a millimetre: a designer shows them as typed.
double Mm(double v) { return qRound(v * 10) / 10.0; }

// Places the objects of one band; names run Memo1, Memo2, … across the whole template.
class BandWriter {
 public:
  BandWriter(ReportBand& band, int& counter) : band_(band), n_(counter) {}

  void Memo(double x, double y, double w, double h, const QString& text, double size = 10, bool bold = false,
            TextAlign align = TextAlign::Left, bool frame = false, bool wrap = false) {
    ReportObject o;
    o.type = ObjectType::Memo;
    o.name = QStringLiteral("Memo%1").arg(++n_);
    o.left = Mm(x);
    o.top = Mm(y);
    o.width = Mm(w);
    o.height = Mm(h);
    o.text = text;
    o.fontSize = size;
    o.bold = bold;
    o.align = align;
    o.frame = frame;
    o.wordWrap = wrap;
    band_.objects.push_back(o);
  }
  // A framed label cell and its framed value cell.
  void Pair(double x, double y, double labelWidth, double valueWidth, double h, const QString& label,
            const QString& value, double size = 10) {
    Memo(x, y, labelWidth, h, label, size, false, TextAlign::Center, true);
    // A long unit name wraps onto a second line rather than run into the next cell.
    Memo(x + labelWidth, y, valueWidth, h, value, size, false, TextAlign::Left, true, true);
  }
  void Line(double x, double y, double w, double h = 0, double width = 0.2) {
    ReportObject o;
    o.type = ObjectType::Line;
    o.name = QStringLiteral("Line%1").arg(++n_);
    o.left = Mm(x);
    o.top = Mm(y);
    o.width = Mm(w);
    o.height = Mm(h);
    o.lineWidth = width;
    band_.objects.push_back(o);
  }
  // "label" followed by a line to sign on.
  void Signature(double x, double y, double w, const QString& label, double size = 10) {
    const double labelWidth = label.size() * size * 0.3528 + 2;  // a full-width character is 1 em
    Memo(x, y, labelWidth, 6, label, size);
    Line(x + labelWidth, y + 5.5, w - labelWidth);
  }

 private:
  ReportBand& band_;
  int& n_;
};

ReportTemplate OneBandTicket(double pageWidth, double pageHeight, double margin, double bandHeight) {
  ReportTemplate t;
  t.kind = TemplateKind::Band;
  t.page.width = pageWidth;
  t.page.height = pageHeight;
  t.page.marginLeft = t.page.marginRight = t.page.marginTop = t.page.marginBottom = margin;
  t.variables = QStringList{QStringLiteral("dwmc")};
  ReportBand band;
  band.type = BandType::MasterData;
  band.name = QStringLiteral("MasterData1");
  band.height = bandHeight;
  t.bands.push_back(band);
  return t;
}

const QString kTitle = QStringLiteral("[dwmc]过磅单");
const QString kGrossTime = QStringLiteral("毛重时间");
const QString kTareTime = QStringLiteral("皮重时间");
// The settlement weight in Chinese capitals, which the screen keeps in spare field 7.
const QString kCapitals = QStringLiteral("结算大写");
const QString kCapitalsField = QStringLiteral("[备用7]");

// 过称单: half an A4 sheet (210 × 148 mm). Title, ticket number and date, the vehicle and
// goods block, the weights in one row of columns, the times, remark and signatures.
ReportTemplate Ticket() {
  ReportTemplate t = OneBandTicket(210, 148, 10, 124);
  int n = 0;
  BandWriter w(t.bands[0], n);
  const double width = 190;
  w.Memo(0, 0, width, 10, kTitle, 16, true, TextAlign::Center);
  w.Memo(0, 12, 95, 6, QStringLiteral("磅单号：[磅单号]"));
  w.Memo(95, 12, 95, 6, QStringLiteral("日期：[称重日期]"), 10, false, TextAlign::Right);
  const double lw = 22, vw = (width - 3 * lw) / 3;
  double y = 19;
  // A row of two label/value pairs.
  auto halves = [&](const QString& l1, const QString& v1, const QString& l2, const QString& v2) {
    w.Pair(0, y, lw, width / 2 - lw, 8, l1, v1);
    w.Pair(width / 2, y, lw, width / 2 - lw, 8, l2, v2);
    y += 8;
  };
  // Vehicle and goods: three pairs a row; the units, often long names, two.
  for (int i = 0; i < 3; ++i) {
    const QString field = QStringList{QStringLiteral("车号"), QStringLiteral("品名"), QStringLiteral("规格")}[i];
    w.Pair(i * (lw + vw), y, lw, vw, 8, field, QLatin1Char('[') + field + QLatin1Char(']'));
  }
  y += 8;
  halves(QStringLiteral("供货单位"), QStringLiteral("[供货单位]"), QStringLiteral("提货单位"), QStringLiteral("[提货单位]"));
  // The weights: headings over values.
  const QStringList heads{QStringLiteral("毛重"), QStringLiteral("皮重"), QStringLiteral("净重"),
                          QStringLiteral("另扣量"), QStringLiteral("结算重量"), QStringLiteral("单价"),
                          QStringLiteral("金额")};
  const double cw = width / heads.size();
  y += 2;
  for (int i = 0; i < heads.size(); ++i) {
    w.Memo(i * cw, y, cw, 7, heads[i], 10, true, TextAlign::Center, true);
    w.Memo(i * cw, y + 7, cw, 9, QLatin1Char('[') + heads[i] + QLatin1Char(']'), 11, false, TextAlign::Center, true);
  }
  y += 18;
  halves(QStringLiteral("业务类别"), QStringLiteral("[业务类别]"), QStringLiteral("重量单位"), QStringLiteral("[重量单位]"));
  halves(kGrossTime, QStringLiteral("[称重时间1]"), kTareTime, QStringLiteral("[称重时间2]"));
  halves(QStringLiteral("驾驶员"), QStringLiteral("[驾驶员]"), QStringLiteral("运货单位"), QStringLiteral("[运货单位]"));
  halves(kCapitals, kCapitalsField, QStringLiteral("司磅员"), QStringLiteral("[司磅员2]"));
  w.Pair(0, y, lw, width - lw, 8, QStringLiteral("备注"), QStringLiteral("[备注]"));
  y += 8;
  y += 4;
  w.Signature(0, y, 85, QStringLiteral("驾驶员签字："));
  w.Signature(105, y, 85, QStringLiteral("收货人签字："));
  y += 8;
  w.Memo(0, y, width, 5, QStringLiteral("打印时间：[DATE] [TIME]"), 8, false, TextAlign::Right);
  return t;
}

// The body of a strip ticket 200 mm wide (79 mm tall), at y0 of the band; copy is the copy's
// label printed at the right of the title ("第一联"), or empty. 200 mm is what a 241 mm
// continuous form leaves between its tractor strips, and fits an A4 sheet as well.
void StripTicket(BandWriter& w, double y0, const QString& copy) {
  const double width = 200;
  w.Memo(0, y0, width, 8, kTitle, 14, true, TextAlign::Center);
  if (!copy.isEmpty()) w.Memo(width - 30, y0, 30, 8, copy, 11, true, TextAlign::Right);
  w.Memo(0, y0 + 9, 100, 6, QStringLiteral("磅单号：[磅单号]"));
  w.Memo(100, y0 + 9, 100, 6, QStringLiteral("日期：[称重日期]"), 10, false, TextAlign::Right);
  // Four label/value pairs a row.
  const double lw = 20, vw = (width - 4 * lw) / 4, h = 9;
  const QStringList rows[] = {
      {QStringLiteral("车号"), QStringLiteral("品名"), QStringLiteral("规格"), QStringLiteral("业务类别")},
      {QStringLiteral("供货单位"), QStringLiteral("提货单位"), QStringLiteral("驾驶员"), QStringLiteral("重量单位")},
      {QStringLiteral("毛重"), QStringLiteral("皮重"), QStringLiteral("净重"), QStringLiteral("结算重量")},
      {QStringLiteral("另扣量"), QStringLiteral("包装物重量"), QStringLiteral("单价"), QStringLiteral("金额")},
  };
  double y = y0 + 16;
  for (const QStringList& r : rows) {
    for (int i = 0; i < 4; ++i)
      w.Pair(i * (lw + vw), y, lw, vw, h, r[i], QLatin1Char('[') + r[i] + QLatin1Char(']'), r[i].size() > 4 ? 9 : 10);
    y += h;
  }
  // The times take a wider cell than the other values.
  const double tw = 40;
  w.Pair(0, y, lw, tw, h, kGrossTime, QStringLiteral("[称重时间1]"));
  w.Pair(lw + tw, y, lw, tw, h, kTareTime, QStringLiteral("[称重时间2]"));
  w.Pair(2 * (lw + tw), y, lw, width - 2 * (lw + tw) - lw, h, QStringLiteral("备注"), QStringLiteral("[备注]"));
  y += h;
  w.Pair(0, y, lw, width - lw, h, kCapitals, kCapitalsField);
  y += h + 3;
  w.Memo(0, y, 60, 6, QStringLiteral("司磅员：[司磅员2]"));
  w.Signature(70, y, 60, QStringLiteral("驾驶员签字："));
  w.Signature(140, y, 60, QStringLiteral("收货人签字："));
}

// Continuous paper 241 mm wide: the 200 mm body between the tractor strips.
void ContinuousMargins(ReportTemplate& t) { t.page.marginLeft = t.page.marginRight = 20.5; }

// 过称单(横条式): a strip of continuous paper, 241 × 93 mm.
ReportTemplate StripTicket() {
  ReportTemplate t = OneBandTicket(241, 93, 5, 80);
  ContinuousMargins(t);
  int n = 0;
  BandWriter w(t.bands[0], n);
  StripTicket(w, 0, QString());
  return t;
}

// 过称单(竖式三联): three identical copies stacked on a 241 × 280 mm sheet, with a line to
// tear along between them (each copy 79 mm of its 90).
ReportTemplate ThreeCopies() {
  ReportTemplate t = OneBandTicket(241, 280, 5, 268);
  t.page.marginTop = t.page.marginBottom = 4;
  ContinuousMargins(t);
  int n = 0;
  BandWriter w(t.bands[0], n);
  const QStringList copies{QStringLiteral("第一联"), QStringLiteral("第二联"), QStringLiteral("第三联")};
  for (int i = 0; i < copies.size(); ++i) {
    StripTicket(w, i * 90, copies[i]);
    if (i + 1 < copies.size()) w.Line(0, i * 90 + 86, 200, 0, 0.1);
  }
  return t;
}

// 过称单(横式两栏多行): A5 landscape (210 × 148 mm, half an A4 sheet); two columns of
// label/value rows: the record on the left, the weights and money on the right; the
// settlement weight in capitals across both.
ReportTemplate TwoColumns() {
  ReportTemplate t = OneBandTicket(210, 148, 10, 125);
  int n = 0;
  BandWriter w(t.bands[0], n);
  const double width = 190, lw = 26, vw = width / 2 - lw, h = 7;
  w.Memo(0, 0, width, 10, kTitle, 16, true, TextAlign::Center);
  const QStringList left{QStringLiteral("磅单号"),   QStringLiteral("称重日期"), QStringLiteral("车号"),
                         QStringLiteral("业务类别"), QStringLiteral("品名"),     QStringLiteral("规格"),
                         QStringLiteral("供货单位"), QStringLiteral("提货单位"), QStringLiteral("运货单位"),
                         QStringLiteral("驾驶员"),   QStringLiteral("备注")};
  const QStringList right{QStringLiteral("毛重"),     QStringLiteral("皮重"),     QStringLiteral("净重"),
                          QStringLiteral("包装物重量"), QStringLiteral("另扣量"), QStringLiteral("结算重量"),
                          QStringLiteral("重量单位"), QStringLiteral("单价"),     QStringLiteral("金额"),
                          QStringLiteral("称重时间1"), QStringLiteral("称重时间2")};
  const QStringList rightLabels{QStringLiteral("毛重"),     QStringLiteral("皮重"),     QStringLiteral("净重"),
                                QStringLiteral("包装物重量"), QStringLiteral("另扣量"), QStringLiteral("结算重量"),
                                QStringLiteral("重量单位"), QStringLiteral("单价"),     QStringLiteral("金额"),
                                kGrossTime,                 kTareTime};
  double y = 13;
  for (int i = 0; i < left.size(); ++i) {
    w.Pair(0, y, lw, vw, h, left[i], QLatin1Char('[') + left[i] + QLatin1Char(']'));
    w.Pair(width / 2, y, lw, vw, h, rightLabels[i], QLatin1Char('[') + right[i] + QLatin1Char(']'));
    y += h;
  }
  w.Pair(0, y, lw, width - lw, h, kCapitals, kCapitalsField);
  y += h;
  y += 4;
  w.Memo(0, y, 60, 6, QStringLiteral("司磅员：[司磅员2]"));
  w.Signature(65, y, 60, QStringLiteral("驾驶员签字："));
  w.Signature(130, y, 60, QStringLiteral("收货人签字："));
  y += 9;
  w.Memo(0, y, width, 5, QStringLiteral("打印时间：[DATE] [TIME]"), 8, false, TextAlign::Right);
  return t;
}

// A column of a list template: a field under its own caption, numbers right-aligned.
struct ListColumn {
  const char* caption;
  double width;
  bool number;
};

// The grid columns of a list; totalNumbers: the number columns are totalled under the last row.
std::vector<GridColumn> GridColumns(const std::vector<ListColumn>& cols, bool totalNumbers) {
  std::vector<GridColumn> columns;
  for (const ListColumn& c : cols) {
    GridColumn g;
    g.field = QString::fromUtf8(c.caption);
    g.title = g.field;
    g.width = c.width;
    g.align = c.number ? TextAlign::Right : TextAlign::Left;
    g.total = totalNumbers && c.number;
    columns.push_back(g);
  }
  return columns;
}

// The template on A4 landscape: the title, the free text and the page footer span the wider
// page; what stands on the right half of a title line moves with it.
ReportTemplate Landscape(ReportTemplate t) {
  const double portrait = t.page.width - t.page.marginLeft - t.page.marginRight;
  t.page.width = 297;
  t.page.height = 210;
  const double usable = t.page.width - t.page.marginLeft - t.page.marginRight;
  for (ReportBand& b : t.bands) {
    if (b.type != BandType::Title && b.type != BandType::PageFooter) continue;
    for (ReportObject& o : b.objects) {
      if (o.width >= portrait) {
        o.width = usable;
      } else if (o.left > 0) {
        o.left += usable - portrait;
      }
    }
  }
  return t;
}

// 车号--毛皮净称重记录明细报表: the record browsers' list on A4 landscape, weights and money
// totalled under the last row.
ReportTemplate RecordList() {
  const std::vector<GridColumn> columns =
      GridColumns({{"磅单号", 26, false},
                   {"称重日期", 21, false},
                   {"车号", 20, false},
                   {"品名", 24, false},
                   {"规格", 22, false},
                   {"供货单位", 40, false},
                   {"提货单位", 40, false},
                   {"毛重", 15, true},
                   {"皮重", 15, true},
                   {"净重", 15, true},
                   {"结算重量", 16, true},
                   {"金额", 20, true}},
                  true);
  return Landscape(MakeGridTemplate(QStringLiteral("车号--毛皮净称重记录明细报表"), QStringLiteral("打印日期：[DATE]"),
                                    columns));
}

// The tally statistics' lists on A4 portrait: the title, the period with the picker range
// (kssj), the picker numbers and the author on the lines below, the result table's columns
// under their captions. The results carry their own subtotal and total rows, so no column
// is totalled again.
ReportTemplate StatisticsList(const QString& title, const QString& left, const QString& right,
                              const QStringList& variables, const std::vector<ListColumn>& cols) {
  ReportTemplate t = MakeGridTemplate(title, QStringLiteral("验货日期：[kssj]"), GridColumns(cols, false));
  t.variables = variables;
  const double usable = t.page.width - t.page.marginLeft - t.page.marginRight;
  int last = 0;  // names stay unique: Memo<last + 1> on
  for (const ReportBand& b : t.bands)
    for (const ReportObject& o : b.objects) last = qMax(last, o.name.mid(4).toInt());
  for (ReportBand& b : t.bands) {
    if (b.type != BandType::Title) continue;
    // A third line: the picker numbers (or nothing) on the left, the author on the right.
    b.height = 26;
    ReportObject o = b.objects.back();
    o.top = 18;
    o.width = usable / 2;
    if (!left.isEmpty()) {
      o.name = QStringLiteral("Memo%1").arg(++last);
      o.text = left;
      b.objects.push_back(o);
    }
    o.name = QStringLiteral("Memo%1").arg(++last);
    o.left = usable / 2;
    o.text = right;
    o.align = TextAlign::Right;
    b.objects.push_back(o);
  }
  return t;
}

const std::vector<ListColumn> kWorkloadColumns = {
    {"验货日期", 26, false},     {"拣货员工工号", 26, false}, {"姓名", 24, false},         {"负责库位数量", 26, true},
    {"实出货库位数量", 30, true}, {"应拣货物数量", 28, true},  {"实际拣货数量", 28, true}};

const QStringList kWorkloadVariables = {QStringLiteral("ksgh"), QStringLiteral("bbscr"), QStringLiteral("kssj")};

ReportTemplate WorkloadDaily() {
  return StatisticsList(QStringLiteral("拣货人员工作量分析日报表"), QStringLiteral("拣货人员工号：[ksgh]"),
                        QStringLiteral("报表生成人：[bbscr]    打印日期：[DATE]"), kWorkloadVariables, kWorkloadColumns);
}

ReportTemplate WorkloadSummary() {
  return StatisticsList(QStringLiteral("拣货人员工作量分析汇总报表"), QStringLiteral("拣货人员工号：[ksgh]"),
                        QStringLiteral("报表生成人：[bbscr]    打印日期：[DATE]"), kWorkloadVariables, kWorkloadColumns);
}

// On A4 landscape: a product's locations and pickers are lists ("K1 K2", "李四 王五"), and
// each column holds its longest value on one line: codes of 16 characters, names of 20,
// four locations of 8 characters, four names of 4.
ReportTemplate ProductErrorRate() {
  ReportTemplate t = StatisticsList(QStringLiteral("产品出错机率分析报表"), QString(),
                                    QStringLiteral("报表生成人：[czy]    打印日期：[DATE]"),
                                    {QStringLiteral("czy"), QStringLiteral("kssj")},
                                    {{"产品编码", 31, false},
                                     {"产品名称", 67, false},
                                     {"所在库位", 62, false},
                                     {"负责人姓名", 61, false},
                                     {"总出货数量", 20, true},
                                     {"出错数量", 18, true},
                                     {"出错率", 18, true}});
  return Landscape(t);
}

}  // namespace

std::vector<DefaultReport> DefaultReports() {
  return {
      {QStringLiteral("过称单.rmf"), Ticket()},
      {QStringLiteral("过称单(横条式).rmf"), StripTicket()},
      {QStringLiteral("过称单(横式两栏多行).rmf"), TwoColumns()},
      {QStringLiteral("过称单(竖式三联).rmf"), ThreeCopies()},
      {QStringLiteral("车号--毛皮净称重记录明细报表.rls"), RecordList()},
      {QStringLiteral("拣货人员工作量分析日报表.rls"), WorkloadDaily()},
      {QStringLiteral("拣货人员工作量分析汇总报表.rls"), WorkloadSummary()},
      {QStringLiteral("产品出错机率分析报表.rls"), ProductErrorRate()},
  };
}
