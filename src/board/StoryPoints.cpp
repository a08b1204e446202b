#include "StoryPoints.h"

#include <cmath>
#include <limits>

namespace quillmere {

QString storyPointsLabel(double points)
{
    // Cut toward zero; an estimate beyond 64 bits, or not a number, shows as the nearest end.
    const double whole = std::isnan(points) ? 0 : std::trunc(points);
    const qint64 number = whole >= 0x1p63 ? std::numeric_limits<qint64>::max()
        : whole < -0x1p63                 ? std::numeric_limits<qint64>::min()
                                          : qint64(whole);
    return QStringLiteral("%1 pts").arg(number);
}

} // namespace quillmere
