// The weighing screen: what creating and showing it sets (settings mirrors, rights on the
// weight fields, the layout by station type), today's records, the pickers and the plan
// picker, the Enter jumps, the digit filter, the plate keypad, F5, the big weight and the
// close question.
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QtTest>

#include "platform/db/Query.h"
#include "platform/db/Quote.h"
#include "platform/shell/Clock.h"
#include "platform/text/Format.h"
#include "platform/text/Gbk.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalHost.h"
#include "platform/ui/ScrollSurface.h"
#include "shell/StationSettings.h"
#include "shell/UnitDM.h"
#include "shell/mdPublic.h"
#include "shell/unitbrush.h"
#include "shell/unitcx.h"
#include "station/czyw.h"
#include "station/czywIndicator.h"
#include "station/weight_check_des.h"
#include "tests/support/PseudoTerminal.h"
#include "tests/support/TestFixture.h"
#include "ui_czyw.h"

using namespace mdPublic;

namespace {
// The text of the message box that the numeric fields show for each refused character; digitFilter
// counts the boxes that contain it to get the number of refusals.
constexpr char kMessageDigits[] = "此处只能输入数字";
}

// Qt Test class for the weighing screen Tfwczyw. Each slot starts from init's fresh fixture and
// station state, and ends with cleanup's reset, so no test depends on another's order.
class TstCzyw : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  // Each *_data slot supplies the rows that QTest runs its namesake with, one run per newRow.
  void settingsMirrors_data();
  void settingsMirrors();
  void missingRowsKeepMirrors();
  void deviceStateOutlivesScreen();
  void titled();
  void stationType_data();
  void stationType();
  void weightRights_data();
  void weightRights();
  void todaysRecords();
  void filterCommand_data();
  void filterCommand();
  void entryLists();
  void pickers_data();
  void pickers();
  void planPicker_data();
  void planPicker();
  void jumps_data();
  void jumps();
  void enterKeys_data();
  void enterKeys();
  void digitFilter_data();
  void digitFilter();
  void keypad_data();
  void keypad();
  void keypadFollowsVehicleField();
  void f5FocusesTakeWeight();
  void bigWeight_data();
  void bigWeight();
  void firstTick();
  void closeQuestion_data();
  void closeQuestion();
  void componentsAndLayoutKinds();
  void defaultLayoutFile_data();
  void defaultLayoutFile();
  void shippedLayoutFitsStationScreen_data();
  void shippedLayoutFitsStationScreen();
  void largerLayoutScrolls();

 private:
  // Creates the screen and shows it; check runs on the live form, which is then closed.
  void Open(const std::function<void(Tfwczyw&)>& check) {
    // The hook is registered under the form's class name before ShowModal, so it is matched when
    // this form is shown. It captures check by reference, so it is only valid while Open is still
    // running.
    SetModalHook(QStringLiteral("Tfwczyw"), [&](QDialog* d) { check(*static_cast<Tfwczyw*>(d)); });
    Tfwczyw form;
    ShowModal(&form);
  }
  // Deletes any earlier row for the code before inserting, so the test's value is the only one the
  // screen can read. Both values go through QuotedStr.
  void Infor(const QString& code, const QString& value) {
    fx.Exec(QStringLiteral("delete from InforCode where Code=") + QuotedStr(code));
    fx.Exec(QStringLiteral("insert into InforCode (Code, Infor) values (%1, %2)").arg(QuotedStr(code), QuotedStr(value)));
  }
  // Every right is granted to operator '0001', the code init sets as CurOp.CurOpNo, so a right
  // given here belongs to the current operator. Repeated codes are inserted again, not replaced.
  void Right(const QString& code) {
    fx.Exec(QStringLiteral("insert into t_meun_gn_t (允许, 代码, 操作员代码) values ('√', %1, '0001')").arg(QuotedStr(code)));
  }
  // Each column of DICT_CZJL gets exactly one dict_sz row: the old row is deleted first. The row
  // carries the caption, the position xh and the jump target tzm. bz is always '√', and an empty
  // jump is stored as a quoted empty string.
  void Caption(const QString& column, const QString& caption, const QString& position, const QString& jump = QString()) {
    fx.Exec(QStringLiteral("delete from dict_sz where bm='DICT_CZJL' and jdywmc=") + QuotedStr(column));
    fx.Exec(QStringLiteral("insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, tzm) values ('DICT_CZJL', %1, %2, %3, '√', %4)")
                .arg(QuotedStr(column), QuotedStr(caption), QuotedStr(position), QuotedStr(jump)));
  }
  // Uses the same yyyy-mm-dd form as the czrq values the tests insert and the today filter that
  // filterCommand compares against.
  static QString Today() { return FormatDateTime(QStringLiteral("yyyy-mm-dd"), Now()); }
  static QWidget* Focused(Tfwczyw& f) { return f.focusWidget(); }
  // Also accepts the widget's focus proxy, for when a composite control hands focus to an inner
  // widget. It is false when nothing in the form has focus.
  static bool HasFocus(Tfwczyw& f, QWidget* w) {
    QWidget* focused = f.focusWidget();
    return focused && (focused == w || focused == w->focusProxy());
  }
  // Collects the recorded message-box texts that contain text. Tests compare its size to count how
  // often a message was shown.
  QStringList BoxesWith(const QString& text) {
    QStringList out;
    for (const QString& t : fx.Boxes().Texts())
      if (t.contains(text)) out << t;
    return out;
  }

  // Owns the test database, its file paths and the recorder of message boxes shown during a test.
  TestFixture fx;
};

void TstCzyw::init() {
  // When the fixture cannot start, the rest of the setup is skipped.
  if (!fx.Init()) return;
  SetModalTestMode(true);
  // Station state survives a closed screen (see deviceStateOutlivesScreen), so it is reset here
  // and in cleanup to keep one test's cycle and indicator values out of the next.
  czyw::ResetStationState();
  // Must match the operator code that Right() writes, or no granted right would apply.
  CurOp.CurOpNo = QStringLiteral("0001");
  CurOp.CurOpName = QStringLiteral("张三");
  ThisStation.LocParaType = QStringLiteral("3");  // no layout unless a test asks for one
}

void TstCzyw::cleanup() {
  // Drops modal hooks, so a hook set by one test cannot catch a form shown by the next.
  ResetModalHost();
  ResetGlobals();
  czyw::ResetStationState();
  fx.Cleanup();
}

// Each row stores one InforCode value and names the StationSettings mirror to read, with the text
// it should give. For 0043, the values 30, 60.5 and "abc" all read 60, while 61 and 120 are kept
// as given.
void TstCzyw::settingsMirrors_data() {
  QTest::addColumn<QString>("code");
  QTest::addColumn<QString>("value");
  QTest::addColumn<QString>("variable");
  QTest::addColumn<QString>("expected");
  QTest::newRow("0043 30") << "0043" << "30" << "BarrierTimeout" << "60";
  QTest::newRow("0043 60.5") << "0043" << "60.5" << "BarrierTimeout" << "60";
  QTest::newRow("0043 61") << "0043" << "61" << "BarrierTimeout" << "61";
  QTest::newRow("0043 120") << "0043" << "120" << "BarrierTimeout" << "120";
  QTest::newRow("0043 not a number") << "0043" << "abc" << "BarrierTimeout" << "60";
  // Only "1" selects kilograms; "0" and "2" both give the ton label.
  QTest::newRow("0403 1") << "0403" << "1" << "WeightUnit" << "kg";
  QTest::newRow("0403 0") << "0403" << "0" << "WeightUnit" << "吨";
  QTest::newRow("0403 2") << "0403" << "2" << "WeightUnit" << "吨";
  // A value of blanks still gives the session a price of "0".
  QTest::newRow("6001 empty") << "6001" << "  " << "PricePerTon" << "0";
  QTest::newRow("6001 set") << "6001" << "12.5" << "PricePerTon" << "12.5";
  // Surrounding blanks are trimmed before the decimals are stored.
  QTest::newRow("0404 trimmed") << "0404" << " 2 " << "WeightDecimals" << "2";
  QTest::newRow("0409 1") << "0409" << "1" << "KeepScreenInfo" << "1";
  // Any 0409 value other than "1" reads as ClearEntries, shown as "2" below.
  QTest::newRow("0409 other") << "0409" << "3" << "KeepScreenInfo" << "2";
  // The stored name becomes a path that ends in Report/ticket.rmf; the test checks only that
  // ending.
  QTest::newRow("0401 template") << "0401" << "ticket" << "TicketTemplatePath" << "Report/ticket.rmf";
  QTest::newRow("0302 organisation") << "0302" << "某某公司" << "WeighOrgName" << "某某公司";
  QTest::newRow("5110") << "5110" << "1" << "PrintAfterAutoWeigh" << "1";
}

