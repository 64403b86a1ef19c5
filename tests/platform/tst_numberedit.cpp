// The numeric edit: formatting, bounds, the key filter, paste, Esc and leaving the control.
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QDialog>
#include <QtTest>
#include <charconv>
#include <memory>

#include "platform/ui/EnterAsTab.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WNNumberEdit.h"

namespace {

// Test values are written as text so they reach the edit with full long double precision.
long double Number(const QString& text) {
  // Only ASCII digits, a sign, a point and an exponent are expected here; if from_chars cannot
  // parse the text it leaves value untouched, so an unparsable string yields 0.
  const QByteArray ascii = text.toLatin1();
  long double value = 0;
  std::from_chars(ascii.constData(), ascii.constData() + ascii.size(), value);
  return value;
}

// Used as the edit's ErrorMessage in the range tests, and compared against the texts the box
// script records.
const QString kRangeMessage = QStringLiteral("数值超出范围!");

}  // namespace

// init builds a fresh window for every test function and every data row, and cleanup tears it
// down, so no test sees another's bounds, values or boxes.
class TestNumberEdit : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void newControl();
  void valueText_data();
  void valueText();
  void valueOutOfRange_data();
  void valueOutOfRange();
  void bounds_data();
  void bounds();
  void digitsAtMost18();
  void autoFormatSwitch();
  void typing_data();
  void typing();
  void leaving_data();
  void leaving();
  void refusedExitsSettle();
  void windowSwitchIsNotLeaving();
  void escapeRestoresEntryValue();
  void paste_data();
  void paste();
  void typedNotANumber_data();
  void typedNotANumber();

 private:
  // Focus into the edit (the entry) and out to the other control (leaving), as Tab does.
  void Enter();
  void Leave();
  // Runs what the edits queued (a refused exit takes the focus back queued, which may queue
  // more), round after round: a refusal that kept answering itself would show in the boxes.
  static void RunQueued() {
    // Ten rounds give a chain of queued focus changes room to run out; a refusal that kept
    // re-queuing itself would record extra boxes, which the callers then compare.
    for (int round = 0; round < 10; ++round) QCoreApplication::processEvents();
  }

  // The window owns edit_ and other_ through Qt parenting, so those raw pointers stay valid until
  // window_ is reset.
  std::unique_ptr<QWidget> window_;
  TWNNumberEdit* edit_ = nullptr;
  QLineEdit* other_ = nullptr;
  // Its Texts() and Records() hold the boxes the edits raised, and these are what the tests
  // compare.
  std::unique_ptr<MessageBoxScript> boxes_;
};

void TestNumberEdit::init() {
  boxes_ = std::make_unique<MessageBoxScript>();
  window_ = std::make_unique<QWidget>();
  auto* layout = new QHBoxLayout(window_.get());
  edit_ = new TWNNumberEdit(window_.get());
  other_ = new QLineEdit(window_.get());
  layout->addWidget(edit_);
  layout->addWidget(other_);
  window_->show();
  window_->activateWindow();
  // A widget in an inactive window does not become the focus widget, so the focus checks below
  // depend on this wait.
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  // Every test starts with the focus on the other control, so Enter() is a real entry into the
  // edit rather than a no-op.
  other_->setFocus(Qt::TabFocusReason);
  QVERIFY(other_->hasFocus());
}

void TestNumberEdit::cleanup() {
  // The window, and with it the edits, goes before the box script, the reverse of the order in
  // which init created them.
  window_.reset();
  boxes_.reset();
}

void TestNumberEdit::Enter() {
  // TabFocusReason makes the entry look like Tab navigation rather than a mouse click.
  edit_->setFocus(Qt::TabFocusReason);
  QVERIFY(edit_->hasFocus());
}

void TestNumberEdit::Leave() {
  other_->setFocus(Qt::TabFocusReason);
  QCoreApplication::processEvents();  // a refused exit takes the focus back queued
}

