-- The weighing reports that the station's managers define, embedded file engine (SQLite).
-- Conventions as in 10-shell.sql. Keep this file in step with the other engine's.

-- Report types: the number chooses the run dialog (1, 5, 6, 7 criteria; 2 month;
-- 3 quarter; 4 year). Seeded; the program never writes them.
create table JL_BBLX (
  id int primary key,
  bblxmc text collate nocase
);

-- Report definitions. bbbh is numbered by the database and never reused (autoincrement),
-- so the field and sort rows a deleted definition leaves behind never fall to a new one.
-- bbsql is the generated SELECT text, jdm its field codes, bblj the layout path.
create table JL_BBGL (
  bbbh integer primary key autoincrement,
  bblxbh int,
  bbmc text collate nocase,
  bbms text collate nocase,
  bbsql text collate nocase,
  jdm text collate nocase,
  bblj text collate nocase,
  bbdx text collate nocase
);

-- The fields a definition lists, read back in xh order.
create table jl_bbgl_zd (
  xh integer primary key autoincrement,
  bbbh int,
  zdm text collate nocase
);
create index jl_bbgl_zd_bbbh on jl_bbgl_zd (bbbh);

-- Its sort keys: zdm is the position of the field in the editor's list, xh 1 or 2.
create table jl_bbgl_px (
  bbbh int,
  zdm text collate nocase,
  xh int
);
create index jl_bbgl_px_bbbh on jl_bbgl_px (bbbh);
