/*
 * Decodes an array of issues one by one, so that a bad element costs only itself. The shorter
 * overload passes plain JiraIssue decoding to the longer one, which does the work with whichever
 * decoder it gets.
 */
#include "UndecodableIssue.h"

#include "BoardIssueDecoding.h"

#include <QJsonObject>

namespace quillmere {

QList<JiraIssue> decodeIssuesLeavingOutFailures(const JsonReader &issues,
                                                QList<UndecodableIssue> &undecodable)
{
    return decodeIssuesLeavingOutFailures(issues, undecodable,
                                          [](const JsonReader &issue) { return issue.decode<JiraIssue>(); });
}

QList<JiraIssue> decodeIssuesLeavingOutFailures(const JsonReader &issues,
                                                QList<UndecodableIssue> &undecodable, IssueDecoder decode)
{
    if (!issues.value().isArray())
        issues.failTypeMismatch("an array");
    QList<JiraIssue> decoded;
    decoded.reserve(issues.value().toArray().size());
    issues.forEachElement([&](const JsonReader &element) {
        // Only a DecodingError is turned into a note; any other exception ends the whole call.
        try {
            decoded.append(decode(element));
        } catch (const DecodingError &error) {
            // An element that is no object, such as 42, gives an empty object here, so its key is
            // noted as empty.
            const QJsonValue key = element.value().toObject().value(QLatin1String("key"));
            undecodable.append({key.isString() ? key.toString() : QString(), error.description()});
        }
    });
    return decoded;
}

} // namespace quillmere
