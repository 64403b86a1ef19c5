// The station's typed settings: what each loader makes of the texts in LocPara.ini [DB] and
// in InforCode (odd values, defaults, rows that are not there), and the text copies the
// in InforCode (odd values, defaults, rows that are not there), and the texts the weighing
// screen took them as, which must read as the typed value does.
#include <QtTest>
#include <functional>

#include "platform/db/Quote.h"
#include "platform/ini/IniFile.h"
#include "platform/text/Convert.h"
#include "platform/text/Format.h"
#include "shell/LocPara.h"
#include "shell/StationSettings.h"
#include "shell/mdPublic.h"
#include "tests/support/TestFixture.h"

namespace {

using S = StationSettings;

// Maps the three-state switch to the test's vocabulary: anything the loader took as neither On nor
// Off reads "other". For example, "2", "yes" or an empty text give "other".
QString Text(S::Switch s) {
  return s == S::Switch::On ? QStringLiteral("on") : s == S::Switch::Off ? QStringLiteral("off") : QStringLiteral("other");
}
QString Text(bool b) { return b ? QStringLiteral("yes") : QStringLiteral("no"); }
QString Text(double v) { return FloatToStr(v); }
// A setting whose text the loader could not read as a number has no value and reads "none". For
// example, hwrg "3吨" reads "none" where "3.5" reads "3.5".
QString Text(const std::optional<double>& v) { return v ? FloatToStr(*v) : QStringLiteral("none"); }
// Joins the setting's kept text and its parsed places with '|'. For example, " 2 " gives "2|2",
// and "两位" gives "两位|none" because it holds no number of places.
QString Text(const S::Decimals& d) {
  return d.text + QLatin1Char('|') + (d.places ? QString::number(*d.places) : QStringLiteral("none"));
}

// The typed value of a setting in one vocabulary, by its source's key or code.
QString Typed(const QString& key) {
  // The lambdas below capture s by reference, so each one reads the settings when it is called,
  // after the test has run its loader.
  const S& s = S::Current();
  // Each array is indexed by the enumeration's integer value, so the order of its entries must
  // follow the order of the enumerators' values.
  static const QString kUnit[] = {"not read", "kg", "吨"};
  static const QString kKeep[] = {"not read", "keep entries", "clear entries"};
  static const QString kWeighings[] = {"other", "one", "two"};
  static const QString kFormula[] = {"other", "typed", "net", "gross", "settlement", "goods", "pieces"};
  static const QString kMode[] = {"other", "normal", "automatic"};
  const QHash<QString, std::function<QString()>> typed = {
      {"kh", [&] { return Text(s.useCard1); }},
      {"sx", [&] { return Text(s.useCard2); }},
      {"kzx1", [&] { return Text(s.useBox1); }},
      {"kzx2", [&] { return Text(s.useBox2); }},
      {"hw", [&] { return Text(s.useInfrared); }},
      {"sxgb", [&] { return Text(s.twoWayWeighing); }},
      {"kec", [&] { return Text(s.skipSecondPrint); }},
      {"showprint", [&] { return Text(s.askPrint); }},
      {"hwrg", [&] { return Text(s.barrierDownWeight); }},
      {"wdwc", [&] { return Text(s.stableTolerance); }},
      {"wdcs", [&] { return QString::number(s.stableCount); }},
      {"0302", [&] { return s.weighOrgName; }},
      {"0401", [&] { return s.ticketTemplatePath; }},
      {"0403", [&] { return kUnit[int(s.weightUnit)]; }},
      {"0404", [&] { return Text(s.weightDecimals); }},
      {"0411", [&] { return Text(s.priceDecimals); }},
      {"0413", [&] { return Text(s.amountPrecision); }},
      {"0410", [&] { return kFormula[int(s.pricingFormula)]; }},
      {"6001", [&] { return s.defaultPricePerTon; }},
      {"6002", [&] { return s.minCharge; }},
      {"0409", [&] { return kKeep[int(s.keepScreenInfo)]; }},
      {"0406", [&] { return kWeighings[int(s.weighingsPerRecord)]; }},
      {"5101", [&] { return Text(s.startWeight); }},
      {"5102", [&] { return Text(s.autoStableSeconds); }},
      {"5105", [&] { return kMode[int(s.weighMode)]; }},
      {"5110", [&] { return Text(s.printAfterAutoWeigh); }},
      {"0043", [&] { return Text(s.barrierTimeoutSeconds); }},
  };
  // QHash::value returns an empty std::function for an unknown key, and calling it throws
  // std::bad_function_call. Every key used in the data rows must therefore be in this table.
  return typed.value(key)();
}

// A setting as the text its readers took it as (none for 6001: the weighing's price is its
// own): a number in the shortest text that reads back as it, a switch "1", "0" or empty, a
// flag "1" or "0", an enumeration by its digit (empty when none applies).
QString NumberCopy(double v) { return QString::number(v, 'g', QLocale::FloatingPointShortest); }
QString Copy(const QString& key) {
  const S& s = S::Current();
  // A switch that is neither On nor Off gives an empty copy. For example, kzx1 "2" gives "", while
  // kh "0" gives "0".
  auto sw = [](S::Switch v) {
    return v == S::Switch::On ? QStringLiteral("1") : v == S::Switch::Off ? QStringLiteral("0") : QString();
  };
  auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
  auto number = [](const std::optional<double>& v) { return v ? NumberCopy(*v) : QString(); };
  // An enumeration value of 0 is taken as "none applies" and copies as empty. For example, 0410
  // "7" gives pricingFormula 0, so its copy is "".
  auto digit = [](int v) { return v == 0 ? QString() : QString::number(v); };
  const QHash<QString, std::function<QString()>> copies = {
      {"kh", [&] { return sw(s.useCard1); }},
      {"sx", [&] { return sw(s.useCard2); }},
      {"kzx1", [&] { return sw(s.useBox1); }},
      {"kzx2", [&] { return sw(s.useBox2); }},
      {"hw", [&] { return sw(s.useInfrared); }},
      {"sxgb", [&] { return flag(s.twoWayWeighing); }},
      {"kec", [&] { return flag(s.skipSecondPrint); }},
      {"showprint", [&] { return flag(s.askPrint); }},
      {"hwrg", [&] { return number(s.barrierDownWeight); }},
      {"wdwc", [&] { return NumberCopy(s.stableTolerance); }},
      {"wdcs", [&] { return QString::number(s.stableCount); }},
      {"0302", [&] { return s.weighOrgName; }},
      {"0401", [&] { return s.ticketTemplatePath; }},
      {"0403", [&] { return s.WeightUnitText(); }},
      {"0404", [&] { return s.weightDecimals.text; }},
      {"0411", [&] { return s.priceDecimals.text; }},
      {"0413", [&] { return s.amountPrecision.text; }},
      {"0410", [&] { return digit(int(s.pricingFormula)); }},
      {"6002", [&] { return s.minCharge; }},
      {"0409", [&] { return digit(int(s.keepScreenInfo)); }},
      {"0406", [&] { return digit(int(s.weighingsPerRecord)); }},
      {"5101", [&] { return number(s.startWeight); }},
      {"5102", [&] { return NumberCopy(s.autoStableSeconds); }},
      {"5105", [&] { return digit(int(s.weighMode)); }},
      {"5110", [&] { return flag(s.printAfterAutoWeigh); }},
      {"0043", [&] { return NumberCopy(s.barrierTimeoutSeconds); }},
  };
  const auto copy = copies.constFind(key);
  return copy != copies.constEnd() ? (*copy)() : QStringLiteral("<none>");
}

// What an earlier opening left, for the codes whose row is missing.
S Earlier() {
  // Values that differ from what the loaders make of an empty or odd text, so a row with a deleted
  // code shows whether the earlier value was kept. For example, absent 0403 reads "kg", while an
  // empty 0403 reads "吨".
  S s;
  s.weighOrgName = QStringLiteral("旧单位");
  s.weightUnit = S::WeightUnit::Kilogram;
  s.weightDecimals = {QStringLiteral("3"), 3};
  s.minCharge = QStringLiteral("9");
  s.keepScreenInfo = S::KeepScreenInfo::KeepEntries;
  s.startWeight = 7;
  s.weighMode = S::WeighMode::Automatic;
  s.printAfterAutoWeigh = true;
  s.barrierTimeoutSeconds = 90;
  return s;
}

}  // namespace

