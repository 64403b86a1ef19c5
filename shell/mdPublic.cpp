#include "shell/mdPublic.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <limits>
#include <vector>
#include <cstdio>

#include "platform/db/Quote.h"
#include "platform/shell/Clock.h"
#include "platform/shell/ProgramDir.h"
#include "platform/text/Convert.h"
#include "platform/text/Format.h"
#include "platform/text/Gbk.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/MessageBox.h"
#include "shell/StationSettings.h"
#include "shell/UnitDM.h"

namespace mdPublic {

namespace {
// The dict_sz rows already written to the error log in this run.
QSet<QString>& LoggedCaptionRows() {
  static QSet<QString> rows;
  return rows;
}
}  // namespace

void ResetGlobals() {
  CentralDb = CentralDbParams();
  ThisStation = StationIdentity();
  CurOp = LoggedInOperator();
  ListOrder = SharedListOrder();
  StationSettings::Reset();
  LoggedCaptionRows().clear();
}

namespace {

// GBK bytes of a log line. A character GBK cannot hold is written as \u{XXXX}
// rather than dropped, so the entry is still written and nothing is hidden.
QByteArray LogLineBytes(const QString& line) {
  bool ok = false;
  QByteArray bytes = ToGbk(line, &ok);
  if (ok) return bytes;
  bytes.clear();
  for (const uint cp : line.toUcs4()) {
    const QString ch = QString::fromUcs4(reinterpret_cast<const char32_t*>(&cp), 1);
    bool one = false;
    const QByteArray b = ToGbk(ch, &one);
    bytes += one ? b : QStringLiteral("\\u{%1}").arg(cp, 4, 16, QLatin1Char('0')).toLatin1();
  }
  return bytes;
}

// A column name that marks its value as a secret.
const QString kSecretColumn = QStringLiteral(R"([\w.]*(?:pwd|password|密码|口令)\w*)");

QRegularExpression SecretRegex(const QString& pattern) {
  return QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption |
                                         QRegularExpression::UseUnicodePropertiesOption);
}

// The spans of the values of an insert's value list, from the opening parenthesis at start to
// its closing one (or the end of a text cut short). Quotes and nested parentheses are skipped.
QList<QPair<int, int>> ValueSpans(const QString& text, int start) {
  QList<QPair<int, int>> spans;
  int depth = 0, from = start;
  bool quoted = false;
  int i = start;
  for (; i < text.size(); ++i) {
    const QChar c = text[i];
    if (quoted) {
      if (c == QLatin1Char('\'')) quoted = false;  // a doubled quote reopens at once
      continue;
    }
    if (c == QLatin1Char('\'')) {
      quoted = true;
    } else if (c == QLatin1Char('(')) {
      ++depth;
    } else if (c == QLatin1Char(')')) {
      if (depth == 0) break;
      --depth;
    } else if (c == QLatin1Char(',') && depth == 0) {
      spans.append({from, i});
      from = i + 1;
    }
  }
  spans.append({from, i});
  return spans;
}

// The values an insert gives to its password columns.
QString MaskInsertValues(const QString& text) {
  static const QRegularExpression insert =
      SecretRegex(QStringLiteral(R"(insert\s+into\s+[^\s(]+\s*\(([^)]*)\)\s*values\s*\()"));
  static const QRegularExpression secret = SecretRegex(QStringLiteral("^") + kSecretColumn + QStringLiteral("$"));
  QString out;
  int copied = 0;
  auto it = insert.globalMatch(text);
  while (it.hasNext()) {
    const QRegularExpressionMatch m = it.next();
    if (m.capturedStart() < copied) continue;
    const QStringList columns = m.captured(1).split(QLatin1Char(','));
    const QList<QPair<int, int>> spans = ValueSpans(text, m.capturedEnd());
    for (int i = 0; i < columns.size() && i < spans.size(); ++i) {
      if (!secret.match(columns[i].trimmed()).hasMatch()) continue;
      int from = spans[i].first, to = spans[i].second;
      while (from < to && text[from].isSpace()) ++from;
      while (to > from && text[to - 1].isSpace()) --to;
      if (from == to) continue;  // no value (a text cut short)
      out += text.mid(copied, from - copied);
      out += text[from] == QLatin1Char('\'') ? QStringLiteral("'***'") : QStringLiteral("***");
      copied = to;
    }
  }
  return out + text.mid(copied);
}

// The statement excerpts of a database message ("LINE 1: ...", as PostgreSQL quotes the
// statement around an error) that may hold a secret. An excerpt may begin in the middle of
// a value, with nothing left to tell which column it belongs to, so one that holds a
// password column's name or a "$" (every stored hash has them) is masked whole.
QString MaskStatementExcerpts(const QString& text) {
  static const QRegularExpression excerpt(QStringLiteral(R"(^LINE \d+: (.*)$)"),
                                          QRegularExpression::MultilineOption);
  static const QRegularExpression risky = SecretRegex(QStringLiteral(R"(\$|pwd|password|密码|口令)"));
  QString out;
  int copied = 0;
  auto it = excerpt.globalMatch(text);
  while (it.hasNext()) {
    const QRegularExpressionMatch m = it.next();
    if (!risky.match(m.captured(1)).hasMatch()) continue;
    out += text.mid(copied, m.capturedStart(1) - copied) + QStringLiteral("***");
    copied = m.capturedEnd(1);
  }
  return out + text.mid(copied);
}

}  // namespace

