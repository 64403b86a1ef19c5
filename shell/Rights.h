#pragma once
// The operator's rights: the menu rights string built at login (mdPublic::CurOp.CurRights), the
// test the main window applies to each menu code, and the function rights that forms test
// before they unlock a command.
#include <QString>

// Whether the logged-in operator (mdPublic::CurOp.CurOpNo) holds the function code ("101"...):
// the first t_meun_gn_t row of that operator and code must say "√"; no row denies. Runs on
// DM->adqRead, replacing what it held. Database errors pass to the caller.
bool HasFunctionRight(const QString& code);

// Whether a menu code occurs in mdPublic::CurOp.CurRights. A plain search for the characters, not
// for a comma-separated element: "C" is allowed by ",C2", "C1" by ",C12". An empty code never
// matches.
bool MenuRightAllowed(const QString& code);

// The full rights list of the built-in account and of operator "0000", whatever their
// t_meun_t rows say.
QString FixedRightsList();
