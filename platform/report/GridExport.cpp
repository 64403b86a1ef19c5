#include "platform/report/GridExport.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <QUrl>
#include <memory>
#include <vector>

#include "platform/report/ExportProgress.h"
#include "platform/report/ExportXlsx.h"
#include "platform/shell/DesktopServices.h"
#include "platform/shell/SafeSave.h"
#include "platform/text/Convert.h"
#include "platform/ui/DBGrid.h"

namespace {

const char kBom[] = "\xEF\xBB\xBF";

QString WriteError(const QString& path, const QString& reason) {
  return QStringLiteral("无法写入文件“%1”：%2").arg(QDir::toNativeSeparators(path), reason);
}

// A file written through a temporary file beside it and renamed over it by Commit, only when
// every byte is on the disk.
class ExportFile {
 public:
  explicit ExportFile(const QString& path) : path_(path), file_(path) {}
  bool Open(QString* error) {
    if (file_.Open()) return true;
    *error = WriteError(path_, file_.ErrorString());
    return false;
  }
  // A failed write is remembered: every later one fails and so does Commit.
  void Write(const QByteArray& bytes) { file_.Write(bytes); }
  void Write(const QString& text) { Write(text.toUtf8()); }
  bool Commit(QString* error) {
    if (file_.Commit()) return true;
    *error = WriteError(path_, file_.ErrorString());
    return false;
  }

 private:
  QString path_;
  SafeSaveFile file_;
};

// A picture as JPEG bytes; empty when it cannot be encoded. JPEG has no transparency: a
// picture with it is laid on white paper.
QByteArray JpegBytes(const QImage& image) {
  QImage rgb(image.size(), QImage::Format_RGB32);
  rgb.fill(Qt::white);
  {
    QPainter painter(&rgb);
    painter.drawImage(0, 0, image);
  }
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  return rgb.save(&buffer, "JPG", 90) ? jpeg : QByteArray();
}

// ---- CSV and text ----------------------------------------------------------

// A spreadsheet opening the file would take a cell that begins with =, +, - or @ as a
// formula (which can run commands); such a cell that is no number gets a leading apostrophe,
// which the spreadsheet shows as text.
QString CsvCellText(const QString& s) {
  if (s.isEmpty() || !QStringLiteral("=+-@").contains(s.at(0))) return s;
  double ignored = 0;
  if (TryStrToFloat(s, ignored)) return s;
  return QLatin1Char('\'') + s;
}

QString CsvField(const QString& text) {
  static const QString special = QStringLiteral(",\"\r\n");
  const QString s = CsvCellText(text);
  bool quote = false;
  for (const QChar c : s)
    if (special.contains(c)) {
      quote = true;
      break;
    }
  if (!quote) return s;
  QString q = s;
  q.replace(QLatin1Char('"'), QLatin1String("\"\""));
  return QLatin1Char('"') + q + QLatin1Char('"');
}

// A tab-separated line has no quoting: a tab or line break inside a value becomes a
// blank, so every row stays one line of as many fields as there are columns.
QString TextField(QString s) {
  for (QChar& c : s)
    if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n')) c = QLatin1Char(' ');
  return s;
}

bool WriteDelimited(const ExportTable& table, const QString& path, bool csv, ExportProgress* progress, QString* error) {
  ExportFile out(path);
  if (!out.Open(error)) return false;
  out.Write(QByteArray(kBom));
  const QList<ExportColumn> columns = table.Columns();
  const QChar sep = csv ? QLatin1Char(',') : QLatin1Char('\t');
  auto field = [csv](const QString& s) { return csv ? CsvField(s) : TextField(s); };
  QString line;
  if (table.TitleRow()) {
    for (int c = 0; c < columns.size(); ++c) {
      if (c) line += sep;
      line += field(columns.at(c).title);
    }
    out.Write(line + QLatin1String("\r\n"));
  }
  const int rows = table.RowCount();
  for (int r = 0; r < rows; ++r) {
    line.clear();
    for (int c = 0; c < columns.size(); ++c) {
      if (c) line += sep;
      const ExportCell cell = table.Cell(r, c);
      // A number without its thousands separators, which a spreadsheet would read as text.
      line += field(csv && cell.isNumber ? cell.plainNumber : cell.text);
    }
    out.Write(line + QLatin1String("\r\n"));
    if (!ExportGoesOn(progress, r + 1, error)) return false;
  }
  return out.Commit(error);
}

// ---- HTML ------------------------------------------------------------------

QString HtmlText(const QString& s) {
  QString e = s.toHtmlEscaped();  // & < > "
  e.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  e.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  e.replace(QLatin1Char('\n'), QLatin1String("<br/>"));
  return e;
}

// The rows of each page: the table's fixed page size, the table's own pages, or one page.
QList<int> HtmlPageStarts(const ExportTable& table, int rows, const ExportOptions& options) {
  QList<int> starts;
  if (options.rowsPerPage > 0) {
    for (int r = 0; r < rows; r += options.rowsPerPage) starts << r;
  } else {
    for (const int r : table.PageStarts())
      if (r >= (starts.isEmpty() ? 0 : starts.last()) && r <= rows) starts << r;
  }
  if (starts.isEmpty() || starts.first() != 0) starts.prepend(0);
  return starts;
}

// A cell's pictures go into JPEG files beside the page ("<name>_img1.jpg", ...), each
// picture once however often it is shown, written before the page that shows it.
class HtmlPictures {
 public:
  HtmlPictures(const QString& path, ExportedFiles& written) : info_(path), files_(written) {}
  // The file name to link, or empty with *error when the picture cannot be written.
  QString Write(const QImage& image, QString* error) {
    const auto known = written_.constFind(image.cacheKey());
    if (known != written_.constEnd()) return *known;
    const QString name = info_.completeBaseName() + QStringLiteral("_img%1.jpg").arg(written_.size() + 1);
    ExportFile out(info_.dir().filePath(name));
    if (!out.Open(error)) return QString();
    const QByteArray jpeg = JpegBytes(image);
    if (jpeg.isEmpty()) {
      *error = WriteError(info_.dir().filePath(name), QStringLiteral("图片无法转为 JPEG"));
      return QString();
    }
    out.Write(jpeg);
    if (!out.Commit(error)) return QString();
    files_.Add(info_.dir().filePath(name));
    written_.insert(image.cacheKey(), name);
    return name;
  }

