#include "packing/FileImportEngine.h"

#include <algorithm>
#include <ctime>
#include <optional>
#include <vector>

#include "packing/ShipmentRules.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Quote.h"
#include "platform/shell/Clock.h"
#include "platform/text/Convert.h"
#include "platform/text/Format.h"
#include "platform/text/Gbk.h"
#include "shell/NumberRules.h"
#include "shell/mdPublic.h"

namespace {

QStringList ShipmentColumns() {
  return {QStringLiteral("发货单号"), QStringLiteral("产品编号"), QStringLiteral("产品数量"), QStringLiteral("库位"),
          QStringLiteral("合计重量"), QStringLiteral("箱子型号"), QStringLiteral("单件重量"), QStringLiteral("订单号"),
          QStringLiteral("箱号"), QStringLiteral("帐号"), QStringLiteral("导入时间"),
          QStringLiteral("特殊产品重量上限"), QStringLiteral("特殊产品重量下限")};
}

// A line the database refused (or that could not be read), with the statement the line-by-line
// import would have run for it.
struct LineFailure {
  qint64 line;
  QString reason;
  QString statement;
};

QString ChangedText(const ImportSnapshot& file) {
  return QStringLiteral("文件 ") + file.Path() + QStringLiteral(" 在预览之后已被修改");
}

// The numbers of a run (the table's and the file's), compared as the tables' text columns
// compare them: ASCII letters without case on SQLite (collate nocase), lower case on PostgreSQL
// (citext). A million numbers cost no string each: their folded texts lie end to end in one
// block, each after its length, found through an open-addressing table of 8-byte slots (a
// part of the hash and the text's place in the block).
class KeySet {
 public:
  explicit KeySet(DbEngine engine) : engine_(engine) {}

  // Room for keys more keys of textUnits UTF-16 units in all (only what is used is touched).
  void Reserve(qsizetype keys, qsizetype textUnits = 0) {
    size_t capacity = 16;
    while (capacity < size_t(size_ + keys) * 2) capacity *= 2;
    if (capacity > slots_.size()) Rehash(capacity);
    text_.reserve(text_.size() + size_t(textUnits) + 2 * size_t(keys));
  }

  // Room for the numbers of a file: no more lines than line ends, no more text than bytes.
  void Reserve(const ImportSnapshot& file) {
    const QByteArray& b = file.Bytes();
    Reserve(qMax(b.count('\n'), b.count('\r')) + 1, b.size());
  }

  // Adds the key; false when it was there already.
  bool Insert(QStringView key) {
    if (size_t(size_ + 1) * 2 > slots_.size()) Rehash(qMax<size_t>(16, slots_.size() * 2));
    const QStringView folded = Fold(key);
    const size_t hash = qHash(folded, 0);
    size_t i = hash & (slots_.size() - 1);
    for (; slots_[i].offset; i = (i + 1) & (slots_.size() - 1))
      if (Matches(slots_[i], hash, folded)) return false;
    // A data file holds at most 2^30 bytes, so the block stays below 2^31 units.
    slots_[i] = Slot{Tag(hash), quint32(text_.size())};
    const quint32 length = quint32(folded.size());
    text_.push_back(char16_t(length & 0xFFFF));
    text_.push_back(char16_t(length >> 16));
    text_.insert(text_.end(), folded.utf16(), folded.utf16() + folded.size());
    ++size_;
    return true;
  }

  bool Contains(QStringView key) const {
    if (slots_.empty()) return false;
    const QStringView folded = Fold(key);
    const size_t hash = qHash(folded, 0);
    for (size_t i = hash & (slots_.size() - 1); slots_[i].offset; i = (i + 1) & (slots_.size() - 1))
      if (Matches(slots_[i], hash, folded)) return true;
    return false;
  }

 private:
  struct Slot {
    quint32 tag = 0;     // the hash's high half
    quint32 offset = 0;  // of the text's length in the block; 0: empty
  };

  static quint32 Tag(size_t hash) { return quint32(quint64(hash) >> 32); }

