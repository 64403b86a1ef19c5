/*
 * Dialog for the station's serial ports: it shows the six port blocks of PortSettings across its
 * tabs, writes the edits back and saves them (StopBtnClick), and lets each line be tested by
 * opening its TComm and showing what arrives. Comm1 and Comm2 test the weight indicators and
 * decode a weight after the start tag, Comm3 and Comm4 list card numbers that can be stored in the
 * card table, Comm5 and Comm6 send and show control-box commands, and Comm7 steps through baud
 * rates until the typed weight is found in a reply. Timed steps go through PauseThen, which counts
 * pending pauses in pausing_ and, while any is pending, swallows user input to the dialog and
 * refuses to close it. Each Receive button first saves the form, so a number that will not convert
 * stops the test.
 */
#include "station/commsetup.h"

#include <QApplication>
#include <QListWidget>
#include <QScreen>
#include <algorithm>
#include <cstring>

#include "platform/db/DbError.h"
#include "platform/db/Quote.h"
#include "platform/ini/IniFile.h"
#include "platform/serial/Comm.h"
#include "platform/shell/Clock.h"
#include "platform/shell/ProgramDir.h"
#include "platform/text/Convert.h"
#include "platform/text/Format.h"
#include "platform/ui/MessageBox.h"
#include "shell/StationSettings.h"
#include "shell/UnitDM.h"
#include "shell/dmpas.h"
#include "shell/mdPublic.h"
#include "station/CardFrame.h"
#include "station/czywIndicator.h"
#include "ui_commsetup.h"

using namespace commsetup;

namespace {
const QString kReceive = QStringLiteral("接收");
const QString kStop = QStringLiteral("停止");

// A numeric edit as a byte: the whole number's low eight bits. Throws ConvertError.
quint8 EditByte(const QLineEdit* edit) { return quint8(StrToInt(edit->text()) & 0xFF); }

QString Number(int value) { return QString::number(value); }

// Selects the entry with the text, ignoring letter case, or none.
void SelectEntry(QComboBox* box, const QString& text) {
  box->setCurrentIndex(box->findText(text, Qt::MatchFixedString));
}

// The line settings the items name, onto the port; the baud rate is set by the caller.
// Items that name nothing leave the port's setting.
void ApplyLine(const LineItems& items, TComm& comm) {
  // The items go through the joined text so ParseProtocl reads them; the baud rate is copied from
  // the port so ApplyProtocl keeps the rate the caller set.
  czyw::ProtoclSettings s = czyw::ParseProtocl(JoinProtocl(items));
  s.baudRate = comm.BaudRate;
  czyw::ApplyProtocl(s, comm);
}

// The characters of a refused card number in hexadecimal, for the error log.
QString HexOf(const QString& text) {
  QStringList items;
  // Each character's UTF-16 code as at least two uppercase hex digits: "A1" gives "41 31".
  for (const QChar c : text) items << QStringLiteral("%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
  return items.join(QLatin1Char(' '));
}

// The events eventFilter swallows while a pause is pending.
bool IsUserInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::InputMethod:
      return true;
    default:
      return false;
  }
}
}  // namespace

