-- Tally statistics: the check-weighing station's tables (another program on the same
-- database writes them; they are created empty here), the view of the pickers concerned on
-- each check-weighing day, the four result tables that every run empties and refills, and
-- the indexes the statistics' joins need.
-- Embedded file engine (SQLite); conventions as in 10-shell.sql. Keep this file in step with the other engine's.

-- One row per weighed box; 发货单号 is the box's delivery-order number or a turnover box.
create table t_weght_list_t (
  发货单号 text collate nocase,
  验货日期 text collate nocase,
  验货区间 text collate nocase,
  判断结果 text collate nocase,
  实际重量 numeric,
  理论重量 numeric,
  低于应该重量最低值 numeric,
  高于应该重量最高值 numeric,
  流水号 integer primary key autoincrement
);
create index t_weght_list_t_day on t_weght_list_t (验货日期);
create index t_weght_list_t_box on t_weght_list_t (发货单号);

-- The wrong products the check-weighing station found in a box.
create table t_weght_check_t (
  发货单号 text collate nocase,
  产品编码 text collate nocase,
  出错数量 integer,
  验货日期 text collate nocase
);
create index t_weght_check_t_box on t_weght_check_t (发货单号);
create index t_weght_check_t_day on t_weght_check_t (验货日期, 产品编码);

-- Indexes the statistics' joins need on the tables they read.
create index t_pd_packing_check_t_loc on t_pd_packing_check_t (库位);
create index t_pd_packing_check_t_imported on t_pd_packing_check_t (导入时间);
create index t_agein_emp_t_picker on t_agein_emp_t (摆货人编号);
-- An assignment of one day is found by its day and location when the lines of many days are
-- joined (the day first keeps one day's assignments together), and by its location and days
-- when a location's assignments are looked up; the few that span days, and those whose start
-- lies after their end (which the daily counts still take, as their comparisons do), are kept
-- apart in partial indexes.
create index t_agein_emp_t_day on t_agein_emp_t (起始时间, 结束时间, 库位);
create index t_agein_emp_t_loc on t_agein_emp_t (库位, 起始时间, 结束时间);
create index t_agein_emp_t_span on t_agein_emp_t (库位, 起始时间) where 起始时间 < 结束时间;
create index t_agein_emp_t_inverted on t_agein_emp_t (库位, 起始时间) where 起始时间 > 结束时间;
create index t_weght_check_t_product on t_weght_check_t (产品编码, 验货日期);
create index t_boxsweep_t_std on t_boxsweep_t (标准箱箱号);

-- For each check-weighing day the pickers concerned: those whose location assignment covers
-- the day and holds a shipment line of a box weighed that day, directly or packed in a
-- weighed turnover box. A site whose check-weighing station defines its own view replaces it.
-- An assignment covers the day when it is that day, or when it spans days around it; the
-- union is taken as one distinct over all four joins, so that a condition on the day reaches
-- each join (the engines then read only those days' boxes). The joins go from the weighed
-- boxes to their lines and the lines' assignments, in that order (cross join keeps SQLite to
-- it when the database has no statistics), and the assignments of one day are looked up by
-- day and location (without statistics SQLite would take the period index, every location of
-- the day). The unary plus keeps a bound on the view's day from being carried over to the
-- assignment's end, where SQLite would take it in place of the equality and read every
-- location of the day; it changes neither the value nor the comparison.
create view t_view_bhry_t as
  select distinct 验货日期, 摆货人编号, 摆货人姓名 from (
    select w.验货日期 as 验货日期, a.摆货人编号 as 摆货人编号, a.摆货人姓名 as 摆货人姓名
      from t_weght_list_t w cross join t_pd_packing_check_t p cross join t_agein_emp_t a indexed by t_agein_emp_t_day
     where p.发货单号 = w.发货单号
       and a.库位 = p.库位 and a.起始时间 = +w.验货日期 and a.结束时间 = +w.验货日期
    union all
    select w.验货日期, a.摆货人编号, a.摆货人姓名
      from t_weght_list_t w cross join t_pd_packing_check_t p cross join t_agein_emp_t a indexed by t_agein_emp_t_span
     where p.发货单号 = w.发货单号
       and a.库位 = p.库位 and a.起始时间 < a.结束时间 and a.起始时间 <= w.验货日期 and a.结束时间 >= w.验货日期
    union all
    select w.验货日期, a.摆货人编号, a.摆货人姓名
      from t_weght_list_t w cross join t_boxsweep_t b cross join t_pd_packing_check_t p cross join t_agein_emp_t a indexed by t_agein_emp_t_day
     where b.周转箱箱号 = w.发货单号 and p.发货单号 = b.标准箱箱号
       and a.库位 = p.库位 and a.起始时间 = +w.验货日期 and a.结束时间 = +w.验货日期
    union all
    select w.验货日期, a.摆货人编号, a.摆货人姓名
      from t_weght_list_t w cross join t_boxsweep_t b cross join t_pd_packing_check_t p cross join t_agein_emp_t a indexed by t_agein_emp_t_span
     where b.周转箱箱号 = w.发货单号 and p.发货单号 = b.标准箱箱号
       and a.库位 = p.库位 and a.起始时间 < a.结束时间 and a.起始时间 <= w.验货日期 and a.结束时间 >= w.验货日期
  ) covered;

-- Picker workload, daily or summed over a period.
create table t_lhrybb_t (
  验货日期 text collate nocase,
  拣货员工工号 text collate nocase,
  姓名 text collate nocase,
  负责库位数量 integer,
  实出货库位数量 integer,
  应拣货物数量 integer,
  实际拣货数量 integer,
  序号 integer primary key autoincrement
);

-- Picker error rate per day.
create table t_lhccbb_t (
  验货日期 text collate nocase,
  拣货员工工号 text collate nocase,
  姓名 text collate nocase,
  数量出错率 numeric(10,2),
  出错货物数量 integer,
  实际拣货数量 integer,
  序号 integer primary key autoincrement
);

-- Packing-list error rate per day.
create table t_lhcc_zxd_t (
  验货日期 text collate nocase,
  总出货单数 integer,
  总出货箱数 integer,
  实际验货箱数 integer,
  出错箱数 integer,
  出错率 numeric(10,2),
  序号 integer primary key autoincrement
);

-- Product error rate over a period.
create table t_lhcpccl_t (
  产品编码 text collate nocase,
  产品名称 text collate nocase,
  所在库位 text collate nocase,
  负责人姓名 text collate nocase,
  总出货数量 integer,
  出错数量 integer,
  出错率 numeric(10,2),
  序号 integer primary key autoincrement
);