void TestNumberEdit::newControl() {
  // Built with no parent and no window, so these checks see only the constructor's defaults.
  TWNNumberEdit fresh;
  QCOMPARE(fresh.text(), QStringLiteral("0.0"));
  QVERIFY(fresh.Value() == 0);
  QCOMPARE(fresh.Digits(), quint8(1));
  QVERIFY(fresh.AutoFormat());
  QVERIFY(fresh.Min() == 0);
  QVERIFY(fresh.Max() == 99999999.99L);
  // With no message set by default, out-of-range values are clamped without a box.
  QVERIFY(fresh.ErrorMessage().isEmpty());
  QCOMPARE(fresh.DecimalSeparator(), QLatin1Char('.'));
  QVERIFY(fresh.property(kNoEnterAsTab).toBool());
  // Bounds and values set by name arrive as plain numbers.
  QVERIFY(fresh.setProperty("Max", 100.0));
  QVERIFY(fresh.setProperty("Digits", 2));
  QVERIFY(fresh.setProperty("Value", 250));
  QVERIFY(fresh.Max() == 100);
  QCOMPARE(fresh.text(), QStringLiteral("100.00"));
  QCOMPARE(fresh.property("Value").toDouble(), 100.0);
}

void TestNumberEdit::valueText_data() {
  QTest::addColumn<int>("digits");
  QTest::addColumn<bool>("autoFormat");
  QTest::addColumn<QString>("value");
  QTest::addColumn<QString>("expected");

  QTest::newRow("fixed decimals") << 4 << true << "12.5" << "12.5000";
  QTest::newRow("shortest form") << 4 << false << "12.5" << "12.5";
  QTest::newRow("shortest form of a whole number") << 3 << false << "7" << "7";
  // Ties round away from zero: 12.5 becomes 13, and -12.5 in the next row becomes -13.
  QTest::newRow("no decimals rounds half away") << 0 << true << "12.5" << "13";
  QTest::newRow("negative half away") << 0 << true << "-12.5" << "-13";
  // The expected 2.68 is the decimal rounding, so a value whose binary form lies just under the
  // half must still round up.
  QTest::newRow("decimal half, binary below") << 2 << true << "2.675" << "2.68";
  QTest::newRow("decimal half at 1.005") << 2 << true << "1.005" << "1.01";
  QTest::newRow("shortest form after rounding") << 2 << false << "1.005" << "1.01";
  QTest::newRow("18 decimals") << 18 << true << "0.1" << "0.100000000000000000";
  QTest::newRow("18 decimals, shortest") << 18 << false << "0.1" << "0.1";
  // In shortest form a small value is written with an exponent rather than as 0.00001.
  QTest::newRow("tiny in shortest form") << 6 << false << "0.00001" << "1E-5";
  QTest::newRow("default maximum") << 2 << true << "99999999.99" << "99999999.99";
  // -0.04 with one decimal rounds to a negative zero, which must be shown as plain "0.0".
  QTest::newRow("rounded to zero has no sign") << 1 << true << "-0.04" << "0.0";
}

void TestNumberEdit::valueText() {
  QFETCH(int, digits);
  QFETCH(bool, autoFormat);
  QFETCH(QString, value);
  QFETCH(QString, expected);
  // Min is lowered so the negative rows are not clamped up to the default Min of 0; the box check
  // confirms that no range handling ran.
  edit_->setMin(-1000);
  edit_->setDigits(quint8(digits));
  edit_->setAutoFormat(autoFormat);
  edit_->setValue(Number(value));
  QCOMPARE(edit_->text(), expected);
  QVERIFY(boxes_->Records().isEmpty());
}

void TestNumberEdit::valueOutOfRange_data() {
  QTest::addColumn<QString>("message");
  QTest::addColumn<QString>("value");
  QTest::addColumn<QString>("expected");
  QTest::addColumn<QStringList>("boxes");

  QTest::newRow("above Max, message") << kRangeMessage << "150" << "100.0" << QStringList{kRangeMessage};
  QTest::newRow("above Max, no message") << QString() << "150" << "100.0" << QStringList();
  QTest::newRow("below Min, message") << kRangeMessage << "-5" << "0.0" << QStringList{kRangeMessage};
  QTest::newRow("below Min, no message") << QString() << "-5" << "0.0" << QStringList();
  // 99.95 lies below Max, yet with one decimal it rounds half away to "100.0", and no box is
  // raised.
  QTest::newRow("within") << kRangeMessage << "99.95" << "100.0" << QStringList();
}

