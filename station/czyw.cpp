#include "station/czyw.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include "platform/serial/Comm.h"
#include "station/ImageLamp.h"
#include "ui_czyw.h"

namespace czyw {
void ResetStationState() {
  CurTicketNo.clear();
  LastTicketNo.clear();
  WeighingNo.clear();
  WeightTakenState.clear();
  LastWeightIsGross.clear();
  CurrentScale.clear();
  EntrySide.clear();
  VehicleInPosition.clear();
  VehicleInPosition2.clear();
  ExitPending1.clear();
  ExitPending2.clear();
  CardWaiting1.clear();
  CardWaiting2.clear();
  CardTime1 = CardTime2 = CardReadTime1 = CardReadTime2 = QDateTime();
  CardNo.clear();
  CardVehicleNo.clear();
  BoxCommandByte = 0;
  RedLightSends1.clear();
  RedLightSends2.clear();
  FirstTickPending.clear();
  PlanQuantity.clear();
  PlanDoneQuantity.clear();
  PlanWillBeDone.clear();
  PlanRemaining.clear();
  PlanReached.clear();
}
}  // namespace czyw

namespace {

QTimer* MakeTimer(QObject* owner, const char* name, int interval) {
  auto* timer = new QTimer(owner);
  timer->setObjectName(QLatin1String(name));
  timer->setInterval(interval);
  return timer;
}

QAction* MakeItem(QMenu* menu, const char* name, const QString& caption) {
  auto* action = menu->addAction(caption);
  action->setObjectName(QLatin1String(name));
  return action;
}

// Containers whose children are components of the form themselves: panels, group boxes and
// the tool bar. Other widgets keep their inner parts to themselves.
bool IsContainer(const QWidget* w) {
  const QMetaObject* m = w->metaObject();
  return m == &QWidget::staticMetaObject || m == &QFrame::staticMetaObject || qobject_cast<const QGroupBox*>(w);
}

void CollectComponents(const QWidget* parent, QList<QObject*>* out) {
  for (QObject* child : parent->children()) {
    auto* w = qobject_cast<QWidget*>(child);
    if (!w || qobject_cast<QMenu*>(w)) continue;
    const QString name = w->objectName();
    if (name.isEmpty() || name.startsWith(QLatin1String("qt_"))) continue;
    out->append(w);
    if (IsContainer(w)) CollectComponents(w, out);
  }
}

// A speed button (keypad keys, box buttons) is a flat tool button; a tool-bar button is a
// raised one.
bool IsSpeedButton(const QObject* c) {
  auto* b = qobject_cast<const QToolButton*>(c);
  return b && b->autoRaise();
}
bool IsToolBarButton(const QObject* c) { return qobject_cast<const QToolButton*>(c) && !IsSpeedButton(c); }
// The tool bar is the one plain widget that holds components.
bool IsToolBar(const QObject* c) {
  auto* w = qobject_cast<const QWidget*>(c);
  return w && w->metaObject() == &QWidget::staticMetaObject;
}
bool IsPanel(const QObject* c) {
  auto* w = qobject_cast<const QWidget*>(c);
  return w && w->metaObject() == &QFrame::staticMetaObject;
}

}  // namespace

Tfwczyw::Tfwczyw(QWidget* parent) : QDialog(parent), ui(new Ui::Tfwczyw) {
  ui->setupUi(this);
  setObjectName(QStringLiteral("fwczyw"));
  Timer1 = MakeTimer(this, "Timer1", 1000);
  Timer4 = MakeTimer(this, "Timer4", 1000);
  Timer5 = MakeTimer(this, "Timer5", 4000);
  Timer6 = MakeTimer(this, "Timer6", 3000);
  TComm** comms[] = {&Comm1, &Comm2, &Comm3, &Comm4, &Comm5, &Comm6};
  for (int i = 0; i < 6; ++i) {
    *comms[i] = new TComm(this);
    (*comms[i])->setObjectName(QStringLiteral("Comm%1").arg(i + 1));
  }
  connect(Comm1, &TComm::ReceiveData, this, &Tfwczyw::Comm1ReceiveData);
  connect(Comm2, &TComm::ReceiveData, this, &Tfwczyw::Comm2ReceiveData);
  pm_mz = new QMenu(this);
  pm_mz->setObjectName(QStringLiteral("pm_mz"));
  MenuItem11 = MakeItem(pm_mz, "MenuItem11", QStringLiteral("1#"));
  MenuItem13 = MakeItem(pm_mz, "MenuItem13", QStringLiteral("2#"));
  pm_pz = new QMenu(this);
  pm_pz->setObjectName(QStringLiteral("pm_pz"));
  N11 = MakeItem(pm_pz, "N11", QStringLiteral("1#"));
  N21 = MakeItem(pm_pz, "N21", QStringLiteral("2#"));
  pm_qz = new QMenu(this);
  pm_qz->setObjectName(QStringLiteral("pm_qz"));
  MenuItem14 = MakeItem(pm_qz, "MenuItem14", QStringLiteral("1#"));
  MenuItem16 = MakeItem(pm_qz, "MenuItem16", QStringLiteral("2#"));
  pm_k = new QMenu(this);
  pm_k->setObjectName(QStringLiteral("pm_k"));
  ConnectHandlers();
  FormCreate();
}

