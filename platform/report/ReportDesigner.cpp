/*
 * A modal report designer keeps a working copy of a report's template and edits it. A canvas draws
 * the template's bands and objects in millimetres scaled to pixels, and turns mouse, key and drop
 * input into edits. A side panel shows and edits the selected band or object. Edits go through
 * Change, or through a BeginGesture/EndGesture bracket for mouse drags; both keep whole-template
 * snapshots for undo and redo, and both compare the XML so an edit that changes nothing is
 * skipped. After each edit, Refresh re-lays the canvas and syncs the variable list, the status
 * line and the panel. Saving copies the design into the report and writes it only at a path
 * ReportFilePath gives, and closing asks to save when the design differs from the last save.
 */
#include "platform/report/ReportDesigner.h"

#include <QCheckBox>
#include <cmath>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QGuiApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportRender.h"
#include "platform/shell/ProgramDir.h"
#include "platform/shell/RegularFile.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalHost.h"

namespace {

// Enough to step back through a session's work without holding every state for ever.
constexpr size_t kUndoDepth = 200;

// A function-local static, so the hook exists on first use; while it is set, DesignReport hands
// the report to it instead of opening the dialog.
DesignerHook& DesignerHookSlot() {
  static DesignerHook hook;
  return hook;
}

// Used both as the window title's start and as the title of every message box the designer shows.
const QString kCaption = QStringLiteral("报表设计");

// Pairs a band type with the caption shown for it in the add-band menu, the band type combo and
// the canvas strip.
struct BandKind {
  BandType type;
  const char* caption;
};
// Listed in print order; the add-band menu and the band type combo are built from this table in
// this order.
const BandKind kBandKinds[] = {
    {BandType::Title, "报表标题"},        {BandType::PageHeader, "页眉"},
    {BandType::ColumnHeader, "列头"},     {BandType::GroupHeader, "分组头"},
    {BandType::MasterData, "主项数据"},   {BandType::GroupFooter, "分组尾"},
    {BandType::Summary, "报表合计"},      {BandType::PageFooter, "页脚"},
};

// A linear search of the table; a type not listed gives an empty caption, so the strip shows only
// the band name.
QString BandCaption(BandType t) {
  for (const BandKind& k : kBandKinds)
    if (k.type == t) return QString::fromUtf8(k.caption);
  return QString();
}

// The prefix of generated names such as Memo3; the return after the switch covers values outside
// the four enumerators.
QString ObjectPrefix(ObjectType t) {
  switch (t) {
    case ObjectType::Memo: return QStringLiteral("Memo");
    case ObjectType::Line: return QStringLiteral("Line");
    case ObjectType::Frame: return QStringLiteral("Frame");
    case ObjectType::Picture: return QStringLiteral("Picture");
  }
  return QStringLiteral("Object");
}

// Rounds to a tenth of a millimetre, e.g. 12.34 becomes 12.3; used where code, keys or drops set a
// position.
double Snap(double mm) { return std::round(mm * 10) / 10; }
// What the mouse places lands on a half-millimetre grid.
double Grid(double mm) { return std::round(mm * 2) / 2; }

// Compares every stored property, the picture bytes included, so ChangeObject can skip a panel
// edit that leaves the object as it was.
bool SameObject(const ReportObject& a, const ReportObject& b) {
  return a.type == b.type && a.name == b.name && a.left == b.left && a.top == b.top && a.width == b.width &&
         a.height == b.height && a.text == b.text && a.fontFamily == b.fontFamily && a.fontSize == b.fontSize &&
         a.bold == b.bold && a.align == b.align && a.frame == b.frame && a.wordWrap == b.wordWrap &&
         a.format == b.format && a.lineWidth == b.lineWidth && a.picture == b.picture;
}

// Fields and variables drag out as the bracketed expression a text object holds.
class ExpressionList : public QListWidget {
 public:
  using QListWidget::QListWidget;

 protected:
  // Only the first selected item is dragged, e.g. the field Price travels as [Price]; with no
  // items the data has no text, and the canvas drop refuses it.
  QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override {
    auto* data = new QMimeData;
    if (!items.isEmpty()) data->setText(QLatin1Char('[') + items.first()->text() + QLatin1Char(']'));
    return data;
  }
};

// Millimetre spin boxes share two decimals and half-millimetre arrow steps; line width overrides
// the step afterwards.
QDoubleSpinBox* MmSpin(QWidget* parent, double min, double max) {
  auto* s = new QDoubleSpinBox(parent);
  s->setRange(min, max);
  s->setDecimals(2);
  s->setSingleStep(0.5);
  s->setKeyboardTracking(false);  // one change when the typing is done, not per digit
  return s;
}

// A spin box's value, or the exact value it shows rounded when the user left it as it was
// (a change of another property must not round a position read from a file).
double Taken(const QDoubleSpinBox* spin, double original) {
  // The tolerance is half the last shown digit: with 2 decimals, 0.005. E.g. a stored 12.3456
  // shows as 12.35; the difference 0.0044 is below 0.005, so 12.3456 is kept. A typed 12.40
  // differs by 0.0544, so 12.40 is taken.
  return std::abs(spin->value() - original) < 0.5 * std::pow(10.0, -spin->decimals()) + 1e-12 ? original : spin->value();
}

}  // namespace

// Passing an empty hook makes DesignReport open the dialog again.
void SetDesignerHook(DesignerHook hook) { DesignerHookSlot() = std::move(hook); }

// With a hook, nothing is designed here, so false is returned; otherwise the result says whether
// any save succeeded while the dialog was open.
bool Report::DesignReport(QWidget* parent) {
  if (DesignerHookSlot()) {
    DesignerHookSlot()(*this);
    return false;
  }
  ReportDesigner designer(*this, parent);
  ShowModal(&designer);
  return designer.Saved();
}

// --- canvas ---

ReportDesignCanvas::ReportDesignCanvas(ReportDesigner& designer) : d_(designer) {
  // Accepts the bracketed text dragged from the field and variable lists.
  setAcceptDrops(true);
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(false);
  // Sized from the template before the first paint.
  Relayout();
}

// The height is, for each band, a label strip plus its body converted from millimetres, with 40 px
// spare below; the width is the page width. Both have a floor (200 by 100 px) so an empty template
// still shows a canvas.
void ReportDesignCanvas::Relayout() {
  const ReportTemplate& t = d_.Design();
  int h = 0;
  for (const ReportBand& b : t.bands) h += kStrip + qRound(b.height * kPxPerMm);
  setFixedSize(qMax(200, qRound(t.page.width * kPxPerMm)), qMax(100, h + 40));
  update();
}

// Gives the pixel top of a band's body, just under its strip; an index past the end gives the
// total height of all bands plus one strip.
int ReportDesignCanvas::BandTop(int band) const {
  const ReportTemplate& t = d_.Design();
  int y = 0;
  for (int i = 0; i < band && i < int(t.bands.size()); ++i) y += kStrip + qRound(t.bands[i].height * kPxPerMm);
  return y + kStrip;
}

