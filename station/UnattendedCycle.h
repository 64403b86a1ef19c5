#pragma once
// The unattended cycle of the weighbridge, without the screen: it decides which card lets a
// vehicle on and when, when a steady weight on the scale is taken and saved, what control
// box 1 is sent for the barriers and lights (its buttons, its timers, the weighing's steps),
// whether the exit opens after the save, stays shut while the save is tried again, or the
// entry opens for the vehicle to back off, and what the boxes' replies say of the infrared
// beams.
//
// The lane is interlocked: an entry opens for a card only while the scale is empty and
// settled (a reading at or below the barrier-down weight, nothing weighed or being saved on
// it, the beams clear) and no barrier stands up for another vehicle (an exit not yet closed
// behind the last one, an entry opened for another side's card or for a vehicle backing
// off). A card read before that waits, its time-out counting from the read, and is taken as
// soon as the lane is ready; one that cannot be taken is logged with its reason.
//
// Each weighing is a pass of its indicator, from the take to its save's end; the save's end
// comes with its own completion and alone decides the pass: nothing judges a save under way.
// Once the screen is closing nothing rises any more.
//
// It works on the weighing (WeighingSession), box 1's sequencer and the station's devices
// state (each side's passage and the beams of CycleState, each indicator's IndicatorChannel),
// reads the clock through Now() and counts its deadlines on SteadyTime, and leaves everything
// seen or heard to the screen through its Screen: what the screen shows is read there when a
// decision needs it, and what is to be shown, looked up, saved, spoken or logged is handed to
// it. The weight is taken through the session, whose result the cycle checks. Unattended,
// the screen asks nothing and shows no box.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "platform/shell/Clock.h"
#include "station/CycleState.h"
#include "station/WeighingSession.h"

class StationSettings;

class QTimer;
struct TPortBlock;

namespace czyw {

class BoxSequencer;
class IndicatorChannel;
struct StationDevices;

class UnattendedCycle : public QObject {
  Q_OBJECT
 public:
  // How the station weighs: the operator takes the weight ("1"), or the cycle does ("2").
  enum class WeighMode { Other, Attended, Unattended };
  // The colour of the large lamps while indicator 2 reads in the unattended mode.
  enum class Lamp { Yellow, Red, Green };

  // The settings the cycle decides by, as they stand when it decides.
  struct Settings {
    WeighMode weighMode = WeighMode::Other;
    bool useBox1 = false, useBox2 = false;
    // The infrared beams guard the scale: a blocked beam holds the weighing and the barriers.
    bool useInfrared = false;
    // The cycle's save prints the ticket as well.
    bool printAfterWeighing = false;
    // The station weighs on indicator 2: indicator 1's display is not used.
    bool weighsOnIndicator2 = false;
    // Above the start weight a vehicle is on the scale; at or below the barrier-down weight
    // the scale counts as empty. None: the setting is no number.
    std::optional<double> startWeight, barrierDownWeight;
    // A run of readings within the tolerance of each other, longer than the count, is a
    // steady weight; the cycle takes it after it has been steady for the seconds.
    double stableTolerance = 0, autoStableSeconds = 0;
    int stableCount = 0;
    // Seconds an entry barrier opened for a card stays open for its vehicle.
    double barrierTimeoutSeconds = 120;
    // What the driver hears for a card no plan holds.
    QString unknownCardVoice;
  };
  // The cycle's settings as the station's settings give them.
  static Settings SettingsOf(const StationSettings& station, bool weighsOnIndicator2);

  // How an unattended save ended: stored (or held as stored), failed for a while (a lock, a
  // lost connection, the vehicle not in position: tried again), or refused for good (the
  // record changed, gone or completed elsewhere, its number refused, an entry that is no
  // number: never tried again). why: the reason; detail: what else the log needs to find the
  // cause (the database's message, the statement). The cycle writes the one log entry of the
  // save's end, with both.
  // Unknown: the save ended without an answer (the connection lost, its time limit passed)
  // and may have stored the weighing: the next attempt first looks for it. found: stored by
  // an earlier attempt whose answer was lost, found by this one.
  struct SaveEnd {
    enum Kind { Stored, Failed, Refused, Unknown };
    SaveEnd() = default;
    SaveEnd(Kind k, QString w = QString(), QString d = QString()) : kind(k), why(std::move(w)), detail(std::move(d)) {}
    Kind kind = Failed;
    QString why, detail;
    bool found = false;
  };
  using Taken = WeighingSession::TakenWeighing;

  struct CardPlanLookup {
    enum Status { Found, NoPlan, NotRead };
    Status status = NotRead;
    QString vehicle;
  };

