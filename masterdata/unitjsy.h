#pragma once
// The drivers by vehicle number (table Dict_Car, keyed by ch; the driver's name is zxbz).
#include "masterdata/DictionaryForm.h"

DictionaryDescriptor UnitjsyDescriptor();

class Tfmunitjsy : public DictionaryForm {
  Q_OBJECT
 public:
  explicit Tfmunitjsy(QWidget* parent = nullptr);
};
