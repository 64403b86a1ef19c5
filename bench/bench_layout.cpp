// The layout designer's file pass over the shipped kjsz.ini (ApplyLayoutFromIniFile: the file
// read and parsed once per pass, every component of the surface given its keys), against a
// baseline in the same run that uses none of the program's layout code: it reads the file,
// decodes it with iconv, parses it into a hash of its own and sets the same values on the
// widgets of a second copy of the surface with plain Qt calls (geometry once, the font once,
// one palette with the text and fill colours). Each round makes two new copies of the surface
// as declared (before the clock starts), since a screen lays itself out once, when it is made;
// the pass and the baseline alternate in going first. After each round the two surfaces must
// look the same: visibility, geometry, enabled, caption, font, colours, filled background and
// read-only of every component. Prints the best and median times of both and "ratio: N" (best
// pass / best baseline); exits 0 when the surfaces agreed in every round and the ratio is at
// most 2.
//   bench_layout [rounds, default 30]
// MORVANE_BENCH_SMALL=1: one round after the warm-up, only the surfaces judged.
#include <iconv.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTextStream>
#include <QToolButton>
#include <algorithm>
#include <vector>

#include "bench/BenchSmall.h"
#include "platform/ui/ModalHost.h"
#include "shell/mdPublic.h"
#include "station/LayoutStore.h"
#include "station/weight_check_des.h"
#include "tests/support/TestFixture.h"

namespace {

struct Times {
  double best = 0, median = 0;
};

Times Summary(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  return {ms.front(), ms[ms.size() / 2]};
}

double Run(const std::function<void()>& run) {
  QElapsedTimer t;
  t.start();
  run();
  return double(t.nsecsElapsed()) / 1e6;
}

// --- the baseline: its own reading and applying ------------------------------------------

QString DecodeGbk(const QByteArray& bytes) {
  iconv_t cd = iconv_open("UTF-8", "GBK");
  if (cd == iconv_t(-1)) return QString();
  QByteArray utf8(bytes.size() * 2 + 16, Qt::Uninitialized);
  char* in = const_cast<char*>(bytes.constData());
  size_t inLeft = size_t(bytes.size());
  char* o = utf8.data();
  size_t outLeft = size_t(utf8.size());
  iconv(cd, &in, &inLeft, &o, &outLeft);
  iconv_close(cd);
  utf8.truncate(utf8.size() - qsizetype(outLeft));
  return QString::fromUtf8(utf8);
}

// Sections and keys (lower case) to values.
using IniValues = QHash<QString, QHash<QString, QString>>;

IniValues ParseIni(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QString text = DecodeGbk(file.readAll());
  IniValues out;
  QHash<QString, QString>* section = nullptr;
  for (const QString& raw : text.split(QLatin1Char('\n'))) {
    const QString line = raw.trimmed();
    if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
      section = &out[line.mid(1, line.size() - 2).trimmed().toLower()];
    } else if (section) {
      const int eq = line.indexOf(QLatin1Char('='));
      if (eq > 0) section->insert(line.left(eq).trimmed().toLower(), line.mid(eq + 1).trimmed());
    }
  }
  return out;
}

// A stored colour: blue-green-red in the low bytes, or (negative) a system colour by number.
QColor StoredColor(int value) {
  if (value >= 0) return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
  switch (value & 0xFF) {
    case 4: case 15: case 30: return QApplication::palette().color(QPalette::Window);
    case 5: return QApplication::palette().color(QPalette::Base);
    case 7: case 8: return QApplication::palette().color(QPalette::WindowText);
    case 13: case 29: return QApplication::palette().color(QPalette::Highlight);
    case 14: return QApplication::palette().color(QPalette::HighlightedText);
    case 18: return QApplication::palette().color(QPalette::ButtonText);
    default: return QColor();
  }
}

bool HasEntryField(const QWidget* w) {
  return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
         qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QTextEdit*>(w) ||
         qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QAbstractItemView*>(w);
}

void SetReadOnly(QWidget* w, bool on) {
  if (auto* e = qobject_cast<QLineEdit*>(w)) e->setReadOnly(on);
  else if (auto* t = qobject_cast<QTextEdit*>(w)) t->setReadOnly(on);
  else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) p->setReadOnly(on);
  else if (auto* s = qobject_cast<QAbstractSpinBox*>(w)) s->setReadOnly(on);
}

