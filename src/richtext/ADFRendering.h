#pragma once

#include "ADFDocument.h"
#include "ADFInlineContent.h"

#include <QColor>
#include <QObject>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace quillmere {

// What the renderer's QML asks of C++: the block maps of a document, the type ramp, and the
// opening of links and files from issue content.
class ADFRendering : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(qreal bodyPointSize READ bodyPointSize CONSTANT)
    Q_PROPERTY(qreal captionPointSize READ captionPointSize CONSTANT)
    Q_PROPERTY(qreal subheadlinePointSize READ subheadlinePointSize CONSTANT)
    Q_PROPERTY(qreal title2PointSize READ title2PointSize CONSTANT)
    Q_PROPERTY(QString monospaceFamily READ monospaceFamily CONSTANT)
    // The colour of links, inline ones and link cards alike.
    Q_PROPERTY(QColor linkColor READ linkColor CONSTANT)

public:
    explicit ADFRendering(QObject *parent = nullptr);

    qreal bodyPointSize() const;
    qreal captionPointSize() const;
    qreal subheadlinePointSize() const;
    qreal title2PointSize() const;
    QString monospaceFamily() const;
    QColor linkColor() const;

    // The block maps of a document given as its JSON or as itself (see ADFBlockModel); empty for
    // an absent document or one without content. A document that cannot be read gives one block
    // of kind "unreadable" whose "text" says so.
    Q_INVOKABLE QVariantList blocks(const QVariant &document) const;

    // A document's JSON as the renderer reads it: nothing for an absent one; for one that does
    // not decode, the one block that says so in `unreadable`. A document handed over as itself
    // (a SharedADFDocument) is taken as it is: a long description is not turned into JSON and
    // read again.
    struct ReadDocument
    {
        std::optional<ADFDocument> document;
        std::optional<QVariantMap> unreadable;
        bool operator==(const ReadDocument &) const = default;
    };
    static ReadDocument read(const QVariant &document);
    // The fonts and colours of the runs, from the application's font and palette.
    InlineTextStyle textStyle() const;

    // Hands a link from issue content to the desktop as openableLink() gives it. Returns whether
    // it was handed on.
    Q_INVOKABLE bool openLink(const QString &url) const;
    // The link as the desktop may have it: only http, https and mailto, so content cannot start
    // a program or open a local file, and a mailto rebuilt from what it may carry, so it cannot
    // attach the user's files to the mail (see rebuiltMailtoLink). Nothing for any other link.
    static std::optional<QUrl> openableLink(const QUrl &url);
};

} // namespace quillmere
