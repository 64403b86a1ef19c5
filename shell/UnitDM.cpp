#include "shell/UnitDM.h"

#include "shell/mdPublic.h"

TDM* DM = nullptr;

TDM::TDM(QObject* parent) : QObject(parent) {
  mainConnect = new Connection(this);
  mainConnect->setObjectName(QStringLiteral("mainConnect"));
  // A station's file database must be one of this system: a foreign or empty file would
  // otherwise count as connected and fail every login and form.
  mainConnect->SetRequiredTables({QStringLiteral("Operator"), QStringLiteral("InforCode")});
  LocConnect = new Connection(this);
  LocConnect->setObjectName(QStringLiteral("LocConnect"));
  auto make = [this](const char* name) {
    auto* q = new Query(mainConnect, this);
    q->setObjectName(QString::fromLatin1(name));
    return q;
  };
  qryExec = make("qryExec");
  qryOpen = make("qryOpen");
  qryOpenDs = make("qryOpenDs");
  dsOpen = new DataSource(qryOpenDs, this);
  adqRead = make("adqRead");
  adqedit = make("adqedit");
  adqbrush = make("adqbrush");
  adqreport = make("adqreport");
  AQ_cx = make("AQ_cx");
  ds_cx = new DataSource(AQ_cx, this);
  adqbrush1 = make("adqbrush1");
  ADO_BBZL = make("ADO_BBZL");
  ADO_BBZL->SetSQL(QStringLiteral("SELECT * FROM JL_BBLX order by id"));
  ADOQuery_cx = make("ADOQuery_cx");
  ADODataSet_BBGL = make("ADODataSet_BBGL");
  ADODataSet_BBGL->SetSQL(QStringLiteral("SELECT * FROM JL_BBGL"));
  ADODataSet_pub = make("ADODataSet_pub");
  adqtemp = make("adqtemp");
  // A message box gives a database refusal's Chinese cause (ErrorBoxText); the database's own
  // text goes to the error log.
  SetDbErrorLogSink([](const DbError& e) {
    mdPublic::WriteErrorLog(&e, QStringLiteral("ErrorBoxText"), QStringLiteral("数据库拒绝执行，提示框只显示原因：") + e.Cause());
  });
}

TDM::~TDM() {
  if (DM == this) DM = nullptr;
}

QString TDM::ScalarQuery(Query* dataSet, const QString& sql) {
  dataSet->Close();
  dataSet->SetSQL(sql);
  dataSet->Open();
  QString result;
  if (!dataSet->IsEmpty() && dataSet->FieldCount() > 0) result = dataSet->Fields(0).AsString();
  dataSet->Close();
  return result;
}
