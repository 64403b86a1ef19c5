// Control box 1's command sequences without a screen: the bytes, log lines and pauses of each
// light and barrier command in order, one sequence at a time, a write that fails, a sequence
// that fails. The timer is the test's: each pause waits until the test lets it pass.
#include <QtTest>
#include <functional>
#include <stdexcept>

#include "station/BoxSequencer.h"

using czyw::BoxSequencer;

class TestBoxSequencer : public QObject {
  Q_OBJECT

  // What the box and the log saw, in order: "51" a byte written, "x51" a byte that did not
  // leave, "[text]" a log line, "clear 15" the log's limit, "20ms" a pause that passed.
  QStringList trace;
  bool portOpen = true;
  QList<std::pair<int, std::function<void()>>> timers;

  BoxSequencer::Port Port() {
    BoxSequencer::Port port;
    port.write = [this](unsigned char command) {
      trace << QString::number(command, 16).rightJustified(2, '0').prepend(portOpen ? "" : "x");
      return portOpen;
    };
    port.log = [this](const QString& line) { trace << "[" + line + "]"; };
    port.clearLogAbove = [this](int lines) { trace << QStringLiteral("clear %1").arg(lines); };
    port.after = [this](int ms, std::function<void()> step) { timers.append({ms, std::move(step)}); };
    port.hold = [this](int ms) { trace << QStringLiteral("hold %1").arg(ms); };
    return port;
  }
  // Lets the pauses pass, one after the other, until none is left.
  void Settle() {
    for (int i = 0; i < 1000 && !timers.isEmpty(); ++i) {
      const auto [ms, step] = timers.takeFirst();
      trace << QStringLiteral("%1ms").arg(ms);
      step();
    }
  }

 private slots:
  void init() {
    trace.clear();
    timers.clear();
    portOpen = true;
  }