Tcomsetupfrm::Tcomsetupfrm(QWidget* parent) : QDialog(parent), ui(new Ui::Tcomsetupfrm) {
  ui->setupUi(this);
  setFixedSize(664, 588);
  // Pointers to the member pointers, so the loop stores each new TComm in its member; each is
  // parented to the dialog, so Qt deletes it with the dialog.
  TComm** comms[] = {&Comm1, &Comm2, &Comm3, &Comm4, &Comm5, &Comm6, &Comm7};
  for (int i = 0; i < 7; ++i) {
    *comms[i] = new TComm(this);
    (*comms[i])->setObjectName(QStringLiteral("Comm%1").arg(i + 1));
  }
  connect(Comm1, &TComm::ReceiveData, this, &Tcomsetupfrm::Comm1ReceiveData);
  connect(Comm2, &TComm::ReceiveData, this, &Tcomsetupfrm::Comm2ReceiveData);
  connect(Comm3, &TComm::ReceiveData, this, &Tcomsetupfrm::Comm3ReceiveData);
  connect(Comm4, &TComm::ReceiveData, this, &Tcomsetupfrm::Comm4ReceiveData);
  connect(Comm5, &TComm::ReceiveData, this, &Tcomsetupfrm::Comm5ReceiveData);
  connect(Comm6, &TComm::ReceiveData, this, &Tcomsetupfrm::Comm6ReceiveData);
  connect(Comm7, &TComm::ReceiveData, this, &Tcomsetupfrm::Comm7ReceiveData);

  connect(ui->ToolButton4, &QAbstractButton::clicked, this, &Tcomsetupfrm::ToolButton4Click);
  connect(ui->ToolButton5, &QAbstractButton::clicked, this, &Tcomsetupfrm::ToolButton5Click);
  connect(ui->StopBtn, &QAbstractButton::clicked, this, [this] { StopBtnClick(); });
  connect(ui->ForwardBtn, &QAbstractButton::clicked, this, &Tcomsetupfrm::ForwardBtnClick);
  connect(ui->BitBtn1, &QAbstractButton::clicked, this, &Tcomsetupfrm::BitBtn1Click);
  connect(ui->BitBtn2, &QAbstractButton::clicked, this, &Tcomsetupfrm::BitBtn2Click);
  connect(ui->BitBtn3, &QAbstractButton::clicked, this, &Tcomsetupfrm::BitBtn3Click);
  connect(ui->BitBtn6, &QAbstractButton::clicked, this, &Tcomsetupfrm::BitBtn6Click);
  connect(ui->BitBtn8, &QAbstractButton::clicked, this, &Tcomsetupfrm::BitBtn8Click);
  connect(ui->BitBtn10, &QAbstractButton::clicked, this, &Tcomsetupfrm::BitBtn10Click);
  connect(ui->BitBtn9, &QAbstractButton::clicked, this, &Tcomsetupfrm::BitBtn9Click);
  connect(ui->BitBtn7, &QAbstractButton::clicked, this, &Tcomsetupfrm::BitBtn7Click);
  connect(ui->Button2, &QAbstractButton::clicked, this, &Tcomsetupfrm::Button2Click);
  connect(ui->BitBtn4, &QAbstractButton::clicked, this, &Tcomsetupfrm::BitBtn4Click);
  connect(ui->BitBtn5, &QAbstractButton::clicked, this, &Tcomsetupfrm::BitBtn5Click);
  connect(ui->bt_lg, &QAbstractButton::clicked, this, &Tcomsetupfrm::bt_lgClick);
  connect(ui->bt_lg2, &QAbstractButton::clicked, this, &Tcomsetupfrm::bt_lg2Click);
  // Runs after every port exists and every signal is connected, so the widgets filled here are
  // live.
  FormCreate();
}

Tcomsetupfrm::~Tcomsetupfrm() {
  // A pending pause would leave the application filtering through this object after it is
  // destroyed.
  if (pausing_ > 0) qApp->removeEventFilter(this);
  delete ui;
}

// n is the port block number and must be 1 to 6; the same holds for the other box lookups.
QComboBox* Tcomsetupfrm::PortBox(int n) const {
  QComboBox* boxes[] = {ui->cbPort1, ui->cbPort2, ui->cbPort3, ui->cbPort4, ui->cbPort5, ui->cbPort6};
  return boxes[n - 1];
}
QComboBox* Tcomsetupfrm::BaudBox(int n) const {
  QComboBox* boxes[] = {ui->cbBaud1, ui->cbBaud2, ui->cbBaud3, ui->cbBaud4, ui->cbBaud5, ui->cbBaud6};
  return boxes[n - 1];
}
QComboBox* Tcomsetupfrm::DataBitsBox(int n) const {
  QComboBox* boxes[] = {ui->cbDataBits1, ui->cbDataBits2, ui->cbDataBits3,
                        ui->cbDataBits4, ui->cbDataBits5, ui->cbDataBits6};
  return boxes[n - 1];
}
QComboBox* Tcomsetupfrm::ParityBox(int n) const {
  QComboBox* boxes[] = {ui->cbParity1, ui->cbParity2, ui->cbParity3, ui->cbParity4, ui->cbParity5, ui->cbParity6};
  return boxes[n - 1];
}
QComboBox* Tcomsetupfrm::StopBitsBox(int n) const {
  QComboBox* boxes[] = {ui->cbStopBits1, ui->cbStopBits2, ui->cbStopBits3,
                        ui->cbStopBits4, ui->cbStopBits5, ui->cbStopBits6};
  return boxes[n - 1];
}

// Port and baud are set by text; the other three use a case-insensitive match that clears the
// selection when no entry matches.
void Tcomsetupfrm::ShowLine(int n, const TPortBlock& block) {
  PortBox(n)->setCurrentText(block.Port);
  const LineItems items = SplitProtocl(block.Protocl);
  BaudBox(n)->setCurrentText(items.baud);
  SelectEntry(ParityBox(n), items.parity);
  SelectEntry(DataBitsBox(n), items.dataBits);
  SelectEntry(StopBitsBox(n), items.stopBits);
}

QString Tcomsetupfrm::JoinedLine(int n) const {
  return JoinProtocl({BaudBox(n)->currentText(), ParityBox(n)->currentText(), DataBitsBox(n)->currentText(),
                      StopBitsBox(n)->currentText()});
}

void Tcomsetupfrm::TakeLine(int n, TPortBlock& block) const {
  // Trimmed, so a port name of spaces alone becomes empty and ReceiveClick refuses it.
  block.Port = Trim(PortBox(n)->currentText());
  block.Protocl = JoinedLine(n);
}

