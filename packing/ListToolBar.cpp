/*
 * Builds the parts of a list form's tool bar: flat buttons that never take the focus, and sunken
 * vertical lines that close a group of buttons.
 */
#include "packing/ListToolBar.h"

#include <QBoxLayout>
#include <QFrame>
#include <QToolButton>

QToolButton* NewToolButton(QWidget* form, const QString& name, const QString& caption) {
  auto* b = new QToolButton(form);
  b->setObjectName(name);
  b->setText(caption);
  b->setAutoRaise(true);
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

void AddToolSeparator(QWidget* form, QBoxLayout* bar) {
  auto* line = new QFrame(form);
  line->setFrameShape(QFrame::VLine);
  line->setFrameShadow(QFrame::Sunken);
  bar->addWidget(line);
}
