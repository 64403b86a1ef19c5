#pragma once
// The shipment file's rules as pure functions: how a delivery-order number splits into order
// and box number, how a quantity is read, and how a shipment line's weights are worked out
// from the switches and the reference tables (read once per import run into a
// ShipmentReference; LoadShipmentReference does that read).
//
// Weights: every addition is rounded to 15 significant digits, the general format the value
// is written in (182, 37.5, 4.16666666666667), so what is stored is what the text says. A
// reference number that is blank adds nothing.
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

class Connection;

// Order and box number of a shipment file's 发货单号: both sides of the first "-", trimmed;
// no "-": an empty order number and the whole number as box number.
void SplitShipmentOrder(const QString& number, QString* orderNo, QString* boxNo);
// The shipment-line form's split of a typed 发货单号: p is the first "-" (1-based, 0 when
// none); the order number is the p-1 characters before it, the box number the characters
// after it, as many as the trimmed number's length minus p.
void SplitTypedOrder(const QString& number, QString* orderNo, QString* boxNo);

// A quantity: decimal digits only (no sign, no hexadecimal), greater than zero and within 32
// bits. False for anything else.
bool ReadShipmentQuantity(const QString& text, int* quantity);

struct ShipmentSwitches {
  bool tolerance = false;  // 5001
  bool boxWeight = false;  // 5002
  bool fullBox = false;    // 5009: full-box increment and extra weights per box number
};

// A number of a reference table, read once: blank (adds nothing), a number, or neither.
struct RefNumber {
  RefNumber() = default;
  RefNumber(const QString& text);  // NOLINT: a stored text reads as its number
  RefNumber(const char* text) : RefNumber(QString::fromUtf8(text)) {}
  QString text;
  bool blank = true;
  bool number = false;
  double value = 0;
};

struct ShipmentReference {
  ShipmentSwitches switches;
  bool foldAllCase = false;  // keys compare as citext (PostgreSQL) rather than ASCII-nocase
  struct Tolerance {
    QString type;     // 误差类型
    RefNumber allowed;  // 准许误差 (blank: no tolerance)
  };
  struct BoxModel {
    RefNumber weight;     // 重量
    RefNumber increment;  // 整箱重量增加
  };
  QHash<QString, Tolerance> tolerances;  // first row per folded 特殊产品编号
  QHash<QString, BoxModel> boxModels;    // first row per folded 空箱型号
  QHash<QString, RefNumber> extraWeights;  // first "是" row's 附加重量 per folded 箱号
  QSet<QString> exemptBoxes;             // folded 箱号 of the "非" rows
  bool hasCommon = false;                // a "非" row exists
  RefNumber commonExtra;                 // 附加重量 of the first "非" row

  QString Fold(const QString& key) const;
};

// One line as it is stored.
struct ShipmentRow {
  QString number, product, location, boxModel, account;  // 发货单号 产品编号 库位 箱子型号 帐号
  QString orderNo, boxNo;                                  // 订单号 箱号
  int quantity = 0;                                        // 产品数量
  double total = 0;                                        // 合计重量 after the box rules
  double unit = 0;                                         // 单件重量
  QString upper = QStringLiteral("0"), lower = QStringLiteral("0");  // 特殊产品重量上限/下限
};

// The seven fields of a line (already split and trimmed) to its row. Returns the reason a
// line cannot be stored ("产品数量不是大于零的整数", the weights' rule for 合计重量, ...) or an
// empty text.
QString WorkOutShipmentLine(const QStringList& fields, const ShipmentReference& reference, ShipmentRow* row);

// The switches (5002, 5009, 5001 in this order) and the three reference tables, read once.
// Throws the database's error.
ShipmentReference LoadShipmentReference(Connection* connection);
