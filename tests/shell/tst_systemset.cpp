// The system parameters form: every setting loaded into its control and written back, the
// organisation name row, radio groups showing no choice, the click rules, the counter, the
// station switches of LocPara.ini and the weight decimals of ConfigFile.ini.
#include <QButtonGroup>
#include <QLocale>
#include <memory>
#include <QtTest>

#include "platform/db/Quote.h"
#include "platform/ini/IniFile.h"
#include "platform/shell/ProgramDir.h"
#include "platform/shell/RegularFile.h"
#include "shell/LocPara.h"
#include "shell/StationSettings.h"
#include "shell/UnitFrmMain.h"
#include "shell/UnitSystemSet.h"
#include "shell/WriteFailure.h"
#include "shell/mdPublic.h"
#include "tests/support/Outage.h"
#include "tests/support/RefusedWrites.h"
#include "tests/support/TestFixture.h"
#include "ui_UnitSystemSet.h"

namespace {


// What a control shows, in one vocabulary for every kind of control.
QString Shown(QWidget& form, const QString& name) {
  // The casts are tried in turn and the first match decides, so each kind of control gets its own
  // words. A radio button gives "chosen" or "not chosen" and a check box gives "ticked" or
  // "unticked". Line edits, combos and spin boxes give their text. Any other kind stops the run
  // with qFatal, so a wrong control name in a data table fails at once instead of comparing
  // against some text.
  QWidget* w = Control<QWidget>(form, name);
  if (auto* b = qobject_cast<QRadioButton*>(w)) return b->isChecked() ? "chosen" : "not chosen";
  if (auto* b = qobject_cast<QCheckBox*>(w)) return b->isChecked() ? "ticked" : "unticked";
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
  if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
  if (auto* s = qobject_cast<QAbstractSpinBox*>(w)) return s->text();
  qFatal("no text for %s", qPrintable(name));
}

// The "<missing>" default lets a check tell a key that is absent from a key that holds empty text.
QString LocPara(const QString& key) { return IniFile(LocParaPath()).ReadString("DB", key, "<missing>"); }

// A [DB] setting of the station as the text its readers take it as: a switch "1", "0" or
// empty, a flag "1" or "0", a number in the shortest text that reads back as it.
QString Setting(const QString& key) {
  // Reads the in-memory StationSettings rather than the file. Tests compare it with LocPara() to
  // see that the file and the object its readers use agree after a save.
  const StationSettings& s = StationSettings::Current();
  // Any Switch value other than On or Off gives empty text, matching a key that is absent or not
  // set.
  auto sw = [](StationSettings::Switch v) {
    return v == StationSettings::Switch::On    ? QStringLiteral("1")
           : v == StationSettings::Switch::Off ? QStringLiteral("0")
                                               : QString();
  };
  auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
  // With FloatingPointShortest, 0.05 gives "0.05" rather than a long expansion of the nearest
  // double, so expected values can be written the way an operator types them.
  auto number = [](double v) { return QString::number(v, 'g', QLocale::FloatingPointShortest); };
  if (key == "kh") return sw(s.useCard1);
  if (key == "sx") return sw(s.useCard2);
  if (key == "kzx1") return sw(s.useBox1);
  if (key == "kzx2") return sw(s.useBox2);
  if (key == "hw") return sw(s.useInfrared);
  if (key == "sxgb") return flag(s.twoWayWeighing);
  if (key == "kyc") return flag(s.skipFirstPrint);
  if (key == "kec") return flag(s.skipSecondPrint);
  if (key == "showprint") return flag(s.askPrint);
  // barrierDownWeight is optional: when unset the setting reads as empty text, not as "0".
  if (key == "hwrg") return s.barrierDownWeight ? number(*s.barrierDownWeight) : QString();
  if (key == "wdwc") return number(s.stableTolerance);
  if (key == "wdcs") return QString::number(s.stableCount);
  return QStringLiteral("<none>");
}

}  // namespace

// Each private slot runs between init() and cleanup(), so every test starts from the fixture's
// database and files. The helpers below read and write InforCode rows through that fixture.
class TestSystemSet : public QObject {
  Q_OBJECT
  TestFixture fx;

  // Reads one InforCode row by Code; QuotedStr quotes the code for the SQL text.
  QString Infor(const QString& code) {
    return fx.Scalar("select Infor from InforCode where Code=" + QuotedStr(code));
  }
  // An update only: when no row has this Code the statement changes nothing. orgNameRow relies on
  // this after deleting row 0302.
  void SetInfor(const QString& code, const QString& value) {
    fx.Exec("update InforCode set Infor=" + QuotedStr(value) + " where Code=" + QuotedStr(code));
  }
  // Gives empty text when no box was shown, so callers can compare without first checking that the
  // list is non-empty.
  QString LastBox() { return fx.Boxes().Texts().isEmpty() ? QString() : fx.Boxes().Texts().last(); }

 private slots:
  void init() {
    if (!fx.Init()) return;
    // A known organisation name is set for every test, so orgNameRow and rowGoneIsNamed can tell
    // whether a save replaced it.
    mdPublic::CurOp.OrgName = "Morvane";
  }
  void cleanup() { fx.Cleanup(); }

