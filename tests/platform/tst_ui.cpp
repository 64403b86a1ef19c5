// Message boxes, the modal host, Enter-as-Tab, the GBK byte limit of an edit and setting
// properties by name.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QTextEdit>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "platform/ui/Colors.h"
#include "platform/text/Gbk.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/GbkValidator.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalHost.h"
#include "platform/ui/PropertyAdapter.h"

// Registers the three enums with the meta-type system, so QTest data columns and QFETCH can carry
// them as QVariant values; addColumn<MsgButtons> and the rest need this.
Q_DECLARE_METATYPE(MsgButtons)
Q_DECLARE_METATYPE(MsgIcon)
Q_DECLARE_METATYPE(MsgDlgType)

namespace {

// A form that counts its show and activate events, as the forms' FormShow and FormActivate
// handlers would run.
class TestForm : public QDialog {
  Q_OBJECT
 public:
  // The edit and button are children that the dialog owns and deletes. With autoDefault off, the
  // button does not become the dialog's default when it takes focus, so a stray Enter does not
  // click Next.
  explicit TestForm(QWidget* parent = nullptr) : QDialog(parent) {
    edit = new QLineEdit(this);
    button = new QPushButton(QStringLiteral("Next"), this);
    button->setAutoDefault(false);
  }
  QLineEdit* edit;
  QPushButton* button;
  // Incremented before the base handler runs. The modal-host tests read these counters from inside
  // a hook to see whether the form had already been shown and activated when the hook ran.
  int shown = 0;
  int activated = 0;

 protected:
  // Counts every show event and then forwards it, so the dialog still shows as usual.
  void showEvent(QShowEvent* e) override {
    ++shown;
    QDialog::showEvent(e);
  }
  // Counts WindowActivate events and passes every event on unchanged; activation can arrive more
  // than once, so the tests only require at least one.
  bool event(QEvent* e) override {
    if (e->type() == QEvent::WindowActivate) ++activated;
    return QDialog::event(e);
  }
};

// Adds no members. Its own Q_OBJECT gives it a separate meta-object, so its class name differs
// from TestForm's and the modal host can hold a separate hook under "OtherForm".
class OtherForm : public TestForm {
  Q_OBJECT
};

}  // namespace

// QTest runs each private slot as a test function. A slot ending in _data fills the rows for the
// test of the same name, and cleanup runs after every test function.
class tst_ui : public QObject {
  Q_OBJECT

 private slots:
  void cleanup();

  void scriptAnswersAndRecords();
  void messageDlgCaptionIconDefault_data();
  void messageDlgCaptionIconDefault();
  void realBoxShowsExactlyAndMapsButtons_data();
  void realBoxShowsExactlyAndMapsButtons();
  void realBoxWideEnoughForItsCaption_data();
  void realBoxWideEnoughForItsCaption();
  void boxFromWorkerThreadRunsOnUiThread();

  void hookDrivesForm_data();
  void hookDrivesForm();
  void testModeClosesUnhookedForm();
  void nestedModalForms();

  void enterMovesFocus_data();
  void enterMovesFocus();
  void comboFirstEnterOpensListSecondMovesOn();
  void childDialogKeepsItsKeys();

  void phraseCutToByteLimit_data();
  void phraseCutToByteLimit();

  void propertyByName_data();
  void propertyByName();
  void colorConversion_data();
  void colorConversion();
  void fontObject();
  void propertyGetters();
  void nonWidgetComponents();
};


// Clears the message box handler and resets the modal host after each test, so hooks, test mode or
// a list of shown forms left by one test do not carry into the next.
void tst_ui::cleanup() {
  SetMessageBoxHandler(nullptr);
  ResetModalHost();
}

// ---------------------------------------------------------------- message boxes

void tst_ui::scriptAnswersAndRecords() {
  {
    // The script becomes the message box handler when it is constructed. Answers queue in order,
    // and each box call takes the next one.
    MessageBoxScript script;
    script.Answer(IDNO);
    script.Answer(IDCANCEL);
    // Holds markup and a line break, so the record is checked to keep the text exactly as it was
    // passed.
    const QString text = QStringLiteral("车号 <b>京A</b>\n不存在！");
    // Takes the first queued answer, IDNO; the next call takes IDCANCEL.
    QCOMPARE(MessageBox(text, QString(), MsgButtons::YesNo, MsgIcon::Question), IDNO);
    QCOMPARE(MessageBox(QStringLiteral("保存？"), QStringLiteral("提示"), MsgButtons::YesNoCancel,
                        MsgIcon::Warning),
             IDCANCEL);
    // Queue empty: the default button, else the first one.
    QCOMPARE(MessageBox(QStringLiteral("a"), QStringLiteral("b"), MsgButtons::YesNo, MsgIcon::None,
                        IDNO),
             IDNO);
    // The queue is empty and no default button is given, so the answer is the first button, Retry.
    QCOMPARE(MessageBox(QStringLiteral("c"), QStringLiteral("d"), MsgButtons::RetryCancel,
                        MsgIcon::Error),
             IDRETRY);
    // Recorded as the fifth entry even though ShowMessage returns nothing.
    ShowMessage(QStringLiteral("已保存"));

    // There is one record per call, in call order, whether the answer came from the queue or from
    // the fallback.
    const QList<MessageBoxRecord>& r = script.Records();
    QCOMPARE(r.size(), 5);
    QCOMPARE(r[0].text, text);
    QVERIFY(r[0].caption.isEmpty());
    QCOMPARE(r[0].icon, MsgIcon::Question);
    QCOMPARE(r[0].buttons, MsgButtons::YesNo);
    QCOMPARE(r[1].caption, QStringLiteral("提示"));
    QCOMPARE(r[2].defaultButton, IDNO);
    // ShowMessage passes no caption, so the record holds the application title, no icon and a
    // single Ok button.
    QCOMPARE(r[4].caption, QStringLiteral("Morvane"));  // the application's title
    QCOMPARE(r[4].icon, MsgIcon::None);
    QCOMPARE(r[4].buttons, MsgButtons::Ok);
    // Texts lists the recorded texts in call order, so the last one comes from ShowMessage.
    QCOMPARE(script.Texts().last(), QStringLiteral("已保存"));

    // Queues an answer only to show that Reset drops pending answers along with the records.
    script.Answer(IDYES);
    script.Reset();
    QVERIFY(script.Records().isEmpty());
    QCOMPARE(script.PendingAnswers(), 0);

    // A newer handler replaces the script; the script's end must not remove it.
    {
      // Constructing a second script makes it the handler, so the box goes to it and the outer
      // script records nothing.
      MessageBoxScript inner;
      ShowMessage(QStringLiteral("x"));
      QCOMPARE(inner.Records().size(), 1);
      QVERIFY(script.Records().isEmpty());
    }
    // After the inner script ends, Install makes the outer script the handler again.
    script.Install();
    ShowMessage(QStringLiteral("y"));
    QCOMPARE(script.Records().size(), 1);
  }
  // With the script gone, real boxes are back: one is shown and closed from the event loop.
  bool shown = false;
  // A zero-delay timer fires inside the modal loop that ShowMessage opens. It checks the real box
  // and clicks its first button, so the call below returns instead of blocking.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    shown = box && box->text() == QStringLiteral("z");
    if (box) box->buttons().first()->click();
  });
  // Blocks until the timer callback closes the box; shown stays false if no message box was the
  // active modal widget.
  ShowMessage(QStringLiteral("z"));
  QVERIFY(shown);
}

