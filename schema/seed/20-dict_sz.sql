-- The caption dictionary: one row per column of every table so far, in table order.
-- Captions are the column aliases of the list statements, so each is a plain
-- identifier on both engines (letters, digits, underscore or Chinese; no keyword).
-- xh numbers the columns 1, 2, 3...; every column starts shown. The tables that the
-- captions form offers carry their caption in zwm on their first row only: the form
-- lists one entry per row that has one.
-- lb marks number columns "n".

insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('SoftSystem', 'SoftNo', '站点编号', '1', '√', '', '', 'n');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('SoftSystem', 'SoftName', '站点名称', '2', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('SoftSystem', 'UnitNo', '单位编号', '3', '√', '', '', 'n');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('SoftSystem', 'TypeNo', '类型编号', '4', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('SoftSystem', 'IsUsing', '是否使用', '5', '√', '', '', 'n');

insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Units', 'UnitNo', '单位编号', '1', '√', '', '', 'n');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Units', 'UnitName', '单位名称', '2', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Units', 'Uni_UnitNo', '上级单位编号', '3', '√', '', '', 'n');

insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dictionary', 'TypeNo', '类型编号', '1', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dictionary', 'TypeName', '类型名称', '2', '√', '', '', '');

insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('dict_sz', 'bm', '表名', '1', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('dict_sz', 'jdywmc', '字段名', '2', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('dict_sz', 'jdzwmc', '字段名称', '3', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('dict_sz', 'xh', '序号', '4', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('dict_sz', 'bz', '显示', '5', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('dict_sz', 'zwm', '表名称', '6', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('dict_sz', 'tzm', '跳转名称', '7', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('dict_sz', 'lb', '字段类别', '8', '√', '', '', '');

insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('OperateLog', 'OpNo', '操作员编号', '1', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('OperateLog', 'TypeNo', '操作类型', '2', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('OperateLog', 'DealTime', '操作时间', '3', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('OperateLog', 'Remark', '说明', '4', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('OperateLog', 'SoftNo', '站点编号', '5', '√', '', '', 'n');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('OperateLog', 'AccountNo', '磅单号', '6', '√', '', '', '');

insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Operator', 'OpNo', '操作员编号', '1', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Operator', 'OpName', '操作员姓名', '2', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Operator', 'OpPwd', '密码', '3', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Operator', 'CreateTime', '创建时间', '4', '√', '', '', '');

insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_meun_t', '序号', '序号', '1', '√', '', '', 'n');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_meun_t', '允许', '允许', '2', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_meun_t', '菜单名称', '菜单名称', '3', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_meun_t', '代码', '代码', '4', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_meun_t', '操作员代码', '操作员代码', '5', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_meun_t', '现用名称', '现用名称', '6', '√', '', '', '');

insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_meun_gn_t', '序号', '序号', '1', '√', '', '', 'n');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_meun_gn_t', '允许', '允许', '2', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_meun_gn_t', '功能名称', '功能名称', '3', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_meun_gn_t', '代码', '代码', '4', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_meun_gn_t', '操作员代码', '操作员代码', '5', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('t_meun_gn_t', '现用名称', '现用名称', '6', '√', '', '', '');

insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Role', 'RoleNo', '角色编号', '1', '√', '', '', 'n');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Role', 'RoleName', '角色名称', '2', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Role', 'DefPopedom', '默认权限', '3', '√', '', '', '');

insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Act', 'OpNo', '操作员编号', '1', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Act', 'SoftNo', '站点编号', '2', '√', '', '', 'n');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Act', 'RoleNo', '角色编号', '3', '√', '', '', 'n');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Act', 'Popedom', '权限', '4', '√', '', '', '');

insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('InforCode', 'Code', '参数代码', '1', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('InforCode', 'Infor', '参数值', '2', '√', '', '', '');

insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('ZY_SYSINFO', 'VIEWKEY', '计数键', '1', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('ZY_SYSINFO', 'KEYVALUES', '当前值', '2', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('ZY_SYSINFO', 'beg', '起始值', '3', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('ZY_SYSINFO', 'en', '终止值', '4', '√', '', '', '');

insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_BanCi', 'cID', '编码', '1', '√', '班次表', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_BanCi', 'cBanCi', '班次', '2', '√', '', '', '');

insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_Flag', 'cID', '编码', '1', '√', '记录标记表', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_Flag', 'cflag', '记录标记', '2', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_Flag', 'Memo', '说明', '3', '√', '', '', '');
