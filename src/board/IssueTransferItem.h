#pragma once

#include <QJsonValue>
#include <QString>
#include <QtQmlIntegration>

namespace quillmere {

class JsonReader;

// The drag key under which a card travels between drop targets, and the content type of
// its JSON form on the clipboard.
inline constexpr auto issueContentType = "com.quillmere.issue";

// What a dragged card carries: enough to find the card again and the column it left.
struct IssueTransferItem
{
    Q_GADGET
    QML_VALUE_TYPE(issueTransferItem)
    Q_PROPERTY(QString issueKey MEMBER issueKey)
    Q_PROPERTY(QString issueId MEMBER issueId)
    Q_PROPERTY(QString sourceColumnId MEMBER sourceColumnId)
    Q_PROPERTY(QString currentStatusId MEMBER currentStatusId)

public:
    QString issueKey;
    QString issueId;
    QString sourceColumnId;
    QString currentStatusId; // empty when the issue has no status

    friend bool operator==(const IssueTransferItem &, const IssueTransferItem &) = default;

    // Exactly the four keys, each a string; extra keys are ignored when reading.
    static IssueTransferItem fromJson(const JsonReader &json);
    QJsonValue toJson() const;
};

} // namespace quillmere
