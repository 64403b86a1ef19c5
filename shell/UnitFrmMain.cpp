/*
 * Builds the main window's menu, tool bar and six-panel status bar, runs the login before the rest
 * of the creation, and opens forms by class name through CreateForm and ShowModal. Menu actions
 * are kept in entries_ under their rights codes and tool buttons in toolButtons_ under their
 * object names; ApplyRights, Logout and the tool buttons all go through these two maps, so
 * BuildMenu and BuildToolBar must run before any of them. The logged-in operator lives in
 * mdPublic::CurOp, which the login dialog fills and this window only reads. A borderless desktop
 * child is kept maximised whenever no other MDI child is, and closing asks for confirmation first.
 */
#include "shell/UnitFrmMain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QNetworkDatagram>
#include <QUdpSocket>
#include <memory>

#include "platform/db/Quote.h"
#include "platform/shell/Clock.h"
#include "platform/shell/DesktopServices.h"
#include "platform/shell/ProgramDir.h"
#include "platform/text/Format.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalHost.h"
#include "shell/FormRegistry.h"
#include "shell/Rights.h"
#include "shell/StationApplication.h"
#include "shell/UnitDM.h"
#include "shell/UnitFrmLogin.h"
#include "shell/UnitSystemSet.h"
#include "shell/frmenu.h"
#include "shell/mdPublic.h"

// Set by the constructor once the window is fully built. The destructor clears it only if it still
// points at that window.
TFrmMain* FrmMain = nullptr;

namespace {
// Indexed from 0 for Sunday. QDate::dayOfWeek gives 1 (Monday) to 7 (Sunday), so WeekdayName takes
// it modulo 7.
const char* const kWeekdays[] = {"星期天", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};

// For example, a Sunday gives dayOfWeek 7, and 7 % 7 = 0 selects "星期天". A Monday gives 1 and
// selects "星期一".
QString WeekdayName(const QDate& d) { return QString::fromUtf8(kWeekdays[d.dayOfWeek() % 7]); }
}  // namespace

TFrmMain::TFrmMain(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("FrmMain"));
  setWindowTitle(QStringLiteral("Morvane"));
  mdiArea_ = new QMdiArea(this);
  mdiArea_->setObjectName(QStringLiteral("mdiArea"));
  mdiArea_->setBackground(Qt::white);
  setCentralWidget(mdiArea_);
  // Each time a child window is activated, the desktop is checked again so it still fills the
  // client area.
  connect(mdiArea_, &QMdiArea::subWindowActivated, this, [this] { KeepDesktopMaximised(); });
  BuildMenu();
  BuildToolBar();
  BuildStatusBar();

  // Fires every 1000 ms and opens the weighing-screen settings form modally. Nothing in this file
  // starts it; other code can reach it through Timer1().
  timer1_ = new QTimer(this);
  timer1_->setObjectName(QStringLiteral("Timer1"));
  timer1_->setInterval(1000);
  connect(timer1_, &QTimer::timeout, this, [this] { OpenFormModal(QStringLiteral("Tfmweight_check_des")); });

  // Datagrams that arrive are read and discarded; without the right to bind the
  // ports the endpoint simply stays closed.
  udp_ = new QUdpSocket(this);
  udp_->setObjectName(QStringLiteral("CUDP"));
  // Listens on UDP port 7 on every address. readyRead is connected only when the bind succeeds.
  if (udp_->bind(QHostAddress::Any, 7)) {
    // Each readyRead drains every pending datagram. Qt does not signal again for datagrams that
    // are left unread.
    connect(udp_, &QUdpSocket::readyRead, this, [this] {
      while (udp_->hasPendingDatagrams()) udp_->receiveDatagram();
    });
  }
  // Assigned last, so FrmMain never points at a window that is still half built.
  FrmMain = this;
}

TFrmMain::~TFrmMain() {
  // Cleared only when it still refers to this window, so it is not left dangling.
  if (FrmMain == this) FrmMain = nullptr;
  // The MDI area outlives this destructor's body (QObject deletes children later) and
  // activates its remaining windows as they close: nothing of TFrmMain may run then.
  disconnect(mdiArea_, nullptr, this, nullptr);
}

