#pragma once
// A database outage for tests: the central connection is closed and every reopen fails, as
// it does when the server stops or the database file is gone. The test database itself is
// untouched (TestFixture::Scalar and Exec still reach it), and Restore brings the central
// connection back.
#include "platform/db/Connection.h"
#include "shell/UnitDM.h"
#include "tests/support/TestFixture.h"

class CentralOutage {
 public:
  explicit CentralOutage(TestFixture& fx) : fx_(fx) { Start(); }

  void Start() {
    DM->mainConnect->Close();
    // A closed port on loopback for the server, a file that is not there for the file engine.
    DM->mainConnect->SetConnectionString(
        TestFixture::IsPostgres()
            ? QStringLiteral("Provider=QPSQL;User ID=morvane;Password=x;Initial Catalog=morvane;Data Source=127.0.0.1,1")
            : QStringLiteral("Provider=QSQLITE;Data Source=") + fx_.Path(QStringLiteral("LocDB/gone.db")));
  }
  // The database is back: the next use of the connection reopens it.
  void Restore() {
    DM->mainConnect->Close();
    DM->mainConnect->SetConnectionString(fx_.ConnectionString());
  }

 private:
  TestFixture& fx_;
};
