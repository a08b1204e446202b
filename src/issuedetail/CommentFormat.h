#pragma once

#include "ADFDocument.h"
#include "JiraComment.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace quillmere {

// The quotation that starts a reply: a block quote holding "<author> wrote: " in italics and the
// first 200 characters of the comment's text, then an empty paragraph to type into.
ADFDocument makeReplyQuote(const JiraComment &comment, const QString &authorName);

// How long ago an ISO 8601 date-time was, abbreviated ("5 min. ago", "in 2 hr."); empty for no
// text, and the text itself when it is no date-time.
QString relativeTime(const std::optional<QString> &created,
                     const QDateTime &now = QDateTime::currentDateTimeUtc());

// The comment rows' small rules, offered to the views.
class CommentFormat : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // `created` may be null.
    Q_INVOKABLE QString relativeTime(const QVariant &created) const;
};

} // namespace quillmere