class TstStationSettings : public QObject {
  Q_OBJECT
  TestFixture fx;

 private slots:
  void init() { fx.Init(); }
  void cleanup() {
    // The settings live in shared program state. Resetting before the fixture's cleanup keeps one
    // row's loaded values from reaching the next row.
    mdPublic::ResetGlobals();
    fx.Cleanup();
  }

  // LocPara.ini [DB] as the weighing screen reads it. "<absent>" leaves the key out.
  void weighingSwitches_data() {
    // The key in LocPara.ini [DB]; text is what is written there, typed and copy are what Typed()
    // and Copy() must then give.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("copy");
    const QString absent = QStringLiteral("<absent>");
    // For switches, an absent key and an empty text differ: absent kh reads off, while empty sx
    // reads other.
    QTest::newRow("kh absent") << "kh" << absent << "off" << "0";
    QTest::newRow("kh 1") << "kh" << "1" << "on" << "1";
    QTest::newRow("kh 0") << "kh" << "0" << "off" << "0";
    QTest::newRow("sx empty") << "sx" << "" << "other" << "";
    QTest::newRow("kzx1 2") << "kzx1" << "2" << "other" << "";
    QTest::newRow("hw yes") << "hw" << "yes" << "other" << "";
    // For flags only "1" turns them on: sxgb "2", an empty kec and an absent sxgb all read "no".
    QTest::newRow("sxgb 1") << "sxgb" << "1" << "yes" << "1";
    QTest::newRow("sxgb 2") << "sxgb" << "2" << "no" << "0";
    QTest::newRow("sxgb absent") << "sxgb" << absent << "no" << "0";
    QTest::newRow("showprint 1") << "showprint" << "1" << "yes" << "1";
    QTest::newRow("kec empty") << "kec" << "" << "no" << "0";
    // An absent hwrg defaults to 1, but an empty or non-numeric text leaves it with no value at
    // all.
    QTest::newRow("hwrg absent") << "hwrg" << absent << "1" << "1";
    QTest::newRow("hwrg 3.5") << "hwrg" << "3.5" << "3.5" << "3.5";
    QTest::newRow("hwrg empty") << "hwrg" << "" << "none" << "";
    QTest::newRow("hwrg not a number") << "hwrg" << "3吨" << "none" << "";
    QTest::newRow("wdwc absent") << "wdwc" << absent << "0.05" << "0.05";
    // A non-numeric wdwc gives 0, not the default 0.05 it gets when the key is absent.
    QTest::newRow("wdwc not a number") << "wdwc" << "abc" << "0" << "0";
    QTest::newRow("wdcs absent") << "wdcs" << absent << "10" << "10";
    QTest::newRow("wdcs 12") << "wdcs" << "12" << "12" << "12";
    // The count must be a whole number: "12.5" reads 0, not 12.
    QTest::newRow("wdcs not whole") << "wdcs" << "12.5" << "0" << "0";
  }
  void weighingSwitches() {
    QFETCH(QString, key);
    QFETCH(QString, text);
    QFETCH(QString, typed);
    QFETCH(QString, copy);
    // An "<absent>" row writes nothing, so the key stays as the fixture's parameter file has it.
    if (text != QLatin1String("<absent>")) QVERIFY(LocParaIni().WriteString("DB", key, text));
    S::LoadWeighingSwitches();
    QCOMPARE(Typed(key), typed);
    QCOMPARE(Copy(key), copy);
    // The serial setup reads the device switches by the same rules.
    if (QStringList{"kh", "sx", "kzx1", "kzx2", "hw"}.contains(key)) {
      // Reset first, so the comparison sees only what LoadDeviceSwitches made of the text and not
      // what LoadWeighingSwitches left behind.
      S::Reset();
      S::LoadDeviceSwitches();
      QCOMPARE(Typed(key), typed);
    }
  }

