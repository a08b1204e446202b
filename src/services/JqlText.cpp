/*
 * Puts a value in double quotes for JQL, escaping one character at a time.
 */
#include "JqlText.h"

namespace quillmere {

QString jqlQuoted(const QString &value)
{
    QString quoted;
    // Room for the value and its two quotation marks; each escape adds one character more.
    quoted.reserve(value.size() + 2);
    quoted += u'"';
    for (const QChar c : value) {
        switch (c.unicode()) {
        case u'"':
            quoted += QLatin1String("\\\"");
            break;
        case u'\\':
            // The backslash is doubled, so a\b becomes "a\\b" and cannot escape what follows it.
            quoted += QLatin1String("\\\\");
            break;
        case u'\n':
            quoted += QLatin1String("\\n");
            break;
        case u'\r':
            quoted += QLatin1String("\\r");
            break;
        case u'\t':
            quoted += QLatin1String("\\t");
            break;
        default:
            quoted += c;
        }
    }
    quoted += u'"';
    return quoted;
}

} // namespace quillmere
