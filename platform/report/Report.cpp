#include "platform/report/Report.h"

#include <QApplication>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "platform/db/Query.h"
#include "platform/report/ExportProgress.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportRender.h"
#include "platform/ui/ModalHost.h"
#include "platform/shell/Clock.h"
#include "platform/shell/RegularFile.h"
#include "platform/shell/SafeSave.h"
#include "platform/text/DecimalSum.h"
#include "platform/text/Format.h"

namespace {

// Templates hold small pictures at most, and a prepared report is a few hundred pages; a
// larger file is no report of ours and would take minutes to open.
constexpr qint64 kMaxReportFileBytes = 8 * 1024 * 1024;

// Stands for the page count until the last page is known.
const QString kTotalPagesMark = QStringLiteral("\x01TOTALPAGES\x01");

PreviewHook& PreviewHookSlot() {
  static PreviewHook hook;
  return hook;
}

// Sums are exact: the decimal digits of the values as the dataset shows them are added, so a
// total is the sum of the numbers printed above it, to the last digit (a sum of doubles over
// 100,000 weights printed ...61.57999 for ...61.58).
struct Totals {
  QHash<QString, DecimalSum> sums;  // lower-case field name
  int count = 0;
  void Reset() {
    sums.clear();
    count = 0;
  }
};

// A bracket's text without blanks, quotes or inner brackets: "[SUM([毛重])]" -> "毛重".
QString BareName(QString s) {
  s = s.trimmed();
  if (s.startsWith(QLatin1Char('[')) && s.endsWith(QLatin1Char(']'))) s = s.mid(1, s.size() - 2).trimmed();
  if (s.size() >= 2 && s.startsWith(QLatin1Char('"')) && s.endsWith(QLatin1Char('"'))) s = s.mid(1, s.size() - 2);
  return s;
}

}  // namespace

QStringList PreparedPage::Texts() const {
  QStringList out;
  for (const PageText& t : texts) out << t.text;
  return out;
}

void SetPreviewHook(PreviewHook hook) { PreviewHookSlot() = std::move(hook); }

namespace {

// The file's bytes; nullopt when it is missing; ReportError when it cannot be read.
std::optional<QByteArray> ReadReportFile(const QString& path, qint64 limit) {
  FileReadResult read = ReadRegularFile(path, limit);
  switch (read.status) {
    case FileReadStatus::kMissing:
      return std::nullopt;
    case FileReadStatus::kRead:
      break;
    case FileReadStatus::kNotRegular:
      throw ReportError(QStringLiteral("报表文件“%1”无法读取：不是普通文件").arg(path));
    case FileReadStatus::kTooLarge:
      throw ReportError(QStringLiteral("报表文件“%1”无法读取：文件太大（超过 8 MB）").arg(path));
    case FileReadStatus::kFailed:
      throw ReportError(QStringLiteral("报表文件“%1”无法读取：%2").arg(path, read.error));
  }
  return std::move(read.bytes);
}

bool WriteReportFile(const QString& path, const QByteArray& bytes, QString* error) {
  // What could not be opened again is not written.
  if (bytes.size() > kMaxReportFileBytes) {
    *error = QStringLiteral("报表文件“%1”无法保存：文件太大（超过 8 MB）").arg(path);
    return false;
  }
  QString reason;
  if (!SaveWholeFile(path, bytes, &reason)) {
    *error = QStringLiteral("报表文件“%1”无法保存：%2").arg(path, reason);
    return false;
  }
  error->clear();
  return true;
}

}  // namespace

bool Report::SavePreparedReport(const QString& path) {
  return WriteReportFile(path, PreparedPagesToXml(pages_), &error_);
}

bool Report::LoadPreparedReport(const QString& path) {
  const std::optional<QByteArray> bytes = ReadReportFile(path, kMaxReportFileBytes);
  if (!bytes) return false;
  pages_ = PreparedPagesFromXml(*bytes, path);
  prepared_ = true;
  return true;
}

bool Report::LoadFromFile(const QString& path) {
  const std::optional<QByteArray> bytes = ReadReportFile(path, kMaxReportFileBytes);
  if (!bytes) return false;
  template_ = ReportTemplate::FromXml(*bytes, path);  // throws before anything changes
  fileName_ = path;
  pages_.clear();
  prepared_ = false;
  return true;
}

bool Report::SaveToFile(const QString& path) {
  if (!WriteReportFile(path, template_.ToXml(), &error_)) return false;
  fileName_ = path;
  return true;
}

