/*
 * Picks the unit by the size without its sign, then puts the sign back in front of the text.
 */
#include "FileSizeText.h"

#include <algorithm>
#include <cmath>

namespace quillmere {

QString fileSizeText(qint64 bytes, const QLocale &locale)
{
    if (bytes == 0)
        return QStringLiteral("Zero KB");
    // Converting to double before taking the absolute value matters for the smallest qint64, which
    // has no positive counterpart.
    const double size = std::abs(double(bytes));
    const QString sign = bytes < 0 ? QStringLiteral("-") : QString();
    if (size < 1000)
        return sign + (size == 1 ? QStringLiteral("1 byte") : QStringLiteral("%1 bytes").arg(qint64(size)));
    // Whole kilobytes, rounded half up: 1499 gives "1 KB" and 1500 gives "2 KB".
    if (size < 1e6)
        return sign + QStringLiteral("%1 KB").arg(std::max<qint64>(1, std::llround(size / 1e3)));
    if (size < 1e9)
        return sign + locale.toString(size / 1e6, 'f', 1) + QStringLiteral(" MB");
    return sign + locale.toString(size / 1e9, 'f', 2) + QStringLiteral(" GB");
}

} // namespace quillmere
