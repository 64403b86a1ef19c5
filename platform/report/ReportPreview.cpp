/*
 * A preview dialog over a Report's prepared pages. Its toolbar moves between pages, zooms,
 * searches text, saves or opens prepared pages, changes the paper, prints and exports. Every
 * change of page or zoom ends in Redraw, which renders the current page into a label inside a
 * scroll area. The pages are always read from report_.Pages(), so opening a file or re-preparing
 * after a page setup replaces what is shown. After a file is opened, opened_ records that the
 * pages carry no data, and page setup is refused from then on.
 */
#include "platform/report/ReportPreview.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "platform/db/DbError.h"
#include "platform/report/ExportProgress.h"
#include "platform/report/GridExport.h"
#include "platform/report/Report.h"
#include "platform/report/ReportRender.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalHost.h"

ReportPreview::ReportPreview(Report& report, QWidget* parent) : QDialog(parent), report_(report) {
  setWindowTitle(QStringLiteral("预览"));
  resize(900, 700);
  auto* layout = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout;
  // Buttons are added to the bar in call order. Auto-default is off, so Enter in the dialog does
  // not press whichever button last had focus.
  auto button = [&](const QString& text, auto slot) {
    auto* b = new QPushButton(text, this);
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, slot);
    bar->addWidget(b);
    return b;
  };
  // Zoom changes by a factor of 1.25 and SetZoom clamps the result, e.g. 4.0 × 1.25 stays at 4.0.
  button(QStringLiteral("放大"), [this] { SetZoom(zoom_ * 1.25); });
  button(QStringLiteral("缩小"), [this] { SetZoom(zoom_ / 1.25); });
  button(QStringLiteral("第一页"), [this] { ShowPage(0); });
  // Previous and next may pass an index out of range and rely on ShowPage to clamp it, so
  // "previous" on the first page just redraws page 0.
  button(QStringLiteral("上一页"), [this] { ShowPage(page_ - 1); });
  button(QStringLiteral("下一页"), [this] { ShowPage(page_ + 1); });
  button(QStringLiteral("最后一页"), [this] { ShowPage(PageCount() - 1); });
  // The last search text is offered again; a cancelled or empty entry does nothing.
  button(QStringLiteral("查找"), [this] {
    bool ok = false;
    const QString text = QInputDialog::getText(this, QStringLiteral("查找"), QStringLiteral("查找内容:"),
                                               QLineEdit::Normal, lastFind_, &ok);
    if (!ok || text.isEmpty()) return;
    lastFind_ = text;
    if (!Find(text)) MessageBox(QStringLiteral("找不到“%1”").arg(text), QStringLiteral("查找"), MsgButtons::Ok, MsgIcon::Information);
  });
  button(QStringLiteral("打开"), [this] { OpenPages(); });
  button(QStringLiteral("保存"), [this] { SavePages(); });
  button(QStringLiteral("页面设置"), [this] { PageSetup(); });
  button(QStringLiteral("打印"), [this] { Print(); });
  button(QStringLiteral("导出"), [this] { Export(); });
  button(QStringLiteral("退出"), [this] { reject(); });
  bar->addStretch();
  status_ = new QLabel(this);
  bar->addWidget(status_);
  layout->addLayout(bar);
  scroll_ = new QScrollArea(this);
  scroll_->setAlignment(Qt::AlignHCenter);
  image_ = new QLabel;
  scroll_->setWidget(image_);
  layout->addWidget(scroll_);
  Redraw();
}

int ReportPreview::PageCount() const { return static_cast<int>(report_.Pages().size()); }

void ReportPreview::ShowPage(int index) {
  // qMax keeps the upper bound at 0 when there are no pages, so page_ becomes 0 and the bound
  // never falls below the minimum.
  page_ = qBound(0, index, qMax(0, PageCount() - 1));
  Redraw();
}

void ReportPreview::SetZoom(double zoom) {
  zoom_ = qBound(0.25, zoom, 4.0);
  Redraw();
}

