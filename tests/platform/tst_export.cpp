// Grid export on both engines: each format read back (the workbook's sheet and shared
// strings, CSV and text, HTML parsed as XML, RTF's escapes), the grid's shown columns
// in screen order under their headings, every row of a dataset, page links of a split
// HTML export, the file names the list forms export to, failed writes that leave the
// target as it was, and opening the file afterwards. A report's prepared pages read as a
// table in every format, as page pictures, and through the preview's export.
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QFile>
#include <QHeaderView>
#include <QImageReader>
#include <QProcess>
#include <QTimer>
#include <QTreeView>
#include <QXmlStreamReader>
#include <QtTest>
#include <sys/resource.h>

#include "platform/db/Query.h"
#include "platform/report/ExportProgress.h"
#include "platform/report/GridExport.h"
#include "platform/report/PageExport.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"
#include "platform/shell/Clock.h"
#include "platform/shell/DesktopServices.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/ModalHost.h"
#include "shell/DictionaryList.h"
#include "shell/UnitDM.h"
#include "tests/support/ExportReadBack.h"
#include "tests/support/TestFixture.h"

Q_DECLARE_METATYPE(ExportFormat)
Q_DECLARE_METATYPE(PageExportFormat)

namespace {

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

PageText At(double left, double top, double width, const QString& text) {
  PageText t;
  t.rect = QRectF(left, top, width, 7);
  t.text = text;
  return t;
}

// Two pages of a report: a title, headings, records whose cells stand a little off their
// heading's left edge, a picture beside a record, a number field's value printed with two
// decimals, a page footer. The second page lies on its side.
PreparedPages TwoPages() {
  PreparedPage p1;
  p1.texts = {At(10, 10, 190, "称重记录"), At(10, 20, 40, "车号"), At(50, 20, 40, "品名"), At(90, 20, 30, "毛重"),
              At(10, 28, 40, "京A1"), At(50.6, 28, 40, "煤, \"优\""), At(90, 28, 30, "35.5"),
              At(10, 36, 40, "沪B2"), At(50, 36, 40, "多行\n文字"), At(90.5, 36, 30, "35.50")};
  p1.texts[6].number = 35.5;
  p1.texts[9].number = 35.5;
  QImage picture(40, 20, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  p1.images.push_back({QRectF(130, 28, 20, 10), picture});
  p1.frames.push_back({QRectF(10, 20, 110, 24), 0.2});
  PreparedPage p2;
  p2.width = 297;
  p2.height = 210;
  p2.texts = {At(10, 20, 40, "车号"), At(50, 20, 40, "品名"), At(90, 20, 30, "毛重"), At(10, 28, 40, "粤C3"),
              At(50, 28, 40, "砂"), At(90, 28, 30, "-2"), At(10, 190, 100, "第2页 共2页")};
  p2.texts[5].number = -2;
  return {p1, p2};
}

// What the table formats read back of TwoPages, page by page; "[图]" is the picture's cell.
const Rows kPage1 = {{"称重记录", "", "", ""},
                     {"车号", "品名", "毛重", ""},
                     {"京A1", "煤, \"优\"", "35.5", "[图]"},
                     {"沪B2", "多行\n文字", "35.50", ""}};
const Rows kPage2 = {{"车号", "品名", "毛重", ""}, {"粤C3", "砂", "-2", ""}, {"第2页 共2页", "", "", ""}};

// Answers the next save dialog as a user does: the name typed into the name box, a type
// picked from the type list by its row, Save pressed. *shown gets the types the list offered;
// *listed, when given, the folder's entries as the dialog lists them ("name|type|date"),
// once the dialog has read the folder.
void AnswerSaveDialog(const QString& name, int type, QStringList* shown, QStringList* listed = nullptr) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [=] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* dialog = qobject_cast<QFileDialog*>(w);
      if (!dialog || !dialog->isVisible()) continue;
      if (listed) {
        auto* view = dialog->findChild<QTreeView*>("treeView");
        if (!view) {
          dialog->reject();
          return;
        }
        QAbstractItemModel* model = view->model();
        const QModelIndex root = view->rootIndex();
        // The folder is read in the background: its entries and their dates come later.
        if (model->rowCount(root) == 0 || model->index(0, 3, root).data().toString().isEmpty()) return;
        for (int r = 0; r < model->rowCount(root); ++r) {
          QStringList columns;
          for (int c : {0, 2, 3}) columns << model->index(r, c, root).data().toString();
          listed->append(columns.join(QLatin1Char('|')));
        }
      }
      timer->stop();
      timer->deleteLater();
      auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
      auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
      auto* buttons = dialog->findChild<QDialogButtonBox*>("buttonBox");
      if (!types || !edit || !buttons) {
        dialog->reject();
        return;
      }
      for (int i = 0; i < types->count(); ++i) shown->append(types->itemText(i));
      types->setCurrentIndex(type);
      emit types->activated(type);
      // Set rather than typed: the completer's list would pop up over the dialog.
      edit->setText(name);
      buttons->button(QDialogButtonBox::Save)->click();
      return;
    }
  });
  timer->start();
}

// Whether a file type's description holds English: any Latin letter left once its patterns
// and the names of the formats themselves are taken out.
bool HasEnglish(QString description) {
  description.remove(QRegularExpression(QStringLiteral("\\(.*\\)")));
  for (const char* format : {"Excel", "CSV", "HTML", "RTF", "PDF", "BMP", "PNG", "JPEG"})
    description.remove(QLatin1String(format));
  return description.contains(QRegularExpression(QStringLiteral("[A-Za-z]")));
}

