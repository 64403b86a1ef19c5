// Grid export on both engines: each format read back (the workbook's sheet and shared
// strings, CSV and text, HTML parsed as XML, RTF's escapes), the grid's shown columns
// in screen order under their headings, every row of a dataset, page links of a split
// HTML export, the file names the list forms export to, failed writes that leave the
// target as it was, and opening the file afterwards.
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QProcess>
#include <QXmlStreamReader>
#include <QtTest>

#include "platform/db/Query.h"
#include "platform/report/GridExport.h"
#include "platform/shell/DesktopServices.h"
#include "platform/ui/DBGrid.h"
#include "shell/UnitDM.h"
#include "tests/support/TestFixture.h"

using Rows = QList<QStringList>;
Q_DECLARE_METATYPE(ExportFormat)

namespace {

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray Unzip(const QString& archive, const QString& member) {
  QProcess p;
  p.start("unzip", {"-p", archive, member});
  if (!p.waitForFinished(30000) || p.exitCode() != 0) return QByteArray();
  return p.readAllStandardOutput();
}

// RFC 4180 read back: quoted fields may hold commas, doubled quotes and line breaks.
Rows ParseCsv(const QString& text) {
  Rows rows;
  QStringList row;
  QString field;
  bool quoted = false;
  for (int i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text.at(i + 1) == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      row << field;
      field.clear();
    } else if (c == '\r' && i + 1 < text.size() && text.at(i + 1) == '\n') {
      row << field;
      rows << row;
      row.clear();
      field.clear();
      ++i;
    } else {
      field += c;
    }
  }
  return rows;
}

// The th/td texts of every table row; <br/> reads as a line break.
Rows ParseHtml(const QByteArray& html, QString* error, QStringList* links = nullptr) {
  Rows rows;
  QXmlStreamReader x(html);
  QString cell;
  bool inCell = false;
  while (!x.atEnd()) {
    x.readNext();
    if (x.isStartElement()) {
      if (x.name() == u"tr") rows << QStringList();
      if (x.name() == u"th" || x.name() == u"td") {
        inCell = true;
        cell.clear();
      }
      if (x.name() == u"br" && inCell) cell += '\n';
      if (x.name() == u"a" && links) links->append(x.attributes().value("href").toString());
    } else if (x.isEndElement() && (x.name() == u"th" || x.name() == u"td")) {
      rows.last() << cell;
      inCell = false;
    } else if (x.isCharacters() && inCell) {
      cell += x.text();
    }
  }
  if (x.hasError()) *error = x.errorString();
  return rows;
}

// The sheet's cells by row: shared strings resolved, inline strings read, numbers as
// their text with a "#" in front, so a test sees which cells are numbers.
Rows ParseXlsx(const QString& path, QString* error) {
  QStringList shared;
  QXmlStreamReader s(Unzip(path, "xl/sharedStrings.xml"));
  while (!s.atEnd())
    if (s.readNext() == QXmlStreamReader::StartElement && s.name() == u"t") shared << s.readElementText();
  Rows rows;
  const QByteArray sheet = Unzip(path, "xl/worksheets/sheet1.xml");
  if (sheet.isEmpty()) *error = "no sheet1.xml";
  QXmlStreamReader x(sheet);
  QString type;
  int column = 0;
  while (!x.atEnd()) {
    x.readNext();
    if (!x.isStartElement()) continue;
    if (x.name() == u"row") rows << QStringList();
    if (x.name() == u"c") {
      type = x.attributes().value("t").toString();
      const QString ref = x.attributes().value("r").toString();
      column = 0;
      for (const QChar ch : ref)
        if (ch.isLetter()) column = column * 26 + (ch.unicode() - 'A' + 1);
      while (rows.last().size() < column - 1) rows.last() << QString();
    }
    if (x.name() == u"v") {
      const QString v = x.readElementText();
      rows.last() << (type == "s" ? shared.value(v.toInt()) : type.isEmpty() || type == "n" ? "#" + v : v);
    }
    if (x.name() == u"t" && type == "inlineStr") rows.last() << x.readElementText();
  }
  if (x.hasError()) *error = x.errorString();
  return rows;
}

