#include "station/TicketNo.h"

#include "platform/db/Quote.h"
#include "platform/db/Transaction.h"
#include "platform/registry/Registry.h"
#include "platform/shell/Clock.h"
#include "platform/text/Format.h"
#include "shell/StationSettings.h"
#include "shell/UnitDM.h"
#include "shell/mdPublic.h"

namespace {

// Where the station keeps the number it has handed out for a record not stored yet.
const QString kReservationKey = QStringLiteral("Software\\Microsoft\\bdh");
const QString kReservationValue = QStringLiteral("key");

// Another station created the same missing counter row in the same moment: the draw is
// taken again, and then finds that row.
struct CounterRowTaken : DbError {
  CounterRowTaken() : DbError(QStringLiteral("计数器行被其他站点同时创建，请重试")) {}
};

int Exec(const QString& sql) {
  Query* q = DM->adqedit;
  q->Close();
  q->SetSQL(sql);
  return q->ExecSQL();
}

// Inserts a missing counter row; CounterRowTaken when another station was first.
void InsertCounterRow(const QString& sql) {
  if (Exec(sql) == 0) throw CounterRowTaken{};
}

// Runs work as one write transaction of the central connection (inside the caller's
// transaction when one is open), taken again once when another station created a missing
// counter row at the same time.
template <typename Work>
QString InWriteTransaction(Work work) {
  Connection* c = DM->mainConnect;
  if (c->InTransaction()) return work();
  for (int attempt = 0;; ++attempt) {
    try {
      Transaction step(c, Transaction::Write);
      const QString result = work();
      step.Commit();
      return result;
    } catch (const CounterRowTaken&) {
      if (attempt == 0) continue;
      throw;
    }
  }
}

// One step of the date-scheme counter of viewkey; the number drawn.
QString DrawDateTicketNo(const QString& viewkey) {
  const Connection* c = DM->mainConnect;
  bool found = false;
  const QString current =
      mdPublic::ReadFirstValue(DM->adqedit, QStringLiteral("SELECT KEYVALUES FROM ZY_SYSINFO  WHERE ZY_SYSINFO.VIEWKEY =") + QuotedStr(viewkey) +
                    c->ForUpdate(),
                &found);
  const QString next = NextDateTicketNo(found ? current : QString(), Today());
  if (found)
    Exec(QStringLiteral("UPDATE ZY_SYSINFO   set KEYVALUES=") + QuotedStr(next) + QStringLiteral("  where VIEWKEY=") +
         QuotedStr(viewkey));
  else
    InsertCounterRow(QStringLiteral("insert into ZY_SYSINFO (VIEWKEY, KEYVALUES) values (") + QuotedStr(viewkey) +
                     QStringLiteral(", ") + QuotedStr(next) + QStringLiteral(") on conflict (VIEWKEY) do nothing"));
  return next;
}

// One step of the base number InforCode 0416; the number drawn. Throws DbError when the
// setting holds no number that can be advanced.
QString DrawBaseTicketNo() {
  const Connection* c = DM->mainConnect;
  bool found = false;
  const QString value =
      mdPublic::ReadFirstValue(DM->adqedit, QStringLiteral("select Infor from InforCode where code='0416'") + c->ForUpdate(), &found).trimmed();
  if (!found) {
    InsertCounterRow(QStringLiteral(
        "insert into InforCode (Code, Infor) values ('0416', '10002') on conflict (Code) do nothing"));
    return QStringLiteral("10001");
  }
  QString next;
  if (!NextBaseTicketNo(value, &next))
    throw DbError(QStringLiteral("系统参数0416（磅单基数）“%1”不是整数，无法取磅单号").arg(value));
  Exec(QStringLiteral("update InforCode set Infor=") + QuotedStr(next) + QStringLiteral(" where code='0416'"));
  return value;
}

}  // namespace

QString NextDateTicketNo(const QString& current, const QDate& today) {
  const QString day = FormatDateTime(QStringLiteral("yyyymmdd"), today);
  bool digits = current.size() == 14;
  for (int i = 8; digits && i < 14; ++i) digits = current.at(i) >= QLatin1Char('0') && current.at(i) <= QLatin1Char('9');
  if (!digits || current.left(8) != day) return day + QStringLiteral("000001");
  const int serial = current.mid(8, 6).toInt() + 1;
  return current.left(8) + (QStringLiteral("000000") + QString::number(serial)).right(6);
}

bool NextBaseTicketNo(const QString& value, QString* next) {
  if (value.isEmpty() || value.size() > 18) return false;
  for (QChar ch : value)
    if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) return false;
  const QString number = QString::number(value.toLongLong() + 1);
  *next = value.startsWith(QLatin1Char('0')) && number.size() < value.size()
              ? QString(value.size() - number.size(), QLatin1Char('0')) + number
              : number;
  return true;
}

