#pragma once

#include "JsonReader.h"

#include <QJsonValue>
#include <QMutex>
#include <QString>

#include <functional>
#include <optional>

namespace quillmere {

// The only reader and writer of the token file "auth.dat": the OAuth tokens, their expiry,
// the chosen site and the hash of the scopes they were granted for. The file is read once per
// run; from then on the copy in memory is the truth and every save rewrites the whole file.
// Safe to call from any thread.
class TokenStore
{
public:
    struct AuthData
    {
        std::optional<QString> accessToken;
        std::optional<QString> refreshToken;
        std::optional<double> expiresAt; // seconds since 1970-01-01 UTC
        std::optional<QString> cloudId;
        std::optional<QString> siteUrl;
        std::optional<QString> scopeHash;

        static AuthData fromJson(const JsonReader &json);
        QJsonValue toJson() const;
    };

    // Seconds since 1970-01-01 UTC, with a fractional part.
    using Clock = std::function<double()>;

    // An empty directory means defaultDirectory(). The directory is created, private to the user.
    explicit TokenStore(const QString &directory = {}, Clock clock = {});

    // ~/.local/share/com.quillmere, or an empty string when the system names no data directory.
    static QString defaultDirectory();
    QString storagePath() const { return m_storagePath; }

    AuthData loadAuthData() const;
    std::optional<QString> accessToken() const { return loadAuthData().accessToken; }
    std::optional<QString> refreshToken() const { return loadAuthData().refreshToken; }
    std::optional<QString> cloudId() const { return loadAuthData().cloudId; }
    std::optional<QString> siteUrl() const { return loadAuthData().siteUrl; }
    bool hasTokens() const;

    // Throw TokenStoreError when the file cannot be written; memory holds the new values anyway.
    void saveTokens(const QString &accessToken, const QString &refreshToken, qint64 expiresIn);
    void saveSite(const QString &cloudId, const QString &siteUrl);
    // A failed write is ignored: the hash then lives in memory only.
    void saveScopeHash(const QString &scopes);
    void clearAll();

    // True when no expiry is stored or it lies at most `margin` seconds ahead.
    bool isTokenExpired(double margin) const;
    // Clears everything when tokens are stored under another scope list (or none recorded).
    bool validateScopes(const QString &scopes);

    // The first 8 bytes of the SHA-256 of the UTF-8 text, as 16 lowercase hex digits.
    static QString scopeHash(const QString &text);

private:
    AuthData loadLocked() const;
    void write(const AuthData &record) const;

    QString m_storagePath;
    Clock m_clock;
    mutable QMutex m_lock;
    mutable std::optional<AuthData> m_cached;
    mutable bool m_didLoad = false;
};

} // namespace quillmere
