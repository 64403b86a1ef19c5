#pragma once
// The select of the combined-query dialog (组合查询), built without the dialog from its criteria
// rows and a map of the table's captions to their fields.
//
// Rows name a field by its caption; only a caption of the table's dict_sz rows (hidden fields
// included) maps to a field, and only the offered operators are taken. A value for a number
// field must be a number and is written from the parsed number; every other value is quoted.
// like and 包含 alike find the text values that hold the value anywhere, each character of it
// standing for itself (ContainsCondition: %, _ and \ are no wildcards, on both engines).
// Anything else refuses the whole query, so nothing a user types changes what the SQL does.
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

// One row of the dialog's grid.
struct CombinedCriterion {
  QString relation;  // 关系: "并且" is and, anything else or (joins the row to the next)
  QString caption;   // 检索项目
  QString op;        // 条件
  QString value;     // 取值
};

// A field behind a caption: its column code and dict_sz type ("n" number, else text).
struct CaptionField {
  QString code;
  QString type;
};
using CaptionMap = QHash<QString, CaptionField>;

// The eight operators the grid offers: "=", "<>", ">", ">=", "<", "<=", "like", "包含".
const QStringList& CombinedOperators();

// The messages of a refused query.
QString NoCompleteCriterionText();  // 查询条件设置不对,请查核!
QString BadCriterionText();         // 条件输入不对，请重新输入!

struct CombinedQueryResult {
  QString sql;    // empty when refused
  QString error;  // the message when refused
};

// select <code as caption,...> from <table> where <conditions> order by <keyField><orderDir>.
// Only complete rows (caption, operator and value not blank) take part, in order; none gives
// NoCompleteCriterionText(), and so does a complete row whose caption maps to no field. An
// operator outside CombinedOperators(), like/包含 on a number field, a number field's value that
// is no number, or a field code that is no plain identifier gives BadCriterionText().
CombinedQueryResult BuildCombinedQuery(const QVector<CombinedCriterion>& rows, const CaptionMap& captions,
                                       const QStringList& fieldCodes, const QStringList& fieldCaptions,
                                       const QString& table, const QString& keyField, const QString& orderDir);