 private:
  QFileInfo info_;
  ExportedFiles& files_;
  QHash<qint64, QString> written_;
};

bool WriteHtml(const ExportTable& table, const QString& path, const ExportOptions& options, QString* error) {
  const QList<ExportColumn> columns = table.Columns();
  const int rows = table.RowCount();
  const QList<int> starts = HtmlPageStarts(table, rows, options);
  const int pages = int(starts.size());
  const QStringList files = HtmlPageFileNames(path, pages);
  QString heading;
  if (table.TitleRow()) {
    heading = QStringLiteral("<tr>");
    for (const ExportColumn& c : columns) heading += QStringLiteral("<th>") + HtmlText(c.title) + QStringLiteral("</th>");
    heading += QStringLiteral("</tr>\n");
  }
  // The first page, the file asked for, is renamed into place last, once every other page
  // and picture is written: a failed export leaves it as it was. The other pages are
  // renamed as they are done, so a report of thousands of pages never holds a file open
  // for each; a failed or cancelled export removes them again.
  ExportedFiles written;
  HtmlPictures pictures(path, written);
  std::unique_ptr<ExportFile> first;
  for (int p = 0; p < pages; ++p) {
    auto out = std::make_unique<ExportFile>(files.at(p));
    if (!out->Open(error)) return false;
    out->Write(QStringLiteral("<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\">\n<head>\n"
                              "<meta charset=\"utf-8\"/>\n<title>%1</title>\n"
                              "<style>table{border-collapse:collapse}th,td{border:1px solid #808080;"
                              "padding:2px 4px}td.n{text-align:right}</style>\n</head>\n<body>\n")
                   .arg(HtmlText(options.title)));
    if (pages > 1) out->Write(QStringLiteral("<p class=\"pages\">%1</p>\n").arg(HtmlPageLinks(p, files)));
    out->Write(QStringLiteral("<table>\n") + heading);
    const int end = p + 1 < pages ? starts.at(p + 1) : rows;
    for (int r = starts.at(p); r < end; ++r) {
      QString line = QStringLiteral("<tr>");
      for (int c = 0; c < columns.size(); ++c) {
        const ExportCell cell = table.Cell(r, c);
        line += columns.at(c).number || cell.isNumber ? QStringLiteral("<td class=\"n\">") : QStringLiteral("<td>");
        line += HtmlText(cell.text);
        if (!cell.image.isNull()) {
          const QString src = pictures.Write(cell.image, error);
          if (src.isEmpty()) return false;
          const QSize size = cell.imageSize.isEmpty() ? cell.image.size() : cell.imageSize;
          if (!cell.text.isEmpty()) line += QStringLiteral("<br/>");
          line += QStringLiteral("<img src=\"%1\" width=\"%2\" height=\"%3\" alt=\"\"/>")
                      .arg(QString::fromUtf8(QUrl::toPercentEncoding(src)).toHtmlEscaped())
                      .arg(size.width())
                      .arg(size.height());
        }
        line += QStringLiteral("</td>");
      }
      out->Write(line + QStringLiteral("</tr>\n"));
      if (!ExportGoesOn(options.progress, r + 1, error)) return false;
    }
    out->Write(QStringLiteral("</table>\n</body>\n</html>\n"));
    if (p == 0) {
      first = std::move(out);
    } else {
      if (!out->Commit(error)) return false;
      written.Add(files.at(p));
    }
  }
  if (!first->Commit(error)) return false;
  written.Keep();
  return true;
}

// ---- RTF -------------------------------------------------------------------

QByteArray RtfText(const QString& s) {
  QByteArray out;
  for (const QChar c : s) {
    const ushort u = c.unicode();
    if (u == '\\' || u == '{' || u == '}') {
      out += '\\';
      out += char(u);
    } else if (u == '\n') {
      out += "\\line ";
    } else if (u == '\t') {
      out += "\\tab ";
    } else if (u < 0x20) {
      // other control characters (a CR before its LF) have no text of their own
    } else if (u < 0x80) {
      out += char(u);
    } else {
      // \uN takes a signed 16-bit number; a character beyond the BMP is its two UTF-16 units.
      out += "\\u" + QByteArray::number(static_cast<short>(u)) + '?';
    }
  }
  return out;
}

// A picture as an embedded JPEG, shown at size pixels (96 to the inch) or its own size.
QByteArray RtfPicture(const QImage& image, const QSize& size) {
  const QByteArray jpeg = JpegBytes(image);
  if (jpeg.isEmpty()) return QByteArray();
  const QSize shown = size.isEmpty() ? image.size() : size;
  QByteArray out = "{\\pict\\jpegblip\\picw" + QByteArray::number(image.width()) + "\\pich" +
                   QByteArray::number(image.height()) + "\\picwgoal" + QByteArray::number(shown.width() * 15) +
                   "\\pichgoal" + QByteArray::number(shown.height() * 15) + '\n';
  const QByteArray hex = jpeg.toHex();
  for (int i = 0; i < hex.size(); i += 128) out += hex.mid(i, 128) + '\n';
  return out + '}';
}

bool WriteRtf(const ExportTable& table, const QString& path, ExportProgress* progress, QString* error) {
  ExportFile out(path);
  if (!out.Open(error)) return false;
  const QList<ExportColumn> columns = table.Columns();
  // Fontcharset 134 (GB2312) lets a reader without Unicode pick a Chinese font.
  out.Write(QByteArray("{\\rtf1\\ansi\\ansicpg936\\deff0\\uc1{\\fonttbl{\\f0\\fnil\\fcharset134 SimSun;}}\n"
                       "\\f0\\fs20\n"));
  QByteArray rowStart = "\\trowd\\trgaph60";
  int right = 0;
  for (const ExportColumn& c : columns) {
    right += (c.widthPixels > 0 ? c.widthPixels : 100) * 15;  // twips at 96 pixels an inch
    rowStart += "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10"
                "\\clbrdrr\\brdrs\\brdrw10\\cellx" + QByteArray::number(right);
  }
  rowStart += '\n';
  QByteArray line = rowStart;
  if (table.TitleRow()) {
    for (const ExportColumn& c : columns) line += "\\pard\\intbl\\qc\\b " + RtfText(c.title) + "\\b0\\cell\n";
    out.Write(line + "\\row\n");
  }
  const int rows = table.RowCount();
  for (int r = 0; r < rows; ++r) {
    line = rowStart;
    for (int c = 0; c < columns.size(); ++c) {
      const ExportCell cell = table.Cell(r, c);
      line += QByteArray(columns.at(c).number || cell.isNumber ? "\\pard\\intbl\\qr " : "\\pard\\intbl\\ql ") +
              RtfText(cell.text);
      if (!cell.image.isNull()) {
        if (!cell.text.isEmpty()) line += "\\line ";
        line += RtfPicture(cell.image, cell.imageSize);
      }
      line += "\\cell\n";
    }
    out.Write(line + "\\row\n");
    if (!ExportGoesOn(progress, r + 1, error)) return false;
  }
  out.Write(QByteArray("\\pard\n}\n"));
  return out.Commit(error);
}

}  // namespace

