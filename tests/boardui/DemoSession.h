#pragma once

#include "FakeIdentityService.h"
#include "FakeJiraServer.h"
#include "FakeJiraSite.h"
#include "QuickItemSearch.h"
#include "QuillmereApp.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QVariantMap>

#include <memory>

namespace quillmere {

class BoardViewModel;

// Quillmere as the demo runs it: the whole application, signed in to the sample site on the
// fake Jira Cloud, in a profile of its own (home, data and preferences in a temporary folder).
class DemoSession
{
public:
    // `preferences` are stored before the application starts (the chosen project and board, …);
    // the fake Jira Cloud serves the site in `siteDirectory`.
    explicit DemoSession(const QVariantMap &preferences,
                         const QString &siteDirectory = QStringLiteral(QUILLMERE_SAMPLE_SITE_DIR));
    ~DemoSession();

    FakeJiraServer server;
    FakeIdentityService identity {server};
    FakeJiraSite site;

    QuillmereApp &app() const { return *m_app; }
    QQuickWindow *window() const;
    // The board of the main window; null until the main view is on screen.
    BoardViewModel *board() const;
    // Runs the event loop until the board has loaded its columns, or a few seconds passed.
    bool waitForBoard() const;

private:
    QTemporaryDir m_profile;
    std::unique_ptr<QuillmereApp> m_app;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
};

} // namespace quillmere
