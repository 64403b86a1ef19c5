-- Captions of the shipment tables: every column under its own name (row clicks read
-- 发货单号, 产品编号, 周转箱编号 and 序号 by caption), in table order; lb "n" on numbers.

insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_pd_packing_check_t', '发货单号', '发货单号', '1', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_pd_packing_check_t', '产品编号', '产品编号', '2', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_pd_packing_check_t', '产品数量', '产品数量', '3', '√', '', '', 'n');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_pd_packing_check_t', '库位', '库位', '4', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_pd_packing_check_t', '合计重量', '合计重量', '5', '√', '', '', 'n');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_pd_packing_check_t', '箱子型号', '箱子型号', '6', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_pd_packing_check_t', '单件重量', '单件重量', '7', '√', '', '', 'n');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_pd_packing_check_t', '订单号', '订单号', '8', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_pd_packing_check_t', '箱号', '箱号', '9', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_pd_packing_check_t', '整箱重量', '整箱重量', '10', '√', '', '', 'n');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_pd_packing_check_t', '帐号', '帐号', '11', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_pd_packing_check_t', '导入时间', '导入时间', '12', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_pd_packing_check_t', '特殊产品重量上限', '特殊产品重量上限', '13', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_pd_packing_check_t', '特殊产品重量下限', '特殊产品重量下限', '14', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_pd_packing_check_t', '标志', '标志', '15', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_pd_packing_check_t', '合格标志', '合格标志', '16', '√', '', '', '');

insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_boxsweep_t', '序号', '序号', '1', '√', '', '', 'n');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_boxsweep_t', '周转箱箱号', '周转箱箱号', '2', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_boxsweep_t', '标准箱箱号', '标准箱箱号', '3', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_boxsweep_t', '扫描人员', '扫描人员', '4', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_boxsweep_t', '扫描时间', '扫描时间', '5', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_boxsweep_t', '标志', '标志', '6', '√', '', '', '');

insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_boxcheck_t', '序号', '序号', '1', '√', '', '', 'n');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_boxcheck_t', '箱号', '箱号', '2', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_boxcheck_t', '产品编码', '产品编码', '3', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_boxcheck_t', '数量', '数量', '4', '√', '', '', 'n');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_boxcheck_t', '扫描人员', '扫描人员', '5', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_boxcheck_t', '时间', '时间', '6', '√', '', '', '');

insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_other_product_set_t', '是非', '是非', '1', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_other_product_set_t', '箱号', '箱号', '2', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_other_product_set_t', '附加重量', '附加重量', '3', '√', '', '', 'n');
