#pragma once
// The weighing screen, the view of the weighing: it binds its entry fields to the session
// (station/WeighingSession.h), shows what the session, the unattended cycle
// (station/UnattendedCycle.h) and the serial ports (station/StationPorts.h) tell it, and
// turns their results into boxes, voice prompts and error-log lines. Its own are the
// command layer of the save, the lamps, the memo, the layout and the rights of its fields.
#include <QDialog>
#include <QHash>
#include <QList>
#include <QString>
#include <exception>
#include <functional>

#include "platform/serial/Comm.h"
#include "shell/ListQuery.h"
#include "shell/WeighingRecalc.h"
#include "shell/dmpas.h"
#include "station/BoxSequencer.h"
#include "station/CycleState.h"
#include "station/IndicatorChannel.h"
#include "station/PicturePanels.h"
#include "station/SessionBinding.h"
#include "station/StationDevices.h"
#include "station/StationPorts.h"
#include "station/StationReads.h"
#include "station/TicketPrint.h"
#include "station/TodayList.h"
#include "station/UnattendedCycle.h"
#include "station/WeighingSave.h"
#include "station/WeighingSession.h"
#include "station/WeightDisplays.h"

namespace Ui {
class Tfwczyw;
}
class QAbstractButton;
class QMenu;
class QAction;
class QTimer;
class QWidget;
class Report;
class ScrollSurface;
class TSpVoice;
enum class MsgIcon;
enum class MsgButtons;
enum class MsgDlgType;

class Tfwczyw : public QDialog {
  Q_OBJECT
 public:
  // Builds the form and runs FormCreate.
  explicit Tfwczyw(QWidget* parent = nullptr);
  ~Tfwczyw() override;

  Ui::Tfwczyw* ui;
  // What the screen's controls sit on, inside a scroll area that fills the window: a layout
  // larger than the screen scrolls.
  ScrollSurface* Surface() const { return surface_; }
  // The weighing the screen shows.
  WeighingSession& Session() const { return *session_; }
  // The unattended cycle: it decides, the screen shows.
  czyw::UnattendedCycle& AutoCycle() { return *unattendedCycle_; }
  // The serial ports: opened, reopened, read and watched; the screen shows what they tell it.
  czyw::StationPorts& Ports() { return *ports_; }
  // Control box 1 (Comm5) and its command sequences, logged in me_mx.
  czyw::BoxSequencer& Box() { return box_; }
  // A sequence's steps are still running (its bytes and pauses).
  bool BoxBusy() const { return box_.Busy(); }
  // The unattended cycle's cards, exits, infrared beams and barrier-button hold.
  czyw::CycleState& Cycle() { return unattendedCycle_->State(); }
  // The state of indicator 1 or 2: its frames, readings, silence, run and unattended weighing.
  czyw::IndicatorChannel& Indicator(int indicator) { return indicator_[indicator - 1]; }
  // Today's grid: the weighing records under their captions, with its filter and order.
  ListQuery& TodayList() { return today_.Query(); }

  // Non-visual components (the six ports are made and owned by Ports()).
  QTimer *Timer1, *Timer4, *Timer5, *Timer6;
  TComm *Comm1 = nullptr, *Comm2 = nullptr, *Comm3 = nullptr, *Comm4 = nullptr, *Comm5 = nullptr,
        *Comm6 = nullptr;
  QMenu *pm_mz, *pm_pz, *pm_qz, *pm_k;
  QAction *MenuItem11, *MenuItem13, *N11, *N21, *MenuItem14, *MenuItem16;
  TSpVoice* SpVoice1 = nullptr;
  // The cycle's 5 s retry of an unattended save that did not store its record (not a layout
  // component).
  QTimer* SaveRetryTimer = nullptr;

  // The form's components in their order: the visual ones as the form declares them (depth
  // first), then the timers, the serial components, the pop-up menus and their entries.
  QList<QObject*> Components() const;
  // What the two layout passes do with a component, by its kind of widget: the file pass
  // skips tool-bar buttons and the tool bar; the table pass treats buttons, radio buttons,
  // group boxes, rich edits, check boxes, tabs, panels, labels, combo boxes, edits and grids.
  static bool SkippedByFileLayout(QObject* component);
  static bool TreatedByTableLayout(QObject* component);
  void ApplyLayoutFromIni();
  void ApplyLayoutFromTable();