// --- menu and tool bar -------------------------------------------------------
void TFrmMain::AddEntry(QMenu* menu, const QString& code, const QString& caption, const QString& key,
                        std::function<void()> command, bool hidden) {
  // A hidden entry is kept out of the menu rather than made invisible: an
  // invisible action also reads as disabled, and its rights state must stay.
  QAction* a = hidden ? new QAction(caption, this) : menu->addAction(caption);
  // The action's object name is its rights code, the same key it gets in entries_.
  a->setObjectName(code);
  // The key text is parsed by QKeySequence, e.g. "F7"; an empty key leaves the action without a
  // shortcut.
  if (!key.isEmpty()) a->setShortcut(QKeySequence(key));
  // The command is copied into the slot, so the std::function passed in need not outlive this
  // call.
  connect(a, &QAction::triggered, this, [command] { command(); });
  // QMap::insert replaces an earlier action under the same code, so each code keeps only its last
  // action.
  entries_.insert(code, a);
}

void TFrmMain::BuildMenu() {
  QMenuBar* bar = menuBar();
  bar->setObjectName(QStringLiteral("MainMenu1"));
  // A top-level menu's own action is registered under the bare letter. Disabling "B" therefore
  // greys out the whole menu.
  auto top = [&](const QString& code, const QString& caption) {
    QMenu* m = bar->addMenu(caption);
    m->setObjectName(code + QStringLiteral("_menu"));
    m->menuAction()->setObjectName(code);
    entries_.insert(code, m->menuAction());
    return m;
  };
  // cls points at a string literal, so capturing the pointer stays valid for as long as the action
  // lives.
  auto modal = [this](const char* cls) { return [this, cls] { OpenFormModal(QString::fromLatin1(cls)); }; };
  // Opens the TF_Main form with kReportModeProperty set before it is shown: "2" for the report
  // query (B5) and "1" for report settings (D9).
  auto report = [this](const char* mode) {
    return [this, mode] {
      // The unique_ptr deletes the form once ShowModal returns.
      std::unique_ptr<QDialog> form(CreateForm(QStringLiteral("TF_Main"), this));
      form->setProperty(kReportModeProperty, QString::fromLatin1(mode));
      ConnectForm(form.get());
      ShowModal(form.get());
    };
  };

  QMenu* a = top(QStringLiteral("A"), QStringLiteral("[登录]"));
  AddEntry(a, QStringLiteral("A1"), QStringLiteral("[登录]"), QStringLiteral("F7"), [this] { Relogin(); });
  AddEntry(a, QStringLiteral("A3"), QStringLiteral("[注消]"), QString(), [this] { Logout(); });
  a->addSeparator();
  // close() goes through closeEvent, so the exit entry and F8 also get the confirmation question.
  AddEntry(a, QStringLiteral("A5"), QStringLiteral("[退出]"), QStringLiteral("F8"), [this] { close(); });

  QMenu* b = top(QStringLiteral("B"), QStringLiteral("[称重管理]"));
  AddEntry(b, QStringLiteral("B1"), QStringLiteral("称重"), QStringLiteral("F2"), modal("Tfwczyw"));
  AddEntry(b, QStringLiteral("B3"), QStringLiteral("称重记录查詢"), QStringLiteral("F3"), modal("Tfmunitfhdxxbf"));
  // Hidden entries (B4, C10, C16, D2) are left off the menu but are still recorded in entries_, so
  // rights and captions still apply to them.
  AddEntry(b, QStringLiteral("B4"), QStringLiteral("二次稱重記錄查詢"), QString(), modal("Tfmunitfhdxxbf_wc"), true);
  AddEntry(b, QStringLiteral("B5"), QStringLiteral("统计报表查询(F4)"), QStringLiteral("F4"), report("2"));
  b->addSeparator();
  AddEntry(b, QStringLiteral("B7"), QStringLiteral("卡号和计划设置"), QString(), modal("Tfmunitjhgl"));

  QMenu* c = top(QStringLiteral("C"), QStringLiteral("[基本信息设置 ]"));
  // Entries appear in the order of these calls, not in the order of their codes.
  AddEntry(c, QStringLiteral("C17"), QStringLiteral("省市简称设置"), QString(), modal("Tssjcsz"));
  AddEntry(c, QStringLiteral("C18"), QStringLiteral("供货单位设置"), QString(), modal("Tfmghdw"));
  AddEntry(c, QStringLiteral("C2"), QStringLiteral("货运单位设置"), QString(), modal("Tfmhwdw"));
  AddEntry(c, QStringLiteral("C3"), QStringLiteral("代理单位设置"), QString(), modal("Tfmunithydw"));
  AddEntry(c, QStringLiteral("C4"), QStringLiteral("收货单位设置"), QString(), modal("Tfmunitthdw"));
  AddEntry(c, QStringLiteral("C6"), QStringLiteral("货物名称设置"), QString(), modal("Tfmunitywlx"));
  AddEntry(c, QStringLiteral("C7"), QStringLiteral("业务类别设置"), QString(), modal("Tfmunithwmc"));
  AddEntry(c, QStringLiteral("C9"), QStringLiteral("货位设置"), QString(), modal("Tfmunithwxx"));
  AddEntry(c, QStringLiteral("C10"), QStringLiteral("船名设置"), QString(), modal("Tfmunitcmxx"), true);
  AddEntry(c, QStringLiteral("C12"), QStringLiteral("驾驶员设置"), QString(), modal("Tfmunitjsy"));
  AddEntry(c, QStringLiteral("C13"), QStringLiteral("发货员设置"), QString(), modal("Tfmunitfhry"));
  AddEntry(c, QStringLiteral("C14"), QStringLiteral("收货员设置"), QString(), modal("Tfmunitshry"));
  AddEntry(c, QStringLiteral("C16"), QStringLiteral("皮重信息设置"), QString(), modal("Tfmunitpizong"), true);

  QMenu* d = top(QStringLiteral("D"), QStringLiteral("[系統设置]"));
  // The operators form opens as an MDI child rather than modally (see OpenOperators).
  AddEntry(d, QStringLiteral("D18"), QStringLiteral("用戶和权限设置"), QString(), [this] { OpenOperators(); });
  AddEntry(d, QStringLiteral("D3"), QStringLiteral("串口设置"), QString(), modal("Tcomsetupfrm"));
  AddEntry(d, QStringLiteral("D4"), QStringLiteral("系统参数设置"), QString(), modal("TfmSystemSet"));
  AddEntry(d, QStringLiteral("D6"), QStringLiteral("菜单名称和字段名称设置"), QString(), modal("TFRMENU"));
  AddEntry(d, QStringLiteral("D2"), QStringLiteral("数据库处理设置"), QString(), modal("TFrdatabase"), true);
  // This is the same form that Timer1 opens.
  AddEntry(d, QStringLiteral("D8"), QStringLiteral("称重界面设置"), QString(), modal("Tfmweight_check_des"));
  AddEntry(d, QStringLiteral("D9"), QStringLiteral("报表设置"), QString(), report("1"));
  AddEntry(d, QStringLiteral("D11"), QStringLiteral("操作日志查询"), QString(), [this] { OpenOperationLog(); });
  AddEntry(d, QStringLiteral("D7"), QStringLiteral("语音设置"), QString(), modal("Tfmyyhc"));
  d->addSeparator();
  AddEntry(d, QStringLiteral("D5"), QStringLiteral("桌面背景设置"), QStringLiteral("F6"), modal("Tfmdesk"));

  // The packing checks (codes G01..G15, two digits: no code is part of another).
  QMenu* g = top(QStringLiteral("G"), QStringLiteral("[包装核查]"));
  AddEntry(g, QStringLiteral("G01"), QStringLiteral("特殊产品准许单位误差设置"), QString(), modal("Tfmtscpwcsz"));
  AddEntry(g, QStringLiteral("G02"), QStringLiteral("库位与拣货人员设置"), QString(), modal("Tfmbhrysz"));
  AddEntry(g, QStringLiteral("G03"), QStringLiteral("出货标准箱重量设置"), QString(), modal("Tfmbzszlsz"));
  AddEntry(g, QStringLiteral("G04"), QStringLiteral("产品信息文件查询修改"), QString(), modal("Tfmunitcpxx"));
  AddEntry(g, QStringLiteral("G05"), QStringLiteral("合格原因设置"), QString(), modal("Tfmhgyy"));
  AddEntry(g, QStringLiteral("G06"), QStringLiteral("不合格原因设置"), QString(), modal("Tfmbhgyy"));
  g->addSeparator();
  AddEntry(g, QStringLiteral("G07"), QStringLiteral("出货信息文件查询修改"), QString(), modal("Tfmfhdxx"));
  AddEntry(g, QStringLiteral("G08"), QStringLiteral("捡货人员与发货单的关系设置"), QString(), modal("Tfmunitjhryyfhdgx"));
  AddEntry(g, QStringLiteral("G09"), QStringLiteral("加载周转箱文件"), QString(), modal("Tfmunitboxreturn"));
  AddEntry(g, QStringLiteral("G10"), QStringLiteral("周转箱扫描"), QString(), modal("Tfmunitsweep"));
  AddEntry(g, QStringLiteral("G11"), QStringLiteral("复检扫描"), QString(), modal("Tfmunitboxcheck"));
  g->addSeparator();
  AddEntry(g, QStringLiteral("G12"), QStringLiteral("拣货工作量分析报表"), QString(), modal("Tfmlhgzl"));
  AddEntry(g, QStringLiteral("G13"), QStringLiteral("称重情况分析"), QString(), modal("Tfmlhccmxcx"));
  AddEntry(g, QStringLiteral("G14"), QStringLiteral("拣货出错率分析报表"), QString(), modal("Tfmlhccl"));
  AddEntry(g, QStringLiteral("G15"), QStringLiteral("产品出错机率分析"), QString(), modal("Tfmlhcpccl"));

  // The help menu's code is "F", while its entries are E2 and E4. ApplyRights sets E2 and E4 but
  // never "F", so this menu keeps the enabled state it was created with.
  QMenu* f = top(QStringLiteral("F"), QStringLiteral("[帮助]"));
  AddEntry(f, QStringLiteral("E2"), QStringLiteral("操作手册(F1)"), QStringLiteral("F1"), [this] { OpenHelp(); });
  AddEntry(f, QStringLiteral("E4"), QStringLiteral("关于"), QString(), modal("TFm_about"));
}

