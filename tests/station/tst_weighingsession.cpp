// The weighing session without a screen: the one lookup for a typed vehicle and a card
// (open record, stored tare, new record, failed read) and what it guards; the takes of the
// live weight into gross, tare and the automatic choice, and their refusals; the save under
// each of its results; and the screen's fields bound to the session's entries.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QtTest>
#include <QElapsedTimer>
#include <chrono>
#include <csignal>
#include <memory>
#include <sys/types.h>

#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Quote.h"
#include "shell/NumberRules.h"
#include "shell/UnitDM.h"
#include "shell/mdPublic.h"
#include "platform/shell/Clock.h"
#include "platform/shell/ProgramDir.h"
#include "station/EntryLists.h"
#include "station/RecordPictures.h"
#include "station/TicketFormats.h"
#include "station/TicketNo.h"
#include "station/WeighingSession.h"
#include "station/czyw.h"
#include "station/czywIndicator.h"
#include "tests/support/Outage.h"
#include "tests/support/TestFixture.h"
#include "tests/support/StationSettingsEdit.h"

using namespace mdPublic;
using Found = WeighingSession::Found;
using Pass = WeighingSession::Pass;
using Take = WeighingSession::TakeKind;
using TakeResult = WeighingSession::TakeResult;
using LastTake = WeighingSession::LastTake;
using SaveResult = WeighingSession::SaveResult;
using TareResult = WeighingSession::TareResult;

namespace {

const QString kCard = QStringLiteral("12345678");

}  // namespace

class TstWeighingSession : public QObject {
  Q_OBJECT
  TestFixture fx;
  std::unique_ptr<WeighingSession> s;

  static QString Reserved() { return ReserveTicketNo(QStringLiteral("1")); }
  void Infor(const QString& code, const QString& value) {
    fx.Exec("delete from InforCode where Code=" + QuotedStr(code));
    fx.Exec("insert into InforCode (Code, Infor) values (" + QuotedStr(code) + ", " + QuotedStr(value) + ")");
  }

 private slots:
  // The takes need no database.
  void initTestCase() {
    fx.FunctionsWithoutDatabase({"take", "chooseScale", "pickedValue", "weightDecimalsReadAlike"});
  }
  void init() {
    if (!fx.Init()) return;
    ResetGlobals();
    EditSettings([](StationSettings& s) {
      s.weightDecimals = s.priceDecimals = s.amountPrecision = {QStringLiteral("2"), 2};
      s.pricingFormula = StationSettings::PricingFormula::Net;
    });
    s = std::make_unique<WeighingSession>();
    s->SetPricePerTon(QStringLiteral("0"));
  }
  void cleanup() {
    s.reset();
    ResetGlobals();
    fx.Cleanup();
  }

