#pragma once
// The live weight of the weighing screen's two indicators: each display with its newest
// reading, or greyed with no weight and a note beside it while there is none, and the
// stability label under it. The ports (station/StationPorts.h) say when.
#include <QObject>
#include <QString>

#include "station/StationPorts.h"

namespace Ui {
class Tfwczyw;
}
class QLabel;
class QLineEdit;

namespace czyw {

class IndicatorChannel;

class WeightDisplays : public QObject {
 public:
  WeightDisplays(Ui::Tfwczyw* ui, IndicatorChannel* indicators, QObject* parent);

  // Indicator 1's or 2's display shows its newest reading (its LastWeightText).
  void ShowLive(int indicator);
  // No weight: the display greyed, the label unstable, the note beside it.
  void ShowNoReading(int indicator, const QString& note);
  // A reading came after none: the display's own colours, no note.
  void ReadingResumed(int indicator);
  // The stability label says stable or not; `show` makes it visible.
  void ShowStability(int indicator, bool stable, bool show);
  // The note beside a display: the port that could not be opened, or that the indicator
  // sends nothing; empty while it reads.
  QString Note(int indicator) const;
  // What the ports tell the displays.
  StationPorts::Screen PortsScreen();

 private:
  // Indicator 1's or 2's display and stability label.
  QLineEdit* Display(int indicator) const;
  QLabel* StabilityLabel(int indicator) const;
  void SetNote(int indicator, const QString& note);
  Ui::Tfwczyw* ui_;
  IndicatorChannel* indicators_;
  QLabel* notes_[2] = {nullptr, nullptr};
};

}  // namespace czyw
