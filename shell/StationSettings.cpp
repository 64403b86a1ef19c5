#include "shell/StationSettings.h"

#include <QLocale>
#include <exception>
#include <initializer_list>

#include "platform/db/Quote.h"
#include "platform/ini/IniFile.h"
#include "platform/text/Convert.h"
#include "platform/text/Format.h"
#include "shell/LocPara.h"
#include "shell/TicketTemplate.h"
#include "shell/UnitDM.h"
#include "shell/mdPublic.h"

namespace {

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
std::optional<double> NumberOf(const QString& text) {
  double v = 0;
  if (!TryStrToFloat(Trim(text), v)) return std::nullopt;
  return v;
}
S::Decimals DecimalsOf(const QString& text) {
  S::Decimals d{text.trimmed(), std::nullopt};
  int n = 0;
  if (TryStrToInt(d.text, n)) d.places = n;
  return d;
}
S::PricingFormula FormulaOf(const QString& text) {
  using F = S::PricingFormula;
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

// --- the texts the weighing screen's files still read --------------------------------------
// The device, card, save, weigh, print and tare paths of the weighing screen and its session
// read mdPublic's text copies of these settings. Each owner routine below writes the copies
// of the values it set, here and nowhere else, so that those texts always say what the
// typed values say.

enum class SettingField {
  UseCard1, UseCard2, UseBox1, UseBox2, UseInfrared, TwoWayWeighing, SkipFirstPrint, SkipSecondPrint, AskPrint,
  BarrierDownWeight, StableTolerance, StableCount, WeighOrgName, TicketTemplatePath, WeightUnit, WeightDecimals,
  PriceDecimals, PricingFormula, AmountPrecision, MinCharge, KeepScreenInfo, WeighingsPerRecord, StartWeight,
  AutoStableSeconds, WeighMode, PrintAfterAutoWeigh, BarrierTimeout, VoiceText5
};

// A number in the shortest text that reads back as the same number.
QString NumberText(double v) { return QString::number(v, 'g', QLocale::FloatingPointShortest); }
QString NumberText(const std::optional<double>& v) { return v ? NumberText(*v) : QString(); }
QString SwitchText(S::Switch s) {
  return s == S::Switch::On ? QStringLiteral("1") : s == S::Switch::Off ? QStringLiteral("0") : QString();
}
QString FlagText(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

void WriteMirror(const S& s, SettingField f) {
  using namespace mdPublic;
  switch (f) {
    case SettingField::UseCard1: UseCard1 = SwitchText(s.useCard1); break;
    case SettingField::UseCard2: UseCard2 = SwitchText(s.useCard2); break;
    case SettingField::UseBox1: UseBox1 = SwitchText(s.useBox1); break;
    case SettingField::UseBox2: UseBox2 = SwitchText(s.useBox2); break;
    case SettingField::UseInfrared: UseInfrared = SwitchText(s.useInfrared); break;
    case SettingField::TwoWayWeighing: TwoWayWeighing = FlagText(s.twoWayWeighing); break;
    case SettingField::SkipFirstPrint: SkipFirstPrint = FlagText(s.skipFirstPrint); break;
    case SettingField::SkipSecondPrint: SkipSecondPrint = FlagText(s.skipSecondPrint); break;
    case SettingField::AskPrint: AskPrint = FlagText(s.askPrint); break;
    case SettingField::BarrierDownWeight: BarrierDownWeight = NumberText(s.barrierDownWeight); break;
    case SettingField::StableTolerance: StableTolerance = NumberText(s.stableTolerance); break;
    case SettingField::StableCount: StableCount = QString::number(s.stableCount); break;
    case SettingField::WeighOrgName: WeighOrgName = s.weighOrgName; break;
    case SettingField::TicketTemplatePath: TicketTemplatePath = s.ticketTemplatePath; break;
    case SettingField::WeightUnit: WeightUnit = s.WeightUnitText(); break;
    case SettingField::WeightDecimals: WeightDecimals = s.weightDecimals.text; break;
    case SettingField::PriceDecimals: PriceDecimals = s.priceDecimals.text; break;
    case SettingField::AmountPrecision: AmountPrecision = s.amountPrecision.text; break;
    case SettingField::PricingFormula:
      PricingFormula =
          s.pricingFormula == S::PricingFormula::Other ? QString() : QString::number(int(s.pricingFormula));
      break;
    case SettingField::MinCharge: MinCharge = s.minCharge; break;
    case SettingField::KeepScreenInfo:
      KeepScreenInfo = s.keepScreenInfo == S::KeepScreenInfo::KeepEntries    ? QStringLiteral("1")
                       : s.keepScreenInfo == S::KeepScreenInfo::ClearEntries ? QStringLiteral("2")
                                                                             : QString();
      break;
    case SettingField::WeighingsPerRecord:
      WeighingsPerRecord = s.weighingsPerRecord == S::WeighingsPerRecord::One   ? QStringLiteral("1")
                           : s.weighingsPerRecord == S::WeighingsPerRecord::Two ? QStringLiteral("2")
                                                                                 : QString();
      break;
    case SettingField::StartWeight: StartWeight = NumberText(s.startWeight); break;
    case SettingField::AutoStableSeconds: AutoStableSeconds = NumberText(s.autoStableSeconds); break;
    case SettingField::WeighMode:
      WeighMode = s.weighMode == S::WeighMode::Normal      ? QStringLiteral("1")
                  : s.weighMode == S::WeighMode::Automatic ? QStringLiteral("2")
                                                           : QString();
      break;
    case SettingField::PrintAfterAutoWeigh: PrintAfterAutoWeigh = FlagText(s.printAfterAutoWeigh); break;
    case SettingField::BarrierTimeout: BarrierTimeout = NumberText(s.barrierTimeoutSeconds); break;
    case SettingField::VoiceText5: VoiceText5 = s.voiceText5; break;
  }
}

// --- LocPara.ini [DB] ------------------------------------------------------------------------

struct DbKey {
  const char* key;
  const char* def;
  SettingField field;
  void (*apply)(S&, const QString&);
};

const DbKey kDbKeys[] = {
    {"kh", "0", SettingField::UseCard1, [](S& s, const QString& t) { s.useCard1 = SwitchOf(t); }},
    {"sx", "0", SettingField::UseCard2, [](S& s, const QString& t) { s.useCard2 = SwitchOf(t); }},
    {"kzx1", "0", SettingField::UseBox1, [](S& s, const QString& t) { s.useBox1 = SwitchOf(t); }},
    {"kzx2", "0", SettingField::UseBox2, [](S& s, const QString& t) { s.useBox2 = SwitchOf(t); }},
    {"hw", "0", SettingField::UseInfrared, [](S& s, const QString& t) { s.useInfrared = SwitchOf(t); }},
    {"hwrg", "1", SettingField::BarrierDownWeight, [](S& s, const QString& t) { s.barrierDownWeight = NumberOf(t); }},
    {"sxgb", "0", SettingField::TwoWayWeighing, [](S& s, const QString& t) { s.twoWayWeighing = OnOf(t); }},
    {"showprint", "0", SettingField::AskPrint, [](S& s, const QString& t) { s.askPrint = OnOf(t); }},
    {"wdwc", "0.05", SettingField::StableTolerance,
     [](S& s, const QString& t) { s.stableTolerance = StrToFloatDef(Trim(t), 0); }},
    {"wdcs", "10", SettingField::StableCount, [](S& s, const QString& t) { s.stableCount = StrToIntDef(Trim(t), 0); }},
    {"kec", "0", SettingField::SkipSecondPrint, [](S& s, const QString& t) { s.skipSecondPrint = OnOf(t); }},
    {"kyc", "0", SettingField::SkipFirstPrint, [](S& s, const QString& t) { s.skipFirstPrint = OnOf(t); }},
};

const DbKey* FindDbKey(const QString& key) {
  for (const DbKey& k : kDbKeys)
    if (key.compare(QLatin1String(k.key), Qt::CaseInsensitive) == 0) return &k;
  return nullptr;
}

void LoadDbKeys(std::initializer_list<const char*> keys) {
  const IniSnapshot ini = LocParaIni().Load();
  const QString db = QStringLiteral("DB");
  S& s = Instance();
  for (const char* name : keys) {
    const DbKey* k = FindDbKey(QLatin1String(name));
    k->apply(s, ini.ReadString(db, QLatin1String(k->key), QLatin1String(k->def)));
    WriteMirror(s, k->field);
  }
}

}  // namespace

bool ReadInforCode(const QString& code, QString* value, bool selectStar) {
  const QString sql = selectStar ? QStringLiteral("select * from InforCode where Code=") + QuotedStr(code)
                                 : QStringLiteral("select Infor from InforCode where code=") + QuotedStr(code);
  try {
    if (!mdPublic::OpenQueryOn(DM->adqRead, sql)) return false;
    if (DM->adqRead->Eof()) return false;
    *value = DM->adqRead->FieldByName(QStringLiteral("Infor")).AsString();
    return true;
  } catch (const std::exception& e) {
    mdPublic::WriteErrorLog(&e, QStringLiteral("Tfwczyw=>InforCode ") + code, sql);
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

const StationSettings& StationSettings::Current() { return Instance(); }

void StationSettings::LoadWeighingSwitches() {
  LoadDbKeys({"kh", "sx", "kzx1", "kzx2", "hw", "hwrg", "sxgb", "showprint", "wdwc", "wdcs", "kec"});
}

void StationSettings::LoadDeviceSwitches() { LoadDbKeys({"hw", "sx", "kh", "kzx1", "kzx2"}); }

void StationSettings::LoadScreenSettings() {
  S& s = Instance();
  // Each value read replaces the station's; a code without a row leaves it.
  QString v;
  auto read = [&v](const char* code, bool selectStar = false) {
    return ReadInforCode(QLatin1String(code), &v, selectStar);
  };
  if (read("0302", true)) {
    s.weighOrgName = v;
    WriteMirror(s, SettingField::WeighOrgName);
  }
  s.ticketTemplatePath = ReadTicketTemplatePath();
  WriteMirror(s, SettingField::TicketTemplatePath);
  if (read("0403")) {
    s.weightUnit = v == QLatin1String("1") ? WeightUnit::Kilogram : WeightUnit::Ton;
    WriteMirror(s, SettingField::WeightUnit);
  }
  if (read("0404")) {
    s.weightDecimals = DecimalsOf(v);
    WriteMirror(s, SettingField::WeightDecimals);
  }
  if (read("0411")) {
    s.priceDecimals = DecimalsOf(v);
    WriteMirror(s, SettingField::PriceDecimals);
  }
  if (read("0410")) {
    s.pricingFormula = FormulaOf(v);
    WriteMirror(s, SettingField::PricingFormula);
  }
  if (read("0413")) {
    s.amountPrecision = DecimalsOf(v);
    WriteMirror(s, SettingField::AmountPrecision);
  }
  // The price per ton is set whether there is a row or not.
  v.clear();
  read("6001");
  s.defaultPricePerTon = v.trimmed().isEmpty() ? QStringLiteral("0") : v;
  if (read("6002")) {
    s.minCharge = v;
    WriteMirror(s, SettingField::MinCharge);
  }
  if (read("0409")) {
    s.keepScreenInfo = v == QLatin1String("1") ? KeepScreenInfo::KeepEntries : KeepScreenInfo::ClearEntries;
    WriteMirror(s, SettingField::KeepScreenInfo);
  }
  if (read("0406")) {
    s.weighingsPerRecord = WeighingsOf(v);
    WriteMirror(s, SettingField::WeighingsPerRecord);
  }
  if (read("5101")) {
    s.startWeight = NumberOf(v);
    WriteMirror(s, SettingField::StartWeight);
  }
  if (read("5102")) {
    s.autoStableSeconds = StrToFloatDef(Trim(v), 0);
    WriteMirror(s, SettingField::AutoStableSeconds);
  }
  if (read("5105")) {
    s.weighMode = WeighModeOf(v);
    WriteMirror(s, SettingField::WeighMode);
  }
}

void StationSettings::LoadShowSettings() {
  S& s = Instance();
  QString v;
  if (ReadInforCode(QStringLiteral("5110"), &v)) {
    s.printAfterAutoWeigh = OnOf(v);
    WriteMirror(s, SettingField::PrintAfterAutoWeigh);
  }
  if (ReadInforCode(QStringLiteral("0043"), &v)) {
    // Anything below 61, or no number at all, gives one minute.
    double seconds = 0;
    s.barrierTimeoutSeconds = TryStrToFloat(v.trimmed(), seconds) && seconds >= 61 ? seconds : 60;
    WriteMirror(s, SettingField::BarrierTimeout);
  }
}

void StationSettings::LoadVoiceText() {
  const QString sql = QStringLiteral("select * from dict_yysz where  yysysxh=") + QuotedStr(QStringLiteral("5"));
  try {
    if (mdPublic::OpenQueryOn(DM->adqRead, sql) && !DM->adqRead->Eof()) {
      Instance().voiceText5 = DM->adqRead->FieldByName(QStringLiteral("yywb")).AsString();
      WriteMirror(Instance(), SettingField::VoiceText5);
    }
  } catch (const std::exception& e) {
    mdPublic::WriteErrorLog(&e, QStringLiteral("Tfwczyw.FormShow"), sql);
  }
}

QString StationSettings::ReloadTicketTemplatePath() {
  const QString configured = ReadTicketTemplatePath();
  if (!configured.isEmpty()) {
    Instance().ticketTemplatePath = configured;
    WriteMirror(Instance(), SettingField::TicketTemplatePath);
  }
  return configured;
}

void StationSettings::ApplyLocParaValues(const QList<IniValue>& values) {
  S& s = Instance();
  for (const IniValue& value : values) {
    if (value.section.compare(QLatin1String("DB"), Qt::CaseInsensitive) != 0) continue;
    const DbKey* k = FindDbKey(value.key);
    if (!k) continue;
    k->apply(s, value.value);
    WriteMirror(s, k->field);
  }
}

void StationSettings::Install(const StationSettings& settings) {
  Instance() = settings;
  const int last = static_cast<int>(SettingField::VoiceText5);
  for (int i = 0; i <= last; ++i) WriteMirror(settings, static_cast<SettingField>(i));
}

void StationSettings::Reset() { Instance() = StationSettings(); }