void TFrmMain::BuildToolBar() {
  QToolBar* tb = addToolBar(QStringLiteral("suiImagePanel1"));
  tb->setObjectName(QStringLiteral("suiImagePanel1"));
  tb->setMovable(false);
  // The bar is fixed at 73 px high, which leaves room for the 64 px buttons.
  tb->setFixedHeight(73);
  tb->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  struct Button {
    const char* name;
    const char* caption;
    const char* entry;
    QStyle::StandardPixmap icon;
  };
  // Each row gives the button's object name, caption, the rights code of the menu entry it
  // triggers, and a standard style icon.
  static const Button buttons[] = {
      {"ToolButton17", "登录", "A1", QStyle::SP_DialogOkButton},
      {"ToolButton15", "注消", "A3", QStyle::SP_DialogCancelButton},
      {"ToolButton9", "称重(F2)", "B1", QStyle::SP_ComputerIcon},
      {"ToolButton11", "称重查询(F3)", "B3", QStyle::SP_FileDialogContentsView},
      {"ToolButton12", "报表查询(F4)", "B5", QStyle::SP_FileDialogDetailedView},
      {"ToolButton10", "桌面背景设置(F6)", "D5", QStyle::SP_DesktopIcon},
      {"ToolButton14", "操作手册(F1)", "E2", QStyle::SP_DialogHelpButton},
      {"ToolButton1", "退出系统", "A5", QStyle::SP_DialogCloseButton},
  };
  for (const Button& b : buttons) {
    auto* tbtn = new QToolButton(tb);
    tbtn->setObjectName(QString::fromLatin1(b.name));
    tbtn->setText(QString::fromUtf8(b.caption));
    tbtn->setIcon(style()->standardIcon(b.icon));
    tbtn->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    tbtn->setFixedHeight(64);
    const QString entry = QString::fromLatin1(b.entry);
    // A tool button clicks its menu entry, which does nothing while disabled.
    connect(tbtn, &QToolButton::clicked, this, [this, entry] {
      QAction* a = entries_.value(entry);
      if (a && a->isEnabled()) a->trigger();
    });
    tb->addWidget(tbtn);
    // Stored under its object name; ApplyRights and Logout look buttons up by these names.
    toolButtons_.insert(tbtn->objectName(), tbtn);
  }
}