void Report::Clear() {
  template_.Clear();
  fileName_.clear();
  pages_.clear();
  prepared_ = false;
}

QString Report::VariableValue(const QString& name) const {
  if (valueCallback_) {
    QString v;
    if (valueCallback_(name, &v)) return v;
  }
  return values_.value(name);
}

// Runs the bands of a template over the dataset and lays the pages out.
class ReportPreparer {
 public:
  ReportPreparer(Report& report, const ReportTemplate& t) : r_(report), t_(t) {
    for (const ReportBand& b : t_.bands) {
      switch (b.type) {
        case BandType::Title: title_ = &b; break;
        case BandType::PageHeader: pageHeader_ = &b; break;
        case BandType::ColumnHeader: columnHeader_ = &b; break;
        case BandType::GroupHeader: if (!groupHeader_) groupHeader_ = &b; break;
        case BandType::MasterData: if (!master_) master_ = &b; break;
        case BandType::GroupFooter: if (!groupFooter_) groupFooter_ = &b; break;
        case BandType::Summary: summary_ = &b; break;
        case BandType::PageFooter: pageFooter_ = &b; break;
      }
    }
    q_ = r_.dataSet_ && r_.dataSet_->Active() ? r_.dataSet_ : nullptr;
    if (q_) {
      for (int i = 0; i < q_->FieldCount(); ++i) fields_.insert(q_->FieldNames().at(i).toLower(), i);
      if (!r_.fieldFormats_.isEmpty()) {
        formats_.resize(q_->FieldCount());
        for (int i = 0; i < q_->FieldCount(); ++i) {
          QString column;
          try {
            column = q_->BaseColumn(i).toLower();
          } catch (const std::exception&) {
            // The table's columns could not be read: the fields go by their names alone.
          }
          formats_[i] = r_.fieldFormats_.value(column, r_.fieldFormats_.value(q_->FieldNames().at(i).toLower()));
        }
      }
    }
    bottom_ = t_.page.height - t_.page.marginBottom - (pageFooter_ ? pageFooter_->height : 0);
  }

  // Only lays the pages out (no texts, pictures or totals): how many there are.
  void SetCountOnly() { countOnly_ = true; }
  // Each page goes to the sink once complete, with this page count, and is not kept.
  void SetSink(const Report::PageSink* sink, int totalPages) {
    sink_ = sink;
    total_ = QString::number(totalPages);
  }
  // Told after every record; a cancel there stops the run.
  void SetProgress(ExportProgress* progress) { progress_ = progress; }
  int PageCount() const { return pageNo_; }
  bool Stopped() const { return stopped_; }

  PreparedPages Run() {
    const int records = q_ ? q_->RecordCount() : 0;
    const int savedRecNo = q_ ? q_->RecNo() : 0;
    if (progress_) progress_->SetSteps(records);
    NewPage();
    QString group;
    for (row_ = 0; row_ < records && !stopped_; ++row_) {
      if (groupHeader_) {
        const QString value = FieldText(groupHeader_->groupField);
        if (row_ == 0 || value != group) {
          if (row_ > 0) EndGroup();
          group = value;
          // A group's heading goes with its first record, never alone at a page's foot.
          Fit(groupHeader_->height + (master_ ? master_->height : 0));
          Emit(*groupHeader_, true);
        }
      }
      if (master_) {
        Fit(master_->height);
        Count();
        Emit(*master_, /*fitted=*/true);
      } else {
        Count();
      }
      if (progress_ && !progress_->Step(row_ + 1)) stopped_ = true;
    }
    if (stopped_) {
      if (q_ && savedRecNo > 0) q_->SetRecNo(savedRecNo);
      return {};
    }
    if (groupHeader_ && records > 0) EndGroup();
    if (summary_) {
      row_ = records - 1;  // fields in the summary show the last record
      Emit(*summary_);
    }
    FinishPage();
    Deliver();
    if (!sink_ && !countOnly_) {
      const QString total = QString::number(pages_.size());
      for (PreparedPage& p : pages_)
        for (PageText& text : p.texts)
          if (text.text.contains(kTotalPagesMark)) text.text.replace(kTotalPagesMark, total);
    }
    if (q_ && savedRecNo > 0) q_->SetRecNo(savedRecNo);
    return std::move(pages_);
  }

 private:
  void EndGroup() {
    if (groupFooter_) {
      groupFooterActive_ = true;
      --row_;  // the footer shows the group's last record
      Emit(*groupFooter_);
      ++row_;
      groupFooterActive_ = false;
    }
    group_.Reset();
  }