  // The copies of numbers read as the typed value reads: the same number, none where the
  // text is none (the thresholds count that as 0).
  void numberCopiesReadBack_data() {
    QTest::addColumn<QString>("text");
    // These texts test the round trip: "0.30000000000000004" needs seventeen significant digits,
    // and "1e-7" is in exponent form.
    for (const char* t : {"0.1", "1e-7", "123456789.123", "-2", "0.30000000000000004"}) QTest::newRow(t) << t;
  }
  void numberCopiesReadBack() {
    QFETCH(QString, text);
    // hwrg is stored as an optional number and wdwc as a plain one, so both copy paths are checked
    // with the same text.
    QVERIFY(LocParaIni().WriteString("DB", "hwrg", text));
    QVERIFY(LocParaIni().WriteString("DB", "wdwc", text));
    S::LoadWeighingSwitches();
    double copy = 0;
    QVERIFY(TryStrToFloat(Copy(QStringLiteral("hwrg")), copy));
    QCOMPARE(copy, StrToFloat(text));
    // Every text in the data is a number, so barrierDownWeight holds a value here and the
    // dereference is defined.
    QCOMPARE(*S::Current().barrierDownWeight, StrToFloat(text));
    QCOMPARE(StrToFloat(Copy(QStringLiteral("wdwc"))), S::Current().stableTolerance);
  }

