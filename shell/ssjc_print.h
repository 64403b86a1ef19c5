#pragma once
// The list print: a numbered table of the rows the shared list query DM->qryOpenDs holds at
// that moment (the whole table, or what 查找 left), in list order, previewed modally; the
// operator prints from the preview. Page header: the title qlblTitle; column header: "序号"
// and the columns' captions; one row per record with its running number and the list fields
// of those captions (a field the list does not show prints empty); summary: "合计数" and
// QRLabel6, the number of rows printed; page footer: "共N页" and the print time.
//
// Tfmssjc_print is the shared one the province form declares and the settings and packing
// forms print through: it prints the province columns under the title SetListPrintHeader
// gives it, whatever list its caller shows.
#include <QString>
#include <QStringList>

#include "platform/report/Report.h"

class QWidget;

// A one-line text object of a list print page (no word wrap); position and size in mm.
ReportObject ListPrintMemo(const QString& name, double left, double top, double width, double height,
                           const QString& text, double size, TextAlign align = TextAlign::Left, bool frame = false);

// A list print page of these columns (captions of the list, each its own heading) over
// DM->qryOpenDs; widths in mm, "序号" included.
ReportTemplate MakeListPrintTemplate(const QStringList& captions, const QList<double>& widths);

class Tfmssjc_print {
 public:
  Tfmssjc_print();

  Report qrepOther;
  // The title and the summary's value, objects of qrepOther.
  ReportObject* qlblTitle() { return qrepOther.FindObject(QStringLiteral("qlblTitle")); }
  ReportObject* QRLabel6() { return qrepOther.FindObject(QStringLiteral("QRLabel6")); }

  // Prepares the page over DM->qryOpenDs and shows the modal preview.
  void Preview(QWidget* parent);
};

// The one print form of the shared list print while it is shown (null otherwise).
inline Tfmssjc_print* fmssjc_print = nullptr;

// Sets the title of the print form to "省市简称明细信息".
void SetListPrintHeader(Tfmssjc_print* form);

// The shared list print as every caller runs it: creates the print form, sets its header,
// previews it until the operator closes the preview, frees it.
void PrintListThroughShared(QWidget* parent);
