// A grid report of many records prepared and written to a PDF through the report layer,
// against the same texts and cell frames drawn with QPainter straight on a QPdfWriter.
// Prints both times, their ratio and the resident size before and after; exits 0 when the
// ratio is at most 2.
//   bench_report [records, default 100000]
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextStream>

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/report/Report.h"
#include "platform/report/ReportRender.h"

namespace {

qint64 StatusKb(const char* key) {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  const QByteArray prefix = QByteArray(key) + ':';
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith(prefix)) return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong();
  return -1;
}

// The plain way: every page's headings, every record's cells and the page foot drawn in
// the same places as the grid report draws them.
void Direct(Query& q, const std::vector<GridColumn>& columns, const QString& path) {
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
  const int perPage = 43;
  int page = 0;
  for (int row = 0; row < q.RecordCount(); ++row) {
    const int onPage = row % perPage;
    if (onPage == 0) {
      if (row > 0) pdf.newPage();
      ++page;
      double x = 10;
      for (const GridColumn& c : columns) {
        const QRectF r(x * k, 10 * k, c.width * k, 6 * k);
        p.drawRect(r);
        p.drawText(r, Qt::AlignCenter, c.title);
        x += c.width;
      }
      p.drawText(QRectF(10 * k, 281 * k, 190 * k, 6 * k), Qt::AlignCenter, QStringLiteral("第%1页").arg(page));
    }
    double x = 10;
    const double y = 16 + onPage * 6;
    for (int col = 0; col < int(columns.size()); ++col) {
      const QRectF r(x * k, y * k, columns[col].width * k, 6 * k);
      p.drawRect(r);
      p.drawText(r, Qt::AlignVCenter | Qt::AlignLeft, q.CellText(row, col));
      x += columns[col].width;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int records = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("bench.db"));
  Connection::CreateSqliteFile(file);
  Connection c;
  c.SetConnectionString(QStringLiteral("Provider=QSQLITE;Data Source=") + file);
  c.Open();
  c.Execute(QStringLiteral("create table rec (id integer primary key, ch text, pm text, mz numeric, pz numeric, jz numeric)"));
  Transaction load(&c);
  for (int i = 0; i < records; ++i)
    c.ExecuteBound(QStringLiteral("insert into rec (ch, pm, mz, pz, jz) values (?, ?, ?, ?, ?)"),
                   {QStringLiteral("京A%1").arg(i % 10000), QStringLiteral("钢材%1").arg(i % 7), 30 + i % 13,
                    10 + i % 5, 20 + i % 13 - i % 5});
  load.Commit();
  Query q(&c);
  q.SetSQL(QStringLiteral("select ch as 车号, pm as 品名, mz as 毛重, pz as 皮重, jz as 净重 from rec order by id"));
  q.Open();
  std::vector<GridColumn> columns = GridColumnsOf(q);
  for (GridColumn& col : columns) col.width = 36;
  const qint64 rssBefore = StatusKb("VmRSS");

  QElapsedTimer t;
  t.start();
  Direct(q, columns, dir.filePath(QStringLiteral("direct.pdf")));
  const qint64 direct = t.nsecsElapsed();

  t.restart();
  Report r;
  r.Template() = MakeGridTemplate(QStringLiteral("称重记录明细"), QString(), columns);
  r.SetDataSet(&q);
  r.PrepareReport();
  const qint64 prepared = t.nsecsElapsed();
  QString error;
  if (!ExportPagesToPdf(r.Pages(), dir.filePath(QStringLiteral("report.pdf")), &error)) {
    QTextStream(stderr) << error << '\n';
    return 2;
  }
  const qint64 layer = t.nsecsElapsed();
  const double ratio = double(layer) / double(direct);
  QTextStream out(stdout);
  out << "records: " << records << ", pages: " << r.Pages().size() << '\n'
      << "direct QPainter to PDF: " << QString::number(direct / 1e6, 'f', 0) << " ms\n"
      << "report layer: " << QString::number(layer / 1e6, 'f', 0) << " ms (prepare "
      << QString::number(prepared / 1e6, 'f', 0) << " ms)\n"
      << "resident before: " << rssBefore / 1024 << " MiB, after: " << StatusKb("VmRSS") / 1024
      << " MiB, peak: " << StatusKb("VmHWM") / 1024 << " MiB\n"
      << "ratio: " << QString::number(ratio, 'f', 2) << '\n';
  return ratio <= 2 ? 0 : 1;
}
