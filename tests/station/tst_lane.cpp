// The unattended lane as a property. A seeded generator plays sequences of events on one lane
// and on two at once: vehicles arriving at either side with their cards (read again while they
// wait or stand on the scale), readings with the vehicle rocking, readings lost and silences,
// save ends stored, failed or refused arriving 0 to 500 ms late, saves that store but lose
// their answer and saves that lose it without storing, retry ticks, the box timers, the beams,
// the screen's fields reloaded while a retry waits (the focus leaving the vehicle field), a
// ticket counter that does not answer (a card's weighing that cannot come onto the screen),
// the close question left open a while, the screen closed and opened again. After every event
// the lane must hold:
//   - never the entry and the exit of one lane up together;
//   - an exit up only under its green light and only after its vehicle's record is stored;
//   - a light red whenever its barrier is down (once the box's commands are sent), and green
//     before its barrier rises;
//   - no barrier comes down over a loaded scale, but the entry behind the vehicle weighed;
//   - nothing moves after the screen closed, and no weighing starts while the close
//     question is open; no message box opens;
//   - no second save for a vehicle unless the one before did not store it (failed, or ended
//     without an answer), never two at once; every attempt writes the weight and time taken;
//   - every vehicle's weighing stored at most once, and a stored one never backed off;
//   - no event meets a passage its table does not move (none refused);
// and after the sequence (played out with the box timers running and the saves storing)
// every vehicle that drove on the scale has left it, stored exactly once and out through its
// exit or told and backed off through its entry with nothing stored.
//
// The cycle runs as the screen runs it, with fakes around it: the screen's fields and save,
// control box 1 (the bytes it was sent), the plans, the clock and the event loop (a queue of
// steps in simulated time). It runs at a fixed seed in CI; MORVANE_LANE_SEQUENCES (or
// MORVANE_LANE_SECONDS, each part that long) and MORVANE_LANE_SEED run it longer or elsewhere
// (make fuzz does, at a new seed each time; a broken sequence prints its seed).
#include <QElapsedTimer>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "platform/shell/Clock.h"
#include "station/BoxSequencer.h"
#include "station/StationDevices.h"
#include "station/UnattendedCycle.h"
#include "station/WeighingSession.h"
#include "tests/support/TestFixture.h"

using czyw::BoxSequencer;
using czyw::UnattendedCycle;
using SaveEnd = UnattendedCycle::SaveEnd;

namespace {

const QString kBackOffVoices[] = {QStringLiteral("称重记录无法保存，请倒车离开"), QStringLiteral("称重失败，请倒车离开")};

// The event loop in simulated time: steps due at a moment run in order, the test clock moved
// to each one's moment.
class Loop {
 public:
  qint64 Now() const { return now_; }
  void At(qint64 delayMs, std::function<void()> step) { items_.push_back({now_ + std::max<qint64>(0, delayMs), seq_++, std::move(step)}); }
  // Runs every step due until `until`; the clock ends there.
  void RunUntil(qint64 until) {
    for (;;) {
      auto due = items_.end();
      for (auto it = items_.begin(); it != items_.end(); ++it)
        if (it->at <= until && (due == items_.end() || it->at < due->at || (it->at == due->at && it->seq < due->seq)))
          due = it;
      if (due == items_.end()) break;
      Item item = std::move(*due);
      items_.erase(due);
      Move(item.at);
      item.step();
    }
    Move(until);
  }
  void Clear() { items_.clear(); }

