#pragma once
// The run of readings that the stability test of a weighing indicator counts. A weight is
// still when the readings of its run lie within the tolerance of each other, highest minus
// lowest: comparing each reading only with the one before would let a slow drift (or a slow
// swing) look still however far it goes.
#include <QtGlobal>

namespace czyw {

class StableRun {
 public:
  // Adds a reading: it extends the run while the run's readings, this one with them, stay
  // within `tolerance` of each other; otherwise a new run starts at this reading. Returns
  // the number of readings in the run.
  int Add(double weight, double tolerance);
  // Ends the run: the next reading starts a new one (an empty scale, no reading).
  void Reset();
  int Count() const { return count_; }
  // The run's identity: it changes whenever a run ends, so a reading of the same run is one
  // whose Id() is unchanged since then.
  quint64 Id() const { return id_; }

 private:
  int count_ = 0;
  double low_ = 0, high_ = 0;
  quint64 id_ = 0;
};

}  // namespace czyw
