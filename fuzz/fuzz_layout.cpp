// The screen layout's file pass: a whole kjsz.ini, read by the station's INI reader
// (IniDocument, GBK), applied by the station's engine (ApplyLayoutFileValues) to one component
// of each kind the weighing screen lays out, named as its sections are. The target works out
// what each component must look like afterwards from the entries, the defaults of missing keys
// and the look before, and compares every observed fact: "可视"/"可用"/"只读"/"透明" count only
// as exactly "true"/"false"; a caption reads back as written unless it is "---"; a number
// reads back as parsed (positions within +-QWIDGETSIZE_MAX, sizes within the widget's minimum
// and maximum) or the pass stops with ConvertError at the first value that is no whole number,
// leaving everything after it as it was; a component the file does not name ends hidden; a
// skipped one never changes. AddressSanitizer and UndefinedBehaviorSanitizer watch the engine,
// the property setters and Qt's inline geometry arithmetic.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <sanitizer/lsan_interface.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "FuzzCheck.h"
#include "platform/ini/IniDocument.h"
#include "platform/text/Convert.h"
#include "platform/ui/Colors.h"
#include "station/LayoutApply.h"

using fuzz::Shown;
using namespace LayoutCaption;

namespace {

const QString kTrue = QStringLiteral("true");
const QString kFalse = QStringLiteral("false");

// What can be seen of a component.
struct Look {
  bool hidden = false;
  bool enabled = false;  // the component's own state (a widget's parent does not count), a timer running
  bool readOnly = false;
  QString caption;
  int x = 0, y = 0, width = 0, height = 0;
  QString family;
  int pointSize = 0, pixelSize = 0, style = 0;
  QRgb textColor = 0, fill = 0;
  bool transparent = false, autoFill = false;

  bool operator==(const Look& o) const {
    return hidden == o.hidden && enabled == o.enabled && readOnly == o.readOnly && caption == o.caption &&
           x == o.x && y == o.y && width == o.width && height == o.height && family == o.family &&
           pointSize == o.pointSize && pixelSize == o.pixelSize && style == o.style && textColor == o.textColor &&
           fill == o.fill && transparent == o.transparent && autoFill == o.autoFill;
  }
  QString Describe() const {
    return QStringLiteral("hidden %1 enabled %2 readOnly %3 caption %4 geometry %5,%6 %7x%8 font %9 %10pt %11px "
                          "style %12 text #%13 fill #%14 transparent %15 autoFill %16")
        .arg(hidden)
        .arg(enabled)
        .arg(readOnly)
        .arg(Shown(caption))
        .arg(x)
        .arg(y)
        .arg(width)
        .arg(height)
        .arg(Shown(family))
        .arg(pointSize)
        .arg(pixelSize)
        .arg(style)
        .arg(textColor, 8, 16, QLatin1Char('0'))
        .arg(fill, 8, 16, QLatin1Char('0'))
        .arg(transparent)
        .arg(autoFill);
  }
};

bool HasFieldColor(const QWidget* w) {
  return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) || qobject_cast<const QTextEdit*>(w);
}

int StyleOf(const QFont& f) {
  return (f.bold() ? 1 : 0) | (f.italic() ? 2 : 0) | (f.underline() ? 4 : 0) | (f.strikeOut() ? 8 : 0);
}

Look Observe(QObject* c) {
  Look l;
  if (auto* timer = qobject_cast<QTimer*>(c)) {
    l.enabled = timer->isActive();
    return l;
  }
  if (auto* action = qobject_cast<QAction*>(c)) {
    l.hidden = !action->isVisible();
    l.enabled = action->isEnabled();
    l.caption = action->text();
    return l;
  }
  auto* w = qobject_cast<QWidget*>(c);
  l.hidden = w->isHidden();
  l.enabled = !w->testAttribute(Qt::WA_ForceDisabled);
  if (auto* edit = qobject_cast<QLineEdit*>(w)) l.readOnly = edit->isReadOnly();
  if (auto* text = qobject_cast<QTextEdit*>(w)) l.readOnly = text->isReadOnly();
  if (auto* label = qobject_cast<QLabel*>(w))
    l.caption = label->text();
  else if (auto* button = qobject_cast<QAbstractButton*>(w))
    l.caption = button->text();
  else if (auto* group = qobject_cast<QGroupBox*>(w))
    l.caption = group->title();
  else if (w->isWindow())
    l.caption = w->windowTitle();
  const QRect r = w->geometry();
  l.x = r.x();
  l.y = r.y();
  l.width = r.width();
  l.height = r.height();
  const QFont f = w->font();
  l.family = f.family();
  l.pointSize = f.pointSize();
  l.pixelSize = f.pixelSize();
  l.style = StyleOf(f);
  l.textColor = w->palette().color(QPalette::Active, QPalette::WindowText).rgba();
  l.fill = w->palette().color(QPalette::Active, HasFieldColor(w) ? QPalette::Base : QPalette::Window).rgba();
  l.transparent = w->property("_transparent").toBool();
  l.autoFill = w->autoFillBackground();
  return l;
}

