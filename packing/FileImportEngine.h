#pragma once
// The import engine behind the data-file forms (FileImportForm): the three passes over a file
// without any widget, so the form, the tests and the benchmark drive the same code. The passes
// work on one snapshot of the file (ImportSnapshot), read once when the command takes it.
//
//   Preview   every line that is not blank, as read; the tail no line end closed; the lines
//             that make the file refused as not GBK (a UTF-8 byte-order mark, non-ASCII bytes
//             that all form UTF-8, bytes that are not GBK, a NUL byte).
//   Validate  the turnover-box and product files: a memo line per problem, with its count.
//             The turnover boxes known to the table are read once per run.
//   Import    one transaction per file: every line's rows, or none. Rows go in batches, on
//             SQLite as generated multi-row statements with bound values
//             (Connection::ExecuteBound), on PostgreSQL as copies (CopyIn) that the server
//             stores while the next lines are read; the turnover boxes with their
//             operation-log rows ("8 "); the products known to the table are
//             read once per run (a repeated number updates the row its first line inserted).
//             A refused line rolls everything back: the result names it (its editor line
//             number) and its reason, and the error log gets the line's statement as the
//             line-by-line import would have run it.
//             The shipment file goes through to its end instead: every line that is no
//             number or that the database refuses is listed (failures), and nothing is stored.
//             Before the commit the file is compared with the snapshot: a file that no longer
//             holds exactly those bytes stores nothing (changed).
//
// Memo lines and line ends reach the caller through callbacks, so the form decides when to
// repaint and to write the position record.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "packing/ImportFile.h"

class Connection;

// Receives one memo line.
using MemoSink = std::function<void(const QString& line)>;
// Called at every line end of the import pass (blank lines too): the lines in the memo so far
// and the offset just past that line end.
using LineEndSink = std::function<void(qint64 memoLines, qint64 endOffset)>;

struct PreviewResult {
  bool opened = false;
  QString error;            // why the file could not be read
  qint64 lines = 0;         // lines shown
  QString tail;             // text after the last line end (decoded as far as it goes)
  QList<qint64> notGbk;     // editor numbers of the lines that make the file refused
  QList<qint64> nul;        // those of them that hold a NUL byte
};

struct ValidationResult {
  bool opened = false;
  QString error;
  int problems = 0;
};

struct ImportResult {
  bool opened = false;
  QString error;            // the file could not be read
  bool stored = false;      // committed
  bool changed = false;     // the file no longer held the snapshot's bytes: nothing stored
  qint64 failedLine = 0;    // editor number of the refused line (0: none, or not a line)
  QString reason;           // the database's reason
  qint64 lastLineEnd = 0;   // offset just past the last line end handled
  qint64 memoLines = 0;
  // The shipment file: every bad line (editor number, reason) in line order.
  QList<QPair<qint64, QString>> failures;
};

class FileImportEngine {
 public:
  FileImportEngine(ImportFormat format, Connection* connection);
  ~FileImportEngine();

  ImportFormat Format() const { return format_; }
  // Whether the format has a validation pass (turnover boxes, products).
  bool HasValidation() const;

  // A snapshot that was not taken gives its Error() in each result.
  PreviewResult Preview(const ImportSnapshot& file, const MemoSink& memo);
  ValidationResult Validate(const ImportSnapshot& file, const MemoSink& memo);
  ImportResult Import(const ImportSnapshot& file, const MemoSink& memo, const LineEndSink& lineEnd);

  // Rows per generated statement (tests lower it to reach batch boundaries). By default
  // kSqliteBatchRows, or kPostgresBatchRows rows per copy: each copy costs a start and a few
  // round trips to the server, which on a busy machine weigh more than a few thousand rows.
  void SetBatchRows(int rows) { batchRows_ = rows; }
  static constexpr int kSqliteBatchRows = 400;
  static constexpr int kPostgresBatchRows = 50000;

  // The statement the line-by-line import ran for a line's stored values (for the error log).
  static QString LineStatement(ImportFormat format, const QStringList& values, bool productUpdate = false);

 private:
  ImportFormat format_;
  Connection* connection_;
  int batchRows_ = 0;  // 0: the engine's default
};