void Tcomsetupfrm::ShowFormat1(const TPortBlock& b) {
  ui->Edit4->setText(Number(b.ReceiveNumber));
  ui->Edit10->setText(Number(b.StartTag));
  ui->Edit11->setText(Number(b.SpaceNumber));
  ui->Edit12->setText(Number(b.ValidNumber));
  (b.StoreFormat == 0 ? ui->RadioButton3 : ui->RadioButton4)->setChecked(true);
  (b.Serial ? ui->RadioButton11 : ui->RadioButton12)->setChecked(true);
}

void Tcomsetupfrm::FormCreate() {
  // PortSettings must be loaded before any block is read below.
  LoadPortSettings();
  const TPortBlock& b1 = PortSettings.Block(1);
  ShowLine(1, b1);
  ui->Edit21->setText(b1.TimeOut);
  ui->Edit18->setText(b1.InTime);
  ui->Edit19->setText(b1.OutTime);
  ui->Edit3->setText(Number(b1.ReadNum));
  ShowFormat1(b1);

  const TPortBlock& b2 = PortSettings.Block(2);
  ShowLine(2, b2);
  ui->Edit15->setText(b2.TimeOut);
  ui->Edit16->setText(b2.InTime);
  ui->Edit17->setText(b2.OutTime);
  ui->Edit5->setText(Number(b2.ReadNum));
  ui->Edit6->setText(Number(b2.ReceiveNumber));
  ui->Edit7->setText(Number(b2.StartTag));
  ui->Edit8->setText(Number(b2.SpaceNumber));
  ui->Edit9->setText(Number(b2.ValidNumber));
  (b2.StoreFormat == 0 ? ui->RadioButton7 : ui->RadioButton8)->setChecked(true);
  (b2.Serial ? ui->RadioButton5 : ui->RadioButton6)->setChecked(true);
  // The tests start out showing bytes in hexadecimal: Comm1ReceiveData and Comm7ReceiveData check
  // RadioButton2, Comm2ReceiveData checks RadioButton10.
  ui->RadioButton2->setChecked(true);
  ui->RadioButton10->setChecked(true);

  const TPortBlock& b3 = PortSettings.Block(3);
  ShowLine(3, b3);
  ui->E3dit6->setText(Number(b3.ReceiveNumber));
  ui->E3dit7->setText(Number(b3.StartTag));
  ui->E3dit8->setText(Number(b3.SpaceNumber));
  ui->E3dit9->setText(Number(b3.ValidNumber));
  (b3.StoreFormat == 0 ? ui->R3adioButton7 : ui->R3adioButton8)->setChecked(true);
  (b3.Serial ? ui->R3adioButton5 : ui->R3adioButton6)->setChecked(true);

  const TPortBlock& b4 = PortSettings.Block(4);
  ShowLine(4, b4);
  ui->E4dit6->setText(Number(b4.ReceiveNumber));
  ui->E4dit9->setText(Number(b4.ValidNumber));
  (b4.StoreFormat == 0 ? ui->R4adioButton7 : ui->R4adioButton8)->setChecked(true);
  (b4.Serial ? ui->R4adioButton5 : ui->R4adioButton6)->setChecked(true);
  ui->rbCard1Hex->setChecked(true);
  ui->rbCard2Hex->setChecked(true);

  ShowLine(5, PortSettings.Block(5));
  ShowLine(6, PortSettings.Block(6));
  ui->PageControl1->setTabVisible(1, mdPublic::ThisStation.LocParaType != QLatin1String("1"));
  ui->PageControl1->setCurrentIndex(0);
}

void Tcomsetupfrm::FormShow() {
  // A Comm2 frame collected before the dialog was shown again is dropped, and the next one starts
  // at the buffer's first part.
  ChunkCounter2 = 0;
  StationSettings::LoadDeviceSwitches();
  const StationSettings& s = StationSettings::Current();
  // Only "0" switches a device off; an empty or other value leaves its tab.
  using Switch = StationSettings::Switch;
  QTabWidget* tabs = ui->PageControl1;
  tabs->setTabVisible(1, mdPublic::ThisStation.LocParaType != QLatin1String("1"));
  // Tabs 2 to 5 follow the four device switches just loaded; tab 1 is hidden only when LocParaType
  // is "1".
  tabs->setTabVisible(2, s.useCard1 != Switch::Off);
  tabs->setTabVisible(3, s.useCard2 != Switch::Off);
  tabs->setTabVisible(4, s.useBox1 != Switch::Off);
  tabs->setTabVisible(5, s.useBox2 != Switch::Off);
}

