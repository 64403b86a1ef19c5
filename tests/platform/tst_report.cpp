// The report layer: templates in their own file, data and variables, prepared pages, PDF.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportRender.h"
#include "platform/shell/Clock.h"
#include "platform/shell/ProgramDir.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/ModalHost.h"
#include "shell/UnitDM.h"
#include "tests/support/TestFixture.h"

namespace {

ReportObject Memo(const QString& name, double left, double top, double width, const QString& text) {
  ReportObject o;
  o.name = name;
  o.left = left;
  o.top = top;
  o.width = width;
  o.height = 7;
  o.text = text;
  return o;
}

// A ticket: the organisation as a variable, fields by caption, a field and a variable that
// have no value, the page, a group on the vehicle with its sum and count, a picture field.
ReportTemplate Ticket() {
  ReportTemplate t;
  t.variables = {"dwmc", "无值"};
  ReportBand title{BandType::Title, "Band1", 20, {}, {}};
  title.objects.push_back(Memo("Memo1", 0, 0, 150, "[dwmc]过称单"));
  title.objects.push_back(Memo("Memo2", 0, 8, 150, "标题"));
  ReportObject line;
  line.type = ObjectType::Line;
  line.name = "Line1";
  line.top = 18;
  line.width = 190;
  title.objects.push_back(line);
  t.bands.push_back(title);
  ReportBand group{BandType::GroupHeader, "Band2", 8, "车号", {}};
  group.objects.push_back(Memo("Memo3", 0, 0, 100, "车号：[车号]"));
  t.bands.push_back(group);
  ReportBand master{BandType::MasterData, "Band3", 30, {}, {}};
  ReportObject weight = Memo("Memo4", 0, 0, 100, "毛重：[毛重]|[缺少的字段]|[无值]|");
  weight.frame = true;
  master.objects.push_back(weight);
  ReportObject net = Memo("Memo5", 100, 0, 40, "[净重]");
  net.format = "0.00";
  net.align = TextAlign::Right;
  master.objects.push_back(net);
  ReportObject picture;
  picture.type = ObjectType::Picture;
  picture.name = "Picture1";
  picture.top = 8;
  picture.width = 30;
  picture.height = 20;
  picture.text = "[图片]";
  master.objects.push_back(picture);
  t.bands.push_back(master);
  ReportBand groupFooter{BandType::GroupFooter, "Band4", 8, {}, {}};
  groupFooter.objects.push_back(Memo("Memo6", 0, 0, 150, "小计 [COUNT] 车 [SUM(毛重)]"));
  t.bands.push_back(groupFooter);
  ReportBand summary{BandType::Summary, "Band5", 8, {}, {}};
  summary.objects.push_back(Memo("Memo7", 0, 0, 150, "合计 [COUNT] 车 [SUM([毛重])]"));
  t.bands.push_back(summary);
  ReportBand footer{BandType::PageFooter, "Band6", 8, {}, {}};
  footer.objects.push_back(Memo("Memo8", 0, 0, 150, "第[PAGE#]页 共[TOTALPAGES]页 [DATE]"));
  t.bands.push_back(footer);
  return t;
}

QString PdfText(const QString& pdf) {
  QProcess p;
  p.start("pdftotext", {"-layout", pdf, "-"});
  if (!p.waitForFinished(60000) || p.exitCode() != 0) return QString("pdftotext failed: ") + p.readAllStandardError();
  return QString::fromUtf8(p.readAllStandardOutput());
}

QByteArray Jpeg() {
  QImage image(40, 30, QImage::Format_RGB32);
  image.fill(Qt::red);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPG");
  return bytes;
}

}  // namespace

class TestReport : public QObject {
  Q_OBJECT
  TestFixture fx;
  Query* q = nullptr;

  void OpenRecords(const QString& where = QString()) {
    q->Close();
    q->SetSQL("select ch as 车号, mz as 毛重, jz as 净重, tp as 图片 from rec " + where + " order by id");
    q->Open();
  }

