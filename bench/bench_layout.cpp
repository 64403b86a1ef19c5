// The layout designer's file pass over the shipped kjsz.ini: every component of the surface,
// its keys read from the file (ApplyLayoutFromIniFile: the file read and parsed once per
// pass), against a baseline in the same run that parses the file once into a hash of its own
// and applies the same values to the same widgets. Prints the best and median times of both
// and "ratio: N" (best pass / best baseline); exits 0 when the ratio is at most 2.
//   bench_layout [rounds, default 30]
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QTextStream>
#include <algorithm>
#include <vector>

#include "platform/text/Gbk.h"
#include "platform/ui/ModalHost.h"
#include "shell/mdPublic.h"
#include "station/LayoutStore.h"
#include "station/weight_check_des.h"
#include "tests/support/TestFixture.h"

namespace {

struct Times {
  double best = 0, median = 0;
};

template <typename F>
Times Measure(int rounds, F run) {
  std::vector<double> ms;
  for (int i = 0; i < rounds; ++i) {
    QElapsedTimer t;
    t.start();
    run();
    ms.push_back(double(t.nsecsElapsed()) / 1e6);
  }
  std::sort(ms.begin(), ms.end());
  return {ms.front(), ms[ms.size() / 2]};
}

// The baseline's parse: sections and keys (lower case) to values, read once.
QHash<QString, QHash<QString, QString>> ParseOnce(const QString& path) {
  QFile file(path);
  file.open(QIODevice::ReadOnly);
  const QString text = FromGbk(file.readAll());
  QHash<QString, QHash<QString, QString>> out;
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

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 30;
  QTextStream out(stdout);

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
  mdPublic::LocParaType = QStringLiteral("3");  // the surface as declared; the passes below lay it out
  Tfmweight_check_des designer;
  const QList<QObject*> components = designer.Components();
  const auto skip = [](QObject* c) { return Tfmweight_check_des::SkippedByFileLayout(c); };

  auto pass = [&] { ApplyLayoutFromIniFile(components, path, skip); };
  auto baseline = [&] {
    const auto values = ParseOnce(path);
    ApplyLayoutFileValues(
        components,
        [&values](const QString& section, const QString& key, const QString& missing) {
          const auto s = values.constFind(section.toLower());
          if (s == values.constEnd()) return missing;
          const auto k = s->constFind(key.toLower());
          return k == s->constEnd() ? missing : *k;
        },
        skip);
  };
  Measure(3, pass);  // warm-up
  Measure(3, baseline);
  const Times p = Measure(rounds, pass);
  const Times b = Measure(rounds, baseline);
  const double ratio = p.best / b.best;
  auto times = [](const Times& t) {
    return QString::number(t.best, 'f', 2) + QStringLiteral(" ms (median ") + QString::number(t.median, 'f', 2) +
           QStringLiteral(" ms)");
  };
  out << "components: " << components.size() << ", rounds: " << rounds << "\n";
  out << "file pass: " << times(p) << "\n";
  out << "parse once and apply: " << times(b) << "\n";
  out << "ratio: " << QString::number(ratio, 'f', 2) << "\n";
  out.flush();
  fx.Cleanup();
  return ratio <= 2 ? 0 : 1;
}
