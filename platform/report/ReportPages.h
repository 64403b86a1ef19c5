#pragma once
// Prepared pages: what a report looks like once its data is in, ready for the printer, a PDF
// or the preview. Positions are millimetres from the page's top left corner.
#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "platform/report/ReportTemplate.h"

struct PageText {
  QRectF rect;  // mm
  QString text;
  QString fontFamily;
  double fontSize = 10;
  bool bold = false;
  TextAlign align = TextAlign::Left;
  bool wordWrap = true;
  // The value when the text shows a number from a number field (a field, its sum, a count):
  // an export writes it as a number. A text that only looks like one (a ticket number, a
  // label) has none.
  std::optional<double> number;
};

struct PageLine {
  QPointF from, to;  // mm
  double width = 0.2;
};

struct PageFrame {
  QRectF rect;
  double width = 0.2;
};

struct PageImage {
  QRectF rect;
  QImage image;
};

struct PreparedPage {
  double width = 210, height = 297;  // mm
  std::vector<PageText> texts;
  std::vector<PageLine> lines;
  std::vector<PageFrame> frames;
  std::vector<PageImage> images;

  // The page's texts in the order they were placed (for tests and find).
  QStringList Texts() const;
};

using PreparedPages = std::vector<PreparedPage>;

// Prepared pages in the layer's own file (root element "MorvanePreparedReport", attribute
// "version"): what the preview saves and opens again without the data.
QByteArray PreparedPagesToXml(const PreparedPages& pages);
// Throws ReportError naming sourceName when the bytes are no prepared report of this layer.
PreparedPages PreparedPagesFromXml(const QByteArray& bytes, const QString& sourceName);
