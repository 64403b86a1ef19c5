#pragma once
// The shared unit: the global state of a running station and the routines
// through which forms run SQL on the central database, log failures and move
// the focus with the Enter key.
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/PropertyAdapter.h"
#include "shell/ListQuery.h"
#include "shell/LookupRequest.h"

class QWidget;

namespace mdPublic {

// --- station-wide state: one instance of each group for the running station ---

// The central database's connection parameters (LocPara.ini) and whether the station is
// connected to it. Station-wide: every form's SQL runs on the one connection they open.
struct CentralDbParams {
  QString DbServerName, DbDatabaseName, DbUserName;
  QString DbPassword;  // plain, after DecryStrDES; never written anywhere
  QString DbType;      // "1" the server engine, anything else the file engine
  bool CenterConnected = false;
};
inline CentralDbParams CentralDb;

// Who this station is (LocPara.ini), whom its users contact, and the version texts shown.
// Station-wide: the same for every form and every operator of the run.
struct StationIdentity {
  QString ThisSoftNo, ThisSoftName, ThisSoftType, ThisSoftUnit;
  int ThisSoftComm = 0;
  QString ContactWebsite, ContactFax, ContactPerson, ContactPhone;
  QString LocParaType;  // [DB] type, "1" or "2"
  QString PathVs;       // [DB] pathvs
  QString VersionNo, VersionText;
};
inline StationIdentity ThisStation;

// The product's name and version, spelled here and nowhere else; the splash, the login title
// and VersionNo/VersionText are made from them.
inline const QString kProductName = QStringLiteral("Morvane");
inline const QString kProductVersion = QStringLiteral("4.05");
// "Morvane v4.05".
inline QString ProductTitle() { return kProductName + QStringLiteral(" v") + kProductVersion; }

// The logged-in operator. Station-wide: one operator works the station at a time, and a new
// login replaces it.
struct LoggedInOperator {
  QString CurOpNo, CurOpName;
  QString CurOpPwd;  // the stored (hashed) form
  QString CurRights;
  bool LoggedIn = false;
  QString LoginMode;
  QString OrgName;
};
inline LoggedInOperator CurOp;

// --- the order texts the lists share ---
// A list that keeps the order it finds (the packing lists, the stored tares, the statistics)
// sorts as the list opened before it left the order: the weighing screen and the record
// browsers leave it descending, the dictionaries empty it. One pair for the station, written
// through SetListOrder (LeaveListOrder where no list of its own is set) and read through
// InheritListOrder.
struct SharedListOrder {
  QString dir;
  QString extra;
};
inline SharedListOrder ListOrder;

// Every global back to its starting value (tests).
void ResetGlobals();

// Appends one entry to ErrorLog.txt in the program folder: an empty line, the
// time, the routine label, the analysis and, when e is given, its message, the
// last two with their secrets masked (MaskSecrets). True when written; never throws.
bool WriteErrorLog(const std::exception* e, const QString& label, const QString& analysis);
// ErrorLog.txt stays under this size; the part before is kept as ErrorLog.old.txt.
constexpr qint64 ErrorLogLimitBytes() { return 10LL * 1024 * 1024; }

// The text with every secret replaced by ***, for the error log, which keeps failed
// statements and database messages (these may quote the statement): the value given to
// a password column (a column whose name holds "pwd", "password", 密码 or 口令, in any
// letter case) in a comparison or assignment ("OpPwd = '...'") or in the value list of an
// insert, and every stored password hash ("pbkdf2-sha256$..."), wherever it stands.
QString MaskSecrets(const QString& text);

// The one way a form tells that a read of the database failed (the server is down, the
// file is gone, a statement was refused): a Chinese error box saying that the database could
// not be read, with the line consequence (what the form leaves out, e.g. that it saves
// nothing) when given. The driver's own text never reaches the box: with e it goes to the
// error log under the label; a null e means it is logged already (SelectInfo logs its own).
void ShowDatabaseReadError(const QString& label, const std::exception* e, const QString& consequence = QString());
// The box's text for a consequence (tests compare against it).
QString DatabaseReadErrorText(const QString& consequence = QString());

// What the operator reads on screen about the cause of a failed database write (the error
// log may lie on the same full disk and stay empty): the Chinese cause of a refusal the data
// layer recognises (locked, read-only, disk full naming the file of a file database, no
// privilege, connection lost, a table's rule broken), alike on both engines, without the
// database's own text (the error log has it); for any other error its message when the
// error log could not be written (logged false). Empty when the error log holds the cause.
QString FailureCauseText(const std::exception& e, bool logged);

// Opens the central connection with the string unless it is open already.
// A failure is logged ("mdPublic=>ConnectDB") and gives false.
// *cause (when given) gets why it failed, in Chinese, for the user.
[[nodiscard]] bool ConnectDB(const QString& connectionString, QString* cause = nullptr);

// The one way to run a statement that returns no rows and log its failure: runs it on
// DM->qryExec and returns the rows it changed, or -1 when it failed. The failure's error-log
// entry (label "mdPublic=>ExecSQLStr", analysis "公用执行非SELECT类SQL语句函数执行异常" followed
// by the statement) is written, or handed to handoff when one is given (a routine without a
// view hands its lines to the caller that shows the outcome). The user sees nothing.
using ErrorLogHandoff = std::function<void(std::exception_ptr error, const QString& label, const QString& analysis)>;
int RunNonSelect(const QString& sql, const ErrorLogHandoff& handoff = {});
// RunNonSelect: true on success.
[[nodiscard]] bool ExecSQLStr(const QString& sql);
// Opens a select on DM->qryOpen; nullptr (logged) on failure.
[[nodiscard]] Query* SelectInfo(const QString& sql);
// Opens a select on DM->qryOpenDs and returns DM->dsOpen; nullptr (logged) on failure.
[[nodiscard]] DataSource* SelectInfoDS(const QString& sql);

// Open or run SQL on the given query; true on success, as ExecSQLStr. A data-access-layer
// error (DataSetError) is shown in a plain message box and gives false; database errors
// (DbError) and all others pass to the caller.
bool OpenQueryOn(Query* query, const QString& sql);
bool ExecQueryOn(Query* query, const QString& sql);
// ExecQueryOn that gives the rows the statement changed (0: an update or delete that found
// no row), or -1 after a data-access-layer error, shown as ExecQueryOn shows it.
int ExecQueryRowsOn(Query* query, const QString& sql);
// The first column of the first row of a select run on the query, which is closed again;
// found tells whether there was a row. Every error passes to the caller.
QString ReadFirstValue(Query* query, const QString& sql, bool* found);

// Whether the list's table has a row whose key column holds the value. Every error passes to
// the caller: a duplicate test that could not look must not let the duplicate in.
[[nodiscard]] bool KeyExists(const ListQuery& list, const QString& value);
// The trimmed name of a product (t_base_pd_t) or an employee (t_yzxm_t); a single
// blank when there is no row, empty on an error.
QString GetProductName(const QString& productNo);
QString GetEmployeeName(const QString& employeeNo);

// The Enter key as Tab on list and dialog forms (see platform/ui/EnterAsTab.h);
// key is in/out, 0 when consumed.
void EnterAsTab(QWidget* focused, QWidget* form, int& key, Qt::KeyboardModifiers shift);

// Writes one OperateLog row: the operator, the first four GBK bytes of the remark
// (whole characters only), the time, the remark, the station and the ticket
// number. The type code is not stored. A failure is logged by ExecSQLStr and
// reported only through the result.
bool AddOperateLog(const QString& typeCode, const QString& remark, const QString& ticketNo);

// --- the caption dictionary dict_sz and the lists' queries ---
// The one loader of dict_sz for lists: the shown columns (bz '√') of the table in list
// order, column names into codes and their captions into captions (parallel lists). Both
// are spliced into select lists as they are ("code as caption"), so a row whose column name
// or caption could not stand there unquoted (IsValidCaption) is left out and written to the
// error log, once per distinct row in a run. A failure of the query passes to the caller
// and leaves both lists as they were.
void ReadVisibleFields(const QString& table, QStringList* codes, QStringList* captions);
// ReadVisibleFields of the table into the list's codes and captions. Returns true.
bool LoadVisibleFields(const QString& table, ListQuery* list);
// "code as caption,..." of parallel lists, the select list of a caption select.
QString CaptionSelectList(const QStringList& codes, const QStringList& captions);
// The list position of a dict_sz row: the leading whole number of its xh, so that
// lists sort 2 before 10 ("order by xh" sorts the text). No number, or one too large
// for 64 bits, sorts last.
qint64 DictListPosition(const QString& xh);
// What follows a list's "order by <orderBy><orderDir>" so that its order is total, the same on
// every engine: ",<column><orderDir>" for each column of the table's own key (its primary key,
// else its identity column) not already ordered by; a table without a key is ordered further
// by the shown columns (codes), so rows left tied show the same. Empty when the table cannot
// be read.
QString TieBreakOrder(const QString& table, const QString& orderBy, const QString& orderDir, const QStringList& codes);
// Builds "select <code> as <caption>,... from <table> order by <keyField><orderExtra>
// <orderDir>" and the TieBreakOrder of the list into its selectSql and opens it on the query (OpenQueryOn);
// anything else that fails is swallowed and leaves the query closed.
void BuildCaptionSelect(ListQuery* list, Query* query);
// The same with the list's where after the table and without its orderExtra.
void BuildCaptionSelectWhere(ListQuery* list, Query* query);
// Sets the list's order direction (and, when given, its extra order text) and leaves them for
// the lists that keep the order they find.
void SetListOrder(ListQuery* list, const QString& dir);
void SetListOrder(ListQuery* list, const QString& dir, const QString& extra);
// Leaves the order direction for the lists that keep the order they find, without a list of
// one's own (the weighing's lookup).
void LeaveListOrder(const QString& dir);
// The list takes the order texts the lists last left.
void InheritListOrder(ListQuery* list);
// Replaces the request's code, name and mnemonic fields (column names of its table) by their
// captions; a column without a caption keeps its name, and so does one whose caption fails
// IsValidCaption (logged once, as ReadVisibleFields does).
void LookupCaptions(LookupRequest* request);

// The text read as a hexadecimal number ("1A" is 26); ConvertError otherwise.
int HexToInt(const QString& text);

// Properties by the names stored screen layouts use (Left, Top, Caption, ...; the
// screen layout applies these).
using ::SetControlEnumProp;
using ::SetControlIntProp;
using ::SetControlObjectProp;
using ::SetControlStrProp;

}  // namespace mdPublic
