#pragma once
// The report designer: the bands of a template and their objects (text, line, frame,
// picture) placed, moved and resized with the mouse on a page-wide canvas, a property panel
// for the selected object or band, the bound dataset's fields by caption and the template's
// variables to drag in ("[毛重]", "[dwmc]"), undo and redo, and save.
//
// The designer works on a copy of the report's template; Save puts the copy into the report
// and writes it to the report's file name (set FileName after Clear for a new template),
// atomically. Files are written only inside the folder Report beside the program: a name
// with a path separator or ".." is refused with a message.
//
// Report::DesignReport shows it modally through ShowModal (tests drive it by the class name
// "ReportDesigner"), or hands the report to the designer hook when one is set.
#include <QDialog>
#include <QPointF>
#include <QRectF>
#include <functional>
#include <vector>

#include "platform/report/ReportTemplate.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QStackedWidget;
class Report;
class ReportDesigner;

// The canvas: bands one under the other, each under a strip with its name, in millimetres
// at a fixed scale. Click selects, dragging an object moves it, dragging its lower right
// corner resizes it, dragging a band's lower edge changes the band's height; fields and
// variables are dropped onto a band as text objects.
class ReportDesignCanvas : public QWidget {
  Q_OBJECT
 public:
  explicit ReportDesignCanvas(ReportDesigner& designer);

  static constexpr double kPxPerMm = 96.0 / 25.4;
  static constexpr int kStrip = 18;  // pixels of a band's name strip

  // Where a band's body starts on the canvas (pixels), and the band under a point (-1: none).
  int BandTop(int band) const;
  int BandAt(const QPoint& p, QPointF* mmInBand = nullptr) const;
  // An object's rectangle on the canvas.
  QRect ObjectRect(int band, int object) const;
  void Relayout();

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void keyPressEvent(QKeyEvent*) override;
  void dragEnterEvent(QDragEnterEvent*) override;
  void dragMoveEvent(QDragMoveEvent*) override;
  void dropEvent(QDropEvent*) override;

 private:
  enum class Drag { None, Move, Resize, BandHeight };
  ReportDesigner& d_;
  Drag drag_ = Drag::None;
  int dragBand_ = -1, dragObject_ = -1;
  QPoint pressPos_;
  QRectF startRect_;      // mm, the object's geometry when the drag started
  double startHeight_ = 0;  // mm, the band's height when the drag started
};

class ReportDesigner : public QDialog {
  Q_OBJECT
 public:
  explicit ReportDesigner(Report& report, QWidget* parent = nullptr);

  // The template as designed so far.
  const ReportTemplate& Design() const { return design_; }
  // The dataset's field names (the captions of a caption select); empty without a dataset.
  QStringList FieldNames() const;
  ReportDesignCanvas* Canvas() const { return canvas_; }

  // Selection: a band, or an object of a band (-1: none).
  void Select(int band, int object = -1);
  int SelectedBand() const { return band_; }
  int SelectedObject() const { return object_; }

  // Edits; each is one undo step.
  int AddBand(BandType type);  // index of the new band, selected
  // A new object in the band at the point (mm, relative to the band); its index, selected.
  int AddObject(ObjectType type, int band, QPointF at);
  // A text object holding the expression ("[毛重]") at the point; its index, selected.
  int DropText(const QString& expression, int band, QPointF at);
  void DeleteSelected();
  void SetObjectGeometry(int band, int object, const QRectF& mm);
  void SetBandHeight(int band, double mm);
  // The selected object or band replaced by the one given. False, with a message, when its
  // name is empty or taken by another object or band.
  bool ChangeObject(const ReportObject& changed);
  bool ChangeBand(const ReportBand& changed);
  void SetPage(const PageSettings& page);
  // The selected picture shows the image file (JPEG, BMP, PNG) rather than a field. False,
  // after a message, when the file is no picture.
  bool LoadPicture(const QString& path);
  bool AddVariable(const QString& name);  // false when empty or already there
  void RemoveVariable(const QString& name);

  // A drag of the mouse is one undo step: Begin before it changes anything, End after.
  void BeginGesture();
  void GestureChanged() { Refresh(false); }
  void EndGesture();
  ReportTemplate& Editable() { return design_; }

  void Undo();
  void Redo();
  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  bool Modified() const;

  // Writes the design into the report's file (asks for a name when it has none). False,
  // after a message, when the name is refused or the file cannot be written.
  bool Save();
  // Saves under a name in the folder Report ("过称单", "过称单.rmf"; the extension defaults
  // to the current file's, else .rmf, or .rls for a grid report).
  bool SaveAs(const QString& name);
  bool Saved() const { return saved_; }

  // A preview of the design over the report's dataset.
  void Preview();
  void PageSetup();

  void done(int result) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class ReportDesignCanvas;
  void Change(const std::function<void(ReportTemplate&)>& edit);
  void Refresh(bool panel = true);
  void LoadPanel();
  void ApplyPanel();
  void AskSaveAs();
  bool WriteTo(const QString& path);
  QString NewObjectName(ObjectType type) const;
  bool NameTaken(const QString& name, int band, int object) const;
  ReportObject* SelectedObjectPtr();

  Report& report_;
  ReportTemplate design_;
  QByteArray savedXml_;  // the design as last saved (or loaded)
  std::vector<ReportTemplate> undo_, redo_;
  ReportTemplate gestureStart_;
  bool gesture_ = false;
  bool saved_ = false;
  int band_ = -1, object_ = -1;
  bool loadingPanel_ = false;

  ReportDesignCanvas* canvas_ = nullptr;
  QListWidget* fields_ = nullptr;
  QListWidget* variables_ = nullptr;
  QLineEdit* newVariable_ = nullptr;
  QLabel* status_ = nullptr;
  QStackedWidget* panel_ = nullptr;
  // Object properties.
  QLineEdit* objName_ = nullptr;
  QDoubleSpinBox *objLeft_ = nullptr, *objTop_ = nullptr, *objWidth_ = nullptr, *objHeight_ = nullptr;
  QPlainTextEdit* objText_ = nullptr;
  QLineEdit* objFont_ = nullptr;
  QDoubleSpinBox* objSize_ = nullptr;
  QCheckBox *objBold_ = nullptr, *objFrame_ = nullptr, *objWrap_ = nullptr;
  QComboBox* objAlign_ = nullptr;
  QLineEdit* objFormat_ = nullptr;
  QDoubleSpinBox* objLineWidth_ = nullptr;
  QLineEdit* objField_ = nullptr;
  // Band properties.
  QComboBox* bandType_ = nullptr;
  QLineEdit* bandName_ = nullptr;
  QDoubleSpinBox* bandHeight_ = nullptr;
  QComboBox* bandGroup_ = nullptr;
};

// Test seam: while set, Report::DesignReport hands the report to the hook and shows nothing.
using DesignerHook = std::function<void(Report&)>;
void SetDesignerHook(DesignerHook hook);
