/*
 * Keeps the sign-in record in memory and mirrors it to one JSON file. Reads go through loadLocked,
 * which fills m_cached from the file on first use and answers from memory afterwards. Each save
 * copies the cached record under m_lock, changes its own fields, stores the copy back and then
 * hands it to write, so a token refresh keeps the chosen site and the scope hash.
 */
#include "TokenStore.h"

#include "AuthLogging.h"
#include "JsonWriter.h"
#include "TokenStoreError.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>
#include <QStandardPaths>

namespace quillmere {

namespace {

const QString kFileName = QStringLiteral("auth.dat");

double systemNow()
{
    return QDateTime::currentMSecsSinceEpoch() / 1000.0;
}

} // namespace

// Every field is optional, so a file with only some of them still loads. The keys must match those
// in toJson.
TokenStore::AuthData TokenStore::AuthData::fromJson(const JsonReader &json)
{
    AuthData data;
    data.accessToken = json.decodeIfPresent<QString>("accessToken");
    data.refreshToken = json.decodeIfPresent<QString>("refreshToken");
    data.expiresAt = json.decodeIfPresent<double>("expiresAt");
    data.cloudId = json.decodeIfPresent<QString>("cloudId");
    data.siteUrl = json.decodeIfPresent<QString>("siteUrl");
    data.scopeHash = json.decodeIfPresent<QString>("scopeHash");
    return data;
}

QJsonValue TokenStore::AuthData::toJson() const
{
    return JsonObjectWriter()
        .setIfPresent("accessToken", accessToken)
        .setIfPresent("refreshToken", refreshToken)
        .setIfPresent("expiresAt", expiresAt)
        .setIfPresent("cloudId", cloudId)
        .setIfPresent("siteUrl", siteUrl)
        .setIfPresent("scopeHash", scopeHash);
}

TokenStore::TokenStore(const QString &directory, Clock clock)
    : m_clock(clock ? std::move(clock) : Clock(systemNow))
{
    const QString dir = directory.isEmpty() ? defaultDirectory() : directory;
    // m_storagePath then stays empty: loads give an empty record, and write throws NoDataDirectory
    // after a save has updated memory.
    if (dir.isEmpty())
        return;
    // Tokens are secrets: the directory is the user's alone.
    QDir().mkpath(dir);
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    m_storagePath = QDir(dir).filePath(kFileName);
}

QString TokenStore::defaultDirectory()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return base.isEmpty() ? QString() : base + QStringLiteral("/com.quillmere");
}

// The caller must hold m_lock. The mutex is not recursive, so calling loadAuthData while holding
// it would deadlock.
TokenStore::AuthData TokenStore::loadLocked() const
{
    if (m_didLoad && m_cached)
        return *m_cached;
    // Set before the file is tried, so a missing or undecodable file leaves the empty record in
    // place and is not read again.
    m_didLoad = true;
    m_cached = AuthData {};
    QFile file(m_storagePath);
    if (m_storagePath.isEmpty() || !file.open(QIODevice::ReadOnly))
        return *m_cached;
    try {
        m_cached = decodeJson<AuthData>(file.readAll());
    } catch (const DecodingError &) {
        // An unreadable file counts as signed out.
    }
    return *m_cached;
}

TokenStore::AuthData TokenStore::loadAuthData() const
{
    QMutexLocker locker(&m_lock);
    return loadLocked();
}

bool TokenStore::hasTokens() const
{
    const AuthData data = loadAuthData();
    return data.accessToken && data.refreshToken;
}

// Replaces the file as a whole. QSaveFile fills a temporary file that takes the real name only in
// commit, so a failure at an earlier step leaves the previous file as it was. The && chain
// restricts the permissions before any token is written and stops at a short write.
void TokenStore::write(const AuthData &record) const
{
    if (m_storagePath.isEmpty())
        throw TokenStoreError(TokenStoreError::Kind::NoDataDirectory);
    const QByteArray content = QJsonDocument(record.toJson().toObject()).toJson(QJsonDocument::Compact);
    QSaveFile file(m_storagePath);
    // QSaveFile would leave the file readable by everyone.
    const bool written = file.open(QIODevice::WriteOnly)
        && file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        && file.write(content) == content.size() && file.commit();
    if (!written)
        throw TokenStoreError(TokenStoreError::Kind::WriteFailed, file.errorString());
}

void TokenStore::saveTokens(const QString &accessToken, const QString &refreshToken, qint64 expiresIn)
{
    // With the clock at 1000 and expiresIn 3600 this gives 4600, and isTokenExpired(300) turns
    // true at 4300.
    const double expiresAt = m_clock() + double(expiresIn);
    AuthData record;
    {
        QMutexLocker locker(&m_lock);
        record = loadLocked();
        record.accessToken = accessToken;
        record.refreshToken = refreshToken;
        record.expiresAt = expiresAt;
        m_cached = record;
    }
    write(record);
    qCDebug(lcAuth, "Tokens saved, expires at %s",
            qPrintable(QDateTime::fromMSecsSinceEpoch(qint64(expiresAt * 1000)).toString(Qt::ISODate)));
}

void TokenStore::saveSite(const QString &cloudId, const QString &siteUrl)
{
    AuthData record;
    {
        QMutexLocker locker(&m_lock);
        record = loadLocked();
        record.cloudId = cloudId;
        record.siteUrl = siteUrl;
        m_cached = record;
    }
    write(record);
    qCDebug(lcAuth, "Site saved: %s", qPrintable(siteUrl));
}

void TokenStore::saveScopeHash(const QString &scopes)
{
    AuthData record;
    {
        QMutexLocker locker(&m_lock);
        record = loadLocked();
        record.scopeHash = scopeHash(scopes);
        m_cached = record;
    }
    try {
        write(record);
    } catch (const TokenStoreError &) {
        // The next start finds no matching hash and asks for a new sign-in: acceptable.
    }
}

void TokenStore::clearAll()
{
    {
        QMutexLocker locker(&m_lock);
        m_cached = AuthData {};
        // Marks the empty record as loaded, so later reads do not go back to the file even if its
        // removal fails.
        m_didLoad = true;
    }
    if (!m_storagePath.isEmpty())
        QFile::remove(m_storagePath);
    qCDebug(lcAuth, "All tokens cleared");
}

bool TokenStore::isTokenExpired(double margin) const
{
    const std::optional<double> expiresAt = loadAuthData().expiresAt;
    return !expiresAt || m_clock() + margin >= *expiresAt;
}

bool TokenStore::validateScopes(const QString &scopes)
{
    const QString expected = scopeHash(scopes);
    const AuthData data = loadAuthData();
    // An unset scopeHash never equals the expected one, so tokens stored without a hash are
    // cleared too. Without an access token nothing is cleared, and a stored site stays.
    if (!data.accessToken || data.scopeHash == expected)
        return false;
    qCInfo(lcAuth, "OAuth scopes changed \u2014 clearing stored tokens to force re-authentication");
    clearAll();
    return true;
}

QString TokenStore::scopeHash(const QString &text)
{
    // The hash covers the exact text, so the same scopes in another order also count as a change.
    const QByteArray digest = QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.left(8).toHex());
}

} // namespace quillmere
