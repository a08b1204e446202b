#pragma once

#include <QQmlEngine>
#include <QQmlFileSelector>

namespace quillmere {

// Gives a test's engine the application's import path and the file selector its
// QQmlApplicationEngine has. Qt Quick Controls adds its style to it, and Qt's own QML (the
// dialogs' "+Fusion" files) then loads the variant the app loads: a view that fails in the app
// fails in its test.
inline void loadQmlAsTheApplication(QQmlEngine &engine)
{
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    new QQmlFileSelector(&engine, &engine);
}

} // namespace quillmere
