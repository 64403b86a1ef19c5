#pragma once
// The report's modal preview: the prepared pages at a zoom, paged through, searched,
// printed, saved and opened again, or exported. Shown through ShowModal, so tests drive it by the class name
// "ReportPreview".
#include <QDialog>

#include "platform/report/PageExport.h"
#include "platform/report/ReportTemplate.h"

class QDoubleSpinBox;

class QLabel;
class QScrollArea;
class Report;

class ReportPreview : public QDialog {
  Q_OBJECT
 public:
  explicit ReportPreview(Report& report, QWidget* parent = nullptr);

  int PageIndex() const { return page_; }  // 0-based
  int PageCount() const;

  void ShowPage(int index);
  void SetZoom(double zoom);  // 1 = the page's real size on a 96 dpi screen
  void Print();
  // The export: a save dialog offers every format of the page export (PDF, Excel, CSV,
  // text, HTML, RTF, BMP, PNG, JPEG); the file's extension, or else the chosen filter,
  // decides the format. A failure is shown in a message box.
  void Export();
  // The pages to path in format, with a progress dialog that can cancel a long export; false,
  // with a message box, when it fails, and without one when it was cancelled.
  bool ExportTo(const QString& path, PageExportFormat format);
  // Goes to the next page (after the one shown, round to the first) holding the text;
  // false when no page holds it.
  bool Find(const QString& text);
  // The prepared pages to and from the layer's own file (a dialog asks for the name).
  void SavePages();
  void OpenPages();
  // Page setup: the report is prepared again on the new paper (not for pages opened from a
  // file, which have no data behind them). False, with a message, when it cannot be; false
  // without one when the user cancels the preparation. Paper and pages then stay as they were.
  bool ApplyPageSetup(const PageSettings& page);
  void PageSetup();

 private:
  void Redraw();

  Report& report_;
  QScrollArea* scroll_ = nullptr;
  QLabel* image_ = nullptr;
  QLabel* status_ = nullptr;
  int page_ = 0;
  double zoom_ = 1.0;
  QString lastFind_;
  bool opened_ = false;  // pages opened from a file
};

// Paper size and margins in millimetres. Shown through ShowModal as "ReportPageSetup".
class ReportPageSetup : public QDialog {
  Q_OBJECT
 public:
  explicit ReportPageSetup(const PageSettings& page, QWidget* parent = nullptr);
  PageSettings Settings() const;
  void SetSettings(const PageSettings& page);

 private:
  QDoubleSpinBox *width_, *height_, *left_, *top_, *right_, *bottom_;
};
