// The dictionary forms and the voice prompts, one table over the thirteen members: the checks
// of 保存 in their order (message, focus, nothing written), what a save writes, the pick by
// caption, 新增 and 删除 with their clears and question, Enter in the last edit, the labels,
// the rights and the operation log. Then what only some members have: numbers, the goods'
// grades, export, the supplier print and the spoken test text.
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>
#include <optional>

#include "masterdata/DictionaryForm.h"
#include "masterdata/MasterData.h"
#include "masterdata/YYHC.h"
#include "masterdata/ghdw.h"
#include "masterdata/unitywlx.h"
#include "platform/db/Query.h"
#include "platform/db/Quote.h"
#include "platform/report/Report.h"
#include "platform/report/ReportRender.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/GbkValidator.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalHost.h"
#include "platform/voice/Voice.h"
#include "shell/DictionaryList.h"
#include "shell/FormRegistry.h"
#include "shell/UnitDM.h"
#include "shell/WriteFailure.h"
#include "shell/mdPublic.h"
#include "shell/ssjc_print.h"
#include "shell/unitbrush.h"
#include "shell/unitfind.h"
#include "tests/support/RefusedWrites.h"
#include "tests/support/TestFixture.h"
#include "ui_DictionaryForm.h"

using namespace mdPublic;

namespace {

// What the members' Parts say, written out independently of the descriptors.
struct Member {
  const char* cls;
  const char* table;
  const char* key;      // the key column
  const char* right;    // "" none
  const char* edits;    // edit=column in panel order ("Memo1" is the voice text)
  const char* checks;   // in order: edit=message, D (duplicate of suiEdit1), edit#message (number)
  const char* pick;     // the key's caption in the list
  const char* question; // the delete question's edit and suffix: "suiEdit1|运货单位吗？"
  const char* newClears;     // edits 新增 empties
  const char* deleteClears;  // edits a delete empties
  bool deleteFocusesCode;
  const char* last;     // Enter here saves; "" none
  bool oplog;
};

const Member kMembers[] = {
    {"Tfmhwdw", "Dict_WHName", "bm", "119",
     "suiEdit1=bm,suiEdit2=yhdw,suiEdit4=zjf,suiEdit5=dz,suiEdit6=lxr,suiEdit7=dh,suiEdit8=Email,suiEdit9=khh,"
     "suiEdit10=zh,suiEdit11=sh,suiEdit12=bz",
     "suiEdit1=编码不能为空，请输入!,suiEdit2=运货单位不能为空，请输入!,D", "编码", "suiEdit1|运货单位吗？",
     "1,2,3,4,5,6,7,8,9,10,11,12", "1,2,3,4,5,6,7,8,9,10,11,12", true, "suiEdit12", true},
    {"Tfmghdw", "Dict_DWName", "bm", "117",
     "suiEdit1=bm,suiEdit2=ghdw,suiEdit4=zjf,suiEdit5=dz,suiEdit6=lxr,suiEdit7=dh,suiEdit8=Email,suiEdit9=khh,"
     "suiEdit10=zh,suiEdit11=sh,suiEdit12=bz",
     "suiEdit1=编码不能为空，请输入!,suiEdit2=供货单位不能为空，请输入!,D", "编码", "suiEdit1|供货单位吗？",
     "1,2,3,4,5,6,7,8,9,10,11,12", "1,2,3,4,5,6,7,8,9,10,11,12", true, "suiEdit12", true},
    {"Tssjcsz", "Dict_SSJC", "ssmc", "115", "suiEdit1=ssmc,suiEdit2=ssjc",
     "suiEdit1=省市名称不能为空，请输入!,suiEdit2=省市简称不能为空，请输入!,D", "省市名称", "suiEdit1|省市名称吗？",
     "1,2,3", "1,2,3", false, "suiEdit2", false},
    {"Tfmunithydw", "Dict_DLSName", "dwbm", "121",
     "suiEdit1=dwbm,suiEdit2=dwmc,suiEdit4=zjf,suiEdit5=dz,suiEdit6=lxr,suiEdit7=dh,suiEdit8=Email,suiEdit9=khh,"
     "suiEdit10=zh,suiEdit11=sh,suiEdit12=bz",
     "suiEdit1=单位编码不能为空，请输入!,suiEdit2=单位名称不能为空，请输入!,D,suiEdit4=助记符不能为空，请输入!",
     "单位编码", "suiEdit2|单位名称吗？", "1,2,3,4,5,6,7,8,9,10,11,12", "1,2,3", false, "suiEdit12", false},
    {"Tfmunitthdw", "Dict_THName", "dwbm", "123",
     "suiEdit1=dwbm,suiEdit2=thdw,suiEdit4=zjf,suiEdit5=dz,suiEdit6=lxr,suiEdit7=dh,suiEdit8=Email,suiEdit9=khh,"
     "suiEdit10=zh,suiEdit11=sh,suiEdit12=bz",
     "suiEdit1=单位编码不能为空，请输入!,suiEdit2=提货单位不能为空，请输入!,suiEdit4=助记符不能为空，请输入!,D",
     "单位编码", "suiEdit2|单位名称吗？", "1,2,3,4,5,6,7,8,9,10,11,12", "1,2,3", false, "suiEdit12", false},
    {"Tfmunitcmxx", "Dict_CMName", "bm", "127",
     "suiEdit1=bm,suiEdit2=ypz,suiEdit4=zjf,suiEdit5=dz,suiEdit6=lxr,suiEdit7=dh,suiEdit8=Email,suiEdit9=khh,"
     "suiEdit10=zh,suiEdit11=sh,suiEdit12=bz",
     "suiEdit1=编码不能为空，请输入!,D,suiEdit2=原皮重不能为空，请输入!,suiEdit4=助记符不能为空，请输入!", "编码",
     "suiEdit1|记录？", "1,2,3,4", "1,2,3", false, "suiEdit12", false},
    {"Tfmunitjsy", "Dict_Car", "ch", "135",
     "suiEdit1=ch,suiEdit2=zxbz,suiEdit4=zjf,suiEdit5=sfz,suiEdit6=dh,suiEdit7=bz",
     "suiEdit1=车号不能为空，请输入!,D,suiEdit2=执行标准不能为空，请输入!,suiEdit4=助记符不能为空，请输入!", "车号",
     "suiEdit1|记录吗？", "1,2,3,4,5,6,7", "1,2,3,4,5,6,7", false, "suiEdit7", false},
    {"Tfmunitfhry", "Dict_FHRY", "ch", "133", "suiEdit1=ch,suiEdit2=fhr,suiEdit4=zjf,suiEdit5=dh,suiEdit6=bz",
     "suiEdit1=车号不能为空，请输入!,D,suiEdit2=发货人不能为空，请输入!,suiEdit4=助记符不能为空，请输入!", "车号",
     "suiEdit1|记录吗？", "1,2,3,4,5,6", "1,2,3,4,5,6", false, "suiEdit6", false},
    {"Tfmunitshry", "Dict_shry", "bm", "137", "suiEdit1=bm,suiEdit2=zxbz,suiEdit4=zjf,suiEdit5=dh,suiEdit6=bz",
     "suiEdit1=编码不能为空，请输入!,D,suiEdit2=执行标准不能为空，请输入!,suiEdit4=助记符不能为空，请输入!", "编码",
     "suiEdit1|记录吗？", "1,2,3,4,5,6", "1,2,3,4,5,6", false, "suiEdit6", false},
    {"Tfmunithwmc", "DICT_YWLX", "bm", "129", "suiEdit1=bm,suiEdit2=ywlb,suiEdit4=zjf",
     "suiEdit1=编码不能为空，请输入!,suiEdit2=业务类别不能为空，请输入!,D", "编码", "suiEdit1|记录吗？", "1,2,3,4",
     "1,2,3,4", false, "suiEdit4", false},
    {"Tfmunitywlx", "Dict_HWName", "bm", "125", "suiEdit1=bm,suiEdit2=pm,suiEdit4=zjf,suiEdit6=djzl,suiEdit5=bz",
     "suiEdit1=编码不能为空，请输入!,suiEdit2=品名不能为空，请输入!,suiEdit4=助记符不能为空，请输入!,"
     "suiEdit6#单件重量必须是不小于 0 的数，最多 14 位整数、4 位小数、15 位有效数字,D",
     "编码", "suiEdit1|记录吗？", "1,2,3,4", "1,2,3,4,5", false, "suiEdit5", false},
    {"Tfmunithwxx", "Dict_CWName", "bm", "131", "suiEdit1=bm,suiEdit2=hw,suiEdit6=je,suiEdit4=zjf,suiEdit5=bz",
     "suiEdit1=卡号不能为空，请输入!,suiEdit2=姓名不能为空，请输入!,suiEdit4=助记符不能为空，请输入!,D,"
     "suiEdit6#金额必须是不小于 0 的数，最多 14 位整数、4 位小数、15 位有效数字",
     "编码", "suiEdit1|记录吗？", "1,2,3,4,5,6", "1,2,3,4,5,6", false, "suiEdit5", false},
    {"Tfmyyhc", "Dict_yysz", "lsh", "", "suiEdit1=yysysxh,suiEdit2=syd,Memo1=yywb",
     "suiEdit1=语音使用顺序号 不能为空，请输入!,D,suiEdit2=使用点不能为空，请输入!,Memo1=语音文本不能为空，请输入!",
     "流水号", "“|”记录吗？", "1,2,3,M", "1,2,3", false, "", false},
};

QStringList EditNames(const QString& numbers) {
  QStringList names;
  for (const QString& n : numbers.split(QLatin1Char(',')))
    names << (n == QLatin1String("M") ? QStringLiteral("Memo1") : QStringLiteral("suiEdit") + n);
  return names;
}

struct Check {
  QString edit, message;
  bool duplicate = false, number = false;
};

QList<Check> Checks(const Member& m) {
  QList<Check> checks;
  for (const QString& c : QString::fromUtf8(m.checks).split(QLatin1Char(','))) {
    Check k;
    if (c == QLatin1String("D")) {
      k.edit = QStringLiteral("suiEdit1");
      k.duplicate = true;
    } else if (c.contains(QLatin1Char('#'))) {
      k.edit = c.section(QLatin1Char('#'), 0, 0);
      k.message = c.section(QLatin1Char('#'), 1);
      k.number = true;
    } else {
      k.edit = c.section(QLatin1Char('='), 0, 0);
      k.message = c.section(QLatin1Char('='), 1);
    }
    checks << k;
  }
  return checks;
}

// edit -> column, in panel order.
QList<QPair<QString, QString>> Columns(const Member& m) {
  QList<QPair<QString, QString>> cols;
  for (const QString& p : QString::fromUtf8(m.edits).split(QLatin1Char(',')))
    cols.append({p.section(QLatin1Char('='), 0, 0), p.section(QLatin1Char('='), 1)});
  return cols;
}

// The designed caption of Label2 (the name), in the order of kMembers.
const char* const kLabel2[] = {"运货单位：", "供货单位：", "省市简称：", "单位名称：", "提货单位：", "原皮重：", "执行标准：",
                               "发货人：", "执行标准：", "业务类别：", "品名：", "姓名：", "使用点："};

bool IsNumberColumn(const QString& column) { return column == QLatin1String("djzl") || column == QLatin1String("je"); }

// A valid value for every edit: the name edit holds a quote, numbers are numbers.
QString Value(const QString& edit, const QString& column) {
  if (IsNumberColumn(column)) return QStringLiteral("12.5");
  if (edit == QLatin1String("suiEdit2")) return QStringLiteral("O'Brien");
  if (edit == QLatin1String("suiEdit1")) return QStringLiteral("K9");
  return QStringLiteral("v") + column;
}

}  // namespace

