#pragma once
// A login role a test made on the server, dropped when the object goes: what it owns goes back
// to the test's role first, its rights with it.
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
      // A database it owns (the test's own) goes back to the test's role first.
      fx.Exec("reassign owned by " + role + " to current_user");
      fx.Exec("drop owned by " + role);
      fx.Exec("drop role " + role);
    } catch (...) {
      // The test's database goes with its role's rights; a role left over is named by pid.
    }
  }
};
