#include "platform/report/ReportRender.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>

#include "platform/report/ExportProgress.h"
#include "platform/report/Report.h"
#include "platform/shell/SafeSave.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"

namespace {

QPageLayout LayoutOf(const PreparedPage& page) {
  const QSizeF size(page.width, page.height);
  const QPageLayout::Orientation orientation =
      size.width() > size.height() ? QPageLayout::Landscape : QPageLayout::Portrait;
  // A page size is always given upright; the orientation turns it.
  const QSizeF upright = orientation == QPageLayout::Landscape ? size.transposed() : size;
  return QPageLayout(QPageSize(upright, QPageSize::Millimeter), orientation, QMarginsF(0, 0, 0, 0),
                     QPageLayout::Millimeter);
}

QRectF Px(const QRectF& mm, double k) { return QRectF(mm.x() * k, mm.y() * k, mm.width() * k, mm.height() * k); }

// Below this size a text is no longer read; one that fits nowhere is drawn there unclipped.
constexpr double kSmallestPointSize = 2;

// Whether the text, drawn with the flags in the font, keeps within the rectangle: no line and
// no word wider than it, and a wrapped text on no more lines than it holds (a single line a
// little taller than its cell is left as it is: its glyphs still show).
bool TextFits(const QFontMetricsF& metrics, const QRectF& r, int flags, const QString& text) {
  const double tolerance = 0.25;  // a quarter pixel of rounding
  if (!(flags & Qt::TextWordWrap) && !text.contains(QLatin1Char('\n')))
    return metrics.horizontalAdvance(text) <= r.width() + tolerance;
  const QRectF needed = metrics.boundingRect(r, flags, text);
  if (needed.width() > r.width() + tolerance) return false;
  return needed.height() <= r.height() + tolerance || needed.height() < 1.5 * metrics.height();
}

// Each step down is this much smaller than the one before.
constexpr double kFitStep = 0.92;

}  // namespace

QString DefaultReportFont() { return QStringLiteral("WenQuanYi Micro Hei"); }

QFont FitTextFont(QFont font, const QString& text, const QRectF& r, int flags, const QPaintDevice* device,
                  bool* fits) {
  *fits = true;
  while (!TextFits(QFontMetricsF(font, device), r, flags, text)) {
    const double size = font.pointSizeF() * 0.92;
    if (size < kSmallestPointSize) {
      *fits = false;
      break;
    }
    font.setPointSizeF(size);
  }
  return font;
}

double TextWidthMm(const QString& text, const QString& family, double pointSize, bool bold) {
  // Measured at a printer's resolution, where the width follows the point size closely.
  static const QImage device = [] {
    QImage image(1, 1, QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(1200 / 0.0254));
    image.setDotsPerMeterY(qRound(1200 / 0.0254));
    return image;
  }();
  QFont font(family.isEmpty() ? DefaultReportFont() : family);
  font.setPointSizeF(pointSize);
  font.setBold(bold);
  return QFontMetricsF(font, &device).horizontalAdvance(text) * 25.4 / 1200;
}

QFont TextFitCache::Fit(const QFont& font, const QString& text, const QRectF& r, int flags, const QPaintDevice* device,
                        bool* fits) {
  // The fits of one device's resolution only; another device starts afresh.
  const int dpiX = device ? device->logicalDpiX() : 0, dpiY = device ? device->logicalDpiY() : 0;
  if (dpiX != dpiX_ || dpiY != dpiY_) {
    fits_.clear();
    metrics_.clear();
    dpiX_ = dpiX;
    dpiY_ = dpiY;
  }
  // A single line is judged by its width alone, whatever the cell's height.
  const bool oneLine = !(flags & Qt::TextWordWrap) && !text.contains(QLatin1Char('\n'));
  const Key key{text, font.family(), font.pointSizeF(), font.bold(), flags, r.width(), oneLine ? 0 : r.height()};
  const auto known = fits_.constFind(key);
  Fitted fitted;
  if (known != fits_.cend()) {
    fitted = known.value();
  } else {
    fitted = oneLine ? FitLine(font, text, r, device) : FitAny(font, text, r, flags, device);
    if (fits_.size() >= kMaxFits) fits_.clear();
    fits_.insert(key, fitted);
  }
  *fits = fitted.fits;
  if (fitted.pointSize == font.pointSizeF()) return font;
  QFont smaller(font);
  smaller.setPointSizeF(fitted.pointSize);
  return smaller;
}

const QFontMetricsF& TextFitCache::Metrics(const QFont& font, const QPaintDevice* device) {
  const auto key = std::make_tuple(font.family(), font.pointSizeF(), font.bold());
  auto it = metrics_.find(key);
  if (it == metrics_.end()) {
    if (metrics_.size() >= kMaxFonts) metrics_.clear();
    it = metrics_.emplace(key, QFontMetricsF(font, device)).first;
  }
  return it->second;
}

