#pragma once
// The weighing indicators of the weighing screen: the state of the live weight and the
// steps of reading it that need no screen (indicator 1's frame assembly, the frame
// parse, the line settings text of a port). The screen's handlers that use them are in
// czyw_devices.cpp.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

#include "platform/serial/Comm.h"

struct TPortBlock;

namespace czyw {

constexpr int kIndicatorChunkSize = 52;    // indicator 1's receive buffer
constexpr int kIndicatorFrameSize = 2048;  // the frame buffer of either indicator
constexpr int kIndicatorPartSize = 17;     // bytes taken from each of three chunks

// Indicator 1: the last chunk (at most 52 bytes; bytes beyond a shorter chunk keep what
// earlier chunks left), the frame assembled from three chunks (51 bytes, the rest zero)
// and the number of chunks already in the current frame (0 to 2).
extern unsigned char IndicatorChunk[kIndicatorChunkSize];
extern unsigned char IndicatorFrame[kIndicatorFrameSize];
extern int IndicatorChunkState;
// The weight text last shown (the stability test's previous reading) and the run of
// steady readings, per indicator.
extern QString LastWeightText;
extern QString LastWeightText2;
extern int StableReadings;
extern int StableReadings2;
// "2" while the vehicle on the scale has been weighed by the unattended cycle, else "0".
extern QString AutoWeighState;
extern QString AutoWeighState2;
// Times of the last unsteady and the last stable reading in the unattended mode.
extern QDateTime LastUnstableTime;
extern QDateTime LastStableTime;
extern QDateTime LastUnstableTime2;
extern QDateTime LastStableTime2;
// Last reading at or above the barrier-down weight after an unattended weighing.
extern QDateTime LastOnScaleTime;
// Indicator 2's last unattended weighing.
extern QDateTime AutoWeighTime2;
// "2" once an indicator reads more than the start weight ("1" after a barrier button).
extern QString ManualBarrierFlag;

// The time a date-time holds before it is first set: day zero of the stored date-times
// (1899-12-30 00:00), so the whole seconds since it are very many, never 0.
QDateTime ZeroDateTime();
// Whole seconds between two times, whichever comes first (the fraction dropped).
qint64 WholeSecondsBetween(const QDateTime& a, const QDateTime& b);

// The state as at program start: buffers zero, texts empty, counts 0, times day zero.
void ResetIndicatorState();

// Indicator 1's frame assembly for one chunk: the chunk goes into IndicatorChunk (cut at
// 52 bytes) and the first 17 bytes of IndicatorChunk into the next 17-byte part of
// IndicatorFrame, whatever the chunk's length. True for the third chunk of a cycle (the
// state is back at 0): the frame is complete and is to be parsed.
bool AddIndicator1Chunk(const char* data, int size);

// The weight text of a frame buffer (kIndicatorFrameSize bytes) read with a port block's
// frame format and `decimals` (0 to 5; more count as 5), or no result when the frame has
// no start marker or too few bytes after it. The number is held as a 32-bit float before
// it is formatted "%8.<decimals>f"; weight bytes that cannot be read as a number (or as a
// 32-bit float) give 0. A text without "." is divided by 10 to the power of the decimals.
std::optional<QString> ParseIndicatorFrame(const unsigned char* frame, const TPortBlock& block, int decimals);

// A port's line settings text "baud,parity,data bits,stop bits". Items are the texts
// between commas, untrimmed; an item without the comma that ends it is empty, except the
// stop bits, which are the whole rest after the third comma. Parity is compared without
// regard to letter case; data bits must be exactly "5" to "8", stop bits "1", "1.5" or
// "2". An item that is none of these leaves the port's setting as it was.
struct ProtoclSettings {
  int baudRate = -1;  // -1 when the text before the first comma is no whole number
  std::optional<TParity> parity;
  std::optional<int> byteSize;
  std::optional<TStopBits> stopBits;
};
ProtoclSettings ParseProtocl(const QString& protocl);
// Sets the baud rate and the settings the text names on the port.
void ApplyProtocl(const ProtoclSettings& settings, TComm& comm);

}  // namespace czyw
