#pragma once
// Exported tables read back as a spreadsheet or a text editor sees them: a workbook's first
// sheet (shared and inline strings resolved, number cells marked) and RFC 4180 CSV; and the
// report whose export must add up. Shared by the export tests and the export benchmark, so
// both judge the same report's files by the same reading. unzip must be installed to read a
// workbook.
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include "platform/db/Query.h"
#include "platform/report/Report.h"

using Rows = QList<QStringList>;

inline QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline QByteArray Unzip(const QString& archive, const QString& member) {
  QProcess p;
  p.start("unzip", {"-p", archive, member});
  if (!p.waitForFinished(30000) || p.exitCode() != 0) return QByteArray();
  return p.readAllStandardOutput();
}

// RFC 4180 read back: quoted fields may hold commas, doubled quotes and line breaks.
inline Rows ParseCsv(const QString& text) {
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

// The sheet's cells by row: shared strings resolved, inline strings read, numbers as
// their text with a "#" in front, so a test sees which cells are numbers.
inline Rows ParseXlsx(const QString& path, QString* error) {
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

// A report of each record's 磅单号 (a text field of digits), 净重 and 毛重 (number fields, 毛重
// printed "#,##0.00") and a 合计 line of both sums, over a dataset with those captions: its
// export is the one whose number columns a spreadsheet must add up to the printed totals.
inline void SetTotalsReport(Report& r, Query* records) {
  ReportBand detail{BandType::MasterData, "Band1", 6, {}, {}};
  ReportBand summary{BandType::Summary, "Band2", 6, {}, {}};
  int memos = 0;
  auto memo = [&memos](const QString& text, double left, const QString& pattern = QString()) {
    ReportObject o;
    o.name = "Memo" + QString::number(++memos);
    o.left = left;
    o.width = 39;
    o.height = 5;
    o.text = text;
    o.format = pattern;
    return o;
  };
  detail.objects = {memo("[磅单号]", 0), memo("[净重]", 40), memo("[毛重]", 80, "#,##0.00")};
  summary.objects = {memo("合计", 0), memo("[SUM(净重)]", 40), memo("[SUM(毛重)]", 80, "#,##0.00")};
  r.Template().bands = {detail, summary};
  r.SetDataSet(records);
}