TextFitCache::Fitted TextFitCache::FitAny(QFont font, const QString& text, const QRectF& r, int flags,
                                          const QPaintDevice* device) {
  while (!TextFits(Metrics(font, device), r, flags, text)) {
    const double size = font.pointSizeF() * kFitStep;
    if (size < kSmallestPointSize) return {font.pointSizeF(), false};
    font.setPointSizeF(size);
  }
  return {font.pointSizeF(), true};
}

// One line: its width follows the size almost in proportion (within a few per cent, less than a
// step), so one measure at the full size tells which step down fits. Of the steps above that one
// only the next above is measured, where rounding may let the text fit already; so the font is
// the one FitTextFont's steps give.
TextFitCache::Fitted TextFitCache::FitLine(QFont font, const QString& text, const QRectF& r,
                                           const QPaintDevice* device) {
  const double room = r.width() + 0.25;  // TextFits' tolerance
  const double width = Metrics(font, device).horizontalAdvance(text);
  if (width <= room) return {font.pointSizeF(), true};
  // Under proportion the text first fits `fitting` steps down; the measures start one above.
  int steps = 1;
  if (room > 0) {
    const int fitting = int(std::ceil(std::log(room / width) / std::log(kFitStep)));
    steps = std::max(1, fitting - 1);
  }
  for (int i = 0; i < steps; ++i) {
    const double size = font.pointSizeF() * kFitStep;
    if (size < kSmallestPointSize) return {font.pointSizeF(), false};
    font.setPointSizeF(size);
  }
  return FitAny(font, text, r, Qt::AlignLeft, device);
}

void RenderPage(QPainter& painter, const PreparedPage& page, double k, TextFitCache* cache) {
  TextFitCache pageOnly;
  TextFitCache& fitCache = cache ? *cache : pageOnly;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  for (const PageImage& im : page.images) painter.drawImage(Px(im.rect, k), im.image);
  for (const PageFrame& f : page.frames) {
    painter.setPen(QPen(Qt::black, std::max(1.0, f.width * k)));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(Px(f.rect, k));
  }
  for (const PageLine& l : page.lines) {
    painter.setPen(QPen(Qt::black, std::max(1.0, l.width * k)));
    painter.drawLine(QPointF(l.from.x() * k, l.from.y() * k), QPointF(l.to.x() * k, l.to.y() * k));
  }
  painter.setPen(Qt::black);
  QFont font;
  for (const PageText& t : page.texts) {
    if (t.text.isEmpty()) continue;
    font.setFamily(t.fontFamily.isEmpty() ? DefaultReportFont() : t.fontFamily);
    font.setPointSizeF(t.fontSize);
    font.setBold(t.bold);
    int flags = Qt::AlignVCenter;
    flags |= t.align == TextAlign::Center ? Qt::AlignHCenter : t.align == TextAlign::Right ? Qt::AlignRight : Qt::AlignLeft;
    if (t.wordWrap) flags |= Qt::TextWordWrap;
    // A little room inside a framed cell.
    const QRectF r = Px(t.rect, k).adjusted(0.5 * k, 0, -0.5 * k, 0);
    // A text wider than its cell is drawn smaller, never cut: a total cut at the cell's left
    // edge would read as another number.
    bool fits = true;
    painter.setFont(fitCache.Fit(font, t.text, r, flags, painter.device(), &fits));
    if (!fits) flags |= Qt::TextDontClip;
    painter.drawText(r, flags, t.text);
  }
  painter.restore();
}

QImage RenderPageImage(const PreparedPage& page, double dpi) {
  const double k = dpi / 25.4;
  QImage image(qMax(1, qRound(page.width * k)), qMax(1, qRound(page.height * k)), QImage::Format_RGB32);
  image.setDotsPerMeterX(qRound(dpi / 0.0254));
  image.setDotsPerMeterY(qRound(dpi / 0.0254));
  image.fill(Qt::white);
  QPainter painter(&image);
  RenderPage(painter, page, k);
  return image;
}

namespace {

// A PDF written page by page: each page is drawn as it comes, and the writer hands it to the
// file before the next, so a report of any length holds one page at a time.
class PdfPages {
 public:
  explicit PdfPages(const QString& path) : path_(path), file_(path) {}

  bool Open(QString* error) {
    if (!file_.Open()) return Fail(error);
    pdf_ = std::make_unique<QPdfWriter>(file_.Device());
    pdf_->setResolution(300);
    pdf_->setCreator(QStringLiteral("Morvane"));
    k_ = pdf_->resolution() / 25.4;
    return true;
  }

  bool Add(const PreparedPage& page, QString* error) {
    pdf_->setPageLayout(LayoutOf(page));
    if (count_ == 0) {
      if (!painter_.begin(pdf_.get())) {
        if (error) *error = QStringLiteral("无法写入文件“%1”").arg(path_);
        return false;
      }
    } else {
      pdf_->newPage();
    }
    RenderPage(painter_, page, k_, &fits_);
    ++count_;
    // A disk that fills up stops a long export at once.
    return !file_.Failed() || Fail(error);
  }

