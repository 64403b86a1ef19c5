#pragma once
// The receivers (收货员, table Dict_shry, keyed by bm; the name is zxbz).
#include "masterdata/DictionaryForm.h"

DictionaryDescriptor UnitshryDescriptor();

class Tfmunitshry : public DictionaryForm {
  Q_OBJECT
 public:
  explicit Tfmunitshry(QWidget* parent = nullptr);
};