// Each row gives MessageDlg a type and buttons, and lists the caption and icon the record must
// carry. Because the script is empty, the expected answer is the default button, or else the first
// one.
void tst_ui::messageDlgCaptionIconDefault_data() {
  QTest::addColumn<MsgDlgType>("type");
  QTest::addColumn<MsgButtons>("buttons");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<MsgIcon>("icon");
  QTest::addColumn<int>("defaultAnswer");
  QTest::newRow("warning") << MsgDlgType::Warning << MsgButtons::OkCancel << QStringLiteral("警告")
                           << MsgIcon::Warning << IDOK;
  QTest::newRow("error") << MsgDlgType::Error << MsgButtons::Ok << QStringLiteral("错误")
                         << MsgIcon::Error << IDOK;
  // Information uses YesNoCancel, whose first button is Yes, so the fallback answer is IDYES.
  QTest::newRow("information") << MsgDlgType::Information << MsgButtons::YesNoCancel
                               << QStringLiteral("信息") << MsgIcon::Information << IDYES;
  QTest::newRow("confirmation") << MsgDlgType::Confirmation << MsgButtons::YesNo
                                << QStringLiteral("确认") << MsgIcon::Question << IDYES;
  // Abort is the first button, but Retry is the default.
  QTest::newRow("custom") << MsgDlgType::Custom << MsgButtons::AbortRetryIgnore << QString()
                          << MsgIcon::None << IDRETRY;
}

void tst_ui::messageDlgCaptionIconDefault() {
  QFETCH(MsgDlgType, type);
  QFETCH(MsgButtons, buttons);
  QFETCH(QString, caption);
  QFETCH(MsgIcon, icon);
  QFETCH(int, defaultAnswer);
  // No answers are queued, so the call returns its fallback and the record shows how the type was
  // mapped.
  MessageBoxScript script;
  QCOMPARE(MessageDlg(QStringLiteral("确定删除吗？"), type, buttons), defaultAnswer);
  QCOMPARE(script.Records().size(), 1);
  const MessageBoxRecord r = script.Records().first();
  QCOMPARE(r.text, QStringLiteral("确定删除吗？"));
  QCOMPARE(r.caption, caption);
  QCOMPARE(r.icon, icon);
  QCOMPARE(r.buttons, buttons);
}

// A defaultButton of 0 means none is given. Labels carry the "&" mnemonic exactly as the box shows
// them. The action is either the label of a button to click or the key to press.
void tst_ui::realBoxShowsExactlyAndMapsButtons_data() {
  QTest::addColumn<MsgButtons>("buttons");
  QTest::addColumn<int>("defaultButton");
  QTest::addColumn<QStringList>("labels");
  QTest::addColumn<QString>("action");  // a button label, "escape" or "enter"
  QTest::addColumn<int>("result");
  const QStringList yesNo{QStringLiteral("是(&Y)"), QStringLiteral("否(&N)")};
  const QStringList yesNoCancel = yesNo + QStringList{QStringLiteral("取消")};
  QTest::newRow("click no") << MsgButtons::YesNo << 0 << yesNo << QStringLiteral("否(&N)") << IDNO;
  QTest::newRow("enter on first") << MsgButtons::YesNo << 0 << yesNo << QStringLiteral("enter") << IDYES;
  QTest::newRow("enter on default") << MsgButtons::YesNo << IDNO << yesNo << QStringLiteral("enter")
                                    << IDNO;
  // Escape picks Cancel when the set has one. With a single Ok button, Escape still returns IDOK.
  QTest::newRow("escape cancels") << MsgButtons::YesNoCancel << 0 << yesNoCancel
                                  << QStringLiteral("escape") << IDCANCEL;
  QTest::newRow("escape on ok") << MsgButtons::Ok << 0 << QStringList{QStringLiteral("确定")}
                                << QStringLiteral("escape") << IDOK;
  QTest::newRow("ignore") << MsgButtons::AbortRetryIgnore << 0
                          << QStringList{QStringLiteral("中止(&A)"), QStringLiteral("重试(&R)"),
                                         QStringLiteral("忽略(&I)")}
                          << QStringLiteral("忽略(&I)") << IDIGNORE;
}

// Opens a real QMessageBox. A timer acts on it from inside its modal loop, then the text, caption,
// text format and button labels it showed are checked against the row.
void tst_ui::realBoxShowsExactlyAndMapsButtons() {
  QFETCH(MsgButtons, buttons);
  QFETCH(int, defaultButton);
  QFETCH(QStringList, labels);
  QFETCH(QString, action);
  QFETCH(int, result);
  QString seenText, seenCaption;
  QStringList seenLabels;
  Qt::TextFormat seenFormat = Qt::AutoText;
  // Runs inside the box's modal loop, as queued serial data would.
  QTimer::singleShot(0, [&] {
    // If no message box is active when the timer fires, nothing is recorded and the comparisons
    // below fail instead of hanging.
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    seenText = box->text();
    seenCaption = box->windowTitle();
    seenFormat = box->textFormat();
    QAbstractButton* target = nullptr;
    // Collects every button label and remembers the one matching the action, if any.
    for (QAbstractButton* b : box->buttons()) {
      seenLabels.append(b->text());
      if (b->text() == action) target = b;
    }
    // When no label matches, "escape" sends Escape and any other action sends Return.
    if (target)
      target->click();
    else
      QTest::keyClick(box, action == QLatin1String("escape") ? Qt::Key_Escape : Qt::Key_Return);
  });
  // The "<" would be open to reading as markup under rich or auto text format, which is why the
  // box's format must be PlainText.
  const QString text = QStringLiteral("毛重 < 皮重");
  QCOMPARE(MessageBox(text, QString(), buttons, MsgIcon::Warning, defaultButton), result);
  QCOMPARE(seenText, text);
  QCOMPARE(seenCaption, QString());
  QCOMPARE(seenFormat, Qt::PlainText);
  // Both lists are sorted, so the platform's button layout order does not affect the comparison.
  std::sort(seenLabels.begin(), seenLabels.end());
  std::sort(labels.begin(), labels.end());
  QCOMPARE(seenLabels, labels);
}

