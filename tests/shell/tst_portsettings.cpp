// The port settings record and ConfigFile.ini: loading with defaults and the
// "please set" boxes, saving key by key, and the application title of the second
// data module.
#include <QFile>
#include <QGuiApplication>
#include <QtTest>

#include "app/StationFiles.h"
#include "platform/db/Quote.h"
#include "platform/ini/IniFile.h"
#include "platform/serial/Comm.h"
#include "platform/shell/ProgramDir.h"
#include "platform/shell/RegularFile.h"
#include "platform/text/Gbk.h"
#include "platform/ui/MessageBox.h"
#include "shell/dmpas.h"
#include "shell/mdPublic.h"
#include "tests/support/TestFixture.h"

namespace {

QString ConfigPath() { return ProgramPath(QStringLiteral("ConfigFile.ini")); }

// Returns the raw bytes, or an empty array when the file cannot be opened. Comparing bytes before
// and after an operation shows that the file itself was left untouched, which a comparison of
// parsed values would not show.
QByteArray ReadBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Messages named by kind and block: P port, C protocol (line settings), T read interval.
const QStringList kAllMessages = {"P1", "C1", "T1", "P2", "C2", "T2", "P3", "C3",
                                  "T3", "P4", "C4", "T4", "P5", "C5", "P6", "C6"};

// Keeps the order of kAllMessages and drops the names in shown. For example, {"P1", "C1"} leaves
// the 14 names from "T1" to "C6", which is the order the load is expected to raise its boxes.
QStringList AllMessagesExcept(const QStringList& shown) {
  QStringList out;
  for (const QString& m : kAllMessages)
    if (!shown.contains(m)) out << m;
  return out;
}

// Picks the text by the first letter alone: 'P' gives the port text, 'C' the protocol text, and
// any other letter the read-interval text. The block number is not in the text, so only the order
// of the list tells blocks apart.
QStringList MessageTexts(const QStringList& names) {
  QStringList out;
  for (const QString& n : names) {
    switch (n.at(0).toLatin1()) {
      case 'P':
        out << QStringLiteral("请设置端口名称!");
        break;
      case 'C':
        out << QStringLiteral("请设置通讯协议!");
        break;
      default:
        out << QStringLiteral("请设置读数时间间隔!");
        break;
    }
  }
  return out;
}

// Every value the file can hold, as "name=value" ("2.StartTag=27"), in one list.
QStringList Dump() {
  QStringList out;
  // PortSettings is the program-wide record that LoadPortSettings fills and SavePortSettings
  // reads.
  const TjlNodeStruct& s = PortSettings;
  out << "gybbh1=" + s.gybbh1 << "gybbh2=" + s.gybbh2 << "InTime1=" + s.Block(1).InTime
      << "OutTime1=" + s.Block(1).OutTime << "InTime2=" + s.Block(2).InTime
      << "OutTime2=" + s.Block(2).OutTime << "1.Decimal=" + QString::number(s.Block(1).Decimal);
  for (int n = 1; n <= 6; ++n) {
    const TPortBlock& b = s.Block(n);
    const QString p = QString::number(n) + QLatin1Char('.');
    out << p + "Port=" + b.Port << p + "Protocl=" + b.Protocl;
    // Blocks 5 and 6 carry only a port and a protocol, both here and in the file.
    if (n > 4) continue;
    out << p + "TimeOut=" + b.TimeOut << p + "ReadNum=" + QString::number(b.ReadNum)
        << p + "ReceiveNumber=" + QString::number(b.ReceiveNumber)
        << p + "StartTag=" + QString::number(b.StartTag)
        << p + "SpaceNumber=" + QString::number(b.SpaceNumber)
        << p + "ValidNumber=" + QString::number(b.ValidNumber)
        << p + "StoreFormat=" + QString::number(b.StoreFormat) << p + "Serial=" + QString::number(b.Serial);
  }
  return out;
}

// The values of a file without keys.
QStringList Defaults() {
  // "####" is the unset marker for port, protocol and time-out text. The '#### in the file asks
  // too' row shows that a loaded #### raises the same box as a missing key. The number fields fall
  // back to fixed values.
  QStringList out = {"gybbh1=",     "gybbh2=",      "InTime1=200", "OutTime1=200",
                     "InTime2=200", "OutTime2=200", "1.Decimal=3"};
  for (int n = 1; n <= 6; ++n) {
    const QString p = QString::number(n) + QLatin1Char('.');
    out << p + "Port=####" << p + "Protocl=####";
    if (n > 4) continue;
    out << p + "TimeOut=####" << p + "ReadNum=1" << p + "ReceiveNumber=8" << p + "StartTag=27"
        << p + "SpaceNumber=0" << p + "ValidNumber=7" << p + "StoreFormat=0" << p + "Serial=1";
  }
  return out;
}

// A file that sets every key, each to a value unlike its default.
struct Line {
  QString section, key, value;
};

// Block 1's keys have no suffix, and blocks 2 to 6 append their number ("Port", "Port2"). Each
// value depends on n, so a value landing in the wrong block shows up. For n=3: Port \\.\COM3,
// Protocl 3600,Odd,8,1, TimeOut 103, ReadNum 5, ReceiveNumber 13, StartTag 4, SpaceNumber 3,
// ValidNumber 8.
QList<Line> FullFile() {
  // The interval keys differ from the record's names: intime/outime are block 1's InTime/OutTime,
  // and intime2/outime2 are block 2's. All four are in DataFormat, while Decimal is the only key
  // in SysSet.
  QList<Line> lines = {{"SysSet", "Decimal", "2"},     {"SysPort", "gybbh1", "A1"},
                       {"SysPort", "gybbh2", "A2"},    {"DataFormat", "intime", "11"},
                       {"DataFormat", "outime", "12"}, {"DataFormat", "intime2", "13"},
                       {"DataFormat", "outime2", "14"}};
  for (int n = 1; n <= 6; ++n) {
    const QString sfx = n == 1 ? QString() : QString::number(n);
    lines << Line{"SysPort", "Port" + sfx, QStringLiteral("\\\\.\\COM%1").arg(n)}
          << Line{"SysPort", "Protocl" + sfx, QStringLiteral("%1,Odd,8,1").arg(1200 * n)};
    if (n > 4) continue;
    lines << Line{"SysPort", "TimeOut" + sfx, QString::number(100 + n)}
          << Line{"SysPort", "ReadNum" + sfx, QString::number(2 + n)}
          << Line{"DataFormat", "ReceiveNumber" + sfx, QString::number(10 + n)}
          << Line{"DataFormat", "StartTag" + sfx, QString::number(1 + n)}
          << Line{"DataFormat", "SpaceNumber" + sfx, QString::number(n)}
          << Line{"DataFormat", "ValidNumber" + sfx, QString::number(5 + n)}
          << Line{"DataFormat", "StoreFormat" + sfx, "1"} << Line{"DataFormat", "Serial" + sfx, "0"};
  }
  return lines;
}

// The full file with some keys replaced (a null value removes the key), as INI text.
QString FileText(const QList<Line>& changes = {}) {
  QList<Line> lines = FullFile();
  for (const Line& c : changes)
    for (Line& l : lines)
      if (l.section == c.section && l.key == c.key) l.value = c.value;
  QString text;
  // Each section header is written even when all of its keys were removed, always in the order
  // SysSet, SysPort, DataFormat.
  for (const char* section : {"SysSet", "SysPort", "DataFormat"}) {
    text += QStringLiteral("[%1]\n").arg(QLatin1String(section));
    for (const Line& l : lines)
      if (l.section == QLatin1String(section) && !l.value.isNull()) text += l.key + '=' + l.value + '\n';
    text += '\n';
  }
  return text;
}

// Expected values: the full file's, with some replaced.
QStringList FullValues(const QStringList& changes = {}) {
  QStringList out = {"gybbh1=A1",  "gybbh2=A2",   "InTime1=11", "OutTime1=12",
                     "InTime2=13", "OutTime2=14", "1.Decimal=2"};
  for (int n = 1; n <= 6; ++n) {
    const QString p = QString::number(n) + QLatin1Char('.');
    out << p + "Port=\\\\.\\COM" + QString::number(n)
        << p + "Protocl=" + QString::number(1200 * n) + ",Odd,8,1";
    if (n > 4) continue;
    out << p + "TimeOut=" + QString::number(100 + n) << p + "ReadNum=" + QString::number(2 + n)
        << p + "ReceiveNumber=" + QString::number(10 + n) << p + "StartTag=" + QString::number(1 + n)
        << p + "SpaceNumber=" + QString::number(n) << p + "ValidNumber=" + QString::number(5 + n)
        << p + "StoreFormat=1" << p + "Serial=0";
  }
  for (const QString& c : changes) {
    // Takes the text before the first '=' and adds the '=' back. "1.Port=" therefore cannot match
    // "1.Protocl=...", and "2.Serial=" cannot match "2.SpaceNumber=...".
    const QString name = c.section(QLatin1Char('='), 0, 0) + QLatin1Char('=');
    for (QString& v : out)
      if (v.startsWith(name)) v = c;
  }
  return out;
}

}  // namespace