// A band's zone covers its strip and body, with the bottom excluded. When mm is given, it receives
// the point in millimetres from the left margin and from the band body top, on the half-millimetre
// grid and never below zero; a point on the strip gives y 0. Below all bands the result is -1.
int ReportDesignCanvas::BandAt(const QPoint& p, QPointF* mm) const {
  const ReportTemplate& t = d_.Design();
  int y = 0;
  for (int i = 0; i < int(t.bands.size()); ++i) {
    const int bottom = y + kStrip + qRound(t.bands[i].height * kPxPerMm);
    if (p.y() >= y && p.y() < bottom) {
      if (mm) {
        *mm = QPointF(Grid((p.x() - t.page.marginLeft * kPxPerMm) / kPxPerMm),
                      Grid(qMax(0, p.y() - y - kStrip) / kPxPerMm));
        mm->setX(qMax(0.0, mm->x()));
      }
      return i;
    }
    y = bottom;
  }
  return -1;
}

// Indices must be valid; x counts from the left margin, so object positions are relative to the
// printable area.
QRect ReportDesignCanvas::ObjectRect(int band, int object) const {
  const ReportTemplate& t = d_.Design();
  const ReportObject& o = t.bands[band].objects[object];
  const double x0 = t.page.marginLeft * kPxPerMm;
  return QRectF(x0 + o.left * kPxPerMm, BandTop(band) + o.top * kPxPerMm, o.width * kPxPerMm, o.height * kPxPerMm)
      .toRect();
}