  // A complete page leaves for the sink (or, counting, is only counted).
  void Deliver() {
    if (pages_.empty() || (!sink_ && !countOnly_)) return;
    if (sink_ && !stopped_) {
      PreparedPage& page = pages_.back();
      for (PageText& text : page.texts)
        if (text.text.contains(kTotalPagesMark)) text.text.replace(kTotalPagesMark, total_);
      if (!(*sink_)(page)) stopped_ = true;
    }
    pages_.clear();
  }

  void Count() {
    if (countOnly_) return;
    for (Totals* t : {&report_, &group_, &page_}) ++t->count;
    for (const QString& f : sumFields_) {
      auto it = fields_.constFind(f);
      // A text that is no number adds nothing, as an empty cell.
      const QString text = it != fields_.cend() ? q_->CellText(row_, *it, NumberForm::AsStored) : QString();
      for (Totals* t : {&report_, &group_, &page_}) t->sums[f].Add(text);
    }
  }

  void NewPage() {
    if (pageNo_ > 0) {
      FinishPage();
      Deliver();
    }
    pages_.emplace_back();
    ++pageNo_;
    pages_.back().width = t_.page.width;
    pages_.back().height = t_.page.height;
    y_ = t_.page.marginTop;
    page_.Reset();
    if (pageNo_ == 1 && title_) Emit(*title_, true);
    if (pageHeader_) Emit(*pageHeader_, true);
    if (columnHeader_) Emit(*columnHeader_, true);
    pageTop_ = y_;
  }

  void FinishPage() {
    if (pageFooter_) {
      y_ = t_.page.height - t_.page.marginBottom - pageFooter_->height;
      footerActive_ = true;
      Emit(*pageFooter_, true);
      footerActive_ = false;
    }
  }

  // A new page when the band does not fit under what the page holds (a band taller than a
  // whole page stays on the page it starts, rather than pushing pages for ever).
  void Fit(double height) {
    if (y_ + height > bottom_ + 1e-9 && y_ > pageTop_ + 1e-9) NewPage();
  }

  void Emit(const ReportBand& band, bool fitted = false) {
    if (!fitted) Fit(band.height);
    if (countOnly_) {
      y_ += band.height;
      return;
    }
    PreparedPage& page = pages_.back();
    const double x0 = t_.page.marginLeft;
    for (const ReportObject& o : band.objects) {
      const QRectF rect(x0 + o.left, y_ + o.top, o.width, o.height);
      switch (o.type) {
        case ObjectType::Memo: {
          PageText text;
          text.rect = rect;
          text.text = Expand(o, &text.number);
          text.fontFamily = o.fontFamily;
          text.fontSize = o.fontSize;
          text.bold = o.bold;
          text.align = o.align;
          text.wordWrap = o.wordWrap;
          page.texts.push_back(std::move(text));
          if (o.frame) page.frames.push_back({rect, o.lineWidth});
          break;
        }
        case ObjectType::Line:
          page.lines.push_back({rect.topLeft(), o.height <= 0 ? rect.topRight()
                                                 : o.width <= 0 ? rect.bottomLeft()
                                                                : rect.bottomRight(),
                                o.lineWidth});
          break;
        case ObjectType::Frame:
          page.frames.push_back({rect, o.lineWidth});
          break;
        case ObjectType::Picture: {
          QImage image;
          if (!o.text.isEmpty()) {
            auto it = fields_.constFind(BareName(o.text).toLower());
            if (it != fields_.cend() && row_ >= 0 && row_ < q_->RecordCount()) {
              q_->SetRecNo(row_ + 1);
              image = QImage::fromData(q_->Fields(*it).AsBytes());
            }
          } else if (!o.picture.isEmpty()) {
            image = QImage::fromData(o.picture);
          }
          if (!image.isNull()) page.images.push_back({rect, image});
          break;
        }
      }
    }
    y_ += band.height;
  }

  QString FieldText(const QString& name) const {
    if (!q_ || row_ < 0 || row_ >= q_->RecordCount()) return QString();
    auto it = fields_.constFind(BareName(name).toLower());
    return it == fields_.cend() ? QString() : q_->CellText(row_, *it, NumberForm::AsStored);
  }

  QString FieldFormat(int field) const {
    return field >= 0 && field < int(formats_.size()) ? formats_[field] : QString();
  }

  const Totals& CurrentTotals() const {
    if (footerActive_) return page_;
    if (groupFooterActive_) return group_;
    return report_;
  }