class TstPortSettings : public QObject {
  Q_OBJECT

 private slots:
  // The port settings live in ConfigFile.ini alone.
  void initTestCase() {
    // Names to the fixture the slots that need no database. The slots that read InforCode or build
    // the data module are left off.
    fx.FunctionsWithoutDatabase({"load", "boxesAreCaptionedNotice", "saveAfterEmptyLoadAsksAgain",
                                 "saveWritesEveryKeyInOrder", "saveKeepsDecimalAndForeignKeys",
                                 "newStationFileAsksNothing"});
  }
  void init() {
    // PortSettings is global, so without this reset, values from the previous test would leak into
    // Dump and hide missing keys.
    if (!fx.Init()) return;
    PortSettings = TjlNodeStruct();
  }
  void cleanup() {
    // systemTitle and dataModuleLoadsBoth change the global title, so it is put back before the
    // next test.
    SetApplicationTitle(QStringLiteral("Morvane"));
    fx.Cleanup();
  }

  void load_data();
  void load();
  void boxesAreCaptionedNotice();
  void saveAfterEmptyLoadAsksAgain();
  void saveWritesEveryKeyInOrder();
  void saveKeepsDecimalAndForeignKeys();
  void unreadableFileIsReportedAndKept();
  void newStationFileAsksNothing();
  void systemTitle_data();
  void systemTitle();
  void dataModuleLoadsBoth();