TicketReservation ReserveTicket(const QString& viewkey) {
  TicketReservation r;
  auto fail = [&r](const QString& text) {
    r.failure = text;
    return r;
  };
  RegistryKey key;
  if (!key.Open(kReservationKey) && key.Create(kReservationKey))
    key.WriteString(kReservationValue, QStringLiteral("0"));
  key.Close();
  if (!key.Open(kReservationKey)) return fail(QStringLiteral("无法取得新磅单号，请检查程序文件夹是否可以写入。"));
  RegistryRead status = RegistryRead::kFailed;
  QString held = key.ReadString(kReservationValue, &status);
  // A key without the value holds no reservation, as one holding "0".
  if (status == RegistryRead::kNoValue) held = QStringLiteral("0");
  if (held != QLatin1String("0")) {
    r.number = held;
    return r;
  }

  QString number;
  try {
    number = InWriteTransaction([&] {
      return viewkey == QLatin1String("2") ? DrawBaseTicketNo() : DrawDateTicketNo(viewkey);
    });
  } catch (const std::exception& e) {
    r.log << ErrorLogLine{std::current_exception(), QStringLiteral("TicketNo=>ReserveTicketNo"),
                          QStringLiteral("取磅单号失败（编号方案 %1）").arg(viewkey)};
    // The database's reason, where it is one the operator can mend; it lies with the
    // database, not with the program folder.
    const auto* db = dynamic_cast<const DbError*>(&e);
    if (db && db->Failure() != DbFailure::Other) return fail(QStringLiteral("无法取得新磅单号：") + db->Cause());
    return fail(QStringLiteral("无法取得新磅单号：数据库无法写入，原因见错误日志。"));
  }
  // A number that cannot be kept is still unique: it only cannot be handed out again
  // should its record be abandoned.
  if (!key.WriteString(kReservationValue, number))
    r.log << ErrorLogLine{nullptr, QStringLiteral("TicketNo=>ReserveTicketNo"),
                          QStringLiteral("无法记下已取的磅单号 %1：%2").arg(number, RegistryKey::FilePath(kReservationKey))};
  r.number = number;
  return r;
}

TicketReservation ReserveNewRecordTicket() {
  const QString sql = InforCodeSql(QStringLiteral("0415"));
  bool found = false;
  QString scheme;
  try {
    scheme = mdPublic::ReadFirstValue(DM->adqRead, sql, &found);
  } catch (const std::exception& e) {
    TicketReservation r;
    r.log << ErrorLogLine{std::current_exception(), QStringLiteral("TicketNo=>ReserveTicketNo"), sql};
    const auto* db = dynamic_cast<const DbError*>(&e);
    r.failure = db && db->Failure() != DbFailure::Other
                    ? QStringLiteral("无法取得新磅单号：无法读取磅单编号方案（系统参数0415）：") + db->Message()
                    : QStringLiteral("无法取得新磅单号：无法读取磅单编号方案（系统参数0415），原因见错误日志。");
    return r;
  }
  if (!found) {
    TicketReservation r;
    r.number = QStringLiteral("1001");
    return r;
  }
  return ReserveTicket(scheme);
}

QString ReserveTicketNo(const QString& viewkey, QString* failure) {
  const TicketReservation r = ReserveTicket(viewkey);
  WriteErrorLogLines(r.log);
  if (failure && r.number.isEmpty()) *failure = r.failure;
  return r.number;
}

ErrorLogLines ReleaseTicket() {
  RegistryKey key;
  // A release that cannot be written (a full disk) leaves the used number reserved: the
  // next record is offered it, and its save finds it taken. Logged, so the cause is seen.
  if (key.Open(kReservationKey) && !key.WriteString(kReservationValue, QStringLiteral("0")))
    return {ErrorLogLine{nullptr, QStringLiteral("TicketNo=>ReleaseTicket"),
                         QStringLiteral("无法清除已用的磅单号：%1").arg(RegistryKey::FilePath(kReservationKey))}};
  return {};
}

namespace {

// The counter's value is no number: nothing is written.
struct CounterNotANumber : DbError {
  explicit CounterNotANumber(const QString& text) : DbError(text) {}
};

ErrorLogLine CounterNotStepped(const QString& viewkey) {
  return ErrorLogLine{std::current_exception(), QStringLiteral("TicketNo=>StepSysInfoCounterIn"),
                      QStringLiteral("计数器 %1 未能加一").arg(viewkey)};
}

// One step of the counter viewkey (1 after 1000) on connection, inside its open
// transaction; "2" without the row, which is not created.
QString StepCounter(Connection* connection, const QString& viewkey) {
  Query q(connection);
  bool found = false;
  const QString value =
      mdPublic::ReadFirstValue(&q, QStringLiteral("select KEYVALUES from ZY_SYSINFO where VIEWKEY=") + QuotedStr(viewkey) +
                                       connection->ForUpdate(),
                               &found)
          .trimmed();
  if (!found) return QStringLiteral("2");
  bool ok = false;
  qint64 n = value.toLongLong(&ok);
  if (!ok) throw CounterNotANumber(QStringLiteral("计数器 %1 的值“%2”不是整数").arg(viewkey, value));
  n = n + 1 > 1000 ? 1 : n + 1;
  const QString next = QString::number(n);
  q.SetSQL(QStringLiteral("update ZY_SYSINFO set KEYVALUES=") + QuotedStr(next) + QStringLiteral("  where VIEWKEY=") +
           QuotedStr(viewkey));
  q.ExecSQL();
  return next;
}

}  // namespace

QString StepSysInfoCounterIn(Connection* connection, const QString& viewkey, ErrorLogLines* log) {
  try {
    return StepCounter(connection, viewkey);
  } catch (const CounterNotANumber&) {
    // Nothing was written and the transaction goes on: the counter only misses this step.
    log->append(CounterNotStepped(viewkey));
    return QString();
  }
}