void TestNumberEdit::valueOutOfRange() {
  QFETCH(QString, message);
  QFETCH(QString, value);
  QFETCH(QString, expected);
  QFETCH(QStringList, boxes);
  edit_->setMax(100);
  edit_->setErrorMessage(message);
  // Clears anything recorded during setup, so only the boxes raised by setValue are compared.
  boxes_->Reset();
  edit_->setValue(Number(value));
  QCOMPARE(edit_->text(), expected);
  QCOMPARE(boxes_->Texts(), boxes);
  // The range box offers only an Ok button.
  if (!boxes.isEmpty()) QCOMPARE(boxes_->Records().first().buttons, MsgButtons::Ok);
}

void TestNumberEdit::bounds_data() {
  QTest::addColumn<QString>("which");
  QTest::addColumn<QString>("bound");
  QTest::addColumn<QString>("expectedMin");
  QTest::addColumn<QString>("expectedMax");
  QTest::addColumn<QString>("expectedText");
  QTest::addColumn<QStringList>("boxes");

  // Starting from Min 0, Max 100, value 50; ErrorMessage is set, yet clamping is silent.
  QTest::newRow("Min above Max refused") << "Min" << "150" << "0" << "100" << "50.0"
                                         << QStringList{QStringLiteral("最小值不能够大于最大值!")};
  QTest::newRow("Max below Min refused") << "Max" << "-5" << "0" << "100" << "50.0"
                                         << QStringList{QStringLiteral("最大值不能够小于最小值!")};
  // The value 50 lies below the new Min, so it is raised to 60 without a box even though
  // ErrorMessage is set.
  QTest::newRow("Min clamps the value") << "Min" << "60" << "60" << "100" << "60.0" << QStringList();
  QTest::newRow("Max clamps the value") << "Max" << "20" << "0" << "20" << "20.0" << QStringList();
  // A Min equal to Max is accepted, and the value 50 is raised to that single allowed value.
  QTest::newRow("Min equal to Max") << "Min" << "100" << "100" << "100" << "100.0" << QStringList();
  QTest::newRow("negative Min") << "Min" << "-10" << "-10" << "100" << "50.0" << QStringList();
}

void TestNumberEdit::bounds() {
  QFETCH(QString, which);
  QFETCH(QString, bound);
  QFETCH(QString, expectedMin);
  QFETCH(QString, expectedMax);
  QFETCH(QString, expectedText);
  QFETCH(QStringList, boxes);
  edit_->setMax(100);
  edit_->setValue(50);
  edit_->setErrorMessage(kRangeMessage);
  // Only the boxes raised by the bound change itself are compared.
  boxes_->Reset();
  if (which == QLatin1String("Min")) {
    edit_->setMin(Number(bound));
  } else {
    edit_->setMax(Number(bound));
  }
  // Refused rows expect the bounds to stay at 0 and 100.
  QVERIFY(edit_->Min() == Number(expectedMin));
  QVERIFY(edit_->Max() == Number(expectedMax));
  QCOMPARE(edit_->text(), expectedText);
  QCOMPARE(boxes_->Texts(), boxes);
}

void TestNumberEdit::digitsAtMost18() {
  // 25 is cut to 18, and the text is rendered again from the value 0 with 18 decimals.
  edit_->setDigits(25);
  QCOMPARE(edit_->Digits(), quint8(18));
  QCOMPARE(edit_->text(), QStringLiteral("0.000000000000000000"));
}

void TestNumberEdit::autoFormatSwitch() {
  edit_->setDigits(2);
  edit_->setValue(12.5L);
  QCOMPARE(edit_->text(), QStringLiteral("12.50"));
  edit_->setAutoFormat(false);
  QCOMPARE(edit_->text(), QStringLiteral("12.5"));
  edit_->setAutoFormat(true);
  QCOMPARE(edit_->text(), QStringLiteral("12.50"));
  // A text that is not a number reads as Min.
  edit_->setMin(3);
  edit_->setText(QStringLiteral("abc"));
  // The value was 12.5, yet the text becomes "3": the re-render reads the current text, and "abc"
  // counts as Min.
  edit_->setAutoFormat(false);
  QCOMPARE(edit_->text(), QStringLiteral("3"));
}