 private:
  TestFixture fx;
};

void TstPortSettings::load_data() {
  // Row data: a null file writes nothing, while an empty but non-null one writes an empty
  // ConfigFile.ini. Both rows expect all 16 boxes and every default.
  QTest::addColumn<QString>("file");  // null: no file at all
  QTest::addColumn<QStringList>("messages");
  QTest::addColumn<QStringList>("values");

  QTest::newRow("no file") << QString() << kAllMessages << Defaults();
  QTest::newRow("empty file") << QString("") << kAllMessages << Defaults();

  // Only block 1's port and protocol are set, so only P1 and C1 are left out of the boxes.
  QStringList portOnly = Defaults();
  for (QString& v : portOnly) {
    if (v == "1.Port=####") v = "1.Port=\\\\.\\COM2";
    if (v == "1.Protocl=####") v = "1.Protocl=4800,Even,7,1";
  }
  QTest::newRow("only port and protocol") << QString("[SysPort]\nPort=\\\\.\\COM2\nProtocl=4800,Even,7,1\n")
                                          << AllMessagesExcept({"P1", "C1"}) << portOnly;

  QTest::newRow("every key") << FileText() << QStringList() << FullValues();
  // Only P5 is raised, which shows each block's keys are looked up on their own and a gap does not
  // stop the later blocks.
  QTest::newRow("Port5 missing, Port4 present")
      << FileText({{"SysPort", "Port5", QString()}}) << QStringList{"P5"} << FullValues({"5.Port=####"});
  QTest::newRow("read intervals of blocks 2 and 3 missing")
      << FileText({{"SysPort", "TimeOut2", QString()}, {"SysPort", "TimeOut3", QString()}})
      << QStringList{"T2", "T3"} << FullValues({"2.TimeOut=####", "3.TimeOut=####"});
  QTest::newRow("#### in the file asks too")
      << FileText({{"SysPort", "Protocl6", "####"}}) << QStringList{"C6"} << FullValues({"6.Protocl=####"});
  QTest::newRow("Serial 0 and 1") << FileText({{"DataFormat", "Serial2", "1"}}) << QStringList()
                                  << FullValues({"2.Serial=1"});
  // A Serial that is not a number loads as 1, the default, even though the full file's value is 0.
  QTest::newRow("Serial not a number")
      << FileText({{"DataFormat", "Serial", "abc"}}) << QStringList() << FullValues({"1.Serial=1"});
  QTest::newRow("hexadecimal StartTag")
      << FileText({{"DataFormat", "StartTag3", "0x02"}}) << QStringList() << FullValues({"3.StartTag=2"});
  // 258 keeps its low byte: 258 - 256 = 2.
  QTest::newRow("StartTag keeps the low byte")
      << FileText({{"DataFormat", "StartTag4", "258"}}) << QStringList() << FullValues({"4.StartTag=2"});
  // -1 keeps its low byte as an unsigned 8-bit value, which is 255.
  QTest::newRow("negative ReadNum keeps the low byte")
      << FileText({{"SysPort", "ReadNum", "-1"}}) << QStringList() << FullValues({"1.ReadNum=255"});
  QTest::newRow("ValidNumber not a number")
      << FileText({{"DataFormat", "ValidNumber", "x"}}) << QStringList() << FullValues({"1.ValidNumber=7"});
  // Without the SysSet key, Decimal falls back to 3.
  QTest::newRow("Decimal missing") << FileText({{"SysSet", "Decimal", QString()}}) << QStringList()
                                   << FullValues({"1.Decimal=3"});
  QTest::newRow("Chinese indicator numbers")
      << FileText({{"SysPort", "gybbh1", "一号秤"}, {"SysPort", "gybbh2", "东侧仪表"}}) << QStringList()
      << FullValues({"gybbh1=一号秤", "gybbh2=东侧仪表"});
}

