// The shipped templates of resources/Report: each ticket prints a saved record (vehicle,
// weights, organisation name) one ticket to a page, on the paper it was made for, with every
// text inside its cell; the record list totals the weights; the files are what
// morvane-tickets writes.
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include "app/DefaultTickets.h"
#include "platform/report/Report.h"
#include "platform/report/ReportRender.h"
#include "shell/StationSettings.h"
#include "shell/UnitDM.h"
#include "shell/mdPublic.h"
#include "station/TicketFormats.h"
#include "tests/support/TestFixture.h"

using namespace mdPublic;

namespace {

const QString kOrg = QStringLiteral("东港码头");

QString Shipped(const QString& fileName) { return QFINDTESTDATA("../../resources/Report/" + fileName); }

struct PdfText {
  QString text;
  int pages = 0;
};

// The pages as PDF, read back by pdftotext; pages counted by its form feeds.
PdfText ToPdf(const Report& report, const QString& path) {
  QString error;
  if (!ExportPagesToPdf(report.Pages(), path, &error)) return {QStringLiteral("export failed: ") + error, 0};
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
  if (!p.waitForFinished(60000) || p.exitCode() != 0)
    return {QStringLiteral("pdftotext failed: ") + p.readAllStandardError(), 0};
  const QString text = QString::fromUtf8(p.readAllStandardOutput());
  return {text, int(text.count(QLatin1Char('\f')))};
}

}  // namespace

class TstTickets : public QObject {
  Q_OBJECT
  TestFixture fx;
  ListQuery listQuery;  // the list the test opens

  // A completed weighing with the long names a real site has.
  void AddRecord(const QString& ticket, const QString& vehicle, const QString& gross, const QString& tare,
                 const QString& net, const QString& settlement) {
    fx.Exec(QStringLiteral(
                "insert into DICT_CZJL (czrq, czsj1, czsj2, bdh, ch, ywlb, pm, gg, ghdw, yhdw, thdw, zldw, mz, pz, jz, "
                "bzwzl, nkl, jszl, js, dj, je, sby1, sby2, bz, jsy, by7, by10, sfwc) values ('2026-12-13', "
                "'2026-12-13 08:15:30', '2026-12-13 09:02:47', '%1', '%2', '采购入库', '热轧带肋钢筋', 'HRB400E Φ25', "
                "'江苏东港钢铁集团有限公司', '沪东物流运输有限公司', '上海浦江建设工程有限公司', '吨', %3, %4, %5, 0, 0.16, %6, "
                "12, 4300.5, 99595.38, '王晓明', '李建华', '雨天湿料，扣水已计', '张建国', '贰拾叁吨', '%1', '是')")
                .arg(ticket, vehicle, gross, tare, net, settlement));
  }
  // The caption select of the station's ticket print.
  void OpenRecords(const QString& where) {
    listQuery.table = QStringLiteral("DICT_CZJL");
    listQuery.keyField = QStringLiteral("lsh");
    listQuery.orderDir = QStringLiteral("  DESC");
    listQuery.where = where;
    LoadVisibleFields(listQuery.table, &listQuery);
    BuildCaptionSelectWhere(&listQuery, DM->adqreport);
  }
  // As the station prepares a ticket: the record's numbers printed with the settings' decimals.
  void Prepare(Report& report, const QString& fileName) {
    QVERIFY2(report.LoadFromFile(Shipped(fileName)), qPrintable(fileName));
    report.SetDataSet(DM->adqreport);
    report.SetFieldFormats(StationTicketFormats());
    report.SetValueCallback([](const QString& name, QString* value) {
      if (name != QLatin1String("dwmc")) return false;
      *value = kOrg;
      return true;
    });
    report.PrepareReport();
  }

 private slots:
  void initTestCase() {
    fx.ReadOnlyFunctions({"ticketsPrintTheRecord", "recordListTotals"});
    fx.FunctionsWithoutDatabase({"shippedFilesAreWhatTheToolWrites"});
  }
  void init() {
    listQuery = ListQuery();
    if (!fx.Init()) return;
    fx.SetUp([this] {
      AddRecord("20261213000001", "沪A12345", "35.46", "12.3", "23.16", "23");
      AddRecord("20261213000002", "苏E88K21", "40.12", "15.08", "25.04", "24.88");
      AddRecord("20261213000003", "浙B6Z093", "28.5", "11.25", "17.25", "17.09");
    });
  }
  void cleanup() {
    ResetGlobals();
    fx.Cleanup();
  }

