#pragma once
// The database role a station connects with. A role that is a superuser, or may write the
// server's files or run its programs (pg_write_server_files, pg_execute_server_program), can
// reach beyond the database from any statement the station runs, and one that can create
// functions where reports look for them can have a report run them; start-up says so once, in
// the error log and on the login window, with the remedy README gives.
#include <QString>

class Connection;

// The warning for the role of this connection, with its one-line remedy (a superuser, a role
// that reaches the server's files, or else a role that can create what a report would run
// unseen: one that owns the database or tables a report reads, may create in a schema on its
// search path, or may create a schema of its own name), and (on a line of its own) for the
// installed extensions whose functions reach beyond the database (dblink, postgres_fdw,
// file_fdw, adminpack) with theirs; empty for an ordinary role in a database without them, on
// SQLite, and when they cannot be read (nothing is claimed then).
QString DatabaseRoleWarning(Connection* connection);

// What start-up found (PubInit sets it; the login window shows it); empty when nothing.
const QString& StartupRoleWarning();
void SetStartupRoleWarning(const QString& warning);
