#pragma once
// The goods names (table Dict_HWName, keyed by bm) and, in the side panel 录入规格, the
// grades of a goods (table dict_gg, one row per grade, tied to the goods by
// its name text, numbered by the identity xh). 規格--- shows or hides the panel; the panel
// checks no right. A click in the goods list finds the key under the caption dict_sz gives
// bm, and lists the grades of the goods picked.
#include "masterdata/DictionaryForm.h"

class Query;
class QGroupBox;
class QPushButton;
class TDBGrid;

DictionaryDescriptor UnitywlxDescriptor();

class Tfmunitywlx : public DictionaryForm {
  Q_OBJECT
 public:
  explicit Tfmunitywlx(QWidget* parent = nullptr);

  QPushButton* Button1;     // 規格---
  QGroupBox* suiPanel5;     // 录入规格
  QPushButton* suiButton1;  // 添加
  QPushButton* suiButton2;  // 删除
  QPushButton* suiButton3;  // 保存
  TDBGrid* DBGrid1;
  Query* ADOQuery1;         // the grades of the goods listed last

  // Lists the grades of the goods name (品名, 规格, 序号).
  void OpenSpecList(const QString& name);
  void Button1Click();
  void DBGrid1CellClick();
  void suiButton1Click();
  void suiButton2Click();
  void suiButton3Click();

 protected:
  void RowPicked() override;
};
