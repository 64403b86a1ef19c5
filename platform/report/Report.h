#pragma once
// The report: a template, the dataset it reads, its variables, and the prepared pages.
//
//   Report r;
//   if (!r.LoadFromFile(path)) r.LoadFromFile(fallback);   // throws ReportError when broken
//   r.SetDataSet(DM->adqreport);
//   r.SetValueCallback([](const QString& name, QString* value) { ... });
//   r.PrepareReport();                 // false: the user cancelled it
//   r.ShowReport();  or  PrintOrOfferPdf(r, parent);
//
// Expressions in a memo's brackets are answered in this order: the page number
// ("[PAGE#]"), the page count ("[TOTALPAGES]"), "[DATE]", "[TIME]", sums and counts
// ("[SUM(毛重)]", "[COUNT]"), a field of the dataset by name (the caption of a caption
// select), a variable. A name that is none of them prints as empty text, as does a
// variable without a value.
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/report/ReportPages.h"
#include "platform/report/ReportTemplate.h"

class ExportProgress;
class Query;

class Report {
 public:
  Report() = default;

  // False exactly when the file does not exist (the report is then unchanged). Throws
  // ReportError when it exists but cannot be read (not a template of this layer, another
  // engine's binary file, damaged, unreadable); the report is then unchanged too.
  bool LoadFromFile(const QString& path);
  // Writes the template atomically (temporary file, then rename). False, with ErrorString(),
  // when it cannot be written; the previous file is then untouched.
  bool SaveToFile(const QString& path);
  QString ErrorString() const { return error_; }
  // An empty report; the file name is cleared too (set it afterwards: where the designer saves).
  void Clear();
  QString FileName() const { return fileName_; }
  void SetFileName(const QString& path) { fileName_ = path; }

  ReportTemplate& Template() { return template_; }
  const ReportTemplate& Template() const { return template_; }
  ReportObject* FindObject(const QString& name) { return template_.FindObject(name); }

  // The dataset the master band runs over; nullptr: no records. The report does not own it.
  void SetDataSet(Query* query) { dataSet_ = query; }
  Query* DataSet() const { return dataSet_; }

  // Variables: the list of names belongs to the template; values set here or answered by
  // the callback, which is asked first. The before-print hook runs at the start of
  // PrepareReport (it may set values).
  void SetVariableNames(const QStringList& names) { template_.variables = names; }
  QStringList VariableNames() const { return template_.variables; }
  void SetVariable(const QString& name, const QString& value) { values_[name] = value; }
  using ValueCallback = std::function<bool(const QString& name, QString* value)>;
  void SetValueCallback(ValueCallback cb) { valueCallback_ = std::move(cb); }
  void SetBeforePrint(std::function<void(Report&)> hook) { beforePrint_ = std::move(hook); }
  // Number patterns (FormatFloat) of fields, keyed in lower case by the column behind the
  // field (the base column of a caption select, "mz") or by the field's name ("毛重"): a
  // number field shows its value in its pattern wherever a memo names it, and its sums too,
  // unless the memo has a pattern of its own. The dataset's text ("35.5") otherwise.
  void SetFieldFormats(QHash<QString, QString> formats) { fieldFormats_ = std::move(formats); }

  // Runs the template over the dataset (from its first record; the current record is
  // restored afterwards). An empty dataset gives one page without master bands. In a program
  // with windows a long run shows its progress (ExportProgress: after a second, with 取消,
  // the windows painting); false when the user cancelled it: the report is then as it was
  // (its pages, whether it was prepared) and the next ShowReport shows nothing.
  bool PrepareReport();
  // The same with the given progress (nullptr: none).
  bool PrepareReport(ExportProgress* progress);
  const PreparedPages& Pages() const { return pages_; }
  bool Prepared() const { return prepared_; }
  // Runs the template as PrepareReport does, but hands each page to sink as soon as it is
  // complete and keeps none, so printing or exporting a long report takes the memory of one
  // page (the page count a memo shows is found first by a pass that only lays the pages
  // out). Stops when sink returns false and returns false then. Pages() is left as it was.
  using PageSink = std::function<bool(const PreparedPage& page)>;
  bool PreparePagesInto(const PageSink& sink);
  // The prepared pages in the layer's own file (the preview's save and open). Saving is
  // atomic; false with ErrorString() when it fails. Loading: false when the file is missing,
  // ReportError when it cannot be read; the pages then stay as they were.
  bool SavePreparedReport(const QString& path);
  bool LoadPreparedReport(const QString& path);

  // The modal preview of the prepared pages (prepared first when nothing is). Nothing is
  // shown when the preparation just before was cancelled. In tests a preview hook receives
  // the pages instead.
  void ShowReport(QWidget* parent = nullptr);
  // Whether the preview's Excel export opens the written workbook afterwards with the
  // desktop's handler; off unless the caller asks for it.
  void SetOpenExcelAfterExport(bool open) { openExcelAfterExport_ = open; }
  bool OpenExcelAfterExport() const { return openExcelAfterExport_; }
  // The modal designer on the template (platform/report/ReportDesigner.h); saving there
  // writes the report's file name, inside Report/. True when the design was saved. In tests
  // a designer hook receives the report instead.
  bool DesignReport(QWidget* parent = nullptr);

 private:
  QString VariableValue(const QString& name) const;
  // The template to run: the report's own, or the one a grid layout without bands is laid
  // out as (built into *grid).
  const ReportTemplate& RunTemplate(ReportTemplate* grid) const;

  ReportTemplate template_;
  QString fileName_;
  QString error_;
  Query* dataSet_ = nullptr;
  QHash<QString, QString> values_;
  ValueCallback valueCallback_;
  std::function<void(Report&)> beforePrint_;
  QHash<QString, QString> fieldFormats_;
  PreparedPages pages_;
  bool prepared_ = false;
  bool preparationCancelled_ = false;  // until the next ShowReport or preparation
  bool openExcelAfterExport_ = false;

  friend class ReportPreparer;
};

// Test seam: while set, ShowReport hands the prepared pages to the hook and shows nothing.
using PreviewHook = std::function<void(const Report&)>;
void SetPreviewHook(PreviewHook hook);

// Grid reports: columns for every field of the dataset, in its order, numbers right-aligned,
// each number column wide enough for its widest value and for its total over the rows.
// Callers drop the fields their grid hides.
std::vector<GridColumn> GridColumnsOf(Query& query);
// A grid template: title, free text, the columns with their headings repeated on every page,
// one row per record, and the totals of the columns that ask for one.
ReportTemplate MakeGridTemplate(const QString& title, const QString& text, const std::vector<GridColumn>& columns);
