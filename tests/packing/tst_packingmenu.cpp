// The [包装核查] menu of the main window: who sees it, and which form each entry opens.
#include <QMenu>
#include <QMenuBar>
#include <QtTest>

#include "platform/cipher/PasswordHash.h"
#include "platform/ui/ModalHost.h"
#include "shell/FormRegistry.h"
#include "shell/UnitFrmLogin.h"
#include "shell/UnitFrmMain.h"
#include "shell/mdPublic.h"
#include "tests/support/TestFixture.h"
#include "ui_UnitFrmLogin.h"

namespace {
ModalHook LoginAs(const QString& name, const QString& password) {
  return [name, password](QDialog* d) {
    auto* login = static_cast<TFrmLogin*>(d);
    const int i = login->ui->edtName->findText(name);
    if (i >= 0) login->ui->edtName->setCurrentIndex(i);
    else login->ui->edtName->setEditText(name);
    login->suitempedtNameExit();
    login->ui->edtPass->setText(password);
    login->suitempBitBtn1Click();
  };
}

const QStringList kCodes{"G01", "G02", "G03", "G04", "G05", "G06", "G07", "G08",
                         "G09", "G10", "G11", "G12", "G13", "G14", "G15"};
const QStringList kClasses{"Tfmtscpwcsz", "Tfmbhrysz",        "Tfmbzszlsz",       "Tfmunitcpxx", "Tfmhgyy",
                           "Tfmbhgyy",    "Tfmfhdxx",         "Tfmunitjhryyfhdgx", "Tfmunitboxreturn",
                           "Tfmunitsweep", "Tfmunitboxcheck", "Tfmlhgzl",         "Tfmlhccmxcx", "Tfmlhccl",
                           "Tfmlhcpccl"};
}  // namespace

class TestPackingMenu : public QObject {
  Q_OBJECT
  TestFixture fx;

 private slots:
  void init() {
    if (!fx.Init()) return;
    UnitFrmLogin::ResetGlobals();
  }
  void cleanup() { fx.Cleanup(); }

  void whoSeesTheMenu_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("allowed");  // 允许 of the operator's G rows (none: no operator added)
    QTest::addColumn<bool>("enabled");
    QTest::newRow("operator 0000") << "系统管理员" << "0000" << QString() << true;
    QTest::newRow("built-in admin") << "admin" << "Quilt" << QString() << true;
    QTest::newRow("operator with G rows allowed") << "张三" << "pw" << "√" << true;
    QTest::newRow("operator with G rows denied") << "张三" << "pw" << "×" << false;
  }
  void whoSeesTheMenu() {
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, allowed);
    QFETCH(bool, enabled);
    if (!allowed.isEmpty()) {
      // A new operator copies the rows of 0000, then has the packing rows switched.
      fx.Exec(QStringLiteral("insert into Operator (OpNo, OpName, OpPwd, CreateTime) values ('0001', '张三', '%1', "
                             "'2026-12-13')")
                  .arg(HashPassword("pw", 1000)));
      fx.Exec(QStringLiteral("insert into t_meun_t (允许, 菜单名称, 代码, 操作员代码, 现用名称) select 允许, 菜单名称, "
                             "代码, '0001', 现用名称 from t_meun_t where 操作员代码='0000'"));
      fx.Exec(QStringLiteral("update t_meun_t set 允许='%1' where 操作员代码='0001' and 代码 like 'G%'").arg(allowed));
    }
    SetModalHook("TFrmLogin", LoginAs(name, password));
    TFrmMain w;
    QVERIFY(w.FormCreate());
    QAction* top = w.MenuEntry("G");
    QVERIFY(top);
    QCOMPARE(top->text(), QStringLiteral("[包装核查]"));
    QCOMPARE(top->isEnabled(), enabled);
    for (const QString& code : kCodes) QVERIFY2(w.MenuEntry(code)->isEnabled() == enabled, qPrintable(code));
    // The weighing entries are untouched by the packing rows.
    QVERIFY(w.MenuEntry("B1")->isEnabled());
  }

  // Fifteen entries in the menu's order, two separators, the menu before [帮助].
  void entriesInOrder() {
    SetModalHook("TFrmLogin", LoginAs("系统管理员", "0000"));
    TFrmMain w;
    QVERIFY(w.FormCreate());
    QMenu* menu = w.MenuEntry("G")->menu();
    QVERIFY(menu);
    QStringList seen;
    for (QAction* a : menu->actions()) seen << (a->isSeparator() ? QStringLiteral("|") : a->objectName());
    QStringList expected = kCodes;
    expected.insert(11, QStringLiteral("|"));
    expected.insert(6, QStringLiteral("|"));
    QCOMPARE(seen, expected);
    const QList<QAction*> tops = w.menuBar()->actions();
    QCOMPARE(tops.indexOf(w.MenuEntry("G")) + 1, tops.indexOf(w.MenuEntry("F")));
  }

  void eachEntryOpensItsClass() {
    SetModalHook("TFrmLogin", LoginAs("系统管理员", "0000"));
    TFrmMain w;
    QVERIFY(w.FormCreate());
    for (const QString& code : kCodes) w.MenuEntry(code)->trigger();
    QCOMPARE(ModalFormsShown().mid(1), kClasses);
  }
};

QTEST_MAIN(TestPackingMenu)
#include "tst_packingmenu.moc"