 private:
  struct Item {
    qint64 at;
    quint64 seq;
    std::function<void()> step;
  };
  void Move(qint64 to) {
    if (to <= now_) return;
    TestClock::Advance(to - now_);
    now_ = to;
  }
  std::vector<Item> items_;
  quint64 seq_ = 0;
  qint64 now_ = 0;
};

// What broke, with the events that led there.
struct Verdict {
  QString broken;
  QStringList trace;
  qint64 checks = 0;
  // How often the rarer answers came.
  struct Counts {
    qint64 saves = 0, unknown = 0, lostAnswers = 0, found = 0, counterSilent = 0, questions = 0, fieldLeft = 0;
    void Add(const Counts& o) {
      saves += o.saves, unknown += o.unknown, lostAnswers += o.lostAnswers, found += o.found;
      counterSilent += o.counterSilent, questions += o.questions, fieldLeft += o.fieldLeft;
    }
  } counts;
  void Check(bool holds, const QString& what) {
    ++checks;
    if (!holds && broken.isEmpty()) broken = what;
  }
};

// One lane: its screen (made anew when it is opened again), its box and its vehicles.
class Lane {
 public:
  Lane(int id, Loop& loop, std::mt19937_64& rng, Verdict& verdict) : id_(id), loop_(loop), rng_(rng), v_(verdict) {
    settings_.weighMode = UnattendedCycle::WeighMode::Unattended;
    settings_.useBox1 = true;
    settings_.useInfrared = Chance(0.5);
    settings_.printAfterWeighing = Chance(0.3);
    settings_.startWeight = 5;
    settings_.barrierDownWeight = 1;
    settings_.stableTolerance = 0.05;
    settings_.stableCount = int(Pick(2, 6));
    settings_.autoStableSeconds = double(Pick(0, 3));
    settings_.barrierTimeoutSeconds = 60;
    rocking_ = Chance(0.5) ? 0.0 : 0.3;
    OpenScreen();
  }
  ~Lane() {
    // The screens' steps may still be queued: none runs once the lane is gone.
    loop_.Clear();
  }

