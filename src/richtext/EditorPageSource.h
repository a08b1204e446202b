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
    Q_PROPERTY(QString bridgeScript READ bridgeScript CONSTANT)
    Q_PROPERTY(QString inputFenceScript READ inputFenceScript CONSTANT)

public:
    using QObject::QObject;

    // The page built from editor/ into the resources. It shows the placeholder while its
    // document is empty.
    Q_INVOKABLE static QUrl bundledPageUrl(const QString &placeholder);

    // The web channel's client and window.webkit.messageHandlers.editorBridge over it, which
    // queues messages until the channel is up. Injected at document creation.
    static QString bridgeScript();
    // The key that follows the inputs the application gives the page posts {type: 'inputFence'}
    // with how many it saw and whether the page waits for an answer. Injected with the bridge.
    static QString inputFenceScript();
};

} // namespace quillmere
