/*
 * Recognises the callback by cutting the raw text into scheme, authority and host, and comparing
 * scheme and host exactly, case included.
 */
#include "CallbackUrlRoute.h"

namespace quillmere {

namespace {

// The host within an authority: after any user information, before any port.
QStringView hostOf(QStringView authority)
{
    // User information goes first because it may contain a colon, which the port cut below would
    // stop at.
    if (const qsizetype at = authority.lastIndexOf(u'@'); at >= 0)
        authority = authority.mid(at + 1);
    // An IPv6 host has colons inside its brackets; without a closing bracket the host comes out
    // empty.
    if (authority.startsWith(u'['))
        return authority.left(authority.indexOf(u']') + 1);
    if (const qsizetype colon = authority.indexOf(u':'); colon >= 0)
        return authority.left(colon);
    return authority;
}

} // namespace

bool isCallbackURL(const QString &rawURL)
{
    const QStringView url(rawURL);
    const qsizetype colon = url.indexOf(u':');
    if (colon < 0 || url.left(colon) != u"quillmere")
        return false;
    const QStringView rest = url.mid(colon + 1);
    if (!rest.startsWith(u"//"))
        return false;
    QStringView authority = rest.mid(2);
    // Cutting at each mark in turn leaves what precedes the earliest: callback?x=/y becomes
    // callback?x= and then callback.
    for (const QChar end : {u'/', u'?', u'#'}) {
        if (const qsizetype index = authority.indexOf(end); index >= 0)
            authority = authority.left(index);
    }
    return hostOf(authority) == u"callback";
}

} // namespace quillmere