// Paints each band in turn: its strip and label, a white body with dotted margin and bottom lines,
// its objects clipped to the body, and the selection outline.
void ReportDesignCanvas::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const ReportTemplate& t = d_.Design();
  const double k = kPxPerMm;
  p.fillRect(rect(), QColor(0xE8, 0xE8, 0xE8));
  const double x0 = t.page.marginLeft * k;
  const int pageW = qRound(t.page.width * k);
  for (int i = 0; i < int(t.bands.size()); ++i) {
    const ReportBand& b = t.bands[i];
    const int top = BandTop(i);
    const QRect strip(0, top - kStrip, pageW, kStrip);
    // The strip is highlighted only when the band itself is selected, not one of its objects.
    const bool bandSelected = d_.SelectedBand() == i && d_.SelectedObject() < 0;
    p.fillRect(strip, bandSelected ? QColor(0xB8, 0xD0, 0xF0) : QColor(0xD0, 0xD0, 0xD0));
    p.setPen(Qt::black);
    QFont f = font();
    f.setPixelSize(11);
    p.setFont(f);
    QString label = b.name + QStringLiteral("：") + BandCaption(b.type);
    if (b.type == BandType::GroupHeader && !b.groupField.isEmpty()) label += QStringLiteral(" [") + b.groupField + QLatin1Char(']');
    p.drawText(strip.adjusted(4, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, label);
    const QRect body(0, top, pageW, qRound(b.height * k));
    p.fillRect(body, Qt::white);
    p.setPen(QPen(QColor(0xA0, 0xA0, 0xA0), 1, Qt::DotLine));
    p.drawLine(QPointF(x0, top), QPointF(x0, body.bottom()));
    const double right = (t.page.width - t.page.marginRight) * k;
    p.drawLine(QPointF(right, top), QPointF(right, body.bottom()));
    p.drawLine(body.bottomLeft(), body.bottomRight());
    p.save();
    p.setClipRect(body);
    for (int j = 0; j < int(b.objects.size()); ++j) {
      const ReportObject& o = b.objects[j];
      const QRectF r(x0 + o.left * k, top + o.top * k, o.width * k, o.height * k);
      // Line width is stored in millimetres; the pen is at least 1 px so thin lines stay visible.
      const QPen pen(Qt::black, std::max(1.0, o.lineWidth * k));
      switch (o.type) {
        case ObjectType::Memo: {
          // A memo without a frame still gets a light dashed outline so its area can be seen and
          // hit.
          p.setPen(o.frame ? pen : QPen(QColor(0xC0, 0xC0, 0xC0), 1, Qt::DashLine));
          p.setBrush(Qt::NoBrush);
          p.drawRect(r);
          QFont mf;
          mf.setFamily(o.fontFamily.isEmpty() ? DefaultReportFont() : o.fontFamily);
          // Points to millimetres (25.4/72), then to pixels; e.g. 10 pt is about 3.53 mm before
          // scaling, and the size is never below 1 px.
          mf.setPixelSize(qMax(1, qRound(o.fontSize * 25.4 / 72 * k)));
          mf.setBold(o.bold);
          p.setFont(mf);
          int flags = Qt::AlignVCenter;
          flags |= o.align == TextAlign::Center ? Qt::AlignHCenter : o.align == TextAlign::Right ? Qt::AlignRight : Qt::AlignLeft;
          if (o.wordWrap) flags |= Qt::TextWordWrap;
          p.setPen(o.text.isEmpty() ? QColor(0xA0, 0xA0, 0xA0) : QColor(Qt::black));
          // An empty memo shows its name in grey instead, inset half a millimetre on each side.
          p.drawText(r.adjusted(0.5 * k, 0, -0.5 * k, 0), flags, o.text.isEmpty() ? o.name : o.text);
          break;
        }
        case ObjectType::Line:
          p.setPen(pen);
          // A line runs from the top-left: zero height draws it across, zero width draws it down,
          // and otherwise it is a diagonal to the bottom-right.
          p.drawLine(r.topLeft(), o.height <= 0 ? r.topRight() : o.width <= 0 ? r.bottomLeft() : r.bottomRight());
          break;
        case ObjectType::Frame:
          p.setPen(pen);
          p.setBrush(Qt::NoBrush);
          p.drawRect(r);
          break;
        case ObjectType::Picture: {
          // The stored bytes are decoded on each paint; bytes that do not decode, or none, draw a
          // crossed box labelled with the field name or a default caption.
          const QImage image = o.picture.isEmpty() ? QImage() : QImage::fromData(o.picture);
          if (!image.isNull()) {
            p.drawImage(r, image);
          } else {
            p.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
            p.drawRect(r);
            p.drawLine(r.topLeft(), r.bottomRight());
            p.drawLine(r.topRight(), r.bottomLeft());
            QFont pf = font();
            pf.setPixelSize(11);
            p.setFont(pf);
            p.drawText(r, Qt::AlignCenter, o.text.isEmpty() ? QStringLiteral("图片") : o.text);
          }
          break;
        }
      }
      // The handle is a 7 by 7 square centred on the bottom-right corner; mousePressEvent
      // hit-tests a 9 by 9 square at the same centre.
      if (d_.SelectedBand() == i && d_.SelectedObject() == j) {
        const QRect sel = ObjectRect(i, j);
        p.setPen(QPen(QColor(0x20, 0x60, 0xE0), 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(sel.adjusted(-1, -1, 1, 1));
        p.fillRect(QRect(sel.bottomRight() - QPoint(3, 3), QSize(7, 7)), QColor(0x20, 0x60, 0xE0));
      }
    }
    p.restore();
  }
}

// Works out what a left press starts: the selected object's resize handle, an object to move, a
// band's bottom edge to drag, or a plain selection of the band under the point (none when the
// point is below every band).
void ReportDesignCanvas::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  setFocus();
  const QPoint pos = e->position().toPoint();
  const ReportTemplate& t = d_.Design();
  pressPos_ = pos;
  drag_ = Drag::None;
  // The selected object's resize handle first, then objects from the topmost down.
  if (d_.SelectedBand() >= 0 && d_.SelectedObject() >= 0) {
    const QRect r = ObjectRect(d_.SelectedBand(), d_.SelectedObject());
    if (QRect(r.bottomRight() - QPoint(4, 4), QSize(9, 9)).contains(pos)) {
      drag_ = Drag::Resize;
      dragBand_ = d_.SelectedBand();
      dragObject_ = d_.SelectedObject();
    }
  }
  if (drag_ == Drag::None) {
    // The outer loop stops once the inner one has found an object; scanning from the last band and
    // last object picks the one painted on top.
    for (int i = int(t.bands.size()) - 1; i >= 0 && drag_ == Drag::None; --i)
      for (int j = int(t.bands[i].objects.size()) - 1; j >= 0; --j) {
        // Lines may have no height or width: a few pixels round them still hit.
        if (ObjectRect(i, j).normalized().adjusted(-3, -3, 3, 3).contains(pos)) {
          drag_ = Drag::Move;
          dragBand_ = i;
          dragObject_ = j;
          break;
        }
      }
  }
  if (drag_ == Drag::None) {
    for (int i = 0; i < int(t.bands.size()); ++i) {
      const int bottom = BandTop(i) + qRound(t.bands[i].height * kPxPerMm);
      // Within 3 px of a band's bottom edge starts a height drag; objects are tested first, so one
      // lying over the edge wins.
      if (std::abs(pos.y() - bottom) <= 3) {
        drag_ = Drag::BandHeight;
        dragBand_ = i;
        dragObject_ = -1;
        startHeight_ = t.bands[i].height;
        d_.Select(i);
        return;
      }
    }
    // BandAt gives -1 below the bands, which Select turns into no selection.
    d_.Select(BandAt(pos));
    return;
  }
  d_.Select(dragBand_, dragObject_);
  const ReportObject& o = t.bands[dragBand_].objects[dragObject_];
  // Drags are computed from this start rectangle and the press position, not step by step, so grid
  // rounding does not build up over a drag.
  startRect_ = QRectF(o.left, o.top, o.width, o.height);
}

void ReportDesignCanvas::mouseMoveEvent(QMouseEvent* e) {
  if (drag_ == Drag::None) return;
  const QPoint pos = e->position().toPoint();
  // Nothing changes until the mouse has moved 2 px (Manhattan length), so a click only selects and
  // leaves no undo step.
  if (!d_.gesture_ && (pos - pressPos_).manhattanLength() < 2) return;
  if (!d_.gesture_) d_.BeginGesture();
  const double dx = (pos.x() - pressPos_.x()) / kPxPerMm, dy = (pos.y() - pressPos_.y()) / kPxPerMm;
  // Each move writes the template directly; the gesture started above records one undo step for
  // the whole drag when it ends.
  ReportTemplate& t = d_.Editable();
  if (drag_ == Drag::BandHeight) {
    // A band's height stays between 1 and 2000 mm, on the half-millimetre grid.
    t.bands[dragBand_].height = qBound(1.0, Grid(startHeight_ + dy), 2000.0);
  } else {
    ReportObject& o = t.bands[dragBand_].objects[dragObject_];
    if (drag_ == Drag::Move) {
      // E.g. an object starting at 10 mm dragged 3.3 mm right lands at 13.5 mm; positions never go
      // below zero.
      o.left = qMax(0.0, Grid(startRect_.left() + dx));
      o.top = qMax(0.0, Grid(startRect_.top() + dy));
    } else {
      // Width and height may reach zero, which a line needs.
      o.width = qMax(0.0, Grid(startRect_.width() + dx));
      o.height = qMax(0.0, Grid(startRect_.height() + dy));
    }
  }
  d_.GestureChanged();
}

void ReportDesignCanvas::mouseReleaseEvent(QMouseEvent* e) {
  if (drag_ == Drag::None || e->button() != Qt::LeftButton) return;
  // Only a move that actually dragged can change bands.
  if (d_.gesture_ && drag_ == Drag::Move) {
    // An object let go over another band moves into it, where the mouse put it.
    QPointF mm;
    const int band = BandAt(e->position().toPoint(), &mm);
    if (band >= 0 && band != dragBand_) {
      ReportTemplate& t = d_.Editable();
      ReportObject o = t.bands[dragBand_].objects[dragObject_];
      // The grip is how far below the object's top it was held, in millimetres. E.g. pressed 4 mm
      // below the body top on an object at 2 mm gives a grip of 2; let go 7 mm into the new band,
      // its top becomes 5. Its left stays as the drag set it.
      const double grip = (pressPos_.y() - BandTop(dragBand_)) / kPxPerMm - startRect_.top();
      o.top = qMax(0.0, Grid(mm.y() - grip));
      // The object is erased from its old band and appended to the new one; the selection is set
      // to its new place, and EndGesture then refreshes.
      t.bands[dragBand_].objects.erase(t.bands[dragBand_].objects.begin() + dragObject_);
      t.bands[band].objects.push_back(o);
      d_.band_ = band;
      d_.object_ = int(t.bands[band].objects.size()) - 1;
    }
  }
  drag_ = Drag::None;
  // Releasing without a gesture (a plain click) records nothing.
  if (d_.gesture_) d_.EndGesture();
}

void ReportDesignCanvas::keyPressEvent(QKeyEvent* e) {
  // Delete removes the selected object, or the selected band with its objects.
  if (e->key() == Qt::Key_Delete) {
    d_.DeleteSelected();
    return;
  }
  const int band = d_.SelectedBand(), object = d_.SelectedObject();
  // Without a selected object, keys go to the base class, so arrows can still reach the scroll
  // area.
  if (band < 0 || object < 0) return QWidget::keyPressEvent(e);
  double dx = 0, dy = 0;
  switch (e->key()) {
    case Qt::Key_Left: dx = -0.5; break;
    case Qt::Key_Right: dx = 0.5; break;
    case Qt::Key_Up: dy = -0.5; break;
    case Qt::Key_Down: dy = 0.5; break;
    default: return QWidget::keyPressEvent(e);
  }
  const ReportObject& o = d_.Design().bands[band].objects[object];
  // Each arrow press is its own Change and undo step of half a millimetre, kept at zero or more;
  // SetObjectGeometry then rounds to a tenth.
  d_.SetObjectGeometry(band, object, QRectF(qMax(0.0, o.left + dx), qMax(0.0, o.top + dy), o.width, o.height));
}

void ReportDesignCanvas::dragEnterEvent(QDragEnterEvent* e) {
  // Any text is accepted on entry; dragMoveEvent narrows this to points over a band.
  if (e->mimeData()->hasText()) e->acceptProposedAction();
}

void ReportDesignCanvas::dragMoveEvent(QDragMoveEvent* e) {
  if (e->mimeData()->hasText() && BandAt(e->position().toPoint()) >= 0) e->acceptProposedAction();
  else e->ignore();
}

void ReportDesignCanvas::dropEvent(QDropEvent* e) {
  QPointF mm;
  const int band = BandAt(e->position().toPoint(), &mm);
  const QString text = e->mimeData()->text();
  if (band < 0 || text.isEmpty()) {
    e->ignore();
    return;
  }
  // The dropped text becomes a new memo at the grid point under the mouse.
  d_.DropText(text, band, mm);
  e->acceptProposedAction();
}

// --- the designer ---

ReportDesigner::ReportDesigner(Report& report, QWidget* parent) : QDialog(parent), report_(report) {
  setWindowTitle(kCaption + (report.FileName().isEmpty() ? QString() : QStringLiteral(" - ") + QFileInfo(report.FileName()).fileName()));
  // As large as designing wants, but within the screen's free area (a 1366 x 768 screen has
  // less than 800 lines beside its panels; room is left for the title bar), and resizable.
  QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
  // 16 by 40 px are left for the frame and title bar; without a screen the full 1200 by 800 is
  // used.
  const QSize room = screen ? screen->availableGeometry().size() - QSize(16, 40) : QSize(1200, 800);
  resize(QSize(1200, 800).boundedTo(room));
  design_ = report.Template();
  // A grid template with no bands is laid out from its stored columns or, failing that, the open
  // dataset's fields. Only the page and the variables are carried over into the laid-out template.
  if (design_.kind == TemplateKind::Grid && design_.bands.empty()) {
    // A grid layout kept as columns only: laid out as bands (as it prints) to design on.
    std::vector<GridColumn> columns = design_.columns;
    if (columns.empty() && report.DataSet() && report.DataSet()->Active()) columns = GridColumnsOf(*report.DataSet());
    ReportTemplate laid = MakeGridTemplate(design_.gridTitle, design_.gridText, columns);
    laid.page = design_.page;
    laid.variables = design_.variables;
    design_ = laid;
  }
  // The baseline for Modified is taken after that layout, so a converted grid template counts as
  // unmodified until edited.
  savedXml_ = design_.ToXml();

  auto* layout = new QVBoxLayout(this);
  // A tool bar: on a narrow screen the buttons that do not fit are offered behind its arrow.
  auto* bar = new QToolBar(this);
  // Buttons are not auto-default, so pressing Enter in a panel editor does not also click a tool
  // bar button.
  auto button = [&](const QString& text, auto slot) {
    auto* b = new QPushButton(text, this);
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, slot);
    bar->addWidget(b);
    return b;
  };
  auto* addBand = new QToolButton(this);
  addBand->setText(QStringLiteral("添加栏"));
  addBand->setPopupMode(QToolButton::InstantPopup);
  auto* bandMenu = new QMenu(addBand);
  for (const BandKind& k : kBandKinds) {
    const BandType type = k.type;
    bandMenu->addAction(QString::fromUtf8(k.caption), this, [this, type] { AddBand(type); });
  }
  addBand->setMenu(bandMenu);
  bar->addWidget(addBand);
  // A new object goes to the selected band, or to the first band, at its top-left corner; with no
  // bands the user is told to add one first.
  auto addObject = [this](ObjectType type) {
    if (design_.bands.empty()) {
      MessageBox(QStringLiteral("请先添加栏。"), kCaption, MsgButtons::Ok, MsgIcon::Information, 0, this);
      return;
    }
    AddObject(type, band_ >= 0 ? band_ : 0, QPointF(0, 0));
  };
  button(QStringLiteral("文本"), [addObject] { addObject(ObjectType::Memo); });
  button(QStringLiteral("线"), [addObject] { addObject(ObjectType::Line); });
  button(QStringLiteral("框"), [addObject] { addObject(ObjectType::Frame); });
  button(QStringLiteral("图片"), [addObject] { addObject(ObjectType::Picture); });
  button(QStringLiteral("删除"), [this] { DeleteSelected(); });
  button(QStringLiteral("撤销"), [this] { Undo(); });
  button(QStringLiteral("重做"), [this] { Redo(); });
  button(QStringLiteral("页面设置"), [this] { PageSetup(); });
  button(QStringLiteral("预览"), [this] { Preview(); });
  button(QStringLiteral("保存"), [this] { Save(); });
  button(QStringLiteral("另存为"), [this] { AskSaveAs(); });
  button(QStringLiteral("退出"), [this] { reject(); });
  layout->addWidget(bar);

  auto* splitter = new QSplitter(this);
  // Left: the dataset's fields and the variables, to drag onto a band.
  auto* left = new QWidget(splitter);
  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  leftLayout->addWidget(new QLabel(QStringLiteral("字段（拖到栏中）"), left));
  fields_ = new ExpressionList(left);
  fields_->setObjectName(QStringLiteral("fields"));
  fields_->setDragEnabled(true);
  fields_->addItems(FieldNames());
  leftLayout->addWidget(fields_, 2);
  leftLayout->addWidget(new QLabel(QStringLiteral("变量"), left));
  variables_ = new ExpressionList(left);
  variables_->setObjectName(QStringLiteral("variables"));
  variables_->setDragEnabled(true);
  leftLayout->addWidget(variables_, 1);
  auto* varBar = new QHBoxLayout;
  newVariable_ = new QLineEdit(left);
  varBar->addWidget(newVariable_);
  auto* addVar = new QPushButton(QStringLiteral("添加"), left);
  auto* delVar = new QPushButton(QStringLiteral("删除"), left);
  addVar->setAutoDefault(false);
  delVar->setAutoDefault(false);
  varBar->addWidget(addVar);
  varBar->addWidget(delVar);
  leftLayout->addLayout(varBar);
  // The entry is cleared only when the variable was added; empty names and duplicates are refused.
  connect(addVar, &QPushButton::clicked, this, [this] {
    if (AddVariable(newVariable_->text().trimmed())) newVariable_->clear();
  });
  connect(delVar, &QPushButton::clicked, this, [this] {
    if (variables_->currentItem()) RemoveVariable(variables_->currentItem()->text());
  });
  // A double click inserts the same bracketed expression a drag would, at the top-left of the
  // selected band or the first band.
  auto insert = [this](QListWidgetItem* item) {
    if (!item || design_.bands.empty()) return;
    DropText(QLatin1Char('[') + item->text() + QLatin1Char(']'), band_ >= 0 ? band_ : 0, QPointF(0, 0));
  };
  connect(fields_, &QListWidget::itemDoubleClicked, this, insert);
  connect(variables_, &QListWidget::itemDoubleClicked, this, insert);

  // Middle: the canvas.
  auto* scroll = new QScrollArea(splitter);
  canvas_ = new ReportDesignCanvas(*this);
  scroll->setWidget(canvas_);
  scroll->setBackgroundRole(QPalette::Dark);

  // Right: the properties of the selection.
  // In a scroll area, so that a low screen shows the panel's rows by scrolling.
  auto* panelScroll = new QScrollArea(splitter);
  panelScroll->setWidgetResizable(true);
  panel_ = new QStackedWidget;
  panel_->addWidget(new QLabel(QStringLiteral("选择一个栏或对象"), panel_));
  auto* objPage = new QWidget(panel_);
  auto* of = new QFormLayout(objPage);
  objName_ = new QLineEdit(objPage);
  objLeft_ = MmSpin(objPage, 0, 2000);
  objTop_ = MmSpin(objPage, 0, 2000);
  objWidth_ = MmSpin(objPage, 0, 2000);
  objHeight_ = MmSpin(objPage, 0, 2000);
  objText_ = new QPlainTextEdit(objPage);
  // The filter applies the text when the editor loses focus.
  objText_->installEventFilter(this);
  objField_ = new QLineEdit(objPage);
  objFont_ = new QLineEdit(objPage);
  objFont_->setPlaceholderText(DefaultReportFont());
  objSize_ = MmSpin(objPage, 1, 500);
  objBold_ = new QCheckBox(objPage);
  objAlign_ = new QComboBox(objPage);
  objAlign_->addItems({QStringLiteral("左"), QStringLiteral("中"), QStringLiteral("右")});
  objFrame_ = new QCheckBox(objPage);
  objWrap_ = new QCheckBox(objPage);
  objFormat_ = new QLineEdit(objPage);
  objFormat_->setPlaceholderText(QStringLiteral("如 0.00"));
  objLineWidth_ = MmSpin(objPage, 0, 50);
  objLineWidth_->setSingleStep(0.1);
  auto* applyText = new QPushButton(QStringLiteral("应用文本"), objPage);
  applyText->setAutoDefault(false);
  auto* pictureFile = new QPushButton(QStringLiteral("载入图片..."), objPage);
  pictureFile->setAutoDefault(false);
  connect(pictureFile, &QPushButton::clicked, this, [this] {
    const QString path = GetOpenFileName(this, QStringLiteral("载入图片"), QString(),
                                         QStringLiteral("图片(*.jpg;*.jpeg;*.bmp;*.png)|*.jpg;*.jpeg;*.bmp;*.png"));
    if (!path.isEmpty()) LoadPicture(path);
  });
  of->addRow(QStringLiteral("名称"), objName_);
  of->addRow(QStringLiteral("左(mm)"), objLeft_);
  of->addRow(QStringLiteral("上(mm)"), objTop_);
  of->addRow(QStringLiteral("宽(mm)"), objWidth_);
  of->addRow(QStringLiteral("高(mm)"), objHeight_);
  of->addRow(QStringLiteral("文本"), objText_);
  of->addRow(QString(), applyText);
  of->addRow(QStringLiteral("图片字段"), objField_);
  of->addRow(QString(), pictureFile);
  of->addRow(QStringLiteral("字体"), objFont_);
  of->addRow(QStringLiteral("字号"), objSize_);
  of->addRow(QStringLiteral("粗体"), objBold_);
  of->addRow(QStringLiteral("对齐"), objAlign_);
  of->addRow(QStringLiteral("边框"), objFrame_);
  of->addRow(QStringLiteral("自动换行"), objWrap_);
  of->addRow(QStringLiteral("数字格式"), objFormat_);
  of->addRow(QStringLiteral("线宽(mm)"), objLineWidth_);
  // Panel pages by index: 0 is the prompt, 1 the object page, 2 the band page; LoadPanel switches
  // by these numbers.
  panel_->addWidget(objPage);
  auto* bandPage = new QWidget(panel_);
  auto* bf = new QFormLayout(bandPage);
  bandType_ = new QComboBox(bandPage);
  // Each entry carries its type as data, which LoadPanel finds and ApplyPanel reads back.
  for (const BandKind& k : kBandKinds) bandType_->addItem(QString::fromUtf8(k.caption), int(k.type));
  bandName_ = new QLineEdit(bandPage);
  bandHeight_ = MmSpin(bandPage, 1, 2000);
  bandGroup_ = new QComboBox(bandPage);
  bandGroup_->setEditable(true);
  // The empty first entry stands for no group field.
  bandGroup_->addItem(QString());
  bandGroup_->addItems(FieldNames());
  bf->addRow(QStringLiteral("类型"), bandType_);
  bf->addRow(QStringLiteral("名称"), bandName_);
  bf->addRow(QStringLiteral("高(mm)"), bandHeight_);
  bf->addRow(QStringLiteral("分组字段"), bandGroup_);
  panel_->addWidget(bandPage);
  panelScroll->setWidget(panel_);
  // The canvas, the splitter's second widget, takes any extra width.
  splitter->setStretchFactor(1, 1);
  panel_->setMinimumWidth(260);
  splitter->setSizes({200, 700, 280});
  layout->addWidget(splitter, 1);
  status_ = new QLabel(this);
  layout->addWidget(status_);

  auto shortcut = [this](QKeySequence keys, auto slot) {
    connect(new QShortcut(keys, this), &QShortcut::activated, this, slot);
  };
  shortcut(QKeySequence::Undo, [this] { Undo(); });
  shortcut(QKeySequence::Redo, [this] { Redo(); });
  shortcut(QKeySequence::Save, [this] { Save(); });

  // Names for the panel's fields (tests find them by name).
  objName_->setObjectName(QStringLiteral("objName"));
  objLeft_->setObjectName(QStringLiteral("objLeft"));
  objText_->setObjectName(QStringLiteral("objText"));
  applyText->setObjectName(QStringLiteral("applyText"));
  objBold_->setObjectName(QStringLiteral("objBold"));
  bandHeight_->setObjectName(QStringLiteral("bandHeight"));

  // Every panel editor applies the whole panel when it changes. LoadPanel sets loadingPanel_ so
  // that its own setValue and setText calls do not apply it back.
  auto apply = [this] { ApplyPanel(); };
  for (QLineEdit* e : {objName_, objField_, objFont_, objFormat_, bandName_})
    connect(e, &QLineEdit::editingFinished, this, apply);
  for (QDoubleSpinBox* s : {objLeft_, objTop_, objWidth_, objHeight_, objSize_, objLineWidth_, bandHeight_})
    connect(s, &QDoubleSpinBox::valueChanged, this, apply);
  for (QCheckBox* c : {objBold_, objFrame_, objWrap_}) connect(c, &QCheckBox::toggled, this, apply);
  for (QComboBox* c : {objAlign_, bandType_}) connect(c, &QComboBox::currentIndexChanged, this, apply);
  // The group field applies both when typing ends and when an entry is picked from the list.
  connect(bandGroup_->lineEdit(), &QLineEdit::editingFinished, this, apply);
  connect(bandGroup_, &QComboBox::activated, this, apply);
  connect(applyText, &QPushButton::clicked, this, apply);
  // Fills the variable list, status line and panel for the initial template.
  Refresh();
}