  // --- the events ---
  void Arrive() {
    if (drain_ || Waiting() >= 2) return;
    Vehicle v;
    v.id = nextVehicle_++;
    v.card = QStringLiteral("L%1V%2").arg(id_).arg(v.id);
    v.entry = int(Pick(1, 2));
    v.weight = 10 + double(v.id % 9) * 3.25;
    v.since = loop_.Now();
    vehicles_.push_back(v);
    Trace(QStringLiteral("vehicle %1 arrives at side %2").arg(v.id).arg(v.entry));
    ReadCard(vehicles_.back());
  }
  // A card held to a reader: a waiting vehicle's, or the one on the scale read again.
  void CardAgain() {
    std::vector<Vehicle*> holders;
    for (Vehicle& v : vehicles_)
      if (v.phase == Vehicle::Waiting || v.phase == Vehicle::OnScale) holders.push_back(&v);
    if (!holders.empty()) ReadCard(*holders[size_t(Pick(0, qint64(holders.size()) - 1))]);
  }
  void Reading(bool whole = false) {
    if (!open_ || silent_) return;
    if (!whole && !drain_ && Chance(0.05)) return;  // bytes lost: no whole frame this time
    const Vehicle* on = Loaded();
    double w = on ? on->weight : 0;
    if (on && !drain_ && rocking_ > 0 && Chance(0.3)) w += Chance(0.5) ? rocking_ : -rocking_;
    live_ = QString::number(w, 'f', 2);
    czyw::IndicatorChannel& indicator = devices_.indicator[0];
    bool logged = false;
    indicator.Reading(Now(), &logged);
    cycle_->CheckWeightStable(live_);
    cycle_->AutoWeighCycle(w);
  }
  void Silence() {
    if (!open_ || drain_) return;
    silent_ = true;
    live_ = QStringLiteral("---");
    devices_.indicator[0].NoReading();
    devices_.indicator[0].LiveWeight.noReading = true;
    Trace(QStringLiteral("indicator silent"));
    loop_.At(Pick(500, 4000), [this] {
      silent_ = false;
      Trace(QStringLiteral("indicator back"));
    });
  }
  void Beams() {
    if (!open_ || !settings_.useInfrared) return;
    const bool blocked = !drain_ && Chance(0.4);
    Trace(blocked ? QStringLiteral("beams blocked") : QStringLiteral("beams clear"));
    cycle_->Box1Replied(blocked ? QByteArray("U") : QByteArray("\x30"));
  }
  void RetryTick() {
    if (open_ && cycle_->SaveRetryTimer()->isActive()) {
      Trace(QStringLiteral("retry tick"));
      QMetaObject::invokeMethod(cycle_->SaveRetryTimer(), "timeout");
    }
  }
  void Timer(int n) {
    if (!open_) return;
    if (n == 4) cycle_->Timer4Tick();
    if (n == 5) cycle_->Timer5Tick();
    if (n == 6) cycle_->Timer6Tick();
  }
  void CloseScreen() {
    if (!open_ || drain_ || question_) return;
    Trace(QStringLiteral("screen closes"));
    open_ = false;
    closing_ = true;
    cycle_->ScreenClosing();
    closing_ = false;
    screen_->closed = true;
    // A vehicle on the scale now waits for the operator; it is not the lane's any more.
    for (Vehicle& v : vehicles_) {
      if (v.phase == Vehicle::OnScale) {
        v_.Check(v.writes <= 1, QStringLiteral("lane %1: vehicle %2 stored %3 times").arg(id_).arg(v.id).arg(v.writes));
        v.phase = Vehicle::StrandedOnScale;
      }
      if (v.phase == Vehicle::Waiting) v.phase = Vehicle::Stranded;
    }
    loop_.At(Pick(1000, 20000), [this] {
      Trace(QStringLiteral("screen opens"));
      OpenScreen();
    });
  }
  // The focus leaves the vehicle field: the screen looks the vehicle up again and shows its
  // record as the table has it (no weights), whatever a retry waits to write.
  void FieldLeft() {
    if (!open_ || drain_) return;
    ++v_.counts.fieldLeft;
    Trace(QStringLiteral("vehicle field left: the screen reloaded"));
    session_.ClearEntries(false);
  }
  // 关闭窗口 while a weighing is on the screen: the question stays open a while, then closes
  // the screen or not.
  void Question() {
    if (!open_ || drain_ || question_) return;
    ++v_.counts.questions;
    Trace(QStringLiteral("close question opens"));
    question_ = true;
    UnattendedCycle* cycle = cycle_;
    cycle->CloseQuestion(true);
    const bool yes = Chance(0.5);
    loop_.At(Pick(1000, 15000), [this, cycle, yes] {
      Trace(yes ? QStringLiteral("close question: yes") : QStringLiteral("close question: no"));
      question_ = false;
      cycle->CloseQuestion(false);
      if (yes) CloseScreen();
    });
  }
  // The vehicles move as the barriers and lights let them; the indicator shows the weight as
  // they move (it reads many times a second).
  void Move() {
    if (MoveVehicles() && open_ && !silent_) Reading(true);
  }
  bool MoveVehicles() {
    for (Vehicle& v : vehicles_) {
      if (v.phase != Vehicle::StrandedOnScale) continue;
      // Through a barrier the closing screen left up, or let out by hand while the screen is
      // closed.
      if (barrier_[0] || barrier_[1] || !open_) {
        v.phase = Vehicle::Stranded;
        Trace(QStringLiteral("vehicle %1 (stranded) leaves the scale").arg(v.id));
        return true;
      }
      return false;
    }
    if (Vehicle* on = OnScale()) {
      const int exit = 3 - on->entry;
      if (barrier_[exit - 1] && green_[exit - 1]) {
        v_.Check(on->stored, QStringLiteral("vehicle %1 left through its exit unstored").arg(on->id));
        on->phase = Vehicle::Out;
        Trace(QStringLiteral("vehicle %1 leaves through side %2").arg(on->id).arg(exit));
        return true;
      }
      if (on->told && barrier_[on->entry - 1] && green_[on->entry - 1]) {
        v_.Check(on->writes == 0, QStringLiteral("lane %1: vehicle %2 backs off with its weighing stored").arg(id_).arg(on->id));
        on->phase = Vehicle::BackedOff;
        Trace(QStringLiteral("vehicle %1 backs off through side %2").arg(on->id).arg(on->entry));
        return true;
      }
      return false;
    }
    for (Vehicle& v : vehicles_) {
      if (v.phase != Vehicle::Waiting) continue;
      // Its card taken (the screen shows it), its entry open under green.
      if (cardField_ == v.card && barrier_[v.entry - 1] && green_[v.entry - 1]) {
        v.phase = Vehicle::OnScale;
        Trace(QStringLiteral("vehicle %1 drives on from side %2").arg(v.id).arg(v.entry));
        return true;
      }
      if (loop_.Now() - v.since > 100000) {
        v.phase = Vehicle::GaveUp;
        Trace(QStringLiteral("vehicle %1 gives up").arg(v.id));
      }
    }
    return false;
  }
  // From now on the sequence plays out: no new vehicles, no disorder, every save stores.
  void Drain() {
    drain_ = true;
    silent_ = false;
    if (open_ && settings_.useInfrared) cycle_->Box1Replied(QByteArray("\x30"));
  }