void TFrmMain::BuildStatusBar() {
  QStatusBar* sb = statusBar();
  sb->setObjectName(QStringLiteral("mainSB"));
  for (int i = 0; i < 6; ++i) {
    panels_[i] = new QLabel(sb);
    panels_[i]->setObjectName(QStringLiteral("mainSB_%1").arg(i));
    panels_[i]->setFrameShape(QFrame::Panel);
    panels_[i]->setFrameShadow(QFrame::Sunken);
    // Panel 4 takes whatever the others leave, so the last panel always fits.
    sb->addWidget(panels_[i], i == 4 ? 1 : 0);
  }
  // With the Ignored policy and zero minimum width, panel 4 can shrink to nothing when the window
  // is narrow.
  panels_[4]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  panels_[4]->setMinimumWidth(0);
  // Starts at the minimum width; SetPanelWidths recomputes the real width from the font.
  panels_[5]->setFixedWidth(kLastPanelMinWidth);
}

int TFrmMain::LastPanelWidth() const {
  // Wide enough for the date and weekday it shows after every resize.
  const QString widest = FormatDateTime(QStringLiteral("yyyy-mm-dd"), Now()) + QStringLiteral("(星期一)");
  const int text = panels_[5]->fontMetrics().horizontalAdvance(widest);
  // For example, a 120 px text with a 1 px frame gives 120 + 2 + 8 = 130; anything under 50 px is
  // raised to 50.
  return qMax(kLastPanelMinWidth, text + 2 * panels_[5]->frameWidth() + 8);
}

