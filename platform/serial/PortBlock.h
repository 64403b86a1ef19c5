#pragma once
// The settings of one serial device of the station: its port and line settings and, for the
// weighing indicators and card readers, the frame format it sends. Kept apart from the data
// module that loads them, so that code reading frames needs nothing of the shell.
#include <QString>
#include <QtGlobal>

struct TPortBlock {
  QString Port;              // device name as offered by the setup form, "\\.\COM1"...; empty: not configured
  QString Protocl;           // "baud,parity,data bits,stop bits", e.g. "4800,Even,7,1"
  QString TimeOut;           // read interval in ms, a whole number as text
  quint8 ReadNum = 0;        // stable-reading count (kept for the setup form)
  quint8 Decimal = 0;        // decimals of the shown weight (block 1)
  quint8 ReceiveNumber = 0;  // least number of buffered bytes
  quint8 StartTag = 0;       // code of the frame's start-marker byte
  quint8 SpaceNumber = 0;    // bytes skipped after the start marker
  quint8 ValidNumber = 0;    // number of weight bytes
  bool Serial = false;       // digit order of an ASCII weight: true as sent, false reversed
  quint8 StoreFormat = 0;    // 0 ASCII digits, 1 packed BCD
  // The serial setup's read-in and read-out times of an indicator ([DataFormat] intime and
  // outime of block 1, intime2 and outime2 of block 2); texts as typed, kept and written back.
  QString InTime, OutTime;
};
