-- Captions of the packing-check tables: every column shown under its own name (the list
-- forms read a clicked row's key by the column's name), in table order; lb "n" on numbers.

insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_hgyy_t', '编码', '编码', '1', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_hgyy_t', '合格原因', '合格原因', '2', '√', '', '', '');

insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_bhgyy_t', '编码', '编码', '1', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_bhgyy_t', '不合格原因', '不合格原因', '2', '√', '', '', '');

insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_dict_tscpwc_t', '特殊产品编号', '特殊产品编号', '1', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_dict_tscpwc_t', '准许误差', '准许误差', '2', '√', '', '', 'n');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_dict_tscpwc_t', '误差类型', '误差类型', '3', '√', '', '', '');

insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_view_tscpwc_t', '特殊产品编号', '特殊产品编号', '1', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_view_tscpwc_t', '特殊产品名称', '特殊产品名称', '2', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_view_tscpwc_t', '准许误差', '准许误差', '3', '√', '', '', 'n');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_view_tscpwc_t', '误差类型', '误差类型', '4', '√', '', '', '');

insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_agein_emp_t', '序号', '序号', '1', '√', '', '', 'n');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_agein_emp_t', '库位', '库位', '2', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_agein_emp_t', '摆货人编号', '摆货人编号', '3', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_agein_emp_t', '摆货人姓名', '摆货人姓名', '4', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_agein_emp_t', '起始时间', '起始时间', '5', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_agein_emp_t', '结束时间', '结束时间', '6', '√', '', '', '');

insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_standard_set_t', '空箱型号', '空箱型号', '1', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_standard_set_t', '重量', '重量', '2', '√', '', '', 'n');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_standard_set_t', '整箱重量增加', '整箱重量增加', '3', '√', '', '', 'n');

insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_base_pd_t', '产品编号', '产品编号', '1', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_base_pd_t', '产品名称', '产品名称', '2', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_base_pd_t', '条形码', '条形码', '3', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_base_pd_t', '属性', '属性', '4', '√', '', '', '');

insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_product_list_t', '产品编号', '产品编号', '1', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_product_list_t', '开始时间', '开始时间', '2', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_product_list_t', '结束时间', '结束时间', '3', '√', '', '', '');

insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_boxreturn_t', '周转箱编号', '周转箱编号', '1', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_boxreturn_t', '重量', '重量', '2', '√', '', '', 'n');

insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_jhry_chd_t', '序号', '序号', '1', '√', '', '', 'n');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_jhry_chd_t', '发货单号', '发货单号', '2', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_jhry_chd_t', '捡货人员', '捡货人员', '3', '√', '', '', '');

insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_yzxm_t', '员工编号', '员工编号', '1', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_yzxm_t', '姓名', '姓名', '2', '√', '', '', '');
