#pragma once

namespace quillmere {

// The widths the detail panel may take in a detail column of a given width. The board area
// keeps at least 500 points; a drag stays within [380, 750].
struct PanelWidthRange
{
    double lower = 0;
    double upper = 0;
    bool operator==(const PanelWidthRange &) const = default;
};

double detailPanelWidth(double columnWidth, double storedWidth);
PanelWidthRange detailPanelRange(double columnWidth);
// The width a drag gives: moving left (negative translation) widens the panel.
double draggedPanelWidth(double startWidth, double translation, PanelWidthRange range);

} // namespace quillmere
