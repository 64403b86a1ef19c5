#pragma once
// A scanned box label to the delivery-order number it stands for (BoxLabelRule), as a pure
// function: scanned text is outside input. Positions count characters from 1 in the trimmed
// label: the site's 8-digit company prefix stands at 4 to 11; the order number at 17 to 24
// and the box number at 25 to 28 give "order-box" (a shorter label gives what it has), so an
// accepted label gives at most 13 characters. A prefix that is not 8 ASCII digits (missing
// or malformed in LocPara.ini [Packing] CompanyPrefix) refuses every label.
#include <QString>

struct BoxLabel {
  bool accepted = false;
  QString number;  // the delivery-order form (accepted labels only)
};

BoxLabel BoxLabelRule(const QString& label, const QString& companyPrefix);
// Whether a prefix is one: exactly eight digits 0-9.
bool IsCompanyPrefix(const QString& prefix);
// What a scan says when the site's prefix is missing or not one: without it no label can be
// recognised, and each refusal would otherwise read as a misread label.
QString NoCompanyPrefixText();
// LocPara.ini [Packing] CompanyPrefix as stored (the forms pass it to BoxLabelRule).
QString CompanyPrefix();