class TstDictionary : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    RegisterMasterDataForms();
  }
  void init() {
    if (!fx.Init()) return;
    SetModalTestMode(true);
    CurOp.CurOpNo = QStringLiteral("0001");
    ThisStation.ThisSoftNo = QStringLiteral("1");
    fx.SetUp([this] {
      for (const char* code : {"115", "117", "119", "121", "123", "125", "127", "129", "131", "133", "135", "137"})
        fx.Exec(QStringLiteral("insert into t_meun_gn_t (允许, 代码, 操作员代码) values ('√', '%1', '0001')")
                    .arg(QLatin1String(code)));
    });
  }
  void cleanup() {
    voice::SetSpeakHook(nullptr);
    SetPreviewHook(nullptr);
    SetFileDialogHandler(nullptr);
    ResetModalHost();
    ResetGlobals();
    fx.Cleanup();
  }

  void checks_data() { Members(); }
  void checks();
  void pick_data();
  void pick();
  void newAndDelete_data() { Members(); }
  void newAndDelete();
  void enterInLastEdit_data();
  void enterInLastEdit();
  void labels_data();
  void labels();
  void rights_data();
  void rights();
  void updateOfDeletedRow();
  void numbers_data();
  void numbers();
  void grades();
  void failedWrites_data();
  void failedWrites();
  void exportNames_data();
  void exportNames();
  void supplierPrint();
  void voiceTest();
  void listCommands();
  void byteLimits();
  void sharedListPrint();
  void titled_data() { Members(); }
  void titled();

 private:
  void Members() {
    QTest::addColumn<int>("member");
    for (int i = 0; i < int(std::size(kMembers)); ++i) QTest::newRow(kMembers[i].cls) << i;
  }
  std::unique_ptr<DictionaryForm> Open(const Member& m) {
    auto* f = qobject_cast<DictionaryForm*>(CreateForm(QString::fromLatin1(m.cls)));
    f->show();
    QApplication::setActiveWindow(f);
    return std::unique_ptr<DictionaryForm>(f);
  }
  int Count(const Member& m) { return fx.Scalar(QStringLiteral("select count(*) from ") + m.table).toInt(); }
  // One stored row with the key (voice: use number) "K0" and the value "s<column>" elsewhere.
  void Store(const Member& m, const QString& key = QStringLiteral("K0")) {
    QStringList cols, vals;
    for (const auto& [edit, column] : Columns(m)) {
      cols << column;
      vals << (IsNumberColumn(column) ? QStringLiteral("7")
               : edit == QLatin1String("suiEdit1") ? QuotedStr(key)
                                                   : QuotedStr(QStringLiteral("s") + column));
    }
    fx.Exec(QStringLiteral("insert into %1 (%2) values (%3)").arg(m.table, cols.join(','), vals.join(',')));
  }
  void Fill(DictionaryForm& f, const Member& m) {
    for (const auto& [edit, column] : Columns(m)) f.SetText(edit, Value(edit, column));
  }
  // Moves the list to the row of the code (the voice prompts: the use number).
  bool Locate(const Member& m, const QString& code) {
    const QString caption = QString::fromLatin1(m.cls) == QLatin1String("Tfmyyhc") ? QStringLiteral("语音使用顺序号")
                                                                                    : QString::fromUtf8(m.pick);
    return DM->qryOpenDs->Locate(caption, {code});
  }
  // The box that tells a write did not happen: what failed, and why.
  void VerifyTold(const QString& fault, const QString& failed) {
    QVERIFY(!fx.Boxes().Records().isEmpty());
    const MessageBoxRecord told = fx.Boxes().Records().last();
    if (fault == QLatin1String("refused")) {
      // The cause follows (or the error log holds it when the data layer names none).
      QVERIFY2(told.text.startsWith(failed + QStringLiteral("：")) ||
                   told.text == failed + QStringLiteral("（原因见错误日志）。"),
               qPrintable(told.text));
      QCOMPARE(told.icon, MsgIcon::Error);
    } else {
      QCOMPARE(told.text, fault == QLatin1String("skipped") ? NoRowInsertedText(failed) : RowGoneText(failed));
    }
    QVERIFY(!fx.Boxes().Texts().contains(QStringLiteral("保存成功!")));
  }
  QString LastBox() { return fx.Boxes().Texts().value(fx.Boxes().Texts().size() - 1); }
  QString Focused(DictionaryForm& f) { return f.focusWidget() ? f.focusWidget()->objectName() : QString(); }

  TestFixture fx;
};