  // --- what must hold ---
  // After every event: the lights of the lowered barriers are red once the box's commands
  // are sent.
  void CheckSettled() {
    if (!open_ || box_->Busy()) return;
    for (int side = 1; side <= 2; ++side)
      v_.Check(barrier_[side - 1] || !green_[side - 1],
               QStringLiteral("lane %1: light %2 green over its lowered barrier").arg(id_).arg(side));
  }
  // After the sequence: every vehicle that drove on has left, stored and out or told and
  // backed off.
  void CheckPlayedOut() {
    for (const Vehicle& v : vehicles_) {
      if (v.phase == Vehicle::OnScale)
        v_.Check(false, QStringLiteral("lane %1: vehicle %2 still on the scale (stored %3, told %4, saves %5)")
                            .arg(id_)
                            .arg(v.id)
                            .arg(v.stored)
                            .arg(v.told)
                            .arg(v.saves));
      if (v.phase == Vehicle::BackedOff) v_.Check(v.told, QStringLiteral("vehicle %1 backed off untold").arg(v.id));
      if (v.phase == Vehicle::Out)
        v_.Check(v.stored && v.writes == 1, QStringLiteral("vehicle %1 out stored %2 times").arg(v.id).arg(v.writes));
      if (v.phase == Vehicle::BackedOff)
        v_.Check(v.writes == 0, QStringLiteral("vehicle %1 backed off stored").arg(v.id));
    }
  }
  int Vehicles() const { return nextVehicle_; }
  bool Open() const { return open_; }

 private:
  struct Vehicle {
    int id = 0;
    QString card;
    int entry = 1;
    double weight = 0;
    // StrandedOnScale: on the scale when its screen closed; it leaves through a barrier left up
    // (or is let out by hand), the lane's no more.
    enum Phase { Waiting, OnScale, Out, BackedOff, GaveUp, Stranded, StrandedOnScale } phase = Waiting;
    qint64 since = 0;
    bool stored = false, told = false, saving = false;
    int saves = 0, writes = 0;
    // When its weight was taken (the clock's time) and the weight.
    QDateTime takenAt;
    std::optional<SaveEnd::Kind> lastEnd;
  };
  // One opening of the screen: its box (Comm5 while the screen has it) and its cycle.
  struct Screen {
    std::unique_ptr<BoxSequencer> box;
    std::unique_ptr<UnattendedCycle> cycle;
    bool closed = false;
  };

  bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
  qint64 Pick(qint64 lo, qint64 hi) { return std::uniform_int_distribution<qint64>(lo, hi)(rng_); }
  void Trace(const QString& what) {
    v_.trace << QStringLiteral("%1.%2 lane %3: %4")
                    .arg(loop_.Now() / 1000)
                    .arg(loop_.Now() % 1000, 3, 10, QChar('0'))
                    .arg(id_)
                    .arg(what);
  }
  int Waiting() const {
    int n = 0;
    for (const Vehicle& v : vehicles_) n += v.phase == Vehicle::Waiting;
    return n;
  }
  Vehicle* OnScale() {
    for (Vehicle& v : vehicles_)
      if (v.phase == Vehicle::OnScale) return &v;
    return nullptr;
  }
  // The vehicle standing on the scale, the lane's or one a closed screen left there.
  Vehicle* Loaded() {
    for (Vehicle& v : vehicles_)
      if (v.phase == Vehicle::OnScale || v.phase == Vehicle::StrandedOnScale) return &v;
    return nullptr;
  }
  Vehicle* ById(int id) {
    for (Vehicle& v : vehicles_)
      if (v.id == id) return &v;
    return nullptr;
  }

  void ReadCard(const Vehicle& v) {
    if (!open_) return;
    Trace(QStringLiteral("card of vehicle %1 at reader %2").arg(v.id).arg(v.entry));
    TPortBlock reader;
    reader.ValidNumber = int(v.card.size()) + 1;
    const QByteArray frame = "\x02" + v.card.toLatin1() + "\x03";
    // As the screen hands a reader's bytes on: a sequence of the box, which may run later.
    UnattendedCycle* cycle = cycle_;
    const int side = v.entry;
    box_->Run([cycle, side, frame, reader] { cycle->CardRead(side, frame, reader); });
  }