// One row has a short text with a short caption, the other a one-character text with a long
// caption. In both, the box width must follow the caption rather than the text.
void tst_ui::realBoxWideEnoughForItsCaption_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("caption");
  QTest::newRow("short text") << QStringLiteral("连接成功!") << QStringLiteral("提示");
  QTest::newRow("long caption") << QStringLiteral("好") << QStringLiteral("数据库连接测试结果（中心服务器）");
}

// A box with a short text still shows its caption whole: its title bar holds the caption with
// room for the window's icon and buttons (a narrow box showed "提示" as "...").
void tst_ui::realBoxWideEnoughForItsCaption() {
  QFETCH(QString, text);
  QFETCH(QString, caption);
  // Both stay 0 if no box appeared, and then the needed > 150 check fails.
  int width = 0, needed = 0;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    width = box->width();
    // Allows 150 pixels beyond the caption's advance for the title bar's icon and buttons. For
    // example, a caption 60 px wide requires a box at least 210 px wide.
    needed = QFontMetrics(box->font()).horizontalAdvance(caption) + 150;
    box->buttons().first()->click();
  });
  MessageBox(text, caption, MsgButtons::Ok, MsgIcon::Information);
  // needed > 150 also proves that the callback ran and measured a caption wider than nothing.
  QVERIFY2(width >= needed && needed > 150, qPrintable(QStringLiteral("%1 < %2").arg(width).arg(needed)));
}

// Calls MessageBox from a worker thread and checks that the handler runs on the application's main
// thread, with the answer returned to the worker.
void tst_ui::boxFromWorkerThreadRunsOnUiThread() {
  QThread* handlerThread = nullptr;
  // Answers IDYES without showing anything and records which thread it ran on.
  SetMessageBoxHandler([&](const MessageBoxRecord&) {
    handlerThread = QThread::currentThread();
    return IDYES;
  });
  int result = 0;
  // QThread::create runs the lambda on a new thread. The unique_ptr deletes the thread object only
  // at the end, after it has been waited for.
  std::unique_ptr<QThread> worker(QThread::create([&] {
    result = MessageBox(QStringLiteral("w"), QString(), MsgButtons::YesNo, MsgIcon::None);
  }));
  // The worker waits for the answer from this thread: run its events until the worker ends.
  QSignalSpy finished(worker.get(), &QThread::finished);
  // Started after the spy is connected, so the finished signal cannot be missed.
  worker->start();
  // QSignalSpy::wait spins this thread's event loop until finished arrives, which a bare
  // worker->wait() would not do, and it gives up after its default timeout.
  QVERIFY(finished.wait());
  // Ensures run has fully returned before the QThread is destroyed.
  worker->wait();
  QCOMPARE(result, IDYES);
  QCOMPARE(handlerThread, QCoreApplication::instance()->thread());
}

// ---------------------------------------------------------------- modal host

void tst_ui::hookDrivesForm_data() {
  // The action tells the hook how to close the form. With "none" the hook leaves the form open,
  // and ShowModal must still return, with Rejected.
  QTest::addColumn<QString>("action");
  QTest::addColumn<bool>("deleteOnClose");
  QTest::addColumn<int>("result");
  QTest::newRow("accept") << QStringLiteral("accept") << false << int(QDialog::Accepted);
  QTest::newRow("done code") << QStringLiteral("done") << false << 5;
  QTest::newRow("left open") << QStringLiteral("none") << false << int(QDialog::Rejected);
  QTest::newRow("accept, deleted on close") << QStringLiteral("accept") << true << int(QDialog::Accepted);
}

void tst_ui::hookDrivesForm() {
  QFETCH(QString, action);
  QFETCH(bool, deleteOnClose);
  QFETCH(int, result);
  // The QPointer turns null when the form deletes itself, which the delete-on-close row checks.
  QPointer<TestForm> form = new TestForm;
  form->setAttribute(Qt::WA_DeleteOnClose, deleteOnClose);
  // The unique_ptr owns the form only when the form does not delete itself on close; a null
  // unique_ptr owns nothing.
  std::unique_ptr<TestForm> owner(deleteOnClose ? nullptr : form.data());
  int shownInHook = -1, activatedInHook = -1;
  bool visibleInHook = false, modalInHook = false;
  // The hook is keyed by class name and runs while the form is on screen. It records what it sees,
  // edits the form and then closes it according to the action.
  SetModalHook(QStringLiteral("TestForm"), [&](QDialog* d) {
    auto* f = static_cast<TestForm*>(d);
    shownInHook = f->shown;
    activatedInHook = f->activated;
    visibleInHook = f->isVisible();
    modalInHook = f->isModal();
    f->edit->setText(QStringLiteral("京A12345"));
    if (action == QLatin1String("accept")) f->accept();
    if (action == QLatin1String("done")) f->done(5);
  });
  QCOMPARE(ShowModal(form), result);
  // Exactly one show before the hook means the hook runs after the form is shown, not before and
  // not again.
  QCOMPARE(shownInHook, 1);
  QVERIFY(activatedInHook >= 1);
  QVERIFY(visibleInHook);
  QVERIFY(modalInHook);
  // One entry, holding the class name, for each ShowModal call.
  QCOMPARE(ModalFormsShown(), QStringList{QStringLiteral("TestForm")});
  if (deleteOnClose) {
    // Deferred deletion needs the event loop, so QTRY_VERIFY spins it until the pointer is null.
    QTRY_VERIFY(form.isNull());
  } else {
    QVERIFY(!form->isVisible());
    // The text set inside the hook survives the close, because the form was hidden and not
    // deleted.
    QCOMPARE(form->edit->text(), QStringLiteral("京A12345"));
  }
}