  // One lookup for both keys. A typed vehicle continues its open record; a card continues
  // only the open record read with that card, and starts a new one from its plan. Without an
  // open record the stored tare is offered unless every weighing takes its tare; a read that
  // fails loads nothing and guards the weighing.
  void lookUp_data() {
    QTest::addColumn<QString>("key");    // "vehicle" or "card"
    QTest::addColumn<QString>("rows");   // open: an open record (card: read with the card); other-card: one read
                                         // with another card; tare: a stored tare; outage: no database
    QTest::addColumn<QString>("mode");   // 0406: weighings per record
    QTest::addColumn<bool>("tareEveryWeighing");
    QTest::addColumn<Found>("found");
    QTest::addColumn<QString>("gross");
    QTest::addColumn<QString>("tare");
    QTest::addColumn<QString>("task");   // db_ranwuhao
    QTest::addColumn<QString>("ticket");  // "reserved": a new number
    QTest::newRow("vehicle, open record") << "vehicle" << "open" << "2" << true << Found::OpenRecord << "   30.00"
                                          << "    0.00" << "R7" << "T1";
    QTest::newRow("vehicle, stored tare") << "vehicle" << "tare" << "2" << false << Found::StoredTare << "old" << "10.5"
                                          << "" << "reserved";
    QTest::newRow("vehicle, stored tare not offered") << "vehicle" << "tare" << "2" << true << Found::New << ""
                                                      << "" << "" << "reserved";
    QTest::newRow("vehicle, one weighing") << "vehicle" << "tare" << "1" << true << Found::StoredTare << "" << "10.5"
                                           << "" << "reserved";
    QTest::newRow("vehicle, new") << "vehicle" << "" << "2" << false << Found::New << "old" << "" << ""
                                  << "reserved";
    QTest::newRow("vehicle, failed") << "vehicle" << "outage" << "2" << false << Found::Failed << "old" << "old"
                                     << "old" << "";
    QTest::newRow("card, open record") << "card" << "open" << "2" << true << Found::OpenRecord << "   30.00"
                                       << "    0.00" << "R7" << "T1";
    QTest::newRow("card, another card's record") << "card" << "other-card" << "2" << true << Found::New << "" << ""
                                                 << "R1" << "reserved";
    QTest::newRow("card, stored tare") << "card" << "tare" << "1" << true << Found::StoredTare << "" << "10.5"
                                       << "R1" << "reserved";
    QTest::newRow("card, new from its plan") << "card" << "" << "2" << true << Found::New << "" << "" << "R1"
                                             << "reserved";
    QTest::newRow("card, failed") << "card" << "outage" << "2" << true << Found::Failed << "old" << "old" << "old"
                                  << "";
  }
  void lookUp() {
    QFETCH(QString, key);
    QFETCH(QString, rows);
    QFETCH(QString, mode);
    QFETCH(bool, tareEveryWeighing);
    QFETCH(Found, found);
    QFETCH(QString, gross);
    QFETCH(QString, tare);
    QFETCH(QString, task);
    QFETCH(QString, ticket);
    const bool byCard = key == "card";
    Infor(QStringLiteral("0415"), QStringLiteral("1"));
    EditSettings([&](StationSettings& s) { s.weighingsPerRecord = WeighingsPerRecordOf(mode); });
    fx.Exec("insert into dict_jhgl (kh, rwh, ch, hwmc) values (" + QuotedStr(kCard) + ", 'R1', '沪A1', '煤')");
    if (rows == "open" || rows == "other-card")
      fx.Exec("insert into DICT_CZJL (bdh, ch, mz, pz, sfwc, rwh, by9) values ('T1', '沪A1', 30, 0, '否', 'R7', " +
              QuotedStr(rows == "open" && byCard ? kCard : rows == "open" ? QString() : QStringLiteral("87654321")) +
              ")");
    if (rows == "tare") fx.Exec("insert into dict_pz (bh, pz, jlsj) values ('沪A1', '10.5', '2026-12-01 08:00:00')");
    std::unique_ptr<CentralOutage> outage;
    if (rows == "outage") outage = std::make_unique<CentralOutage>(fx);
    s->SetTareEveryWeighing(tareEveryWeighing);
    for (const char* f : {"db_maozhong", "db_pizhong", "db_ranwuhao"}) s->SetText(QLatin1String(f), "old");
    s->SetText("db_biahao", "沪A1");
    QSignalSpy entries(s.get(), &WeighingSession::EntryChanged);

    const WeighingSession::LookupResult r = s->LookUp({"沪A1", byCard ? kCard : QString()});

    QCOMPARE(r.found, found);
    QCOMPARE(bool(r.error), found == Found::Failed);
    QCOMPARE(s->LookupFailed(), found == Found::Failed);
    // The refusals after a failed lookup say to repeat what it started from.
    if (found == Found::Failed)
      QCOMPARE(s->LookupFailedBy(), byCard ? WeighingSession::LookupBy::Card : WeighingSession::LookupBy::Vehicle);
    QCOMPARE(s->Text("db_maozhong"), gross);
    QCOMPARE(s->Text("db_pizhong"), tare);
    QCOMPARE(s->Text("db_ranwuhao"), task);
    if (outage) outage->Restore();
    const QString want = ticket == "reserved" ? Reserved() : ticket;
    QCOMPARE(s->CurTicketNo(), want);
    QCOMPARE(s->LastTicketNo(), want);
    QCOMPARE(s->Text("db_by10"), found == Found::Failed ? QString() : want);
    QCOMPARE(s->Text("Edit42"), found == Found::OpenRecord ? QStringLiteral("T1") : QString());
    // The card stays with its weighing, or with the record read with it; a failed lookup
    // takes it off, so that nothing is weighed for it.
    const bool carded = byCard && found != Found::Failed;
    QCOMPARE(s->WeighingCard(), carded ? kCard : QString());
    QCOMPARE(s->Text("db_by9"), s->WeighingCard());
    if (byCard && found != Found::Failed)
      QCOMPARE(s->WeighingNo(), found == Found::OpenRecord ? Pass::Second : Pass::First);
    // Every entry the lookup wrote was told: a view that follows the signal shows the entries.
    QHash<QString, QString> told;
    for (const QList<QVariant>& e : entries) told[e.at(0).toString()] = e.at(1).toString();
    for (auto it = told.cbegin(); it != told.cend(); ++it) QCOMPARE(it.value(), s->Text(it.key()));
    QVERIFY(told.contains("db_by10") || found == Found::Failed);
  }

  // A take writes gross or tare (the automatic one where the larger weighing is gross), and
  // with both weighings in recalculates the net; a refused take writes nothing, a gross or
  // tare that is no number empties what was derived from it.
  void take_data() {
    QTest::addColumn<Take>("kind");
    QTest::addColumn<QString>("live");
    QTest::addColumn<QString>("before");  // gross/tare
    QTest::addColumn<QString>("guard");   // "blocked": not in position; "lookup": the lookup failed
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("after");  // gross/tare/net
    QTest::addColumn<LastTake>("last");
    QTest::newRow("gross, first weighing") << Take::Gross << "35.46" << "/" << "" << int(TakeResult::Taken)
                                           << "   35.46//" << LastTake::Gross;
    QTest::newRow("tare, second weighing") << Take::Tare << "12.3" << "35.46/" << "" << int(TakeResult::Taken)
                                           << "35.46/   12.30/23.16" << LastTake::Tare;
    QTest::newRow("auto, the larger into gross") << Take::Auto << "35.46" << "12.3/" << "" << int(TakeResult::Taken)
                                                 << "   35.46/12.3/23.16" << LastTake::Gross;
    QTest::newRow("auto, the smaller into tare") << Take::Auto << "12.3" << "35.46/" << "" << int(TakeResult::Taken)
                                                 << "35.46/   12.30/23.16" << LastTake::Tare;
    QTest::newRow("not in position") << Take::Gross << "30" << "/" << "blocked" << int(TakeResult::NotInPosition)
                                     << "//old" << LastTake::Gross;
    QTest::newRow("lookup failed") << Take::Gross << "30" << "/" << "lookup" << int(TakeResult::LookupFailed)
                                   << "//old" << LastTake::Tare;
    QTest::newRow("no weight") << Take::Tare << " " << "/" << "" << int(TakeResult::NoWeight) << "//old"
                               << LastTake::Tare;
    QTest::newRow("no reading") << Take::Gross << czyw::kNoReadingText << "/" << "" << int(TakeResult::NoReading)
                                << "//old" << LastTake::Gross;
    QTest::newRow("live weight no number") << Take::Auto << "3O" << "/" << "" << int(TakeResult::NotANumber) << "//old"
                                           << LastTake::Tare;
    QTest::newRow("tare no number") << Take::Gross << "30" << "/1.2." << "" << int(TakeResult::NotANumber)
                                    << "   30.00/1.2./" << LastTake::Gross;
  }
  void take() {
    QFETCH(Take, kind);
    QFETCH(QString, live);
    QFETCH(QString, before);
    QFETCH(QString, guard);
    QFETCH(int, status);
    QFETCH(QString, after);
    QFETCH(LastTake, last);
    s->SetText("db_maozhong", before.section('/', 0, 0));
    s->SetText("db_pizhong", before.section('/', 1, 1));
    s->SetText("db_jinzhong", "old");
    s->SetLookupFailed(guard == "lookup");

    const TakeResult r = s->Take(kind, WeighingSession::Side::One, live, guard != "blocked");

    QCOMPARE(int(r.status), status);
    const QString shown = s->Text("db_maozhong") + "/" + s->Text("db_pizhong") + "/" + s->Text("db_jinzhong").trimmed();
    QCOMPARE(shown, after);
    QCOMPARE(s->LastWeight(), last);
    // A weight written is a weighing of the record: the save stamps its time.
    QCOMPARE(r.written, s->WeightTakenForRecord());
    QCOMPARE(s->WeightTakenState() == WeighingSession::Taken::WeightTaken, r.written);
    QCOMPARE(r.recalculated, !after.endsWith('/') && !after.endsWith("old"));
    if (status == TakeResult::NotANumber) QVERIFY(r.problem.endsWith(QStringLiteral("不是有效的数字！")));
  }