  // The bracket's text; *number when it is a number, its value in *value, and the exact value
  // in *exact for a sum and a number field (as the column holds it).
  QString Evaluate(const QString& expression, bool* number, double* value, std::optional<decimal_digits::Decimal>* exact) {
    const QString e = expression.trimmed();
    const QString upper = e.toUpper();
    *number = false;
    exact->reset();
    if (upper == QLatin1String("PAGE#")) return QString::number(pageNo_);
    if (upper == QLatin1String("TOTALPAGES")) return kTotalPagesMark;
    if (upper == QLatin1String("DATE")) return FormatDateTime(QStringLiteral("yyyy-mm-dd"), Today());
    if (upper == QLatin1String("TIME")) return FormatDateTime(QStringLiteral("hh:nn:ss"), Now());
    if (upper == QLatin1String("COUNT") || upper == QLatin1String("COUNT()")) {
      *number = true;
      *value = CurrentTotals().count;
      return QString::number(CurrentTotals().count);
    }
    if (upper.startsWith(QLatin1String("SUM(")) && upper.endsWith(QLatin1Char(')'))) {
      const QString field = BareName(e.mid(4, e.size() - 5)).toLower();
      static const DecimalSum kNothing;
      const auto it = CurrentTotals().sums.constFind(field);
      const DecimalSum& sum = it == CurrentTotals().sums.cend() ? kNothing : *it;
      *number = true;
      *value = sum.ToDouble();
      *exact = sum.Value();
      // Printed with the decimals of the numbers summed, or in the field's pattern.
      const QString format = FieldFormat(fields_.value(field, -1));
      return format.isEmpty() ? sum.Text() : FormatFloat(format, **exact);
    }
    const QString name = BareName(e);
    if (q_) {
      auto it = fields_.constFind(name.toLower());
      if (it != fields_.cend()) {
        if (row_ < 0 || row_ >= q_->RecordCount()) return QString();
        const QString text = q_->CellText(row_, *it, NumberForm::AsStored);
        const FieldKind kind = q_->FieldKindAt(*it);
        if ((kind == FieldKind::Integer || kind == FieldKind::Float) && !text.isEmpty()) {
          *number = true;
          *value = text.toDouble();
          // A pattern rounds the number as the column holds it, not its nearest double.
          DecimalSum digits;
          if (digits.Add(text)) *exact = digits.Value();
          const QString format = FieldFormat(*it);
          if (!format.isEmpty()) return *exact ? FormatFloat(format, **exact) : FormatFloat(format, *value);
        }
        return text;
      }
    }
    return r_.VariableValue(name);
  }

  // The memo's text with every bracket replaced by its value; *number the value when the memo
  // is one bracket that gives a number.
  QString Expand(const ReportObject& o, std::optional<double>* number) {
    const QString& s = o.text;
    QString out;
    out.reserve(s.size());
    int brackets = 0;
    bool lastNumber = false;
    double lastValue = 0;
    std::optional<decimal_digits::Decimal> lastExact;
    for (int i = 0; i < s.size(); ++i) {
      if (s[i] != QLatin1Char('[')) {
        out += s[i];
        continue;
      }
      int depth = 0, j = i;
      for (; j < s.size(); ++j) {
        if (s[j] == QLatin1Char('[')) ++depth;
        else if (s[j] == QLatin1Char(']') && --depth == 0) break;
      }
      if (j >= s.size()) {  // an open bracket is text
        out += s.mid(i);
        break;
      }
      out += Evaluate(s.mid(i + 1, j - i - 1), &lastNumber, &lastValue, &lastExact);
      ++brackets;
      i = j;
    }
    const QString whole = s.trimmed();
    const bool oneNumber = brackets == 1 && lastNumber && whole.startsWith(QLatin1Char('[')) &&
                           whole.endsWith(QLatin1Char(']'));
    if (oneNumber) *number = lastValue;
    // A memo that is one number and has a pattern shows the number in it.
    if (!o.format.isEmpty() && oneNumber)
      return lastExact ? FormatFloat(o.format, *lastExact) : FormatFloat(o.format, lastValue);
    return out;
  }

 public:
  // The fields that some memo sums, found before the run.
  void CollectSums() {
    for (const ReportBand& b : t_.bands)
      for (const ReportObject& o : b.objects) {
        if (o.type != ObjectType::Memo) continue;
        int from = 0;
        while ((from = o.text.indexOf(QLatin1String("SUM("), from, Qt::CaseInsensitive)) >= 0) {
          const int end = o.text.indexOf(QLatin1Char(')'), from);
          if (end < 0) break;
          const QString f = BareName(o.text.mid(from + 4, end - from - 4)).toLower();
          if (!sumFields_.contains(f)) sumFields_ << f;
          from = end;
        }
      }
  }

