-- Default rows of the shared database, the same for both engines.
-- Identity columns are never written: the database numbers them.

-- The site: one unit, the weighing-station type, and one free station system.
insert into Units (UnitNo, UnitName, Uni_UnitNo) values (1, '总部', null);
insert into Dictionary (TypeNo, TypeName) values ('0003', '称重站');
insert into SoftSystem (SoftNo, SoftName, UnitNo, TypeNo, IsUsing) values (1, '1号称重站', 1, '0003', 0);

-- The system administrator. The password hash is of the initial password that README names.
insert into Operator (OpNo, OpName, OpPwd, CreateTime) values ('0000', '系统管理员', 'pbkdf2-sha256$120000$Cx2MDCTK7LLZjdCxnr/01g==$xa6eAXR8BCfmZUtW2AEq0L6HJZ4Bjc5i0h6YJ+WrWtw=', '2026-01-01');
insert into Role (RoleNo, RoleName, DefPopedom) values (1, '系统管理员', '');

-- Menu rights of operator 0000 (the template new operators copy) with the captions in use.
insert into t_meun_t (允许, 菜单名称, 代码, 操作员代码, 现用名称) values ('√', '[登录]', 'A', '0000', '[登录]');
insert into t_meun_t (允许, 菜单名称, 代码, 操作员代码, 现用名称) values ('√', '[登录]', 'A1', '0000', '[登录]');
insert into t_meun_t (允许, 菜单名称, 代码, 操作员代码, 现用名称) values ('√', '[注消]', 'A3', '0000', '[注消]');
insert into t_meun_t (允许, 菜单名称, 代码, 操作员代码, 现用名称) values ('√', '[退出]', 'A5', '0000', '[退出]');
insert into t_meun_t (允许, 菜单名称, 代码, 操作员代码, 现用名称) values ('√', '[称重管理]', 'B', '0000', '[称重管理]');
insert into t_meun_t (允许, 菜单名称, 代码, 操作员代码, 现用名称) values ('√', '称重', 'B1', '0000', '称重');
insert into t_meun_t (允许, 菜单名称, 代码, 操作员代码, 现用名称) values ('√', '称重记录查詢', 'B3', '0000', '称重记录查詢');
insert into t_meun_t (允许, 菜单名称, 代码, 操作员代码, 现用名称) values ('√', '二次稱重記錄查詢', 'B4', '0000', '二次稱重記錄查詢');
insert into t_meun_t (允许, 菜单名称, 代码, 操作员代码, 现用名称) values ('√', '统计报表查询(F4)', 'B5', '0000', '统计报表查询(F4)');
insert into t_meun_t (允许, 菜单名称, 代码, 操作员代码, 现用名称) values ('√', '卡号和计划设置', 'B7', '0000', '卡号和计划设置');
insert into t_meun_t (允许, 菜单名称, 代码, 操作员代码, 现用名称) values ('√', '[基本信息设置 ]', 'C', '0000', '[基本信息设置 ]');
insert into t_meun_t (允许, 菜单名称, 代码, 操作员代码, 现用名称) values ('√', '省市简称设置', 'C17', '0000', '省市简称设置');
insert into t_meun_t (允许, 菜单名称, 代码, 操作员代码, 现用名称) values ('√', '供货单位设置', 'C18', '0000', '供货单位设置');
insert into t_meun_t (允许, 菜单名称, 代码, 操作员代码, 现用名称) values ('√', '货运单位设置', 'C2', '0000', '货运单位设置');
insert into t_meun_t (允许, 菜单名称, 代码, 操作员代码, 现用名称) values ('√', '代理单位设置', 'C3', '0000', '代理单位设置');
insert into t_meun_t (允许, 菜单名称, 代码, 操作员代码, 现用名称) values ('√', '收货单位设置', 'C4', '0000', '收货单位设置');
insert into t_meun_t (允许, 菜单名称, 代码, 操作员代码, 现用名称) values ('√', '货物名称设置', 'C6', '0000', '货物名称设置');
insert into t_meun_t (允许, 菜单名称, 代码, 操作员代码, 现用名称) values ('√', '业务类别设置', 'C7', '0000', '业务类别设置');
insert into t_meun_t (允许, 菜单名称, 代码, 操作员代码, 现用名称) values ('√', '货位设置', 'C9', '0000', '货位设置');
insert into t_meun_t (允许, 菜单名称, 代码, 操作员代码, 现用名称) values ('√', '船名设置', 'C10', '0000', '船名设置');
insert into t_meun_t (允许, 菜单名称, 代码, 操作员代码, 现用名称) values ('√', '驾驶员设置', 'C12', '0000', '驾驶员设置');
insert into t_meun_t (允许, 菜单名称, 代码, 操作员代码, 现用名称) values ('√', '发货员设置', 'C13', '0000', '发货员设置');
insert into t_meun_t (允许, 菜单名称, 代码, 操作员代码, 现用名称) values ('√', '收货员设置', 'C14', '0000', '收货员设置');
insert into t_meun_t (允许, 菜单名称, 代码, 操作员代码, 现用名称) values ('√', '皮重信息设置', 'C16', '0000', '皮重信息设置');
insert into t_meun_t (允许, 菜单名称, 代码, 操作员代码, 现用名称) values ('√', '[系統设置]', 'D', '0000', '[系統设置]');
insert into t_meun_t (允许, 菜单名称, 代码, 操作员代码, 现用名称) values ('√', '用戶和权限设置', 'D18', '0000', '用戶和权限设置');
insert into t_meun_t (允许, 菜单名称, 代码, 操作员代码, 现用名称) values ('√', '串口设置', 'D3', '0000', '串口设置');
insert into t_meun_t (允许, 菜单名称, 代码, 操作员代码, 现用名称) values ('√', '系统参数设置', 'D4', '0000', '系统参数设置');
insert into t_meun_t (允许, 菜单名称, 代码, 操作员代码, 现用名称) values ('√', '菜单名称和字段名称设置', 'D6', '0000', '菜单名称和字段名称设置');
insert into t_meun_t (允许, 菜单名称, 代码, 操作员代码, 现用名称) values ('√', '数据库处理设置', 'D2', '0000', '数据库处理设置');
insert into t_meun_t (允许, 菜单名称, 代码, 操作员代码, 现用名称) values ('√', '称重界面设置', 'D8', '0000', '称重界面设置');
insert into t_meun_t (允许, 菜单名称, 代码, 操作员代码, 现用名称) values ('√', '报表设置', 'D9', '0000', '报表设置');
insert into t_meun_t (允许, 菜单名称, 代码, 操作员代码, 现用名称) values ('√', '操作日志查询', 'D11', '0000', '操作日志查询');
insert into t_meun_t (允许, 菜单名称, 代码, 操作员代码, 现用名称) values ('√', '语音设置', 'D7', '0000', '语音设置');
insert into t_meun_t (允许, 菜单名称, 代码, 操作员代码, 现用名称) values ('√', '桌面背景设置', 'D5', '0000', '桌面背景设置');
insert into t_meun_t (允许, 菜单名称, 代码, 操作员代码, 现用名称) values ('√', '[包装核查]', 'G', '0000', '[包装核查]');
insert into t_meun_t (允许, 菜单名称, 代码, 操作员代码, 现用名称) values ('√', '特殊产品准许单位误差设置', 'G01', '0000', '特殊产品准许单位误差设置');
insert into t_meun_t (允许, 菜单名称, 代码, 操作员代码, 现用名称) values ('√', '库位与拣货人员设置', 'G02', '0000', '库位与拣货人员设置');
insert into t_meun_t (允许, 菜单名称, 代码, 操作员代码, 现用名称) values ('√', '出货标准箱重量设置', 'G03', '0000', '出货标准箱重量设置');
insert into t_meun_t (允许, 菜单名称, 代码, 操作员代码, 现用名称) values ('√', '产品信息文件查询修改', 'G04', '0000', '产品信息文件查询修改');
insert into t_meun_t (允许, 菜单名称, 代码, 操作员代码, 现用名称) values ('√', '合格原因设置', 'G05', '0000', '合格原因设置');
insert into t_meun_t (允许, 菜单名称, 代码, 操作员代码, 现用名称) values ('√', '不合格原因设置', 'G06', '0000', '不合格原因设置');
insert into t_meun_t (允许, 菜单名称, 代码, 操作员代码, 现用名称) values ('√', '出货信息文件查询修改', 'G07', '0000', '出货信息文件查询修改');
insert into t_meun_t (允许, 菜单名称, 代码, 操作员代码, 现用名称) values ('√', '捡货人员与发货单的关系设置', 'G08', '0000', '捡货人员与发货单的关系设置');
insert into t_meun_t (允许, 菜单名称, 代码, 操作员代码, 现用名称) values ('√', '加载周转箱文件', 'G09', '0000', '加载周转箱文件');
insert into t_meun_t (允许, 菜单名称, 代码, 操作员代码, 现用名称) values ('√', '周转箱扫描', 'G10', '0000', '周转箱扫描');
insert into t_meun_t (允许, 菜单名称, 代码, 操作员代码, 现用名称) values ('√', '复检扫描', 'G11', '0000', '复检扫描');
insert into t_meun_t (允许, 菜单名称, 代码, 操作员代码, 现用名称) values ('√', '拣货工作量分析报表', 'G12', '0000', '拣货工作量分析报表');
insert into t_meun_t (允许, 菜单名称, 代码, 操作员代码, 现用名称) values ('√', '称重情况分析', 'G13', '0000', '称重情况分析');
insert into t_meun_t (允许, 菜单名称, 代码, 操作员代码, 现用名称) values ('√', '拣货出错率分析报表', 'G14', '0000', '拣货出错率分析报表');
insert into t_meun_t (允许, 菜单名称, 代码, 操作员代码, 现用名称) values ('√', '产品出错机率分析', 'G15', '0000', '产品出错机率分析');
insert into t_meun_t (允许, 菜单名称, 代码, 操作员代码, 现用名称) values ('√', '[帮助]', 'F', '0000', '[帮助]');
insert into t_meun_t (允许, 菜单名称, 代码, 操作员代码, 现用名称) values ('√', '操作手册(F1)', 'E2', '0000', '操作手册(F1)');
insert into t_meun_t (允许, 菜单名称, 代码, 操作员代码, 现用名称) values ('√', '关于', 'E4', '0000', '关于');

