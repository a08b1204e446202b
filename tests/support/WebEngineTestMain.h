#pragma once

#include "WebEngineStartup.h"

#include <QGuiApplication>
#include <QTest>

namespace quillmere {

// Runs the tests of `Test` in an application started as Quillmere starts: the engine of the
// editors' web views first, then the application.
template<typename Test>
int execWithWebEngine(int argc, char *argv[])
{
    startWebEngine(argc, argv);
    QGuiApplication application(argc, argv);
    Test test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace quillmere
