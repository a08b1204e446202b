#include "PendingAttachmentListModel.h"

#include "IssueDetailLog.h"

#include <QBuffer>
#include <QClipboard>
#include <QDateTime>
#include <QFile>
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
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant PendingAttachmentListModel::data(const QModelIndex &index, int role) const
{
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
        return qint64(attachment.data.size());
    case PreviewSourceRole:
        if (!attachment.previewImage)
            return QString();
        return QStringLiteral("data:%1;base64,")
                   .arg(attachment.mimeType.value_or(QStringLiteral("image/png")))
            + QString::fromLatin1(attachment.previewImage->toBase64());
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
    const int row = int(m_entries.size());
    beginInsertRows(QModelIndex(), row, row);
    m_entries.append({attachment, error});
    endInsertRows();
    emit countChanged();
}

QList<PendingAttachmentListModel::Entry> PendingAttachmentListModel::takeAll()
{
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
        QFile file(url.toLocalFile());
        if (!file.open(QIODevice::ReadOnly)) {
            qCWarning(lcIssueDetailViewModel).noquote() << "Failed to read file:" << file.errorString();
            continue;
        }
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError) {
            qCWarning(lcIssueDetailViewModel).noquote() << "Failed to read file:" << file.errorString();
            continue;
        }
        append(fromData(QFileInfo(file.fileName()).fileName(), bytes));
    }
}

void PendingAttachmentListModel::addFromClipboard()
{
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    if (!mime)
        return;
    if (mime->hasUrls())
        addFiles(mime->urls());
    if (mime->hasImage()) {
        const QImage image = qvariant_cast<QImage>(mime->imageData());
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!image.isNull() && image.save(&buffer, "PNG"))
            append(pastedImage(png, QDateTime::currentMSecsSinceEpoch() / 1000.0));
    }
}

void PendingAttachmentListModel::remove(const QString &id)
{
    const QUuid uuid(id);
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
    PendingAttachment attachment;
    attachment.filename = filename;
    attachment.data = data;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(filename, QMimeDatabase::MatchExtension);
    if (!type.isDefault()) {
        attachment.mimeType = type.name();
        if (type.name().startsWith(QLatin1String("image/")))
            attachment.previewImage = data;
    }
    return attachment;
}

PendingAttachment PendingAttachmentListModel::pastedImage(const QByteArray &png, double secondsSinceEpoch)
{
    PendingAttachment attachment;
    QString seconds = QString::number(secondsSinceEpoch, 'g', 17);
    // The shortest text that reads back to the same value, always with a fraction.
    for (int precision = 1; precision <= 17; ++precision) {
        const QString candidate = QString::number(secondsSinceEpoch, 'f', precision);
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
