#include "ServiceTestSupport.h"

namespace quillmere::test {

SiteFixture::SiteFixture(const QString &siteDirectory)
    : site(server, siteDirectory)
    , client(server.baseUrl())
{
    client.configure(site.cloudId(), std::make_shared<StaticTokenProvider>());
    client.setSleeper([this](Seconds wait, CancellationToken) -> QCoro::Task<> {
        retryWaits.append(wait.count());
        co_return;
    });
}

namespace {

LogCapture *activeCapture = nullptr;
QtMessageHandler previousHandler = nullptr;

void captureMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (activeCapture && QString::fromLatin1(context.category).startsWith(activeCapture->prefix())) {
        static const char *const names[] = {"debug", "warning", "critical", "fatal", "info"};
        activeCapture->lines.append(QStringLiteral("%1: %2").arg(QLatin1String(names[type]), message));
    }
    if (previousHandler)
        previousHandler(type, context, message);
}

} // namespace

LogCapture::LogCapture(const QString &prefix)
    : m_prefix(prefix)
{
    activeCapture = this;
    previousHandler = qInstallMessageHandler(captureMessage);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(previousHandler);
    activeCapture = nullptr;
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

JiraIssue makeIssue(int number, const std::optional<QString> &statusId)
{
    return JsonReader(issueJson(number, statusId)).decode<JiraIssue>();
}

} // namespace quillmere::test
