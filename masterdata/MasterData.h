#pragma once
// Registers the master-data forms with the form registry: the dictionaries of the menu
// 基本信息设置 (C2, C3, C4, C6, C7, C9, C10, C12, C13, C14, C17, C18) and the voice prompts (D7).
void RegisterMasterDataForms();
