#pragma once

#include "StoryPointsField.h"

#include <QString>

namespace quillmere {

// An estimate as the card shows it: the whole points, the fraction cut off ("2 pts" for 2.7,
// "0 pts" for 0.5).
QString storyPointsLabel(double points);

} // namespace quillmere
