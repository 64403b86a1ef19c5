// 存皮: the screen's tare stored for its vehicle.
#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

#include "platform/db/Quote.h"
#include "shell/UnitDM.h"
#include "shell/dmpas.h"
#include "shell/mdPublic.h"
#include "station/czyw.h"
#include "ui_czyw.h"

using namespace czyw;
using namespace mdPublic;

void Tfwczyw::ToolButton3Click() {}
