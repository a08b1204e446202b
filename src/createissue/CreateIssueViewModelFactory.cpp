/*
 * Wires a new view model to the services, usage-event sink and write notices taken from the
 * application state, then hands it to QML with its ownership fixed.
 */
#include "CreateIssueViewModelFactory.h"

#include <QQmlEngine>

namespace quillmere {

CreateIssueViewModel *CreateIssueViewModelFactory::create(AppState *appState, const QString &projectKey,
                                                          QObject *owner) const
{
    // Without an application state there are no services to pass on, so the caller gets null and
    // must check for it.
    if (!appState)
        return nullptr;
    auto *model = new CreateIssueViewModel(projectKey,
                                           {
                                               .fieldService = appState->fieldService(),
                                               .issueService = appState->issueService(),
                                               .attachmentService = appState->attachmentService(),
                                               .userService = appState->userService(),
                                               .apiClient = appState->apiClient(),
                                           },
                                           owner);
    model->setUsageEventSink(appState->usageEventSink());
    model->setWriteNotices(appState->writeNotices());
    // The QML engine may otherwise claim an object returned from an invokable method and
    // garbage-collect it while the sheet still uses it.
    QQmlEngine::setObjectOwnership(model, QQmlEngine::CppOwnership);
    return model;
}

} // namespace quillmere