  void OpenScreen() {
    auto screen = std::make_unique<Screen>();
    Screen* s = screen.get();
    s->box = std::make_unique<BoxSequencer>(Port(s));
    s->cycle = std::make_unique<UnattendedCycle>(session_, *s->box, devices_, CycleScreen(), nullptr);
    QObject::connect(s->cycle.get(), &UnattendedCycle::Took, [this](int, const WeighingSession::TakeResult& r) {
      Vehicle* on = OnScale();
      Trace(QStringLiteral("take %1").arg(r.written ? "written" : "refused"));
      v_.Check(!question_, QStringLiteral("lane %1: a weighing started under the close question").arg(id_));
      if (r.written && on) {
        taken_ = on->id;
        on->takenAt = Now();
      }
    });
    session_.SetEntrySide(WeighingSession::Side::None);
    s->cycle->ScreenCreated();
    s->cycle->ScreenShown();
    // The box's lights and barriers are as the last screen left them; the new one knows
    // nothing of them (it closed them on its way out).
    box_ = s->box.get();
    cycle_ = s->cycle.get();
    screen_ = s;
    screens_.push_back(std::move(screen));
    open_ = true;
  }

  BoxSequencer::Port Port(Screen* screen) {
    BoxSequencer::Port port;
    port.write = [this, screen](unsigned char c) {
      // The screen's port is closed once it has closed; only its own closing writes then.
      v_.Check(!screen->closed || closing_, QStringLiteral("lane %1: a byte %2 after the screen closed").arg(id_).arg(int(c), 2, 16));
      if (screen->closed && !closing_) return false;
      Sent(c);
      return true;
    };
    port.log = [](const QString&) {};
    port.clearLogAbove = [](int) {};
    port.after = [this, screen](int ms, std::function<void()> step) {
      loop_.At(ms, [screen, step = std::move(step)] {
        if (!screen->closed) step();
      });
    };
    port.hold = [](int) {};
    return port;
  }

  void Sent(unsigned char c) {
    if (c != czyw::kReportInfrared)
      Trace(QStringLiteral("box %1").arg(QChar(c).isLetterOrNumber() ? QString(QChar(c)) : QStringLiteral("0x%1").arg(int(c), 2, 16, QChar('0'))));
    int side = 0;
    bool barrier = false, up = false;
    switch (c) {
      case czyw::kBarrier1Up: side = 1, barrier = true, up = true; break;
      case czyw::kBarrier1Down: side = 1, barrier = true; break;
      case czyw::kBarrier2Up: side = 2, barrier = true, up = true; break;
      case czyw::kBarrier2Down: side = 2, barrier = true; break;
      case czyw::kLight1Green: side = 1, up = true; break;
      case czyw::kLight1Red: side = 1; break;
      case czyw::kLight2Green: side = 2, up = true; break;
      case czyw::kLight2Red: side = 2; break;
      default: return;
    }
    (barrier ? barrier_ : green_)[side - 1] = up;
    v_.Check(!(barrier_[0] && barrier_[1]), QStringLiteral("lane %1: both barriers up").arg(id_));
    if (barrier && up)
      v_.Check(green_[side - 1], QStringLiteral("lane %1: barrier %2 up before its light turned green").arg(id_).arg(side));
    // Down over a loaded scale: only the entry behind the vehicle whose weight was taken.
    if (barrier && !up)
      if (const Vehicle* on = Loaded())
        v_.Check(on->phase == Vehicle::OnScale && side == on->entry && on->takenAt.isValid(),
                 QStringLiteral("lane %1: barrier %2 down over vehicle %3 on the scale").arg(id_).arg(side).arg(on->id));
    if (barrier && up) {
      if (const Vehicle* on = OnScale(); on && side == 3 - on->entry) {
        v_.Check(green_[side - 1], QStringLiteral("lane %1: exit %2 up under red").arg(id_).arg(side));
        v_.Check(on->stored, QStringLiteral("lane %1: exit %2 up before vehicle %3 is stored").arg(id_).arg(side).arg(on->id));
      }
    }
  }