 private:
  Report& r_;
  const ReportTemplate& t_;
  Query* q_ = nullptr;
  QHash<QString, int> fields_;
  std::vector<QString> formats_;  // per field: its pattern, or empty
  QStringList sumFields_;
  const ReportBand *title_ = nullptr, *pageHeader_ = nullptr, *columnHeader_ = nullptr, *groupHeader_ = nullptr,
                   *master_ = nullptr, *groupFooter_ = nullptr, *summary_ = nullptr, *pageFooter_ = nullptr;
  PreparedPages pages_;  // streaming or counting: the page being laid out only
  int pageNo_ = 0;
  bool countOnly_ = false, stopped_ = false;
  const Report::PageSink* sink_ = nullptr;
  ExportProgress* progress_ = nullptr;
  QString total_;
  double y_ = 0, bottom_ = 0, pageTop_ = 0;
  int row_ = -1;
  Totals report_, group_, page_;
  bool footerActive_ = false, groupFooterActive_ = false;
};

const ReportTemplate& Report::RunTemplate(ReportTemplate* grid) const {
  if (template_.kind != TemplateKind::Grid || !template_.bands.empty()) return template_;
  // A grid layout without bands of its own: laid out from its columns, or from every field.
  std::vector<GridColumn> columns = template_.columns;
  if (columns.empty() && dataSet_ && dataSet_->Active()) columns = GridColumnsOf(*dataSet_);
  *grid = MakeGridTemplate(template_.gridTitle, template_.gridText, columns);
  grid->page = template_.page;
  grid->variables = template_.variables;
  return *grid;
}

bool Report::PrepareReport() {
  // Laying out a month of records takes seconds: the user sees how far it is and may stop it.
  // A program without windows (a tool, a benchmark) has nobody to show it to.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return PrepareReport(nullptr);
  ExportProgress progress(QApplication::activeWindow(), QStringLiteral("预览"),
                          QStringLiteral("正在准备报表…"));
  return PrepareReport(&progress);
}

bool Report::PrepareReport(ExportProgress* progress) {
  if (beforePrint_) beforePrint_(*this);
  ReportTemplate grid;
  ReportPreparer preparer(*this, RunTemplate(&grid));
  preparer.CollectSums();
  preparer.SetProgress(progress);
  PreparedPages pages = preparer.Run();
  preparationCancelled_ = preparer.Stopped();
  if (preparationCancelled_) return false;
  pages_ = std::move(pages);
  prepared_ = true;
  return true;
}

bool Report::PreparePagesInto(const PageSink& sink) {
  if (beforePrint_) beforePrint_(*this);
  ReportTemplate grid;
  const ReportTemplate& t = RunTemplate(&grid);
  // The page count, when some memo shows it: the pages are laid out once without their
  // contents (a band's place depends on band heights alone).
  bool showsCount = false;
  for (const ReportBand& b : t.bands)
    for (const ReportObject& o : b.objects)
      showsCount = showsCount || (o.type == ObjectType::Memo && o.text.contains(QLatin1String("TOTALPAGES"), Qt::CaseInsensitive));
  int total = 0;
  if (showsCount) {
    ReportPreparer counter(*this, t);
    counter.SetCountOnly();
    counter.Run();
    total = counter.PageCount();
  }
  ReportPreparer preparer(*this, t);
  preparer.CollectSums();
  preparer.SetSink(&sink, total);
  preparer.Run();
  return !preparer.Stopped();
}

void Report::ShowReport(QWidget* parent) {
  // The user stopped the preparation: no preview was wanted.
  if (std::exchange(preparationCancelled_, false)) return;
  if (!prepared_ && !PrepareReport()) {
    preparationCancelled_ = false;
    return;
  }
  if (PreviewHookSlot()) {
    PreviewHookSlot()(*this);
    return;
  }
  ReportPreview preview(*this, parent);
  ShowModal(&preview);
}

namespace {
// The size of a grid report's cells (MakeGridTemplate) and the room a cell keeps inside its
// frame (RenderPage), with a little to spare.
constexpr double kGridCellPointSize = 9;
constexpr double kGridCellRoomMm = 1.5;
}  // namespace