void TstCzyw::settingsMirrors() {
  QFETCH(QString, code);
  QFETCH(QString, value);
  QFETCH(QString, variable);
  QFETCH(QString, expected);
  Infor(code, value);
  // The price per ton is the weighing's own: the screen's session starts with it.
  QString pricePerTon;
  QString unitLabel;
  // The unit label and the session price belong to the form, so they are read inside the check,
  // before Open closes it.
  Open([&](Tfwczyw& f) {
    unitLabel = f.ui->lbdw_maozhong->text();
    pricePerTon = f.Session().PricePerTon();
  });
  const StationSettings& s = StationSettings::Current();
  using Keep = StationSettings::KeepScreenInfo;
  // Maps each variable name to the text of its mirror. A KeepScreenInfo value other than
  // KeepEntries or ClearEntries gives an empty string, so it fails every expected row.
  const QHash<QString, QString> values = {
      {"BarrierTimeout", QString::number(s.barrierTimeoutSeconds)},
      {"WeightUnit", s.WeightUnitText()},
      {"PricePerTon", pricePerTon},
      {"WeightDecimals", s.weightDecimals.text},
      {"KeepScreenInfo", s.keepScreenInfo == Keep::KeepEntries    ? QStringLiteral("1")
                         : s.keepScreenInfo == Keep::ClearEntries ? QStringLiteral("2")
                                                                  : QString()},
      {"TicketTemplatePath", s.ticketTemplatePath},
      {"WeighOrgName", s.weighOrgName},
      {"PrintAfterAutoWeigh", s.printAfterAutoWeigh ? QStringLiteral("1") : QStringLiteral("0")}};
  // The template path starts with a directory that depends on where the program runs, so only its
  // end is compared.
  if (variable == QLatin1String("TicketTemplatePath"))
    QVERIFY2(s.ticketTemplatePath.endsWith(expected), qPrintable(s.ticketTemplatePath));
  else
    QCOMPARE(values.value(variable), expected);
  // For 0403 rows, the gross unit label on the screen must show the same text as WeightUnitText.
  if (code == QLatin1String("0403")) QCOMPARE(unitLabel, expected);
}

// Without rows a mirror keeps the value of an earlier opening; 6001 still gives "0".
void TstCzyw::missingRowsKeepMirrors() {
  // With these three rows gone, opening has nothing to read for the barrier timeout, the unit or
  // the price.
  fx.Exec(QStringLiteral("delete from InforCode where Code in ('0043', '0403', '6001')"));
  // Installs kilograms and 90 s as though an earlier opening had set them; with no rows they must
  // come through unchanged.
  StationSettings settings = StationSettings::Current();
  settings.weightUnit = StationSettings::WeightUnit::Kilogram;
  settings.barrierTimeoutSeconds = 90;
  StationSettings::Install(settings);
  QString unitLabel, lastWeightText, pricePerTon;
  bool vehicleInPosition = false;
  // Starts at the opposite of the expected value, so the test fails if the check never ran.
  czyw::IndicatorChannel::AutoWeigh autoWeighState = czyw::IndicatorChannel::AutoWeigh::Weighed;
  SteadyTime cardTime1;
  // The weighing's state that creating and showing set.
  bool weighingState = false;
  Open([&](Tfwczyw& f) {
    unitLabel = f.ui->lb_dw1->text();
    const WeighingSession& s = f.Session();
    pricePerTon = s.PricePerTon();
    // A fresh session is at its first pass, Created, with a last take of Tare and no scale side.
    weighingState = s.WeighingNo() == WeighingSession::Pass::First &&
                    s.WeightTakenState() == WeighingSession::Taken::Created &&
                    s.LastWeight() == WeighingSession::LastTake::Tare && s.CurrentScale() == WeighingSession::Side::None;
    vehicleInPosition = f.Cycle().VehicleInPosition;
    autoWeighState = f.Indicator(1).AutoWeighState;
    lastWeightText = f.Indicator(1).LastWeightText;
    cardTime1 = f.Cycle().CardTime1;
  });
  const StationSettings& s = StationSettings::Current();
  QCOMPARE(s.WeightUnitText(), QStringLiteral("kg"));
  QCOMPARE(unitLabel, QStringLiteral("kg"));
  QCOMPARE(QString::number(s.barrierTimeoutSeconds), QStringLiteral("90"));
  // The price has no mirror to keep, so a missing 6001 still gives "0".
  QCOMPARE(pricePerTon, QStringLiteral("0"));
  QVERIFY(weighingState);
  // The station state that creating and showing set.
  QVERIFY(vehicleInPosition);
  QCOMPARE(autoWeighState, czyw::IndicatorChannel::AutoWeigh::Ready);
  QCOMPARE(lastWeightText, QStringLiteral("0"));
  // Showing stamps CardTime1 with the current steady time.
  QVERIFY(cardTime1 == SteadyTime::Now());
  // LocPara.ini [DB] keys that are not there take their defaults.
  QCOMPARE(s.stableTolerance, 0.05);
  QCOMPARE(s.stableCount, 10);
  QCOMPARE(s.barrierDownWeight, std::optional<double>(1));
  QCOMPARE(s.useBox1, StationSettings::Switch::Off);
}

// Closing the screen keeps the cycle's and the indicators' state for the next opening, but
// for what creating and showing set.
void TstCzyw::deviceStateOutlivesScreen() {
  // The first opening sets values that creating and showing would not set themselves; the second
  // opening reads them back.
  Open([](Tfwczyw& f) {
    f.Cycle().CardReadTime1 = SteadyTime::Now();
    f.Cycle().SetPassage(1, czyw::CycleState::Passage::ExitOpen);
    f.Cycle().ManualBarrierFlag = true;
    f.Indicator(1).LastOnScaleTime = f.Indicator(2).AutoWeighTime = SteadyTime::Now();
    f.Indicator(2).AutoWeighState = czyw::IndicatorChannel::AutoWeigh::Weighed;
    f.Indicator(2).StableReadings = 7;
  });
  // Every variable starts at the opposite of the value it should read back, so a silent check
  // cannot pass.
  bool cardRead = false, onScale = false, autoWeighed = false;
  int readings = 0;
  czyw::CycleState::Exit exitPending1 = czyw::CycleState::Exit::Done;
  bool manualBarrier = true;
  czyw::IndicatorChannel::AutoWeigh autoWeighState2 = czyw::IndicatorChannel::AutoWeigh::Weighed;
  Open([&](Tfwczyw& f) {
    cardRead = f.Cycle().CardReadTime1.IsValid();
    onScale = f.Indicator(1).LastOnScaleTime.IsValid();
    autoWeighed = f.Indicator(2).AutoWeighTime.IsValid();
    readings = f.Indicator(2).StableReadings;
    exitPending1 = f.Cycle().ExitPending(1);
    manualBarrier = f.Cycle().ManualBarrierFlag;
    autoWeighState2 = f.Indicator(2).AutoWeighState;
  });
  QVERIFY(cardRead);
  QVERIFY(onScale);
  QVERIFY(autoWeighed);
  QCOMPARE(readings, 7);
  // The exit that SetPassage opened reads back as None, and the manual barrier flag and indicator
  // 2's auto-weigh state are reset. The times and the stable reading count carry over.
  QCOMPARE(exitPending1, czyw::CycleState::Exit::None);
  QVERIFY(!manualBarrier);
  QCOMPARE(autoWeighState2, czyw::IndicatorChannel::AutoWeigh::Ready);
}

