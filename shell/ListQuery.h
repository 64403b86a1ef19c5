#pragma once
// A list of a table under its dict_sz captions: the table and its key column, the where and
// order texts of the list's select, the shown columns and their captions (LoadVisibleFields),
// and the statement last built from them (BuildCaptionSelect, BuildCaptionSelectWhere).
#include <QMetaType>
#include <QString>
#include <QStringList>

struct ListQuery {
  QString table;
  QString keyField;    // the sort column and the key of KeyExists
  QString where;       // written with its keyword ("  where 1=2"), placed after the table
  QString orderDir;    // placed right after the sort column ("  DESC" or empty)
  QString orderExtra;  // placed between the sort column and orderDir, by BuildCaptionSelect only
  QStringList codes;     // the shown columns (jdywmc) in list order
  QStringList captions;  // their captions (jdzwmc), parallel to codes
  QString selectSql;     // the statement last built
};
Q_DECLARE_METATYPE(ListQuery)

// The dynamic property (a ListQuery) through which a form gives its list to a dialog that it
// opens by its registered name (the query-condition dialog).
inline constexpr char kListQueryProperty[] = "listQuery";
