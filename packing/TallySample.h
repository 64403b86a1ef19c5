#pragma once
// Generated check-weighing data for the tally statistics: location assignments, shipment
// lines, turnover-box bindings, check-weighing rows and wrong products, day by day. The tests
// compare the runs with the one-by-one statements on it, the benchmark times the runs on a
// year of it, and the statistics fixture of the station's database is a week of it.
#include <QDate>

class Connection;

struct TallySampleSize {
  QDate firstDay;
  int days = 7;
  int pickers = 6;
  int locationsPerPicker = 4;  // assignments of each picker on each day
  int linesPerDay = 60;        // shipment lines imported on a day
  int boxesPerDay = 20;        // boxes (delivery orders' boxes) packed and weighed on a day
  int turnoverPercent = 20;    // share of boxes weighed in a turnover box
  int wrongPercent = 5;        // share of boxes with wrong products (failed)
  int products = 40;
  // The cases the counts must get right besides the plain ones: a box weighed twice, a box
  // found directly and in a turnover box, a turnover box used on two days, an assignment
  // repeated, spanning days or starting after its end, lines without a verdict, letter case
  // that differs between tables, wrong products unknown to the product table or whose lines
  // were imported before the period, check-weighing rows outside the days.
  bool oddities = true;
  unsigned seed = 1;
};

// Adds the rows (the tables are not emptied first), in one transaction. Throws DbError.
void FillTallySample(Connection* connection, const TallySampleSize& size);
