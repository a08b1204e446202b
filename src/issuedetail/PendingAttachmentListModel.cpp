/*
 * Holds the files waiting for upload as the rows of a flat list model. The static builders turn a
 * file on disk, raw bytes or a pasted image into a PendingAttachment, and append() puts it in
 * m_entries with an optional error. takeAll() hands the rows, errors included, to the caller,
 * while attachments() copies the files alone and leaves the list as it is. Each change to
 * m_entries sits between the model's begin and end calls and is followed by countChanged, so
 * attached views and the count property stay in step with it.
 */
#include "PendingAttachmentListModel.h"

#include "IssueDetailLog.h"

#include <QBuffer>
#include <QClipboard>
#include <QDateTime>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QMimeDatabase>
#include <QStandardPaths>

namespace quillmere {

PendingAttachmentListModel::PendingAttachmentListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int PendingAttachmentListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is itself a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant PendingAttachmentListModel::data(const QModelIndex &index, int role) const
{
    // Turns away an invalid index, one of another model and one whose row is past the end, so the
    // at() below stays in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Entry &entry = m_entries.at(index.row());
    const PendingAttachment &attachment = entry.attachment;
    switch (role) {
    case IdRole:
        return attachment.id.toString(QUuid::WithoutBraces);
    case FilenameRole:
        return attachment.filename;
    case MimeTypeRole:
        return attachment.mimeType.value_or(QString());
    case SizeRole:
        return attachment.data.size();
    case PreviewSourceRole:
        return previewSource(attachment);
    case ErrorRole:
        return entry.error.value_or(QString());
    default:
        return {};
    }
}

QHash<int, QByteArray> PendingAttachmentListModel::roleNames() const
{
    return {{IdRole, "attachmentId"}, {FilenameRole, "filename"},           {MimeTypeRole, "mimeType"},
            {SizeRole, "size"},       {PreviewSourceRole, "previewSource"}, {ErrorRole, "error"}};
}

QUrl PendingAttachmentListModel::homeFolder()
{
    return QUrl::fromLocalFile(QStandardPaths::writableLocation(QStandardPaths::HomeLocation));
}

QList<PendingAttachment> PendingAttachmentListModel::attachments() const
{
    QList<PendingAttachment> list;
    list.reserve(m_entries.size());
    for (const Entry &entry : m_entries)
        list.append(entry.attachment);
    return list;
}

void PendingAttachmentListModel::append(const PendingAttachment &attachment,
                                        const std::optional<QString> &error)
{
    // The new row's index is the size before the append: with two entries it is 2. Views must hear
    // of it before the list grows.
    const int row = int(m_entries.size());
    beginInsertRows(QModelIndex(), row, row);
    m_entries.append({attachment, error});
    endInsertRows();
    emit countChanged();
}

QList<PendingAttachmentListModel::Entry> PendingAttachmentListModel::takeAll()
{
    // An already empty list causes neither a model reset nor a countChanged.
    if (m_entries.isEmpty())
        return {};
    beginResetModel();
    QList<Entry> taken = std::exchange(m_entries, {});
    endResetModel();
    emit countChanged();
    return taken;
}

void PendingAttachmentListModel::clear()
{
    takeAll();
}

void PendingAttachmentListModel::addFiles(const QList<QUrl> &urls)
{
    for (const QUrl &url : urls) {
        if (!url.isLocalFile()) {
            qCWarning(lcIssueDetailViewModel) << "Not a local file:" << url.scheme();
            continue;
        }
        // Only the file's size and time now: its bytes are read as it is sent.
        const std::optional<LocalFile> file = LocalFile::at(url.toLocalFile());
        if (!file) {
            qCWarning(lcIssueDetailViewModel).noquote()
                << "Failed to read file:" << QFileInfo(url.toLocalFile()).fileName()
                << "is not a readable file";
            continue;
        }
        append(fromFile(*file));
    }
}

void PendingAttachmentListModel::addFromClipboard()
{
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    if (!mime)
        return;
    // The two checks are independent: a clipboard offering both files and an image adds rows for
    // both.
    if (mime->hasUrls())
        addFiles(mime->urls());
    if (mime->hasImage()) {
        const QImage image = qvariant_cast<QImage>(mime->imageData());
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // A null image or a failed encoding adds no row. Dividing by 1000.0 rather than 1000 keeps
        // the milliseconds, which end up in the file name.
        if (!image.isNull() && image.save(&buffer, "PNG"))
            append(pastedImage(png, QDateTime::currentMSecsSinceEpoch() / 1000.0));
    }
}

void PendingAttachmentListModel::remove(const QString &id)
{
    // Reads back the brace-less text that IdRole gives out.
    const QUuid uuid(id);
    // Runs from the last row to the first, so a removal does not shift the rows still to be
    // checked. It goes on after a match, and an unknown id changes nothing.
    for (qsizetype row = m_entries.size() - 1; row >= 0; --row) {
        if (m_entries.at(row).attachment.id != uuid)
            continue;
        beginRemoveRows(QModelIndex(), int(row), int(row));
        m_entries.removeAt(row);
        endRemoveRows();
        emit countChanged();
    }
}

PendingAttachment PendingAttachmentListModel::fromData(const QString &filename, const QByteArray &data)
{
    // named() has to come first, since isImage() reads the MIME type it sets.
    PendingAttachment attachment = named(filename);
    attachment.data = data;
    if (isImage(attachment))
        attachment.previewImage = data;
    return attachment;
}

PendingAttachment PendingAttachmentListModel::fromFile(const LocalFile &file)
{
    PendingAttachment attachment = named(file.name());
    // No previewImage is set here, so previewSource() falls through to the file's own URL.
    attachment.data = file;
    return attachment;
}

PendingAttachment PendingAttachmentListModel::named(const QString &filename)
{
    PendingAttachment attachment;
    attachment.filename = filename;
    // Matches by the name alone, without opening the file. An unknown extension gives the default
    // type, which is left unset, so MimeTypeRole returns an empty string.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(filename, QMimeDatabase::MatchExtension);
    if (!type.isDefault())
        attachment.mimeType = type.name();
    return attachment;
}

bool PendingAttachmentListModel::isImage(const PendingAttachment &attachment)
{
    return attachment.mimeType && attachment.mimeType->startsWith(QLatin1String("image/"));
}

QString PendingAttachmentListModel::previewSource(const PendingAttachment &attachment)
{
    if (attachment.previewImage)
        return QStringLiteral("data:%1;base64,")
                   .arg(attachment.mimeType.value_or(QStringLiteral("image/png")))
            + QString::fromLatin1(attachment.previewImage->toBase64());
    // The tile's image loads a chosen picture from disk off the window's thread.
    if (attachment.data.file() && isImage(attachment))
        return QUrl::fromLocalFile(attachment.data.file()->path).toString();
    return QString();
}

PendingAttachment PendingAttachmentListModel::pastedImage(const QByteArray &png, double secondsSinceEpoch)
{
    PendingAttachment attachment;
    QString seconds = QString::number(secondsSinceEpoch, 'g', 17);
    // The shortest text that reads back to the same value, always with a fraction.
    for (int precision = 1; precision <= 17; ++precision) {
        const QString candidate = QString::number(secondsSinceEpoch, 'f', precision);
        // For 1700000000.123 one and two decimals read back as other values and three match,
        // giving "pasted-image-1700000000.123.png"; a whole 1700000000 stops at "1700000000.0". If
        // no precision matches, as for a very tiny value, the 17-digit text set above stays.
        if (candidate.toDouble() == secondsSinceEpoch) {
            seconds = candidate;
            break;
        }
    }
    attachment.filename = QStringLiteral("pasted-image-%1.png").arg(seconds);
    attachment.data = png;
    attachment.mimeType = QStringLiteral("image/png");
    attachment.previewImage = png;
    return attachment;
}

} // namespace quillmere