void Tcomsetupfrm::ForwardBtnClick() {
  const QString name = ui->cbPreset->currentText();
  if (name.isEmpty()) return;
  // The preset file sits in the program's PortParams directory under the chosen name; missing keys
  // take the defaults below, so a file with no Protocl key gives "4800,Even,7,1".
  const IniSnapshot ini = IniFile(ProgramPath(QStringLiteral("PortParams/") + name)).Load();
  const QString sec = QStringLiteral("PortParams");
  // Only the low eight bits are kept: a stored 256 becomes 0.
  auto byte = [&](const char* key, int def) { return quint8(ini.ReadInteger(sec, QLatin1String(key), def) & 0xFF); };
  TPortBlock& b1 = PortSettings.Block(1);
  b1.TimeOut = ini.ReadString(sec, QStringLiteral("TimeOut"), QStringLiteral("1"));
  b1.ReceiveNumber = byte("ReceiveNumber", 4);
  b1.StartTag = byte("StartTag", 27);
  b1.SpaceNumber = byte("SpaceNumber", 3);
  b1.ValidNumber = byte("ValidNumber", 8);
  b1.StoreFormat = byte("StoreFormat", 0);
  b1.Serial = ini.ReadBool(sec, QStringLiteral("Serial"), false);
  b1.Protocl = ini.ReadString(sec, QStringLiteral("Protocl"), QStringLiteral("4800,Even,7,1"));

  const LineItems items = SplitProtocl(b1.Protocl);
  BaudBox(1)->setCurrentText(items.baud);
  // Unlike ShowLine, every item is set by exact text here, and only the stop bits are trimmed
  // first.
  ParityBox(1)->setCurrentText(items.parity);
  DataBitsBox(1)->setCurrentText(items.dataBits);
  StopBitsBox(1)->setCurrentText(Trim(items.stopBits));
  ui->Edit21->setText(b1.TimeOut);
  ShowFormat1(b1);
  // The preset has no ReadNum, so both edits reshow the values already held.
  ui->Edit3->setText(Number(b1.ReadNum));
  ui->Edit5->setText(Number(PortSettings.Block(2).ReadNum));
}

bool Tcomsetupfrm::StopBtnClick() {
  // The fields are read in order and the first that fails to convert ends the try: blocks already
  // written keep their new values in memory, but nothing is saved.
  try {
    PortSettings.gybbh1.clear();
    PortSettings.gybbh2.clear();

    TPortBlock& b1 = PortSettings.Block(1);
    TakeLine(1, b1);
    b1.TimeOut = ui->Edit21->text();
    b1.ReadNum = EditByte(ui->Edit3);
    b1.ReceiveNumber = EditByte(ui->Edit4);
    b1.StartTag = EditByte(ui->Edit10);
    b1.SpaceNumber = EditByte(ui->Edit11);
    b1.ValidNumber = EditByte(ui->Edit12);
    b1.Serial = ui->RadioButton11->isChecked();
    // With neither button checked, StoreFormat keeps its value; the same holds for the other
    // blocks.
    if (ui->RadioButton3->isChecked()) b1.StoreFormat = 0;
    if (ui->RadioButton4->isChecked()) b1.StoreFormat = 1;

    TPortBlock& b2 = PortSettings.Block(2);
    TakeLine(2, b2);
    b2.TimeOut = ui->Edit15->text();
    b2.ReadNum = EditByte(ui->Edit5);
    b2.ReceiveNumber = EditByte(ui->Edit6);
    b2.StartTag = EditByte(ui->Edit7);
    b2.SpaceNumber = EditByte(ui->Edit8);
    b2.ValidNumber = EditByte(ui->Edit9);
    b2.Serial = ui->RadioButton5->isChecked();
    if (ui->RadioButton7->isChecked()) b2.StoreFormat = 0;
    if (ui->RadioButton8->isChecked()) b2.StoreFormat = 1;

    // The card readers take the read interval and stable count of indicator 2.
    TPortBlock& b3 = PortSettings.Block(3);
    TakeLine(3, b3);
    b3.ReceiveNumber = EditByte(ui->E3dit6);
    b3.StartTag = EditByte(ui->E3dit7);
    b3.SpaceNumber = EditByte(ui->E3dit8);
    b3.ValidNumber = EditByte(ui->E3dit9);
    b3.Serial = ui->R3adioButton5->isChecked();
    if (ui->R3adioButton7->isChecked()) b3.StoreFormat = 0;
    if (ui->R3adioButton8->isChecked()) b3.StoreFormat = 1;
    b3.TimeOut = ui->Edit15->text();
    b3.ReadNum = EditByte(ui->Edit5);

    TPortBlock& b4 = PortSettings.Block(4);
    TakeLine(4, b4);
    b4.ReceiveNumber = EditByte(ui->E4dit6);
    b4.ValidNumber = EditByte(ui->E4dit9);
    b4.Serial = ui->R4adioButton5->isChecked();
    if (ui->R4adioButton7->isChecked()) b4.StoreFormat = 0;
    if (ui->R4adioButton8->isChecked()) b4.StoreFormat = 1;
    b4.TimeOut = ui->Edit15->text();
    b4.ReadNum = EditByte(ui->Edit5);

    TakeLine(5, PortSettings.Block(5));
    TakeLine(6, PortSettings.Block(6));
  } catch (const ConvertError& e) {
    // False tells ReceiveClick not to open the port.
    ShowErrorMessage(e.Message());
    return false;
  }
  QString error;
  // A failed save is logged and shown, yet still returns true, so a test runs with the settings
  // held in memory.
  if (!SavePortSettings(&error)) {
    mdPublic::WriteErrorLog(nullptr, QStringLiteral("Tcomsetupfrm.StopBtnClick"), error);
    MessageBox(QStringLiteral("串口设置没有保存：\n") + error, QStringLiteral("提示"), MsgButtons::Ok, MsgIcon::Warning);
  }
  return true;
}

