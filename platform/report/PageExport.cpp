#include "platform/report/PageExport.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <algorithm>
#include <memory>

#include "platform/report/ExportProgress.h"
#include "platform/report/ReportRender.h"
#include "platform/shell/DesktopServices.h"
#include "platform/shell/SafeSave.h"
#include "platform/text/Convert.h"
#include "platform/text/Format.h"

namespace {

constexpr double kPxPerMm = 96 / 25.4;
// Left edges closer than this (mm) are one column: objects placed by hand are rarely exact.
constexpr double kColumnTolerance = 1.0;
// Two objects are on one line when the lower starts above the middle of the smaller one.
constexpr double kMinRowTolerance = 0.2;

struct Item {
  QRectF rect;
  const PageText* text = nullptr;
  const PageImage* image = nullptr;
};

std::vector<Item> ItemsOf(const PreparedPage& page) {
  std::vector<Item> items;
  for (const PageText& t : page.texts)
    if (!t.text.isEmpty()) items.push_back({t.rect, &t, nullptr});
  for (const PageImage& im : page.images)
    if (!im.image.isNull()) items.push_back({im.rect, nullptr, &im});
  // By line, then across it; the order in which the report placed them decides a tie.
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    return a.rect.top() < b.rect.top() || (a.rect.top() == b.rect.top() && a.rect.left() < b.rect.left());
  });
  return items;
}

int Px(double mm) { return qMax(1, qRound(mm * kPxPerMm)); }

QString WriteError(const QString& path, const QString& reason) {
  return QStringLiteral("无法写入文件“%1”：%2").arg(QDir::toNativeSeparators(path), reason);
}

struct FormatInfo {
  PageExportFormat format;
  const char* description;
  QStringList extensions;  // the first is the one appended
};

const QList<FormatInfo>& Formats() {
  static const QList<FormatInfo> formats = {
      {PageExportFormat::Pdf, "PDF 文件 (*.pdf)", {"pdf"}},
      {PageExportFormat::Xlsx, "Excel 文件 (*.xlsx)", {"xlsx"}},
      {PageExportFormat::Csv, "CSV 文件 (*.csv)", {"csv"}},
      {PageExportFormat::Text, "文本文件 (*.txt)", {"txt"}},
      {PageExportFormat::Html, "HTML 文件 (*.htm)", {"htm", "html"}},
      {PageExportFormat::Rtf, "RTF 文件 (*.rtf)", {"rtf"}},
      {PageExportFormat::Bmp, "BMP 图片 (*.bmp)", {"bmp"}},
      {PageExportFormat::Png, "PNG 图片 (*.png)", {"png"}},
      {PageExportFormat::Jpeg, "JPEG 图片 (*.jpg)", {"jpg", "jpeg"}},
  };
  return formats;
}

const FormatInfo& InfoOf(PageExportFormat format) {
  for (const FormatInfo& f : Formats())
    if (f.format == format) return f;
  return Formats().first();
}

bool WriteImage(const QImage& image, const QString& path, const char* imageFormat, QString* error) {
  // Encoded in memory first, then written whole: the image writers leak their buffers when
  // the device refuses a write halfway (a full disk), and the file is replaced only by a whole
  // new one either way.
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, imageFormat);
  if (qstrcmp(imageFormat, "JPG") == 0) writer.setQuality(90);
  if (!writer.write(image)) {
    *error = WriteError(path, writer.errorString());
    return false;
  }
  QString reason;
  if (!SaveWholeFile(path, buffer.data(), &reason)) {
    *error = WriteError(path, reason);
    return false;  // the target stays as it was
  }
  return true;
}

}  // namespace

PageExportTable::PageExportTable(const PreparedPages& pages) {
  // The columns: every left edge of every page, edges within the tolerance taken as one.
  std::vector<double> lefts;
  for (const PreparedPage& page : pages)
    for (const Item& item : ItemsOf(page)) lefts.push_back(item.rect.left());
  std::sort(lefts.begin(), lefts.end());
  std::vector<double> starts;
  for (const double left : lefts)
    if (starts.empty() || left > starts.back() + kColumnTolerance) starts.push_back(left);
  auto columnOf = [&](double left) {
    const auto after = std::upper_bound(starts.begin(), starts.end(), left);
    return after == starts.begin() ? 0 : int(after - starts.begin()) - 1;
  };
  std::vector<double> rights(starts.size(), 0);
  // The number each cell's one text shows, when it came from a number field.
  std::vector<std::vector<std::optional<double>>> numbers;

  for (const PreparedPage& page : pages) {
    pageStarts_ << int(rows_.size());
    double rowTop = 0, rowHeight = 0;
    bool open = false;
    for (const Item& item : ItemsOf(page)) {
      const QRectF& r = item.rect;
      if (!open || r.top() > rowTop + qMax(kMinRowTolerance, 0.5 * qMin(rowHeight, r.height()))) {
        rows_.emplace_back(starts.size());
        numbers.emplace_back(starts.size());
        rowTop = r.top();
        rowHeight = r.height();
        open = true;
      }
      const int column = columnOf(r.left());
      rights[column] = qMax(rights[column], r.right());
      ExportCell& cell = rows_.back()[column];
      if (item.text) {
        // Two texts in one place are read left to right as one, a text then.
        const bool alone = cell.text.isEmpty();
        cell.text = alone ? item.text->text : cell.text + QLatin1Char(' ') + item.text->text;
        numbers[rows_.size() - 1][size_t(column)] = alone ? item.text->number : std::nullopt;
      } else if (cell.image.isNull()) {
        cell.image = item.image->image;
        cell.imageSize = QSize(Px(r.width()), Px(r.height()));
      }
    }
  }
  // The kind comes with the text: a text of digits that no number field printed (a ticket
  // number, a label) stays text.
  for (size_t r = 0; r < rows_.size(); ++r)
    for (size_t c = 0; c < starts.size(); ++c)
      if (numbers[r][c]) SetNumber(rows_[r][c], *numbers[r][c]);
  for (size_t c = 0; c < starts.size(); ++c) {
    const double right = c + 1 < starts.size() ? starts[c + 1] : rights[c];
    columns_.append({QString(), false, Px(right - starts[c])});
  }
}

