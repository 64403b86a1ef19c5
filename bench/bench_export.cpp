// A report of many records exported through the report layer, its prepared pages read as a
// table, to a workbook (.xlsx) and to CSV, against the same records written straight from the
// dataset: the workbook with libxlsxwriter cell by cell, the CSV as lines of the same fields.
// The report, the export test's (SetTotalsReport), prints each record's 磅单号 (digits of a
// text field), 净重 (a number field, whole every fourth record) and 毛重 (a number field shown
// "#,##0.00"), and a 合计 line with both sums. The report is prepared once and untimed: an export starts from prepared pages, as the
// preview's does. The two sides alternate round by round (each first in every other round)
// and the best of each counts; ratio: the larger of the workbook's and the CSV's. After every
// round each file is read back as a spreadsheet reads it (tests/support/ExportReadBack.h) and
// must hold every record once, each 磅单号 a text and every weight and total a number, with
// each weight column's sum equal, to the cent, to its printed 合计 and to the sum the records
// were made with; the records of the layer's file must read back as those of the plain one.
// Exits 0 when the ratio is at most 1.5 and every file held that.
//   bench_export [records, default 100000] [--rounds N, default 3]
// MORVANE_BENCH_SMALL=1: 2,000 records, one round, only the files judged.
#include <xlsxwriter.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <array>
#include <vector>

#include "bench/BenchSmall.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/report/PageExport.h"
#include "platform/report/Report.h"
#include "tests/support/ExportReadBack.h"

