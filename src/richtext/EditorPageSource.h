#pragma once

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace quillmere {

// Where the editor's web view gets its page and the scripts injected into it.
class EditorPageSource : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool hasBundledPage READ hasBundledPage CONSTANT)
    Q_PROPERTY(QString bridgeScript READ bridgeScript CONSTANT)
    Q_PROPERTY(QString inputFenceScript READ inputFenceScript CONSTANT)

public:
    using QObject::QObject;

    // The page built from editor/ into the resources; absent when the build had no npm packages.
    static bool hasBundledPage();
    // The page shows the placeholder while its document is empty.
    Q_INVOKABLE static QUrl bundledPageUrl(const QString &placeholder);

    // The small stand-in page: a plain editable area showing the placeholder while empty. It
    // cannot hand a document back. The placeholder is escaped: it lands in an HTML attribute.
    Q_INVOKABLE static QString fallbackPage(const QString &placeholder);

    // The web channel's client and window.webkit.messageHandlers.editorBridge over it, which
    // queues messages until the channel is up. Injected at document creation.
    static QString bridgeScript();
    // The key that follows the inputs the application gives the page posts {type: 'inputFence'}
    // with how many it saw and whether the page waits for an answer. Injected with the bridge.
    static QString inputFenceScript();
};

} // namespace quillmere
