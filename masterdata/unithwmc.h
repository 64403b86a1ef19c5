#pragma once
// The business types (业务类别, table DICT_YWLX, keyed by bm); the mnemonic may stay empty.
#include "masterdata/DictionaryForm.h"

DictionaryDescriptor UnithwmcDescriptor();

class Tfmunithwmc : public DictionaryForm {
  Q_OBJECT
 public:
  explicit Tfmunithwmc(QWidget* parent = nullptr);
};