// In test mode, a form with no hook is closed as Rejected without ever being shown.
void tst_ui::testModeClosesUnhookedForm() {
  SetModalTestMode(true);
  TestForm form;
  form.setObjectName(QStringLiteral("frmLookup"));
  QCOMPARE(ShowModal(&form), int(QDialog::Rejected));
  // The showEvent never ran, so the form was never put on screen.
  QCOMPARE(form.shown, 0);
  QVERIFY(!form.isVisible());
  // objectName serves as key when no hook is registered for the class.
  SetModalHook(QStringLiteral("frmLookup"), [](QDialog* d) { d->accept(); });
  // The hook found by objectName accepts the form.
  QCOMPARE(ShowModal(&form), int(QDialog::Accepted));
  // Both calls are listed by class name, including the unhooked one and the one matched by
  // objectName.
  QCOMPARE(ModalFormsShown(), (QStringList{QStringLiteral("TestForm"), QStringLiteral("TestForm")}));
}

// The outer form's hook clicks its button, whose slot opens the inner form modally while the outer
// one is still open. Inner returns 7 before the outer hook accepts.
void tst_ui::nestedModalForms() {
  SetModalTestMode(true);
  TestForm outer;
  OtherForm inner;
  int innerResult = -1;
  // The click runs ShowModal synchronously, so the inner form runs inside the outer hook.
  connect(outer.button, &QPushButton::clicked, [&] { innerResult = ShowModal(&inner); });
  SetModalHook(QStringLiteral("TestForm"), [](QDialog* d) {
    // Re-enters the modal host from inside a hook; accept only runs after the inner form has
    // closed.
    QTest::mouseClick(static_cast<TestForm*>(d)->button, Qt::LeftButton);
    d->accept();
  });
  bool outerStillOpen = false;
  SetModalHook(QStringLiteral("OtherForm"), [&](QDialog* d) {
    outerStillOpen = outer.isVisible();
    QVERIFY(d->isVisible());
    d->done(7);
  });
  // The outer form is listed first, and the inner form follows once it is shown.
  QCOMPARE(ShowModal(&outer), int(QDialog::Accepted));
  QCOMPARE(innerResult, 7);
  QVERIFY(outerStillOpen);
  QCOMPARE(ModalFormsShown(), (QStringList{QStringLiteral("TestForm"), QStringLiteral("OtherForm")}));
}

// ---------------------------------------------------------------- Enter-as-Tab

namespace {

// Counts the Enter presses that reach the form itself, i.e. that were not swallowed.
class EntryDialog : public QDialog {
 public:
  // Counts Return and keypad Enter presses that get as far as the dialog's own handler. Forwarding
  // them keeps QDialog's default-button handling.
  int entersReached = 0;

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) ++entersReached;
    QDialog::keyPressEvent(e);
  }
};

// A data-entry form with one control of each kind, in tab order.
struct EntryForm {
  EntryDialog form;
  // A 2×2 model gives the table cells, so Enter and Tab inside it have somewhere to go.
  QStandardItemModel model{2, 2};
  QPushButton* ok = nullptr;
  int okPressed = 0;
  // Qt's default tab order follows the order in which children are created, so the order of the
  // calls here is the tab order the rows expect.
  EntryForm() {
    int y = 0;
    // Names each widget and stacks it 30 px below the previous one; y is increased before it is
    // used, so the first control sits at y = 30.
    auto place = [&](QWidget* w, const char* name) {
      w->setObjectName(QLatin1String(name));
      w->setGeometry(10, y += 30, 200, 25);
      return w;
    };
    place(new QLineEdit(&form), "edit");
    auto* combo = static_cast<QComboBox*>(place(new QComboBox(&form), "combo"));
    combo->addItems({QStringLiteral("煤"), QStringLiteral("矿石"), QStringLiteral("钢材")});
    // Starts with no item selected, so the first Enter on the combo can be seen to select index 0.
    combo->setCurrentIndex(-1);
    place(new QCheckBox(QStringLiteral("打印"), &form), "check");
    place(new QRadioButton(QStringLiteral("入厂"), &form), "radio");
    auto* table = static_cast<QTableView*>(place(new QTableView(&form), "table"));
    table->setModel(&model);
    // The table is placed at 150 and then moved to 180, 80 px tall. Adding 60 leaves y at 240, so
    // the next control sits at 270, below the table's bottom at 260.
    table->setGeometry(10, y += 30, 200, 80);
    y += 60;
    // The kNoEnterAsTab property opts this edit out, so Enter stays in it and reaches the form.
    place(new QLineEdit(&form), "exempt")->setProperty(kNoEnterAsTab, true);
    place(new QSpinBox(&form), "spin");
    // The 9999 input mask gives a masked edit; Enter must still move from it to the OK button.
    static_cast<QLineEdit*>(place(new QLineEdit(&form), "masked"))->setInputMask(QStringLiteral("9999"));
    ok = static_cast<QPushButton*>(place(new QPushButton(QStringLiteral("确定"), &form), "ok"));
    // OK becomes the default only when a test calls setDefault; its clicks are counted in
    // okPressed.
    ok->setAutoDefault(false);
    QObject::connect(ok, &QPushButton::clicked, [this] { ++okPressed; });
    // The last control, ok, sits at 360, so the form is 420 px tall.
    form.resize(240, y + 60);
    EnterAsTabFilter::Install(&form);
    EnterAsTabFilter::Install(&form);  // a second install must not double the moves
  }
  // Looks up a child by objectName and returns nullptr if there is none.
  QWidget* Child(const QString& name) { return form.findChild<QWidget*>(name); }
};

// Returns an empty name when no widget has focus.
QString FocusName() {
  QWidget* w = QApplication::focusWidget();
  return w ? w->objectName() : QString();
}

}  // namespace