void Tcomsetupfrm::ReceiveClick(int n) {
  struct Test {
    QAbstractButton* button;
    TComm* comm;
    QPlainTextEdit* box;
    int intervalBlock;
  };
  const Test tests[] = {{ui->BitBtn1, Comm1, ui->IncomingRichEdit, 1}, {ui->BitBtn2, Comm2, ui->RichEdit2, 2},
                        {ui->BitBtn3, Comm3, ui->RichEdit4, 3},        {ui->BitBtn6, Comm4, ui->R4ichEdit4, 4},
                        {ui->BitBtn8, Comm5, ui->R5ichEdit4, 1},       {ui->BitBtn10, Comm6, ui->R6ichEdit4, 1}};
  const Test& t = tests[n - 1];
  // TimeOut, InTime and OutTime go into the block before StopBtnClick; InTime and OutTime are
  // taken only here and in BitBtn7Click.
  if (n == 1) {
    TPortBlock& b1 = PortSettings.Block(1);
    b1.TimeOut = ui->Edit21->text();
    b1.InTime = ui->Edit18->text();
    b1.OutTime = ui->Edit19->text();
  }
  if (n == 2) {
    TPortBlock& b2 = PortSettings.Block(2);
    b2.TimeOut = ui->Edit15->text();
    b2.InTime = ui->Edit16->text();
    b2.OutTime = ui->Edit17->text();
  }
  if (!StopBtnClick()) return;
  // The button's text holds the state: any text but the Receive text means the port is open, so
  // this click stops it.
  if (t.button->text() != kReceive) {
    t.comm->StopComm();
    t.button->setText(kReceive);
    return;
  }
  t.button->setText(kStop);
  t.box->setFocus();

  const TPortBlock& block = PortSettings.Block(n);
  if (block.Port.isEmpty()) {
    MessageBox(QStringLiteral("Please, enter a valid port name."), QStringLiteral("Error"), MsgButtons::Ok,
               MsgIcon::Error);
    return;
  }
  const LineItems items = SplitProtocl(block.Protocl);
  // Text that is not a number gives -1 and falls below 110: "abc" is refused, "115200" accepted.
  const int baud = StrToIntDef(items.baud, -1);
  if (baud < 110 || baud > 921600) {
    MessageBox(QStringLiteral("Please, enter a valid baud rate."), QStringLiteral("Error"), MsgButtons::Ok,
               MsgIcon::Error);
    return;
  }
  t.comm->CommName = block.Port;
  t.comm->BaudRate = baud;
  try {
    t.comm->ReadIntervalTimeout = StrToInt(PortSettings.Block(t.intervalBlock).TimeOut);
  } catch (const ConvertError& e) {
    ShowErrorMessage(e.Message());
    return;
  }
  ApplyLine(items, *t.comm);
  // A port that fails to open shows its error; one that opens with a note has the note logged.
  if (!t.comm->StartComm()) {
    ShowErrorMessage(t.comm->ErrorString());
  } else if (!t.comm->OpenNote().isEmpty()) {
    mdPublic::WriteErrorLog(nullptr, QStringLiteral("Tcomsetupfrm.StartComm"), t.comm->OpenNote());
  }
}

void Tcomsetupfrm::BitBtn1Click() { ReceiveClick(1); }
void Tcomsetupfrm::BitBtn2Click() { ReceiveClick(2); }
void Tcomsetupfrm::BitBtn3Click() { ReceiveClick(3); }
void Tcomsetupfrm::BitBtn6Click() { ReceiveClick(4); }
void Tcomsetupfrm::BitBtn8Click() { ReceiveClick(5); }
void Tcomsetupfrm::BitBtn10Click() { ReceiveClick(6); }

void Tcomsetupfrm::ToolButton4Click() { close(); }

void Tcomsetupfrm::ToolButton5Click() {
  // Only the six test ports; Comm7 is left as it is.
  for (TComm* c : {Comm1, Comm2, Comm3, Comm4, Comm5, Comm6}) c->StopComm();
}

