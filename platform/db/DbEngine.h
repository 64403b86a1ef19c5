/*
 * Lists the database engines the program can be set to, plus None.
 */
#pragma once

enum class DbEngine { None, Sqlite, Postgres };
