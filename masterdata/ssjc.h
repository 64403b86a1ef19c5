#pragma once
// The province abbreviations (Dict_SSJC, keyed by the name): the weighing screen offers the
// abbreviations as the beginnings of vehicle numbers. The form has no print of its own; the
// shared list print lives in the shell (ssjc_print).
#include "masterdata/DictionaryForm.h"

DictionaryDescriptor SsjcDescriptor();

class Tssjcsz : public DictionaryForm {
  Q_OBJECT
 public:
  explicit Tssjcsz(QWidget* parent = nullptr);
};