QString MaskSecrets(const QString& text) {
  static const QRegularExpression compared = SecretRegex(
      QStringLiteral(R"((\b)") + kSecretColumn + QStringLiteral(R"(\s*(?:=|<>|!=)\s*)'(?:[^']|'')*'?)"));
  static const QRegularExpression hash = SecretRegex(QStringLiteral(R"(pbkdf2-sha256\$[A-Za-z0-9+/=$]*)"));
  QString out = MaskStatementExcerpts(text);
  out = MaskInsertValues(out);
  out.replace(compared, QStringLiteral("\\1'***'"));
  out.replace(hash, QStringLiteral("***"));
  return out;
}

bool WriteErrorLog(const std::exception* e, const QString& label, const QString& analysis) {
  try {
    QStringList lines{QString(), QStringLiteral("[出错时间]"), FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), Now()),
                      QStringLiteral("[出错函数]"), label, QStringLiteral("[错误分析]"), MaskSecrets(analysis)};
    if (e) lines << QStringLiteral("[异常信息]") << MaskSecrets(ExceptionMessage(*e));
    QByteArray bytes;
    for (const QString& line : lines) bytes += LogLineBytes(line) + "\r\n";
    const QString path = ProgramPath(QStringLiteral("ErrorLog.txt"));
    // A noisy device line can log hundreds of megabytes a day: the log stays under its limit;
    // the part before becomes ErrorLog.old.txt (replacing the one before that).
    const QFileInfo current(path);
    if (current.isFile() && current.size() + bytes.size() >= ErrorLogLimitBytes())
      ::rename(QFile::encodeName(path).constData(),
               QFile::encodeName(ProgramPath(QStringLiteral("ErrorLog.old.txt"))).constData());
    QFile f(path);
    // The log may quote statements and settings: a new one is the owner's alone (an existing
    // one keeps its mode).
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append, QFile::ReadOwner | QFile::WriteOwner)) return false;
    if (f.write(bytes) != bytes.size() || !f.flush()) return false;
    f.close();
    return f.error() == QFileDevice::NoError;
  } catch (...) {
    return false;
  }
}

QString DatabaseReadErrorText(const QString& consequence) {
  QString text = QStringLiteral("无法读取数据库。");
  if (!consequence.isEmpty()) text += QLatin1Char('\n') + consequence;
  return text + QStringLiteral("\n请检查数据库连接，原因已记入错误日志 ErrorLog.txt。");
}

void ShowDatabaseReadError(const QString& label, const std::exception* e, const QString& consequence) {
  if (e) {
    QString analysis = QStringLiteral("无法读取数据库");
    if (!consequence.isEmpty()) analysis += QStringLiteral("：") + consequence;
    WriteErrorLog(e, label, analysis);
  }
  MessageDlg(DatabaseReadErrorText(consequence), MsgDlgType::Error, MsgButtons::Ok);
}

