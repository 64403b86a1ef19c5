#pragma once
// The words of a PDF as pdftotext reads them, each with its box in millimetres from the top
// left corner of its page: what a reader sees, and where it stands. A text drawn wider than
// its cell shows outside the cell's box, even where the viewer clips it away.
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <vector>

#include "platform/report/ReportPages.h"
#include "platform/report/ReportRender.h"

struct PdfWord {
  int page = 0;  // 0-based
  QString text;
  QRectF box;  // mm
};

// Empty, with *error set, when pdftotext cannot read the file.
inline std::vector<PdfWord> ReadPdfWords(const QString& pdf, QString* error) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
  if (!p.waitForFinished(60000) || p.exitCode() != 0) {
    *error = QStringLiteral("pdftotext failed: ") + QString::fromUtf8(p.readAllStandardError());
    return {};
  }
  const QString html = QString::fromUtf8(p.readAllStandardOutput());
  static const QRegularExpression word(
      QStringLiteral("<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
  const double mm = 25.4 / 72;  // pdftotext gives points
  std::vector<PdfWord> words;
  int page = -1;
  for (auto it = word.globalMatch(html); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    if (m.captured(0).startsWith(QLatin1String("<page"))) {
      ++page;
      continue;
    }
    const QRectF box(QPointF(m.captured(1).toDouble() * mm, m.captured(2).toDouble() * mm),
                     QPointF(m.captured(3).toDouble() * mm, m.captured(4).toDouble() * mm));
    words.push_back({page, m.captured(5), box});
  }
  return words;
}

// Writes the pages as PDF and checks that every page text equal to one of texts is read back
// whole as one word and stands inside its cell. Returns what is wrong, or an empty text.
inline QString CheckPrintedWhole(const PreparedPages& pages, const QStringList& texts, const QString& pdf) {
  QString error;
  if (!ExportPagesToPdf(pages, pdf, &error)) return error;
  const std::vector<PdfWord> words = ReadPdfWords(pdf, &error);
  if (!error.isEmpty()) return error;
  QStringList wrong;
  QSet<QString> found;
  for (int p = 0; p < int(pages.size()); ++p)
    for (const PageText& t : pages[p].texts) {
      if (!texts.contains(t.text)) continue;
      found.insert(t.text);
      bool whole = false;
      for (const PdfWord& w : words) {
        // Half a millimetre for the glyphs' side bearings.
        if (w.page == p && w.text == t.text && t.rect.adjusted(-0.5, -0.5, 0.5, 0.5).contains(w.box)) whole = true;
      }
      if (!whole) wrong << t.text;
    }
  for (const QString& t : texts)
    if (!found.contains(t)) wrong << t + QStringLiteral(" (not on the pages)");
  return wrong.isEmpty() ? QString() : QStringLiteral("not whole in its cell: ") + wrong.join(QStringLiteral(", "));
}