// The run's font as far as it shows: it starts as the default font in the window-text colour.
struct RunFont {
  QString family = QFont().family();
  int pointSize = QFont().pointSize();
  int pixelSize = QFont().pixelSize();
  int style = 0;
  TColor color = clWindowText;
};

// The components, one of each kind the screen lays out, in a form that is never shown. They
// are side by side: a child takes the font, colours and disabled state of a panel it lies in
// (Qt's inheritance, not the pass), which would blur what the pass did to each. Made once
// (making them for each input would take most of the time) and put back to their declared
// look before each input.
struct Screen {
  QWidget form;
  QList<QObject*> components;
  QList<QObject*> skipped;  // the tool bar
  QList<Look> declared;
  QList<QRect> geometry;
  QLabel* label;

  Screen() {
    auto* button = new QPushButton(QStringLiteral("确定"), &form);
    button->setObjectName(QStringLiteral("Button1"));
    auto* panel = new QFrame(&form);
    panel->setObjectName(QStringLiteral("Panel2"));
    label = new QLabel(QStringLiteral("编号"), &form);
    label->setObjectName(QStringLiteral("lb_biahao"));
    label->setGeometry(4, 8, 64, 20);
    SetControlEnumProp(label, QStringLiteral("Transparent"), true);
    auto* combo = new QComboBox(&form);
    combo->setObjectName(QStringLiteral("db_biahao"));
    combo->setEditable(true);
    auto* edit = new QLineEdit(&form);
    edit->setObjectName(QStringLiteral("Edit14"));
    edit->setReadOnly(true);
    auto* group = new QGroupBox(QStringLiteral("方式"), &form);
    group->setObjectName(QStringLiteral("GroupBox12"));
    auto* check = new QCheckBox(QStringLiteral("连续"), &form);
    check->setObjectName(QStringLiteral("CheckBox1"));
    auto* memo = new QTextEdit(&form);
    memo->setObjectName(QStringLiteral("me_mx"));
    auto* speed = new QToolButton(&form);
    speed->setObjectName(QStringLiteral("sb_tqg"));
    speed->setAutoRaise(true);
    auto* hiddenLabel = new QLabel(QStringLiteral("吨"), &form);
    hiddenLabel->setObjectName(QStringLiteral("lb_dw1"));
    hiddenLabel->hide();
    auto* toolBar = new QWidget(&form);
    toolBar->setObjectName(QStringLiteral("suiPanel1"));
    auto* timer = new QTimer(&form);
    timer->setObjectName(QStringLiteral("Timer1"));
    timer->setInterval(1000);
    auto* menu = new QMenu(&form);
    menu->setObjectName(QStringLiteral("pm_mz"));
    auto* item = menu->addAction(QStringLiteral("1#"));
    item->setObjectName(QStringLiteral("MenuItem11"));
    skipped = {toolBar};
    components = {button, panel, label, combo, edit, group, check, memo, speed, hiddenLabel, toolBar, nullptr,
                  timer,  menu,  item};
    // Placed by pixel, as the screen's components are.
    int top = 30;
    for (QObject* c : components) {
      auto* w = qobject_cast<QWidget*>(c);
      if (w && !w->isWindow() && w != label) w->setGeometry(10, top += 30, 120, 24);
    }
    for (QObject* c : components) {
      declared << (c ? Observe(c) : Look());
      auto* w = qobject_cast<QWidget*>(c);
      geometry << (w ? w->geometry() : QRect());
      changed << false;
    }
  }

