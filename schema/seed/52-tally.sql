-- Captions of the tally tables: every column under its own name, in table order, the key
-- (序号, 流水号) last: the statistics forms hide the key by its position, and the print pages
-- name their fields by these captions. lb "n" on numbers.

insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_weght_list_t', '发货单号', '发货单号', '1', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_weght_list_t', '验货日期', '验货日期', '2', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_weght_list_t', '验货区间', '验货区间', '3', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_weght_list_t', '判断结果', '判断结果', '4', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_weght_list_t', '实际重量', '实际重量', '5', '√', '', '', 'n');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_weght_list_t', '理论重量', '理论重量', '6', '√', '', '', 'n');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_weght_list_t', '低于应该重量最低值', '低于应该重量最低值', '7', '√', '', '', 'n');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_weght_list_t', '高于应该重量最高值', '高于应该重量最高值', '8', '√', '', '', 'n');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_weght_list_t', '流水号', '流水号', '9', '√', '', '', 'n');

insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_lhrybb_t', '验货日期', '验货日期', '1', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_lhrybb_t', '拣货员工工号', '拣货员工工号', '2', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_lhrybb_t', '姓名', '姓名', '3', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_lhrybb_t', '负责库位数量', '负责库位数量', '4', '√', '', '', 'n');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_lhrybb_t', '实出货库位数量', '实出货库位数量', '5', '√', '', '', 'n');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_lhrybb_t', '应拣货物数量', '应拣货物数量', '6', '√', '', '', 'n');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_lhrybb_t', '实际拣货数量', '实际拣货数量', '7', '√', '', '', 'n');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_lhrybb_t', '序号', '序号', '8', '√', '', '', 'n');

insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_lhccbb_t', '验货日期', '验货日期', '1', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_lhccbb_t', '拣货员工工号', '拣货员工工号', '2', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_lhccbb_t', '姓名', '姓名', '3', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_lhccbb_t', '数量出错率', '数量出错率', '4', '√', '', '', 'n');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_lhccbb_t', '出错货物数量', '出错货物数量', '5', '√', '', '', 'n');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_lhccbb_t', '实际拣货数量', '实际拣货数量', '6', '√', '', '', 'n');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_lhccbb_t', '序号', '序号', '7', '√', '', '', 'n');

insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_lhcc_zxd_t', '验货日期', '验货日期', '1', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_lhcc_zxd_t', '总出货单数', '总出货单数', '2', '√', '', '', 'n');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_lhcc_zxd_t', '总出货箱数', '总出货箱数', '3', '√', '', '', 'n');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_lhcc_zxd_t', '实际验货箱数', '实际验货箱数', '4', '√', '', '', 'n');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_lhcc_zxd_t', '出错箱数', '出错箱数', '5', '√', '', '', 'n');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_lhcc_zxd_t', '出错率', '出错率', '6', '√', '', '', 'n');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_lhcc_zxd_t', '序号', '序号', '7', '√', '', '', 'n');

insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_lhcpccl_t', '产品编码', '产品编码', '1', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_lhcpccl_t', '产品名称', '产品名称', '2', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_lhcpccl_t', '所在库位', '所在库位', '3', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_lhcpccl_t', '负责人姓名', '负责人姓名', '4', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_lhcpccl_t', '总出货数量', '总出货数量', '5', '√', '', '', 'n');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_lhcpccl_t', '出错数量', '出错数量', '6', '√', '', '', 'n');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_lhcpccl_t', '出错率', '出错率', '7', '√', '', '', 'n');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_lhcpccl_t', '序号', '序号', '8', '√', '', '', 'n');
