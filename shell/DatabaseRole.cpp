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
  for (const QString& part : {RoleWarning(connection), ExtensionWarning(connection)})
    if (!part.isEmpty()) parts << part;
  return parts.join(QLatin1Char('\n'));
}

const QString& StartupRoleWarning() { return startupWarning; }
void SetStartupRoleWarning(const QString& warning) { startupWarning = warning; }