namespace {

// 净重 and 毛重 of record i (1-based) in cents, as the table is filled: the same rule as the
// export test's, so a spreadsheet's sum has whole numbers, two and one decimals to add.
qint64 NetCents(qint64 i) { return i % 4 == 0 ? (i % 500) * 100 : (i * 37) % 99991; }
qint64 GrossCents(qint64 i) { return 100000 + (i * 16807) % 7000003; }

void MakeRecords(Connection& c, const QString& file, int records) {
  Connection::CreateSqliteFile(file);
  c.SetConnectionString(QStringLiteral("Provider=QSQLITE;Data Source=") + file);
  c.Open();
  c.Execute(QStringLiteral("create table rec (id integer primary key, bdh text, jz numeric, mz numeric)"));
  c.Execute(QStringLiteral("insert into rec (id, bdh, jz, mz) with recursive n(i) as (select 1 union all select i + 1"
                           " from n where i < ") +
            QString::number(records) +
            QStringLiteral(") select i, '2026' || substr('0000000000' || i, -10), case when i % 4 = 0 then i % 500"
                           " else (i * 37) % 99991 / 100.0 end, (100000 + (i * 16807) % 7000003) / 100.0 from n"));
}

// The plain workbook: each record's cells written from the dataset as they come, the sums
// added on the way.
bool PlainXlsx(const Query& q, const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  lxw_workbook* book = workbook_new(name.constData());
  if (!book) return false;
  lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
  lxw_format* money = workbook_add_format(book);
  format_set_num_format(money, "#,##0.00");
  double net = 0, gross = 0;
  lxw_error failed = LXW_NO_ERROR;
  const int records = q.RecordCount();
  for (int row = 0; row < records && !failed; ++row) {
    const double jz = q.CellText(row, 1).toDouble(), mz = q.CellText(row, 2).toDouble();
    net += jz;
    gross += mz;
    failed = worksheet_write_string(sheet, lxw_row_t(row), 0, q.CellText(row, 0).toUtf8().constData(), nullptr);
    if (!failed) failed = worksheet_write_number(sheet, lxw_row_t(row), 1, jz, nullptr);
    if (!failed) failed = worksheet_write_number(sheet, lxw_row_t(row), 2, mz, money);
  }
  if (!failed) failed = worksheet_write_string(sheet, lxw_row_t(records), 0, "合计", nullptr);
  if (!failed) failed = worksheet_write_number(sheet, lxw_row_t(records), 1, net, nullptr);
  if (!failed) failed = worksheet_write_number(sheet, lxw_row_t(records), 2, gross, money);
  const lxw_error closed = workbook_close(book);
  return !failed && !closed;
}

// The plain CSV: a byte-order mark, then each record's fields as the dataset gives them (毛重
// with its two decimals) and the sums, one line each.
bool PlainCsv(const Query& q, const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return false;
  QByteArray text("\xEF\xBB\xBF");
  double net = 0, gross = 0;
  const int records = q.RecordCount();
  for (int row = 0; row < records; ++row) {
    const QString jz = q.CellText(row, 1);
    const double mz = q.CellText(row, 2).toDouble();
    net += jz.toDouble();
    gross += mz;
    text += q.CellText(row, 0).toUtf8() + ',' + jz.toUtf8() + ',' + QByteArray::number(mz, 'f', 2) + "\r\n";
  }
  text += QByteArray("合计,") + QByteArray::number(net, 'f', 2) + ',' + QByteArray::number(gross, 'f', 2) + "\r\n";
  return f.write(text) == text.size() && f.flush();
}

// What a file holds, read back as a spreadsheet reads it.
struct Reading {
  Rows records;                     // every row but the 合计 line
  int tickets = 0;                  // 磅单号 read as text of 14 digits
  qint64 ticketSum = 0;             // their record numbers added
  int badCells = 0;                 // a 磅单号 read as a number, a weight or total not as one
  std::array<qint64, 2> sums{};     // each weight column's records added, in cents
  std::array<qint64, 2> printed{};  // the 合计 line's, in cents
  bool total = false;               // the 合计 line was the last row
  QString error;
};

Reading Read(PageExportFormat format, const QString& path) {
  Reading r;
  const bool xlsx = format == PageExportFormat::Xlsx;
  Rows rows = xlsx ? ParseXlsx(path, &r.error) : ParseCsv(QString::fromUtf8(ReadAll(path).mid(3)));
  // A number cell of the workbook reads "#...", a CSV field as written: in cents, or -1.
  auto cents = [xlsx](QString cell) -> qint64 {
    if (xlsx) {
      if (!cell.startsWith(QLatin1Char('#'))) return -1;
      cell.remove(0, 1);
    }
    bool ok = false;
    const double value = cell.toDouble(&ok);
    return ok ? qRound64(value * 100) : -1;
  };
  static const QRegularExpression ticket(QStringLiteral("^2026(\\d{10})$"));
  if (!rows.isEmpty() && rows.last().value(0) == QStringLiteral("合计")) {
    r.total = true;
    const QStringList line = rows.takeLast();
    for (int c = 0; c < 2; ++c) {
      r.printed[c] = cents(line.value(c + 1));
      if (r.printed[c] < 0) ++r.badCells;
    }
  }
  for (const QStringList& row : rows) {
    const QRegularExpressionMatch m = ticket.match(row.value(0));
    if (m.hasMatch()) {
      ++r.tickets;
      r.ticketSum += m.captured(1).toLongLong();
    } else {
      ++r.badCells;
    }
    for (int c = 0; c < 2; ++c) {
      const qint64 v = cents(row.value(c + 1));
      if (v < 0) ++r.badCells;
      else r.sums[c] += v;
    }
  }
  r.records = std::move(rows);
  return r;
}

// Cents as a sum is printed: "12345.60".
QString Money(qint64 cents) {
  return QStringLiteral("%1%2.%3")
      .arg(cents < 0 ? QStringLiteral("-") : QString())
      .arg(qAbs(cents) / 100)
      .arg(qAbs(cents) % 100, 2, 10, QLatin1Char('0'));
}

struct Side {
  QString name;
  std::vector<qint64> ns;
  qint64 Best() const { return *std::min_element(ns.begin(), ns.end()); }
};

}  // namespace