// LocParaType chooses the layout. Only type "1" applies the layout file; kjsz.ini is missing in
// the fixture, so that run hides controls. Type "1" gets the menu pm_k on the gross label, type
// "2" gets pm_mz, and type "3" gets none.
void TstCzyw::stationType_data() {
  QTest::addColumn<QString>("type");
  QTest::addColumn<QString>("grossMenu");  // objectName of the gross label's menu; "" none
  QTest::addColumn<bool>("secondWeightShown");
  QTest::addColumn<bool>("layoutApplied");  // the layout file is missing: everything hidden
  QTest::newRow("one indicator") << "1" << "pm_k" << false << true;
  QTest::newRow("two indicators") << "2" << "pm_mz" << true << false;
  QTest::newRow("neither") << "3" << "" << true << false;
}

// The weighing screen is titled by what it is, as its menu entry names it.
void TstCzyw::titled() {
  // The title is checked on the live form, before Open closes it.
  Open([&](Tfwczyw& f) { QCOMPARE(f.windowTitle(), QStringLiteral("称重")); });
}

void TstCzyw::stationType() {
  QFETCH(QString, type);
  QFETCH(QString, grossMenu);
  QFETCH(bool, secondWeightShown);
  QFETCH(bool, layoutApplied);
  ThisStation.LocParaType = type;
  Open([&](Tfwczyw& f) {
    // PopupMenu may return null, which is compared as an empty objectName.
    QMenu* menu = f.PopupMenu(f.ui->lb_maozhong);
    QCOMPARE(menu ? menu->objectName() : QString(), grossMenu);
    if (type == QLatin1String("2")) {
      // Only type "2" also fits the tare label with pm_pz and the take-weight button with pm_qz.
      QCOMPARE(f.PopupMenu(f.ui->lb_pizhong), f.pm_pz);
      QCOMPARE(f.PopupMenu(f.ui->rb_qzl), f.pm_qz);
    }
    // Edit17 and lb_wd2 show only when the second weight is shown and no layout file ran.
    QCOMPARE(f.ui->Edit17->isVisibleTo(&f), secondWeightShown && !layoutApplied);
    QCOMPARE(f.ui->lb_wd2->isVisibleTo(&f), secondWeightShown && !layoutApplied);
    QCOMPARE(f.ui->db_biahao->isVisibleTo(&f), !layoutApplied);
    // suiPanel4 and suiPanel13 start hidden for every station type.
    QVERIFY(!f.ui->suiPanel4->isVisibleTo(&f));
    QVERIFY(!f.ui->suiPanel13->isVisibleTo(&f));
  });
  // The missing layout file is told once.
  QCOMPARE(BoxesWith(QStringLiteral("kjsz.ini")).size(), layoutApplied ? 1 : 0);
}

// Each row grants a set of rights to operator 0001 before the screen opens.
void TstCzyw::weightRights_data() {
  QTest::addColumn<QStringList>("rights");
  QTest::newRow("none") << QStringList();
  QTest::newRow("101") << QStringList{"101"};
  QTest::newRow("104") << QStringList{"104"};
  QTest::newRow("105 alone") << QStringList{"105"};
  QTest::newRow("101 104 105") << QStringList{"101", "104", "105"};
}

// Gross and tare follow right 101 alone (105, applied by the new-record command that showing
// the screen runs, never opens them); the price follows 104. The tare picker does not write a
// read-only tare.
void TstCzyw::weightRights() {
  QFETCH(QStringList, rights);
  for (const QString& r : rights) Right(r);
  const bool weights = rights.contains(QStringLiteral("101"));
  const bool price = rights.contains(QStringLiteral("104"));
  // A stored tare for plate 京A1 gives the tare lookup a row.
  fx.Exec(QStringLiteral("insert into dict_pz (bh, pz, jlsj) values ('京A1', '12.5', '')"));
  int lookups = 0;
  // The hook counts the openings of the tare picker and answers with a padded " 12.5 ", so the
  // trim is visible in the field.
  SetModalHook(QStringLiteral("Tfmunitcx"), [&](QDialog* d) {
    ++lookups;
    QVERIFY(!static_cast<Tfmunitcx*>(d)->MayEdit(LookupEdit::Insert));  // stored tares: never edited here
    static_cast<Tfmunitcx*>(d)->SetResult(QStringLiteral(" 12.5 "));
  });
  Open([&](Tfwczyw& f) {
    QCOMPARE(f.ui->db_maozhong->isReadOnly(), !weights);
    QCOMPARE(f.ui->db_pizhong->isReadOnly(), !weights);
    QCOMPARE(f.ui->db_danjia->isReadOnly(), !price);
    // The field is preset to "3" to tell whether the picker wrote to it.
    f.ui->db_pizhong->setText(QStringLiteral("3"));
    f.ui->bt_pizhong->click();
    // With right 101 the picked " 12.5 " is written trimmed as "12.5"; without it the read-only
    // field keeps "3".
    QCOMPARE(f.ui->db_pizhong->text(), weights ? QStringLiteral("12.5") : QStringLiteral("3"));
  });
  // Without right 101 the picker is never opened, rather than opened and ignored.
  QCOMPARE(lookups, weights ? 1 : 0);
}

void TstCzyw::todaysRecords() {
  // Clears every caption row, so the grid shows only the two columns set below, ordered by
  // position.
  fx.Exec(QStringLiteral("delete from dict_sz where bm='DICT_CZJL'"));
  Caption(QStringLiteral("bdh"), QStringLiteral("磅单号"), QStringLiteral("1"));
  Caption(QStringLiteral("ch"), QStringLiteral("车号"), QStringLiteral("2"));
  // One record is dated yesterday, so the today filter has a row to leave out.
  const QString yesterday = FormatDateTime(QStringLiteral("yyyy-mm-dd"), Now().addDays(-1));
  const QString insert = QStringLiteral("insert into DICT_CZJL (bdh, ch, czrq) values (%1, %2, %3)");
  fx.Exec(insert.arg(QuotedStr("1001"), QuotedStr("京A1"), QuotedStr(Today())));
  fx.Exec(insert.arg(QuotedStr("1002"), QuotedStr("京A2"), QuotedStr(yesterday)));
  fx.Exec(insert.arg(QuotedStr("1003"), QuotedStr("京A3"), QuotedStr(Today())));
  Open([&](Tfwczyw& f) {
    QAbstractItemModel* m = f.ui->suiDBGrid2->model();
    QCOMPARE(m->columnCount(), 2);
    QCOMPARE(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("磅单号"));
    QCOMPARE(m->headerData(1, Qt::Horizontal).toString(), QStringLiteral("车号"));
    // Yesterday's 1002 is filtered out, which leaves 1001 and 1003.
    QCOMPARE(m->rowCount(), 2);
    // Newest first: 1003 is row 0, and row 1 is 1001, checked through its plate 京A1 in column 1.
    QCOMPARE(m->index(0, 0).data().toString(), QStringLiteral("1003"));  // newest first
    QCOMPARE(m->index(1, 1).data().toString(), QStringLiteral("京A1"));
  });
}