  UnattendedCycle::Screen CycleScreen() {
    UnattendedCycle::Screen s;
    s.settings = [this] { return settings_; };
    s.liveWeight = [this] { return live_; };
    s.vehicle = [this] { return vehicleField_; };
    s.cardField = [this] { return cardField_; };
    s.display = [this](int) { return live_; };
    s.insideStatement = [] { return false; };
    s.showWeight = [](int) {};
    s.showStability = [](int, bool, bool) {};
    s.paintLamps = [](UnattendedCycle::Lamp) {};
    s.lightSavedLamps = [] {};
    s.showCard = [this](const QString& card) { cardField_ = card; };
    s.showVehicle = [this](const QString& vehicle) { vehicleField_ = vehicle; };
    s.cardPlan = [](const QString& card) {
      return UnattendedCycle::CardPlanLookup{UnattendedCycle::CardPlanLookup::Found, QStringLiteral("沪") + card};
    };
    s.planLookupFailed = [](const QString&, const std::exception&) {};
    s.fillFromPlan = [this](const QString& vehicle, const QString& card) {
      // The ticket counter does not answer: the weighing cannot come onto the screen.
      if (!drain_ && Chance(0.05)) {
        ++v_.counts.counterSilent;
        Trace(QStringLiteral("ticket counter silent for card %1").arg(card));
        session_.FailLookup(WeighingSession::LookupBy::Card);
        return false;
      }
      session_.SetLookupFailed(false);
      vehicleField_ = vehicle;
      cardField_ = card;
      session_.SetText(QStringLiteral("db_biahao"), vehicle);
      session_.SetCurTicketNo(QStringLiteral("T") + card);
      return true;
    };
    s.save = [this](bool, std::shared_ptr<UnattendedCycle::Taken> taken, std::function<void(const SaveEnd&)> ended) {
      Save(std::move(taken), std::move(ended));
    };
    s.findTaken = [this](const UnattendedCycle::Taken& taken) -> std::optional<bool> {
      if (!drain_ && Chance(0.3)) return std::nullopt;  // still no answer
      const Vehicle* v = ByTicket(taken.ticket);
      return v && v->writes > 0;
    };
    s.speak = [this](const QString& text) {
      Trace(QStringLiteral("speak ") + text);
      if (std::find(std::begin(kBackOffVoices), std::end(kBackOffVoices), text) != std::end(kBackOffVoices))
        if (Vehicle* on = OnScale()) on->told = true;
    };
    s.log = [this](const QString&, const QString& line) {
      Trace(QStringLiteral("log ") + line);
      // Every event moves the lane's state as its table says: none is refused.
      v_.Check(!line.startsWith(QStringLiteral("车道状态：")), QStringLiteral("lane %1: %2").arg(id_).arg(line));
    };
    s.memo = [](const QString&) {};
    return s;
  }

  Vehicle* ByTicket(const QString& ticket) {
    for (Vehicle& v : vehicles_)
      if (QStringLiteral("T") + v.card == ticket) return &v;
    return nullptr;
  }

