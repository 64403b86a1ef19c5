#pragma once
// The shippers by vehicle number (发货员, table Dict_FHRY, keyed by ch).
#include "masterdata/DictionaryForm.h"

DictionaryDescriptor UnitfhryDescriptor();

class Tfmunitfhry : public DictionaryForm {
  Q_OBJECT
 public:
  explicit Tfmunitfhry(QWidget* parent = nullptr);
};
