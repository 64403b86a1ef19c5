// The indicator-2 receive test of the serial device setup form: three blocks make a frame,
// and every frame shows the whole 3000-byte buffer as hexadecimal (429 lines) in the receive
// box, which is cleared whenever it holds more than 100 lines. Measures the three receive
// events up to the updated box against a baseline in the same run: the same 429 lines set
// into a plain text box of the same size in one call. Prints the best and median times and
// "ratio: N" (median over median) and exits 0 when the ratio is at most 2.
//   bench_commsetup [frames, default 300]
#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <vector>

#include "platform/shell/ProgramDir.h"
#include "platform/ui/MessageBox.h"
#include "station/commsetup.h"
#include "ui_commsetup.h"

namespace {
struct Times {
  double best = 0, median = 0;
};

Times Summary(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  return {ms.front(), ms[ms.size() / 2]};
}
}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int frames = argc > 1 ? std::max(10, atoi(argv[1])) : 300;

  QTemporaryDir dir;
  SetProgramDir(dir.path());
  // The settings file's missing keys ask for a port: answered at once.
  SetMessageBoxHandler([](const MessageBoxRecord&) { return IDOK; });

  Tcomsetupfrm form;
  form.show();
  form.ui->PageControl1->setCurrentIndex(1);
  app.processEvents();
  QPlainTextEdit* box = form.ui->RichEdit2;

  // Blocks of 18 bytes with a weight behind the start marker; every frame a new weight.
  auto block = [](int frame, int part) {
    QByteArray b(18, char(0x30 + part));
    if (part == 0) b.replace(0, 9, QByteArray("\x1b ") + QByteArray::number(10000 + frame % 1000).rightJustified(7));
    return b;
  };

  std::vector<double> program, baseline;
  QPlainTextEdit plain;
  plain.resize(box->size());
  plain.show();
  for (int f = 0; f < frames; ++f) {
    QElapsedTimer t;
    t.start();
    for (int part = 0; part < 3; ++part) form.Comm2ReceiveData(block(f, part));
    program.push_back(double(t.nsecsElapsed()) / 1e6);

    const QString lines =
        commsetup::HexLines(form.Buffer2, commsetup::kTestBufferSize).join(QLatin1Char('\n'));
    t.restart();
    plain.setPlainText(lines);
    baseline.push_back(double(t.nsecsElapsed()) / 1e6);
    app.processEvents();
  }
  const Times p = Summary(program);
  const Times b = Summary(baseline);
  const double ratio = p.median / b.median;
  QTextStream out(stdout);
  out << "indicator-2 receive test, " << frames << " frames of three blocks (box: " << box->blockCount()
      << " lines, weight " << form.ui->Edit13->text() << ")\n"
      << "receive to updated box: best " << QString::number(p.best, 'f', 3) << " ms, median "
      << QString::number(p.median, 'f', 3) << " ms\n"
      << "same lines into a plain text box: best " << QString::number(b.best, 'f', 3) << " ms, median "
      << QString::number(b.median, 'f', 3) << " ms\n"
      << "ratio: " << QString::number(ratio, 'f', 2) << '\n';
  return ratio <= 2 ? 0 : 1;
}
