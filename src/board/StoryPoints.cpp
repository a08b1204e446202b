#include "StoryPoints.h"

#include <cmath>

namespace quillmere {

QString storyPointsLabel(double points)
{
    const double tenths = std::round(points * 10) / 10;
    QString number = QString::number(tenths, 'f', 1);
    if (number.endsWith(QLatin1String(".0")))
        number.chop(2);
    if (number == QLatin1String("-0"))
        number = QStringLiteral("0");
    return number + QStringLiteral(" pts");
}

} // namespace quillmere
