// Taking the weight and recalculating the record: the worked example, the automatic
// gross/tare choice, the pricing formulas and the minimum charge, halves rounded away from
// zero, the capitals, decimal results without binary tails, texts that are no number; and
// on the screen the take operations, the 1#/2# choices, the label clicks and key releases.
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPalette>
#include <QPushButton>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QtTest>
#include <memory>

#include "platform/db/Quote.h"
#include "platform/ui/Colors.h"
#include "shell/mdPublic.h"
#include "station/ImageLamp.h"
#include "station/czyw.h"
#include "station/czywIndicator.h"
#include "tests/support/StationSettingsEdit.h"
#include "tests/support/TestFixture.h"
#include "ui_czyw.h"

using namespace mdPublic;
using R = WeighingRecalc::RecordTexts;

namespace {
// The plan warning that keyReleases expects once for every recalculation made while the record
// reaches or passes its plan; planProgress shows this as planWarning on the outcome.
const QString kPlanWarning = QStringLiteral("注意：此单计划任务号即将完成或超额完成！");

// The worked example's settings: weights, prices and amounts to two decimals, minimum 8.
WeighingRecalc::RecalcSettings Settings(const QString& formula, const QString& weightDecimals = "2") {
  // The entries are, in order, the weight decimals, the price decimals, the amount precision, the
  // pricing formula and the minimum charge. They are all texts, because notANumber puts a text
  // that is no number into some of them. Callers override the weight decimals, and
  // halvesAwayFromZero and pricingFormulas change minCharge afterwards.
  return {weightDecimals, QStringLiteral("2"), QStringLiteral("2"), formula, QStringLiteral("8")};
}

// The worked example's record: gross 35.46, tare 12.3, packaging 0.5, other deduction 0.2,
// moisture 2, impurity 1, oil empty, price 20.
R Example() {
  // Oil is left empty, and so is every derived field: net, settlement, capitals and amount. Each
  // test presets those to "(before)" or "old" when it needs to see whether they were rewritten.
  R r;
  // Gross 35.46 less tare 12.3 gives the net 23.16 that most rows expect.
  r.gross = "35.46";
  r.tare = "12.3";
  // Packaging 0.5 and deduction 0.2 come off the net first. The percents then apply to what is
  // left: (23.16 - 0.7) × (1 - 0.03) = 21.7862, which shows as 21.79.
  r.packaging = "0.5";
  r.deduction = "0.2";
  r.moisture = "2";
  r.impurity = "1";
  // At price 20: net × price = 463.20, gross × price = 709.20, settlement × price = 435.80. These
  // are the three amounts of formulas 2, 3 and 4.
  r.price = "20";
  return r;
}

// Samples one pixel of the lamp's picture. A lamp with no picture gives an invalid QColor, so a
// test comparing it with a real colour fails rather than crashing.
QColor LampColor(TImage* lamp) {
  if (lamp->Picture().isNull()) return QColor();
  return lamp->Picture().toImage().pixelColor(8, 8);
}
}  // namespace

class TstCzywWeigh : public QObject {
  Q_OBJECT

  TestFixture fx;
  // Holds the screen under test. cleanup resets it, so every test builds its own screen through
  // OpenScreen.
  std::unique_ptr<Tfwczyw> form;
  Ui::Tfwczyw* ui() { return form->ui; }
  // Short names for the two LastTake values that the take and key tests compare with
  // Session().LastWeight().
  static constexpr WeighingSession::LastTake Gross = WeighingSession::LastTake::Gross;
  static constexpr WeighingSession::LastTake Tare = WeighingSession::LastTake::Tare;

