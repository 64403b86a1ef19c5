#include "shell/UnitFrmThisPara.h"

#include <QLineEdit>
#include <QSignalBlocker>

#include "platform/db/Quote.h"
#include "platform/ui/EnterAsTab.h"
#include "shell/mdPublic.h"
#include "ui_UnitFrmThisPara.h"

namespace {

// The text up to the first comma, removed from s with the comma. Without a comma the part is
// empty and s stays as it is, so the last field is whatever remains.
QString CutAtComma(QString& s) {
  const int comma = s.indexOf(QLatin1Char(','));
  if (comma < 0) return QString();
  const QString part = s.left(comma);
  s.remove(0, comma + 1);
  return part;
}

// The first field of the first row as text; empty when there is no row or the query failed
// (SelectInfo has logged it).
QString FirstField(const QString& sql, const QString& column) {
  try {
    Query* q = mdPublic::SelectInfo(sql);
    if (!q || q->Eof()) return QString();
    return q->FieldByName(column).AsString();
  } catch (...) {
    return QString();
  }
}

}  // namespace

TFrmThisPara::TFrmThisPara(QWidget* parent) : QDialog(parent), ui(new Ui::TFrmThisPara) {
  ui->setupUi(this);
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  EnterAsTabFilter::Install(this);
  // A choice from the list, and typing, which leaves no item chosen.
  connect(ui->cmbSoft, qOverload<int>(&QComboBox::activated), this, &TFrmThisPara::cmbSoftChange);
  connect(ui->cmbSoft->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
    if (ui->cmbSoft->currentIndex() >= 0) {
      QLineEdit* edit = ui->cmbSoft->lineEdit();
      const int cursor = edit->cursorPosition();
      {
        const QSignalBlocker block(ui->cmbSoft);
        ui->cmbSoft->setCurrentIndex(-1);
        ui->cmbSoft->setEditText(text);
      }
      edit->setCursorPosition(cursor);
    }
    cmbSoftChange();
  });
  FormCreate();
}

TFrmThisPara::~TFrmThisPara() { delete ui; }

void TFrmThisPara::FormCreate() {
  using namespace mdPublic;
  {
    const QSignalBlocker blockSoft(ui->cmbSoft);
    const QSignalBlocker blockList(ui->cmb1);
    ui->cmbSoft->clear();
    ui->cmb1->clear();
    try {
      if (Query* q = SelectInfo(QStringLiteral(
              "select S.SoftNo,S.SoftName,U.UnitNo,U.UnitName,D.TypeNo,D.TypeName from SoftSystem S "
              "inner join Units U on U.UnitNo=S.UnitNo inner join Dictionary D on D.TypeNo=S.TypeNo "
              "where S.isUsing=0 and S.TypeNo ='0003'"))) {
        while (!q->Eof()) {
          ui->cmbSoft->addItem(q->FieldByName(QStringLiteral("SoftName")).AsString());
          QStringList joined;
          for (const char* column : {"SoftNo", "UnitNo", "TypeNo", "UnitName", "TypeName"})
            joined << q->FieldByName(QString::fromLatin1(column)).AsString();
          ui->cmb1->addItem(joined.join(QLatin1Char(',')));
          q->Next();
        }
      } else {
        // SelectInfo has logged why.
        ShowDatabaseReadError(QStringLiteral("TFrmThisPara=>FormCreate"), nullptr,
                              QStringLiteral("工作系统列表没有读出。"));
      }
    } catch (...) {
      // A failing list is simply empty (or as far as it got).
    }
    // Filling a list selects nothing: the name shown below is text, not a choice.
    ui->cmbSoft->setCurrentIndex(-1);
    ui->cmb1->setCurrentIndex(-1);
    ui->cmbComm->setCurrentIndex(ThisStation.ThisSoftComm > 0 ? ThisStation.ThisSoftComm - 1 : -1);
    ui->cmbSoft->setEditText(ThisStation.ThisSoftName);
  }
  if (!ThisStation.ThisSoftType.isEmpty()) ui->edtType->setText(GetTypeName(ThisStation.ThisSoftType));
  if (!ThisStation.ThisSoftUnit.isEmpty()) ui->edtUnit->setText(GetUnitName(ThisStation.ThisSoftUnit));
  ChosenSoftNo.clear();
}

void TFrmThisPara::cmbSoftChange() {
  const int index = ui->cmbSoft->currentIndex();
  if (index < 0) {
    ChosenSoftNo.clear();
    ChosenUnitNo.clear();
    ChosenTypeNo.clear();
    ui->edtUnit->clear();
    ui->edtType->clear();
    return;
  }
  ui->cmb1->setCurrentIndex(index);
  // Cut field by field; a unit name holding a comma shifts the names that follow it.
  QString rest = ui->cmb1->currentText();
  ChosenSoftNo = CutAtComma(rest);
  ChosenUnitNo = CutAtComma(rest);
  ChosenTypeNo = CutAtComma(rest);
  ui->edtUnit->setText(CutAtComma(rest));
  ui->edtType->setText(rest);
}

QString TFrmThisPara::GetTypeName(const QString& typeNo) {
  return FirstField(QStringLiteral("select TypeName from Dictionary where TypeNo=") + QuotedStr(typeNo),
                    QStringLiteral("TypeName"));
}

QString TFrmThisPara::GetUnitName(const QString& unitNo) {
  // The unit number is spliced as a number, so only a whole number is looked up.
  bool ok = false;
  const qint64 number = unitNo.trimmed().toLongLong(&ok);
  if (!ok) return QString();
  return FirstField(QStringLiteral("select UnitName from Units where UnitNo=") + SqlInt(number),
                    QStringLiteral("UnitName"));
}