  QStringView Text(const Slot& slot) const {
    const char16_t* p = text_.data() + slot.offset;
    return QStringView(p + 2, qsizetype(p[0]) | (qsizetype(p[1]) << 16));
  }

  bool Matches(const Slot& slot, size_t hash, QStringView folded) const {
    if (slot.tag != Tag(hash)) return false;
    const QStringView text = Text(slot);
    return text.size() == folded.size() && std::equal(folded.utf16(), folded.utf16() + folded.size(), text.utf16());
  }

  // The key as the column compares it; the key itself when folding changes nothing.
  QStringView Fold(QStringView key) const {
    bool ascii = true, upper = false;
    for (QChar c : key) {
      const char16_t u = c.unicode();
      if (u >= 0x80) ascii = false;
      else if (u >= 'A' && u <= 'Z') upper = true;
    }
    if (engine_ == DbEngine::Postgres && !ascii) {
      lowered_ = key.toString().toLower();
      return lowered_;
    }
    if (!upper) return key;
    folded_.resize(size_t(key.size()));
    for (qsizetype i = 0; i < key.size(); ++i) {
      const char16_t u = key[i].unicode();
      folded_[size_t(i)] = u >= 'A' && u <= 'Z' ? char16_t(u + 32) : u;
    }
    return QStringView(folded_.data(), key.size());
  }

  void Rehash(size_t capacity) {
    std::vector<Slot> old(capacity);
    old.swap(slots_);
    for (const Slot& slot : old) {
      if (!slot.offset) continue;
      size_t i = qHash(Text(slot), 0) & (slots_.size() - 1);
      while (slots_[i].offset) i = (i + 1) & (slots_.size() - 1);
      slots_[i] = slot;
    }
  }

  DbEngine engine_;
  std::vector<Slot> slots_;
  std::vector<char16_t> text_{char16_t(0)};  // offset 0 marks an empty slot
  qsizetype size_ = 0;
  mutable std::vector<char16_t> folded_;  // the last key folded (kept to spare an allocation a key)
  mutable QString lowered_;
};

void ReadKeys(Connection* connection, const QString& sql, KeySet* keys) {
  Query q(connection);
  q.SetSQL(sql);
  q.Open();
  keys->Reserve(q.RecordCount());
  for (q.First(); !q.Eof(); q.Next()) keys->Insert(q.Fields(0).AsString());
  q.Close();
}

// A turnover box's weight (numeric(18,4)) by the weights' rule: a value with more than 4
// decimals or 14 digits before the point is refused here, alike on both engines, rather than
// rounded by one engine and stored as written by the other.
NumberRules::Checked BoxWeight(const QString& text) { return NumberRules::Weight(text, QStringLiteral("重量")); }

// Rows of one table gathered and written as one statement per batch: a refused batch leaves
// nothing behind and is written again in parts (see Refused), so the refused line is found
// and named. On SQLite a batch is one multi-row insert, which SQLite takes back whole when it
// refuses it; on PostgreSQL a copy (CopyIn) in a savepoint, rolled back to it when refused,
// which the server stores while the next lines are read: the copy of a batch begins with its
// first row.
class BatchWriter {
 public:
  // statement: the line-by-line statement of a row's line values, made only for a refused row.
  BatchWriter(Connection* connection, const QString& table, const QStringList& columns, int batchRows,
              std::function<QString(const QStringList&)> statement)
      : connection_(connection),
        copies_(connection->Engine() == DbEngine::Postgres),
        table_(table),
        columns_(columns),
        batchRows_(qMax(1, batchRows)),
        statement_(std::move(statement)) {}

  void Add(qint64 line, const QVariantList& values, const QStringList& lineValues) {
    // One copy at a time on a connection: a writer that goes after another copies its batch
    // whole, when it is written.
    if (copies_ && !first_ && rows_.isEmpty()) BeginCopy();
    rows_ << Row{line, lineValues};
    values_ << values;
    if (copy_) CopyRow(values.constData(), values.size());
    if (rows_.size() >= batchRows_) Flush();
  }