// The box gets its lines in one update: the clearing beyond 100 lines is worked out on the
// lines first.
void Tcomsetupfrm::AddLines(QPlainTextEdit* box, const QStringList& lines) {
  if (lines.isEmpty()) return;
  const QString text = box->toPlainText();
  // Splitting empty text would give one empty line, so an empty box counts as no lines.
  const QStringList current = text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
  bool cleared = false;
  const QStringList after = AddBoxLines(current, lines, &cleared);
  // The whole text is replaced only when lines were cleared or the box was empty; otherwise the
  // new lines are appended.
  if (cleared || current.isEmpty()) {
    box->setPlainText(after.join(QLatin1Char('\n')));
    if (cleared && box->isVisible()) box->setFocus();
  } else {
    box->appendPlainText(lines.join(QLatin1Char('\n')));
  }
}

// --- indicator tests ---

void Tcomsetupfrm::Comm1ReceiveData(const QByteArray& block) {
  // At most kTestBufferSize bytes are copied; a shorter block leaves older bytes of Buffer1 after
  // it.
  std::memcpy(Buffer1, block.constData(), size_t(std::min<qsizetype>(block.size(), kTestBufferSize)));
  Comm1->PurgeIn();
  if (!ui->RadioButton2->isChecked()) {
    AddLines(ui->IncomingRichEdit, TextLines(Buffer1, kTestBufferSize));
    return;
  }
  AddLines(ui->IncomingRichEdit, HexLines(Buffer1, 30));
  const TPortBlock& b1 = PortSettings.Block(1);
  // The start tag is looked for in the first nine bytes only; the weight is decoded from the byte
  // after it, and the first match ends the search even when decoding gives nothing.
  for (int i = 0; i < 9; ++i) {
    if (Buffer1[i] != b1.StartTag) continue;
    if (const std::optional<QString> weight = DecodeWeight(Buffer1, i + 1, b1, b1.Decimal, true))
      ui->Edit14->setText(*weight);
    return;
  }
}

void Tcomsetupfrm::Comm2ReceiveData(const QByteArray& block) {
  std::memcpy(ChunkBuffer2, block.constData(), size_t(std::min<qsizetype>(block.size(), kChunkBufferSize)));
  // Three blocks make a frame: the first 18 chunk bytes of each, whatever its length.
  std::memcpy(Buffer2 + ChunkCounter2 * kChunkPartSize, ChunkBuffer2, kChunkPartSize);
  // After the third block the counter restarts, so the three parts go to offsets 0, 18 and 36.
  if (++ChunkCounter2 < 3) return;
  ChunkCounter2 = 0;
  Comm2->PurgeIn();
  if (ui->RadioButton10->isChecked()) AddLines(ui->RichEdit2, HexLines(Buffer2, kTestBufferSize));
  const TPortBlock& b2 = PortSettings.Block(2);
  // The search stops one byte short so the weight starts inside the buffer; indicator 2's weight
  // is decoded with indicator 1's Decimal.
  for (int i = 0; i < kTestBufferSize - 1; ++i) {
    if (Buffer2[i] != b2.StartTag) continue;
    if (const std::optional<QString> weight = DecodeWeight(Buffer2, i + 1, b2, PortSettings.Block(1).Decimal, false))
      ui->Edit13->setText(*weight);
    return;
  }
}

void Tcomsetupfrm::BitBtn9Click() {
  // Detection starts from the first baud entry; DetectStep counts the rates tried.
  DetectStep = 0;
  BaudBox(1)->setCurrentIndex(0);
  BitBtn7Click();
}

void Tcomsetupfrm::BitBtn7Click() {
  QString typed = Trim(ui->Edit20->text());
  // An empty weight becomes "0", which the check below refuses; !(weight > 0) also refuses a NaN.
  if (typed.isEmpty()) typed = QStringLiteral("0");
  double weight = 0;
  try {
    weight = StrToFloat(typed);
  } catch (const ConvertError& e) {
    ShowErrorMessage(e.Message());
    return;
  }
  if (!(weight > 0)) {
    MessageBox(QStringLiteral("请先录入议表的重量,不能为0"), QStringLiteral("Error"), MsgButtons::Ok, MsgIcon::Error);
    return;
  }
  // Both are kept for the detection steps: the text for FindLayout, the byte count for
  // Button2Click.
  WeightPatternText = WeightPattern(typed);
  patternBytes_ = WeightPatternBytes(typed);

  TPortBlock& b1 = PortSettings.Block(1);
  b1.TimeOut = ui->Edit21->text();
  b1.InTime = ui->Edit18->text();
  b1.OutTime = ui->Edit19->text();
  TakeLine(1, b1);

  // Stopped before it is set up again, since each detection step reopens it at the rate TakeLine
  // took from BaudBox(1).
  Comm7->StopComm();
  Comm7->CommName = b1.Port;
  const LineItems items = SplitProtocl(b1.Protocl);
  Comm7->BaudRate = StrToIntDef(items.baud, -1);
  try {
    Comm7->ReadIntervalTimeout = StrToInt(b1.TimeOut);
  } catch (const ConvertError& e) {
    ShowErrorMessage(e.Message());
    return;
  }
  ApplyLine(items, *Comm7);
  if (!Comm7->StartComm()) ShowErrorMessage(Comm7->ErrorString());
}