  // One reading of the weight decimals (0404) for the take, the recalculation, the ticket and
  // the save's rule: empty is the setting's default, 2. A setting that is no whole number from
  // 0 to 15 refuses the take, naming it; the ticket, having nothing to refuse, prints the
  // default.
  void weightDecimalsReadAlike_data() {
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("taken");   // the live weight 8 taken into gross
    QTest::addColumn<QString>("net");     // gross 8, tare 1.5
    QTest::addColumn<QString>("printed");  // the ticket's pattern of the weights
    QTest::newRow("empty") << "" << "    8.00" << "    6.50" << "0.00";
    QTest::newRow("blanks") << " " << "    8.00" << "    6.50" << "0.00";
    QTest::newRow("0") << "0" << "       8" << "       6" << "0";  // 8 - 2: each weight rounded first
    QTest::newRow("3, blanks around") << " 3 " << "   8.000" << "   6.500" << "0.000";
    QTest::newRow("5") << "5" << " 8.00000" << " 6.50000" << "0.00000";
    QTest::newRow("no number") << "x" << "(refused)" << "" << "0.00";
    QTest::newRow("16") << "16" << "(refused)" << "" << "0.00";
  }
  void weightDecimalsReadAlike() {
    QFETCH(QString, setting);
    QFETCH(QString, taken);
    QFETCH(QString, net);
    QFETCH(QString, printed);
    EditSettings([&](StationSettings& st) { st.weightDecimals = {setting.trimmed(), std::nullopt}; });
    const TakeResult r = s->Take(Take::Gross, WeighingSession::Side::One, QStringLiteral("8"), true);
    QCOMPARE(StationTicketFormats().value(QStringLiteral("mz")), printed);
    if (taken == QLatin1String("(refused)")) {
      QCOMPARE(int(r.status), int(TakeResult::NotANumber));
      QCOMPARE(r.problem, QStringLiteral("重量小数位数（系统参数0404）“%1”不是有效的数字！").arg(setting.trimmed()));
      QCOMPARE(s->Text("db_maozhong"), QString());
      return;
    }
    QCOMPARE(int(r.status), int(TakeResult::Taken));
    QCOMPARE(s->Text("db_maozhong"), taken);
    s->SetText("db_pizhong", QStringLiteral("1.5"));
    QCOMPARE(s->Recalc().problem, QString());
    QCOMPARE(s->Text("db_jinzhong"), net);
    QCOMPARE(StationTicketFormats().value(QStringLiteral("jz")), printed);
    // The save's rule takes what the take wrote, and no decimal more.
    const int decimals = StationSettings::Current().WeightDecimalPlaces();
    QVERIFY(NumberRules::Weight(taken, QString(), decimals).ok);
    QVERIFY(!NumberRules::Weight(QStringLiteral("8.") + QString(decimals + 1, QLatin1Char('1')), QString(), decimals).ok);
  }

