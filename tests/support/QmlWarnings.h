#pragma once

#include <QQmlEngine>
#include <QQmlError>

namespace quillmere {

// A warning of a view (a property read on null, a binding loop, a failed assignment) is a fault
// even when every check of the test passes: the test program stops at the first one, naming it.
inline void failOnQmlWarnings(QQmlEngine &engine)
{
    QObject::connect(&engine, &QQmlEngine::warnings, &engine, [](const QList<QQmlError> &warnings) {
        for (const QQmlError &warning : warnings)
            qFatal("QML warning: %s", qPrintable(warning.toString()));
    });
}

} // namespace quillmere
