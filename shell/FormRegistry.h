#pragma once
// How the main window opens the forms of the subsystems without knowing them:
// each subsystem registers its forms by class name at start-up, the shell opens
// them by name. A name nobody has registered yet opens a plain form that says
// the function is not available.
#include <QString>
#include <QStringList>
#include <functional>

class QDialog;
class QWidget;

using FormFactory = std::function<QDialog*(QWidget* parent)>;

void RegisterForm(const QString& className, FormFactory factory);
bool IsFormRegistered(const QString& className);
QStringList RegisteredForms();
// Forgets every registration (tests).
void ClearFormRegistry();

// The form of that class, or the placeholder; its objectName is the class name
// when the factory left it empty. The caller owns it.
QDialog* CreateForm(const QString& className, QWidget* parent = nullptr);
// Creates the form, shows it modally (through the modal host) and frees it.
int ShowModalForm(const QString& className, QWidget* parent = nullptr);

// The dynamic property through which the main window tells the report manager ("TF_Main") how
// to open: "1" designing reports, "2" running them.
inline constexpr char kReportModeProperty[] = "reportMode";