// Each check in its place: it fails while every later check would fail too, so it must be the
// one reported; its message, the focus on its edit and nothing written. Then a save that
// passes writes the texts as typed.
void TstDictionary::checks() {
  QFETCH(int, member);
  const Member& m = kMembers[member];
  Store(m);
  auto f = Open(m);
  const QList<Check> checks = Checks(m);
  for (int i = 0; i < checks.size(); ++i) {
    f->ToolButton4Click();
    Fill(*f, m);
    // Every check from i on fails: a stored code for a duplicate test, "abc" for a number,
    // blanks for a required text (the code too, when its check is the one expected).
    bool duplicateFromHere = false;
    for (int j = i; j < checks.size(); ++j) duplicateFromHere = duplicateFromHere || checks[j].duplicate;
    f->SetText(QStringLiteral("suiEdit1"), duplicateFromHere ? QStringLiteral("K0") : QStringLiteral("K9"));
    for (int j = i; j < checks.size(); ++j) {
      if (checks[j].number) f->SetText(checks[j].edit, QStringLiteral("abc"));
      else if (!checks[j].duplicate) f->SetText(checks[j].edit, QStringLiteral("  "));
    }
    fx.Boxes().Reset();
    f->ToolButton8Click();
    const QString expected = checks[i].duplicate
                                 ? QStringLiteral("对不起，您新增的记录:K0数据库中已经存在，请重新输入！")
                                 : checks[i].message;
    QCOMPARE(fx.Boxes().Texts(), QStringList{expected});
    QCOMPARE(Focused(*f), checks[i].edit);
    QCOMPARE(Count(m), 1);
  }
  // A save that passes: the row as typed, the quote included.
  f->ToolButton4Click();
  Fill(*f, m);
  f->SetText(QStringLiteral("suiEdit1"), QStringLiteral(" K9"));
  fx.Boxes().Reset();
  const int logs = fx.Scalar(QStringLiteral("select count(*) from OperateLog")).toInt();
  f->ToolButton8Click();
  QCOMPARE(fx.Boxes().Texts(), QStringList{QStringLiteral("保存成功!")});
  QCOMPARE(Count(m), 2);
  const QString keyColumn = Columns(m).first().second;
  const QString where = QStringLiteral(" where %1=' K9'").arg(keyColumn);
  for (const auto& [edit, column] : Columns(m)) {
    const QString stored = fx.Scalar(QStringLiteral("select %1 from %2").arg(column, m.table) + where);
    QCOMPARE(stored, edit == QLatin1String("suiEdit1") ? QStringLiteral(" K9") : Value(edit, column));
  }
  QCOMPARE(f->Text(QStringLiteral("suiEdit3")), QString());
  // An update: the stored key stays whatever the code edit says now (the voice prompts keep
  // their row number and store the use number as typed).
  QVERIFY(Locate(m, QStringLiteral("K0")));
  f->suiDBGrid1CellClick();
  QCOMPARE(f->Text(QStringLiteral("suiEdit1")), QStringLiteral("K0"));
  f->SetText(QStringLiteral("suiEdit1"), QStringLiteral("K7"));
  f->SetText(QStringLiteral("suiEdit2"), QStringLiteral("新名"));
  fx.Boxes().Reset();
  f->ToolButton8Click();
  QCOMPARE(fx.Boxes().Texts(), QStringList{QStringLiteral("保存成功!")});
  QCOMPARE(Count(m), 2);
  const QString name = Columns(m).at(1).second;
  const QString code = QString::fromLatin1(m.cls) == QLatin1String("Tfmyyhc") ? QStringLiteral("K7") : QStringLiteral("K0");
  QCOMPARE(fx.Scalar(QStringLiteral("select %1 from %2 where %3='%4'").arg(name, m.table, keyColumn, code)),
           QStringLiteral("新名"));
  // Carrier and supplier log the insert and the update; the others log nothing.
  QCOMPARE(fx.Scalar(QStringLiteral("select count(*) from OperateLog")).toInt() - logs, m.oplog ? 2 : 0);
}