  // Refused rows are gathered here instead of ending the import at the first (the shipment
  // file names every bad line).
  void CollectFailures(QList<LineFailure>* failures) { collect_ = failures; }

  // The rows of first are written before each batch of this writer.
  void After(BatchWriter* first) { first_ = first; }

  void Flush() {
    if (first_) first_->Flush();
    if (rows_.isEmpty()) return;
    if (copies_) {
      if (!savepoint_) {
        BeginCopy();
        const qsizetype width = columns_.size();
        for (qsizetype r = 0; copy_ && r < rows_.size(); ++r) CopyRow(values_.constData() + r * width, width);
      }
      try {
        if (copyError_) throw *copyError_;
        copy_->Finish();
        copy_.reset();
        savepoint_->Commit();
        savepoint_.reset();
      } catch (const DbError& e) {
        copy_.reset();
        savepoint_->Rollback();
        savepoint_.reset();
        copyError_.reset();
        Refused(e);
      }
    } else {
      // SQLite takes back a refused statement by itself and keeps the transaction, so the batch
      // needs no savepoint (whose journal of every page the batch changes costs as much as
      // its rows).
      try {
        WriteRange(0, rows_.size());
      } catch (const DbError& e) {
        // A failure that ended the transaction (a full disk, say): nothing more goes in.
        if (!connection_->TransactionOpen())
          throw LineFailure{rows_.first().line, e.Message(), statement_(RowTexts(0))};
        Refused(e);
      }
    }
    rows_.clear();
    values_.clear();
  }

 private:
  struct Row {
    qint64 line;
    QStringList values;
  };

  // A savepoint of the import's transaction, and the copy in it. A copy the server refuses
  // to begin, or whose rows cannot be sent, makes the batch's refusal.
  void BeginCopy() {
    savepoint_.emplace(connection_);
    try {
      copy_.emplace(connection_, table_, columns_);
    } catch (const DbError& e) {
      copyError_ = e;
    }
  }

  // A row's values as COPY takes them: numbers from the parsed value, everything else as its
  // text (also an empty one: never a null).
  static void CopyValues(CopyIn& copy, const QVariant* values, qsizetype count) {
    for (qsizetype i = 0; i < count; ++i) {
      const QVariant& v = values[i];
      const int type = v.metaType().id();
      if (type == QMetaType::Double)
        copy.Value(SqlFloat(v.toDouble()));
      else if (type == QMetaType::LongLong || type == QMetaType::Int)
        copy.Value(QString::number(v.toLongLong()));
      else if (type == QMetaType::QString)
        copy.Value(*static_cast<const QString*>(v.constData()));
      else
        copy.Value(v.toString());
    }
    copy.EndRow();
  }

  // A row into the batch's open copy; a copy that cannot take it makes the batch's refusal.
  void CopyRow(const QVariant* values, qsizetype count) {
    try {
      CopyValues(*copy_, values, count);
    } catch (const DbError& e) {
      copyError_ = e;
      copy_.reset();
    }
  }

  QString InsertSql(qsizetype rows) const {
    QString one = QStringLiteral("(");
    for (qsizetype c = 0; c < columns_.size(); ++c) one += c ? QStringLiteral(",?") : QStringLiteral("?");
    one += QLatin1Char(')');
    QString sql = QStringLiteral("insert into ") + table_ + QLatin1Char('(') + columns_.join(QLatin1Char(',')) +
                  QStringLiteral(") values ");
    sql.reserve(sql.size() + rows * (one.size() + 1));
    for (qsizetype r = 0; r < rows; ++r) {
      if (r) sql += QLatin1Char(',');
      sql += one;
    }
    return sql;
  }

