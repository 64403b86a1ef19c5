/*
 * Runs the report manager window. A tree of report types from DM->ADO_BBZL filters the list of
 * report definitions in DM->ADODataSet_BBGL. Tool buttons, file-menu items and a grid popup all
 * route to the same handlers to add, delete, edit, lay out or run the current definition. Add and
 * edit first put the list's current row into insert or edit state and then show TF_BBSJ modally.
 * Running a report stores the current row in running_ and opens the type's run dialog by class
 * name. Each window activation checks the central database connection and may end the program;
 * query mode, property value "2", disables the design actions.
 */
#include "records/Main.h"

#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QShowEvent>
#include <QTreeWidget>

#include "platform/db/DataSource.h"
#include "platform/db/Quote.h"
#include "platform/db/SqlDialect.h"
#include "platform/report/Report.h"
#include "platform/shell/DesktopServices.h"
#include "platform/shell/ProgramDir.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalHost.h"
#include "records/BBSJ.h"
#include "records/ReportRun.h"
#include "shell/FormRegistry.h"
#include "shell/LocPara.h"
#include "shell/ProgramExit.h"
#include "shell/UnitDM.h"
#include "shell/mdPublic.h"
#include "ui_BBSJ.h"
#include "ui_Main.h"

// Set by the constructor and cleared by the destructor only while it still points at this window,
// so tearing down an older window never clears a newer one.
TF_Main* F_Main = nullptr;

namespace {
// Caption of the tree's single root node; TreeView1Click treats that parentless node as all types.
const char* const kRoot = "请选择报表类型";

QString CurrentText(const char* field) {
  return DM->ADODataSet_BBGL->FieldByName(QString::fromLatin1(field)).AsString();
}
}  // namespace

QString ReportRunDialogClass(const QString& type);

TF_Main::TF_Main(QWidget* parent) : QDialog(parent), ui(new Ui::TF_Main) {
  ui->setupUi(this);
  F_Main = this;
  // RMReport1 is created without a Qt parent, so the destructor deletes it.
  RMReport1 = new Report;
  RMReport1->SetOpenExcelAfterExport(true);
  RMDBDataSet1 = new DataSource(nullptr, this);
  // DataSource1 wraps the report list for the grid bound below; RMDBDataSet1 starts without a data
  // set and gets DM->ADOQuery_cx only when a layout is designed.
  DataSource1 = new DataSource(DM->ADODataSet_BBGL, this);

  MainMenu1 = new QMenuBar(this);
  MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
  layout()->setMenuBar(MainMenu1);
  QMenu* file = MainMenu1->addMenu(QStringLiteral("文  件(&A)"));
  QMenu* help = MainMenu1->addMenu(QStringLiteral("幫  助(&C) "));
  // Names each action and connects its triggered signal to a handler of this window, so menu and
  // popup items reuse the tool buttons' handlers.
  auto action = [this](QMenu* menu, const char* name, const QString& text, void (TF_Main::*handler)()) {
    QAction* a = menu->addAction(text);
    a->setObjectName(QString::fromLatin1(name));
    connect(a, &QAction::triggered, this, handler);
    return a;
  };
  N4 = action(file, "N4", QStringLiteral("No1：增加报表"), &TF_Main::ToolButton5Click);
  N2 = action(file, "N2", QStringLiteral("No5：删除报表"), &TF_Main::ToolButton12Click);
  N6 = action(file, "N6", QStringLiteral("No2：选择报表显示字段"), &TF_Main::ToolButton6Click);
  N14 = action(file, "N14", QStringLiteral("No3：设计报表字段排放"), &TF_Main::ToolButton4Click);
  N7 = action(file, "N7", QStringLiteral("No4：报表执行查询"), &TF_Main::ToolButton3Click);
  file->addSeparator();
  N8 = action(file, "N8", QStringLiteral("退  出 "), &TF_Main::ToolButton1Click);
  N9 = action(help, "N9", QStringLiteral("幫助檔"), &TF_Main::ToolButton2Click);

  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  N1231 = action(PopupMenu1, "N1231", QStringLiteral("No1：增加報表"), &TF_Main::ToolButton5Click);
  N1232 = action(PopupMenu1, "N1232", QStringLiteral("No5：刪除報表"), &TF_Main::ToolButton12Click);
  N21 = action(PopupMenu1, "N21", QStringLiteral("No2：選擇報表顯示欄位"), &TF_Main::ToolButton6Click);
  N15 = action(PopupMenu1, "N15", QStringLiteral("No3：設計報表欄位排放"), &TF_Main::ToolButton4Click);
  N1233 = action(PopupMenu1, "N1233", QStringLiteral("No4：報表執行查詢"), &TF_Main::ToolButton3Click);
  // The popup's design items are set again each time it is about to open, following QueryMode.
  connect(PopupMenu1, &QMenu::aboutToShow, this, &TF_Main::PopupMenu1Popup);
  connect(ui->DBGrid1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { PopupMenu1->popup(ui->DBGrid1->viewport()->mapToGlobal(p)); });

  connect(ui->ToolButton5, &QToolButton::clicked, this, &TF_Main::ToolButton5Click);
  connect(ui->ToolButton12, &QToolButton::clicked, this, &TF_Main::ToolButton12Click);
  connect(ui->ToolButton6, &QToolButton::clicked, this, &TF_Main::ToolButton6Click);
  connect(ui->ToolButton4, &QToolButton::clicked, this, &TF_Main::ToolButton4Click);
  connect(ui->ToolButton3, &QToolButton::clicked, this, &TF_Main::ToolButton3Click);
  connect(ui->ToolButton2, &QToolButton::clicked, this, &TF_Main::ToolButton2Click);
  connect(ui->ToolButton1, &QToolButton::clicked, this, &TF_Main::ToolButton1Click);
  connect(ui->TreeView1, &QTreeWidget::itemClicked, this, [this] { TreeView1Click(); });
  // Activating a grid row runs its report, as the run button does.
  connect(ui->DBGrid1, &TDBGrid::rowActivated, this, [this] { ToolButton3Click(); });

  ui->DBGrid1->SetDataSource(DataSource1);
  ui->DBGrid1->SetColumns({{QStringLiteral("bbmc"), QStringLiteral("報表名稱"), 160},
                           {QStringLiteral("bbms"), QStringLiteral("報表說明"), 240},
                           {QStringLiteral("bblj"), QStringLiteral("報表位置"), 300}});
  ui->Splitter1->setStretchFactor(1, 1);
  setWindowState(Qt::WindowMaximized);
}

