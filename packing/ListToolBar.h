#pragma once
// The tool bars of the packing list forms: a row of flat buttons in groups.
#include <QString>

class QBoxLayout;
class QToolButton;
class QWidget;

// A flat tool button of the form that never takes the focus (the list or the panel keeps it).
QToolButton* NewToolButton(QWidget* form, const QString& name, const QString& caption);
// A sunken vertical line that ends a group of the bar.
void AddToolSeparator(QWidget* form, QBoxLayout* bar);