  // A refused batch is written again in halves, each in a savepoint of its own, down to the
  // single rows: a large batch finds its refused rows in a few steps, and every row is
  // written after the rows before it, as one by one. A refused row ends the import with its
  // line, or (gathering) is listed and the rest goes on.
  void Refused(const DbError& batchError) {
    bool any = false;
    Rewrite(0, rows_.size(), &any);
    if (any) return;
    // Every row went in alone: the batch failed as a whole (the connection, say).
    LineFailure whole{rows_.first().line, batchError.Message(), statement_(RowTexts(0))};
    if (!collect_) throw whole;
    collect_->append(whole);
  }

  void Rewrite(qsizetype from, qsizetype to, bool* any) {
    if (to - from == 1) {
      WriteRow(from, any);
      return;
    }
    const qsizetype mid = from + (to - from) / 2;
    for (const auto& [begin, end] : {std::pair{from, mid}, std::pair{mid, to}}) {
      Transaction part(connection_);  // a savepoint of the import's transaction
      try {
        WriteRange(begin, end);
        part.Commit();
      } catch (const DbError&) {
        part.Rollback();
        Rewrite(begin, end, any);
      }
    }
  }

  // Rows [from, to) as one statement, or one copy.
  void WriteRange(qsizetype from, qsizetype to) {
    const qsizetype width = columns_.size();
    if (copies_) {
      CopyIn copy(connection_, table_, columns_);
      for (qsizetype r = from; r < to; ++r) CopyValues(copy, values_.constData() + r * width, width);
      copy.Finish();
    } else {
      connection_->ExecuteBound(InsertSql(to - from), values_.mid(from * width, (to - from) * width));
    }
  }

  // One row by the line-by-line statement: a refusal names its line.
  void WriteRow(qsizetype r, bool* any) {
    const qsizetype width = columns_.size();
    std::optional<Transaction> row;
    if (collect_) row.emplace(connection_);  // a savepoint of the import's transaction
    try {
      connection_->ExecuteBound(InsertSql(1), values_.mid(r * width, width));
      if (row) row->Commit();
    } catch (const DbError& e) {
      LineFailure refused{rows_[r].line, e.Message(), statement_(RowTexts(r))};
      if (!collect_) throw refused;
      row->Rollback();
      collect_->append(refused);
      *any = true;
    }
  }

  // A row's values as its line's statement shows them: the texts given with the row, or
  // (none given) its bound values, numbers in the general format.
  QStringList RowTexts(qsizetype r) const {
    if (!rows_[r].values.isEmpty()) return rows_[r].values;
    const qsizetype width = columns_.size();
    QStringList texts;
    for (qsizetype c = 0; c < width; ++c) {
      const QVariant& v = values_[r * width + c];
      texts << (v.metaType().id() == QMetaType::Double ? FloatToStr(v.toDouble()) : v.toString());
    }
    return texts;
  }

  Connection* connection_;
  bool copies_;
  QList<LineFailure>* collect_ = nullptr;
  BatchWriter* first_ = nullptr;
  QString table_;
  QStringList columns_;
  int batchRows_;
  std::function<QString(const QStringList&)> statement_;
  QList<Row> rows_;
  QVariantList values_;
  // Declared in this order so that an open copy is abandoned before its savepoint is rolled
  // back (a line that ends the import while a batch is being copied).
  std::optional<Transaction> savepoint_;
  std::optional<CopyIn> copy_;
  std::optional<DbError> copyError_;
};

}  // namespace

FileImportEngine::FileImportEngine(ImportFormat format, Connection* connection)
    : format_(format), connection_(connection) {}

FileImportEngine::~FileImportEngine() = default;

bool FileImportEngine::HasValidation() const {
  return format_ == ImportFormat::TurnoverBox || format_ == ImportFormat::Product;
}

