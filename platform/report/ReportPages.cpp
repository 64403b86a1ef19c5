/*
 * Converts prepared pages to and from the layer's XML file. PreparedPagesToXml writes a root
 * element with a version attribute and one Page element per page, holding Text, Line, Frame and
 * Image children. PreparedPagesFromXml hands the bytes to PagesReader, which rebuilds the pages in
 * one pass and throws ReportError naming the source on anything it cannot accept. Every number
 * read back is range-checked, so a damaged file fails with a message instead of yielding absurd
 * geometry. Images travel as base64 PNG text inside their element.
 */
#include "platform/report/ReportPages.h"

#include <QBuffer>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

// The highest format version the reader accepts; a file must claim a version from 1 up to this.
constexpr int kPagesVersion = 1;

// Ten significant digits drop float noise while keeping millimetre geometry, e.g.
// 0.30000000000000004 is written as 0.3.
QString Num(double v) { return QString::number(v, 'g', 10); }

// A rectangle is the four attributes x, y, w and h; Rect() in the reader reads the same names
// back.
void WriteRect(QXmlStreamWriter& w, const QRectF& r) {
  w.writeAttribute(QStringLiteral("x"), Num(r.x()));
  w.writeAttribute(QStringLiteral("y"), Num(r.y()));
  w.writeAttribute(QStringLiteral("w"), Num(r.width()));
  w.writeAttribute(QStringLiteral("h"), Num(r.height()));
}

class PagesReader {
 public:
  PagesReader(const QByteArray& bytes, const QString& source) : xml_(bytes), source_(source) {}

  // Every read error ends here, with a message naming the source and the reason, so no partly read
  // pages are ever returned.
  [[noreturn]] void Fail(const QString& why) const {
    throw ReportError(QStringLiteral("报表文件“%1”无法读取：%2").arg(source_, why));
  }

  double Number(const char* name) {
    bool ok = false;
    const double d = xml_.attributes().value(QLatin1String(name)).toDouble(&ok);
    if (!ok || !qIsFinite(d) || d < -100000 || d > 100000)
      Fail(QStringLiteral("第 %1 行的属性 %2 不是有效的数值").arg(xml_.lineNumber()).arg(name));
    return d;
  }
  QRectF Rect() { return QRectF(Number("x"), Number("y"), Number("w"), Number("h")); }

  // The root must be the layer's own element, and an unknown version fails rather than being read
  // half right.
  PreparedPages Read() {
    if (!xml_.readNextStartElement() || xml_.name() != QLatin1String("MorvanePreparedReport"))
      Fail(QStringLiteral("不是本系统的报表格式"));
    bool ok = false;
    const int version = xml_.attributes().value(QLatin1String("version")).toInt(&ok);
    if (!ok || version < 1 || version > kPagesVersion) Fail(QStringLiteral("格式版本无法识别"));
    PreparedPages pages;
    while (xml_.readNextStartElement()) {
      // Other elements are skipped together with their children, so an unknown sibling does not
      // stop the read.
      if (xml_.name() != QLatin1String("Page")) {
        xml_.skipCurrentElement();
        continue;
      }
      PreparedPage page;
      page.width = Number("width");
      page.height = Number("height");
      // A zero, negative or over-large side fails the whole file.
      if (page.width <= 0 || page.height <= 0 || page.width > kMaxPageSideMm || page.height > kMaxPageSideMm)
        Fail(QStringLiteral("纸张尺寸无效或超过 2 米（%1 × %2 mm）").arg(Num(page.width), Num(page.height)));
      while (xml_.readNextStartElement()) {
        const auto name = xml_.name();
        const QXmlStreamAttributes a = xml_.attributes();
        if (name == QLatin1String("Text")) {
          PageText t;
          t.rect = Rect();
          t.fontFamily = a.value(QLatin1String("font")).toString();
          t.fontSize = Number("size");
          if (t.fontSize <= 0 || t.fontSize > 500) Fail(QStringLiteral("字号无效"));
          t.bold = a.value(QLatin1String("bold")) == QLatin1String("1");
          // An out-of-range align is clamped into 0..2, e.g. 7 becomes 2; a missing align reads as
          // 0.
          t.align = TextAlign(qBound(0, a.value(QLatin1String("align")).toInt(), 2));
          // Wrapping is on unless the attribute is exactly "0", which matches the writer, since it
          // writes wrap only when wrapping is off.
          t.wordWrap = a.value(QLatin1String("wrap")) != QLatin1String("0");
          t.text = a.value(QLatin1String("text")).toString();
          // The optional number is set only when the attribute is present, and it is checked only
          // for being finite, not against the ±100000 range.
          if (a.hasAttribute(QLatin1String("number"))) {
            bool ok = false;
            const double v = a.value(QLatin1String("number")).toDouble(&ok);
            if (!ok || !qIsFinite(v)) Fail(QStringLiteral("第 %1 行的属性 number 不是有效的数值").arg(xml_.lineNumber()));
            t.number = v;
          }
          // Moves past the end tag, so the next readNextStartElement sees the following sibling.
          xml_.skipCurrentElement();
          page.texts.push_back(std::move(t));
        } else if (name == QLatin1String("Line")) {
          const QRectF r = Rect();
          // A line is stored as the rectangle from its start to its end point. A reversed line
          // survives because the rectangle is not normalised: from (50,10) to (10,10) gives x=50
          // and w=-40, and topLeft and bottomRight give the two points back.
          page.lines.push_back({r.topLeft(), r.bottomRight(), Number("lw")});
          xml_.skipCurrentElement();
        } else if (name == QLatin1String("Frame")) {
          page.frames.push_back({Rect(), Number("lw")});
          xml_.skipCurrentElement();
        } else if (name == QLatin1String("Image")) {
          const QRectF r = Rect();
          // readElementText already leaves the stream on the end tag, so no skip follows. Data
          // that is no PNG gives a null image, not an error.
          const QByteArray data =
              QByteArray::fromBase64(xml_.readElementText(QXmlStreamReader::SkipChildElements).toLatin1());
          page.images.push_back({r, QImage::fromData(data, "PNG")});
        } else {
          xml_.skipCurrentElement();
        }
      }
      pages.push_back(std::move(page));
    }
    // The loops stop both at the end of the document and on a parse error. hasError tells the two
    // apart, so malformed XML is reported rather than returned as fewer pages.
    if (xml_.hasError())
      Fail(QStringLiteral("不是本系统的报表格式（第 %1 行：%2）").arg(xml_.lineNumber()).arg(xml_.errorString()));
    return pages;
  }

