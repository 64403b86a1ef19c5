// Imported data files: any bytes give rows or a refusal. The first byte picks the format, the
// characters removed and the reader's chunk size (1 to 8 bytes, so line ends fall on chunk
// boundaries, or 256 bytes and more); the rest is the file, read through the stream reader. Every line
// handed over is not blank and holds no CR or LF; the lines, their ends and the tail account
// for the file's bytes in order; editor line numbers rise; the last line end is the offset
// past the file's last CR or LF. A line that is not GBK makes the file refused. A decoded line
// gives exactly the format's fields, none with a line break, the trimmed ones without edge
// blanks, the ones with a filler never blank; removed characters are gone. The reader of the
// bytes in memory gives the same lines, line ends and tail as the stream reader.
#include <QBuffer>
#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <cstdint>

#include "FuzzCheck.h"
#include "packing/ImportFile.h"
#include "platform/text/Gbk.h"
#include "shell/NumberRules.h"

using fuzz::Shown;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const ImportFormat format = ImportFormat(data[0] % 6);
  const RemovedChars removed = RemovedChars((data[0] / 5) % 3);
  const QByteArray file(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
  QBuffer buffer;
  buffer.setData(file);
  buffer.open(QIODevice::ReadOnly);
  const int pick = data[0] / 15;  // 0..17
  ImportLineReader reader(&buffer, pick < 8 ? 1 + pick : qint64(1) << pick), inMemory(file);
  // One converter for the run: opening one costs more than a whole input.
  static GbkConverter gbk;
  GbkFileCheck check;
  bool anyNotGbk = false;
  qint64 lastEditor = 0;
  qsizetype pos = 0;  // bytes of the file accounted for
  const int fields = int(ImportColumns(format).size());
  ImportLine line, same;
  while (reader.Next(&line)) {
    FUZZ_CHECK(inMemory.Next(&same) && same.bytes == line.bytes && same.editorLine == line.editorLine &&
                   same.endOffset == line.endOffset,
               QString::number(line.endOffset));
    FUZZ_CHECK(!line.bytes.isEmpty() && !IsBlankBytes(line.bytes), QString::fromLatin1(line.bytes.toHex()));
    FUZZ_CHECK(!line.bytes.contains('\r') && !line.bytes.contains('\n'), QString::fromLatin1(line.bytes.toHex()));
    FUZZ_CHECK(line.editorLine > lastEditor, QString::number(line.editorLine));
    lastEditor = line.editorLine;
    // The line stands in the file just before its line end, after what came before.
    FUZZ_CHECK(line.endOffset >= line.bytes.size() + 1 && line.endOffset <= file.size(), QString::number(line.endOffset));
    const qsizetype start = qsizetype(line.endOffset) - line.bytes.size() - 1;
    FUZZ_CHECK(start >= pos, QString::number(start));
    FUZZ_CHECK(file.mid(start, line.bytes.size()) == line.bytes, QString::number(start));
    const char end = file[qsizetype(line.endOffset) - 1];
    FUZZ_CHECK(end == '\r' || end == '\n', QString::number(line.endOffset));
    // What lies between the previous line and this one is blank or line ends.
    FUZZ_CHECK(IsBlankBytes(file.mid(pos, start - pos)), QString::number(pos));
    pos = qsizetype(line.endOffset);

    bool ok = false;
    const QString text = DecodeImportLine(line.bytes, removed, gbk, &ok);
    check.AddLine(line.bytes, line.editorLine, ok);
    if (!ok) {
      anyNotGbk = true;
      continue;
    }
    if (removed == RemovedChars::CurlyQuotes)
      FUZZ_CHECK(!text.contains(QChar(0x201C)) && !text.contains(QChar(0x201D)), Shown(text));
    if (removed == RemovedChars::DoubleQuote) FUZZ_CHECK(!text.contains(QLatin1Char('"')), Shown(text));
    const QStringList values = ImportValues(format, text);
    FUZZ_CHECK(values.size() == fields, Shown(text));
    for (int i = 0; i < values.size(); ++i) {
      const QString& v = values[i];
      FUZZ_CHECK(!v.contains(QLatin1Char('\r')) && !v.contains(QLatin1Char('\n')), Shown(v));
      // A field with a filler is never empty: its text, or the filler.
      if (format != ImportFormat::TurnoverBox && format != ImportFormat::Shipment) FUZZ_CHECK(!v.isEmpty(), Shown(v));
      // A shipment field is stored trimmed, whatever it holds.
      if (format == ImportFormat::Shipment) FUZZ_CHECK(v == TrimBlank(v), Shown(v));
    }
    // The last field is trimmed in every format (or is the format's blank filler).
    const QString& last = values.last();
    FUZZ_CHECK(last == TrimBlank(last) || (IsBlankText(last) && !last.isEmpty()), Shown(last));
    // The turnover box's number is trimmed and has no filler.
    if (format == ImportFormat::TurnoverBox) FUZZ_CHECK(values[0] == TrimBlank(values[0]), Shown(values[0]));
    // A weight the weights' rule takes is plain digits that fit numeric(18,4), not negative,
    // and checks again to itself.
    if (format == ImportFormat::TurnoverBox || format == ImportFormat::Shipment) {
      const QString& w = values[format == ImportFormat::TurnoverBox ? 1 : 4];
      const NumberRules::Checked n = NumberRules::Weight(w, QStringLiteral("重量"));
      if (n.ok) {
        static const QRegularExpression fits(QStringLiteral("^[0-9]{1,14}(\\.[0-9]{1,4})?$"));
        FUZZ_CHECK(fits.match(n.text).hasMatch() && n.value >= 0, Shown(w));
        const NumberRules::Checked again = NumberRules::Weight(n.text, QString());
        FUZZ_CHECK(again.ok && again.text == n.text, Shown(w));
      } else {
        FUZZ_CHECK(!n.message.isEmpty(), Shown(w));
      }
    }
  }
  FUZZ_CHECK(!reader.Failed(), QString());
  // The rest after the last line is blank lines and the tail.
  const qint64 lastEnd = qMax(file.lastIndexOf('\r'), file.lastIndexOf('\n')) + 1;
  FUZZ_CHECK(reader.LastLineEnd() == lastEnd, QString::number(reader.LastLineEnd()));
  FUZZ_CHECK(reader.Tail() == file.mid(lastEnd), QString::fromLatin1(reader.Tail().toHex()));
  FUZZ_CHECK(!inMemory.Next(&same) && inMemory.Tail() == reader.Tail() && inMemory.LastLineEnd() == lastEnd,
             QString::number(inMemory.LastLineEnd()));
  if (anyNotGbk) FUZZ_CHECK(check.Refused(), QString());
  return 0;
}