void ApplyPlain(const QList<QWidget*>& widgets, const IniValues& ini) {
  static const QHash<QString, QString> kNone;
  for (QWidget* w : widgets) {
    const auto found = ini.constFind(w->objectName().toLower());
    const QHash<QString, QString>& keys = found == ini.constEnd() ? kNone : *found;
    auto value = [&keys](const char* key, const char* missing) {
      return keys.value(QString::fromUtf8(key), QString::fromUtf8(missing));
    };
    const QString visible = value("可视", "false");
    if (visible == QLatin1String("false")) {
      w->setVisible(false);
      continue;
    }
    if (visible != QLatin1String("true")) continue;
    const QString caption = value("标题", "---");
    if (caption != QLatin1String("---")) {
      if (auto* l = qobject_cast<QLabel*>(w)) l->setText(caption);
      else if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(caption);
      else if (auto* g = qobject_cast<QGroupBox*>(w)) g->setTitle(caption);
    }
    w->setGeometry(value("左边距", "0").toInt(), value("上边距", "0").toInt(), value("宽度", "0").toInt(),
                   value("高度", "0").toInt());
    QFont font;
    font.setFamily(value("字体名称", "MS Sans Serif"));
    const int size = value("字体大小", "11").toInt();
    if (size > 0) font.setPointSize(size);
    else if (size < 0) font.setPixelSize(-size);
    const int style = value("字体类型", "1828304897").toInt();
    font.setBold(style & 1);
    font.setItalic(style & 2);
    font.setUnderline(style & 4);
    font.setStrikeOut(style & 8);
    w->setFont(font);
    QPalette palette = w->palette();
    const QColor text = StoredColor(value("字体及颜色", "-2147483640").toInt());
    if (text.isValid())
      for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Active, role, text);
        palette.setColor(QPalette::Inactive, role, text);
      }
    const bool transparent = qobject_cast<QLabel*>(w) && value("透明", "false") == QLatin1String("true");
    if (!qobject_cast<QPushButton*>(w) && !qobject_cast<QToolButton*>(w)) {
      const bool field = HasEntryField(w);
      QColor fill = StoredColor(value("填允颜色", "0").toInt());
      if (!fill.isValid()) fill = QApplication::palette(w).color(field ? QPalette::Base : QPalette::Window);
      palette.setColor(field ? QPalette::Base : QPalette::Window, fill);
      if (qobject_cast<QComboBox*>(w)) palette.setColor(QPalette::Button, fill);
      if (!field) w->setAutoFillBackground(!transparent);
    }
    w->setPalette(palette);
    if (transparent) w->setAutoFillBackground(false);
    const QString enabled = value("可用", "false");
    if (enabled == QLatin1String("true") || enabled == QLatin1String("false")) w->setEnabled(enabled == QLatin1String("true"));
    const QString readOnly = value("只读", "false");
    if (readOnly == QLatin1String("true") || readOnly == QLatin1String("false"))
      SetReadOnly(w, readOnly == QLatin1String("true"));
  }
}

// --- what a surface shows -------------------------------------------------------------