void TstPortSettings::load() {
  QFETCH(QString, file);
  QFETCH(QStringList, messages);
  QFETCH(QStringList, values);
  // For a null row, no file is written, so the load goes through its missing-file path.
  if (!file.isNull()) WriteGbkFile(ConfigPath(), file);  // GBK, CR LF

  LoadPortSettings();

  QCOMPARE(fx.Boxes().Texts(), MessageTexts(messages));
  QCOMPARE(Dump(), values);
  // The file exists afterwards only if the row wrote it. Loading defaults does not create
  // ConfigFile.ini.
  QCOMPARE(QFile::exists(ConfigPath()), !file.isNull());  // loading never writes
}

void TstPortSettings::boxesAreCaptionedNotice() {
  // One missing key gives exactly one box. The checks cover that box's caption, its OK-only button
  // and that it has no icon.
  WriteGbkFile(ConfigPath(), FileText({{"SysPort", "Port", QString()}}));
  LoadPortSettings();
  QCOMPARE(fx.Boxes().Records().size(), 1);
  const MessageBoxRecord& r = fx.Boxes().Records().first();
  QCOMPARE(r.caption, QStringLiteral("提示"));
  QCOMPARE(r.buttons, MsgButtons::Ok);
  QCOMPARE(r.icon, MsgIcon::None);
}

// Loading with no file fills in the "####" markers, and saving writes them back. The next load
// must therefore ask for every value again rather than treat the markers as set.
void TstPortSettings::saveAfterEmptyLoadAsksAgain() {
  LoadPortSettings();
  QVERIFY(SavePortSettings());

  const IniFile ini(ConfigPath());
  for (int n = 1; n <= 6; ++n) {
    const QString sfx = n == 1 ? QString() : QString::number(n);
    QCOMPARE(ini.ReadString("SysPort", "Port" + sfx, "missing"), QStringLiteral("####"));
    QCOMPARE(ini.ReadString("SysPort", "Protocl" + sfx, "missing"), QStringLiteral("####"));
    // TimeOut is written only for blocks 1 to 4, so TimeOut5 and TimeOut6 return the "missing"
    // fallback.
    QCOMPARE(ini.ReadString("SysPort", "TimeOut" + sfx, "missing"),
             n <= 4 ? QStringLiteral("####") : QStringLiteral("missing"));
  }
  // Decimal is not saved, so a save that starts without a file creates no SysSet section.
  QVERIFY(!ini.SectionExists("SysSet"));
  QVERIFY(!ReadGbkFile(ConfigPath()).contains("Decimal"));

  // Both the box record and the global are cleared, so the second load's boxes and values come
  // only from the saved file.
  fx.Boxes().Reset();
  PortSettings = TjlNodeStruct();
  LoadPortSettings();
  QCOMPARE(fx.Boxes().Texts(), MessageTexts(kAllMessages));
  QCOMPARE(Dump(), Defaults());
}

