/*
 * Makes a unique id, writes it into a request as an entity property, and later reads that property
 * back to tell whether a record came from that request. The same marker has to be kept from
 * sending to checking, since make() gives a new id each time.
 */
#include "WriteMarker.h"

#include "APIError.h"
#include "JiraAPIClient.h"

#include <QJsonObject>
#include <QUuid>

namespace quillmere {

namespace {

// The answer of an entity property read: {"key": …, "value": {"id": …}}.
struct MarkerProperty
{
    QString id;

    static MarkerProperty fromJson(const JsonReader &json)
    {
        return {json.member("value").decodeIfPresent<QString>("id").value_or(QString())};
    }
};

} // namespace

WriteMarker WriteMarker::make()
{
    return {QUuid::createUuid().toString(QUuid::WithoutBraces)};
}

QJsonArray WriteMarker::properties() const
{
    return {QJsonObject {{QStringLiteral("key"), propertyKey},
                         {QStringLiteral("value"), QJsonObject {{QStringLiteral("id"), id}}}}};
}

QCoro::Task<bool> WriteMarker::isCarriedBy(JiraAPIClient &client, JiraEndpoint property) const
{
    const HTTPRequest request = co_await client.buildRequest(std::move(property));
    std::optional<MarkerProperty> found;
    try {
        found = co_await client.performWithRetry<MarkerProperty>(request);
    } catch (const APIError &error) {
        // A 404 leaves `found` empty and so answers false. Other errors go on to the caller,
        // because a read that failed does not show that the marker is absent.
        if (error.kind() != APIError::Kind::NotFound)
            throw;
    }
    co_return found && found->id == id;
}

} // namespace quillmere