  // Each command's bytes, log lines and pauses, by side (the entry side for the cycle's).
  void commands_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("side");
    QTest::addColumn<QStringList>("expected");
    auto row = [](const char* command, int side, const QStringList& expected) {
      QTest::addRow("%s %d", command, side) << QString::fromLatin1(command) << side << expected;
    };
    row("raise button", 1, {"clear 15", "31", "20ms", "[I#绿灯亮 ]", "300ms", "51", "20ms", "[I#拦道器开 ]"});
    row("raise button", 2,
        {"clear 15", "32", "20ms", "[2#绿灯亮 ]", "200ms", "61", "20ms", "[2#拦道器开 ]", "200ms"});
    row("lower button", 1,
        {"clear 15", "11", "20ms", "[1#红灯亮 ]", "200ms", "52", "20ms", "[I#拦道器关 ]", "200ms"});
    row("lower button", 2,
        {"clear 15", "12", "20ms", "[2#红灯亮 ]", "100ms", "62", "20ms", "[2#拦道器关 ]", "200ms"});
    // A barrier closed by the cycle leaves its light red; an exit opens after its light turned
    // green.
    row("lower entry", 1, {"52", "20ms", "[I#拦道器关6 ]", "11", "20ms", "[1#红灯亮6 ]"});
    row("lower entry", 2, {"clear 115", "62", "20ms", "[2#拦道器关6 ]", "12", "20ms", "[2#红灯亮6 ]"});
    row("raise exit", 1, {"clear 15", "32", "20ms", "[下车处理2#绿灯亮 ]", "61", "20ms", "[下车处理2#拦道器开 ]"});
    row("raise exit", 2, {"clear 15", "31", "20ms", "[下车处理I#绿灯亮]", "51", "20ms", "[下车处理I#拦道器开]"});
    row("keep exit closed", 1, {"clear 15", "12", "20ms", "[保存失败2#红灯亮 ]"});
    row("keep exit closed", 2, {"clear 15", "11", "20ms", "[保存失败1#红灯亮 ]"});
    row("ask infrared", 1, {"73", "20ms"});
    row("close exit behind", 1, {"clear 115", "12", "20ms", "[2#红灯亮 ]", "62", "20ms", "[2#拦道器关1]"});
    row("close exit behind", 2, {"clear 115", "11", "20ms", "[1#红灯亮 ]", "52", "20ms", "[I#拦道器关6 ]"});
    row("close exit after leaving", 1, {"62", "20ms", "[2#拦道器关4]", "20ms", "12", "20ms", "[2#红灯亮4]"});
    row("close exit after leaving", 2, {"52", "20ms", "[I#拦道器关4 ]", "20ms", "11", "20ms", "[1#红灯亮4 ]"});
    row("keep entry open", 1, {"clear 115", "51", "20ms", "[I#拦道器开3t ]", "31", "20ms", "[1#绿灯亮3t ]"});
    row("keep entry open", 2, {"clear 115", "32", "20ms", "[2#绿灯亮3t]", "61", "20ms", "[2#拦道器开5t  ]"});
    row("close entry", 1, {"52", "20ms", "[I#拦道器关3 ]", "11", "20ms", "[1#红灯亮 ]"});
    row("close entry", 2, {"62", "20ms", "[2#拦道器关5 ]", "12", "20ms", "[2#红灯亮5]"});
    row("keep exit open", 1, {"clear 115", "32", "20ms", "[2#绿灯亮5 ]", "61", "20ms", "[2#拦道器开5  ]"});
    row("keep exit open", 2, {"clear 115", "31", "20ms", "[I#绿灯亮5 ]", "51", "20ms", "[I#拦道器开5 ]"});
    row("open entry to back off", 1, {"clear 15", "31", "20ms", "[退车I#绿灯亮 ]", "51", "20ms", "[退车I#拦道器开 ]"});
    row("open entry to back off", 2, {"clear 15", "32", "20ms", "[退车2#绿灯亮 ]", "61", "20ms", "[退车2#拦道器开 ]"});
    row("close entry after back off", 1,
        {"clear 115", "11", "20ms", "[退车后1#红灯亮 ]", "52", "20ms", "[退车后I#拦道器关 ]"});
    row("close entry after back off", 2,
        {"clear 115", "12", "20ms", "[退车后2#红灯亮 ]", "62", "20ms", "[退车后2#拦道器关 ]"});
  }
  void commands() {
    QFETCH(QString, command);
    QFETCH(int, side);
    QFETCH(QStringList, expected);
    BoxSequencer box(Port());
    const QHash<QString, std::function<void()>> commands = {
        {"raise button", [&] { box.RaiseBarrierByButton(side); }},
        {"lower button", [&] { box.LowerBarrierByButton(side); }},
        {"lower entry", [&] { box.LowerEntryBarrier(side); }},
        {"raise exit", [&] { box.RaiseExitBarrier(side); }},
        {"keep exit closed", [&] { box.KeepExitClosed(side); }},
        {"ask infrared", [&] { box.AskInfrared(); }},
        {"close exit behind", [&] { box.CloseExitBehind(side); }},
        {"close exit after leaving", [&] { box.CloseExitAfterLeaving(side); }},
        {"keep entry open", [&] { box.KeepEntryOpen(side); }},
        {"close entry", [&] { box.CloseEntryAfterTimeout(side); }},
        {"keep exit open", [&] { box.KeepExitOpen(side); }},
        {"open entry to back off", [&] { box.OpenEntryToBackOff(side); }},
        {"close entry after back off", [&] { box.CloseEntryAfterBackOff(side); }},
    };
    QVERIFY(commands.contains(command));
    box.Run(commands.value(command));
    Settle();
    QCOMPARE(trace, expected);
    QVERIFY(!box.Busy());
  }

  // The barriers and lights as the commands decided leave them, from the moment a sequence
  // decides them; closing the lane at once drops what is queued or under way and turns red and
  // lowers each side left up or green, holding 20 ms after each byte that left.
  void laneState() {
    BoxSequencer box(Port());
    QVERIFY(!box.BarrierUp(1) && !box.BarrierUp(2) && !box.LightGreen(1) && !box.LightGreen(2));
    box.Run([&] {
      box.RaiseBarrierByButton(1);
      // Decided, not yet sent: the rest of the sequence sees it.
      QVERIFY(box.BarrierUp(1) && box.LightGreen(1));
    });
    Settle();
    box.Run([&] { box.RaiseExitBarrier(1); });
    box.Run([&] { box.LowerEntryBarrier(1); });  // queued behind the exit's steps
    QVERIFY(box.BarrierUp(2) && box.LightGreen(2));
    QVERIFY(box.Busy());
    trace.clear();
    QCOMPARE(box.CloseLaneNow(), (QList<int>{1, 2}));
    QCOMPARE(trace, (QStringList{"11", "hold 20", "52", "hold 20", "[关闭窗口1#红灯亮 I#拦道器关]", "12", "hold 20", "62",
                                 "hold 20", "[关闭窗口2#红灯亮 2#拦道器关]"}));
    QVERIFY(!box.Busy());
    QVERIFY(!box.BarrierUp(1) && !box.BarrierUp(2) && !box.LightGreen(1) && !box.LightGreen(2));
    // Nothing of what was queued or under way is sent afterwards.
    trace.clear();
    Settle();
    QCOMPARE(trace.filter(QRegularExpression("^[0-9a-f]{2}$")), QStringList());
    QCOMPARE(box.CloseLaneNow(), QList<int>());

    // Closed between a barrier's byte and its light's: the light is still green at the box,
    // though the red was decided; it is closed too.
    box.Run([&] { box.RaiseBarrierByButton(1); });
    Settle();
    box.Run([&] { box.LowerEntryBarrier(1); });
    QVERIFY(box.Busy() && !box.BarrierUp(1) && !box.LightGreen(1));
    trace.clear();
    QCOMPARE(box.CloseLaneNow(), QList<int>{1});
    QCOMPARE(trace, (QStringList{"11", "hold 20", "52", "hold 20", "[关闭窗口1#红灯亮 I#拦道器关]"}));
  }

  // A command whose write fails (a closed port) is dropped without its pause; its log line
  // is still added, and the sequence goes on.
  void failedWrite() {
    BoxSequencer box(Port());
    portOpen = false;
    box.Run([&] { box.LowerBarrierByButton(1); });
    Settle();
    QCOMPARE(trace, (QStringList{"clear 15", "x11", "[1#红灯亮 ]", "200ms", "x52", "[I#拦道器关 ]", "200ms"}));
    QCOMPARE(int(box.BoxCommandByte()), 0x52);
  }

  // One sequence at a time: what falls due while a sequence's steps run (a sequence, or a
  // command outside any) waits for them, in order; a call made while a sequence decides is
  // part of it, and steps a step adds run right after it.
  void oneAtATime() {
    BoxSequencer box(Port());
    box.Run([&] {
      box.SendBoxCommand(czyw::kLight1Red);
      box.Wait(100);
      // A card read clicking a raise button: inside the sequence, before its last command.
      box.Run([&] { box.Then([&] { trace << "nested"; }); });
      box.Then([&] { box.SendLogged(czyw::kLight2Red, QStringLiteral("added")); });
      box.SendBoxCommand(czyw::kBarrier1Down);
    });
    QVERIFY(box.Busy());
    QCOMPARE(trace, QStringList{"11"});
    box.Run([&] { box.SendBoxCommand(czyw::kLight1Green); });
    box.SendBoxCommand(czyw::kLight2Green);
    QCOMPARE(trace, QStringList{"11"});  // both wait
    Settle();
    QCOMPARE(trace, (QStringList{"11", "20ms", "100ms", "nested", "12", "20ms", "[added]", "52", "20ms", "31",
                                 "20ms", "32", "20ms"}));
    QVERIFY(!box.Busy());
  }

  // A sequence that fails sends nothing and its error goes on to the caller; the ones queued
  // behind it still run.
  void failedSequence() {
    BoxSequencer box(Port());
    box.Run([&] {
      box.SendBoxCommand(czyw::kLight1Red);
      box.Wait(50);
    });
    box.Run([&] {
      box.SendBoxCommand(czyw::kLight2Red);
      throw std::runtime_error("no number");
    });
    box.Run([&] { box.SendBoxCommand(czyw::kBarrier1Down); });
    bool thrown = false;
    try {
      Settle();
    } catch (const std::runtime_error&) {
      thrown = true;
    }
    QVERIFY(thrown);
    QVERIFY(!box.Busy());
    Settle();
    QCOMPARE(trace, (QStringList{"11", "20ms", "50ms", "0ms", "52", "20ms"}));
    // Failing at once, with nothing queued: nothing left behind.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, box.Run([] { throw std::runtime_error("no number"); }));
    QVERIFY(!box.Busy() && timers.isEmpty());
  }
};

QTEST_APPLESS_MAIN(TestBoxSequencer)
#include "tst_boxsequencer.moc"
