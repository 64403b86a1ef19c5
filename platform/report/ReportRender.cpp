#include "platform/report/ReportRender.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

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

}  // namespace

QString DefaultReportFont() { return QStringLiteral("WenQuanYi Micro Hei"); }

void RenderPage(QPainter& painter, const PreparedPage& page, double k) {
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
    painter.setFont(font);
    int flags = Qt::AlignVCenter;
    flags |= t.align == TextAlign::Center ? Qt::AlignHCenter : t.align == TextAlign::Right ? Qt::AlignRight : Qt::AlignLeft;
    if (t.wordWrap) flags |= Qt::TextWordWrap;
    // A little room inside a framed cell.
    const QRectF r = Px(t.rect, k).adjusted(0.5 * k, 0, -0.5 * k, 0);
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

bool ExportPagesToPdf(const PreparedPages& pages, const QString& path, QString* error) {
  SafeSaveFile file(path);
  if (!file.Open()) {
    if (error) *error = QStringLiteral("无法写入文件“%1”：%2").arg(path, file.ErrorString());
    return false;
  }
  {
    QPdfWriter pdf(file.Device());
    pdf.setResolution(300);
    pdf.setCreator(QStringLiteral("Morvane"));
    const double k = pdf.resolution() / 25.4;
    QPainter painter;
    for (size_t i = 0; i < pages.size(); ++i) {
      pdf.setPageLayout(LayoutOf(pages[i]));
      if (i == 0) {
        if (!painter.begin(&pdf)) {
          if (error) *error = QStringLiteral("无法写入文件“%1”").arg(path);
          return false;
        }
      } else {
        pdf.newPage();
      }
      RenderPage(painter, pages[i], k);
    }
    if (pages.empty()) painter.begin(&pdf);  // an empty document still has its one page
    painter.end();
  }
  if (!file.Commit()) {
    if (error) *error = QStringLiteral("无法写入文件“%1”：%2").arg(path, file.ErrorString());
    return false;
  }
  return true;
}

bool PrintPages(const PreparedPages& pages, QPrinter& printer, QString* error) {
  if (!pages.empty()) printer.setPageLayout(LayoutOf(pages.front()));
  printer.setFullPage(true);
  QPainter painter;
  if (!painter.begin(&printer)) {
    if (error) *error = QStringLiteral("打印机“%1”无法打印").arg(printer.printerName());
    return false;
  }
  const double k = printer.resolution() / 25.4;
  for (size_t i = 0; i < pages.size(); ++i) {
    if (i > 0) {
      printer.setPageLayout(LayoutOf(pages[i]));
      printer.newPage();
    }
    RenderPage(painter, pages[i], k);
  }
  return painter.end();
}

bool PrinterInstalled() { return !QPrinterInfo::defaultPrinter().isNull(); }

PrintOutcome PrintReport(Report& report, QString* error) {
  if (!PrinterInstalled()) {
    if (error) *error = QStringLiteral("没有安装打印机");
    return PrintOutcome::NoPrinter;
  }
  if (!report.Prepared()) report.PrepareReport();
  QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
  return PrintPages(report.Pages(), printer, error) ? PrintOutcome::Printed : PrintOutcome::Failed;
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
  if (!report.Prepared()) report.PrepareReport();
  if (!ExportPagesToPdf(report.Pages(), path, &error)) {
    MessageBox(error, QStringLiteral("导出 PDF"), MsgButtons::Ok, MsgIcon::Error);
    return PrintChoice::Failed;
  }
  return PrintChoice::SavedPdf;
}