 private slots:
  void init() {
    if (!fx.Init()) return;
    fx.Exec("create table rec (id integer primary key, ch text, mz numeric, jz numeric, tp blob)");
    const QString jpeg = QString::fromLatin1(Jpeg().toHex());
    fx.Exec("insert into rec values (1, '京A1', 35.5, 20.25, X'" + jpeg + "')");
    fx.Exec("insert into rec values (2, '京A1', 30, 15, null)");
    fx.Exec("insert into rec values (3, '沪B2', 10, 5, null)");
    q = new Query(DM->mainConnect);
    QDir(fx.Dir()).mkpath("Report");
  }
  void cleanup() {
    SetPreviewHook(nullptr);
    SetFileDialogHandler(nullptr);
    ResetModalHost();
    delete q;
    q = nullptr;
    fx.Cleanup();
  }

  // Fields under their captions, variables from the callback, empty values, groups with
  // their sums and counts, the page count, a record's picture; the PDF reads back.
  void ticketToPdf() {
    OpenRecords();
    Report r;
    r.Template() = Ticket();
    r.SetDataSet(q);
    QStringList asked;
    r.SetValueCallback([&](const QString& name, QString* value) {
      asked << name;
      if (name != "dwmc") return false;
      *value = "示例单位";
      return true;
    });
    QVERIFY(r.FindObject("Memo2"));
    QVERIFY(!r.FindObject("Memo99"));
    r.FindObject("Memo2")->text = "称重时间从:2026-01-01到:2026-01-31";
    q->SetRecNo(2);
    r.PrepareReport();
    QCOMPARE(q->RecNo(), 2);  // the caller's record stays current

    QCOMPARE(int(r.Pages().size()), 1);
    const PreparedPage& page = r.Pages()[0];
    const QStringList texts = page.Texts();
    QCOMPARE(texts, (QStringList{"示例单位过称单", "称重时间从:2026-01-01到:2026-01-31",
                                 "车号：京A1", "毛重：35.5|||", "20.25", "毛重：30|||", "15.00", "小计 2 车 65.5",
                                 "车号：沪B2", "毛重：10|||", "5.00", "小计 1 车 10", "合计 3 车 75.5",
                                 "第1页 共1页 " + Today().toString("yyyy-MM-dd")}));
    QVERIFY(asked.contains("无值"));
    QCOMPARE(int(page.images.size()), 1);  // only the first record has a picture
    QCOMPARE(int(page.lines.size()), 1);
    QCOMPARE(int(page.frames.size()), 3);

    const QString pdf = fx.Path("ticket.pdf");
    QString error;
    QVERIFY2(ExportPagesToPdf(r.Pages(), pdf, &error), qPrintable(error));
    const QString text = PdfText(pdf);
    QVERIFY2(text.contains("示例单位过称单"), qPrintable(text));
    QVERIFY2(text.contains("合计 3 车 75.5"), qPrintable(text));

    // The preview hook sees the prepared pages; the preview itself pages and zooms.
    int seen = 0;
    SetPreviewHook([&](const Report& shown) { seen = int(shown.Pages().size()); });
    r.ShowReport();
    QCOMPARE(seen, 1);
    SetPreviewHook(nullptr);
    SetModalTestMode(true);
    int pages = -1;
    SetModalHook("ReportPreview", [&](QDialog* d) {
      auto* preview = static_cast<ReportPreview*>(d);
      preview->ShowPage(5);
      preview->SetZoom(2);
      pages = preview->PageCount();
      QCOMPARE(preview->PageIndex(), 0);
    });
    r.ShowReport();
    QCOMPARE(pages, 1);

    // The prepared pages in their own file open again as they were; a foreign one is refused.
    const QString rmp = fx.Path("ticket.rmp");
    QVERIFY2(r.SavePreparedReport(rmp), qPrintable(r.ErrorString()));
    Report opened;
    QVERIFY(!opened.LoadPreparedReport(fx.Path("missing.rmp")));
    QVERIFY(opened.LoadPreparedReport(rmp));
    QCOMPARE(int(opened.Pages().size()), 1);
    const PreparedPage& again = opened.Pages()[0];
    QCOMPARE(again.Texts(), texts);
    QCOMPARE(again.texts[4].align, TextAlign::Right);
    QCOMPARE(again.texts[4].rect, page.texts[4].rect);
    QCOMPARE(int(again.lines.size()), 1);
    QCOMPARE(again.lines[0].to, page.lines[0].to);
    QCOMPARE(int(again.frames.size()), 3);
    QCOMPARE(int(again.images.size()), 1);
    QCOMPARE(again.images[0].image.size(), QSize(40, 30));
    QVERIFY_THROWS_EXCEPTION(ReportError, opened.LoadPreparedReport(fx.Path("ticket.pdf")));
    QCOMPARE(opened.Pages()[0].Texts(), texts);
  }