// A table of n rows that never yields a cell: for refusals before anything is written.
class HugeTable : public ExportTable {
 public:
  explicit HugeTable(int rows) : rows_(rows) {}
  QList<ExportColumn> Columns() const override { return {{"a", false, 0}}; }
  int RowCount() const override { return rows_; }
  ExportCell Cell(int, int) const override { return {"x", false, 0}; }

 private:
  int rows_;
};

}  // namespace

class TestExport : public QObject {
  Q_OBJECT
  TestFixture fx;
  Query* q = nullptr;
  TDBGrid* grid = nullptr;

  // The grid shows 名称, 编码 (moved before it), 数量; id is hidden.
  const Rows shown = {
      {"名称", "编码", "数量"},
      {"乙, \"引号\"", "B", "5"},
      {"甲\n第二行", "A", ""},
      {"<丙> & 丁", "c", "12.5"},
      {"", "a2", "-2"},
  };

 private slots:
  void initTestCase() {
    fx.ReadOnlyFunctions({"readsBack", "rtfEscapes", "everyRow", "htmlPages"});
    fx.FunctionsWithoutDatabase({"fileNames", "failedWriteKeepsTarget"});
  }
  void init() {
    if (!fx.Init()) return;
    SetDocumentOpenerForTests(nullptr);
    if (!DM) return;
    fx.SetUp([this] {
      const char* text = TestFixture::IsPostgres() ? "citext" : "text collate nocase";
      fx.Exec(QStringLiteral("create table te (id int primary key, code %1, qty numeric, name %1)").arg(text));
      fx.Exec("insert into te values (1, 'B', 5, '乙, \"引号\"')");
      fx.Exec("insert into te values (2, 'A', null, '甲\n第二行')");
      fx.Exec("insert into te values (3, 'c', 12.5, '<丙> & 丁')");
      fx.Exec("insert into te values (4, 'a2', -2, null)");
      // More rows than a grid or a server fetch takes at once.
      fx.Exec("create table tbig (id int primary key, name text)");
      fx.Exec("insert into tbig (id, name) with recursive n(i) as (select 1 union all select i + 1 from n "
              "where i < 3000) select i, '行' || i from n");
    });
    q = new Query(DM->mainConnect);
    q->SetSQL("select id, code as 编码, qty as 数量, name as 名称 from te order by id");
    q->Open();
    grid = new TDBGrid;
    grid->SetDataSet(q);
    grid->setColumnHidden(0, true);
    grid->horizontalHeader()->moveSection(3, 1);  // 名称 first
  }
  void cleanup() {
    delete grid;
    grid = nullptr;
    delete q;
    q = nullptr;
    SetDocumentOpenerForTests(nullptr);
    fx.Cleanup();
  }