PreviewResult FileImportEngine::Preview(const ImportSnapshot& file, const MemoSink& memo) {
  PreviewResult result;
  if (!file.Taken()) {
    result.error = file.Error();
    return result;
  }
  result.opened = true;
  GbkConverter gbk;
  GbkFileCheck check;
  ImportLineReader reader(file.Bytes());
  ImportLine line;
  while (reader.Next(&line)) {
    bool ok = false;
    QString text = gbk.Decode(line.bytes, &ok);
    check.AddLine(line.bytes, line.editorLine, ok);
    if (!ok) text = QString::fromUtf8(line.bytes);
    // A NUL shows as the replacement mark, so the preview shows where it stands.
    if (text.contains(QChar(0))) text.replace(QChar(0), QChar(0xFFFD));
    if (memo) memo(text);
    ++result.lines;
  }
  const QByteArray tail = reader.Tail();
  // A NUL after the last line end refuses the file as one inside a line does (a blank tail
  // included: NUL bytes are no text, wherever they stand).
  if (tail.contains('\0')) check.AddLine(tail, reader.TailEditorLine(), false);
  if (!IsBlankBytes(tail)) {
    bool ok = false;
    result.tail = gbk.Decode(tail, &ok);
    if (!ok) result.tail = QString::fromUtf8(tail);
    if (result.tail.contains(QChar(0))) result.tail.replace(QChar(0), QChar(0xFFFD));
  }
  result.notGbk = check.BadLines();
  result.nul = check.NulLines();
  return result;
}

ValidationResult FileImportEngine::Validate(const ImportSnapshot& file, const MemoSink& memo) {
  ValidationResult result;
  if (!file.Taken()) {
    result.error = file.Error();
    return result;
  }
  result.opened = true;
  if (!HasValidation()) return result;
  const bool boxes = format_ == ImportFormat::TurnoverBox;
  const DbEngine engine = connection_->Engine();
  // The numbers the table knows, from one read.
  KeySet known(engine), seen(engine);
  if (boxes) {
    ReadKeys(connection_, QStringLiteral("select 周转箱编号 from t_boxreturn_t"), &known);
    seen.Reserve(file);
  }
  GbkConverter gbk;
  ImportLineReader reader(file.Bytes());
  ImportLine line;
  auto problem = [&](const QString& text) {
    memo(text);
    ++result.problems;
  };
  while (reader.Next(&line)) {
    bool ok = false;
    const QString text = DecodeImportLine(line.bytes, RemovedChars::CurlyQuotes, gbk, &ok);
    if (!ok) {
      problem(QStringLiteral("第") + QString::number(line.editorLine) + QStringLiteral("行") + NotTextReason(line.bytes));
      continue;
    }
    memo(text);
    // The fields as views of the line: a million lines cost no string each.
    QStringView f[4];
    if (boxes) {
      SplitImportFieldViews(text, 2, f);
      const QStringView no = TrimBlankView(f[0]);
      const QStringView weight = TrimBlankView(f[1]);
      if (no.isEmpty()) problem(QStringLiteral("周转箱编号没有，数据不完整，请查对!"));
      if (weight.isEmpty()) {
        problem(QStringLiteral("周转箱编号:") + no.toString() + QStringLiteral("重量没有，数据不完整，请查对!"));
      } else if (!no.isEmpty()) {
        const NumberRules::Checked w = BoxWeight(weight.toString());
        if (!w.ok) problem(QStringLiteral("周转箱编号:") + no.toString() + w.message + QStringLiteral("，请查对!"));
      }
      const bool again = !seen.Insert(no);
      if (known.Contains(no) || (!no.isEmpty() && again))
        problem(QStringLiteral("周转箱编号'") + no.toString() + QStringLiteral("'重复，请查对!"));
    } else {
      SplitImportFieldViews(text, 4, f);
      const QStringView no = TrimBlankView(f[0]);
      if (no.isEmpty()) problem(QStringLiteral("产品编号:") + no.toString() + QStringLiteral("没有，数据不完整，请查对!"));
      if (IsBlankText(f[1]))
        problem(QStringLiteral("产品编号:") + no.toString() + QStringLiteral("产品名称没有，数据不完整，请查对!"));
    }
  }
  if (result.problems > 0)
    memo(QStringLiteral("共有") + QString::number(result.problems) +
         (boxes ? QStringLiteral("条周转箱信息有问题，请查对!") : QStringLiteral("条产品信息有问题，请查对!")));
  return result;
}