void ReportPreview::Redraw() {
  // With no pages the status reads page 0 of 0 and the image is cleared, so the empty list is
  // never indexed.
  status_->setText(QStringLiteral("第 %1 页 共 %2 页").arg(PageCount() ? page_ + 1 : 0).arg(PageCount()));
  if (PageCount() == 0) {
    image_->clear();
    return;
  }
  // The render resolution scales with zoom, e.g. 120 at zoom 1.25. adjustSize resizes the label so
  // the scroll area's scrollbars follow the new image.
  image_->setPixmap(QPixmap::fromImage(RenderPageImage(report_.Pages()[page_], 96 * zoom_)));
  image_->adjustSize();
}

void ReportPreview::Print() { PrintOrOfferPdf(report_, this); }

void ReportPreview::Export() {
  // The report file's base name is the suggested name; a report without a file name is offered
  // "report".
  QString base = QFileInfo(report_.FileName()).completeBaseName();
  if (base.isEmpty()) base = QStringLiteral("report");
  int filterIndex = 0;
  // The name is offered without an extension, so the filter the user picks decides unless
  // the user types one.
  const QString chosen = GetSaveFileName(this, QStringLiteral("导出"), base, PageExportFilter(), &filterIndex);
  if (chosen.isEmpty()) return;
  const std::optional<PageExportFormat> format = PageExportFormatOf(chosen, filterIndex);
  if (!format) {
    MessageBox(NoExportFormatText(), QStringLiteral("导出"), MsgButtons::Ok, MsgIcon::Warning);
    return;
  }
  ExportTo(PageExportFileName(chosen, *format), *format);
}

bool ReportPreview::ExportTo(const QString& path, PageExportFormat format) {
  ExportOptions options;
  options.title = QFileInfo(report_.FileName()).completeBaseName();
  // Only an xlsx export may open the file afterwards, and only when the report asks for it.
  options.openAfterwards = format == PageExportFormat::Xlsx && report_.OpenExcelAfterExport();
  // A long export shows how far it is and can be cancelled; a cancel leaves no file and says
  // nothing more.
  ExportProgress progress(this, path);
  options.progress = &progress;
  QString error;
  // On failure ExportPages fills error, and the message is shown unless the user cancelled.
  if (ExportPages(report_.Pages(), format, path, &error, options)) return true;
  if (!progress.Cancelled()) MessageBox(error, QStringLiteral("导出"), MsgButtons::Ok, MsgIcon::Error);
  return false;
}

// The search starts on the page after the current one and wraps, ending on the current page. With
// 5 pages and the current index 3, it visits pages 4, 0, 1, 2 and then 3, so repeated finds step
// from page to page. With no pages the loop never runs, which avoids a modulo by zero.
bool ReportPreview::Find(const QString& text) {
  const int n = PageCount();
  for (int step = 1; step <= n; ++step) {
    const int index = (page_ + step) % n;
    for (const PageText& t : report_.Pages()[index].texts) {
      if (t.text.contains(text, Qt::CaseInsensitive)) {
        ShowPage(index);
        return true;
      }
    }
  }
  return false;
}

namespace {
const char* const kPagesFilter = "报表文件 (*.rmp)|*.rmp";
}

void ReportPreview::SavePages() {
  const QString path = GetSaveFileName(this, QStringLiteral("保存报表"), QString(), QString::fromUtf8(kPagesFilter));
  if (path.isEmpty()) return;
  // On failure the report's own error text is shown.
  if (!report_.SavePreparedReport(path))
    MessageBox(report_.ErrorString(), QStringLiteral("保存报表"), MsgButtons::Ok, MsgIcon::Error);
}

