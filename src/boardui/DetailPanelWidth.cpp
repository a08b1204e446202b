/*
 * Works out how wide the detail panel may be in the column it shares with the board, for a stored
 * width and during a drag.
 */
#include "DetailPanelWidth.h"

#include <algorithm>

namespace quillmere {

namespace {
constexpr double boardMinimum = 500;
constexpr double panelMinimum = 380;
constexpr double panelMaximum = 750;
} // namespace

// A column of 1000 caps the panel at 500, one of 800 at 380, and one of 300 at 300; a stored width
// below the cap is kept as it is.
double detailPanelWidth(double columnWidth, double storedWidth)
{
    // Never wider than the column itself, whatever the panel's own minimum.
    const double cap = std::min(std::max(columnWidth - boardMinimum, panelMinimum), columnWidth);
    return std::min(cap, storedWidth);
}

PanelWidthRange detailPanelRange(double columnWidth)
{
    // The outer max keeps the upper end from falling below the lower: a column of 800 leaves 300,
    // so both ends become 380.
    return {panelMinimum, std::max(panelMinimum, std::min(columnWidth - boardMinimum, panelMaximum))};
}

double draggedPanelWidth(double startWidth, double translation, PanelWidthRange range)
{
    double width = startWidth - translation;
    if (width <= range.lower)
        width = range.lower;
    if (width > range.upper)
        width = range.upper;
    return width;
}

} // namespace quillmere