void tst_ui::enterMovesFocus_data() {
  QTest::addColumn<QString>("start");
  QTest::addColumn<int>("key");
  QTest::addColumn<QString>("defaultButton");  // the form's OK button: "", "enabled", "disabled"
  QTest::addColumn<QString>("focusAfter");
  QTest::addColumn<bool>("reachesForm");  // Enter was not swallowed
  // When reachesForm is false, the filter swallowed the key and moved the focus.
  const int enter = Qt::Key_Return;
  QTest::newRow("line edit") << "edit" << enter << "" << "combo" << false;
  QTest::newRow("keypad enter") << "edit" << int(Qt::Key_Enter) << "" << "combo" << false;
  QTest::newRow("check box") << "check" << enter << "" << "radio" << false;
  QTest::newRow("radio button") << "radio" << enter << "" << "table" << false;
  QTest::newRow("masked edit") << "masked" << enter << "" << "ok" << false;
  // Tab and Shift+Tab leave the grid for the next and previous control, while Enter stays in the
  // grid and reaches the form.
  QTest::newRow("tab leaves grid") << "table" << int(Qt::Key_Tab) << "" << "exempt" << false;
  QTest::newRow("shift tab leaves grid") << "table" << int(Qt::Key_Backtab) << "" << "radio" << false;
  QTest::newRow("enter in grid") << "table" << enter << "" << "table" << true;
  QTest::newRow("exempt edit") << "exempt" << enter << "" << "exempt" << true;
  QTest::newRow("spin box") << "spin" << enter << "" << "spin" << true;
  // A default button takes Enter before the form moves the focus; a disabled one does not.
  QTest::newRow("default button") << "edit" << enter << "enabled" << "edit" << true;
  // With an enabled default button, Enter goes to the form, focus stays put and OK is clicked
  // once.
  QTest::newRow("default button, check box") << "check" << enter << "enabled" << "check" << true;
  // A disabled default button takes nothing, so Enter moves on as if there were no default.
  QTest::newRow("disabled default button") << "edit" << enter << "disabled" << "combo" << false;
}

void tst_ui::enterMovesFocus() {
  QFETCH(QString, start);
  QFETCH(int, key);
  QFETCH(QString, defaultButton);
  QFETCH(QString, focusAfter);
  QFETCH(bool, reachesForm);
  EntryForm f;
  // The "disabled" row still makes OK the default and only disables it.
  f.ok->setDefault(!defaultButton.isEmpty());
  f.ok->setEnabled(defaultButton != QLatin1String("disabled"));
  f.form.show();
  // Waiting for activation lets setFocus and key delivery go to this window.
  QVERIFY(QTest::qWaitForWindowActive(&f.form));
  auto* check = static_cast<QCheckBox*>(f.Child(QStringLiteral("check")));
  f.Child(start)->setFocus();
  QCOMPARE(FocusName(), start);
  // Backtab is sent with Shift held, as the keyboard produces it.
  const Qt::KeyboardModifiers modifiers = key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier;
  // Through the window, as the keyboard delivers it: shortcut override first, then the press.
  QTest::keyClick(f.form.windowHandle(), Qt::Key(key), modifiers);
  // Lets queued focus changes settle before the focus is read.
  QCoreApplication::processEvents();
  QCOMPARE(FocusName(), focusAfter);
  // No row may toggle the check box or leave it pressed, so a swallowed Enter never acts like
  // Space on it.
  QVERIFY(!check->isChecked());
  QVERIFY(!check->isDown());
  QCOMPARE(f.form.entersReached, reachesForm ? 1 : 0);
  // OK is clicked only when Enter reached the form and the default button was enabled.
  QCOMPARE(f.okPressed, reachesForm && defaultButton == QLatin1String("enabled") ? 1 : 0);
}

void tst_ui::comboFirstEnterOpensListSecondMovesOn() {
  EntryForm f;
  f.form.show();
  QVERIFY(QTest::qWaitForWindowActive(&f.form));
  auto* combo = static_cast<QComboBox*>(f.Child(QStringLiteral("combo")));
  combo->setFocus();
  // With no current item, the effect of the first Enter can be seen.
  QCOMPARE(combo->currentIndex(), -1);

  // The first Enter opens the list and selects the first item instead of moving on.
  QTest::keyClick(f.form.windowHandle(), Qt::Key_Return);
  QCoreApplication::processEvents();
  QCOMPARE(combo->currentIndex(), 0);
  QVERIFY(combo->view()->isVisible());

  // The open list has the keyboard; the highlighted item is taken when Enter moves on.
  QWidget* popup = QApplication::activePopupWidget();
  QVERIFY(popup);
  // Highlights the third item in the open list before pressing Enter.
  combo->view()->setCurrentIndex(combo->model()->index(2, 0));
  // Enter goes to the popup's window: the list closes, index 2 is taken and focus moves to the
  // check box.
  QTest::keyClick(popup->windowHandle(), Qt::Key_Return);
  QCoreApplication::processEvents();
  QVERIFY(!combo->view()->isVisible());
  QCOMPARE(combo->currentIndex(), 2);
  QCOMPARE(FocusName(), QStringLiteral("check"));

  // An open list keeps Enter from the form's default button.
  f.ok->setDefault(true);
  combo->setFocus();
  // Opens the list directly, this time with OK set as the form's default button.
  combo->showPopup();
  QCoreApplication::processEvents();
  QVERIFY(QApplication::activePopupWidget());
  combo->view()->setCurrentIndex(combo->model()->index(1, 0));
  QTest::keyClick(QApplication::activePopupWidget()->windowHandle(), Qt::Key_Return);
  QCoreApplication::processEvents();
  QVERIFY(!combo->view()->isVisible());
  QCOMPARE(combo->currentIndex(), 1);
  QCOMPARE(FocusName(), QStringLiteral("check"));
  // OK was never clicked: the open list kept Enter away from the default button.
  QCOMPARE(f.okPressed, 0);
}

// The filter is installed on the entry form only. Enter in a child dialog of that form must leave
// focus on the dialog's first edit.
void tst_ui::childDialogKeepsItsKeys() {
  EntryForm f;
  f.form.show();
  QVERIFY(QTest::qWaitForWindowActive(&f.form));
  // Declared after f, so it is destroyed first and leaves the form's children before the form
  // deletes them.
  QDialog child(&f.form);
  auto* first = new QLineEdit(&child);
  // A second edit gives Enter somewhere to move, so a move would show.
  new QLineEdit(&child);
  child.show();
  QVERIFY(QTest::qWaitForWindowActive(&child));
  first->setFocus();
  QTest::keyClick(child.windowHandle(), Qt::Key_Return);
  QCoreApplication::processEvents();
  QCOMPARE(QApplication::focusWidget(), first);
}

// ---------------------------------------------------------------- property by name