void TstPortSettings::saveWritesEveryKeyInOrder() {
  // Values that differ from every default, a Chinese indicator number, Serial both ways.
  PortSettings.gybbh1 = QStringLiteral("1号秤（东）");
  PortSettings.gybbh2 = QStringLiteral("B2");
  PortSettings.Block(1).InTime = "21";
  PortSettings.Block(1).OutTime = "22";
  PortSettings.Block(2).InTime = "23";
  PortSettings.Block(2).OutTime = "24";
  for (int n = 1; n <= 6; ++n) {
    TPortBlock& b = PortSettings.Block(n);
    b.Port = QStringLiteral("\\\\.\\COM%1").arg(n + 6);
    b.Protocl = QStringLiteral("%1,Even,7,2").arg(2400 * n);
    if (n > 4) continue;
    b.TimeOut = QString::number(300 + n);
    b.ReadNum = quint8(20 + n);
    b.ReceiveNumber = quint8(30 + n);
    // 201 to 204 still fit in quint8, and unlike the default 27 they show that the full byte range
    // is written as decimal text.
    b.StartTag = quint8(200 + n);
    b.SpaceNumber = quint8(40 + n);
    b.ValidNumber = quint8(50 + n);
    // StoreFormat alternates 1, 0, 1, 0. Serial is false for odd blocks and true for even ones, so
    // both 0 and 1 are written.
    b.StoreFormat = quint8(n % 2);
    b.Serial = n % 2 == 0;
  }
  // Reloading a file without Decimal gives 3, so the snapshot only matches the reload if the
  // record holds 3 too.
  PortSettings.Block(1).Decimal = 3;  // the default, as Decimal is not saved
  const QStringList saved = Dump();
  QVERIFY(SavePortSettings());

  const IniFile ini(ConfigPath());
  // Only two sections are written, because SysSet holds nothing but the unsaved Decimal.
  QCOMPARE(ini.ReadSections(), (QStringList{"SysPort", "DataFormat"}));
  // Expected key order: for each of blocks 1 to 4, SysPort gets Port, Protocl, TimeOut and
  // ReadNum, and DataFormat gets its six keys. intime/outime follow block 1's keys and
  // intime2/outime2 follow block 2's. Port5, Protocl5, Port6 and Protocl6 close SysPort.
  QStringList sysPort = {"gybbh1", "gybbh2"};
  QStringList dataFormat;
  for (int n = 1; n <= 4; ++n) {
    const QString sfx = n == 1 ? QString() : QString::number(n);
    sysPort << "Port" + sfx << "Protocl" + sfx << "TimeOut" + sfx << "ReadNum" + sfx;
    dataFormat << "ReceiveNumber" + sfx << "StartTag" + sfx << "SpaceNumber" + sfx << "ValidNumber" + sfx
               << "StoreFormat" + sfx << "Serial" + sfx;
    if (n == 1)
      dataFormat << "intime"
                 << "outime";
    if (n == 2)
      dataFormat << "intime2"
                 << "outime2";
  }
  sysPort << "Port5"
          << "Protocl5"
          << "Port6"
          << "Protocl6";
  QCOMPARE(ini.ReadSection("SysPort"), sysPort);
  QCOMPARE(ini.ReadSection("DataFormat"), dataFormat);

  // Numbers as decimal text, Serial as 1 / 0, Chinese as GBK bytes.
  QCOMPARE(ini.ReadString("DataFormat", "StartTag", ""), QStringLiteral("201"));
  QCOMPARE(ini.ReadString("DataFormat", "Serial", ""), QStringLiteral("0"));
  QCOMPARE(ini.ReadString("DataFormat", "Serial2", ""), QStringLiteral("1"));
  // Checks the raw bytes, so both the GBK encoding of the Chinese text and the CR LF line end are
  // fixed.
  QVERIFY(ReadBytes(ConfigPath()).contains(ToGbk(QStringLiteral("gybbh1=1号秤（东）\r\n"))));

  PortSettings = TjlNodeStruct();
  // Clears the record and the other shell globals, so every value after the reload can only have
  // come from the file.
  mdPublic::ResetGlobals();
  LoadPortSettings();
  QCOMPARE(fx.Boxes().Texts(), QStringList());
  QCOMPARE(Dump(), saved);
}