void TestNumberEdit::typing_data() {
  QTest::addColumn<QString>("min");
  QTest::addColumn<int>("digits");
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("selStart");
  QTest::addColumn<int>("selLength");  // 0: the cursor at selStart
  QTest::addColumn<QString>("keys");
  QTest::addColumn<QString>("expected");
  QTest::addColumn<int>("expectedSelStart");  // -1: no selection expected
  QTest::addColumn<int>("expectedSelLength");

  // In every row the edit keeps or rewrites keys but never drops them; Min only matters for the
  // lone-minus rows.
  QTest::newRow("digits and separator") << "0" << 2 << "" << 0 << 0 << "12.34" << "12.34" << -1 << 0;
  QTest::newRow("backspace passes") << "0" << 1 << "12" << 2 << 0 << "\b" << "1" << -1 << 0;
  // Nothing typed is dropped: the text stays as typed and leaving judges it.
  QTest::newRow("letter kept") << "0" << 1 << "12" << 2 << 0 << "a" << "12a" << -1 << 0;
  QTest::newRow("comma kept") << "0" << 1 << "" << 0 << 0 << "1,5" << "1,5" << -1 << 0;
  // A minus is kept even though Min 0 allows no negative value; the exit check rejects the result
  // later.
  QTest::newRow("minus kept with Min 0") << "0" << 1 << "5" << 0 << 0 << "-" << "-5" << -1 << 0;
  QTest::newRow("minus not first kept") << "-10" << 1 << "5" << 1 << 0 << "-" << "5-" << -1 << 0;
  QTest::newRow("second separator kept") << "0" << 2 << "1.5" << 3 << 0 << "." << "1.5." << -1 << 0;
  QTest::newRow("decimal beyond Digits kept") << "0" << 1 << "1.5" << 3 << 0 << "3" << "1.53" << -1 << 0;
  QTest::newRow("separator with Digits 0 kept") << "0" << 0 << "12" << 2 << 0 << "." << "12." << -1 << 0;

  // A lone minus on an empty text becomes "-0" with the 0 selected, so the next digit replaces it,
  // as the following row shows with "-7".
  QTest::newRow("lone minus") << "-10" << 1 << "" << 0 << 0 << "-" << "-0" << 1 << 1;
  QTest::newRow("lone minus, then a digit") << "-10" << 1 << "" << 0 << 0 << "-7" << "-7" << -1 << 0;
  // Without the selected "-5" the text is empty, so this is the lone-minus case again.
  QTest::newRow("minus over a selected minus") << "-10" << 1 << "-5" << 0 << 2 << "-" << "-0" << 1 << 1;
  // A separator into an empty text becomes "0.0" with the decimal digit selected; the next row
  // shows ".5" giving "0.5".
  QTest::newRow("separator into empty") << "0" << 1 << "" << 0 << 0 << "." << "0.0" << 2 << 1;
  QTest::newRow("separator, then a digit") << "0" << 1 << "" << 0 << 0 << ".5" << "0.5" << -1 << 0;

  // Judged on the text without the selection.
  QTest::newRow("separator over all") << "0" << 1 << "1.5" << 0 << 3 << "." << "0.0" << 2 << 1;
  QTest::newRow("digit over all") << "0" << 1 << "12.5" << 0 << 4 << "7" << "7" << -1 << 0;
  // Without the selected point the text is "125", which has no separator, so the key is inserted
  // normally and the text comes back as "1.25".
  QTest::newRow("separator over the separator") << "0" << 2 << "1.25" << 1 << 1 << "." << "1.25" << -1 << 0;
}

void TestNumberEdit::typing() {
  QFETCH(QString, min);
  QFETCH(int, digits);
  QFETCH(QString, text);
  QFETCH(int, selStart);
  QFETCH(int, selLength);
  QFETCH(QString, keys);
  QFETCH(QString, expected);
  QFETCH(int, expectedSelStart);
  QFETCH(int, expectedSelLength);
  edit_->setMin(Number(min));
  edit_->setDigits(quint8(digits));
  // The edit is focused before the text and cursor are placed, so the keys meet exactly the state
  // set below.
  Enter();
  edit_->setText(text);
  if (selLength > 0) {
    edit_->setSelection(selStart, selLength);
  } else {
    // A selection length of 0 means only the cursor is placed.
    edit_->setCursorPosition(selStart);
  }
  QTest::keyClicks(edit_, keys);
  QCOMPARE(edit_->text(), expected);
  if (expectedSelStart < 0) {
    QVERIFY(!edit_->hasSelectedText());
  } else {
    QCOMPARE(edit_->selectionStart(), expectedSelStart);
    QCOMPARE(edit_->selectionLength(), expectedSelLength);
  }
  // Typing alone never raises a box in any of these rows.
  QVERIFY(boxes_->Records().isEmpty());
}

