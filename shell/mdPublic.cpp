#include "shell/mdPublic.h"

#include <QFile>
#include <algorithm>
#include <limits>
#include <vector>

#include "platform/db/Quote.h"
#include "platform/shell/Clock.h"
#include "platform/shell/ProgramDir.h"
#include "platform/text/Convert.h"
#include "platform/text/Format.h"
#include "platform/text/Gbk.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/MessageBox.h"
#include "shell/UnitDM.h"

namespace mdPublic {

void ResetGlobals() {
  DbServerName.clear();
  DbDatabaseName.clear();
  DbUserName.clear();
  DbPassword.clear();
  DbType.clear();
  ThisSoftNo.clear();
  ThisSoftName.clear();
  ThisSoftType.clear();
  ThisSoftUnit.clear();
  ThisSoftComm = 0;
  ContactWebsite.clear();
  ContactFax.clear();
  ContactPerson.clear();
  ContactPhone.clear();
  LocParaType.clear();
  PathVs.clear();
  CenterConnected = false;
  VersionNo.clear();
  VersionText.clear();
  CurOpNo.clear();
  CurOpName.clear();
  CurOpPwd.clear();
  CurRights.clear();
  LoggedIn = false;
  LoginMode.clear();
  OrgName.clear();
  ReportMode.clear();
  DictTable.clear();
  DictKeyField.clear();
  DictWhere.clear();
  DictOrderDir.clear();
  DictOrderExtra.clear();
  DictSelectSql.clear();
  FieldCodes.clear();
  FieldCaptions.clear();
  LookupTable.clear();
  LookupCodeField.clear();
  LookupNameField.clear();
  LookupMnemonicField.clear();
  LookupSqlTail.clear();
  LookupResult.clear();
  LookupAmount.clear();
  for (QString* s : {&UseCard1, &UseCard2, &UseBox1, &UseBox2, &UseInfrared, &TwoWayWeighing, &SkipFirstPrint,
                     &SkipSecondPrint, &AskPrint, &BarrierDownWeight, &StableTolerance, &StableCount})
    s->clear();
  for (QString* s : {&InTime1, &OutTime1, &InTime2, &OutTime2}) s->clear();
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

}  // namespace

bool WriteErrorLog(const std::exception* e, const QString& label, const QString& analysis) {
  try {
    QFile f(ProgramPath(QStringLiteral("ErrorLog.txt")));
    // The log may quote statements and settings: a new one is the owner's alone (an existing
    // one keeps its mode).
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append, QFile::ReadOwner | QFile::WriteOwner)) return false;
    QStringList lines{QString(), QStringLiteral("[出错时间]"), FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), Now()),
                      QStringLiteral("[出错函数]"), label, QStringLiteral("[错误分析]"), analysis};
    if (e) lines << QStringLiteral("[异常信息]") << ExceptionMessage(*e);
    for (const QString& line : lines) {
      const QByteArray bytes = LogLineBytes(line) + "\r\n";
      if (f.write(bytes) != bytes.size() || !f.flush()) return false;
    }
    f.close();
    return f.error() == QFileDevice::NoError;
  } catch (...) {
    return false;
  }
}

bool ConnectDB(const QString& connectionString) {
  try {
    if (!DM->mainConnect->Connected()) {
      DM->mainConnect->SetConnectionString(connectionString);
      DM->mainConnect->Open();
    }
    return DM->mainConnect->Connected();
  } catch (const std::exception& e) {
    WriteErrorLog(&e, QStringLiteral("mdPublic=>ConnectDB"), QStringLiteral("无法连接服务器"));
    return false;
  }
}

bool ExecSQLStr(const QString& sql) {
  try {
    DM->qryExec->Close();
    DM->qryExec->SetSQL(sql);
    DM->qryExec->ExecSQL();
    return true;
  } catch (const std::exception& e) {
    WriteErrorLog(&e, QStringLiteral("mdPublic=>ExecSQLStr"), QStringLiteral("公用执行非SELECT类SQL语句函数执行异常") + sql);
    return false;
  }
}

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
    return false;
  } catch (const DataSetError& e) {
    ShowMessage(e.Message());
    return true;
  }
}
}  // namespace

bool OpenQueryOn(Query* query, const QString& sql) {
  return RunShowingDataSetErrors(query, sql, [](Query* q) { q->Open(); });
}

bool ExecQueryOn(Query* query, const QString& sql) {
  return RunShowingDataSetErrors(query, sql, [](Query* q) { q->ExecSQL(); });
}

