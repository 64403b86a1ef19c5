// The screen layout designer and the page settings form on both engines: selecting and
// dragging with mouse events, the rows a first press makes, the property grid, font, colour
// and nudges, hiding and bringing back, templates and the reopening through the main
// window's timer, the designer's layout passes, and the page settings' writes.
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "platform/db/Quote.h"
#include "platform/ini/IniFile.h"
#include "platform/shell/RegularFile.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/FontColorDialog.h"
#include "platform/ui/ModalHost.h"
#include "shell/FormRegistry.h"
#include "shell/UnitDM.h"
#include "shell/UnitFrmMain.h"
#include "shell/mdPublic.h"
#include "station/LayoutStore.h"
#include "station/Station.h"
#include "station/czyw.h"
#include "station/page_setup.h"
#include "station/weight_check_des.h"
#include "tests/support/TestFixture.h"
#include "ui_page_setup.h"
#include "ui_weight_check_des.h"

using namespace mdPublic;

class TstLayoutDesigner : public QObject {
  Q_OBJECT
  TestFixture fx;

  QString Row(const QString& control, const QString& caption) {
    return fx.Scalar(QStringLiteral("select 取值 from dict_sx where 控件名称=") + QuotedStr(control) +
                     QStringLiteral(" and 属性=") + QuotedStr(caption));
  }
  int Rows(const QString& control) {
    return fx.Scalar(QStringLiteral("select count(*) from dict_sx where 控件名称=") + QuotedStr(control)).toInt();
  }
  void AddRow(const QString& control, const QString& caption, const QString& value, const QString& mc = QString(),
              const QString& lb = QString()) {
    fx.Exec(QStringLiteral("insert into dict_sx (控件名称, 属性, 取值, mc, lb) values (%1, %2, %3, %4, %5)")
                .arg(QuotedStr(control), QuotedStr(caption), QuotedStr(value),
                     mc.isNull() ? QStringLiteral("null") : QuotedStr(mc), lb.isNull() ? QStringLiteral("null") : QuotedStr(lb)));
  }
  QString FileKey(const QString& section, const QString& key) {
    return IniFile(fx.Path(QStringLiteral("kjsz.ini"))).ReadString(section, key, QStringLiteral("<none>"));
  }
  static QWidget* W(Tfmweight_check_des& f, const QString& name) {
    QWidget* w = f.Component(name);
    if (!w) qFatal("no component %s", qPrintable(name));
    return w;
  }
  // A press at `from`, a move to `to` with the button held and a release there, in the
  // control's coordinates at the press (the control moves under the mouse).
  static void Drag(QWidget* w, QPoint from, QPoint to) {
    QTest::mousePress(w, Qt::LeftButton, {}, from);
    const QPoint before = w->pos();
    QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(w->mapToGlobal(to)), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(w, &move);
    // The grabbed point stays under the mouse: release where it is now.
    QTest::mouseRelease(w, Qt::LeftButton, {}, to - (w->pos() - before));
  }
  // Types into the 取值 cell of the row of that caption and presses Enter in the editor.
  static void EnterValue(Tfmweight_check_des& f, const QString& caption, const QString& text) {
    TDBGrid* grid = f.ui->DBGrid1;
    Query* q = DM->qryOpenDs;
    QVERIFY(q->Locate(QStringLiteral("属性"), {caption}));
    const int column = q->FieldNames().indexOf(QStringLiteral("取值"));
    const QModelIndex index = grid->model()->index(q->CurrentRow(), column);
    grid->setCurrentIndex(index);
    grid->edit(index);
    auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(index));
    QVERIFY(editor);
    editor->setText(text);
    QTest::keyClick(editor, Qt::Key_Return);
  }

 private slots:
  void init() {
    if (!fx.Init()) return;
    SetModalTestMode(true);
    ThisStation.LocParaType = QStringLiteral("3");  // no layout pass unless a test asks for one
    ClearFormRegistry();
    RegisterStationForms();
  }
  void cleanup() {
    SetFontDialogHandler(nullptr);
    SetColorDialogHandler(nullptr);
    ResetModalHost();
    ResetGlobals();
    fx.Cleanup();
  }

  // The first press on a label makes its rows from its own look; the release stores its
  // position and rewrites its section, and the label looks as before.
  void firstPressAndRelease() {
    Tfmweight_check_des f;
    QCOMPARE(f.ui->lb_bc->text(), QStringLiteral("lb_biahao"));
    QCOMPARE(f.windowTitle(), QStringLiteral("Morvane"));
    QCOMPARE(DM->qryOpenDs->RecordCount(), 0);
    auto* label = qobject_cast<QLabel*>(W(f, "lb_pinming"));
    label->setText(QStringLiteral("品名"));
    FontValue font;
    font.SetName(QStringLiteral("DejaVu Sans"));
    font.SetSize(13);
    font.SetColor(clRed);
    font.SetStyle(FontValue::fsBold);
    SetControlObjectProp(label, QStringLiteral("Font"), &font);
    const QRect geometry = label->geometry();

    QTest::mousePress(label, Qt::LeftButton, {}, QPoint(3, 3));
    QCOMPARE(f.ui->lb_bc->text(), QStringLiteral("lb_pinming"));
    const QStringList expected = {"左边距=4", "上边距=83", "高度=20", "宽度=64", "字体名称=DejaVu Sans",
                                  "字体大小=13", "字体及颜色=255", "字体类型=1", "填允颜色=$8000000F",
                                  "标题=品名", "透明=1", "可视=true", "可用=true"};
    QStringList rows;
    for (Query* q = DM->qryOpenDs; !q->Eof(); q->Next())
      rows << q->FieldByName("属性").AsString() + "=" + q->FieldByName("取值").AsString();
    QCOMPARE(rows, expected);  // the grid lists them in the order they were made
    QCOMPARE(FileKey("lb_pinming", "左边距"), QStringLiteral("<none>"));  // the press writes no file

    QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(3, 3));
    QCOMPARE(label->geometry(), geometry);
    QCOMPARE(label->text(), QStringLiteral("品名"));
    QCOMPARE(label->font().family(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(label->font().pointSize(), 13);
    QVERIFY(label->font().bold());
    QVERIFY(!label->property("_transparent").toBool());
    for (const QString& row : expected) {
      const QString key = row.section('=', 0, 0);
      QCOMPARE(FileKey("lb_pinming", key), row.section('=', 1));
    }
    QCOMPARE(Rows("lb_pinming"), expected.size());
    QCOMPARE(fx.Boxes().Texts(), QStringList());
  }

  // A drag stores the new place in both copies; the next weighing screen shows it there. The
  // property panel is dragged by its frame and stored under its name; an existing "可视" row
  // is set to "true" by the press.
  void dragAndNextScreen() {
    AddRow("lb_pinming", "可视", "false");
    {
      Tfmweight_check_des f;
      QWidget* label = W(f, "lb_pinming");
      Drag(label, QPoint(5, 5), QPoint(25, 15));
      QCOMPARE(label->pos(), QPoint(24, 93));
      QCOMPARE(Row("lb_pinming", "左边距"), QStringLiteral("24"));
      QCOMPARE(Row("lb_pinming", "上边距"), QStringLiteral("93"));
      QCOMPARE(FileKey("lb_pinming", "左边距"), QStringLiteral("24"));
      QCOMPARE(Row("lb_pinming", "可视"), QStringLiteral("true"));
      QCOMPARE(FileKey("lb_pinming", "可视"), QStringLiteral("true"));

      QWidget* panel = f.ui->suiPanel4;
      const QPoint at = panel->pos();
      Drag(panel, QPoint(3, 3), QPoint(13, 3));
      QCOMPARE(f.ui->lb_bc->text(), QStringLiteral("suiPanel4"));
      QCOMPARE(Row("suiPanel4", "左边距"), QString::number(at.x() + 10));
    }
    SetModalHook("Tfwczyw", [](QDialog* d) { d->reject(); });
    for (const char* type : {"1", "2"}) {
      ThisStation.LocParaType = QString::fromLatin1(type);
      Tfwczyw screen;
      QCOMPARE(screen.findChild<QLabel*>("lb_pinming")->pos(), QPoint(24, 93));
    }
  }

  // A press reaches the control under the mouse only: a label in a panel, a memo or a grid
  // (through their viewports) is selected, not the panel around it.
  void pressSelectsControlUnderMouse() {
    Tfmweight_check_des f;
    for (const char* name : {"lb_pinming", "me_mx", "suiDBGrid2", "Panel1", "db_pinming"}) {
      QWidget* w = W(f, name);
      if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) w = area->viewport();
      QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(2, 2));
      QCOMPARE(f.ui->lb_bc->text(), QString::fromLatin1(name));
    }
    QVERIFY(qobject_cast<QLineEdit*>(W(f, "db_pinming")));  // the drop-down box is a plain edit
    QVERIFY(qobject_cast<QPlainTextEdit*>(W(f, "me_mx")));
  }

  // A tool control of the designer neither selects nor gets rows; its click still runs.
  void toolControlStillClicks() {
    Tfmweight_check_des f;
    QPushButton* hide = f.ui->suiButton3;  // 删除控件 on the control shown, lb_biahao
    QTest::mouseClick(hide, Qt::LeftButton);
    QCOMPARE(f.ui->lb_bc->text(), QStringLiteral("lb_biahao"));
    QCOMPARE(Rows("suiButton3"), 0);
    QCOMPARE(FileKey("lb_biahao", "可视"), QStringLiteral("false"));
  }

  // Enter in the grid posts the typed value and applies it; a value that is no number stops
  // the apply at its row; "透明" "1" is no flag, a typed "true" is.
  void propertyGrid() {
    Tfmweight_check_des f;
    // Enter in the empty grid (no control selected yet) writes nothing.
    f.ui->DBGrid1->setFocus();
    QTest::keyClick(f.ui->DBGrid1, Qt::Key_Return);
    f.DBGrid1KeyDown(Qt::Key_Return);
    QCOMPARE(fx.Scalar("select count(*) from dict_sx"), QStringLiteral("0"));
    auto* label = qobject_cast<QLabel*>(W(f, "lb_pinming"));
    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(2, 2));
    EnterValue(f, "宽度", "120");
    QCOMPARE(label->width(), 120);
    QCOMPARE(Row("lb_pinming", "宽度"), QStringLiteral("120"));
    QCOMPARE(FileKey("lb_pinming", "宽度"), QStringLiteral("120"));

    QVERIFY(!label->property("_transparent").toBool());
    EnterValue(f, "透明", "true");
    QVERIFY(label->property("_transparent").toBool());

    fx.Exec("update dict_sx set 取值='30' where 控件名称='lb_pinming' and 属性='高度'");
    EnterValue(f, "宽度", "abc");
    QCOMPARE(Row("lb_pinming", "宽度"), QStringLiteral("abc"));  // stored as typed
    QCOMPARE(label->height(), 30);                                  // the rows before it applied
    QCOMPARE(FileKey("lb_pinming", "高度"), QStringLiteral("30"));
    QCOMPARE(label->width(), 120);
    QCOMPARE(FileKey("lb_pinming", "宽度"), QStringLiteral("120"));
    QCOMPARE(fx.Boxes().Records().size(), 1);
    QVERIFY(fx.Boxes().Texts().first().contains("abc"));
  }

  // Font and colour: cancelled dialogs change nothing; a chosen font writes its four rows, a
  // colour "$" and upper-case hexadecimal digits.
  void fontAndColour() {
    Tfmweight_check_des f;
    QWidget* label = W(f, "lb_pinming");
    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(2, 2));
    const QString before = Row("lb_pinming", "字体名称");
    SetFontDialogHandler([](FontValue* font) {
      font->SetName("changed");
      return false;
    });
    SetColorDialogHandler([](TColor* c) {
      *c = clRed;
      return false;
    });
    f.Button1Click();
    f.Button2Click();
    QCOMPARE(Row("lb_pinming", "字体名称"), before);
    QCOMPARE(Row("lb_pinming", "填允颜色"), QStringLiteral("$8000000F"));

    SetFontDialogHandler([](FontValue* font) {
      font->SetName("DejaVu Serif");
      font->SetSize(15);
      font->SetColor(clBlue);
      font->SetStyle(FontValue::fsItalic | FontValue::fsUnderline);
      return true;
    });
    SetColorDialogHandler([](TColor* c) {
      *c = 0x00A0B0C0;
      return true;
    });
    f.Button1Click();
    f.Button2Click();
    QCOMPARE(Row("lb_pinming", "字体名称"), QStringLiteral("DejaVu Serif"));
    QCOMPARE(Row("lb_pinming", "字体大小"), QStringLiteral("15"));
    QCOMPARE(Row("lb_pinming", "字体及颜色"), QString::number(0xFF0000));
    QCOMPARE(Row("lb_pinming", "字体类型"), QStringLiteral("6"));
    QCOMPARE(Row("lb_pinming", "填允颜色"), QStringLiteral("$A0B0C0"));
    QCOMPARE(FileKey("lb_pinming", "填允颜色"), QStringLiteral("$A0B0C0"));
    QCOMPARE(label->font().family(), QStringLiteral("DejaVu Serif"));
    QVERIFY(label->font().italic() && label->font().underline());
    QCOMPARE(label->palette().color(QPalette::Window), QColor(0xC0, 0xB0, 0xA0));
  }

  void nudges_data() {
    QTest::addColumn<bool>("sizeMode");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("expected");
    QTest::newRow("up: top") << false << "sb_xianshang" << "上边距" << "83" << "82";
    QTest::newRow("down: top") << false << "sb_xianxia" << "上边距" << "83" << "84";
    QTest::newRow("left: left") << false << "sb_xianzhuan" << "左边距" << "4" << "3";
    QTest::newRow("right: left") << false << "sb_xianyou" << "左边距" << "4" << "5";
    QTest::newRow("up: height 1 to 0") << true << "sb_xianshang" << "高度" << "1" << "0";
    QTest::newRow("down: height") << true << "sb_xianxia" << "高度" << "20" << "21";
    QTest::newRow("left: width") << true << "sb_xianzhuan" << "宽度" << "64" << "63";
    QTest::newRow("right: width") << true << "sb_xianyou" << "宽度" << "64" << "65";
  }
  void nudges() {
    QFETCH(bool, sizeMode);
    QFETCH(QString, button);
    QFETCH(QString, caption);
    QFETCH(QString, start);
    QFETCH(QString, expected);
    Tfmweight_check_des f;
    QWidget* label = W(f, "lb_pinming");
    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(2, 2));
    fx.Exec(QStringLiteral("update dict_sx set 取值=%1 where 控件名称='lb_pinming' and 属性=%2")
                .arg(QuotedStr(start), QuotedStr(caption)));
    (sizeMode ? static_cast<QRadioButton*>(f.ui->rb_daxiao) : f.ui->Rb_weizi)->setChecked(true);
    f.findChild<QToolButton*>(button)->click();
    QCOMPARE(Row("lb_pinming", caption), expected);
    QCOMPARE(FileKey("lb_pinming", caption), expected);
    int value = 0;
    GetControlIntProp(label, caption == "上边距" ? "Top" : caption == "左边距" ? "Left" : caption == "高度" ? "Height" : "Width",
                      &value);
    QCOMPARE(QString::number(value), expected);
    // Without a name nothing is stepped.
    f.ui->lb_bc->setText("  ");
    f.findChild<QToolButton*>(button)->click();
    QCOMPARE(Row("lb_pinming", caption), expected);
  }

  void hide_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("hidden");
    QTest::newRow("a label") << "lb_pinming" << true;
    QTest::newRow("the plan panel") << "suiPanel3" << true;
    for (const char* kept : {"Edit14", "suiButton1", "suiPanel7", "Panel1", "Panel3", "Panel4"})
      QTest::newRow(kept) << kept << false;
  }
  void hide() {
    QFETCH(QString, name);
    QFETCH(bool, hidden);
    Tfmweight_check_des f;
    f.show();
    const bool wasHidden = W(f, name)->isHidden();
    AddRow(name, "可视", "true");
    f.ui->lb_bc->setText(name);
    f.suiButton3Click();
    QCOMPARE(Row(name, "可视"), hidden ? QStringLiteral("false") : QStringLiteral("true"));
    QCOMPARE(FileKey(name, "可视"), hidden ? QStringLiteral("false") : QStringLiteral("<none>"));
    QCOMPARE(W(f, name)->isHidden(), hidden || wasHidden);
  }

  // The list of hidden controls: rows without mc first, lines cut and padded by GBK bytes,
  // shown in reverse order; a double click brings the selected lines' controls back.
  void hiddenList() {
    AddRow("lb_pinming", "可视", "false", QStringLiteral("品名标签"), QStringLiteral("标签"));
    AddRow("db_pinming", "可视", "false", QStringLiteral("品名输入框很长的名字超出"), QStringLiteral("输入框"));
    AddRow("lb_guige", "可视", "false");
    AddRow("NoSuchControl", "可视", "false", QStringLiteral("无"), QString());
    Tfmweight_check_des f;
    W(f, "lb_pinming")->hide();
    W(f, "db_pinming")->hide();
    f.suiButton1Click();
    QVERIFY(!f.ui->suiPanel6->isHidden());
    QListWidget* list = f.ui->lstdevno;
    QStringList lines;
    for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text();
    QCOMPARE(lines, QStringList({
                        "NoSuchControl             |无             |        ",
                        "db_pinming                |品名输入框很长|输入框  ",
                        "lb_pinming                |品名标签       |标签    ",
                        "lb_guige                  |              |        ",  // 14 blanks: nothing to cut
                    }));
    // No current line.
    list->setCurrentItem(nullptr);
    f.lstdevnoDblClick();
    QCOMPARE(fx.Boxes().Texts(), QStringList({"请选择控件名称!"}));
    QCOMPARE(list->count(), 4);
    // Two adjacent lines and a name without a control.
    list->setCurrentRow(0);
    list->item(0)->setSelected(true);
    list->item(1)->setSelected(true);
    list->item(2)->setSelected(true);
    f.lstdevnoDblClick();
    QCOMPARE(list->count(), 1);
    QCOMPARE(list->item(0)->text().left(8), QStringLiteral("lb_guige"));
    QVERIFY(!list->currentItem());
    for (const char* name : {"lb_pinming", "db_pinming"}) {
      QVERIFY(!W(f, name)->isHidden());
      QCOMPARE(W(f, name)->pos(), QPoint(32, 36));
      QCOMPARE(Row(name, "可视"), QStringLiteral("true"));
      QCOMPARE(FileKey(name, "可视"), QStringLiteral("true"));
      QCOMPARE(Row(name, "左边距"), QString());  // stored only when clicked
    }
    QCOMPARE(Row("NoSuchControl", "可视"), QStringLiteral("false"));
    f.suiButton1Click();
    QVERIFY(f.ui->suiPanel6->isHidden());
  }

  void templateNames_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("file");
    QTest::newRow("7 bytes") << "abc.ini" << "请输入模板名称！" << "";
    QTest::newRow("8 bytes") << "abcd.ini" << "" << "abcd.ini";
    QTest::newRow("two Chinese characters") << "布局.ini" << "" << "布局.ini";
    QTest::newRow("blanks around") << "  abc.ini  " << "请输入模板名称！" << "";
    QTest::newRow("blanks around, 8 bytes") << "  abcd.ini  " << "" << "abcd.ini";
    QTest::newRow("no extension") << "布局模板" << "" << "布局模板";
    QTest::newRow("back slash and dots") << "..\\LocPara.ini" << "模板名称不能包含路径！" << "";
    QTest::newRow("slash") << "sub/abcd.ini" << "模板名称不能包含路径！" << "";
  }
  // Saving: the name rule, the file written, and only *.ini files listed.
  void templateNames() {
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, file);
    WriteGbkFile(fx.Path("kjsz.ini"), "[lb_pinming]\n可视=true\n");
    Tfmweight_check_des f;
    f.sb_jmncClick();
    QVERIFY(!f.ui->Panel5->isHidden() && f.ui->bt_mbqd->isHidden() && !f.ui->bt_jmnc->isHidden());
    f.ui->edt_wjmc->setText(typed);
    f.bt_jmncClick();
    QCOMPARE(fx.Boxes().Texts(), message.isEmpty() ? QStringList() : QStringList({message}));
    if (!message.isEmpty()) QCOMPARE(fx.Boxes().Records().first().caption == "提示", message.contains("路径"));
    const QStringList saved = QDir(fx.Path("WinPara")).entryList(QDir::Files);
    QCOMPARE(saved, file.isEmpty() ? QStringList() : QStringList({file}));
    if (file.isEmpty()) return;
    QCOMPARE(ReadGbkFile(fx.Path("WinPara/" + file)), ReadGbkFile(fx.Path("kjsz.ini")));
    QCOMPARE(f.ui->FileListBox1->count(), file.endsWith(".ini") ? 1 : 0);
    QVERIFY(!f.ui->Panel5->isHidden());
  }

  // Opening: a short name is refused; a name without a file keeps kjsz.ini; a template
  // replaces it, the designer closes and the main window's timer opens it again laid out
  // from the template (at a station on the table, laid out from the table: no change).
  void openTemplate_data() {
    QTest::addColumn<QString>("type");
    QTest::newRow("file station") << "1";
    QTest::newRow("table station") << "2";
  }
  void openTemplate() {
    QFETCH(QString, type);
    const QString layout = ReadGbkFile(QFINDTESTDATA("../../resources/kjsz.ini"));
    QVERIFY(!layout.isEmpty());
    WriteGbkFile(fx.Path("kjsz.ini"), layout);
    QString moved = layout;
    moved.replace(QRegularExpression("\\[lb_pinming\\]\\r?\\n((?:[^\\[].*\\r?\\n)*)"),
                  "[lb_pinming]\r\n可视=true\r\n左边距=200\r\n上边距=90\r\n高度=20\r\n宽度=64\r\n\r\n");
    QDir().mkpath(fx.Path("WinPara"));
    WriteGbkFile(fx.Path("WinPara/moved.ini"), moved);
    ThisStation.LocParaType = type;
    TFrmMain main;
    QStringList reopened;
    SetModalHook("Tfmweight_check_des", [&](QDialog* d) {
      auto* f = static_cast<Tfmweight_check_des*>(d);
      reopened << QStringLiteral("%1,%2").arg(f->Component("lb_pinming")->x()).arg(f->Component("lb_pinming")->y());
      QVERIFY(!FrmMain->Timer1()->isActive());
    });
    auto open = [&](const QString& name) {
      Tfmweight_check_des f;
      f.show();
      f.sb_dkjmmbClick();
      if (f.ui->bt_mbqd->isHidden() || !f.ui->bt_jmnc->isHidden()) return true;  // not in open mode: fails
      f.ui->edt_wjmc->setText(name);
      f.bt_mbqdClick();
      return f.isVisible();
    };
    QVERIFY(open("abc.ini"));  // refused: stays open
    QCOMPARE(fx.Boxes().Texts(), QStringList({"请选择模板名称！"}));
    QVERIFY(!main.Timer1()->isActive());

    QVERIFY(!open("missing.ini"));
    QCOMPARE(ReadGbkFile(fx.Path("kjsz.ini")), layout);
    QVERIFY(main.Timer1()->isActive());
    main.Timer1()->setInterval(0);
    QTRY_COMPARE(reopened.size(), 1);
    QCOMPARE(reopened.last(), QStringLiteral("4,83"));

    QVERIFY(!open("moved.ini"));
    QCOMPARE(ReadGbkFile(fx.Path("kjsz.ini")), moved);
    QTRY_COMPARE(reopened.size(), 2);
    QCOMPARE(reopened.last(), type == "1" ? QStringLiteral("200,90") : QStringLiteral("4,83"));
    QVERIFY(!main.Timer1()->isActive());
  }

  // The designer's file pass: its skip list keeps the tool bar, grids, Button1, Button2 and
  // the list as declared; without sections the top panel's buttons and the name stay hidden,
  // while creation and showing bring the property panel, its nudges and kinds back.
  void filePassWithoutDesignerSections() {
    WriteGbkFile(fx.Path("kjsz.ini"), "[lb_pinming]\n可视=true\n左边距=7\n上边距=8\n高度=20\n宽度=64\n");
    ThisStation.LocParaType = "1";
    Tfmweight_check_des f;
    f.show();
    QCOMPARE(fx.Boxes().Texts(), QStringList());
    QCOMPARE(W(f, "lb_pinming")->pos(), QPoint(7, 8));
    for (const char* kept : {"Button1", "Button2", "lstdevno", "DBGrid1", "suiDBGrid2", "suiImagePanel1", "ToolButton8",
                             "suiPanel4", "sb_xianshang", "sb_xianxia", "sb_xianzhuan", "sb_xianyou", "gp_dxsz",
                             "Rb_weizi", "rb_daxiao"})
      QVERIFY2(!W(f, kept)->isHidden(), kept);
    for (const char* gone : {"suiButton1", "suiButton3", "suiButton4", "sb_dkjmmb", "sb_jmnc", "sb_tcck", "lb_bc",
                             "Label2", "db_pinming", "Edit14"})
      QVERIFY2(W(f, gone)->isHidden(), gone);
  }

  // With the shipped file every designer control is there; a value that is no number stops
  // the pass and the creation steps after it, not those of showing.
  void filePassDefaultAndStopped() {
    const QString layout = ReadGbkFile(QFINDTESTDATA("../../resources/kjsz.ini"));
    WriteGbkFile(fx.Path("kjsz.ini"), layout);
    ThisStation.LocParaType = "1";
    {
      Tfmweight_check_des f;
      f.show();
      QCOMPARE(fx.Boxes().Texts(), QStringList());
      for (const char* shown : {"suiButton1", "suiButton3", "suiButton4", "sb_dkjmmb", "sb_jmnc", "sb_tcck", "lb_bc",
                                "Label2", "Edit14", "suiPanel4"})
        QVERIFY2(W(f, shown)->isVisible(), shown);
      QVERIFY(W(f, "suiPanel13")->isHidden() && W(f, "Edit17")->isHidden() && W(f, "suiPanel5")->isHidden());
      QVERIFY(f.ui->Panel5->isHidden() && f.ui->suiPanel6->isHidden());
    }
    QString bad = layout;
    bad.replace(QRegularExpression("(\\[Panel2\\]\\r?\\n(?:[^\\[].*\\r?\\n)*?)宽度=\\d+"), "\\1宽度=abc");
    QVERIFY(bad != layout);
    WriteGbkFile(fx.Path("kjsz.ini"), bad);
    Tfmweight_check_des f;
    QCOMPARE(fx.Boxes().Texts().size(), 1);
    QVERIFY(!W(f, "suiPanel13")->isHidden());  // creation stopped before hiding it
    f.ui->sb_xianshang->hide();
    f.show();
    QVERIFY(f.ui->sb_xianshang->isVisible());
  }

  // The table pass skips nothing: the designer's own controls and grids follow their rows.
  void tablePass() {
    AddRow("DBGrid1", "可视", "true");
    AddRow("DBGrid1", "宽度", "300");
    AddRow("Button1", "可视", "false");
    AddRow("lb_pinming", "可视", "true");
    AddRow("lb_pinming", "标题", "---");
    ThisStation.LocParaType = "2";
    Tfmweight_check_des f;
    QCOMPARE(f.ui->DBGrid1->width(), 300);
    QVERIFY(f.ui->Button1->isHidden());
    QCOMPARE(qobject_cast<QLabel*>(W(f, "lb_pinming"))->text(), QStringLiteral("---"));
    QVERIFY(!W(f, "Edit17")->isHidden());
  }

  // --- page settings ---

  void pageSettingsLoad() {
    AddRow("db_maozhong", "可视", "true");
    AddRow("db_pizhong", "可视", "TRUE");
    fx.Exec("update dict_sz set jdzwmc='运单号' where bm='DICT_CZJL' and jdywmc='by1'");
    fx.Exec("update dict_sz set jdzwmc='货物' where bm='DICT_CZJL' and jdywmc='pm'");
    Tfmpage_setup f;
    QCOMPARE(f.windowTitle(), QStringLiteral("页面设置"));
    QVERIFY(f.ui->chk_mz->isChecked());
    QVERIFY(!f.ui->chk_pz->isChecked());
    QVERIFY(!f.ui->chk_jz->isChecked());
    QCOMPARE(f.ui->ed1->text(), QStringLiteral("运单号"));
    QCOMPARE(f.ui->ed2->text(), QStringLiteral("备用2"));
    QCOMPARE(f.ui->chk_wz->text(), QStringLiteral("货物"));
    QCOMPARE(f.ui->sp_zt->value(), 12);
    QCOMPARE(f.ui->ed1->maxLength(), 10);
  }

  // 毛重 cleared with 重点 ticked shows its three controls; 序号 writes its two; the page font
  // size goes to every shown control; a control without a row changes the file only; the
  // spare names become captions of the record and of their labels.
  void pageSettingsSave() {
    for (const char* name : {"lb_maozhong", "db_maozhong", "lbdw_maozhong", "lb_xh", "Edit42", "lb_jine"}) {
      AddRow(name, "可视", "false");
      AddRow(name, "字体大小", "9");
    }
    AddRow("lb_by1", "标题", "备用1");
    Tfmpage_setup f;
    f.ui->chk_mz->setChecked(false);
    f.ui->chk_mzzd->setChecked(true);
    f.ui->chk_xh->setChecked(true);
    f.ui->chk_je->setChecked(false);
    f.ui->sp_zt->setValue(15);
    f.ui->ed1->setText("运单号");
    f.show();
    f.sb_saveClick();
    QCOMPARE(fx.Boxes().Texts(), QStringList({"保存成功!"}));
    for (const char* name : {"lb_maozhong", "db_maozhong", "lbdw_maozhong", "lb_xh", "Edit42"}) {
      QCOMPARE(Row(name, "可视"), QStringLiteral("true"));
      QCOMPARE(Row(name, "字体大小"), QStringLiteral("15"));
      QCOMPARE(FileKey(name, "字体大小"), QStringLiteral("15"));
    }
    QCOMPARE(Row("lb_jine", "可视"), QStringLiteral("false"));
    QCOMPARE(Row("lb_jine", "字体大小"), QStringLiteral("9"));
    QCOMPARE(FileKey("db_jine", "可视"), QStringLiteral("false"));
    QCOMPARE(Rows("db_jine"), 0);  // the file alone
    QCOMPARE(FileKey("lb_xh", "可视"), QStringLiteral("true"));
    QCOMPARE(FileKey("", "可视"), QStringLiteral("<none>"));
    QCOMPARE(fx.Scalar("select jdzwmc from dict_sz where bm='DICT_CZJL' and jdywmc='by1'"), QStringLiteral("运单号"));
    QCOMPARE(Row("lb_by1", "标题"), QStringLiteral("运单号"));
    QCOMPARE(FileKey("lb_by1", "标题"), QStringLiteral("运单号"));
    QCOMPARE(FileKey("lb_by2", "标题"), QStringLiteral("备用2"));
    QVERIFY(f.isVisible());  // the form stays open

    // A name that cannot be a caption stores nothing.
    fx.Boxes().Reset();
    f.ui->ed2->setText("运单 号");
    f.ui->sp_zt->setValue(8);
    f.sb_saveClick();
    QCOMPARE(fx.Boxes().Records().size(), 1);
    QCOMPARE(fx.Boxes().Records().first().caption, QStringLiteral("提示"));
    QCOMPARE(Row("lb_xh", "字体大小"), QStringLiteral("15"));
    QCOMPARE(fx.Scalar("select jdzwmc from dict_sz where bm='DICT_CZJL' and jdywmc='by2'"), QStringLiteral("备用2"));
  }

  // A save that cannot be completed says so and changes nothing: neither the layout table,
  // nor the captions, nor kjsz.ini.
  void pageSettingsFailureChangesNothing_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");  // a part of the last message
    QTest::newRow("kjsz.ini unreadable") << "file" << "没有写入";
    QTest::newRow("captions refused") << "captions" << "";
  }
  void pageSettingsFailureChangesNothing() {
    QFETCH(QString, fault);
    QFETCH(QString, message);
    for (const char* name : {"lb_xh", "Edit42"}) {
      AddRow(name, "可视", "false");
      AddRow(name, "字体大小", "9");
    }
    AddRow("lb_by1", "标题", "备用1");
    WriteGbkFile(fx.Path("kjsz.ini"), "[lb_xh]\r\n可视=false\r\n");
    if (fault == "file") {
      // A file that cannot be read whole is not written (its other settings would be lost);
      // stands for a file without read permission, also for a test run as root.
      const QString path = fx.Path("kjsz.ini");
      SetFileReadFault([path](const QString& p, QString* error) {
        *error = QStringLiteral("Permission denied");
        return p == path;
      });
    }
    const QByteArray fileBefore = [&] {
      QFile f(fx.Path("kjsz.ini"));
      return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    Tfmpage_setup f;
    f.ui->chk_xh->setChecked(true);
    f.ui->sp_zt->setValue(15);
    f.ui->ed1->setText("运单号");
    // A statement the captions table refuses (a trigger that stands for a lock or a
    // constraint of the site) after the layout rows were written.
    if (fault == "captions") {
      if (fx.IsPostgres()) {
        fx.Exec("create function morvane_refuse() returns trigger language plpgsql as $$ begin raise exception 'refused'; end $$");
        fx.Exec("create trigger refuse before update on dict_sz for each row execute function morvane_refuse()");
      } else {
        fx.Exec("create trigger refuse before update on dict_sz begin select raise(abort, 'refused'); end");
      }
    }
    fx.Boxes().Reset();
    f.sb_saveClick();
    SetFileReadFault(nullptr);
    QVERIFY(!fx.Boxes().Texts().isEmpty());
    QVERIFY(!fx.Boxes().Texts().contains("保存成功!"));
    QVERIFY2(fx.Boxes().Texts().last().contains(message), qPrintable(fx.Boxes().Texts().join('|')));
    QCOMPARE(Row("lb_xh", "可视"), QStringLiteral("false"));
    QCOMPARE(Row("Edit42", "字体大小"), QStringLiteral("9"));
    QCOMPARE(Row("lb_by1", "标题"), QStringLiteral("备用1"));
    QCOMPARE(fx.Scalar("select jdzwmc from dict_sz where bm='DICT_CZJL' and jdywmc='by1'"), QStringLiteral("备用1"));
    QFile after(fx.Path("kjsz.ini"));
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), fileBefore);
  }

  // The main window opens the page settings through its own command, the designer by D8.
  void mainWindowCommands() {
    TFrmMain main;
    main.ToolButton13Click();
    main.MenuEntry("D8")->trigger();
    QCOMPARE(ModalFormsShown(), QStringList({"Tfmpage_setup", "Tfmweight_check_des"}));
  }
};

QTEST_MAIN(TstLayoutDesigner)
#include "tst_layoutdesigner.moc"
