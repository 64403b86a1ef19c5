#include "shell/DatabaseRole.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

namespace {
QString startupWarning;

// The role's name as the remedy's SQL writes it: bare when it is a plain lower-case name.
QString RoleInSql(const QString& name) {
  bool plain = !name.isEmpty() && !name[0].isDigit();
  for (const QChar c : name)
    plain = plain && ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || c.isDigit() || c == QLatin1Char('_'));
  if (plain) return name;
  QString quoted = name;
  return QLatin1Char('"') + quoted.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}
}  // namespace

namespace {
QString RoleWarning(Connection* connection) {
  QString name;
  bool super = false, bootstrap = false, files = false;
  try {
    Query q(connection);
    q.SetSQL(QStringLiteral(
        "select r.rolname, r.rolsuper::int as super, (r.oid = 10)::int as bootstrap, "
        "(select count(*) from pg_roles g where g.rolname in ('pg_write_server_files', 'pg_execute_server_program') "
        "and pg_has_role(r.oid, g.oid, 'member')) as files from pg_roles r where r.rolname = current_user"));
    q.Open();
    if (q.IsEmpty()) return QString();
    name = q.FieldByName(QStringLiteral("rolname")).AsString();
    super = q.FieldByName(QStringLiteral("super")).AsInteger() != 0;
    bootstrap = q.FieldByName(QStringLiteral("bootstrap")).AsInteger() != 0;
    files = q.FieldByName(QStringLiteral("files")).AsInteger() != 0;
  } catch (const std::exception&) {
    // A role that cannot be looked up is not called unsafe; the connection's own failures
    // are told where they stop the station.
    return QString();
  }
  const QString role = RoleInSql(name);
  if (super && bootstrap)
    return QStringLiteral("本站以数据库超级用户“%1”连接数据库，出错的语句可能改动整个数据库服务器。补救（见 README）："
                          "另建普通角色 sudo -u postgres createuser --pwprompt weigh，在连接设置中改用它。")
        .arg(name);
  if (super)
    return QStringLiteral("本站以数据库超级用户“%1”连接数据库，出错的语句可能改动整个数据库服务器。补救（见 README）："
                          "sudo -u postgres psql -c 'ALTER ROLE %2 NOSUPERUSER'")
        .arg(name, role);
  if (files)
    return QStringLiteral("本站连接数据库的角色“%1”能写服务器上的文件、运行服务器上的程序。补救（见 README）："
                          "sudo -u postgres psql -c 'REVOKE pg_write_server_files, pg_execute_server_program FROM %2'")
        .arg(name, role);
  return QString();
}

// A role that can make what a report statement would run without naming it: functions in a
// schema on its search path (an overload of an allowed name, one named like a keyword the check
// passes over, an operator or cast behind one), views, and row-level policies on the tables it
// owns. The install of README gives the database and its tables to an administrative role and
// the station's role the use of public only.
QString CreateWarning(Connection* connection) {
  QString name, schemas, database, databaseOwner;
  bool ownsDatabase = false, ownsTables = false, newSchema = false;
  try {
    Query q(connection);
    q.SetSQL(QStringLiteral(
        "select current_user as rolname, current_database() as db, "
        "(select string_agg(quote_ident(n.nspname), ', ' order by n.nspname) from pg_namespace n "
        "where n.nspname = any(current_schemas(false)) and has_schema_privilege(n.oid, 'CREATE')) as schemas, "
        "(has_database_privilege(current_database(), 'CREATE') and current_setting('search_path') like '%$user%')::int "
        "as newschema, "
        "(select pg_get_userbyid(datdba) from pg_database where datname = current_database()) as dba, "
        "pg_has_role((select datdba from pg_database where datname = current_database()), 'USAGE')::int as dbowner, "
        "exists (select 1 from pg_class c join pg_namespace n on n.oid = c.relnamespace where n.nspname = "
        "any(current_schemas(false)) and pg_has_role(c.relowner, 'USAGE'))::int as tableowner"));
    q.Open();
    if (q.IsEmpty()) return QString();
    name = q.FieldByName(QStringLiteral("rolname")).AsString();
    database = q.FieldByName(QStringLiteral("db")).AsString();
    schemas = q.FieldByName(QStringLiteral("schemas")).AsString();
    newSchema = q.FieldByName(QStringLiteral("newschema")).AsInteger() != 0;
    databaseOwner = q.FieldByName(QStringLiteral("dba")).AsString();
    ownsDatabase = q.FieldByName(QStringLiteral("dbowner")).AsInteger() != 0;
    ownsTables = q.FieldByName(QStringLiteral("tableowner")).AsInteger() != 0;
  } catch (const std::exception&) {
    return QString();  // as for the role: nothing is claimed that could not be read
  }
  const QString role = RoleInSql(name), db = RoleInSql(database);
  // The database's owner (the administrative role) is for building and restoring the database;
  // the stations connect as their own role, which README's install makes.
  if (ownsDatabase)
    return QStringLiteral("本站连接数据库的角色“%1”拥有数据库“%2”，能建立报表语句不经检查就会调用的函数、视图和"
                          "行安全策略。补救（见 README）：各站的连接设置改用本站角色 weigh（只能读写表，不能建立任何"
                          "对象），管理角色只用于建库和恢复。")
        .arg(name, database);
  if (ownsTables)
    return QStringLiteral("本站连接数据库的角色“%1”拥有数据库“%2”中的表，能建立报表语句不经检查就会调用的函数、视图和"
                          "行安全策略。补救（见 README）：表交给数据库的所有者，sudo -u postgres psql -d %3 -c "
                          "'REASSIGN OWNED BY %4 TO %5'，再授予本站角色读写表的权限。")
        .arg(name, database, db, role, RoleInSql(databaseOwner));
  if (!schemas.isEmpty())
    return QStringLiteral("本站连接数据库的角色“%1”能在报表所用的模式（%2）中建立函数，报表语句不经检查就会调用它们。"
                          "补救（见 README）：sudo -u postgres psql -d %3 -c 'REVOKE CREATE ON SCHEMA %2 FROM PUBLIC, %4'")
        .arg(name, schemas, db, role);
  if (newSchema)
    return QStringLiteral("本站连接数据库的角色“%1”能在数据库中建立与角色同名的模式，报表语句会先在其中找函数。"
                          "补救（见 README）：sudo -u postgres psql -c 'REVOKE CREATE ON DATABASE %2 FROM PUBLIC, %3'")
        .arg(name, db, role);
  return QString();
}

// The installed extensions whose functions reach another server or the server's files.
QString ExtensionWarning(Connection* connection) {
  QStringList names;
  QString database;
  try {
    Query q(connection);
    q.SetSQL(QStringLiteral("select extname, current_database() as db from pg_extension "
                            "where extname in ('dblink', 'postgres_fdw', 'file_fdw', 'adminpack') order by extname"));
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
      names << q.FieldByName(QStringLiteral("extname")).AsString();
      database = q.FieldByName(QStringLiteral("db")).AsString();
    }
  } catch (const std::exception&) {
    return QString();  // as for the role: nothing is claimed that could not be read
  }
  if (names.isEmpty()) return QString();
  QStringList drops;
  for (const QString& n : names) drops << QStringLiteral("DROP EXTENSION %1;").arg(n);
  return QStringLiteral("本站的数据库装有能连到其他服务器或读写服务器文件的扩展：%1。补救（见 README）："
                        "sudo -u postgres psql -d %2 -c '%3'")
      .arg(names.join(QStringLiteral("、")), RoleInSql(database), drops.join(QLatin1Char(' ')));
}
}  // namespace

QString DatabaseRoleWarning(Connection* connection) {
  if (!connection || connection->Engine() != DbEngine::Postgres) return QString();
  QStringList parts;
  const QString role = RoleWarning(connection);
  // A superuser or a role that reaches the server's files can do all of it and more: its own
  // warning says enough.
  for (const QString& part : {role, role.isEmpty() ? CreateWarning(connection) : QString(), ExtensionWarning(connection)})
    if (!part.isEmpty()) parts << part;
  return parts.join(QLatin1Char('\n'));
}

const QString& StartupRoleWarning() { return startupWarning; }
void SetStartupRoleWarning(const QString& warning) { startupWarning = warning; }
