#pragma once
// The weighing-record browser 称重记录查询 (F3): the records under their captions, the query
// dialog, editing with recalculated weights (right 105), deleting (107, 108; logged), export,
// the grid report, the ticket of the current record, and the pictures of the clicked ticket
// (their panels stay hidden, as the form was designed).
#include "records/RecordBrowser.h"

namespace Ui {
class Tfmunitfhdxxbf;
}
class QMenu;

class Tfmunitfhdxxbf : public RecordBrowser {
  Q_OBJECT
 public:
  explicit Tfmunitfhdxxbf(QWidget* parent = nullptr);
  ~Tfmunitfhdxxbf() override;

  // A click in a cell: the pictures of the current row's ticket into Image6..Image13 (JPEG; an
  // empty or undecodable blob empties its image). A ticket without a picture row leaves the
  // images as they were.
  void ShowRecordPhotos();
  // 图像浏览: shows or hides both picture panels.
  void suiButton3Click();
  // 打印: the print menu at the mouse position.
  void ToolButton9Click();

  QMenu* PopupMenu1 = nullptr;
  Ui::Tfmunitfhdxxbf* ui;
};