// A table of n rows that never yields a cell: for refusals before anything is written.
class HugeTable : public ExportTable {
 public:
  explicit HugeTable(int rows) : rows_(rows) {}
  QList<ExportColumn> Columns() const override { return {{"a", false, 0}}; }
  int RowCount() const override { return rows_; }
  ExportCell Cell(int, int) const override { ExportCell c; c.text = "x"; return c; }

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
    fx.ReadOnlyFunctions(
        {"readsBack", "rtfEscapes", "everyRow", "htmlPages", "gridReportPages", "cancelledExport", "cancelledPageExport"});
    fx.FunctionsWithoutDatabase(
        {"fileNames", "failedWriteKeepsTarget", "pagesReadBack", "pageImages", "pageFileNames", "previewExport",
         "htmlManyPages", "cancelledWorkbookRowByRow", "progressShowsAndPaints"});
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
    SetFileDialogHandler(nullptr);
    SetExportProgressHook(nullptr);
    TestClock::Reset();
    ResetModalHost();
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

  // An HTML export of more pages than the process may hold files open (a long report on a
  // desktop with 1024 files a process) is written whole.
  void htmlManyPages() {
    rlimit before{};
    QCOMPARE(getrlimit(RLIMIT_NOFILE, &before), 0);
    rlimit low = before;
    low.rlim_cur = qMin<rlim_t>(before.rlim_cur, 256);
    QCOMPARE(setrlimit(RLIMIT_NOFILE, &low), 0);
    ExportOptions options;
    options.rowsPerPage = 1;
    QString error;
    const bool ok = ExportTableToFile(HugeTable(600), ExportFormat::Html, fx.Dir() + "多页.htm", &error, options);
    setrlimit(RLIMIT_NOFILE, &before);
    QVERIFY2(ok, qPrintable(error));
    QVERIFY(QFile::exists(fx.Dir() + "多页_600.htm"));
    QVERIFY(ReadAll(fx.Dir() + "多页.htm").contains("<td>x</td>"));
  }

  void fileNames_data() {
    QTest::addColumn<int>("filterIndex");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    QTest::newRow("no extension") << 3 << "carriers" << "carriers.csv";
    QTest::newRow("typed extension over the type") << 1 << "/tmp/list.csv" << "/tmp/list.csv";
    QTest::newRow("typed text extension") << 1 << "list.TXT" << "list.TXT";
    QTest::newRow("typed .html") << 3 << "a.html" << "a.html";
    QTest::newRow("unknown extension") << 1 << "list.doc" << "list.doc.xlsx";
    QTest::newRow("typed extension, no type") << 0 << "a.rtf" << "a.rtf";
    QTest::newRow("own extension, any case") << 3 << "LIST.CSV" << "LIST.CSV";
    QTest::newRow("xlsx") << 1 << "a.XLSX" << "a.XLSX";
    QTest::newRow("text") << 2 << "a" << "a.txt";
    QTest::newRow("html") << 4 << "a.htm" << "a.htm";
    QTest::newRow("html as .html") << 4 << "a.HTML" << "a.HTML";
    QTest::newRow("html without its dot") << 4 << "ahtm" << "ahtm.htm";
    QTest::newRow("rtf") << 5 << "a.doc" << "a.doc.rtf";
    QTest::newRow("index 0 exports nothing") << 0 << "a" << "";
    QTest::newRow("index 6 exports nothing") << 6 << "a" << "";
  }
  void fileNames() {
    QFETCH(int, filterIndex);
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    const std::optional<ExportFormat> format = ExportFormatOf(chosen, filterIndex);
    QCOMPARE(format.has_value(), !written.isEmpty());
    if (format) QCOMPARE(ExportFileName(chosen, *format), written);
  }

