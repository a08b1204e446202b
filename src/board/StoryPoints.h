#pragma once

#include "StoryPointsField.h"

#include <QString>

namespace quillmere {

// An estimate as the card shows it, with at most one decimal: "3 pts", "2.5 pts", "0.5 pts".
QString storyPointsLabel(double points);

} // namespace quillmere
