/*
 * Maps a topic number to a page file and opens it with the installed viewer or the desktop's
 * browser, or else tells the user that help is not installed.
 */
#include "platform/ui/help.h"

#include "platform/settings/programdir.h"
#include "platform/ui/application.h"
#include "platform/ui/msgbox.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <QVariant>
#include <QWidget>

namespace kemto::ui {

namespace {

int lastTopic = 0;

// Built on first use, so a viewer can be set whatever the order of static initialisation.
THelpViewer& viewer()
{
    static THelpViewer v;
    return v;
}

bool openInBrowser(const QString& file) { return QDesktopServices::openUrl(QUrl::fromLocalFile(file)); }

} // namespace

QString helpTopicFile(int topic)
{
    return QDir(settings::programDirectory()).filePath(QStringLiteral("help/%1.html").arg(topic));
}

void showHelpTopic(int topic)
{
    // Returns before lastTopic is set, so the last real topic remains.
    if (topic <= 0)
        return;
    lastTopic = topic;
    const QString file = helpTopicFile(topic);
    if (QFileInfo(file).isFile()) {
        const THelpViewer& v = viewer();
        if (v ? v(file) : openInBrowser(file))
            return;
    }
    MessageDlg(QString::fromLatin1(helpNotInstalledText), TMsgDlgType::mtInformation, mbOK, 0);
}

void setHelpContext(QWidget* w, int topic)
{
    Application(); // the application's filter serves F1
    w->setProperty("HelpContext", topic);
}

// An unset property converts to 0, the same as no topic.
int helpContext(const QWidget* w) { return w ? w->property("HelpContext").toInt() : 0; }

int effectiveHelpContext(const QWidget* w)
{
    // Stops after the window itself, so a dialog does not take over its owner's topic.
    for (; w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (const int topic = helpContext(w); topic > 0)
            return topic;
    return 0;
}

int lastHelpTopic() { return lastTopic; }

void resetLastHelpTopic() { lastTopic = 0; }

void setHelpViewer(THelpViewer v) { viewer() = std::move(v); }

} // namespace kemto::ui