  // An empty dataset prepares one page: title, summary and footer, no records.
  void emptyDataSet() {
    OpenRecords("where id < 0");
    Report r;
    r.Template() = Ticket();
    r.SetDataSet(q);
    r.SetVariable("dwmc", "单位");
    r.PrepareReport();
    QCOMPARE(int(r.Pages().size()), 1);
    QCOMPARE(r.Pages()[0].Texts(), (QStringList{"单位过称单", "标题", "合计 0 车 0",
                                                "第1页 共1页 " + Today().toString("yyyy-MM-dd")}));
    // No report at all (a cleared one): one blank page.
    r.Clear();
    QVERIFY(r.FileName().isEmpty());
    r.PrepareReport();
    QCOMPARE(int(r.Pages().size()), 1);
    QVERIFY(r.Pages()[0].texts.empty());
  }

  // Page sums in the page footer; a group heading moves to the next page with its record.
  void pageSumsAndGroupsAcrossPages() {
    OpenRecords();
    Report r;
    r.Template() = Ticket();
    auto& bands = r.Template().bands;
    bands.erase(bands.begin());  // no title
    bands[1].height = 100;       // master data
    r.FindObject("Memo8")->text = "本页 [SUM(毛重)] [COUNT]";
    r.SetDataSet(q);
    r.PrepareReport();
    QCOMPARE(int(r.Pages().size()), 2);
    QCOMPARE(r.Pages()[0].Texts().last(), QString("本页 65.5 2"));
    QCOMPARE(r.Pages()[0].Texts().at(r.Pages()[0].texts.size() - 2), QString("小计 2 车 65.5"));
    QCOMPARE(r.Pages()[1].Texts().first(), QString("车号：沪B2"));
    QCOMPARE(r.Pages()[1].Texts().last(), QString("本页 10 1"));
  }

