#pragma once
// The weighing indicators of the weighing screen: the state of the live weight and the
// steps of reading it that need no screen (the frame reader, the weight parse, the line
// settings text of a port). The screen's handlers that use them are in
// czyw_devices.cpp.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

#include "platform/serial/Comm.h"
#include "shell/dmpas.h"

namespace czyw {

// The time a date-time holds before it is first set: day zero of the stored date-times
// (1899-12-30 00:00), so the whole seconds since it are very many, never 0.
QDateTime ZeroDateTime();

// Without a reading for this long an indicator has no weight on the screen.
constexpr int kIndicatorSilenceMs = 2000;

// One indicator's frames, read from its byte stream. Bytes are appended as they arrive,
// in any split: a frame is the start marker (StartTag), SpaceNumber skipped bytes and
// ValidNumber weight bytes. Bytes before a marker are dropped. A frame whose weight is no
// number is no frame: only its marker is dropped, and the next marker after it is tried,
// so a frame cut short by another one is not read across the two. An ASCII frame holding
// another marker after its own is cut short in the same way (packed-BCD digits may hold
// the marker's value). Nothing of a frame stays for the next one.
class IndicatorFrameReader {
 public:
  // The weight texts of the frames the bytes complete, in order (ParseIndicatorWeight).
  QStringList Add(const char* data, qsizetype size, const TPortBlock& block, int decimals);
  void Clear() { pending_.clear(); }
  // Bytes held for a frame not yet complete.
  qsizetype Pending() const { return pending_.size(); }

 private:
  QByteArray pending_;
};
extern IndicatorFrameReader IndicatorReader;
extern IndicatorFrameReader IndicatorReader2;

// The live weight of an indicator between readings.
struct LiveWeightState {
  // The last reading, or the opening of the port while there has been none.
  QDateTime since = ZeroDateTime();
  // No weight is shown: no reading since the port opened, the line silent for
  // kIndicatorSilenceMs, or a port that could not be opened.
  bool noReading = false;
  // The silence (or the failed port) is in the error log; its end goes there too.
  bool logged = false;
};
extern LiveWeightState LiveWeight;
extern LiveWeightState LiveWeight2;
// What a display shows while its indicator gives no reading: no number, so whatever reads
// the display as the live weight finds none (never a weight of 0).
inline const QString kNoReadingText = QStringLiteral("---");
// The display text is that of no reading.
bool ShowsNoReading(const QString& displayText);
// What the operator is told when a weight is to be taken without a reading.
inline const QString kNoReadingMessage = QStringLiteral("仪表无数据，请检查仪表和串口！");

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

// Whole seconds between two times, whichever comes first (the fraction dropped).
qint64 WholeSecondsBetween(const QDateTime& a, const QDateTime& b);

// The state as at program start: readers empty, texts empty, counts 0, times day zero.
void ResetIndicatorState();

// The weight text of a frame's weight bytes read with a port block's frame format and
// `decimals` (0 to 5; more count as 5), or no result when they hold no number. ASCII
// digits (sent backwards when Serial is false) or packed BCD (the first three bytes, least
// significant first); blanks around are dropped, blanks and zero bytes inside ignored. The
// number is held as a 32-bit float before it is formatted "%8.<decimals>f"; a text without
// "." is divided by 10 to the power of the decimals.
std::optional<QString> ParseIndicatorWeight(const unsigned char* weight, int count, const TPortBlock& block,
                                            int decimals);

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