  // The operator's 1#/2# choice: the scale chosen becomes the current one only with a live
  // weight that can be taken, and takes it only with the vehicle in position on it.
  void chooseScale_data() {
    QTest::addColumn<QString>("station");  // ThisStation.LocParaType
    QTest::addColumn<int>("scale");
    QTest::addColumn<QString>("live");
    QTest::addColumn<bool>("scaleInPosition");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("current");  // the current scale afterwards
    QTest::addColumn<QString>("gross");
    using S = WeighingSession::Side;
    QTest::newRow("taken on 2") << "2" << int(S::Two) << "30" << true << int(TakeResult::Taken) << int(S::Two) << "30.00";
    QTest::newRow("taken on 1") << "1" << int(S::One) << "30" << true << int(TakeResult::Taken) << int(S::One) << "30.00";
    QTest::newRow("1 not used") << "2" << int(S::One) << "30" << true << int(TakeResult::ScaleNotUsed) << int(S::None) << "";
    QTest::newRow("no reading") << "1" << int(S::One) << czyw::kNoReadingText << true << int(TakeResult::NoReading)
                                << int(S::None) << "";
    QTest::newRow("not a number") << "1" << int(S::One) << "3O" << true << int(TakeResult::NotANumber) << int(S::None)
                                  << "";
    QTest::newRow("below the start weight") << "1" << int(S::One) << "1.5" << true << int(TakeResult::BelowStartWeight)
                                            << int(S::None) << "";
    QTest::newRow("not in position") << "1" << int(S::One) << "30" << false << int(TakeResult::NotInPosition)
                                     << int(S::One) << "";
    QTest::newRow("empty goes on to the take") << "1" << int(S::One) << " " << true << int(TakeResult::NoWeight)
                                               << int(S::One) << "";
  }
  void chooseScale() {
    QFETCH(QString, station);
    QFETCH(int, scale);
    QFETCH(QString, live);
    QFETCH(bool, scaleInPosition);
    QFETCH(int, status);
    QFETCH(int, current);
    QFETCH(QString, gross);
    ThisStation.LocParaType = station;
    EditSettings([](StationSettings& s) { s.startWeight = 2; });
    const TakeResult r = s->ChooseScale(Take::Gross, WeighingSession::Side(scale), live, scaleInPosition, true);
    QCOMPARE(int(r.status), status);
    QCOMPARE(int(s->CurrentScale()), current);
    QCOMPARE(s->Text("db_maozhong").trimmed(), gross);
    if (status == TakeResult::NotANumber) QCOMPARE(r.problem, QStringLiteral("1#称重数据“3O”不是有效的数字！"));
  }

  // The record held as stored cannot be read back (the server went away): the save reports
  // it as a database failure, like a failed write; nothing escapes as an exception.
  void heldRecordUnreadable() {
    Infor(QStringLiteral("0415"), QStringLiteral("1"));
    s->SetCurTicketNo(Reserved());
    s->SetText("db_biahao", "沪A1");
    s->SetText("db_maozhong", "30");
    QCOMPARE(s->Save(DM->mainConnect).status, SaveResult::Stored);
    CentralOutage outage(fx);
    SaveResult r;
    try {
      r = s->Save(DM->mainConnect);
    } catch (const std::exception& e) {
      QFAIL(qPrintable("the save let an exception escape: " + QString::fromUtf8(e.what())));
    }
    outage.Restore();
    QCOMPARE(int(r.status), int(SaveResult::DatabaseFailure));
    QVERIFY(r.error);
    QVERIFY2(r.statement.startsWith(QStringLiteral("select sfwc from DICT_CZJL")), qPrintable(r.statement));
  }

  // A save stores a new record or completes the loaded one, or says why it stored nothing:
  // each refusal leaves the table as it was and the weighing on the session.
  void save_data() {
    QTest::addColumn<QString>("setup");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("records");  // bdh/mz/pz/sfwc of DICT_CZJL afterwards, "ticket" the reserved number
    QTest::newRow("new record") << "new" << int(SaveResult::Stored) << "ticket/30/0/否";
    QTest::newRow("second weighing") << "open" << int(SaveResult::Stored) << "T1/30/10/是";
    QTest::newRow("saved again unchanged") << "twice" << int(SaveResult::Unchanged) << "ticket/30/0/否";
    QTest::newRow("lookup failed") << "lookup" << int(SaveResult::LookupFailed) << "";
    QTest::newRow("not in position") << "blocked" << int(SaveResult::NotInPosition) << "";
    QTest::newRow("not a number") << "pieces" << int(SaveResult::NotANumber) << "";
    QTest::newRow("no ticket number") << "no ticket" << int(SaveResult::NoTicket) << "";
    QTest::newRow("ticket taken") << "taken" << int(SaveResult::TicketTaken) << "ticket/0/0/是";
    QTest::newRow("record gone") << "gone" << int(SaveResult::RecordGone) << "";
    QTest::newRow("completed elsewhere") << "completed" << int(SaveResult::CompletedElsewhere) << "T1/30/9/是";
    QTest::newRow("changed elsewhere") << "changed" << int(SaveResult::Changed) << "T1/31/0/否";
    QTest::newRow("database failure") << "outage" << int(SaveResult::DatabaseFailure) << "";
  }
  void save() {
    QFETCH(QString, setup);
    QFETCH(int, status);
    QFETCH(QString, records);
    Infor(QStringLiteral("0415"), QStringLiteral("1"));
    EditSettings([](StationSettings& s) { s.weighingsPerRecord = StationSettings::WeighingsPerRecord::Two; });
    const QString ticket = Reserved();
    if (setup == "taken") fx.Exec("insert into DICT_CZJL (bdh, mz, pz, sfwc) values (" + QuotedStr(ticket) + ", 0, 0, '是')");
    const bool loads = setup == "open" || setup == "completed" || setup == "changed";
    if (loads) {
      fx.Exec("insert into DICT_CZJL (bdh, ch, mz, pz, sfwc) values ('T1', '沪A1', 30, 0, '否')");
      QCOMPARE(s->LookUp({"沪A1", QString()}).found, Found::OpenRecord);
      s->SetText("db_pizhong", "10");
      if (setup == "completed") fx.Exec("update DICT_CZJL set pz=9, sfwc='是' where bdh='T1'");
      if (setup == "changed") fx.Exec("update DICT_CZJL set mz=31 where bdh='T1'");
    } else {
      s->SetCurTicketNo(setup == "no ticket" ? QString() : ticket);
      s->SetText("db_biahao", "沪A1");
      s->SetText("db_maozhong", "30");
    }
    if (setup == "pieces") s->SetText("db_jieshu", "3件");
    if (setup == "gone") s->SetText("Edit42", "T9");
    s->SetText("ed_rwh", "R5");  // the plan panel's task number
    s->SetLookupFailed(setup == "lookup");
    if (setup == "twice") QCOMPARE(s->Save(DM->mainConnect).status, SaveResult::Stored);
    std::unique_ptr<CentralOutage> outage;
    if (setup == "outage") outage = std::make_unique<CentralOutage>(fx);
    const WeighingEntries before = s->Entries();

    // The vehicle stands in position on side 2 only; the weighing is on side 1 when blocked.
    s->SetCurrentScale(setup == "blocked" ? WeighingSession::Side::One : WeighingSession::Side::Two);
    const SaveResult r =
        s->Save(DM->mainConnect, [](WeighingSession::Side side) { return side == WeighingSession::Side::Two; });

    if (outage) outage->Restore();
    QCOMPARE(int(r.status), status);
    // The save counter steps with a save that stored its record, never with a failed one.
    const bool counted = status == SaveResult::Stored || setup == "twice";
    QCOMPARE(fx.Scalar("select KEYVALUES from ZY_SYSINFO where VIEWKEY='5'"), counted ? "1" : "0");
    QStringList rows;
    for (const QStringList& row : QueryRows(&fx.Side(), "select bdh, mz, pz, sfwc from DICT_CZJL order by lsh"))
      rows << row.join('/');
    QCOMPARE(rows.join('|'), QString(records).replace("ticket", ticket));
    const bool stored = status == SaveResult::Stored || status == SaveResult::Unchanged;
    if (stored) {
      // Ready for the next vehicle, holding the record saved: saving again writes nothing.
      QCOMPARE(r.ticket, loads ? QStringLiteral("T1") : ticket);
      QCOMPARE(s->LastTicketNo(), r.ticket);
      QCOMPARE(s->Held().ticket, r.ticket);
      QVERIFY(!s->Changed());
      // The ticket number and the plan panel's task number went with the weighing.
      QCOMPARE(s->Text("db_by10"), QString());
      QCOMPARE(s->Text("ed_rwh"), QString());
      QCOMPARE(s->Save(DM->mainConnect).status, SaveResult::Unchanged);
    } else {
      QCOMPARE(s->Text("ed_rwh"), QStringLiteral("R5"));
      // The weighing stays; a ticket number taken already is replaced where it is shown.
      WeighingEntries kept = before;
      if (status == SaveResult::TicketTaken) kept.by10 = r.newTicket;
      QCOMPARE(s->Entries(), kept);
      QVERIFY(s->Changed());
    }
    if (status == SaveResult::NotANumber) QCOMPARE(r.what, QStringLiteral("件数必须是不小于 0 的整数，最多 9 位"));
    if (status == SaveResult::TicketTaken) {
      QVERIFY(!r.newTicket.isEmpty() && r.newTicket != ticket);
      QCOMPARE(s->CurTicketNo(), r.newTicket);
      QCOMPARE(s->Save(DM->mainConnect).status, SaveResult::Stored);
    }
    QCOMPARE(bool(r.error), status == SaveResult::DatabaseFailure);
  }