  bool Finish(QString* error) {
    if (count_ == 0) painter_.begin(pdf_.get());  // an empty document still has its one page
    painter_.end();
    pdf_.reset();
    return file_.Commit() || Fail(error);
  }

 private:
  bool Fail(QString* error) {
    if (error) *error = QStringLiteral("无法写入文件“%1”：%2").arg(path_, file_.ErrorString());
    return false;
  }

  QString path_;
  SafeSaveFile file_;
  std::unique_ptr<QPdfWriter> pdf_;
  QPainter painter_;
  TextFitCache fits_;  // for all pages: they repeat their headings and many of their cells
  double k_ = 1;
  int count_ = 0;
};

// The pages drawn on a printer that is set up; the page size follows each page.
class PrinterPages {
 public:
  explicit PrinterPages(QPrinter& printer) : printer_(printer) {}

  bool Add(const PreparedPage& page, QString* error) {
    printer_.setPageLayout(LayoutOf(page));
    if (count_++ > 0) {
      printer_.newPage();
    } else if (!Begin(error)) {
      return false;
    }
    RenderPage(painter_, page, k_, &fits_);
    return true;
  }

  bool Finish(QString* error) {
    if (count_ == 0 && !Begin(error)) return false;
    return painter_.end();
  }

 private:
  bool Begin(QString* error) {
    printer_.setFullPage(true);
    if (!painter_.begin(&printer_)) {
      if (error) *error = QStringLiteral("打印机“%1”无法打印").arg(printer_.printerName());
      return false;
    }
    k_ = printer_.resolution() / 25.4;
    return true;
  }

  QPrinter& printer_;
  QPainter painter_;
  TextFitCache fits_;  // for all pages: they repeat their headings and many of their cells
  double k_ = 1;
  int count_ = 0;
};

// The report's prepared pages, or, when nothing is prepared, its pages as they are laid out.
template <typename Out>
bool WriteReportPages(Report& report, Out& out, QString* error) {
  if (report.Prepared()) {
    for (const PreparedPage& page : report.Pages())
      if (!out.Add(page, error)) return false;
  } else if (!report.PreparePagesInto([&](const PreparedPage& page) { return out.Add(page, error); })) {
    return false;
  }
  return out.Finish(error);
}

}  // namespace

bool ExportPagesToPdf(const PreparedPages& pages, const QString& path, QString* error, ExportProgress* progress) {
  PdfPages out(path);
  if (!out.Open(error)) return false;
  int done = 0;
  for (const PreparedPage& page : pages) {
    if (!out.Add(page, error)) return false;
    // A cancel stops before the file is put in place: nothing of it is kept.
    if (!ExportGoesOn(progress, ++done, error)) return false;
  }
  return out.Finish(error);
}

bool ExportReportToPdf(Report& report, const QString& path, QString* error) {
  PdfPages out(path);
  return out.Open(error) && WriteReportPages(report, out, error);
}

bool PrintReportOn(Report& report, QPrinter& printer, QString* error) {
  PrinterPages out(printer);
  return WriteReportPages(report, out, error);
}

bool PrinterInstalled() { return !QPrinterInfo::defaultPrinter().isNull(); }

PrintOutcome PrintReport(Report& report, QString* error) {
  if (!PrinterInstalled()) {
    if (error) *error = QStringLiteral("没有安装打印机");
    return PrintOutcome::NoPrinter;
  }
  QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
  return PrintReportOn(report, printer, error) ? PrintOutcome::Printed : PrintOutcome::Failed;
}

PrintChoice PrintOrOfferPdf(Report& report, QWidget* parent) {
  QString error;
  switch (PrintReport(report, &error)) {
    case PrintOutcome::Printed:
      return PrintChoice::Printed;
    case PrintOutcome::Failed:
      MessageBox(error, QStringLiteral("打印"), MsgButtons::Ok, MsgIcon::Error);
      return PrintChoice::Failed;
    case PrintOutcome::NoPrinter:
      break;
  }
  if (MessageBox(QStringLiteral("没有安装打印机，无法打印。\r是否导出为 PDF 文件?"), QStringLiteral("信息提示"),
                 MsgButtons::OkCancel, MsgIcon::Question) != IDOK)
    return PrintChoice::Cancelled;
  QString base = QFileInfo(report.FileName()).completeBaseName();
  if (base.isEmpty()) base = QStringLiteral("report");
  const QString path = GetSaveFileName(parent, QStringLiteral("导出 PDF"), base + QStringLiteral(".pdf"),
                                       QStringLiteral("PDF 文件 (*.pdf)|*.pdf"));
  if (path.isEmpty()) return PrintChoice::Cancelled;
  if (!ExportReportToPdf(report, path, &error)) {
    MessageBox(error, QStringLiteral("导出 PDF"), MsgButtons::Ok, MsgIcon::Error);
    return PrintChoice::Failed;
  }
  return PrintChoice::SavedPdf;
}