// For example, with a window 1000 px wide and a last panel of 130 px, 870 px are shared.
// Percentages {30,20,10,8} give 261, 174, 87 and 69 px, with integer division truncating, and
// panel 4 takes the rest.
void TFrmMain::SetPanelWidths(const int (&percent)[4]) {
  // The shares are taken of the width the last panel leaves; the rest goes to panel 4. A
  // share of the whole width would push the last panel past the right edge.
  const int last = LastPanelWidth();
  panels_[5]->setFixedWidth(last);
  // Clamped to 0 when the window is narrower than the last panel, so no width comes out negative.
  const int shared = qMax(0, width() - last);
  for (int i = 0; i < 4; ++i) panels_[i]->setFixedWidth(shared * percent[i] / 100);
}

QAction* TFrmMain::MenuEntry(const QString& code) const { return entries_.value(code); }
QToolButton* TFrmMain::ToolButton(const QString& name) const { return toolButtons_.value(name); }

void TFrmMain::SetPanelText(int panel, const QString& text) {
  // Panel numbers outside 0 to 5 are ignored.
  if (panel >= 0 && panel < 6) panels_[panel]->setText(text);
}
// Out-of-range panels read as an empty string; PanelWidth reads them as 0.
QString TFrmMain::PanelText(int panel) const { return panel >= 0 && panel < 6 ? panels_[panel]->text() : QString(); }
int TFrmMain::PanelWidth(int panel) const { return panel >= 0 && panel < 6 ? panels_[panel]->width() : 0; }

// The desktop is counted, so any value above 1 means some form is open besides it.
int TFrmMain::MdiChildCount() const { return mdiArea_->subWindowList().size(); }

// --- creation ---------------------------------------------------------------------
bool TFrmMain::FormCreate() {
  {
    // The braces destroy the login dialog before the rest of the creation runs.
    TFrmLogin login(this);
    // The connection updates the operator panel and the rights on each check of the dialog.
    ConnectLogin(&login);
    ShowModal(&login);
    // A failed first login ends the program here: nothing more of the creation runs.
    if (!login.LoginOK) return false;
  }
  try {
    CreateAfterLogin();
  } catch (const std::exception& e) {
    // A station running offline cannot read its settings: the error is reported as every
    // unhandled one is, and the window opens with what was set before it.
    HandleException(e, QStringLiteral("TFrmMain=>FormCreate"));
  }
  // True even after a caught error, because the login itself succeeded.
  return true;
}

