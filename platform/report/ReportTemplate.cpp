/*
 * Converts report templates to and from XML. Reader walks the bytes once with QXmlStreamReader,
 * fills a ReportTemplate and throws ReportError on the first bad value. ToXml writes the elements
 * back in the order Reader expects, sending every attribute through XmlSafeText. The name tables
 * map enum values to the words used in the file in both directions. ReportFilePath turns a bare
 * template name into a path inside the program's Report folder.
 */
#include "platform/report/ReportTemplate.h"

#include <QDir>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include "platform/shell/ProgramDir.h"

namespace {

// Pairs a word in the file with an enum value held as int, so one table serves both reading and
// writing.
struct Named {
  const char* name;
  int value;
};

// The words allowed in a Band's type attribute; ReadBand throws on any other.
const Named kBandNames[] = {
    {"title", int(BandType::Title)},           {"pageheader", int(BandType::PageHeader)},
    {"columnheader", int(BandType::ColumnHeader)}, {"groupheader", int(BandType::GroupHeader)},
    {"masterdata", int(BandType::MasterData)}, {"groupfooter", int(BandType::GroupFooter)},
    {"summary", int(BandType::Summary)},       {"pagefooter", int(BandType::PageFooter)},
};
// Element names of a band's objects; ReadBand skips an element not listed here, together with its
// content.
const Named kObjectNames[] = {
    {"Memo", int(ObjectType::Memo)}, {"Line", int(ObjectType::Line)},
    {"Frame", int(ObjectType::Frame)}, {"Picture", int(ObjectType::Picture)},
};
// An align value not listed here reads as the first entry, left.
const Named kAlignNames[] = {
    {"left", int(TextAlign::Left)}, {"center", int(TextAlign::Center)}, {"right", int(TextAlign::Right)}};

// Linear search; a value missing from the table gives the first entry's name, so the writer never
// emits an empty name.
template <size_t N>
const char* NameOf(const Named (&table)[N], int v) {
  for (const Named& n : table)
    if (n.value == v) return n.name;
  return table[0].name;
}

// Exact, case-sensitive match. On no match it sets *ok to false and returns the first entry's
// value. It never sets *ok to true, so callers must start it at true.
template <size_t N>
int ValueOf(const Named (&table)[N], QStringView name, bool* ok) {
  for (const Named& n : table)
    if (name == QLatin1String(n.name)) return n.value;
  *ok = false;
  return table[0].value;
}

// Up to ten significant digits with no trailing zeros: 210 gives "210" and 0.1 gives "0.1".
QString Num(double v) { return QString::number(v, 'g', 10); }

// One pass over one file's bytes; every failure goes through Fail, so the message always names the
// source.
class Reader {
 public:
  // Trimmed before the test, so a file of only whitespace counts as empty.
  Reader(const QByteArray& bytes, const QString& source)
      : xml_(bytes), source_(source), empty_(bytes.trimmed().isEmpty()) {}

  [[noreturn]] void Fail(const QString& why) const {
    throw ReportError(QStringLiteral("报表文件“%1”无法读取：%2").arg(source_, why));
  }

  // A missing or empty attribute gives def. Text that does not parse, is not finite, or lies
  // outside ±100000 throws with the current line, so "1e6" fails.
  double Number(const QXmlStreamAttributes& a, const char* name, double def) {
    QStringView v = a.value(QLatin1String(name));
    if (v.isEmpty()) return def;
    bool ok = false;
    double d = v.toDouble(&ok);
    if (!ok || !qIsFinite(d) || d < -100000 || d > 100000)
      Fail(QStringLiteral("第 %1 行的属性 %2 不是有效的数值").arg(xml_.lineNumber()).arg(name));
    return d;
  }

  // Only "1" and "true" read as true; any other non-empty value, such as "TRUE" or "yes", reads as
  // false.
  bool Bool(const QXmlStreamAttributes& a, const char* name, bool def) {
    QStringView v = a.value(QLatin1String(name));
    if (v.isEmpty()) return def;
    return v == QLatin1String("1") || v == QLatin1String("true");
  }

