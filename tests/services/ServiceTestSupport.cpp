/*
 * Wires a client to a fake Jira, records log lines, and builds issue records and paged answers for
 * the service tests. Retry waits and log lines end up in plain lists that a test can compare. The
 * log recorder works through globals: it takes over Qt's message handler and category filter while
 * it lives, and puts the old ones back when destroyed.
 */
#include "ServiceTestSupport.h"

#include <QJsonArray>
#include <QLoggingCategory>

namespace quillmere::test {

SiteFixture::SiteFixture(const QString &siteDirectory)
    : site(server, siteDirectory)
    , client(server.baseUrl())
{
    server.grantAccessToken(StaticTokenProvider::token);
    client.configure(site.cloudId(), std::make_shared<StaticTokenProvider>());
    // Finishes at once, so a retry after 2 seconds costs no time but leaves a 2 in retryWaits. The
    // lambda holds this, so the fixture must stay at its address while the client is in use.
    client.setSleeper([this](Seconds wait, CancellationToken) -> QCoro::Task<> {
        retryWaits.append(wait.count());
        co_return;
    });
}

namespace {

LogCapture *activeCapture = nullptr;
QtMessageHandler previousHandler = nullptr;
QLoggingCategory::CategoryFilter previousFilter = nullptr;

// Debug lines of the captured categories are written whatever the logging rules say.
void enableCapturedDebug(QLoggingCategory *category)
{
    // Installing the filter runs it at once, before the previous one is known: the categories
    // then keep what that one set.
    if (previousFilter)
        previousFilter(category);
    if (activeCapture && QString::fromLatin1(category->categoryName()).startsWith(activeCapture->prefix()))
        category->setEnabled(QtDebugMsg, true);
}

void captureMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (activeCapture && QString::fromLatin1(context.category).startsWith(activeCapture->prefix())) {
        // Indexed by QtMsgType, whose values put info last, after fatal.
        static const char *const names[] = {"debug", "warning", "critical", "fatal", "info"};
        // Both places are filled in one arg() call, so a %1 inside the message itself is left
        // alone.
        activeCapture->lines.append(QStringLiteral("%1: %2").arg(QLatin1String(names[type]), message));
    }
    if (previousHandler)
        previousHandler(type, context, message);
}

} // namespace

// Only one capture may live at a time: a second would save captureMessage as its previous handler,
// which would then call itself without end.
LogCapture::LogCapture(const QString &prefix)
    : m_prefix(prefix)
{
    // Set before the filter goes in, because installFilter runs it over the existing categories at
    // once and it needs the prefix by then.
    activeCapture = this;
    previousHandler = qInstallMessageHandler(captureMessage);
    previousFilter = QLoggingCategory::installFilter(enableCapturedDebug);
}

LogCapture::~LogCapture()
{
    activeCapture = nullptr;
    QLoggingCategory::installFilter(previousFilter);
    qInstallMessageHandler(previousHandler);
}

QJsonObject issueJson(int number, const std::optional<QString> &statusId)
{
    QJsonObject fields {{QStringLiteral("summary"), QStringLiteral("Issue %1").arg(number)}};
    if (statusId)
        fields.insert(QStringLiteral("status"),
                      QJsonObject {{QStringLiteral("id"), *statusId},
                                   {QStringLiteral("name"), QStringLiteral("Status ") + *statusId}});
    return {{QStringLiteral("id"), QString::number(number)},
            {QStringLiteral("key"), QStringLiteral("T-%1").arg(number)},
            {QStringLiteral("fields"), fields}};
}

FakeJiraServer::Handler scriptedPages(const QList<PageScript> &pages, const QString &itemsKey,
                                      const std::function<QJsonObject(int number)> &item)
{
    // Held through a shared pointer, so copies of the handler go on counting together.
    auto served = std::make_shared<int>(0);
    return [=](const FakeJiraServer::Request &request) {
        const PageScript page = pages.value((*served)++, {0, 0});
        // With startAt 50 and shift 1 the items begin at 49, and the answer's own startAt says 49
        // as well.
        const int first =
            page.ignoresOffset ? 0 : request.queryValue(QStringLiteral("startAt")).toInt() - page.shift;
        QJsonArray items;
        for (int number = first; number < first + page.count; ++number)
            items.append(item(number));
        QJsonObject answer {
            {QStringLiteral("startAt"), first}, {QStringLiteral("maxResults"), 50}, {itemsKey, items}};
        if (page.total)
            answer.insert(QStringLiteral("total"), *page.total);
        return FakeJiraServer::Response::json(answer);
    };
}

QStringList queryValues(const QList<FakeJiraServer::Request> &requests, const QString &name)
{
    QStringList values;
    for (const FakeJiraServer::Request &request : requests)
        values.append(request.hasQueryItem(name) ? request.queryValue(name) : QStringLiteral("-"));
    return values;
}

JiraIssue makeIssue(int number, const std::optional<QString> &statusId)
{
    return JsonReader(issueJson(number, statusId)).decode<JiraIssue>();
}

} // namespace quillmere::test