 private:
  QXmlStreamReader xml_;
  QString source_;
};

}  // namespace

// Optional attributes (font, bold, wrap off, number) are written only when they differ from what
// the reader assumes when they are absent.
QByteArray PreparedPagesToXml(const PreparedPages& pages) {
  QByteArray out;
  QXmlStreamWriter w(&out);
  w.writeStartDocument();
  w.writeStartElement(QStringLiteral("MorvanePreparedReport"));
  w.writeAttribute(QStringLiteral("version"), QString::number(kPagesVersion));
  for (const PreparedPage& p : pages) {
    w.writeStartElement(QStringLiteral("Page"));
    w.writeAttribute(QStringLiteral("width"), Num(p.width));
    w.writeAttribute(QStringLiteral("height"), Num(p.height));
    for (const PageText& t : p.texts) {
      w.writeStartElement(QStringLiteral("Text"));
      WriteRect(w, t.rect);
      if (!t.fontFamily.isEmpty()) w.writeAttribute(QStringLiteral("font"), t.fontFamily);
      w.writeAttribute(QStringLiteral("size"), Num(t.fontSize));
      if (t.bold) w.writeAttribute(QStringLiteral("bold"), QStringLiteral("1"));
      w.writeAttribute(QStringLiteral("align"), QString::number(int(t.align)));
      if (!t.wordWrap) w.writeAttribute(QStringLiteral("wrap"), QStringLiteral("0"));
      w.writeAttribute(QStringLiteral("text"), XmlSafeText(t.text));
      // Seventeen digits let a double round-trip exactly, so a reopened file exports the same
      // value.
      if (t.number) w.writeAttribute(QStringLiteral("number"), QString::number(*t.number, 'g', 17));
      w.writeEndElement();
    }
    for (const PageLine& l : p.lines) {
      w.writeStartElement(QStringLiteral("Line"));
      WriteRect(w, QRectF(l.from, l.to));
      w.writeAttribute(QStringLiteral("lw"), Num(l.width));
      w.writeEndElement();
    }
    for (const PageFrame& f : p.frames) {
      w.writeStartElement(QStringLiteral("Frame"));
      WriteRect(w, f.rect);
      w.writeAttribute(QStringLiteral("lw"), Num(f.width));
      w.writeEndElement();
    }
    // Each image is encoded as PNG into memory and written as base64 character data.
    for (const PageImage& im : p.images) {
      QByteArray png;
      QBuffer buffer(&png);
      buffer.open(QIODevice::WriteOnly);
      im.image.save(&buffer, "PNG");
      w.writeStartElement(QStringLiteral("Image"));
      WriteRect(w, im.rect);
      w.writeCharacters(QString::fromLatin1(png.toBase64()));
      w.writeEndElement();
    }
    w.writeEndElement();
  }
  w.writeEndElement();
  w.writeEndDocument();
  return out;
}

PreparedPages PreparedPagesFromXml(const QByteArray& bytes, const QString& sourceName) {
  return PagesReader(bytes, sourceName).Read();
}
