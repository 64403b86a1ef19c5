/*
 * Fills the single station-wide StationSettings from two sources: LocPara.ini [DB] keys and
 * InforCode rows read through DM->adqRead. Small parsers turn each text into a typed value. They
 * map text they do not recognise to an Other or empty value instead of failing. A table ties each
 * [DB] key to its default and its setter, and both the file loaders and ApplyLocParaValues go
 * through it. The loaders write the static instance in place, a code with no row leaves its field
 * as it was, and Current hands out read-only access to that same object.
 */
#include "shell/StationSettings.h"

#include <exception>
#include <initializer_list>

#include "platform/db/Quote.h"
#include "platform/ini/IniFile.h"
#include "platform/text/Convert.h"
#include "platform/text/Format.h"
#include "shell/LocPara.h"
#include "shell/TicketTemplate.h"
#include "shell/UnitDM.h"
#include "shell/WeighingRecalc.h"
#include "shell/mdPublic.h"

namespace {

// This is a function-local static, created on first use and shared by every caller. Install and
// Reset assign over it rather than replacing it.
StationSettings& Instance() {
  static StationSettings settings;
  return settings;
}

using S = StationSettings;

// --- reading the texts -------------------------------------------------------------------

S::Switch SwitchOf(const QString& text) {
  if (text == QLatin1String("1")) return S::Switch::On;
  if (text == QLatin1String("0")) return S::Switch::Off;
  return S::Switch::Other;
}
bool OnOf(const QString& text) { return text == QLatin1String("1"); }
// The text is trimmed first: " 1.5 " gives 1.5, while "abc" or "" gives no value.
std::optional<double> NumberOf(const QString& text) {
  double v = 0;
  if (!TryStrToFloat(Trim(text), v)) return std::nullopt;
  return v;
}
// The trimmed text is kept even when it holds no whole number. " 2 " gives {"2", 2}, and "x" gives
// {"x", none}.
S::Decimals DecimalsOf(const QString& text) {
  S::Decimals d{text.trimmed(), std::nullopt};
  int n = 0;
  if (TryStrToInt(d.text, n)) d.places = n;
  return d;
}
S::PricingFormula FormulaOf(const QString& text) {
  using F = S::PricingFormula;
  // The order matches the digits '1' to '6', so "3" gives index 2, which is Gross. Text such as
  // "0", "7" or "12" fails the one-character test and gives Other.
  static const F byDigit[] = {F::Typed, F::Net, F::Gross, F::Settlement, F::Goods, F::Pieces};
  if (text.size() == 1 && text[0] >= QLatin1Char('1') && text[0] <= QLatin1Char('6'))
    return byDigit[text[0].unicode() - '1'];
  return F::Other;
}
S::WeighingsPerRecord WeighingsOf(const QString& text) {
  if (text == QLatin1String("1")) return S::WeighingsPerRecord::One;
  if (text == QLatin1String("2")) return S::WeighingsPerRecord::Two;
  return S::WeighingsPerRecord::Other;
}
S::WeighMode WeighModeOf(const QString& text) {
  if (text == QLatin1String("1")) return S::WeighMode::Normal;
  if (text == QLatin1String("2")) return S::WeighMode::Automatic;
  return S::WeighMode::Other;
}

// --- LocPara.ini [DB] ------------------------------------------------------------------------

struct DbKey {
  const char* key;
  const char* def;
  void (*apply)(S&, const QString&);
};

// Each row is a key, the text used when the file lacks that key, and the setter for its field. kyc
// appears in neither loader's list, so only ApplyLocParaValues sets skipFirstPrint.
const DbKey kDbKeys[] = {
    {"kh", "0", [](S& s, const QString& t) { s.useCard1 = SwitchOf(t); }},
    {"sx", "0", [](S& s, const QString& t) { s.useCard2 = SwitchOf(t); }},
    {"kzx1", "0", [](S& s, const QString& t) { s.useBox1 = SwitchOf(t); }},
    {"kzx2", "0", [](S& s, const QString& t) { s.useBox2 = SwitchOf(t); }},
    {"hw", "0", [](S& s, const QString& t) { s.useInfrared = SwitchOf(t); }},
    {"hwrg", "1", [](S& s, const QString& t) { s.barrierDownWeight = NumberOf(t); }},
    {"sxgb", "0", [](S& s, const QString& t) { s.twoWayWeighing = OnOf(t); }},
    {"showprint", "0", [](S& s, const QString& t) { s.askPrint = OnOf(t); }},
    {"wdwc", "0.05",
     [](S& s, const QString& t) { s.stableTolerance = StrToFloatDef(Trim(t), 0); }},
    {"wdcs", "10", [](S& s, const QString& t) { s.stableCount = StrToIntDef(Trim(t), 0); }},
    {"kec", "0", [](S& s, const QString& t) { s.skipSecondPrint = OnOf(t); }},
    {"kyc", "0", [](S& s, const QString& t) { s.skipFirstPrint = OnOf(t); }},
};

// Keys match without regard to case, so "KH" and "kh" find the same row.
const DbKey* FindDbKey(const QString& key) {
  for (const DbKey& k : kDbKeys)
    if (key.compare(QLatin1String(k.key), Qt::CaseInsensitive) == 0) return &k;
  return nullptr;
}

// The file is loaded once per call, so every key comes from the same snapshot. The result of
// FindDbKey is used unchecked, so each name passed must be in kDbKeys.
void LoadDbKeys(std::initializer_list<const char*> keys) {
  const IniSnapshot ini = LocParaIni().Load();
  const QString db = QStringLiteral("DB");
  S& s = Instance();
  for (const char* name : keys) {
    const DbKey* k = FindDbKey(QLatin1String(name));
    k->apply(s, ini.ReadString(db, QLatin1String(k->key), QLatin1String(k->def)));
  }
}

}  // namespace