namespace {

// Each kind starts with the text "old", so a row can tell an ignored set from a real one. "window"
// returns the parent itself, and an unknown kind returns nullptr, which fails the QVERIFY.
QWidget* MakeWidget(const QString& kind, QWidget* parent) {
  if (kind == QLatin1String("label")) return new QLabel(QStringLiteral("old"), parent);
  if (kind == QLatin1String("edit")) return new QLineEdit(QStringLiteral("old"), parent);
  if (kind == QLatin1String("button")) return new QPushButton(QStringLiteral("old"), parent);
  if (kind == QLatin1String("check")) return new QCheckBox(QStringLiteral("old"), parent);
  if (kind == QLatin1String("group")) return new QGroupBox(QStringLiteral("old"), parent);
  if (kind == QLatin1String("combo")) {
    auto* combo = new QComboBox(parent);
    // The combo is editable, so setEditText sets what currentText reports.
    combo->setEditable(true);
    combo->setEditText(QStringLiteral("old"));
    return combo;
  }
  if (kind == QLatin1String("text")) return new QTextEdit(QStringLiteral("old"), parent);
  if (kind == QLatin1String("plain")) return new QPlainTextEdit(QStringLiteral("old"), parent);
  if (kind == QLatin1String("spin")) return new QSpinBox(parent);
  if (kind == QLatin1String("window")) return parent;
  return nullptr;
}

// What a row looks at after setting: geometry, the shown text, switches, colours.
QVariant Probe(QWidget* w, const QString& what) {
  if (what == QLatin1String("x")) return w->x();
  if (what == QLatin1String("y")) return w->y();
  if (what == QLatin1String("width")) return w->width();
  if (what == QLatin1String("height")) return w->height();
  // isHidden reports whether the widget was explicitly hidden, whatever its parent's state.
  if (what == QLatin1String("hidden")) return w->isHidden();
  if (what == QLatin1String("enabled")) return w->isEnabled();
  if (what == QLatin1String("autoFill")) return w->autoFillBackground();
  if (what == QLatin1String("window")) return w->palette().color(QPalette::Window);
  if (what == QLatin1String("base")) return w->palette().color(QPalette::Base);
  if (what == QLatin1String("title")) return w->windowTitle();
  // Reading by property name works for any class that has a readOnly property, such as QLineEdit,
  // QPlainTextEdit and QSpinBox.
  if (what == QLatin1String("readOnly")) return w->property("readOnly");
  if (what == QLatin1String("text")) {
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    // QAbstractButton covers both the push button and the check box.
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
    if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title();
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
    if (auto* t = qobject_cast<QTextEdit*>(w)) return t->toPlainText();
    if (auto* p = qobject_cast<QPlainTextEdit*>(w)) return p->toPlainText();
  }
  return QVariant();
}

}  // namespace

// The setter column picks the typed setter to call. Rows where a property is given through the
// wrong setter, or to a widget that does not take it, expect nothing to change.
void tst_ui::propertyByName_data() {
  QTest::addColumn<QString>("widget");
  QTest::addColumn<QString>("setter");  // int, enum, str
  QTest::addColumn<QString>("name");
  QTest::addColumn<QVariant>("value");
  QTest::addColumn<QString>("probe");
  QTest::addColumn<QVariant>("expected");
  // An expected value of k means the widget's text stayed as it was created.
  const QString k = QStringLiteral("old");
  const QString v = QStringLiteral("毛重");
  auto row = [](const char* tag, const char* widget, const char* setter, const char* name,
                const QVariant& value, const char* probe, const QVariant& expected) {
    QTest::newRow(tag) << QString::fromLatin1(widget) << QString::fromLatin1(setter)
                       << QString::fromLatin1(name) << value << QString::fromLatin1(probe) << expected;
  };
  row("Left", "label", "int", "Left", 12, "x", 12);
  row("Top", "edit", "int", "Top", 34, "y", 34);
  row("Width", "button", "int", "Width", 77, "width", 77);
  row("Height", "group", "int", "Height", 55, "height", 55);
  // Property names are matched without regard to case.
  row("name case ignored", "label", "int", "left", 21, "x", 21);
  // Left given as text is ignored, so x stays at the 0 set in propertyByName.
  row("Left given as text", "label", "str", "Left", QStringLiteral("12"), "x", 0);
  row("Caption label", "label", "str", "Caption", v, "text", v);
  row("Caption button", "button", "str", "Caption", v, "text", v);
  row("Caption check box", "check", "str", "Caption", v, "text", v);
  row("Caption group box", "group", "str", "Caption", v, "text", v);
  row("Caption window", "window", "str", "Caption", v, "title", v);
  // A line edit takes Text, not Caption; a label is the reverse (see "Text label").
  row("Caption line edit", "edit", "str", "Caption", v, "text", k);
  row("Text line edit", "edit", "str", "Text", v, "text", v);
  row("Text combo box", "combo", "str", "Text", v, "text", v);
  row("Text rich edit", "text", "str", "Text", v, "text", v);
  row("Text memo", "plain", "str", "Text", v, "text", v);
  row("Text label", "label", "str", "Text", v, "text", k);
  row("Visible", "label", "enum", "Visible", false, "hidden", true);
  // Visible set through the int setter is ignored, so the label is not hidden.
  row("Visible as int", "label", "int", "Visible", 0, "hidden", false);
  row("Enabled", "edit", "enum", "Enabled", false, "enabled", false);
  row("ReadOnly edit", "edit", "enum", "ReadOnly", true, "readOnly", true);
  row("ReadOnly memo", "plain", "enum", "ReadOnly", true, "readOnly", true);
  row("ReadOnly spin box", "spin", "enum", "ReadOnly", true, "readOnly", true);
  // ReadOnly set through the int setter is ignored.
  row("ReadOnly as int", "edit", "int", "ReadOnly", 1, "readOnly", false);
  row("Transparent label", "label", "enum", "Transparent", true, "autoFill", false);
  // A label's colour goes to the Window role, and the label is made to fill its background.
  row("Color label", "label", "int", "Color", int(clRed), "window", QColor(Qt::red));
  row("Color label fills", "label", "int", "Color", int(clRed), "autoFill", true);
  // An edit field's colour goes to the Base role.
  row("Color edit field", "edit", "int", "Color", int(clYellow), "base", QColor(Qt::yellow));
  // System colours follow the current palette; clInfoBk maps to ToolTipBase.
  row("Color system", "check", "int", "Color", int(clInfoBk), "window",
      QGuiApplication::palette().color(QPalette::ToolTipBase));
  // A push button does not fill its background with a set colour.
  row("Color push button", "button", "int", "Color", int(clRed), "autoFill", false);
}