  // 保存 whose commit reached the table but whose answer was lost (the connection went): the
  // next 保存 of the record first looks for that write and, found, stores nothing again; one
  // record, the plan credited once, the counter stepped once. When the operator changed an
  // entry in between, the write found is the one the lost answer was for: the change is not
  // stored, the result says so, and the screen keeps it, so that the next 保存 writes it as an
  // update of the stored record (still one record, the plan credited once).
  void lostAnswerSavedAgain_data() {
    QTest::addColumn<QString>("setup");  // new: a new record; open: the completion of an open one
    QTest::addColumn<bool>("edited");    // the remark changed between the two saves
    QTest::addColumn<QString>("records");
    QTest::newRow("new record") << "new" << false << "ticket/30/0/否";
    QTest::newRow("new record, edited meanwhile") << "new" << true << "ticket/30/0/否";
    QTest::newRow("completing an open record") << "open" << false << "T1/30/10/是";
    QTest::newRow("completing an open record, edited meanwhile") << "open" << true << "T1/30/10/是";
  }
  void lostAnswerSavedAgain() {
    QFETCH(QString, setup);
    QFETCH(bool, edited);
    QFETCH(QString, records);
    Infor(QStringLiteral("0415"), QStringLiteral("1"));
    EditSettings([](StationSettings& s) { s.weighingsPerRecord = StationSettings::WeighingsPerRecord::Two; });
    fx.Exec("insert into dict_jhgl (kh, ch, rwh, jhsl, wcsl, sfwc) values ('K9', '沪A1', 'R5', 100, 0, '否')");
    const QString ticket = Reserved();
    if (setup == "open") {
      fx.Exec("insert into DICT_CZJL (bdh, ch, mz, pz, sfwc, rwh) values ('T1', '沪A1', 30, 0, '否', 'R5')");
      QCOMPARE(s->LookUp({"沪A1", QString()}).found, Found::OpenRecord);
      s->SetText("db_pizhong", "10");
      s->Recalc();
    } else {
      s->SetCurTicketNo(ticket);
      s->SetText("db_biahao", "沪A1");
      s->SetText("db_maozhong", "30");
    }
    s->SetText("ed_rwh", "R5");
    int lost = 0;
    s->SetCommitSeam([&](WeighingSession::CommitStep step) {
      if (step == WeighingSession::CommitStep::After && lost++ == 0)
        throw DbError(QStringLiteral("服务器连接已断开"), DbFailure::Disconnected);
    });
    const SaveResult first = s->Save(DM->mainConnect);
    QCOMPARE(int(first.status), int(SaveResult::DatabaseFailure));
    QVERIFY(first.unknown);
    if (edited) s->SetText("db_beizu", "改过");
    TestClock::Advance(5000);
    const SaveResult again = s->Save(DM->mainConnect);
    QCOMPARE(int(again.status), int(SaveResult::Stored));
    QVERIFY(again.found);
    QCOMPARE(again.unsavedEdit, edited);
    const QString stored = setup == "open" ? QStringLiteral("T1") : ticket;
    auto rows = [&] {
      QStringList list;
      for (const QStringList& row : QueryRows(&fx.Side(), "select bdh, mz, pz, sfwc from DICT_CZJL order by lsh"))
        list << row.join('/');
      return list.join('|');
    };
    const QString expected = QString(records).replace("ticket", ticket);
    QCOMPARE(rows(), expected);
    QCOMPARE(fx.Scalar("select bz from DICT_CZJL where bdh=" + QuotedStr(stored)).trimmed(), QString());
    QCOMPARE(fx.Scalar("select KEYVALUES from ZY_SYSINFO where VIEWKEY='5'"), QStringLiteral("1"));
    const QString credited = setup == "open" ? QStringLiteral("20") : QStringLiteral("0");
    QCOMPARE(fx.Scalar("select wcsl from dict_jhgl where rwh='R5'"), credited);
    // The next 保存: nothing left to write, or the change as the stored record's update.
    const SaveResult next = s->Save(DM->mainConnect);
    QCOMPARE(int(next.status), int(edited ? SaveResult::Stored : SaveResult::Unchanged));
    QVERIFY(!next.found);
    QCOMPARE(next.ticket, stored);
    QCOMPARE(rows(), expected);
    QCOMPARE(fx.Scalar("select bz from DICT_CZJL where bdh=" + QuotedStr(stored)).trimmed(),
             edited ? QStringLiteral("改过") : QString());
    QCOMPARE(fx.Scalar("select wcsl from dict_jhgl where rwh='R5'"), credited);
  }

