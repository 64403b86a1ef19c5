#pragma once
// A login role a test made on the server, dropped with everything it owns when the object goes.
// The station's connection is closed first: a role cannot be dropped while a session uses it.
#include <QString>

#include "platform/db/Connection.h"
#include "shell/UnitDM.h"
#include "tests/support/TestFixture.h"

struct DroppedRole {
  TestFixture& fx;
  QString role;  // empty: nothing to drop
  ~DroppedRole() {
    if (role.isEmpty()) return;
    DM->mainConnect->Close();
    try {
      fx.Exec("drop owned by " + role);
      fx.Exec("drop role " + role);
    } catch (...) {
      // The test's database goes with its role's rights; a role left over is named by pid.
    }
  }
};
