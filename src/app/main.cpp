#include "AttachmentImageProvider.h"
#include "AuthConfigurationError.h"
#include "AuthEndpoints.h"
#include "JsonSettingsFormat.h"
#include "Loggers.h"
#include "QuillmereApp.h"
#include "SingleInstance.h"
#include "VideoDownload.h"
#include "WebEngineStartup.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQmlApplicationEngine>
#include <QQuickStyle>

#include <cstdio>

using namespace quillmere;

int main(int argc, char *argv[])
{
    QGuiApplication::setOrganizationName("com.quillmere");
    QGuiApplication::setApplicationName("Quillmere");
    QGuiApplication::setApplicationVersion(QUILLMERE_VERSION);
    QGuiApplication::setDesktopFileName("com.quillmere.Quillmere");
    // The rich-text editor's web engine must start before the application object.
    startWebEngine(argc, argv);
    QGuiApplication application(argc, argv);
    // Debug lines (one per issue while a board is sorted into columns) are for whoever asks for
    // them: QT_LOGGING_RULES="com.quillmere.*.debug=true" takes precedence over this rule.
    QLoggingCategory::setFilterRules(QStringLiteral("com.quillmere.*.debug=false"));

    // The desktop starts Quillmere with the URL it was opened with, if any; a running
    // instance takes it and this launch ends here.
    const QStringList urls = application.arguments().mid(1);
    SingleInstance instance(SingleInstance::defaultServerName());
    if (instance.forwardToRunningInstance(urls))
        return 0;
    if (instance.listen()) {
        // No other Quillmere runs: videos an earlier run left behind are nobody's now.
        VideoDownload::removeLeftovers();
    } else {
        if (instance.forwardToRunningInstance(urls))
            return 0;
        qCWarning(lcApp, "Could not listen for other launches; links opened elsewhere will not arrive here");
    }

    AuthEndpoints endpoints;
    try {
        endpoints = AuthEndpoints::fromEnvironment(QProcessEnvironment::systemEnvironment());
    } catch (const AuthConfigurationError &error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.userMessage()));
        return 1;
    }

    warmUpWebEngine();
    QuillmereApp quillmere(openUserPreferences(), endpoints);
    quillmere.acceptLaunches(instance);

    QQuickStyle::setStyle("Fusion");
    QQmlApplicationEngine engine;
    engine.addImportPath("qrc:/qt/qml");
    engine.addImageProvider(AttachmentImageProvider::providerId,
                            new AttachmentImageProvider(&quillmere.appState()->apiClient()));
    engine.setInitialProperties({{"app", QVariant::fromValue(&quillmere)}});
    engine.load(QUrl("qrc:/qt/qml/Quillmere/App/Main.qml"));
    if (engine.rootObjects().isEmpty())
        return 1;
    for (const QString &url : urls)
        quillmere.handleOpenURL(url);
    return application.exec();
}