  // A template saved and loaded again is the same template; the save is atomic and a
  // failed save says why; names of templates stay inside Report/.
  void saveAndLoad() {
    Report r;
    r.Template() = Ticket();
    r.Template().page = {297, 210, 5, 6, 7, 8};
    r.Template().bands[2].objects[2].text.clear();
    r.Template().bands[2].objects[2].picture = Jpeg();
    r.Template().FindObject("Memo1")->bold = true;
    r.Template().FindObject("Memo1")->fontFamily = "WenQuanYi Micro Hei";
    r.Template().FindObject("Memo1")->text = "含 <特殊> & \"字符\"\r\n第二行\t\x01";
    // Names too can hold what XML cannot carry (read from a damaged file): the file written
    // must still load.
    r.Template().bands[0].name = QStringLiteral("页眉") + QChar(0x1) + QChar(0xD800);
    const QString path = ReportFilePath("过称单", ".rmf");
    QCOMPARE(path, ProgramPath("Report/过称单.rmf"));
    QVERIFY2(r.SaveToFile(path), qPrintable(r.ErrorString()));
    QCOMPARE(r.FileName(), path);

    Report back;
    QVERIFY(back.LoadFromFile(path));
    QCOMPARE(back.FileName(), path);
    QCOMPARE(back.Template().ToXml(), r.Template().ToXml());
    // Line ends and tabs are kept; a control character no file can hold is dropped.
    QCOMPARE(back.FindObject("Memo1")->text, QString("含 <特殊> & \"字符\"\r\n第二行\t"));
    QCOMPARE(back.Template().bands[0].name, QStringLiteral("页眉"));
    QCOMPARE(back.Template().bands[2].objects[2].picture, Jpeg());
    QCOMPARE(back.VariableNames(), (QStringList{"dwmc", "无值"}));
    back.SetVariableNames({"車號", "司機"});
    QCOMPARE(back.VariableNames(), (QStringList{"車號", "司機"}));

    // A save that cannot be written leaves the earlier file as it was.
    QVERIFY(!r.SaveToFile(fx.Path("no/such/folder/x.rmf")));
    QVERIFY(r.ErrorString().contains("x.rmf"));

    for (const char* bad : {"../x", "a/b", "a\\b", "..", "", "c:x"}) {
      QString error;
      QVERIFY2(ReportFilePath(bad, ".rls", &error).isEmpty(), qPrintable(bad));
      QVERIFY(!error.isEmpty());
    }
  }

