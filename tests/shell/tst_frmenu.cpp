// The menu names and field captions form on both engines: what it lists, a caption saved on
// the weighing record coupled to its dictionary and menu entry (every operator's row), a
// caption saved on a dictionary's own list, refused captions that store nothing, a menu
// rename for every operator, and the caption rule itself, checked against the engine.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "platform/db/Query.h"
#include "platform/db/Quote.h"
#include "platform/ui/DBGrid.h"
#include "shell/UnitDM.h"
#include "shell/UnitFrmMain.h"
#include "shell/frmenu.h"
#include "shell/mdPublic.h"
#include "shell/WriteFailure.h"
#include "tests/support/RefusedWrites.h"
#include "tests/support/TestFixture.h"
#include "ui_frmenu.h"

namespace {

const QString kRefused = QStringLiteral(
    "字段名称只能由汉字、字母、数字和下划线组成，不能以数字开头，也不能是SQL保留字（最长21个汉字或63个字母）"
    "！");

// The weighing record's fields in list order, and the field that is no coupling.
const QStringList kRecordFields{"bdh", "pm", "ghdw", "thdw", "ph", "hw", "ywlb", "shy", "jsy", "fhy", "gh"};

// A click on the grid row of the dataset's current record, as the user gives it.
void ClickCurrentRow(TDBGrid* grid) {
  const QPoint at = grid->visualRect(grid->model()->index(grid->DataSet()->CurrentRow(), 0)).center();
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

QStringList Column(Query* q, const QString& field) {
  QStringList values;
  for (q->First(); !q->Eof(); q->Next()) values << q->FieldByName(field).AsString();
  return values;
}

}  // namespace

class TstFrmenu : public QObject {
  Q_OBJECT
  TestFixture fx;
  std::unique_ptr<TFRMENU> form;

  void AddCaption(const QString& table, const QString& field, const QString& caption, int xh,
                  const QString& zwm = QString()) {
    fx.Exec(QStringLiteral("insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values "
                           "(%1, %2, %3, %4, '×', %5, 'old', '')")
                .arg(QuotedStr(table), QuotedStr(field), QuotedStr(caption), QuotedStr(QString::number(xh)),
                     QuotedStr(zwm)));
  }
  // Every row of a table as one text, to see that nothing changed.
  QString Snapshot(const QString& table, const QString& order) {
    Connection c;
    c.SetConnectionString(fx.ConnectionString());
    Query q(&c);
    q.SetSQL(QStringLiteral("select * from ") + table + QStringLiteral(" order by ") + order);
    q.Open();
    QStringList rows;
    for (; !q.Eof(); q.Next()) {
      QStringList cells;
      for (int i = 0; i < q.FieldCount(); ++i) cells << q.Fields(i).AsString();
      rows << cells.join(QLatin1Char('|'));
    }
    return rows.join(QLatin1Char('\n'));
  }
  void Open() {
    form = std::make_unique<TFRMENU>();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
  }
  // Clicks the field's row on the field list.
  void ClickField(const QString& field) {
    QVERIFY(form->ADOQuery1->Locate(QStringLiteral("项目名称"), {field}));
    ClickCurrentRow(form->ui->suiDBGrid1);
    QCOMPARE(form->ui->edit4->text(), field);
  }
  void ChooseTable(const QString& caption) {
    const int index = form->ui->cmbbm->findText(caption);
    QVERIFY(index >= 0);
    form->ui->cmbbm->setCurrentIndex(index);
    form->cmbbmChange();
  }

