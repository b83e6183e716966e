#pragma once
// Help by topic number. A topic is the page help/<topic>.html in the
// program directory; when that page is missing the user is told that help
// is not installed. F1 opens the topic of the focused control (its help
// context, else its nearest ancestor's; none, topic 0, does nothing).

#include <QString>
#include <functional>

class QWidget;

namespace kemto::ui {

// The text of the box shown when a topic's page is missing.
inline constexpr const char* helpNotInstalledText = "Help is not installed.";

// Opens a topic (Delphi's Application.HelpContext).
void showHelpTopic(int topic);

// The help context of a control; setting one also makes F1 work everywhere.
void setHelpContext(QWidget* w, int topic);
int helpContext(const QWidget* w);
// The topic F1 opens for a control: its own, else its nearest ancestor's.
int effectiveHelpContext(const QWidget* w);

// The page of a topic: <program directory>/help/<topic>.html.
QString helpTopicFile(int topic);

// The last topic asked for since the program started (0: none), whether
// its page was found or not.
int lastHelpTopic();
void resetLastHelpTopic();

// What opens a found page; by default the desktop's browser. Tests put a
// recorder here so no browser starts. Returns false when the page could
// not be opened (the user is then told as for a missing page).
using THelpViewer = std::function<bool(const QString& file)>;
void setHelpViewer(THelpViewer viewer);

} // namespace kemto::ui
