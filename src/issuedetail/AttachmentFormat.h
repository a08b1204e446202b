#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace quillmere {

// A symbol and the name of its colour ("purple", "secondary", …).
struct AttachmentSymbol
{
    QString symbol;
    QString color;
    bool operator==(const AttachmentSymbol &) const = default;
};

// The gallery's placeholder for a file that has no thumbnail, chosen by its MIME type.
AttachmentSymbol attachmentPlaceholder(const std::optional<QString> &mimeType);
// The text under the placeholder: the name's extension in capitals, or "FILE".
QString extensionLabel(const QString &filename);
// The picker's symbol for a file without a preview, chosen by its extension.
QString pendingFileSymbol(const QString &filename);
// The extension of a temporary copy: the name's extension when it is plain letters and digits,
// else `fallback`.
QString safeExtension(const QString &filename, const QString &fallback);
// Whether a link may leave for the system's handler: only http and https do.
bool isOpenableLink(const QUrl &url);

// The attachment views' small rules, offered to QML.
class AttachmentFormat : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // {"symbol": …, "color": …}; `mimeType` may be null.
    Q_INVOKABLE QVariantMap placeholder(const QVariant &mimeType) const;
    Q_INVOKABLE QString extensionLabel(const QString &filename) const;
    Q_INVOKABLE QString pendingFileSymbol(const QString &filename) const;
    // "image", "video" or "file": what a click on the attachment opens.
    Q_INVOKABLE QString kind(const QVariant &mimeType) const;
    // A play time as "m:ss" ("h:mm:ss" from an hour on).
    Q_INVOKABLE QString durationText(qint64 milliseconds) const;
    // Hands an http(s) address to the system; anything else is refused. Whether it was handed.
    Q_INVOKABLE bool openExternally(const QString &address) const;
};

} // namespace quillmere
