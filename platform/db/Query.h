#pragma once
// The dataset: SQL text run on a connection, its rows fetched whole to the
// client (so RecordCount is exact), a current row, fields read by name or
// alias, and edits written through to the one base table of the select.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/db/Connection.h"
#include "platform/db/RowStore.h"

class Query;
class QueryModel;

// A report's rows stop at this much memory in the dataset, which a station holds beside its
// windows and the prepared pages, long before the machine runs short.
constexpr size_t kReportResultLimitBytes = size_t(256) << 20;

enum class DataSetState { Inactive, Browse, Edit, Insert };
enum class NumberForm { General, AsStored };

// A handle on one field of a dataset's current row (Delphi's TField).
class Field {
 public:
  Field(Query* query, int index) : query_(query), index_(index) {}
  int Index() const { return index_; }
  FieldKind Kind() const;

  bool IsNull() const;
  // Numbers in Delphi's general form ("5", "12.34"), whatever the engine returned.
  QString AsString() const;
  int AsInteger() const;    // throws ConvertError on a text that is no whole number; null gives 0
  qint64 AsLargeInt() const;
  double AsFloat() const;   // null gives 0
  bool AsBoolean() const;
  QByteArray AsBytes() const;
  QVariant Value() const;   // null QVariant for null

  void SetAsString(const QString& v);
  void SetAsInteger(qint64 v);
  void SetAsFloat(double v);
  void SetValue(const QVariant& v);
  void Clear();

 private:
  Query* query_;
  int index_;
};

struct LocateOptions {
  bool caseInsensitive = false;
  bool partialKey = false;
};

class Query : public QObject {
  Q_OBJECT
 public:
  explicit Query(Connection* connection = nullptr, QObject* parent = nullptr);
  ~Query() override;

  Connection* GetConnection() const { return connection_; }

  // The SQL text (Delphi's SQL string list).
  QString SQL() const { return sql_; }
  void SetSQL(const QString& sql);
  void ClearSQL();
  void AddSQL(const QString& line);

  // Runs the text and fetches every row; the dataset is then on its first row.
  // Throws DbError when the database refuses it, DataSetError when it returns no rows set.
  void Open();
  // Opens a statement that an administrator wrote and that must change nothing (the stored
  // statement of a report), as Open does but read-only and within a time limit. It must be
  // one query (RequireQueryStatement) and runs inside a read-only Transaction that is rolled
  // back afterwards. The engine checks it before it runs: PostgreSQL declares it as a cursor
  // through the extended protocol (a query or nothing) and describes it, under
  // statement_timeout; SQLite prepares it under an authorizer that denies pragmas, attach,
  // detach and every write, refuses it unless it returns rows and is read-only, and stops it
  // at the limit through a progress handler. Refusals are DbErrors that name the reason; one
  // for the time limit has the failure TimedOut. The limit counts from start (the user's
  // click): the report connection's open (a reconnect included) and every step on the server
  // are within it, and the server is told the time left (statement_timeout). The rows stop at
  // the report result limit (SetReportResultLimit), with a DbError naming it.
  void OpenReadOnly(int timeLimitMs, std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now());
  // The same checks and refusals as OpenReadOnly, but the statement is only prepared and its
  // result columns described: no row is fetched. Returns the column names; the dataset stays
  // closed.
  QStringList DescribeReadOnly(int timeLimitMs,
                               std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now());
  // What a report's rows may take in the dataset (cells and their index), kReportResultLimitBytes
  // unless lowered, so that tests reach it.
  void SetReportResultLimit(size_t bytes) { reportResultLimit_ = bytes; }
  // Runs a statement that returns no rows; returns the rows affected.
  int ExecSQL();
  void Close();
  bool Active() const { return state_ != DataSetState::Inactive; }
  DataSetState State() const { return state_; }

  // Navigation.
  void First();
  void Next();
  void Prior();
  void Last();
  int MoveBy(int distance);
  bool Eof() const;
  bool Bof() const;
  int RecNo() const;            // 1-based; 0 when empty
  void SetRecNo(int recNo);
  int RecordCount() const;
  bool IsEmpty() const;
  int CurrentRow() const { return current_; }  // 0-based, -1 when empty

  // Fields.
  int FieldCount() const { return static_cast<int>(names_.size()); }
  Field Fields(int index);
  Field FieldByName(const QString& name);  // case-insensitive; DataSetError when absent
  std::optional<Field> FindField(const QString& name);
  QStringList FieldNames() const { return names_; }
  FieldKind FieldKindAt(int index) const;

  // Moves to the first row whose fields (names separated by ';') hold the values.
  [[nodiscard]] bool Locate(const QString& keyFields, const QVariantList& values, LocateOptions options = {});

