/*
 * Keeps entity properties in one map, keyed by texts such as "issue:" plus an id, and serves them
 * one at a time over GET. storeProperties checks a submitted list and replaces the entity's whole
 * set, and the routes read that same map, so writers and readers must build the entity text alike.
 */
#include "FakeJiraSite.h"

namespace quillmere {

// Returns the error to send, or nullopt when the caller may go on. The map is written last, so a
// bad entry leaves the earlier set untouched. An absent list changes nothing, while an empty array
// replaces the set with an empty one.
std::optional<FakeJiraServer::Response> FakeJiraSite::storeProperties(const QString &entity,
                                                                      const QJsonValue &properties)
{
    if (properties.isUndefined())
        return std::nullopt;
    QJsonObject stored;
    for (const QJsonValue &property : properties.toArray()) {
        const QJsonObject object = property.toObject();
        const QString key = object.value(QLatin1String("key")).toString();
        // Tests for presence rather than content, so an explicit null value is accepted.
        if (key.isEmpty() || !object.contains(QLatin1String("value")))
            return Response::jiraError(400, {QStringLiteral("Property key and value are required.")});
        stored.insert(key, object.value(QLatin1String("value")));
    }
    // toArray() gives an empty array for other types, so the loop did nothing and a wrong type is
    // caught here.
    if (!properties.isArray())
        return Response::jiraError(400, {QStringLiteral("Can not deserialize the request body.")});
    m_properties.insert(entity, stored);
    return std::nullopt;
}

// GET issue/{key}/properties/{property} and comment/{id}/properties/{property}: 404 when the
// entity or the property does not exist.
void FakeJiraSite::registerPropertyRoutes()
{
    const auto answer = [this](const QString &entity, const QString &key) {
        const QJsonObject properties = m_properties.value(entity);
        if (!properties.contains(key))
            return Response::jiraError(
                404, {QStringLiteral("The property with key '%1' does not exist.").arg(key)});
        return Response::json(
            QJsonObject {{QStringLiteral("key"), key}, {QStringLiteral("value"), properties.value(key)}});
    };
    platformRoute("GET", QStringLiteral("issue/([^/]+)/properties/([^/]+)"),
                  [this, answer](const Request &request) {
                      const QJsonObject found = issue(request.captures.at(0));
                      if (found.isEmpty())
                          return missingIssue();
                      return answer(QStringLiteral("issue:") + found.value(QLatin1String("id")).toString(),
                                    request.captures.at(1));
                  });
    platformRoute(
        "GET", QStringLiteral("comment/([^/]+)/properties/([^/]+)"), [answer](const Request &request) {
            return answer(QStringLiteral("comment:") + request.captures.at(0), request.captures.at(1));
        });
}

} // namespace quillmere