// Runs the filter command once with the column chooser confirmed and once with it closed
// unconfirmed.
void TstCzyw::filterCommand_data() {
  QTest::addColumn<bool>("confirm");
  QTest::newRow("columns confirmed") << true;
  QTest::newRow("chooser cancelled") << false;
}

// 筛选 opens the column chooser over today's records; a confirmed choice brings all of today's
// records back under the new columns. The query and stored-tare commands open nothing while
// their forms are not registered.
void TstCzyw::filterCommand() {
  QFETCH(bool, confirm);
  fx.Exec(QStringLiteral("delete from dict_sz where bm='DICT_CZJL'"));
  Caption(QStringLiteral("bdh"), QStringLiteral("磅单号"), QStringLiteral("1"));
  Caption(QStringLiteral("ch"), QStringLiteral("车号"), QStringLiteral("2"));
  const QString insert = QStringLiteral("insert into DICT_CZJL (bdh, ch, czrq) values (%1, %2, %3)");
  fx.Exec(insert.arg(QuotedStr("1001"), QuotedStr("京A1"), QuotedStr(Today())));
  fx.Exec(insert.arg(QuotedStr("1003"), QuotedStr("京A3"), QuotedStr(Today())));
  // When confirm is set, the chooser is closed through BitBtn3Click; otherwise it returns without
  // that call.
  SetModalHook(QStringLiteral("Tfmbrush"), [&](QDialog* d) {
    if (confirm) static_cast<Tfmbrush*>(d)->BitBtn3Click();
  });
  Open([&](Tfwczyw& f) {
    // The narrower filter proves that ToolButton12 rewrites the where clause.
    f.TodayList().where = QStringLiteral(" where  czrq='1999-01-01'");  // a narrower filter before
    f.ui->ToolButton12->click();
    // Confirmed or not, the clause is set back to today's date, with the exact double space the
    // form writes.
    QCOMPARE(f.TodayList().where, QStringLiteral(" where  czrq=") + QuotedStr(Today()));
    if (confirm) QCOMPARE(f.ui->suiDBGrid2->model()->rowCount(), 2);
    // If either command had opened a form, ModalFormsShown below would list more than the screen
    // and the chooser.
    f.ui->ToolButton11->click();
    f.ui->ToolButton21->click();
  });
  QCOMPARE(ModalFormsShown(), (QStringList{"Tfwczyw", "Tfmbrush"}));
}

// The lists of the entry boxes: rebuilt whole (never doubled), the first five trimmed, the
// first nine without rows whose code or name is empty.
void TstCzyw::entryLists() {
  // Includes a padded name and a row with an empty plate, to show the trim and the drop.
  fx.Exec(QStringLiteral("insert into Dict_FHRY (ch, fhr) values ('京A1', ' 李四 '), ('', '王五'), ('京A2', '赵六')"));
  fx.Exec(QStringLiteral("insert into Dict_CWName (bm, hw) values ('01', ' 一号库 '), ('02', '')"));
  fx.Exec(QStringLiteral("insert into Dict_gg (pm, gg) values ('煤', 'A'), ('铁', 'A')"));
  fx.Exec(QStringLiteral("insert into Dict_SSJC (ssjc, ssmc) values ('京', '北京'), ('沪', '上海')"));
  Open([&](Tfwczyw& f) {
    auto items = [](QComboBox* c) {
      QStringList out;
      for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
      return out;
    };
    // Typed edit text must survive the rebuild of the list.
    f.ui->db_fahoyuan->setEditText(QStringLiteral("typed"));
    // Showing already filled the lists once. The same items after this second call show that the
    // lists are rebuilt, not appended.
    f.LoadEntryCombos();
    // ' 李四 ' comes back trimmed, and 王五 is dropped because its plate is empty.
    QCOMPARE(items(f.ui->db_fahoyuan), (QStringList{"李四", "赵六"}));
    QCOMPARE(f.ui->db_fahoyuan->currentText(), QStringLiteral("typed"));
    // db_howei keeps both the padding and the empty name.
    QCOMPARE(items(f.ui->db_howei), (QStringList{" 一号库 ", ""}));
    // Duplicate grades are kept as two items.
    QCOMPARE(items(f.ui->db_guige), (QStringList{"A", "A"}));
    QCOMPARE(items(f.ui->db_biahao), (QStringList{"沪", "京"}));  // by the province's name
  });
}

// chosen is what the lookup dialog hands back. Goods take the trimmed part before a slash, and the
// piece weight takes the part after it. Without a slash, both take the whole trimmed text. The
// grade keeps the whole untrimmed text.
void TstCzyw::pickers_data() {
  QTest::addColumn<QString>("button");
  QTest::addColumn<QString>("table");
  QTest::addColumn<QString>("chosen");  // the result the dialog hands back
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("expected");
  QTest::newRow("goods before the slash") << "bt_pinming" << "Dict_HWName" << " 煤 / 10 " << "db_pinming" << "煤";
  QTest::newRow("goods without slash") << "bt_pinming" << "Dict_HWName" << " 煤 " << "db_pinming" << "煤";
  QTest::newRow("piece weight after the slash") << "bt_djzl" << "Dict_HWName" << "煤/10" << "db_djzl" << "10";
  // With no slash, the piece weight field gets the whole trimmed result, here "煤".
  QTest::newRow("piece weight without slash") << "bt_djzl" << "Dict_HWName" << " 煤 " << "db_djzl" << "煤";
  QTest::newRow("goods grade whole") << "bt_guige" << "Dict_gg" << " A/B " << "db_guige" << " A/B ";
  QTest::newRow("supplier") << "bt_ghdw" << "Dict_DWName" << "某厂" << "db_ghdw" << "某厂";
  QTest::newRow("receiver") << "bt_sohuyuan" << "Dict_shry" << "周七" << "db_sohuyuan" << "周七";
  QTest::newRow("agent") << "bt_ganghao" << "Dict_DLSName" << "代理" << "db_ganghao" << "代理";
  // An empty result still writes: "old" is replaced by empty text.
  QTest::newRow("closed without a choice") << "bt_thdw" << "Dict_THName" << "" << "db_thdw" << "";
  // The tare result is trimmed the same way the weightRights test shows.
  QTest::newRow("tare trimmed") << "bt_pizhong" << "Dict_pz" << " 12.5 " << "db_pizhong" << "12.5";
}

void TstCzyw::pickers() {
  QFETCH(QString, button);
  QFETCH(QString, table);
  QFETCH(QString, chosen);
  QFETCH(QString, field);
  QFETCH(QString, expected);
  // Right 101 opens the tare picker; without it that row would never call the hook.
  Right(QStringLiteral("101"));
  QString openedOn, startedWith;
  // The hook records which table the lookup was opened on and the result it started with, then
  // hands back chosen.
  SetModalHook(QStringLiteral("Tfmunitcx"), [&](QDialog* d) {
    auto* l = static_cast<Tfmunitcx*>(d);
    openedOn = l->Request().table;
    startedWith = l->Result();
    l->SetResult(chosen);
  });
  Open([&](Tfwczyw& f) {
    QWidget* w = f.findChild<QWidget*>(field);
    // "old" is preset in whichever kind of control the field is, to show that the picker replaces
    // it.
    if (auto* c = qobject_cast<QComboBox*>(w)) c->setEditText(QStringLiteral("old"));
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(QStringLiteral("old"));
    Control<QPushButton>(f, button)->click();
    const QString text = qobject_cast<QComboBox*>(w) ? qobject_cast<QComboBox*>(w)->currentText()
                                                     : qobject_cast<QLineEdit*>(w)->text();
    QCOMPARE(text, expected);
  });
  QCOMPARE(openedOn, table);
  // The dialog starts with an empty result, whatever the field held.
  QCOMPARE(startedWith, QString());
}

