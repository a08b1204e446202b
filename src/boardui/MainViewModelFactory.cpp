/*
 * Replaces the application state's main view model with a fresh one, stopping the old model first.
 */
#include "MainViewModelFactory.h"

#include <QQmlEngine>

namespace quillmere {

MainViewModel *MainViewModelFactory::create(AppState *appState) const
{
    if (!appState)
        return nullptr;
    if (auto *previous = qobject_cast<MainViewModel *>(appState->mainViewModel())) {
        previous->stop();
        // Deletion waits for the event loop, so code still running in the old model can return.
        previous->deleteLater();
    }
    auto *model = new MainViewModel(*appState, appState);
    // Without this, the QML engine may claim an object that an invokable method returns.
    QQmlEngine::setObjectOwnership(model, QQmlEngine::CppOwnership);
    appState->setMainViewModel(model);
    return model;
}

} // namespace quillmere
