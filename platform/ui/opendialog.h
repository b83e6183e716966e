#pragma once
// The open-file dialog. Its filter is written as the designs write it,
// "Text Files|*.txt;*.csv|All Files|*.*": pairs of a name and its patterns.
// A test installs a hook that answers in place of the user.

#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace kemto::ui {

class TOpenDialog {
public:
    QString Filter;
    QString DefaultExt; // added to a typed name without an extension
    QString InitialDir;
    QString Title;
    QString FileName; // the file the dialog opens at; the chosen file after Execute

    // Shows the dialog; true when the user chose a file.
    bool Execute(QWidget* parent = nullptr);

    // The filter in the form Qt's file dialog takes.
    static QString qtFilter(const QString& filter);
};

// A hook answers the dialog: the chosen path, or nullopt for Cancel.
using TOpenDialogHook = std::function<std::optional<QString>(const TOpenDialog&)>;
void setOpenDialogHook(TOpenDialogHook hook); // empty: the real dialog again

} // namespace kemto::ui