  // InforCode as the weighing screen reads it when it is created and shown. "<absent>"
  // deletes the row; a missing row keeps what an earlier opening read (Earlier()).
  void inforCodes_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("copy");
    const QString absent = QStringLiteral("<absent>");
    QTest::newRow("0302") << "0302" << "某某公司" << "某某公司" << "某某公司";
    QTest::newRow("0302 absent") << "0302" << absent << "旧单位" << "旧单位";
    // With neither a row nor an earlier path, the template path is empty.
    QTest::newRow("0401 absent") << "0401" << absent << "" << "";
    QTest::newRow("0403 1") << "0403" << "1" << "kg" << "kg";
    QTest::newRow("0403 0") << "0403" << "0" << "吨" << "吨";
    // Only "1" means kilograms: "0" and an empty text both read as 吨. An absent row keeps
    // Earlier()'s kg.
    QTest::newRow("0403 empty") << "0403" << "" << "吨" << "吨";
    QTest::newRow("0403 absent") << "0403" << absent << "kg" << "kg";
    // 0404 is trimmed before it is kept, and a negative count of places is kept as it is.
    QTest::newRow("0404 trimmed") << "0404" << " 2 " << "2|2" << "2";
    QTest::newRow("0404 empty") << "0404" << "" << "|none" << "";
    QTest::newRow("0404 not a number") << "0404" << "两位" << "两位|none" << "两位";
    QTest::newRow("0404 negative") << "0404" << "-1" << "-1|-1" << "-1";
    QTest::newRow("0404 absent") << "0404" << absent << "3|3" << "3";
    QTest::newRow("0411 4") << "0411" << "4" << "4|4" << "4";
    QTest::newRow("0413 0") << "0413" << "0" << "0|0" << "0";
    QTest::newRow("0410 2") << "0410" << "2" << "net" << "2";
    QTest::newRow("0410 6") << "0410" << "6" << "pieces" << "6";
    QTest::newRow("0410 1") << "0410" << "1" << "typed" << "1";
    QTest::newRow("0410 7") << "0410" << "7" << "other" << "";
    // Unlike 0404 and 5101, the pricing formula is not trimmed: " 2" reads "other" where "2" reads
    // "net".
    QTest::newRow("0410 blank 2") << "0410" << " 2" << "other" << "";
    QTest::newRow("6001 set") << "6001" << "12.5" << "12.5" << "<none>";
    // A blank or missing price reads 0. 6001 has no copy, since the weighing's price is its own.
    QTest::newRow("6001 blank") << "6001" << "  " << "0" << "<none>";
    QTest::newRow("6001 absent") << "6001" << absent << "0" << "<none>";
    QTest::newRow("6002 set") << "6002" << "5" << "5" << "5";
    QTest::newRow("6002 absent") << "6002" << absent << "9" << "9";
    QTest::newRow("0409 1") << "0409" << "1" << "keep entries" << "1";
    QTest::newRow("0409 2") << "0409" << "2" << "clear entries" << "2";
    // Any 0409 value other than 1 is taken here as clear entries, so "3" copies as "2".
    QTest::newRow("0409 3") << "0409" << "3" << "clear entries" << "2";
    QTest::newRow("0409 absent") << "0409" << absent << "keep entries" << "1";
    QTest::newRow("0406 1") << "0406" << "1" << "one" << "1";
    QTest::newRow("0406 2") << "0406" << "2" << "two" << "2";
    QTest::newRow("0406 0") << "0406" << "0" << "other" << "";
    QTest::newRow("5101 5") << "5101" << " 5 " << "5" << "5";
    QTest::newRow("5101 not a number") << "5101" << "五" << "none" << "";
    QTest::newRow("5101 absent") << "5101" << absent << "7" << "7";
    QTest::newRow("5102 3") << "5102" << "3" << "3" << "3";
    QTest::newRow("5102 not a number") << "5102" << "x" << "0" << "0";
    QTest::newRow("5105 1") << "5105" << "1" << "normal" << "1";
    QTest::newRow("5105 2") << "5105" << "2" << "automatic" << "2";
    QTest::newRow("5105 3") << "5105" << "3" << "other" << "";
    QTest::newRow("5105 absent") << "5105" << absent << "automatic" << "2";
    QTest::newRow("5110 1") << "5110" << "1" << "yes" << "1";
    QTest::newRow("5110 2") << "5110" << "2" << "no" << "0";
    QTest::newRow("5110 absent") << "5110" << absent << "yes" << "1";
    // The barrier timeout has a floor of 60: "30", "60.5" and a non-number all read 60, "61" stays
    // 61, and an absent row keeps Earlier()'s 90.
    QTest::newRow("0043 30") << "0043" << "30" << "60" << "60";
    QTest::newRow("0043 60.5") << "0043" << "60.5" << "60" << "60";
    QTest::newRow("0043 61") << "0043" << "61" << "61" << "61";
    QTest::newRow("0043 not a number") << "0043" << "abc" << "60" << "60";
    QTest::newRow("0043 absent") << "0043" << absent << "90" << "90";
  }
  void inforCodes() {
    QFETCH(QString, code);
    QFETCH(QString, text);
    QFETCH(QString, typed);
    QFETCH(QString, copy);
    // Installing Earlier() first lets the "<absent>" rows show that a missing code keeps what the
    // earlier opening read.
    S::Install(Earlier());
    // The row is deleted before the insert, so the loaders find exactly one row, or none for
    // "<absent>".
    fx.Exec(QStringLiteral("delete from InforCode where Code=") + QuotedStr(code));
    if (text != QLatin1String("<absent>"))
      fx.Exec(QStringLiteral("insert into InforCode (Code, Infor) values (%1, %2)").arg(QuotedStr(code), QuotedStr(text)));
    // The codes are split between the two loaders, the one run when the screen is created and the
    // one run when it is shown, so both run for every row.
    S::LoadScreenSettings();
    S::LoadShowSettings();
    QCOMPARE(Typed(code), typed);
    QCOMPARE(Copy(code), copy);
  }

  // 0401 names the ticket template in Report/; the record browsers keep the station's path
  // when the row is gone.
  void ticketTemplatePath() {
    fx.Exec(QStringLiteral("delete from InforCode where Code='0401'"));
    fx.Exec(QStringLiteral("insert into InforCode (Code, Infor) values ('0401', '出厂单')"));
    S::LoadScreenSettings();
    // The stored name becomes Report/<name>.rmf under the fixture's folder.
    const QString path = fx.Path(QStringLiteral("Report/出厂单.rmf"));
    QCOMPARE(S::Current().ticketTemplatePath, path);
    fx.Exec(QStringLiteral("delete from InforCode where Code='0401'"));
    // With the row gone, the reload answers an empty text and leaves the path already held
    // unchanged.
    QCOMPARE(S::ReloadTicketTemplatePath(), QString());
    QCOMPARE(S::Current().ticketTemplatePath, path);
    QCOMPARE(Copy(QStringLiteral("0401")), path);
  }

  // The voice text 5 of dict_yysz; without the row the text stays.
  void voiceText() {
    fx.Exec(QStringLiteral("delete from dict_yysz where yysysxh='5'"));
    S::LoadVoiceText();
    // With no row and no earlier text the voice text is empty.
    QCOMPARE(S::Current().voiceText5, QString());
    fx.Exec(QStringLiteral("insert into dict_yysz (yysysxh, yywb) values ('5', '此卡没有计划')"));
    S::LoadVoiceText();
    QCOMPARE(S::Current().voiceText5, QStringLiteral("此卡没有计划"));
    QCOMPARE(S::Current().voiceText5, QStringLiteral("此卡没有计划"));
    fx.Exec(QStringLiteral("delete from dict_yysz where yysysxh='5'"));
    S::LoadVoiceText();
    // Deleting the row does not clear the text already loaded.
    QCOMPARE(S::Current().voiceText5, QStringLiteral("此卡没有计划"));
  }
};

QTEST_MAIN(TstStationSettings)
#include "tst_stationsettings.moc"
