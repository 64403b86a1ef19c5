-- The report types; the numbers choose the run dialogs.
insert into JL_BBLX (id, bblxmc) values (1, '自定义条件报表');
insert into JL_BBLX (id, bblxmc) values (2, '月报表');
insert into JL_BBLX (id, bblxmc) values (3, '季度报表');
insert into JL_BBLX (id, bblxmc) values (4, '年报表');
