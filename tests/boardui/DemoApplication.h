#pragma once

#include "AuthEndpoints.h"
#include "QuillmereApp.h"

#include <QProcessEnvironment>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QVariantMap>

#include <memory>

namespace quillmere {

class BoardViewModel;

// The whole application as the demo runs it, in a profile of its own (data, settings and cache
// in a temporary folder), talking to a fake Jira Cloud wherever that runs: in this process or
// in another one.
class DemoApplication
{
public:
    // Points the data, settings and cache folders at the new profile.
    DemoApplication();
    ~DemoApplication();

    // Where the token file that signs the application in belongs, before start().
    static QString tokenDirectory();

    // Stores `preferences` (the chosen project and board, …), then starts the application
    // against `endpoints` and loads its main window.
    void start(const QVariantMap &preferences, const AuthEndpoints &endpoints,
               const QProcessEnvironment &environment);

    QuillmereApp &app() const { return *m_app; }
    QQuickWindow *window() const;
    // The board of the main window; null until the main view is on screen.
    BoardViewModel *board() const;
    // Runs the event loop until the board has loaded its columns and shows them with their cards,
    // or a few seconds passed.
    bool waitForBoard() const;

private:
    QTemporaryDir m_profile;
    std::unique_ptr<QuillmereApp> m_app;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
};

} // namespace quillmere
