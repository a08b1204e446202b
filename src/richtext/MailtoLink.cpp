/*
 * Splits the query while it is still percent-encoded, so that an encoded "&" or "=" stays inside
 * its value, and only then decodes each name and value. Fields that are kept are encoded afresh,
 * and the addresses of both the path and cc go through addressList, which drops whatever
 * isPlainAddress refuses.
 */
#include "MailtoLink.h"

#include <QRegularExpression>
#include <QStringList>

namespace quillmere {

using namespace Qt::StringLiterals;

namespace {

// One "local@domain", without anything a mail program could read as the start of a header, a
// parameter or another address.
bool isPlainAddress(const QString &address)
{
    static const QRegularExpression plain(uR"(^[^\s@?&#;,/\\=<>"()\[\]:%]+@[^\s@?&#;,/\\=<>"()\[\]:%]+$)"_s);
    return plain.match(address).hasMatch();
}

QString encoded(const QString &text)
{
    // All but "@" and unreserved characters is escaped: "&" in a subject becomes "%26" and cannot
    // start another field.
    return QString::fromLatin1(QUrl::toPercentEncoding(text, "@"));
}

QString decoded(QStringView text)
{
    // A "+" stays a plus; only "%20" gives a space.
    return QUrl::fromPercentEncoding(text.toUtf8());
}

// The plain addresses of a decoded comma-separated list, written again.
QString addressList(const QString &addresses)
{
    QStringList kept;
    for (const QString &address : addresses.split(u',')) {
        const QString trimmed = address.trimmed();
        if (isPlainAddress(trimmed))
            kept.append(encoded(trimmed));
    }
    return kept.join(u',');
}

} // namespace

QUrl rebuiltMailtoLink(const QUrl &url)
{
    QStringList fields;
    const QString query = url.query(QUrl::FullyEncoded);
    for (const QStringView item : QStringView(query).split(u'&', Qt::SkipEmptyParts)) {
        const qsizetype equals = item.indexOf(u'=');
        if (equals < 0)
            continue;
        // Decoded before it is compared, so "S%75bject" counts as "subject".
        const QString name = decoded(item.left(equals)).trimmed().toLower();
        const QString value = decoded(item.mid(equals + 1));
        if (name == "subject"_L1 || name == "body"_L1) {
            fields.append(name + u'=' + encoded(value));
        } else if (name == "cc"_L1) {
            const QString cc = addressList(value);
            if (!cc.isEmpty())
                fields.append("cc="_L1 + cc);
        }
    }
    QString link = "mailto:"_L1 + addressList(url.path(QUrl::FullyDecoded));
    if (!fields.isEmpty())
        link += u'?' + fields.join(u'&');
    return QUrl(link, QUrl::StrictMode);
}

} // namespace quillmere
