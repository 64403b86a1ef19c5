#pragma once
// The screen layout designer: the weighing screen's controls on a surface without their
// behaviour. A press selects a control (its name shows in lb_bc) and makes sure it has its
// rows in the layout table; a drag moves it; the release stores its position and applies its
// rows to it and to kjsz.ini. The property panel edits the rows (grid, font, fill colour,
// nudges), the hide command and the hidden-control list hide controls and bring them back,
// and the template panel saves kjsz.ini under a name or replaces it by a template. Every
// change is stored at once: the next weighing screen looks like the surface.
#include <QDialog>
#include <QHash>
#include <QList>
#include <QPoint>
#include <QString>

#include "platform/ui/PropertyAdapter.h"

namespace Ui {
class Tfmweight_check_des;
}
class QWidget;
class ScrollSurface;

class Tfmweight_check_des : public QDialog {
  Q_OBJECT
 public:
  // Builds the surface and runs FormCreate.
  explicit Tfmweight_check_des(QWidget* parent = nullptr);
  ~Tfmweight_check_des() override;

  // The designer's own controls (top panel, property panel, list panel, template panel).
  Ui::Tfmweight_check_des* ui;

  // The components in the form's order (depth first through panels, group boxes and the
  // tool bar); the one of exactly that name (null: none).
  QList<QObject*> Components() const;
  QWidget* Component(const QString& name) const;
  // The designer's own tool controls, which the mouse handlers leave alone.
  static bool IsToolName(const QString& name);
  // The file pass skips Button1, Button2, lstdevno, the tool bar, grids and tool-bar buttons.
  static bool SkippedByFileLayout(QObject* component);
  // Whether a component gets the mouse handlers (by kind; not Button1, Button2, DBGrid1).
  static bool TakesMouseHandlers(QObject* component);

  void FormCreate();
  void FormShow();
  // False when a value that is no number stopped the pass (its message was shown).
  bool ApplyLayoutFromIni();
  bool ApplyLayoutFromTable();

  // The mouse handlers; pos is in the pressed control's coordinates.
  void ControlMouseDown(QWidget* sender, const QPoint& pos);
  void ControlMouseMove(QWidget* sender, const QPoint& pos);
  void ControlMouseUp(QWidget* sender, const QPoint& pos);
  // Applies the rows of the control lb_bc names to it and writes them to kjsz.ini.
  void ApplyControlFromTable();

  void suiButton1Click();  // 新增控件: the hidden-control list
  void suiButton3Click();  // 删除控件
  void suiButton4Click();  // 属性设置: the property panel
  void lstdevnoDblClick();
  void Button1Click();  // 设置字体
  void Button2Click();  // 设置底色
  void DBGrid1DblClick();
  void DBGrid1KeyDown(int key);
  void sb_xianshangClick();
  void sb_xianxiaClick();
  void sb_xianzhuanClick();
  void sb_xianyouClick();
  void sb_tcckClick();
  // The template panel.
  void sb_dkjmmbClick();
  void sb_jmncClick();
  void bt_mbqdClick();
  void bt_jmncClick();
  void bt_mbtcClick();
  // Points the template panel's lists at a folder.
  void SetTemplateFolder(const QString& folder);

  // A line of the hidden-control list: name, mc and lb cut or padded to 26, 15 and 8 GBK bytes.
  static QString HiddenListLine(const QString& name, const QString& mc, const QString& lb);

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The surface the screen's controls and the designer's panels sit on, in a scroll area.
  ScrollSurface* surface_ = nullptr;
  void BuildSurface();
  void ConnectHandlers();
  void HookMouse(QWidget* control);
  void ShowTemplatePanel(bool openMode);
  // One stepping update on the selected control, then its apply.
  void Nudge(const QString& positionCaption, const QString& sizeCaption, int delta);
  // Writes a row (upsert); an updated row also goes to kjsz.ini.
  void WriteEntry(const QString& control, const QString& caption, const QString& value);
  // Sets "可视" of a control (update only, and kjsz.ini).
  void SetVisibleEntry(const QString& control, bool visible);
  void OpenPropertyGrid(const QString& control, bool ordered = true);
  void WriteFileEntry(const QString& control, const QString& caption, const QString& value);
  QString SelectedName() const;

  QHash<QObject*, QWidget*> hooks_;  // watched widget (a control or its viewport) -> control
  bool dragging_ = false;
  QPoint anchor_;
  QString templateFolder_;
  FontValue lastFont_;  // the font dialog starts with the font chosen last
};