  void readsBack_data() {
    QTest::addColumn<ExportFormat>("format");
    QTest::newRow("xlsx") << ExportFormat::Xlsx;
    QTest::newRow("csv") << ExportFormat::Csv;
    QTest::newRow("text") << ExportFormat::Text;
    QTest::newRow("html") << ExportFormat::Html;
  }
  void readsBack() {
    QFETCH(ExportFormat, format);
    const QString path = fx.Dir() + "导出." + ExportExtension(format);
    QString error;
    QVERIFY2(ExportGridToFile(grid, format, path, &error, {"磅单"}), qPrintable(error));
    QVERIFY(error.isEmpty());
    const QByteArray bytes = ReadAll(path);
    Rows expected = shown;
    Rows got;
    switch (format) {
      case ExportFormat::Xlsx:
        got = ParseXlsx(path, &error);
        // Numbers are number cells; texts, Chinese ones included, shared strings; a null is no cell.
        expected[1][2] = "#5";
        expected[3][2] = "#12.5";
        expected[4][2] = "#-2";
        expected[2].removeLast();
        QVERIFY(Unzip(path, "xl/sharedStrings.xml").contains("第二行"));
        QVERIFY(Unzip(path, "xl/workbook.xml").contains("name=\"磅单\""));
        break;
      case ExportFormat::Csv:
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF名称,编码,数量\r\n\"乙, \"\"引号\"\"\",B,5\r\n\"甲\n第二行\",A,\r\n"));
        got = ParseCsv(QString::fromUtf8(bytes.mid(3)));
        break;
      case ExportFormat::Text:
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        for (const QString& line : QString::fromUtf8(bytes.mid(3)).split("\r\n", Qt::SkipEmptyParts))
          got << line.split('\t');
        expected[2][0] = "甲 第二行";  // a line break would split the row
        break;
      case ExportFormat::Html:
        QVERIFY(bytes.contains("<td>&lt;丙&gt; &amp; 丁</td>"));
        QVERIFY(bytes.contains("<td class=\"n\">12.5</td>"));
        QVERIFY(!bytes.contains("第一页"));  // one page, no page links
        got = ParseHtml(bytes, &error);
        break;
      default:
        break;
    }
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(got, expected);
  }

  void rtfEscapes() {
    const QString path = fx.Dir() + "list.rtf";
    QString error;
    QVERIFY2(ExportGridToFile(grid, ExportFormat::Rtf, path, &error), qPrintable(error));
    const QByteArray rtf = ReadAll(path);
    QVERIFY(rtf.startsWith("{\\rtf1"));
    QVERIFY(rtf.trimmed().endsWith("}"));
    QCOMPARE(rtf.count('{'), rtf.count('}'));
    // Plain ASCII only: 名称 is \u21517?\u31216?; 行 (U+884C) is negative as a signed 16-bit number.
    for (const char c : rtf) QVERIFY(static_cast<unsigned char>(c) < 0x80);
    QVERIFY(rtf.contains("\\u21517?\\u31216?\\b0\\cell"));
    QVERIFY(rtf.contains("\\u20057?, \"\\u24341?\\u21495?\"\\cell"));
    QVERIFY(rtf.contains("\\u30002?\\line \\u31532?\\u20108?\\u-30644?\\cell"));
    QVERIFY(rtf.contains("\\pard\\intbl\\qr 12.5\\cell"));
    QCOMPARE(rtf.count("\\row"), 5);  // the title row and four records
  }

  void everyRow() {
    Query big(DM->mainConnect);
    big.SetSQL("select id as 序号, name as 名称 from tbig order by id desc");
    big.Open();
    TDBGrid bigGrid;
    bigGrid.SetDataSet(&big);
    bigGrid.resize(300, 200);  // shows a few rows
    QString error;
    const QString csv = fx.Dir() + "big.csv";
    QVERIFY2(ExportGridToFile(&bigGrid, ExportFormat::Csv, csv, &error), qPrintable(error));
    const QStringList lines = QString::fromUtf8(ReadAll(csv).mid(3)).split("\r\n", Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3001);
    QCOMPARE(lines.at(1), "3000,行3000");
    QCOMPARE(lines.last(), "1,行1");
    const QString xlsx = fx.Dir() + "big.xlsx";
    QVERIFY2(ExportGridToFile(&bigGrid, ExportFormat::Xlsx, xlsx, &error), qPrintable(error));
    const Rows rows = ParseXlsx(xlsx, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(rows.size(), 3001);
    QCOMPARE(rows.last(), (QStringList{"#1", "行1"}));
  }

  void htmlPages() {
    const QString path = fx.Dir() + "页 1.htm";
    QStringList opened;
    SetDocumentOpenerForTests([&](const QString& p) {
      opened << p;
      return false;  // no handler: the export still succeeds
    });
    QString error;
    ExportOptions options;
    options.rowsPerPage = 3;
    options.openAfterwards = true;
    QVERIFY2(ExportGridToFile(grid, ExportFormat::Html, path, &error, options), qPrintable(error));
    QCOMPARE(opened, QStringList{path});
    const QStringList files = HtmlPageFileNames(path, 2);
    QCOMPARE(files.at(1), fx.Dir() + "页 1_2.htm");
    QVERIFY(!QFile::exists(fx.Dir() + "页 1_3.htm"));
    QStringList links1, links2;
    const Rows page1 = ParseHtml(ReadAll(files.at(0)), &error, &links1);
    const Rows page2 = ParseHtml(ReadAll(files.at(1)), &error, &links2);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(page1, shown.mid(0, 4));                     // headings and three rows
    QCOMPARE(page2, (Rows{shown.at(0), shown.at(4)}));    // headings and the last row
    // From the first page 下一页 and 最后一页 lead on; from the last 第一页 and 上一页 lead back.
    const QString second = QUrl::toPercentEncoding("页 1_2.htm");
    const QString first = QUrl::toPercentEncoding("页 1.htm");
    QCOMPARE(links1, (QStringList{second, second}));
    QCOMPARE(links2, (QStringList{first, first}));
    const QString bar = QString::fromUtf8(ReadAll(files.at(0)));
    QVERIFY(bar.contains("第一页 上一页 <a href=\"" + second + "\">下一页</a> <a href=\"" + second + "\">最后一页</a>"));
  }

  void fileNames_data() {
    QTest::addColumn<int>("filterIndex");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    QTest::newRow("no extension") << 3 << "carriers" << "carriers.csv";
    QTest::newRow("another extension") << 1 << "list.txt" << "list.txt.xlsx";
    QTest::newRow("own extension, any case") << 3 << "LIST.CSV" << "LIST.CSV";
    QTest::newRow("xlsx") << 1 << "a.XLSX" << "a.XLSX";
    QTest::newRow("text") << 2 << "a" << "a.txt";
    QTest::newRow("html") << 4 << "a.htm" << "a.htm";
    QTest::newRow("rtf") << 5 << "a.doc" << "a.doc.rtf";
    QTest::newRow("index 0 exports nothing") << 0 << "a" << "";
    QTest::newRow("index 6 exports nothing") << 6 << "a" << "";
  }
  void fileNames() {
    QFETCH(int, filterIndex);
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    const std::optional<ExportFormat> format = ExportFormatFromFilterIndex(filterIndex);
    QCOMPARE(format.has_value(), !written.isEmpty());
    if (format) QCOMPARE(ExportFileName(chosen, *format), written);
  }

  // A write that cannot happen fails with a message naming the file and leaves the
  // target as it was; nothing is opened.
  void failedWriteKeepsTarget() {
    bool opened = false;
    SetDocumentOpenerForTests([&](const QString&) { return opened = true; });
    ExportOptions options;
    options.openAfterwards = true;
    QString error;
    const QString missing = fx.Dir() + "无此目录/a.csv";
    QVERIFY(!ExportTableToFile(HugeTable(1), ExportFormat::Csv, missing, &error, options));
    QVERIFY2(error.contains("无此目录/a.csv") || error.contains(QDir::toNativeSeparators(missing)), qPrintable(error));
    QVERIFY(!QFile::exists(missing));

    // More rows than an Excel sheet holds: refused before anything is written.
    const QString target = fx.Dir() + "keep.xlsx";
    {
      QFile f(target);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("before");
    }
    error.clear();
    QVERIFY(!ExportTableToFile(HugeTable(1048576), ExportFormat::Xlsx, target, &error, options));
    QVERIFY2(error.contains("1048575"), qPrintable(error));
    QCOMPARE(ReadAll(target), QByteArray("before"));
    QVERIFY(!opened);
    QCOMPARE(QDir(fx.Dir()).entryList({"keep.xlsx*"}, QDir::Files | QDir::Hidden), QStringList{"keep.xlsx"});
  }
};

QTEST_MAIN(TestExport)
#include "tst_export.moc"