  // A server that stops answering in the middle of a save (its process for the station's
  // session stopped) costs the save its deadline, not the screen: the save ends without an
  // answer ("unknown", the connection given up), and the next save first looks for its write,
  // then stores the weighing once.
  void stalledServerCostsTheDeadline() {
    if (!TestFixture::IsPostgres()) QSKIP("a server's process");
    Infor(QStringLiteral("0415"), QStringLiteral("1"));
    const QString ticket = Reserved();
    s->SetCurTicketNo(ticket);
    s->SetText("db_biahao", "沪A1");
    s->SetText("db_maozhong", "30");
    Query pid(DM->mainConnect);
    pid.SetSQL("select pg_backend_pid() as pid");
    pid.Open();
    struct Stopped {
      pid_t pid;
      ~Stopped() { ::kill(pid, SIGCONT); }
    } stopped{pid_t(pid.Fields(0).AsString().toInt())};
    pid.Close();
    if (::kill(stopped.pid, SIGSTOP) != 0) QSKIP("the server's processes belong to another user");
    QElapsedTimer clock;
    clock.start();
    DM->mainConnect->SetWorkDeadline(std::chrono::steady_clock::now() + std::chrono::milliseconds(300));
    const SaveResult r = s->Save(DM->mainConnect);
    DM->mainConnect->SetWorkDeadline(std::nullopt);
    const qint64 elapsed = clock.elapsed();
    ::kill(stopped.pid, SIGCONT);
    QCOMPARE(int(r.status), int(SaveResult::DatabaseFailure));
    QVERIFY(r.unknown);
    QVERIFY2(elapsed <= 2000, qPrintable(QString::number(elapsed)));
    const SaveResult again = s->Save(DM->mainConnect);
    QCOMPARE(int(again.status), int(SaveResult::Stored));
    QVERIFY(!again.found);
    QCOMPARE(fx.Scalar("select count(*) from DICT_CZJL where bdh=" + QuotedStr(ticket)), QStringLiteral("1"));
  }

  // The numbering scheme cannot be read: a new record gets no number and is told why,
  // whether the lookup or a save whose number was taken draws it; never a guessed one.
  void schemeUnreadable_data() {
    QTest::addColumn<QString>("drawnBy");
    QTest::newRow("lookup") << "lookup";
    QTest::newRow("ticket taken") << "taken";
  }
  void schemeUnreadable() {
    QFETCH(QString, drawnBy);
    Infor(QStringLiteral("0415"), QStringLiteral("1"));
    EditSettings([](StationSettings& s) { s.weighingsPerRecord = StationSettings::WeighingsPerRecord::Two; });
    QString failure;
    ErrorLogLines log;
    if (drawnBy == "lookup") {
      s->SetText("db_biahao", "沪A1");
      fx.Exec("alter table InforCode rename to InforCode_away");
      const WeighingSession::LookupResult r = s->LookUp({"沪A1", QString()});
      fx.Exec("alter table InforCode_away rename to InforCode");
      QCOMPARE(r.found, Found::New);
      QVERIFY(r.noTicket);
      failure = r.ticketFailure;
      log = r.log;
    } else {
      const QString ticket = Reserved();
      fx.Exec("insert into DICT_CZJL (bdh, mz, pz, sfwc) values (" + QuotedStr(ticket) + ", 0, 0, '是')");
      s->SetCurTicketNo(ticket);
      s->SetText("db_biahao", "沪A1");
      s->SetText("db_maozhong", "30");
      fx.Exec("alter table InforCode rename to InforCode_away");
      const SaveResult r = s->Save(DM->mainConnect);
      fx.Exec("alter table InforCode_away rename to InforCode");
      QCOMPARE(r.status, SaveResult::TicketTaken);
      QCOMPARE(r.newTicket, QString());
      failure = r.ticketFailure;
      log = r.log;
    }
    QCOMPARE(s->CurTicketNo(), QString());
    QCOMPARE(s->Text("db_by10"), QString());
    QVERIFY2(failure.startsWith(QStringLiteral("无法取得新磅单号：无法读取磅单编号方案（系统参数0415）")), qPrintable(failure));
    QStringList labels;
    for (const ErrorLogLine& line : log) labels << line.label;
    QVERIFY2(labels.contains(QStringLiteral("TicketNo=>ReserveTicketNo")), qPrintable(labels.join('|')));
    QCOMPARE(s->Save(DM->mainConnect).status, SaveResult::NoTicket);
  }