QString FailureCauseText(const std::exception& e, bool logged) {
  const auto* db = dynamic_cast<const DbError*>(&e);
  if (db && db->Failure() != DbFailure::Other) return db->Cause();
  return logged ? QString() : MaskSecrets(ExceptionMessage(e));
}

bool ConnectDB(const QString& connectionString, QString* cause) {
  try {
    if (!DM->mainConnect->Connected()) {
      DM->mainConnect->SetConnectionString(connectionString);
      DM->mainConnect->Open();
    }
    return DM->mainConnect->Connected();
  } catch (const std::exception& e) {
    WriteErrorLog(&e, QStringLiteral("mdPublic=>ConnectDB"), QStringLiteral("无法连接服务器"));
    if (cause) *cause = FailureCauseText(e, false);
    return false;
  }
}

int RunNonSelect(const QString& sql, const ErrorLogHandoff& handoff) {
  try {
    DM->qryExec->Close();
    DM->qryExec->SetSQL(sql);
    return DM->qryExec->ExecSQL();
  } catch (const std::exception& e) {
    const QString label = QStringLiteral("mdPublic=>ExecSQLStr");
    const QString analysis = QStringLiteral("公用执行非SELECT类SQL语句函数执行异常") + sql;
    if (handoff) handoff(std::current_exception(), label, analysis);
    else WriteErrorLog(&e, label, analysis);
    return -1;
  }
}

bool ExecSQLStr(const QString& sql) { return RunNonSelect(sql) >= 0; }

namespace {
bool OpenLogged(Query* q, const QString& sql, const QString& label) {
  try {
    q->Close();
    q->SetSQL(sql);
    q->Open();
    return true;
  } catch (const std::exception& e) {
    WriteErrorLog(&e, label, QStringLiteral("公用选择查询函数执行异常：") + sql);
    return false;
  }
}
}  // namespace

Query* SelectInfo(const QString& sql) {
  return OpenLogged(DM->qryOpen, sql, QStringLiteral("mdPublic=>SelectInfo")) ? DM->qryOpen : nullptr;
}

DataSource* SelectInfoDS(const QString& sql) {
  return OpenLogged(DM->qryOpenDs, sql, QStringLiteral("mdPublic=>SelectInfoDS")) ? DM->dsOpen : nullptr;
}

namespace {
template <typename Run>
bool RunShowingDataSetErrors(Query* query, const QString& sql, Run run) {
  try {
    query->Close();
    query->ClearSQL();
    query->AddSQL(sql);
    run(query);
    return true;
  } catch (const DataSetError& e) {
    ShowMessage(e.Message());
    return false;
  }
}
}  // namespace

bool OpenQueryOn(Query* query, const QString& sql) {
  return RunShowingDataSetErrors(query, sql, [](Query* q) { q->Open(); });
}

bool ExecQueryOn(Query* query, const QString& sql) {
  return RunShowingDataSetErrors(query, sql, [](Query* q) { q->ExecSQL(); });
}

int ExecQueryRowsOn(Query* query, const QString& sql) {
  int rows = -1;
  RunShowingDataSetErrors(query, sql, [&rows](Query* q) { rows = q->ExecSQL(); });
  return rows;
}

QString ReadFirstValue(Query* query, const QString& sql, bool* found) {
  query->Close();
  query->SetSQL(sql);
  query->Open();
  *found = !query->Eof();
  const QString value = *found ? query->Fields(0).AsString() : QString();
  query->Close();
  return value;
}

bool KeyExists(const ListQuery& list, const QString& value) {
  Query* q = DM->adqRead;
  q->Close();
  q->SetSQL(QStringLiteral("select * from ") + list.table + QStringLiteral("  where ") + list.keyField +
            QLatin1Char('=') + QuotedStr(value));
  q->Open();
  return !q->IsEmpty();
}

namespace {
QString NameOf(const QString& sql, const QString& column) {
  try {
    OpenQueryOn(DM->adqRead, sql);
    if (!DM->adqRead->Active()) return QString();
    if (DM->adqRead->IsEmpty()) return QStringLiteral(" ");
    return Trim(DM->adqRead->FieldByName(column).AsString());
  } catch (...) {
    return QString();
  }
}
}  // namespace

