#pragma once
// Drawing prepared pages with QPainter: on a PDF, a printer or a preview image, from the
// one page model. Chinese text uses the font the build installs (WenQuanYi Micro Hei).
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QRectF>
#include <QString>
#include <map>
#include <tuple>

#include "platform/report/ReportPages.h"

class ExportProgress;
class QPaintDevice;
class QPainter;
class QPrinter;
class QWidget;
class Report;

// The family a memo without a font of its own is drawn in.
QString DefaultReportFont();

// The font a text is drawn in within the rectangle r (device pixels) with the QPainter flags:
// the font itself when the text fits, else stepped down until it does (no line or word wider
// than r, no more wrapped lines than r holds). *fits is false when even the smallest size does
// not fit; the text is then drawn unclipped in it.
QFont FitTextFont(QFont font, const QString& text, const QRectF& r, int flags, const QPaintDevice* device, bool* fits);
// The width in millimetres of a line of text in a font of that family (empty: the default),
// size in points and weight.
double TextWidthMm(const QString& text, const QString& family, double pointSize, bool bold = false);

// The fonts FitTextFont gives, worked out once for the pages of one output. Measuring a text
// costs about as much as drawing it (both shape it), and most cells of a report repeat a text in
// one font (a product, a date, a weight, the headings of every page): each text is measured once
// per font, cell and device resolution, and the metrics of a font are made once. A single line
// is measured at its full size and at the steps down that its width calls for, not at every step.
// Both stores are bounded, so a report of any length keeps the same memory.
class TextFitCache {
 public:
  QFont Fit(const QFont& font, const QString& text, const QRectF& r, int flags, const QPaintDevice* device, bool* fits);

 private:
  struct Key {
    QString text, family;
    double pointSize;
    bool bold;
    int flags;
    double width, height;
    bool operator==(const Key& o) const {
      return pointSize == o.pointSize && bold == o.bold && flags == o.flags && width == o.width && height == o.height &&
             text == o.text && family == o.family;
    }
    friend size_t qHash(const Key& k, size_t seed = 0) {
      return qHashMulti(seed, k.text, k.family, k.pointSize, k.bold, k.flags, k.width, k.height);
    }
  };
  struct Fitted {
    double pointSize = 0;
    bool fits = true;
  };
  static constexpr qsizetype kMaxFits = 4096;
  static constexpr size_t kMaxFonts = 256;

  const QFontMetricsF& Metrics(const QFont& font, const QPaintDevice* device);
  Fitted FitAny(QFont font, const QString& text, const QRectF& r, int flags, const QPaintDevice* device);
  Fitted FitLine(QFont font, const QString& text, const QRectF& r, const QPaintDevice* device);

  QHash<Key, Fitted> fits_;
  std::map<std::tuple<QString, double, bool>, QFontMetricsF> metrics_;
  int dpiX_ = -1, dpiY_ = -1;
};

// Draws one page on a painter whose device has pxPerMm pixels to the millimetre; the page's
// top left corner is the painter's origin. A text is fitted to its cell as FitTextFont says,
// through fits when given (the pages of one output share it), else for this page alone.
void RenderPage(QPainter& painter, const PreparedPage& page, double pxPerMm, TextFitCache* fits = nullptr);
// The page as an image at dpi dots per inch (the preview, image exports).
QImage RenderPageImage(const PreparedPage& page, double dpi);

// Writes the pages to a PDF file (each page in its own size). False, with *error, when the
// file cannot be written or the progress, when given, was cancelled (no file is left then).
bool ExportPagesToPdf(const PreparedPages& pages, const QString& path, QString* error = nullptr,
                      ExportProgress* progress = nullptr);
// The report to a PDF file or a printer: its prepared pages, or, when nothing is prepared,
// each page drawn as it is laid out and then dropped (Report::PreparePagesInto), so a long
// report printed or exported without a preview holds one page at a time.
bool ExportReportToPdf(Report& report, const QString& path, QString* error = nullptr);
bool PrintReportOn(Report& report, QPrinter& printer, QString* error = nullptr);

// Whether the system has a printer to print to without a dialog.
bool PrinterInstalled();

enum class PrintOutcome { Printed, NoPrinter, Failed };
// Prints the report's prepared pages on the default printer without a dialog (its pages as
// they are laid out when nothing is prepared).
PrintOutcome PrintReport(Report& report, QString* error = nullptr);

enum class PrintChoice { Printed, SavedPdf, Cancelled, Failed };
// What the station's print command does: print on the default printer; with no printer
// installed, say so and offer the PDF export (a save dialog; the file is written when a name
// is chosen). A failure is shown in a message box, never passed over in silence.
PrintChoice PrintOrOfferPdf(Report& report, QWidget* parent = nullptr);
