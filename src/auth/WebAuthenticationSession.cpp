/*
 * Runs one browser sign-in from opening the page to the finished signal. The constructor takes the
 * expected state from the authorization URL, start opens that URL, and complete or cancel ends the
 * wait through finish. A failed opener emits finished from inside start, so listeners must connect
 * before calling it.
 */
#include "WebAuthenticationSession.h"

#include <QDesktopServices>
#include <QUrlQuery>

namespace quillmere {

namespace {

const QString kStateItem = QStringLiteral("state");

// The first "state" item, or a null string when there is none.
QString stateOf(const QUrl &url)
{
    const QUrlQuery query(url);
    return query.hasQueryItem(kStateItem) ? query.queryItemValue(kStateItem, QUrl::FullyDecoded) : QString();
}

} // namespace

bool WebAuthenticationSession::openInDefaultBrowser(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

WebAuthenticationSession::WebAuthenticationSession(QUrl url, QString callbackScheme, UrlOpener opener,
                                                   QObject *parent)
    : QObject(parent)
    , m_url(std::move(url))
    , m_callbackScheme(std::move(callbackScheme))
    , m_state(stateOf(m_url))
    , m_opener(opener ? std::move(opener) : UrlOpener(openInDefaultBrowser))
{
}

void WebAuthenticationSession::start()
{
    // Set before the opener runs, so a callback that arrives during that call is already accepted.
    m_waiting = true;
    if (!m_opener(m_url))
        finish({}, Error::BrowserUnavailable);
}

bool WebAuthenticationSession::complete(const QUrl &callbackUrl)
{
    const QString state = stateOf(callbackUrl);
    // The null check refuses a callback without a state even if m_state is null, since two null
    // strings compare equal.
    if (!m_waiting || callbackUrl.scheme() != m_callbackScheme || state.isNull() || state != m_state)
        return false;
    finish(callbackUrl, Error::None);
    return true;
}

void WebAuthenticationSession::cancel()
{
    if (m_waiting)
        finish({}, Error::Cancelled);
}

QString WebAuthenticationSession::errorDescription(Error error)
{
    switch (error) {
    case Error::None:
        return {};
    case Error::Cancelled:
        return QStringLiteral("The sign-in was cancelled.");
    case Error::BrowserUnavailable:
        return QStringLiteral("The sign-in page could not be opened in a web browser.");
    }
    return {};
}

void WebAuthenticationSession::finish(const QUrl &callbackUrl, Error error)
{
    // Cleared before the signal, so a slot that calls cancel or complete cannot finish the session
    // again.
    m_waiting = false;
    emit finished(callbackUrl, error);
}

} // namespace quillmere
