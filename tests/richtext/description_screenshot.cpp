// Renders a sample issue's description offscreen into the README's picture:
//     description_screenshot <output.png> [issue key]
#include "ApplicationQml.h"

#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>

Q_IMPORT_QML_PLUGIN(Quillmere_RichTextPlugin)

namespace {

// Gives a null or undefined value when the file cannot be opened, no issue has the key, or the
// issue has no description. main() needs no more detail than that: its isObject() check turns each
// of these cases into the same message and exit code 1.
QJsonValue description(const QString &key)
{
    QFile file(QStringLiteral(QUILLMERE_SAMPLE_SITE_DIR "/issues.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    // The issues may be the top-level array or sit under "issues" in an object. A file that is not
    // JSON gives an empty array here, so the search simply finds nothing.
    const QJsonArray issues =
        document.isArray() ? document.array() : document.object().value("issues").toArray();
    for (const QJsonValue &issue : issues) {
        if (issue.toObject().value("key").toString() == key)
            return issue.toObject().value("fields").toObject().value("description");
    }
    return {};
}

} // namespace

int main(int argc, char *argv[])
{
    // Must come before the QGuiApplication is constructed, since that is when Qt picks its
    // platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: description_screenshot <output.png> [issue key]\n");
        return 2;
    }
    const QString key = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("ORB-4");
    const QJsonValue document = description(key);
    if (!document.isObject()) {
        std::fprintf(stderr, "No description for %s in the sample site\n", qPrintable(key));
        return 1;
    }

    // The style has to be set before any QML importing Qt Quick Controls is loaded.
    QQuickStyle::setStyle(QStringLiteral("Fusion"));
    QQmlEngine engine;
    quillmere::loadQmlAsTheApplication(engine);
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport QtQuick.Controls\nimport Quillmere.RichText\n"
                      "Pane { padding: 20; property alias document: view.document\n"
                      "ADFRendererView { id: view; width: 640 } }",
                      QUrl());
    std::unique_ptr<QObject> root(
        component.createWithInitialProperties({{"document", document.toVariant()}}));
    auto *pane = qobject_cast<QQuickItem *>(root.get());
    if (!pane) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    QQuickWindow window;
    pane->setParentItem(window.contentItem());
    // The width is the view's 640 plus the pane's padding of 20 on either side; the height is
    // provisional.
    window.resize(680, 600);
    window.show();
    // Layout runs in the event loop, so implicitHeight is read only after this wait. The second
    // wait lets the pane be drawn at its final size before the grab.
    QTest::qWait(200);
    window.resize(680, int(pane->implicitHeight()));
    pane->setSize(window.size());
    QTest::qWait(200);
    if (!window.grabWindow().save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "Cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
