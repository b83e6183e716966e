/*
 * Asks for one existing file, through the hook if one is set and otherwise through a Qt file
 * dialog, and stores the answer in FileName. Filters are kept in the form of name and pattern
 * pairs split by bars and are translated for Qt on the way.
 */
#include "platform/ui/opendialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

namespace kemto::ui {

namespace {
TOpenDialogHook& hook()
{
    static TOpenDialogHook h;
    return h;
}
} // namespace

void setOpenDialogHook(TOpenDialogHook h) { hook() = std::move(h); }

QString TOpenDialog::qtFilter(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    // "Text|*.txt;*.log|All|*.*" becomes "Text (*.txt *.log);;All (*)". A last part without a
    // partner is skipped, so an empty filter gives an empty string.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        // In Qt "*.*" would match only names that contain a dot, so it is turned into "*".
        for (QString& p : patterns)
            if (p == QLatin1String("*.*"))
                p = QStringLiteral("*");
        out << parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return out.join(QStringLiteral(";;"));
}

bool TOpenDialog::Execute(QWidget* parent)
{
    std::optional<QString> chosen;
    if (hook()) {
        chosen = hook()(*this);
    } else {
        QFileDialog dialog(parent, Title.isEmpty() ? QStringLiteral("Open") : Title, InitialDir, qtFilter(Filter));
        dialog.setObjectName(QStringLiteral("OpenDialog"));
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        if (!DefaultExt.isEmpty())
            dialog.setDefaultSuffix(DefaultExt);
        // The dialog opens at the file it was given, when there is one.
        if (!FileName.isEmpty())
            dialog.selectFile(FileName);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chosen = dialog.selectedFiles().constFirst();
    }
    // A cancelled dialog and an empty answer from the hook both end here, with FileName unchanged.
    if (!chosen || chosen->isEmpty())
        return false;
    FileName = *chosen;
    return true;
}

} // namespace kemto::ui