Tfwczyw::~Tfwczyw() { delete ui; }

QList<QObject*> Tfwczyw::Components() const {
  QList<QObject*> out;
  CollectComponents(this, &out);
  out << Timer1 << Timer4 << Timer5 << Timer6;
  for (TComm* comm : {Comm1, Comm2, Comm3, Comm4, Comm5, Comm6})
    if (comm) out << reinterpret_cast<QObject*>(comm);
  out << pm_mz << MenuItem11 << MenuItem13 << pm_pz << N11 << N21 << pm_qz << MenuItem14 << MenuItem16 << pm_k;
  return out;
}

bool Tfwczyw::SkippedByFileLayout(QObject* component) {
  return IsToolBarButton(component) || IsToolBar(component);
}

bool Tfwczyw::TreatedByTableLayout(QObject* c) {
  if (IsSpeedButton(c)) return false;
  return IsToolBarButton(c) || qobject_cast<QTabWidget*>(c) || qobject_cast<QTableView*>(c) ||
         qobject_cast<QPushButton*>(c) || qobject_cast<QRadioButton*>(c) || qobject_cast<QGroupBox*>(c) ||
         qobject_cast<QTextEdit*>(c) || qobject_cast<QCheckBox*>(c) || qobject_cast<QTabBar*>(c) ||
         IsPanel(c) || qobject_cast<QLabel*>(c) || qobject_cast<QComboBox*>(c) || qobject_cast<QLineEdit*>(c);
}

void Tfwczyw::ConnectHandlers() {}
void Tfwczyw::FormCreate() {}
void Tfwczyw::FormShow() {}
void Tfwczyw::Timer1Timer() {}
void Tfwczyw::ToolButton14Click() {}
void Tfwczyw::FormKeyDown(int) {}
bool Tfwczyw::FormCloseQuery() { return true; }
void Tfwczyw::FormClose() {}
void Tfwczyw::ApplyLayoutFromIni() {}
void Tfwczyw::ApplyLayoutFromTable() {}
void Tfwczyw::bt_yiewulaibiClick() {}
void Tfwczyw::bt_howeiClick() {}
void Tfwczyw::bt_zxbzClick() {}
void Tfwczyw::bt_pinmingClick() {}
void Tfwczyw::bt_guigeClick() {}
void Tfwczyw::bt_ghdwClick() {}
void Tfwczyw::bt_ganghaoClick() {}
void Tfwczyw::bt_thdwClick() {}
void Tfwczyw::bt_pihaoClick() {}
void Tfwczyw::bt_pizhongClick() {}
void Tfwczyw::bt_djzlClick() {}
void Tfwczyw::bt_fahoyuanClick() {}
void Tfwczyw::bt_jiashiyuanClick() {}
void Tfwczyw::bt_sohuyuanClick() {}
void Tfwczyw::bt_jhdhClick() {}
void Tfwczyw::JumpToNextField(const QString&) {}
bool Tfwczyw::DigitKeyPress(QChar) { return true; }
void Tfwczyw::ToolButton12Click() {}
void Tfwczyw::ToolButton11Click() {}
void Tfwczyw::ToolButton21Click() {}
void Tfwczyw::ToolButton1Click() {}
void Tfwczyw::LoadEntryCombos() {}
void Tfwczyw::bt_chClick() {}
void Tfwczyw::bt_ch1Click() {}
void Tfwczyw::SpeedButton1Click() {}
void Tfwczyw::SpeedButton2Click() {}
void Tfwczyw::PlateKeyClick(QWidget*) {}
void Tfwczyw::ToolButton5Click() {}
void Tfwczyw::rb_qzlClick() {}
void Tfwczyw::ToolButton8Click() {}
void Tfwczyw::ToolButton9Click() {}
void Tfwczyw::ToolButton6Click() {}
void Tfwczyw::ToolButton3Click() {}
void Tfwczyw::ToolButton15Click() {}
void Tfwczyw::ToolButton19Click() {}
void Tfwczyw::ToolButton20Click() {}
void Tfwczyw::ToolButton22Click() {}
void Tfwczyw::rb_qxClick() {}
void Tfwczyw::rb_zklbClick() {}
void Tfwczyw::db_biahaoKeyDown(int) {}
void Tfwczyw::db_biahaoExit() {}
void Tfwczyw::RecalcRecord() {}
void Tfwczyw::Button1Click() {}
void Tfwczyw::RunPicker(const QString&, const QString&, const QString&, const QString&, QComboBox*, QLineEdit*, int,
                        const QString&) {}
void Tfwczyw::ShowUnitLabels() {}
void Tfwczyw::LoadSettingsMirrors() {}
void Tfwczyw::showEvent(QShowEvent* event) { QDialog::showEvent(event); }
void Tfwczyw::closeEvent(QCloseEvent* event) { QDialog::closeEvent(event); }
void Tfwczyw::keyPressEvent(QKeyEvent* event) { QDialog::keyPressEvent(event); }
bool Tfwczyw::eventFilter(QObject* watched, QEvent* event) { return QDialog::eventFilter(watched, event); }
void Tfwczyw::reject() { QDialog::reject(); }