// Empty when the report has no dataset or it is not open, so the lists start empty.
QStringList ReportDesigner::FieldNames() const {
  Query* q = report_.DataSet();
  return q && q->Active() ? q->FieldNames() : QStringList();
}

// A band out of range clears the whole selection; an object out of range, or one without a valid
// band, leaves only the band selected. The panel is reloaded afterwards.
void ReportDesigner::Select(int band, int object) {
  if (band < 0 || band >= int(design_.bands.size())) band = -1;
  if (band < 0 || object < 0 || object >= int(design_.bands[band].objects.size())) object = -1;
  band_ = band;
  object_ = object;
  Refresh();
}

// Null whenever no object is selected; the pointer is into design_ and is only good until the
// template changes.
ReportObject* ReportDesigner::SelectedObjectPtr() {
  if (band_ < 0 || object_ < 0) return nullptr;
  return &design_.bands[band_].objects[object_];
}

// Snapshots the template, applies the edit, and compares the XML. An edit that changes nothing
// leaves no undo step and causes no refresh. Otherwise the oldest step goes once there are more
// than 200, and a new edit clears redo.
void ReportDesigner::Change(const std::function<void(ReportTemplate&)>& edit) {
  ReportTemplate before = design_;
  edit(design_);
  if (design_.ToXml() == before.ToXml()) return;
  undo_.push_back(std::move(before));
  if (undo_.size() > kUndoDepth) undo_.erase(undo_.begin());
  redo_.clear();
  Refresh();
}

