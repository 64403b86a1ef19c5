#include "records/QueryMemory.h"

// A function-local static, built on the first call and shared by every caller.
RecordQueryMemory& RecordQueries() {
  static RecordQueryMemory memory;
  return memory;
}
