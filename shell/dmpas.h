#pragma once
// The second data module: the station's serial device settings (ConfigFile.ini in the
// program folder) held in one program-wide record, and the application title.
//
// Six devices: block 1 and 2 the weighing indicators, 3 and 4 the card readers, 5 and 6
// the I/O control boxes. Blocks 5 and 6 use only Port and Protocl; Decimal is held in
// block 1 only (both indicators use it).
#include <QObject>
#include <QString>
#include <QtGlobal>

#include "platform/serial/PortBlock.h"

struct TjlNodeStruct {
  QString gybbh1;  // number of scale or indicator 1
  QString gybbh2;  // number of scale or indicator 2
  TPortBlock Blocks[6];

  // Block by device number, 1 to 6.
  TPortBlock& Block(int number) { return Blocks[number - 1]; }
  const TPortBlock& Block(int number) const { return Blocks[number - 1]; }
};

// The record also goes by this name in the weighing screen's code.
using TPortSettings = TjlNodeStruct;

// The one record, empty at program start; filled by LoadPortSettings.
extern TjlNodeStruct PortSettings;

// The text a Port, Protocl or TimeOut holds when its key is missing; it is written back
// as it is, so the next load reports it again.
inline constexpr char kNotSetValue[] = "####";

// Reads ConfigFile.ini (once) into PortSettings.
// Missing keys and numbers that are no whole number take their defaults; every Port,
// Protocl and TimeOut that holds "####" shows its "请设置..." box (caption "提示", OK) at
// once, in the order of reading. A file that exists but cannot be read gives the defaults
// too, with one warning box and an error-log entry instead of the "请设置..." boxes. Never
// stops early; never writes the file.
void LoadPortSettings();
// Writes PortSettings back, in the file's fixed key order, in one
// save. [SysSet] Decimal is not written (the system parameters form owns it). False, with
// *error, when a key could not be written (the remaining keys are still written) or the
// file was not written at all (a file that cannot be read is never written).
bool SavePortSettings(QString* error = nullptr);
// Sets the application title (ApplicationTitle, platform/ui) to the organisation name of
// InforCode 0302 ("Morvane" when there is no row or the read fails), six blanks and
// today's date "yyyy-mm-dd". Window titles stay exactly their captions.
void LoadSystemSettings();

class TdmFrm : public QObject {
  Q_OBJECT
 public:
  // Runs DataModuleCreate.
  explicit TdmFrm(QObject* parent = nullptr);

  // Loads the port settings, then sets the application title.
  void DataModuleCreate();
};

// The one instance, created by the program body after the start-up steps.
extern TdmFrm* dmFrm;
