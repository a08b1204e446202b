#pragma once

#include "AppSettings.h"
#include "AppState.h"
#include "AuthTestSupport.h"
#include "JsonSettingsFormat.h"

#include <QTcpServer>

#include <memory>

namespace quillmere {

// The application state over a real OAuth manager, the fake identity service and preferences
// of its own.
struct AppStateFixture : AuthFixture
{
    QSettings preferences {directory.filePath(QStringLiteral("preferences.json")), jsonSettingsFormat()};
    std::unique_ptr<AppSettings> settings = std::make_unique<AppSettings>(&preferences);
    std::unique_ptr<AppState> state;

    void createState()
    {
        state = std::make_unique<AppState>(manager.get(), settings.get(), endpoints.apiGateway);
    }

    // A sign-in saved by an earlier run, its token valid for `expiresIn` more seconds.
    void startSignedIn(qint64 expiresIn)
    {
        storeRefreshableTokens(expiresIn);
        createManager();
        createState();
    }

    std::optional<QString> clientCloudId() const { return state->apiClient().cloudId(); }
    bool clientHasProvider() const { return state->apiClient().tokenProvider() != nullptr; }

    // The identity service stops answering: every request fails in transport.
    void takeServerOffline()
    {
        for (QTcpServer *listener : server.servers())
            listener->close();
    }
};

} // namespace quillmere