 private slots:
  void initTestCase() { fx.ReadOnlyFunctions({"showListsTablesAndWeighingRecord", "choosingATable", "validCaption"}); }
  void init() {
    if (!fx.Init()) return;
    fx.SetUp([this] {
      // The weighing record's fields (no row names it as a table) and the dictionaries they
      // feed, every caption hidden and with a jump target, so that a save shows its marks.
      // These rows take the place of the default rows of the same tables.
      QStringList tables{QStringLiteral("DICT_CZJL")};
      for (const QString& field : kRecordFields)
        if (const TFRMENU::Coupling* c = TFRMENU::FindCoupling(field)) tables << QString::fromLatin1(c->dictionary);
      for (const QString& table : tables) fx.Exec(QStringLiteral("delete from dict_sz where bm=") + QuotedStr(table));
      for (int i = 0; i < kRecordFields.size(); ++i)
        AddCaption("DICT_CZJL", kRecordFields[i], QStringLiteral("字段") + kRecordFields[i], i + 1);
      bool first = true;
      for (const QString& field : kRecordFields) {
        if (const TFRMENU::Coupling* c = TFRMENU::FindCoupling(field)) {
          AddCaption(c->dictionary, c->column, QStringLiteral("名称"), 2);
          AddCaption(c->dictionary, "bm", QStringLiteral("编码"), 1,
                     first ? QStringLiteral("货物名称表") : QString());
          first = false;
        }
      }
      // A second operator with copies of the administrator's menu rows.
      fx.Exec(
          "insert into t_meun_t (允许, 菜单名称, 代码, 操作员代码, 现用名称) select 允许, 菜单名称, 代码, "
          "'0001', 现用名称 "
          "from t_meun_t where 操作员代码='0000'");
    });
  }
  void cleanup() {
    form.reset();
    fx.Cleanup();
  }

