// The shell's forms opened while the central database cannot be reached: each says in one
// Chinese message that the database could not be read (the driver's text goes to the error
// log, once: nothing more is tried), and offers no command that would write over what it
// never loaded.
#include <QComboBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

#include "shell/FormRegistry.h"
#include "shell/ShellForms.h"
#include "shell/UnitWorkFlow.h"
#include "shell/mdPublic.h"
#include "shell/unitbrush.h"
#include "shell/unitcx.h"
#include "shell/unitfind.h"
#include "tests/support/Outage.h"
#include "tests/support/TestFixture.h"

class TstOutage : public QObject {
  Q_OBJECT
  TestFixture fx;
  ListQuery listQuery;  // the list the test opens

  QString ErrorLog() { return ReadGbkFile(fx.Path("ErrorLog.txt")); }

 private slots:
  void initTestCase() { RegisterShellForms(); }
  void init() {
    listQuery = ListQuery();
    if (!fx.Init()) return;
    mdPublic::CurOp.CurOpNo = "0000";
    mdPublic::CurOp.OrgName = "Morvane";
    // What the find dialog is opened with.
    listQuery.table = "Dict_DWName";
    listQuery.codes = QStringList{"bm", "ghdw"};
    listQuery.captions = QStringList{"编码", "供货单位"};
  }
  void cleanup() { fx.Cleanup(); }

  void formsTellUnreadDatabase_data() {
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("command");       // a button that reads, clicked after opening
    QTest::addColumn<QStringList>("consequences");  // one per box
    QTest::addColumn<QStringList>("disabled");  // commands that would write
    QTest::newRow("operators") << "TFrmOperator" << ""
                               << QStringList{"操作员名单没有读出，不能添加、保存或删除操作员；请在数据库恢复后重新打开本窗口。"}
                               << QStringList{"suiButton3", "suiButton4", "suiButton1"};
    QTest::newRow("system parameters")
        << "TfmSystemSet" << "" << QStringList{"数据库中的系统参数没有读出，按“确定”只保存本站参数（LocPara.ini）。"}
        << QStringList{};
    QTest::newRow("captions") << "TFRMENU" << ""
                              << QStringList{"字段名称没有读出，不能保存；请在数据库恢复后重新打开本窗口。"}
                              << QStringList{"suiButton1"};
    QTest::newRow("lookup") << "Tfmunitcx" << ""
                            << QStringList{"列表没有读出，不能选择、插入、保存或删除。"}
                            << QStringList{"suiButton5", "suiButton6", "suiButton7"};
    QTest::newRow("find") << "Tunit_find"
                          << "suiButton1" << QStringList{"查询没有完成。"} << QStringList{};
    QTest::newRow("operation log") << "TrptLog"
                                   << "btnSearch" << QStringList{"操作员名单没有读出。", "操作日志没有读出。"}
                                   << QStringList{};
    QTest::newRow("field order") << "Tfmbrush" << "" << QStringList{"字段列表没有读出。"} << QStringList{};
    QTest::newRow("station") << "TFrmThisPara" << "" << QStringList{"工作系统列表没有读出。"} << QStringList{};
    QTest::newRow("desktop") << "TFrmWorkFlow" << "" << QStringList{"桌面图片的设置没有读出。"} << QStringList{};
  }
  void formsTellUnreadDatabase() {
    QFETCH(QString, form);
    QFETCH(QString, command);
    QFETCH(QStringList, consequences);
    QFETCH(QStringList, disabled);
    CentralOutage outage(fx);
    // What the lookup dialog is opened with.
    LookupRequest lookup;
    lookup.table = "Dict_DWName";
    lookup.codeField = "bm";
    lookup.nameField = "ghdw";
    lookup.mnemonicField = "zjf";
    std::unique_ptr<QDialog> f(form == "TFrmWorkFlow" ? new TFrmWorkFlow
                               : form == "Tfmunitcx"  ? new Tfmunitcx(lookup)
                               : form == "Tunit_find" ? new Tunit_find(listQuery)
                               : form == "Tfmbrush"   ? new Tfmbrush(&listQuery)
                                                      : CreateForm(form));
    f->show();  // some forms read when shown
    if (!command.isEmpty()) {
      if (auto* text = f->findChild<QComboBox*>("sc_text")) text->setEditText("x");
      QTest::mouseClick(Control<QPushButton>(*f, command), Qt::LeftButton);
    }

    QStringList expected;
    for (const QString& c : consequences) expected << mdPublic::DatabaseReadErrorText(c);
    QCOMPARE(fx.Boxes().Texts(), expected);
    for (const MessageBoxRecord& r : fx.Boxes().Records()) {
      QCOMPARE(r.icon, MsgIcon::Error);
      QCOMPARE(r.caption, QStringLiteral("错误"));
    }
    // The driver's own text is in the error log, one entry per box: nothing more was tried.
    const QString log = ErrorLog();
    QCOMPARE(log.count("[出错时间]"), consequences.size());
    QCOMPARE(log.count("[异常信息]"), consequences.size());
    for (const QString& name : disabled)
      QVERIFY2(!Control<QPushButton>(*f, name)->isEnabled(), qPrintable(name));
  }

  // The operators form's empty list is no invitation: once the database is back, a new
  // opening lists the operators and offers the commands again.
  void operatorsFormAfterOutage() {
    {
      CentralOutage outage(fx);
      std::unique_ptr<QDialog> f(CreateForm("TFrmOperator"));
      QCOMPARE(Control<QTreeWidget>(*f, "treeUser")->topLevelItemCount(), 0);
      QVERIFY(!Control<QPushButton>(*f, "suiButton3")->isEnabled());
      outage.Restore();
    }
    fx.Boxes().Reset();
    std::unique_ptr<QDialog> f(CreateForm("TFrmOperator"));
    QVERIFY(Control<QTreeWidget>(*f, "treeUser")->topLevelItemCount() > 0);
    for (const char* name : {"suiButton3", "suiButton4", "suiButton1"})
      QVERIFY2(Control<QPushButton>(*f, name)->isEnabled(), name);
    QCOMPARE(fx.Boxes().Texts(), QStringList());
  }
};

QTEST_MAIN(TstOutage)
#include "tst_outage.moc"
