#pragma once
// Plan sheets (dict_jhgl): a plan announces goods to be weighed under a plan number and a task
// number, with the parties, the goods, a planned price and the card, vehicle and driver that
// identify the vehicle at the weighbridge. The form lists, creates, saves and deletes sheets;
// the weighing station alone adds completed weighings to a sheet's done quantity (wcsl).
//
// Plan numbers: with the InforCode row 0417 present, "JH" + the date + a three-digit sequence
// of the day, counted in ZY_SYSINFO under the key "3"; without it always "JH1001". The task
// number of a new sheet is the plan number + "-01".
#include <QDate>
#include <QDialog>
#include <QString>
#include <stdexcept>

namespace Ui {
class Tfmunitjhgl;
}
class DictionaryList;
class QLineEdit;

// A plan number that cannot be drawn; what() is the message for the operator.
class PlanNumberRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  QString Text() const { return QString::fromUtf8(what()); }
};

// The counter value after current on the day today: today's next sequence when current is
// of today ("yyyymmdd" + three digits; characters after the 11th are ignored), else today +
// "001". ConvertError when the sequence of today is no number; PlanNumberRefused after 999.
QString NextDailyNumber(const QString& current, const QDate& today);

// The next daily number of the ZY_SYSINFO counter key, written back before it is returned.
// The step writes only while the counter still holds the value it read and draws again
// otherwise, so two stations never get the same number. Throws PlanNumberRefused (no
// counter row, the day's numbers used up), ConvertError (a sequence of today that is no
// number) and DbError; the counter is then unchanged.
QString NextNumber(const QString& key);

// The plan number of a new sheet: "JH" + NextNumber("3") while InforCode 0417 exists, else
// "JH1001" (the counter untouched). Throws as NextNumber.
QString PlanNumber();

class Tfmunitjhgl : public QDialog {
  Q_OBJECT
 public:
  // Runs FormCreate.
  explicit Tfmunitjhgl(QWidget* parent = nullptr);
  ~Tfmunitjhgl() override;

  Ui::Tfmunitjhgl* ui;
  DictionaryList* list;

  // Lists the sheets (ascending by lsh) under their captions and captions thirteen labels from
  // dict_sz; the panel starts empty.
  void FormCreate();
  // A click on the list loads the row under "流水号" into the panel; a row gone meanwhile
  // empties the panel.
  void suiDBGrid1CellClick();
  // 新增(放弃) (right 112): a fresh plan number and task number, the panel emptied except
  // 卡号, 车号 and 驾驶员. False when nothing was drawn.
  bool ToolButton4Click();
  // 保存 (right 113): inserts a new sheet (the panel then holds its lsh) or updates the loaded
  // one. 完成数量 and 是否完成 are written only when changed since the load, and only while
  // the stored values are still the loaded ones. True when the row was written.
  bool ToolButton8Click();
  // 删除: asks, then (right 114) deletes the loaded sheet and starts a new one.
  void ToolButton6Click();
  // 查找 (right 111), 筛选, 刷新, 修改, 导出, 关闭窗口.
  void ToolButton11Click();
  void ToolButton12Click();
  void ToolButton13Click();
  void ToolButton5Click();
  void ToolButton3Click();
  void suiButton8Click();
  // The pickers: 业务类别, 货物名称, 货主名称, 规格, 供货单位, 收货单位, 驾驶员.
  void Button5Click();
  void bt_thdwClick();
  void Button1Click();
  void Button2Click();
  void Button3Click();
  void Button4Click();
  void Button6Click();

  // Enter in a field of the panel: the next field of the chain; in 备注 保存 and, when the save
  // wrote its row, 新增(放弃). False for other keys and fields.
  bool FieldKeyDown(QWidget* field, int key);

  static QString UpdatedMeanwhileText();
  // The start of the message of a save that stored nothing; the cause follows it.
  static QString SaveFailedText();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool Granted(const QString& code);
  void Pick(QLineEdit* edit, const QString& table, const QString& codeField, const QString& nameField,
            const QString& mnemonicField, bool trim);
  void ClearPanel();
  // Reads the three number edits; false (told, focus on the edit) when one is no number.
  bool ParseNumbers(double* jhsl, double* wcsl, double* jhdj);
  // Marks the panel as describing the stored row lsh with these progress values.
  void SetLoaded(const QString& lsh, double wcsl, const QString& sfwc);

  // 完成数量 and 是否完成 as the loaded (or last written) row held them.
  double loadedWcsl_ = 0;
  QString loadedSfwc_;
};

// Registers Tfmunitjhgl with the form registry (the main window's 卡号和计划设置).
void RegisterPlanSheetForm();
