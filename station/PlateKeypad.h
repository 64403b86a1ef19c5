#pragma once
// The plate keypad under the weighing screen's vehicle field: province and stem keys start
// a new number, letters, digits and "-" append to it.
#include <QObject>

namespace Ui {
class Tfwczyw;
}

namespace czyw {

class PlateKeypad : public QObject {
 public:
  // Binds bt_ch, bt_ch1, the 78 keys spt_1..spt_78, SpeedButton1 (close) and SpeedButton2
  // (clear).
  PlateKeypad(Ui::Tfwczyw* ui, QWidget* form);

 private:
  // Clears the vehicle box and toggles the keypad under it; true when it opened.
  bool Toggle();
  Ui::Tfwczyw* ui_;
};

}  // namespace czyw
