#pragma once
// The statements that store a weighing record, built from the weighing screen's entries
// without the screen: the insert of a new record, the update that completes or corrects a
// stored one, the weighing-time stamp and the picture row (plans: shell/PlanLedger.h).
// Every text goes in through QuotedStr and every number is formatted from a parsed number.
#include <QDateTime>
#include <QList>
#include <QString>

// The entries of the record on the screen, named by the DICT_CZJL column each one feeds,
// as the fields hold them (untrimmed): the statements trim where the record keeps
// trimmed text.
struct WeighingEntries {
  QString ch, ywlb, pm, gg, ghdw, ph /* the 批号 field, also written to yhdw */, thdw, rwh, bz, bc, jsy, fhy, by6, by7,
      by8, by9, hw, by10, sby /* the operator's name */;
  // Number entries; empty counts as 0.
  QString mz, pz, bzwzl, nkl, jszl, js, dj, je, sf, hy, zz, jhsl, ywc;
  // Every entry the same, as typed (a save of either writes the same record).
  bool operator==(const WeighingEntries& other) const;
  bool operator!=(const WeighingEntries& other) const { return !(*this == other); }
};

// One column of a weighing record: the screen's field that shows it, the entry a save reads,
// how the insert and the update write it, and which loads fill its field. The screen's reads
// and loads and the two statements are all derived from this one table.
struct RecordColumn {
  enum Kind {
    Text,             // the entry as typed
    Trimmed,          // the entry trimmed
    TrimmedOnUpdate,  // as typed in the insert, trimmed in the update
    Weight,           // weight decimals (InforCode 0404)
    Price,            // price decimals (0411)
    Amount,           // amount decimals (0413)
    Percent,          // four decimals
    Number,           // the parsed number, shortest form
    Net,              // gross - tare, weight decimals
    Time,             // the save's time
    Date,             // the save's date (the update writes it only for a weighing)
    Ticket,           // the ticket number
    Unit,             // the weight unit's text
    Operator,         // the operator's name (the Edit39 entry)
    Zero,             // 0
    Complete,         // "是" when gross and tare are both above 0, else "否"
    LoadOnly,         // shown by a load, never written by the screen
  };
  enum Use { Lookup = 1, Card = 2, Insert = 4, Update = 8 };
  const char* column;
  const char* field;  // objectName of the screen's field; null: none
  QString WeighingEntries::*entry;  // the entry a save reads from the field; null: none
  Kind kind;
  int uses;
};
// The columns in the insert's order.
const QList<RecordColumn>& RecordColumns();

// The number entries read as numbers, and the net weight gross - tare.
struct WeighingNumbers {
  double mz = 0, pz = 0, jz = 0, bzwzl = 0, nkl = 0, jszl = 0, js = 0, dj = 0, je = 0, sf = 0, hy = 0, zz = 0, jhsl = 0,
         ywc = 0;
  // Both weighings are there: gross and tare above 0.
  bool Complete() const { return mz > 0 && pz > 0; }
};

// Reads the number entries (blanks around are ignored; empty is 0). Returns the screen
// caption of the first entry that holds no number ("件数"), or empty text when all do.
QString ParseWeighingNumbers(const WeighingEntries& entries, WeighingNumbers* numbers);
// The save's check: every entry the operator fills by the number rule of its kind
// (NumberRules; empty is 0): the weights with at most `weightDecimals` decimals, so the
// statements store them unrounded, the pieces a count, the price and amount as prices, the
// percentages with four decimals; the plan figures the panel shows read as numbers. A
// complete weighing (gross and tare above 0) whose tare exceeds its gross is refused too.
// Returns the message of the first refusal, naming the field and its rule, or empty text,
// and then the numbers read.
QString CheckWeighingNumbers(const WeighingEntries& entries, int weightDecimals, WeighingNumbers* numbers);
// The refusal of a weighing whose tare exceeds its gross.
QString NegativeNetMessage();

// Decimals of the settings: weights (InforCode 0404), the unit price (0411), the amount
// (0413), and the weight unit's text (from 0403).
struct WeighingFormats {
  int weightDecimals = 2, priceDecimals = 2, amountDecimals = 2;
  QString weightUnit;
};
// The decimals the price (0411) or amount (0413) setting asks for: a whole number from 0 to
// 15; anything else gives 2. The weights' setting is read by WeighingRecalc::WeightDecimals.
int DecimalsSetting(const QString& setting);

// "%8.<decimals>f": the value rounded half away from zero, right-aligned in 8 characters.
QString FixedNumber(double value, int decimals);

// The insert of a new record under ticketNo, stamped now.
QString WeighingInsertSql(const WeighingEntries& entries, const WeighingNumbers& numbers,
                          const WeighingFormats& formats, const QString& ticketNo, const QDateTime& now);
// The update of the stored record ticketNo with the entries; dated (czrq) now when a
// weight was taken for it, else its date stays.
QString WeighingUpdateSql(const WeighingEntries& entries, const WeighingNumbers& numbers,
                          const WeighingFormats& formats, const QString& ticketNo, const QDateTime& now,
                          bool dated = true);
// The weighing time of the stored record ticketNo: czsj1 when the last weight went into
// gross, else czsj2.
QString WeighingTimeSql(bool gross, const QString& ticketNo, const QDateTime& now);
// A weighing time as the statements store it ("yyyy-mm-dd hh:mm:ss").
QString WeighingTimeText(const QDateTime& t);
// The picture row of a new record.
QString PictureRowSql(const QString& ticketNo);