  // The save as the session makes it: what the pass took is written, once; an attempt after
  // one without an answer first looks whether that one stored it.
  void Save(std::shared_ptr<UnattendedCycle::Taken> taken, std::function<void(const SaveEnd&)> ended) {
    Vehicle* v = ById(taken_);
    v_.Check(v != nullptr && taken, QStringLiteral("lane %1: a save with no weight taken").arg(id_));
    if (!v || !taken) return;
    v_.Check(!v->saving, QStringLiteral("lane %1: a second save of vehicle %2 while one is under way").arg(id_).arg(v->id));
    v_.Check(!v->lastEnd || *v->lastEnd == SaveEnd::Failed || *v->lastEnd == SaveEnd::Unknown,
             QStringLiteral("lane %1: a second save of vehicle %2 after one that did not fail").arg(id_).arg(v->id));
    // Every attempt writes what was taken: the weight and the time of the take, its ticket.
    const double written = qAbs(taken->numbers.mz - v->weight) < 0.001 ? taken->numbers.mz : taken->numbers.pz;
    v_.Check(qAbs(written - v->weight) < 0.001 && taken->time == v->takenAt &&
                 taken->ticket == QStringLiteral("T") + v->card,
             QStringLiteral("lane %1: a save of vehicle %2 writes %3 kg at %4 (taken %5 kg at %6)")
                 .arg(id_)
                 .arg(v->id)
                 .arg(written)
                 .arg(taken->time.toString(Qt::ISODate))
                 .arg(v->weight)
                 .arg(v->takenAt.toString(Qt::ISODate)));
    SaveEnd end;
    if (taken->mayBeStored && v->writes > 0) {
      end = SaveEnd(SaveEnd::Stored);
      end.found = true;
      ++v_.counts.found;
    } else {
      const qint64 roll = drain_ ? 0 : Pick(0, 99);
      const SaveEnd::Kind kind = roll < 50 ? SaveEnd::Stored : roll < 70 ? SaveEnd::Failed : roll < 85 ? SaveEnd::Unknown
                                                                                                 : SaveEnd::Refused;
      end = SaveEnd(kind, kind == SaveEnd::Refused ? QStringLiteral("记录已被修改") : QString());
      // Without an answer the commit may have happened all the same.
      if (kind == SaveEnd::Stored || (kind == SaveEnd::Unknown && Chance(0.5))) {
        ++v->writes;
        v->stored = true;
        if (kind == SaveEnd::Unknown) ++v_.counts.lostAnswers;
      }
      if (kind == SaveEnd::Unknown) ++v_.counts.unknown;
    }
    v->saving = true;
    ++v->saves;
    ++v_.counts.saves;
    Trace(QStringLiteral("save of vehicle %1: %2%3")
              .arg(v->id)
              .arg(end.kind == SaveEnd::Stored    ? "stored"
                   : end.kind == SaveEnd::Failed  ? "failed"
                   : end.kind == SaveEnd::Unknown ? "no answer"
                                                  : "refused")
              .arg(end.found ? " (found)" : v->writes > 0 && end.kind != SaveEnd::Stored ? " (written)" : ""));
    v_.Check(v->writes <= 1, QStringLiteral("lane %1: vehicle %2 stored twice").arg(id_).arg(v->id));
    if (end.kind == SaveEnd::Stored) {
      // The record is in the table; the screen is ready for the next vehicle at once, the
      // end comes after the cameras' wait.
      v->stored = true;
      vehicleField_.clear();
      cardField_.clear();
      session_.Cancel();
    }
    const int id = v->id;
    loop_.At(Pick(0, 500), [this, id, end, ended = std::move(ended)] {
      if (Vehicle* v = ById(id)) {
        v->saving = false;
        v->lastEnd = end.kind;
      }
      Trace(QStringLiteral("save of vehicle %1 ends").arg(id));
      ended(end);
    });
  }

  const int id_;
  Loop& loop_;
  std::mt19937_64& rng_;
  Verdict& v_;
  UnattendedCycle::Settings settings_;
  double rocking_ = 0;
  czyw::StationDevices devices_;
  WeighingSession session_;
  std::vector<std::unique_ptr<Screen>> screens_;
  Screen* screen_ = nullptr;
  BoxSequencer* box_ = nullptr;
  UnattendedCycle* cycle_ = nullptr;
  bool open_ = false, closing_ = false, silent_ = false, drain_ = false, question_ = false;
  QString live_ = QStringLiteral("0.00"), vehicleField_, cardField_;
  // As control box 1 was last sent.
  bool barrier_[2] = {false, false}, green_[2] = {false, false};
  std::vector<Vehicle> vehicles_;
  int nextVehicle_ = 0;
  int taken_ = -1;
};

}  // namespace

class TstLane : public QObject {
  Q_OBJECT
  TestFixture fx;