void TestNumberEdit::leaving_data() {
  QTest::addColumn<QString>("message");
  QTest::addColumn<bool>("autoFormat");
  QTest::addColumn<int>("digits");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("expected");
  QTest::addColumn<bool>("refused");

  // Entry value 12.5 (Min -10, Max 100).
  QTest::newRow("empty") << kRangeMessage << true << 1 << "" << "12.5" << true;
  QTest::newRow("empty, no message") << QString() << true << 1 << "" << "12.5" << true;
  QTest::newRow("lone minus") << kRangeMessage << true << 1 << "-" << "12.5" << true;
  QTest::newRow("lone separator") << kRangeMessage << true << 1 << "." << "12.5" << true;
  QTest::newRow("above Max") << kRangeMessage << true << 1 << "150" << "12.5" << true;
  QTest::newRow("below Min") << kRangeMessage << true << 1 << "-11" << "12.5" << true;
  // The refused value comes back in shortest form, so with Digits 2 it reads "12.5", not "12.50".
  QTest::newRow("refused in shortest form") << kRangeMessage << false << 2 << "" << "12.5" << true;
  // 7.25 with one decimal rounds half away to 7.3.
  QTest::newRow("valid, rounded") << kRangeMessage << true << 1 << "7.25" << "7.3" << false;
  QTest::newRow("valid, decimals added") << kRangeMessage << true << 2 << "7" << "7.00" << false;
  QTest::newRow("valid, shortest form") << kRangeMessage << false << 2 << "7.50" << "7.5" << false;
  QTest::newRow("valid at Min") << kRangeMessage << true << 1 << "-10" << "-10.0" << false;
}

void TestNumberEdit::leaving() {
  QFETCH(QString, message);
  QFETCH(bool, autoFormat);
  QFETCH(int, digits);
  QFETCH(QString, typed);
  QFETCH(QString, expected);
  QFETCH(bool, refused);
  // Every setting is made before the value, so the entry value 12.5 is formatted under the final
  // Digits and AutoFormat.
  edit_->setMin(-10);
  edit_->setMax(100);
  edit_->setDigits(quint8(digits));
  edit_->setAutoFormat(autoFormat);
  edit_->setErrorMessage(message);
  edit_->setValue(12.5L);
  Enter();
  // setText skips the key handling, so only the exit check judges this text.
  edit_->setText(typed);
  Leave();
  QCOMPARE(edit_->text(), expected);
  // A box appears only when the exit is refused and a message is set; a refusal without a message
  // is silent.
  const QStringList expectedBoxes = refused && !message.isEmpty() ? QStringList{message} : QStringList();
  QCOMPARE(boxes_->Texts(), expectedBoxes);
  // A refused exit keeps the focus in the edit, while an accepted one lets it pass to the other
  // control.
  QCOMPARE(edit_->hasFocus(), refused);
  if (refused) {
    // The restored text is selected in full, ready to be typed over.
    QCOMPARE(edit_->selectedText(), expected);
    // Taking the focus back is not another exit: no further box, the focus stays.
    RunQueued();
    QCOMPARE(boxes_->Texts(), expectedBoxes);
    QVERIFY(edit_->hasFocus());
  }
}