  // The root must be MorvaneReport with a version from 1 to kVersion. Each child is read at one
  // level, and unknown children are skipped.
  ReportTemplate Read() {
    ReportTemplate t;
    // The reader is built from bytes, not a device, so the empty test uses the flag computed in
    // the constructor.
    if (xml_.device() == nullptr && empty_) Fail(QStringLiteral("文件是空的"));
    if (!xml_.readNextStartElement()) Fail(Unreadable());
    if (xml_.name() != QLatin1String("MorvaneReport"))
      Fail(QStringLiteral("不是本系统的报表格式（可能是其他报表软件的文件），请在报表设计中重新创建"));
    bool ok = false;
    // A missing or non-numeric version fails toInt and is refused just like version 0.
    int version = xml_.attributes().value(QLatin1String("version")).toInt(&ok);
    if (!ok || version < 1)
      Fail(QStringLiteral("缺少格式版本"));
    if (version > ReportTemplate::kVersion)
      Fail(QStringLiteral("格式版本 %1 比本程序能读的版本 %2 新").arg(version).arg(ReportTemplate::kVersion));
    // Any kind other than "grid", including a missing one, reads as a band template.
    t.kind = xml_.attributes().value(QLatin1String("kind")) == QLatin1String("grid") ? TemplateKind::Grid
                                                                                       : TemplateKind::Band;
    while (xml_.readNextStartElement()) {
      const auto name = xml_.name();
      const QXmlStreamAttributes a = xml_.attributes();
      if (name == QLatin1String("Page")) {
        t.page.width = Number(a, "width", t.page.width);
        t.page.height = Number(a, "height", t.page.height);
        t.page.marginLeft = Number(a, "left", t.page.marginLeft);
        t.page.marginTop = Number(a, "top", t.page.marginTop);
        t.page.marginRight = Number(a, "right", t.page.marginRight);
        t.page.marginBottom = Number(a, "bottom", t.page.marginBottom);
        // Checked after all six values are read, so a Page element without sizes is tested against
        // the defaults.
        if (t.page.width < 20 || t.page.height < 20) Fail(QStringLiteral("纸张尺寸太小"));
        if (t.page.width > kMaxPageSideMm || t.page.height > kMaxPageSideMm)
          Fail(QStringLiteral("纸张尺寸超过 2 米（%1 × %2 mm）").arg(Num(t.page.width), Num(t.page.height)));
        xml_.skipCurrentElement();
      } else if (name == QLatin1String("Variable")) {
        t.variables << a.value(QLatin1String("name")).toString();
        xml_.skipCurrentElement();
      } else if (name == QLatin1String("Band")) {
        t.bands.push_back(ReadBand(a));
      } else if (name == QLatin1String("Grid")) {
        t.gridTitle = a.value(QLatin1String("title")).toString();
        t.gridText = a.value(QLatin1String("text")).toString();
        // Only Column children count. Each one's own children are skipped once its attributes are
        // read.
        while (xml_.readNextStartElement()) {
          if (xml_.name() != QLatin1String("Column")) {
            xml_.skipCurrentElement();
            continue;
          }
          const QXmlStreamAttributes c = xml_.attributes();
          GridColumn col;
          col.field = c.value(QLatin1String("field")).toString();
          col.title = c.value(QLatin1String("title")).toString();
          col.width = Number(c, "width", col.width);
          bool alignOk = true;
          col.align = TextAlign(ValueOf(kAlignNames, c.value(QLatin1String("align")), &alignOk));
          col.format = c.value(QLatin1String("format")).toString();
          col.total = Bool(c, "total", false);
          t.columns.push_back(col);
          xml_.skipCurrentElement();
        }
      } else {
        xml_.skipCurrentElement();  // elements of a later version that this one ignores
      }
    }
    // A truncated or malformed file ends the loop early; this check makes it throw instead of
    // returning a partial template.
    if (xml_.hasError()) Fail(Unreadable());
    return t;
  }

 private:
  // Without a parse error, the reader reached the end without finding a root element, which is
  // reported as an empty file.
  QString Unreadable() const {
    if (xml_.error() == QXmlStreamReader::NoError)
      return QStringLiteral("文件是空的");
    return QStringLiteral("不是本系统的报表格式（第 %1 行：%2）").arg(xml_.lineNumber()).arg(xml_.errorString());
  }