  // 删除 of records chosen in today's list: each is named by its ticket (its identity without
  // one), and the record on the screen, once deleted, leaves it.
  void deleteRecords_data() {
    QTest::addColumn<QString>("chosen");  // tickets of the records chosen
    QTest::addColumn<bool>("anyRecord");
    QTest::addColumn<QString>("deleted");  // "lsh": 流水号 and the identity of the record without a ticket
    QTest::addColumn<bool>("screenCleared");
    QTest::newRow("the record on the screen") << "T1" << false << "T1" << true;
    QTest::newRow("another record") << "T2" << true << "T2" << false;
    QTest::newRow("a complete one, open only") << "T2" << false << "" << false;
    QTest::newRow("without a ticket") << "-" << true << "lsh" << false;
    QTest::newRow("two at once") << "T2,T1" << true << "T2,T1" << true;
  }
  void deleteRecords() {
    QFETCH(QString, chosen);
    QFETCH(bool, anyRecord);
    QFETCH(QString, deleted);
    QFETCH(bool, screenCleared);
    EditSettings([](StationSettings& s) { s.weighingsPerRecord = StationSettings::WeighingsPerRecord::Two; });
    fx.Exec("insert into DICT_CZJL (bdh, ch, mz, pz, sfwc) values ('T1', '沪A1', 30, 0, '否')");
    fx.Exec("insert into DICT_CZJL (bdh, ch, mz, pz, sfwc) values ('T2', '沪A2', 30, 10, '是')");
    fx.Exec("insert into DICT_CZJL (bdh, ch, mz, pz, sfwc) values ('', '沪A3', 30, 10, '是')");
    QCOMPARE(s->LookUp({"沪A1", QString()}).found, Found::OpenRecord);
    QCOMPARE(s->Text("Edit42"), QStringLiteral("T1"));
    QList<QPair<qint64, RecordGuard::Loaded>> records;
    QString withoutTicket;
    for (const QString& ticket : chosen.split(',')) {
      Query row(DM->mainConnect);
      row.SetSQL("select * from DICT_CZJL where bdh=" + QuotedStr(ticket == "-" ? QString() : ticket));
      row.Open();
      const qint64 lsh = row.FieldByName("lsh").AsString().toLongLong();
      if (ticket == "-") withoutTicket = QStringLiteral("流水号") + QString::number(lsh);
      records << qMakePair(lsh, RecordGuard::Loaded::FromColumns(&row));
    }

    const WeighingSession::DeletedRecords r = s->DeleteRecords(DM->mainConnect, records, anyRecord);

    QCOMPARE(r.done.size(), records.size());
    QCOMPARE(r.deleted.join(','), QString(deleted).replace("lsh", withoutTicket));
    QCOMPARE(r.screenRecordDeleted, screenCleared);
    QCOMPARE(s->Text("Edit42"), screenCleared ? QString() : QStringLiteral("T1"));
    QCOMPARE(s->Text("db_biahao"), screenCleared ? QString() : QStringLiteral("沪A1"));
  }

  // 存皮: the tare typed becomes the vehicle's stored tare, added with right 102 and replaced
  // with right 103; anything else leaves the stored tares as they were.
  void storeTare_data() {
    QTest::addColumn<QString>("vehicle");
    QTest::addColumn<QString>("tare");
    QTest::addColumn<QString>("stored");  // the vehicle's stored tare before ("": none)
    QTest::addColumn<QString>("rights");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("after");
    QTest::newRow("added") << "沪A1" << " 10.5 " << "" << "102" << int(TareResult::Stored) << "10.5";
    QTest::newRow("replaced") << "沪A1" << "11" << "9" << "103" << int(TareResult::Stored) << "11";
    QTest::newRow("adding needs 102") << "沪A1" << "11" << "" << "103" << int(TareResult::NoRight) << "";
    QTest::newRow("replacing needs 103") << "沪A1" << "11" << "9" << "102" << int(TareResult::NoRight) << "9";
    QTest::newRow("no vehicle") << " " << "11" << "9" << "102,103" << int(TareResult::NoVehicle) << "9";
    QTest::newRow("no tare") << "沪A1" << " " << "9" << "102,103" << int(TareResult::NoTare) << "9";
    QTest::newRow("not a number") << "沪A1" << "12,3" << "9" << "102,103" << int(TareResult::NotANumber) << "9";
  }
  void storeTare() {
    QFETCH(QString, vehicle);
    QFETCH(QString, tare);
    QFETCH(QString, stored);
    QFETCH(QString, rights);
    QFETCH(int, status);
    QFETCH(QString, after);
    if (!stored.isEmpty())
      fx.Exec("insert into dict_pz (bh, pz, jlsj) values ('沪A1', " + QuotedStr(stored) + ", '2026-12-01 08:00:00')");
    s->SetText("db_biahao", vehicle);
    s->SetText("db_pizhong", tare);
    const QStringList held = rights.split(',');
    const TareResult r = s->StoreTare([&](const QString& right) { return held.contains(right); });
    QCOMPARE(int(r.status), status);
    QCOMPARE(fx.Scalar("select pz from dict_pz where bh='沪A1'"), after);
    QVERIFY(r.log.isEmpty());
  }

