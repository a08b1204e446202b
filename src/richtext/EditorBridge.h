#pragma once

#include <QObject>
#include <QString>

namespace quillmere {

// The one object the editor page reaches over the web channel, as "editorBridge". It offers
// nothing but postMessage, so the page cannot call into the rest of the application.
class EditorBridge : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // One message of the page, as the JSON text of {type, payload}.
    Q_INVOKABLE void postMessage(const QString &json) { emit messageReceived(json); }

signals:
    void messageReceived(const QString &json);
};

} // namespace quillmere
