// The [包装核查] menu of the main window: who sees it, its entries in order, and that each
// opens the packing form that bears its caption.
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QtTest>

#include "packing/Packing.h"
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

// The entries of the [包装核查] menu as the main window built it, without its separators.
QList<QAction*> PackingEntries(const TFrmMain& w) {
  QList<QAction*> entries;
  for (QAction* a : w.MenuEntry("G")->menu()->actions())
    if (!a->isSeparator()) entries << a;
  return entries;
}
}  // namespace

class TestPackingMenu : public QObject {
  Q_OBJECT
  TestFixture fx;

 private slots:
  void init() {
    if (!fx.Init()) return;
    UnitFrmLogin::ResetGlobals();
  }
  void cleanup() {
    ClearFormRegistry();
    fx.Cleanup();
  }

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
    QCOMPARE(PackingEntries(w).size(), 15);
    for (QAction* entry : PackingEntries(w)) QVERIFY2(entry->isEnabled() == enabled, qPrintable(entry->objectName()));
    // The weighing entries are untouched by the packing rows.
    QVERIFY(w.MenuEntry("B1")->isEnabled());
  }

  // Fifteen entries G01 to G15 in order, a separator after the sixth and the eleventh, the
  // menu before [帮助].
  void entriesInOrder() {
    SetModalHook("TFrmLogin", LoginAs("系统管理员", "0000"));
    TFrmMain w;
    QVERIFY(w.FormCreate());
    QMenu* menu = w.MenuEntry("G")->menu();
    QVERIFY(menu);
    QStringList seen, expected;
    for (QAction* a : menu->actions()) seen << (a->isSeparator() ? QStringLiteral("|") : a->objectName());
    for (int n = 1; n <= 15; ++n) {
      expected << QStringLiteral("G%1").arg(n, 2, 10, QLatin1Char('0'));
      if (n == 6 || n == 11) expected << QStringLiteral("|");
    }
    QCOMPARE(seen, expected);
    const QList<QAction*> tops = w.menuBar()->actions();
    QCOMPARE(tops.indexOf(w.MenuEntry("G")) + 1, tops.indexOf(w.MenuEntry("F")));
  }

  // Each entry opens, modally, a form the packing checks registered (not the placeholder of
  // a name nobody registered) whose caption is the entry's, a different form each.
  void eachEntryOpensItsForm() {
    RegisterPackingForms();
    SetModalHook("TFrmLogin", LoginAs("系统管理员", "0000"));
    TFrmMain w;
    QVERIFY(w.FormCreate());
    QStringList captions;
    for (const QString& form : RegisteredForms())
      SetModalHook(form, [&captions](QDialog* d) { captions << d->windowTitle(); });
    QSet<QString> opened;
    for (QAction* entry : PackingEntries(w)) {
      captions.clear();
      const int before = int(ModalFormsShown().size());
      entry->trigger();
      QCOMPARE(int(ModalFormsShown().size()), before + 1);
      QVERIFY2(captions == QStringList{entry->text()},
               qPrintable(entry->objectName() + " opened " + ModalFormsShown().last() + " [" + captions.join('|') + "]"));
      opened << ModalFormsShown().last();
    }
    QCOMPARE(int(opened.size()), 15);
  }
};

QTEST_MAIN(TestPackingMenu)
#include "tst_packingmenu.moc"
