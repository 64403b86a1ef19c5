// The serial device setup form: tabs, loading, presets and the save; opening the test
// ports; the indicator tests' decoding and views; the detection of a new indicator; the
// card readers and the registration of their cards; the control boxes. Ports are
// pseudo-terminals at 8N1, the clock and the pauses are the test clock's.
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest>
#include <cstring>
#include <memory>

#include "platform/serial/Comm.h"
#include "platform/ui/ModalHost.h"
#include "shell/FormRegistry.h"
#include "station/Station.h"
#include "platform/shell/Clock.h"
#include "platform/shell/ProgramDir.h"
#include "shell/LocPara.h"
#include "shell/dmpas.h"
#include "shell/mdPublic.h"
#include "station/commsetup.h"
#include "tests/support/PseudoTerminal.h"
#include "tests/support/TestFixture.h"
#include "ui_commsetup.h"

using namespace commsetup;

namespace {
// Upper bound in milliseconds for each QTRY wait on bytes that travel through a pseudo-terminal
// and the event loop.
constexpr int kWaitMs = 5000;

// The configuration file lives in the program directory; init rewrites it before every test, so
// each test starts from the same keys.
QString ConfigPath() { return ProgramPath(QStringLiteral("ConfigFile.ini")); }
// Read as GBK text; registration searches it for the numbers that could not be inserted.
QString ErrorLog() { return ReadGbkFile(ProgramPath(QStringLiteral("ErrorLog.txt"))); }

// ConfigFile.ini of a station whose indicator 1 sends marker 02h and seven ASCII bytes.
void WriteConfig(const QString& extra = QString()) {
  // Values later tests depend on: TimeOut=20 becomes a port's read interval, ReadNum2=2 shows in
  // Edit5, StartTag=2 in Edit10, ValidNumber3=9 gives reader 1 eight card characters, and
  // Decimal=3 matches the three decimals the views show; `extra` is appended after the
  // [DataFormat] keys.
  WriteGbkFile(ConfigPath(), QStringLiteral("[SysSet]\nDecimal=3\n"
                                            "[SysPort]\ngybbh1=A1\ngybbh2=A2\n"
                                            "Port=\nProtocl=9600,None,8,1\nTimeOut=20\nReadNum=1\n"
                                            "Port2=\nProtocl2=9600,None,8,1\nTimeOut2=20\nReadNum2=2\n"
                                            "Port3=\nProtocl3=9600,None,8,1\nTimeOut3=20\nReadNum3=1\n"
                                            "Port4=\nProtocl4=9600,None,8,1\nTimeOut4=20\nReadNum4=1\n"
                                            "Port5=\nProtocl5=9600,None,8,1\nPort6=\nProtocl6=9600,None,8,1\n"
                                            "[DataFormat]\nStartTag=2\nSpaceNumber=0\nValidNumber=7\nStoreFormat=0\n"
                                            "Serial=1\nStartTag2=2\nSpaceNumber2=0\nValidNumber2=7\n"
                                            "ValidNumber3=9\nValidNumber4=9\n") +
                                 extra);
}

// An empty box gives an empty list rather than split's one empty string, so a count of zero
// compares right.
QStringList Lines(const QPlainTextEdit* box) {
  const QString text = box->toPlainText();
  return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

// Each int is cut to one char, so frames can hold bytes that a string literal would make awkward,
// such as a hex escape directly before digits.
QByteArray Bytes(std::initializer_list<int> values) {
  QByteArray b;
  for (int v : values) b += char(v);
  return b;
}

// A 3000-byte test buffer holding `frame` from the 1-based position `pos` on.
std::vector<unsigned char> BufferWith(const QByteArray& frame, int pos) {
  // Zero-filled, so every byte outside the frame reads as NUL to the decoder.
  std::vector<unsigned char> buffer(kTestBufferSize, 0);
  // The position is 1-based, hence the offset pos - 1; pos 2993 with an 8-byte frame fills bytes
  // 2993 to 3000.
  std::memcpy(buffer.data() + pos - 1, frame.constData(), size_t(frame.size()));
  return buffer;
}
}  // namespace

// Each test builds its own form through NewForm and drives it by clicking the generated widgets or
// by calling the receive handlers directly.
class TestCommsetup : public QObject {
  Q_OBJECT

  TestFixture fx;
  // Owned here and destroyed in cleanup before the fixture's own cleanup runs.
  std::unique_ptr<Tcomsetupfrm> form;

  // The form's generated widgets, reached through its ui member.
  Ui::Tcomsetupfrm* ui() { return form->ui; }
  // Runs the form's queued pauses and the steps after them.
  void Settle() {
    // Capped at 10000 event rounds, so a pause that never ends cannot hang the test; it returns as
    // soon as Pausing() is false.
    for (int i = 0; i < 10000 && form->Pausing(); ++i) QCoreApplication::processEvents();
  }

  // Replaces any earlier form; showing it runs the show handling, which indicator2Frames relies on
  // to start a new frame.
  void NewForm() {
    form = std::make_unique<Tcomsetupfrm>();
    form->show();
  }

  // Opens a tab's test port on the pseudo-terminal through its 接收 button.
  void OpenOn(int tab, const PseudoTerminal& pty) {
    // Tabs are numbered 1 to 6 and index both arrays, so tab must lie in that range.
    QComboBox* ports[] = {ui()->cbPort1, ui()->cbPort2, ui()->cbPort3, ui()->cbPort4, ui()->cbPort5, ui()->cbPort6};
    // The buttons are not numbered like the tabs: tab 4 uses BitBtn6, tab 5 BitBtn8 and tab 6
    // BitBtn10.
    QPushButton* buttons[] = {ui()->BitBtn1, ui()->BitBtn2, ui()->BitBtn3, ui()->BitBtn6, ui()->BitBtn8, ui()->BitBtn10};
    // The slave side of the pseudo-terminal goes into the tab's port combo, which the open reads.
    ports[tab - 1]->setCurrentText(pty.SlavePath());
    // The click saves the whole form before opening, as saveThroughReceive shows.
    buttons[tab - 1]->click();
  }

 private slots:
  void initTestCase() {
    // Every test function except registration is named here; registration is the one that runs SQL
    // through the fixture.
    fx.FunctionsWithoutDatabase({"tabs", "loadAndPreset", "saveThroughReceive", "baudCheck", "badNumber",
                                 "portNames", "closingStopsPorts", "decoding", "boxLines", "indicator1Views",
                                 "indicator2Frames", "detectionSteps", "detectionRefusesAWeight", "detectionThroughPort", "cards",
                                 "boxCommands", "boxReplies", "menuOpensTheForm"});
  }

