#pragma once

#include "JiraEndpoint.h"
#include "JsonReader.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QString>

namespace quillmere {

class JiraAPIClient;

// A mark of its own that a create or a comment carries as an entity property, which Jira keeps
// with the record it makes. A write whose answer was lost is known by it alone: another record
// with the same text, even the same user's, never carries it.
struct WriteMarker
{
    static inline const QString propertyKey = QStringLiteral("com.quillmere.write");

    QString id;

    static WriteMarker make();

    // The request's "properties" member.
    QJsonArray properties() const;
    // Whether the record behind `property` (an IssueProperty or CommentProperty endpoint for
    // propertyKey) carries this marker. A record without the property does not; any other
    // failure of the read is thrown.
    QCoro::Task<bool> isCarriedBy(JiraAPIClient &client, JiraEndpoint property) const;

    bool operator==(const WriteMarker &) const = default;
};

} // namespace quillmere
