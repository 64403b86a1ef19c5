#pragma once
// A table whose writes the database refuses, for tests of what a failing statement leaves:
// a trigger raises on every insert, update or delete of the table (whichever is named) while
// the object lives, on both engines, and the statement fails with the text "refused by test".
// With Skip the trigger skips each row instead: the statement succeeds and changes no row.
#include <QString>

#include "tests/support/TestFixture.h"

class RefusedWrites {
 public:
  enum How { Raise, Skip };
  // kind: "insert", "update" or "delete".
  RefusedWrites(TestFixture& fx, const QString& table, const QString& kind, How how = Raise)
      : fx_(fx), table_(table) {
    if (TestFixture::IsPostgres()) {
      fx_.Exec(QStringLiteral("create or replace function refused_by_test() returns trigger language plpgsql as "
                              "$$ begin %1; end $$")
                   .arg(how == Raise ? QStringLiteral("raise exception 'refused by test'") : QStringLiteral("return null")));
      fx_.Exec(QStringLiteral("create trigger refused_by_test before %1 on %2 for each row execute function "
                              "refused_by_test()")
                   .arg(kind, table));
    } else {
      fx_.Exec(QStringLiteral("create trigger refused_by_test before %1 on %2 begin select %3; end")
                   .arg(kind, table,
                        how == Raise ? QStringLiteral("raise(abort, 'refused by test')") : QStringLiteral("raise(ignore)")));
    }
  }
  ~RefusedWrites() {
    try {
      fx_.Exec(TestFixture::IsPostgres() ? QStringLiteral("drop trigger refused_by_test on %1").arg(table_)
                                         : QStringLiteral("drop trigger refused_by_test"));
    } catch (...) {
      // The test's database is dropped after the test; a trigger left in it harms nothing.
    }
  }
  RefusedWrites(const RefusedWrites&) = delete;
  RefusedWrites& operator=(const RefusedWrites&) = delete;

 private:
  TestFixture& fx_;
  QString table_;
};