TF_Main::~TF_Main() {
  if (F_Main == this) F_Main = nullptr;
  delete RMReport1;
  delete ui;
}

// Query mode is a dynamic property equal to "2"; any other value, or none, means design mode.
bool TF_Main::QueryMode() const { return property(kReportModeProperty).toString() == QLatin1String("2"); }

void TF_Main::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Only a non-spontaneous show reloads the tree and the list; a show that comes from the window
  // system does not.
  if (!e->spontaneous()) FormShow();
}

bool TF_Main::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate) FormActivate();
  return QDialog::event(e);
}

void TF_Main::FormShow() {
  // Query mode disables the four design buttons and their file-menu actions, and nothing in this
  // window enables them again.
  if (QueryMode()) {
    for (QWidget* w : {static_cast<QWidget*>(ui->ToolButton5), static_cast<QWidget*>(ui->ToolButton12),
                       static_cast<QWidget*>(ui->ToolButton6), static_cast<QWidget*>(ui->ToolButton4)})
      w->setEnabled(false);
    for (QAction* a : {N4, N2, N6, N14}) a->setEnabled(false);
  }
  try {
    DM->ADO_BBZL->Close();
    DM->ADO_BBZL->Open();
    // The tree is rebuilt on each show: one root with each type name of ADO_BBZL as a child,
    // expanded, and no node current until the user clicks.
    ui->TreeView1->clear();
    auto* root = new QTreeWidgetItem(ui->TreeView1, {QString::fromUtf8(kRoot)});
    for (DM->ADO_BBZL->First(); !DM->ADO_BBZL->Eof(); DM->ADO_BBZL->Next())
      new QTreeWidgetItem(root, {DM->ADO_BBZL->FieldByName(QStringLiteral("bblxmc")).AsString()});
    ui->TreeView1->expandAll();
    ui->TreeView1->setCurrentItem(nullptr);
    DM->ADODataSet_BBGL->Close();
    // Reopens the list with the SQL it last had, which may be the filter of an earlier tree click.
    DM->ADODataSet_BBGL->Open();
  } catch (const std::exception& e) {
    mdPublic::ShowDatabaseReadError(QStringLiteral("Main=>FormShow"), &e);
  }
}