  // --- the screen's handlers ---
  void FormCreate();
  void FormShow();
  void Timer1Timer();
  void ToolButton14Click();
  // Whether the screen may close; asks when a vehicle is pending. Only when it closes: the
  // barriers and lights it opened are closed (the cycle's ScreenClosing), then video and
  // ports are released.
  bool FormCloseQuery();
  void FormClose();
  void bt_jhdhClick();
  void ToolButton12Click();
  void ToolButton11Click();
  void LoadEntryCombos();
  void ToolButton5Click();
  void ToolButton8Click();
  void ToolButton9Click();
  void ToolButton6Click();
  void ToolButton3Click();
  void ToolButton15Click();
  void ToolButton19Click();
  void db_biahaoKeyDown(int key);
  // A click in today's list: the record of the row (a record gone meanwhile is said) and its
  // pictures.
  void suiDBGrid2CellClick();
  static QString RecordGoneText(const QString& ticket);
  void Comm3ReceiveData(const QByteArray& chunk);
  void Comm4ReceiveData(const QByteArray& chunk);
  void Comm5ReceiveData(const QByteArray& chunk);
  void Comm6ReceiveData(const QByteArray& chunk);
  // The session's ticket number for the vehicle; a reservation that fails is logged and told.
  void ShowTicketNo(const QString& vehicle);

  // The live weight of indicator "1" or "2" into gross, into tare, or (Auto) into the field
  // the automatic choice names; then the dependent fields follow.
  using TakeKind = WeighingSession::TakeKind;
  void TakeWeight(TakeKind kind, const QString& scale);
  // The 1#/2# choice: start weight and infrared of the chosen scale, then the take.
  void ChooseScale(TakeKind kind, const QString& scale);

  // A save runs (its statements, the cameras' wait, the print).
  bool SaveBusy() const { return saveBusy_; }
  // Whether the last save stored its record. A refused or failed save leaves it false and
  // the report query (the ticket print's record) closed, so printing after it never prints
  // an earlier ticket.
  bool LastSaveStored = false;

  // The note beside an indicator's display (1 or 2): the port that could not be opened, or
  // that the indicator sends nothing; empty while it reads.
  QString IndicatorNote(int indicator) const { return displays_->Note(indicator); }
  // Timer1's first tick is still to come (it lays out what the layout passes left).
  bool FirstTickPending() const { return firstTickPending_; }
  // The pop-up menu a weight label or the take-weight button shows (null: none).
  QMenu* PopupMenu(QWidget* control) const;
  // Releasing the capture card's video (channels 0 to 3); the close runs it whatever the
  // video button says.
  std::function<void()> ReleaseVideo;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void done(int result) override;

 private:
  ScrollSurface* surface_ = nullptr;
  void ConnectHandlers();
  void ShowUnitLabels();
  void ApplyWeightRight();
  // What 新增(放弃) does besides emptying the session: the rights of the delete button and
  // the derived weights, the focus on the vehicle.
  void ApplyNewRecordRights();
  void ToolButton21Click();

  // --- entry fields ---
  // The entry lists loaded; a database that cannot be read says so and leaves them short.
  void ShowEntryCombos();
  // The picker of an entry field (EntryLists::PickerOf) writes the name chosen into it.
  void RunPicker(QWidget* field);
  void JumpToNextField(const QString& fieldName);
  // The digit filter of the weight, price and deduction edits: true when ch may be typed;
  // a refused character is told ("此处只能输入数字").
  bool DigitKeyPress(QChar ch);
  // The same filter for a text pasted into those edits: every character one that may be
  // typed, else the one box and nothing pasted.
  bool DigitPaste(const QString& pasted);

  // --- the record: lookup, today's list ---
  // The session's lookup of the weighing of a vehicle, for the vehicle field and the card
  // readers alike (WeighingSession::LookUp). A lookup that cannot read the database says so:
  // in a box, and for a card read at an unattended station in the error log only.
  using WeighingFound = WeighingSession::Found;
  enum class LookupSource { VehicleEnter, VehicleExit, CardReader };
  WeighingFound LookUpWeighing(const QString& vehicle, const QString& card, LookupSource source);
  // A lookup that failed: the weighing is guarded and the failure reported (a card's in the
  // error log only while the station weighs unattended).
  void WeighingLookupFailed(const QString& vehicle, const QString& card, LookupSource source, const std::exception* e);
  // What a take (save: a save) refused after a failed lookup says: type the vehicle again,
  // or read the card again, as the lookup started.
  QString LookupFailedText(bool save) const;
  void db_biahaoExit();
  // Enter is moving the focus out of the vehicle field after its own lookup.
  bool enterLookupRunning_ = false;
  // Today's grid under the filter its radio buttons choose (all, first weighing only,
  // complete only), newest first.
  void ShowTodaysRecords();

