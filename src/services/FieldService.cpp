/*
 * Loads field definitions and create metadata through the API client and answers repeated calls
 * from two caches. Create metadata comes in pages, which are merged into one map before it is
 * cached. Both fetches note the site generation before they first suspend and store their result
 * only if reset() has not moved it on meanwhile. An OwnerGuard check follows each wait, before a
 * member is touched again.
 */
#include "FieldService.h"

#include "JiraAPIClient.h"
#include "JiraFieldsResponse.h"
#include "OwnerGuard.h"

#include <QLoggingCategory>

namespace quillmere {

Q_LOGGING_CATEGORY(lcFieldService, "com.quillmere.field-service")

namespace {

// One create-metadata page and how many entries it held: the map keeps fewer when two share
// an id, while the offset counts every entry the server sent.
struct CreateMetaPage
{
    CreateMetaResponse response;
    qint64 received = 0;

    // Counts the raw array beside the parsed map: 100 entries of which two share an id give
    // received 100 but 99 fields.
    static CreateMetaPage fromJson(const JsonReader &json)
    {
        CreateMetaResponse response = CreateMetaResponse::fromJson(json);
        return {std::move(response), json.object().value(QLatin1String("fields")).toArray().size()};
    }
};

} // namespace

FieldService::FieldService(JiraAPIClient &apiClient, QObject *parent)
    : QObject(parent)
    , m_apiClient(apiClient)
{
}

void FieldService::reset()
{
    // Clearing alone would let a call already under way refill the caches with the former site's
    // fields.
    ++m_siteGeneration;
    m_cachedFields.reset();
    m_cachedCreateMeta.clear();
}

// Only a finished fetch fills the cache, so overlapping calls each send a request of their own.
QCoro::Task<QList<JiraField>> FieldService::fetchFields(bool forceRefresh)
{
    if (!forceRefresh && m_cachedFields)
        // A copy: QCoro 0.8 moves from an lvalue handed to co_return.
        co_return QList<JiraField>(*m_cachedFields);
    qCDebug(lcFieldService, "Fetching field definitions");
    const quint64 siteGeneration = m_siteGeneration;
    const OwnerGuard owner(this);
    const JiraEndpoint endpoint = JiraEndpoint::Fields {};
    const HTTPRequest request = co_await m_apiClient.buildRequest(endpoint);
    owner.ensureAlive();
    const auto response = co_await m_apiClient.performWithRetry<JiraFieldsResponse>(request);
    owner.ensureAlive();
    if (siteGeneration == m_siteGeneration)
        m_cachedFields = response.fields;
    qCInfo(lcFieldService, "Fetched %ld field definitions", long(response.fields.size()));
    co_return response.fields;
}

QCoro::Task<CreateMetaResponse> FieldService::fetchCreateMeta(QString projectKey, QString issueTypeId)
{
    const QString cacheKey = projectKey + u':' + issueTypeId;
    if (const auto cached = m_cachedCreateMeta.constFind(cacheKey); cached != m_cachedCreateMeta.cend()) {
        qCDebug(lcFieldService, "Using cached create metadata for %s", qUtf8Printable(cacheKey));
        co_return cached.value();
    }
    qCDebug(lcFieldService, "Fetching create metadata for project: %s, issueType: %s",
            qUtf8Printable(projectKey), qUtf8Printable(issueTypeId));
    const quint64 siteGeneration = m_siteGeneration;
    const OwnerGuard owner(this);

    CreateMetaResponse merged;
    qint64 startAt = 0;
    for (int pages = 1;; ++pages) {
        const JiraEndpoint endpoint =
            JiraEndpoint::CreateMeta {projectKey, issueTypeId, startAt, createMetaPageSize};
        const HTTPRequest request = co_await m_apiClient.buildRequest(endpoint);
        owner.ensureAlive();
        const auto page = co_await m_apiClient.performWithRetry<CreateMetaPage>(request);
        owner.ensureAlive();
        bool progress = false;
        for (auto it = page.response.fields.cbegin(); it != page.response.fields.cend(); ++it) {
            progress = progress || !merged.fields.contains(it.key());
            merged.fields.insert(it.key(), it.value());
        }
        // The server may send fewer entries than asked for: the next page starts after those it
        // sent. Without a total, a short page is the last.
        startAt += page.received;
        // With a total of 120 and pages of 50, 50 and 20 entries, startAt runs 50, 100, 120 and
        // the third page is the last. Without a total, 100 received asks for another page and 37
        // ends the loop.
        const bool lastPage =
            page.response.total ? startAt >= *page.response.total : page.received < createMetaPageSize;
        // A page that brings no new key also ends the loop, so an empty or repeated page cannot
        // keep it running.
        if (!progress || lastPage || pages >= createMetaMaxPages)
            break;
    }
    // Counts the distinct fields kept, whatever total the server gave. maxResults and startAt stay
    // empty, as they describe a single page.
    merged.total = merged.fields.size();

    if (siteGeneration == m_siteGeneration)
        m_cachedCreateMeta.insert(cacheKey, merged);
    qCInfo(lcFieldService, "Fetched create metadata with %ld fields", long(merged.fields.size()));
    co_return merged;
}

} // namespace quillmere