// One plan row, J1 with task R1, is stored with jhsl and wcsl; the expected list gives the seven
// fields in the order named on its column.
void TstCzyw::planPicker_data() {
  QTest::addColumn<QString>("chosen");
  QTest::addColumn<QString>("jhsl");  // "" stores no value
  QTest::addColumn<QString>("wcsl");
  QTest::addColumn<QString>("net");
  QTest::addColumn<QString>("settlement");
  QTest::addColumn<QStringList>("expected");  // db_jinzhong, ed_jhsl, ed_ywc, ed_jwc, ed_sy, db_pinming, ed_rwh
  // With an empty net, db_jinzhong becomes "0". Without a settlement weight, ed_jwc stays empty
  // and ed_sy is jhsl minus wcsl: 100 − 30 = 70.
  QTest::newRow("empty net") << "R1" << "100" << "30" << "" << "" << QStringList{"0", "100", "30", "", "70", "煤", "R1"};
  // The plan counts the settlement weight, as the recalculation does, not the net.
  QTest::newRow("settlement counts") << "R1" << "100" << "30" << "20" << "18.5"
                                     << QStringList{"20", "100", "30", "48.5", "51.5", "煤", "R1"};
  // The net alone does not count: ed_jwc stays empty and ed_sy is still 70. In the row above,
  // settlement 18.5 gives ed_jwc 30 + 18.5 = 48.5 and ed_sy 100 − 48.5 = 51.5.
  QTest::newRow("net without settlement") << "R1" << "100" << "30" << "20" << ""
                                          << QStringList{"20", "100", "30", "", "70", "煤", "R1"};
  // Null quantities read as 0, so ed_jwc is 0 + 5 = 5 and ed_sy is 0 − 5 = −5.
  QTest::newRow("no quantities") << "R1" << "" << "" << "5" << "5" << QStringList{"5", "0", "0", "5", "-5", "煤", "R1"};
  // 12.3 − 12.2 is shown as "0.1", so the result is formatted rather than printed as a raw double.
  QTest::newRow("decimal results") << "R1" << "12.3" << "0" << "12.2" << "12.2"
                                   << QStringList{"12.2", "12.3", "0", "12.2", "0.1", "煤", "R1"};
  // R9 matches no plan: only the task-number fields take the choice, and the rest stay empty.
  QTest::newRow("no plan row") << "R9" << "100" << "30" << "" << "" << QStringList{"", "", "", "", "", "", "R9"};
  // An empty choice changes no field.
  QTest::newRow("no choice") << "" << "100" << "30" << "" << "" << QStringList{"", "", "", "", "", "", ""};
}

void TstCzyw::planPicker() {
  QFETCH(QString, chosen);
  QFETCH(QString, jhsl);
  QFETCH(QString, wcsl);
  QFETCH(QString, net);
  QFETCH(QString, settlement);
  QFETCH(QStringList, expected);
  // An empty jhsl or wcsl is stored as null, not as an empty string.
  fx.Exec(QStringLiteral("insert into dict_jhgl (jhdh, rwh, ghdw, shdw, hwmc, gg, ywlb, jhsl, wcsl) values "
                         "('J1', 'R1', '甲厂', '乙厂', '煤', 'A', '采购', %1, %2)")
              .arg(jhsl.isEmpty() ? QStringLiteral("null") : QuotedStr(jhsl),
                   wcsl.isEmpty() ? QStringLiteral("null") : QuotedStr(wcsl)));
  SetModalHook(QStringLiteral("Tfmunitcx"), [&](QDialog* d) { static_cast<Tfmunitcx*>(d)->SetResult(chosen); });
  Open([&](Tfwczyw& f) {
    f.ui->db_jinzhong->setText(net);
    f.ui->db_jgzl->setText(settlement);
    f.bt_jhdhClick();
    const QStringList shown{f.ui->db_jinzhong->text(), f.ui->ed_jhsl->text(), f.ui->ed_ywc->text(),
                            f.ui->ed_jwc->text(),      f.ui->ed_sy->text(),   f.ui->db_pinming->currentText(),
                            f.ui->ed_rwh->text()};
    QStringList want = expected;
    // An empty expected net means the field must keep the net the test wrote.
    if (want[0].isEmpty()) want[0] = net;
    QCOMPARE(shown, want);
    // db_ranwuhao mirrors ed_rwh in every row, including the row with no choice.
    QCOMPARE(f.ui->db_ranwuhao->text(), expected[6]);
    // Only when a plan row matched are the plan number, the receiver shdw and the session's plan
    // quantity and done copied from it.
    if (expected[5] == QLatin1String("煤")) {
      QCOMPARE(f.ui->db_jhdh->text(), QStringLiteral("J1"));
      QCOMPARE(f.ui->ed_jhdh->text(), QStringLiteral("J1"));
      QCOMPARE(f.ui->db_thdw->currentText(), QStringLiteral("乙厂"));
      QCOMPARE(f.Session().Plan().quantity, expected[1]);
      QCOMPARE(f.Session().Plan().done, expected[2]);
    }
  });
}

// The jump follows the tzm of the 品名 row to the field with that caption. With no row, a hidden
// target, a target that is not an entry field or an empty target, focus stays on db_beizu.
void TstCzyw::jumps_data() {
  QTest::addColumn<QString>("jumpRow");  // tzm of the one dict_sz row for "pm"; "-" no row
  QTest::addColumn<bool>("hideTarget");
  QTest::addColumn<QString>("focused");  // where the focus ends
  QTest::newRow("one row") << "规格" << false << "db_guige";
  QTest::newRow("no row") << "-" << false << "db_beizu";
  QTest::newRow("target hidden") << "规格" << true << "db_beizu";
  QTest::newRow("target not a field") << "流水号" << false << "db_beizu";
  QTest::newRow("empty target") << "" << false << "db_beizu";
}

void TstCzyw::jumps() {
  QFETCH(QString, jumpRow);
  QFETCH(bool, hideTarget);
  QFETCH(QString, focused);
  // Removed first, so the "-" row leaves the column with no caption row at all.
  fx.Exec(QStringLiteral("delete from dict_sz where bm='DICT_CZJL' and jdywmc='pm'"));
  if (jumpRow != QLatin1String("-")) Caption(QStringLiteral("pm"), QStringLiteral("品名"), QStringLiteral("1"), jumpRow);
  // The lookup always returns 煤, so the picker completes and the jump runs.
  SetModalHook(QStringLiteral("Tfmunitcx"),
               [&](QDialog* d) { static_cast<Tfmunitcx*>(d)->SetResult(QStringLiteral("煤")); });
  Open([&](Tfwczyw& f) {
    if (hideTarget) f.ui->db_guige->hide();
    // Focus starts on db_beizu, which is where it must stay when no jump applies.
    f.ui->db_beizu->setFocus();
    f.ui->bt_pinming->click();
    QVERIFY2(HasFocus(f, Control<QWidget>(f, focused)), qPrintable(Focused(f) ? Focused(f)->objectName() : "none"));
  });
}