void TFrmMain::CreateAfterLogin() {
  using namespace mdPublic;
  // Rights are applied before the organisation-name query, so the menu is set even if that query
  // throws.
  ApplyRights();
  // The short date and time formats are the program's own ("yyyy-mm-dd", "hh:nn:ss");
  // the operating system's locale is left alone.
  OpenQueryOn(DM->adqRead, QStringLiteral("select * from InforCode where Code='0302'"));
  // With no such row, the default name "Morvane" is used and written back as a new row.
  if (DM->adqRead->IsEmpty()) {
    MessageBox(QStringLiteral("用户名称尚未录入！"), QString(), MsgButtons::Ok, MsgIcon::Error);
    CurOp.OrgName = QStringLiteral("Morvane");
    // A row that could not be created is said; the window opens with the name all the same.
    CreateOrgNameRow(CurOp.OrgName, QStringLiteral("TFrmMain=>FormCreate"));
  } else {
    CurOp.OrgName = DM->adqRead->FieldByName(QStringLiteral("Infor")).AsString();
  }
  // These creation shares differ from the {30,20,20,20} that ResizePanels uses on each resize.
  SetPanelWidths({30, 20, 10, 8});
  SetPanelText(0, QStringLiteral("用户:") + CurOp.OrgName);
  SetPanelText(1, QStringLiteral("操作人员：") + CurOp.CurOpName);
  SetPanelText(2, QStringLiteral("日期：") + FormatDateTime(QStringLiteral("yyyy-mm-dd"), Now()));
  SetPanelText(3, ThisStation.VersionText);
  SetPanelText(4, QString());
  SetPanelText(5, QString());
  setWindowTitle(CurOp.OrgName);
}

void TFrmMain::ConnectLogin(TFrmLogin* login) {
  // The slot runs even when the tries ran out (loggedIn false), so the rights are applied in both
  // cases.
  connect(login, &TFrmLogin::loginChecked, this, [this](bool loggedIn) {
    if (loggedIn) SetPanelText(1, QStringLiteral("工作人员：") + mdPublic::CurOp.CurOpName);
    ApplyRights();
  });
}

void TFrmMain::ShowOrgName(const QString& name) {
  // The bare name, as after a resize.
  setWindowTitle(name);
  SetPanelText(0, name);
}

void TFrmMain::ApplyRights() {
  // Each code is enabled or disabled by MenuRightAllowed. A code or button name with no entry in
  // the maps is skipped.
  auto enable = [this](const QString& code, const char* button = nullptr) {
    const bool on = MenuRightAllowed(code);
    if (QAction* a = entries_.value(code)) a->setEnabled(on);
    if (button)
      if (QToolButton* b = toolButtons_.value(QString::fromLatin1(button))) b->setEnabled(on);
  };
  enable(QStringLiteral("A"));
  enable(QStringLiteral("A1"));
  enable(QStringLiteral("A3"), "ToolButton15");
  enable(QStringLiteral("B"));
  enable(QStringLiteral("B1"), "ToolButton9");
  enable(QStringLiteral("B3"), "ToolButton11");
  enable(QStringLiteral("B4"));
  enable(QStringLiteral("B5"), "ToolButton12");
  for (const char* code : {"B7", "C", "C2", "C3", "C4", "C6", "C7", "C9", "C10", "C18", "C12", "C13", "C14", "C17",
                           "D", "D2", "D3", "D4", "D5", "D6", "D7"})
    enable(QString::fromLatin1(code));
  // D5 is set again here only to bring its tool button, ToolButton10, along with it.
  enable(QStringLiteral("D5"), "ToolButton10");
  for (const char* code : {"D18", "D8", "D9", "E2", "E4"}) enable(QString::fromLatin1(code));
  for (const char* code : {"G", "G01", "G02", "G03", "G04", "G05", "G06", "G07", "G08", "G09", "G10", "G11", "G12",
                           "G13", "G14", "G15"})
    enable(QString::fromLatin1(code));

  // Only these codes take their caption from the menu table: the 现用名称 column of the row for
  // operator code '0000'.
  for (const char* code : {"B", "C18", "C2", "C3", "C4", "C6", "C7", "C9", "C10", "C12", "C13", "C14", "D8", "B7"}) {
    QAction* a = entries_.value(QString::fromLatin1(code));
    try {
      mdPublic::OpenQueryOn(DM->adqRead, QStringLiteral("select 现用名称 from t_meun_t  where 操作员代码='0000' and  代码=") +
                                   QuotedStr(QString::fromLatin1(code)));
      // The caption changes only when the query is open and has exactly one row; no row or several
      // rows leave it unchanged.
      if (a && DM->adqRead->Active() && DM->adqRead->RecordCount() == 1)
        a->setText(DM->adqRead->Fields(0).AsString());
    } catch (const std::exception&) {
      // The designed caption stays.
    }
  }
}