QString Look(QWidget* w) {
  QString caption;
  if (auto* l = qobject_cast<QLabel*>(w)) caption = l->text();
  else if (auto* b = qobject_cast<QAbstractButton*>(w)) caption = b->text();
  else if (auto* g = qobject_cast<QGroupBox*>(w)) caption = g->title();
  bool readOnly = false;
  if (auto* e = qobject_cast<QLineEdit*>(w)) readOnly = e->isReadOnly();
  else if (auto* t = qobject_cast<QTextEdit*>(w)) readOnly = t->isReadOnly();
  else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) readOnly = p->isReadOnly();
  else if (auto* s = qobject_cast<QAbstractSpinBox*>(w)) readOnly = s->isReadOnly();
  const QPalette p = w->palette();
  const QRect g = w->geometry();
  QStringList colors;
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::Window,
                                   QPalette::Base, QPalette::Button})
    colors << p.color(QPalette::Active, role).name() + QLatin1Char('/') + p.color(QPalette::Inactive, role).name();
  return QStringLiteral("%1 hidden=%2 %3,%4 %5x%6 disabled=%7 caption=%8 font=%9 colors=%10 fill=%11 readonly=%12")
      .arg(w->objectName())
      .arg(w->isHidden())
      .arg(g.x())
      .arg(g.y())
      .arg(g.width())
      .arg(g.height())
      .arg(w->testAttribute(Qt::WA_ForceDisabled))
      .arg(caption, w->font().toString(), colors.join(QLatin1Char(' ')))
      .arg(w->autoFillBackground())
      .arg(readOnly);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : BenchSize(30, 1);
  QTextStream out(stdout);
  BenchSayIfSmall(out);

  TestFixture fx;  // a program folder and database, as the designer needs them
  if (!fx.Init()) {
    out << "no database\n";
    return 2;
  }
  SetModalTestMode(true);
  const QString shipped = QStringLiteral(MORVANE_SOURCE_DIR "/resources/kjsz.ini");
  const QString path = fx.Path(QStringLiteral("kjsz.ini"));
  if (!QFile::copy(shipped, path)) {
    out << "cannot copy " << shipped << "\n";
    return 2;
  }
  mdPublic::ThisStation.LocParaType = QStringLiteral("3");  // the surface as declared; the passes below lay it out
  const auto skip = [](QObject* c) { return Tfmweight_check_des::SkippedByFileLayout(c); };
  auto laidOut = [&skip](const QList<QObject*>& components) {
    QList<QWidget*> widgets;
    for (QObject* c : components)
      if (!skip(c)) widgets << static_cast<QWidget*>(c);
    return widgets;
  };

  // A round: two new copies of the surface, as declared (made before the clock starts), the
  // program's pass on one and the baseline on the other, each as a screen's pass runs once
  // on a new form; then both surfaces must look the same. Returns the number of components
  // that differ.
  std::vector<double> p, b;
  int components = 0, widgetCount = 0;
  auto round = [&](bool programFirst) {
    Tfmweight_check_des programSurface, plainSurface;
    const QList<QObject*> all = programSurface.Components();
    const QList<QWidget*> programWidgets = laidOut(all), plainWidgets = laidOut(plainSurface.Components());
    components = int(all.size());
    widgetCount = int(programWidgets.size());
    auto pass = [&] { ApplyLayoutFromIniFile(all, path, skip); };
    auto baseline = [&] { ApplyPlain(plainWidgets, ParseIni(path)); };
    if (programFirst) {
      p.push_back(Run(pass));
      b.push_back(Run(baseline));
    } else {
      b.push_back(Run(baseline));
      p.push_back(Run(pass));
    }
    int differ = programWidgets.size() == plainWidgets.size() ? 0 : 1;
    for (int i = 0; i < std::min(programWidgets.size(), plainWidgets.size()); ++i) {
      const QString x = Look(programWidgets[i]), y = Look(plainWidgets[i]);
      if (x == y) continue;
      if (++differ <= 3) out << "differs:\n  pass:     " << x << "\n  baseline: " << y << "\n";
    }
    return differ;
  };
  round(true);  // warm-up: fonts and styles loaded once
  p.clear();
  b.clear();
  int differ = 0;
  for (int i = 0; i < rounds; ++i) differ += round(i % 2 == 0);
  const Times tp = Summary(p), tb = Summary(b);
  const double ratio = tp.best / tb.best;
  auto times = [](const Times& t) {
    return QString::number(t.best, 'f', 2) + QStringLiteral(" ms (median ") + QString::number(t.median, 'f', 2) +
           QStringLiteral(" ms)");
  };
  out << "components: " << components << " (" << widgetCount << " laid out), rounds: " << rounds << "\n";
  out << "file pass: " << times(tp) << "\n";
  out << "own parse and plain Qt calls: " << times(tb) << "\n";
  out << "ratio: " << QString::number(ratio, 'f', 2) << "\n";
  if (differ) out << "FAILED: components looked different after the pass and the baseline (" << differ << " in all)\n";
  out.flush();
  fx.Cleanup();
  return BenchExit(differ == 0, ratio <= 2);
}
