// The indicator-2 receive test of the serial device setup form: three blocks make a frame,
// and every frame shows the whole 3000-byte buffer as hexadecimal (429 lines) in the receive
// box, which is cleared whenever it holds more than 100 lines. Measures the three receive
// events up to the updated box against a baseline in the same run: the same 429 lines set
// into a plain text box of the same size in one call. The two alternate frame by frame (the
// order turning each frame). After every frame, outside the times, the form's buffer must hold
// the frame's blocks, its receive box the lines the clearing rule leaves, and the plain box the
// 429 lines; a frame that does not fails the run. Prints the best and median times and
// "ratio: N" (median over median) and exits 0 when every frame was right and the ratio is at
// most 2, 1 when not.
//   bench_commsetup [frames, default 300]
// MORVANE_BENCH_SMALL=1: 10 frames, only the boxes' contents judged.
#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cstring>
#include <vector>

#include "bench/BenchSmall.h"
#include "platform/shell/ProgramDir.h"
#include "platform/ui/MessageBox.h"
#include "station/commsetup.h"
#include "station/commsetupDecode.h"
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
  const int frames = argc > 1 ? std::max(10, atoi(argv[1])) : BenchSize(300, 10);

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
  // What the receive box must hold: the lines the clearing rule leaves of all frames so far.
  const QString before = box->toPlainText();
  QStringList boxLines = before.isEmpty() ? QStringList() : before.split(QLatin1Char('\n'));
  int wrongFrames = 0;
  QString firstWrong;
  for (int f = 0; f < frames; ++f) {
    QByteArray expected(commsetup::kTestBufferSize, '\0');
    for (int part = 0; part < 3; ++part) expected.replace(part * commsetup::kChunkPartSize, commsetup::kChunkPartSize, block(f, part));
    const auto* bytes = reinterpret_cast<const unsigned char*>(expected.constData());
    const QStringList lines = commsetup::HexLines(bytes, commsetup::kTestBufferSize);
    const QString text = lines.join(QLatin1Char('\n'));
    auto runProgram = [&] {
      QElapsedTimer t;
      t.start();
      for (int part = 0; part < 3; ++part) form.Comm2ReceiveData(block(f, part));
      program.push_back(double(t.nsecsElapsed()) / 1e6);
    };
    auto runBaseline = [&] {
      QElapsedTimer t;
      t.start();
      plain.setPlainText(text);
      baseline.push_back(double(t.nsecsElapsed()) / 1e6);
    };
    if (f % 2 == 0) {
      runProgram();
      runBaseline();
    } else {
      runBaseline();
      runProgram();
    }
    app.processEvents();

    boxLines = commsetup::AddBoxLines(boxLines, lines, nullptr);
    QString wrong;
    if (std::memcmp(form.Buffer2, bytes, commsetup::kTestBufferSize) != 0) wrong = QStringLiteral("the form's buffer");
    else if (box->toPlainText() != boxLines.join(QLatin1Char('\n'))) wrong = QStringLiteral("the receive box");
    else if (plain.toPlainText() != text || plain.blockCount() != lines.size()) wrong = QStringLiteral("the plain box");
    if (!wrong.isEmpty() && wrongFrames++ == 0) firstWrong = QStringLiteral("frame %1: %2").arg(f).arg(wrong);
  }
  const Times p = Summary(program);
  const Times b = Summary(baseline);
  const double ratio = p.median / b.median;
  QTextStream out(stdout);
  BenchSayIfSmall(out);
  out << "indicator-2 receive test, " << frames << " frames of three blocks (box: " << box->blockCount()
      << " lines, weight " << form.ui->Edit13->text() << ")\n"
      << "receive to updated box: best " << QString::number(p.best, 'f', 3) << " ms, median "
      << QString::number(p.median, 'f', 3) << " ms\n"
      << "same lines into a plain text box: best " << QString::number(b.best, 'f', 3) << " ms, median "
      << QString::number(b.median, 'f', 3) << " ms\n"
      << (wrongFrames == 0 ? QStringLiteral("every frame: buffer, receive box and plain box as expected")
                           : QStringLiteral("%1 frames WRONG, first %2").arg(wrongFrames).arg(firstWrong))
      << '\n'
      << "ratio: " << QString::number(ratio, 'f', 2) << '\n';
  return BenchExit(wrongFrames == 0, ratio <= 2);
}
