/*
 * Writes the drag item as a JSON object and reads it back; both directions have to use the same
 * key names, and fromJson fills the members in their declaration order.
 */
#include "IssueTransferItem.h"

#include "JsonReader.h"
#include "JsonWriter.h"

namespace quillmere {

IssueTransferItem IssueTransferItem::fromJson(const JsonReader &json)
{
    return {
        json.decode<QString>("issueKey"),
        json.decode<QString>("issueId"),
        json.decode<QString>("sourceColumnId"),
        json.decode<QString>("currentStatusId"),
    };
}

QJsonValue IssueTransferItem::toJson() const
{
    return JsonObjectWriter()
        .set("issueKey", issueKey)
        .set("issueId", issueId)
        .set("sourceColumnId", sourceColumnId)
        .set("currentStatusId", currentStatusId);
}

} // namespace quillmere