  // Back to the declared look: the components the last input changed (every other one was
  // found unchanged then). Returns the look of all.
  const QList<Look>& Reset() {
    for (int i = 0; i < components.size(); ++i) {
      if (!changed[i]) continue;
      changed[i] = false;
      QObject* c = components[i];
      const Look& d = declared[i];
      if (auto* w = qobject_cast<QWidget*>(c)) {
        // Windows (the pop-up menu) start hidden and are never shown here.
        w->setGeometry(geometry[i]);
        if (!w->isWindow()) w->setVisible(!d.hidden);
        w->setEnabled(true);
        // (Only when set: each of these lays out a line edit's text anew.)
        if (w->testAttribute(Qt::WA_SetFont)) w->setFont(QFont());
        if (w->testAttribute(Qt::WA_SetPalette)) w->setPalette(QPalette());
        w->setProperty("_transparent", d.transparent);
        w->setAutoFillBackground(d.autoFill);
        SetControlStrProp(w, QStringLiteral("Caption"), d.caption);
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->setReadOnly(d.readOnly);
        if (auto* t = qobject_cast<QTextEdit*>(w)) t->setReadOnly(d.readOnly);
      } else if (auto* t = qobject_cast<QTimer*>(c)) {
        t->stop();
      } else if (auto* a = qobject_cast<QAction*>(c)) {
        a->setVisible(true);
        a->setEnabled(true);
        a->setText(d.caption);
      }
      const Look now = Observe(c);
      if (!(now == d)) {
        std::fprintf(stderr, "fuzz_layout: %s not put back\nexpected: %s\nfound:    %s\n",
                     qPrintable(c->objectName()), qPrintable(d.Describe()), qPrintable(now.Describe()));
        std::abort();
      }
    }
    // Nothing here runs the event loop: drop what the changes posted.
    QCoreApplication::removePostedEvents(nullptr);
    return declared;
  }
  QList<bool> changed;  // by index: the last input changed the component
};

// The values of the file as the station reads them (IniSnapshot::ReadString: the value, or
// the default when the section or key is missing).
class FileValues {
 public:
  explicit FileValues(const QByteArray& bytes) : doc_(IniDocument::Parse(bytes)) {}
  QString Read(const QString& section, const QString& key, const QString& missing) const {
    bool found = false;
    const QString value = doc_.Value(section, key, &found);
    return found ? value : missing;
  }

 private:
  IniDocument doc_;
};

// What the pass must leave: the look of every component, and whether it stops.
struct Expected {
  QList<Look> looks;
  bool stops = false;
};

