// A list form that only describes its table (the shared list state) gets its
// caption list, find, lookup and column chooser from the shared machinery.
#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

#include "platform/ui/DBGrid.h"
#include "platform/ui/ModalHost.h"
#include "shell/FormRegistry.h"
#include "shell/ShellForms.h"
#include "shell/UnitDM.h"
#include "shell/mdPublic.h"
#include "shell/unitbrush.h"
#include "shell/unitcx.h"
#include "shell/unitfind.h"
#include "tests/support/TestFixture.h"
#include "ui_unitcx.h"
#include "ui_unitfind.h"

using namespace mdPublic;

namespace {
// The whole of a list form: it names its table and shows the shared list query.
class TestListForm : public QDialog {
 public:
  TestListForm() {
    listQuery.table = QStringLiteral("tl_goods");
    listQuery.keyField = QStringLiteral("bm");
    listQuery.where.clear();
    listQuery.orderDir.clear();
    LoadVisibleFields(listQuery.table, &listQuery);
    BuildCaptionSelect(&listQuery, DM->qryOpenDs);
    grid = new TDBGrid(this);
    grid->SetDataSet(DM->qryOpenDs);
  }
  TDBGrid* grid;
  ListQuery listQuery;  // the form's list
};
}  // namespace

class TestListFormMachinery : public QObject {
  Q_OBJECT
  TestFixture fx;

  QStringList Headings(TDBGrid* g) {
    QStringList h;
    for (int c = 0; c < g->model()->columnCount(); ++c) h << g->model()->headerData(c, Qt::Horizontal).toString();
    return h;
  }

 private slots:
  void initTestCase() { RegisterShellForms(); }
  void init() {
    if (!fx.Init()) return;
    fx.Exec(TestFixture::IsPostgres() ? "create table tl_goods (bm citext primary key, pm citext, zjf citext)"
                                      : "create table tl_goods (bm text collate nocase primary key, pm text collate "
                                        "nocase, zjf text collate nocase)");
    for (const char* row : {"('001','钢材','GC')", "('002','水泥','SN')", "('003','钢筋','GJ')"})
      fx.Exec(QStringLiteral("insert into tl_goods (bm, pm, zjf) values ") + QString::fromUtf8(row));
    for (const char* row : {"('tl_goods','bm','编码','1','√')", "('tl_goods','pm','品名','2','√')",
                            "('tl_goods','zjf','助记符','3','√')"})
      fx.Exec(QStringLiteral("insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz) values ") + QString::fromUtf8(row));
  }
  void cleanup() { fx.Cleanup(); }

  void listFindLookupAndChooser() {
    TestListForm form;
    QCOMPARE(Headings(form.grid), (QStringList{"编码", "品名", "助记符"}));
    QCOMPARE(DM->qryOpenDs->RecordCount(), 3);

    // Find: the rows whose name contains 钢.
    SetModalHook("Tunit_find", [](QDialog* d) {
      auto* f = static_cast<Tunit_find*>(d);
      f->ui->sc_col->setCurrentIndex(1);
      f->sc_colSelect(1);
      f->ui->sc_text->setEditText(QStringLiteral("钢"));
      f->suiButton1Click();
      f->suiButton2Click();
    });
    {
      Tunit_find find(form.listQuery, &form);
      ShowModal(&find);
    }
    QCOMPARE(DM->qryOpenDs->RecordCount(), 2);

    // Lookup by mnemonic returns the name.
    LookupRequest request;
    request.table = QStringLiteral("tl_goods");
    request.codeField = QStringLiteral("bm");
    request.nameField = QStringLiteral("pm");
    request.mnemonicField = QStringLiteral("zjf");
    LookupCaptions(&request);
    QCOMPARE(request.nameField, QStringLiteral("品名"));
    SetModalHook("Tfmunitcx", [](QDialog* d) {
      auto* l = static_cast<Tfmunitcx*>(d);
      l->ui->suiEdit2->setText(QStringLiteral("sn"));
      l->Search(l->ui->suiEdit2, l->Request().mnemonicField);
      l->suiButton1Click();
    });
    Tfmunitcx lookup(request, &form);
    ShowModal(&lookup);
    QCOMPARE(lookup.Result(), QStringLiteral("水泥"));

    // The chooser hides 助记符; after 确定 the form's grid shows the new columns and no rows.
    SetModalHook("Tfmbrush", [](QDialog* d) {
      auto* b = static_cast<Tfmbrush*>(d);
      QVERIFY(b->ADOQuery1->Locate("jdywmc", {"zjf"}));
      b->DBGrid1DblClick();
      b->BitBtn3Click();
      b->BitBtn4Click();
    });
    {
      Tfmbrush chooser(&form.listQuery, &form);
      ShowModal(&chooser);
    }
    QCOMPARE(Headings(form.grid), (QStringList{"编码", "品名"}));
    QCOMPARE(DM->qryOpenDs->RecordCount(), 0);

    // A caption renamed in dict_sz renames the headings at the next list.
    fx.Exec("update dict_sz set jdzwmc='货物名称' where bm='tl_goods' and jdywmc='pm'");
    form.listQuery.where.clear();
    LoadVisibleFields(form.listQuery.table, &form.listQuery);
    BuildCaptionSelectWhere(&form.listQuery, DM->qryOpenDs);
    QCOMPARE(Headings(form.grid), (QStringList{"编码", "货物名称"}));
    QCOMPARE(DM->qryOpenDs->RecordCount(), 3);
  }
};

QTEST_MAIN(TestListFormMachinery)
#include "tst_listform.moc"
