#pragma once
// Control box 1's command sequences, without the screen. The box switches both lights and
// both barriers of the weighbridge on one-byte commands, and every command the station sends
// is also a line of the screen's action log.
//
// One sequence at a time: a sequence decides at once what to send and queues it as steps (a
// byte, a log line, a pause, an action); the steps run from the event loop, each pause a
// timer, so no handler waits inside itself. A sequence that falls due while another one's
// steps run waits for them to end, and the box never gets the bytes of two sequences
// interleaved. A step may add steps: they run right after it, in order.
#include <QList>
#include <QString>
#include <functional>

namespace czyw {

// Control box 1's commands.
enum BoxCommand : unsigned char {
  kLight1Red = 0x11,
  kLight2Red = 0x12,
  kLight1Green = 0x31,    // "1"
  kLight2Green = 0x32,    // "2"
  kBarrier1Up = 0x51,     // "Q"
  kBarrier1Down = 0x52,   // "R"
  kBarrier2Up = 0x61,     // "a"
  kBarrier2Down = 0x62,   // "b"
  kReportInfrared = 0x73  // "s": the box answers with side 1's infrared state
};

class BoxSequencer {
 public:
  // What the sequencer drives.
  struct Port {
    // Writes one byte to the box; false when it did not leave (a closed port).
    std::function<bool(unsigned char command)> write;
    // Adds a line to the action log.
    std::function<void(const QString& line)> log;
    // Empties the action log when it holds more than `lines` lines.
    std::function<void(int lines)> clearLogAbove;
    // The timer: runs `step` from the event loop once `ms` milliseconds have passed.
    std::function<void(int ms, std::function<void()> step)> after;
    // Waits `ms` milliseconds without running anything else (the lane's last bytes when the
    // screen closes, which has no event loop left to wait in); none: no wait.
    std::function<void(int ms)> hold;
  };
  explicit BoxSequencer(Port port) : port_(std::move(port)) {}

  // Runs one sequence: at once, or after the steps of the ones before it. Called while a
  // sequence decides (a card read clicking a raise button), it is part of that one. A
  // sequence that ends in an error sends nothing; the error goes on to the caller, and the
  // sequences queued after it still run.
  void Run(const std::function<void()>& sequence);
  // A sequence's steps are still running (its bytes and pauses).
  bool Busy() const { return busy_; }

  // Steps of the sequence being decided (outside any sequence: a sequence of their own).
  // The byte, then 20 ms when the write succeeded: the byte has left the program when the
  // write returns, so the pause follows it on the line. A closed port drops the command
  // without the pause.
  void SendBoxCommand(unsigned char command);
  // The byte and its line in the action log (the line also when the byte did not leave).
  void SendLogged(unsigned char command, const QString& line);
  void Wait(int ms);
  void Then(std::function<void()> step);
  // The action log is emptied when it holds more than `lines` lines.
  void ClearLog(int lines);
  // `then` runs from the event loop once the steps decided so far have been sent, outside
  // any sequence (what it sends is a sequence of its own): work that may wait long (a save)
  // holds no sequence up.
  void AfterSent(std::function<void()> then);
  // The byte last sent (or being sent).
  unsigned char BoxCommandByte() const { return commandByte_; }
  // A barrier is up, a light green, as the commands decided so far leave them (a command
  // counts from the moment a sequence decides it: what a sequence decides after it sees it
  // sent, since its bytes go out first). Down and red until this box is sent otherwise.
  bool BarrierUp(int side) const { return barrierUp_[side == 2 ? 1 : 0]; }
  bool LightGreen(int side) const { return lightGreen_[side == 2 ? 1 : 0]; }
  // The lane is left closed at once (the screen closes): nothing queued or under way is
  // sent any more; each side whose barrier is up or whose light is green (as decided, or as
  // the box was last sent) gets its light red and its barrier down, each byte followed by the
  // port's 20 ms hold. The sides it closed, in order. While a vehicle may stand on the
  // scale (loaded) no barrier comes down: a side whose barrier the box was sent up keeps its
  // barrier and light, for the control box's own timer to close once the vehicle has gone (its side goes
  // into leftUp).
  enum class Scale { Empty, Loaded };
  QList<int> CloseLaneNow(Scale scale = Scale::Empty, QList<int>* leftUp = nullptr);

  // --- the barrier buttons: light and barrier of a side, with each button's pauses ---
  // 抬n号杆: the light green, the barrier up.
  void RaiseBarrierByButton(int side);
  // 落n号杆: the light red, the barrier down.
  void LowerBarrierByButton(int side);

  // --- the unattended cycle, by the side the vehicle entered from (1 or 2) ---
  // Behind the weighed vehicle: the entry barrier down and its light red.
  void LowerEntryBarrier(int entrySide);
  // After its weighing is stored: the exit light green, then the exit barrier up.
  void RaiseExitBarrier(int entrySide);
  // Its weighing is not stored: the exit light red.
  void KeepExitClosed(int entrySide);
  // The box is asked for side 1's infrared state.
  void AskInfrared();
  // The platform is empty again behind a vehicle that went through: the exit light red and
  // the exit barrier down (Timer4).
  void CloseExitBehind(int entrySide);
  // In the time after the weighed vehicle left: the exit barrier down and its light red
  // (Timer5).
  void CloseExitAfterLeaving(int entrySide);
  // While a carded vehicle is expected: the entry barrier up and its light green (Timer6).
  void KeepEntryOpen(int side);
  // It did not come in time: the entry barrier down and its light red (Timer6).
  void CloseEntryAfterTimeout(int side);
  // While the weighed vehicle is still on the platform: the exit light green and the exit
  // barrier up (Timer6).
  void KeepExitOpen(int entrySide);
  // A weighing that can never be stored: the entry light green and the entry barrier up, so
  // that the vehicle backs off the way it came.
  void OpenEntryToBackOff(int entrySide);
  // It has backed off (Timer4): the entry light red and the entry barrier down.
  void CloseEntryAfterBackOff(int entrySide);

  // Red-light commands sent since the last weighing (0 after it); kept for the screen.
  int RedLightSends1 = 0, RedLightSends2 = 0;

 private:
  // A step returns the pause that follows it.
  void AddStep(std::function<int()> step);
  void StartSequences();
  // Runs steps up to the next pause; true when one is under way.
  bool RunSteps();
  // After a sequence or step that failed: nothing more of it; the queued ones run later.
  void Abandon();

  Port port_;
  QList<std::function<void()>> queue_;
  QList<std::function<int()>> steps_;
  int insert_ = 0;
  bool busy_ = false;
  bool deciding_ = false;
  unsigned char commandByte_ = 0;
  bool barrierUp_[2] = {false, false}, lightGreen_[2] = {false, false};
  bool sentBarrierUp_[2] = {false, false}, sentLightGreen_[2] = {false, false};
};

}  // namespace czyw