  void ticketsPrintTheRecord_data() {
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QSizeF>("paper");
    QTest::addColumn<int>("copies");
    QTest::newRow("过称单") << "过称单.rmf" << QSizeF(210, 148) << 1;
    QTest::newRow("横条式") << "过称单(横条式).rmf" << QSizeF(241, 93) << 1;
    QTest::newRow("横式两栏多行") << "过称单(横式两栏多行).rmf" << QSizeF(210, 148) << 1;
    QTest::newRow("竖式三联") << "过称单(竖式三联).rmf" << QSizeF(241, 280) << 3;
  }
  void ticketsPrintTheRecord() {
    QFETCH(QString, fileName);
    QFETCH(QSizeF, paper);
    QFETCH(int, copies);
    // One record: one page on the ticket's paper, no wider than A4 in one direction.
    OpenRecords(QStringLiteral(" where  bdh='20261213000001'"));
    QCOMPARE(DM->adqreport->RecordCount(), 1);
    Report report;
    Prepare(report, fileName);
    QCOMPARE(report.Pages().size(), size_t(1));
    const PreparedPage& page = report.Pages()[0];
    QCOMPARE(QSizeF(page.width, page.height), paper);
    const QStringList overflowing = OverflowingTexts(page);
    QVERIFY2(overflowing.isEmpty(), qPrintable(overflowing.join(QStringLiteral("; "))));
    const PdfText pdf = ToPdf(report, fx.Path(QStringLiteral("ticket.pdf")));
    QCOMPARE(pdf.pages, 1);
    QVERIFY2(pdf.text.contains(QStringLiteral("第一联")) == (copies == 3), qPrintable(pdf.text));
    for (const QString& expected :
         {kOrg + QStringLiteral("过磅单"), QStringLiteral("20261213000001"), QStringLiteral("沪A12345"),
          QStringLiteral("35.46"), QStringLiteral("12.3"), QStringLiteral("23.16"), QStringLiteral("热轧带肋钢筋"),
          QStringLiteral("江苏东港钢铁集团"), QStringLiteral("李建华"), QStringLiteral("99595.38"),
          QStringLiteral("贰拾叁吨")})
      QVERIFY2(pdf.text.count(expected) == copies, qPrintable(expected + QStringLiteral(" in\n") + pdf.text));
    if (copies == 3)
      for (const QString& label : {QStringLiteral("第二联"), QStringLiteral("第三联")})
        QVERIFY2(pdf.text.contains(label), qPrintable(label));

    // On an A4 sheet (the page setup's paper with 5 mm margins) the ticket is still one page,
    // inside the sheet.
    report.Template().page = PageSettings{210, 297, 5, 5, 5, 5};
    report.PrepareReport();
    QCOMPARE(report.Pages().size(), size_t(1));
    for (const PageText& t : report.Pages()[0].texts)
      QVERIFY2(t.rect.right() <= 205.01 && t.rect.bottom() <= 292.01, qPrintable(t.text));
    QVERIFY(OverflowingTexts(report.Pages()[0]).isEmpty());

    // Two records: a ticket each, on a page each.
    OpenRecords(QStringLiteral(" where  bdh in ('20261213000001', '20261213000002')"));
    Report two;
    Prepare(two, fileName);
    const PdfText both = ToPdf(two, fx.Path(QStringLiteral("two.pdf")));
    QCOMPARE(both.pages, 2);
    const QStringList pageTexts = both.text.split(QLatin1Char('\f'));
    QVERIFY(pageTexts[0].contains(QStringLiteral("苏E88K21")) && !pageTexts[0].contains(QStringLiteral("沪A12345")));
    QVERIFY(pageTexts[1].contains(QStringLiteral("沪A12345")));
  }