void TF_Main::FormActivate() {
  using namespace mdPublic;
  // The questions below activate the window again when they close; they belong to this check.
  if (activating_) return;
  // Reset's destructor clears the flag on every way out of this method, the early return and the
  // exception path included.
  activating_ = true;
  struct Reset {
    bool& b;
    ~Reset() { b = false; }
  } reset{activating_};
  try {
    // The flag is cleared first, so it stays false unless ConnectDB succeeds.
    CentralDb.CenterConnected = false;
    QStringList problems;
    ReadLocPara(CentralDb.DbServerName, CentralDb.DbDatabaseName, CentralDb.DbUserName, CentralDb.DbPassword,
                ThisStation.ThisSoftName, ThisStation.ThisSoftType, ThisStation.ThisSoftNo, ThisStation.ThisSoftUnit,
                ThisStation.ThisSoftComm, &problems);
    // Parameter problems are logged but do not stop the connection attempt.
    for (const QString& p : problems) WriteErrorLog(nullptr, QStringLiteral("mdPublic->PubInit"), p);
    if (ConnectDB(CentralConnectionString())) {
      CentralDb.CenterConnected = true;
      return;
    }
    // After a failed connection the user may open the connection dialog; either way they are then
    // asked whether to run offline, and declining ends the program.
    if (MessageBox(QStringLiteral("無法連接中心資料庫，您確定檢查資料庫的連接配置嗎？"), QStringLiteral("詢問"),
                   MsgButtons::YesNo, MsgIcon::None) == IDYES)
      ShowModalForm(QStringLiteral("TFrmConnect"), this);
    if (MessageDlg(QStringLiteral("無法連接中心伺服器，您確定脫機運行嗎？"), MsgDlgType::Confirmation,
                   MsgButtons::YesNo) != IDYES)
      EndProgram();
  } catch (const std::exception& e) {
    // Any exception during the check is logged and ends the program.
    WriteErrorLog(&e, QStringLiteral("mdPublic->PubInit"), QStringLiteral("系統初始化資料庫連接異常"));
    EndProgram();
  }
}

void TF_Main::TreeView1Click() {
  QTreeWidgetItem* node = ui->TreeView1->currentItem();
  if (!node) return;
  // A child node filters the definitions by type name through jl_bblx; the root, having no parent,
  // lists them all. Both statements order by type number, then definition number.
  const QString sql = node->parent()
                          ? QStringLiteral("select * from jl_bbgl where bblxbh in (select id from jl_bblx where bblxmc=") +
                                QuotedStr(node->text(0)) + QStringLiteral(") order by bblxbh,bbbh")
                          : QStringLiteral("select * from jl_bbgl order by bblxbh,bbbh");
  Query* list = DM->ADODataSet_BBGL;
  list->Close();
  list->SetSQL(sql);
  list->Open();
}

void TF_Main::ToolButton5Click() {
  QTreeWidgetItem* node = ui->TreeView1->currentItem();
  if (!node) {
    ShowMessage(QStringLiteral("請選擇報表類型!"));
    return;
  }
  const QString typeName = node->text(0);
  // The pending row is inserted before the editor opens, because the editor's controls work on the
  // list's current row; DBEdit4 then receives the clicked type's id from jl_bblx.
  DM->ADODataSet_BBGL->Insert();
  TF_BBSJ editor(this);
  editor.ui->DBEdit4->SetFieldText(DM->ScalarQuery(
      DM->ADODataSet_pub, QStringLiteral("select top 1 id from jl_bblx where bblxmc=") + QuotedStr(typeName)));
  ShowModal(&editor);
}

void TF_Main::ToolButton12Click() {
  try {
    // Deletes the list's current row; a DataSetError is shown as a message instead of leaving this
    // handler.
    DM->ADODataSet_BBGL->Delete();
  } catch (const DataSetError& e) {
    ShowErrorMessage(e.Message());
  }
}

