#pragma once
// The small-size check that CI runs for every benchmark (MORVANE_BENCH_SMALL=1): the benchmark
// runs its work and its baseline once, at a small size, and checks what it always checks of the
// two sides (counts, sums, checksums of what each produced). Its exit status then says only
// whether it could run (2 when not) and whether the two sides did the same work (1 when not):
// no time, ratio or memory figure decides it, as a shared CI machine keeps no time steady.
// Arguments given on the command line still set the size.
#include <QString>
#include <QTextStream>
#include <QtGlobal>

inline bool BenchSmall() { return qEnvironmentVariable("MORVANE_BENCH_SMALL") == QLatin1String("1"); }

// The size or count of a run: the small one in the small-size check, else the full one.
inline int BenchSize(int full, int small) { return BenchSmall() ? small : full; }

// The exit status of a run that could run: 0 when both sides did the same work and, outside the
// small-size check, its targets were met; 1 when not.
inline int BenchExit(bool sameWork, bool targetsMet) { return sameWork && (targetsMet || BenchSmall()) ? 0 : 1; }

// Said once at the start of a small-size check, so that its figures are not read as a result.
inline void BenchSayIfSmall(QTextStream& out) {
  if (BenchSmall()) out << "small-size check: the same work on both sides is checked, no time\n";
}

// Sets *pg, when no --postgres named a server, to the PostgreSQL server the test runner started
// (MORVANE_TEST_ENGINE=postgres with MORVANE_PG_CONN). False when that engine is asked for and
// no server is named.
inline bool BenchTestServer(QString* pg) {
  if (!pg->isEmpty() ||
      qEnvironmentVariable("MORVANE_TEST_ENGINE").compare(QLatin1String("postgres"), Qt::CaseInsensitive) != 0)
    return true;
  *pg = qEnvironmentVariable("MORVANE_PG_CONN");
  return !pg->isEmpty();
}