bool ExportTableToFile(const ExportTable& table, ExportFormat format, const QString& path, QString* error,
                       const ExportOptions& options) {
  QString ignored;
  if (!error) error = &ignored;
  error->clear();
  if (path.isEmpty()) {
    *error = QStringLiteral("没有给出导出文件名。");
    return false;
  }
  if (options.progress) options.progress->SetSteps(table.RowCount());
  bool ok = false;
  switch (format) {
    case ExportFormat::Xlsx: {
      ExportFile out(path);
      if (!out.Open(error)) return false;
      QByteArray bytes;
      if (!WriteXlsxWorkbook(table, options.title, options.progress, &bytes, error)) {
        if (!options.progress || !options.progress->Cancelled()) *error = WriteError(path, *error);
        return false;
      }
      out.Write(bytes);
      ok = out.Commit(error);
      break;
    }
    case ExportFormat::Text:
      ok = WriteDelimited(table, path, false, options.progress, error);
      break;
    case ExportFormat::Csv:
      ok = WriteDelimited(table, path, true, options.progress, error);
      break;
    case ExportFormat::Html:
      ok = WriteHtml(table, path, options, error);
      break;
    case ExportFormat::Rtf:
      ok = WriteRtf(table, path, options.progress, error);
      break;
  }
  // The file is written; a desktop without a handler for it is no failure of the export.
  if (ok && options.openAfterwards) OpenDocument(path);
  return ok;
}