void TstDictionary::pick_data() {
  QTest::addColumn<int>("member");
  QTest::addColumn<QString>("change");  // of the key column's dict_sz row
  QTest::addColumn<QString>("outcome");  // loaded, error, nothing
  const QString caption = QStringLiteral("loaded"), error = QStringLiteral("error"), none = QStringLiteral("nothing");
  for (int i = 0; i < int(std::size(kMembers)); ++i) {
    const Member& m = kMembers[i];
    const QString cls = QString::fromLatin1(m.cls);
    const bool byKeyCaption = cls == QLatin1String("Tfmunitywlx"), byFirstShown = cls == QLatin1String("Tfmunithwxx");
    QTest::newRow(qPrintable(cls + "/seeded")) << i << "" << caption;
    QTest::newRow(qPrintable(cls + "/renamed")) << i << "rename" << (byKeyCaption || byFirstShown ? caption : error);
    QTest::newRow(qPrintable(cls + "/hidden")) << i << "hide" << (byFirstShown ? none : error);
    QTest::newRow(qPrintable(cls + "/missing")) << i << "delete" << (byFirstShown ? none : error);
  }
}

// A click loads the row found under the key's caption, also a key stored with blanks around
// it; a caption the list does not show is the field-not-found error, and the edits stay.
void TstDictionary::pick() {
  QFETCH(int, member);
  QFETCH(QString, change);
  QFETCH(QString, outcome);
  const Member& m = kMembers[member];
  const bool voice = QString::fromLatin1(m.cls) == QLatin1String("Tfmyyhc");
  const QString key = voice ? QStringLiteral("K0") : QStringLiteral(" K0 ");
  Store(m, key);
  const QString where = QStringLiteral(" where bm='%1' and jdywmc='%2'").arg(m.table, m.key);
  if (change == QLatin1String("rename")) fx.Exec(QStringLiteral("update dict_sz set jdzwmc='代码'") + where);
  if (change == QLatin1String("hide")) fx.Exec(QStringLiteral("update dict_sz set bz='×'") + where);
  if (change == QLatin1String("delete")) fx.Exec(QStringLiteral("delete from dict_sz") + where);
  auto f = Open(m);
  QCOMPARE(DM->qryOpenDs->RecordCount(), 1);
  f->SetText(QStringLiteral("suiEdit2"), QStringLiteral("typed"));
  fx.Boxes().Reset();
  f->suiDBGrid1CellClick();
  if (outcome == QLatin1String("loaded")) {
    QVERIFY(fx.Boxes().Texts().isEmpty());
    QCOMPARE(f->Text(QStringLiteral("suiEdit1")), key);
    QCOMPARE(f->Text(QStringLiteral("suiEdit2")), QStringLiteral("s") + Columns(m).at(1).second);
    QCOMPARE(f->Text(QStringLiteral("suiEdit3")),
             voice ? fx.Scalar(QStringLiteral("select lsh from Dict_yysz")) : key);
  } else {
    QCOMPARE(fx.Boxes().Texts().size(), outcome == QLatin1String("error") ? 1 : 0);
    if (outcome == QLatin1String("error")) QVERIFY(LastBox().contains(QStringLiteral("not found")));
    QCOMPARE(f->Text(QStringLiteral("suiEdit2")), QStringLiteral("typed"));
    QCOMPARE(f->Text(QStringLiteral("suiEdit3")), QString());
  }
}

// 新增 empties its edits and keeps the others; 删除 asks with the edit's text, No keeps the
// row, Yes deletes the picked one (not what the code edit says now) and empties its edits.
void TstDictionary::newAndDelete() {
  QFETCH(int, member);
  const Member& m = kMembers[member];
  Store(m);
  Store(m, QStringLiteral("K1"));
  auto f = Open(m);
  const QStringList all = [&] {
    QStringList e{QStringLiteral("suiEdit3")};
    for (const auto& c : Columns(m)) e << c.first;
    return e;
  }();
  auto pickK0 = [&] {
    QVERIFY(Locate(m, QStringLiteral("K0")));
    f->suiDBGrid1CellClick();
    QVERIFY(!f->Text(QStringLiteral("suiEdit3")).isEmpty());
  };
  pickK0();
  f->ToolButton4Click();
  const QStringList cleared = EditNames(QString::fromUtf8(m.newClears));
  for (const QString& e : all) QCOMPARE(f->Text(e).isEmpty(), cleared.contains(e));
  QCOMPARE(Focused(*f), QStringLiteral("suiEdit1"));

  fx.Boxes().Reset();
  f->ToolButton6Click();  // nothing picked
  QCOMPARE(fx.Boxes().Texts(), QStringList{DictionaryForm::SelectFirstText()});

  pickK0();
  f->SetText(QStringLiteral("suiEdit1"), QStringLiteral("K1"));
  const QString part = QString::fromUtf8(m.question);
  const QString edit = part.section(QLatin1Char('|'), 0, 0);
  QString question;
  if (edit == QStringLiteral("“"))  // the voice prompts: the number in curly quotes
    question = QStringLiteral("您确定要删除“K1”记录吗？");
  else
    question = QStringLiteral("您确定要删除\"") + f->Text(edit) + QLatin1Char('"') + part.section(QLatin1Char('|'), 1);
  fx.Boxes().Reset();
  fx.Boxes().Answer(IDNO);
  f->ToolButton6Click();
  QCOMPARE(fx.Boxes().Texts(), QStringList{question});
  QCOMPARE(Count(m), 2);
  const QString focusBefore = Focused(*f);
  fx.Boxes().Answer(IDYES);
  f->ToolButton6Click();
  QCOMPARE(Count(m), 1);
  QCOMPARE(fx.Scalar(QStringLiteral("select count(*) from %1 where %2='K1'")
                         .arg(m.table, Columns(m).first().second)),
           QStringLiteral("1"));
  const QStringList deleted = EditNames(QString::fromUtf8(m.deleteClears));
  for (const QString& e : all) QCOMPARE(f->Text(e).isEmpty(), deleted.contains(e));
  QCOMPARE(Focused(*f), m.deleteFocusesCode ? QStringLiteral("suiEdit1") : focusBefore);
  QCOMPARE(DM->qryOpenDs->RecordCount(), 1);
}

void TstDictionary::enterInLastEdit_data() {
  QTest::addColumn<int>("member");
  QTest::addColumn<bool>("right");
  for (int i = 0; i < int(std::size(kMembers)); ++i) {
    if (!*kMembers[i].last) continue;
    QTest::newRow(qPrintable(QString::fromLatin1(kMembers[i].cls) + "/right")) << i << true;
    QTest::newRow(qPrintable(QString::fromLatin1(kMembers[i].cls) + "/no right")) << i << false;
  }
}

