// The station dialog: the free weighing-station systems, the station's own registration and
// what choosing a system shows.
#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

#include "platform/shell/ProgramDir.h"
#include "shell/UnitDM.h"
#include "shell/UnitFrmThisPara.h"
#include "shell/mdPublic.h"
#include "tests/support/TestFixture.h"

namespace {


// Reads ErrorLog.txt from the program directory with ReadGbkFile; the tests compare it with an
// empty string to show that a call logged nothing.
QString ErrorLog() { return ReadGbkFile(ProgramPath(QStringLiteral("ErrorLog.txt"))); }

// Collects the entries in index order, so comparing the result also checks their order unless the
// caller sorts it first.
QStringList Items(const QComboBox* combo) {
  QStringList items;
  for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
  return items;
}

}  // namespace

class TstThisPara : public QObject {
  Q_OBJECT

 private slots:
  // Names every test except failingListIsEmpty, which is the only one that drops a table.
  void initTestCase();
  void init();
  void cleanup() { fx_.Cleanup(); }

  void listsOnlyFreeWeighingStations();
  void showsOwnRegistration();
  void portSelection_data();
  void portSelection();
  void choosingSplitsJoinedText_data();
  void choosingSplitsJoinedText();
  void typingClearsChoice();
  void getUnitName_data();
  void getUnitName();
  void getTypeNameQuotesValue();
  void failingListIsEmpty();

 private:
  TestFixture fx_;
};

void TstThisPara::initTestCase() {
  // The form only reads until it is saved.
  fx_.ReadOnlyFunctions({"listsOnlyFreeWeighingStations", "showsOwnRegistration", "portSelection",
                         "choosingSplitsJoinedText", "typingClearsChoice", "getUnitName", "getTypeNameQuotesValue"});
}

// When fx_.Init() fails, nothing is seeded. Each SoftSystem row tests one filter: station 2 is in
// use, system 3 has type 0004, and station 4 is free with type 0003 under unit 2, whose name
// contains a comma.
void TstThisPara::init() {
  if (!fx_.Init()) return;
  fx_.SetUp([this] {
    // The seed holds unit 1 "总部", type 0003 "称重站" and the free station 1 "1号称重站".
    fx_.Exec(QStringLiteral("insert into Units (UnitNo, UnitName) values (2, '东,区')"));
    fx_.Exec(QStringLiteral("insert into Dictionary (TypeNo, TypeName) values ('0004', '管理站')"));
    fx_.Exec(QStringLiteral("insert into SoftSystem (SoftNo, SoftName, UnitNo, TypeNo, IsUsing) "
                            "values (2, '2号称重站', 1, '0003', 1)"));
    fx_.Exec(QStringLiteral("insert into SoftSystem (SoftNo, SoftName, UnitNo, TypeNo, IsUsing) "
                            "values (3, '管理台', 1, '0004', 0)"));
    fx_.Exec(QStringLiteral("insert into SoftSystem (SoftNo, SoftName, UnitNo, TypeNo, IsUsing) "
                            "values (4, '3号称重站', 2, '0003', 0)"));
  });
}

// From the seed, only stations 1 and 4 are free weighing stations, so their names are the only two
// entries; station 2 is in use and system 3 has another type.
void TstThisPara::listsOnlyFreeWeighingStations() {
  TFrmThisPara form;
  QCOMPARE(form.windowTitle(), QStringLiteral("本系统参数设置"));
  QStringList names = Items(Control<QComboBox>(form, "cmbSoft"));
  // The order of the list is not part of the rule, so both sides are compared sorted.
  names.sort();
  QCOMPARE(names, (QStringList{QStringLiteral("1号称重站"), QStringLiteral("3号称重站")}));
  // The hidden cmb1 holds as many entries as the visible list.
  QCOMPARE(Control<QComboBox>(form, "cmb1")->count(), 2);
  QCOMPARE(Items(Control<QComboBox>(form, "cmbComm")), (QStringList{"COMM1", "COMM2", "COMM3", "COMM4", "COMM5", "COMM6", "COMM7",
                                                 "COMM8"}));
  QVERIFY(Control<QComboBox>(form, "cmbSoft")->isEditable());
  QVERIFY(!Control<QLineEdit>(form, "edtType")->isEnabled());
  QVERIFY(Control<QLineEdit>(form, "edtUnit")->isHidden());
  QVERIFY(!Control<QLineEdit>(form, "edtUnit")->isEnabled());
  QVERIFY(Control<QComboBox>(form, "cmb1")->isHidden());
}