QString FileImportEngine::LineStatement(ImportFormat format, const QStringList& v, bool productUpdate) {
  auto q = [&](int i) { return QuotedStr(v.value(i)); };
  switch (format) {
    case ImportFormat::SpecialProduct:
      return QStringLiteral("insert into t_product_list_t(产品编号,开始时间,结束时间)  values(") + q(0) +
             QLatin1Char(',') + q(1) + QLatin1Char(',') + q(2) + QLatin1Char(')');
    case ImportFormat::PickerLocation:
      return QStringLiteral("insert into t_agein_emp_t(库位,摆货人编号,摆货人姓名,起始时间,结束时间) values(") + q(0) +
             QLatin1Char(',') + q(1) + QLatin1Char(',') + q(2) + QLatin1Char(',') + q(3) + QLatin1Char(',') + q(4) +
             QLatin1Char(')');
    case ImportFormat::TurnoverBox: {
      const NumberRules::Checked w = BoxWeight(v.value(1));
      const QString weight = w.ok ? w.text : v.value(1);
      return QStringLiteral("insert into t_boxreturn_t(周转箱编号,重量) values(") + q(0) + QLatin1Char(',') + weight +
             QLatin1Char(')');
    }
    case ImportFormat::Product:
      if (productUpdate)
        return QStringLiteral("update t_base_pd_t  set 产品名称=") + q(1) + QStringLiteral(", 条形码=") + q(2) +
               QStringLiteral(",属性=") + q(3) + QStringLiteral(" where 产品编号=") + q(0);
      return QStringLiteral("insert into t_base_pd_t(产品编号,产品名称,条形码,属性) values(") + q(0) + QLatin1Char(',') +
             q(1) + QLatin1Char(',') + q(2) + QLatin1Char(',') + q(3) + QLatin1Char(')');
    case ImportFormat::PickerOrder:
      return QStringLiteral("insert into t_jhry_chd_t(发货单号,捡货人员)  values(") + q(0) + QLatin1Char(',') + q(1) +
             QLatin1Char(')');
    case ImportFormat::Shipment:
      // The stored values in the insert's column order; the three numbers already formatted.
      return QStringLiteral(
                 "insert into t_pd_packing_check_t(发货单号,产品编号,产品数量,库位,合计重量,箱子型号,单件重量,订单号,箱号,帐号,"
                 "导入时间,特殊产品重量上限,特殊产品重量下限) values(") +
             q(0) + QLatin1Char(',') + q(1) + QLatin1Char(',') + v.value(2) + QLatin1Char(',') + q(3) +
             QLatin1Char(',') + v.value(4) + QLatin1Char(',') + q(5) + QLatin1Char(',') + v.value(6) + QLatin1Char(',') +
             q(7) + QLatin1Char(',') + q(8) + QLatin1Char(',') + q(9) + QLatin1Char(',') + q(10) + QLatin1Char(',') +
             q(11) + QLatin1Char(',') + q(12) + QLatin1Char(')');
  }
  return QString();
}

namespace {
QString TableOf(ImportFormat format) {
  switch (format) {
    case ImportFormat::SpecialProduct: return QStringLiteral("t_product_list_t");
    case ImportFormat::PickerLocation: return QStringLiteral("t_agein_emp_t");
    case ImportFormat::TurnoverBox: return QStringLiteral("t_boxreturn_t");
    case ImportFormat::Product: return QStringLiteral("t_base_pd_t");
    case ImportFormat::PickerOrder: return QStringLiteral("t_jhry_chd_t");
    case ImportFormat::Shipment: return QStringLiteral("t_pd_packing_check_t");
  }
  return QString();
}
}  // namespace