// Enter in the last edit saves when 保存 shows; without the right it does nothing.
void TstDictionary::enterInLastEdit() {
  QFETCH(int, member);
  QFETCH(bool, right);
  const Member& m = kMembers[member];
  if (!right) fx.Exec(QStringLiteral("update t_meun_gn_t set 允许='×' where 代码='%1'").arg(m.right));
  auto f = Open(m);
  Fill(*f, m);
  QWidget* last = f->EditWidget(QString::fromLatin1(m.last));
  last->setFocus();
  QTest::keyClick(last, Qt::Key_Return);
  QCOMPARE(Count(m), right ? 1 : 0);
  QCOMPARE(fx.Boxes().Texts(), right ? QStringList{QStringLiteral("保存成功!")} : QStringList{});
}

void TstDictionary::labels_data() {
  QTest::addColumn<int>("member");
  QTest::addColumn<bool>("noRow");
  for (int i = 0; i < int(std::size(kMembers)); ++i) {
    QTest::newRow(qPrintable(QString::fromLatin1(kMembers[i].cls) + "/one row")) << i << false;
    QTest::newRow(qPrintable(QString::fromLatin1(kMembers[i].cls) + "/no row")) << i << true;
  }
}

// A column with one dict_sz row shows its caption and ":"; without one the designed caption
// stays (dict_sz holds at most one row per table and column). The voice prompts keep their
// labels.
void TstDictionary::labels() {
  QFETCH(int, member);
  QFETCH(bool, noRow);
  const Member& m = kMembers[member];
  const QString name = Columns(m).at(1).second;
  fx.Exec(QStringLiteral("update dict_sz set jdzwmc='名称' where bm='%1' and jdywmc='%2'").arg(m.table, name));
  if (noRow) fx.Exec(QStringLiteral("delete from dict_sz where bm='%1' and jdywmc='%2'").arg(m.table, name));
  auto f = Open(m);
  const bool fixed = QString::fromLatin1(m.cls) == QLatin1String("Tfmyyhc");
  const QString designed = QString::fromUtf8(kLabel2[member]);
  QCOMPARE(f->Label(QStringLiteral("Label2"))->text(), fixed || noRow ? designed : QStringLiteral("名称:"));
}

void TstDictionary::rights_data() {
  QTest::addColumn<int>("member");
  QTest::addColumn<QString>("allowed");  // the operator's t_meun_gn_t value; "" no row
  for (int i = 0; i < int(std::size(kMembers)); ++i)
    for (const char* a : {"", "×", "√"})
      QTest::newRow(qPrintable(QString::fromLatin1(kMembers[i].cls) + "/" + QString::fromUtf8(*a ? a : "no row")))
          << i << QString::fromUtf8(a);
}

// The four edit buttons show only with "√" (the voice prompts always); 打印 shows on the
// supplier list only, 查找 everywhere but on the voice prompts.
void TstDictionary::rights() {
  QFETCH(int, member);
  QFETCH(QString, allowed);
  const Member& m = kMembers[member];
  // The seeded rows are operator 0001's; another operator holds the tested value.
  CurOp.CurOpNo = QStringLiteral("0002");
  if (!allowed.isEmpty() && *m.right)
    fx.Exec(QStringLiteral("insert into t_meun_gn_t (允许, 代码, 操作员代码) values (%1, '%2', '0002')")
                .arg(QuotedStr(allowed), m.right));
  auto f = Open(m);
  const bool voice = !*m.right;
  const bool shown = voice || allowed == QStringLiteral("√");
  for (QToolButton* b : {f->ui->ToolButton4, f->ui->ToolButton5, f->ui->ToolButton6, f->ui->ToolButton8})
    QCOMPARE(b->isVisible(), shown);
  QCOMPARE(f->ui->ToolButton9->isVisible(), QString::fromLatin1(m.cls) == QLatin1String("Tfmghdw"));
  QCOMPARE(f->ui->ToolButton11->isVisible(), !voice);
  if (voice) QCOMPARE(f->ui->ToolButton5->objectName(), QStringLiteral("ToolButton19"));
  // A hidden button's handler does nothing.
  Fill(*f, m);
  f->ToolButton8Click();
  QCOMPARE(Count(m), shown ? 1 : 0);
}

// A row deleted by another station after the pick: the update says so and claims no success.
void TstDictionary::updateOfDeletedRow() {
  const Member& m = kMembers[0];
  Store(m);
  auto f = Open(m);
  f->suiDBGrid1CellClick();
  QCOMPARE(f->Text(QStringLiteral("suiEdit3")), QStringLiteral("K0"));
  fx.Exec(QStringLiteral("delete from Dict_WHName"));
  const int logs = fx.Scalar(QStringLiteral("select count(*) from OperateLog")).toInt();
  f->ToolButton8Click();
  QCOMPARE(fx.Boxes().Texts(), QStringList{NoRowToUpdateText()});
  QCOMPARE(Count(m), 0);
  QCOMPARE(fx.Scalar(QStringLiteral("select count(*) from OperateLog")).toInt(), logs);
}

void TstDictionary::numbers_data() {
  QTest::addColumn<QString>("cls");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("stored");  // empty: refused with the message
  QTest::addColumn<QString>("message");
  // The goods' unit weight by the weights' rule, the location's amount by the prices' rule:
  // stored as typed, or refused with the rule, alike on both engines.
  const QString djzl = QStringLiteral("单件重量必须是不小于 0 的数，最多 14 位整数、4 位小数、15 位有效数字"), je = QStringLiteral("金额必须是不小于 0 的数，最多 14 位整数、4 位小数、15 位有效数字");
  QTest::newRow("goods empty") << "Tfmunitywlx" << "" << "0" << "";
  QTest::newRow("goods 12.5") << "Tfmunitywlx" << " 12.5 " << "12.5" << "";
  QTest::newRow("goods abc") << "Tfmunitywlx" << "abc" << "" << djzl;
  QTest::newRow("goods -5") << "Tfmunitywlx" << "-5" << "" << djzl;
  QTest::newRow("goods -0") << "Tfmunitywlx" << "-0" << "" << djzl;
  QTest::newRow("goods 1e3") << "Tfmunitywlx" << "1e3" << "" << djzl;
  QTest::newRow("goods 30 digits") << "Tfmunitywlx" << "123456789012345678901234567890.5" << "" << djzl;
  QTest::newRow("goods 5 decimals") << "Tfmunitywlx" << "0.12345" << "" << djzl;
  QTest::newRow("goods 4 decimals") << "Tfmunitywlx" << "2.9999" << "2.9999" << "";
  QTest::newRow("goods 14 digits") << "Tfmunitywlx" << "12345678901234" << "12345678901234" << "";
  QTest::newRow("location empty") << "Tfmunithwxx" << "" << "" << je;
  QTest::newRow("location 12.5") << "Tfmunithwxx" << "12.5" << "12.5" << "";
  QTest::newRow("location abc") << "Tfmunithwxx" << "abc" << "" << je;
  QTest::newRow("location 1e400") << "Tfmunithwxx" << "1e400" << "" << je;
  QTest::newRow("location DBL_MAX") << "Tfmunithwxx" << "-1.7976931348623157e308" << "" << je;
  QTest::newRow("location 1e308") << "Tfmunithwxx" << "1e308" << "" << je;
  QTest::newRow("location -5") << "Tfmunithwxx" << "-5" << "" << je;
  QTest::newRow("location 5 decimals") << "Tfmunithwxx" << "1.00005" << "" << je;
}

