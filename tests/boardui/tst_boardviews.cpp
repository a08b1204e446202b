#include "ApplicationQml.h"
#include "QmlWarnings.h"

#include <QQmlEngine>
#include <QQuickStyle>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(Quillmere_BoardUIPlugin)

// Runs the board views' Qt Quick tests in qml/ against the statically linked module.
class Setup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable() { QQuickStyle::setStyle(QStringLiteral("Fusion")); }
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        quillmere::failOnQmlWarnings(*engine);
        quillmere::loadQmlAsTheApplication(*engine);
    }
};

QUICK_TEST_MAIN_WITH_SETUP(boardviews, Setup)

#include "tst_boardviews.moc"