  void init() {
    // When the fixture's Init fails, no configuration file is written.
    if (!fx.Init()) return;
    // Every test starts from the same ConfigFile.ini.
    WriteConfig();
  }

  void cleanup() {
    // The form goes first, so nothing of it outlives the fixture's cleanup.
    form.reset();
    fx.Cleanup();
  }

  // ---------------------------------------------------------------- the form

  void tabs_data() {
    QTest::addColumn<QString>("type");
    // For example, in the third row an empty kh still shows tab 3, sx=2 shows tab 4, kzx1=1 shows
    // tab 5 and kzx2=0 hides tab 6.
    QTest::addColumn<QString>("switches");  // kh, sx, kzx1, kzx2 lines of [DB]
    QTest::addColumn<QList<bool>>("visible");
    // Type 1 shows tab 1 only, and kh=1 adds tab 3.
    QTest::newRow("one indicator, reader 1") << "1" << "kh=1\nsx=0\nkzx1=0\nkzx2=0"
                                             << QList<bool>{true, false, true, false, false, false};
    // Type 2 adds tab 2; with no switch keys every switched tab stays hidden.
    QTest::newRow("missing switches are 0") << "2" << "" << QList<bool>{true, true, false, false, false, false};
    QTest::newRow("empty or 2 shows") << "2" << "kh=\nsx=2\nkzx1=1\nkzx2=0"
                                      << QList<bool>{true, true, true, true, true, false};
  }
  void tabs() {
    QFETCH(QString, type);
    QFETCH(QString, switches);
    QFETCH(QList<bool>, visible);
    // The [DB] section the form reads its switches from, written in GBK.
    WriteGbkFile(LocParaPath(), QStringLiteral("[DB]\ntype=") + type + QLatin1Char('\n') + switches + "\n");
    // The station's type is set in memory as well as in the file.
    mdPublic::ThisStation.LocParaType = type;
    NewForm();
    QList<bool> shown;
    // Tabs are checked by index, hidden ones included, since isTabVisible works on all six.
    for (int i = 0; i < 6; ++i) shown << ui()->PageControl1->isTabVisible(i);
    QCOMPARE(shown, visible);
    // Whatever tabs are hidden, the first one is current and the size is fixed at 664 by 588.
    QCOMPARE(ui()->PageControl1->currentIndex(), 0);
    QCOMPARE(form->size(), QSize(664, 588));
  }

  // 串口设置 opens the form by its class name, modally.
  void menuOpensTheForm() {
    // The registry is emptied and filled again, so the class name resolves to the station form in
    // this test.
    ClearFormRegistry();
    RegisterStationForms();
    bool opened = false;
    // The hook runs when the form with this class name is shown modally and checks that it is
    // visible and titled.
    SetModalHook(QStringLiteral("Tcomsetupfrm"), [&](QDialog* d) {
      auto* f = qobject_cast<Tcomsetupfrm*>(d);
      opened = f && f->isVisible() && f->windowTitle() == QStringLiteral("串口通迅设置");
    });
    ShowModalForm(QStringLiteral("Tcomsetupfrm"));
    QVERIFY(opened);
  }

  void loadAndPreset() {
    // Lower-case "even" here loads as "Even" in the parity combo, so the combo's spelling wins.
    IniFile(ConfigPath()).WriteString("SysPort", "Protocl", "4800,even,7,1");
    IniFile(ConfigPath()).WriteString("SysPort", "Port", "\\\\.\\COM2");
    NewForm();
    QCOMPARE(ui()->cbBaud1->currentText(), QStringLiteral("4800"));
    QCOMPARE(ui()->cbParity1->currentText(), QStringLiteral("Even"));
    QCOMPARE(ui()->cbDataBits1->currentText(), QStringLiteral("7"));
    QCOMPARE(ui()->cbStopBits1->currentText(), QStringLiteral("1"));
    // Edit10 shows StartTag; RadioButton11 stands for Serial=1 and RadioButton2 is the default
    // view choice, as the later checks show.
    QCOMPARE(ui()->Edit10->text(), QStringLiteral("2"));
    QVERIFY(ui()->RadioButton11->isChecked());
    QVERIFY(ui()->RadioButton2->isChecked());

    // A missing preset gives the preset defaults; the port stays.
    ui()->cbPreset->setCurrentText(QStringLiteral("柯力.Pam"));
    // ForwardBtn applies the chosen preset to block 1 in memory and to the edits.
    ui()->ForwardBtn->click();
    // Defaults: TimeOut 1, read count 4, marker 27, 3 skipped, 8 valid, store format 0, Serial
    // off; the protocol keeps the combos' 4800,Even,7,1.
    const TPortBlock& b1 = PortSettings.Block(1);
    QCOMPARE(b1.TimeOut, QStringLiteral("1"));
    QCOMPARE(QList<int>({b1.ReceiveNumber, b1.StartTag, b1.SpaceNumber, b1.ValidNumber, b1.StoreFormat}),
             QList<int>({4, 27, 3, 8, 0}));
    QCOMPARE(b1.Serial, false);
    QCOMPARE(b1.Protocl, QStringLiteral("4800,Even,7,1"));
    // Edit21 is the timeout, Edit4 the read count, Edit10 the marker, Edit11 the skipped count and
    // Edit12 the valid count.
    QCOMPARE(QStringList({ui()->Edit21->text(), ui()->Edit4->text(), ui()->Edit10->text(), ui()->Edit11->text(),
                          ui()->Edit12->text()}),
             QStringList({"1", "4", "27", "3", "8"}));
    // RadioButton3 follows store format 0 and RadioButton12 follows Serial off.
    QVERIFY(ui()->RadioButton3->isChecked());
    QVERIFY(ui()->RadioButton12->isChecked());
    // The preset leaves the port and indicator 2's Edit5 alone.
    QCOMPARE(ui()->cbPort1->currentText(), QStringLiteral("\\\\.\\COM2"));
    QCOMPARE(ui()->Edit5->text(), QStringLiteral("2"));

    // A preset file: its keys, bytes kept modulo 256, stop bits trimmed.
    QDir(ProgramDir()).mkpath(QStringLiteral("PortParams"));
    // StartTag 258 exceeds a byte: 258 - 256 = 2 is what Edit10 shows, and the quoted protocol's "
    // 2" is trimmed to stop bits 2.
    WriteGbkFile(ProgramPath(QStringLiteral("PortParams/托利多8142.Pam")),
                 QStringLiteral("[PortParams]\nTimeOut=30\nStartTag=258\nSerial=1\nStoreFormat=1\n"
                                "Protocl=\"2400,Odd,8, 2\"\n"));
    ui()->cbPreset->setCurrentText(QStringLiteral("托利多8142.Pam"));
    ui()->ForwardBtn->click();
    QCOMPARE(ui()->Edit21->text(), QStringLiteral("30"));
    QCOMPARE(ui()->Edit10->text(), QStringLiteral("2"));
    QCOMPARE(ui()->cbBaud1->currentText(), QStringLiteral("2400"));
    QCOMPARE(ui()->cbParity1->currentText(), QStringLiteral("Odd"));
    QCOMPARE(ui()->cbStopBits1->currentText(), QStringLiteral("2"));
    // StoreFormat=1 checks RadioButton4 and Serial=1 checks RadioButton11.
    QVERIFY(ui()->RadioButton4->isChecked());
    QVERIFY(ui()->RadioButton11->isChecked());
    // Nothing is written until a save.
    QCOMPARE(IniFile(ConfigPath()).ReadString("SysPort", "TimeOut", ""), QStringLiteral("20"));
    // Applying presets raises no message box.
    QVERIFY(fx.Boxes().Records().isEmpty());
  }