QString GetProductName(const QString& productNo) {
  return NameOf(QStringLiteral("select * from t_base_pd_t where 产品编号=") + QuotedStr(productNo),
                QStringLiteral("产品名称"));
}

QString GetEmployeeName(const QString& employeeNo) {
  return NameOf(QStringLiteral("select * from t_yzxm_t where 员工编号=") + QuotedStr(employeeNo), QStringLiteral("姓名"));
}

void EnterAsTab(QWidget* focused, QWidget* form, int& key, Qt::KeyboardModifiers) {
  EnterAsTabKey(focused, form, key);
}

bool AddOperateLog(const QString& typeCode, const QString& remark, const QString& ticketNo) {
  Q_UNUSED(typeCode)
  // SoftNo is a number column: spliced from the parsed number. An empty or
  // unreadable station number leaves the statement without a value, so the insert
  // fails and is logged: a log row must name the station it comes from.
  qint64 softNo = 0;
  const QString soft = TryStrToInt64(ThisStation.ThisSoftNo.trimmed(), softNo) ? SqlInt(softNo) : QString();
  return ExecSQLStr(QStringLiteral("insert into OperateLog(OpNo,TypeNo,DealTime,Remark,SoftNo,AccountNo)values(") +
                    QuotedStr(CurOp.CurOpNo) + QLatin1Char(',') + QuotedStr(GbkLeftBytes(remark, 4)) +
                    QLatin1Char(',') + QuotedStr(FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), Now())) +
                    QLatin1Char(',') + QuotedStr(remark) + QLatin1Char(',') + soft + QLatin1Char(',') +
                    QuotedStr(ticketNo) + QLatin1Char(')'));
}

qint64 DictListPosition(const QString& xh) {
  qint64 n = 0;
  int i = 0;
  const QString t = xh.trimmed();
  constexpr qint64 kLast = std::numeric_limits<qint64>::max();
  while (i < t.size() && t[i].isDigit()) {
    const int digit = t[i++].digitValue();
    // A number past the range sorts last, with the entries that have none.
    if (n > (kLast - digit) / 10) return kLast;
    n = n * 10 + digit;
  }
  return i == 0 ? kLast : n;
}

namespace {

// Whether a dict_sz row may reach SQL; a row that may not is logged, once per run.
bool CaptionRowUsable(const QString& label, const QString& table, const QString& code, const QString& caption) {
  if (IsValidCaption(code) && IsValidCaption(caption)) return true;
  const QString row = QStringLiteral("bm=%1 jdywmc=%2 jdzwmc=%3").arg(table, code, caption);
  if (!LoggedCaptionRows().contains(row)) {
    LoggedCaptionRows().insert(row);
    WriteErrorLog(nullptr, label, QStringLiteral("字段名称设置不能用于SQL语句，已略过：") + row);
  }
  return false;
}

}  // namespace

void ReadVisibleFields(const QString& table, QStringList* codes, QStringList* captions) {
  OpenQueryOn(DM->adqRead, QStringLiteral("select jdywmc,jdzwmc,xh from dict_sz  where bz='√' and bm=") +
                               QuotedStr(table) + QStringLiteral(" order by xh"));
  struct Row {
    qint64 position;
    QString code, caption;
  };
  std::vector<Row> rows;
  Query* q = DM->adqRead;
  if (q->Active()) {
    for (q->First(); !q->Eof(); q->Next()) {
      Row row{DictListPosition(q->FieldByName(QStringLiteral("xh")).AsString()),
              Trim(q->FieldByName(QStringLiteral("jdywmc")).AsString()),
              Trim(q->FieldByName(QStringLiteral("jdzwmc")).AsString())};
      if (CaptionRowUsable(QStringLiteral("mdPublic=>LoadVisibleFields"), table, row.code, row.caption))
        rows.push_back(std::move(row));
    }
  }
  // "order by xh" sorts the text, which puts 10 before 2: a list keeps its order
  // past the ninth column only when sorted by the number.
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.position < b.position; });
  codes->clear();
  captions->clear();
  for (const Row& r : rows) {
    *codes << r.code;
    *captions << r.caption;
  }
}