-- Function rights of operator 0000.
insert into t_meun_gn_t (允许, 功能名称, 代码, 操作员代码, 现用名称) values ('√', '手工录入毛重和皮重', '101', '0000', '手工录入毛重和皮重');
insert into t_meun_gn_t (允许, 功能名称, 代码, 操作员代码, 现用名称) values ('√', '存储新车辆皮重', '102', '0000', '存储新车辆皮重');
insert into t_meun_gn_t (允许, 功能名称, 代码, 操作员代码, 现用名称) values ('√', '修改已存皮重', '103', '0000', '修改已存皮重');
insert into t_meun_gn_t (允许, 功能名称, 代码, 操作员代码, 现用名称) values ('√', '录入单价', '104', '0000', '录入单价');
insert into t_meun_gn_t (允许, 功能名称, 代码, 操作员代码, 现用名称) values ('√', '修改称重记录重量和扣重', '105', '0000', '修改称重记录重量和扣重');
insert into t_meun_gn_t (允许, 功能名称, 代码, 操作员代码, 现用名称) values ('√', '修改称重记录重量和扣重(二)', '106', '0000', '修改称重记录重量和扣重(二)');
insert into t_meun_gn_t (允许, 功能名称, 代码, 操作员代码, 现用名称) values ('√', '删除称重记录', '107', '0000', '删除称重记录');
insert into t_meun_gn_t (允许, 功能名称, 代码, 操作员代码, 现用名称) values ('√', '删除未完成称重记录', '108', '0000', '删除未完成称重记录');
insert into t_meun_gn_t (允许, 功能名称, 代码, 操作员代码, 现用名称) values ('√', '磅单设置', '109', '0000', '磅单设置');
insert into t_meun_gn_t (允许, 功能名称, 代码, 操作员代码, 现用名称) values ('√', '计划单查找', '111', '0000', '计划单查找');
insert into t_meun_gn_t (允许, 功能名称, 代码, 操作员代码, 现用名称) values ('√', '计划单新增', '112', '0000', '计划单新增');
insert into t_meun_gn_t (允许, 功能名称, 代码, 操作员代码, 现用名称) values ('√', '计划单保存', '113', '0000', '计划单保存');
insert into t_meun_gn_t (允许, 功能名称, 代码, 操作员代码, 现用名称) values ('√', '计划单删除', '114', '0000', '计划单删除');
insert into t_meun_gn_t (允许, 功能名称, 代码, 操作员代码, 现用名称) values ('√', '省市简称设置编辑', '115', '0000', '省市简称设置编辑');
insert into t_meun_gn_t (允许, 功能名称, 代码, 操作员代码, 现用名称) values ('√', '供货单位设置编辑', '117', '0000', '供货单位设置编辑');
insert into t_meun_gn_t (允许, 功能名称, 代码, 操作员代码, 现用名称) values ('√', '货运单位设置编辑', '119', '0000', '货运单位设置编辑');
insert into t_meun_gn_t (允许, 功能名称, 代码, 操作员代码, 现用名称) values ('√', '代理单位设置编辑', '121', '0000', '代理单位设置编辑');
insert into t_meun_gn_t (允许, 功能名称, 代码, 操作员代码, 现用名称) values ('√', '收货单位设置编辑', '123', '0000', '收货单位设置编辑');
insert into t_meun_gn_t (允许, 功能名称, 代码, 操作员代码, 现用名称) values ('√', '货物名称设置编辑', '125', '0000', '货物名称设置编辑');
insert into t_meun_gn_t (允许, 功能名称, 代码, 操作员代码, 现用名称) values ('√', '船名设置编辑', '127', '0000', '船名设置编辑');
insert into t_meun_gn_t (允许, 功能名称, 代码, 操作员代码, 现用名称) values ('√', '业务类别设置编辑', '129', '0000', '业务类别设置编辑');
insert into t_meun_gn_t (允许, 功能名称, 代码, 操作员代码, 现用名称) values ('√', '货位设置编辑', '131', '0000', '货位设置编辑');
insert into t_meun_gn_t (允许, 功能名称, 代码, 操作员代码, 现用名称) values ('√', '发货员设置编辑', '133', '0000', '发货员设置编辑');
insert into t_meun_gn_t (允许, 功能名称, 代码, 操作员代码, 现用名称) values ('√', '驾驶员设置编辑', '135', '0000', '驾驶员设置编辑');
insert into t_meun_gn_t (允许, 功能名称, 代码, 操作员代码, 现用名称) values ('√', '收货员设置编辑', '137', '0000', '收货员设置编辑');