bool KeyExists(const QString& value) {
  try {
    OpenQueryOn(DM->adqRead,
                QStringLiteral("select * from ") + DictTable + QStringLiteral("  where ") + DictKeyField + QLatin1Char('=') +
                    QuotedStr(value));
    return DM->adqRead->Active() && DM->adqRead->RecordCount() > 0;
  } catch (...) {
    return false;
  }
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
  // SoftNo is a number column: spliced from the parsed number, and an empty or
  // unreadable station number leaves the statement without a value, so the
  // insert fails and is logged, as it always did without a station number.
  qint64 softNo = 0;
  const QString soft = TryStrToInt64(ThisSoftNo.trimmed(), softNo) ? SqlInt(softNo) : QString();
  return ExecSQLStr(QStringLiteral("insert into OperateLog(OpNo,TypeNo,DealTime,Remark,SoftNo,AccountNo)values(") +
                    QuotedStr(CurOpNo) + QLatin1Char(',') + QuotedStr(GbkLeftBytes(remark, 4)) + QLatin1Char(',') +
                    QuotedStr(FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), Now())) + QLatin1Char(',') +
                    QuotedStr(remark) + QLatin1Char(',') + soft + QLatin1Char(',') + QuotedStr(ticketNo) +
                    QLatin1Char(')'));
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

bool LoadVisibleFields(const QString& table) {
  OpenQueryOn(DM->adqRead, QStringLiteral("select jdywmc,jdzwmc,xh from dict_sz  where bz='√' and bm=") +
                               QuotedStr(table) + QStringLiteral(" order by xh"));
  struct Row {
    qint64 position;
    QString code, caption;
  };
  std::vector<Row> rows;
  Query* q = DM->adqRead;
  if (q->Active()) {
    for (q->First(); !q->Eof(); q->Next())
      rows.push_back({DictListPosition(q->FieldByName(QStringLiteral("xh")).AsString()),
                      Trim(q->FieldByName(QStringLiteral("jdywmc")).AsString()),
                      Trim(q->FieldByName(QStringLiteral("jdzwmc")).AsString())});
  }
  // "order by xh" sorts the text, which puts 10 before 2: a list keeps its order
  // past the ninth column only when sorted by the number.
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.position < b.position; });
  FieldCodes.clear();
  FieldCaptions.clear();
  for (const Row& r : rows) {
    FieldCodes << r.code;
    FieldCaptions << r.caption;
  }
  return true;
}

namespace {
QString CaptionColumns() {
  QString joined;
  for (int i = 0; i < FieldCodes.size(); ++i)
    joined += FieldCodes[i] + QStringLiteral(" as ") + FieldCaptions.value(i) + QLatin1Char(',');
  joined.chop(1);
  return joined;
}

void OpenCaptionSelect(Query* query) {
  // A table with no shown column gives "select  from ...": the file engine
  // refuses it, the server would open a list without columns. Either way the
  // list stays closed.
  if (FieldCodes.isEmpty()) {
    query->Close();
    return;
  }
  try {
    OpenQueryOn(query, DictSelectSql);
  } catch (...) {
    query->Close();
  }
}
}  // namespace

void BuildCaptionSelect(Query* query) {
  DictSelectSql = QStringLiteral("select ") + CaptionColumns() + QStringLiteral(" from ") + DictTable +
                  QStringLiteral(" order by ") + DictKeyField + DictOrderExtra + DictOrderDir;
  OpenCaptionSelect(query);
}

void BuildCaptionSelectWhere(Query* query) {
  DictSelectSql = QStringLiteral("select ") + CaptionColumns() + QStringLiteral(" from ") + DictTable +
                  QLatin1Char(' ') + DictWhere + QStringLiteral(" order by ") + DictKeyField + DictOrderDir;
  OpenCaptionSelect(query);
}

void LookupCaptions() {
  try {
    for (QString* field : {&LookupCodeField, &LookupNameField, &LookupMnemonicField}) {
      OpenQueryOn(DM->adqRead, QStringLiteral("select jdzwmc from dict_sz where jdywmc=") + QuotedStr(*field) +
                                   QStringLiteral(" and  bm=") + QuotedStr(LookupTable) + QLatin1Char(' '));
      if (DM->adqRead->Active() && !DM->adqRead->IsEmpty()) *field = Trim(DM->adqRead->Fields(0).AsString());
    }
  } catch (...) {
    // The remaining fields keep their names.
  }
}

int HexToInt(const QString& text) { return HexToIntStrict(text); }

}  // namespace mdPublic