  // Object geometry defaults to 0 when absent; font size and line width keep ReportObject's
  // defaults.
  ReportBand ReadBand(const QXmlStreamAttributes& a) {
    ReportBand b;
    bool ok = true;
    b.type = BandType(ValueOf(kBandNames, a.value(QLatin1String("type")), &ok));
    if (!ok) Fail(QStringLiteral("未知的栏类型“%1”").arg(a.value(QLatin1String("type"))));
    b.name = a.value(QLatin1String("name")).toString();
    b.height = Number(a, "height", b.height);
    b.groupField = a.value(QLatin1String("group")).toString();
    while (xml_.readNextStartElement()) {
      const QXmlStreamAttributes o = xml_.attributes();
      bool known = true;
      ObjectType type = ObjectType(ValueOf(kObjectNames, xml_.name(), &known));
      if (!known) {
        xml_.skipCurrentElement();
        continue;
      }
      ReportObject obj;
      obj.type = type;
      obj.name = o.value(QLatin1String("name")).toString();
      obj.left = Number(o, "left", 0);
      obj.top = Number(o, "top", 0);
      obj.width = Number(o, "width", 0);
      obj.height = Number(o, "height", 0);
      obj.fontFamily = o.value(QLatin1String("font")).toString();
      obj.fontSize = Number(o, "size", obj.fontSize);
      // The size must lie in (0, 500]. A Line or Frame has no size attribute, so it gets the
      // default.
      if (obj.fontSize <= 0 || obj.fontSize > 500) Fail(QStringLiteral("字号 %1 无效").arg(obj.fontSize));
      obj.bold = Bool(o, "bold", false);
      bool alignOk = true;
      obj.align = TextAlign(ValueOf(kAlignNames, o.value(QLatin1String("align")), &alignOk));
      obj.frame = Bool(o, "frame", false);
      // Wrap defaults to true, matching ToXml, which writes wrap only as "0".
      obj.wordWrap = Bool(o, "wrap", true);
      obj.format = o.value(QLatin1String("format")).toString();
      obj.lineWidth = Number(o, "linewidth", obj.lineWidth);
      // Every object first takes the field attribute; a memo's text then comes from its text
      // attribute instead.
      obj.text = o.value(QLatin1String("field")).toString();
      // A memo's text and a picture's own image are the element's content.
      if (type == ObjectType::Memo) obj.text = o.value(QLatin1String("text")).toString();
      // Reads to the object's end element and skips nested elements, so no skipCurrentElement is
      // needed. Only a picture uses this content, as base64.
      const QString content = xml_.readElementText(QXmlStreamReader::SkipChildElements);
      if (type == ObjectType::Picture && !content.isEmpty())
        obj.picture = QByteArray::fromBase64(content.toLatin1());
      b.objects.push_back(obj);
    }
    return b;
  }

  QXmlStreamReader xml_;
  QString source_;
  bool empty_ = false;
};

}  // namespace

QString XmlSafeText(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (int i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      out += c;
      out += text[++i];
      continue;
    }
    const ushort u = c.unicode();
    const bool valid = u == 0x9 || u == 0xA || u == 0xD || (u >= 0x20 && u <= 0xD7FF) || (u >= 0xE000 && u <= 0xFFFD);
    if (valid) out += c;
  }
  return out;
}

// An out-of-range type gives the first table name, "title".
QString BandTypeName(BandType t) { return QLatin1String(NameOf(kBandNames, int(t))); }

// Case-insensitive; the first match in band order wins. The pointer refers into this template's
// own bands.
ReportObject* ReportTemplate::FindObject(const QString& name) {
  for (ReportBand& b : bands)
    for (ReportObject& o : b.objects)
      if (o.name.compare(name, Qt::CaseInsensitive) == 0) return &o;
  return nullptr;
}

// Every attribute goes through XmlSafeText: a name or field read from a damaged file (or
// typed) can hold a character XML 1.0 cannot carry, and the writer would otherwise emit a
// file that no longer loads.
namespace {
// Used for every attribute in ToXml, including numbers and fixed words.
void Attr(QXmlStreamWriter& w, const QString& name, const QString& value) { w.writeAttribute(name, XmlSafeText(value)); }
}  // namespace