void tst_ui::propertyByName() {
  QFETCH(QString, widget);
  QFETCH(QString, setter);
  QFETCH(QString, name);
  QFETCH(QVariant, value);
  QFETCH(QString, probe);
  QFETCH(QVariant, expected);
  // Position and size are set to known values, so the geometry rows and "Left given as text" start
  // from 0, 0, 50, 20.
  QWidget window;
  QWidget* w = MakeWidget(widget, &window);
  QVERIFY(w);
  w->setGeometry(0, 0, 50, 20);
  window.show();
  if (setter == QLatin1String("int"))
    SetControlIntProp(w, name, value.toInt());
  else if (setter == QLatin1String("enum"))
    SetControlEnumProp(w, name, value.toBool());
  else
    SetControlStrProp(w, name, value.toString());
  QCOMPARE(Probe(w, probe), expected);
}

// Plain numbers hold red in the low byte. For example, 0x336699 gives red 0x99, green 0x66 and
// blue 0x33. System colours map to the current palette's roles.
void tst_ui::colorConversion_data() {
  QTest::addColumn<qint64>("tcolor");
  QTest::addColumn<QColor>("color");
  const QPalette p = QGuiApplication::palette();
  QTest::newRow("clRed") << clRed << QColor(255, 0, 0);
  QTest::newRow("clMaroon") << clMaroon << QColor(128, 0, 0);
  QTest::newRow("clBlue") << clBlue << QColor(0, 0, 255);
  QTest::newRow("BGR order") << qint64(0x336699) << QColor(0x99, 0x66, 0x33);
  QTest::newRow("clBtnFace") << clBtnFace << p.color(QPalette::Window);
  QTest::newRow("clWindow") << clWindow << p.color(QPalette::Base);
  QTest::newRow("clWindowText") << clWindowText << p.color(QPalette::WindowText);
  QTest::newRow("clHighlight") << clHighlight << p.color(QPalette::Highlight);
  // The stored font colour default, a system colour with the older marker.
  QTest::newRow("-2147483640") << qint64(-2147483640) << p.color(QPalette::WindowText);
  // A negative, sign-extended form that maps to the same colour as clBtnFace.
  QTest::newRow("signed clBtnFace") << qint64(-16777201) << p.color(QPalette::Window);
  // The scroll bar colour maps to a fixed grey, not to a palette role.
  QTest::newRow("scroll bar") << clScrollBar << QColor(200, 200, 200);
  QTest::newRow("clNone") << clNone << QColor();
}

void tst_ui::colorConversion() {
  QFETCH(qint64, tcolor);
  QFETCH(QColor, color);
  QCOMPARE(ColorFromTColor(tcolor), color);
  // Only plain colour numbers are checked on the way back; system and negative values are not.
  if (tcolor >= 0 && tcolor <= 0xFFFFFF) QCOMPARE(TColorFromColor(color), tcolor);
  // An invalid QColor converts to clNone.
  QCOMPARE(TColorFromColor(QColor()), clNone);
}

void tst_ui::fontObject() {
  QWidget parent;
  // The parent uses 17 pt, so clearing the label's font can be seen at the end.
  QFont parentFont = parent.font();
  parentFont.setPointSize(17);
  parent.setFont(parentFont);
  auto* label = new QLabel(QStringLiteral("毛重"), &parent);

  FontValue font;
  // Sets the family, size, colour and style on a FontValue before it is applied.
  font.SetName(QStringLiteral("WenQuanYi Micro Hei"));
  font.SetSize(14);
  font.SetColor(clRed);
  font.SetStyle(1828304897 & 0xFF);  // the stored default: bold
  QCOMPARE(font.Style(), FontValue::fsBold);
  // The three other flags round-trip together without bold.
  font.SetStyle(FontValue::fsItalic | FontValue::fsUnderline | FontValue::fsStrikeOut);
  QCOMPARE(font.Style(), FontValue::fsItalic | FontValue::fsUnderline | FontValue::fsStrikeOut);
  // The style finally applied is bold with underline and without italic.
  font.SetStyle(FontValue::fsBold | FontValue::fsUnderline);

  // Applies the family, size and style to the label's font, and the colour to its WindowText role.
  SetControlObjectProp(label, QStringLiteral("Font"), &font);
  QCOMPARE(label->font().family(), QStringLiteral("WenQuanYi Micro Hei"));
  QCOMPARE(label->font().pointSize(), 14);
  QVERIFY(label->font().bold());
  QVERIFY(label->font().underline());
  QVERIFY(!label->font().italic());
  QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::red));

  // Not a font: nothing changes.
  QTimer notAFont;
  // An object that is not a FontValue leaves the font as it was.
  SetControlObjectProp(label, QStringLiteral("Font"), &notAFont);
  QCOMPARE(label->font().pointSize(), 14);
  // Font is an object property, not a text one.
  SetControlStrProp(label, QStringLiteral("Font"), QStringLiteral("Arial"));
  QCOMPARE(label->font().family(), QStringLiteral("WenQuanYi Micro Hei"));

  // No font: back to the parent's font and text colour.
  SetControlObjectProp(label, QStringLiteral("Font"), nullptr);
  // With no font object, the label takes the parent's 17 pt font, which is not bold, and the
  // parent's text colour.
  QCOMPARE(label->font().pointSize(), 17);
  QVERIFY(!label->font().bold());
  QCOMPARE(label->palette().color(QPalette::WindowText), parent.palette().color(QPalette::WindowText));
}

// A timer takes only Enabled, which starts and stops it. QAction takes Caption and Visible, and a
// null control is ignored.
void tst_ui::nonWidgetComponents() {
  // Timers are switched on only through Enabled; a timer has no Visible or position.
  QTimer timer;
  // A 1 s interval keeps the started timer from firing during the test.
  timer.setInterval(1000);
  SetControlEnumProp(&timer, QStringLiteral("Visible"), true);
  SetControlIntProp(&timer, QStringLiteral("Left"), 5);
  QVERIFY(!timer.isActive());
  SetControlEnumProp(&timer, QStringLiteral("Enabled"), true);
  QVERIFY(timer.isActive());
  SetControlEnumProp(&timer, QStringLiteral("Enabled"), false);
  QVERIFY(!timer.isActive());

  // Caption sets the action's text, and Visible hides it.
  QAction action(QStringLiteral("old"));
  SetControlStrProp(&action, QStringLiteral("Caption"), QStringLiteral("称重"));
  SetControlEnumProp(&action, QStringLiteral("Visible"), false);
  QCOMPARE(action.text(), QStringLiteral("称重"));
  QVERIFY(!action.isVisible());

  SetControlIntProp(nullptr, QStringLiteral("Left"), 1);  // no control: nothing to do
}