int main(int argc, char** argv) {
  // Nothing is shown: without a display the offscreen platform lays the pages out the same.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
      qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  int records = BenchSize(100000, 2000), rounds = BenchSize(3, 1);
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--rounds") && i + 1 < args.size()) rounds = std::max(1, args[++i].toInt());
    else records = std::max(1, args[i].toInt());
  }
  QTextStream out(stdout);
  BenchSayIfSmall(out);

  QTemporaryDir dir;
  Connection c;
  MakeRecords(c, dir.filePath(QStringLiteral("bench.db")), records);
  Query q(&c);
  q.SetSQL(QStringLiteral("select bdh as 磅单号, jz as 净重, mz as 毛重 from rec order by id"));
  q.Open();
  Report report;
  QElapsedTimer prepare;
  prepare.start();
  SetTotalsReport(report, &q);
  report.PrepareReport();
  const PreparedPages& pages = report.Pages();
  out << "records: " << records << ", pages: " << pages.size() << " (prepared in " << prepare.elapsed()
      << " ms, untimed), rounds: " << rounds << '\n';
  out.flush();

  std::array<qint64, 2> expected{};
  for (qint64 i = 1; i <= records; ++i) {
    expected[0] += NetCents(i);
    expected[1] += GrossCents(i);
  }
  const qint64 expectedTickets = qint64(records) * (records + 1) / 2;  // record numbers 1 .. records

  bool same = true;
  double ratio = 0;
  for (const PageExportFormat format : {PageExportFormat::Xlsx, PageExportFormat::Csv}) {
    const QString ext = PageExportExtension(format);
    const QString plainPath = dir.filePath(QStringLiteral("plain.") + ext), layerPath = dir.filePath(QStringLiteral("layer.") + ext);
    Side plain{format == PageExportFormat::Xlsx ? QStringLiteral("libxlsxwriter from the dataset")
                                                : QStringLiteral("CSV lines from the dataset"),
               {}};
    Side layer{QStringLiteral("report layer to ") + ext, {}};
    QString error;
    auto runPlain = [&] {
      QElapsedTimer t;
      t.start();
      const bool written = format == PageExportFormat::Xlsx ? PlainXlsx(q, plainPath) : PlainCsv(q, plainPath);
      plain.ns.push_back(t.nsecsElapsed());
      if (!written) {
        out << "FAILED: the plain " << ext << " file was not written\n";
        std::exit(2);
      }
    };
    auto runLayer = [&] {
      QElapsedTimer t;
      t.start();
      const bool written = ExportPages(pages, format, layerPath, &error);
      layer.ns.push_back(t.nsecsElapsed());
      if (!written) {
        out << "FAILED: " << error << '\n';
        std::exit(2);
      }
    };
    for (int round = 0; round < rounds; ++round) {
      if (round % 2 == 0) {
        runPlain();
        runLayer();
      } else {
        runLayer();
        runPlain();
      }
      const Reading p = Read(format, plainPath), l = Read(format, layerPath);
      out << ext << " round " << round + 1 << ": plain " << QString::number(plain.ns.back() / 1e6, 'f', 0)
          << " ms, layer " << QString::number(layer.ns.back() / 1e6, 'f', 0) << " ms";
      for (const Reading* r : {&p, &l})
        out << (r == &p ? "; plain: " : "; layer: ") << r->tickets << " tickets as text, " << r->badCells
            << " cells of the wrong kind, sums " << Money(r->sums[0]) << " / " << Money(r->sums[1]) << ", 合计 "
            << Money(r->printed[0]) << " / " << Money(r->printed[1]) << (r->error.isEmpty() ? "" : ", ") << r->error;
      out << '\n';
      out.flush();
      for (const Reading* r : {&p, &l}) {
        if (!r->error.isEmpty() || !r->total || r->tickets != records || r->ticketSum != expectedTickets ||
            r->badCells != 0 || r->sums != expected || r->printed != expected)
          same = false;
      }
      if (p.records != l.records) {
        out << "FAILED: the layer's " << ext << " records do not read back as the plain file's\n";
        same = false;
      }
    }
    const double r = double(layer.Best()) / double(plain.Best());
    out << plain.name << ": best " << QString::number(plain.Best() / 1e6, 'f', 0) << " ms\n"
        << layer.name << ": best " << QString::number(layer.Best() / 1e6, 'f', 0) << " ms (ratio "
        << QString::number(r, 'f', 2) << ")\n";
    out.flush();
    ratio = std::max(ratio, r);
  }
  out << "expected sums: 净重 " << Money(expected[0]) << ", 毛重 " << Money(expected[1]) << '\n';
  out << "ratio: " << QString::number(ratio, 'f', 2) << '\n';
  if (!same) out << "FAILED: a file does not hold every record with its kinds and sums\n";
  return BenchExit(same, ratio <= 1.5);
}