void TstDictionary::numbers() {
  QFETCH(QString, cls);
  QFETCH(QString, typed);
  QFETCH(QString, stored);
  QFETCH(QString, message);
  const Member* m = nullptr;
  for (const Member& x : kMembers)
    if (cls == QLatin1String(x.cls)) m = &x;
  auto f = Open(*m);
  Fill(*f, *m);
  f->SetText(QStringLiteral("suiEdit6"), typed);
  f->ToolButton8Click();
  const QString column = cls == QLatin1String("Tfmunitywlx") ? QStringLiteral("djzl") : QStringLiteral("je");
  if (stored.isEmpty()) {
    QCOMPARE(fx.Boxes().Texts(), QStringList{message});
    QCOMPARE(Focused(*f), QStringLiteral("suiEdit6"));
    QCOMPARE(Count(*m), 0);
  } else {
    QCOMPARE(fx.Boxes().Texts(), QStringList{QStringLiteral("保存成功!")});
    QCOMPARE(fx.Scalar(QStringLiteral("select %1 from %2").arg(column, m->table)).toDouble(), stored.toDouble());
  }
}

// The goods' grades: added for the goods name, picked and changed, changed after the
// goods name was edited (nothing changes, and that is said), deleted after a question.
void TstDictionary::grades() {
  fx.Exec(QStringLiteral("insert into Dict_HWName (bm, pm, zjf, djzl, bz) values ('G1', '钢材', 'GC', 1, '')"));
  auto* f = static_cast<Tfmunitywlx*>(Open(kMembers[10]).release());
  std::unique_ptr<Tfmunitywlx> owner(f);
  auto spec = [&] { return f->findChild<QLineEdit*>(QStringLiteral("suiEdit7")); };
  auto specNo = [&] { return f->findChild<QLineEdit*>(QStringLiteral("suiEdit8")); };
  f->Button1Click();  // no goods name yet
  QCOMPARE(fx.Boxes().Texts(), QStringList{QStringLiteral("品名不能为空，请输入!")});
  QVERIFY(f->suiPanel5->isHidden());
  f->suiDBGrid1CellClick();
  QCOMPARE(f->Text(QStringLiteral("suiEdit2")), QStringLiteral("钢材"));
  f->Button1Click();
  QVERIFY(!f->suiPanel5->isHidden());
  fx.Boxes().Reset();
  spec()->setText(QStringLiteral("Φ12 'A'"));
  f->suiButton3Click();
  QCOMPARE(fx.Boxes().Texts(), QStringList{QStringLiteral("保存成功!")});
  QCOMPARE(fx.Scalar(QStringLiteral("select gg from dict_gg where pm='钢材'")), QStringLiteral("Φ12 'A'"));
  QCOMPARE(f->ADOQuery1->RecordCount(), 1);
  // Pick and change.
  f->DBGrid1CellClick();
  QCOMPARE(spec()->text(), QStringLiteral("Φ12 'A'"));
  const QString xh = specNo()->text();
  spec()->setText(QStringLiteral("Φ14"));
  fx.Boxes().Reset();
  f->suiButton3Click();
  QCOMPARE(fx.Boxes().Texts(), QStringList{QStringLiteral("保存成功!")});
  QCOMPARE(fx.Scalar(QStringLiteral("select gg from dict_gg where xh=") + xh), QStringLiteral("Φ14"));
  // The goods name edited after the pick: no row changes, and the form says so.
  f->DBGrid1CellClick();
  f->SetText(QStringLiteral("suiEdit2"), QStringLiteral("水泥"));
  spec()->setText(QStringLiteral("Φ16"));
  fx.Boxes().Reset();
  f->suiButton3Click();
  QCOMPARE(fx.Boxes().Texts(), QStringList{NoRowToUpdateText()});
  QCOMPARE(fx.Scalar(QStringLiteral("select gg from dict_gg where xh=") + xh), QStringLiteral("Φ14"));
  // Delete: the question names the number; No keeps it, Yes deletes it.
  f->SetText(QStringLiteral("suiEdit2"), QStringLiteral("钢材"));
  f->OpenSpecList(QStringLiteral("钢材"));
  f->DBGrid1CellClick();
  fx.Boxes().Reset();
  fx.Boxes().Answer(IDNO);
  f->suiButton2Click();
  QCOMPARE(fx.Boxes().Texts(), QStringList{QStringLiteral("您确定要删除\"") + xh + QStringLiteral("\"记录吗？")});
  QCOMPARE(fx.Scalar(QStringLiteral("select count(*) from dict_gg")), QStringLiteral("1"));
  fx.Boxes().Answer(IDYES);
  f->suiButton2Click();
  QCOMPARE(fx.Scalar(QStringLiteral("select count(*) from dict_gg")), QStringLiteral("0"));
  QCOMPARE(f->ADOQuery1->RecordCount(), 0);
}

// A save or delete the database refuses, a save it takes without storing a row and a delete
// whose row is gone meanwhile: each said, with nothing claimed as done. The panel keeps what
// was not stored; only a row that is gone leaves it.
void TstDictionary::failedWrites_data() {
  QTest::addColumn<bool>("grade");     // the goods' grade panel, else the carrier dictionary
  QTest::addColumn<QString>("action");  // save, delete
  QTest::addColumn<QString>("fault");   // refused, skipped (no row stored), gone
  for (bool grade : {false, true}) {
    const char* form = grade ? "grade" : "dictionary";
    QTest::addRow("%s save refused", form) << grade << "save" << "refused";
    QTest::addRow("%s save stores no row", form) << grade << "save" << "skipped";
    QTest::addRow("%s delete refused", form) << grade << "delete" << "refused";
    QTest::addRow("%s delete of a row gone", form) << grade << "delete" << "gone";
  }
}