  // Printed equals indicated: each ticket shows the weights with the screen's decimals and
  // the price and amount with theirs, whatever form the engine keeps the numbers in; read
  // back from the PDF.
  void printedAsIndicated_data() {
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("weightDecimals");
    QTest::addColumn<QStringList>("expected");
    const QStringList two{"35.50", "12.30", "23.20", "12.50", "290.00"};
    const QStringList three{"35.500", "12.300", "23.200", "12.50", "290.00"};
    for (const char* file : {"过称单.rmf", "过称单(横条式).rmf", "过称单(横式两栏多行).rmf", "过称单(竖式三联).rmf"}) {
      QTest::addRow("%s, 2 decimals", file) << QString::fromUtf8(file) << "2" << two;
      QTest::addRow("%s, 3 decimals", file) << QString::fromUtf8(file) << "3" << three;
      // An empty setting prints what a take shows with it: the default 2 decimals.
      QTest::addRow("%s, empty setting", file) << QString::fromUtf8(file) << "" << two;
    }
  }
  void printedAsIndicated() {
    QFETCH(QString, fileName);
    QFETCH(QString, weightDecimals);
    QFETCH(QStringList, expected);
    StationSettings settings = StationSettings::Current();
    settings.weightDecimals = {weightDecimals, weightDecimals.toInt()};
    settings.priceDecimals = settings.amountPrecision = {QStringLiteral("2"), 2};
    StationSettings::Install(settings);
    // Stored as the save stores them: fixed texts the engines keep as 35.5, 12.3, ….
    fx.Exec(QStringLiteral(
        "insert into DICT_CZJL (czrq, bdh, ch, mz, pz, jz, jszl, dj, je, by7, sfwc) values ('2026-12-13', "
        "'20261213000009', '沪A00001', 35.50, 12.30, 23.20, 23.20, 12.50, 290.00, '贰拾叁点贰吨', '是')"));
    OpenRecords(QStringLiteral(" where  bdh='20261213000009'"));
    Report report;
    Prepare(report, fileName);
    const PdfText pdf = ToPdf(report, fx.Path(QStringLiteral("indicated.pdf")));
    const int copies = fileName.contains(QStringLiteral("三联")) ? 3 : 1;
    for (const QString& number : expected) {
      const QRegularExpression alone(QStringLiteral("(^|\\s)") + QRegularExpression::escape(number) + QStringLiteral("(\\s|$)"));
      QVERIFY2(int(pdf.text.count(alone)) >= copies, qPrintable(number + QStringLiteral(" in\n") + pdf.text));
    }
    QVERIFY2(int(pdf.text.count(QStringLiteral("贰拾叁点贰吨"))) == copies, qPrintable(pdf.text));
  }

  // The record browsers' list: the captions as headings, a row per record, the weights
  // totalled.
  void recordListTotals() {
    OpenRecords(QString());
    QCOMPARE(DM->adqreport->RecordCount(), 3);
    Report report;
    Prepare(report, QStringLiteral("车号--毛皮净称重记录明细报表.rls"));
    QCOMPARE(report.Template().kind, TemplateKind::Grid);
    QCOMPARE(report.Pages().size(), size_t(1));
    QCOMPARE(QSizeF(report.Pages()[0].width, report.Pages()[0].height), QSizeF(297, 210));
    const QStringList overflowing = OverflowingTexts(report.Pages()[0]);
    QVERIFY2(overflowing.isEmpty(), qPrintable(overflowing.join(QStringLiteral("; "))));
    const PdfText pdf = ToPdf(report, fx.Path(QStringLiteral("list.pdf")));
    QCOMPARE(pdf.pages, 1);
    for (const QString& expected : {QStringLiteral("车号--毛皮净称重记录明细报表"), QStringLiteral("磅单号"),
                                    QStringLiteral("毛重"), QStringLiteral("结算重量"), QStringLiteral("沪A12345"),
                                    QStringLiteral("苏E88K21"), QStringLiteral("浙B6Z093")})
      QVERIFY2(pdf.text.contains(expected), qPrintable(expected));
    // 合计: gross, tare, net, settlement and amount in that order on one line.
    const QRegularExpression totals(QStringLiteral("合计\\s+104\\.08\\s+38\\.63\\s+65\\.45\\s+64\\.97\\s+298786\\.14"));
    QVERIFY2(totals.match(pdf.text).hasMatch(), qPrintable(pdf.text));
  }

  // The shipped files are the tool's output: a layout changed in DefaultTickets.cpp is
  // written again with morvane-tickets before it ships.
  void shippedFilesAreWhatTheToolWrites() {
    for (const DefaultReport& d : DefaultReports()) {
      QFile f(Shipped(d.fileName));
      QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(d.fileName));
      QVERIFY2(f.readAll() == d.layout.ToXml(),
               qPrintable(d.fileName + QStringLiteral(": run build/app/morvane-tickets resources/Report")));
    }
  }
};

QTEST_MAIN(TstTickets)
#include "tst_tickets.moc"
