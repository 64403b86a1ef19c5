#pragma once
// The fail reasons (see hgyy.h). Its third button reads "导出" and does nothing.
#include "packing/hgyy.h"

class Tfmbhgyy : public ReasonForm {
  Q_OBJECT
 public:
  explicit Tfmbhgyy(QWidget* parent = nullptr);
};