void TstDictionary::failedWrites() {
  QFETCH(bool, grade);
  QFETCH(QString, action);
  QFETCH(QString, fault);
  const bool save = action == QLatin1String("save");
  const QString table = grade ? QStringLiteral("dict_gg") : QStringLiteral("Dict_WHName");
  const QString failed = grade ? (save ? QStringLiteral("保存失败，规格没有保存") : QStringLiteral("删除失败，规格没有删除"))
                               : (save ? QStringLiteral("保存失败，记录没有保存") : QStringLiteral("删除失败，记录没有删除"));
  if (grade) {
    fx.Exec(QStringLiteral("insert into Dict_HWName (bm, pm, zjf, djzl, bz) values ('G1', '钢材', 'GC', 1, '')"));
    if (!save) fx.Exec(QStringLiteral("insert into dict_gg (pm, gg) values ('钢材', 'Φ12')"));
  } else if (!save) {
    Store(kMembers[0]);
  }
  auto f = Open(grade ? kMembers[10] : kMembers[0]);
  auto* goods = grade ? static_cast<Tfmunitywlx*>(f.get()) : nullptr;
  auto edit = [&](const char* name) { return f->findChild<QLineEdit*>(QLatin1String(name)); };
  // What the panel holds before the write: a new row typed, or the stored row picked.
  if (grade) {
    f->suiDBGrid1CellClick();
    goods->Button1Click();
    if (save) edit("suiEdit7")->setText(QStringLiteral("Φ14"));
    else goods->DBGrid1CellClick();
  } else if (save) {
    Fill(*f, kMembers[0]);
  } else {
    f->suiDBGrid1CellClick();
  }
  const QString key = grade ? edit("suiEdit8")->text() : f->Text(QStringLiteral("suiEdit3"));
  const QString typed = grade ? edit("suiEdit7")->text() : f->Text(QStringLiteral("suiEdit2"));
  const int before = fx.Scalar(QStringLiteral("select count(*) from ") + table).toInt();
  fx.Boxes().Reset();
  if (!save) fx.Boxes().Answer(IDYES);
  {
    std::optional<RefusedWrites> refused;
    if (fault == QLatin1String("gone")) fx.Exec(QStringLiteral("delete from ") + table);
    else refused.emplace(fx, table, save ? QStringLiteral("insert") : QStringLiteral("delete"),
                         fault == QLatin1String("refused") ? RefusedWrites::Raise : RefusedWrites::Skip);
    if (grade) save ? goods->suiButton3Click() : goods->suiButton2Click();
    else save ? f->ToolButton8Click() : f->ToolButton6Click();
  }
  VerifyTold(fault, failed);
  QCOMPARE(fx.Boxes().Records().size(), save ? 1 : 2);
  const bool gone = fault == QLatin1String("gone");
  QCOMPARE(fx.Scalar(QStringLiteral("select count(*) from ") + table).toInt(), gone ? 0 : before);
  const QString keyNow = grade ? edit("suiEdit8")->text() : f->Text(QStringLiteral("suiEdit3"));
  const QString typedNow = grade ? edit("suiEdit7")->text() : f->Text(QStringLiteral("suiEdit2"));
  QCOMPARE(keyNow, gone ? QString() : key);
  QCOMPARE(typedNow, gone ? QString() : typed);
}

void TstDictionary::exportNames_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<int>("filter");
  QTest::addColumn<QString>("written");
  QTest::newRow("carriers csv") << "carriers" << 3 << "carriers.csv";
  QTest::newRow("list excel") << "list" << 1 << "list.xlsx";
  QTest::newRow("list.csv typed, excel chosen") << "list.csv" << 1 << "list.csv";
  QTest::newRow("X.CSV csv") << "X.CSV" << 3 << "X.CSV";
}

// 导出: a typed extension names the kind, else the chosen kind's extension is appended; the
// list as shown read back.
void TstDictionary::exportNames() {
  QFETCH(QString, typed);
  QFETCH(int, filter);
  QFETCH(QString, written);
  fx.Exec(QStringLiteral("insert into Dict_WHName (bm, yhdw, zjf) values ('001', '顺达, \"快运\"', 'SD')"));
  fx.Exec(QStringLiteral("update dict_sz set bz='×' where bm='Dict_WHName' and jdywmc='dz'"));
  auto f = Open(kMembers[0]);
  QString offered;
  SetFileDialogHandler([&](const FileDialogRequest& r) {
    offered = r.filter;
    if (r.filterIndex) *r.filterIndex = filter;
    return fx.Path(typed);
  });
  f->ToolButton3Click();
  QVERIFY(offered.startsWith(QStringLiteral("Excel 文檔 (*.xlsx)|*.XLSX|文本文件 (*.txt)|*.TXT|")));
  QVERIFY2(QFile::exists(fx.Path(written)), qPrintable(written));
  QVERIFY(fx.Boxes().Texts().isEmpty());
  QByteArray content;
  if (written.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive)) {
    QFile file(fx.Path(written));
    QVERIFY(file.open(QIODevice::ReadOnly));
    content = file.readAll();
    QVERIFY(content.contains("编码,运货单位,助记符,联系人"));  // 地址 hidden
    QVERIFY(content.contains("001,\"顺达, \"\"快运\"\"\",SD"));
  } else {
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), fx.Path(written), QStringLiteral("xl/sharedStrings.xml")});
    QVERIFY(p.waitForFinished());
    content = p.readAllStandardOutput();
    QVERIFY(content.contains("运货单位"));
    QVERIFY(!content.contains("地址"));
  }
}

// 打印 of the supplier list after a find and with a hidden column: the rows found, numbered
// from 1, the hidden column empty, "合计数" with the number of rows.
// Every dictionary window says what it is: none is left without a caption, which shows the
// program's name; the supplier form is titled by its menu entry.
void TstDictionary::titled() {
  QFETCH(int, member);
  const Member& m = kMembers[member];
  auto f = Open(m);
  QVERIFY(!f->windowTitle().isEmpty());
  QVERIFY(f->windowTitle() != QStringLiteral("Morvane"));
  if (qstrcmp(m.cls, "Tfmghdw") == 0) QCOMPARE(f->windowTitle(), QStringLiteral("供货单位设置"));
}

void TstDictionary::supplierPrint() {
  fx.Exec(QStringLiteral("insert into Dict_DWName (bm, ghdw, zjf, dz) values ('001', '钢铁公司', 'GT', '北京路1号'), "
                         "('002', '水泥厂', 'SN', '南京路2号'), ('003', '钢材市场', 'GC', '上海路3号')"));
  fx.Exec(QStringLiteral("update dict_sz set bz='×' where bm='Dict_DWName' and jdywmc='dz'"));
  auto f = Open(kMembers[1]);
  OpenQueryOn(DM->qryOpenDs, Tunit_find::FindStatement(f->List->List().codes, f->List->List().captions, f->List->Table(), QStringLiteral("ghdw"),
                                                       QStringLiteral("钢"), QString(), DM->mainConnect->Engine()));
  QCOMPARE(DM->qryOpenDs->RecordCount(), 2);
  QString pdf = fx.Path(QStringLiteral("print.pdf"));
  bool previewed = false;
  SetPreviewHook([&](const Report& r) {
    previewed = true;
    QString error;
    QVERIFY2(ExportPagesToPdf(r.Pages(), pdf, &error), qPrintable(error));
  });
  f->ToolButton9Click();
  QVERIFY(previewed);
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  QVERIFY(p.waitForFinished());
  const QString text = QString::fromUtf8(p.readAllStandardOutput());
  QVERIFY2(text.contains(QStringLiteral("供货单位明细信息")), qPrintable(text));
  QVERIFY(text.contains(QStringLiteral("钢铁公司")));
  QVERIFY(text.contains(QStringLiteral("钢材市场")));
  QVERIFY(!text.contains(QStringLiteral("水泥厂")));
  QVERIFY(!text.contains(QStringLiteral("北京路")));
  QVERIFY(QRegularExpression(QStringLiteral("1\\s+00[13]")).match(text).hasMatch());
  QVERIFY(QRegularExpression(QStringLiteral("2\\s+00[13]")).match(text).hasMatch());
  QVERIFY(QRegularExpression(QStringLiteral("合计数\\s+2")).match(text).hasMatch());
  QVERIFY(text.contains(QStringLiteral("共1页")));
}

