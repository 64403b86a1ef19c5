// What the weighing screen shows of its devices: the live weight of the two indicators, the
// note beside a display without one, the stability labels. The ports themselves (opening,
// reopening, reading, the silence watch) are the screen's StationPorts
// (station/StationPorts.h); each reading goes on to the unattended cycle.
#include <QPalette>
#include <memory>

#include "platform/text/Format.h"
#include "platform/ui/Colors.h"
#include "station/czyw.h"
#include "ui_czyw.h"

using namespace czyw;

namespace {
const QString kUnstable = QStringLiteral("未稳定...");
const QString kStable = QStringLiteral("稳定...");
// The display's own colours, kept while it shows no reading in the colour of disabled text.
const char* const kWeightPalette = "_weightPalette";

// A click run from code: the button's handler runs to its end, whatever the button's
// state on the screen.
void RunClick(QAbstractButton* button) { emit button->clicked(false); }
}  // namespace

StationPorts::Screen Tfwczyw::PortsScreen() {
  StationPorts::Screen screen;
  screen.showNoReading = [this](int indicator, const QString& note) { ShowNoReading(indicator, note); };
  screen.readingResumed = [this](int indicator) {
    QLineEdit* display = indicator == 1 ? ui->Edit14 : ui->Edit17;
    const QVariant colors = display->property(kWeightPalette);
    if (colors.isValid()) display->setPalette(colors.value<QPalette>());
    display->setProperty(kWeightPalette, QVariant());
    SetIndicatorNote(indicator, QString());
  };
  screen.repaint = [this] {
    for (QWidget* w : {static_cast<QWidget*>(ui->Edit14), static_cast<QWidget*>(ui->Edit17),
                       static_cast<QWidget*>(ui->lb_wd), static_cast<QWidget*>(ui->lb_wd2),
                       static_cast<QWidget*>(ui->Image), static_cast<QWidget*>(ui->Image1)})
      if (w->isVisible()) w->repaint();
  };
  return screen;
}

void Tfwczyw::ShowLiveWeight(int indicator) {
  QLineEdit* display = indicator == 1 ? ui->Edit14 : ui->Edit17;
  const QString text = Trim(Indicator(indicator).LastWeightText);
  if (display->text() != text) display->setText(text);
}

void Tfwczyw::ShowNoReading(int indicator, const QString& note) {
  QLineEdit* display = indicator == 1 ? ui->Edit14 : ui->Edit17;
  if (!display->property(kWeightPalette).isValid()) display->setProperty(kWeightPalette, QVariant::fromValue(display->palette()));
  QPalette palette = display->palette();
  const QColor none = palette.color(QPalette::Disabled, QPalette::Text);
  palette.setColor(QPalette::Active, QPalette::Text, none);
  palette.setColor(QPalette::Inactive, QPalette::Text, none);
  display->setPalette(palette);
  display->setText(kNoReadingText);
  (indicator == 1 ? ui->lb_wd : ui->lb_wd2)->setText(kUnstable);
  SetIndicatorNote(indicator, note);
}

void Tfwczyw::SetIndicatorNote(int indicator, const QString& note) {
  QLabel*& label = indicatorNote_[indicator - 1];
  QLabel* beside = indicator == 1 ? ui->lb_wd : ui->lb_wd2;
  if (!label) {
    if (note.isEmpty()) return;
    // No object name: no layout moves or hides it; it follows the stability label.
    label = new QLabel(beside->parentWidget());
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, ColorFromTColor(clRed));
    label->setPalette(palette);
  }
  label->setText(note);
  label->adjustSize();
  label->move(beside->x(), beside->y() + beside->height() + 2);
  label->raise();
  label->setVisible(!note.isEmpty());
}

QString Tfwczyw::IndicatorNote(int indicator) const {
  const QLabel* label = indicatorNote_[indicator - 1];
  return label && !label->isHidden() ? label->text() : QString();
}

void Tfwczyw::ShowStability(int indicator, bool stable, bool show) {
  QLabel* label = indicator == 1 ? ui->lb_wd : ui->lb_wd2;
  if (show) label->setVisible(true);
  label->setText(stable ? kStable : kUnstable);
}

void Tfwczyw::ClickUnattended(QAbstractButton* button, std::function<void()> then) {
  // What follows the save runs after the click has ended (every handler of the click has
  // seen the record saved and nothing after it), or once the save has ended when it waits.
  struct State {
    bool clicking = true, done = false;
  };
  auto state = std::make_shared<State>();
  unattendedClick_ = true;
  unattendedThen_ = [state, then] {
    if (state->clicking)
      state->done = true;
    else if (then)
      then();
  };
  RunClick(button);
  state->clicking = false;
  // A click that reached no save (the button bound to nothing) leaves nothing behind.
  if (unattendedClick_) {
    unattendedClick_ = false;
    unattendedThen_ = {};
    state->done = true;
  }
  if (state->done && then) then();
}