  // --- taking the weight (station/czyw_weigh.cpp) ---
  // Binds the weight labels, the 1#/2# menus and the key releases of the weight, deduction,
  // price and percent fields.
  void ConnectWeighHandlers();
  // 取重量 and the weight labels: one indicator takes its weight at once; with two the
  // operator chooses 1# or 2# in the menu.
  void TakeOrChooseScale(TakeKind kind);
  // What a take did: the lamps of the scale written, the box of a refusal or of the
  // recalculation.
  void ShowTake(const WeighingSession::TakeResult& r, bool second);
  // The lamp of the scale a weight was taken from red, the other one's in the highlight.
  void PaintTakeLamps(bool second);
  // The boxes of a recalculation: the plan reached, a text that is no number. A text that is
  // no number is said once: the recalculations that follow (each key released in a weighing
  // field) find it again and say nothing until it is mended, another one is found or a new
  // record starts.
  void ShowRecalc(const WeighingRecalc::RecalcOutcome& outcome);
  QString recalcProblemSaid_;

  // --- saving and printing (station/czyw_save.cpp, czyw_print.cpp) ---
  // 保存, 打印 and the unattended cycle enter the save here, one at a time: while a save
  // runs a click of 保存 or 打印 is dropped and the cycle's command waits its turn, so
  // nothing ever runs nested in a save. Unattended, nothing opens a box: what would be said
  // is written to the error log and the command goes on. then runs once the command has
  // ended, stored or not.
  enum class SaveKind { Save, Print };
  // then gets how this command's save ended (each command its own end).
  using SaveEnded = std::function<void(const czyw::UnattendedCycle::SaveEnd& end)>;
  // taken: what the cycle's pass took, written instead of the screen's entries.
  using TakenWeighing = std::shared_ptr<WeighingSession::TakenWeighing>;
  void RunSaveCommand(SaveKind kind, bool unattended, SaveEnded then = {}, TakenWeighing taken = {});
  // The unattended cycle clicks 保存 or 打印 as an operator would; the click enters the save
  // unattended, and then runs with the click's own end once it has ended (a click that
  // reached no save: refused).
  void ClickUnattended(QAbstractButton* button, TakenWeighing taken, SaveEnded then);
  // The save proper (the statements and the closing steps); stored says whether the record
  // is in the table, ticket which one, complete whether both weighings are in it.
  // end: how an unattended save ended, for the cycle (retried or not), which logs it: what
  // the save refused is not logged again here.
  struct SaveOutcome {
    bool stored = false, complete = false, pictures = false;
    QString ticket;
    czyw::UnattendedCycle::SaveEnd end;
  };
  SaveOutcome SaveRecord();
  void PrintTicket(const SaveOutcome& saved);
  // Loads the ticket template (the configured one, else 过称单.rmf) into report; false, after
  // a message, when the name is refused or neither file can be read.
  bool LoadTicketTemplate(Report& report, bool forDesign = false);
  // A message of the save or print: the box for the operator; unattended, a line of the
  // error log instead (a question counts as answered No).
  int SaveMessageDlg(const QString& text, MsgDlgType type, MsgButtons buttons);
  int SaveMessageBox(const QString& text, const QString& caption, MsgButtons buttons, MsgIcon icon);
  void EndSave();
  bool saveBusy_ = false;
  bool unattended_ = false;
  // The unattended click under way and what follows its save (taken by the click's handler
  // as it starts the save).
  bool unattendedClick_ = false;
  SaveEnded unattendedThen_;
  TakenWeighing unattendedTaken_, savingTaken_;
  QList<std::function<void()>> saveQueue_;

  // --- the live weight ---
  czyw::WeightDisplays* displays_ = nullptr;
  czyw::StationPorts* ports_ = nullptr;
  czyw::IndicatorChannel (&indicator_)[2] = czyw::Devices().indicator;

  // --- card readers and control boxes (station/czyw_card.cpp) ---
  void ConnectCardHandlers();
  // What the unattended cycle reads of the screen (its settings among them) and hands to it.
  czyw::UnattendedCycle::Screen CycleScreen();
  // What the box's sequencer drives: Comm5, me_mx and the platform's timer.
  czyw::BoxSequencer::Port BoxPort();
  czyw::BoxSequencer box_{BoxPort()};
  czyw::UnattendedCycle* unattendedCycle_ = nullptr;
  bool firstTickPending_ = false;

  QHash<QWidget*, QMenu*> popupMenus_;
  czyw::PicturePanels* pictures_ = nullptr;
  bool shown_ = false;
  bool closing_ = false;
  WeighingSession* session_;
  czyw::TodayList today_;
};