-- System parameters, each with the value the parameters form would write for it.
insert into InforCode (Code, Infor) values ('0043', '60');
insert into InforCode (Code, Infor) values ('0044', '300');
insert into InforCode (Code, Infor) values ('0302', 'Morvane');
insert into InforCode (Code, Infor) values ('0401', '过称单');
insert into InforCode (Code, Infor) values ('0402', '01');
insert into InforCode (Code, Infor) values ('0403', '1');
insert into InforCode (Code, Infor) values ('0404', '2');
insert into InforCode (Code, Infor) values ('0405', '1#');
insert into InforCode (Code, Infor) values ('0406', '2');
insert into InforCode (Code, Infor) values ('0407', '5');
insert into InforCode (Code, Infor) values ('0408', '1');
insert into InforCode (Code, Infor) values ('0409', '1');
insert into InforCode (Code, Infor) values ('0410', '1');
insert into InforCode (Code, Infor) values ('0411', '2');
insert into InforCode (Code, Infor) values ('0412', '1');
insert into InforCode (Code, Infor) values ('0413', '0');
insert into InforCode (Code, Infor) values ('0414', '3');
insert into InforCode (Code, Infor) values ('0415', '1');
insert into InforCode (Code, Infor) values ('0416', '1001');
insert into InforCode (Code, Infor) values ('0417', '0');
insert into InforCode (Code, Infor) values ('0418', '0');
insert into InforCode (Code, Infor) values ('0810', '1');
insert into InforCode (Code, Infor) values ('5001', '2');
insert into InforCode (Code, Infor) values ('5002', '1');
insert into InforCode (Code, Infor) values ('5004', '2');
insert into InforCode (Code, Infor) values ('5005', '1');
insert into InforCode (Code, Infor) values ('5007', '');
insert into InforCode (Code, Infor) values ('5008', '');
insert into InforCode (Code, Infor) values ('5009', '1');
insert into InforCode (Code, Infor) values ('5010', '1');
insert into InforCode (Code, Infor) values ('5100', '1');
insert into InforCode (Code, Infor) values ('5101', '2');
insert into InforCode (Code, Infor) values ('5102', '5');
insert into InforCode (Code, Infor) values ('5103', '10');
insert into InforCode (Code, Infor) values ('5104', '2');
insert into InforCode (Code, Infor) values ('5105', '1');
insert into InforCode (Code, Infor) values ('5106', '1');
insert into InforCode (Code, Infor) values ('5107', '1');
insert into InforCode (Code, Infor) values ('5108', '1');
insert into InforCode (Code, Infor) values ('5110', '1');
insert into InforCode (Code, Infor) values ('5111', 'desktop.png');
insert into InforCode (Code, Infor) values ('6001', '2');
insert into InforCode (Code, Infor) values ('6002', '8');

-- Counters: ticket numbers by date, the base-number scheme, plan numbers, the save serial.
insert into ZY_SYSINFO (VIEWKEY, KEYVALUES, beg, en) values ('1', '', '', '');
insert into ZY_SYSINFO (VIEWKEY, KEYVALUES, beg, en) values ('2', '', '', '');
insert into ZY_SYSINFO (VIEWKEY, KEYVALUES, beg, en) values ('3', '', '', '');
insert into ZY_SYSINFO (VIEWKEY, KEYVALUES, beg, en) values ('5', '0', '1', '1000');

-- Shifts and record flags.
insert into Dict_BanCi (cID, cBanCi) values ('01', '白班');
insert into Dict_BanCi (cID, cBanCi) values ('02', '中班');
insert into Dict_BanCi (cID, cBanCi) values ('03', '夜班');
insert into Dict_Flag (cID, cflag, Memo) values ('01', '正常', '正常称重记录');