  // The numbering and the counters write no error log under the session: their lines come
  // back with the result, for the screen to write, and the weighing goes on as before.
  void logLinesHandedBack_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("labels");
    QTest::newRow("ticket number not drawn") << "base" << "TicketNo=>ReserveTicketNo";
    QTest::newRow("counter not stepped") << "counter" << "TicketNo=>StepSysInfoCounterIn";
  }
  void logLinesHandedBack() {
    QFETCH(QString, fault);
    QFETCH(QString, labels);
    EditSettings([](StationSettings& s) { s.weighingsPerRecord = StationSettings::WeighingsPerRecord::Two; });
    ErrorLogLines log;
    if (fault == "base") {
      // The base-number scheme with a base that is no number: no ticket for a new record.
      Infor(QStringLiteral("0415"), QStringLiteral("2"));
      Infor(QStringLiteral("0416"), QStringLiteral("abc"));
      s->SetText("db_biahao", "沪A1");
      const WeighingSession::LookupResult r = s->LookUp({"沪A1", QString()});
      QCOMPARE(r.found, Found::New);
      QVERIFY(r.noTicket);
      log = r.log;
    } else {
      Infor(QStringLiteral("0415"), QStringLiteral("1"));
      fx.Exec("delete from ZY_SYSINFO where VIEWKEY='5'");
      fx.Exec("insert into ZY_SYSINFO (VIEWKEY, KEYVALUES) values ('5', 'x')");
      s->SetCurTicketNo(Reserved());
      s->SetText("db_biahao", "沪A1");
      s->SetText("db_maozhong", "30");
      const SaveResult r = s->Save(DM->mainConnect);
      QCOMPARE(r.status, SaveResult::Stored);
      log = r.log;
    }
    QStringList got;
    for (const ErrorLogLine& line : log) got << line.label;
    QCOMPARE(got.join('|'), labels);
    QVERIFY(!ReadGbkFile(fx.Path("ErrorLog.txt")).contains(labels));
    WriteErrorLogLines(log);
    QVERIFY(ReadGbkFile(fx.Path("ErrorLog.txt")).contains(labels));
  }

  // What a picker writes of the name chosen in its dictionary.
  void pickedValue_data() {
    QTest::addColumn<int>("rule");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    using R = EntryLists::PickRule;
    QTest::newRow("whole keeps spaces") << int(R::Whole) << " 煤/块 " << " 煤/块 ";
    QTest::newRow("trimmed") << int(R::Trimmed) << " 10.5 " << "10.5";
    QTest::newRow("before slash") << int(R::BeforeSlash) << " 煤 /块 " << "煤";
    QTest::newRow("before slash, none") << int(R::BeforeSlash) << " 煤 " << "煤";
    QTest::newRow("after slash") << int(R::AfterSlash) << " 煤/ 25 " << " 25";
    QTest::newRow("after slash, none") << int(R::AfterSlash) << " 25 " << "25";
  }
  void pickedValue() {
    QFETCH(int, rule);
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    QCOMPARE(EntryLists::PickedValue(EntryLists::PickRule(rule), chosen), written);
  }

  // The camera files of a weighing stay inside photo/: a ticket that would lead out of it
  // names none.
  void pictureFileStem_data() {
    QTest::addColumn<QString>("ticket");
    QTest::addColumn<bool>("named");
    QTest::newRow("plain") << "20261213000001" << true;
    QTest::newRow("slash") << "../x" << false;
    QTest::newRow("backslash") << "..\\x" << false;
    QTest::newRow("null character") << QString("a") + QChar(0) + "b" << false;
  }
  void pictureFileStem() {
    QFETCH(QString, ticket);
    QFETCH(bool, named);
    const QString stem = czyw::PictureFileStem(ticket, "2", QDateTime(QDate(2026, 12, 13), QTime(8, 0)));
    QCOMPARE(stem.isEmpty(), !named);
    if (named) QVERIFY2(stem.startsWith(ProgramPath("photo/") + ticket + "2_"), qPrintable(stem));
  }

  // Every entry of the session is a field of the screen: what is typed there is the
  // session's, what the session writes shows there.
  void screenBinding() {
    ThisStation.LocParaType = QStringLiteral("3");  // no layout: every field as designed
    Tfwczyw form;
    WeighingSession& session = form.Session();
    for (const QString& name : WeighingSession::Fields()) {
      QWidget* field = form.findChild<QWidget*>(name);
      auto* combo = qobject_cast<QComboBox*>(field);
      auto* edit = qobject_cast<QLineEdit*>(field);
      QVERIFY2(combo || edit, qPrintable(name));
      auto shown = [&] { return combo ? combo->currentText() : edit->text(); };
      if (combo)
        combo->setEditText("typed " + name);
      else
        edit->setText("typed " + name);
      QCOMPARE(session.Text(name), "typed " + name);
      session.SetText(name, "set " + name);
      QCOMPARE(shown(), "set " + name);
    }
    // The check box of every weighing's tare is the session's.
    session.SetText("db_biahao", "沪A1");
    fx.Exec("insert into dict_pz (bh, pz, jlsj) values ('沪A1', '10.5', '2026-12-01 08:00:00')");
    EditSettings([](StationSettings& s) { s.weighingsPerRecord = StationSettings::WeighingsPerRecord::Two; });
    Control<QCheckBox>(form, "CheckBox1")->setChecked(false);
    QCOMPARE(session.LookUp({"沪A1", QString()}).found, Found::StoredTare);
    Control<QCheckBox>(form, "CheckBox1")->setChecked(true);
    QCOMPARE(session.LookUp({"沪A1", QString()}).found, Found::New);
  }
};

QTEST_MAIN(TstWeighingSession)
#include "tst_weighingsession.moc"
