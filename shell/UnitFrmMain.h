#pragma once
// The main window: the MDI frame with the menu, the tool bar and the status
// bar; it runs the login, applies the operator's rights and opens every form.
#include <QMainWindow>
#include <QMap>
#include <functional>

class QAction;
class QDialog;
class QLabel;
class QMenu;
class QMdiArea;
class QMdiSubWindow;
class QTimer;
class QToolButton;
class QUdpSocket;
class TFrmLogin;

class TFrmMain : public QMainWindow {
  Q_OBJECT
 public:
  explicit TFrmMain(QWidget* parent = nullptr);
  ~TFrmMain() override;

  // The creation steps: first login, rights, organisation name, status bar and
  // caption. False when the first login failed: the program must end. An error after
  // the login (no database to read) is handled as every unhandled error
  // (HandleException) and leaves the window to open as far as it was set up.
  bool FormCreate();
  // Enables the menu entries and tool buttons the operator's rights allow and
  // takes the captions in use from the menu-rights table.
  void ApplyRights();

  // The six panels of the status bar `mainSB`.
  void SetPanelText(int panel, const QString& text);
  QString PanelText(int panel) const;
  int PanelWidth(int panel) const;

  QMdiArea* MdiArea() const { return mdiArea_; }
  // Menu entries by their rights code ("B1", "D18", ...) and tool buttons by name.
  QAction* MenuEntry(const QString& code) const;
  QToolButton* ToolButton(const QString& name) const;
  // Open MDI children, the desktop included.
  int MdiChildCount() const;

  // The organisation name as the window's caption and in the first status panel (after
  // the system parameters form saved it).
  void ShowOrgName(const QString& name);

  // Commands (menu entries, tool buttons and the commands no entry invokes).
  void Relogin();
  void Logout();
  void OpenOperators();
  void OpenOperationLog();
  void OpenHelp();
  // The page settings form; no menu entry or tool button invokes it.
  void ToolButton13Click();
  // Creates the form of that class, shows it modally and frees it.
  void OpenFormModal(const QString& className);
  // Lets the main window act on what a form it opens reports: a saved organisation name
  // (TfmSystemSet), changed menu captions (TFRMENU). The forms know no main window.
  void ConnectForm(QDialog* form);

  QTimer* Timer1() const { return timer1_; }
  // Adds the desktop window as the borderless, maximised MDI child behind every other.
  QMdiSubWindow* AddDesktop(QWidget* desktop);
  // Maximises the desktop when no MDI child is maximised (checked on every paint), so the
  // desktop fills the client area again as soon as no maximised child covers it.
  void KeepDesktopMaximised();

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void BuildMenu();
  void BuildToolBar();
  void BuildStatusBar();
  void AddEntry(QMenu* menu, const QString& code, const QString& caption, const QString& key,
                std::function<void()> command, bool hidden = false);
  bool CanCloseQuery();
  void CloseCompanion();
  void ResizePanels();
  // Creation after a successful first login; throws what the database throws.
  void CreateAfterLogin();
  // The main window takes the rights and the operator's name from every check of the dialog.
  void ConnectLogin(TFrmLogin* login);
  // Panels 0 to 3 take these percentages of the width the last panel leaves.
  void SetPanelWidths(const int (&percent)[4]);
  int LastPanelWidth() const;
  static constexpr int kLastPanelMinWidth = 50;
  QMdiArea* mdiArea_ = nullptr;
  QMap<QString, QAction*> entries_;
  QMap<QString, QToolButton*> toolButtons_;
  QLabel* panels_[6] = {};
  QTimer* timer1_ = nullptr;
  QUdpSocket* udp_ = nullptr;
  QMdiSubWindow* desktop_ = nullptr;
};

// The one main window.
extern TFrmMain* FrmMain;
