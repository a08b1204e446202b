#pragma once

#include "AppState.h"
#include "MainViewModel.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace quillmere {

// Builds the main window's model for the signed-in application state; the main view makes a
// new one each time it comes on screen.
class MainViewModelFactory : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The model belongs to the application state and lives until the next one replaces it.
    Q_INVOKABLE quillmere::MainViewModel *create(quillmere::AppState *appState) const;
};

} // namespace quillmere
