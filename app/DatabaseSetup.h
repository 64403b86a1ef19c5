#pragma once
// Building a database: the tables of schema/<engine>/ and the default rows of
// schema/seed/, applied in file-name order. Used by morvane-initdb, the run
// script and the tests.
#include <QString>
#include <QStringList>

#include "platform/db/Connection.h"
#include "platform/db/Quote.h"

// The statements that build a database on the engine, DDL first, then the seed.
QStringList SchemaStatements(DbEngine engine);

// Runs them on an open, empty database in one transaction; throws DbError
// (naming the failing statement) and leaves the database as it was.
void ApplySchema(Connection& connection);
// The same for any list of statements.
void ApplyStatements(Connection& connection, const QStringList& statements);

// Whether the database already holds the system's tables.
bool HasSchema(Connection& connection);

// Creates a new SQLite file with the schema and default rows. Refuses (DbError)
// when the file exists.
void CreateSqliteDatabase(const QString& path);

// Creates an empty SQLite file (the second local database, which only has to open).
void CreateEmptySqliteDatabase(const QString& path);

// On PostgreSQL: creates the database named by the connection string's Initial
// Catalog (optionally from a template) through the server's "postgres" database.
// The name must be a plain identifier; it is used as given, letter case included.
void CreatePostgresDatabase(const QString& connectionString, const QString& templateName = QString());
void DropPostgresDatabase(const QString& connectionString);

// morvane-initdb --connection: builds the tables and default rows (or the given
// statements) on the database of the connection string. With createDatabase the
// database is created first and dropped again when a later step fails, so a failed
// run leaves nothing behind. Throws DbError, also when the database already holds
// the tables.
void BuildPostgresDatabase(const QString& connectionString, bool createDatabase,
                           const QStringList& statements = QStringList());