// Values set in mdPublic::ThisStation before construction are what the form shows. Unit "2" is
// shown whole as "东,区" here, unlike a choice from the list. The index stays -1 and ChosenSoftNo
// stays empty because the text is set without choosing an entry.
void TstThisPara::showsOwnRegistration() {
  // The station's own system is in use, so it is missing from the list; its name still shows.
  mdPublic::ThisStation.ThisSoftName = QStringLiteral("2号称重站");
  mdPublic::ThisStation.ThisSoftType = QStringLiteral("0003");
  mdPublic::ThisStation.ThisSoftUnit = QStringLiteral("2");
  TFrmThisPara form;
  QVERIFY(!Items(Control<QComboBox>(form, "cmbSoft")).contains(QStringLiteral("2号称重站")));
  QCOMPARE(Control<QComboBox>(form, "cmbSoft")->currentText(), QStringLiteral("2号称重站"));
  QCOMPARE(Control<QComboBox>(form, "cmbSoft")->currentIndex(), -1);
  QCOMPARE(Control<QLineEdit>(form, "edtType")->text(), QStringLiteral("称重站"));
  QCOMPARE(Control<QLineEdit>(form, "edtUnit")->text(), QStringLiteral("东,区"));
  QCOMPARE(form.ChosenSoftNo, QString());
}

// ThisSoftComm n selects COMMn for n from 1 to 8; both 0 and 9 leave no entry selected, so the
// shown text is empty.
void TstThisPara::portSelection_data() {
  QTest::addColumn<int>("softComm");
  QTest::addColumn<QString>("shown");
  QTest::newRow("none") << 0 << "";
  QTest::newRow("first") << 1 << "COMM1";
  QTest::newRow("last") << 8 << "COMM8";
  QTest::newRow("beyond the list") << 9 << "";
}

void TstThisPara::portSelection() {
  QFETCH(int, softComm);
  QFETCH(QString, shown);
  mdPublic::ThisStation.ThisSoftComm = softComm;
  TFrmThisPara form;
  QCOMPARE(Control<QComboBox>(form, "cmbComm")->currentText(), shown);
}

void TstThisPara::choosingSplitsJoinedText_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("softNo");
  QTest::addColumn<QString>("unitNo");
  QTest::addColumn<QString>("typeNo");
  QTest::addColumn<QString>("unitShown");
  QTest::addColumn<QString>("typeShown");
  QTest::newRow("plain names") << "1号称重站" << "1" << "1" << "0003" << "总部" << "称重站";
  // The joined text is cut at its commas, so a comma in the unit name shifts the names.
  QTest::newRow("comma in the unit name") << "3号称重站" << "4" << "2" << "0003" << "东" << "区,称重站";
}

// setCurrentIndex alone does not emit QComboBox::activated, so the test emits it to act as a
// user's choice, which is what fills the Chosen fields.
void TstThisPara::choosingSplitsJoinedText() {
  QFETCH(QString, name);
  QFETCH(QString, softNo);
  QFETCH(QString, unitNo);
  QFETCH(QString, typeNo);
  QFETCH(QString, unitShown);
  QFETCH(QString, typeShown);
  TFrmThisPara form;
  const int index = Control<QComboBox>(form, "cmbSoft")->findText(name);
  QVERIFY(index >= 0);
  Control<QComboBox>(form, "cmbSoft")->setCurrentIndex(index);
  emit Control<QComboBox>(form, "cmbSoft")->activated(index);
  // In the comma row the numbers still match station 4's row; only the shown names shift.
  QCOMPARE(form.ChosenSoftNo, softNo);
  QCOMPARE(form.ChosenUnitNo, unitNo);
  QCOMPARE(form.ChosenTypeNo, typeNo);
  QCOMPARE(Control<QLineEdit>(form, "edtUnit")->text(), unitShown);
  QCOMPARE(Control<QLineEdit>(form, "edtType")->text(), typeShown);
}

