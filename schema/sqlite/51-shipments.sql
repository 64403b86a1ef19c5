-- Shipment lines of delivery orders, their archive, the extra weights per box number that
-- another program keeps, turnover-box bindings and their archive, and box re-check rows.
-- Embedded file engine (SQLite); conventions as in 10-shell.sql. Keep this file in step with the
-- other engine's. Quantities are whole numbers (the tally statistics add them up); weights
-- are numeric without a fixed scale, so an imported unit weight keeps its 15 digits.

-- No key: a (发货单号, 产品编号) pair may repeat, every import inserts again.
create table t_pd_packing_check_t (
  发货单号 text collate nocase,
  产品编号 text collate nocase,
  产品数量 integer,
  库位 text collate nocase,
  合计重量 numeric,
  箱子型号 text collate nocase,
  单件重量 numeric,
  订单号 text collate nocase,
  箱号 text collate nocase,
  整箱重量 numeric,
  帐号 text collate nocase,
  导入时间 text collate nocase,
  特殊产品重量上限 text collate nocase,
  特殊产品重量下限 text collate nocase,
  标志 text collate nocase,
  合格标志 text collate nocase
);
create index t_pd_packing_check_t_order on t_pd_packing_check_t (发货单号);

-- The archive: same columns in the same order; nothing here writes or reads it.
create table t_pd_packing_check_t_HIS (
  发货单号 text collate nocase,
  产品编号 text collate nocase,
  产品数量 integer,
  库位 text collate nocase,
  合计重量 numeric,
  箱子型号 text collate nocase,
  单件重量 numeric,
  订单号 text collate nocase,
  箱号 text collate nocase,
  整箱重量 numeric,
  帐号 text collate nocase,
  导入时间 text collate nocase,
  特殊产品重量上限 text collate nocase,
  特殊产品重量下限 text collate nocase,
  标志 text collate nocase,
  合格标志 text collate nocase
);

-- 是非 "是": the box number gets 附加重量; "非": the box number is exempt from the common
-- extra weight. Another program keeps the rows; the shipment import only reads them.
create table t_other_product_set_t (
  是非 text collate nocase,
  箱号 text collate nocase,
  附加重量 numeric
);

-- 标志 '0' marks a turnover box's current binding: a re-scan re-binds that row.
create table t_boxsweep_t (
  序号 integer primary key autoincrement,
  周转箱箱号 text collate nocase,
  标准箱箱号 text collate nocase,
  扫描人员 text collate nocase,
  扫描时间 text collate nocase,
  标志 text collate nocase default '0'
);
create index t_boxsweep_t_box on t_boxsweep_t (周转箱箱号);

create table t_boxsweep_t_his (
  序号 integer,
  周转箱箱号 text collate nocase,
  标准箱箱号 text collate nocase,
  扫描人员 text collate nocase,
  扫描时间 text collate nocase,
  标志 text collate nocase default '0'
);

create table t_boxcheck_t (
  序号 integer primary key autoincrement,
  箱号 text collate nocase,
  产品编码 text collate nocase,
  数量 integer,
  扫描人员 text collate nocase,
  时间 text collate nocase
);