  // A screen as the operator finds it: one indicator, no infrared, the worked example's
  // settings, the weights editable (right 101) unless a test says otherwise.
  void OpenScreen(const QString& type = "1", bool right101 = true) {
    // Grants right 101 to operator 0001, the operator init makes current. Without this row the
    // weight fields stay read-only, as liveWeightNeedsRight101 checks.
    if (right101) fx.Exec(QStringLiteral("insert into t_meun_gn_t (允许, 代码, 操作员代码) values ('√', '101', '0001')"));
    // The type is "3" only while the screen is built. The station type the test asks for is set
    // afterwards, so the construction itself never depends on it.
    ThisStation.LocParaType = QStringLiteral("3");  // no layout file to apply
    form = std::make_unique<Tfwczyw>();
    ThisStation.LocParaType = type;
    EditSettings([](StationSettings& s) {
      // The chained assignment gives weights, prices and amounts the same pair, two decimals. The
      // pricing formula is net, so the screen's amounts match the worked example's formula 2.
      s.weightDecimals = s.priceDecimals = s.amountPrecision = {QStringLiteral("2"), 2};
      s.pricingFormula = StationSettings::PricingFormula::Net;
      s.minCharge = QStringLiteral("8");
    });
    // The session's price per ton, 20, is what the screen prices with when db_danjia has not been
    // typed in; keyReleases gets 463.20 from it.
    form->Session().SetPricePerTon(QStringLiteral("20"));
    // Live weights below 2 are not taken; scaleChoice's 1.99 row relies on this.
    EditSettings([](StationSettings& s) { s.startWeight = 2; });
    // hw "0" is the no-infrared setting from the comment above. refusedTakes and scaleChoice set
    // "1" so that the in-position flags count.
    SetLocPara("hw", "0");
    // Both boxes report a vehicle, so the in-position check never refuses a take unless a test
    // clears one of them.
    form->Cycle().VehicleInPosition = form->Cycle().VehicleInPosition2 = true;
    form->Session().SetCurrentScale(WeighingSession::Side::None);
    // Every test starts from Created, so each take test can see a successful take move the state
    // to WeightTaken and a refusal leave it as it was.
    form->Session().SetWeightTakenState(WeighingSession::Taken::Created);
    form->Session().SetLastWeight(WeighingSession::LastTake::Tare);
    // Clears the boxes from construction, so each test's Boxes() holds only what the steps under
    // test said.
    fx.Boxes().Reset();  // creation asks for the port settings that the test folder lacks
  }
  QStringList Boxes() { return fx.Boxes().Texts(); }
  // A mouse click (press and release) on a component.
  void Click(QWidget* w, Qt::MouseButton button = Qt::LeftButton) {
    // Press and release land in the middle of the widget, given in local and global coordinates.
    // The release reports no button held, as a real release does, so the pair forms one click.
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), button, button, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), button, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
  }
  // A key released in a field, as typing ends.
  void Release(QWidget* w, Qt::Key key = Qt::Key_5) {
    // The release carries no text and is not an auto-repeat. keyReleases builds its own repeating
    // event to show that repeats are ignored.
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString());
    QApplication::sendEvent(w, &release);
  }

 private slots:
  void initTestCase() {
    // These are the functions that call the recalculation directly and never build a screen, so
    // the fixture runs them without a database.
    fx.FunctionsWithoutDatabase({"workedExample", "pricingFormulas", "halvesAwayFromZero", "decimalResults",
                                 "planProgress", "capitals", "autoChoice", "notANumber", "weightDecimalsShown"});
  }
  void init() {
    // When the fixture cannot start, the rest of the setup is skipped.
    if (!fx.Init()) return;
    ResetGlobals();
    czyw::ResetStationState();
    // The operator number must match the 操作员代码 of the right row that OpenScreen inserts.
    CurOp.CurOpNo = QStringLiteral("0001");
  }
  void cleanup() {
    form.reset();
    ResetGlobals();
    czyw::ResetStationState();
    fx.Cleanup();
  }

  // --- the recalculation without the screen ---

  void workedExample_data() {
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("gross");
    QTest::addColumn<QString>("tare");
    QTest::addColumn<QString>("net");
    QTest::addColumn<QString>("settlement");
    QTest::addColumn<QString>("capitals");
    QTest::addColumn<QString>("amount");
    // Formulas 2, 3 and 4 share net 23.16 and settlement 21.79; only the amount differs: 23.16,
    // 35.46 and 21.79, each times 20.
    QTest::newRow("net x price") << "2" << "35.46" << "12.3" << "   23.16" << "   21.79" << "贰拾壹点柒玖" << "  463.20";
    QTest::newRow("gross x price") << "3" << "35.46" << "12.3" << "   23.16" << "   21.79" << "贰拾壹点柒玖" << "  709.20";
    QTest::newRow("settlement x price") << "4" << "35.46" << "12.3" << "   23.16" << "   21.79" << "贰拾壹点柒玖" << "  435.80";
    // Net 0.30 less 0.7 is -0.40, and -0.40 × 0.97 = -0.388, shown as -0.39. The amount 0.30 × 20
    // = 6 is below the minimum 8, so the minimum is written as stored, "8", not in fixed form.
    QTest::newRow("below the minimum charge") << "2" << "12.6" << "12.3" << "    0.30" << "   -0.39" << "点叁玖" << "8";
    // A negative net: settlement 0, capitals, price and amount as they were.
    QTest::newRow("tare above gross") << "2" << "10" << "12" << "   -2.00" << "    0.00" << "(before)" << "(before)";
  }
  // Price per ton starts at 7, so its change to "   20.00" shows that the record's price was taken
  // over in fixed form. The "tare above gross" row expects it to stay 7, alongside the untouched
  // capitals and amount.
  void workedExample() {
    QFETCH(QString, formula);
    QFETCH(QString, gross);
    QFETCH(QString, tare);
    QFETCH(QString, net);
    QFETCH(QString, settlement);
    QFETCH(QString, capitals);
    QFETCH(QString, amount);
    R r = Example();
    r.gross = gross;
    r.tare = tare;
    r.capitals = r.amount = "(before)";
    r.pricePerTon = "7";
    // An empty problem text means the recalculation went through; notANumber covers the cases that
    // fill it.
    const auto outcome = WeighingRecalc::RecalcTexts(r, Settings(formula));
    QCOMPARE(outcome.problem, QString());
    QCOMPARE(r.net, net);
    QCOMPARE(r.settlement, settlement);
    QCOMPARE(r.amount, amount);
    // A negative settlement weight is written by its magnitude.
    QCOMPARE(r.capitals, capitals);
    QCOMPARE(r.pricePerTon, capitals == QLatin1String("(before)") ? QStringLiteral("7") : QStringLiteral("   20.00"));
  }

  // The live net and settlement weight show the weight decimals, as the ticket and a loaded
  // record do; a weight that rounds to nothing has no sign.
  void weightDecimalsShown_data() {
    QTest::addColumn<QString>("weightDecimals");
    QTest::addColumn<QString>("gross");
    QTest::addColumn<QString>("tare");
    QTest::addColumn<QString>("packaging");
    QTest::addColumn<QString>("net");
    QTest::addColumn<QString>("settlement");
    // Fixed form pads to eight characters, so 5530.20 keeps its trailing zero and gets one leading
    // space.
    QTest::newRow("net ending in 0") << "2" << "8650.50" << "3120.30" << "" << " 5530.20" << " 5530.20";
    QTest::newRow("whole net") << "2" << "6000.00" << "1499.00" << "" << " 4501.00" << " 4501.00";
    // Packaging 1 comes off the net 4501, leaving a settlement of 4500.00; with no percents
    // nothing else changes it.
    QTest::newRow("deduction") << "2" << "6000" << "1499" << "1" << " 4501.00" << " 4500.00";
    QTest::newRow("three decimals") << "3" << "12.3" << "2" << "" << "  10.300" << "  10.300";
    // 12.5 - 2 = 10.5 at no decimals rounds away from zero to 11.
    QTest::newRow("no decimals") << "0" << "12.5" << "2" << "" << "      11" << "      11";
    QTest::newRow("negative net") << "2" << "10" << "12.5" << "" << "   -2.50" << "    0.00";
    // 0.01 - 0.011 = -0.001 rounds to zero at two decimals and is written "    0.00", not "
    // -0.00".
    QTest::newRow("deduction rounding to nothing") << "2" << "0.01" << "" << "0.011" << "    0.01" << "    0.00";
  }
  // Only the weight decimals vary between rows. The formula is net and the other settings are the
  // worked example's, so the rows test nothing but the shown net and settlement.
  void weightDecimalsShown() {
    QFETCH(QString, weightDecimals);
    QFETCH(QString, gross);
    QFETCH(QString, tare);
    QFETCH(QString, packaging);
    QFETCH(QString, net);
    QFETCH(QString, settlement);
    R r;
    r.gross = gross;
    r.tare = tare;
    r.packaging = packaging;
    const auto outcome = WeighingRecalc::RecalcTexts(r, Settings("2", weightDecimals));
    QCOMPARE(outcome.problem, QString());
    QCOMPARE(r.net, net);
    QCOMPARE(r.settlement, settlement);
  }

  // The plan counts in settlement weight; reaching it warns on every recalculation.
  void planProgress() {
    // Each row gives the settlement weight and plan figures as texts, then the expected
    // will-be-done, remaining and reached values, and whether the outcome warns.
    struct Row {
      const char *name, *settlement, *planNo, *planned, *done, *willBeDone, *remaining, *reached;
      bool warning;
    };
    // Because no tare or deduction is set, the gross given in each row is also its settlement. 90
    // + 12.5 = 102.5 done, 100 - 102.5 = -2.5 remaining, and reached is "2".
    const Row rows[] = {
        {"passes the plan", "12.5", "JH1", "100", "90", "102.5", "-2.5", "2", true},
        {"reaches it exactly", "9.9", "JH1", "100", "90.1", "100", "0", "2", true},
        {"below it", "5", "JH1", "100", "90", "95", "5", "1", false},
        {"no planned quantity", "5", "JH1", "", "", "5", "-5", "1", false},
        {"no plan number", "5", " 0 ", "100", "90", "(before)", "(before)", "(before)", false},
        {"no settlement weight", "0", "JH1", "100", "90", "(before)", "(before)", "(before)", false},
    };
    for (const Row& row : rows) {
      R r;
      r.gross = row.settlement;
      r.planNo = row.planNo;
      r.planQuantityField = row.planned;
      r.planDoneQuantity = row.done;
      // Presetting all five plan outputs shows which rows rewrite them. The will-be-done and
      // remaining values are each written twice, to the record and to its field copy, and must
      // agree.
      r.planWillBeDone = r.planWillBeDoneField = r.planRemaining = r.planRemainingField = r.planReached = "(before)";
      const auto outcome = WeighingRecalc::RecalcTexts(r, Settings("2"));
      QVERIFY2(outcome.problem.isEmpty(), row.name);
      QVERIFY2(r.planWillBeDone == row.willBeDone && r.planWillBeDoneField == row.willBeDone, row.name);
      QVERIFY2(r.planRemaining == row.remaining && r.planRemainingField == row.remaining, row.name);
      QVERIFY2(r.planReached == row.reached, row.name);
      QVERIFY2(outcome.planWarning == row.warning, row.name);
      // The planned quantity is copied as given, with an empty one written as "0".
      QVERIFY2(r.planQuantity == (*row.planned ? row.planned : "0"), row.name);
    }
  }

  void pricingFormulas_data() {
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("goods");
    QTest::addColumn<QString>("pieces");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("minCharge");
    QTest::addColumn<QString>("amount");
    // Amount before the recalculation: "old".
    QTest::newRow("1 typed by hand: emptied") << "1" << "" << "" << "20" << "8" << "";
    QTest::newRow("2 net") << "2" << "" << "" << "20" << "8" << "  463.20";
    QTest::newRow("3 gross") << "3" << "" << "" << "20" << "8" << "  709.20";
    QTest::newRow("4 settlement") << "4" << "" << "" << "20" << "8" << "  435.80";
    // Formula 5 prices the goods weight: 3.5 × 20 = 70.00. A blank or zero goods weight leaves the
    // amount untouched.
    QTest::newRow("5 goods") << "5" << "3.5" << "" << "20" << "8" << "   70.00";
    QTest::newRow("5 goods blank") << "5" << " " << "" << "20" << "8" << "old";
    QTest::newRow("5 goods 0") << "5" << "0" << "" << "20" << "8" << "old";
    // Formula 6 prices the pieces: 12 × 20 = 240.00. Blank pieces leave the amount untouched.
    QTest::newRow("6 pieces") << "6" << "" << "12" << "20" << "8" << "  240.00";
    QTest::newRow("6 pieces blank") << "6" << "" << "" << "20" << "8" << "old";
    QTest::newRow("price 0 raised to the minimum") << "2" << "" << "" << "0" << "8" << "8";
    // 1 piece × 20 = 20 is below the minimum " 25.5", which is written exactly as stored, spaces
    // included.
    QTest::newRow("minimum kept as stored") << "6" << "" << "1" << "20" << " 25.5" << " 25.5";
    // 1 × 8 = 8 equals the minimum and is not raised, so it comes out in fixed form. Only an
    // amount strictly below the minimum is replaced.
    QTest::newRow("at the minimum") << "6" << "" << "1" << "8" << "8" << "    8.00";
    // With no minimum set, a zero amount stays "    0.00".
    QTest::newRow("no minimum set") << "2" << "" << "" << "0" << "" << "    0.00";
    QTest::newRow("other formula: left alone") << "7" << "" << "" << "20" << "8" << "old";
  }
  void pricingFormulas() {
    QFETCH(QString, formula);
    QFETCH(QString, goods);
    QFETCH(QString, pieces);
    QFETCH(QString, price);
    QFETCH(QString, minCharge);
    QFETCH(QString, amount);
    // Starting from the worked example keeps net 23.16 and settlement 21.79 behind formulas 2 to
    // 4. Only goods, pieces, price and the minimum change per row.
    R r = Example();
    r.goodsWeight = goods;
    r.pieces = pieces;
    r.price = price;
    r.amount = "old";
    auto settings = Settings(formula);
    // Replacing the minimum after Settings() lets rows test an empty minimum and one with spaces.
    settings.minCharge = minCharge;
    const auto outcome = WeighingRecalc::RecalcTexts(r, settings);
    QCOMPARE(outcome.problem, QString());
    QCOMPARE(r.amount, amount);
  }

  // Fixed forms round halves away from zero: weights, prices and amounts.
  void halvesAwayFromZero_data() {
    QTest::addColumn<QString>("weightDecimals");
    QTest::addColumn<QString>("gross");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("net");
    QTest::addColumn<QString>("pricePerTon");
    QTest::addColumn<QString>("amount");
    QTest::newRow("12.5 at 0 decimals") << "0" << "12.5" << "1" << "      13" << "    1.00" << "   13.00";
    QTest::newRow("12.49 at 0 decimals") << "0" << "12.49" << "1" << "      12" << "    1.00" << "   12.00";
    // 2.675 has no exact binary form, and rounding the double directly could give 2.67. The
    // expected 2.68 shows that halves are rounded as decimals.
    QTest::newRow("2.675 at 2 decimals") << "2" << "2.675" << "1" << "    2.68" << "    1.00" << "    2.68";
    // The price 20.005 becomes 20.01, and the amount is 10 × 20.01 = 200.10. The amount is figured
    // from the rounded price, not from 200.05.
    QTest::newRow("price 20.005") << "2" << "10" << "20.005" << "   10.00" << "   20.01" << "  200.10";
    // At three weight decimals the net stays 0.125. At the two decimals of the amount precision,
    // 0.125 × 1 rounds up to 0.13.
    QTest::newRow("amount half a fen") << "3" << "0.125" << "1" << "   0.125" << "    1.00" << "    0.13";
    // An empty weight decimals setting is its default, 2, as everywhere.
    QTest::newRow("empty weight decimals: 2") << "" << "7.5" << "1" << "    7.50" << "    1.00" << "    7.50";
  }
  void halvesAwayFromZero() {
    QFETCH(QString, weightDecimals);
    QFETCH(QString, gross);
    QFETCH(QString, price);
    QFETCH(QString, net);
    QFETCH(QString, pricePerTon);
    QFETCH(QString, amount);
    R r;
    r.gross = gross;
    r.price = price;
    auto settings = Settings("2", weightDecimals);
    // Clearing the minimum keeps small amounts such as 2.68 from being raised to 8.
    settings.minCharge.clear();
    const auto outcome = WeighingRecalc::RecalcTexts(r, settings);
    QCOMPARE(outcome.problem, QString());
    QCOMPARE(r.net, net);
    QCOMPARE(r.pricePerTon, pricePerTon);
    QCOMPARE(r.amount, amount);
    // FixedForm is checked directly: a negative half rounds away from zero, a whole number is
    // padded to the given decimals, and a longer result is neither cut nor padded.
    QCOMPARE(WeighingRecalc::FixedForm(-2.5, 0), QStringLiteral("      -3"));
    QCOMPARE(WeighingRecalc::FixedForm(12.5, 2), QStringLiteral("   12.50"));
    QCOMPARE(WeighingRecalc::FixedForm(123456789.5, 0), QStringLiteral("123456790"));  // longer than 8: not cut
  }

  // Differences and percentages come out as decimals, without the tails of binary numbers.
  void decimalResults_data() {
    QTest::addColumn<QString>("gross");
    QTest::addColumn<QString>("tare");
    QTest::addColumn<QString>("packaging");
    QTest::addColumn<QString>("percents");  // moisture, impurity, oil
    QTest::addColumn<QString>("net");
    QTest::addColumn<QString>("settlement");
    // 12.3 - 12.2 as doubles carries a binary tail; it must still show exactly 0.10.
    QTest::newRow("12.3 - 12.2") << "12.3" << "12.2" << "" << ",," << "    0.10" << "    0.10";
    // 0.3 less packaging 0.1 is exactly 0.20. Percents given as "0" take nothing.
    QTest::newRow("deductions to 0") << "0.3" << "" << "0.1" << "0,0,0" << "    0.30" << "    0.20";
    QTest::newRow("gross equal to tare") << "12.3" << "12.3" << "" << ",," << "    0.00" << "    0.00";
    // Percents summing to 100 leave nothing: 30 × (1 - 1) = 0. Above 100 the settlement goes
    // negative: 30 × (1 - 1.1) = -3.
    QTest::newRow("percents 100") << "40" << "10" << "" << "50,30,20" << "   30.00" << "    0.00";
    QTest::newRow("percents above 100") << "40" << "10" << "" << "60,30,20" << "   30.00" << "   -3.00";
    // Deductions larger than the net give a negative settlement, -1.00. Unlike a negative net,
    // this is not raised to zero.
    QTest::newRow("deductions above net") << "40" << "10" << "31" << ",," << "   30.00" << "   -1.00";
    // 100 × (1 - 0.3333) = 66.67, with the impurity left empty between the two percents.
    QTest::newRow("percent thirds") << "100" << "" << "" << "33.3,,0.03" << "  100.00" << "   66.67";
  }
  void decimalResults() {
    QFETCH(QString, gross);
    QFETCH(QString, tare);
    QFETCH(QString, packaging);
    QFETCH(QString, percents);
    QFETCH(QString, net);
    QFETCH(QString, settlement);
    R r;
    r.gross = gross;
    r.tare = tare;
    r.packaging = packaging;
    // A missing or empty part of the list gives an empty percent, since QStringList::value returns
    // an empty string past the end.
    const QStringList p = percents.split(QLatin1Char(','));
    r.moisture = p.value(0);
    r.impurity = p.value(1);
    r.oil = p.value(2);
    const auto outcome = WeighingRecalc::RecalcTexts(r, Settings("2"));
    QCOMPARE(outcome.problem, QString());
    QCOMPARE(r.net, net);
    QCOMPARE(r.settlement, settlement);
  }

  void capitals_data() {
    QTest::addColumn<QString>("gross");
    QTest::addColumn<QString>("capitals");
    // Capitals give the settlement in words, down to the weight decimals.
    QTest::newRow("tenths") << "1005.3" << "壹千零伍点叁";
    // A zero weight has no capitals. So does 0.004, which rounds to 0.00 at two decimals before
    // the words are made.
    QTest::newRow("zero") << "0" << "";
    QTest::newRow("a million") << "1000000" << "壹佰万";
    QTest::newRow("rounded to the weight decimals first") << "0.004" << "";
  }
  void capitals() {
    QFETCH(QString, gross);
    QFETCH(QString, capitals);
    R r;
    r.gross = gross;
    r.capitals = "(before)";
    // Formula 1 leaves the amount out of the way; only the capitals are checked here.
    WeighingRecalc::RecalcTexts(r, Settings("1"));
    QCOMPARE(r.capitals, capitals);
  }

  void autoChoice_data() {
    QTest::addColumn<QString>("gross");
    QTest::addColumn<QString>("tare");
    QTest::addColumn<QString>("live");
    // A "-" in either column means the take leaves that field as it is.
    QTest::addColumn<QString>("newGross");  // "-": not written
    QTest::addColumn<QString>("newTare");
    QTest::addColumn<bool>("intoGross");
    // On an empty record the live weight becomes the gross, and the tare is written as "0".
    QTest::newRow("empty record") << "" << "" << "   30.00" << "   30.00" << "0" << true;
    QTest::newRow("gross, lighter") << "40" << "" << "   12.00" << "-" << "   12.00" << false;
    // A weight heavier than the only gross moves the old gross, as stored, into the tare and takes
    // the new weight as gross.
    QTest::newRow("gross, heavier: old gross is tare") << "40" << "0" << "   50.00" << "   50.00" << "40" << true;
    // A weight equal to the gross, or to the tare, writes nothing and does not go into the gross.
    QTest::newRow("gross, equal") << "40" << "" << "   40.00" << "-" << "-" << false;
    // A weight lighter than the only tare moves the old tare, as stored, into the gross and takes
    // the new weight as tare.
    QTest::newRow("tare, lighter: old tare is gross") << "" << "12" << "   10.00" << "12" << "   10.00" << false;
    QTest::newRow("tare, heavier") << "" << "12" << "   40.00" << "   40.00" << "-" << true;
    QTest::newRow("tare, equal") << "0" << "12" << "   12.00" << "-" << "-" << false;
    // With both present, a weight below the tare replaces the tare. One between the two, or above
    // the gross, replaces the gross.
    QTest::newRow("both, below tare") << "40" << "12" << "   11.00" << "-" << "   11.00" << false;
    QTest::newRow("both, between") << "40" << "12" << "   30.00" << "   30.00" << "-" << true;
    QTest::newRow("both, above gross") << "40" << "12" << "   45.00" << "   45.00" << "-" << true;
    QTest::newRow("both, equal to tare") << "40" << "12" << "   12.00" << "-" << "-" << false;
    // A negative gross or tare in the record writes nothing at all.
    QTest::newRow("negative gross") << "-5" << "12" << "   30.00" << "-" << "-" << false;
    QTest::newRow("negative tare") << "" << "-1" << "   30.00" << "-" << "-" << false;
  }
  void autoChoice() {
    QFETCH(QString, gross);
    QFETCH(QString, tare);
    QFETCH(QString, live);
    QFETCH(QString, newGross);
    QFETCH(QString, newTare);
    QFETCH(bool, intoGross);
    // Only texts go in: the record's gross and tare and the live weight as shown. The result says
    // which fields to write and whether the take counts as a gross one.
    const auto take = WeighingRecalc::ChooseAutoTake(gross, tare, live);
    QCOMPARE(take.writeGross ? take.gross : QStringLiteral("-"), newGross);
    QCOMPARE(take.writeTare ? take.tare : QStringLiteral("-"), newTare);
    QCOMPARE(take.intoGross, intoGross);
  }

  // A text that is no number stops the recalculation with a message; the derived fields it
  // had not reached are emptied, never left from the entries before; the price stays.
  void notANumber_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("message");
    // Fields not listed must be recalculated, that is, no longer "(before)". Listed ones must be
    // empty.
    QTest::addColumn<QStringList>("emptied");  // of net, settlement, capitals, amount
    QTest::newRow("gross") << "gross" << "重车“1.2.”不是有效的数字！"
                           << QStringList{"net", "settlement", "capitals", "amount"};
    QTest::newRow("packaging") << "packaging" << "包装物“1.2.”不是有效的数字！"
                               << QStringList{"settlement", "capitals", "amount"};
    QTest::newRow("price") << "price" << "单价“1.2.”不是有效的数字！" << QStringList{"amount"};
    // A bad weight-decimals setting stops the whole recalculation, since every weight needs it.
    QTest::newRow("weight decimals") << "weightDecimals" << "重量小数位数（系统参数0404）“1.2.”不是有效的数字！"
                                     << QStringList{"net", "settlement", "capitals", "amount"};
    // A bad minimum charge affects only the amount.
    QTest::newRow("minimum charge") << "minCharge" << "收费最小金额（系统参数6002）“1.2.”不是有效的数字！"
                                    << QStringList{"amount"};
  }
  void notANumber() {
    QFETCH(QString, field);
    QFETCH(QString, message);
    QFETCH(QStringList, emptied);
    R r = Example();
    // Marks the four derived fields so the check below can tell which were rewritten and which
    // were emptied.
    r.net = r.settlement = r.capitals = r.amount = "(before)";
    r.pricePerTon = "7";
    auto settings = Settings("2");
    const QString bad = QStringLiteral("1.2.");
    if (field == "gross") r.gross = bad;
    if (field == "packaging") r.packaging = bad;
    if (field == "price") r.price = bad;
    if (field == "weightDecimals") settings.weightDecimals = bad;
    if (field == "minCharge") settings.minCharge = bad;
    const auto outcome = WeighingRecalc::RecalcTexts(r, settings);
    QCOMPARE(outcome.problem, message);
    // The hash pairs each derived field's name with its value after the recalculation, so the loop
    // can match them against the emptied list by name.
    const QHash<QString, QString> derived = {
        {"net", r.net}, {"settlement", r.settlement}, {"capitals", r.capitals}, {"amount", r.amount}};
    for (auto it = derived.begin(); it != derived.end(); ++it)
      QVERIFY2(emptied.contains(it.key()) ? it.value().isEmpty() : it.value() != QLatin1String("(before)"),
               qPrintable(it.key() + "=" + it.value()));
    // A price that is no number never becomes the price of the next records.
    if (field == "price") QCOMPARE(r.pricePerTon, QStringLiteral("7"));
  }

  // --- on the screen ---

  // The three take operations from indicator 1, from a record as it stands.
  void takeOperations_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("live");
    QTest::addColumn<QString>("gross");
    QTest::addColumn<QString>("tare");
    QTest::addColumn<QStringList>("after");  // gross, tare, net, packaging, settlement, amount
    QTest::addColumn<QString>("lastIsGross");
    // Packaging starts at "0.5", net, settlement and amount at "old".
    QTest::newRow("gross, first weighing") << "gross" << "35.46" << "" << ""
                                           << QStringList{"   35.46", "", "", "", "", "old"} << "1";
    // The tare completes the record: 35.46 - 12.3 = 23.16, less packaging 0.5 is 22.66, and 23.16
    // × 20 = 463.20.
    QTest::newRow("tare completes") << "tare" << "12.3" << "35.46" << ""
                                    << QStringList{"35.46", "   12.30", "   23.16", "0.5", "   22.66", "  463.20"} << "0";
    // A tare equal to the gross writes the tare and empties packaging and settlement, but
    // recalculates nothing: net and amount stay "old".
    QTest::newRow("tare equal to gross") << "tare" << "12.3" << "12.3" << ""
                                         << QStringList{"12.3", "   12.30", "old", "", "", "old"} << "0";
    // A gross equal to the tare does recalculate: net 0.00, settlement 0 - 0.5 = -0.50, and amount
    // 0 × 20 raised to the minimum "8".
    QTest::newRow("gross equal to tare recalculates") << "gross" << "12.3" << "" << "12.3"
                                                      << QStringList{"   12.30", "12.3", "    0.00", "0.5", "   -0.50", "8"} << "1";
    QTest::newRow("gross below tare") << "gross" << "10" << "" << "12.3"
                                      << QStringList{"   10.00", "12.3", "old", "", "", "old"} << "1";
    QTest::newRow("auto on an empty record") << "auto" << "35.46" << "" << ""
                                             << QStringList{"   35.46", "0", "", "", "", "old"} << "1";
    QTest::newRow("auto, then lighter") << "auto" << "12.3" << "35.46" << "0"
                                        << QStringList{"35.46", "   12.30", "   23.16", "0.5", "   22.66", "  463.20"} << "0";
    // An automatic take heavier than the gross moves 35.46 into the tare: 40 - 35.46 = 4.54, less
    // 0.5 is 4.04, and 4.54 × 20 = 90.80.
    QTest::newRow("auto heavier than gross") << "auto" << "40" << "35.46" << ""
                                             << QStringList{"   40.00", "35.46", "    4.54", "0.5", "    4.04", "   90.80"} << "1";
    // An automatic take equal to the gross or tare writes no weight, yet still counts as taken.
    // The lamp checks below hold for these rows too.
    QTest::newRow("auto equal to gross") << "auto" << "35.46" << "35.46" << ""
                                         << QStringList{"35.46", "", "", "", "", "old"} << "0";
    QTest::newRow("auto equal to tare") << "auto" << "12.3" << "35.46" << "12.3"
                                        << QStringList{"35.46", "12.3", "   23.16", "0.5", "   22.66", "  463.20"} << "0";
    QTest::newRow("auto, gross equal to tare") << "auto" << "12.3" << "12.3" << "12.3"
                                               << QStringList{"12.3", "12.3", "", "", "", "old"} << "0";
  }
  void takeOperations() {
    QFETCH(QString, kind);
    QFETCH(QString, live);
    QFETCH(QString, gross);
    QFETCH(QString, tare);
    QFETCH(QStringList, after);
    QFETCH(QString, lastIsGross);
    OpenScreen();
    // Edit14 is indicator 1's live weight, the one every take here names with "1".
    ui()->Edit14->setText(live);
    ui()->db_maozhong->setText(gross);
    ui()->db_pizhong->setText(tare);
    ui()->db_baozhuang->setText("0.5");
    // Net, settlement and amount start at "old", so the expected list shows which takes
    // recalculate, which empty and which leave them.
    for (QLineEdit* e : {ui()->db_jinzhong, ui()->db_jgzl, ui()->db_jine}) e->setText("old");
    if (kind == "gross") form->TakeWeight(Tfwczyw::TakeKind::Gross, "1");
    if (kind == "tare") form->TakeWeight(Tfwczyw::TakeKind::Tare, "1");
    if (kind == "auto") form->TakeWeight(Tfwczyw::TakeKind::Auto, "1");
    const QStringList shown = {ui()->db_maozhong->text(), ui()->db_pizhong->text(), ui()->db_jinzhong->text(),
                               ui()->db_baozhuang->text(), ui()->db_jgzl->text(), ui()->db_jine->text()};
    QCOMPARE(shown, after);
    // The gross/tare flag is compared as the row gives it, "1" standing for gross.
    QCOMPARE(form->Session().LastWeight(), lastIsGross == "1" ? Gross : Tare);
    QCOMPARE(form->Session().WeightTakenState(), WeighingSession::Taken::WeightTaken);
    // After a successful take, Image4 shows red and Image5 shows the palette's highlighted-text
    // colour.
    QCOMPARE(LampColor(ui()->Image4), ColorFromTColor(clRed));
    QCOMPARE(LampColor(ui()->Image5), QApplication::palette().color(QPalette::HighlightedText));
    QCOMPARE(Boxes(), QStringList());
  }

  // Refusals: no live weight (a message), the vehicle not in position at box 1 whichever
  // scale is named (silence); the gross/tare flag follows the refused operation all the same.
  void refusedTakes() {
    OpenScreen();
    ui()->Edit17->clear();
    // Indicator 2's live field is empty, so the take is refused with a box offering only Yes.
    form->TakeWeight(Tfwczyw::TakeKind::Gross, "2");
    QCOMPARE(Boxes(), QStringList{"2#没有称重数据，请先称重!"});
    QCOMPARE(fx.Boxes().Records().last().buttons, MsgButtons::Yes);
    // Even refused, the gross take sets the last weight to gross and leaves the state Created.
    QCOMPARE(form->Session().LastWeight(), Gross);
    QCOMPARE(form->Session().WeightTakenState(), WeighingSession::Taken::Created);

    fx.Boxes().Reset();
    ui()->Edit17->setText("30");
    // With hw "1" the in-position flags count. Box 1 reports no vehicle, so a take naming scale 2
    // is refused without a box, though box 2 is in position.
    SetLocPara("hw", "1");
    form->Cycle().VehicleInPosition = false;
    form->Cycle().VehicleInPosition2 = true;
    form->TakeWeight(Tfwczyw::TakeKind::Tare, "2");
    // The refused tare still sets the last weight to tare.
    QCOMPARE(form->Session().LastWeight(), Tare);
    QCOMPARE(ui()->db_pizhong->text(), QString());
    QCOMPARE(Boxes(), QStringList());

    // A live weight that is no number (the operator with right 101 may type there).
    form->Cycle().VehicleInPosition = true;
    // The letter O in "3O" makes it no number; the automatic take reports it and writes nothing.
    ui()->Edit14->setText("3O");
    form->TakeWeight(Tfwczyw::TakeKind::Auto, "1");
    QCOMPARE(Boxes(), QStringList{"1#称重数据“3O”不是有效的数字！"});
    QCOMPARE(ui()->db_maozhong->text(), QString());
    QCOMPARE(form->Session().WeightTakenState(), WeighingSession::Taken::Created);
  }

  // A gross or tare that is no number: the automatic take writes nothing; gross and tare
  // takes write their field and empty what was derived from the old entries.
  void takeWithBadEntry() {
    OpenScreen();
    ui()->Edit14->setText("30");
    // A tare with two points is no number. The automatic take writes nothing and leaves the net
    // "old".
    ui()->db_pizhong->setText("1.2.");
    for (QLineEdit* e : {ui()->db_jinzhong, ui()->db_jgzl, ui()->db_by7, ui()->db_jine}) e->setText("old");
    form->TakeWeight(Tfwczyw::TakeKind::Auto, "1");
    QCOMPARE(ui()->db_maozhong->text(), QString());
    QCOMPARE(ui()->db_jinzhong->text(), QStringLiteral("old"));
    // The gross take still writes its field. It empties net, settlement, db_by7 and amount, the
    // fields derived from the old entries. Both takes report the bad tare, so two boxes follow.
    form->TakeWeight(Tfwczyw::TakeKind::Gross, "1");
    QCOMPARE(ui()->db_maozhong->text(), QStringLiteral("   30.00"));
    for (QLineEdit* e : {ui()->db_jinzhong, ui()->db_jgzl, ui()->db_by7, ui()->db_jine})
      QVERIFY2(e->text().isEmpty(), qPrintable(e->objectName()));
    QCOMPARE(Boxes(), (QStringList{"空车“1.2.”不是有效的数字！", "空车“1.2.”不是有效的数字！"}));
  }

  // The 1#/2# choices of a station that weighs on indicator 2: 1# refuses, its indicator
  // is not used there.
  void scaleChoice_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("live");  // of the chosen scale
    QTest::addColumn<bool>("inPosition2");
    QTest::addColumn<QString>("currentScale");
    QTest::addColumn<QString>("gross");
    QTest::addColumn<QString>("tare");
    QTest::addColumn<QString>("box");
    // The box that each 1# choice gives on a station of type "2".
    const QString notUsed = QStringLiteral("1号仪表未使用，请选择2号仪表取重量！");
    QTest::newRow("gross 2#") << "MenuItem13" << "30" << true << "2" << "   30.00" << "" << "";
    QTest::newRow("gross 1#") << "MenuItem11" << "30" << true << "0" << "" << "" << notUsed;
    QTest::newRow("tare 2#") << "N21" << "30" << true << "2" << "" << "   30.00" << "";
    QTest::newRow("tare 1#") << "N11" << "30" << true << "0" << "" << "" << notUsed;
    QTest::newRow("auto 2#") << "MenuItem16" << "30" << true << "2" << "   30.00" << "0" << "";
    QTest::newRow("auto 1#") << "MenuItem14" << "30" << true << "0" << "" << "" << notUsed;
    // 1.99 is below the start weight 2 from OpenScreen. The take is refused silently, and the
    // current scale reverts to "0".
    QTest::newRow("below the start weight") << "MenuItem16" << "1.99" << true << "0" << "" << "" << "";
    // When box 2 reports no vehicle, the scale is still chosen but nothing is written and nothing
    // is said.
    QTest::newRow("2# not in position") << "MenuItem16" << "30" << false << "2" << "" << "" << "";
    QTest::newRow("no live weight: the take tells") << "MenuItem13" << "" << true << "2" << "" << ""
                                                    << "2#没有称重数据，请先称重!";
  }
  void scaleChoice() {
    QFETCH(QString, item);
    QFETCH(QString, live);
    QFETCH(bool, inPosition2);
    QFETCH(QString, currentScale);
    QFETCH(QString, gross);
    QFETCH(QString, tare);
    QFETCH(QString, box);
    // Type "2" is the station that weighs on indicator 2. Turning hw on makes the second box's
    // in-position flag count.
    OpenScreen("2");
    SetLocPara("hw", "1");
    form->Cycle().VehicleInPosition2 = inPosition2;
    // MenuItem13, N21 and MenuItem16 are the 2# gross, tare and automatic entries; the rest are
    // their 1# counterparts.
    const bool second = item == "MenuItem13" || item == "N21" || item == "MenuItem16";
    (second ? ui()->Edit17 : ui()->Edit14)->setText(live);
    (second ? ui()->Edit14 : ui()->Edit17)->setText("99");
    // The menu entry is found by object name and triggered as a menu click would.
    form->findChild<QAction*>(item)->trigger();
    QCOMPARE(form->Session().CurrentScale(), WeighingSession::SideOf(currentScale));
    QCOMPARE(ui()->db_maozhong->text(), gross);
    QCOMPARE(ui()->db_pizhong->text(), tare);
    QCOMPARE(Boxes(), box.isEmpty() ? QStringList() : QStringList{box});
  }

  // Clicks on the labels and 取重量: one indicator takes at once, two offer the menu.
  void clicks_data() {
    QTest::addColumn<QString>("type");
    QTest::newRow("one indicator") << "1";
    QTest::newRow("two indicators") << "2";
  }
  void clicks() {
    QFETCH(QString, type);
    OpenScreen(type);
    ui()->Edit14->setText("30");
    ui()->db_maozhong->setText("40");
    // With one indicator, a click on lb_pizhong takes the tare at once: 40 - 30 = 10.00.
    Click(ui()->lb_pizhong);
    if (type == "1") {
      QCOMPARE(ui()->db_pizhong->text(), QStringLiteral("   30.00"));
      QCOMPARE(ui()->db_jinzhong->text(), QStringLiteral("   10.00"));
      ui()->Edit14->setText("45");
      // The synthesized right-button press and release leave the gross at 40. A left click then
      // takes 45.
      Click(ui()->lb_maozhong, Qt::RightButton);  // a right click is no click
      QCOMPARE(ui()->db_maozhong->text(), QStringLiteral("40"));
      Click(ui()->lb_maozhong);
      QCOMPARE(ui()->db_maozhong->text(), QStringLiteral("   45.00"));
      ui()->Edit14->setText("20");
      // rb_qzl takes automatically. 20 is below the tare 30, so it replaces the tare.
      ui()->rb_qzl->click();
      QCOMPARE(ui()->db_pizhong->text(), QStringLiteral("   20.00"));
    } else {
      // With two indicators, the same clicks open pm_pz, pm_mz and pm_qz instead. Each is hidden
      // before the next click, and no weight changes.
      QVERIFY(form->pm_pz->isVisible());
      form->pm_pz->hide();
      Click(ui()->lb_maozhong);
      QVERIFY(form->pm_mz->isVisible());
      form->pm_mz->hide();
      ui()->rb_qzl->click();
      QVERIFY(form->pm_qz->isVisible());
      form->pm_qz->hide();
      QCOMPARE(ui()->db_pizhong->text(), QString());
      QCOMPARE(ui()->db_maozhong->text(), QStringLiteral("40"));
    }
  }

  // Key releases recalculate; the weight fields say where the last weight went; the price
  // typed becomes the price of the following records, an emptied price field makes it 0.
  void keyReleases() {
    OpenScreen();
    ui()->db_maozhong->setText("35.46");
    ui()->db_pizhong->setText("12.3");
    // Any released key in a weight field, even an arrow or Return, recalculates and records which
    // field the weight went to.
    Release(ui()->db_maozhong, Qt::Key_Left);
    QCOMPARE(form->Session().LastWeight(), Gross);
    // No packaging or percents are entered yet, so the amount is the net 23.16 × 20 = 463.20.
    QCOMPARE(ui()->db_jine->text(), QStringLiteral("  463.20"));
    Release(ui()->db_pizhong, Qt::Key_Return);
    QCOMPARE(form->Session().LastWeight(), Tare);

    ui()->db_danjia->setText("10");
    Release(ui()->db_danjia);
    // A typed price becomes the session's price per ton in fixed form, and the amount follows:
    // 23.16 × 10 = 231.60.
    QCOMPARE(form->Session().PricePerTon(), QStringLiteral("   10.00"));
    QCOMPARE(ui()->db_jine->text(), QStringLiteral("  231.60"));
    ui()->db_danjia->clear();
    Release(ui()->db_danjia, Qt::Key_Backspace);
    // An empty price counts as 0, so the amount 0 is raised to the minimum "8".
    QCOMPARE(form->Session().PricePerTon(), QStringLiteral("    0.00"));
    QCOMPARE(ui()->db_jine->text(), QStringLiteral("8"));  // the minimum charge

    ui()->db_danjia->setText("10");
    Release(ui()->db_danjia);
    const QList<std::pair<QLineEdit*, QString>> entries = {{ui()->db_baozhuang, "0.5"}, {ui()->db_lingkou, "0.2"},
                                                            {ui()->db_suifen, "2"},     {ui()->db_zaze, "1"},
                                                            {ui()->db_hanyu, ""}};
    // Entering the worked example's deductions one by one, each with a key release, ends at the
    // same settlement 21.79 and capitals as the direct recalculation.
    for (const auto& [field, text] : entries) {
      field->setText(text);
      Release(field);
    }
    QCOMPARE(ui()->db_jgzl->text(), QStringLiteral("   21.79"));
    QCOMPARE(ui()->db_by7->text(), QStringLiteral("贰拾壹点柒玖"));
    // A held key repeats its release: the recalculation runs once, when it is let go.
    ui()->db_jhdh->setText("JH1");
    ui()->ed_jhsl->setText("25");
    // The plan's done quantity is set through the session; the screen does not read it from a
    // field.
    WeighingSession::PlanFigures plan = form->Session().Plan();
    plan.done = "10";
    form->Session().SetPlan(plan);
    // The last argument marks the release as an auto-repeat. No box follows, so the repeat did not
    // recalculate.
    QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_5, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(ui()->db_zaze, &repeat);
    QCOMPARE(Boxes(), QStringList());
    Release(ui()->db_zaze);
    Release(ui()->db_zaze);
    // Two plain releases warn twice: 10 + 21.79 = 31.79 done, 25 - 31.79 = -6.79 remaining,
    // reached "2".
    QCOMPARE(Boxes(), (QStringList{kPlanWarning, kPlanWarning}));
    QCOMPARE(ui()->ed_jwc->text(), QStringLiteral("31.79"));
    QCOMPARE(ui()->ed_sy->text(), QStringLiteral("-6.79"));
    QCOMPARE(form->Session().Plan().reached, QStringLiteral("2"));
  }

  // A text pasted into the weight, deduction, price and percent fields is checked as typing
  // is: by the paste key or the context menu's 粘贴, a text with a character that could not be
  // typed is refused with one box and nothing pasted; digits and points go in.
  void pasteCheckedAsTyped_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<bool>("menu");  // 粘贴 of the context menu, else Ctrl+V
    QTest::addColumn<QString>("after");
    // A comma, a minus, an exponent and a line break are each refused.
    QTest::newRow("12,3 by Ctrl+V") << "db_maozhong" << "12,3" << false << "";
    QTest::newRow("-5 by the menu") << "db_pizhong" << "-5" << true << "";
    QTest::newRow("1e3 by the menu") << "db_lingkou" << "1e3" << true << "";
    QTest::newRow("a line break") << "db_zaze" << "12\n3" << false << "";
    // A decimal point is accepted, whether pasted with Ctrl+V or from the menu.
    QTest::newRow("12.5 by Ctrl+V") << "db_maozhong" << "12.5" << false << "12.5";
    QTest::newRow("35.46 by the menu") << "db_suifen" << "35.46" << true << "35.46";
  }
  void pasteCheckedAsTyped() {
    QFETCH(QString, field);
    QFETCH(QString, pasted);
    QFETCH(bool, menu);
    QFETCH(QString, after);
    OpenScreen();
    auto* edit = form->findChild<QLineEdit*>(field);
    QVERIFY(edit);
    // The field refuses drops, so dropping text is not a way around the check.
    QVERIFY(edit->acceptDrops() == false);
    QGuiApplication::clipboard()->setText(pasted);
    if (menu) {
      // The context menu the field opens, its 粘贴 entry triggered.
      QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(2, 2), edit->mapToGlobal(QPoint(2, 2)));
      QApplication::sendEvent(edit, &event);
      QMenu* popup = nullptr;
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<QMenu*>(w); m && m->isVisible()) popup = m;
      QVERIFY(popup);
      QAction* paste = nullptr;
      for (QAction* a : popup->actions())
        if (a->text().section(QLatin1Char('\t'), 0, 0) == QLineEdit::tr("&Paste")) paste = a;
      QVERIFY(paste);
      paste->trigger();
      popup->close();
    } else {
      QTest::keySequence(edit, QKeySequence::Paste);
    }
    QCOMPARE(edit->text(), after);
    // A refused paste gives exactly one box and leaves the field empty.
    QCOMPARE(Boxes(), after.isEmpty() ? QStringList{QStringLiteral("此处只能输入数字")} : QStringList());
  }

  // Keys that type no character are no input to judge: Delete, select all, copy, cut and undo
  // in 重车 and 空车 say nothing and do what they do in a plain line edit (the keys as X11 sends
  // them: Delete with the text DEL, Ctrl+letter with its control character; and Ctrl+A with
  // the letter, as other platforms send it).
  void editingKeysNoBox_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("selectFrom");
    QTest::addColumn<int>("selectLength");
    QTest::addColumn<QStringList>("keys");
    QTest::newRow("Delete") << "db_maozhong" << 0 << 0 << QStringList{"Delete"};
    QTest::newRow("Delete a selection") << "db_pizhong" << 1 << 3 << QStringList{"Delete"};
    QTest::newRow("Backspace") << "db_maozhong" << 6 << 0 << QStringList{"Backspace"};
    // Both forms of Ctrl+A are sent: with a control character as text, and with the letter.
    QTest::newRow("select all") << "db_maozhong" << 2 << 0 << QStringList{"Ctrl+A"};
    QTest::newRow("select all, the letter sent") << "db_pizhong" << 2 << 0 << QStringList{"Ctrl+A letter"};
    QTest::newRow("copy") << "db_maozhong" << 0 << 3 << QStringList{"Ctrl+C"};
    QTest::newRow("cut") << "db_maozhong" << 1 << 4 << QStringList{"Ctrl+X"};
    QTest::newRow("undo a Delete") << "db_maozhong" << 0 << 0 << QStringList{"Delete", "Ctrl+Z"};
    QTest::newRow("undo a digit") << "db_pizhong" << 0 << 0 << QStringList{"5", "Ctrl+Z"};
    QTest::newRow("select all, cut, undo") << "db_maozhong" << 0 << 0 << QStringList{"Ctrl+A", "Ctrl+X", "Ctrl+Z"};
  }
  void editingKeysNoBox() {
    QFETCH(QString, field);
    QFETCH(int, selectFrom);
    QFETCH(int, selectLength);
    QFETCH(QStringList, keys);
    OpenScreen();
    struct Key {
      Qt::Key key;
      Qt::KeyboardModifiers modifiers;
      QString text;
    };
    // Each name maps to the key, modifiers and text a press carries. Delete carries DEL and the
    // Ctrl keys carry their control characters.
    const QHash<QString, Key> sent = {
        {"Delete", {Qt::Key_Delete, Qt::NoModifier, QStringLiteral("\x7f")}},
        {"Backspace", {Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b")}},
        {"Ctrl+A", {Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01")}},
        {"Ctrl+A letter", {Qt::Key_A, Qt::ControlModifier, QStringLiteral("a")}},
        {"Ctrl+C", {Qt::Key_C, Qt::ControlModifier, QStringLiteral("\x03")}},
        {"Ctrl+X", {Qt::Key_X, Qt::ControlModifier, QStringLiteral("\x18")}},
        {"Ctrl+Z", {Qt::Key_Z, Qt::ControlModifier, QStringLiteral("\x1a")}},
        {"5", {Qt::Key_5, Qt::NoModifier, QStringLiteral("5")}},
    };
    struct Outcome {
      QString text, selected, clipboard;
      int cursor;
    };
    // Each run resets the clipboard, the text and the selection, then sends a press and a release
    // for each key. The screen's field and a plain line edit therefore start alike.
    const auto press = [&](QLineEdit* edit) {
      QGuiApplication::clipboard()->setText(QStringLiteral("before"));
      edit->setText(QStringLiteral("123.45"));
      edit->setSelection(selectFrom, selectLength);
      for (const QString& name : keys) {
        const Key k = sent.value(name);
        QKeyEvent down(QEvent::KeyPress, k.key, k.modifiers, k.text);
        QApplication::sendEvent(edit, &down);
        QKeyEvent up(QEvent::KeyRelease, k.key, k.modifiers, k.text);
        QApplication::sendEvent(edit, &up);
      }
      // The text, the selection, the clipboard and the cursor are captured after all keys, so undo
      // and cut are judged by their combined effect.
      return Outcome{edit->text(), edit->selectedText(), QGuiApplication::clipboard()->text(), edit->cursorPosition()};
    };
    auto* edit = form->findChild<QLineEdit*>(field);
    QVERIFY(edit && !edit->isReadOnly());
    const Outcome got = press(edit);
    QCOMPARE(Boxes(), QStringList());
    // A plain QLineEdit run through the same keys sets what the screen's field must match.
    QLineEdit plain;
    const Outcome expected = press(&plain);
    QCOMPARE(got.text, expected.text);
    QCOMPARE(got.selected, expected.selected);
    QCOMPARE(got.clipboard, expected.clipboard);
    QCOMPARE(got.cursor, expected.cursor);
  }

  // A field that holds no number (loaded, picked or typed with two points) is said once: the
  // recalculations of the keys released in other fields say nothing more until it is mended
  // or a new record starts.
  void notANumberSaidOnce() {
    OpenScreen();
    ui()->db_pizhong->setText("12.3");
    ui()->db_maozhong->setText("12,3");
    // "12,3" is said once. The releases in four other fields, and again in the bad field itself,
    // add no box.
    Release(ui()->db_maozhong);
    for (QLineEdit* other : {ui()->db_lingkou, ui()->db_suifen, ui()->db_danjia, ui()->db_pizhong})
      Release(other);
    Release(ui()->db_maozhong);
    const QString said = QStringLiteral("重车“12,3”不是有效的数字！");
    QCOMPARE(Boxes(), QStringList{said});
    // Mended, then broken again: said again.
    ui()->db_maozhong->setText("35.46");
    // Mending the gross recalculates, 35.46 - 12.3 = 23.16, and clears the flag. Breaking it again
    // gets a second box, even on a release elsewhere.
    Release(ui()->db_maozhong);
    QCOMPARE(ui()->db_jinzhong->text(), QStringLiteral("   23.16"));
    ui()->db_maozhong->setText("12,3");
    Release(ui()->db_lingkou);
    QCOMPARE(Boxes(), (QStringList{said, said}));
    // The next record holding it again: said again.
    form->ToolButton5Click();
    ui()->db_pizhong->setText("12.3");
    ui()->db_maozhong->setText("12,3");
    Release(ui()->db_pizhong);
    QCOMPARE(Boxes(), (QStringList{said, said, said}));
  }

  // The live weights go into gross and tare: without right 101 they cannot be typed either.
  void liveWeightNeedsRight101_data() {
    QTest::addColumn<bool>("right101");
    QTest::newRow("without 101") << false;
    QTest::newRow("with 101") << true;
  }
  void liveWeightNeedsRight101() {
    QFETCH(bool, right101);
    OpenScreen("1", right101);
    // Right 101 governs whether Edit14 and the gross can be typed in. Edit17 stays read-only
    // either way on this one-indicator station.
    QCOMPARE(ui()->Edit14->isReadOnly(), !right101);
    QVERIFY(ui()->Edit17->isReadOnly());
    QCOMPARE(ui()->db_maozhong->isReadOnly(), !right101);
  }
};

// Builds the test application and runs every private slot of TstCzywWeigh, with init and cleanup
// around each one.
QTEST_MAIN(TstCzywWeigh)
#include "tst_czywweigh.moc"