bool LoadVisibleFields(const QString& table, ListQuery* list) {
  ReadVisibleFields(table, &list->codes, &list->captions);
  return true;
}

QString CaptionSelectList(const QStringList& codes, const QStringList& captions) {
  QString joined;
  for (int i = 0; i < codes.size(); ++i) joined += codes[i] + QStringLiteral(" as ") + captions.value(i) + QLatin1Char(',');
  joined.chop(1);
  return joined;
}

namespace {
void OpenCaptionSelect(const ListQuery& list, Query* query) {
  // A table with no shown column gives "select  from ...": the file engine
  // refuses it, the server would open a list without columns. Either way the
  // list stays closed.
  if (list.codes.isEmpty()) {
    query->Close();
    return;
  }
  try {
    OpenQueryOn(query, list.selectSql);
  } catch (...) {
    query->Close();
  }
}
}  // namespace

QString TieBreakOrder(const QString& table, const QString& orderBy, const QString& orderDir, const QStringList& codes) {
  TableInfo info;
  try {
    info = DM->mainConnect->GetTableInfo(table.trimmed());
  } catch (const DbError&) {
    return QString();  // the list's own select says what is wrong with the table
  }
  if (!info.exists) return QString();
  QStringList ties = info.keyColumns;
  if (ties.isEmpty() && !info.identityColumn.isEmpty()) ties << info.identityColumn;
  if (ties.isEmpty()) ties = codes;
  QStringList ordered;
  for (const QString& part : orderBy.split(QLatin1Char(','))) ordered << part.trimmed().section(QLatin1Char(' '), 0, 0);
  QString tail;
  for (const QString& column : ties) {
    if (ordered.contains(column, Qt::CaseInsensitive)) continue;
    ordered << column;
    tail += QLatin1Char(',') + column + orderDir;
  }
  return tail;
}

void BuildCaptionSelect(ListQuery* list, Query* query) {
  const QString order = list->keyField + list->orderExtra;
  list->selectSql = QStringLiteral("select ") + CaptionSelectList(list->codes, list->captions) +
                    QStringLiteral(" from ") + list->table + QStringLiteral(" order by ") + order + list->orderDir +
                    TieBreakOrder(list->table, order, list->orderDir, list->codes);
  OpenCaptionSelect(*list, query);
}

void BuildCaptionSelectWhere(ListQuery* list, Query* query) {
  list->selectSql = QStringLiteral("select ") + CaptionSelectList(list->codes, list->captions) +
                    QStringLiteral(" from ") + list->table + QLatin1Char(' ') + list->where +
                    QStringLiteral(" order by ") + list->keyField + list->orderDir +
                    TieBreakOrder(list->table, list->keyField, list->orderDir, list->codes);
  OpenCaptionSelect(*list, query);
}

void SetListOrder(ListQuery* list, const QString& dir) {
  list->orderDir = dir;
  LeaveListOrder(dir);
}

void LeaveListOrder(const QString& dir) { ListOrder.dir = dir; }

void SetListOrder(ListQuery* list, const QString& dir, const QString& extra) {
  SetListOrder(list, dir);
  list->orderExtra = extra;
  ListOrder.extra = extra;
}

void InheritListOrder(ListQuery* list) {
  list->orderDir = ListOrder.dir;
  list->orderExtra = ListOrder.extra;
}

void LookupCaptions(LookupRequest* request) {
  const QString& table = request->table;
  try {
    for (QString* field : {&request->codeField, &request->nameField, &request->mnemonicField}) {
      OpenQueryOn(DM->adqRead, QStringLiteral("select jdzwmc from dict_sz where jdywmc=") + QuotedStr(*field) +
                                   QStringLiteral(" and  bm=") + QuotedStr(table) + QLatin1Char(' '));
      if (!DM->adqRead->Active() || DM->adqRead->IsEmpty()) continue;
      const QString caption = Trim(DM->adqRead->Fields(0).AsString());
      if (CaptionRowUsable(QStringLiteral("mdPublic=>LookupCaptions"), table, *field, caption)) *field = caption;
    }
  } catch (...) {
    // The remaining fields keep their names.
  }
}

int HexToInt(const QString& text) { return HexToIntStrict(text); }

}  // namespace mdPublic
