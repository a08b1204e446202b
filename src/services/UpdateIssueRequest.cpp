/*
 * Converts a field update to and from its JSON body; an empty map still gives {"fields": {}}, and
 * a null value stays as a member rather than being left out.
 */
#include "UpdateIssueRequest.h"

#include <QJsonObject>

namespace quillmere {

UpdateIssueRequest UpdateIssueRequest::fromJson(const JsonReader &json)
{
    return {json.decode<QHash<QString, AnyCodableValue>>("fields")};
}

QJsonValue UpdateIssueRequest::toJson() const
{
    QJsonObject members;
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it)
        members.insert(it.key(), it.value().toJson());
    return QJsonObject {{QStringLiteral("fields"), members}};
}

} // namespace quillmere