// --- resize and the desktop ----------------------------------------------------------
void TFrmMain::ResizePanels() {
  using namespace mdPublic;
  // Runs on every resize, so these widths and texts replace the ones set at creation.
  SetPanelWidths({30, 20, 20, 20});
  const QDate today = Today();
  SetPanelText(0, CurOp.OrgName);
  SetPanelText(1, QStringLiteral("工作人员：") + CurOp.CurOpName);
  SetPanelText(2, QStringLiteral("日期：") + FormatDateTime(QStringLiteral("yyyy-mm-dd"), Now()));
  SetPanelText(3, ThisStation.VersionText);
  // Shows the date followed by the weekday in parentheses, e.g. "(星期天)" on a Sunday.
  SetPanelText(5, FormatDateTime(QStringLiteral("yyyy-mm-dd"), Now()) + QLatin1Char('(') + WeekdayName(today) +
                      QLatin1Char(')'));
  setWindowTitle(CurOp.OrgName);
}

void TFrmMain::resizeEvent(QResizeEvent* e) {
  // The base class runs first, so width() already holds the new size when the panels are
  // recomputed.
  QMainWindow::resizeEvent(e);
  ResizePanels();
  KeepDesktopMaximised();
}

void TFrmMain::paintEvent(QPaintEvent* e) {
  QMainWindow::paintEvent(e);
  // Checked on every paint as well, so the desktop is restored once a maximised child leaves.
  KeepDesktopMaximised();
}

QMdiSubWindow* TFrmMain::AddDesktop(QWidget* desktop) {
  // desktop_ is remembered here; KeepDesktopMaximised does nothing until this has run.
  desktop_ = mdiArea_->addSubWindow(desktop, Qt::FramelessWindowHint);
  desktop_->setObjectName(QStringLiteral("FrmWorkFlowWindow"));
  desktop_->showMaximized();
  return desktop_;
}

void TFrmMain::KeepDesktopMaximised() {
  // Returns early when there is no desktop yet, when the desktop is already maximised, or, in the
  // loop below, when some other child is maximised.
  if (!desktop_ || desktop_->isMaximized()) return;
  for (QMdiSubWindow* w : mdiArea_->subWindowList())
    if (w->isMaximized()) return;
  // Updates are suspended while the desktop is maximised again, so the window paints once
  // afterwards rather than during the re-layout.
  setUpdatesEnabled(false);
  desktop_->showMaximized();
  setUpdatesEnabled(true);
}

// --- commands ----------------------------------------------------------------------
void TFrmMain::ConnectForm(QDialog* form) {
  // Forms that change what the main window shows say so; the main window shows it.
  if (auto* systemSet = qobject_cast<TfmSystemSet*>(form))
    connect(systemSet, &TfmSystemSet::organisationNameSaved, this, &TFrmMain::ShowOrgName);
  // qobject_cast yields null for other form classes, so only these two kinds get connected.
  if (auto* captions = qobject_cast<TFRMENU*>(form))
    connect(captions, &TFRMENU::menuCaptionsChanged, this, &TFrmMain::ApplyRights);
}

void TFrmMain::ToolButton13Click() { OpenFormModal(QStringLiteral("Tfmpage_setup")); }

void TFrmMain::OpenFormModal(const QString& className) {
  // The form is deleted when ShowModal returns, so it must not be kept anywhere after that.
  std::unique_ptr<QDialog> form(CreateForm(className, this));
  ConnectForm(form.get());
  ShowModal(form.get());
}