void ReportPreview::OpenPages() {
  const QString path = GetOpenFileName(this, QStringLiteral("打开报表"), QString(), QString::fromUtf8(kPagesFilter));
  if (path.isEmpty()) return;
  // A false return is reported as a missing file, while a ReportError from reading carries its own
  // message. opened_ is set only after a successful load.
  try {
    if (!report_.LoadPreparedReport(path)) {
      MessageBox(QStringLiteral("文件“%1”不存在").arg(path), QStringLiteral("打开报表"), MsgButtons::Ok, MsgIcon::Error);
      return;
    }
  } catch (const ReportError& e) {
    MessageBox(e.Message(), QStringLiteral("打开报表"), MsgButtons::Ok, MsgIcon::Error);
    return;
  }
  opened_ = true;
  ShowPage(0);
}

bool ReportPreview::ApplyPageSetup(const PageSettings& page) {
  if (opened_) {
    MessageBox(QStringLiteral("打开的报表文件没有数据，不能更改页面设置。"), QStringLiteral("页面设置"), MsgButtons::Ok,
               MsgIcon::Information);
    return false;
  }
  // Each direction must leave at least 10 mm to print on: a width of 210 with margins of 100 and
  // 105 leaves 5 mm and is refused.
  if (page.width - page.marginLeft - page.marginRight < 10 || page.height - page.marginTop - page.marginBottom < 10) {
    MessageBox(QStringLiteral("页边距太大，纸上没有可打印的地方。"), QStringLiteral("页面设置"), MsgButtons::Ok,
               MsgIcon::Warning);
    return false;
  }
  // A preparation that fails or is cancelled leaves the report on its old paper and pages.
  const PageSettings before = report_.Template().page;
  // PrepareReport lays the pages out on the template's paper, so the new settings go in before it
  // runs.
  report_.Template().page = page;
  try {
    if (!report_.PrepareReport()) {
      report_.Template().page = before;
      return false;
    }
  } catch (const std::exception& e) {
    report_.Template().page = before;
    MessageBox(ErrorBoxText(e), QStringLiteral("页面设置"), MsgButtons::Ok, MsgIcon::Error);
    return false;
  }
  // Preparing again can change the page count, so the view returns to the first page.
  ShowPage(0);
  return true;
}

void ReportPreview::PageSetup() {
  ReportPageSetup dialog(report_.Template().page, this);
  if (ShowModal(&dialog) == QDialog::Accepted) ApplyPageSetup(dialog.Settings());
}

ReportPageSetup::ReportPageSetup(const PageSettings& page, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("页面设置"));
  auto* form = new QFormLayout(this);
  // Each field takes millimetres with one decimal, from 0 up to the given maximum, and is added to
  // the form in call order.
  auto spin = [&](const QString& label, double max) {
    auto* s = new QDoubleSpinBox(this);
    s->setRange(0, max);
    s->setDecimals(1);
    s->setSuffix(QStringLiteral(" mm"));
    form->addRow(label, s);
    return s;
  };
  width_ = spin(QStringLiteral("纸宽"), 2000);
  height_ = spin(QStringLiteral("纸高"), 2000);
  left_ = spin(QStringLiteral("左边距"), 500);
  top_ = spin(QStringLiteral("上边距"), 500);
  right_ = spin(QStringLiteral("右边距"), 500);
  bottom_ = spin(QStringLiteral("下边距"), 500);
  // The paper sides have a 20 mm floor while margins may be 0.
  width_->setMinimum(20);
  height_->setMinimum(20);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  form->addRow(buttons);
  // The values are set after the ranges, so the spin box clamps an out-of-range template value,
  // e.g. a 3000 mm width shows as 2000.
  SetSettings(page);
}

PageSettings ReportPageSetup::Settings() const {
  // The values go in the order width, height, left, top, right, bottom, which aggregate
  // initialisation maps onto PageSettings' members in declaration order.
  return {width_->value(), height_->value(), left_->value(), top_->value(), right_->value(), bottom_->value()};
}

void ReportPageSetup::SetSettings(const PageSettings& page) {
  width_->setValue(page.width);
  height_->setValue(page.height);
  left_->setValue(page.marginLeft);
  top_->setValue(page.marginTop);
  right_->setValue(page.marginRight);
  bottom_->setValue(page.marginBottom);
}