// Enter follows the jump in the caption row of the field's column. Tare stays put even though its
// caption row names 毛重 as a jump, and moisture has no row.
void TstCzyw::enterKeys_data() {
  QTest::addColumn<QString>("edit");
  QTest::addColumn<QString>("focused");
  QTest::newRow("gross jumps by its caption") << "db_maozhong" << "db_pizhong";
  QTest::newRow("deduction") << "db_lingkou" << "db_danjia";
  QTest::newRow("price") << "db_danjia" << "db_jine";
  QTest::newRow("tare does nothing") << "db_pizhong" << "db_pizhong";
  QTest::newRow("moisture does nothing") << "db_suifen" << "db_suifen";
}

void TstCzyw::enterKeys() {
  QFETCH(QString, edit);
  QFETCH(QString, focused);
  // Caption rows are keyed by the column names that the Enter handling looks up.
  Caption(QStringLiteral("毛重"), QStringLiteral("毛重"), QStringLiteral("1"), QStringLiteral("皮重"));
  Caption(QStringLiteral("另扣量"), QStringLiteral("另扣量"), QStringLiteral("2"), QStringLiteral("单价"));
  Caption(QStringLiteral("单价"), QStringLiteral("单价"), QStringLiteral("3"), QStringLiteral("金额"));
  Caption(QStringLiteral("pz"), QStringLiteral("皮重"), QStringLiteral("4"), QStringLiteral("毛重"));
  Open([&](Tfwczyw& f) {
    // Control finds the named child of the form; a missing name leaves the test to fail on the
    // null.
    auto* e = Control<QLineEdit>(f, edit);
    e->setFocus();
    QTest::keyClick(e, Qt::Key_Return);
    QVERIFY2(HasFocus(f, Control<QWidget>(f, focused)), qPrintable(Focused(f) ? Focused(f)->objectName() : "none"));
    QVERIFY(f.isVisible());  // Enter closed nothing
  });
}

// Digits and dots pass in any number and order. Every other character, minus and blank included,
// is refused with one box. For example, "a1b" keeps "1" and shows 2 boxes.
void TstCzyw::digitFilter_data() {
  QTest::addColumn<QString>("edit");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("expected");
  QTest::addColumn<int>("refusals");
  QTest::newRow("number") << "db_maozhong" << "12.5" << "12.5" << 0;
  QTest::newRow("several dots") << "db_pizhong" << "1..2." << "1..2." << 0;
  QTest::newRow("minus") << "db_lingkou" << "-3" << "3" << 1;
  QTest::newRow("letters") << "db_danjia" << "a1b" << "1" << 2;
  QTest::newRow("moisture") << "db_suifen" << "x2" << "2" << 1;
  QTest::newRow("impurity") << "db_zaze" << "1e" << "1" << 1;
  QTest::newRow("oil") << "db_hanyu" << "5 " << "5" << 1;
}

void TstCzyw::digitFilter() {
  QFETCH(QString, edit);
  QFETCH(QString, typed);
  QFETCH(QString, expected);
  QFETCH(int, refusals);
  // Rights 101 and 104 make the weight and price fields editable.
  Right(QStringLiteral("101"));
  Right(QStringLiteral("104"));
  Open([&](Tfwczyw& f) {
    auto* e = Control<QLineEdit>(f, edit);
    // Forced editable, so only the digit filter decides what gets in, whatever the field's rights.
    e->setReadOnly(false);
    e->clear();
    e->setFocus();
    // Boxes shown during opening are dropped, so the count covers the typing alone.
    fx.Boxes().Reset();
    QTest::keyClicks(e, typed);
    QCOMPARE(e->text(), expected);
    QCOMPARE(BoxesWith(QString::fromUtf8(kMessageDigits)).size(), refusals);
    // A character typed through the input method is filtered too.
    QInputMethodEvent ime;
    // A committed 吨 must leave the text exactly as the key clicks left it.
    ime.setCommitString(QStringLiteral("吨"));
    QCoreApplication::sendEvent(e, &ime);
    QCOMPARE(e->text(), expected);
  });
}

// Keys are clicked by their text. A province or a 甲-style stem replaces the box's text, and other
// keys append. 取消 empties the box but keeps the pad open; 确定 closes it and returns focus to the
// plate box.
void TstCzyw::keypad_data() {
  QTest::addColumn<QStringList>("keys");
  QTest::addColumn<QString>("expected");
  QTest::addColumn<bool>("open");
  QTest::newRow("plate") << QStringList{"京", "A", "1", "2", "3", "4", "5"} << "京A12345" << true;
  // 京A1 followed by the province 沪 leaves only 沪.
  QTest::newRow("province replaces") << QStringList{"京", "A", "1", "沪"} << "沪" << true;
  QTest::newRow("stem replaces") << QStringList{"A", "甲"} << "甲" << true;
  QTest::newRow("append on empty") << QStringList{"A"} << "A" << true;
  QTest::newRow("dash appends") << QStringList{"苏", "-", "9"} << "苏-9" << true;
  QTest::newRow("cancel empties, stays open") << QStringList{"京", "A", "取消"} << "" << true;
  QTest::newRow("confirm closes") << QStringList{"京", "B", "确定"} << "京B" << false;
}

void TstCzyw::keypad() {
  QFETCH(QStringList, keys);
  QFETCH(QString, expected);
  QFETCH(bool, open);
  Open([&](Tfwczyw& f) {
    // "old" proves that opening the pad empties the plate box.
    f.ui->db_biahao->setEditText(QStringLiteral("old"));
    f.ui->spt_1->hide();  // a layout may hide keys: opening shows them again
    f.ui->bt_ch->click();
    QVERIFY(f.ui->p_sscx->isVisible());
    QVERIFY(f.ui->spt_1->isVisible());
    QCOMPARE(f.ui->db_biahao->currentText(), QString());
    for (const QString& k : keys) {
      QAbstractButton* key = nullptr;
      // The last tool button whose text matches is used; if none matches, the failure names the
      // key.
      for (QToolButton* b : f.ui->p_sscx->findChildren<QToolButton*>())
        if (b->text() == k) key = b;
      QVERIFY2(key, qPrintable(k));
      key->click();
    }
    QCOMPARE(f.ui->db_biahao->currentText(), expected);
    QCOMPARE(f.ui->p_sscx->isVisible(), open);
    if (!open) QVERIFY(HasFocus(f, f.ui->db_biahao));
    // bt_ch again toggles it closed and empties the box once more.
    if (open) {
      f.ui->bt_ch->click();
      QVERIFY(!f.ui->p_sscx->isVisible());
      QCOMPARE(f.ui->db_biahao->currentText(), QString());
    }
  });
}

void TstCzyw::keypadFollowsVehicleField() {
  Open([&](Tfwczyw& f) {
    // After the vehicle field moves to (300, 120), the pad must open directly under it: at y 120
    // plus the field's height, in the same parent.
    f.ui->db_biahao->move(300, 120);
    f.ui->bt_ch->click();
    QCOMPARE(f.ui->p_sscx->pos(), QPoint(300, 120 + f.ui->db_biahao->height()));
    QCOMPARE(f.ui->p_sscx->parentWidget(), f.ui->db_biahao->parentWidget());
  });
}

void TstCzyw::f5FocusesTakeWeight() {
  Open([&](Tfwczyw& f) {
    int clicks = 0;
    // Counts clicks on rb_qzl, to show that F5 only moves the focus and does not take a weight.
    connect(f.ui->rb_qzl, &QPushButton::clicked, &f, [&] { ++clicks; });
    f.ui->db_beizu->setFocus();
    QTest::keyClick(f.ui->db_beizu, Qt::Key_F5);
    QVERIFY(HasFocus(f, f.ui->rb_qzl));
    QCOMPARE(clicks, 0);
  });
}

