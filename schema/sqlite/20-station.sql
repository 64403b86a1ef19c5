-- Tables of the weighing station, its dictionaries and its screen layout, embedded file engine (SQLite).
-- Conventions as in 10-shell.sql. Keep this file in step with the other engine's.

-- The weighing records, one row per ticket. Weights, quantities, prices and amounts are
-- numbers; the columns that only other programs write are text, as the station reads them.
-- Every list of today's records asks for one date ordered by lsh, newest first: the
-- (czrq, lsh) index serves that without a scan or a sort.
-- The ticket number, the vehicle and the card number find a record; the two weighing
-- times carry the time ranges of the queries.
create table DICT_CZJL (
  lsh integer primary key autoincrement,
  czrq text collate nocase,
  czsj1 text collate nocase,
  czsj2 text collate nocase,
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
  pz numeric,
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
  sfwc text collate nocase,
  ybzl text collate nocase,
  ybsl text collate nocase
);
create index DICT_CZJL_czrq on DICT_CZJL (czrq, lsh);
create index DICT_CZJL_bdh on DICT_CZJL (bdh);
-- A ticket number names one record: stations draw their numbers from shared counters, and
-- this index makes a number that was drawn twice impossible to store twice. Records
-- without a number are left out.
create unique index DICT_CZJL_bdh_unique on DICT_CZJL (bdh) where bdh <> '';
create index DICT_CZJL_ch on DICT_CZJL (ch, lsh);
-- The open record of a vehicle: a vehicle's complete records, however many, are never read.
create index DICT_CZJL_open on DICT_CZJL (ch, sfwc, lsh);
create index DICT_CZJL_by9 on DICT_CZJL (by9, lsh);
create index DICT_CZJL_czsj1 on DICT_CZJL (czsj1);
create index DICT_CZJL_czsj2 on DICT_CZJL (czsj2);

-- The pictures of a ticket, found by its number (indexed, not unique: rows that other
-- programs wrote may repeat a number).
create table dict_czjl_tp (
  bdh text collate nocase,
  tp1 blob,
  tp2 blob,
  tp3 blob,
  tp4 blob,
  tp5 blob,
  tp6 blob,
  tp7 blob,
  tp8 blob
);
create index dict_czjl_tp_bdh on dict_czjl_tp (bdh);

-- Plan sheets and card registrations (a row holding only kh). Card readers find a plan by
-- its card number, the save and the plan picker by its task number.
create table dict_jhgl (
  lsh integer primary key autoincrement,
  kh text collate nocase,
  ch text collate nocase,
  jsy text collate nocase,
  jhdh text collate nocase,
  rwh text collate nocase,
  sfwc text collate nocase,
  ywlb text collate nocase,
  jhsl numeric,
  wcsl numeric,
  hwmc text collate nocase,
  hzmc text collate nocase,
  gg text collate nocase,
  jhdj numeric,
  ghdw text collate nocase,
  shdw text collate nocase,
  bz text collate nocase
);
create index dict_jhgl_kh on dict_jhgl (kh);
create index dict_jhgl_rwh on dict_jhgl (rwh);

-- Stored tare weights, one per vehicle. The tare is kept as the text typed or read from
-- the screen: every statement writes it quoted and every reader reads it as text.
create table dict_pz (
  bh text collate nocase primary key,
  pz text collate nocase,
  jlsj text collate nocase
);

-- The dictionaries the weighing screen picks from. Each is keyed by its code; the
-- mnemonic zjf is what an operator types to find a row quickly.
create table Dict_WHName (
  bm text collate nocase primary key,
  yhdw text collate nocase,
  zjf text collate nocase,
  dz text collate nocase,
  lxr text collate nocase,
  dh text collate nocase,
  Email text collate nocase,
  khh text collate nocase,
  zh text collate nocase,
  sh text collate nocase,
  bz text collate nocase
);

create table Dict_DWName (
  bm text collate nocase primary key,
  ghdw text collate nocase,
  zjf text collate nocase,
  dz text collate nocase,
  lxr text collate nocase,
  dh text collate nocase,
  Email text collate nocase,
  khh text collate nocase,
  zh text collate nocase,
  sh text collate nocase,
  bz text collate nocase
);

-- Province and city names with the abbreviation that begins a plate number; two names may
-- share an abbreviation, so the name is the key.
create table Dict_SSJC (
  ssmc text collate nocase primary key,
  ssjc text collate nocase
);

create table Dict_DLSName (
  dwbm text collate nocase primary key,
  dwmc text collate nocase,
  zjf text collate nocase,
  dz text collate nocase,
  lxr text collate nocase,
  dh text collate nocase,
  Email text collate nocase,
  khh text collate nocase,
  zh text collate nocase,
  sh text collate nocase,
  bz text collate nocase
);

create table Dict_THName (
  dwbm text collate nocase primary key,
  thdw text collate nocase,
  zjf text collate nocase,
  dz text collate nocase,
  lxr text collate nocase,
  dh text collate nocase,
  Email text collate nocase,
  khh text collate nocase,
  zh text collate nocase,
  sh text collate nocase,
  bz text collate nocase
);

create table Dict_CMName (
  bm text collate nocase primary key,
  ypz text collate nocase,
  zjf text collate nocase,
  dz text collate nocase,
  lxr text collate nocase,
  dh text collate nocase,
  Email text collate nocase,
  khh text collate nocase,
  zh text collate nocase,
  sh text collate nocase,
  bz text collate nocase
);

-- Drivers by vehicle number; zxbz holds the driver's name.
create table Dict_Car (
  ch text collate nocase primary key,
  zxbz text collate nocase,
  zjf text collate nocase,
  sfz text collate nocase,
  dh text collate nocase,
  bz text collate nocase
);

-- Shippers by vehicle number.
create table Dict_FHRY (
  ch text collate nocase primary key,
  fhr text collate nocase,
  zjf text collate nocase,
  dh text collate nocase,
  bz text collate nocase
);

-- Receivers; zxbz holds the receiver's name.
create table Dict_shry (
  bm text collate nocase primary key,
  zxbz text collate nocase,
  zjf text collate nocase,
  dh text collate nocase,
  bz text collate nocase
);

create table DICT_YWLX (
  bm text collate nocase primary key,
  ywlb text collate nocase,
  zjf text collate nocase
);

-- Goods; a name may carry "/" and the weight of a single piece.
create table Dict_HWName (
  bm text collate nocase primary key,
  pm text collate nocase,
  zjf text collate nocase,
  djzl numeric,
  bz text collate nocase
);

-- Grades of a goods, tied to it by the goods name text.
create table Dict_gg (
  xh integer primary key autoincrement,
  gg text collate nocase,
  pm text collate nocase
);

-- Storage locations with an amount.
create table Dict_CWName (
  bm text collate nocase primary key,
  hw text collate nocase,
  zjf text collate nocase,
  bz text collate nocase,
  je numeric
);

-- Voice prompts, found by their use number.
create table Dict_yysz (
  lsh integer primary key autoincrement,
  yysysxh text collate nocase,
  syd text collate nocase,
  yywb text collate nocase
);
create index Dict_yysz_yysysxh on Dict_yysz (yysysxh);

-- The weighing screen's layout: one row per control and property. A control's rows are
-- read together, and a writer looks one row up by control and property before it writes.
create table dict_sx (
  流水号 integer primary key autoincrement,
  控件名称 text collate nocase,
  属性 text collate nocase,
  取值 text collate nocase,
  mc text collate nocase,
  lb text collate nocase,
  rjmc text collate nocase
);
create index dict_sx_control on dict_sx (控件名称, 属性);