  // What the cycle reads of the screen and hands to it.
  struct Screen {
    std::function<Settings()> settings;
    // Indicator 1's display, the vehicle field and the card field.
    std::function<QString()> liveWeight, vehicle, cardField;
    // The indicator's display (1 or 2): the weight the cycle takes is the one shown.
    std::function<QString(int indicator)> display;
    // A statement of the screen is running (its lock wait reads the indicators): a reading
    // then starts no weighing.
    std::function<bool()> insideStatement;
    // The indicator's display shows its newest reading.
    std::function<void(int indicator)> showWeight;
    // The indicator's stability label says stable or not; `show` makes it visible.
    std::function<void(int indicator, bool stable, bool show)> showStability;
    // The large lamps; the small lamps once a weighing is saved.
    std::function<void(Lamp lamp)> paintLamps;
    std::function<void()> lightSavedLamps;
    // A card read fills the card field, its plan's vehicle the vehicle field.
    std::function<void(const QString& card)> showCard;
    std::function<void(const QString& vehicle)> showVehicle;
    // The weighing of the card's vehicle comes onto the screen; false when its lookup failed
    // (the screen has said so).
    std::function<bool(const QString& vehicle, const QString& card)> fillFromPlan;
    // The card's plan: found (with its vehicle), none holds the card, or not read (the
    // screen has said why). Throws when the plans cannot be read.
    std::function<CardPlanLookup(const QString& card)> cardPlan;
    // The card's plan could not be read.
    std::function<void(const QString& card, const std::exception& error)> planLookupFailed;
    // The weighing taken is saved (and printed), nobody asked: exactly what the pass took,
    // whatever the screen shows now; `ended` follows, once, with how this save ended (at once
    // or later: a save may end after the next one started).
    std::function<void(bool print, std::shared_ptr<Taken> taken, std::function<void(const SaveEnd& end)> ended)> save;
    // Whether a weighing whose save lost its answer is stored: true, false, or none when
    // the table cannot be read now.
    std::function<std::optional<bool>(const Taken& taken)> findTaken;
    // A voice prompt for the driver.
    std::function<void(const QString& text)> speak;
    // A line of the error log.
    std::function<void(const QString& routine, const QString& analysis)> log;
    // A line of the screen's memo (the box action log me_mx).
    std::function<void(const QString& line)> memo;
  };

  // Milliseconds between two tries of a save that did not store the weighing.
  static constexpr int kSaveRetryMs = 5000;
  // The client deadline of one unattended save (a lock wait of 5 s and the commit fit in it):
  // past it the save ends without an answer and its write is looked up before a retry.
  static constexpr int kSaveLimitMs = 15000;
  // Seconds a carded vehicle may stand on the scale without being weighed before the log and
  // the driver are told why (an unsettled weight, the beams blocked). Like the cards'
  // time-outs it counts on the steady clock, and the retry runs on a timer: a wall clock set
  // forward or back expires none of them.
  static constexpr int kNotWeighedSeconds = 30;

  UnattendedCycle(WeighingSession& session, BoxSequencer& box, StationDevices& devices, Screen screen,
                  QObject* parent = nullptr);

  CycleState& State() { return cycle_; }
  IndicatorChannel& Indicator(int indicator);

  // The vehicle stands in position on that side: the beams are not used, or the box last
  // reported them clear. No side is always in position.
  bool InPosition(int side) const;
  bool InPosition(WeighingSession::Side side) const;

  // --- the screen opens ---
  // What creating the screen sets: no card waits, no exit is pending, no barrier button
  // holds the box timer, the red-light counts start again.
  void ScreenCreated();
  // What showing it sets: the beams clear, no indicator has weighed, the displays' last
  // weights 0.
  void ScreenShown();
  // The box timers as the screen layout left them (running or not). Unattended with control
  // box 1, a timer left off leaves open barriers and green lights that nobody closes: the
  // memo and the error log say so, once for the screen.
  void BoxTimersSwitched(bool timer4, bool timer5, bool timer6);
  // The screen closes: the barriers and lights it opened are closed at once (said in the
  // error log), no card waits and no save is tried again; a screen opened later starts from
  // a closed lane. From then on nothing rises: a save under way that ends later is logged
  // with how it ended, a weight taken whose save had not started is logged as not saved.
  void ScreenClosing();
  // The close question is open (or answered): no card is taken and no weighing starts while
  // it is, but what keeps the lane safe goes on, and a pass under way may still be stored
  // (with what it took) and its exit open.
  void CloseQuestion(bool open) { closeQuestion_ = open; }

