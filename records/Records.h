#pragma once
// Registers the forms of the weighing records with the form registry: the record browsers
// (B3, the hidden B4), the query-condition dialog that their 查找 and the weighing screen's
// open, and the combined-query dialog of the packing forms.
void RegisterRecordForms();
