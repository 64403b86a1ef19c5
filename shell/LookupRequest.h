#pragma once
// What a form asks the lookup dialog (Tfmunitcx) for and what the dialog hands back. The opener
// fills the table and the three column names, turns the names into captions (LookupCaptions),
// gives the request to the dialog and reads the result from the dialog once it has closed.
#include <QString>

struct LookupRequest {
  QString table;          // the dictionary table listed
  QString codeField;      // the code, name and mnemonic columns: names, captions after LookupCaptions
  QString nameField;
  QString mnemonicField;
  QString sqlTail;        // appended after the table in the dialog's select (a where or order clause)
  // The result a dialog starts from: a dialog closed without a choice hands it back unchanged
  // (an opener that keeps its last result passes it here; most pass nothing).
  QString result;
  QString amount;         // likewise the 金额 of the storage location last picked
};
