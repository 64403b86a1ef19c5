// The data-file imports: the line and field rules as pure functions, the encoding check, and
// the five import forms end to end (preview, question, validation, one transaction).
#include <QBuffer>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QtTest>

#include "packing/FileImportEngine.h"
#include "packing/FileImportForm.h"
#include "packing/ImportFile.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/ini/IniFile.h"
#include "platform/text/Gbk.h"
#include "platform/ui/FileDialog.h"
#include "shell/LocPara.h"
#include "shell/UnitDM.h"
#include "shell/mdPublic.h"
#include "tests/support/TestFixture.h"

using namespace mdPublic;

namespace {
// The lines as the stream reader gives them, in chunks of three bytes (so line ends fall on
// chunk boundaries); the reader of bytes in memory must give the same lines, ends and tail.
QList<ImportLine> ReadAll(const QByteArray& data, QByteArray* tail = nullptr) {
  QBuffer buffer;
  buffer.setData(data);
  buffer.open(QIODevice::ReadOnly);
  ImportLineReader reader(&buffer, 3), inMemory(data);
  QList<ImportLine> lines;
  ImportLine line, same;
  QList<qint64> blankEnds, sameBlankEnds;
  while (reader.Next(&line, [&](qint64 end) { blankEnds << end; })) {
    lines << line;
    if (!inMemory.Next(&same, [&](qint64 end) { sameBlankEnds << end; })) QTest::qFail("in memory: fewer lines", __FILE__, __LINE__);
    if (same.bytes != line.bytes || same.editorLine != line.editorLine || same.endOffset != line.endOffset)
      QTest::qFail("in memory: another line", __FILE__, __LINE__);
  }
  if (inMemory.Next(&same, [&](qint64 end) { sameBlankEnds << end; })) QTest::qFail("in memory: more lines", __FILE__, __LINE__);
  if (inMemory.Tail() != reader.Tail() || inMemory.LastLineEnd() != reader.LastLineEnd() || sameBlankEnds != blankEnds)
    QTest::qFail("in memory: another tail or line ends", __FILE__, __LINE__);
  if (tail) *tail = reader.Tail();
  return lines;
}

QByteArray Gbk(const QString& s) { return ToGbk(s); }

const QString kSuccess = QStringLiteral("导入成功！");
const QString kFailed = QStringLiteral("导入失败，没有导入任何数据！");
const QString kNotGbk = QStringLiteral("文件不是GBK编码，请另存为GBK(ANSI)编码后再导入！");
}  // namespace

class TestFileImport : public QObject {
  Q_OBJECT
  TestFixture fx;

