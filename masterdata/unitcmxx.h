#pragma once
// The ship names (table Dict_CMName, keyed by bm); its menu entry is hidden. 新增 keeps the
// contact edits, so a new entry takes them over.
#include "masterdata/DictionaryForm.h"

DictionaryDescriptor UnitcmxxDescriptor();

class Tfmunitcmxx : public DictionaryForm {
  Q_OBJECT
 public:
  explicit Tfmunitcmxx(QWidget* parent = nullptr);
};