QString InforCodeSql(const QString& code, bool selectStar) {
  return selectStar ? QStringLiteral("select * from InforCode where Code=") + QuotedStr(code)
                    : QStringLiteral("select Infor from InforCode where code=") + QuotedStr(code);
}

// Only the first row's Infor is taken, even for "select *". A statement that does not open, or
// opens with no rows, returns false with *value untouched. Exceptions pass to the caller.
bool ReadInforCodeOrThrow(const QString& code, QString* value, bool selectStar) {
  if (!mdPublic::OpenQueryOn(DM->adqRead, InforCodeSql(code, selectStar))) return false;
  if (DM->adqRead->Eof()) return false;
  *value = DM->adqRead->FieldByName(QStringLiteral("Infor")).AsString();
  return true;
}

// A thrown error is logged with the statement as its analysis and then counts as a missing row.
bool ReadInforCode(const QString& code, QString* value, bool selectStar) {
  try {
    return ReadInforCodeOrThrow(code, value, selectStar);
  } catch (const std::exception& e) {
    mdPublic::WriteErrorLog(&e, QStringLiteral("Tfwczyw=>InforCode ") + code, InforCodeSql(code, selectStar));
    return false;
  }
}

QString StationSettings::WeightUnitText() const {
  switch (weightUnit) {
    case WeightUnit::Kilogram: return QStringLiteral("kg");
    case WeightUnit::Ton: return QStringLiteral("吨");
    case WeightUnit::NotRead: break;
  }
  return QString();
}

int StationSettings::WeightDecimalPlaces() const { return WeighingRecalc::WeightDecimalsOrDefault(weightDecimals.text); }

// Without a row v stays empty, so the result is whatever the default gives for empty text.
int StationSettings::ReadWeightDecimalPlaces() {
  QString v;
  ReadInforCode(QStringLiteral("0404"), &v);
  return WeighingRecalc::WeightDecimalsOrDefault(v);
}

const StationSettings& StationSettings::Current() { return Instance(); }

void StationSettings::LoadWeighingSwitches() {
  LoadDbKeys({"kh", "sx", "kzx1", "kzx2", "hw", "hwrg", "sxgb", "showprint", "wdwc", "wdcs", "kec"});
}

void StationSettings::LoadDeviceSwitches() { LoadDbKeys({"hw", "sx", "kh", "kzx1", "kzx2"}); }