// 语音测试 speaks the trimmed text; an engine that cannot speak says why.
void TstDictionary::voiceTest() {
  QStringList spoken;
  bool works = true;
  voice::SetSpeakHook([&](const QString& text, int flags) {
    spoken << text + QStringLiteral("/%1").arg(flags);
    return works;
  });
  auto form = Open(kMembers[12]);
  auto* f = static_cast<Tfmyyhc*>(form.get());
  f->SetText(QStringLiteral("Memo1"), QStringLiteral("  请刷卡\n"));
  f->suiButton1Click();
  QCOMPARE(spoken, QStringList{QStringLiteral("请刷卡/1")});
  QVERIFY(fx.Boxes().Texts().isEmpty());
  QCOMPARE(Count(kMembers[12]), 0);
  // Enter: the number moves to the use point, whose Enter does nothing; the text keeps Enter.
  f->EditWidget(QStringLiteral("suiEdit1"))->setFocus();
  QTest::keyClick(f->EditWidget(QStringLiteral("suiEdit1")), Qt::Key_Return);
  QCOMPARE(Focused(*f), QStringLiteral("suiEdit2"));
  QTest::keyClick(f->EditWidget(QStringLiteral("suiEdit2")), Qt::Key_Return);
  QCOMPARE(Focused(*f), QStringLiteral("suiEdit2"));
  auto* memo = static_cast<QPlainTextEdit*>(f->EditWidget(QStringLiteral("Memo1")));
  memo->setFocus();
  memo->setPlainText(QStringLiteral("甲"));
  memo->moveCursor(QTextCursor::End);
  QTest::keyClick(memo, Qt::Key_Return);
  QCOMPARE(memo->toPlainText(), QStringLiteral("甲\n"));
  QVERIFY(fx.Boxes().Texts().isEmpty());
  works = false;
  f->suiButton1Click();
  QCOMPARE(fx.Boxes().Records().size(), 1);
  QCOMPARE(fx.Boxes().Records().first().icon, MsgIcon::Error);
}

// The list half: ascending by the key whatever the weighing screen left, 查找 and 筛选 on the
// form's table, 刷新 after a find, the 修改 hint; the voice prompts have no 查找.
void TstDictionary::listCommands() {
  fx.Exec(QStringLiteral("insert into Dict_WHName (bm, yhdw) values ('K2', '乙'), ('K1', '甲'), ('K3', '丙')"));
  ListOrder.dir = QStringLiteral("  DESC");
  auto f = Open(kMembers[0]);
  QVERIFY(ListOrder.dir.isEmpty());
  QCOMPARE(DM->qryOpenDs->Fields(0).AsString(), QStringLiteral("K1"));
  QStringList opened;
  for (const char* cls : {"Tunit_find", "Tfmbrush"})
    SetModalHook(QString::fromLatin1(cls), [&, cls](QDialog* d) {
      const ListQuery& list = qstrcmp(cls, "Tunit_find") == 0 ? static_cast<Tunit_find*>(d)->List()
                                                             : static_cast<Tfmbrush*>(d)->List();
      opened << QString::fromLatin1(cls) + QLatin1Char('/') + list.table + QLatin1Char('/') + list.keyField;
    });
  f->ToolButton11Click();
  f->ToolButton12Click();
  QCOMPARE(opened, (QStringList{"Tunit_find/Dict_WHName/bm", "Tfmbrush/Dict_WHName/bm"}));
  OpenQueryOn(DM->qryOpenDs, QStringLiteral("select bm as 编码 from Dict_WHName where bm='K3'"));
  f->ToolButton13Click();
  QCOMPARE(DM->qryOpenDs->RecordCount(), 3);
  f->ToolButton5Click();
  QCOMPARE(fx.Boxes().Texts(), QStringList{DictionaryList::ModifyHintText()});
  QCOMPARE(Focused(*f), QStringLiteral("suiDBGrid1"));

  auto voice = Open(kMembers[12]);
  opened.clear();
  voice->ToolButton11Click();
  QVERIFY(opened.isEmpty());
}

// A limited edit takes no more GBK bytes than its limit: ten letters, or five Chinese characters.
void TstDictionary::byteLimits() {
  auto f = Open(kMembers[3]);
  QLineEdit* code = f->Edit(QStringLiteral("suiEdit1"));
  code->setFocus();
  QTest::keyClicks(code, QStringLiteral("ABCDEFGHIJK"));
  QCOMPARE(code->text(), QStringLiteral("ABCDEFGHIJ"));
  QVERIFY(f->Edit(QStringLiteral("suiEdit2"))->validator() == nullptr);
  GbkLengthValidator limit(10);
  int pos = 0;
  QString five = QStringLiteral("一二三四五"), six = QStringLiteral("一二三四五六");
  QCOMPARE(limit.validate(five, pos), QValidator::Acceptable);
  QCOMPARE(limit.validate(six, pos), QValidator::Invalid);
}

// The shared list print prints the province title and columns over the caller's list, numbered,
// with the row count.
void TstDictionary::sharedListPrint() {
  fx.Exec(QStringLiteral("insert into Dict_SSJC (ssmc, ssjc) values ('江苏省', '苏'), ('浙江省', '浙')"));
  auto f = Open(kMembers[2]);
  QStringList texts;
  SetPreviewHook([&](const Report& r) {
    for (const PreparedPage& p : r.Pages()) texts << p.Texts();
  });
  PrintListThroughShared(f.get());
  QVERIFY(fmssjc_print == nullptr);
  for (const char* t : {"省市简称明细信息", "序号", "省市名称", "省市简称", "江苏省", "苏", "浙江省", "合计数", "共1页"})
    QVERIFY2(texts.contains(QString::fromUtf8(t)), t);
  const int first = texts.indexOf(QStringLiteral("江苏省"));
  QCOMPARE(texts.at(first - 1), QStringLiteral("1"));
  QCOMPARE(texts.at(texts.indexOf(QStringLiteral("合计数")) + 1), QStringLiteral("2"));
}

QTEST_MAIN(TstDictionary)
#include "tst_dictionary.moc"
