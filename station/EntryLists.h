#pragma once
// What the weighing screen's entry fields offer, without the screen: the items of their
// drop-down lists, the dictionaries their pickers choose from and what a pick writes, and
// the field Enter moves on to.
#include <QString>
#include <QStringList>

namespace EntryLists {

// A drop-down list of an entry field: the column of a dictionary select (trimmed or as it is).
struct ComboList {
  const char* field;
  const char* sql;
  const char* column;
  bool trimmed;
};
const QList<ComboList>& ComboLists();
// The items of a list; false when the select was refused as a misuse of the dataset (shown
// as OpenQueryOn shows it). A database that cannot be read throws.
bool ReadComboItems(const ComboList& list, QStringList* items);
// The plate prefixes (by their names) and the shifts (by their numbers) the vehicle and
// shift fields offer. A read that fails is logged and keeps what it read.
QStringList ReadPlatePrefixes();
QStringList ReadShifts();

// What a picker writes of the chosen name: all of it, trimmed, the part before the first
// "/" (trimmed) or the part after it.
enum class PickRule { Whole, Trimmed, BeforeSlash, AfterSlash };
struct Picker {
  const char* field;
  const char* table;
  const char* codeField;
  const char* nameField;
  const char* mnemonicField;  // null: none
  PickRule rule;
  const char* jumpCode;  // the field name whose jump follows the pick
};
// The picker of an entry field (null: none).
const Picker* PickerOf(const QString& field);
QString PickedValue(PickRule rule, const QString& chosen);

// The field a jump caption of the field dictionary names; empty for none.
QString JumpField(const QString& caption);
// The jump caption the field dictionary gives the record's field fieldName; empty unless
// exactly one row gives one.
QString JumpCaption(const QString& fieldName);

// What the weight, price and deduction fields take: digits, the decimal point, Backspace
// and Enter, and Tab and Escape, which move or cancel and type nothing.
bool DigitEntryChar(QChar ch);

}  // namespace EntryLists