  // Each row names an InforCode code, the control that shows it, the text stored before the form
  // opens and what Shown() must report. The same stored text must come back after the save.
  void roundTrip_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    // A name from the template list; the next row stores a name of the operator's own, whose
    // apostrophe also checks the SQL quoting on load and save.
    QTest::newRow("0401 template") << "0401"
                                   << "ed_bdlj"
                                   << "过称单(竖式三联)"
                                   << "过称单(竖式三联)";
    QTest::newRow("0401 own name") << "0401"
                                   << "ed_bdlj"
                                   << "O'Brien 单"
                                   << "O'Brien 单";
    // The leading zero must survive both load and save, so the text is never passed through a
    // number.
    QTest::newRow("0402") << "0402"
                          << "ed_jld"
                          << "07"
                          << "07";
    // For a radio group the stored value picks the button, e.g. 0403 "2" chooses rb_t.
    QTest::newRow("0403") << "0403"
                          << "rb_t"
                          << "2"
                          << "chosen";
    QTest::newRow("0810") << "0810"
                          << "srb_t"
                          << "2"
                          << "chosen";
    QTest::newRow("0404") << "0404"
                          << "cm_xs"
                          << "4"
                          << "4";
    QTest::newRow("0405") << "0405"
                          << "ed_ph"
                          << "2#"
                          << "2#";
    QTest::newRow("0406") << "0406"
                          << "cm_cs"
                          << "1"
                          << "1";
    QTest::newRow("0407") << "0407"
                          << "sd_cs"
                          << "12"
                          << "12";
    // For these check boxes, stored "2" shows as unticked; rows 5106 to 5108 use "0" for the same
    // state, and 0417 and 0418 use "1" for ticked.
    QTest::newRow("0408") << "0408"
                          << "ck_qp"
                          << "2"
                          << "unticked";
    QTest::newRow("0409") << "0409"
                          << "ck_cz"
                          << "2"
                          << "unticked";
    QTest::newRow("0410") << "0410"
                          << "rb_hwjs"
                          << "6"
                          << "chosen";
    QTest::newRow("0411") << "0411"
                          << "cm_djxs"
                          << "3"
                          << "3";
    QTest::newRow("0412") << "0412"
                          << "ck_sswr"
                          << "2"
                          << "unticked";
    QTest::newRow("0413") << "0413"
                          << "rb_f"
                          << "2"
                          << "chosen";
    QTest::newRow("0414") << "0414"
                          << "rb_sglr"
                          << "2"
                          << "chosen";
    QTest::newRow("0415") << "0415"
                          << "rb_jhdz"
                          << "2"
                          << "chosen";
    QTest::newRow("0416") << "0416"
                          << "ed_jh"
                          << "2002"
                          << "2002";
    QTest::newRow("0417") << "0417"
                          << "Cbck1"
                          << "1"
                          << "ticked";
    QTest::newRow("0418") << "0418"
                          << "Cbck2"
                          << "1"
                          << "ticked";
    QTest::newRow("5002") << "5002"
                          << "RBqy3"
                          << "3"
                          << "chosen";
    QTest::newRow("5005") << "5005"
                          << "Rbwc2"
                          << "2"
                          << "chosen";
    QTest::newRow("5007") << "5007"
                          << "Ed_z"
                          << "3"
                          << "3";
    QTest::newRow("5008") << "5008"
                          << "Ed_k"
                          << "250"
                          << "250";
    QTest::newRow("5009") << "5009"
                          << "Rbtqy2"
                          << "2"
                          << "chosen";
    QTest::newRow("5010") << "5010"
                          << "Rbfs2"
                          << "2"
                          << "chosen";
    QTest::newRow("5100") << "5100"
                          << "rb_qbsy"
                          << "3"
                          << "chosen";
    // Decimal and leading-zero texts in spin controls must also be written back exactly as stored.
    QTest::newRow("5101") << "5101"
                          << "sp_qbd"
                          << "0.5"
                          << "0.5";
    QTest::newRow("5102") << "5102"
                          << "sp_wdsj"
                          << "08"
                          << "08";
    QTest::newRow("5103") << "5103"
                          << "sp_ykz"
                          << "12.5"
                          << "12.5";
    QTest::newRow("5104") << "5104"
                          << "sp_ykl"
                          << "3"
                          << "3";
    QTest::newRow("5105") << "5105"
                          << "srb_zlms"
                          << "3"
                          << "chosen";
    QTest::newRow("5106") << "5106"
                          << "ck_kjm"
                          << "0"
                          << "unticked";
    QTest::newRow("5107") << "5107"
                          << "ck_xllb"
                          << "0"
                          << "unticked";
    QTest::newRow("5108") << "5108"
                          << "ck_lspzts"
                          << "0"
                          << "unticked";
    QTest::newRow("5110") << "5110"
                          << "chk_print"
                          << "2"
                          << "unticked";
    QTest::newRow("6001") << "6001"
                          << "Edit1"
                          << "2.5"
                          << "2.5";
    QTest::newRow("6002") << "6002"
                          << "Edit2"
                          << "10"
                          << "10";
  }
  // Sets the row, shows the form and checks the control. It then spoils the row so that only a
  // real write can restore it, saves, and checks the row text and the success box.
  void roundTrip() {
    QFETCH(QString, code);
    QFETCH(QString, control);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    SetInfor(code, stored);
    TfmSystemSet form;
    form.FormShow();
    QCOMPARE(Shown(form, control), shown);
    // Changed behind the form's back: the save must write the shown value again.
    SetInfor(code, "zz");
    form.suitempBitBtn2Click();
    // Load then save must give back the stored text itself, e.g. "07" not "7" and "0.5" not ".5".
    QCOMPARE(Infor(code), stored);
    QCOMPARE(LastBox(), QStringLiteral("保存完毕！"));
    // The success box has no caption and uses the information icon.
    QCOMPARE(fx.Boxes().Records().last().caption, QString());
    QCOMPARE(fx.Boxes().Records().last().icon, MsgIcon::Information);
  }

  // An empty template code 0401 does not leave the combo empty: the combo shows the plain default
  // template name.
  void emptyTemplateShowsDefault() {
    SetInfor("0401", "");
    TfmSystemSet form;
    form.FormShow();
    QCOMPARE(form.ui->ed_bdlj->currentText(), QStringLiteral("过称单"));
  }

  // Each row says whether row 0302 exists at load, what is typed into edtUser (if anything), what
  // the field shows after loading, and what row 0302 and the organisation name are after the save.
  void orgNameRow_data() {
    QTest::addColumn<bool>("rowExists");
    QTest::addColumn<QString>("typed");  // null: the field is left as loaded
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("rowAfter");
    QTest::addColumn<QString>("name");
    // The row is changed behind the form after loading, so an update shows in the table.
    QTest::newRow("unchanged: no update") << true << QString() << "Morvane"
                                          << "behind"
                                          << "Morvane";
    // A typed name with an apostrophe replaces the row, the current operator's OrgName, the main
    // window title and its first panel.
    QTest::newRow("changed") << true << "O'Neil 公司"
                             << "Morvane"
                             << "O'Neil 公司"
                             << "O'Neil 公司";
    // With the row missing, the form creates it holding kSystemSetDefaultOrgName while the field
    // stays empty. The save then writes the empty field over the row, and the name, title and
    // panel become empty too.
    QTest::newRow("missing: created, name empty") << false << QString() << ""
                                                  << ""
                                                  << "";
  }
  // Connects the form to a main window so the save can be seen in the window title and the first
  // status panel, besides CurOp.OrgName.
  void orgNameRow() {
    QFETCH(bool, rowExists);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, rowAfter);
    QFETCH(QString, name);
    if (!rowExists) fx.Exec("delete from InforCode where Code='0302'");
    TFrmMain main;
    // A title unlike any expected name, so an update of the title shows.
    main.setWindowTitle("old");
    TfmSystemSet form;
    main.ConnectForm(&form);
    form.FormShow();
    QCOMPARE(form.ui->edtUser->text(), shown);
    if (rowExists) {
      // A present row loads without any message box.
      QVERIFY(fx.Boxes().Records().isEmpty());
    } else {
      // A missing row gives exactly one error box at load, with no caption, and the row is
      // inserted with kSystemSetDefaultOrgName.
      QCOMPARE(fx.Boxes().Records().size(), 1);
      QCOMPARE(fx.Boxes().Records().first().text, QStringLiteral("用户名称尚未录入！"));
      QCOMPARE(fx.Boxes().Records().first().caption, QString());
      QCOMPARE(fx.Boxes().Records().first().icon, MsgIcon::Error);
      QCOMPARE(Infor("0302"), kSystemSetDefaultOrgName);
    }
    // The row is changed after loading; rowAfter shows whether the save wrote over it.
    SetInfor("0302", "behind");
    if (!typed.isNull()) form.ui->edtUser->setText(typed);
    form.suitempBitBtn2Click();
    QCOMPARE(Infor("0302"), rowAfter);
    QCOMPARE(mdPublic::CurOp.OrgName, name);
    QCOMPARE(main.windowTitle(), name);
    QCOMPARE(main.PanelText(0), name);
  }

  // A missing organisation row that cannot be created is said after the first message; the
  // other parameters are loaded all the same.
  void orgNameRowNotCreated_data() {
    // The RefusedWrites mode is stored as an int column and cast back to RefusedWrites::How in the
    // test.
    QTest::addColumn<int>("how");
    QTest::newRow("insert refused") << int(RefusedWrites::Raise);
    QTest::newRow("insert stores no row") << int(RefusedWrites::Skip);
  }
  void orgNameRowNotCreated() {
    QFETCH(int, how);
    fx.Exec("delete from InforCode where Code='0302'");
    // A non-default template, so the check below proves the other parameters were still loaded
    // after the failed insert.
    SetInfor("0401", "过称单(横条式)");
    TfmSystemSet form;
    {
      // The braces end the lifetime of refused right after FormShow, so only the load runs while
      // inserts are refused.
      RefusedWrites refused(fx, "InforCode", "insert", RefusedWrites::How(how));
      form.FormShow();
    }
    // Two boxes: the missing-name error first, then the report that the row could not be created.
    const QStringList texts = fx.Boxes().Texts();
    QCOMPARE(texts.size(), 2);
    QCOMPARE(texts.first(), QStringLiteral("用户名称尚未录入！"));
    // For Skip the whole text is fixed. For Raise only the prefix is compared, and the rest of the
    // text is not compared.
    if (how == RefusedWrites::Skip) QCOMPARE(texts.last(), mdPublic::NoRowInsertedText(OrgNameNotCreatedText()));
    else QVERIFY2(texts.last().startsWith(OrgNameNotCreatedText()), qPrintable(texts.last()));
    QCOMPARE(form.ui->ed_bdlj->currentText(), QStringLiteral("过称单(横条式)"));
    // Neither mode leaves a 0302 row behind.
    QCOMPARE(fx.Scalar("select count(*) from InforCode where Code='0302'"), QStringLiteral("0"));
  }

  // A stored value outside a group's values shows no option and is left as it is.
  void valueOutsideGroup_data() {
    // Each row stores a value that none of the group's buttons stands for.
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("stored");
    QTest::newRow("0410 formula") << "0410"
                                  << "7";
    QTest::newRow("0413 precision") << "0413"
                                    << "5";
    QTest::newRow("0415 numbering") << "0415"
                                    << "9";
    QTest::newRow("5002 picking box") << "5002"
                                      << "4";
    QTest::newRow("5105 weighing mode") << "5105"
                                        << "0";
  }
  void valueOutsideGroup() {
    QFETCH(QString, code);
    QFETCH(QString, stored);
    SetInfor(code, stored);
    TfmSystemSet form;
    form.FormShow();
    // Choice(code) gives the form's handler for a coded radio group; its button group is checked
    // both as a whole and button by button.
    QButtonGroup* group = form.Choice(code)->Group();
    QCOMPARE(group->checkedButton(), nullptr);
    for (QAbstractButton* b : group->buttons()) QVERIFY2(!b->isChecked(), qPrintable(b->objectName()));
    // With no button checked the save leaves the stored value untouched, so an unknown value
    // survives a save.
    form.suitempBitBtn2Click();
    QCOMPARE(Infor(code), stored);
    // The operator can still choose an option, and then it is written.
    group->buttons().first()->setChecked(true);
    form.suitempBitBtn2Click();
    // Once a button is checked, its own value replaces the unknown one.
    QVERIFY(Infor(code) != stored);
  }

  // Two-button groups behave unlike valueOutsideGroup: any value other than "1", empty included,
  // chooses the second button. The save then writes "2", e.g. 0403 stored "7" shows rb_t and is
  // saved as "2".
  void twoOptions_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("saved");
    QTest::newRow("0403 kg") << "0403"
                             << "1"
                             << "rb_kg"
                             << "1";
    QTest::newRow("0403 t") << "0403"
                            << "2"
                            << "rb_t"
                            << "2";
    QTest::newRow("0403 other counts as t") << "0403"
                                            << "7"
                                            << "rb_t"
                                            << "2";
    QTest::newRow("0810 other counts as second") << "0810"
                                                 << ""
                                                 << "srb_t"
                                                 << "2";
    QTest::newRow("0810 kg") << "0810"
                             << "1"
                             << "srb_kg"
                             << "1";
  }
  void twoOptions() {
    QFETCH(QString, code);
    QFETCH(QString, stored);
    QFETCH(QString, chosen);
    QFETCH(QString, saved);
    SetInfor(code, stored);
    TfmSystemSet form;
    form.FormShow();
    QCOMPARE(Shown(form, chosen), QStringLiteral("chosen"));
    form.suitempBitBtn2Click();
    QCOMPARE(Infor(code), saved);
  }

  // 0414 picks the numbering mode. Only mode "3" enables the numbering controls, and only then is
  // the base number 0416 saved; otherwise 0416 is saved empty.
  void ticketNumbering_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("numberingEnabled");
    QTest::addColumn<QString>("savedBase");
    QTest::newRow("none") << "1"
                          << "rb_wdh" << false << "";
    QTest::newRow("typed") << "2"
                           << "rb_sglr" << false << "";
    QTest::newRow("generated") << "3"
                               << "rb_zdcs" << true << "2002";
  }
  void ticketNumbering() {
    QFETCH(QString, mode);
    QFETCH(QString, button);
    QFETCH(bool, numberingEnabled);
    QFETCH(QString, savedBase);
    // 0415 and 0416 are set to known values so the test can see that the mode rule did not change
    // what was loaded into them.
    SetInfor("0414", mode);
    SetInfor("0415", "2");
    SetInfor("0416", "2002");
    TfmSystemSet form;
    form.FormShow();
    QCOMPARE(Shown(form, button), QStringLiteral("chosen"));
    // The options are loaded after the rule ran: the base number shows as stored.
    QCOMPARE(form.ui->ed_jh->text(), QStringLiteral("2002"));
    QCOMPARE(Shown(form, "rb_jhdz"), QStringLiteral("chosen"));
    // isEnabledTo(TabSheet3) judges each control up to its page, so the check does not depend on
    // whether the page itself is enabled.
    for (QWidget* w : {static_cast<QWidget*>(form.ui->rb_nyr), static_cast<QWidget*>(form.ui->rb_jhdz),
                       static_cast<QWidget*>(form.ui->ed_jh)})
      QCOMPARE(w->isEnabledTo(form.ui->TabSheet3), numberingEnabled);
    form.suitempBitBtn2Click();
    // savedBase is empty for modes 1 and 2, while 0415 keeps "2" in every mode.
    QCOMPARE(Infor("0416"), savedBase);
    QCOMPARE(Infor("0415"), QStringLiteral("2"));
  }

  // Checks the rule that runs when the mode changes after loading, as opposed to the state set at
  // load.
  void numberingRules() {
    TfmSystemSet form;
    form.FormShow();
    // Choosing "none" clears the 0415 choice and the base number and disables the base field.
    form.ui->rb_wdh->setChecked(true);
    QVERIFY(form.Choice("0415")->Chosen().isNull());
    QVERIFY(form.ui->ed_jh->text().isEmpty());
    QVERIFY(!form.ui->ed_jh->isEnabledTo(form.ui->TabSheet3));
    form.suitempBitBtn2Click();
    QCOMPARE(Infor("0415"), QStringLiteral("1"));  // no option chosen: left as stored
    // Choosing "generated" again picks rb_nyr by default and enables both rb_jhdz and the base
    // field.
    form.ui->rb_zdcs->setChecked(true);
    QCOMPARE(Shown(form, "rb_nyr"), QStringLiteral("chosen"));
    QVERIFY(form.ui->rb_jhdz->isEnabledTo(form.ui->TabSheet3));
    QVERIFY(form.ui->ed_jh->isEnabledTo(form.ui->TabSheet3));
  }

  void roundingRule() {
    // Rounding off: the precision buttons are disabled, yet the one 0413 names is chosen.
    SetInfor("0412", "2");
    // 0412 "2" leaves rounding unticked; 0413 "1" names rb_j.
    SetInfor("0413", "1");
    TfmSystemSet form;
    form.FormShow();
    QCOMPARE(Shown(form, "rb_j"), QStringLiteral("chosen"));
    for (QRadioButton* b : {form.ui->rb_y, form.ui->rb_j, form.ui->rb_f})
      QVERIFY(!b->isEnabledTo(form.ui->TabSheet2));
    // rb_f is checked in code while the precision buttons are disabled.
    form.ui->rb_f->setChecked(true);
    form.ui->ck_sswr->setChecked(true);
    // After rounding is ticked, rb_j is chosen again even though rb_f had been checked.
    QCOMPARE(Shown(form, "rb_j"), QStringLiteral("chosen"));
    QVERIFY(form.ui->rb_f->isEnabledTo(form.ui->TabSheet2));
    form.ui->ck_sswr->setChecked(false);
    // Unticking rounding clears the choice, so the save leaves 0413 as stored ("1") and 0412 stays
    // "2".
    QVERIFY(form.Choice("0413")->Chosen().isNull());
    form.suitempBitBtn2Click();
    QCOMPARE(Infor("0412"), QStringLiteral("2"));
    QCOMPARE(Infor("0413"), QStringLiteral("1"));
  }

  // 5105 picks the weighing mode. At load only mode "3" disables the automatic-weighing group; for
  // "1" the group keeps its design state.
  void weighModeRule_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("autoGroupEnabled");
    QTest::newRow("normal, as designed: no rule runs") << "1" << true;
    QTest::newRow("automatic") << "2" << true;
    QTest::newRow("command") << "3" << false;
  }
  void weighModeRule() {
    QFETCH(QString, mode);
    QFETCH(bool, autoGroupEnabled);
    SetInfor("5105", mode);
    TfmSystemSet form;
    form.FormShow();
    QCOMPARE(form.ui->grpAutoWeigh->isEnabledTo(&form), autoGroupEnabled);
    // After loading, the rule follows the buttons: srb_zdms enables the group and srb_ptms
    // disables it.
    form.ui->srb_zdms->setChecked(true);
    QVERIFY(form.ui->grpAutoWeigh->isEnabledTo(&form));
    form.ui->srb_ptms->setChecked(true);
    QVERIFY(!form.ui->grpAutoWeigh->isEnabledTo(&form));
  }

  // The counter lives in ZY_SYSINFO row VIEWKEY '5' as beg, en and KEYVALUES. The fixture shows it
  // as 1, 1000 and 0 at load.
  void counter_data() {
    QTest::addColumn<QString>("begin");  // null: left as loaded
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("row");  // beg|en|KEYVALUES after the save
    QTest::newRow("unchanged") << QString() << QString() << QString() << "1|1000|0";
    // Spaces and a tab around each number are trimmed before writing, e.g. " 10 " is saved as
    // "10".
    QTest::newRow("trimmed") << " 10 "
                             << "\t900 "
                             << " 17"
                             << "10|900|17";
  }
  void counter() {
    QFETCH(QString, begin);
    QFETCH(QString, end);
    QFETCH(QString, current);
    QFETCH(QString, row);
    TfmSystemSet form;
    form.FormShow();
    QCOMPARE(form.ui->edi_beg->text() + '|' + form.ui->edi_end->text() + '|' + form.ui->edi_now->text(),
             QStringLiteral("1|1000|0"));
    if (!begin.isNull()) {
      form.ui->edi_beg->setText(begin);
      form.ui->edi_end->setText(end);
      form.ui->edi_now->setText(current);
    }
    // All three columns are spoilt after loading, so even the unchanged row must show the save
    // writing every field.
    fx.Exec("update ZY_SYSINFO set beg='x', en='x', KEYVALUES='x' where VIEWKEY='5'");
    form.suitempBitBtn2Click();
    QCOMPARE(fx.Scalar("select beg from ZY_SYSINFO where VIEWKEY='5'") + '|' +
                 fx.Scalar("select en from ZY_SYSINFO where VIEWKEY='5'") + '|' +
                 fx.Scalar("select KEYVALUES from ZY_SYSINFO where VIEWKEY='5'"),
             row);
  }

  // Checks that switches are ticked from LocPara.ini [DB] keys and written back as "1" or "0". The
  // text settings are trimmed on save, and both the file and StationSettings::Current() must agree
  // afterwards.
  void stationSwitches() {
    IniFile ini(LocParaPath());
    ini.WriteString("DB", "kh", "1");
    ini.WriteString("DB", "sx", "0");
    ini.WriteString("DB", "kzx1", "1");
    ini.WriteString("DB", "hw", "yes");  // only "1" ticks
    ini.WriteString("DB", "kyc", "1");
    ini.WriteString("DB", "showprint", "1");
    ini.WriteString("DB", "hwrg", "3");
    ini.WriteString("DB", "wdcs", "8");
    TfmSystemSet form;
    form.FormShow();
    // kh, kzx1, kyc and showprint hold "1". sx holds "0", hw holds "yes", and kzx2, sxgb and kec
    // are absent, so those stay unticked.
    const QStringList ticked = {"chk_k", "chk_kzx1", "CHK_DYC", "chk_printshow"};
    for (const char* name : {"chk_k", "chk_sx", "chk_kzx1", "chk_kzx2", "chk_hw", "chk_sxgb", "CHK_DYC",
                             "CHK_DEC", "chk_printshow"})
      QCOMPARE(Shown(form, name),
               ticked.contains(name) ? QStringLiteral("ticked") : QStringLiteral("unticked"));
    // The ini defaults replace the design texts; the trimmed texts become the mirrors.
    QCOMPARE(form.ui->sp_lgd->text(), QStringLiteral("3"));
    // wdwc is not written before the form opens, yet the field shows "0.05".
    QCOMPARE(form.ui->ed_wdwc->text(), QStringLiteral("0.05"));
    QCOMPARE(form.ui->ed_wdcs->text(), QStringLiteral("8"));
    // The mirrors hold the values the form showed at load, not design texts.
    QCOMPARE(Setting("wdwc"), QStringLiteral("0.05"));
    QCOMPARE(Setting("wdcs"), QStringLiteral("8"));
    QCOMPARE(Setting("hwrg"), QStringLiteral("3"));

    form.ui->chk_k->setChecked(false);
    form.ui->chk_sx->setChecked(true);
    form.ui->chk_sxgb->setChecked(true);
    form.ui->CHK_DEC->setChecked(true);
    // Surrounding spaces must be trimmed, so " 0.2 " is saved as "0.2".
    form.ui->sp_lgd->setText(" 0.2 ");
    form.ui->ed_wdwc->setText(" 0.1");
    form.ui->ed_wdcs->setText("12 ");
    form.suitempBitBtn2Click();
    // Each key is checked in the file and in StationSettings. kzx2 and hw are written as "0"
    // although one was absent and one held "yes"; kzx1 and kyc keep "1" as loaded.
    const struct {
      const char* key;
      const char* value;
    } expected[] = {{"kh", "0"},   {"sx", "1"},  {"kzx1", "1"},      {"kzx2", "0"}, {"hw", "0"},   {"sxgb", "1"},
                    {"kyc", "1"},  {"kec", "1"}, {"showprint", "1"}, {"hwrg", "0.2"}, {"wdwc", "0.1"}, {"wdcs", "12"}};
    for (const auto& e : expected) {
      QCOMPARE(LocPara(e.key), QString::fromLatin1(e.value));
      QCOMPARE(Setting(e.key), QString::fromLatin1(e.value));
    }
  }

  // LocPara.ini dbtype "1" chooses rb_sql. Any other value, or no key, chooses rb_acces, and the
  // save then writes "2", e.g. stored "0" becomes "2".
  void databaseEngine_data() {
    QTest::addColumn<QString>("stored");  // null: no key
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("saved");
    QTest::newRow("server") << "1"
                            << "rb_sql"
                            << "1";
    QTest::newRow("file") << "2"
                          << "rb_acces"
                          << "2";
    QTest::newRow("other value: file") << "0"
                                       << "rb_acces"
                                       << "2";
    QTest::newRow("no key: file") << QString() << "rb_acces"
                                  << "2";
  }
  void databaseEngine() {
    QFETCH(QString, stored);
    QFETCH(QString, chosen);
    QFETCH(QString, saved);
    IniFile ini(LocParaPath());
    // DeleteKey covers the case where the key is missing from the file altogether.
    if (stored.isNull())
      ini.DeleteKey("DB", "dbtype");
    else
      ini.WriteString("DB", "dbtype", stored);
    TfmSystemSet form;
    form.FormShow();
    QCOMPARE(Shown(form, chosen), QStringLiteral("chosen"));
    form.suitempBitBtn2Click();
    QCOMPARE(LocPara("dbtype"), saved);
  }

  // The database cannot be read when the form opens. LocPara.ini's own settings show as
  // stored; 确定 writes them and nothing else: no design default goes into LocPara.ini,
  // ConfigFile.ini or the database (also when it is back by then), and a warning says why.
  void unreadDatabaseKeepsStoredSettings_data() {
    // Whether the database is back before 确定 is pressed; the form must skip the database writes
    // either way, since it never read them.
    QTest::addColumn<bool>("backBeforeSave");
    QTest::newRow("still down at 确定") << false;
    QTest::newRow("back before 确定") << true;
  }
  void unreadDatabaseKeepsStoredSettings() {
    QFETCH(bool, backBeforeSave);
    IniFile ini(LocParaPath());
    // Station settings differ from the design state, so the form must show them as stored although
    // the database is down.
    ini.WriteString("DB", "dbtype", "1");
    ini.WriteString("DB", "wdwc", "0.05");
    ini.WriteString("DB", "kh", "1");
    const QString config = ProgramPath("ConfigFile.ini");
    // A Decimal value and distinct database values (0302, 5101, 0404) let the test see that
    // nothing of the form's design state is written over them.
    IniFile(config).WriteString("SysSet", "Decimal", "3");
    SetInfor("0302", "测试单位");
    SetInfor("5101", "7");
    SetInfor("0404", "3");

    // From here the fixture's database cannot be read until outage.Restore().
    CentralOutage outage(fx);
    TfmSystemSet form;
    form.FormShow();
    // Exactly one box at load, built by DatabaseReadErrorText around the form's own explanation,
    // with the error icon.
    QCOMPARE(fx.Boxes().Texts(),
             QStringList{mdPublic::DatabaseReadErrorText(
                 "数据库中的系统参数没有读出，按“确定”只保存本站参数（LocPara.ini）。")});
    QCOMPARE(fx.Boxes().Records().first().icon, MsgIcon::Error);
    // The driver's own text is in the error log.
    const QString log = ReadGbkFile(fx.Path("ErrorLog.txt"));
    // The log entry names TfmSystemSet=>FormShow as the failing function, on CRLF-separated lines.
    QVERIFY2(log.contains("[出错函数]\r\nTfmSystemSet=>FormShow\r\n[错误分析]\r\n无法读取数据库"), qPrintable(log));
    QVERIFY2(log.contains("[异常信息]"), qPrintable(log));
    QCOMPARE(Shown(form, "rb_sql"), QStringLiteral("chosen"));
    QCOMPARE(form.ui->ed_wdwc->text(), QStringLiteral("0.05"));
    QCOMPARE(Shown(form, "chk_k"), QStringLiteral("ticked"));

    form.ui->ed_wdcs->setText("12");  // a station setting changed by the operator
    if (backBeforeSave) outage.Restore();
    // The load's box is cleared, so the next check sees only what the save shows.
    fx.Boxes().Reset();
    form.suitempBitBtn2Click();
    QCOMPARE(fx.Boxes().Texts(),
             QStringList{"数据库中的系统参数没有读出，没有保存；只保存了本站参数（LocPara.ini）。"});
    QCOMPARE(fx.Boxes().Records().first().icon, MsgIcon::Warning);
    QCOMPARE(LocPara("dbtype"), QStringLiteral("1"));
    QCOMPARE(LocPara("wdwc"), QStringLiteral("0.05"));
    QCOMPARE(LocPara("kh"), QStringLiteral("1"));
    // The operator's change to a station setting is written even though the database part is
    // skipped.
    QCOMPARE(LocPara("wdcs"), QStringLiteral("12"));
    QCOMPARE(Setting("wdcs"), QStringLiteral("12"));
    // ConfigFile.ini keeps its Decimal, so the decimals control's value at load is not written.
    QCOMPARE(IniFile(config).ReadString("SysSet", "Decimal", ""), QStringLiteral("3"));
    QCOMPARE(Infor("0302"), QStringLiteral("测试单位"));
    QCOMPARE(Infor("5101"), QStringLiteral("7"));
    QCOMPARE(Infor("0404"), QStringLiteral("3"));
    // The current operator's organisation name is not touched by this save.
    QCOMPARE(mdPublic::CurOp.OrgName, QStringLiteral("Morvane"));

    // Shown again once the database is back, the form reads it and saves everything.
    outage.Restore();
    fx.Boxes().Reset();
    // FormShow reads the database again, after which the save writes everything and reports 保存完毕！.
    form.FormShow();
    QCOMPARE(form.ui->edtUser->text(), QStringLiteral("测试单位"));
    form.suitempBitBtn2Click();
    QCOMPARE(fx.Boxes().Texts(), QStringList{"保存完毕！"});
  }

  // cm_xs must hold a whole number: empty text and "2.5" stop the save; "4" is written.
  void decimals_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("valid");
    QTest::newRow("whole number") << "4" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("not a number") << "2.5" << false;
  }
  void decimals() {
    QFETCH(QString, typed);
    QFETCH(bool, valid);
    const QString config = ProgramPath("ConfigFile.ini");
    // A key in another section of ConfigFile.ini must survive the save that writes SysSet Decimal.
    IniFile(config).WriteString("SysPort", "Port", "COM2");
    TfmSystemSet form;
    form.FormShow();
    form.ui->cm_xs->setEditText(typed);
    // Other settings are changed too, so a rejected save can be seen to have written none of them.
    form.ui->ed_bdlj->setEditText("新磅单");
    form.ui->chk_k->setChecked(true);
    form.suitempBitBtn2Click();
    const IniFile ini(config);
    QCOMPARE(ini.ReadString("SysPort", "Port", ""), QStringLiteral("COM2"));
    if (valid) {
      QCOMPARE(ini.ReadString("SysSet", "Decimal", "<missing>"), typed);
      QCOMPARE(Infor("0404"), typed);
      QCOMPARE(LastBox(), QStringLiteral("保存完毕！"));
    } else {
      // Stopped before anything was written.
      QCOMPARE(ini.ReadString("SysSet", "Decimal", "<missing>"), QStringLiteral("<missing>"));
      QCOMPARE(LocPara("kh"), QStringLiteral("<missing>"));
      QCOMPARE(Infor("0401"), QStringLiteral("过称单"));
      QCOMPARE(fx.Boxes().Texts(), QStringList{"小数位数必须是0到5的整数，参数没有保存！"});
      QCOMPARE(fx.Boxes().Records().first().icon, MsgIcon::Warning);
      // The focus goes to the rejected control.
      QCOMPARE(form.focusWidget(), form.ui->cm_xs);
    }
  }

  // Every number setting the operator can change is checked on 确定: the first that holds no
  // number is named, gets the focus on its page, and nothing is written anywhere.
  void numberSettingsChecked_data() {
    // Each row types a text into a control. An empty message means the save must succeed;
    // otherwise the box must name the setting and nothing may be written.
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");  // empty: saved
    // " 0.5 " is accepted because surrounding spaces are trimmed; "3吨" is not a number.
    QTest::newRow("start weight with a unit") << "sp_qbd" << "3吨" << "起磅点必须是不小于0的数字";
    QTest::newRow("start weight") << "sp_qbd" << " 0.5 " << "";
    // A comma does not count as a decimal point.
    QTest::newRow("stable seconds") << "sp_wdsj" << "2,5" << "自动稳定时间必须是不小于0的数字";
    QTest::newRow("tolerance empty") << "ed_wdwc" << "" << "稳定误差必须是不小于0的数字";
    QTest::newRow("tolerance negative") << "ed_wdwc" << "-0.1" << "稳定误差必须是不小于0的数字";
    // "1e999" does not fit in a double and is rejected like a negative value.
    QTest::newRow("tolerance beyond a double") << "ed_wdwc" << "1e999" << "稳定误差必须是不小于0的数字";
    // The stable count must be a whole number, so "10.5" is refused.
    QTest::newRow("stable count fraction") << "ed_wdcs" << "10.5" << "稳定次数必须是不小于0的整数";
    QTest::newRow("weighings") << "cm_cs" << "两" << "完整称重操作的称重次数必须是0到5的整数";
  }
  void numberSettingsChecked() {
    QFETCH(QString, control);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    SetInfor("5101", "7");
    TfmSystemSet form;
    form.FormShow();
    // The control is found by object name. A combo gets edit text and a line edit gets text;
    // anything else is treated as a TextSpinEdit.
    QWidget* w = form.findChild<QWidget*>(control);
    QVERIFY(w);
    if (auto* combo = qobject_cast<QComboBox*>(w))
      combo->setEditText(typed);
    else if (auto* edit = qobject_cast<QLineEdit*>(w))
      edit->setText(typed);
    else
      static_cast<TextSpinEdit*>(w)->setText(typed);
    // Two other settings are changed, so the checks below can show that a rejected save wrote
    // neither.
    form.ui->chk_k->setChecked(true);
    form.ui->ed_bdlj->setEditText("新磅单");
    // Another page is shown first; every control in the table is expected on page 0, which the
    // failed save brings forward.
    form.ui->PageControl1->setCurrentIndex(1);
    fx.Boxes().Reset();
    form.suitempBitBtn2Click();
    if (message.isEmpty()) {
      QCOMPARE(fx.Boxes().Texts(), QStringList{"保存完毕！"});
      return;
    }
    QCOMPARE(fx.Boxes().Texts(), QStringList{message + "，参数没有保存！"});
    // A control that forwards focus is compared through its focus proxy.
    QCOMPARE(form.focusWidget(), w->focusProxy() ? w->focusProxy() : w);
    QCOMPARE(form.ui->PageControl1->currentIndex(), 0);
    QCOMPARE(LocPara("kh"), QStringLiteral("<missing>"));
    QCOMPARE(Infor("0401"), QStringLiteral("过称单"));
    // 5101 keeps the "7" set before the form opened, so the start-weight row wrote nothing either.
    QCOMPARE(Infor("5101"), QStringLiteral("7"));
  }

  // A settings file that exists but cannot be read is never replaced by the form's values, and
  // the save says which file it did not write instead of 保存完毕！.
  void unreadableSettingsFileIsKept_data() {
    QTest::addColumn<QString>("file");
    QTest::newRow("LocPara.ini") << "LocPara.ini";
    QTest::newRow("ConfigFile.ini") << "ConfigFile.ini";
  }
  // The test reads the file's bytes first, makes reads of that one path fail, and saves. It then
  // checks the bytes are unchanged, the warning and log name the path, and the database part was
  // still written.
  void unreadableSettingsFileIsKept() {
    QFETCH(QString, file);
    const QString path = ProgramPath(file);
    // ConfigFile.ini must exist with content before the fault is set, also when LocPara.ini is the
    // file under test.
    IniFile(ProgramPath("ConfigFile.ini")).WriteString("SysPort", "Port", "COM2");
    const QByteArray before = [&] {
      QFile f(path);
      return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // The file must exist with content, otherwise an unchanged file would prove nothing.
    QVERIFY(!before.isEmpty());
    // Stands for a file without read permission or a process out of file handles, also as root.
    SetFileReadFault([path](const QString& p, QString* error) {
      *error = QStringLiteral("Too many open files");
      return p == path;
    });
    TfmSystemSet form;
    form.FormShow();
    // A database setting is changed so the test can show that it is saved despite the file fault.
    form.ui->Edit2->setText("9");
    form.suitempBitBtn2Click();
    // The fault is cleared right after the save, before the file is read back.
    SetFileReadFault(nullptr);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
    QVERIFY(!fx.Boxes().Texts().contains(QStringLiteral("保存完毕！")));
    // The last box names the file's full path, with the warning icon.
    QVERIFY2(LastBox().contains(path), qPrintable(LastBox()));
    QCOMPARE(fx.Boxes().Records().last().icon, MsgIcon::Warning);
    QVERIFY(ReadGbkFile(ProgramPath("ErrorLog.txt")).contains(path));
    // The database settings are saved all the same.
    QCOMPARE(Infor("6002"), QStringLiteral("9"));
  }

  // Dropping ZY_SYSINFO makes the counter statement fail. Settings written before it are kept
  // (6002 becomes "9"), later ones are not (5101 stays "2"), and an error box replaces 保存完毕！.
  void failingStatementEndsSave() {
    TfmSystemSet form;
    form.FormShow();
    form.ui->Edit2->setText("9");   // written before the counter
    form.ui->sp_qbd->setText("7");  // written after it
    fx.Exec("drop table ZY_SYSINFO");
    form.suitempBitBtn2Click();
    QCOMPARE(Infor("6002"), QStringLiteral("9"));
    QCOMPARE(Infor("5101"), QStringLiteral("2"));
    QVERIFY(!fx.Boxes().Texts().contains(QStringLiteral("保存完毕！")));
    QCOMPARE(fx.Boxes().Records().last().icon, MsgIcon::Error);
  }

  // A setting whose row is gone by the time of 确定 (or whose update the database skips) is
  // named instead of 保存完毕！; the other settings are saved all the same.
  void rowGoneIsNamed_data() {
    // Each row removes one row after the form was shown, or makes every InforCode update change
    // nothing, and lists the settings the single warning box must name.
    QTest::addColumn<QString>("gone");       // statement run after the form was shown
    QTest::addColumn<bool>("skipUpdates");   // every InforCode update changes no row
    QTest::addColumn<QStringList>("named");  // what the box names
    QTest::newRow("parameter") << "delete from InforCode where Code='0405'" << false
                               << QStringList{mdPublic::RowGoneText("系统参数 0405")};
    QTest::newRow("base number") << "delete from InforCode where Code='0416'" << false
                                 << QStringList{mdPublic::RowGoneText("系统参数 0416")};
    QTest::newRow("counter") << "delete from ZY_SYSINFO where VIEWKEY='5'" << false
                             << QStringList{mdPublic::RowGoneText("磅单单号计数器")};
    QTest::newRow("organisation name") << "delete from InforCode where Code='0302'" << false
                                       << QStringList{mdPublic::RowGoneText("单位名称")};
    // With all updates skipped, at least the organisation name and 0401 must be named.
    QTest::newRow("updates skipped") << "" << true
                                     << QStringList{mdPublic::RowGoneText("单位名称"),
                                                    mdPublic::RowGoneText("系统参数 0401")};
  }
  void rowGoneIsNamed() {
    QFETCH(QString, gone);
    QFETCH(bool, skipUpdates);
    QFETCH(QStringList, named);
    TfmSystemSet form;
    form.FormShow();
    QString shownName;
    // Captures the name the form announces on save, which must stay empty when the name was not
    // stored.
    QObject::connect(&form, &TfmSystemSet::organisationNameSaved, [&](const QString& n) { shownName = n; });
    form.ui->edtUser->setText("新单位");
    const QString stored = Infor("6002");
    // Appending "9" gives a value that differs from the stored one, e.g. "10" becomes "109", so an
    // update of 6002 is attempted.
    form.ui->Edit2->setText(stored + "9");
    // Keeps the Skip refusal alive through the save; the other rows run their delete statement
    // instead.
    std::unique_ptr<RefusedWrites> skipped;
    if (skipUpdates)
      skipped = std::make_unique<RefusedWrites>(fx, "InforCode", "update", RefusedWrites::Skip);
    else
      fx.Exec(gone);
    fx.Boxes().Reset();
    form.suitempBitBtn2Click();
    // All unsaved settings go into one box that starts with a fixed heading.
    QCOMPARE(fx.Boxes().Texts().size(), 1);
    const QString box = fx.Boxes().Texts().first();
    QVERIFY2(box.startsWith(QStringLiteral("以下设置没有保存：")), qPrintable(box));
    for (const QString& n : named) QVERIFY2(box.contains(n), qPrintable(box));
    QCOMPARE(fx.Boxes().Records().first().icon, MsgIcon::Warning);
    // The first named setting is also written to the error log.
    QVERIFY(ReadGbkFile(ProgramPath("ErrorLog.txt")).contains(named.first()));
    // A name the database did not take is not shown as the organisation's.
    const bool nameGone = named.first() == mdPublic::RowGoneText("单位名称");
    QCOMPARE(mdPublic::CurOp.OrgName, nameGone ? QStringLiteral("Morvane") : QStringLiteral("新单位"));
    QCOMPARE(shownName, nameGone ? QString() : QStringLiteral("新单位"));
    // The others are saved.
    QCOMPARE(Infor("6002"), skipUpdates ? stored : stored + "9");
  }

  // show() alone loads the form, without an explicit FormShow. It opens on page 0 with page 3
  // hidden.
  void showingLoads() {
    SetInfor("0302", "测试单位");
    TfmSystemSet form;
    QCOMPARE(form.windowTitle(), QStringLiteral("系统参数设置"));
    form.show();
    QCOMPARE(form.ui->edtUser->text(), QStringLiteral("测试单位"));
    QTabWidget* pages = form.ui->PageControl1;
    QCOMPARE(pages->currentIndex(), 0);
    QVERIFY(!pages->isTabVisible(3));
    // The pricing and numbering pages can be looked at but not changed.
    QVERIFY(pages->isTabEnabled(1) && pages->isTabEnabled(2));
    // Pages 1 and 2 stay enabled, but their controls, e.g. rb_sg and edi_now, are disabled.
    QVERIFY(!form.ui->rb_sg->isEnabled() && !form.ui->edi_now->isEnabled());
    // The other button closes the form without saving.
    form.suitempBitBtn1Click();
    QVERIFY(!form.isVisible());
  }
};

// QTEST_MAIN creates the application and runs each private slot. The moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestSystemSet)
#include "tst_systemset.moc"