  // Plays one sequence on `lanes` lanes; the verdict says what broke.
  Verdict Play(quint64 seed, int lanes) {
    Verdict verdict;
    std::mt19937_64 rng(seed);
    Loop loop;
    std::vector<std::unique_ptr<Lane>> lane;
    for (int i = 0; i < lanes; ++i) lane.push_back(std::make_unique<Lane>(i + 1, loop, rng, verdict));
    auto pick = [&](qint64 lo, qint64 hi) { return std::uniform_int_distribution<qint64>(lo, hi)(rng); };
    // The screen's own rhythm: readings, the box timers; the rest comes at random.
    qint64 nextReading = 0, nextTimer4 = 1000, nextTimer5 = 4000, nextTimer6 = 3000;
    auto rhythm = [&](qint64 until) {
      for (;;) {
        const qint64 next = std::min({nextReading, nextTimer4, nextTimer5, nextTimer6, until});
        loop.RunUntil(next);
        for (auto& l : lane) l->Move();
        if (next == until) return;
        if (next == nextReading) {
          for (auto& l : lane) l->Reading();
          nextReading += pick(150, 600);
        } else if (next == nextTimer4) {
          for (auto& l : lane) l->Timer(4);
          nextTimer4 += 1000;
        } else if (next == nextTimer5) {
          for (auto& l : lane) l->Timer(5);
          nextTimer5 += 4000;
        } else {
          for (auto& l : lane) l->Timer(6);
          nextTimer6 += 3000;
        }
        for (auto& l : lane) {
          l->Move();
          l->CheckSettled();
        }
        if (!verdict.broken.isEmpty()) return;
      }
    };
    const int events = int(pick(40, 160));
    for (int e = 0; e < events && verdict.broken.isEmpty(); ++e) {
      Lane& l = *lane[size_t(pick(0, lanes - 1))];
      const qint64 what = pick(0, 99);
      if (what < 20) l.Arrive();
      else if (what < 35) l.CardAgain();
      else if (what < 42) l.Silence();
      else if (what < 52) l.Beams();
      else if (what < 62) l.RetryTick();
      else if (what < 64) l.CloseScreen();
      else if (what < 67) l.FieldLeft();
      else if (what < 69) l.Question();
      // The rest: time passes.
      rhythm(loop.Now() + pick(0, 3000));
    }
    for (auto& l : lane) l->Drain();
    // Played out: long enough for a vehicle to settle, be weighed, stored (after retries) and
    // leave, and for the ones waiting to come and go.
    for (int s = 0; s < 400 && verdict.broken.isEmpty(); ++s) {
      if (s % 5 == 0)
        for (auto& l : lane) l->RetryTick();
      rhythm(loop.Now() + 1000);
    }
    if (verdict.broken.isEmpty())
      for (auto& l : lane) l->CheckPlayedOut();
    // Nobody is at an unattended screen: nothing waits for a click.
    verdict.Check(fx.Boxes().Records().isEmpty(), QStringLiteral("a message box: ") + fx.Boxes().Texts().join('|'));
    return verdict;
  }

 private slots:
  void init() {
    QVERIFY(fx.Init(false));
    // A clock in UTC: moving a local time asks the time zone every step, which would be most
    // of this test's time.
    TestClock::Set(QDateTime(QDate(2026, 12, 15), QTime(8, 0), Qt::UTC));
  }
  void cleanup() { fx.Cleanup(); }

  // Thousands of sequences at a fixed seed, on one lane and on two.
  void lane_data() {
    QTest::addColumn<int>("lanes");
    QTest::newRow("one lane") << 1;
    QTest::newRow("two lanes") << 2;
  }
  void lane() {
    QFETCH(int, lanes);
    const int sequences = qEnvironmentVariableIsSet("MORVANE_LANE_SEQUENCES")
                              ? qEnvironmentVariableIntValue("MORVANE_LANE_SEQUENCES")
                              : (lanes == 1 ? 1500 : 750);
    const quint64 seed = qEnvironmentVariableIsSet("MORVANE_LANE_SEED") ? qEnvironmentVariable("MORVANE_LANE_SEED").toULongLong() : 1;
    // A long run: as many sequences as fit in the seconds (the count is printed).
    const qint64 seconds = qEnvironmentVariableIntValue("MORVANE_LANE_SECONDS");
    QElapsedTimer running;
    running.start();
    qint64 checks = 0;
    Verdict::Counts counts;
    int n = 0;
    for (; seconds > 0 ? running.elapsed() < seconds * 1000 : n < sequences; ++n) {
      const quint64 sequenceSeed = seed * 1000003ULL + quint64(n) * 2 + quint64(lanes);
      const Verdict verdict = Play(sequenceSeed, lanes);
      checks += verdict.checks;
      counts.Add(verdict.counts);
      if (!verdict.broken.isEmpty()) {
        const QStringList last = verdict.trace.mid(std::max<qsizetype>(0, verdict.trace.size() - 80));
        qWarning("sequence %d of MORVANE_LANE_SEED=%llu (its own seed %llu) broke: %s\nthe last events:\n%s", n, seed,
                 sequenceSeed, qPrintable(verdict.broken), qPrintable(last.join('\n')));
        QFAIL("a lane property broke");
      }
    }
    qInfo("lane property: %d sequences on %d lane(s), %lld checks, seed %llu; %lld saves, %lld without an answer (%lld of "
          "them stored), %lld found by a retry, %lld ticket counters silent, %lld close questions, %lld vehicle fields left",
          n, lanes, checks, seed, counts.saves, counts.unknown, counts.lostAnswers, counts.found, counts.counterSilent,
          counts.questions, counts.fieldLeft);
  }
};

QTEST_GUILESS_MAIN(TstLane)
#include "tst_lane.moc"
