#pragma once
// The central data module: the central connection, the second local connection
// and the shared datasets through which every form reaches the database.
#include <QObject>

#include "platform/db/Connection.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"

class TDM : public QObject {
  Q_OBJECT
 public:
  explicit TDM(QObject* parent = nullptr);
  ~TDM() override;

  // Closes the data set, runs the select on it, and returns the first field of
  // the first row as text (empty when there is no row); the data set is closed
  // again. Errors pass to the caller.
  QString ScalarQuery(Query* dataSet, const QString& sql);

  Connection* mainConnect;  // the central database; opened at start-up
  Connection* LocConnect;   // the second local database; opened at start-up, nothing runs on it

  Query* qryExec;    // ExecSQLStr
  Query* qryOpen;    // SelectInfo, and direct use by forms
  Query* qryOpenDs;  // the list grids; SelectInfoDS
  DataSource* dsOpen;
  Query* adqRead;    // caption, key, rights and settings reads
  Query* adqedit;    // settings and counter writes
  Query* adqbrush;
  Query* adqreport;
  Query* AQ_cx;
  DataSource* ds_cx;
  Query* adqbrush1;  // picture rows of the record screens
  Query* ADO_BBZL;   // report manager
  Query* ADOQuery_cx;
  Query* ADODataSet_BBGL;
  Query* ADODataSet_pub;
  Query* adqtemp;  // the report definition editor's stored rows
};

// The one instance, created by the program body (and by the test fixture).
extern TDM* DM;