void TFrmMain::OpenOperators() {
  // Created without a parent because addSubWindow reparents it into the MDI area.
  QDialog* form = CreateForm(QStringLiteral("TFrmOperator"), nullptr);
  form->setAttribute(Qt::WA_DeleteOnClose);
  QMdiSubWindow* sub = mdiArea_->addSubWindow(form);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  // Accepting or rejecting the dialog closes its MDI window. Both have WA_DeleteOnClose, so both
  // are then deleted.
  connect(form, &QDialog::finished, sub, &QMdiSubWindow::close);
  // Shown without blocking. While it is open, MdiChildCount exceeds 1, which blocks relogin,
  // logout and closing the window.
  sub->show();
}

void TFrmMain::OpenOperationLog() {
  // Created anew by each command and left open beside the main window.
  QDialog* form = CreateForm(QStringLiteral("TrptLog"), this);
  // The Window flag makes it a top-level window despite its parent. It is not an MDI child, so it
  // does not count in MdiChildCount.
  form->setWindowFlag(Qt::Window);
  form->setModal(false);
  form->show();
}

void TFrmMain::OpenHelp() {
  // The manual is looked for in the current working directory, which need not be the program
  // directory.
  const QString path = QDir::currentPath() + QStringLiteral("/操作手册.chm");
  // A missing manual, or no program on this computer that opens it, is said rather than
  // leaving the command without an answer.
  if (!OpenDocument(path))
    MessageBox(QStringLiteral("找不到帮助文件：") + QDir::toNativeSeparators(path), QStringLiteral("提示"), MsgButtons::Ok,
               MsgIcon::Warning);
}

void TFrmMain::Relogin() {
  using namespace mdPublic;
  // Above 1 because the desktop child always counts.
  if (MdiChildCount() > 1) {
    MessageDlg(QStringLiteral("对不起，请您先关闭所有子窗口！"), MsgDlgType::Information, MsgButtons::Yes);
    return;
  }
  CurOp.LoginMode = QStringLiteral("2");
  // Cleared first, so the loop below ends only when this dialog logs someone in.
  CurOp.LoggedIn = false;
  TFrmLogin login(this);
  ConnectLogin(&login);
  // A dialog that closes without a successful login is shown again.
  do {
    ShowModal(&login);
  } while (!CurOp.LoggedIn);
  // Runs once more after the loop, on top of the ApplyRights that each check already triggered
  // through ConnectLogin.
  ApplyRights();
}

void TFrmMain::Logout() {
  if (MdiChildCount() > 1) {
    MessageDlg(QStringLiteral("对不起，请您先关闭所有子窗口！"), MsgDlgType::Information, MsgButtons::Yes);
    return;
  }
  // Only menus B, C and D and three tool buttons are disabled. CurOp, the G menu and the other
  // entries are left as they were.
  for (const char* code : {"B", "C", "D"}) entries_.value(QString::fromLatin1(code))->setEnabled(false);
  for (const char* name : {"ToolButton9", "ToolButton11", "ToolButton12"})
    toolButtons_.value(QString::fromLatin1(name))->setEnabled(false);
}

// --- closing -----------------------------------------------------------------------
void TFrmMain::CloseCompanion() {
  // The companion window is found by a title made from the native program directory followed by
  // "Tolvern.exe".
  CloseWindowByTitle(QDir::toNativeSeparators(ProgramDir()) + QStringLiteral("Tolvern.exe"));
}

bool TFrmMain::CanCloseQuery() {
  // The companion is closed even when the question is then refused or children are still open.
  CloseCompanion();
  if (MdiChildCount() > 1) {
    ShowMessage(QStringLiteral("还有子窗口没有关闭，请关闭所有子窗口!"));
    return false;
  }
  return MessageDlg(QStringLiteral("您确定退出系统吗？"), MsgDlgType::Confirmation, MsgButtons::YesNo) == IDYES;
}

void TFrmMain::closeEvent(QCloseEvent* e) {
  // Ignoring the event keeps the window open.
  if (!CanCloseQuery()) {
    e->ignore();
    return;
  }
  CloseCompanion();
  e->accept();
  // Quitting ends the application's event loop, not just this window.
  QApplication::quit();
}
