-- Tables of the packing checks: reasons, tolerances, picker locations, box models, products,
-- special products by period, turnover boxes, picker and delivery-order rows, and the
-- employees another program keeps. Embedded file engine (SQLite); conventions as in
-- 10-shell.sql. Keep this file in step with the other engine's.
-- Weights and tolerances carry 4 decimals, as the settings forms enter them.

create table t_hgyy_t (
  编码 text collate nocase primary key,
  合格原因 text collate nocase
);

create table t_bhgyy_t (
  编码 text collate nocase primary key,
  不合格原因 text collate nocase
);

-- 误差类型 "W": 准许误差 is a weight; "P": a percentage.
create table t_dict_tscpwc_t (
  特殊产品编号 text collate nocase primary key,
  准许误差 numeric(18,4),
  误差类型 text collate nocase
);

create table t_agein_emp_t (
  序号 integer primary key autoincrement,
  库位 text collate nocase,
  摆货人编号 text collate nocase,
  摆货人姓名 text collate nocase,
  起始时间 text collate nocase,
  结束时间 text collate nocase
);
create index t_agein_emp_t_period on t_agein_emp_t (起始时间, 结束时间);

create table t_standard_set_t (
  空箱型号 text collate nocase primary key,
  重量 numeric(18,4),
  整箱重量增加 numeric(18,4)
);

create table t_base_pd_t (
  产品编号 text collate nocase primary key,
  产品名称 text collate nocase,
  条形码 text collate nocase,
  属性 text collate nocase
);

-- Every tolerance with the product's name as the product lookup gives it: trimmed, a
-- single blank for a product the table does not hold.
create view t_view_tscpwc_t as
  select t.特殊产品编号 as 特殊产品编号,
         case when p.产品编号 is null then ' ' else coalesce(trim(p.产品名称), '') end as 特殊产品名称,
         t.准许误差 as 准许误差,
         t.误差类型 as 误差类型
    from t_dict_tscpwc_t t left join t_base_pd_t p on p.产品编号 = t.特殊产品编号;

-- Special products by period, as the files give them; nothing checks the periods.
create table t_product_list_t (
  产品编号 text collate nocase,
  开始时间 text collate nocase,
  结束时间 text collate nocase
);

create table t_boxreturn_t (
  周转箱编号 text collate nocase primary key,
  重量 numeric(18,4)
);

-- Several rows may name one delivery order.
create table t_jhry_chd_t (
  序号 integer primary key autoincrement,
  发货单号 text collate nocase,
  捡货人员 text collate nocase
);
create index t_jhry_chd_t_order on t_jhry_chd_t (发货单号);

-- The employees: another program keeps them; the station only reads.
create table t_yzxm_t (
  员工编号 text collate nocase,
  姓名 text collate nocase
);
create index t_yzxm_t_no on t_yzxm_t (员工编号);