  // A file of any name the system accepts can be written: the temporary file beside it gets
  // a name that fits too (the target's name cut short, never inside a character), and none is
  // left behind.
  void longFileNames_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("246 bytes") << QString(242, 'a') + ".csv";
    QTest::newRow("255 bytes") << QString(251, 'b') + ".csv";
    QTest::newRow("255 bytes, Chinese") << "x" + QString(83, QChar(0x540D)) + "x.csv";
  }
  void longFileNames() {
    QFETCH(QString, name);
    QCOMPARE(QFile::encodeName(name).size() <= 255, true);
    const QString path = fx.Dir() + name;
    QString error;
    QVERIFY2(ExportTableToFile(HugeTable(2), ExportFormat::Csv, path, &error, ExportOptions()), qPrintable(error));
    QVERIFY(ReadAll(path).endsWith("a\r\nx\r\nx\r\n"));
    QCOMPARE(QDir(fx.Dir()).entryList({"*.tmp-*"}, QDir::Files | QDir::Hidden), QStringList());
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

  // A report of many records exported: what a number field printed is a number cell
  // whatever it looks like ("100" of 100.00, "12,345.60" in a pattern), a ticket number of
  // digits stays text, and a spreadsheet's sum of each number column is the printed total,
  // to the cent.
  void reportNumbersAddUp_data() {
    QTest::addColumn<PageExportFormat>("format");
    QTest::newRow("xlsx") << PageExportFormat::Xlsx;
    QTest::newRow("csv") << PageExportFormat::Csv;
  }
  void reportNumbersAddUp() {
    QFETCH(PageExportFormat, format);
    constexpr int kRecords = 3000;
    // A whole 净重 every fourth record; 毛重 in the thousands.
    fx.Exec(QStringLiteral("insert into DICT_CZJL (bdh, ch, jz, mz) with recursive n(i) as (select 1 union all "
                           "select i + 1 from n where i < %1) select '202612140' || (10000 + i), 'A', "
                           "case when i %% 4 = 0 then i %% 500 else (i * 37) %% 99991 / 100.0 end, "
                           "(100000 + (i * 16807) %% 7000003) / 100.0 from n")
                .arg(kRecords)
                .replace("%%", "%"));
    qint64 expected[2] = {0, 0};
    for (qint64 i = 1; i <= kRecords; ++i) {
      expected[0] += i % 4 == 0 ? (i % 500) * 100 : (i * 37) % 99991;
      expected[1] += 100000 + (i * 16807) % 7000003;
    }
    Query records(DM->mainConnect);
    records.SetSQL("select bdh as 磅单号, jz as 净重, mz as 毛重 from DICT_CZJL order by bdh");
    records.Open();
    Report r;
    SetTotalsReport(r, &records);
    r.PrepareReport();
    QVERIFY(r.Pages().size() > 50);
    const QString path = fx.Dir() + "记录." + PageExportExtension(format);
    QString error;
    QVERIFY2(ExportPages(r.Pages(), format, path, &error), qPrintable(error));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // A cell's value in cents: a number cell of the workbook ("#..."), a CSV field as written.
    auto cents = [&](const QString& cell, qint64* out) {
      QString number = cell;
      if (format == PageExportFormat::Xlsx) {
        if (!number.startsWith('#')) return false;
        number.remove(0, 1);
      }
      bool ok = false;
      const double value = number.toDouble(&ok);
      *out = qRound64(value * 100);
      return ok;
    };
    const Rows rows = format == PageExportFormat::Xlsx ? ParseXlsx(path, &error)
                                                       : ParseCsv(QString::fromUtf8(ReadAll(path).mid(3)));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(rows.size(), kRecords + 1);
    qint64 sums[2] = {0, 0}, printed[2] = {-1, -1};
    int whole = 0;
    for (const QStringList& row : rows) {
      QCOMPARE(row.size(), 3);
      const bool total = row.at(0) == "合计";
      if (!total) {
        QVERIFY2(row.at(0).startsWith("2026121401") && !row.at(0).startsWith('#'), qPrintable(row.join('|')));
        if (!row.at(1).contains('.')) ++whole;
      }
      for (int c = 0; c < 2; ++c) {
        qint64 value = 0;
        QVERIFY2(cents(row.at(c + 1), &value), qPrintable(row.join('|')));
        if (total) printed[c] = value;
        else sums[c] += value;
      }
    }
    QVERIFY(whole >= kRecords / 4);
    for (int c = 0; c < 2; ++c) {
      QCOMPARE(sums[c], expected[c]);
      QCOMPARE(printed[c], expected[c]);
    }
    // And the totals are printed so.
    const QStringList texts = r.Pages().back().Texts();
    QVERIFY2(texts.contains(QString("%1.%2").arg(expected[0] / 100).arg(expected[0] % 100, 2, 10, QChar('0'))),
             qPrintable(texts.join('|')));
  }

  // A report's pages as a table: rows by the top of their texts, columns by left edges
  // (a little off is the same column), no title row, each page's rows in turn; numbers
  // that read back as printed are numbers; the picture goes where the format holds one.
  void pagesReadBack_data() {
    QTest::addColumn<PageExportFormat>("format");
    QTest::newRow("xlsx") << PageExportFormat::Xlsx;
    QTest::newRow("csv") << PageExportFormat::Csv;
    QTest::newRow("text") << PageExportFormat::Text;
    QTest::newRow("html") << PageExportFormat::Html;
    QTest::newRow("rtf") << PageExportFormat::Rtf;
  }
  void pagesReadBack() {
    QFETCH(PageExportFormat, format);
    const QString path = fx.Dir() + "页面." + PageExportExtension(format);
    QString error;
    QVERIFY2(ExportPages(TwoPages(), format, path, &error, {"磅单"}), qPrintable(error));
    const QByteArray bytes = ReadAll(path);
    Rows expected = kPage1 + kPage2;
    for (QStringList& row : expected) row.replaceInStrings("[图]", "");
    Rows got;
    switch (format) {
      case PageExportFormat::Xlsx:
        got = ParseXlsx(path, &error);
        expected = {{"称重记录"}, {"车号", "品名", "毛重"}, {"京A1", "煤, \"优\"", "#35.5"}, {"沪B2", "多行\n文字", "#35.5"},
                    {"车号", "品名", "毛重"}, {"粤C3", "砂", "#-2"}, {"第2页 共2页"}};
        QVERIFY(Unzip(path, "xl/workbook.xml").contains("name=\"磅单\""));
        break;
      case PageExportFormat::Csv:
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF称重记录,,,\r\n车号,品名,毛重,\r\n京A1,\"煤, \"\"优\"\"\",35.5,\r\n"
                                 "沪B2,\"多行\n文字\",35.50,\r\n"));
        got = ParseCsv(QString::fromUtf8(bytes.mid(3)));
        break;
      case PageExportFormat::Text:
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF称重记录\t\t\t\r\n"));
        for (const QString& line : QString::fromUtf8(bytes.mid(3)).split("\r\n", Qt::SkipEmptyParts))
          got << line.split('\t');
        expected[3][1] = "多行 文字";
        break;
      case PageExportFormat::Html: {
        // A file a page, linked; the picture a JPEG file beside them, shown at its size on the page.
        const QStringList files = HtmlPageFileNames(path, 2);
        QVERIFY(!QFile::exists(fx.Dir() + "页面_3.htm"));
        QStringList links1, links2;
        got = ParseHtml(bytes, &error, &links1) + ParseHtml(ReadAll(files.at(1)), &error, &links2);
        const QString first = QUrl::toPercentEncoding("页面.htm"), second = QUrl::toPercentEncoding("页面_2.htm");
        QCOMPARE(links1, (QStringList{second, second}));
        QCOMPARE(links2, (QStringList{first, first}));
        QVERIFY(bytes.contains("第一页 上一页 <a href=\"" + second.toUtf8() + "\">下一页</a>"));
        const QRegularExpressionMatch img =
            QRegularExpression("<img src=\"([^\"]+)\" width=\"76\" height=\"38\"").match(QString::fromUtf8(bytes));
        QVERIFY2(img.hasMatch(), bytes.constData());
        QImageReader jpeg(fx.Dir() + QUrl::fromPercentEncoding(img.captured(1).toUtf8()));
        QCOMPARE(jpeg.format(), QByteArray("jpeg"));
        QCOMPARE(jpeg.size(), QSize(40, 20));
        break;
      }
      case PageExportFormat::Rtf: {
        for (const char c : bytes) QVERIFY(static_cast<unsigned char>(c) < 0x80);
        QCOMPARE(bytes.count('{'), bytes.count('}'));
        QCOMPARE(bytes.count("\\row"), 7);  // no title row
        QVERIFY(bytes.contains("\\pard\\intbl\\qr 35.5\\cell"));
        QVERIFY(bytes.contains("\\u31216?\\u-28211?\\u-29776?\\u24405?\\cell"));  // 称重记录
        // The picture is an embedded JPEG of the picture's pixels, at its size on the page.
        const QRegularExpressionMatch pict =
            QRegularExpression("\\\\pict\\\\jpegblip\\\\picw40\\\\pich20\\\\picwgoal1140\\\\pichgoal570\\n([0-9a-f\\n]+)\\}")
                .match(QString::fromLatin1(bytes));
        QVERIFY(pict.hasMatch());
        QCOMPARE(QImage::fromData(QByteArray::fromHex(pict.captured(1).toLatin1()), "JPG").size(), QSize(40, 20));
        return;
      }
      default:
        QFAIL("no such format here");
    }
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(got, expected);
  }

  // A cell's kind comes with its text: what a number field printed is a number cell, whole
  // ("100" of 100.00), grouped or with its decimals, shown as printed; a text of digits that no
  // number field printed (a ticket number, a label) stays text, where a spreadsheet would show
  // it as 2.02612E+13. In CSV a number is written without its separators, and a cell a
  // spreadsheet would take as a formula gets an apostrophe unless it is a number.
  void pageCellKinds() {
    struct Printed {
      QString text;
      std::optional<double> number;
    };
    const QList<Printed> printed{{"20261214000017", {}},
                                 {"007", {}},
                                 {"35.5", {}},
                                 {"100", 100.0},
                                 {"35.50", 35.5},
                                 {"4,999,999,500.00", 4999999500.0},
                                 {"-2", -2.0},
                                 {"12.3 吨", 12.3},
                                 {"1234567890123456789", 1234567890123456789.0},
                                 {"=HYPERLINK(\"http://x\",\"y\")", {}},
                                 {"+1", {}},
                                 {"-", {}},
                                 {"@SUM(A1)", {}},
                                 {"+86 138", {}},
                                 {"a=b", {}}};
    PreparedPage page;
    for (int i = 0; i < printed.size(); ++i) {
      page.texts.push_back(At(10 + 18 * i, 10, 16, printed.at(i).text));
      page.texts.back().number = printed.at(i).number;
    }
    QString error;
    const QString xlsx = fx.Dir() + "cells.xlsx", csv = fx.Dir() + "cells.csv";
    QVERIFY2(ExportPages({page}, PageExportFormat::Xlsx, xlsx, &error), qPrintable(error));
    QCOMPARE(ParseXlsx(xlsx, &error),
             (Rows{{"20261214000017", "007", "35.5", "#100", "#35.5", "#4999999500", "#-2", "#12.3",
                    "1234567890123456789", "=HYPERLINK(\"http://x\",\"y\")", "+1", "-", "@SUM(A1)", "+86 138",
                    "a=b"}}));
    // Shown as printed: the decimals, the separators.
    const QByteArray styles = Unzip(xlsx, "xl/styles.xml");
    QVERIFY2(styles.contains("formatCode=\"0.00\"") && styles.contains("formatCode=\"#,##0.00\""),
             styles.constData());
    QVERIFY2(ExportPages({page}, PageExportFormat::Csv, csv, &error), qPrintable(error));
    QCOMPARE(ParseCsv(QString::fromUtf8(ReadAll(csv).mid(3))),
             (Rows{{"20261214000017", "007", "35.5", "100", "35.50", "4999999500.00", "-2", "12.3",
                    "1234567890123456789", "'=HYPERLINK(\"http://x\",\"y\")", "+1", "'-", "'@SUM(A1)", "'+86 138",
                    "a=b"}}));
    // The kind is kept when the preview saves the pages and opens them again.
    const PreparedPages reopened = PreparedPagesFromXml(PreparedPagesToXml({page}), "t");
    for (int i = 0; i < printed.size(); ++i) QCOMPARE(reopened[0].texts[size_t(i)].number, printed.at(i).number);
  }

  // A picture a page, at the page's own size, drawn from the page model.
  void pageImages_data() {
    QTest::addColumn<PageExportFormat>("format");
    QTest::addColumn<QByteArray>("readAs");
    QTest::newRow("bmp") << PageExportFormat::Bmp << QByteArray("bmp");
    QTest::newRow("png") << PageExportFormat::Png << QByteArray("png");
    QTest::newRow("jpeg") << PageExportFormat::Jpeg << QByteArray("jpeg");
  }
  void pageImages() {
    QFETCH(PageExportFormat, format);
    QFETCH(QByteArray, readAs);
    const QString ext = PageExportExtension(format);
    const QString path = fx.Dir() + "页." + ext;
    QString error;
    QVERIFY2(ExportPages(TwoPages(), format, path, &error), qPrintable(error));
    const QStringList files = PageImageFileNames(path, 2);
    QCOMPARE(files.at(1), fx.Dir() + "页_2." + ext);
    QVERIFY(!QFile::exists(fx.Dir() + "页_3." + ext));
    const QList<QSize> sizes = {QSize(794, 1123), QSize(1123, 794)};  // 210 x 297 mm at 96 dpi, and on its side
    for (int i = 0; i < 2; ++i) {
      QImageReader reader(files.at(i));
      QCOMPARE(reader.format(), readAs);
      const QImage page = reader.read();
      QCOMPARE(page.size(), sizes.at(i));
      if (i == 0) {
        const QColor picture = page.pixelColor(qRound(140 / 25.4 * 96), qRound(33 / 25.4 * 96));
        QVERIFY2(picture.blue() > 200 && picture.red() < 60, qPrintable(picture.name()));
      }
    }
    // A folder that is not there: a message naming the file, nothing written.
    QVERIFY(!ExportPages(TwoPages(), format, fx.Dir() + "无此目录/页." + ext, &error));
    QVERIFY2(error.contains("无此目录"), qPrintable(error));
  }

  void pageFileNames_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<int>("filterIndex");
    QTest::addColumn<QString>("written");  // empty: no format
    QTest::newRow("filter decides") << "a" << 2 << "a.xlsx";
    QTest::newRow("extension decides") << "a.CSV" << 1 << "a.CSV";
    QTest::newRow("second extension") << "a.html" << 0 << "a.html";
    QTest::newRow("jpeg") << "a.jpeg" << 0 << "a.jpeg";
    QTest::newRow("unknown extension") << "a.xls" << 2 << "a.xls.xlsx";
    QTest::newRow("last filter") << "a" << 9 << "a.jpg";
    QTest::newRow("nothing tells") << "a" << 0 << "";
    QTest::newRow("no such filter") << "a.doc" << 10 << "";
  }
  void pageFileNames() {
    QFETCH(QString, chosen);
    QFETCH(int, filterIndex);
    QFETCH(QString, written);
    const std::optional<PageExportFormat> format = PageExportFormatOf(chosen, filterIndex);
    QCOMPARE(format.has_value(), !written.isEmpty());
    if (format) QCOMPARE(PageExportFileName(chosen, *format), written);
  }

  // A grid report of many pages: every record once, every page's headings and footer, an
  // HTML file for every page.
  void gridReportPages() {
    Query big(DM->mainConnect);
    big.SetSQL("select id as 序号, name as 名称 from tbig order by id");
    big.Open();
    Report r;
    r.Template() = MakeGridTemplate("大表", QString(), GridColumnsOf(big));
    r.SetDataSet(&big);
    r.PrepareReport();
    const int n = int(r.Pages().size());
    QVERIFY2(n > 10, qPrintable(QString::number(n)));
    QString error;
    const QString csv = fx.Dir() + "大表.csv";
    QVERIFY2(ExportPages(r.Pages(), PageExportFormat::Csv, csv, &error), qPrintable(error));
    const QStringList lines = QString::fromUtf8(ReadAll(csv).mid(3)).split("\r\n", Qt::SkipEmptyParts);
    QCOMPARE(lines.count("序号,名称"), n);
    QSet<QString> records;
    for (const QString& line : lines)
      if (QRegularExpression("^\\d+,行\\d+$").match(line).hasMatch()) records << line;
    QCOMPARE(records.size(), 3000);
    QVERIFY(records.contains("3000,行3000"));
    QVERIFY(lines.filter(QString("第%1页 共%1页").arg(n)).size() == 1);

    const QString xlsx = fx.Dir() + "大表.xlsx";
    QVERIFY2(ExportPages(r.Pages(), PageExportFormat::Xlsx, xlsx, &error), qPrintable(error));
    int numbered = 0;
    for (const QStringList& row : ParseXlsx(xlsx, &error)) numbered += row.size() > 1 && row.at(1).startsWith("行");
    QCOMPARE(numbered, 3000);

    const QString html = fx.Dir() + "大表.htm";
    QVERIFY2(ExportPages(r.Pages(), PageExportFormat::Html, html, &error), qPrintable(error));
    const QStringList files = HtmlPageFileNames(html, n + 1);
    for (int p = 0; p < n; ++p) QVERIFY(QFile::exists(files.at(p)));
    QVERIFY(!QFile::exists(files.at(n)));
    const Rows last = ParseHtml(ReadAll(files.at(n - 1)), &error);
    QVERIFY(last.contains(QStringList{"3000", "行3000"}));
  }

  // The exports through Qt's own save dialog: the type picked in its list decides what is
  // written, whatever text the dialog gives back for it; the name gets the type's extension
  // unless it has one (the list: the type's own; the preview: any it can write).
  void realDialog_data() {
    QTest::addColumn<bool>("preview");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("type");  // row of the dialog's type list
    QTest::addColumn<QString>("written");
    QTest::newRow("list excel") << false << "export1" << 0 << "export1.xlsx";
    QTest::newRow("list excel, extension typed") << false << "export3.xlsx" << 0 << "export3.xlsx";
    QTest::newRow("list csv, extension typed") << false << "export2.csv" << 2 << "export2.csv";
    QTest::newRow("list csv") << false << "export4" << 2 << "export4.csv";
    QTest::newRow("preview excel") << true << "ticket352b" << 1 << "ticket352b.xlsx";
    QTest::newRow("preview csv") << true << "ticket" << 2 << "ticket.csv";
    QTest::newRow("preview pdf") << true << "ticket" << 0 << "ticket.pdf";
    QTest::newRow("preview, extension typed") << true << "ticket.png" << 0 << "ticket.png";
  }
  void realDialog() {
    QFETCH(bool, preview);
    QFETCH(QString, typed);
    QFETCH(int, type);
    QFETCH(QString, written);
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QStringList types;
    const QString path = fx.Dir() + written;
    QString error;
    if (!preview) {
      // The list forms' export, over their list dataset shown as the fixture's grid.
      QWidget form;
      TDBGrid listGrid;
      DictionaryList list(&form, &listGrid, nullptr);
      DM->qryOpenDs->Close();
      DM->qryOpenDs->SetSQL(q->SQL());
      DM->qryOpenDs->Open();
      listGrid.setColumnHidden(0, true);
      listGrid.horizontalHeader()->moveSection(3, 1);
      // The dialog in the program's language, as start-up sets it: the types offered, a
      // folder's type and the dates in Chinese.
      const QLocale machine;
      QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
      QStringList listed;
      AnswerSaveDialog(fx.Dir() + typed, type, &types, &listed);
      list.Export();
      QLocale::setDefault(machine);
      QCOMPARE(types.size(), 5);
      for (const QString& t : types) QVERIFY2(!HasEnglish(t), qPrintable(t));
      QVERIFY2(listed.join('\n').contains(QRegularExpression("\\|文件夹\\|")) && !listed.join('\n').contains("Folder"),
               qPrintable(listed.join('\n')));
      for (const QString& entry : listed)
        QVERIFY2(!entry.section('|', 2).contains(QRegularExpression("[A-Za-z]")), qPrintable(entry));
      QCOMPARE(fx.Boxes().Texts(), QStringList());
      Rows expected = shown;
      if (path.endsWith(".xlsx")) {
        expected[1][2] = "#5";
        expected[3][2] = "#12.5";
        expected[4][2] = "#-2";
        expected[2].removeLast();
        QCOMPARE(ParseXlsx(path, &error), expected);
      } else {
        QCOMPARE(ParseCsv(QString::fromUtf8(ReadAll(path).mid(3))), expected);
      }
      QVERIFY2(error.isEmpty(), qPrintable(error));
      QCOMPARE(QDir(fx.Dir()).entryList({"export*"}), QStringList{written});
      return;
    }
    const QString rmp = fx.Dir() + "pages.rmp";
    {
      QFile f(rmp);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(PreparedPagesToXml(TwoPages()));
    }
    Report r;
    QVERIFY(r.LoadPreparedReport(rmp));
    r.SetFileName(fx.Dir() + "磅单.rmf");
    SetModalTestMode(true);
    SetModalHook("ReportPreview", [&](QDialog* d) {
      AnswerSaveDialog(fx.Dir() + typed, type, &types);
      static_cast<ReportPreview*>(d)->Export();
    });
    r.ShowReport();
    QCOMPARE(types.size(), 9);
    for (const QString& t : types) QVERIFY2(!HasEnglish(t), qPrintable(t));
    QCOMPARE(fx.Boxes().Texts(), QStringList());
    QCOMPARE(QDir(fx.Dir()).entryList({"ticket*"}).first(), written);
    Rows pages = kPage1 + kPage2;
    for (QStringList& row : pages) row.replaceInStrings("[图]", "");
    if (path.endsWith(".xlsx")) {
      const Rows cells = {{"称重记录"}, {"车号", "品名", "毛重"}, {"京A1", "煤, \"优\"", "#35.5"},
                          {"沪B2", "多行\n文字", "#35.5"}, {"车号", "品名", "毛重"}, {"粤C3", "砂", "#-2"},
                          {"第2页 共2页"}};
      QCOMPARE(ParseXlsx(path, &error), cells);
    } else if (path.endsWith(".csv")) {
      QCOMPARE(ParseCsv(QString::fromUtf8(ReadAll(path).mid(3))), pages);
    } else if (path.endsWith(".pdf")) {
      QVERIFY(ReadAll(path).startsWith("%PDF"));
    } else {
      QCOMPARE(QImageReader(path).format(), QByteArray("png"));
    }
    QVERIFY2(error.isEmpty(), qPrintable(error));
  }

  // A long export cancelled in its progress dialog stops at that row and leaves no new file:
  // a file that was there stays as it was, and no page of an HTML export remains beside it.
  // The list forms say nothing of a cancel.
  void cancelledExport_data() {
    QTest::addColumn<ExportFormat>("format");
    QTest::addColumn<bool>("existing");  // the target is there before
    QTest::addColumn<bool>("listForm");  // through the list forms' 导出
    QTest::newRow("xlsx") << ExportFormat::Xlsx << false << false;
    QTest::newRow("xlsx over a file") << ExportFormat::Xlsx << true << false;
    QTest::newRow("csv over a file") << ExportFormat::Csv << true << false;
    QTest::newRow("html pages") << ExportFormat::Html << false << false;
    QTest::newRow("rtf") << ExportFormat::Rtf << false << false;
    QTest::newRow("list form xlsx") << ExportFormat::Xlsx << false << true;
  }
  void cancelledExport() {
    QFETCH(ExportFormat, format);
    QFETCH(bool, existing);
    QFETCH(bool, listForm);
    Query big(DM->mainConnect);
    big.SetSQL("select id as 序号, name as 名称 from tbig order by id");
    big.Open();
    TDBGrid bigGrid;
    bigGrid.SetDataSet(&big);
    const QString path = fx.Dir() + "大表." + ExportExtension(format);
    if (existing) {
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("before");
    }
    const QStringList before = QDir(fx.Dir()).entryList(QDir::Files | QDir::Hidden);
    int last = 0, steps = 0;
    QString label;
    SetExportProgressHook([&](QProgressDialog* dialog, int done) {
      last = done;
      steps = dialog->maximum();
      label = dialog->labelText();
      if (done == 1000) dialog->cancel();
    });
    if (listForm) {
      SetFileDialogHandler([&](const FileDialogRequest& request) {
        if (request.filterIndex) *request.filterIndex = 1;
        return fx.Dir() + "大表";
      });
      // The list forms show their list dataset.
      QWidget form;
      DictionaryList list(&form, &bigGrid, nullptr);
      DM->qryOpenDs->Close();
      DM->qryOpenDs->SetSQL(big.SQL());
      DM->qryOpenDs->Open();
      list.Export();
      QCOMPARE(fx.Boxes().Texts(), QStringList());
    } else {
      ExportProgress progress(nullptr, path);
      ExportOptions options;
      options.rowsPerPage = 100;
      options.progress = &progress;
      QString error;
      QVERIFY(!ExportGridToFile(&bigGrid, format, path, &error, options));
      QCOMPARE(error, ExportProgress::CancelledText());
      QVERIFY(progress.Cancelled());
    }
    QCOMPARE(last, 1000);
    QCOMPARE(steps, 3000);
    QVERIFY2(label.contains(QDir::toNativeSeparators(path)), qPrintable(label));
    QCOMPARE(QDir(fx.Dir()).entryList(QDir::Files | QDir::Hidden), before);
    if (existing) QCOMPARE(ReadAll(path), QByteArray("before"));
  }

  // A long export shows its dialog once it has taken a second, not before; from then on the
  // application's events are handled (a queued call runs, the windows paint) while it runs.
  // Quick steps and slow ones alike: a slow step (a page drawn) is followed by a look at the
  // clock, not left for fifteen more.
  void progressShowsAndPaints_data() {
    QTest::addColumn<int>("msPerStep");
    QTest::addColumn<int>("shownAt");
    QTest::addColumn<int>("lastValue");
    // Every row looked at; an update every 60 ms: the first past a second at row 51 (1020 ms).
    QTest::newRow("rows of 20 ms") << 20 << 52 << 198;
    // Every page looked at and shown: the first past a second at page 3 (1200 ms).
    QTest::newRow("pages of 400 ms") << 400 << 4 << 199;
  }
  void progressShowsAndPaints() {
    QFETCH(int, msPerStep);
    QFETCH(int, shownAt);
    QFETCH(int, lastValue);
    TestClock::Set(QDateTime(QDate(2026, 12, 15), QTime(8, 0)));
    bool queuedRan = false;
    QObject context;  // the call is dropped with it, should the export never let it run
    QTimer::singleShot(0, &context, [&] { queuedRan = true; });
    int shown = 0, ranAt = 0, value = 0;
    SetExportProgressHook([&](QProgressDialog* dialog, int done) {
      TestClock::Advance(msPerStep);
      if (!shown && dialog->isVisible()) shown = done;
      if (!ranAt && queuedRan) ranAt = done;
      value = dialog->value();
    });
    const QString path = fx.Dir() + "长.csv";
    {
      ExportProgress progress(nullptr, path);
      ExportOptions options;
      options.progress = &progress;
      QString error;
      QVERIFY2(ExportTableToFile(HugeTable(200), ExportFormat::Csv, path, &error, options), qPrintable(error));
    }
    // Shown at the first update past a second, seen from the next step on (as is the value
    // the last update set).
    QCOMPARE(shown, shownAt);
    QCOMPARE(ranAt, shownAt);
    QCOMPARE(value, lastValue);
    QCOMPARE(QString::fromUtf8(ReadAll(path).mid(3)).count("\r\n"), 201);
  }

  // A workbook too large to hold (written row by row through a temporary file of the
  // library's) cancelled: nothing written, and the temporary file closed, not held open.
  void cancelledWorkbookRowByRow() {
    const auto openFiles = [] { return QDir("/proc/self/fd").entryList(QDir::Files | QDir::System).size(); };
    const int before = openFiles();
    SetExportProgressHook([](QProgressDialog* dialog, int done) {
      if (done == 1000) dialog->cancel();
    });
    ExportProgress progress(nullptr, fx.Dir() + "大.xlsx");
    ExportOptions options;
    options.progress = &progress;
    QString error;
    QVERIFY(!ExportTableToFile(HugeTable(1040000), ExportFormat::Xlsx, fx.Dir() + "大.xlsx", &error, options));
    QCOMPARE(error, ExportProgress::CancelledText());
    QCOMPARE(QDir(fx.Dir()).entryList({"大*"}, QDir::Files | QDir::Hidden), QStringList());
    QCOMPARE(openFiles(), before);
  }

  // The preview's export of a long report cancelled: PDF, page pictures and tables alike leave
  // no file and no message.
  void cancelledPageExport_data() {
    QTest::addColumn<PageExportFormat>("format");
    QTest::newRow("pdf") << PageExportFormat::Pdf;
    QTest::newRow("png pages") << PageExportFormat::Png;
    QTest::newRow("xlsx") << PageExportFormat::Xlsx;
    QTest::newRow("html pages") << PageExportFormat::Html;
  }
  void cancelledPageExport() {
    QFETCH(PageExportFormat, format);
    Query big(DM->mainConnect);
    big.SetSQL("select id as 序号, name as 名称 from tbig order by id");
    big.Open();
    Report r;
    r.Template() = MakeGridTemplate("大表", QString(), GridColumnsOf(big));
    r.SetDataSet(&big);
    r.PrepareReport();
    QVERIFY(r.Pages().size() > 10);
    const QStringList before = QDir(fx.Dir()).entryList(QDir::Files | QDir::Hidden);
    int last = 0;
    SetExportProgressHook([&](QProgressDialog* dialog, int done) {
      last = done;
      if (done == 3) dialog->cancel();
    });
    bool exported = true;
    SetModalTestMode(true);
    SetModalHook("ReportPreview", [&](QDialog* d) {
      exported = static_cast<ReportPreview*>(d)->ExportTo(fx.Dir() + "大表." + PageExportExtension(format), format);
    });
    r.ShowReport();
    QVERIFY(!exported);
    QCOMPARE(last, 3);
    QCOMPARE(fx.Boxes().Texts(), QStringList());
    QCOMPARE(QDir(fx.Dir()).entryList(QDir::Files | QDir::Hidden), before);
  }

  // A dialog that gives a name but no type it knows: said, nothing written.
  void noFormat() {
    SetFileDialogHandler([&](const FileDialogRequest& request) {
      if (request.filterIndex) *request.filterIndex = 0;
      return fx.Dir() + "无类型";
    });
    QWidget form;
    DictionaryList list(&form, grid, nullptr);
    list.Export();
    QCOMPARE(fx.Boxes().Texts(), QStringList{NoExportFormatText()});
    QCOMPARE(QDir(fx.Dir()).entryList({"无类型*"}), QStringList());
  }

  // The preview's export: one dialog with every format; a name's extension, else the chosen
  // filter, decides; the Excel file is opened afterwards when the report asks for it.
  void previewExport() {
    const QString rmp = fx.Dir() + "pages.rmp";
    {
      QFile f(rmp);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(PreparedPagesToXml(TwoPages()));
    }
    Report r;
    QVERIFY(r.LoadPreparedReport(rmp));
    r.SetFileName(fx.Dir() + "磅单.rmf");
    r.SetOpenExcelAfterExport(true);
    QStringList opened;
    SetDocumentOpenerForTests([&](const QString& p) {
      opened << p;
      return true;
    });
    QString answer;
    int filter = 0;
    QStringList filters;
    SetFileDialogHandler([&](const FileDialogRequest& request) {
      filters << request.filter;
      if (request.filterIndex) *request.filterIndex = filter;
      return answer;
    });
    SetModalTestMode(true);
    SetModalHook("ReportPreview", [&](QDialog* d) {
      auto* preview = static_cast<ReportPreview*>(d);
      answer = fx.Dir() + "导出";
      filter = 2;
      preview->Export();
      QCOMPARE(opened, QStringList{fx.Dir() + "导出.xlsx"});
      QString error;
      QCOMPARE(ParseXlsx(fx.Dir() + "导出.xlsx", &error).size(), 7);
      answer = fx.Dir() + "页.PNG";
      filter = 3;
      preview->Export();
      QVERIFY(QFile::exists(fx.Dir() + "页_2.PNG"));
      QVERIFY(!QFile::exists(fx.Dir() + "页.PNG.csv"));
      answer = fx.Dir() + "磅单";
      filter = 1;
      preview->Export();
      QVERIFY(ReadAll(fx.Dir() + "磅单.pdf").startsWith("%PDF"));
      QCOMPARE(opened.size(), 1);  // only the workbook
      answer = fx.Dir() + "无此目录/a.csv";
      preview->Export();
      QVERIFY2(fx.Boxes().Texts().last().contains("无此目录"), qPrintable(fx.Boxes().Texts().join('|')));
      answer.clear();  // cancelled
      QVERIFY(fx.Boxes().Texts().size() == 1);
      preview->Export();
      QCOMPARE(fx.Boxes().Texts().size(), 1);
    });
    r.ShowReport();
    QCOMPARE(ModalFormsShown(), QStringList{"ReportPreview"});
    QCOMPARE(filters.size(), 5);
    QCOMPARE(filters.first(), PageExportFilter());
    for (const char* pattern : {"*.pdf", "*.xlsx", "*.csv", "*.txt", "*.htm", "*.rtf", "*.bmp", "*.png", "*.jpg"})
      QVERIFY2(filters.first().contains(QString("|") + pattern), pattern);
    // Without the report asking, the workbook is written and not opened.
    r.SetOpenExcelAfterExport(false);
    SetModalHook("ReportPreview", [&](QDialog* d) {
      answer = fx.Dir() + "再次.xlsx";
      static_cast<ReportPreview*>(d)->Export();
    });
    r.ShowReport();
    QVERIFY(QFile::exists(fx.Dir() + "再次.xlsx"));
    QCOMPARE(opened.size(), 1);
  }
};

QTEST_MAIN(TestExport)
#include "tst_export.moc"