void Tcomsetupfrm::Comm7ReceiveData(const QByteArray& block) {
  // Zeroed so a short block leaves zeros after it, not bytes of the last step.
  std::memset(WorkBuffer, 0, sizeof WorkBuffer);
  std::memcpy(WorkBuffer, block.constData(), size_t(std::min<qsizetype>(block.size(), kTestBufferSize)));
  // One block per rate: the port is opened again for the next.
  Comm7->PurgeIn();
  Comm7->StopComm();
  if (!ui->RadioButton2->isChecked()) {
    AddLines(ui->IncomingRichEdit, TextLines(WorkBuffer, kTestBufferSize));
    return;
  }
  // The box gets the hexadecimal text as it grows, from the 11th byte on.
  QString hex;
  QStringList growing;
  for (int i = 0; i < 30; ++i) {
    hex += HexBytes(WorkBuffer + i, 1);
    if (hex.size() > 30) growing << hex;
  }
  AddLines(ui->IncomingRichEdit, growing);
  Comm7->StopComm();
  // FindLayout runs after a 20 ms pause during which input and closing are held back; hex is
  // captured by value for it.
  PauseThen(20, [this, hex] { FinishDetectionStep(hex); });
}

void Tcomsetupfrm::FinishDetectionStep(const QString& hex) {
  bool found = false;
  const std::optional<FoundLayout> layout = FindLayout(hex, WorkBuffer, WeightPatternText, &found);
  // Not found: the next baud entry is tried, up to index 5, so at most six rates are tried before
  // detection stops without a message.
  if (!found) {
    if (DetectStep < 5) {
      ++DetectStep;
      BaudBox(1)->setCurrentIndex(DetectStep);
      BitBtn7Click();
    }
    return;
  }
  // Found but with no layout, nothing is filled in.
  if (!layout) return;
  found_ = *layout;
  Button2Click();
}

void Tcomsetupfrm::Button2Click() {
  ui->Edit10->setText(Number(found_.startTag));
  ui->Edit11->setText(Number(found_.between));
  // The number of weight bytes found: 6, or the typed weight's length when longer.
  ui->Edit12->setText(Number(patternBytes_));
  // No step: this only holds back input for 100 ms.
  PauseThen(100);
}

// --- card readers ---

void Tcomsetupfrm::ReadCard(const QByteArray& block, TComm* comm, const TPortBlock& format, QListWidget* list) {
  comm->PurgeIn();
  // A reader set to buffer more than the test's 50 bytes gives no numbers.
  if (format.ReceiveNumber > kCardBufferSize) return;
  // Each card goes at the top of the list, newest first.
  list->insertItem(0, cardframe::CardFrame(block, format));
}

void Tcomsetupfrm::Comm3ReceiveData(const QByteArray& block) {
  ReadCard(block, Comm3, PortSettings.Block(3), ui->lstdevno);
}

void Tcomsetupfrm::Comm4ReceiveData(const QByteArray& block) {
  ReadCard(block, Comm4, PortSettings.Block(4), ui->lstdevno2);
}

QString Tcomsetupfrm::RegisteredText() { return QStringLiteral("将卡号导入到数据库中保存成功!"); }

QString Tcomsetupfrm::NotRegisteredText(int count) {
  return QStringLiteral("%1个卡号未能导入，原因见错误日志!").arg(count);
}

void Tcomsetupfrm::RegisterCards(QListWidget* list) {
  const QString label = QStringLiteral("Tcomsetupfrm.RegisterCards");
  int failed = 0;
  // Rows are handled one by one, so a failure only counts and the loop goes on.
  for (int i = 0; i < list->count(); ++i) {
    const QString number = Trim(list->item(i)->text());
    // Only a number the weighing screen would accept is registered.
    if (!cardframe::IsValidCardNumber(number)) {
      ++failed;
      mdPublic::WriteErrorLog(nullptr, label, QStringLiteral("卡号不是字母和数字，没有导入（十六进制）：") + HexOf(number));
      continue;
    }
    const QString lookup = QStringLiteral("select kh from dict_jhgl where kh=") + QuotedStr(number);
    try {
      if (!mdPublic::OpenQueryOn(DM->adqRead, lookup)) {
        ++failed;
        mdPublic::WriteErrorLog(nullptr, label, QStringLiteral("卡号没有导入，查询失败：") + lookup);
        continue;
      }
    } catch (const DbError& e) {
      ++failed;
      mdPublic::WriteErrorLog(&e, label, lookup);
      continue;
    }
    // A number already in the table is skipped and is not counted as failed.
    if (!DM->adqRead->IsEmpty()) continue;
    // ExecSQLStr logs a failed insert itself.
    if (!mdPublic::ExecSQLStr(QStringLiteral("insert into dict_jhgl(kh) values(") + QuotedStr(number) +
                              QStringLiteral(")")))
      ++failed;
  }
  // The message reports the number of failures counted above, with a warning icon when any failed.
  if (failed == 0) {
    MessageBox(RegisteredText(), QStringLiteral("提示"), MsgButtons::Ok, MsgIcon::None);
  } else {
    MessageBox(NotRegisteredText(failed), QStringLiteral("提示"), MsgButtons::Ok, MsgIcon::Warning);
  }
}

