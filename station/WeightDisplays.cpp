/*
 * Drives the weighing screen's two weight displays and their stability labels for indicators 1 and
 * 2. ShowLive copies the indicator's newest weight text, ShowNoReading greys the display and puts
 * a red note under the stability label, and ReadingResumed undoes both. The display's own palette
 * is kept in a dynamic property the first time it is greyed, so repeated no-reading calls keep the
 * original colours and one resume restores them. Note labels are created in notes_ on first need
 * and moved on every change. PortsScreen hands the no-reading, resumed and repaint actions to the
 * ports as callbacks.
 */
#include "station/WeightDisplays.h"

#include <QPalette>

#include "platform/text/Format.h"
#include "platform/ui/Colors.h"
#include "station/IndicatorChannel.h"
#include "station/czywIndicator.h"
#include "ui_czyw.h"

namespace czyw {

namespace {
const QString kUnstable = QStringLiteral("未稳定...");
const QString kStable = QStringLiteral("稳定...");
// The display's own colours, kept while it shows no reading in the colour of disabled text.
const char* const kWeightPalette = "_weightPalette";
}  // namespace

WeightDisplays::WeightDisplays(Ui::Tfwczyw* ui, IndicatorChannel* indicators, QObject* parent)
    : QObject(parent), ui_(ui), indicators_(indicators) {}

// Any value other than 1 selects the second display and label.
QLineEdit* WeightDisplays::Display(int indicator) const { return indicator == 1 ? ui_->Edit14 : ui_->Edit17; }
QLabel* WeightDisplays::StabilityLabel(int indicator) const { return indicator == 1 ? ui_->lb_wd : ui_->lb_wd2; }

StationPorts::Screen WeightDisplays::PortsScreen() {
  StationPorts::Screen screen;
  // The callbacks capture this, so they must not be called once this object is gone.
  screen.showNoReading = [this](int indicator, const QString& note) { ShowNoReading(indicator, note); };
  screen.readingResumed = [this](int indicator) { ReadingResumed(indicator); };
  // Paints at once, and only the widgets that are visible.
  screen.repaint = [this] {
    for (QWidget* w : {static_cast<QWidget*>(ui_->Edit14), static_cast<QWidget*>(ui_->Edit17),
                       static_cast<QWidget*>(ui_->lb_wd), static_cast<QWidget*>(ui_->lb_wd2),
                       static_cast<QWidget*>(ui_->Image), static_cast<QWidget*>(ui_->Image1)})
      if (w->isVisible()) w->repaint();
  };
  return screen;
}

void WeightDisplays::ShowLive(int indicator) {
  QLineEdit* display = Display(indicator);
  // indicators_ is indexed from zero, so indicator 1 reads element 0. Setting the text only when
  // it changed avoids redundant updates.
  const QString text = Trim(indicators_[indicator - 1].LastWeightText);
  if (display->text() != text) display->setText(text);
}

void WeightDisplays::ReadingResumed(int indicator) {
  QLineEdit* display = Display(indicator);
  const QVariant colors = display->property(kWeightPalette);
  if (colors.isValid()) display->setPalette(colors.value<QPalette>());
  // Clearing the property makes the next ShowNoReading save whatever palette is current then.
  display->setProperty(kWeightPalette, QVariant());
  SetNote(indicator, QString());
}

void WeightDisplays::ShowNoReading(int indicator, const QString& note) {
  QLineEdit* display = Display(indicator);
  // Saved only when nothing is saved yet, so a second no-reading call does not store the grey
  // palette as the display's own.
  if (!display->property(kWeightPalette).isValid()) display->setProperty(kWeightPalette, QVariant::fromValue(display->palette()));
  QPalette palette = display->palette();
  const QColor none = palette.color(QPalette::Disabled, QPalette::Text);
  palette.setColor(QPalette::Active, QPalette::Text, none);
  palette.setColor(QPalette::Inactive, QPalette::Text, none);
  display->setPalette(palette);
  display->setText(kNoReadingText);
  StabilityLabel(indicator)->setText(kUnstable);
  SetNote(indicator, note);
}

void WeightDisplays::SetNote(int indicator, const QString& note) {
  // A reference into notes_, so a label created here is kept for later calls.
  QLabel*& label = notes_[indicator - 1];
  QLabel* beside = StabilityLabel(indicator);
  if (!label) {
    // No label and no note: there is nothing to hide.
    if (note.isEmpty()) return;
    // No object name: no layout moves or hides it; it follows the stability label.
    label = new QLabel(beside->parentWidget());
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, ColorFromTColor(clRed));
    label->setPalette(palette);
  }
  label->setText(note);
  label->adjustSize();
  // Two pixels below the stability label: a label at y 40 and 20 high puts the note at y 62.
  label->move(beside->x(), beside->y() + beside->height() + 2);
  label->raise();
  label->setVisible(!note.isEmpty());
}

QString WeightDisplays::Note(int indicator) const {
  const QLabel* label = notes_[indicator - 1];
  // A hidden label counts as no note.
  return label && !label->isHidden() ? label->text() : QString();
}

void WeightDisplays::ShowStability(int indicator, bool stable, bool show) {
  QLabel* label = StabilityLabel(indicator);
  // show only ever makes the label visible; false leaves its visibility as it was.
  if (show) label->setVisible(true);
  label->setText(stable ? kStable : kUnstable);
}

}  // namespace czyw