// Memo-only attributes are written only for memos, and linewidth only for the other objects.
// Optional attributes are left out at their defaults, which Reader restores. The Grid element is
// written only for grid templates.
QByteArray ReportTemplate::ToXml() const {
  QByteArray out;
  QXmlStreamWriter w(&out);
  w.setAutoFormatting(true);
  w.writeStartDocument();
  w.writeStartElement(QStringLiteral("MorvaneReport"));
  Attr(w, QStringLiteral("version"), QString::number(kVersion));
  Attr(w, QStringLiteral("kind"), kind == TemplateKind::Grid ? QStringLiteral("grid") : QStringLiteral("band"));
  w.writeStartElement(QStringLiteral("Page"));
  Attr(w, QStringLiteral("width"), Num(page.width));
  Attr(w, QStringLiteral("height"), Num(page.height));
  Attr(w, QStringLiteral("left"), Num(page.marginLeft));
  Attr(w, QStringLiteral("top"), Num(page.marginTop));
  Attr(w, QStringLiteral("right"), Num(page.marginRight));
  Attr(w, QStringLiteral("bottom"), Num(page.marginBottom));
  w.writeEndElement();
  for (const QString& v : variables) {
    w.writeStartElement(QStringLiteral("Variable"));
    Attr(w, QStringLiteral("name"), v);
    w.writeEndElement();
  }
  for (const ReportBand& b : bands) {
    w.writeStartElement(QStringLiteral("Band"));
    Attr(w, QStringLiteral("type"), BandTypeName(b.type));
    Attr(w, QStringLiteral("name"), b.name);
    Attr(w, QStringLiteral("height"), Num(b.height));
    if (!b.groupField.isEmpty()) Attr(w, QStringLiteral("group"), b.groupField);
    for (const ReportObject& o : b.objects) {
      // The object's element name comes from the same table ReadBand matches against.
      w.writeStartElement(QLatin1String(NameOf(kObjectNames, int(o.type))));
      Attr(w, QStringLiteral("name"), o.name);
      Attr(w, QStringLiteral("left"), Num(o.left));
      Attr(w, QStringLiteral("top"), Num(o.top));
      Attr(w, QStringLiteral("width"), Num(o.width));
      Attr(w, QStringLiteral("height"), Num(o.height));
      if (o.type == ObjectType::Memo) {
        if (!o.fontFamily.isEmpty()) Attr(w, QStringLiteral("font"), o.fontFamily);
        Attr(w, QStringLiteral("size"), Num(o.fontSize));
        if (o.bold) Attr(w, QStringLiteral("bold"), QStringLiteral("1"));
        Attr(w, QStringLiteral("align"), QLatin1String(NameOf(kAlignNames, int(o.align))));
        if (o.frame) Attr(w, QStringLiteral("frame"), QStringLiteral("1"));
        if (!o.wordWrap) Attr(w, QStringLiteral("wrap"), QStringLiteral("0"));
        if (!o.format.isEmpty()) Attr(w, QStringLiteral("format"), o.format);
        // In an attribute, line ends and tabs are kept as character references.
        Attr(w, QStringLiteral("text"), o.text);
      } else {
        Attr(w, QStringLiteral("linewidth"), Num(o.lineWidth));
        if (o.type == ObjectType::Picture) {
          if (!o.text.isEmpty()) Attr(w, QStringLiteral("field"), o.text);
          // Written as element content; ReadBand reads it back with readElementText and decodes it
          // only for pictures.
          if (!o.picture.isEmpty()) w.writeCharacters(QString::fromLatin1(o.picture.toBase64()));
        }
      }
      w.writeEndElement();
    }
    w.writeEndElement();
  }
  if (kind == TemplateKind::Grid) {
    w.writeStartElement(QStringLiteral("Grid"));
    Attr(w, QStringLiteral("title"), gridTitle);
    Attr(w, QStringLiteral("text"), gridText);
    for (const GridColumn& c : columns) {
      w.writeStartElement(QStringLiteral("Column"));
      Attr(w, QStringLiteral("field"), c.field);
      Attr(w, QStringLiteral("title"), c.title);
      Attr(w, QStringLiteral("width"), Num(c.width));
      Attr(w, QStringLiteral("align"), QLatin1String(NameOf(kAlignNames, int(c.align))));
      if (!c.format.isEmpty()) Attr(w, QStringLiteral("format"), c.format);
      if (c.total) Attr(w, QStringLiteral("total"), QStringLiteral("1"));
      w.writeEndElement();
    }
    w.writeEndElement();
  }
  w.writeEndElement();
  w.writeEndDocument();
  return out;
}

// Throws ReportError for anything Reader refuses; nothing partial is returned.
ReportTemplate ReportTemplate::FromXml(const QByteArray& bytes, const QString& sourceName) {
  return Reader(bytes, sourceName).Read();
}

// On refusal it returns an empty string and sets *error when given. It rejects a blank name and
// any name holding a slash, backslash, "..", NUL or colon, so the result always stays inside the
// Report folder. On success it clears *error and joins the folder with the name plus the
// extension.
QString ReportFilePath(const QString& name, const QString& extension, QString* error) {
  auto refuse = [&](const QString& why) {
    if (error) *error = why;
    return QString();
  };
  if (name.trimmed().isEmpty()) return refuse(QStringLiteral("报表文件名不能为空"));
  if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QLatin1String("..")) ||
      name.contains(QChar(0)) || name.contains(QLatin1Char(':')))
    return refuse(QStringLiteral("报表文件名“%1”不能含有路径分隔符或“..”，报表只能放在 Report 文件夹中").arg(name));
  if (error) error->clear();
  return QDir(ProgramPath(QStringLiteral("Report"))).filePath(name + extension);
}
