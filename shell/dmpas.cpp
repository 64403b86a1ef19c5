#include "shell/dmpas.h"

#include <exception>

#include "platform/ini/IniFile.h"
#include "platform/shell/Clock.h"
#include "platform/shell/ProgramDir.h"
#include "platform/text/Format.h"
#include "platform/ui/MessageBox.h"
#include "shell/UnitDM.h"
#include "shell/mdPublic.h"

TjlNodeStruct PortSettings;
TdmFrm* dmFrm = nullptr;

namespace {

const QString kSysSet = QStringLiteral("SysSet");
const QString kSysPort = QStringLiteral("SysPort");
const QString kDataFormat = QStringLiteral("DataFormat");
const QString kNotSet = QString::fromLatin1(kNotSetValue);

QString ConfigFilePath() { return ProgramPath(QStringLiteral("ConfigFile.ini")); }

// Block 1's keys carry no number; the others end in their block number.
QString Key(const char* name, int block) {
  const QString key = QString::fromLatin1(name);
  return block == 1 ? key : key + QString::number(block);
}

// Off while the file could not be read: its keys are unknown rather than not set.
bool g_askIfNotSet = true;

// The value is looked at, not whether the key exists: a "####" written back by a save
// asks again at the next load.
void AskIfNotSet(const QString& value, const QString& message) {
  if (g_askIfNotSet && value == kNotSet) MessageBox(message, QStringLiteral("提示"), MsgButtons::Ok, MsgIcon::None);
}

// A whole number kept in one byte: only its low eight bits survive.
quint8 ReadByte(const IniSnapshot& ini, const QString& section, const QString& key, int def) {
  return static_cast<quint8>(ini.ReadInteger(section, key, def) & 0xFF);
}

void ReadPortAndProtocol(const IniSnapshot& ini, TPortBlock& b, int block) {
  b.Port = ini.ReadString(kSysPort, Key("Port", block), kNotSet);
  AskIfNotSet(b.Port, QStringLiteral("请设置端口名称!"));
  if (block == 1) {
    PortSettings.gybbh1 = ini.ReadString(kSysPort, QStringLiteral("gybbh1"), QString());
    PortSettings.gybbh2 = ini.ReadString(kSysPort, QStringLiteral("gybbh2"), QString());
  }
  b.Protocl = ini.ReadString(kSysPort, Key("Protocl", block), kNotSet);
  AskIfNotSet(b.Protocl, QStringLiteral("请设置通讯协议!"));
}

// Port, protocol, read interval, stable count and frame format of an indicator or card
// reader (blocks 1 to 4); block 1 also carries the four time texts.
void ReadDeviceBlock(const IniSnapshot& ini, int block) {
  TPortBlock& b = PortSettings.Block(block);
  ReadPortAndProtocol(ini, b, block);
  b.TimeOut = ini.ReadString(kSysPort, Key("TimeOut", block), kNotSet);
  b.ReadNum = ReadByte(ini, kSysPort, Key("ReadNum", block), 1);
  AskIfNotSet(b.TimeOut, QStringLiteral("请设置读数时间间隔!"));
  if (block == 1) {
    TPortBlock& b2 = PortSettings.Block(2);
    b.InTime = ini.ReadString(kDataFormat, QStringLiteral("intime"), QStringLiteral("200"));
    b.OutTime = ini.ReadString(kDataFormat, QStringLiteral("outime"), QStringLiteral("200"));
    b2.InTime = ini.ReadString(kDataFormat, QStringLiteral("intime2"), QStringLiteral("200"));
    b2.OutTime = ini.ReadString(kDataFormat, QStringLiteral("outime2"), QStringLiteral("200"));
  }
  b.ReceiveNumber = ReadByte(ini, kDataFormat, Key("ReceiveNumber", block), 8);
  b.StartTag = ReadByte(ini, kDataFormat, Key("StartTag", block), 27);
  b.SpaceNumber = ReadByte(ini, kDataFormat, Key("SpaceNumber", block), 0);
  b.ValidNumber = ReadByte(ini, kDataFormat, Key("ValidNumber", block), 7);
  b.StoreFormat = ReadByte(ini, kDataFormat, Key("StoreFormat", block), 0);
  b.Serial = ini.ReadBool(kDataFormat, Key("Serial", block), true);
}

// Collects the keys of a save, written in one go at the end.
class Writer {
 public:
  void Text(const QString& section, const QString& key, const QString& value) { values_.append({section, key, value}); }
  void Number(const QString& section, const QString& key, quint8 value) { Text(section, key, QString::number(value)); }
  void Flag(const QString& section, const QString& key, bool value) {
    Text(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
  }
  const QList<IniValue>& Values() const { return values_; }

 private:
  QList<IniValue> values_;
};

void WriteDeviceBlock(Writer& w, int block) {
  const TPortBlock& b = PortSettings.Block(block);
  w.Text(kSysPort, Key("Port", block), b.Port);
  w.Text(kSysPort, Key("Protocl", block), b.Protocl);
  w.Text(kSysPort, Key("TimeOut", block), b.TimeOut);
  w.Number(kSysPort, Key("ReadNum", block), b.ReadNum);
  w.Number(kDataFormat, Key("ReceiveNumber", block), b.ReceiveNumber);
  w.Number(kDataFormat, Key("StartTag", block), b.StartTag);
  w.Number(kDataFormat, Key("SpaceNumber", block), b.SpaceNumber);
  w.Number(kDataFormat, Key("ValidNumber", block), b.ValidNumber);
  w.Number(kDataFormat, Key("StoreFormat", block), b.StoreFormat);
  w.Flag(kDataFormat, Key("Serial", block), b.Serial);
}

}  // namespace

void LoadPortSettings() {
  const IniSnapshot ini = IniFile(ConfigFilePath()).Load();
  g_askIfNotSet = ini.Status() != IniLoadStatus::kUnreadable;
  if (!g_askIfNotSet) {
    mdPublic::WriteErrorLog(nullptr, QStringLiteral("dmFrm=>LoadPortSettings"), ini.ErrorString());
    MessageBox(QStringLiteral("串口设置无法读取：\n") + ini.ErrorString(), QStringLiteral("提示"), MsgButtons::Ok,
               MsgIcon::Warning);
  }
  PortSettings.Block(1).Decimal = ReadByte(ini, kSysSet, QStringLiteral("Decimal"), 3);
  for (int block = 1; block <= 4; ++block) ReadDeviceBlock(ini, block);
  for (int block = 5; block <= 6; ++block) ReadPortAndProtocol(ini, PortSettings.Block(block), block);
}

bool SavePortSettings(QString* error) {
  Writer w;
  w.Text(kSysPort, QStringLiteral("gybbh1"), PortSettings.gybbh1);
  w.Text(kSysPort, QStringLiteral("gybbh2"), PortSettings.gybbh2);
  WriteDeviceBlock(w, 1);
  w.Text(kDataFormat, QStringLiteral("intime"), PortSettings.Block(1).InTime);
  w.Text(kDataFormat, QStringLiteral("outime"), PortSettings.Block(1).OutTime);
  WriteDeviceBlock(w, 2);
  w.Text(kDataFormat, QStringLiteral("intime2"), PortSettings.Block(2).InTime);
  w.Text(kDataFormat, QStringLiteral("outime2"), PortSettings.Block(2).OutTime);
  WriteDeviceBlock(w, 3);
  WriteDeviceBlock(w, 4);
  for (int block = 5; block <= 6; ++block) {
    w.Text(kSysPort, Key("Port", block), PortSettings.Block(block).Port);
    w.Text(kSysPort, Key("Protocl", block), PortSettings.Block(block).Protocl);
  }
  IniFile ini(ConfigFilePath());
  const bool ok = ini.WriteValues(w.Values());
  if (error) *error = ini.ErrorString();
  return ok;
}

void LoadSystemSettings() {
  QString org = QStringLiteral("Morvane");
  // A database that cannot be read only leaves the default name.
  if (DM) {
    try {
      Query* q = DM->adqRead;
      q->Close();
      q->SetSQL(QStringLiteral("select * from InforCode where Code='0302'"));
      q->Open();
      if (!q->IsEmpty()) org = q->FieldByName(QStringLiteral("Infor")).AsString();
    } catch (const std::exception&) {
      // Nothing is lost: the title shows the default name until the database can be read.
    }
  }
  SetApplicationTitle(org + QStringLiteral("      ") + FormatDateTime(QStringLiteral("yyyy-mm-dd"), Today()));
}

TdmFrm::TdmFrm(QObject* parent) : QObject(parent) {
  setObjectName(QStringLiteral("dmFrm"));
  DataModuleCreate();
}

void TdmFrm::DataModuleCreate() {
  LoadPortSettings();
  LoadSystemSettings();
}
