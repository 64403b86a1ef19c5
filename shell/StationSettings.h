#pragma once
// The station's settings as typed values: the switches and thresholds of LocPara.ini [DB]
// and the InforCode rows the weighing screen works by, read once from their sources by the
// loaders below. There is one station-wide instance; everyone reads it through Current(),
// and only the loaders, the system-settings form's save (ApplyLocParaValues) and tests
// (Install) change it.
//
// Before anything is read every value is what an empty text gives (a station that never
// read a setting behaves as one whose setting is empty); a loader that finds no row for a
// code leaves that value as it was.
#include <QList>
#include <QString>
#include <optional>

#include "platform/ini/IniFile.h"


// The Infor of an InforCode row (selectStar: read by "select *"); false, and the value
// untouched, without a row. A read that fails is written to the error log and counts as a
// missing row, so that a screen still opens.
bool ReadInforCode(const QString& code, QString* value, bool selectStar = false);
// The same read with its failure passed to the caller, and the statement it runs (for the log).
bool ReadInforCodeOrThrow(const QString& code, QString* value, bool selectStar = false);
QString InforCodeSql(const QString& code, bool selectStar = false);

class StationSettings {
 public:
  // A device switch of [DB]: "1" uses the device, "0" switches it off; any other text
  // (empty, "2") does not use it either, but only "0" takes its port page away in the
  // serial setup.
  enum class Switch { Other, Off, On };
  // 0403: "1" kilograms, anything else tonnes; NotRead until a row was read (no unit shown).
  enum class WeightUnit { NotRead, Kilogram, Ton };
  // 0409 after a save: "1" keeps the entries but the weights, anything else clears them;
  // NotRead until a row was read (a new record then keeps the entries).
  enum class KeepScreenInfo { NotRead, KeepEntries, ClearEntries };
  // 0406, the weighings of one complete operation, as the vehicle lookup uses it: "1" takes
  // the tare from the stored tares, "2" looks for the vehicle's open record; any other text
  // starts a new record.
  enum class WeighingsPerRecord { Other, One, Two };
  // 0410: "1" the amount is typed by hand, "2" to "6" computed from net, gross, settlement
  // weight, goods quantity or pieces; any other text leaves the amount alone.
  enum class PricingFormula { Other = 0, Typed = 1, Net = 2, Gross = 3, Settlement = 4, Goods = 5, Pieces = 6 };
  // 5105: "1" normal, "2" automatic weighing; any other text ("3" the command mode) neither.
  enum class WeighMode { Other, Normal, Automatic };

  // A decimals setting (0404, 0411, 0413), trimmed as read, beside the whole number it holds
  // (none when empty or no whole number). The weights' is read by one rule everywhere
  // (WeightDecimalPlaces); the save and the recalculation read the price's and the amount's
  // by their own (empty is 2 places for one and 0 for the other).
  struct Decimals {
    QString text;
    std::optional<int> places;
  };

  // --- LocPara.ini [DB] ---
  Switch useCard1 = Switch::Other;     // kh, the card reader of entry 1
  Switch useCard2 = Switch::Other;     // sx, the card reader of entry 2
  Switch useBox1 = Switch::Other;      // kzx1, control box 1
  Switch useBox2 = Switch::Other;      // kzx2, control box 2
  Switch useInfrared = Switch::Other;  // hw, the infrared position sensors
  bool twoWayWeighing = false;         // sxgb "1"
  bool skipFirstPrint = false;         // kyc "1"
  bool skipSecondPrint = false;        // kec "1"
  bool askPrint = false;               // showprint "1"
  // hwrg, the weight above which the barrier stays up; none when the text is no number (the
  // card path then does nothing, the thresholds count it as 0).
  std::optional<double> barrierDownWeight;
  double stableTolerance = 0;  // wdwc; no number counts as 0
  int stableCount = 0;         // wdcs; no whole number counts as 0

  // --- InforCode ---
  QString weighOrgName;        // 0302
  QString ticketTemplatePath;  // 0401: <program folder>/Report/<Infor>.rmf; empty without a row
  WeightUnit weightUnit = WeightUnit::NotRead;
  Decimals weightDecimals;   // 0404
  Decimals priceDecimals;    // 0411
  Decimals amountPrecision;  // 0413
  PricingFormula pricingFormula = PricingFormula::Other;
  // 6001, the price per ton a new weighing starts from ("0" for an empty row or none), and
  // 6002, the minimum charge. Both are taken over as they stand (the price into the price
  // field, the minimum charge as the amount); the recalculation reads them as numbers and
  // names them when they are none.
  QString defaultPricePerTon;
  QString minCharge;
  KeepScreenInfo keepScreenInfo = KeepScreenInfo::NotRead;
  WeighingsPerRecord weighingsPerRecord = WeighingsPerRecord::Other;
  // 5101, the weight from which a vehicle counts as on the scale; none when the text is no
  // number (the card path then does nothing, the thresholds count it as 0).
  std::optional<double> startWeight;
  double autoStableSeconds = 0;  // 5102; no number counts as 0
  WeighMode weighMode = WeighMode::Other;
  bool printAfterAutoWeigh = false;  // 5110 "1"
  // 0043, seconds before an open barrier closes by itself: at least 61, else 60. Two minutes
  // until a row was read.
  double barrierTimeoutSeconds = 120;

  // --- dict_yysz ---
  QString voiceText5;  // spoken when a card has no plan

  // The text of the weight unit shown beside the weights: "kg", "吨", or empty (NotRead).
  QString WeightUnitText() const;
  // The weight decimals (0404) by the station's one reading (WeighingRecalc::WeightDecimals),
  // a setting that is none counted as the default: what a loaded record, the save and the
  // ticket use (the take and the recalculation refuse such a setting).
  int WeightDecimalPlaces() const;
  // The same reading of the 0404 row as it stands in the database now, for the forms that
  // work without the weighing screen (the stored-tare register, the record browsers): no row,
  // or a read that fails (written to the error log), gives what an empty setting gives.
  static int ReadWeightDecimalPlaces();

  // --- the station-wide instance and its owner's routines ---
  static const StationSettings& Current();

  // [DB] as the weighing screen reads it when it opens: kh, sx, kzx1, kzx2, hw, hwrg, sxgb,
  // showprint, wdwc, wdcs and kec, with their defaults ("0"; hwrg "1", wdwc "0.05",
  // wdcs "10") for keys the file does not hold.
  static void LoadWeighingSwitches();
  // [DB] as the serial setup reads it: hw, sx, kh, kzx1 and kzx2 (default "0").
  static void LoadDeviceSwitches();
  // The InforCode rows the weighing screen reads when it is created: 0302, 0401, 0403, 0404,
  // 0411, 0410, 0413, 6001, 6002, 0409, 0406, 5101, 5102 and 5105. A read that fails is
  // written to the error log and counts as a missing row.
  static void LoadScreenSettings();
  // The InforCode rows it reads each time it is shown: 5110 and 0043.
  static void LoadShowSettings();
  // The voice text 5 of dict_yysz; a failing read is written to the error log and keeps the
  // text as it was.
  static void LoadVoiceText();
  // 0401 for a form that prints a ticket: the path read (empty without a row); a path found
  // also becomes the station's, none leaves the station's as it was.
  static QString ReloadTicketTemplatePath();
  // [DB] values as the system-settings form shows or writes them (key and text); keys that
  // are no setting here (dbtype) are passed over.
  static void ApplyLocParaValues(const QList<IniValue>& values);

  // Tests: the whole set at once, and back to the state before anything was read.
  static void Install(const StationSettings& settings);
  static void Reset();
};
