#pragma once

#include "AppState.h"
#include "CreateIssueViewModel.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace quillmere {

// Builds the view model of one create-issue sheet on the application's services.
class CreateIssueViewModelFactory : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The model lives as long as `owner` (the sheet that shows it).
    Q_INVOKABLE quillmere::CreateIssueViewModel *create(quillmere::AppState *appState,
                                                        const QString &projectKey, QObject *owner) const;
};

} // namespace quillmere