std::vector<GridColumn> GridColumnsOf(Query& query) {
  std::vector<GridColumn> columns;
  const int rows = query.RecordCount();
  for (int i = 0; i < query.FieldCount(); ++i) {
    GridColumn c;
    c.field = query.FieldNames().at(i);
    c.title = c.field;
    const FieldKind kind = query.FieldKindAt(i);
    if (kind == FieldKind::Blob) continue;
    if (kind == FieldKind::Integer || kind == FieldKind::Float) {
      c.align = TextAlign::Right;
      // Wide enough for its widest number and for the column's total: the digits of a number
      // are all of one width, so the longest text is the widest.
      QString widest;
      DecimalSum sum;  // as the report sums it
      for (int r = 0; r < rows; ++r) {
        const QString text = query.CellText(r, i, NumberForm::AsStored);
        sum.Add(text);
        if (text.size() > widest.size()) widest = text;
      }
      const QString total = sum.Text();
      if (total.size() > widest.size()) widest = total;
      const double needed = std::max(TextWidthMm(widest, QString(), kGridCellPointSize),
                                     TextWidthMm(c.title, QString(), kGridCellPointSize, true)) +
                            kGridCellRoomMm;
      c.width = std::max(c.width, std::ceil(needed));
    }
    columns.push_back(c);
  }
  return columns;
}

ReportTemplate MakeGridTemplate(const QString& title, const QString& text, const std::vector<GridColumn>& columns) {
  ReportTemplate t;
  t.kind = TemplateKind::Grid;
  t.gridTitle = title;
  t.gridText = text;
  t.columns = columns;
  const double rowHeight = 6;
  const double usable = t.page.width - t.page.marginLeft - t.page.marginRight;
  ReportBand titleBand{BandType::Title, QStringLiteral("Band1"), 18, {}, {}};
  ReportObject memo;
  memo.name = QStringLiteral("Memo1");
  memo.width = usable;
  memo.height = 9;
  memo.text = title;
  memo.fontSize = 16;
  memo.bold = true;
  memo.align = TextAlign::Center;
  titleBand.objects.push_back(memo);
  memo.name = QStringLiteral("Memo2");
  memo.top = 10;
  memo.height = 7;
  memo.text = text;
  memo.fontSize = 10;
  memo.bold = false;
  memo.align = TextAlign::Left;
  titleBand.objects.push_back(memo);
  t.bands.push_back(titleBand);

  ReportBand header{BandType::ColumnHeader, QStringLiteral("Band2"), rowHeight, {}, {}};
  ReportBand master{BandType::MasterData, QStringLiteral("Band3"), rowHeight, {}, {}};
  ReportBand summary{BandType::Summary, QStringLiteral("Band4"), rowHeight, {}, {}};
  bool anyTotal = false;
  double x = 0;
  int n = 3;
  for (size_t i = 0; i < columns.size(); ++i) {
    const GridColumn& c = columns[i];
    ReportObject cell;
    cell.left = x;
    cell.width = c.width;
    cell.height = rowHeight;
    cell.frame = true;
    cell.wordWrap = false;
    cell.fontSize = kGridCellPointSize;
    cell.name = QStringLiteral("Memo%1").arg(n++);
    cell.text = c.title.isEmpty() ? c.field : c.title;
    cell.bold = true;
    cell.align = TextAlign::Center;
    header.objects.push_back(cell);
    cell.name = QStringLiteral("Memo%1").arg(n++);
    cell.text = QLatin1Char('[') + c.field + QLatin1Char(']');
    cell.bold = false;
    cell.align = c.align;
    cell.format = c.format;
    master.objects.push_back(cell);
    cell.name = QStringLiteral("Memo%1").arg(n++);
    cell.text = c.total ? QStringLiteral("[SUM(%1)]").arg(c.field) : i == 0 ? QStringLiteral("合计") : QString();
    anyTotal = anyTotal || c.total;
    summary.objects.push_back(cell);
    x += c.width;
  }
  t.bands.push_back(header);
  t.bands.push_back(master);
  if (anyTotal) t.bands.push_back(summary);
  ReportBand footer{BandType::PageFooter, QStringLiteral("Band5"), 8, {}, {}};
  memo = ReportObject();
  memo.name = QStringLiteral("Memo%1").arg(n);
  memo.top = 2;
  memo.width = usable;
  memo.height = 6;
  memo.fontSize = 9;
  memo.align = TextAlign::Center;
  memo.text = QStringLiteral("第[PAGE#]页 共[TOTALPAGES]页");
  footer.objects.push_back(memo);
  t.bands.push_back(footer);
  return t;
}