  // Reorders the fetched rows by one field, on the client (a grid's click on a heading):
  // number fields by value, others as text compared case-insensitively for ASCII letters
  // (as the database compares), nulls smallest, equal values in their previous order.
  // A pending edit is posted first; the current record stays current (its RecNo may
  // change). The model signals a layout change. Reopening brings back the SQL order.
  void SortBy(int field, bool ascending = true);

  // Editing, written through to the base table by its key when posted.
  void Edit();
  void Append();
  void Insert() { Append(); }
  void Post();
  void Cancel();
  void Delete();
  // The base table and the column behind each field, when the select allows edits.
  QString BaseTable() const;
  QString BaseColumn(int field) const;

  // Checks and follow-ups of the write of an edited row (Post in Edit state, whoever calls
  // it: a command, a move to another row, a sort), for a form whose rows other stations may
  // change meanwhile. With a hook set, the write runs in one write transaction
  // (Connection::BeginWriteTrans; a savepoint inside the caller's): before runs first and may
  // set fields of the edit, or refuse the write by throwing (nothing is written, the edit
  // stays pending); after runs once the row is written, and a throw there undoes the write.
  struct UpdateHooks {
    std::function<void()> before, after;
  };
  void SetUpdateHooks(UpdateHooks hooks) { updateHooks_ = std::move(hooks); }
  const UpdateHooks& GetUpdateHooks() const { return updateHooks_; }

  // A table model for grids; it resets when the query reopens and follows the current row.
  QueryModel* Model();

  // Cell access for the model and fields (row is 0-based). A number in Delphi's general form (up
  // to 15 significant digits) as grids and forms show it, or AsStored as the column holds it:
  // the server's decimal text, a table column's real on SQLite in the shortest digits that read
  // back as it (trailing decimal zeros dropped either way), so a report prints and sums it
  // exactly. A number written with an exponent shows in the general form either way.
  QString CellText(int row, int col, NumberForm form = NumberForm::General) const;
  bool CellIsNull(int row, int col) const;
  size_t StoreMemoryBytes() const { return store_.MemoryBytes(); }
  // Lower limits for the row store than its 32-bit ones, so that tests reach its size check.
  void SetStoreLimits(size_t arenaBytes, size_t cells) { store_.SetLimits(arenaBytes, cells); }

 signals:
  void afterOpen();
  void afterClose();
  void afterScroll();
  void afterPost();
  void afterDelete();
  // The current record's values or the dataset's state changed (edit, insert, a field set,
  // post, cancel): what data-aware controls show must be read again.
  void recordChanged();

 private:
  friend class Field;
  friend class QueryModel;
  void RequireActive(const char* what) const;
  void RequireRow(const char* what) const;
  // The checks of an open (with queryOnly, also RequireQueryStatement); returns the adapted text.
  QString PrepareOpen(bool queryOnly = false);
  // The read-only path (see OpenReadOnly): step runs inside the read-only transaction, on
  // SQLite under the authorizer and progress handler; its failure is told as the user is told it.
  void RunReadOnly(int timeLimitMs, std::chrono::steady_clock::time_point start,
                   const std::function<void(const QString& sql)>& step);
  QStringList SqliteReadOnlyColumns(const QString& sql);
  QStringList DeclareReportCursor(const QString& sql, std::chrono::steady_clock::time_point deadline);
  // A server error of a fetch as a DbError (Connection::PostgresFailure, apart from a write
  // refused by the read-only path's transaction).
  DbError PostgresRefusal(const QString& error, const QString& sqlState);
  void Fetch(const QString& sql);
  void FetchSqlite(const QString& sql);
  void FetchPostgres(const QString& sql);
  void FinishOpen();
  void ResolveBase();
  QVariant EditValue(int col) const;  // value of a field in the edit buffer or the row
  void SetEditValue(int col, const QVariant& v);
  void MoveTo(int row);
  QString KeyWhere(QVariantList* vals) const;
  void RunRowWrite(const QString& sql, const QVariantList& values);
  QVariant StoredValue(int row, int col) const;
  QVariant Bound(const QVariant& v, int col) const;  // a field's value as a write binds it

  Connection* connection_ = nullptr;
  QString sql_;
  bool readOnlyOpen_ = false;  // inside OpenReadOnly or DescribeReadOnly
  size_t reportResultLimit_ = kReportResultLimitBytes;
  DataSetState state_ = DataSetState::Inactive;
  QStringList names_;
  std::vector<FieldKind> kinds_;
  std::vector<bool> serverBoolean_;  // PostgreSQL boolean fields, read as 1 and 0
  QHash<QString, int> index_;  // lower-case name -> field
  RowStore store_;
  int current_ = -1;
  bool eof_ = true;
  bool bof_ = true;
  // Write-through.
  bool baseResolved_ = false;
  TableInfo base_;
  std::vector<QString> baseColumns_;  // per field, empty when the field is no plain column
  std::vector<std::optional<QVariant>> editBuffer_;
  int rowBeforeInsert_ = -1;
  UpdateHooks updateHooks_;
  QueryModel* model_ = nullptr;
};