void TstCzyw::bigWeight_data() {
  QTest::addColumn<QString>("type");
  QTest::newRow("one indicator") << "1";
  QTest::newRow("two indicators") << "2";
}

// Starting with Edit14 shown, three clicks of ToolButton14 hide it, show it and hide it again.
// suiPanel13 shows only at a two-indicator station, and only while Edit14 is hidden.
void TstCzyw::bigWeight() {
  QFETCH(QString, type);
  ThisStation.LocParaType = type;
  Open([&](Tfwczyw& f) {
    // Shown as designed, whatever the (missing) layout file did.
    f.ui->Edit14->show();
    for (bool shown : {false, true, false}) {
      f.ui->ToolButton14->click();
      QCOMPARE(!f.ui->Edit14->isHidden(), shown);
      QCOMPARE(!f.ui->suiPanel13->isHidden(), type == QLatin1String("2") && !shown);
    }
  });
}

void TstCzyw::firstTick() {
  // Sets 0403 to "1", so the first tick must label the tare unit kg.
  Infor(QStringLiteral("5105"), QStringLiteral("2"));
  Infor(QStringLiteral("0403"), QStringLiteral("1"));
  Open([&](Tfwczyw& f) {
    QVERIFY(f.Timer1->isActive());
    // The label is first set to "x", so the test can see the first tick rewrite it.
    f.ui->lbdw_pizhong->setText(QStringLiteral("x"));
    // Shown by hand, so the test can see the first tick hide it again.
    f.ui->suiPanel4->show();
    // Called directly instead of waiting on the timer, so the first-tick work runs at a known
    // point.
    f.Timer1Timer();
    QVERIFY(!f.FirstTickPending());
    QCOMPARE(f.ui->lbdw_pizhong->text(), QStringLiteral("kg"));
    QVERIFY(!f.ui->suiPanel4->isVisibleTo(&f));
    QVERIFY(!f.ui->Image->Picture().isNull());
    QVERIFY(HasFocus(f, f.ui->db_biahao));
    // Later ticks do nothing.
    f.ui->lbdw_pizhong->setText(QStringLiteral("x"));
    // Once FirstTickPending is false, a later tick leaves the "x" in place.
    f.Timer1Timer();
    QCOMPARE(f.ui->lbdw_pizhong->text(), QStringLiteral("x"));
  });
}

// Blanks count as an empty vehicle, and no question is asked. With a vehicle entered, IDYES closes
// the screen and IDNO keeps it open. An answer of 0 queues no reply.
void TstCzyw::closeQuestion_data() {
  QTest::addColumn<QString>("vehicle");
  QTest::addColumn<int>("answer");
  QTest::addColumn<bool>("asked");
  QTest::addColumn<bool>("closes");
  QTest::newRow("empty vehicle") << "" << 0 << false << true;
  QTest::newRow("blanks only") << "   " << 0 << false << true;
  QTest::newRow("pending, yes") << "京A1" << IDYES << true << true;
  QTest::newRow("pending, no") << "京A1" << IDNO << true << false;
}

// The screen asks before it closes; its ports and video are released only when it closes.
void TstCzyw::closeQuestion() {
  QFETCH(QString, vehicle);
  QFETCH(int, answer);
  QFETCH(bool, asked);
  QFETCH(bool, closes);
  // The pseudo terminal gives Comm1 a real port to open, so closing the screen can be seen to
  // release it.
  PseudoTerminal pty;
  QVERIFY(pty.IsValid());
  Open([&](Tfwczyw& f) {
    int videoReleased = 0;
    // Counts release calls, so the test can check that the video is released only when the screen
    // closes.
    f.ReleaseVideo = [&] { ++videoReleased; };
    f.Comm1->CommName = pty.SlavePath();
    QVERIFY2(f.Comm1->StartComm(), qPrintable(f.Comm1->ErrorString()));
    f.ui->db_biahao->setEditText(vehicle);
    fx.Boxes().Reset();
    // Queues the reply to the close question before the exit button is clicked.
    if (answer) fx.Boxes().Answer(answer);
    f.ui->ToolButton1->click();
    QCOMPARE(BoxesWith(QStringLiteral("当前有未保存记录，你确定退出吗？")).size(), asked ? 1 : 0);
    QCOMPARE(f.isVisible(), !closes);
    // The port stays open exactly when the screen stays open.
    QCOMPARE(f.Comm1->IsOpen(), !closes);
    QCOMPARE(videoReleased, closes ? 1 : 0);
    if (!closes) {
      // Escape does not close it either.
      QTest::keyClick(&f, Qt::Key_Escape);
      QVERIFY(f.isVisible());
      // Emptying the vehicle lets Open close the form afterwards without asking again.
      f.ui->db_biahao->setEditText(QString());
    }
  });
}

void TstCzyw::componentsAndLayoutKinds() {
  // Built without showing it, to inspect its components only.
  Tfwczyw f;
  const QList<QObject*> components = f.Components();
  QStringList names;
  for (QObject* c : components) names << c->objectName();
  // Visual components as declared, then the non-visual ones.
  QVERIFY(names.indexOf("suiImagePanel1") < names.indexOf("ToolButton14"));
  QVERIFY(names.indexOf("Panel2") < names.indexOf("Panel1"));
  QVERIFY(names.indexOf("Panel1") < names.indexOf("db_biahao"));
  QVERIFY(names.indexOf("p_sscx") < names.indexOf("spt_1"));
  // The timers and the ports follow the visual components in this fixed order.
  QCOMPARE(names.mid(names.indexOf("Timer1"), 10),
           (QStringList{"Timer1", "Timer4", "Timer5", "Timer6", "Comm1", "Comm2", "Comm3", "Comm4", "Comm5", "Comm6"}));
  QCOMPARE(names.count("db_biahao"), 1);
  QVERIFY(!names.contains(QString()));
  struct Kind {
    const char* name;
    bool fileSkips;
    bool tableTreats;
  };
  // Each entry gives the expected answer of both layout predicates for one component. Only
  // ToolButton14 and suiImagePanel1 are skipped by the file layout here.
  const Kind kinds[] = {{"ToolButton14", true, true}, {"suiImagePanel1", true, false}, {"spt_1", false, false},
                        {"sb_tqg", false, false},     {"bt_pinming", false, true},     {"db_biahao", false, true},
                        {"Edit14", false, true},      {"lb_wd", false, true},          {"Panel1", false, true},
                        {"suiPanel7", false, true},   {"GroupBox12", false, true},     {"rb_all", false, true},
                        {"CheckBox1", false, true},   {"me_mx", false, true},          {"suiDBGrid2", false, true},
                        {"ProgressBar1", false, false}, {"Image", false, false},       {"Timer4", false, false},
                        {"Comm1", false, false}};
  for (const Kind& k : kinds) {
    // An unknown name gives index −1, and value then returns null, so the QVERIFY2 below fails
    // with the name.
    QObject* c = components.value(names.indexOf(QLatin1String(k.name)));
    QVERIFY2(c, k.name);
    QVERIFY2(Tfwczyw::SkippedByFileLayout(c) == k.fileSkips, k.name);
    QVERIFY2(Tfwczyw::TreatedByTableLayout(c) == k.tableTreats, k.name);
  }
}

// The shipped GBK file is kept as it is, rewritten as UTF-8 without a byte order mark, or
// rewritten with one.
void TstCzyw::defaultLayoutFile_data() {
  QTest::addColumn<QByteArray>("encoding");
  QTest::newRow("GBK") << QByteArray();
  // Saved by an editor in UTF-8: every name would read wrong and hide its control; the file
  // is reported and the screen keeps its design layout.
  QTest::newRow("UTF-8") << QByteArray("UTF-8");
  QTest::newRow("UTF-8 with its mark") << QByteArray("\xEF\xBB\xBF");
}

