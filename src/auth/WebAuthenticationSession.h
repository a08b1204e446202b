#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

namespace quillmere {

// One sign-in in the user's browser: opens the authorization page and waits for the desktop
// to hand back the callback URL. A callback belongs to this session only when it has the
// callback scheme and carries the "state" of the authorization URL; anything else is refused
// and the session keeps waiting. The session finishes once: completed, cancelled or failed.
class WebAuthenticationSession : public QObject
{
    Q_OBJECT

public:
    enum class Error { None, Cancelled, BrowserUnavailable };
    Q_ENUM(Error)

    // Opens a URL in the user's browser; false when it could not.
    using UrlOpener = std::function<bool(const QUrl &)>;
    static bool openInDefaultBrowser(const QUrl &url);

    WebAuthenticationSession(QUrl url, QString callbackScheme, UrlOpener opener, QObject *parent = nullptr);

    void start();
    // True when the callback was accepted and the session finished with it.
    bool complete(const QUrl &callbackUrl);
    // The user gave up on the sign-in; nothing happens once the session has finished.
    void cancel();

    bool isWaiting() const { return m_waiting; }
    static QString errorDescription(Error error);

signals:
    void finished(const QUrl &callbackUrl, quillmere::WebAuthenticationSession::Error error);

private:
    void finish(const QUrl &callbackUrl, Error error);

    QUrl m_url;
    QString m_callbackScheme;
    QString m_state;
    UrlOpener m_opener;
    bool m_waiting = false;
};

} // namespace quillmere