  // 接收 of reader 1 saves the whole form first: the readers take indicator 2's read
  // interval and stable count, the indicator numbers are emptied, the file is read back alike.
  void saveThroughReceive() {
    NewForm();
    // Edit15 is indicator 2's read interval, saved for both readers as TimeOut3 and TimeOut4.
    ui()->Edit15->setText("35");
    // Worked example: 260 - 256 = 4, which the file then holds as ReadNum2 and ReadNum3.
    ui()->Edit5->setText("260");  // kept modulo 256
    ui()->Edit18->setText("150");
    // The spaces around the name are trimmed before the save.
    ui()->cbPort1->setCurrentText(QStringLiteral("  /dev/ttyUSB0 "));
    ui()->cbParity2->setCurrentText(QStringLiteral("Odd"));
    // Reader 1's port combo is empty, so only the save happens and the port-name error appears.
    ui()->BitBtn3->click();  // no port on reader 1
    QCOMPARE(fx.Boxes().Texts(), QStringList{"Please, enter a valid port name."});
    QCOMPARE(fx.Boxes().Records().at(0).caption, QStringLiteral("Error"));
    // The button still toggles to 停止 although nothing was opened.
    QCOMPARE(ui()->BitBtn3->text(), QStringLiteral("停止"));

    IniFile ini(ConfigPath());
    // One snapshot of the file serves all the reads below.
    const IniSnapshot s = ini.Load();
    QCOMPARE(s.ReadString("SysPort", "TimeOut3", ""), QStringLiteral("35"));
    QCOMPARE(s.ReadString("SysPort", "TimeOut4", ""), QStringLiteral("35"));
    QCOMPARE(s.ReadString("SysPort", "ReadNum3", ""), QStringLiteral("4"));
    QCOMPARE(s.ReadString("SysPort", "ReadNum2", ""), QStringLiteral("4"));
    // The default "x" tells a missing key from an emptied one; an empty result means the key was
    // written with no value.
    QCOMPARE(s.ReadString("SysPort", "gybbh1", "x"), QString());
    QCOMPARE(s.ReadString("SysPort", "gybbh2", "x"), QString());
    QCOMPARE(s.ReadString("SysPort", "Port", ""), QStringLiteral("/dev/ttyUSB0"));
    // The parity chosen for indicator 2 goes into the second protocol string; the other parts stay
    // 9600, 8 and 1.
    QCOMPARE(s.ReadString("SysPort", "Protocl2", ""), QStringLiteral("9600,Odd,8,1"));
    // The time edits reach the file only through their indicator's own button.
    QCOMPARE(s.ReadString("DataFormat", "intime", ""), QStringLiteral("200"));
    // The reader's valid count in the file is left at 9 by the save.
    QCOMPARE(s.ReadString("DataFormat", "ValidNumber3", ""), QStringLiteral("9"));

    // The next click closes without opening anything.
    fx.Boxes().Reset();
    ui()->BitBtn3->click();
    QCOMPARE(ui()->BitBtn3->text(), QStringLiteral("接收"));
    QVERIFY(fx.Boxes().Records().isEmpty());
    // Indicator 1's button saves again, and this save carries Edit18's value into intime.
    ui()->BitBtn1->click();
    QCOMPARE(IniFile(ConfigPath()).ReadString("DataFormat", "intime", ""), QStringLiteral("150"));
  }

  void baudCheck_data() {
    QTest::addColumn<QString>("baud");
    QTest::addColumn<bool>("opens");
    // 110 and 921600 are the accepted bounds; one below and one above each, an empty entry and
    // text are all refused.
    QTest::newRow("110") << "110" << true;
    QTest::newRow("921600") << "921600" << true;
    QTest::newRow("109") << "109" << false;
    QTest::newRow("921601") << "921601" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("not a number") << "x" << false;
  }
  void baudCheck() {
    QFETCH(QString, baud);
    QFETCH(bool, opens);
    PseudoTerminal pty;
    QVERIFY(pty.IsValid());
    NewForm();
    ui()->cbBaud2->setCurrentText(baud);
    // Compared without regard to case: "none" replaces the port's earlier setting.
    ui()->cbParity2->setCurrentText(QStringLiteral("none"));
    // Preset to Odd, so a result of None shows that the combo's lower-case "none" was applied.
    form->Comm2->Parity = TParity::Odd;
    OpenOn(2, pty);
    QCOMPARE(form->Comm2->IsOpen(), opens);
    // The button reads 停止 whether or not the port opened.
    QCOMPARE(ui()->BitBtn2->text(), QStringLiteral("停止"));
    if (opens) {
      QVERIFY2(fx.Boxes().Records().isEmpty(), qPrintable(fx.Boxes().Texts().join('|')));
      QCOMPARE(form->Comm2->BaudRate, baud.toInt());
      // The read interval comes from TimeOut2=20 in the configuration.
      QCOMPARE(form->Comm2->ReadIntervalTimeout, 20);
      QCOMPARE(form->Comm2->Parity, TParity::None);
    } else {
      // A refused rate gives exactly one error box with this text.
      QCOMPARE(fx.Boxes().Texts(), QStringList{"Please, enter a valid baud rate."});
      QCOMPARE(fx.Boxes().Records().at(0).icon, MsgIcon::Error);
    }
  }