// The layout file shipped with the program shows the screen as designed: every component
// keeps its designed visibility, place and size, and is enabled.
void TstCzyw::defaultLayoutFile() {
  QFETCH(QByteArray, encoding);
  const QString shipped = QFINDTESTDATA("../../resources/kjsz.ini");
  QVERIFY(!shipped.isEmpty());
  QVERIFY(QFile::copy(shipped, fx.Path(QStringLiteral("kjsz.ini"))));
  if (!encoding.isEmpty()) {
    QFile file(fx.Path(QStringLiteral("kjsz.ini")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    bool ok = false;
    // Converts the shipped GBK text to UTF-8; ok must be true, or the shipped file itself is not
    // GBK.
    const QByteArray utf8 = FromGbk(file.readAll(), &ok).toUtf8();
    QVERIFY(ok);
    file.close();
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The byte order mark is written only for the row whose encoding starts with 0xEF.
    file.write((encoding.startsWith('\xEF') ? encoding : QByteArray()) + utf8);
  }
  // Visibility and geometry of every widget on a form with no layout, the baseline the shipped
  // file must reproduce. The scope destroys this form before the second form is built.
  QMap<QString, QPair<bool, QRect>> designed;
  {
    Tfwczyw plain;  // ThisStation.LocParaType "3": no layout
    for (QObject* c : plain.Components())
      if (auto* w = qobject_cast<QWidget*>(c)) designed[w->objectName()] = {!w->isHidden(), w->geometry()};
  }
  ThisStation.LocParaType = QStringLiteral("1");
  Right(QStringLiteral("101"));  // the tare picker follows the tare field
  // Only boxes from building the laid-out form are checked.
  fx.Boxes().Reset();
  Tfwczyw f;
  // Nothing missing, nothing unreadable (the port settings file is not there: its own boxes).
  QStringList boxes = fx.Boxes().Texts();
  // Boxes that start with 请设置 come from the missing port settings file and are not about the
  // layout.
  boxes.removeIf([](const QString& t) { return t.startsWith(QStringLiteral("请设置")); });
  if (encoding.isEmpty()) {
    QCOMPARE(boxes, QStringList());
  } else {
    // A UTF-8 file gives exactly one box, naming kjsz.ini and saying it is not GBK; the form then
    // keeps its design layout, as the loop below checks.
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes.first().contains(QStringLiteral("kjsz.ini")) && boxes.first().contains(QStringLiteral("不是 GBK")),
             qPrintable(boxes.first()));
  }
  for (QObject* c : f.Components()) {
    auto* w = qobject_cast<QWidget*>(c);
    if (!w) continue;
    const QString name = w->objectName();
    // Hidden on purpose when the screen is created for one indicator.
    if (name == QLatin1String("Edit17") || name == QLatin1String("lb_wd2") || name == QLatin1String("suiPanel13") ||
        name == QLatin1String("suiPanel4"))
      continue;
    QVERIFY2(!w->isHidden() == designed[name].first, qPrintable(name));
    QVERIFY2(w->geometry() == designed[name].second, qPrintable(name));
    // Every widget shown in the design must be enabled; hidden ones may be disabled.
    QVERIFY2(w->isEnabled() || !designed[name].first, qPrintable(name));
  }
}

// The same fit is checked on the weighing screen and on its layout designer.
void TstCzyw::shippedLayoutFitsStationScreen_data() {
  QTest::addColumn<bool>("designer");
  QTest::newRow("weighing screen") << false;
  QTest::newRow("layout designer") << true;
}

// The shipped layout fits the common station screen, 1366 x 768, less a taskbar and a title
// bar: every shown control of the weighing screen and of its designer ends within 1366 x 728.
void TstCzyw::shippedLayoutFitsStationScreen() {
  QFETCH(bool, designer);
  QVERIFY(QFile::copy(QFINDTESTDATA("../../resources/kjsz.ini"), fx.Path(QStringLiteral("kjsz.ini"))));
  ThisStation.LocParaType = QStringLiteral("1");
  // unique_ptr deletes whichever form was built when the test returns.
  std::unique_ptr<QWidget> form(designer ? static_cast<QWidget*>(new Tfmweight_check_des) : new Tfwczyw);
  form->show();
  auto* surface = form->findChild<ScrollSurface*>();
  QVERIFY(surface);
  QSize extent;
  for (QWidget* w : surface->findChildren<QWidget*>()) {
    // Unnamed widgets, Qt's internal qt_ children and widgets hidden within the surface are not
    // measured.
    if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")) || !w->isVisibleTo(surface))
      continue;
    // Mapped to surface coordinates, so controls inside nested panels are measured in one frame.
    const QRect r(w->mapTo(surface, QPoint(0, 0)), w->size());
    // QRect's right and bottom are inclusive, so < 1366 means ending within the width. The message
    // prints the exclusive end, right + 1.
    QVERIFY2(r.right() < 1366 && r.bottom() < 728,
             qPrintable(QStringLiteral("%1 ends at %2, %3").arg(w->objectName()).arg(r.right() + 1).arg(r.bottom() + 1)));
    extent = extent.expandedTo(QSize(r.right() + 1, r.bottom() + 1));
  }
  // Guards against a pass that measured no controls at all.
  QVERIFY(extent.height() > 700);  // the controls were there
  // The surface's own extent must also fit, not only each control.
  QVERIFY(surface->Extent().width() <= 1366 && surface->Extent().height() <= 728);
}

// A site's layout larger than the window scrolls: the surface holds all of it, and the scroll
// area reaches its bottom.
void TstCzyw::largerLayoutScrolls() {
  // The regex finds the first 上边距 line inside the [Panel4] section, lazily over lines that do not
  // start a new section, and sets it to 1000.
  QString layout = ReadGbkFile(QFINDTESTDATA("../../resources/kjsz.ini"));
  const QRegularExpression panel4(QStringLiteral("(\\[Panel4\\]\\r?\\n(?:[^\\[].*\\r?\\n)*?)上边距=\\d+"));
  QVERIFY(layout.contains(panel4));
  layout.replace(panel4, QStringLiteral("\\1上边距=1000"));
  WriteGbkFile(fx.Path(QStringLiteral("kjsz.ini")), layout);
  ThisStation.LocParaType = QStringLiteral("1");
  Tfwczyw f;
  // A normal window state lets the resize give the viewport a known height, smaller than the
  // layout.
  f.setWindowState(Qt::WindowNoState);
  f.resize(1366, 728);
  f.show();
  // With its top at 1000, Panel4 ends at 1266, so its height is 266, and the surface's minimum
  // height follows that bottom.
  QCOMPARE(f.ui->Panel4->geometry().bottom() + 1, 1266);
  QCOMPARE(f.Surface()->minimumHeight(), 1266);
  QScrollArea* area = ScrollAreaOf(f.Surface());
  QVERIFY(area);
  // QTRY waits for the scroll bar range to update after layout. The maximum is the content height,
  // 1266, less the viewport height.
  QTRY_COMPARE(area->verticalScrollBar()->maximum(), 1266 - area->viewport()->height());
  QVERIFY(area->viewport()->height() < 1266);
  // Dragged back up, the surface shrinks with it.
  f.ui->Panel4->move(0, 462);
  // At y 462, Panel4 ends at 462 + 266 = 728, the window height, and the minimum height drops to
  // it.
  QCOMPARE(f.Surface()->minimumHeight(), 728);
}

// QTEST_MAIN creates the application and runs every private slot. The .moc include is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TstCzyw)
#include "tst_czyw.moc"
