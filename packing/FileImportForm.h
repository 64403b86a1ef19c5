#pragma once
// The data-file import forms (FileImportForm): a path, 查找文件, 确 定 and 取消 over a memo and a
// progress bar. 确 定 reads the file once, previews it in the memo, refuses a file that is not
// GBK (naming each line), asks, runs the member's validation and imports the file in one
// transaction through the FileImportEngine, all on the bytes it read: "导入成功！" when every
// line is stored, otherwise the refused line in the memo, "导入失败，没有导入任何数据！" and
// nothing stored. A file changed since it was read is named as such and nothing is stored.
//
// The command runs inside the click. It repaints the memo and the progress bar about every
// 100 ms (RepaintIntervalMs) and processes no events meanwhile, so nothing else runs while a
// file is read. Members that keep the position record write LocPara.ini [pdfile]
// currfilename (the path edit's text as typed) and maxfilesize (the offset just past the line
// end handled last) at those repaints and after the last line end.
//
// Members: TFmunitinputfilecscp (special products), TFmunitinputfile (picker locations),
// TFmunitboxreturnfile (turnover boxes), TFmoutfile_product (products),
// TFmunitinputfile_jhry_fhd (picker and delivery order), TFmoutfile (shipment lines: asks
// before and after the preview, checks every line and lists each bad one as "第N行：" + reason).
#include <QDialog>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include "packing/ImportFile.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

class FileImportForm : public QDialog {
  Q_OBJECT
 public:
  struct Member {
    QString objectName;
    QString caption;
    QString title;
    QString filter;           // the open dialog's filter
    ImportFormat format;
    bool positionRecord;      // writes [pdfile]
    bool scrollBars = true;   // the memo's scroll bars
    bool confirmFirst = false;  // asks once before the preview as well (the shipment file)
  };
  FileImportForm(QWidget* parent, const Member& member);

  static QString FilterA() {
    return QStringLiteral("出货文件(*.txt)|*.txt|出货文件(*.csv)|*.csv|全部文件(*.*)|*.*");
  }
  static QString FilterB() { return QStringLiteral("出货文件(*.csv)|*.csv|全部文件(*.*)|*.*"); }

  QLabel* Label1;
  QLabel* Label2;
  QLineEdit* Edit2;
  QPushButton* Button3;  // 查找文件
  QPushButton* Button1;  // 确 定
  QPushButton* suiButton1;  // 取消
  QLabel* Label3;
  QPlainTextEdit* Memo1;
  QProgressBar* ProgressBar1;

  void Button3Click();
  void Button1Click();
  void suiButton1Click();

  // Lines in the memo (the memo is filled in pieces; this counts them as added).
  qint64 MemoLines() const { return memoLines_; }
  // How often the command repaints while it runs; 0 repaints (and writes the position
  // record) at every line end.
  void SetRepaintIntervalMs(int ms) { repaintMs_ = ms; }
  // Rows per generated statement of the engine (tests; 0: the engine's own).
  void SetBatchRows(int rows) { batchRows_ = rows; }

 private:
  void AddMemoLine(const QString& line);
  void ClearMemo();
  void FlushMemo();
  void Repaint();
  bool WritePosition(qint64 offset);

  Member member_;
  QStringList pendingMemo_;
  qint64 memoLines_ = 0;
  QElapsedTimer sinceRepaint_;
  int repaintMs_ = 100;
  int batchRows_ = 0;
  QString positionPath_;
};

class TFmunitinputfilecscp : public FileImportForm {
  Q_OBJECT
 public:
  explicit TFmunitinputfilecscp(QWidget* parent = nullptr);
};
class TFmunitinputfile : public FileImportForm {
  Q_OBJECT
 public:
  explicit TFmunitinputfile(QWidget* parent = nullptr);
};
class TFmunitboxreturnfile : public FileImportForm {
  Q_OBJECT
 public:
  explicit TFmunitboxreturnfile(QWidget* parent = nullptr);
};
class TFmoutfile_product : public FileImportForm {
  Q_OBJECT
 public:
  explicit TFmoutfile_product(QWidget* parent = nullptr);
};
class TFmunitinputfile_jhry_fhd : public FileImportForm {
  Q_OBJECT
 public:
  explicit TFmunitinputfile_jhry_fhd(QWidget* parent = nullptr);
};
class TFmoutfile : public FileImportForm {
  Q_OBJECT
 public:
  explicit TFmoutfile(QWidget* parent = nullptr);
};