// One typed character after a choice drops the index to -1 and empties all three Chosen fields and
// both shown names.
void TstThisPara::typingClearsChoice() {
  TFrmThisPara form;
  const int index = Control<QComboBox>(form, "cmbSoft")->findText(QStringLiteral("1号称重站"));
  Control<QComboBox>(form, "cmbSoft")->setCurrentIndex(index);
  emit Control<QComboBox>(form, "cmbSoft")->activated(index);
  QCOMPARE(form.ChosenSoftNo, QStringLiteral("1"));
  QTest::keyClicks(Control<QComboBox>(form, "cmbSoft")->lineEdit(), QStringLiteral("x"));
  QCOMPARE(Control<QComboBox>(form, "cmbSoft")->currentIndex(), -1);
  // Only the last character is checked, because the choice's text stays in front of it.
  QVERIFY(Control<QComboBox>(form, "cmbSoft")->currentText().endsWith(QLatin1Char('x')));
  QCOMPARE(form.ChosenSoftNo, QString());
  QCOMPARE(form.ChosenUnitNo, QString());
  QCOMPARE(form.ChosenTypeNo, QString());
  QCOMPARE(Control<QLineEdit>(form, "edtUnit")->text(), QString());
  QCOMPARE(Control<QLineEdit>(form, "edtType")->text(), QString());
}

// runsSql says whether GetUnitName changed DM->qryOpen's SQL text. Blanks around a number are
// accepted, while text that is not a number, or is empty, returns "" without a query.
void TstThisPara::getUnitName_data() {
  QTest::addColumn<QString>("unitNo");
  QTest::addColumn<QString>("name");
  QTest::addColumn<bool>("runsSql");
  QTest::newRow("found") << "1" << "总部" << true;
  QTest::newRow("blanks around") << " 2 " << "东,区" << true;
  QTest::newRow("no such unit") << "99" << "" << true;
  QTest::newRow("not a number") << "1 or 1=1" << "" << false;
  QTest::newRow("empty") << "" << "" << false;
}

void TstThisPara::getUnitName() {
  QFETCH(QString, unitNo);
  QFETCH(QString, name);
  QFETCH(bool, runsSql);
  TFrmThisPara form;
  // A changed SQL text stands for a query having run; a query repeating the earlier text would
  // count as not run.
  const QString before = DM->qryOpen->SQL();
  QCOMPARE(form.GetUnitName(unitNo), name);
  QCOMPARE(DM->qryOpen->SQL() != before, runsSql);
  // Every row, including a unit that does not exist, leaves the error log empty.
  QCOMPARE(ErrorLog(), QString());
}

// A value containing a quote and statement text returns an empty name and logs nothing. The later
// lookup of 0003 still finds its name, so the Dictionary table is still there.
void TstThisPara::getTypeNameQuotesValue() {
  TFrmThisPara form;
  QCOMPARE(form.GetTypeName(QStringLiteral("0004")), QStringLiteral("管理站"));
  QCOMPARE(form.GetTypeName(QStringLiteral("0'; drop table Dictionary; --")), QString());
  QCOMPARE(ErrorLog(), QString());
  QCOMPARE(form.GetTypeName(QStringLiteral("0003")), QStringLiteral("称重站"));
}

// Dropping SoftSystem makes the list query fail. The list stays empty, yet the station's own name
// and type still show from ThisStation, and exactly one message box appears.
void TstThisPara::failingListIsEmpty() {
  fx_.Exec(QStringLiteral("drop table SoftSystem"));
  mdPublic::ThisStation.ThisSoftName = QStringLiteral("1号称重站");
  mdPublic::ThisStation.ThisSoftType = QStringLiteral("0003");
  TFrmThisPara form;
  QCOMPARE(Control<QComboBox>(form, "cmbSoft")->count(), 0);
  QCOMPARE(Control<QComboBox>(form, "cmbSoft")->currentText(), QStringLiteral("1号称重站"));
  QCOMPARE(Control<QLineEdit>(form, "edtType")->text(), QStringLiteral("称重站"));
  QVERIFY(ErrorLog().contains(QStringLiteral("mdPublic=>SelectInfo")));
  // Said in words, the driver's text left to the error log.
  QCOMPARE(fx_.Boxes().Texts(), QStringList{mdPublic::DatabaseReadErrorText(QStringLiteral("工作系统列表没有读出。"))});
}

// QTEST_MAIN gives the widget tests an application object.
QTEST_MAIN(TstThisPara)
#include "tst_thispara.moc"