// The getters read what the setters set, and a kind's own values before that: colours as
// 32-bit numbers (system colours negative), the own visibility flag before the form is shown.
void tst_ui::propertyGetters() {
  // The form is never shown, so visibility has to come from each widget's own flag.
  QWidget form;
  auto* label = new QLabel(QStringLiteral("毛重"), &form);
  auto* edit = new QLineEdit(&form);
  auto* button = new QPushButton(QStringLiteral("确定"), &form);
  auto* hidden = new QLabel(&form);
  hidden->hide();
  int value = 0;
  // Lower-case "color" is accepted, and an untouched label reports the system colour number.
  QVERIFY(GetControlIntProp(label, QStringLiteral("color"), &value));
  QCOMPARE(value, int(0x8000000F));  // clBtnFace
  QVERIFY(GetControlIntProp(edit, QStringLiteral("Color"), &value));
  QCOMPARE(value, int(0x80000005));  // clWindow
  // A push button has no Color property, so the getter returns false.
  QVERIFY(!GetControlIntProp(button, QStringLiteral("Color"), &value));
  // A plain colour number set through the setter reads back unchanged.
  SetControlIntProp(label, QStringLiteral("Color"), 0x00A0B0C0);
  QVERIFY(GetControlIntProp(label, QStringLiteral("Color"), &value));
  QCOMPARE(value, 0x00A0B0C0);
  SetControlIntProp(label, QStringLiteral("Left"), 12);
  QVERIFY(GetControlIntProp(label, QStringLiteral("Left"), &value));
  QCOMPARE(value, 12);

  FontValue font;
  // Fills the FontValue from the label; an untouched label's text colour is clWindowText.
  QVERIFY(GetControlObjectProp(label, QStringLiteral("Font"), &font));
  QCOMPARE(font.Color(), clWindowText);
  font.SetColor(clRed);
  font.SetSize(15);
  // The font set on the edit reads back with its colour and size.
  SetControlObjectProp(edit, QStringLiteral("Font"), &font);
  FontValue read;
  QVERIFY(GetControlObjectProp(edit, QStringLiteral("Font"), &read));
  QCOMPARE(read.Color(), clRed);
  QCOMPARE(read.Size(), 15);

  bool flag = false;
  // Both calls succeed: the label reports visible and the explicitly hidden one reports not
  // visible.
  QVERIFY(GetControlEnumProp(label, QStringLiteral("Visible"), &flag) && flag);
  QVERIFY(GetControlEnumProp(hidden, QStringLiteral("Visible"), &flag) && !flag);
  // A push button has no ReadOnly property, so the getter returns false.
  QVERIFY(!GetControlEnumProp(button, QStringLiteral("ReadOnly"), &flag));
  edit->setEnabled(false);
  QVERIFY(GetControlEnumProp(edit, QStringLiteral("Enabled"), &flag) && !flag);
  QString text;
  QVERIFY(GetControlStrProp(button, QStringLiteral("Caption"), &text));
  QCOMPARE(text, QStringLiteral("确定"));
  // A line edit has no Caption, so the getter returns false.
  QVERIFY(!GetControlStrProp(edit, QStringLiteral("Caption"), &text));
}

// A phrase an input method commits at once is cut to the edit's GBK byte limit, where it
// joins the text (at the cursor, over a selection); a text already full takes nothing, and
// typed keys past the limit are still refused.
void tst_ui::phraseCutToByteLimit_data() {
  // The limit is 10 GBK bytes: one per ASCII letter, two per Chinese character. After "AB" there
  // is room for 8 bytes, or four characters. After "ABC" there are 7 bytes, so three characters
  // fit, not three and a half. Over a selection, CDEF is replaced, so AB and GH leave 6 bytes, or
  // three characters.
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("cursor");
  QTest::addColumn<int>("selected");
  QTest::addColumn<QString>("phrase");
  QTest::addColumn<QString>("expected");
  QTest::newRow("empty") << "" << 0 << 0 << "江苏东港钢铁集团" << "江苏东港钢";
  QTest::newRow("fits") << "" << 0 << 0 << "江苏东港" << "江苏东港";
  QTest::newRow("after letters") << "AB" << 2 << 0 << "江苏东港钢铁" << "AB江苏东港";
  QTest::newRow("odd room: no half character") << "ABC" << 3 << 0 << "江苏东港钢铁" << "ABC江苏东";
  QTest::newRow("in the middle") << "AB" << 1 << 0 << "江苏东港钢铁" << "A江苏东港B";
  QTest::newRow("over a selection") << "ABCDEFGH" << 2 << 4 << "江苏东港钢铁" << "AB江苏东GH";
  QTest::newRow("full") << "ABCDEFGHIJ" << 10 << 0 << "江苏" << "ABCDEFGHIJ";
  // The emoji has no GBK form, so the phrase stops before it and only "江苏" is kept, although more
  // would fit.
  QTest::newRow("not GBK ends the phrase") << "" << 0 << 0 << QString::fromUtf8("江苏😀东港") << "江苏";
}

void tst_ui::phraseCutToByteLimit() {
  QFETCH(QString, text);
  QFETCH(int, cursor);
  QFETCH(int, selected);
  QFETCH(QString, phrase);
  QFETCH(QString, expected);
  QLineEdit edit;
  // The validator is parented to the edit and deleted with it.
  edit.setValidator(new GbkLengthValidator(10, &edit));
  edit.setText(text);
  // setSelection(start, length) selects from cursor for that many characters; otherwise only the
  // cursor is placed.
  if (selected > 0)
    edit.setSelection(cursor, selected);
  else
    edit.setCursorPosition(cursor);
  // A commit-only input method event, as an input method sends a finished phrase.
  QInputMethodEvent commit;
  commit.setCommitString(phrase);
  QApplication::sendEvent(&edit, &commit);
  QCOMPARE(edit.text(), expected);
  // A key typed into a full edit is refused as before.
  if (GbkLength(expected) == 10) {
    QTest::keyClick(&edit, Qt::Key_X);
    QCOMPARE(edit.text(), expected);
  }
}

// QTEST_MAIN creates the QApplication the widgets need and runs every test slot. The moc include
// below is needed because the Q_OBJECT classes are declared in this file.
QTEST_MAIN(tst_ui)
#include "tst_ui.moc"
