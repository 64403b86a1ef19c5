-- Tables of the shared database, embedded file engine (SQLite).
-- Text columns compare case-insensitively for ASCII letters (collate nocase): a code
-- typed in any letter case finds its row, on this engine as on the server. "integer primary key" marks an identity column that the
-- database numbers; number keys written by the program are declared "int primary key".

create table SoftSystem (
  SoftNo int primary key,
  SoftName text collate nocase,
  UnitNo int,
  TypeNo text collate nocase,
  IsUsing int default 0
);

create table Units (
  UnitNo int primary key,
  UnitName text collate nocase,
  Uni_UnitNo int
);

create table Dictionary (
  TypeNo text collate nocase primary key,
  TypeName text collate nocase
);

create table dict_sz (
  bm text collate nocase not null,
  jdywmc text collate nocase not null,
  jdzwmc text collate nocase,
  xh text collate nocase,
  bz text collate nocase,
  zwm text collate nocase,
  tzm text collate nocase,
  lb text collate nocase,
  primary key (bm, jdywmc)
);

create table OperateLog (
  OpNo text collate nocase,
  TypeNo text collate nocase,
  DealTime text collate nocase,
  Remark text collate nocase,
  SoftNo int,
  AccountNo text collate nocase
);
create index OperateLog_DealTime on OperateLog (DealTime);

create table Operator (
  OpNo text collate nocase primary key,
  OpName text collate nocase,
  OpPwd text collate nocase,
  CreateTime text collate nocase
);

create table t_meun_t (
  序号 integer primary key autoincrement,
  允许 text collate nocase,
  菜单名称 text collate nocase,
  代码 text collate nocase,
  操作员代码 text collate nocase,
  现用名称 text collate nocase
);
create index t_meun_t_op on t_meun_t (操作员代码, 代码);

create table t_meun_gn_t (
  序号 integer primary key autoincrement,
  允许 text collate nocase,
  功能名称 text collate nocase,
  代码 text collate nocase,
  操作员代码 text collate nocase,
  现用名称 text collate nocase
);
create index t_meun_gn_t_op on t_meun_gn_t (操作员代码, 代码);

create table Role (
  RoleNo int primary key,
  RoleName text collate nocase,
  DefPopedom text collate nocase
);

create table Act (
  OpNo text collate nocase not null,
  SoftNo int not null,
  RoleNo int,
  Popedom text collate nocase,
  primary key (OpNo, SoftNo)
);

create table InforCode (
  Code text collate nocase primary key,
  Infor text collate nocase
);

create table ZY_SYSINFO (
  VIEWKEY text collate nocase primary key,
  KEYVALUES text collate nocase,
  beg text collate nocase,
  en text collate nocase
);

create table Dict_BanCi (
  cID text collate nocase primary key,
  cBanCi text collate nocase
);

create table Dict_Flag (
  cID text collate nocase primary key,
  cflag text collate nocase,
  Memo text collate nocase
);
