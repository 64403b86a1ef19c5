#pragma once
// The agent units (代理单位, table Dict_DLSName, keyed by dwbm).
#include "masterdata/DictionaryForm.h"

DictionaryDescriptor UnithydwDescriptor();

class Tfmunithydw : public DictionaryForm {
  Q_OBJECT
 public:
  explicit Tfmunithydw(QWidget* parent = nullptr);
};
