#pragma once

#include "JiraAPIClient.h"
#include "UserService.h"

#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QVariant>
#include <QtQml/qqml.h>

namespace quillmere {

// The REST client and the user service as QML sees them: handed in by the owners, never made
// in QML.
struct JiraAPIClientForeign
{
    Q_GADGET
    QML_FOREIGN(quillmere::JiraAPIClient)
    QML_NAMED_ELEMENT(JiraAPIClient)
    QML_UNCREATABLE("The REST client comes from the application state")
};

struct UserServiceForeign
{
    Q_GADGET
    QML_FOREIGN(quillmere::UserService)
    QML_NAMED_ELEMENT(UserService)
    QML_UNCREATABLE("The user service comes from the application state")
};

// What media nodes need to show their attachments: the attachments (their JSON), the
// REST client, the media-id map of a comment, and whether image tiles are the compact ones of
// comment bodies.
class ADFMediaContext : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList attachments READ attachments WRITE setAttachments NOTIFY attachmentsChanged)
    Q_PROPERTY(quillmere::JiraAPIClient *apiClient READ apiClient WRITE setApiClient NOTIFY apiClientChanged)
    Q_PROPERTY(QVariantMap mediaIdToAttachmentId READ mediaIdToAttachmentId WRITE setMediaIdToAttachmentId
                   NOTIFY mediaIdToAttachmentIdChanged)
    Q_PROPERTY(bool compactMedia READ compactMedia WRITE setCompactMedia NOTIFY compactMediaChanged)
    // Each media id's attachment as the views look it up: a property, so a tile made before the
    // attachments arrived finds its attachment when they do.
    Q_PROPERTY(QVariantMap attachmentsByMediaId READ attachmentsByMediaId NOTIFY attachmentsByMediaIdChanged)

public:
    explicit ADFMediaContext(QObject *parent = nullptr);

    QVariantList attachments() const { return m_attachments; }
    void setAttachments(const QVariantList &attachments);
    JiraAPIClient *apiClient() const { return m_apiClient; }
    void setApiClient(JiraAPIClient *apiClient);
    QVariantMap mediaIdToAttachmentId() const { return m_mediaIdToAttachmentId; }
    void setMediaIdToAttachmentId(const QVariantMap &map);
    bool compactMedia() const { return m_compactMedia; }
    void setCompactMedia(bool compact);

    QVariantMap attachmentsByMediaId() const { return m_attachmentsByMediaId; }

    // The attachment of a media node: the one whose id is the media id, else the one the map
    // names; invalid when neither is there.
    QVariant attachment(const QString &mediaId) const { return m_attachmentsByMediaId.value(mediaId); }

    // The size of an image tile while it loads, from the node's width and height (null when the
    // node has none).
    Q_INVOKABLE QSizeF imageTileSize(const QVariant &width, const QVariant &height) const;

    // The image provider address of an attachment's picture: its thumbnail, else its content;
    // empty when it has neither usable address.
    Q_INVOKABLE static QString thumbnailSource(const QVariant &attachment);

    // The media-id map of a comment from its body (ADF JSON) and its rendered HTML.
    Q_INVOKABLE static QVariantMap buildMediaIdMap(const QVariant &body, const QVariant &renderedHTML);

    // An image or video tile of the document this context serves was clicked.
    Q_INVOKABLE void activate(const QVariant &attachment) { emit mediaActivated(attachment); }

signals:
    void mediaActivated(const QVariant &attachment);
    void attachmentsChanged();
    void apiClientChanged();
    void mediaIdToAttachmentIdChanged();
    void compactMediaChanged();
    void attachmentsByMediaIdChanged();

private:
    void updateAttachmentsByMediaId();

    QVariantList m_attachments;
    QPointer<JiraAPIClient> m_apiClient;
    QVariantMap m_mediaIdToAttachmentId;
    bool m_compactMedia = false;
    QVariantMap m_attachmentsByMediaId;
};

} // namespace quillmere
