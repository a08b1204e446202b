#pragma once

#include "ADFDocument.h"
#include "SharedADFDocument.h"

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace quillmere {

// A document as the editor page shows it once it has taken the keys typed for it, at its end
// (typedAtEnd): what the editor's box shows while its page is not there. While the document is
// on its way (a comment sent), the text typed after its press follows it apart, in blocks of its
// own, as the next text.
class TypedDocument : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The document's ADF JSON, or the document itself as a SharedADFDocument, or null.
    Q_PROPERTY(QVariant document READ document WRITE setDocument NOTIFY documentChanged)
    // The keys as the editor holds them for its page (HeldInput).
    Q_PROPERTY(QString typed READ typed WRITE setTyped NOTIFY typedChanged)
    // The next text, kept apart after the document (as `document`), or null; and the keys typed at
    // its end (as `typed`).
    Q_PROPERTY(QVariant following READ following WRITE setFollowing NOTIFY followingChanged)
    Q_PROPERTY(QString typedApart READ typedApart WRITE setTypedApart NOTIFY typedApartChanged)
    // How many of the last top-level blocks are shown, where the keys go; all when not positive.
    // A long document's end is shown so without its first pages being made.
    Q_PROPERTY(int lastBlocks READ lastBlocks WRITE setLastBlocks NOTIFY lastBlocksChanged)
    // The blocks shown, as a SharedADFDocument; null when there are none.
    Q_PROPERTY(QVariant shown READ shown NOTIFY shownChanged)
    // Their plain text, one line feed between each two.
    Q_PROPERTY(QString shownText READ shownText NOTIFY shownChanged)

public:
    using QObject::QObject;

    const QVariant &document() const { return m_document; }
    void setDocument(const QVariant &document);
    const QString &typed() const { return m_typed; }
    void setTyped(const QString &typed);
    const QVariant &following() const { return m_following; }
    void setFollowing(const QVariant &document);
    const QString &typedApart() const { return m_typedApart; }
    void setTypedApart(const QString &typed);
    int lastBlocks() const { return m_lastBlocks; }
    void setLastBlocks(int blocks);
    QVariant shown() const;
    QString shownText() const;

signals:
    void documentChanged();
    void typedChanged();
    void followingChanged();
    void typedApartChanged();
    void lastBlocksChanged();
    void shownChanged();

private:
    void update();

    QVariant m_document;
    std::optional<ADFDocument> m_read;
    QString m_typed;
    QVariant m_following;
    std::optional<ADFDocument> m_readFollowing;
    QString m_typedApart;
    int m_lastBlocks = 0;
    SharedADFDocument m_shown;
    mutable std::optional<QString> m_shownText;
};

} // namespace quillmere
