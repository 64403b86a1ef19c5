#pragma once
// The consignee units (收货单位 on the menu, 提货单位 on the form; table Dict_THName, keyed by
// dwbm). A name deleted here stays in the plans and records that hold it as text.
#include "masterdata/DictionaryForm.h"

DictionaryDescriptor UnitthdwDescriptor();

class Tfmunitthdw : public DictionaryForm {
  Q_OBJECT
 public:
  explicit Tfmunitthdw(QWidget* parent = nullptr);
};