QStringList PageImageFileNames(const QString& path, int pageCount) { return HtmlPageFileNames(path, pageCount); }

bool ExportPagesToImages(const PreparedPages& pages, const QString& path, const char* imageFormat, QString* error,
                         double dpi, ExportProgress* progress) {
  QString ignored;
  if (!error) error = &ignored;
  if (pages.empty()) return WriteImage(RenderPageImage(PreparedPage(), dpi), path, imageFormat, error);
  const QStringList files = PageImageFileNames(path, int(pages.size()));
  // The file asked for is written last, so a failure leaves it as it was, and the pages
  // before it are removed again. One page at a time: its pixels are gone before the next is
  // drawn.
  ExportedFiles written;
  for (size_t i = 1; i < pages.size(); ++i) {
    if (!WriteImage(RenderPageImage(pages[i], dpi), files.at(int(i)), imageFormat, error)) return false;
    written.Add(files.at(int(i)));
    if (!ExportGoesOn(progress, int(i), error)) return false;
  }
  if (!WriteImage(RenderPageImage(pages.front(), dpi), path, imageFormat, error)) return false;
  written.Keep();
  return true;
}

bool ExportPages(const PreparedPages& pages, PageExportFormat format, const QString& path, QString* error,
                 const ExportOptions& options) {
  QString ignored;
  if (!error) error = &ignored;
  error->clear();
  if (path.isEmpty()) {
    *error = QStringLiteral("没有给出导出文件名。");
    return false;
  }
  bool ok = false;
  if (options.progress) options.progress->SetSteps(int(pages.size()));
  switch (format) {
    case PageExportFormat::Pdf:
      ok = ExportPagesToPdf(pages, path, error, options.progress);
      break;
    case PageExportFormat::Bmp:
      ok = ExportPagesToImages(pages, path, "BMP", error, kPageImageDpi, options.progress);
      break;
    case PageExportFormat::Png:
      ok = ExportPagesToImages(pages, path, "PNG", error, kPageImageDpi, options.progress);
      break;
    case PageExportFormat::Jpeg:
      ok = ExportPagesToImages(pages, path, "JPG", error, kPageImageDpi, options.progress);
      break;
    case PageExportFormat::Xlsx:
    case PageExportFormat::Csv:
    case PageExportFormat::Text:
    case PageExportFormat::Html:
    case PageExportFormat::Rtf: {
      const ExportFormat table = format == PageExportFormat::Xlsx   ? ExportFormat::Xlsx
                                 : format == PageExportFormat::Csv  ? ExportFormat::Csv
                                 : format == PageExportFormat::Text ? ExportFormat::Text
                                 : format == PageExportFormat::Html ? ExportFormat::Html
                                                                    : ExportFormat::Rtf;
      // The table writers open the file themselves when asked.
      return ExportTableToFile(PageExportTable(pages), table, path, error, options);
    }
  }
  if (ok && options.openAfterwards) OpenDocument(path);
  return ok;
}

QString PageExportFilter() {
  QStringList parts;
  for (const FormatInfo& f : Formats()) {
    QStringList patterns;
    for (const QString& e : f.extensions) patterns << QStringLiteral("*.") + e;
    parts << QString::fromUtf8(f.description) << patterns.join(QLatin1Char(';'));
  }
  return parts.join(QLatin1Char('|'));
}

QString PageExportExtension(PageExportFormat format) { return InfoOf(format).extensions.first(); }

std::optional<PageExportFormat> PageExportFormatOf(const QString& chosen, int filterIndex) {
  const QString suffix = QFileInfo(chosen).suffix();
  for (const FormatInfo& f : Formats())
    if (f.extensions.contains(suffix, Qt::CaseInsensitive)) return f.format;
  if (filterIndex >= 1 && filterIndex <= Formats().size()) return Formats().at(filterIndex - 1).format;
  return std::nullopt;
}

QString PageExportFileName(const QString& chosen, PageExportFormat format) {
  const FormatInfo& f = InfoOf(format);
  if (f.extensions.contains(QFileInfo(chosen).suffix(), Qt::CaseInsensitive)) return chosen;
  return chosen + QLatin1Char('.') + f.extensions.first();
}
