#pragma once
// The components of the weighing screen's form as the layout passes see them, and their
// kinds. The weighing screen and the layout designer build the same surface from one form
// definition, so both list and sort its components here.
#include <QList>

class QObject;
class QWidget;

// The named widgets under `form` in the form's order, descending into containers (panels,
// group boxes, the tool bar); other widgets keep their inner parts to themselves. Pop-up
// menus are left out: a form lists its menus with their items itself.
void CollectLayoutComponents(const QWidget* form, QList<QObject*>* out);

// A speed button (keypad keys, box buttons) is a flat tool button; a tool-bar button a raised
// one. The tool bar is the one plain widget that holds components; a panel is a QFrame.
bool IsSpeedButton(const QObject* c);
bool IsToolBarButton(const QObject* c);
bool IsToolBar(const QObject* c);
bool IsPanel(const QObject* c);
