#pragma once

#include "DemoApplication.h"
#include "FakeIdentityService.h"
#include "FakeJiraServer.h"
#include "FakeJiraSite.h"
#include "QuickItemSearch.h"

#include <QQuickItem>
#include <QVariantMap>

namespace quillmere {

// Quillmere as the demo runs it: the whole application, signed in to the sample site on the
// fake Jira Cloud, in a profile of its own (home, data and preferences in a temporary folder).
class DemoSession
{
public:
    // `preferences` are stored before the application starts (the chosen project and board, …);
    // the fake Jira Cloud serves the site in `siteDirectory`.
    explicit DemoSession(const QVariantMap &preferences,
                         const QString &siteDirectory = QStringLiteral(QUILLMERE_SAMPLE_SITE_DIR));

    FakeJiraServer server;
    FakeIdentityService identity {server};
    FakeJiraSite site;

    QuillmereApp &app() const { return m_application.app(); }
    QQuickWindow *window() const { return m_application.window(); }
    // The board of the main window; null until the main view is on screen.
    BoardViewModel *board() const { return m_application.board(); }
    // Runs the event loop until the board has loaded its columns, or a few seconds passed.
    bool waitForBoard() const { return m_application.waitForBoard(); }

private:
    DemoApplication m_application;
};

} // namespace quillmere
