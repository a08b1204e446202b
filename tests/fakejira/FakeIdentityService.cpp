/*
 * Plays an OAuth sign-in service for tests by registering handlers on a FakeJiraServer. Control
 * runs from authorize, which stores a pending code, to token, which passes the body to
 * exchangeCode or refresh. Both of those end in issueTokens, whose access token
 * accessibleResources then accepts. Codes and tokens live in memory only and take their names from
 * one shared counter, which keeps them predictable and distinct.
 */
#include "FakeIdentityService.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace quillmere {

namespace {

using Response = FakeJiraServer::Response;

Response oauthError(int status, const QString &error, const QString &description)
{
    return Response::json(
        QJsonObject {{QStringLiteral("error"), error}, {QStringLiteral("error_description"), description}},
        status);
}

// Derives a PKCE challenge from its verifier. The URL-safe alphabet and the dropped padding
// matter, because exchangeCode compares the result with the client's challenge as plain text.
QString s256(const QString &verifier)
{
    return QString::fromLatin1(QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256)
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

} // namespace

// The routes capture this and the server is held by reference, so this object must stay in place
// while requests can arrive, and the server must outlive its use here.
FakeIdentityService::FakeIdentityService(FakeJiraServer &server)
    : m_server(server)
{
    QFile sites(QStringLiteral(QUILLMERE_SAMPLE_SITE_DIR "/site.json"));
    // A file that cannot be opened, or whose top level is not an array, leaves the list empty.
    if (sites.open(QIODevice::ReadOnly))
        m_sites = QJsonDocument::fromJson(sites.readAll()).array();

    server.route("GET", QStringLiteral("/authorize"),
                 [this](const auto &request) { return authorize(request); });
    server.route("POST", kTokenPath, [this](const auto &request) { return token(request); });
    server.route("GET", QStringLiteral("/oauth/token/accessible-resources"),
                 [this](const auto &request) { return accessibleResources(request); });
}

void FakeIdentityService::answerTokenRequestsWith(const Response &response, int count)
{
    // Answers queue behind those of earlier calls; a count of 0 adds nothing.
    for (int i = 0; i < count; ++i)
        m_cannedTokenAnswers.append(response);
}

QString FakeIdentityService::grantRefreshToken()
{
    // The counter rises before use, so the name cannot clash with one from issueTokens: with
    // m_serial at 4 this gives refresh-5.
    const QString token = QStringLiteral("refresh-%1").arg(++m_serial);
    m_refreshTokens.insert(token);
    return token;
}

Response FakeIdentityService::authorize(const FakeJiraServer::Request &request)
{
    const auto value = [&](const char *name) { return request.queryValue(QString::fromLatin1(name)); };
    const QString challenge = value("code_challenge");
    // Collects each mismatch instead of stopping at the first, so one 400 answer names them
    // together, for example "scope,state".
    const QStringList problems = [&] {
        QStringList found;
        // Only the host is compared, without scheme or port.
        if (value("audience") != m_server.baseUrl().host())
            found << QStringLiteral("audience");
        if (value("client_id") != kClientId)
            found << QStringLiteral("client_id");
        // Splitting on spaces makes offline_access count only as a whole word of the scope.
        if (!value("scope").split(u' ').contains(QStringLiteral("offline_access")))
            found << QStringLiteral("scope");
        if (value("redirect_uri") != kRedirectUri)
            found << QStringLiteral("redirect_uri");
        if (value("state").isEmpty())
            found << QStringLiteral("state");
        if (value("response_type") != QLatin1String("code"))
            found << QStringLiteral("response_type");
        if (value("prompt") != QLatin1String("consent"))
            found << QStringLiteral("prompt");
        // 32 bytes of SHA-256 make 43 characters of unpadded base64url. Only the length can be
        // checked here; the verifier arrives with the exchange.
        if (challenge.size() != 43)
            found << QStringLiteral("code_challenge");
        if (value("code_challenge_method") != QLatin1String("S256"))
            found << QStringLiteral("code_challenge_method");
        return found;
    }();
    if (!problems.isEmpty())
        return Response::raw("Invalid authorization request: " + problems.join(u',').toUtf8(), "text/plain",
                             400);

    const QString code = QStringLiteral("code-%1").arg(++m_serial);
    // The challenge and redirect URI are kept for comparison at the exchange, the scope for the
    // token answer.
    m_codes.insert(code, {challenge, value("redirect_uri"), value("scope")});
    // Encoding keeps each value a single query item: a state of a&b travels as a%26b.
    const QString location = value("redirect_uri") + QStringLiteral("?code=")
        + QString::fromLatin1(QUrl::toPercentEncoding(code)) + QStringLiteral("&state=")
        + QString::fromLatin1(QUrl::toPercentEncoding(value("state")));
    return Response::redirect(QUrl(location));
}

Response FakeIdentityService::token(const FakeJiraServer::Request &request)
{
    // Queued answers come before the credential check, so a request with wrong credentials uses
    // one up too.
    if (!m_cannedTokenAnswers.isEmpty())
        return m_cannedTokenAnswers.takeFirst();
    const QJsonObject body = request.json().toObject();
    // Missing members read as empty strings, so a body that is not a JSON object ends here as
    // well.
    if (body.value(QLatin1String("client_id")).toString() != kClientId
        || body.value(QLatin1String("client_secret")).toString() != kClientSecret)
        return oauthError(401, QStringLiteral("access_denied"), QStringLiteral("Unauthorized"));
    const QString grant = body.value(QLatin1String("grant_type")).toString();
    if (grant == QLatin1String("authorization_code"))
        return exchangeCode(body);
    if (grant == QLatin1String("refresh_token"))
        return refresh(body);
    return oauthError(400, QStringLiteral("unsupported_grant_type"), grant);
}

Response FakeIdentityService::exchangeCode(const QJsonObject &body)
{
    // A code works once, and only with the verifier whose challenge it was issued for.
    const std::optional<PendingCode> pending = [&]() -> std::optional<PendingCode> {
        const auto found = m_codes.constFind(body.value(QLatin1String("code")).toString());
        if (found == m_codes.cend())
            return std::nullopt;
        // Copied first because erasing invalidates the iterator. The code is gone before the
        // redirect URI and verifier are compared, so a failed exchange spends it too.
        PendingCode code = *found;
        m_codes.erase(found);
        return code;
    }();
    if (!pending || body.value(QLatin1String("redirect_uri")).toString() != pending->redirectUri
        || s256(body.value(QLatin1String("code_verifier")).toString()) != pending->challenge)
        return oauthError(403, QStringLiteral("invalid_grant"), QStringLiteral("Invalid authorization code"));
    return issueTokens(pending->scope);
}

Response FakeIdentityService::refresh(const QJsonObject &body)
{
    // remove tells whether the token was present, which makes the lookup and the spending one
    // step.
    if (!m_refreshTokens.remove(body.value(QLatin1String("refresh_token")).toString()))
        return oauthError(403, QStringLiteral("invalid_grant"),
                          QStringLiteral("Unknown or invalid refresh token."));
    // Refresh tokens are stored without their scope, so a refresh reports this fixed one.
    return issueTokens(QStringLiteral("read:jira-work offline_access"));
}

Response FakeIdentityService::issueTokens(const QString &scope)
{
    // One step serves both tokens, so a pair shares its number: code-1 is followed by access-2 and
    // refresh-2.
    ++m_serial;
    m_lastAccessToken = QStringLiteral("access-%1").arg(m_serial);
    m_accessTokens.insert(m_lastAccessToken);
    // The server receives an absolute expiry time, while the client is told the same lifetime in
    // seconds.
    m_server.grantAccessToken(m_lastAccessToken,
                              QDateTime::currentDateTimeUtc().addSecs(m_accessTokenLifetime));
    const QString refreshToken = QStringLiteral("refresh-%1").arg(m_serial);
    m_refreshTokens.insert(refreshToken);
    return Response::json(QJsonObject {
        {QStringLiteral("access_token"), m_lastAccessToken},
        {QStringLiteral("refresh_token"), refreshToken},
        {QStringLiteral("expires_in"), m_accessTokenLifetime},
        {QStringLiteral("token_type"), QStringLiteral("Bearer")},
        {QStringLiteral("scope"), scope},
    });
}

Response FakeIdentityService::accessibleResources(const FakeJiraServer::Request &request) const
{
    const QByteArray authorization = request.header("Authorization");
    // The prefix is 7 characters long with its space, so mid(7) leaves the bare token.
    if (!authorization.startsWith("Bearer ")
        || !m_accessTokens.contains(QString::fromUtf8(authorization.mid(7))))
        return Response::json(QJsonObject {{QStringLiteral("code"), 401},
                                           {QStringLiteral("message"), QStringLiteral("Unauthorized")}},
                              401);
    return Response::json(m_sites);
}

} // namespace quillmere