  // --- the indicators' readings ---
  // A reading of indicator 1: the stability run, the start and barrier-down weights, the
  // save retry; `show`: the display follows (a batch shows only its newest).
  void CheckWeightStable(const QString& weightText, bool show = true);
  // After that reading: the steady weight of a carded vehicle is taken, the entry barrier
  // and its light come down and then the record is saved; a take that is refused moves no
  // barrier and saves nothing. A vehicle left unweighed for kNotWeighedSeconds is logged
  // and told why.
  void AutoWeighCycle(double weight);
  // A reading of indicator 2: its stability, the lamps and its own weighing (saved only when
  // its take succeeded).
  void Indicator2Reading(const QString& weightText, bool show = true);

  // --- the save and its retry ---
  // While a weighing the cycle took is not stored for a while, the save is tried again every
  // 5 s as long as the vehicle stays on the scale with the weight of the run it was taken from
  // and the same vehicle on the screen; the exit stays shut until it is stored. A save refused
  // for good is not tried again: it is logged and told once, and the entry opens for the
  // vehicle to back off (closed behind it by Timer4).
  QTimer* SaveRetryTimer() const { return saveRetryTimer_; }
  // A weighing the cycle took waits for its save or is being saved (until the save's end is
  // reported).
  bool Saving() const;
  void RetryUnattendedSave();

  // --- control box 1 ---
  // The barrier buttons: 抬n号杆 (raise) and 落n号杆 (lower), side 1 or 2.
  void RaiseBarrierByButton(int side);
  void LowerBarrierByButton(int side);
  // The weighing's steps by the side the vehicle entered from: the entry barrier down
  // behind it, the exit barrier up once it is stored, the exit light red while it is not.
  void LowerEntryBarrier();
  void RaiseExitBarrier();
  void KeepExitClosed();
  // The box timers: the exit closes behind a vehicle that left, the entry behind one that
  // backed off, and a waiting card is taken once the lane is ready (Timer4); the exit closes in
  // the time after the weighed vehicle left (Timer5); the entry stays open for a carded
  // vehicle until it times out, the exit open while the weighed one is on the scale (Timer6).
  void Timer4Tick();
  void Timer5Tick();
  void Timer6Tick();
  // The boxes' replies: the beams of side 1 (box 1) or side 2 (box 2). The lamp shows clear
  // only while the beams are used and clear; none when the box is not listened to.
  std::optional<bool> Box1Replied(const QByteArray& chunk);
  std::optional<bool> Box2Replied(const QByteArray& chunk);

  // --- cards ---
  // A reader's block at side 1 or 2, framed by that reader's port settings: the card waits
  // for the lane, or is taken at once when it is ready. `arrived`: when its bytes reached the
  // port (never: now); its time-out counts from there, so a card that waited in a queue
  // is not served late.
  void CardRead(int side, const QByteArray& block, const TPortBlock& reader, const SteadyTime& arrived = SteadyTime());
  // 读卡: side 1 with the number typed into the card field.
  void ManualCardRead();
  // The card waiting at that side (empty: none).
  QString WaitingCard(int side) const;
  // Why a card at that side cannot be taken now; empty when the lane is ready for it.
  QString LaneNotReady(int side) const;
  // The weighing of the accepted card's plan comes onto the screen; false when its lookup
  // failed.
  bool FillFromCardPlan();

 signals:
  // The cycle took the indicator's weight through the session (or the take was refused:
  // the cycle has logged and spoken why). The screen shows the scale's lamps.
  void Took(int indicator, const WeighingSession::TakeResult& result);