  // Missing: false, nothing changes. Present but unreadable (another engine's file, not XML,
  // cut short, a newer version, a folder): a ReportError naming the file, nothing changes.
  void loadFailures_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    QByteArray foreign("\x01\x02\x00\x00TRMReport\x00\x10\xff\xfe", 16);
    QTest::newRow("foreign binary") << foreign << "不是本系统的报表格式";
    QTest::newRow("empty") << QByteArray() << "空";
    QTest::newRow("other xml") << QByteArray("<?xml version=\"1.0\"?><Report/>") << "不是本系统的报表格式";
    QTest::newRow("newer") << QByteArray("<MorvaneReport version=\"99\"/>") << "99";
    QTest::newRow("cut short") << QByteArray("<MorvaneReport version=\"1\"><Band type=\"title\" height=\"1")
                               << "不是本系统的报表格式";
    QTest::newRow("bad band") << QByteArray("<MorvaneReport version=\"1\"><Band type=\"x\"/></MorvaneReport>")
                              << "x";
    QTest::newRow("bad number")
        << QByteArray("<MorvaneReport version=\"1\"><Band type=\"title\" height=\"nan\"/></MorvaneReport>")
        << "height";
    // A page of metres takes seconds and gigabytes to draw; a file of tens of megabytes
    // minutes to open.
    QTest::newRow("page 5 m long")
        << QByteArray("<MorvaneReport version=\"1\"><Page width=\"210\" height=\"5000\"/></MorvaneReport>")
        << "超过 2 米";
    QTest::newRow("page 2001 mm wide")
        << QByteArray("<MorvaneReport version=\"1\"><Page width=\"2001\" height=\"297\"/></MorvaneReport>")
        << "超过 2 米";
    QTest::newRow("above 8 MB") << QByteArray("<MorvaneReport version=\"1\">") + QByteArray(8 << 20, ' ') +
                                       QByteArray("</MorvaneReport>")
                                << "超过 8 MB";
  }
  void loadFailures() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    Report r;
    r.Template() = Ticket();
    r.SetFileName("before.rmf");
    QVERIFY(!r.LoadFromFile(fx.Path("Report/missing.rmf")));
    QCOMPARE(r.FileName(), QString("before.rmf"));

    const QString path = fx.Path("Report/broken.rmf");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    const QByteArray before = r.Template().ToXml();
    try {
      r.LoadFromFile(path);
      QFAIL("no error");
    } catch (const ReportError& e) {
      QVERIFY2(e.Message().contains(path) && e.Message().contains(reason), qPrintable(e.Message()));
    }
    QCOMPARE(r.Template().ToXml(), before);
    QCOMPARE(r.FileName(), QString("before.rmf"));
    QVERIFY_THROWS_EXCEPTION(ReportError, r.LoadFromFile(fx.Path("Report")));
  }

  // Prepared pages: a page above 2 m a side and a file above 8 MB are refused with a message
  // naming the file, the pages shown stay; what could not be opened again is not saved.
  void preparedReportCaps() {
    Report r;
    r.PrepareReport();
    const QString rmp = fx.Path("kept.rmp");
    QVERIFY2(r.SavePreparedReport(rmp), qPrintable(r.ErrorString()));
    Report opened;
    QVERIFY(opened.LoadPreparedReport(rmp));
    const QStringList shown = opened.Pages()[0].Texts();
    const QByteArray head = "<MorvanePreparedReport version=\"1\">";
    const QList<QPair<QByteArray, QString>> files{
        {head + "<Page width=\"210\" height=\"5000\"/></MorvanePreparedReport>", "超过 2 米"},
        {head + "<Page width=\"0\" height=\"297\"/></MorvanePreparedReport>", "纸张尺寸无效"},
        {head + QByteArray(8 << 20, ' ') + "<Page width=\"210\" height=\"297\"/></MorvanePreparedReport>", "超过 8 MB"}};
    for (const auto& [bytes, reason] : files) {
      const QString path = fx.Path("big.rmp");
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      f.write(bytes);
      f.close();
      try {
        opened.LoadPreparedReport(path);
        QFAIL("no error");
      } catch (const ReportError& e) {
        QVERIFY2(e.Message().contains(path) && e.Message().contains(reason), qPrintable(e.Message()));
      }
      QCOMPARE(opened.Pages()[0].Texts(), shown);
    }
    // A template that would be above 8 MB is not written; the file before stays.
    Report huge;
    ReportObject memo;
    memo.name = "Memo1";
    memo.text = QString(9 << 20, QLatin1Char('x'));
    ReportBand band;
    band.objects.push_back(memo);
    huge.Template().bands.push_back(band);
    const QString rmf = fx.Path("Report/huge.rmf");
    QVERIFY(!huge.SaveToFile(rmf));
    QVERIFY2(huge.ErrorString().contains("超过 8 MB"), qPrintable(huge.ErrorString()));
    QVERIFY(!QFile::exists(rmf));
  }

  // A grid report over many records: headings on every page, page N of M, the column total
  // on the last page, each record once; the PDF holds every page.
  void gridAcrossPages() {
    for (int i = 4; i <= 120; ++i)
      fx.Exec(QString("insert into rec values (%1, '粤C%1', %2, 1, null)").arg(i).arg(i * 0.5));
    OpenRecords();
    std::vector<GridColumn> columns = GridColumnsOf(*q);
    QCOMPARE(int(columns.size()), 3);  // the picture is no column
    QCOMPARE(columns[1].align, TextAlign::Right);
    columns[1].total = true;
    columns[1].format = "0.00";
    columns[1].title = "毛重(吨)";
    columns.erase(columns.begin() + 2);  // a hidden column
    Report r;
    r.Template() = MakeGridTemplate("称重记录明细", "说明文字", columns);
    r.FindObject("Memo2")->text = "称重时间从:A到:B";
    r.SetDataSet(q);
    r.PrepareReport();
    const int n = int(r.Pages().size());
    QVERIFY2(n >= 3, qPrintable(QString::number(n)));
    double expected = 35.5 + 30 + 10;
    for (int i = 4; i <= 120; ++i) expected += i * 0.5;
    int records = 0;
    for (int p = 0; p < n; ++p) {
      const QStringList texts = r.Pages()[p].Texts();
      QCOMPARE(texts.count("毛重(吨)"), 1);
      QVERIFY(texts.contains(QString("第%1页 共%2页").arg(p + 1).arg(n)));
      QCOMPARE(texts.contains("称重记录明细"), p == 0);
      QCOMPARE(texts.contains("称重时间从:A到:B"), p == 0);
      for (const QString& t : texts) records += t.startsWith("粤C") || t.startsWith("京A") || t.startsWith("沪B");
      QVERIFY(!texts.contains("净重"));
    }
    QCOMPARE(records, 120);
    const QStringList last = r.Pages().back().Texts();
    QVERIFY(last.contains("合计"));
    QVERIFY2(last.contains(QString::number(expected, 'f', 2)), qPrintable(last.join('|')));
    QVERIFY(r.Pages()[0].Texts().contains("35.50"));
    // Nothing of the page overflows its foot.
    for (const PreparedPage& p : r.Pages())
      for (const PageText& t : p.texts) QVERIFY(t.rect.bottom() <= p.height - 10 + 1e-6);

    // Saved as a grid layout and loaded again, it prepares the same pages.
    QVERIFY(r.SaveToFile(fx.Path("Report/grid.rls")));
    Report back;
    QVERIFY(back.LoadFromFile(fx.Path("Report/grid.rls")));
    back.SetDataSet(q);
    back.PrepareReport();
    QCOMPARE(int(back.Pages().size()), n);
    QCOMPARE(back.Pages().back().Texts(), last);

    const QString pdf = fx.Path("grid.pdf");
    QVERIFY(ExportPagesToPdf(r.Pages(), pdf));
    const QString text = PdfText(pdf);
    QCOMPARE(text.count(QChar('\f')), n);
    QVERIFY2(text.contains(QString("第%1页 共%1页").arg(n)), qPrintable(text.right(400)));
    QVERIFY(text.contains("粤C120"));

    // Printed or exported without a preview, the pages are laid out one at a time and never
    // kept: the same pages, page count and totals; a sink that refuses stops the run.
    Report streamed;
    streamed.Template() = r.Template();
    streamed.SetDataSet(q);
    std::vector<QStringList> handed;
    QVERIFY(streamed.PreparePagesInto([&](const PreparedPage& page) {
      handed.push_back(page.Texts());
      return true;
    }));
    QCOMPARE(int(handed.size()), n);
    for (int p = 0; p < n; ++p) QCOMPARE(handed[p], r.Pages()[p].Texts());
    QVERIFY(!streamed.Prepared() && streamed.Pages().empty());
    int calls = 0;
    QVERIFY(!streamed.PreparePagesInto([&](const PreparedPage&) { return ++calls < 2; }));
    QCOMPARE(calls, 2);
    const QString streamedPdf = fx.Path("streamed.pdf");
    QVERIFY(ExportReportToPdf(streamed, streamedPdf));
    QCOMPARE(PdfText(streamedPdf), text);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(fx.Path("printed.pdf"));
    QVERIFY(PrintReportOn(streamed, printer));
    QCOMPARE(PdfText(fx.Path("printed.pdf")), text);

    // The preview finds a text on a later page.
    SetModalTestMode(true);
    SetModalHook("ReportPreview", [&](QDialog* d) {
      auto* preview = static_cast<ReportPreview*>(d);
      QVERIFY(preview->Find("粤C120"));
      QCOMPARE(preview->PageIndex(), n - 1);
      QVERIFY(preview->Find("毛重(吨)"));  // on every page: the next one, round to the first
      QCOMPARE(preview->PageIndex(), 0);
      QVERIFY(!preview->Find("不存在的文字"));
      QCOMPARE(preview->PageIndex(), 0);
      // Page setup: landscape A4 prepares the report again on more, wider pages.
      SetModalHook("ReportPageSetup", [](QDialog* setup) {
        static_cast<ReportPageSetup*>(setup)->SetSettings({297, 210, 10, 10, 10, 10});
        setup->accept();
      });
      preview->PageSetup();
      QVERIFY(preview->PageCount() > n);
      QCOMPARE(r.Pages()[0].width, 297.0);
      QVERIFY(r.Pages().back().Texts().contains(QString::number(expected, 'f', 2)));
      QVERIFY(!preview->ApplyPageSetup({210, 297, 100, 10, 110, 10}));  // no room left
      QVERIFY(fx.Boxes().Texts().last().contains("页边距太大"));
    });
    r.ShowReport();
    QCOMPARE(ModalFormsShown(), (QStringList{"ReportPreview", "ReportPageSetup"}));
  }

  // The fits kept for an output's pages are the fonts FitTextFont's steps give, on a PDF and
  // on a preview image, measured the first time and taken from the store after; the same text
  // in another cell or font is fitted again.
  void fitsKeptForAnOutput_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("widthMm");
    QTest::addColumn<bool>("wrap");
    QTest::newRow("fits") << "京A1234" << 15.0 << false;
    QTest::newRow("one step down") << "2026-12-01" << 15.0 << false;
    QTest::newRow("many steps down") << "20260000012345" << 14.8 << false;
    QTest::newRow("a total far too wide") << "123456789012345678901234567890.00" << 12.0 << false;
    QTest::newRow("nowhere") << QString(200, QChar('8')) << 3.0 << false;
    QTest::newRow("no room") << "1" << 0.5 << false;
    QTest::newRow("wrapped") << "供货单位名称很长的一家公司第二行" << 20.0 << true;
    QTest::newRow("two lines") << "毛重\n35.46" << 10.0 << false;
  }
  void fitsKeptForAnOutput() {
    QFETCH(QString, text);
    QFETCH(double, widthMm);
    QFETCH(bool, wrap);
    QPdfWriter pdf(fx.Path("fits.pdf"));
    pdf.setResolution(300);
    QImage image(10, 10, QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(96 / 0.0254));
    image.setDotsPerMeterY(qRound(96 / 0.0254));
    TextFitCache cache;  // one for both devices: a change of resolution starts afresh
    for (const QPaintDevice* device : {static_cast<const QPaintDevice*>(&pdf), static_cast<const QPaintDevice*>(&image)}) {
      const double k = device->logicalDpiX() / 25.4;
      for (const bool bold : {false, true}) {
        QFont font(DefaultReportFont());
        font.setPointSizeF(9);
        font.setBold(bold);
        const int flags = Qt::AlignVCenter | Qt::AlignRight | (wrap ? Qt::TextWordWrap : 0);
        for (const double width : {widthMm, widthMm * 2}) {
          const QRectF r(0, 0, width * k, 6 * k);
          bool expectedFits = false;
          const QFont expected = FitTextFont(font, text, r, flags, device, &expectedFits);
          for (int time = 0; time < 2; ++time) {
            bool fits = !expectedFits;
            const QFont got = cache.Fit(font, text, r, flags, device, &fits);
            QCOMPARE(got.pointSizeF(), expected.pointSizeF());
            QCOMPARE(got.bold(), bold);
            QCOMPARE(got.family(), font.family());
            QCOMPARE(fits, expectedFits);
          }
        }
      }
    }
  }

  // Without a printer, print says so and offers the PDF, which is written where chosen.
  void printWithoutPrinter() {
    if (PrinterInstalled()) QSKIP("this machine has a printer");
    OpenRecords();
    Report r;
    r.Template() = Ticket();
    r.SetDataSet(q);
    QCOMPARE(PrintReport(r), PrintOutcome::NoPrinter);
    fx.Boxes().Answer(IDCANCEL);
    QCOMPARE(PrintOrOfferPdf(r), PrintChoice::Cancelled);
    QVERIFY(fx.Boxes().Texts().last().contains("没有安装打印机"));
    const QString pdf = fx.Path("offered.pdf");
    SetFileDialogHandler([&](const FileDialogRequest&) { return pdf; });
    fx.Boxes().Answer(IDOK);
    QCOMPARE(PrintOrOfferPdf(r), PrintChoice::SavedPdf);
    QVERIFY(PdfText(pdf).contains("合计 3 车 75.5"));
  }
};

QTEST_MAIN(TestReport)
#include "tst_report.moc"
