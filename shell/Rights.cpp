#include "shell/Rights.h"

#include "platform/db/Quote.h"
#include "shell/UnitDM.h"
#include "shell/mdPublic.h"

bool HasFunctionRight(const QString& code) {
  Query* q = DM->adqRead;
  mdPublic::OpenQueryOn(q, QStringLiteral("select 允许 from t_meun_gn_t where 代码=") + QuotedStr(code) +
                               QStringLiteral(" and  操作员代码=") + QuotedStr(mdPublic::CurOp.CurOpNo));
  // A dataset error has been shown already and leaves the query closed: that denies.
  const QString allowed =
      q->Active() && !q->IsEmpty() ? q->FieldByName(QStringLiteral("允许")).AsString() : QStringLiteral("×");
  return allowed == QStringLiteral("√");
}

bool MenuRightAllowed(const QString& code) {
  return !code.isEmpty() && mdPublic::CurOp.CurRights.contains(code, Qt::CaseSensitive);
}

QString FixedRightsList() {
  return QStringLiteral(
      "A,A1,A2,A3,A5,B,B1,B2,B3,B4,B5,B7,C,C18,C2,C3,C4,C5,C6,C7,C8,C9,C10,C11,C12,C13,C14,C15,C17,"
      "D,D18,D2,D3,D4,D5,D6,D7,D8,D9,D6,E,E1,E2,E3,E4,"
      // The packing checks: site-wide switches and whole-order deletes, so listed rather
      // than left open to everyone.
      "G,G01,G02,G03,G04,G05,G06,G07,G08,G09,G10,G11,G12,G13,G14,G15");
}
