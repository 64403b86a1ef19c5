#include "packing/Packing.h"

#include "shell/FormRegistry.h"

void RegisterPackingForms() {
  // Forms are added here as they are built; an entry whose form is not registered yet opens
  // the registry's placeholder.
}
