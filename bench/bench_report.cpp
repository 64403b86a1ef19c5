// A grid report of 12 columns written to a PDF through the report layer (printing or
// exporting without a preview: each page laid out, drawn and dropped), against the same
// texts and cell frames drawn with QPainter straight on a QPdfWriter. Both run once on a
// small part first, so fonts and caches are warm for the timed runs. Prints both times and
// their ratio; then, each in a process of its own, the peak memory the report layer adds
// while it exports and prints 10,000, 50,000 and 100,000 records, which must stay flat in
// the number of pages. Exits 0 when the ratio is at most 2.
//   bench_report [records, default 100000]
//   bench_report --memory export|print N     (one measurement; the main run starts these)
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/report/Report.h"
#include "platform/report/ReportRender.h"

namespace {

constexpr int kColumns = 12;

qint64 StatusKb(const char* key) {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  const QByteArray prefix = QByteArray(key) + ':';
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith(prefix)) return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong();
  return -1;
}

// Starts the peak (VmHWM) again from the present resident size.
void ResetPeak() {
  QFile f(QStringLiteral("/proc/self/clear_refs"));
  if (f.open(QIODevice::WriteOnly)) f.write("5");
}

// A table of weighings with 12 columns, in the SQLite file.
void MakeRecords(Connection& c, const QString& file, int records) {
  Connection::CreateSqliteFile(file);
  c.SetConnectionString(QStringLiteral("Provider=QSQLITE;Data Source=") + file);
  c.Open();
  c.Execute(QStringLiteral("create table rec (id integer primary key, bdh text, ch text, pm text, gg text, fhdw text,"
                           " shdw text, mz numeric, pz numeric, jz numeric, dj numeric, je numeric, czrq text)"));
  Transaction load(&c);
  for (int i = 0; i < records; ++i) {
    const double mz = 30 + i % 13, pz = 10 + i % 5;
    c.ExecuteBound(QStringLiteral("insert into rec (bdh, ch, pm, gg, fhdw, shdw, mz, pz, jz, dj, je, czrq)"
                                  " values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {QStringLiteral("2026%1").arg(i, 10, 10, QLatin1Char('0')), QStringLiteral("京A%1").arg(i % 10000),
                    QStringLiteral("钢材%1").arg(i % 7), QStringLiteral("Φ%1").arg(8 + i % 20),
                    QStringLiteral("一厂%1").arg(i % 9), QStringLiteral("码头%1").arg(i % 4), mz, pz, mz - pz,
                    12.5 + i % 3, (mz - pz) * (12.5 + i % 3), QStringLiteral("2026-12-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0'))});
  }
  load.Commit();
}

void OpenRecords(Query& q, int limit) {
  q.SetSQL(QStringLiteral("select bdh as 磅单号, ch as 车号, pm as 品名, gg as 规格, fhdw as 供货单位, shdw as 收货单位,"
                          " mz as 毛重, pz as 皮重, jz as 净重, dj as 单价, je as 金额, czrq as 日期 from rec order by id"
                          " limit %1")
               .arg(limit));
  q.Open();
}

std::vector<GridColumn> Columns(Query& q) {
  std::vector<GridColumn> columns = GridColumnsOf(q);
  for (GridColumn& col : columns) col.width = 190.0 / kColumns;
  return columns;
}

Report GridReport(Query& q) {
  Report r;
  r.Template() = MakeGridTemplate(QStringLiteral("称重记录明细"), QString(), Columns(q));
  r.SetDataSet(&q);
  return r;
}

// The plain way: the title, every page's headings, every record's cells and the page foot
// with its page count drawn in the same places as the grid report draws them.
void Direct(Query& q, const QString& path) {
  const std::vector<GridColumn> columns = Columns(q);
  QPdfWriter pdf(path);
  pdf.setResolution(300);
  pdf.setPageSize(QPageSize(QPageSize::A4));
  pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
  const double k = 300 / 25.4;
  QPainter p(&pdf);
  QFont font(DefaultReportFont());
  font.setPointSizeF(9);
  p.setFont(font);
  p.setPen(QPen(Qt::black, 0.2 * k));
  const int first = 40, perPage = 43;  // rows under the title on page 1, on the others
  const int records = q.RecordCount();
  const int pages = records <= first ? 1 : 1 + (records - first + perPage - 1) / perPage;
  int page = 0, onPage = 0;
  double top = 0;
  for (int row = 0; row < records; ++row) {
    if (row == 0 || onPage == (page == 1 ? first : perPage)) {
      if (row > 0) pdf.newPage();
      ++page;
      onPage = 0;
      top = 10;
      if (page == 1) {
        p.drawText(QRectF(10 * k, 10 * k, 190 * k, 9 * k), Qt::AlignCenter, QStringLiteral("称重记录明细"));
        top = 28;
      }
      double x = 10;
      for (const GridColumn& c : columns) {
        const QRectF r(x * k, top * k, c.width * k, 6 * k);
        p.drawRect(r);
        p.drawText(r, Qt::AlignCenter, c.title);
        x += c.width;
      }
      top += 6;
      p.drawText(QRectF(10 * k, 281 * k, 190 * k, 6 * k), Qt::AlignCenter,
                 QStringLiteral("第%1页 共%2页").arg(page).arg(pages));
    }
    double x = 10;
    const double y = top + onPage * 6;
    for (int col = 0; col < int(columns.size()); ++col) {
      const QRectF r(x * k, y * k, columns[col].width * k, 6 * k);
      p.drawRect(r);
      p.drawText(r, Qt::AlignVCenter | Qt::AlignLeft, q.CellText(row, col));
      x += columns[col].width;
    }
    ++onPage;
  }
}

// One memory measurement: what the report layer adds at its peak while it writes the
// records as a PDF file or prints them (to a PDF printer), the records already loaded.
int MeasureMemory(const QString& mode, int records) {
  QTemporaryDir dir;
  Connection c;
  MakeRecords(c, dir.filePath(QStringLiteral("bench.db")), records);
  Query q(&c);
  OpenRecords(q, records);
  Report r = GridReport(q);
  ResetPeak();
  const qint64 before = StatusKb("VmRSS");
  QString error;
  bool ok = false;
  if (mode == QLatin1String("print")) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("printed.pdf")));
    ok = PrintReportOn(r, printer, &error);
  } else {
    ok = ExportReportToPdf(r, dir.filePath(QStringLiteral("report.pdf")), &error);
  }
  if (!ok) {
    QTextStream(stderr) << error << '\n';
    return 2;
  }
  QTextStream(stdout) << (StatusKb("VmHWM") - before) << '\n';
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Nothing is shown: without a display the offscreen platform draws the same.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
      qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() == 4 && args.at(1) == QLatin1String("--memory")) return MeasureMemory(args.at(2), args.at(3).toInt());
  const int records = args.size() > 1 ? args.at(1).toInt() : 100000;

  QTemporaryDir dir;
  Connection c;
  MakeRecords(c, dir.filePath(QStringLiteral("bench.db")), records);
  QTextStream out(stdout);
  QString error;
  auto layer = [&](Query& q, const QString& path) {
    Report r = GridReport(q);
    if (!ExportReportToPdf(r, path, &error)) {
      QTextStream(stderr) << error << '\n';
      std::exit(2);
    }
  };
  {
    Query warm(&c);
    OpenRecords(warm, qMin(records, 2000));
    Direct(warm, dir.filePath(QStringLiteral("warm-direct.pdf")));
    layer(warm, dir.filePath(QStringLiteral("warm-report.pdf")));
  }
  Query q(&c);
  OpenRecords(q, records);

  QElapsedTimer t;
  t.start();
  Direct(q, dir.filePath(QStringLiteral("direct.pdf")));
  const qint64 direct = t.nsecsElapsed();
  t.restart();
  layer(q, dir.filePath(QStringLiteral("report.pdf")));
  const qint64 report = t.nsecsElapsed();
  const double ratio = double(report) / double(direct);
  out << "records: " << records << ", columns: " << kColumns << '\n'
      << "direct QPainter to PDF: " << QString::number(direct / 1e6, 'f', 0) << " ms\n"
      << "report layer to PDF: " << QString::number(report / 1e6, 'f', 0) << " ms\n";
  out.flush();

  // Peak memory the layer adds, by records: flat when pages are not kept.
  for (const QString& mode : {QStringLiteral("export"), QStringLiteral("print")}) {
    out << "peak added by " << mode << " (MiB):";
    for (const int n : {10000, 50000, 100000}) {
      if (n > records) break;
      QProcess child;
      child.start(app.applicationFilePath(), {QStringLiteral("--memory"), mode, QString::number(n)});
      child.waitForFinished(-1);
      const qint64 kb = child.readAllStandardOutput().trimmed().toLongLong();
      out << ' ' << n / 1000 << "k " << QString::number(kb / 1024.0, 'f', 1);
    }
    out << '\n';
    out.flush();
  }
  out << "ratio: " << QString::number(ratio, 'f', 2) << '\n';
  return ratio <= 2 ? 0 : 1;
}