bool ExportGridToFile(const TDBGrid* grid, ExportFormat format, const QString& path, QString* error,
                      const ExportOptions& options) {
  return ExportTableToFile(GridExportTable(grid), format, path, error, options);
}

std::optional<ExportFormat> ExportFormatFromFilterIndex(int index) {
  switch (index) {
    case 1: return ExportFormat::Xlsx;
    case 2: return ExportFormat::Text;
    case 3: return ExportFormat::Csv;
    case 4: return ExportFormat::Html;
    case 5: return ExportFormat::Rtf;
    default: return std::nullopt;
  }
}

namespace {
// Every extension a format's file goes by, the appended one first: a web page is as often
// named .html. The one list for reading a chosen name's format and for naming its file.
QStringList ExportExtensions(ExportFormat format) {
  if (format == ExportFormat::Html) return {ExportExtension(format), QStringLiteral("html")};
  return {ExportExtension(format)};
}
}  // namespace

std::optional<ExportFormat> ExportFormatOf(const QString& chosen, int filterIndex) {
  const QString suffix = QFileInfo(chosen).suffix();
  for (const ExportFormat f :
       {ExportFormat::Xlsx, ExportFormat::Text, ExportFormat::Csv, ExportFormat::Html, ExportFormat::Rtf})
    if (ExportExtensions(f).contains(suffix, Qt::CaseInsensitive)) return f;
  return ExportFormatFromFilterIndex(filterIndex);
}

QString NoExportFormatText() { return QStringLiteral("没有选定导出的文件类型，没有导出。"); }

QString ExportExtension(ExportFormat format) {
  switch (format) {
    case ExportFormat::Xlsx: return QStringLiteral("xlsx");
    case ExportFormat::Text: return QStringLiteral("txt");
    case ExportFormat::Csv: return QStringLiteral("csv");
    case ExportFormat::Html: return QStringLiteral("htm");
    case ExportFormat::Rtf: return QStringLiteral("rtf");
  }
  return QString();
}

QString ExportFileName(const QString& chosen, ExportFormat format) {
  if (ExportExtensions(format).contains(QFileInfo(chosen).suffix(), Qt::CaseInsensitive)) return chosen;
  return chosen + QLatin1Char('.') + ExportExtension(format);
}

QStringList HtmlPageFileNames(const QString& path, int pageCount) {
  QStringList files{path};
  const QFileInfo fi(path);
  const QString suffix = fi.suffix().isEmpty() ? QString() : QLatin1Char('.') + fi.suffix();
  for (int p = 2; p <= pageCount; ++p)
    files << fi.dir().filePath(fi.completeBaseName() + QStringLiteral("_%1").arg(p) + suffix);
  return files;
}

QString HtmlPageLinks(int page, const QStringList& files) {
  const int last = files.size() - 1;
  auto link = [&](const QString& text, int target) {
    if (target < 0 || target > last || target == page) return HtmlText(text);
    const QString href = QString::fromUtf8(QUrl::toPercentEncoding(QFileInfo(files.at(target)).fileName()));
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(href.toHtmlEscaped(), HtmlText(text));
  };
  return QStringList{link(QStringLiteral("第一页"), 0), link(QStringLiteral("上一页"), page - 1),
                     link(QStringLiteral("下一页"), page + 1), link(QStringLiteral("最后一页"), last)}
      .join(QLatin1Char(' '));
}
