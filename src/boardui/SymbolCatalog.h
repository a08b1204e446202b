#pragma once

#include <QString>

namespace quillmere {

// The one table from the system-symbol names the board uses to the bundled SVG icons.
// Returns the resource path of the icon, or an empty string for a name the table lacks.
QString symbolIconPath(const QString &symbol);

} // namespace quillmere
