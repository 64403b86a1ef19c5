#pragma once
// The supplier dictionary (供货单位, table Dict_DWName): changes are written to the operation
// log, and 打印, shown whatever the right, previews the list through Tfmghdw_print.
#include "masterdata/DictionaryForm.h"

DictionaryDescriptor GhdwDescriptor();

class Tfmghdw : public DictionaryForm {
  Q_OBJECT
 public:
  explicit Tfmghdw(QWidget* parent = nullptr);

 protected:
  void Print() override;
};
