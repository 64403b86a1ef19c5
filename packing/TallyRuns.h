#pragma once
// The runs of the tally statistics, without any widget: the statistics forms, the tests and
// the benchmark drive the same code.
//
// Each run empties its result table and fills it again, all in one write transaction that
// first locks the table, so runs at two stations follow one another instead of mixing their
// rows. A statement the database refuses rolls the whole run back: the previous result stays
// and the result carries the database's message for the form to show.
//
//   run                      button        result table
//   RunWorkloadDaily         按日统计      t_lhrybb_t
//   RunWorkloadSummary       汇总统计      t_lhrybb_t
//   RunPickerErrorRate       按人员统计    t_lhccbb_t
//   RunPackingListErrorRate  按箱统计      t_lhcc_zxd_t
//   RunProductErrorRate      开始统计      t_lhcpccl_t
//
// The rows are inserted in the order of the list (day by day, picker by picker, then the
// subtotal and total rows), so the identity column 序号 orders them.
#include <QDate>
#include <QString>
#include <QStringList>

class Connection;

struct TallyRange {
  QDate start;         // the first check-weighing day (dtpDateFr)
  QDate end;           // the last one (dtpDateTo)
  QString fromPicker;  // lowest picker number (suiEdit1, trimmed); empty: no bound
  QString toPicker;    // highest picker number (suiEdit3, trimmed); empty: no bound
};

struct TallyResult {
  bool ok = false;
  QString error;  // the database's message when the run was refused
  int rows = 0;   // rows written, subtotal and total rows included
};

TallyResult RunWorkloadDaily(Connection* connection, const TallyRange& range);
TallyResult RunWorkloadSummary(Connection* connection, const TallyRange& range);
TallyResult RunPickerErrorRate(Connection* connection, const TallyRange& range);
TallyResult RunPackingListErrorRate(Connection* connection, const TallyRange& range);
TallyResult RunProductErrorRate(Connection* connection, const TallyRange& range);

// The settings the runs read under, each a statement for their read transaction: on
// PostgreSQL no JIT compilation and no merge joins, on SQLite none. A statement that is to be
// compared with a run reads under the same.
QStringList TallyReadSettings(const Connection* connection);

// A rate as the result tables hold it: the fraction numerator / divisor formatted "%8.2f"
// (halves away from zero), "0" when the divisor is 0.
QString TallyRateText(qint64 numerator, qint64 divisor);