void Tcomsetupfrm::BitBtn4Click() { RegisterCards(ui->lstdevno); }
void Tcomsetupfrm::BitBtn5Click() { RegisterCards(ui->lstdevno2); }

// --- control boxes ---

void Tcomsetupfrm::bt_lgClick() { SendCommandBytes(Box1Command(ui->cmb_zl->currentText()), 0); }

// Sends byte i, then calls itself for the next after the pause. For a two-byte command on an open
// port: byte 0, then 20 + 2000 = 2020 ms to byte 1, then 20 ms to the call that returns. Each
// pause holds back input to the dialog.
void Tcomsetupfrm::SendCommandBytes(const QByteArray& bytes, int i) {
  if (i >= bytes.size()) return;
  CommandByte = quint8(bytes.at(i));
  // A closed port drops the byte without its pause; the barrier commands are two bytes with
  // a long pause between.
  const int pause = (senddata() ? 20 : 0) + (i + 1 < bytes.size() ? 2000 : 0);
  PauseThen(pause, [this, bytes, i] { SendCommandBytes(bytes, i + 1); });
}

bool Tcomsetupfrm::senddata() { return Comm5->WriteCommData(reinterpret_cast<const char*>(&CommandByte), 1); }

void Tcomsetupfrm::Comm5ReceiveData(const QByteArray& block) {
  // The reply is cut to kBox1BufferSize bytes and shown as one line per block.
  AddLines(ui->R5ichEdit41, {Box1ReplyText(block.left(kBox1BufferSize))});
}

void Tcomsetupfrm::Comm6ReceiveData(const QByteArray& block) {
  const QByteArray reply = block.left(kBox2BufferSize);
  Comm6->PurgeIn();
  // The hex line is always shown; the text line only when it is not empty.
  QStringList lines{Box2HexLine(reply)};
  const QString text = Box2ReplyText(reply);
  if (!text.isEmpty()) lines << text;
  AddLines(ui->R6ichEdit41, lines);
}

void Tcomsetupfrm::bt_lg2Click() {}

// --- pauses, showing and closing ---

void Tcomsetupfrm::PauseThen(int ms, std::function<void()> step) {
  // The first pending pause installs the filter and nested pauses are counted, so it is removed
  // only when the last one ends.
  if (pausing_++ == 0) qApp->installEventFilter(this);
  After(ms, this, [this, step] {
    // The filter is removed before step runs, so a step that pauses again installs it anew.
    if (--pausing_ == 0) qApp->removeEventFilter(this);
    if (step) step();
  });
}

bool Tcomsetupfrm::eventFilter(QObject* watched, QEvent* event) {
  // Only widgets in this dialog's window are filtered; other windows take input as usual.
  if (pausing_ > 0 && watched->isWidgetType()) {
    auto* w = static_cast<QWidget*>(watched);
    if (w->window() == this) {
      if (IsUserInput(event->type())) return true;
      // Closing waits for the command or detection step to end.
      if (event->type() == QEvent::Close && w == this) {
        event->ignore();
        return true;
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

void Tcomsetupfrm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A show sent by the window system skips setup; the dialog is centred only on its first
  // shown-by-code show.
  if (event->spontaneous()) return;
  if (!shown_) {
    shown_ = true;
    if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
  }
  FormShow();
}

bool Tcomsetupfrm::FormCloseQuery() {
  for (TComm* c : {Comm1, Comm2, Comm3, Comm4, Comm5, Comm6, Comm7}) c->StopComm();
  return true;
}

void Tcomsetupfrm::FormClose() {
  for (TComm* c : {Comm1, Comm2, Comm3, Comm4, Comm5, Comm6, Comm7}) c->StopComm();
}

void Tcomsetupfrm::done(int result) {
  // Accept or reject is ignored while a pause is pending or while already closing, so a command or
  // detection step is never cut short and the ports are stopped once.
  if (closing_ || pausing_ > 0) return;
  closing_ = true;
  FormCloseQuery();
  FormClose();
  closing_ = false;
  QDialog::done(result);
}