Expected Predict(const Screen& screen, const QList<Look>& before, const FileValues& file) {
  Expected e{before, false};
  RunFont font;
  for (int i = 0; i < screen.components.size(); ++i) {
    QObject* c = screen.components[i];
    if (!c || screen.skipped.contains(c)) continue;
    Look& l = e.looks[i];
    auto* w = qobject_cast<QWidget*>(c);
    const bool isTimer = qobject_cast<QTimer*>(c);
    const QString section = c->objectName();
    auto read = [&](const QString& key, const QString& missing) { return file.Read(section, key, missing); };
    const QString visible = read(kVisible, kFalse);
    if (visible == kFalse) {
      if (!isTimer) l.hidden = true;
      // Qt disables a hidden action too, so that its shortcut does nothing.
      if (qobject_cast<QAction*>(c)) l.enabled = false;
      continue;
    }
    if (visible != kTrue) continue;

    const QString caption = read(kCaption, QStringLiteral("---"));
    const bool hasCaption = qobject_cast<QAction*>(c) || qobject_cast<QLabel*>(c) ||
                            qobject_cast<QAbstractButton*>(c) || qobject_cast<QGroupBox*>(c) || (w && w->isWindow());
    if (caption != QStringLiteral("---") && hasCaption) l.caption = caption;

    // The number keys in the order they are applied; the first that is no number stops.
    auto number = [&](const QString& key, const char* missing, int* out) {
      if (TryStrToInt(read(key, QLatin1String(missing)), *out)) return true;
      e.stops = true;
      return false;
    };
    auto applyFont = [&] {
      if (!w) return;
      l.family = font.family;
      l.pointSize = font.pointSize;
      l.pixelSize = font.pixelSize;
      l.style = font.style;
      const QColor color = ColorFromTColor(font.color);
      if (color.isValid()) l.textColor = color.rgba();
    };
    int n = 0;
    // Positions are bounded to the largest widget size, sizes to the widget's own bounds.
    if (!number(kLeft, "0", &n)) return e;
    if (w) l.x = qBound(-QWIDGETSIZE_MAX, n, QWIDGETSIZE_MAX);
    if (!number(kTop, "0", &n)) return e;
    if (w) l.y = qBound(-QWIDGETSIZE_MAX, n, QWIDGETSIZE_MAX);
    if (!number(kHeight, "0", &n)) return e;
    if (w) l.height = qMax(qMin(n, w->maximumHeight()), w->minimumHeight());
    if (!number(kWidth, "0", &n)) return e;
    if (w) l.width = qMax(qMin(n, w->maximumWidth()), w->minimumWidth());

    font.family = read(kFontName, QStringLiteral("MS Sans Serif"));
    applyFont();
    if (!number(kFontSize, "11", &n)) return e;
    if (n > 0) {
      font.pointSize = n;
      font.pixelSize = -1;
    } else if (n < 0) {
      font.pointSize = -1;
      font.pixelSize = int(qMin(-qint64(n), qint64(INT_MAX)));
    }
    applyFont();
    if (!number(kFontColor, "-2147483640", &n)) return e;
    font.color = n;
    applyFont();
    if (!number(kFontStyle, "1828304897", &n)) return e;
    font.style = n & 0xF;
    applyFont();

    if (!number(kColor, "0", &n)) return e;
    if (w && !qobject_cast<QPushButton*>(w) && !qobject_cast<QToolButton*>(w)) {
      QColor color = ColorFromTColor(n);
      const QPalette::ColorRole role = HasFieldColor(w) ? QPalette::Base : QPalette::Window;
      if (!color.isValid()) color = QApplication::palette(w).color(role);
      l.fill = color.rgba();
      if (!HasFieldColor(w) && !l.transparent) l.autoFill = true;
    }

    const QString enabled = read(kEnabled, kFalse);
    if (enabled == kTrue || enabled == kFalse) l.enabled = enabled == kTrue;
    const QString readOnly = read(kReadOnly, kFalse);
    if ((readOnly == kTrue || readOnly == kFalse) && (qobject_cast<QLineEdit*>(c) || qobject_cast<QTextEdit*>(c)))
      l.readOnly = readOnly == kTrue;
    if (read(kTransparent, kFalse) == kTrue && qobject_cast<QLabel*>(c)) {
      l.transparent = true;
      l.autoFill = false;
    }
  }
  return e;
}

Screen* g_screen = nullptr;

void Setup() {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Qt's own notes (fonts not found, and the like) would only slow the runs down.
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  static int argc = 1;
  static char name[] = "fuzz_layout";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
  // Made before the first input: the font database is read once, when the line edits lay out
  // their text first, and that reading is not an input's doing.
  g_screen = new Screen;
}

}  // namespace

// Before the first input, so that what Qt sets up once is not counted against an input; what
// the libraries set up then and never free (fontconfig's configuration) is no leak of an input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  __lsan_disable();
  Setup();
  __lsan_enable();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const FileValues file(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)));
  Screen& screen = *g_screen;
  const QList<Look>& before = screen.Reset();

  bool stopped = false;
  try {
    ApplyLayoutFileValues(
        screen.components,
        [&file](const QString& section, const QString& key, const QString& missing) {
          return file.Read(section, key, missing);
        },
        [&](QObject* c) { return screen.skipped.contains(c); });
  } catch (const ConvertError&) {
    stopped = true;
  }
  const Expected expected = Predict(screen, before, file);
  FUZZ_CHECK(stopped == expected.stops, QStringLiteral("stopped: %1").arg(stopped));
  for (int i = 0; i < screen.components.size(); ++i) {
    QObject* c = screen.components[i];
    if (!c) continue;
    const Look after = Observe(c);
    // (A font or palette of its own may equal the declared one and still differ unseen.)
    auto* w = qobject_cast<QWidget*>(c);
    screen.changed[i] = !(after == before[i]) ||
                        (w && (w->testAttribute(Qt::WA_SetFont) || w->testAttribute(Qt::WA_SetPalette)));
    FUZZ_CHECK(after == expected.looks[i], c->objectName() + QStringLiteral("\nexpected: ") +
                                               expected.looks[i].Describe() + QStringLiteral("\nfound:    ") +
                                               after.Describe() + QStringLiteral("\nbefore:   ") + before[i].Describe());
  }
  return 0;
}
