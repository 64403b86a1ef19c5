#pragma once
// The report's modal preview: the prepared pages at a zoom, paged through, printed or
// exported to PDF. Shown through ShowModal, so tests drive it by the class name
// "ReportPreview".
#include <QDialog>

class QLabel;
class QScrollArea;
class Report;

class ReportPreview : public QDialog {
  Q_OBJECT
 public:
  explicit ReportPreview(Report& report, QWidget* parent = nullptr);

  int PageIndex() const { return page_; }  // 0-based
  int PageCount() const;
  double Zoom() const { return zoom_; }

  void ShowPage(int index);
  void SetZoom(double zoom);  // 1 = the page's real size on a 96 dpi screen
  void Print();
  void ExportPdf();
  // Goes to the next page (after the one shown, round to the first) holding the text;
  // false when no page holds it.
  bool Find(const QString& text);
  // The prepared pages to and from the layer's own file (a dialog asks for the name).
  void SavePages();
  void OpenPages();

 private:
  void Redraw();

  Report& report_;
  QScrollArea* scroll_ = nullptr;
  QLabel* image_ = nullptr;
  QLabel* status_ = nullptr;
  int page_ = 0;
  double zoom_ = 1.0;
  QString lastFind_;
};
