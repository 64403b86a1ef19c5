// A grid report of 12 columns written to a PDF through the report layer (printing or
// exporting without a preview: each page laid out, drawn and dropped), against the same
// texts and cell frames drawn with QPainter straight on a QPdfWriter. Both run once on a
// small part first, so fonts and caches are warm; then the two alternate round by round
// (each first in every other round) and the best of each counts. After every round both
// files must hold the same work: the same number of pages, and (read back with pdftotext)
// every record's 磅单号 once, the same count and the same sum of their numbers. Then, each in
// a process of its own, the peak memory the report layer adds while it exports and prints
// 10,000, 50,000 and 100,000 records, which must stay flat in the number of pages: the
// largest run may add at most 32 bytes a record more than the smallest (keeping every page
// took about 2.8 KB a record). Exits 0 when the ratio is at most 1.3, the files agree in every
// round and the memory is flat.
//   bench_report [records, default 100000] [--rounds N, default 3]
//   bench_report --memory export|print N     (one measurement; the main run starts these)
// MORVANE_BENCH_SMALL=1: 2,000 records, one round, no memory runs, only the files judged.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTextStream>
#include <algorithm>
#include <vector>

#include "bench/BenchSmall.h"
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

// The pages of a PDF file that Qt wrote: one page object each.
int PdfPages(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return -1;
  return int(f.readAll().count("/Type /Page\n"));
}

// The 磅单号 of the records in a PDF file, read back as text: how many, and the sum of their
// record numbers. False when the text cannot be read.
bool PdfRecords(const QString& path, qint64* count, qint64* sum) {
  QProcess text;
  text.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
  if (!text.waitForFinished(-1) || text.exitStatus() != QProcess::NormalExit || text.exitCode() != 0) return false;
  static const QRegularExpression ticket(QStringLiteral("\\b2026(\\d{10})\\b"));
  *count = *sum = 0;
  const QString all = QString::fromUtf8(text.readAllStandardOutput());
  for (auto it = ticket.globalMatch(all); it.hasNext();) {
    ++*count;
    *sum += it.next().captured(1).toLongLong();
  }
  return true;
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
  int records = BenchSize(100000, 2000), rounds = BenchSize(3, 1);
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--rounds") && i + 1 < args.size()) rounds = std::max(1, args[++i].toInt());
    else records = args[i].toInt();
  }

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
  const qint64 expectedSum = qint64(records) * (records - 1) / 2;  // record numbers 0 .. records-1
  BenchSayIfSmall(out);
  out << "records: " << records << ", columns: " << kColumns << ", rounds: " << rounds << '\n';
  out.flush();

  std::vector<qint64> direct, report;
  bool same = true;
  const QString directPdf = dir.filePath(QStringLiteral("direct.pdf")), reportPdf = dir.filePath(QStringLiteral("report.pdf"));
  for (int round = 0; round < rounds; ++round) {
    auto runDirect = [&] {
      QElapsedTimer t;
      t.start();
      Direct(q, directPdf);
      direct.push_back(t.nsecsElapsed());
    };
    auto runLayer = [&] {
      QElapsedTimer t;
      t.start();
      layer(q, reportPdf);
      report.push_back(t.nsecsElapsed());
    };
    if (round % 2 == 0) {
      runDirect();
      runLayer();
    } else {
      runLayer();
      runDirect();
    }
    const int pagesDirect = PdfPages(directPdf), pagesReport = PdfPages(reportPdf);
    qint64 countDirect = 0, sumDirect = 0, countReport = 0, sumReport = 0;
    const bool read = PdfRecords(directPdf, &countDirect, &sumDirect) && PdfRecords(reportPdf, &countReport, &sumReport);
    out << "round " << round + 1 << ": direct " << QString::number(direct.back() / 1e6, 'f', 0) << " ms, report layer "
        << QString::number(report.back() / 1e6, 'f', 0) << " ms; pages " << pagesDirect << " / " << pagesReport;
    if (read)
      out << ", records " << countDirect << " / " << countReport << ", sum of their numbers " << sumDirect << " / "
          << sumReport;
    else
      out << ", records not read back (pdftotext failed or is missing)";
    out << '\n';
    out.flush();
    if (!read || pagesDirect <= 0 || pagesDirect != pagesReport || countDirect != records || countReport != records ||
        sumDirect != expectedSum || sumReport != expectedSum)
      same = false;
  }
  const qint64 bestDirect = *std::min_element(direct.begin(), direct.end());
  const qint64 bestReport = *std::min_element(report.begin(), report.end());
  const double ratio = double(bestReport) / double(bestDirect);
  out << "direct QPainter to PDF: best " << QString::number(bestDirect / 1e6, 'f', 0) << " ms\n"
      << "report layer to PDF: best " << QString::number(bestReport / 1e6, 'f', 0) << " ms\n";
  out.flush();

  // Peak memory the layer adds, by records: flat when pages are not kept.
  constexpr qint64 kBytesPerRecord = 32;
  bool flat = true;
  for (const QString& mode : {QStringLiteral("export"), QStringLiteral("print")}) {
    if (BenchSmall()) break;
    out << "peak added by " << mode << " (MiB):";
    std::vector<std::pair<int, qint64>> peaks;  // records, KiB
    for (const int n : {10000, 50000, 100000}) {
      if (n > records) break;
      QProcess child;
      child.start(app.applicationFilePath(), {QStringLiteral("--memory"), mode, QString::number(n)});
      child.waitForFinished(-1);
      bool number = false;
      const qint64 kb = child.readAllStandardOutput().trimmed().toLongLong(&number);
      if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0 || !number) {
        out << ' ' << n / 1000 << "k failed";
        flat = false;
        continue;
      }
      out << ' ' << n / 1000 << "k " << QString::number(kb / 1024.0, 'f', 1);
      peaks.push_back({n, kb});
    }
    if (peaks.size() >= 2) {
      const qint64 allowed = (peaks.back().first - peaks.front().first) * kBytesPerRecord / 1024;
      const qint64 rise = peaks.back().second - peaks.front().second;
      out << "; rise " << QString::number(rise / 1024.0, 'f', 1) << " MiB from " << peaks.front().first / 1000 << "k to "
          << peaks.back().first / 1000 << "k (at most " << QString::number(allowed / 1024.0, 'f', 1) << ")";
      if (rise > allowed) flat = false;
    } else {
      out << "; too few records to judge";
    }
    out << '\n';
    out.flush();
  }
  out << "ratio: " << QString::number(ratio, 'f', 2) << '\n';
  if (!same) out << "FAILED: the two files do not hold the same pages and records\n";
  if (!flat) out << "FAILED: the report layer's memory is not flat in the number of records\n";
  return BenchExit(same, ratio <= 1.3 && flat);
}