  // A numeric edit that is no whole number stops the save: the conversion error, the file
  // unchanged, nothing opened.
  void badNumber() {
    NewForm();
    // The whole file is captured, so any byte the failed save might change is caught.
    QFile before(ConfigPath());
    QVERIFY(before.open(QIODevice::ReadOnly));
    const QByteArray bytes = before.readAll();
    // "7a" is not a whole number, so converting it stops the save.
    ui()->Edit9->setText(QStringLiteral("7a"));
    ui()->BitBtn1->click();
    // The message quotes the text that failed to convert.
    QCOMPARE(fx.Boxes().Texts(), QStringList{"'7a' is not a valid integer value"});
    // Unlike the port-name error, a failed conversion leaves the button at 接收.
    QCOMPARE(ui()->BitBtn1->text(), QStringLiteral("接收"));
    QFile after(ConfigPath());
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), bytes);
  }

  // Either spelling of a port opens the same device; one that cannot open is told in the
  // platform's error box.
  void portNames() {
    NewForm();
    QStringList errors;
    for (const QString& name : {QStringLiteral("\\\\.\\COM99"), QStringLiteral("COM99")}) {
      fx.Boxes().Reset();
      ui()->cbPort1->setCurrentText(name);
      ui()->BitBtn1->click();
      QVERIFY(!form->Comm1->IsOpen());
      // Each failed open gives exactly one box, with the error icon.
      QCOMPARE(fx.Boxes().Records().size(), 1);
      QCOMPARE(fx.Boxes().Records().at(0).icon, MsgIcon::Error);
      errors << fx.Boxes().Texts().at(0);
      // The click after a failed open returns the button to 接收, so the next round opens again.
      ui()->BitBtn1->click();  // back to 接收
    }
    // Both spellings name the same device, /dev/ttyS98, in the error text.
    QVERIFY2(errors[0].contains("/dev/ttyS98") && errors[1].contains("/dev/ttyS98"), qPrintable(errors.join('|')));
  }

  void closingStopsPorts() {
    PseudoTerminal p1, p3, p5;
    NewForm();
    OpenOn(1, p1);
    OpenOn(3, p3);
    OpenOn(5, p5);
    QVERIFY(form->Comm1->IsOpen() && form->Comm3->IsOpen() && form->Comm5->IsOpen());
    // ToolButton5 closes the three open test ports together.
    ui()->ToolButton5->click();
    QVERIFY(!form->Comm1->IsOpen() && !form->Comm3->IsOpen() && !form->Comm5->IsOpen());
    // Closing the ports does not reset the button's text.
    QCOMPARE(ui()->BitBtn1->text(), QStringLiteral("停止"));

    // One click returns the button to 接收 and the next one opens again.
    ui()->BitBtn1->click();  // 接收 again
    ui()->BitBtn1->click();  // and open
    ui()->Edit20->setText("12.5");
    // The detection port takes its device from tab 1's combo, here pointed at p3 while Comm1 stays
    // open on p1.
    ui()->cbPort1->setCurrentText(p3.SlavePath());
    ui()->BitBtn9->click();  // the detection port
    // Comm1 on p1 and Comm7 on p3 are open at the same time.
    QVERIFY(form->Comm1->IsOpen() && form->Comm7->IsOpen());
    // 退出 hides the form and closes both ports.
    ui()->ToolButton4->click();  // 退出
    QVERIFY(!form->isVisible());
    QVERIFY(!form->Comm1->IsOpen() && !form->Comm7->IsOpen());
  }

  // ---------------------------------------------------------------- decoding

  void decoding_data() {
    QTest::addColumn<QByteArray>("frame");  // from the marker on
    QTest::addColumn<int>("pos");
    QTest::addColumn<int>("format");  // StoreFormat
    QTest::addColumn<bool>("forward");
    QTest::addColumn<int>("space");
    QTest::addColumn<int>("valid");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<bool>("indicator1");
    QTest::addColumn<QString>("shown");  // "-" nothing
    QTest::newRow("point") << QByteArray("\x02 12.500") << 1 << 0 << true << 0 << 7 << 3 << true << "12.500";
    // The literal is split because a hex escape would swallow the digits after it; with no point,
    // the last three of 0012500 become the decimals, giving 12.500.
    QTest::newRow("digits carry the decimals") << QByteArray("\x02" "0012500") << 1 << 0 << true << 0 << 7 << 3 << true
                                               << "12.500";
    // The explicit length 10 keeps the NUL bytes; they are skipped, so the nine valid bytes read
    // as 0012500 and give 12.500.
    QTest::newRow("NUL bytes inside") << QByteArray("\x02" "00\0" "125\0" "00", 10) << 1 << 0 << true << 0 << 9 << 3
                                      << true << "12.500";
    QTest::newRow("decimals 5") << QByteArray("\x02" "1234567") << 1 << 0 << true << 0 << 7 << 5 << true << "12.34567";
    // With six decimals the digits are shown exactly as received, without a point.
    QTest::newRow("decimals 6 as received") << QByteArray("\x02" "1234567") << 1 << 0 << true << 0 << 7 << 6 << true
                                            << "1234567";
    // With Serial off the six valid bytes are read backwards: "005.21" reversed is "12.500".
    QTest::newRow("reversed") << QByteArray("\x02" "005.21") << 1 << 0 << false << 0 << 6 << 3 << true << "12.500";
    // Store format 1 reads the three bytes last first as the digits 123456; two decimals make
    // 1234.56.
    QTest::newRow("BCD") << Bytes({0x02, 0x56, 0x34, 0x12}) << 1 << 1 << true << 0 << 3 << 2 << true << "1234.56";
    // The order flag and the indicator make no difference here, and a fourth valid byte leaves the
    // result at 1234.56.
    QTest::newRow("BCD ignores the order") << Bytes({0x02, 0x56, 0x34, 0x12, 0x99}) << 1 << 1 << false << 0 << 4 << 2
                                           << false << "1234.56";
    // Indicator 1 drops the minus sign; indicator 2 keeps it in the next row.
    QTest::newRow("minus dropped by 1") << QByteArray("\x02-12.5") << 1 << 0 << true << 0 << 5 << 3 << true
                                        << "12.500";
    QTest::newRow("minus kept by 2") << QByteArray("\x02-12.5") << 1 << 0 << true << 0 << 5 << 3 << false << "-12.500";
    // Bytes with no digit decode to zero at the given decimals.
    QTest::newRow("no number") << QByteArray("\x02kg?!ab") << 1 << 0 << true << 0 << 7 << 3 << true << "0.000";
    QTest::newRow("no number with a point") << QByteArray("\x02kg.!ab") << 1 << 0 << true << 0 << 7 << 3 << false
                                            << "0.000";
    // Two skipped bytes pass over "xx"; the five valid bytes " 12.5" at one decimal give 12.5.
    QTest::newRow("skipped bytes") << QByteArray("\x02xx 12.5") << 1 << 0 << true << 2 << 5 << 1 << true << "12.5";
    // A store format other than 0 or 1 gives zero at the given decimals.
    QTest::newRow("other store format") << QByteArray("\x02" "12") << 1 << 2 << true << 0 << 2 << 2 << true << "0.00";
    // Marker at 2993 and seven valid bytes end exactly on byte 3000, so it decodes.
    QTest::newRow("ends on the last byte") << QByteArray("\x02" "1234567") << 2993 << 0 << true << 0 << 7 << 3 << true
                                           << "1234.567";
    // Marker at 2994 would need bytes up to 3001, past the buffer, so nothing is returned.
    QTest::newRow("beyond 3000 bytes") << QByteArray("\x02" "123456") << 2994 << 0 << true << 0 << 7 << 3 << true
                                       << "-";
    // A value beyond the float's range is shown as 0, here with no decimals.
    QTest::newRow("too large for the float") << QByteArray("\x02" "9E99") << 1 << 0 << true << 0 << 4 << 0 << true
                                             << "0";
  }
  void decoding() {
    QFETCH(QByteArray, frame);
    QFETCH(int, pos);
    QFETCH(int, format);
    QFETCH(bool, forward);
    QFETCH(int, space);
    QFETCH(int, valid);
    QFETCH(int, decimals);
    QFETCH(bool, indicator1);
    QFETCH(QString, shown);
    // Only the fields the decoder reads are set; the marker is always 2 here.
    TPortBlock block;
    block.StartTag = 2;
    block.StoreFormat = quint8(format);
    block.Serial = forward;
    block.SpaceNumber = quint8(space);
    block.ValidNumber = quint8(valid);
    const std::vector<unsigned char> buffer = BufferWith(frame, pos);
    // The buffer is passed with the same 1-based position it was built with.
    const std::optional<QString> got = DecodeWeight(buffer.data(), pos, block, decimals, indicator1);
    // An empty optional is shown as "-" so it can be compared with the table.
    QCOMPARE(got.value_or(QStringLiteral("-")), shown);
  }

  // The receive boxes' lines: hexadecimal seven bytes a line, text 129 bytes a line with
  // NUL bytes invisible, and the clearing beyond 100 lines.
  void boxLines() {
    QByteArray block(30, 0);
    // Bytes 1 to 30, so each hex pair shows its position.
    for (int i = 0; i < 30; ++i) block[i] = char(i + 1);
    const QStringList hex = HexLines(reinterpret_cast<const unsigned char*>(block.constData()), 30);
    // Thirty bytes give four lines of seven; bytes 29 and 30 appear in no line.
    QCOMPARE(hex.size(), 4);
    QCOMPARE(hex[0], QStringLiteral(" 01 02 03 04 05 06 07"));
    QCOMPARE(hex[3], QStringLiteral(" 16 17 18 19 1A 1B 1C"));
    // Eleven bytes give one full line and a line for the four bytes left.
    QCOMPARE(HexLines(reinterpret_cast<const unsigned char*>(block.constData()), 11).size(), 2);  // rest of 12 chars

    QByteArray text(300, 'A');
    // A NUL byte is dropped from the text, so the first line of 129 bytes shows 128 characters.
    text[1] = '\0';
    text[150] = char(0xE9);
    const QStringList lines = TextLines(reinterpret_cast<const unsigned char*>(text.constData()), 300);
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0], QString(128, 'A'));
    QCOMPARE(lines[1].size(), 129);
    // Each byte becomes one character of the same code, so byte 150 sits at index 150 - 129 = 21
    // of the second line.
    QCOMPARE(lines[1].at(150 - 129), QChar(0xE9));
    // The last line holds what remains: 300 - 2 × 129 = 42 bytes.
    QCOMPARE(lines[2], QString(42, 'A'));
    // A buffer of only NUL bytes yields no lines at all.
    QCOMPARE(TextLines(reinterpret_cast<const unsigned char*>(QByteArray(3000, 0).constData()), 3000), QStringList());

    bool cleared = false;
    // At 100 lines the box is cleared and only the last new line remains.
    QStringList box = AddBoxLines(QStringList(100, "old"), {"a", "b"}, &cleared);
    QVERIFY(cleared);
    QCOMPARE(box, (QStringList{"b"}));
    // At 99 lines nothing is cleared, so the box grows to 101, past 100.
    box = AddBoxLines(QStringList(99, "old"), {"a", "b"}, &cleared);
    QVERIFY(!cleared);
    QCOMPARE(box.size(), 101);
  }

  // ---------------------------------------------------------------- views

  void indicator1Views() {
    PseudoTerminal pty;
    NewForm();
    OpenOn(1, pty);
    // On failure the recorded box texts are printed.
    QVERIFY2(form->Comm1->IsOpen(), qPrintable(fx.Boxes().Texts().join('|')));
    QVERIFY(pty.Write(QByteArray("\x02 12.500")));
    // The frame travels through the pseudo-terminal, so the decode is awaited, not assumed.
    QTRY_COMPARE_WITH_TIMEOUT(ui()->Edit14->text(), QStringLiteral("12.500"), kWaitMs);
    // Bytes 1 to 28 of the buffer, seven a line.
    QCOMPARE(Lines(ui()->IncomingRichEdit).size(), 4);
    QCOMPARE(Lines(ui()->IncomingRichEdit).first(), QStringLiteral(" 02 20 31 32 2E 35 30"));

    // A 30-byte block; the marker at byte 10 is not looked for.
    QByteArray block(30, 'x');
    // Byte 10 of the block, index 9, starts the frame.
    block.replace(9, 8, "\x02 99.125");
    // Called directly, without the port, to feed an exact block.
    form->Comm1ReceiveData(block);
    // Four more lines are appended, making eight.
    QCOMPARE(Lines(ui()->IncomingRichEdit).size(), 8);
    // The sixth line holds block bytes 8 to 14, so the marker at byte 10 is its third byte.
    QCOMPARE(Lines(ui()->IncomingRichEdit).at(5), QStringLiteral(" 78 78 02 20 39 39 2E"));
    // No decode happens, so the earlier weight stays.
    QCOMPARE(ui()->Edit14->text(), QStringLiteral("12.500"));

    // As text: the whole buffer, one character per byte; nothing decoded.
    ui()->RadioButton1->setChecked(true);
    ui()->IncomingRichEdit->clear();
    // The short frame overwrites only the start of the buffer.
    form->Comm1ReceiveData(QByteArray("\x02 45.000"));
    QCOMPARE(Lines(ui()->IncomingRichEdit).size(), 1);
    // The buffer keeps the earlier block's bytes after the new frame: byte 9 is still 'x', then
    // the old frame follows.
    QVERIFY(Lines(ui()->IncomingRichEdit)[0].startsWith(QStringLiteral("\x02 45.000x\x02 99.125xx")));
    // In the text view nothing is decoded.
    QCOMPARE(ui()->Edit14->text(), QStringLiteral("12.500"));
  }

  // Indicator 2 builds a frame from 18 bytes of three blocks each; a short block keeps the
  // old bytes of its slice; showing the form again starts a new frame.
  void indicator2Frames() {
    NewForm();
    // The first block, 8 frame bytes and 10 padding bytes, is 18 bytes.
    form->Comm2ReceiveData(QByteArray("\x02 -12.50") + QByteArray(10, 'z'));
    form->Comm2ReceiveData(QByteArray(18, 'y'));
    // Two blocks do not finish a frame, so the box stays empty.
    QCOMPARE(ui()->Edit13->text(), QStringLiteral("0.00"));
    QVERIFY(ui()->RichEdit2->toPlainText().isEmpty());
    // The third block finishes the frame; indicator 2 keeps the minus sign, and three decimals
    // turn -12.50 into -12.500.
    form->Comm2ReceiveData(QByteArray("xxx12345678901234567"));
    QCOMPARE(ui()->Edit13->text(), QStringLiteral("-12.500"));
    // 3000 bytes: 428 lines of seven bytes and a rest of four, cleared every 100 lines.
    QCOMPARE(Lines(ui()->RichEdit2).size(), 429 - 4 * 101);
    QCOMPARE(Lines(ui()->RichEdit2).last(), QStringLiteral(" 00 00 00 00"));

    // The next frame: its first block is short, so the slice keeps the chunk buffer's digits.
    form->Comm2ReceiveData(QByteArray("\x02 4"));
    form->Comm2ReceiveData(QByteArray(18, 'y'));
    form->Comm2ReceiveData(QByteArray(18, 'y'));
    QCOMPARE(ui()->Edit13->text(), QStringLiteral("412.345"));

    // Only the first block of a frame arrives before the form is hidden.
    form->Comm2ReceiveData(QByteArray("\x02 0003.5") + QByteArray(10, 'z'));
    form->hide();
    form->show();
    // Showing the form again resets the block counter, so the next block starts a new frame.
    QCOMPARE(form->ChunkCounter2, 0);
    form->Comm2ReceiveData(QByteArray("\x02 0008.5") + QByteArray(10, 'z'));
    form->Comm2ReceiveData(QByteArray(18, 'y'));
    form->Comm2ReceiveData(QByteArray(18, 'y'));
    // The value comes from the new frame alone: 8.500, not 3.5.
    QCOMPARE(ui()->Edit13->text(), QStringLiteral("8.500"));
  }

  // ---------------------------------------------------------------- detection

  void detectionSteps_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<QStringList>("edits");  // Edit10, Edit11, Edit12 afterwards
    QTest::addColumn<int>("step");
    // The edits as the configuration sets them: marker 2, none skipped, 7 valid.
    const QStringList untouched{"2", "0", "7"};
    // Marker 2, one skipped byte and six valid bytes that hold the typed weight.
    QTest::newRow("the find") << "12.5" << Bytes({0x02, 0x20, 0x30, 0x30, 0x31, 0x32, 0x2E, 0x35})
                              << QStringList{"2", "1", "6"} << 0;
    // The second 02h is taken as the marker and the 0Dh after it is skipped, which gives the same
    // 2, 1, 6.
    QTest::newRow("a repeated byte is no marker") << "12.5" << QByteArray("\x02\x02\x0d" "0012.5")
                                                  << QStringList{"2", "1", "6"} << 0;
    // The marker taken is the second 0Dh, the last of its repeats; the two bytes after it are
    // skipped, giving 13, 2, 6.
    QTest::newRow("marker is the last of a run") << "12.5" << QByteArray("\x0d\x0a\x0d\x0a\x02" "0012.5")
                                                 << QStringList{"13", "2", "6"} << 0;
    // The weight comes before any marker, so the edits stay and detection stops at step 0.
    QTest::newRow("weight first") << "12.5" << QByteArray("0012.5\x03") << untouched << 0;
    // The sign is the one skipped byte, and seven valid bytes hold "123.456".
    QTest::newRow("seven characters") << "123.456" << QByteArray("\x02+123.456\x03") << QStringList{"2", "1", "7"}
                                      << 0;
    // 12.4 does not match the typed 12.5, so detection moves to step 1, the next rate.
    QTest::newRow("not found: next rate") << "12.5" << QByteArray("\x02 0012.4") << untouched << 1;
  }
  void detectionSteps() {
    QFETCH(QString, typed);
    QFETCH(QByteArray, block);
    QFETCH(QStringList, edits);
    QFETCH(int, step);
    PseudoTerminal pty;
    NewForm();
    ui()->cbPort1->setCurrentText(pty.SlavePath());
    ui()->Edit20->setText(typed);
    // BitBtn9 starts detection on Comm7 using tab 1's port.
    ui()->BitBtn9->click();
    QVERIFY2(form->Comm7->IsOpen(), qPrintable(fx.Boxes().Texts().join('|')));
    // Detection begins at 1200.
    QCOMPARE(form->Comm7->BaudRate, 1200);
    // The test clock's total pause before the block, to measure what the step adds.
    const qint64 paused = TestClock::PausedMs();
    form->Comm7ReceiveData(block);
    Settle();
    QCOMPARE(QStringList({ui()->Edit10->text(), ui()->Edit11->text(), ui()->Edit12->text()}), edits);
    QCOMPARE(form->DetectStep, step);
    // Tab 1's rate shows the rate that matched, or the next one to try.
    QCOMPARE(ui()->cbBaud1->currentText(), step ? QStringLiteral("19200") : QStringLiteral("1200"));
    // The port stays open only while detection goes on to another rate.
    QCOMPARE(form->Comm7->IsOpen(), step > 0);
    const bool filledIn = edits != QStringList({"2", "0", "7"});
    // A step that fills the edits pauses 120 ms; the others pause 20.
    QCOMPARE(TestClock::PausedMs() - paused, qint64(filledIn ? 120 : 20));
    // The box got the growing text from the 11th byte on.
    QCOMPARE(Lines(ui()->IncomingRichEdit).size(), 20);
    QVERIFY(fx.Boxes().Records().isEmpty());
  }

  void detectionRefusesAWeight_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    // Zero, blank and negative weights all give the same message.
    QTest::newRow("zero") << "0" << "请先录入议表的重量,不能为0";
    QTest::newRow("empty") << "  " << "请先录入议表的重量,不能为0";
    QTest::newRow("negative") << "-3" << "请先录入议表的重量,不能为0";
    // Text that does not convert gives the conversion error quoting it.
    QTest::newRow("not a number") << "12kg" << "'12kg' is not a valid floating point value";
  }
  void detectionRefusesAWeight() {
    QFETCH(QString, typed);
    QFETCH(QString, message);
    NewForm();
    ui()->Edit20->setText(typed);
    ui()->BitBtn9->click();
    QCOMPARE(fx.Boxes().Texts(), QStringList{message});
    // A refused weight opens no detection port.
    QVERIFY(!form->Comm7->IsOpen());
  }

  // Rates in the list's order, one block each, through the port the detection reopens; the
  // indicator answers at 4800.
  void detectionThroughPort() {
    PseudoTerminal pty;
    NewForm();
    ui()->cbPort1->setCurrentText(pty.SlavePath());
    ui()->Edit20->setText("12.5");
    ui()->BitBtn9->click();
    QList<int> tried;
    // Five rounds, one rate each, matching the five rates expected below.
    for (int round = 0; round < 5; ++round) {
      QTRY_VERIFY_WITH_TIMEOUT(form->Comm7->IsOpen(), kWaitMs);
      tried << form->Comm7->BaudRate;
      // Only at 4800 does the block hold the typed weight; every other rate gets bytes with no
      // match.
      QVERIFY(pty.Write(form->Comm7->BaudRate == 4800 ? Bytes({0x02, 0x20, 0x30, 0x30, 0x31, 0x32, 0x2E, 0x35})
                                                      : QByteArray("\xff\xfe\x80garbage")));
      // A round ends when the port closes or reopens at another rate.
      QTRY_VERIFY_WITH_TIMEOUT(!form->Comm7->IsOpen() || form->Comm7->BaudRate != tried.last(), kWaitMs);
    }
    QCOMPARE(tried, (QList<int>{1200, 19200, 2400, 38400, 4800}));
    // The port closes on the block at once; the fields are filled after the step's pause.
    QTRY_COMPARE_WITH_TIMEOUT(QStringList({ui()->Edit10->text(), ui()->Edit11->text(), ui()->Edit12->text()}),
                              QStringList({"2", "1", "6"}), kWaitMs);
    // The matched rate is copied into tab 1's rate combo.
    QCOMPARE(ui()->cbBaud1->currentText(), QStringLiteral("4800"));
    // The in-memory block takes the rate with none, 8 and 1.
    QCOMPARE(PortSettings.Block(1).Protocl, QStringLiteral("4800,None,8,1"));
    // After the match nothing stays open.
    QVERIFY(!form->Comm7->IsOpen());
    QVERIFY(fx.Boxes().Records().isEmpty());
  }

  // ---------------------------------------------------------------- cards

  void cards() {
    NewForm();
    const QByteArray block("\x02" "12345678\x03");
    // ValidNumber3=9 counts the marker, so nine bytes from the marker give the eight characters
    // 12345678.
    form->Comm3ReceiveData(block);
    // Ten bytes after the marker still give only eight characters.
    form->Comm3ReceiveData("\x02" "ABCDEFGHIJ");
    QCOMPARE(ui()->lstdevno->count(), 2);
    // Newest card first.
    QCOMPARE(ui()->lstdevno->item(0)->text(), QStringLiteral("ABCDEFGH"));
    QCOMPARE(ui()->lstdevno->item(1)->text(), QStringLiteral("12345678"));

    // With a read count of 51 the same block adds no card.
    PortSettings.Block(3).ReceiveNumber = 51;
    form->Comm3ReceiveData(block);
    QCOMPARE(ui()->lstdevno->count(), 2);

    // One valid byte is the marker alone, so reader 2 lists an empty number.
    PortSettings.Block(4).ValidNumber = 1;
    form->Comm4ReceiveData(block);
    QCOMPARE(ui()->lstdevno2->count(), 1);
    QCOMPARE(ui()->lstdevno2->item(0)->text(), QString());
  }

  // Registration on the database: a duplicate once, an existing number not again, refused
  // numbers and a failing insert counted and logged while the others are registered.
  void registration() {
    NewForm();
    fx.Exec("insert into dict_jhgl(kh, ch) values('C002', 'A1')");
    // A trigger that refuses BAD9 on insert, written for either database the fixture uses.
    if (TestFixture::IsPostgres()) {
      fx.Exec("create function refuse_bad() returns trigger as $$ begin if new.kh = 'BAD9' then "
              "raise exception 'refused'; end if; return new; end $$ language plpgsql");
      fx.Exec("create trigger refuse_bad before insert on dict_jhgl for each row execute function refuse_bad()");
    } else {
      fx.Exec("create trigger refuse_bad before insert on dict_jhgl when new.kh = 'BAD9' "
              "begin select raise(abort, 'refused'); end");
    }
    // Newest first: the list reads C003, BAD9, O'N1, C002, C001, " C001 " (trimmed, present).
    for (const char* n : {" C001 ", "C001", "C002", "O'N1", "BAD9", "C003"})
      form->Comm3ReceiveData(QByteArray("\x02") + n);
    // BitBtn4 registers the numbers in reader 1's list.
    ui()->BitBtn4->click();
    // Two numbers fail, O'N1 and BAD9, so one warning carries the count 2.
    QCOMPARE(fx.Boxes().Texts(), QStringList{Tcomsetupfrm::NotRegisteredText(2)});
    QCOMPARE(fx.Boxes().Records().at(0).icon, MsgIcon::Warning);
    QCOMPARE(fx.Boxes().Records().at(0).caption, QStringLiteral("提示"));
    // C001, listed twice and once with spaces, is inserted once.
    QCOMPARE(fx.Scalar("select count(*) from dict_jhgl where kh='C001'"), QStringLiteral("1"));
    QCOMPARE(fx.Scalar("select count(*) from dict_jhgl where kh='C002'"), QStringLiteral("1"));
    QCOMPARE(fx.Scalar("select count(*) from dict_jhgl where kh='C003'"), QStringLiteral("1"));
    // C001 and C003 are added to the existing C002; nothing else.
    QCOMPARE(fx.Scalar("select count(*) from dict_jhgl"), QStringLiteral("3"));
    const QString log = ErrorLog();
    // O'N1 appears in the log as its bytes in hexadecimal.
    QVERIFY2(log.contains("4F 27 4E 31"), qPrintable(log));
    QVERIFY2(log.contains("BAD9"), qPrintable(log));
    // Registering leaves the list as it was.
    QCOMPARE(ui()->lstdevno->count(), 6);

    // All present now, and an empty list: success.
    fx.Boxes().Reset();
    // Removing index 2 first leaves C003 and BAD9 at index 0 in turn.
    delete ui()->lstdevno->takeItem(2);  // O'N1
    delete ui()->lstdevno->takeItem(0);  // C003
    delete ui()->lstdevno->takeItem(0);  // BAD9
    // Every number left already exists, which still counts as success.
    ui()->BitBtn4->click();
    // BitBtn5 registers reader 2's list, which is empty, and this also succeeds.
    ui()->BitBtn5->click();
    QCOMPARE(fx.Boxes().Texts(), QStringList(2, Tcomsetupfrm::RegisteredText()));
    // The success box carries no icon.
    QCOMPARE(fx.Boxes().Records().at(1).icon, MsgIcon::None);
    // Nothing new is inserted.
    QCOMPARE(fx.Scalar("select count(*) from dict_jhgl"), QStringLiteral("3"));
  }

  // ---------------------------------------------------------------- boxes

  void boxCommands_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QByteArray>("bytes");
    // Each entry text maps to the bytes sent on port 5.
    QTest::newRow("barrier 1 up") << "I#l拦道器开" << QByteArray("TQ");
    QTest::newRow("barrier 1 down") << "I#l拦道器关" << QByteArray("RS");
    QTest::newRow("light 1 red") << "1#红灯亮" << QByteArray("\x11");
    QTest::newRow("light 1 green") << "1#绿灯亮" << QByteArray("1");
    QTest::newRow("barrier 2 up") << "2#l拦道器开" << QByteArray("da");
    QTest::newRow("barrier 2 down") << "2#l拦道器关" << QByteArray("bc");
    QTest::newRow("light 2 red") << "2#红灯亮" << QByteArray("\x12");
    QTest::newRow("light 2 green") << "2#绿灯亮" << QByteArray("2");
    QTest::newRow("infrared") << "回送红外信号" << QByteArray("s");
    // An empty entry sends nothing.
    QTest::newRow("empty") << "" << QByteArray();
    // With the digit 1 instead of the letter, the text is not recognised and nothing is sent.
    QTest::newRow("other text") << "I#1拦道器开" << QByteArray();
  }
  void boxCommands() {
    QFETCH(QString, entry);
    QFETCH(QByteArray, bytes);
    NewForm();
    // The first entry is selected when the form opens.
    QCOMPARE(ui()->cmb_zl->currentText(), QStringLiteral("I#l拦道器开"));
    // Two-byte commands carry a 2000 ms pause; the others none.
    const qint64 longPause = bytes.size() == 2 ? 2000 : 0;
    ui()->cmb_zl->setCurrentText(entry);

    // Closed port: nothing sent, no 20 ms, the long pause stays.
    qint64 paused = TestClock::PausedMs();
    // With the port closed, only the long pause is taken.
    ui()->bt_lg->click();
    Settle();
    QCOMPARE(TestClock::PausedMs() - paused, longPause);

    PseudoTerminal pty;
    OpenOn(5, pty);
    QVERIFY(form->Comm5->IsOpen());
    paused = TestClock::PausedMs();
    ui()->bt_lg->click();
    Settle();
    // Each byte sent adds 20 ms to the long pause.
    QCOMPARE(TestClock::PausedMs() - paused, longPause + 20 * bytes.size());
    // The read waits up to 2000 ms for expected bytes and 50 ms where none are expected.
    QCOMPARE(pty.Read(int(bytes.size()), bytes.isEmpty() ? 50 : 2000), bytes);
    // bt_lg2 sends nothing on this port.
    ui()->bt_lg2->click();
    QCOMPARE(pty.Read(1, 50), QByteArray());
  }

  void boxReplies() {
    PseudoTerminal p5, p6;
    NewForm();
    OpenOn(5, p5);
    OpenOn(6, p6);
    // The reply arrives through the pseudo-terminal, so the line is awaited.
    QVERIFY(p5.Write("\x53"));
    QTRY_COMPARE_WITH_TIMEOUT(Lines(ui()->R5ichEdit41), QStringList{"回送红外信号 无效！"}, kWaitMs);
    // Blocks fed directly add their lines at once.
    form->Comm5ReceiveData("0");
    // A block of 113 bytes still adds a single line.
    form->Comm5ReceiveData(QByteArray(112, '0') + "U");
    QCOMPARE(Lines(ui()->R5ichEdit41),
             (QStringList{"回送红外信号 无效！", "回送红外信号 有效！", "回送红外信号 有效！"}));

    QVERIFY(p6.Write(Bytes({0x02, 0x33, 0x50, 0x03})));
    // Port 6 shows each block in hex and then its text line.
    QTRY_COMPARE_WITH_TIMEOUT(Lines(ui()->R6ichEdit41), (QStringList{" 02 33 50 03", "回送红外信号 有效！"}),
                              kWaitMs);
    ui()->R6ichEdit41->clear();
    // Only the first four bytes of the five-byte block are shown, and no text line follows.
    form->Comm6ReceiveData(Bytes({0x02, 0x41, 0x41, 0x03, 0x05}));
    // A three-byte block gives its hex and this text line.
    form->Comm6ReceiveData(Bytes({0x02, 0x00, 0x00}));
    // A two-byte block gives only its hex.
    form->Comm6ReceiveData(Bytes({0x02, 0x12}));
    QCOMPARE(Lines(ui()->R6ichEdit41),
             (QStringList{" 02 41 41 03", " 02 00 00", "查询确认信号 无！", " 02 12"}));
    // Each code is the two bytes after the marker, high byte first, paired with the text it must
    // produce.
    const struct {
      int code;
      const char* text;
    } table[] = {{0x3131, "I#l拦道器开 成功！"}, {0x3130, "I#l拦道器关 成功！"}, {0x3132, "1#红灯亮 成功！"},
                 {0x3133, "1#绿灯亮 成功！"},    {0x3231, "2#l拦道器开 成功！"}, {0x3230, "2#l拦道器关 成功！"},
                 {0x3232, "2#红灯亮 成功！"},    {0x3233, "2#绿灯亮 成功！"},    {0x334E, "摄像灯开 成功！"},
                 {0x334F, "摄像灯关 成功！"},    {0x1234, "通讯测试 成功！"},    {0x3344, "查询确认信号 有！"},
                 {0x3357, "回送红外信号 无效！"}, {0x3352, "重启板卡 成功！"}};
    // Each code is split into its high and low byte behind the marker.
    for (const auto& row : table)
      QCOMPARE(Box2ReplyText(Bytes({0x02, row.code >> 8, row.code & 0xFF})), QString::fromUtf8(row.text));
  }
};

// Creates the application the form and the pseudo-terminals need and runs every test slot.
QTEST_MAIN(TestCommsetup)
#include "tst_commsetup.moc"