  void showListsTablesAndWeighingRecord();
  void choosingATable();
  void captionCoupledToDictionaryAndMenu_data();
  void captionCoupledToDictionaryAndMenu();
  void captionOnDictionaryListNotCoupled();
  void saveThatStoresNothing_data();
  void saveThatStoresNothing();
  void captionNotStored_data();
  void captionNotStored();
  void menuRenameForEveryOperator();
  void menuRenameOfNoRow();
  void validCaption_data();
  void validCaption();
};

void TstFrmenu::showListsTablesAndWeighingRecord() {
  Open();
  auto* ui = form->ui;
  // The tables named in zwm, captions and names index for index.
  const int goods = ui->cmbbm->findText(QStringLiteral("货物名称表"));
  QVERIFY(goods >= 0);
  QCOMPARE(ui->cmb2->itemText(goods), QStringLiteral("Dict_HWName"));
  QCOMPARE(ui->cmbbm->count(), ui->cmb2->count());
  QVERIFY(ui->cmbbm->findText(QStringLiteral("班次表")) >= 0);
  QVERIFY(!ui->cmb2->isVisible());
  // The weighing record although no row names it.
  QCOMPARE(ui->cmbbm->currentText(), QStringLiteral("称重数据表"));
  QCOMPARE(ui->cmb2->currentText(), QStringLiteral("DICT_CZJL"));
  // Its fields in list order, past the ninth.
  QCOMPARE(Column(form->ADOQuery1, QStringLiteral("项目名称")), kRecordFields);
  QCOMPARE(form->ADOQuery1->FieldNames(), (QStringList{"项目名称", "现用名称", "跳转名称"}));
  // The administrator's menu entries; the page is shown but cannot be used.
  QCOMPARE(QString::number(form->ADOQuery5->RecordCount()),
           fx.Scalar("select count(*) from t_meun_t where 操作员代码='0000'"));
  QVERIFY(!ui->suiTabSheet2->isEnabled());
  QVERIFY(ui->suiTabSheet1->isEnabled());
}

void TstFrmenu::choosingATable() {
  Open();
  ChooseTable(QStringLiteral("货物名称表"));
  QCOMPARE(form->ui->cmb2->currentText(), QStringLiteral("Dict_HWName"));
  QCOMPARE(Column(form->ADOQuery1, QStringLiteral("项目名称")), (QStringList{"bm", "pm"}));
  // A typed text that is no item's changes nothing.
  form->ui->cmbbm->setEditText(QStringLiteral("没有这个表"));
  form->cmbbmChange();
  QCOMPARE(form->ui->cmb2->currentText(), QStringLiteral("Dict_HWName"));
  QCOMPARE(Column(form->ADOQuery1, QStringLiteral("项目名称")), (QStringList{"bm", "pm"}));
}

void TstFrmenu::captionCoupledToDictionaryAndMenu_data() {
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("dictionary");
  QTest::addColumn<QString>("column");
  QTest::addColumn<QString>("menu");
  QTest::addColumn<QString>("code");
  QTest::newRow("pm") << "pm"
                      << "Dict_HWName"
                      << "pm"
                      << "货物名称设置"
                      << "C6";
  QTest::newRow("ghdw") << "ghdw"
                        << "Dict_DWName"
                        << "ghdw"
                        << "供货单位设置"
                        << "C18";
  QTest::newRow("thdw") << "thdw"
                        << "Dict_THName"
                        << "thdw"
                        << "收货单位设置"
                        << "C4";
  QTest::newRow("ph: the carrier's yhdw") << "ph"
                                          << "Dict_WHName"
                                          << "yhdw"
                                          << "货运单位设置"
                                          << "C2";
  QTest::newRow("hw") << "hw"
                      << "Dict_CWName"
                      << "hw"
                      << "货位设置"
                      << "C9";
  QTest::newRow("ywlb") << "ywlb"
                        << "DICT_YWLX"
                        << "ywlb"
                        << "业务类别设置"
                        << "C7";
  QTest::newRow("shy") << "shy"
                       << "Dict_shry"
                       << "zxbz"
                       << "收货员设置"
                       << "C14";
  QTest::newRow("jsy") << "jsy"
                       << "Dict_Car"
                       << "zxbz"
                       << "驾驶员设置"
                       << "C12";
  QTest::newRow("fhy") << "fhy"
                       << "Dict_FHRY"
                       << "fhr"
                       << "发货员设置"
                       << "C13";
  QTest::newRow("gh") << "gh"
                      << "Dict_DLSName"
                      << "dwmc"
                      << "代理单位设置"
                      << "C3";
}

void TstFrmenu::captionCoupledToDictionaryAndMenu() {
  QFETCH(QString, field);
  QFETCH(QString, dictionary);
  QFETCH(QString, column);
  QFETCH(QString, menu);
  QFETCH(QString, code);
  TFrmMain main;  // the main menu takes the new caption at once
  Open();
  main.ConnectForm(form.get());
  ClickField(field);
  QCOMPARE(form->ui->Edit3->text(), QStringLiteral("字段") + field);
  QCOMPARE(form->ui->Edit7->text(), QStringLiteral("old"));
  form->ui->Edit3->setText(QStringLiteral("新的名称"));
  form->ui->Edit7->setText(QStringLiteral("车号"));
  QTest::mouseClick(form->ui->suiButton1, Qt::LeftButton);

  QCOMPARE(fx.Boxes().Records().size(), 0);
  const QString where = QStringLiteral(" where bm=%1 and jdywmc=%2");
  QCOMPARE(fx.Scalar("select jdzwmc || '/' || tzm || '/' || bz from dict_sz" +
                     where.arg(QuotedStr("DICT_CZJL"), QuotedStr(field))),
           QStringLiteral("新的名称/车号/√"));
  // The dictionary's name column takes the caption and is shown; its jump target stays.
  QCOMPARE(fx.Scalar("select jdzwmc || '/' || tzm || '/' || bz from dict_sz" +
                     where.arg(QuotedStr(dictionary), QuotedStr(column))),
           QStringLiteral("新的名称/old/√"));
  QCOMPARE(fx.Scalar("select count(*) from dict_sz where jdzwmc='新的名称'"), QStringLiteral("2"));
  // Every operator's row of the entry, and no other row.
  QCOMPARE(fx.Scalar("select count(*) from t_meun_t where 现用名称='新的名称设置' and 菜单名称=" +
                     QuotedStr(menu)),
           QStringLiteral("2"));
  QCOMPARE(fx.Scalar("select count(*) from t_meun_t where 现用名称='新的名称设置'"), QStringLiteral("2"));
  QCOMPARE(main.MenuEntry(code)->text(), QStringLiteral("新的名称设置"));
  // Both lists show what was stored.
  QVERIFY(form->ADOQuery1->Locate(QStringLiteral("项目名称"), {field}));
  QCOMPARE(form->ADOQuery1->FieldByName(QStringLiteral("现用名称")).AsString(), QStringLiteral("新的名称"));
  QVERIFY(form->ADOQuery5->Locate(QStringLiteral("菜单名称"), {menu}));
  QCOMPARE(form->ADOQuery5->FieldByName(QStringLiteral("现用名称")).AsString(),
           QStringLiteral("新的名称设置"));
}

void TstFrmenu::captionOnDictionaryListNotCoupled() {
  Open();
  ChooseTable(QStringLiteral("货物名称表"));
  const QString menusBefore = Snapshot("t_meun_t", "序号");
  ClickField("pm");
  form->ui->Edit3->setText(QStringLiteral("品名"));
  form->suiButton1Click();
  QCOMPARE(fx.Scalar("select jdzwmc || '/' || bz from dict_sz where bm='Dict_HWName' and jdywmc='pm'"),
           QStringLiteral("品名/√"));
  QCOMPARE(fx.Scalar("select jdzwmc from dict_sz where bm='DICT_CZJL' and jdywmc='pm'"),
           QStringLiteral("字段pm"));
  QCOMPARE(Snapshot("t_meun_t", "序号"), menusBefore);
}

void TstFrmenu::saveThatStoresNothing_data() {
  QTest::addColumn<QString>("caption");
  QTest::addColumn<bool>("clickField");
  QTest::addColumn<bool>("refused");
  QTest::newRow("blank inside") << "a b" << true << true;
  QTest::newRow("leading digit") << "1ab" << true << true;
  QTest::newRow("keyword") << "select" << true << true;
  QTest::newRow("punctuation") << "名称-1" << true << true;
  QTest::newRow("quote") << "名'称" << true << true;
  QTest::newRow("empty") << "" << true << true;
  QTest::newRow("no field clicked") << "名称" << false << false;
}

void TstFrmenu::saveThatStoresNothing() {
  QFETCH(QString, caption);
  QFETCH(bool, clickField);
  QFETCH(bool, refused);
  const QString captionsBefore = Snapshot("dict_sz", "bm, jdywmc");
  const QString menusBefore = Snapshot("t_meun_t", "序号");
  Open();
  if (clickField) ClickField("ph");
  form->ui->Edit3->setText(caption);
  QTest::mouseClick(form->ui->suiButton1, Qt::LeftButton);
  if (refused) {
    QCOMPARE(fx.Boxes().Texts(), QStringList{kRefused});
    QCOMPARE(fx.Boxes().Records().first().icon, MsgIcon::Warning);
  } else {
    QCOMPARE(fx.Boxes().Records().size(), 0);
  }
  QCOMPARE(Snapshot("dict_sz", "bm, jdywmc"), captionsBefore);
  QCOMPARE(Snapshot("t_meun_t", "序号"), menusBefore);
}

// The field's caption, its dictionary's and its menu entry's are stored together or not at
// all: a row gone meanwhile, or an update the database refuses, leaves all three as they were
// and is told in one box.
void TstFrmenu::captionNotStored_data() {
  QTest::addColumn<QString>("fault");  // run after the field was clicked
  QTest::addColumn<bool>("refused");   // the database refuses (the box has the cause) rather than finds no row
  QTest::newRow("field row gone") << "delete from dict_sz where bm='DICT_CZJL' and jdywmc='ph'" << false;
  QTest::newRow("dictionary row gone") << "delete from dict_sz where bm='Dict_WHName' and jdywmc='yhdw'" << false;
  QTest::newRow("menu rows gone") << "delete from t_meun_t where 菜单名称='货运单位设置'" << false;
  QTest::newRow("menu update refused") << "" << true;
}

void TstFrmenu::captionNotStored() {
  QFETCH(QString, fault);
  QFETCH(bool, refused);
  Open();
  ClickField("ph");
  std::unique_ptr<RefusedWrites> refusal;
  if (refused)
    refusal = std::make_unique<RefusedWrites>(fx, QStringLiteral("t_meun_t"), QStringLiteral("update"));
  else
    fx.Exec(fault);
  const QString captionsBefore = Snapshot("dict_sz", "bm, jdywmc");
  const QString menusBefore = Snapshot("t_meun_t", "序号");
  form->ui->Edit3->setText(QStringLiteral("新的名称"));
  QTest::mouseClick(form->ui->suiButton1, Qt::LeftButton);
  QCOMPARE(fx.Boxes().Texts().size(), 1);
  if (!refused) {
    QCOMPARE(fx.Boxes().Texts().first(), mdPublic::RowGoneText(TFRMENU::CaptionNotSavedText()));
  } else {
    QVERIFY(!fx.Boxes().Texts().first().isEmpty());
    QVERIFY(!fx.Boxes().Texts().first().contains(QStringLiteral("这条记录已不存在")));
  }
  QCOMPARE(Snapshot("dict_sz", "bm, jdywmc"), captionsBefore);
  QCOMPARE(Snapshot("t_meun_t", "序号"), menusBefore);
}

void TstFrmenu::menuRenameForEveryOperator() {
  TFrmMain main;
  Open();
  main.ConnectForm(form.get());
  QVERIFY(form->ADOQuery5->Locate(QStringLiteral("菜单名称"), {QStringLiteral("货物名称设置")}));
  form->suiDBGrid2CellClick();
  QCOMPARE(form->ui->Edit5->text(), QStringLiteral("货物名称设置"));
  QCOMPARE(form->ui->Edit6->text(), QStringLiteral("货物名称设置"));
  // Menu captions are no aliases: anything goes, a quote included.
  form->ui->Edit6->setText(QStringLiteral("商品'名称(设置)"));
  form->suiButton2Click();
  QCOMPARE(fx.Scalar(
               "select count(*) from t_meun_t where 菜单名称='货物名称设置' and 现用名称='商品''名称(设置)'"),
           QStringLiteral("2"));
  QCOMPARE(fx.Scalar("select count(*) from t_meun_t where 现用名称='商品''名称(设置)'"), QStringLiteral("2"));
  QCOMPARE(main.MenuEntry("C6")->text(), QStringLiteral("商品'名称(设置)"));
  QVERIFY(form->ADOQuery5->Locate(QStringLiteral("菜单名称"), {QStringLiteral("货物名称设置")}));
  QCOMPARE(form->ADOQuery5->FieldByName(QStringLiteral("现用名称")).AsString(),
           QStringLiteral("商品'名称(设置)"));
}

void TstFrmenu::validCaption_data() {
  QTest::addColumn<QString>("caption");
  QTest::addColumn<bool>("valid");
  QTest::newRow("Chinese") << "供货单位" << true;
  QTest::newRow("Chinese with digit") << "备用字段9" << true;
  QTest::newRow("letters, digits, underscore") << "ghdw_2" << true;
  QTest::newRow("leading underscore") << "_x" << true;
  QTest::newRow("21 Chinese characters (63 bytes)") << QString(21, QChar(0x540D)) << true;
  QTest::newRow("22 Chinese characters") << QString(22, QChar(0x540D)) << false;
  QTest::newRow("63 letters") << QString(63, QLatin1Char('a')) << true;
  QTest::newRow("64 letters") << QString(64, QLatin1Char('a')) << false;
  QTest::newRow("blank inside") << "a b" << false;
  QTest::newRow("trailing blank") << "名称 " << false;
  QTest::newRow("leading digit") << "1ab" << false;
  QTest::newRow("keyword") << "select" << false;
  QTest::newRow("keyword in capitals") << "ORDER" << false;
  QTest::newRow("keyword of one engine") << "user" << false;
  QTest::newRow("the row limit word") << "top" << false;
  QTest::newRow("keyword inside a word") << "selected" << true;
  QTest::newRow("hyphen") << "名称-1" << false;
  QTest::newRow("full-width brackets") << "重量（吨）" << false;
  QTest::newRow("quote") << "a'b" << false;
  QTest::newRow("empty") << "" << false;
}

void TstFrmenu::validCaption() {
  QFETCH(QString, caption);
  QFETCH(bool, valid);
  QCOMPARE(IsValidCaption(caption), valid);
  if (!valid) return;
  // An accepted caption works unquoted as an alias on this engine, under its own name.
  Connection c;
  c.SetConnectionString(fx.ConnectionString());
  Query q(&c);
  q.SetSQL(QStringLiteral("select jdywmc as ") + caption + QStringLiteral(" from dict_sz"));
  q.Open();
  QCOMPARE(q.FieldNames().size(), 1);
  QCOMPARE(q.FieldNames().first().toLower(), caption.toLower());
}

// A menu entry whose rows are gone meanwhile is told, not renamed silently.
void TstFrmenu::menuRenameOfNoRow() {
  Open();
  QVERIFY(form->ADOQuery5->Locate(QStringLiteral("菜单名称"), {QStringLiteral("货物名称设置")}));
  form->suiDBGrid2CellClick();
  fx.Exec("delete from t_meun_t where 菜单名称='货物名称设置'");
  form->ui->Edit6->setText(QStringLiteral("商品名称设置"));
  form->suiButton2Click();
  QCOMPARE(fx.Boxes().Texts(), QStringList{mdPublic::RowGoneText(TFRMENU::MenuCaptionNotSavedText())});
  QCOMPARE(fx.Scalar("select count(*) from t_meun_t where 现用名称='商品名称设置'"), QStringLiteral("0"));
}

QTEST_MAIN(TstFrmenu)
#include "tst_frmenu.moc"
