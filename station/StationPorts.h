#pragma once
// The weighing screen's six serial ports, without the screen: the indicators (Comm1, Comm2),
// the card readers (Comm3, Comm4) and the control boxes (Comm5, Comm6). It opens them from
// the station settings and PortSettings, opens a failed port again every 2 s, reads the
// indicators' frames into their channels and hands every reading to the unattended cycle,
// watches the indicators' silence, and reads their pending bytes while a statement waits for
// a lock. What the screen shows of it is told through its Screen; the card readers' and
// boxes' bytes are the screen's to connect.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class QTimer;
class TComm;

namespace czyw {

class IndicatorChannel;
class UnattendedCycle;
struct StationDevices;

class StationPorts : public QObject {
  Q_OBJECT
 public:
  // What the screen shows of the indicators.
  struct Screen {
    // The indicator's display shows no weight, with a note beside it (empty: no note).
    std::function<void(int indicator, const QString& note)> showNoReading;
    // The indicator reads again: its display in its own colours, no note.
    std::function<void(int indicator)> readingResumed;
    // The displays and lamps painted now: the event loop waits behind a statement.
    std::function<void()> repaint;
    // A port setting the operator must correct (already logged); the ports open no box.
    std::function<void(const QString& message)> tellOperator;
  };

  // A failed port is tried again this often while the screen is open.
  static constexpr int kPortRetryMs = 2000;

  StationPorts(StationDevices& devices, UnattendedCycle& cycle, Screen screen, QObject* parent = nullptr);

  // Comm1 to Comm6 (object names kept: the layout passes and tests find them).
  TComm* Comm(int n) const { return comms_[n - 1]; }

  // Opens the ports the station uses, in order; a device without a port, or an indicator
  // whose line or read interval is unusable, leaves it and the later ones closed. A port
  // that cannot be opened is logged and tried again.
  void OpenDevicePorts();
  // Closes every port; nothing is opened again and the lock wait reads nothing.
  void StopPorts();

  // A chunk of indicator 1's or 2's port: every whole frame is a reading, in order; the
  // batch's newest is the one the display shows.
  void Receive(int indicator, const QByteArray& chunk);
  // The silence of the open indicators (every 200 ms while one is open; tests call it):
  // after kIndicatorSilenceMs without a reading its display shows no weight.
  void WatchIndicators();
  // The failed ports opened again (every kPortRetryMs while one is failed; tests call it).
  QTimer* PortRetryTimer() const { return portRetryTimer_; }
  void ReopenFailedPorts();
  // While a statement waits for a database lock the connection calls this every few
  // milliseconds: the indicators' pending bytes are read and the displays repainted, so the
  // live weight keeps moving and no silence is taken for a dead indicator. Readings taken
  // here start no unattended weighing (Pumping(): the screen is inside a statement).
  void PumpLiveWeight();
  bool Pumping() const { return pumping_; }

 private:
  IndicatorChannel& Indicator(int indicator);
  void NoReading(int indicator, const QString& note);
  void Reading(int indicator);
  void RetryPort(TComm* comm);

  StationDevices& devices_;
  UnattendedCycle& cycle_;
  Screen screen_;
  QList<TComm*> comms_;
  QList<TComm*> failedPorts_;
  QTimer* portRetryTimer_;
  QTimer* indicatorWatch_;
  bool pumping_ = false;
};

}  // namespace czyw