void TF_Main::ToolButton6Click() {
  try {
    // The editor opens only once the current row has entered edit state.
    DM->ADODataSet_BBGL->Edit();
  } catch (const DataSetError& e) {
    ShowErrorMessage(e.Message());
    return;
  }
  TF_BBSJ editor(this);
  ShowModal(&editor);
}

void TF_Main::ToolButton4Click() {
  Query* list = DM->ADODataSet_BBGL;
  // Layout design needs an open list with a current definition.
  if (!list->Active() || list->IsEmpty()) return;
  // An empty path means the report name gives no layout file.
  const QString path = ReportLayoutPath(CurrentText("bbmc"));
  if (path.isEmpty()) {
    ShowBadReportName();
    return;
  }
  // The definition's stored SQL is opened on DM->ADOQuery_cx so that the designer sees its fields;
  // a failure stops here.
  if (!OpenReportStatement(DM->ADOQuery_cx, CurrentText("bbsql"))) return;
  // A missing or damaged layout may be recreated after the question; declining stops here.
  if (!LoadOrCreateLayout(RMReport1, path, QStringLiteral("磅單格式檔未找到或已被損壞 ！\r是否重新創建?"),
                          QStringLiteral("資訊提示")))
    return;
  RMDBDataSet1->SetDataSet(DM->ADOQuery_cx);
  RMReport1->SetDataSet(RMDBDataSet1->DataSet());
  // These five names are offered to the designer as report variables.
  RMReport1->SetVariableNames({QStringLiteral("車號"), QStringLiteral("司機"), QStringLiteral("日期"),
                               QStringLiteral("皮重"), QStringLiteral("毛重")});
  RMReport1->PrepareReport();
  RMReport1->DesignReport(this);
}

QString ReportRunDialogClass(const QString& type) {
  // Types 1, 5, 6 and 7 share one run dialog; any other unlisted type gives an empty name.
  if (type == QLatin1String("1") || type == QLatin1String("5") || type == QLatin1String("6") ||
      type == QLatin1String("7"))
    return QStringLiteral("Tfmzhacx_fz");
  if (type == QLatin1String("2")) return QStringLiteral("Tfmlj_ybcx");
  if (type == QLatin1String("3")) return QStringLiteral("Tfrmbbcx_jbcx");
  if (type == QLatin1String("4")) return QStringLiteral("Tfrmlj_bbcx_nb");
  return QString();
}

void TF_Main::ToolButton3Click() {
  using namespace mdPublic;
  Query* list = DM->ADODataSet_BBGL;
  if (!list->Active() || list->IsEmpty()) return;
  const QString name = CurrentText("bbmc");
  const QString path = ReportLayoutPath(name);
  if (path.isEmpty()) {
    ShowBadReportName();
    return;
  }
  const QString sql = CurrentText("bbsql").trimmed();
  // running_ is replaced before the statement is checked, so it holds this definition even when
  // the check fails and no dialog opens.
  running_ = ReportDefinition{CurrentText("bbbh").trimmed(), name, path, UpperSqlWords(sql)};
  const QString dialog = ReportRunDialogClass(CurrentText("bblxbh").trimmed());
  // Opening the whole statement here would read every record before the dialog adds its
  // conditions: it is only checked.
  if (!CheckReportStatement(DM->ADOQuery_cx, sql)) return;
  // A type without a run dialog opens nothing and shows no message.
  if (!dialog.isEmpty()) ShowModalForm(dialog, this);
}

void TF_Main::ToolButton2Click() {
  // The help file is looked for beside the program; when it is missing, only a message is shown.
  const QString path = ProgramPath(QStringLiteral("操作手冊.chm"));
  if (!QFileInfo(path).isFile()) {
    ShowMessage(QStringLiteral("找不到帮助文件：操作手冊.chm"));
    return;
  }
  OpenDocument(path);
}

void TF_Main::ToolButton1Click() { close(); }

void TF_Main::PopupMenu1Popup() {
  const bool design = !QueryMode();
  // The four design items are enabled only in design mode, and QueryMode is read again at each
  // popup.
  for (QAction* a : {N1231, N1232, N21, N15}) a->setEnabled(design);
}
