/*
 * Keeps a map from class name to factory that subsystems fill at start-up and the shell reads to
 * open forms by name. CreateForm falls back to a placeholder dialog when the name is unknown or
 * the factory returns null. ShowModalForm owns the form only while it is shown.
 */
#include "shell/FormRegistry.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/ModalHost.h"

namespace {

QMap<QString, FormFactory>& Registry() {
  // A function-local static is built on first use, so RegisterForm works whenever start-up code
  // calls it.
  static QMap<QString, FormFactory> registry;
  return registry;
}

// Stands for a form whose function is not built yet.
class TPlaceholderForm : public QDialog {
 public:
  TPlaceholderForm(const QString& className, QWidget* parent) : QDialog(parent) {
    setObjectName(className);
    // The property records the class that was asked for even though a placeholder answers, so a
    // caller can still tell which form this stands for.
    setProperty("formClassName", className);
    setWindowTitle(QStringLiteral("Morvane"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("该功能尚未提供。"), this);
    label->setObjectName(QStringLiteral("lblNotAvailable"));
    layout->addWidget(label);
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    row->addWidget(close);
    layout->addLayout(row);
    resize(320, 120);
  }
};

}  // namespace

// QMap::insert replaces an earlier factory registered under the same name.
void RegisterForm(const QString& className, FormFactory factory) { Registry().insert(className, std::move(factory)); }

bool IsFormRegistered(const QString& className) { return Registry().contains(className); }

// The names come back sorted, because QMap keeps its keys in order.
QStringList RegisteredForms() { return Registry().keys(); }

void ClearFormRegistry() { Registry().clear(); }

QDialog* CreateForm(const QString& className, QWidget* parent) {
  auto it = Registry().constFind(className);
  // A factory that returns null gets the same placeholder as an unregistered name.
  QDialog* form = it != Registry().constEnd() ? (*it)(parent) : nullptr;
  if (!form) return new TPlaceholderForm(className, parent);
  if (form->objectName().isEmpty()) form->setObjectName(className);
  return form;
}

int ShowModalForm(const QString& className, QWidget* parent) {
  QDialog* form = CreateForm(className, parent);
  const int result = ShowModal(form);
  // The form is deleted as soon as the modal run ends, so only the returned result outlives the
  // call.
  delete form;
  return result;
}