void StationSettings::LoadScreenSettings() {
  S& s = Instance();
  // Each value read replaces the station's; a code without a row leaves it.
  QString v;
  // Every read shares v, and a read that fails leaves the previous code's text in it. Only each
  // branch's true result makes the value count.
  auto read = [&v](const char* code, bool selectStar = false) {
    return ReadInforCode(QLatin1String(code), &v, selectStar);
  };
  if (read("0302", true)) {
    s.weighOrgName = v;
  }
  s.ticketTemplatePath = ReadTicketTemplatePath();
  if (read("0403")) {
    // Any text but "1", empty included, gives tonnes.
    s.weightUnit = v == QLatin1String("1") ? WeightUnit::Kilogram : WeightUnit::Ton;
  }
  if (read("0404")) {
    s.weightDecimals = DecimalsOf(v);
  }
  if (read("0411")) {
    s.priceDecimals = DecimalsOf(v);
  }
  if (read("0410")) {
    s.pricingFormula = FormulaOf(v);
  }
  if (read("0413")) {
    s.amountPrecision = DecimalsOf(v);
  }
  // The price per ton is set whether there is a row or not.
  v.clear();
  // The result is ignored on purpose. v was cleared just above, so a missing or failing row leaves
  // it empty, and the next line turns that into "0".
  read("6001");
  s.defaultPricePerTon = v.trimmed().isEmpty() ? QStringLiteral("0") : v;
  if (read("6002")) {
    s.minCharge = v;
  }
  if (read("0409")) {
    s.keepScreenInfo = v == QLatin1String("1") ? KeepScreenInfo::KeepEntries : KeepScreenInfo::ClearEntries;
  }
  if (read("0406")) {
    s.weighingsPerRecord = WeighingsOf(v);
  }
  if (read("5101")) {
    s.startWeight = NumberOf(v);
  }
  if (read("5102")) {
    s.autoStableSeconds = StrToFloatDef(Trim(v), 0);
  }
  if (read("5105")) {
    s.weighMode = WeighModeOf(v);
  }
}

void StationSettings::LoadShowSettings() {
  S& s = Instance();
  QString v;
  if (ReadInforCode(QStringLiteral("5110"), &v)) {
    s.printAfterAutoWeigh = OnOf(v);
  }
  if (ReadInforCode(QStringLiteral("0043"), &v)) {
    // Anything below 61, or no number at all, gives one minute.
    double seconds = 0;
    // For example, "90" gives 90, "61" gives 61, "30" gives 60 and "abc" gives 60.
    s.barrierTimeoutSeconds = TryStrToFloat(v.trimmed(), seconds) && seconds >= 61 ? seconds : 60;
  }
}

void StationSettings::LoadVoiceText() {
  const QString sql = QStringLiteral("select * from dict_yysz where  yysysxh=") + QuotedStr(QStringLiteral("5"));
  try {
    if (mdPublic::OpenQueryOn(DM->adqRead, sql) && !DM->adqRead->Eof()) {
      Instance().voiceText5 = DM->adqRead->FieldByName(QStringLiteral("yywb")).AsString();
    }
  } catch (const std::exception& e) {
    mdPublic::WriteErrorLog(&e, QStringLiteral("Tfwczyw.FormShow"), sql);
  }
}

// The configured path is returned even when it is empty, but only a non-empty one replaces the
// station's.
QString StationSettings::ReloadTicketTemplatePath() {
  const QString configured = ReadTicketTemplatePath();
  if (!configured.isEmpty()) {
    Instance().ticketTemplatePath = configured;
  }
  return configured;
}

// Entries outside [DB], or with keys not in kDbKeys, are skipped. Fields whose keys are absent
// from the list keep their values.
void StationSettings::ApplyLocParaValues(const QList<IniValue>& values) {
  S& s = Instance();
  for (const IniValue& value : values) {
    if (value.section.compare(QLatin1String("DB"), Qt::CaseInsensitive) != 0) continue;
    const DbKey* k = FindDbKey(value.key);
    if (!k) continue;
    k->apply(s, value.value);
  }
}

void StationSettings::Install(const StationSettings& settings) { Instance() = settings; }

// This restores the member initialisers, for instance a 120-second barrier timeout and NotRead
// units.
void StationSettings::Reset() { Instance() = StationSettings(); }