// The snapshot the whole drag is measured against; gesture_ also tells the canvas that a drag has
// started.
void ReportDesigner::BeginGesture() {
  gestureStart_ = design_;
  gesture_ = true;
}

// Records the gesture as one undo step only when the XML differs, then drops the snapshot's copy
// and refreshes with the panel.
void ReportDesigner::EndGesture() {
  gesture_ = false;
  if (design_.ToXml() != gestureStart_.ToXml()) {
    undo_.push_back(std::move(gestureStart_));
    if (undo_.size() > kUndoDepth) undo_.erase(undo_.begin());
    redo_.clear();
  }
  gestureStart_ = ReportTemplate();
  Refresh();
}

// Select re-checks the old selection against the restored template; e.g. undoing an added band
// clears a selection that now points past the end.
void ReportDesigner::Undo() {
  if (undo_.empty()) return;
  redo_.push_back(std::move(design_));
  design_ = std::move(undo_.back());
  undo_.pop_back();
  Select(band_, object_);
}

void ReportDesigner::Redo() {
  if (redo_.empty()) return;
  undo_.push_back(std::move(design_));
  design_ = std::move(redo_.back());
  redo_.pop_back();
  Select(band_, object_);
}

// Compares XML rather than counting edits, so undoing back to the saved state reads as unmodified.
bool ReportDesigner::Modified() const { return design_.ToXml() != savedXml_; }

