#include "ApplicationQml.h"
#include "QmlWarnings.h"

#include <QQmlEngine>
#include <QQuickStyle>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(Quillmere_BoardUIPlugin)
Q_IMPORT_QML_PLUGIN(Quillmere_IssueDetailPlugin)

// Runs the detail panel's Qt Quick tests in qml/ against the statically linked modules.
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

QUICK_TEST_MAIN_WITH_SETUP(detailviews, Setup)

#include "tst_detailviews.moc"
