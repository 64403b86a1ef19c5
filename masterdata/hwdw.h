#pragma once
// The carrier dictionary (运货单位, table Dict_WHName): changes are written to the operation log.
#include "masterdata/DictionaryForm.h"

DictionaryDescriptor HwdwDescriptor();

class Tfmhwdw : public DictionaryForm {
  Q_OBJECT
 public:
  explicit Tfmhwdw(QWidget* parent = nullptr);
};
