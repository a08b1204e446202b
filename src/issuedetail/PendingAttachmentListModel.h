#pragma once

#include "PendingAttachment.h"

#include <QAbstractListModel>
#include <QList>
#include <QUrl>
#include <QtQmlIntegration>

#include <optional>

namespace quillmere {

// Files chosen for upload, in the order they were added: from the file dialog, a drop or the
// clipboard. Each row may carry the error of its last failed upload, so a file that did not
// arrive stays listed with the reason until the user sends it again or removes it.
class PendingAttachmentListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the form that uploads the files")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    // Where the file dialog starts: the user's home folder.
    Q_PROPERTY(QUrl homeFolder READ homeFolder CONSTANT)

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        FilenameRole,
        MimeTypeRole,
        SizeRole, // the byte count of the data
        PreviewSourceRole, // a data: URL of the image preview, empty without one
        ErrorRole // the last upload's failure, empty when none
    };
    Q_ENUM(Role)

    struct Entry
    {
        PendingAttachment attachment;
        std::optional<QString> error;
    };

    explicit PendingAttachmentListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_entries.size()); }
    static QUrl homeFolder();
    const QList<Entry> &entries() const { return m_entries; }
    QList<PendingAttachment> attachments() const;

    void append(const PendingAttachment &attachment, const std::optional<QString> &error = std::nullopt);
    // Empties the list and hands over what it held.
    QList<Entry> takeAll();
    void clear();

    // Adds each local file without reading it; one that is not a readable file is skipped with a
    // log line.
    Q_INVOKABLE void addFiles(const QList<QUrl> &urls);
    // The clipboard's files, then its image (as PNG), when it holds either.
    Q_INVOKABLE void addFromClipboard();
    Q_INVOKABLE void remove(const QString &id);

    // A pending file made from a name and its bytes: its MIME type from the extension, and the
    // bytes again as the preview when that type is an image.
    static PendingAttachment fromData(const QString &filename, const QByteArray &data);
    // A pending file on disk, its MIME type from the extension; an image is previewed from the file.
    static PendingAttachment fromFile(const LocalFile &file);
    // "pasted-image-<seconds since 1970>.png", the seconds with their fraction.
    static PendingAttachment pastedImage(const QByteArray &png, double secondsSinceEpoch);

signals:
    void countChanged();

private:
    // A pending file with its name and the MIME type its extension gives.
    static PendingAttachment named(const QString &filename);
    static bool isImage(const PendingAttachment &attachment);
    // A data: URL of a pasted image, the file: URL of a chosen one, else empty.
    static QString previewSource(const PendingAttachment &attachment);

    QList<Entry> m_entries;
};

} // namespace quillmere