ImportResult FileImportEngine::Import(const ImportSnapshot& file, const MemoSink& memo, const LineEndSink& lineEnd) {
  ImportResult result;
  if (!file.Taken()) {
    result.error = file.Error();
    return result;
  }
  result.opened = true;
  const DbEngine engine = connection_->Engine();
  const RemovedChars removed = format_ == ImportFormat::TurnoverBox || format_ == ImportFormat::Shipment
                                   ? RemovedChars::CurlyQuotes
                               : format_ == ImportFormat::Product   ? RemovedChars::DoubleQuote
                                                                    : RemovedChars::None;
  GbkConverter gbk;
  ImportLineReader reader(file.Bytes());
  auto blankEnd = [&](qint64 offset) {
    if (lineEnd) lineEnd(result.memoLines, offset);
  };
  try {
    // Rolled back on every way out but the commit (also when the commit itself fails).
    Transaction tx(connection_);
    {
      const ImportFormat format = format_;
      const bool shipment = format_ == ImportFormat::Shipment;
      const int batchRows =
          batchRows_ > 0 ? batchRows_ : engine == DbEngine::Postgres ? kPostgresBatchRows : kSqliteBatchRows;
      BatchWriter rows(connection_, TableOf(format_), shipment ? ShipmentColumns() : ImportColumns(format_), batchRows,
                       [format](const QStringList& v) { return LineStatement(format, v); });
      // The shipment file: every line is checked to the end and every bad one named; one bad
      // line and nothing is stored. The switches and reference tables are read once.
      QList<LineFailure> failures;
      ShipmentReference reference;
      qint64 nextMidnight = 0;
      QString dayText;
      if (shipment) {
        rows.CollectFailures(&failures);
        reference = LoadShipmentReference(connection_);
      }
      // The operation-log rows of the turnover boxes: as AddOperateLog writes them (the type
      // column takes the remark's first four bytes). A station number that is no number
      // gives no log rows, as such a log insert fails.
      BatchWriter logRows(connection_, QStringLiteral("OperateLog"),
                          {QStringLiteral("OpNo"), QStringLiteral("TypeNo"), QStringLiteral("DealTime"),
                           QStringLiteral("Remark"), QStringLiteral("SoftNo"), QStringLiteral("AccountNo")},
                          batchRows, [](const QStringList&) {
                            return QStringLiteral("AddOperateLog 0409 8 (the operation-log row of a turnover box)");
                          });
      logRows.After(&rows);
      qint64 softNo = 0;
      const bool logs =
          format_ == ImportFormat::TurnoverBox && TryStrToInt64(mdPublic::ThisStation.ThisSoftNo.trimmed(), softNo);
      if (format_ == ImportFormat::TurnoverBox && !logs)
        mdPublic::WriteErrorLog(
            nullptr, QStringLiteral("FileImportEngine=>Import"),
            QStringLiteral("站点编号不是数字，周转箱导入不写操作日志：") + mdPublic::ThisStation.ThisSoftNo);
      const QString remark = QStringLiteral("8 ");
      // The log rows' time, read from the clock every few hundred lines (a clock read costs
      // as much as a row).
      QString now;
      qint64 sinceClock = 0;
      KeySet products(engine);
      if (format_ == ImportFormat::Product) {
        ReadKeys(connection_, QStringLiteral("select 产品编号 from t_base_pd_t"), &products);
        products.Reserve(file);
      }
      ImportLine line;
      while (reader.Next(&line, blankEnd)) {
        bool ok = false;
        const QString text = DecodeImportLine(line.bytes, removed, gbk, &ok);
        if (!ok) throw LineFailure{line.editorLine, NotTextReason(line.bytes), QString()};
        if (memo) memo(text);
        ++result.memoLines;
        const QStringList v = ImportValues(format_, text);
        switch (format_) {
          case ImportFormat::TurnoverBox: {
            const NumberRules::Checked w = BoxWeight(v[1]);
            if (!w.ok) throw LineFailure{line.editorLine, w.message, LineStatement(format_, v)};
            // Bound as the checked text: the server stores its digits, SQLite's numeric column
            // takes it as the number.
            rows.Add(line.editorLine, {v[0], w.text}, v);
            if (logs) {
              if (sinceClock++ % 256 == 0) now = FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), Now());
              logRows.Add(line.editorLine,
                          {mdPublic::CurOp.CurOpNo, GbkLeftBytes(remark, 4), now, remark, softNo, QString()}, v);
            }
            break;
          }
          case ImportFormat::Product: {
            if (!products.Insert(v[0])) {
              // The row may be one an earlier line of this file inserted: write those first.
              rows.Flush();
              try {
                connection_->ExecuteBound(QStringLiteral("update t_base_pd_t set 产品名称=?, 条形码=?, 属性=? where 产品编号=?"),
                                          {v[1], v[2], v[3], v[0]});
              } catch (const DbError& e) {
                throw LineFailure{line.editorLine, e.Message(), LineStatement(format_, v, true)};
              }
            } else {
              rows.Add(line.editorLine, {v[0], v[1], v[2], v[3]}, v);
            }
            break;
          }
          case ImportFormat::Shipment: {
            ShipmentRow r;
            const QString bad = WorkOutShipmentLine(ImportValues(format_, TrimBlank(text)), reference, &r);
            if (!bad.isEmpty()) {
              failures << LineFailure{line.editorLine, bad, QString()};
              break;
            }
            // The day of each line: a run across midnight dates its later lines anew. Reading
            // the local time costs as much as a row, so the wall clock's seconds are compared
            // with the next midnight instead (a test clock is read at every line).
            const qint64 second = TestClock::IsFixed() ? nextMidnight : qint64(std::time(nullptr));
            if (second >= nextMidnight) {
              const QDateTime now = Now();
              dayText = now.date().toString(QStringLiteral("yyyy-MM-dd"));
              nextMidnight = QDateTime(now.date().addDays(1), QTime(0, 0)).toSecsSinceEpoch();
            }
            // The statement's texts are made from the bound values only for a refused line.
            rows.Add(line.editorLine,
                     {r.number, r.product, r.quantity, r.location, r.total, r.boxModel, r.unit, r.orderNo, r.boxNo,
                      r.account, dayText, r.upper, r.lower},
                     {});
            break;
          }
          default: {
            QVariantList values;
            for (const QString& s : v) values << s;
            rows.Add(line.editorLine, values, v);
          }
        }
        if (lineEnd) lineEnd(result.memoLines, line.endOffset);
      }
      rows.Flush();
      logRows.Flush();
      // What was shown and checked is what is stored, or nothing: the file must still hold the
      // bytes the preview read (checked last, so a change at any time before the commit counts).
      if (!file.Unchanged()) {
        result.changed = true;
        throw LineFailure{0, ChangedText(file), QString()};
      }
      if (!failures.isEmpty()) {
        std::sort(failures.begin(), failures.end(),
                  [](const LineFailure& a, const LineFailure& b) { return a.line < b.line; });
        for (const LineFailure& f : failures) {
          result.failures << qMakePair(f.line, f.reason);
          if (!f.statement.isEmpty()) {
            const DbError e(f.reason);
            mdPublic::WriteErrorLog(&e, QStringLiteral("mdPublic=>ExecSQLStr"),
                                    QStringLiteral("公用执行非SELECT类SQL语句函数执行异常") + f.statement);
          }
        }
        throw LineFailure{failures.first().line, failures.first().reason, QString()};
      }
      tx.Commit();
      result.stored = true;
      result.lastLineEnd = reader.LastLineEnd();
    }
  } catch (const LineFailure& f) {
    result.failedLine = f.line;
    result.reason = f.reason;
    if (!f.statement.isEmpty()) {
      const DbError e(f.reason);
      mdPublic::WriteErrorLog(&e, QStringLiteral("mdPublic=>ExecSQLStr"),
                              QStringLiteral("公用执行非SELECT类SQL语句函数执行异常") + f.statement);
    }
  } catch (const std::exception& e) {
    // The transaction could not begin or end (the connection, say): nothing is stored.
    result.reason = CauseText(e);
    mdPublic::WriteErrorLog(&e, QStringLiteral("FileImportEngine=>Import"), QStringLiteral("导入失败：") + file.Path());
  }
  return result;
}
