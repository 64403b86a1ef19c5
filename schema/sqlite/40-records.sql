-- Tables of the record browsers and the query dialogs, embedded file engine (SQLite).
-- Conventions as in 10-shell.sql. Keep this file in step with the other engine's.

-- Finished weighings that another program leaves here, waiting to be moved into DICT_CZJL
-- (the completed-record browser). Columns as in DICT_CZJL; lsh gives the order of the move.
-- The move reads the finished rows by sfwc in lsh order.
create table dict_czjl_first (
  lsh integer primary key autoincrement,
  czsj2 text collate nocase,
  czsj1 text collate nocase,
  czrq text collate nocase,
  bdh text collate nocase,
  ch text collate nocase,
  ywlb text collate nocase,
  pm text collate nocase,
  gg text collate nocase,
  ghdw text collate nocase,
  yhdw text collate nocase,
  thdw text collate nocase,
  zldw text collate nocase,
  mz numeric,
  jz numeric,
  bzwzl numeric,
  nkl numeric,
  jszl numeric,
  js numeric,
  dj numeric,
  je numeric,
  sby1 text collate nocase,
  sby2 text collate nocase,
  ch1 text collate nocase,
  jhdh text collate nocase,
  rwh text collate nocase,
  bz text collate nocase,
  ypz numeric,
  fhr text collate nocase,
  zxbz text collate nocase,
  djzl numeric,
  hw text collate nocase,
  bc text collate nocase,
  gh text collate nocase,
  ph text collate nocase,
  hwzl numeric,
  pz numeric,
  hwsl text collate nocase,
  jdr text collate nocase,
  shy text collate nocase,
  jsy text collate nocase,
  fhy text collate nocase,
  sf numeric,
  hy numeric,
  zz numeric,
  nz text collate nocase,
  by1 text collate nocase,
  by2 text collate nocase,
  by3 text collate nocase,
  by4 text collate nocase,
  by5 text collate nocase,
  by6 text collate nocase,
  by7 text collate nocase,
  by8 text collate nocase,
  by9 text collate nocase,
  by10 text collate nocase,
  jhsl numeric,
  ywc numeric,
  jwc numeric,
  sy text collate nocase,
  sfwc text collate nocase
);
create index dict_czjl_first_sfwc on dict_czjl_first (sfwc, lsh);

-- The combined-query dialog's last criteria, one set of rows for the whole site, in 序号 order.
create table t_zhcx_t (
  序号 integer primary key autoincrement,
  关系 text collate nocase,
  检索项目 text collate nocase,
  条件 text collate nocase,
  取值 text collate nocase,
  检索项目1 text collate nocase,
  lb text collate nocase
);

-- A scratch copy of one table's captions, kept for other programs that read it.
create table dict_szcx (
  jdywmc text collate nocase,
  jdzwmc text collate nocase,
  lb text collate nocase
);
