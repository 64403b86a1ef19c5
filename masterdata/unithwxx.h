#pragma once
// The cargo locations (货位, table Dict_CWName, keyed by bm) with an amount je, which the
// lookup dialog hands to the weighing screen. A click finds the key under the first shown
// caption of bm, whatever it is.
#include "masterdata/DictionaryForm.h"

DictionaryDescriptor UnithwxxDescriptor();

class Tfmunithwxx : public DictionaryForm {
  Q_OBJECT
 public:
  explicit Tfmunithwxx(QWidget* parent = nullptr);
};
