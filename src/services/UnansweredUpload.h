#pragma once

#include "JiraAttachment.h"
#include "UploadData.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace quillmere {

// A file whose upload went out without an answer: Jira may have attached it or not.
struct UnansweredUpload
{
    QString filename;
    UploadData data;
    QSet<QString> listedBefore; // the issue's attachment ids read just before the upload

    // The attachment this upload made: one the issue did not list before it, with the file's
    // name and size, added by `uploader` when its author is given. A same file attached
    // earlier, by anyone, is never taken.
    std::optional<JiraAttachment> findIn(const QList<JiraAttachment> &attachments,
                                         const QString &uploader) const;
    bool isSameFile(const QString &otherName, const UploadData &otherData) const
    {
        return filename == otherName && data == otherData;
    }
    QString describe() const { return QStringLiteral("upload of %1").arg(filename); }
    // Files added to the issue, as quitting names them while they are under way or not settled.
    static QString changeName(const QString &issueKey)
    {
        return QStringLiteral("the files added to %1").arg(issueKey);
    }
};

} // namespace quillmere