  QString WriteFile(const QString& name, const QByteArray& bytes) {
    const QString path = fx.Path(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
  }
  int Rows(const QString& table) { return fx.Scalar(QStringLiteral("select count(*) from ") + table).toInt(); }
  QStringList MemoLines(FileImportForm& f) {
    const QString text = f.Memo1->toPlainText();
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
  }
  // Runs 确 定 on the file, answering the question with Yes.
  void Run(FileImportForm& f, const QString& path) {
    f.Edit2->setText(path);
    f.SetRepaintIntervalMs(0);
    fx.Boxes().Answer(IDYES);
    f.Button1Click();
  }

 private slots:
  void initTestCase() {
    fx.FunctionsWithoutDatabase({"readingLineEnds", "tailIsNoLine", "editorLineNumbers", "splitAndFill",
                                 "removedCharacters", "encodingCheck"});
  }
  void init() {
    if (!fx.Init()) return;
    ResetGlobals();
    CurOp.CurOpNo = QStringLiteral("0000");
    ThisStation.ThisSoftNo = QStringLiteral("1");
  }
  void cleanup() {
    SetFileDialogHandler(nullptr);
    fx.Cleanup();
  }

  // --- reading and splitting -----------------------------------------------------------------
  void readingLineEnds_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("CR LF") << QByteArray("A,1\r\nB,2\r\n");
    QTest::newRow("LF") << QByteArray("A,1\nB,2\n");
    QTest::newRow("CR") << QByteArray("A,1\rB,2\r");
    QTest::newRow("blank lines between") << QByteArray("\r\n \t\r\nA,1\n\n\x01\x20\nB,2\r\r\n");
  }
  void readingLineEnds() {
    QFETCH(QByteArray, data);
    const QList<ImportLine> lines = ReadAll(data);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0].bytes, QByteArray("A,1"));
    QCOMPARE(lines[1].bytes, QByteArray("B,2"));
    QCOMPARE(lines[1].endOffset, qint64(data.indexOf("B,2") + 4));
  }

  void tailIsNoLine() {
    QByteArray tail;
    const QList<ImportLine> lines = ReadAll("A\r\nB,no end", &tail);
    QCOMPARE(lines.size(), 1);
    QCOMPARE(tail, QByteArray("B,no end"));
    ReadAll("A\n", &tail);
    QVERIFY(tail.isEmpty());
  }

  void editorLineNumbers() {
    // CR LF, LF and CR each end one line for an editor; blank lines count.
    const QList<ImportLine> lines = ReadAll("A\r\n\r\nB\nC\rD\n\nE\n");
    QList<qint64> numbers;
    for (const ImportLine& l : lines) numbers << l.editorLine;
    QCOMPARE(numbers, (QList<qint64>{1, 3, 4, 5, 7}));
  }

  void splitAndFill_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("values");
    QTest::newRow("order: commas stay in the last field")
        << int(ImportFormat::PickerOrder) << "A01-7,P1,P2" << QStringList{"A01-7", "P1,P2"};
    QTest::newRow("location: too few commas")
        << int(ImportFormat::PickerLocation) << "K1,E01" << QStringList{"K1", "   ", "  ", "  ", "E01"};
    QTest::newRow("special: as cut keeps the blank")
        << int(ImportFormat::SpecialProduct) << "P01 ,D1,D2" << QStringList{"P01 ", "D1", "D2"};
    QTest::newRow("special: two commas") << int(ImportFormat::SpecialProduct) << ",," << QStringList{"   ", "  ", "  "};
    QTest::newRow("box: no comma, the piece is the weight")
        << int(ImportFormat::TurnoverBox) << "B001" << QStringList{"", "B001"};
    QTest::newRow("product: the last piece is the attribute") << int(ImportFormat::Product) << "P9,A'B" << QStringList{"P9", "   ", "  ", "A'B"};
    QTest::newRow("product: blank number") << int(ImportFormat::Product) << " ,N,C,  X " << QStringList{"001", "N", "C", "X"};
    QTest::newRow("ideographic space is text")
        << int(ImportFormat::PickerOrder) << QString::fromUtf16(u"D1,\u3000张三\u3000")
        << QStringList{"D1", QString::fromUtf16(u"\u3000张三\u3000")};
  }
  void splitAndFill() {
    QFETCH(int, format);
    QFETCH(QString, line);
    QFETCH(QStringList, values);
    QCOMPARE(ImportValues(ImportFormat(format), line), values);
  }

  void removedCharacters() {
    GbkConverter gbk;
    bool ok = false;
    // 啊啊 is B0 A1 B0 A1: the bytes A1 B0 inside it are no “.
    QCOMPARE(DecodeImportLine("\xB0\xA1\xB0\xA1", RemovedChars::CurlyQuotes, gbk, &ok), QStringLiteral("啊啊"));
    QVERIFY(ok);
    const QByteArray apple = Gbk(QStringLiteral("P1,“苹果”,\"X\""));
    QCOMPARE(DecodeImportLine(apple, RemovedChars::CurlyQuotes, gbk, &ok), QStringLiteral("P1,苹果,\"X\""));
    QCOMPARE(DecodeImportLine(apple, RemovedChars::DoubleQuote, gbk, &ok), QStringLiteral("P1,“苹果”,X"));
    QCOMPARE(DecodeImportLine(apple, RemovedChars::None, gbk, &ok), QStringLiteral("P1,“苹果”,\"X\""));
    DecodeImportLine("\x81", RemovedChars::None, gbk, &ok);
    QVERIFY(!ok);
  }

  void encodingCheck_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QList<qint64>>("bad");
    QTest::newRow("ascii") << QByteArray("A,1\r\nB,2\r\n") << QList<qint64>{};
    QTest::newRow("gbk") << (Gbk(QStringLiteral("甲,1\r\n")) + "B,2\r\n" + Gbk(QStringLiteral("乙,3\r\n")))
                         << QList<qint64>{};
    QTest::newRow("utf-8") << (QStringLiteral("A,1\r\n中文,2\r\n\r\n汉字,3\r\n").toUtf8()) << QList<qint64>{2, 4};
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF" "A,1\nB,2\n") << QList<qint64>{1};
    QTest::newRow("not gbk") << (Gbk(QStringLiteral("甲,1\n")) + "B,\x80\xFF\n") << QList<qint64>{2};
  }
  void encodingCheck() {
    QFETCH(QByteArray, data);
    QFETCH(QList<qint64>, bad);
    GbkConverter gbk;
    GbkFileCheck check;
    for (const ImportLine& l : ReadAll(data)) {
      bool ok = false;
      gbk.Decode(l.bytes, &ok);
      check.AddLine(l.bytes, l.editorLine, ok);
    }
    QCOMPARE(check.BadLines(), bad);
  }

  // --- the forms ------------------------------------------------------------------------------
  void pickerOrdersStored() {
    TFmunitinputfile_jhry_fhd f;
    const QString path = WriteFile("order.txt", Gbk(QStringLiteral("发货单号,捡货人员\r\nA01-7,P1,P2\r\n\r\nA02, 张三 \r\nA03,李")));
    SetFileDialogHandler([&](const FileDialogRequest& r) {
      [&] { QCOMPARE(r.filter, FileImportForm::FilterA()); }();
      return path;
    });
    f.Button3Click();
    QCOMPARE(f.Edit2->text(), path);
    Run(f, path);
    QCOMPARE(fx.Boxes().Texts(), (QStringList{"您确定导入 " + path + " 文件吗 ？", kSuccess}));
    // The header is a record; the last line without a line end is not imported.
    QCOMPARE(fx.Scalar("select count(*) from t_jhry_chd_t"), QStringLiteral("3"));
    QCOMPARE(fx.Scalar("select 捡货人员 from t_jhry_chd_t where 发货单号='A01-7'"), QStringLiteral("P1,P2"));
    QCOMPARE(fx.Scalar("select 捡货人员 from t_jhry_chd_t where 发货单号='A02'"), QStringLiteral("张三"));
    QCOMPARE(MemoLines(f), (QStringList{"发货单号,捡货人员", "A01-7,P1,P2", "A02, 张三 "}));
    QCOMPARE(f.ProgressBar1->maximum(), 3);
    QCOMPARE(f.ProgressBar1->value(), 3);
    // The picker-order import keeps no position record.
    QCOMPARE(IniFile(LocParaPath()).ReadString("pdfile", "maxfilesize", "-"), QStringLiteral("-"));
    // A cancelled dialog empties the path; an empty path is refused before the file is read.
    SetFileDialogHandler([](const FileDialogRequest&) { return QString(); });
    f.Button3Click();
    QVERIFY(f.Edit2->text().isEmpty());
    fx.Boxes().Reset();
    f.Button1Click();
    QCOMPARE(fx.Boxes().Texts(), QStringList{"请先选择要导入的文件！"});
  }

  // Characters that mean something in a statement, an array literal or a copy are stored as
  // they stand.
  void valuesStoredAsTheyStand() {
    TFmunitinputfile_jhry_fhd f;
    f.SetBatchRows(2);
    Run(f, WriteFile("order.txt", Gbk(QStringLiteral("X1,a\"b\\c{d},e\tf\\N\nX2,NULL\nX3,'); drop table t_jhry_chd_t; --\nX4,\\N\n"))));
    QCOMPARE(fx.Boxes().Texts().last(), kSuccess);
    QCOMPARE(fx.Scalar("select 捡货人员 from t_jhry_chd_t where 发货单号='X1'"), QStringLiteral("a\"b\\c{d},e\tf\\N"));
    QCOMPARE(fx.Scalar("select 捡货人员 from t_jhry_chd_t where 发货单号='X4'"), QStringLiteral("\\N"));
    QCOMPARE(fx.Scalar("select 捡货人员 from t_jhry_chd_t where 发货单号='X2'"), QStringLiteral("NULL"));
    QCOMPARE(fx.Scalar("select 捡货人员 from t_jhry_chd_t where 发货单号='X3'"),
             QStringLiteral("'); drop table t_jhry_chd_t; --"));
  }

  void previewNamesTailAndNoKeepsIt() {
    TFmunitinputfilecscp f;
    const QString path = WriteFile("special.csv", "P01 ,D1,D2\n,,\nP03,X");
    f.Edit2->setText(path);
    fx.Boxes().Answer(IDNO);
    f.Button1Click();
    QCOMPARE(MemoLines(f), (QStringList{"P01 ,D1,D2", ",,", "最后一行没有换行符，不导入：P03,X"}));
    QCOMPARE(Rows("t_product_list_t"), 0);
    Run(f, path);
    QCOMPARE(fx.Boxes().Texts().last(), kSuccess);
    QCOMPARE(fx.Scalar("select 产品编号 || '|' || 开始时间 || '|' || 结束时间 from t_product_list_t where 开始时间='D1'"),
             QStringLiteral("P01 |D1|D2"));
    QCOMPARE(fx.Scalar("select 产品编号 || '|' || 开始时间 || '|' || 结束时间 from t_product_list_t where 开始时间<>'D1'"),
             QStringLiteral("   |  |  "));
    // A second run adds the rows again.
    Run(f, path);
    QCOMPARE(Rows("t_product_list_t"), 4);
  }

  void fileWithoutDataIsNoImport_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("blank lines") << QByteArray("\r\n\n  \r\n");
    QTest::newRow("a last line without its line end") << QByteArray("K1,E1");
  }
  void fileWithoutDataIsNoImport() {
    QFETCH(QByteArray, data);
    TFmunitinputfile f;
    // A previous run left the bar somewhere.
    f.ProgressBar1->setRange(0, 7);
    f.ProgressBar1->setValue(5);
    Run(f, WriteFile("empty.txt", data));
    // Nothing to import is said before the question, and not as a success.
    QCOMPARE(fx.Boxes().Texts(), QStringList{"文件中没有数据，没有导入。"});
    QCOMPARE(Rows("t_agein_emp_t"), 0);
    // The bar at rest: a 0..0 range would keep it animating as a busy indicator.
    QVERIFY(f.ProgressBar1->maximum() > f.ProgressBar1->minimum());
    QCOMPARE(f.ProgressBar1->value(), f.ProgressBar1->minimum());
  }

  void notGbkRefusedBeforeQuestion_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QStringList>("named");
    QTest::newRow("utf-8") << QStringLiteral("K1,E1,张三,2026-12-01,2026-12-31\r\nK2,E2\r\n\r\nK3,E3,李四\r\n").toUtf8()
                           << QStringList{"第1行不是GBK编码", "第4行不是GBK编码"};
    QTest::newRow("bad bytes") << QByteArray("K1,E1\nK2,\xFF\xFE\n") << QStringList{"第2行不是GBK编码"};
    QTest::newRow("NUL byte") << QByteArray("K1,E1\nK2,E\0" "2,N\n", 15) << QStringList{"第2行含有NUL字节"};
    // Its ASCII characters pair with zero bytes, which GBK alone would take for text; the zero
    // byte after each CR makes a blank line of its own.
    const QString utf16 = QStringLiteral("K1,张三\r\nK2,李四\r\n");
    QTest::newRow("UTF-16 without its mark")
        << QByteArray(reinterpret_cast<const char*>(utf16.utf16()), utf16.size() * 2)
        << QStringList{"第1行含有NUL字节", "第3行含有NUL字节", "第5行含有NUL字节"};
    // A NUL after the last line end is told as one inside a line, blank or not.
    QTest::newRow("NUL after the last line end") << QByteArray("K1,E1\nK2,E2\n\0", 13)
                                                 << QStringList{"第3行含有NUL字节"};
    QTest::newRow("NUL in an unended last line") << QByteArray("K1,E1\nK2,E\0" "2", 11)
                                                 << QStringList{"第2行含有NUL字节"};
  }
  void notGbkRefusedBeforeQuestion() {
    QFETCH(QByteArray, data);
    QFETCH(QStringList, named);
    TFmunitinputfile f;
    f.Edit2->setText(WriteFile("staff.txt", data));
    f.Button1Click();
    QCOMPARE(fx.Boxes().Texts(), QStringList{kNotGbk});
    QCOMPARE(fx.Boxes().Records().first().icon, MsgIcon::Warning);
    QCOMPARE(MemoLines(f).mid(MemoLines(f).size() - named.size()), named);
    QCOMPARE(Rows("t_agein_emp_t"), 0);
  }

  void turnoverBoxesStoredWithLogAndPosition() {
    TFmunitboxreturnfile f;
    const int logs = Rows("OperateLog");
    const QByteArray data = Gbk(QStringLiteral("B1,1.5\r\n“B2”,2\r\nb3 , 0.25 \r\n"));
    const QString path = WriteFile("boxes.csv", data);
    f.Edit2->setText(" " + path);  // the record keeps the text as typed
    f.SetRepaintIntervalMs(0);
    fx.Boxes().Answer(IDYES);
    f.Button1Click();
    QCOMPARE(fx.Boxes().Texts().last(), kSuccess);
    QCOMPARE(Rows("t_boxreturn_t"), 3);
    QCOMPARE(fx.Scalar("select 重量 from t_boxreturn_t where 周转箱编号='B2'").toDouble(), 2.0);
    QCOMPARE(fx.Scalar("select 重量 from t_boxreturn_t where 周转箱编号='b3'").toDouble(), 0.25);
    QCOMPARE(Rows("OperateLog"), logs + 3);
    QCOMPARE(fx.Scalar("select count(*) from OperateLog where Remark='8 ' and TypeNo='8 ' and OpNo='0000' and SoftNo=1"),
             QStringLiteral("3"));
    IniFile ini(LocParaPath());
    QCOMPARE(ini.ReadString("pdfile", "currfilename", ""), " " + path);
    QCOMPARE(ini.ReadString("pdfile", "maxfilesize", ""), QString::number(data.size()));
    QCOMPARE(MemoLines(f), (QStringList{"B1,1.5", "B2,2", "b3 , 0.25 "}));
  }

  void turnoverBoxesRefused_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("memo");
    QTest::newRow("known number, any letter case")
        << "x9,1\r\nK1,2\r\n" << QStringList{"x9,1", "K1,2", "周转箱编号'K1'重复，请查对!", "共有1条周转箱信息有问题，请查对!"};
    QTest::newRow("number repeated in the file")
        << "N1,1\r\nN2,1\r\nN1,3\r\n"
        << QStringList{"N1,1", "N2,1", "N1,3", "周转箱编号'N1'重复，请查对!", "共有1条周转箱信息有问题，请查对!"};
    QTest::newRow("weight no number") << "N1,1,5\r\nN2,\r\n"
                                      << QStringList{"N1,1,5", "周转箱编号:N1重量必须是不小于 0 的数，最多 14 位整数、4 位小数、15 位有效数字，请查对!", "N2,",
                                                     "周转箱编号:N2重量没有，数据不完整，请查对!",
                                                     "共有2条周转箱信息有问题，请查对!"};
    QTest::newRow("no comma") << "B001\r\n"
                              << QStringList{"B001", "周转箱编号没有，数据不完整，请查对!", "共有1条周转箱信息有问题，请查对!"};
  }
  void turnoverBoxesRefused() {
    QFETCH(QString, file);
    QFETCH(QStringList, memo);
    fx.Exec("insert into t_boxreturn_t values ('k1', 4)");
    TFmunitboxreturnfile f;
    Run(f, WriteFile("boxes.csv", Gbk(file)));
    QCOMPARE(MemoLines(f), memo);
    QCOMPARE(fx.Boxes().Texts().size(), 1);  // the question only
    QCOMPARE(Rows("t_boxreturn_t"), 1);
  }

  // The turnover box's weight is a weight (numeric(18,4), at most 15 significant digits): a text
  // the weights' rule refuses is named with its line and nothing is stored, on both engines
  // alike, never rounded by one and stored as written by the other; a weight it takes is
  // stored as written.
  void turnoverBoxWeightRange_data() {
    QTest::addColumn<QString>("weight");
    QTest::addColumn<bool>("stored");
    QTest::newRow("largest") << "99999999999999.9" << true;  // 15 significant digits
    QTest::newRow("18 significant digits") << "99999999999999.9999" << false;
    QTest::newRow("4 decimals") << "0.1235" << true;
    QTest::newRow("plus sign, zero") << "+0" << true;
    QTest::newRow("-5") << "-5" << false;
    QTest::newRow("-0") << "-0" << false;
    QTest::newRow("1e3") << "1e3" << false;
    QTest::newRow("30 digits") << "123456789012345678901234567890.5" << false;
    QTest::newRow("15 digits") << "100000000000000" << false;
    QTest::newRow("0.12345") << "0.12345" << false;
    QTest::newRow("1.00005") << "1.00005" << false;
    QTest::newRow("2.99995") << "2.99995" << false;
    QTest::newRow("13 digits, 5 decimals") << "1234567890123.45678" << false;
  }
  void turnoverBoxWeightRange() {
    QFETCH(QString, weight);
    QFETCH(bool, stored);
    TFmunitboxreturnfile f;
    Run(f, WriteFile("boxes.csv", ("B1,1\r\nB2," + weight + "\r\n").toLatin1()));
    QCOMPARE(Rows("t_boxreturn_t"), stored ? 2 : 0);
    if (stored) {
      QCOMPARE(fx.Boxes().Texts().last(), kSuccess);
      QCOMPARE(fx.Scalar("select 重量 from t_boxreturn_t where 周转箱编号='B2'").toDouble(), weight.toDouble());
    } else {
      QCOMPARE(MemoLines(f), (QStringList{"B1,1", "B2," + weight, "周转箱编号:B2重量必须是不小于 0 的数，最多 14 位整数、4 位小数、15 位有效数字，请查对!",
                                          "共有1条周转箱信息有问题，请查对!"}));
    }
  }

  // The file is read once: the validation and the import work on the bytes the preview showed,
  // and a file that another program changed meanwhile (here while the question is open) stores
  // nothing and says so. The lines added would not pass the validation.
  void fileChangedAfterThePreview_data() {
    QTest::addColumn<QByteArray>("now");
    QTest::addColumn<bool>("renamedOver");
    QTest::newRow("grown") << Gbk(QStringLiteral("P1,名,1,a\r\nP2,名2,2,b\r\n,,,\r\n")) << false;
    QTest::newRow("shrunk") << Gbk(QStringLiteral("P1,名,1,a")) << false;
    QTest::newRow("replaced") << Gbk(QStringLiteral("P9,名,1,a\r\n")) << true;
    QTest::newRow("rewritten, same size") << Gbk(QStringLiteral("P8,名,1,a\r\n")) << false;
  }
  void fileChangedAfterThePreview() {
    QFETCH(QByteArray, now);
    QFETCH(bool, renamedOver);
    TFmoutfile_product f;
    const QString path = WriteFile("p.csv", Gbk(QStringLiteral("P1,名,1,a\r\n")));
    QStringList boxes;
    SetMessageBoxHandler([&](const MessageBoxRecord& r) {
      boxes << r.text;
      if (r.buttons != MsgButtons::YesNo) return DefaultAnswer(r);
      if (renamedOver) {
        WriteFile("p.new", now);
        QFile::remove(path);
        QFile::rename(fx.Path("p.new"), path);
      } else {
        QFile file(path);
        file.open(QIODevice::ReadWrite | QIODevice::Truncate);
        file.write(now);
      }
      return IDYES;
    });
    f.Edit2->setText(path);
    f.SetRepaintIntervalMs(0);
    f.Button1Click();
    fx.Boxes().Install();
    const QString changed = "文件 " + path + " 在预览之后已被修改";
    QCOMPARE(boxes, (QStringList{"您确定导入 " + path + " 文件吗 ？", changed + "，没有导入任何数据！请重新导入。"}));
    QCOMPARE(MemoLines(f), (QStringList{"P1,名,1,a", "导入失败：" + changed}));
    QCOMPARE(Rows("t_base_pd_t"), 0);
    // Taken again, the file as it is now goes through.
    if (now.endsWith('\n') && !now.contains(",,,")) {
      Run(f, path);
      QCOMPARE(fx.Boxes().Texts().last(), kSuccess);
      QCOMPARE(Rows("t_base_pd_t"), 1);
    }
  }

  void productsValidatedAndUpdated() {
    fx.Exec("insert into t_base_pd_t values ('P1', '旧', 'old', 'a')");
    TFmoutfile_product f;
    // Problems: an empty number, a blank name.
    Run(f, WriteFile("bad.csv", Gbk(QStringLiteral(",名,1,a\r\nP2,  ,2,b\r\n"))));
    QCOMPARE(MemoLines(f), (QStringList{",名,1,a", "产品编号:没有，数据不完整，请查对!", "P2,  ,2,b",
                                        "产品编号:P2产品名称没有，数据不完整，请查对!", "共有2条产品信息有问题，请查对!"}));
    QCOMPARE(Rows("t_base_pd_t"), 1);
    fx.Boxes().Reset();
    // An existing number (any case) is updated, a new one inserted and then updated by its
    // repetition; the curly quotes pass the check and are stored; a quote character stays.
    Run(f, WriteFile("good.csv", Gbk(QStringLiteral("p1,新,690,甲\r\nP5,“苹果”,1,x\r\n\"\",A'B,2\r\nP5,梨,3,y\r\n"))));
    QCOMPARE(fx.Boxes().Texts().last(), kSuccess);
    QCOMPARE(Rows("t_base_pd_t"), 3);
    QCOMPARE(fx.Scalar("select 产品名称 || 条形码 || 属性 from t_base_pd_t where 产品编号='P1'"), QStringLiteral("新690甲"));
    QCOMPARE(fx.Scalar("select 产品名称 || 属性 from t_base_pd_t where 产品编号='P5'"), QStringLiteral("梨y"));
    QCOMPARE(fx.Scalar("select 产品名称 from t_base_pd_t where 产品编号='001'"), QStringLiteral("A'B"));
    QCOMPARE(IniFile(LocParaPath()).ReadString("pdfile", "maxfilesize", ""), QString::number(QFile(fx.Path("good.csv")).size()));
  }

  void curlyQuotesStoredByProductImport() {
    TFmoutfile_product f;
    Run(f, WriteFile("p.csv", Gbk(QStringLiteral("P7,“苹果”,1,x\r\n"))));
    QCOMPARE(fx.Scalar("select 产品名称 from t_base_pd_t where 产品编号='P7'"), QStringLiteral("“苹果”"));
  }

  // A line the database refuses stores nothing of the file, names the line and logs its
  // statement; batches of two rows put the refused line in the second batch.
  void refusedLineRollsAllBack_data() {
    QTest::addColumn<int>("batch");
    QTest::newRow("rows one by one") << 1;
    QTest::newRow("batches of two") << 2;
    QTest::newRow("one batch") << 400;
  }
  void refusedLineRollsAllBack() {
    QFETCH(int, batch);
    fx.Exec("create unique index test_box_weight on t_boxreturn_t (重量)");
    const int logs = Rows("OperateLog");
    TFmunitboxreturnfile f;
    f.SetBatchRows(batch);
    Run(f, WriteFile("boxes.csv", "A1,1\r\nA2,2\r\n\r\nA3,3\r\nA4,2\r\nA5,5\r\n"));
    QCOMPARE(fx.Boxes().Texts().last(), kFailed);
    QVERIFY(!fx.Boxes().Texts().contains(kSuccess));
    QCOMPARE(Rows("t_boxreturn_t"), 0);
    QCOMPARE(Rows("OperateLog"), logs);
    QVERIFY2(MemoLines(f).last().startsWith("第5行导入失败："), qPrintable(MemoLines(f).last()));
    QVERIFY(ReadGbkFile(fx.Path("ErrorLog.txt")).contains("insert into t_boxreturn_t(周转箱编号,重量) values('A4',2)"));
  }

  // A line that ends the import while the rows before it are being written (on the server:
  // copied) stores nothing and leaves the connection ready for the next statement (not lost
  // and opened again).
  void lineEndsImportMidBatch_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("reason");
    QTest::newRow("box weight no number") << int(ImportFormat::TurnoverBox) << QByteArray("A1,1\r\nA2,2\r\nA3,x\r\n")
                                          << QStringLiteral("重量必须是不小于 0 的数，最多 14 位整数、4 位小数、15 位有效数字");
    QTest::newRow("product line not GBK") << int(ImportFormat::Product) << QByteArray("P1,a,b,c\r\nP2,a,b,c\r\n\x81\r\n")
                                          << QStringLiteral("不是GBK编码");
  }
  void lineEndsImportMidBatch() {
    QFETCH(int, format);
    QFETCH(QByteArray, file);
    QFETCH(QString, reason);
    const int logs = Rows("OperateLog");
    QSignalSpy closed(DM->mainConnect, &Connection::closed);
    FileImportEngine engine(ImportFormat(format), DM->mainConnect);
    const ImportResult r = engine.Import(ImportSnapshot::Take(WriteFile("f.csv", file)), {}, {});
    QVERIFY(!r.stored);
    QCOMPARE(r.failedLine, qint64(3));
    QCOMPARE(r.reason, reason);
    QCOMPARE(Rows("t_boxreturn_t") + Rows("t_base_pd_t"), 0);
    QCOMPARE(Rows("OperateLog"), logs);
    // The import's own connection: no transaction left open, the next statement runs on it.
    QVERIFY(!DM->mainConnect->TransactionOpen());
    Query q(DM->mainConnect);
    q.SetSQL(QStringLiteral("select count(*) from t_boxreturn_t"));
    q.Open();
    QCOMPARE(q.Fields(0).AsInteger(), 0);
    QCOMPARE(closed.count(), 0);
  }

  void lostConnectionStoresNothing() {
    TFmunitinputfile f;
    const QString path = WriteFile("staff.txt", "K1,E1,N,2026-12-01,2026-12-31\n");
    f.Edit2->setText(path);
    // The server keeps a table that a view reads unless the view goes with it.
    fx.Exec(TestFixture::IsPostgres() ? "drop table t_agein_emp_t cascade" : "drop table t_agein_emp_t");
    f.SetRepaintIntervalMs(0);
    fx.Boxes().Answer(IDYES);
    f.Button1Click();
    QCOMPARE(fx.Boxes().Texts().last(), kFailed);
    QVERIFY(MemoLines(f).last().startsWith("第1行导入失败："));
  }

  void missingFileIsSaid() {
    TFmunitinputfile f;
    f.Edit2->setText(fx.Path("none.txt"));
    f.Button1Click();
    QCOMPARE(fx.Boxes().Records().size(), 1);
    QCOMPARE(fx.Boxes().Records().first().icon, MsgIcon::Error);
    QVERIFY(fx.Boxes().Texts().first().contains("none.txt"));
  }
};

QTEST_MAIN(TestFileImport)
#include "tst_fileimport.moc"