void TestNumberEdit::refusedExitsSettle() {
  // Two edits whose texts were both emptied by their form: each refusal restores a valid value,
  // so taking the focus back and forth ends after one box each.
  auto* second = new TWNNumberEdit(window_.get());
  window_->layout()->addWidget(second);
  second->setErrorMessage(QStringLiteral("second"));
  edit_->setErrorMessage(QStringLiteral("first"));
  edit_->setValue(12.5L);
  second->setValue(3);
  Enter();
  second->setText(QString());
  edit_->setText(QString());
  // Moving the focus to the second edit makes the first one leave with an empty text. Going by the
  // expectations, it is refused and takes the focus back, which in turn makes the second one leave
  // with its empty text.
  second->setFocus(Qt::TabFocusReason);
  RunQueued();
  QCOMPARE(boxes_->Texts(), (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
  QCOMPARE(edit_->text(), QStringLiteral("12.5"));
  QCOMPARE(second->text(), QStringLiteral("0.0"));  // its entry value: an empty text reads as 0
  // Which edit ends with the focus is left open; only that it stays within the two is checked.
  QVERIFY(edit_->hasFocus() || second->hasFocus());
}

void TestNumberEdit::windowSwitchIsNotLeaving() {
  edit_->setErrorMessage(kRangeMessage);
  edit_->setValue(12.5L);
  Enter();
  // An empty text would be refused on a real exit, so any box here would mean the window switch
  // counted as leaving.
  edit_->setText(QString());
  QWidget elsewhere;
  elsewhere.show();
  elsewhere.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
  window_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  QVERIFY(edit_->hasFocus());
  QVERIFY(boxes_->Records().isEmpty());
  QCOMPARE(edit_->text(), QString());
  // The entry value is still the one from before the switch.
  Leave();
  // The switch did not reset the entry value, so the real exit restores 12.5 with the range
  // message.
  QCOMPARE(edit_->text(), QStringLiteral("12.5"));
  QCOMPARE(boxes_->Texts(), QStringList{kRangeMessage});
}

void TestNumberEdit::escapeRestoresEntryValue() {
  edit_->setValue(5);
  Enter();
  // The backspaces remove the characters of "5.0" before 9 is typed.
  QTest::keyClicks(edit_, QStringLiteral("\b\b\b9"));
  QCOMPARE(edit_->text(), QStringLiteral("9"));
  QTest::keyClick(edit_, Qt::Key_Escape);
  QCOMPARE(edit_->text(), QStringLiteral("5.0"));
  // Esc selects the restored text as well as restoring it.
  QCOMPARE(edit_->selectedText(), QStringLiteral("5.0"));
  // The entry value is the one from the last entry, not the one at creation.
  Leave();
  // The value is changed while the focus is away, so the next Enter records 8 as the entry value.
  edit_->setValue(8);
  Enter();
  edit_->setText(QStringLiteral("3"));
  QTest::keyClick(edit_, Qt::Key_Escape);
  QCOMPARE(edit_->text(), QStringLiteral("8.0"));
  // The key stops at the edit: a dialog around it stays open with what else it holds.
  QDialog dialog;
  // The dialog owns this edit and deletes it.
  auto* inDialog = new TWNNumberEdit(&dialog);
  dialog.show();
  inDialog->setFocus();
  inDialog->setValue(2);
  inDialog->setText(QStringLiteral("7"));
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(inDialog, &escape);
  // An accepted key event does not propagate to the dialog, which would otherwise close on Escape.
  QVERIFY(escape.isAccepted());
  QTest::keyClick(inDialog, Qt::Key_Escape);
  QVERIFY(dialog.isVisible());
  // result() starts at 0, which equals QDialog::Rejected, so this only confirms that nothing
  // accepted the dialog.
  QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

void TestNumberEdit::paste_data() {
  QTest::addColumn<bool>("byMenu");
  QTest::addColumn<QString>("clipboard");
  QTest::addColumn<QString>("pasted");
  QTest::addColumn<QStringList>("boxes");
  QTest::addColumn<QString>("afterLeaving");

  // Entry value 1.5 (Min 0, Max 100), all of it selected when pasting; caption 重量.
  QTest::newRow("number by shortcut") << false << "42" << "42" << QStringList() << "42.0";
  QTest::newRow("text by shortcut") << false << "abc" << "1.5" << QStringList{"重量“abc”不是有效的数字！"} << "1.5";
  QTest::newRow("number by menu") << true << "42" << "42" << QStringList() << "42.0";
  QTest::newRow("text by menu") << true << "12a" << "1.5" << QStringList{"重量“12a”不是有效的数字！"} << "1.5";
  QTest::newRow("comma") << false << "1,5" << "1.5" << QStringList{"重量“1,5”不是有效的数字！"} << "1.5";
  // An empty clipboard changes nothing and raises no box.
  QTest::newRow("empty clipboard") << false << "" << "1.5" << QStringList() << "1.5";
  // Bounds and decimals are left to the exit check.
  QTest::newRow("negative into Min 0") << false << "-3.5" << "-3.5" << QStringList() << "1.5";
  // 2.345 is taken as it stands, and leaving rounds it to the default single decimal: 2.3.
  QTest::newRow("too many decimals") << true << "2.345" << "2.345" << QStringList() << "2.3";
}

void TestNumberEdit::paste() {
  QFETCH(bool, byMenu);
  QFETCH(QString, clipboard);
  QFETCH(QString, pasted);
  QFETCH(QStringList, boxes);
  QFETCH(QString, afterLeaving);
  edit_->setCaption(QStringLiteral("重量"));
  edit_->setMax(100);
  edit_->setValue(1.5L);
  Enter();
  edit_->selectAll();
  QGuiApplication::clipboard()->setText(clipboard);
  if (byMenu) {
    // The test takes ownership of the returned menu and deletes it at the end of the scope.
    std::unique_ptr<QMenu> menu(edit_->CreateContextMenu());
    QAction* pasteAction = nullptr;
    for (QAction* action : menu->actions()) {
      // The label may carry a tab and a shortcut, so only the part before the tab is compared with
      // QLineEdit's own translated paste label.
      if (action->text().section(QLatin1Char('\t'), 0, 0) == QLineEdit::tr("&Paste")) pasteAction = action;
    }
    QVERIFY(pasteAction);
    QVERIFY(pasteAction->isEnabled());
    pasteAction->trigger();
  } else {
    QTest::keyClick(edit_, Qt::Key_V, Qt::ControlModifier);
  }
  QCOMPARE(edit_->text(), pasted);
  QCOMPARE(boxes_->Texts(), boxes);
  // Leaving shows what the exit check makes of the pasted text.
  Leave();
  QCOMPARE(edit_->text(), afterLeaving);
}

void TestNumberEdit::typedNotANumber_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("expected");  // after leaving
  QTest::addColumn<QStringList>("boxes");

  // Entry value 2.5 (Min 0, Digits 4), the text selected and typed over; caption 重量.
  QTest::newRow("valid") << "1.5" << "1.5000" << QStringList();
  QTest::newRow("comma") << "1,5" << "2.5000" << QStringList{"重量“1,5”不是有效的数字！"};
  QTest::newRow("letters, sign, exponent, comma")
      << "abc-1e5,7" << "2.5000" << QStringList{"重量“abc-1e5,7”不是有效的数字！"};
  QTest::newRow("second separator") << "1.2.3" << "2.5000" << QStringList{"重量“1.2.3”不是有效的数字！"};
  QTest::newRow("minus inside") << "1-5" << "2.5000" << QStringList{"重量“1-5”不是有效的数字！"};
  // A number below Min is out of range, not a wrong text: the range message (none here).
  QTest::newRow("negative") << "-5" << "2.5000" << QStringList();
}

void TestNumberEdit::typedNotANumber() {
  QFETCH(QString, typed);
  QFETCH(QString, expected);
  QFETCH(QStringList, boxes);
  edit_->setCaption(QStringLiteral("重量"));
  edit_->setDigits(4);
  edit_->setValue(2.5L);
  Enter();
  edit_->selectAll();
  QTest::keyClicks(edit_, typed);
  // The keys are all kept as typed; only the exit judges them.
  QCOMPARE(edit_->text(), typed);
  Leave();
  QCOMPARE(edit_->text(), expected);
  QCOMPARE(boxes_->Texts(), boxes);
  // Every row except the valid one is refused, so the focus stays in the edit.
  QCOMPARE(edit_->hasFocus(), typed != QStringLiteral("1.5"));
  // Taking the focus back must not count as another exit, so no further boxes may appear.
  RunQueued();
  QCOMPARE(boxes_->Texts(), boxes);
}

// QTEST_MAIN creates the QApplication that the widgets, focus and clipboard need, then runs every
// private slot in turn.
QTEST_MAIN(TestNumberEdit)
#include "tst_numberedit.moc"