 private:
  enum class CardPlan { Found, Unknown, NotRead };
  // The card's plan: its vehicle into CardVehicleNo and the vehicle field.
  CardPlan LookUpCardPlan(int side);
  // A valid card number read at a side: it waits for the lane (a card already waiting there
  // is replaced, said in the log), or is refused at once when it never could be taken.
  void OfferCard(int side, const QString& number, const SteadyTime& read);
  // The waiting cards, the one read first first: one whose time-out passed is refused
  // (logged); one the lane is ready for is taken.
  void ServeWaitingCards();
  // A card taken: its plan looked up and filled, its entry opened with the 抬杆 button's
  // bytes and pauses (nothing of the button's state: the manual flag and the exits stay as
  // the last vehicle's passage left them). A fill that fails at side 1 does not let the
  // vehicle on.
  void TakeCard(int side, const QString& number, const SteadyTime& read);
  void OpenEntryForCard(int side);
  void SpeakUnknownCard();
  // The live weight as the card path and the box timers read it; false when no number.
  bool ReadLiveWeight(const Settings& s, double* value) const;
  // The box timers act only with control box 1, a live weight that is a number and the
  // weight they compare it with set (and, where asked, side 1's beams clear).
  bool BoxTimerGate(const Settings& s, const std::optional<double>& limit, bool beamsClear, double* live) const;
  // Timer4's closing: once the scale is empty and the beams clear, the exit behind the
  // vehicle that went through and the entry behind one that backed off.
  void CloseBehindLeftVehicle(double live, double emptyLimit);
  // After each reading of the indicator: since when a vehicle stands on its scale, and whether
  // a save retry for it still holds.
  void FollowOnScale(int indicator, bool onScale);
  // A carded vehicle on the scale that is still not weighed after kNotWeighedSeconds: the log
  // and the driver are told why, once for the vehicle.
  void WatchNotWeighed(int indicator, double weight, const QString& why, const QString& voice);
  void TellNotWeighed(int indicator, const QString& why, const QString& voice);
  void Log(const QString& routine, const QString& analysis) const;
  // The indicator's shown weight into the record (the automatic choice of gross or tare);
  // false when the take was refused: nobody is there to be asked, so it is logged and
  // spoken, and nothing is saved or opened for it.
  bool TakeWeight(int indicator);

  // The pass of an indicator: the lane's record of the weighing under way (CycleState).
  using Pass = CycleState::Pass;
  // A weight taken from the run, of the vehicle on the screen that entered from `entry` (0:
  // none): its pass begins with what the session fixed; its serial (0: refused, logged).
  quint64 BeginPass(int indicator, int entry, quint64 run, const QString& vehicle);
  void UnattendedSave(int indicator, quint64 serial);
  void UnattendedSaveEnded(int indicator, quint64 serial, const SaveEnd& end);
  // The save's end after the screen closed: nothing moves any more; the log says how it ended.
  void SaveEndedAfterClose(int indicator, const SaveEnd& end);
  // A save refused for good: logged and told once; indicator 1's vehicle backs off through
  // its entry.
  void SaveRefused(int indicator, const SaveEnd& end);
  // Why the retry no longer holds (the vehicle left, the weight moved...); empty while it does.
  QString SaveRetryBroken(int indicator) const;
  // Gives the retry up (`cause`: the failed save's end when it is given up as it ends). Unless
  // the screen is closing (which lowers everything itself), indicator 1's passage ends as for
  // a save refused for good: a vehicle still on the scale backs off through its entry.
  void StopSaveRetry(int indicator, const QString& why, const SaveEnd* cause = nullptr, bool screenClosing = false);
  // A vehicle may stand on the scale: a weight above the start weight, an indicator without
  // a reading, or the beams blocked.
  bool ScaleMayBeLoaded() const;
  // A pass whose save may have stored it, looked up: stored, not, or unknown (unreadable).
  std::optional<bool> LookUpTaken(const Pass& pass) const;
  // The pass is stored: its one log line, the exit rises (indicator 1).
  void PassStored(int indicator, const SaveEnd& end);
  // Whether indicator 1's vehicle can leave the way it came: control box 1 drives the lane and
  // the record knows its entry.
  bool CanBackOff(int indicator) const;
  // After indicator 1's passage ended unweighed with backOff: the entry of `side` opens for
  // the vehicle to leave (Timer4 closes it once the scale is empty).
  void OpenEntryToBackOff(int side, bool backOff);
  // The end's reason for the log: the why and its detail.
  static QString EndCause(const SaveEnd& end);

  WeighingSession& session_;
  BoxSequencer& box_;
  CycleState& cycle_;
  IndicatorChannel (&indicator_)[2];
  Screen screen_;
  QTimer* saveRetryTimer_;
  // The serial of each indicator's save under way when the screen closed: its end is logged.
  quint64 closedSaving_[2] = {0, 0};
  bool boxTimersTold_ = false;
  // The screen is closing or closed: no barrier rises, no light turns green any more.
  bool closed_ = false;
  bool closeQuestion_ = false;
  // A card read at side 1 or 2 that waits for the lane, and when it was read.
  struct Waiting {
    QString number;
    SteadyTime read;
  };
  std::optional<Waiting> waiting_[2];
  // The card last taken; a repeat of it while its vehicle is on the scale is refused once.
  QString cardTaken_, repeatTold_;
  // Since when each indicator reads a vehicle on the scale (never: none on it), and whether it
  // was told that the vehicle is not weighed.
  SteadyTime onScaleSince_[2];
  bool notWeighedTold_[2] = {false, false};
};

}  // namespace czyw
