-- Caption rows of the weighing station's tables, in the form of 20-dict_sz.sql: one row
-- per column, every column shown, "n" marking number columns, the table's caption in zwm
-- of its first row for the tables the captions form offers. The tzm of a weighing-record
-- field is where the Enter key goes once a picker has filled that field.

insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('DICT_CZJL', 'lsh', '流水号', '1', '√', '称重数据表', '', 'n');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('DICT_CZJL', 'czrq', '称重日期', '2', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('DICT_CZJL', 'czsj1', '称重时间1', '3', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('DICT_CZJL', 'czsj2', '称重时间2', '4', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('DICT_CZJL', 'bdh', '磅单号', '5', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('DICT_CZJL', 'ch', '车号', '6', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('DICT_CZJL', 'ywlb', '业务类别', '7', '√', '', '品名', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('DICT_CZJL', 'pm', '品名', '8', '√', '', '规格', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('DICT_CZJL', 'gg', '规格', '9', '√', '', '供货单位', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('DICT_CZJL', 'ghdw', '供货单位', '10', '√', '', '提货单位', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('DICT_CZJL', 'yhdw', '运货单位', '11', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('DICT_CZJL', 'thdw', '提货单位', '12', '√', '', '批号', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('DICT_CZJL', 'zldw', '重量单位', '13', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('DICT_CZJL', 'mz', '毛重', '14', '√', '', '', 'n');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('DICT_CZJL', 'pz', '皮重', '15', '√', '', '包装物重量', 'n');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('DICT_CZJL', 'jz', '净重', '16', '√', '', '', 'n');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('DICT_CZJL', 'bzwzl', '包装物重量', '17', '√', '', '', 'n');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('DICT_CZJL', 'nkl', '另扣量', '18', '√', '', '', 'n');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('DICT_CZJL', 'jszl', '结算重量', '19', '√', '', '', 'n');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('DICT_CZJL', 'js', '件数', '20', '√', '', '', 'n');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('DICT_CZJL', 'dj', '单价', '21', '√', '', '', 'n');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('DICT_CZJL', 'je', '金额', '22', '√', '', '', 'n');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('DICT_CZJL', 'sby1', '司磅员1', '23', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('DICT_CZJL', 'sby2', '司磅员2', '24', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('DICT_CZJL', 'ch1', '车号1', '25', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('DICT_CZJL', 'jhdh', '计划单号', '26', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('DICT_CZJL', 'rwh', '任务号', '27', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('DICT_CZJL', 'bz', '备注', '28', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('DICT_CZJL', 'ypz', '原皮重', '29', '√', '', '', 'n');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('DICT_CZJL', 'fhr', '发货人', '30', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('DICT_CZJL', 'zxbz', '执行标准', '31', '√', '', '备注', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('DICT_CZJL', 'djzl', '单件重量', '32', '√', '', '件数', 'n');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('DICT_CZJL', 'hw', '货位', '33', '√', '', '执行标准', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('DICT_CZJL', 'bc', '班次', '34', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('DICT_CZJL', 'gh', '钢号', '35', '√', '', '货位', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('DICT_CZJL', 'ph', '批号', '36', '√', '', '钢号', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('DICT_CZJL', 'hwzl', '货物重量', '37', '√', '', '', 'n');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('DICT_CZJL', 'hwsl', '货物数量', '38', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('DICT_CZJL', 'jdr', '监督人', '39', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('DICT_CZJL', 'shy', '收货员', '40', '√', '', '备注', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('DICT_CZJL', 'jsy', '驾驶员', '41', '√', '', '备注', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('DICT_CZJL', 'fhy', '发货员', '42', '√', '', '备注', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('DICT_CZJL', 'sf', '水份', '43', '√', '', '', 'n');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('DICT_CZJL', 'hy', '含油', '44', '√', '', '', 'n');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('DICT_CZJL', 'zz', '杂质', '45', '√', '', '', 'n');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('DICT_CZJL', 'nz', '另增', '46', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('DICT_CZJL', 'by1', '备用1', '47', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('DICT_CZJL', 'by2', '备用2', '48', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('DICT_CZJL', 'by3', '备用3', '49', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('DICT_CZJL', 'by4', '备用4', '50', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('DICT_CZJL', 'by5', '备用5', '51', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('DICT_CZJL', 'by6', '备用6', '52', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('DICT_CZJL', 'by7', '备用7', '53', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('DICT_CZJL', 'by8', '备用8', '54', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('DICT_CZJL', 'by9', '备用9', '55', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('DICT_CZJL', 'by10', '备用10', '56', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('DICT_CZJL', 'jhsl', '计划数量', '57', '√', '', '', 'n');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('DICT_CZJL', 'ywc', '已完成', '58', '√', '', '', 'n');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('DICT_CZJL', 'jwc', '将完成', '59', '√', '', '', 'n');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('DICT_CZJL', 'sy', '剩余', '60', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('DICT_CZJL', 'sfwc', '是否完成', '61', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('DICT_CZJL', 'ybzl', '样本重量', '62', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('DICT_CZJL', 'ybsl', '样本数量', '63', '√', '', '', '');

insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('dict_czjl_tp', 'bdh', '磅单号', '1', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('dict_czjl_tp', 'tp1', '图片1', '2', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('dict_czjl_tp', 'tp2', '图片2', '3', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('dict_czjl_tp', 'tp3', '图片3', '4', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('dict_czjl_tp', 'tp4', '图片4', '5', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('dict_czjl_tp', 'tp5', '图片5', '6', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('dict_czjl_tp', 'tp6', '图片6', '7', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('dict_czjl_tp', 'tp7', '图片7', '8', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('dict_czjl_tp', 'tp8', '图片8', '9', '√', '', '', '');

insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('dict_jhgl', 'lsh', '流水号', '1', '√', '计划单表', '', 'n');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('dict_jhgl', 'kh', '卡号', '2', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('dict_jhgl', 'ch', '车号', '3', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('dict_jhgl', 'jsy', '驾驶员', '4', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('dict_jhgl', 'jhdh', '计划单号', '5', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('dict_jhgl', 'rwh', '任务号', '6', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('dict_jhgl', 'sfwc', '是否完成', '7', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('dict_jhgl', 'ywlb', '业务类别', '8', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('dict_jhgl', 'jhsl', '计划数量', '9', '√', '', '', 'n');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('dict_jhgl', 'wcsl', '完成数量', '10', '√', '', '', 'n');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('dict_jhgl', 'hwmc', '货物名称', '11', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('dict_jhgl', 'hzmc', '货主名称', '12', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('dict_jhgl', 'gg', '规格', '13', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('dict_jhgl', 'jhdj', '计划价格', '14', '√', '', '', 'n');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('dict_jhgl', 'ghdw', '供货单位', '15', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('dict_jhgl', 'shdw', '收货单位', '16', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('dict_jhgl', 'bz', '备注', '17', '√', '', '', '');

insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('dict_pz', 'bh', '编号', '1', '√', '皮重表', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('dict_pz', 'pz', '皮重', '2', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('dict_pz', 'jlsj', '记录时间', '3', '√', '', '', '');

insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_WHName', 'bm', '编码', '1', '√', '货运单位表', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_WHName', 'yhdw', '运货单位', '2', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_WHName', 'zjf', '助记符', '3', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_WHName', 'dz', '地址', '4', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_WHName', 'lxr', '联系人', '5', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_WHName', 'dh', '电话', '6', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_WHName', 'Email', 'Email', '7', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_WHName', 'khh', '开户行', '8', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_WHName', 'zh', '帐号', '9', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_WHName', 'sh', '税号', '10', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_WHName', 'bz', '备注', '11', '√', '', '', '');

insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_DWName', 'bm', '编码', '1', '√', '供货单位表', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_DWName', 'ghdw', '供货单位', '2', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_DWName', 'zjf', '助记符', '3', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_DWName', 'dz', '地址', '4', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_DWName', 'lxr', '联系人', '5', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_DWName', 'dh', '电话', '6', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_DWName', 'Email', 'Email', '7', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_DWName', 'khh', '开户行', '8', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_DWName', 'zh', '帐号', '9', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_DWName', 'sh', '税号', '10', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_DWName', 'bz', '备注', '11', '√', '', '', '');

insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_SSJC', 'ssmc', '省市名称', '1', '√', '省市简称表', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_SSJC', 'ssjc', '省市简称', '2', '√', '', '', '');

insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_DLSName', 'dwbm', '单位编码', '1', '√', '代理单位表', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_DLSName', 'dwmc', '单位名称', '2', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_DLSName', 'zjf', '助记符', '3', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_DLSName', 'dz', '地址', '4', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_DLSName', 'lxr', '联系人', '5', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_DLSName', 'dh', '电话', '6', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_DLSName', 'Email', 'Email', '7', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_DLSName', 'khh', '开户行', '8', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_DLSName', 'zh', '帐号', '9', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_DLSName', 'sh', '税号', '10', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_DLSName', 'bz', '备注', '11', '√', '', '', '');

insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_THName', 'dwbm', '单位编码', '1', '√', '收货单位表', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_THName', 'thdw', '提货单位', '2', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_THName', 'zjf', '助记符', '3', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_THName', 'dz', '地址', '4', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_THName', 'lxr', '联系人', '5', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_THName', 'dh', '电话', '6', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_THName', 'Email', 'Email', '7', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_THName', 'khh', '开户行', '8', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_THName', 'zh', '帐号', '9', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_THName', 'sh', '税号', '10', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_THName', 'bz', '备注', '11', '√', '', '', '');

insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_CMName', 'bm', '编码', '1', '√', '船名表', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_CMName', 'ypz', '原皮重', '2', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_CMName', 'zjf', '助记符', '3', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_CMName', 'dz', '地址', '4', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_CMName', 'lxr', '联系人', '5', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_CMName', 'dh', '电话', '6', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_CMName', 'Email', 'Email', '7', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_CMName', 'khh', '开户行', '8', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_CMName', 'zh', '帐号', '9', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_CMName', 'sh', '税号', '10', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_CMName', 'bz', '备注', '11', '√', '', '', '');

insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_Car', 'ch', '车号', '1', '√', '驾驶员表', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_Car', 'zxbz', '驾驶员', '2', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_Car', 'zjf', '助记符', '3', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_Car', 'sfz', '身份证', '4', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_Car', 'dh', '电话', '5', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_Car', 'bz', '备注', '6', '√', '', '', '');

insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_FHRY', 'ch', '车号', '1', '√', '发货员表', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_FHRY', 'fhr', '发货人', '2', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_FHRY', 'zjf', '助记符', '3', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_FHRY', 'dh', '电话', '4', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_FHRY', 'bz', '备注', '5', '√', '', '', '');

insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_shry', 'bm', '编码', '1', '√', '收货员表', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_shry', 'zxbz', '收货员', '2', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_shry', 'zjf', '助记符', '3', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_shry', 'dh', '电话', '4', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_shry', 'bz', '备注', '5', '√', '', '', '');

insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('DICT_YWLX', 'bm', '编码', '1', '√', '业务类别表', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('DICT_YWLX', 'ywlb', '业务类别', '2', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('DICT_YWLX', 'zjf', '助记符', '3', '√', '', '', '');

insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_HWName', 'bm', '编码', '1', '√', '货物名称表', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_HWName', 'pm', '品名', '2', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_HWName', 'zjf', '助记符', '3', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_HWName', 'djzl', '单件重量', '4', '√', '', '', 'n');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_HWName', 'bz', '备注', '5', '√', '', '', '');

insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_gg', 'xh', '序号', '1', '√', '规格表', '', 'n');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_gg', 'gg', '规格', '2', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_gg', 'pm', '品名', '3', '√', '', '', '');

insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_CWName', 'bm', '编码', '1', '√', '货位表', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_CWName', 'hw', '货位', '2', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_CWName', 'zjf', '助记符', '3', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_CWName', 'bz', '备注', '4', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_CWName', 'je', '金额', '5', '√', '', '', 'n');

insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_yysz', 'lsh', '流水号', '1', '√', '语音提示表', '', 'n');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_yysz', 'yysysxh', '语音使用顺序号', '2', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_yysz', 'syd', '使用点', '3', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('Dict_yysz', 'yywb', '语音文本', '4', '√', '', '', '');

insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('dict_sx', '流水号', '流水号', '1', '√', '', '', 'n');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('dict_sx', '控件名称', '控件名称', '2', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('dict_sx', '属性', '属性', '3', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('dict_sx', '取值', '取值', '4', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('dict_sx', 'mc', '名称', '5', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('dict_sx', 'lb', '类别', '6', '√', '', '', '');
insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('dict_sx', 'rjmc', '软件名称', '7', '√', '', '', '');