// A ConfigFile.ini that exists but cannot be read: the load says so once (its ports are
// unknown, not unset) and a save never replaces the file.
void TstPortSettings::unreadableFileIsReportedAndKept() {
  // The ports are set to plain names here, so a load that wrongly succeeded would raise no port
  // box either.
  WriteGbkFile(ConfigPath(), FileText({{"SysPort", "Port", "COM1"}, {"SysPort", "Port2", "COM2"}}));
  const QByteArray before = ReadBytes(ConfigPath());
  // Stands for a file without read permission or a process out of file handles, also as root.
  SetFileReadFault([](const QString& path, QString* error) {
    *error = QStringLiteral("Too many open files");
    // The hook fires only for ConfigFile.ini, so the load can still write ErrorLog.txt and the
    // test can read it back.
    return path == ConfigPath();
  });
  LoadPortSettings();
  // There is exactly one warning box naming the file, with no "please set" boxes, because an
  // unread file leaves the ports unknown rather than unset.
  QCOMPARE(fx.Boxes().Records().size(), 1);
  QVERIFY(fx.Boxes().Texts().first().contains(ConfigPath()));
  QCOMPARE(fx.Boxes().Records().first().icon, MsgIcon::Warning);
  QVERIFY(ReadGbkFile(ProgramPath("ErrorLog.txt")).contains(ConfigPath()));

  QString error;
  // The save must fail and name the file. Replacing it would drop the settings that could not be
  // read.
  QVERIFY(!SavePortSettings(&error));
  QVERIFY(error.contains(ConfigPath()));
  // Removes the hook, so the byte comparison and later file reads behave normally.
  SetFileReadFault(nullptr);
  QCOMPARE(ReadBytes(ConfigPath()), before);
}

// Decimal is read from SysSet but never written. Keys, comments and sections the settings do not
// know must survive a save.
void TstPortSettings::saveKeepsDecimalAndForeignKeys() {
  WriteGbkFile(ConfigPath(),
               QStringLiteral("; station ports\n[SysSet]\nDecimal=2\nOther=x\n\n[SysPort]\nPort=COM1\n"
                              "Extra=甲\n"));
  LoadPortSettings();
  QCOMPARE(PortSettings.Block(1).Decimal, quint8(2));
  // Changing Decimal in memory to 5 must not reach the file, which still holds 2 after the save.
  PortSettings.Block(1).Decimal = 5;
  QVERIFY(SavePortSettings());

  const IniFile ini(ConfigPath());
  QCOMPARE(ini.ReadString("SysSet", "Decimal", ""), QStringLiteral("2"));
  QCOMPARE(ini.ReadString("SysSet", "Other", ""), QStringLiteral("x"));
  QCOMPARE(ini.ReadString("SysPort", "Extra", ""), QStringLiteral("甲"));
  QCOMPARE(ini.ReadString("SysPort", "Port", ""), QStringLiteral("COM1"));
  // The leading comment line and the order of the original lines are kept, rewritten with CR LF
  // line ends.
  QVERIFY(ReadGbkFile(ConfigPath()).startsWith("; station ports\r\n[SysSet]\r\nDecimal=2\r\n"));
}