// Takes the highest number after the prefix, compared case-insensitively, and adds one. E.g.
// Memo1, Memo7 and memoX give Memo8; gaps are not reused.
QString ReportDesigner::NewObjectName(ObjectType type) const {
  const QString prefix = ObjectPrefix(type);
  int highest = 0;
  for (const ReportBand& b : design_.bands)
    for (const ReportObject& o : b.objects) {
      if (!o.name.startsWith(prefix, Qt::CaseInsensitive)) continue;
      bool ok = false;
      const int n = o.name.mid(prefix.size()).toInt(&ok);
      if (ok && n > highest) highest = n;
    }
  return prefix + QString::number(highest + 1);
}

// Names are compared case-insensitively. A band (object -1) is checked against the other bands and
// every object. An object is checked against every other object only.
bool ReportDesigner::NameTaken(const QString& name, int band, int object) const {
  for (int i = 0; i < int(design_.bands.size()); ++i) {
    const ReportBand& b = design_.bands[i];
    if (object < 0 && i != band && b.name.compare(name, Qt::CaseInsensitive) == 0) return true;
    for (int j = 0; j < int(b.objects.size()); ++j)
      if (!(i == band && j == object) && b.objects[j].name.compare(name, Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

// Numbers bands from the highest BandN found, e.g. Band2 and Band5 give Band6. The new band goes
// after every band whose type value is the same or lower, so a second header lands after the
// first.
int ReportDesigner::AddBand(BandType type) {
  int highest = 0;
  for (const ReportBand& b : design_.bands) {
    bool ok = false;
    const int n = b.name.mid(4).toInt(&ok);
    if (b.name.startsWith(QLatin1String("Band"), Qt::CaseInsensitive) && ok && n > highest) highest = n;
  }
  ReportBand band;
  band.type = type;
  band.name = QStringLiteral("Band%1").arg(highest + 1);
  // A master data band starts at 10 mm, any other at 8 mm.
  band.height = type == BandType::MasterData ? 10 : 8;
  // Bands stand in the order they print.
  int at = 0;
  while (at < int(design_.bands.size()) && int(design_.bands[at].type) <= int(type)) ++at;
  Change([&](ReportTemplate& t) { t.bands.insert(t.bands.begin() + at, band); });
  Select(at);
  return at;
}

// The position is rounded to a tenth and kept at zero or more, and each type gets its own default
// size; returns the new index, or -1 for a band out of range.
int ReportDesigner::AddObject(ObjectType type, int band, QPointF at) {
  if (band < 0 || band >= int(design_.bands.size())) return -1;
  ReportObject o;
  o.type = type;
  o.name = NewObjectName(type);
  o.left = qMax(0.0, Snap(at.x()));
  o.top = qMax(0.0, Snap(at.y()));
  switch (type) {
    case ObjectType::Memo: o.width = 30; o.height = 6; break;
    case ObjectType::Line: o.width = 40; o.height = 0; break;
    case ObjectType::Frame: o.width = 40; o.height = 20; break;
    case ObjectType::Picture: o.width = 30; o.height = 20; break;
  }
  Change([&](ReportTemplate& t) { t.bands[band].objects.push_back(o); });
  const int index = int(design_.bands[band].objects.size()) - 1;
  Select(band, index);
  return index;
}

// Works like AddObject for a memo, with the dragged or double-clicked expression as its text.
int ReportDesigner::DropText(const QString& expression, int band, QPointF at) {
  if (band < 0 || band >= int(design_.bands.size())) return -1;
  ReportObject o;
  o.type = ObjectType::Memo;
  o.name = NewObjectName(ObjectType::Memo);
  o.left = qMax(0.0, Snap(at.x()));
  o.top = qMax(0.0, Snap(at.y()));
  o.width = 30;
  o.height = 6;
  o.text = expression;
  Change([&](ReportTemplate& t) { t.bands[band].objects.push_back(o); });
  const int index = int(design_.bands[band].objects.size()) - 1;
  Select(band, index);
  return index;
}

// After deleting an object its band stays selected; after deleting a band nothing is.
void ReportDesigner::DeleteSelected() {
  const int band = band_, object = object_;
  if (band < 0) return;
  Change([&](ReportTemplate& t) {
    if (object >= 0) t.bands[band].objects.erase(t.bands[band].objects.begin() + object);
    else t.bands.erase(t.bands.begin() + band);
  });
  Select(object >= 0 ? band : -1);
}

// Out-of-range indices are ignored. Position is rounded but not clamped here, as the keys clamp
// first; width and height are kept at zero or more.
void ReportDesigner::SetObjectGeometry(int band, int object, const QRectF& mm) {
  if (band < 0 || band >= int(design_.bands.size()) || object < 0 || object >= int(design_.bands[band].objects.size()))
    return;
  Change([&](ReportTemplate& t) {
    ReportObject& o = t.bands[band].objects[object];
    o.left = Snap(mm.left());
    o.top = Snap(mm.top());
    o.width = qMax(0.0, Snap(mm.width()));
    o.height = qMax(0.0, Snap(mm.height()));
  });
}

// The height is rounded to a tenth and kept between 1 and 2000 mm.
void ReportDesigner::SetBandHeight(int band, double mm) {
  if (band < 0 || band >= int(design_.bands.size())) return;
  Change([&](ReportTemplate& t) { t.bands[band].height = qBound(1.0, Snap(mm), 2000.0); });
}

// Trims the name; an empty or taken name is refused with a message, and LoadPanel puts the stored
// values back in the editors. A value equal to the stored object returns true without an undo
// step.
bool ReportDesigner::ChangeObject(const ReportObject& changed) {
  ReportObject* o = SelectedObjectPtr();
  if (!o) return false;
  const QString name = changed.name.trimmed();
  if (name.isEmpty() || NameTaken(name, band_, object_)) {
    MessageBox(name.isEmpty() ? QStringLiteral("对象名称不能为空。") : QStringLiteral("名称“%1”已被使用。").arg(name), kCaption,
               MsgButtons::Ok, MsgIcon::Warning, 0, this);
    LoadPanel();
    return false;
  }
  ReportObject value = changed;
  value.name = name;
  if (SameObject(value, *o)) return true;
  const int band = band_, object = object_;
  Change([&](ReportTemplate& t) { t.bands[band].objects[object] = value; });
  return true;
}

// Validated like ChangeObject; the height is clamped to 1 to 2000 mm and the group field trimmed,
// and Change's XML check drops edits that change nothing.
bool ReportDesigner::ChangeBand(const ReportBand& changed) {
  if (band_ < 0) return false;
  const QString name = changed.name.trimmed();
  if (name.isEmpty() || NameTaken(name, band_, -1)) {
    MessageBox(name.isEmpty() ? QStringLiteral("栏名称不能为空。") : QStringLiteral("名称“%1”已被使用。").arg(name), kCaption,
               MsgButtons::Ok, MsgIcon::Warning, 0, this);
    LoadPanel();
    return false;
  }
  const int band = band_;
  Change([&](ReportTemplate& t) {
    ReportBand& b = t.bands[band];
    b.type = changed.type;
    b.name = name;
    b.height = qBound(1.0, changed.height, 2000.0);
    b.groupField = changed.groupField.trimmed();
  });
  return true;
}

void ReportDesigner::SetPage(const PageSettings& page) {
  Change([&](ReportTemplate& t) { t.page = page; });
}

// The duplicate check is exact and case-sensitive; returns whether the variable was added.
bool ReportDesigner::AddVariable(const QString& name) {
  const QString n = name.trimmed();
  if (n.isEmpty() || design_.variables.contains(n)) return false;
  Change([&](ReportTemplate& t) { t.variables << n; });
  return true;
}

// Removes every equal entry; a name not present changes nothing and so adds no undo step.
void ReportDesigner::RemoveVariable(const QString& name) {
  Change([&](ReportTemplate& t) { t.variables.removeAll(name); });
}

// The variable list is rebuilt only when its items differ from the template, so a refresh does not
// drop the list's current item while they match. Pass false to leave the panel as it is.
void ReportDesigner::Refresh(bool panel) {
  canvas_->Relayout();
  if (variables_->count() != design_.variables.size() ||
      [&] {
        for (int i = 0; i < variables_->count(); ++i)
          if (variables_->item(i)->text() != design_.variables.at(i)) return true;
        return false;
      }()) {
    variables_->clear();
    variables_->addItems(design_.variables);
  }
  QString where;
  if (band_ >= 0 && object_ >= 0) {
    const ReportObject& o = design_.bands[band_].objects[object_];
    where = QStringLiteral("%1  左 %2  上 %3  宽 %4  高 %5 mm").arg(o.name).arg(o.left).arg(o.top).arg(o.width).arg(o.height);
  } else if (band_ >= 0) {
    where = QStringLiteral("%1  高 %2 mm").arg(design_.bands[band_].name).arg(design_.bands[band_].height);
  }
  // The status line shows the page size, the selection's geometry, and a modified mark.
  status_->setText(QStringLiteral("纸张 %1 × %2 mm    %3%4")
                       .arg(design_.page.width)
                       .arg(design_.page.height)
                       .arg(where)
                       .arg(Modified() ? QStringLiteral("    （已修改）") : QString()));
  if (panel) LoadPanel();
}

void ReportDesigner::LoadPanel() {
  // Guards ApplyPanel while the setters below fire their change signals.
  loadingPanel_ = true;
  if (band_ >= 0 && object_ >= 0) {
    const ReportObject& o = design_.bands[band_].objects[object_];
    panel_->setCurrentIndex(1);
    objName_->setText(o.name);
    objLeft_->setValue(o.left);
    objTop_->setValue(o.top);
    objWidth_->setValue(o.width);
    objHeight_->setValue(o.height);
    const bool memo = o.type == ObjectType::Memo;
    auto* form = static_cast<QFormLayout*>(objText_->parentWidget()->layout());
    form->setRowVisible(objText_, memo);
    // Rows are addressed by position in addRow order: 6 is the apply button under the text and 8
    // the picture file button.
    form->setRowVisible(6, memo);  // the apply button under the text
    form->setRowVisible(objField_, o.type == ObjectType::Picture);
    form->setRowVisible(8, o.type == ObjectType::Picture);  // the picture file button
    for (QWidget* w : std::initializer_list<QWidget*>{objFont_, objSize_, objBold_, objAlign_, objFrame_, objWrap_, objFormat_})
      form->setRowVisible(w, memo);
    // The line width row is hidden only for pictures.
    form->setRowVisible(objLineWidth_, o.type != ObjectType::Picture);
    // The editor is rewritten only when its text differs, so a refresh does not reset text the
    // user is typing into it.
    if (objText_->toPlainText() != o.text) objText_->setPlainText(memo ? o.text : QString());
    // For a picture, the text field holds the name of the field whose image is shown.
    objField_->setText(o.type == ObjectType::Picture ? o.text : QString());
    objFont_->setText(o.fontFamily);
    objSize_->setValue(o.fontSize);
    objBold_->setChecked(o.bold);
    // The combo's rows follow TextAlign's order (left, centre, right); ApplyPanel casts the index
    // back within 0 to 2.
    objAlign_->setCurrentIndex(int(o.align));
    objFrame_->setChecked(o.frame);
    objWrap_->setChecked(o.wordWrap);
    objFormat_->setText(o.format);
    objLineWidth_->setValue(o.lineWidth);
  } else if (band_ >= 0) {
    const ReportBand& b = design_.bands[band_];
    panel_->setCurrentIndex(2);
    bandType_->setCurrentIndex(bandType_->findData(int(b.type)));
    bandName_->setText(b.name);
    bandHeight_->setValue(b.height);
    bandGroup_->setEditText(b.groupField);
  } else {
    panel_->setCurrentIndex(0);
  }
  loadingPanel_ = false;
}

// Builds a copy of the selected object or band from the editors and hands it to ChangeObject or
// ChangeBand. Taken keeps unrounded stored values for spin boxes the user left alone, and only the
// properties that apply to the object's type are read.
void ReportDesigner::ApplyPanel() {
  if (loadingPanel_) return;
  if (band_ >= 0 && object_ >= 0) {
    ReportObject o = design_.bands[band_].objects[object_];
    o.name = objName_->text();
    o.left = Taken(objLeft_, o.left);
    o.top = Taken(objTop_, o.top);
    o.width = Taken(objWidth_, o.width);
    o.height = Taken(objHeight_, o.height);
    if (o.type == ObjectType::Memo) {
      o.text = objText_->toPlainText();
      o.fontFamily = objFont_->text().trimmed();
      o.fontSize = Taken(objSize_, o.fontSize);
      o.bold = objBold_->isChecked();
      o.align = TextAlign(qBound(0, objAlign_->currentIndex(), 2));
      o.frame = objFrame_->isChecked();
      o.wordWrap = objWrap_->isChecked();
      o.format = objFormat_->text().trimmed();
    } else if (o.type == ObjectType::Picture) {
      o.text = objField_->text().trimmed();
    }
    o.lineWidth = Taken(objLineWidth_, o.lineWidth);
    ChangeObject(o);
  } else if (band_ >= 0) {
    ReportBand b = design_.bands[band_];
    b.type = BandType(bandType_->currentData().toInt());
    b.name = bandName_->text();
    b.height = Taken(bandHeight_, b.height);
    b.groupField = bandGroup_->currentText();
    ChangeBand(b);
  }
}

// Works only with a picture selected. The file is read with a 4 MiB limit and must decode as an
// image. The message names the cause: too large, the read error, or not an image.
bool ReportDesigner::LoadPicture(const QString& path) {
  ReportObject* o = SelectedObjectPtr();
  if (!o || o->type != ObjectType::Picture) return false;
  // Templates hold small pictures (a logo, a stamp).
  const FileReadResult read = ReadRegularFile(path, 4 * 1024 * 1024);
  if (read.status != FileReadStatus::kRead || QImage::fromData(read.bytes).isNull()) {
    MessageBox(QStringLiteral("无法载入图片“%1”：%2").arg(path, read.status == FileReadStatus::kTooLarge ? QStringLiteral("文件太大")
                                                                  : !read.error.isEmpty() ? read.error
                                                                                          : QStringLiteral("不是图片文件")),
               kCaption, MsgButtons::Ok, MsgIcon::Warning, 0, this);
    return false;
  }
  ReportObject changed = *o;
  changed.picture = read.bytes;
  // A picture loaded from a file replaces any field name on the object.
  changed.text.clear();  // a field named would be shown instead
  return ChangeObject(changed);
}

// Creates the folder, puts the design into the report and writes it; if writing fails, the
// report's previous template is restored. On success, the new baseline makes Modified false and
// saved_ records that a save happened.
bool ReportDesigner::WriteTo(const QString& path) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  const ReportTemplate before = report_.Template();
  report_.Template() = design_;
  if (!report_.SaveToFile(path)) {
    report_.Template() = before;
    MessageBox(report_.ErrorString(), kCaption, MsgButtons::Ok, MsgIcon::Error, 0, this);
    return false;
  }
  savedXml_ = design_.ToXml();
  saved_ = true;
  setWindowTitle(kCaption + QStringLiteral(" - ") + QFileInfo(path).fileName());
  // Only the status line needs updating; the design itself did not change.
  Refresh(false);
  return true;
}

// Without a file name, the user is asked for one. The result is true only if some save succeeded
// and nothing is left unsaved, so cancelling the question gives false.
bool ReportDesigner::Save() {
  const QString path = report_.FileName();
  if (path.isEmpty()) {
    AskSaveAs();
    return saved_ && !Modified();
  }
  // Only a file of the folder Report is written, whatever name the report was given.
  const QString name = QFileInfo(path).fileName();
  QString error;
  const QString inside = ReportFilePath(name, QString(), &error);
  if (inside.isEmpty() || QDir::cleanPath(QFileInfo(path).absoluteFilePath()) != QDir::cleanPath(inside)) {
    MessageBox(error.isEmpty() ? QStringLiteral("报表只能保存在 Report 文件夹中，无法保存到“%1”。").arg(path) : error, kCaption,
               MsgButtons::Ok, MsgIcon::Warning, 0, this);
    return false;
  }
  return WriteTo(inside);
}

bool ReportDesigner::SaveAs(const QString& typed) {
  const QString name = typed.trimmed();
  QString extension;
  if (!name.endsWith(QLatin1String(".rmf"), Qt::CaseInsensitive) && !name.endsWith(QLatin1String(".rls"), Qt::CaseInsensitive)) {
    const QString current = QFileInfo(report_.FileName()).suffix();
    extension = !current.isEmpty() ? QLatin1Char('.') + current
                : design_.kind == TemplateKind::Grid ? QStringLiteral(".rls")
                                                     : QStringLiteral(".rmf");
  }
  QString error;
  const QString path = ReportFilePath(name, extension, &error);
  if (path.isEmpty()) {
    MessageBox(error, kCaption, MsgButtons::Ok, MsgIcon::Warning, 0, this);
    return false;
  }
  return WriteTo(path);
}

void ReportDesigner::AskSaveAs() {
  QInputDialog dialog(this);
  dialog.setWindowTitle(QStringLiteral("另存为"));
  dialog.setLabelText(QStringLiteral("报表名称（保存在 Report 文件夹中）："));
  // Offers the current name without its extension.
  dialog.setTextValue(QFileInfo(report_.FileName()).completeBaseName());
  if (ShowModal(&dialog) != QDialog::Accepted) return;
  SaveAs(dialog.textValue());
}

// Previews a copy of the report carrying the current design, so the report itself is left as it
// was.
void ReportDesigner::Preview() {
  Report copy = report_;
  copy.Template() = design_;
  copy.PrepareReport();
  copy.ShowReport(this);
}

void ReportDesigner::PageSetup() {
  ReportPageSetup dialog(design_.page, this);
  // The new page goes through SetPage, so an accepted dialog that changes the page is one undo
  // step.
  if (ShowModal(&dialog) == QDialog::Accepted) SetPage(dialog.Settings());
}

bool ReportDesigner::eventFilter(QObject* watched, QEvent* event) {
  // The text is taken when the editor loses the focus (or by its button), not per key.
  if (watched == objText_ && event->type() == QEvent::FocusOut) ApplyPanel();
  return QDialog::eventFilter(watched, event);
}

// Every way of closing passes through here. Cancel keeps the dialog open, and Yes closes only when
// Save succeeds; No closes without saving.
void ReportDesigner::done(int result) {
  if (Modified()) {
    const int answer = MessageBox(QStringLiteral("报表设计已修改，是否保存？"), kCaption, MsgButtons::YesNoCancel,
                                  MsgIcon::Question, IDYES, this);
    if (answer == IDCANCEL) return;
    if (answer == IDYES && !Save()) return;
  }
  QDialog::done(result);
}
