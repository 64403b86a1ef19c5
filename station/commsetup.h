#pragma once
// The serial device setup form "串口通迅设置": where the station's two weighing indicators,
// two card readers and two control boxes hang and how they talk (PortSettings, saved to
// ConfigFile.ini), with a receive test per device: the indicator tests decode the weight,
// indicator 1's 测试 finds the line speed and frame layout of a new indicator from the
// weight it shows, the reader tests list card numbers and register them in dict_jhgl, and
// the control-box tests send commands and explain the replies.
//
// The settings reach ConfigFile.ini only through the save that every 接收 click runs
// first (StopBtnClick); closing without one discards changed edits.
//
// The pauses between and after box commands and in the detection are queued steps (After):
// no handler waits inside itself; while one is pending the user's input to the form is held
// back (the port events still come).
#include <QByteArray>
#include <QDialog>
#include <QString>
#include <functional>

#include "station/commsetupDecode.h"

namespace Ui {
class Tcomsetupfrm;
}
class TComm;
class QAbstractButton;
class QComboBox;
class QPlainTextEdit;
class QListWidget;
struct TPortBlock;

class Tcomsetupfrm : public QDialog {
  Q_OBJECT
 public:
  // Runs FormCreate.
  explicit Tcomsetupfrm(QWidget* parent = nullptr);
  ~Tcomsetupfrm() override;

  Ui::Tcomsetupfrm* ui;
  // The test ports of the six tabs and the detection port.
  TComm* Comm1;
  TComm* Comm2;
  TComm* Comm3;
  TComm* Comm4;
  TComm* Comm5;
  TComm* Comm6;
  TComm* Comm7;

  // Reloads PortSettings from ConfigFile.ini and shows it on the tabs.
  void FormCreate();
  // Resets indicator 2's chunk counter, reads the device switches of LocPara.ini [DB] into
  // the station globals and shows the tabs they allow.
  void FormShow();
  // 确定: the preset picked in the preset box into block 1 and onto the indicator-1 tab
  // (the port stays); a missing file gives the preset defaults. Nothing is saved.
  void ForwardBtnClick();
  // The form into PortSettings and ConfigFile.ini. A numeric edit that is no whole number
  // stops it with the conversion error: false, the file unchanged, the fields copied before
  // it changed in memory. A file that cannot be written is told and logged.
  bool StopBtnClick();
  // The 接收 buttons: save, then open the tab's test port, or close it when open.
  void BitBtn1Click();
  void BitBtn2Click();
  void BitBtn3Click();
  void BitBtn6Click();
  void BitBtn8Click();
  void BitBtn10Click();
  // 退出: closes the form.
  void ToolButton4Click();
  // 关闭所有串口: stops Comm1 to Comm6; the buttons keep their captions.
  void ToolButton5Click();

  // Indicator tests.
  void Comm1ReceiveData(const QByteArray& block);
  void Comm2ReceiveData(const QByteArray& block);
  // 测试: the detection from the first baud rate.
  void BitBtn9Click();
  // The detection's start step for the baud rate selected.
  void BitBtn7Click();
  void Comm7ReceiveData(const QByteArray& block);
  // Fills in the layout the detection found and ends it.
  void Button2Click();

  // Card readers.
  void Comm3ReceiveData(const QByteArray& block);
  void Comm4ReceiveData(const QByteArray& block);
  // 将卡号导入到数据库中 of reader 1 and 2.
  void BitBtn4Click();
  void BitBtn5Click();

  // Control boxes.
  void bt_lgClick();
  // Writes the command byte to Comm5; true when the port took it (a 20 ms pause follows).
  bool senddata();
  // A pause or command step is pending: the form takes no input.
  bool Pausing() const { return pausing_ > 0; }
  void Comm5ReceiveData(const QByteArray& block);
  void Comm6ReceiveData(const QByteArray& block);
  // Box 2's command bytes are not known: sends nothing.
  void bt_lg2Click();

  // Stops every port; closing is never refused.
  bool FormCloseQuery();
  void FormClose();

  // Text of a hexadecimal number (the detection's start-marker byte).
  qint64 HexToInt64(const QString& hex) const { return commsetup::HexToInt64(hex); }

  // Test state, per indicator; the detection's step and pattern.
  unsigned char Buffer1[commsetup::kTestBufferSize] = {};
  unsigned char Buffer2[commsetup::kTestBufferSize] = {};
  unsigned char ChunkBuffer2[commsetup::kChunkBufferSize] = {};
  int ChunkCounter2 = 0;
  unsigned char WorkBuffer[commsetup::kTestBufferSize] = {};
  int DetectStep = 0;
  QString WeightPatternText;
  // The byte senddata writes.
  unsigned char CommandByte = 0;

  // The texts of the registration's messages (tests compare against them).
  static QString RegisteredText();
  static QString NotRegisteredText(int count);

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The line boxes of tab n (1 to 6).
  QComboBox* PortBox(int n) const;
  QComboBox* BaudBox(int n) const;
  QComboBox* DataBitsBox(int n) const;
  QComboBox* ParityBox(int n) const;
  QComboBox* StopBitsBox(int n) const;
  void ShowLine(int n, const TPortBlock& block);
  void ShowFormat1(const TPortBlock& block);
  QString JoinedLine(int n) const;
  // Block n's port and line settings from tab n.
  void TakeLine(int n, TPortBlock& block) const;
  // A receive click for tab n.
  void ReceiveClick(int n);
  void AddLines(QPlainTextEdit* box, const QStringList& lines);
  void ReadCard(const QByteArray& block, TComm* comm, const TPortBlock& format, QListWidget* list);
  void RegisterCards(QListWidget* list);
  // Runs step (if any) after ms milliseconds from the event loop; until then the user's input
  // to the form is held back.
  void PauseThen(int ms, std::function<void()> step = {});
  // The rest of a detection step, once the port has been quiet for 20 ms.
  void FinishDetectionStep(const QString& hex);
  // Sends the command's bytes from i on: 20 ms after each byte the port took, 2000 ms between
  // a barrier command's two bytes.
  void SendCommandBytes(const QByteArray& bytes, int i);

  commsetup::FoundLayout found_;
  int patternBytes_ = 6;  // the number of weight bytes the pattern stands for
  bool shown_ = false;
  bool closing_ = false;
  int pausing_ = 0;
};