// The file morvane-initdb --config-file (and make run) writes for a new station: every port
// and protocol set, so the start-up asks nothing; a second run leaves the site's file alone.
void TstPortSettings::newStationFileAsksNothing() {
  QString error;
  // The error text becomes the failure message if the file cannot be created.
  QVERIFY2(CreateDefaultConfigFile(ConfigPath(), &error), qPrintable(error));
  LoadPortSettings();
  QCOMPARE(fx.Boxes().Texts(), QStringList());

  // The expected values are the defaults with the created file's values applied. gybbh1 and gybbh2
  // get their own digit, because v.at(5) of "gybbh1=" is '1'. "3.Port=####" becomes
  // "3.Port=\\.\COM3", where v.left(2) is "3." and v.at(0) is '3'. The entries for InTime, OutTime
  // and the other number fields stay unchanged.
  QStringList expected = Defaults();
  for (QString& v : expected) {
    const QString block = v.left(2);
    if (v.startsWith("gybbh")) v += v.at(5);  // gybbh1=1, gybbh2=2
    else if (v == "1.Decimal=3") v = "1.Decimal=2";
    else if (v.endsWith("Port=####")) v = block + "Port=\\\\.\\COM" + v.at(0);
    else if (v.endsWith("Protocl=####")) v = block + "Protocl=9600,None,8,1";
    else if (v.endsWith("TimeOut=####")) v = block + "TimeOut=100";
    else if (v.endsWith("ReadNum=1")) v = block + "ReadNum=10";
  }
  QCOMPARE(Dump(), expected);
  // The Windows-style name \\.\COM1 resolves to the first serial device node.
  QCOMPARE(SerialDevicePath(PortSettings.Block(1).Port), QStringLiteral("/dev/ttyS0"));

  WriteGbkFile(ConfigPath(), QStringLiteral("[SysPort]\nPort=/dev/ttyUSB0\n"));
  const QByteArray site = ReadBytes(ConfigPath());
  // A second create must refuse an existing file, name it in the error and leave its bytes as they
  // were.
  QVERIFY(!CreateDefaultConfigFile(ConfigPath(), &error));
  QVERIFY(error.contains(ConfigPath()));
  QCOMPARE(ReadBytes(ConfigPath()), site);
}

void TstPortSettings::systemTitle_data() {
  // Every row has setup SQL. The expected title is either the text of InforCode row 0302 or the
  // fallback name when the row is missing or the table is gone, followed in each case by the same
  // spaced date suffix.
  QTest::addColumn<QString>("setup");  // SQL run before; empty: none
  QTest::addColumn<QString>("title");
  QTest::newRow("row 0302") << "update InforCode set Infor=" + QuotedStr("鹏程物流有限公司") +
                                   " where Code='0302'"
                            << QStringLiteral("鹏程物流有限公司      2026-12-13");
  QTest::newRow("no row 0302") << QStringLiteral("delete from InforCode where Code='0302'")
                               << QStringLiteral("Morvane      2026-12-13");
  QTest::newRow("read fails") << QStringLiteral("drop table InforCode")
                              << QStringLiteral("Morvane      2026-12-13");
}

void TstPortSettings::systemTitle() {
  QFETCH(QString, setup);
  QFETCH(QString, title);
  fx.Exec(setup);
  // A "stale" title proves that the load set the title in every case, including the fallback rows.
  SetApplicationTitle(QStringLiteral("stale"));

  LoadSystemSettings();

  QCOMPARE(ApplicationTitle(), title);
  // Qt's display name stays unset (it follows the application name), so the platform
  // appends nothing to the window titles.
  QCOMPARE(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
  // A missing row or dropped table falls back quietly, with no box.
  QCOMPARE(fx.Boxes().Records().size(), 0);
}

void TstPortSettings::dataModuleLoadsBoth() {
  WriteGbkFile(ConfigPath(), QStringLiteral("[SysPort]\nPort=\\\\.\\COM2\nProtocl=4800,Even,7,1\n"));
  fx.Exec("update InforCode set Infor=" + QuotedStr("某公司") + " where Code='0302'");
  SetApplicationTitle(QStringLiteral("stale"));

  // Building the data module runs both loads, the port settings from the file and the title from
  // the database.
  TdmFrm module;

  QCOMPARE(PortSettings.Block(1).Port, QStringLiteral("\\\\.\\COM2"));
  // 14 boxes: all 16 minus P1 and C1, which the file sets.
  QCOMPARE(fx.Boxes().Records().size(), 14);
  QCOMPARE(ApplicationTitle(), QStringLiteral("某公司      2026-12-13"));
}

QTEST_MAIN(TstPortSettings)
#include "tst_portsettings.moc"
