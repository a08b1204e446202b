#pragma once

#include <QDateTime>
#include <QStringView>

#include <optional>

namespace quillmere {

// The instant a service date-time names: "2026-11-03T09:12:44.123+0000", or the same without
// the fraction. The offset in the text fixes the instant (returned in UTC). Any other text (a
// date alone, no offset, "Z", a colon in the offset, another number of fraction digits, an
// impossible date) gives nothing.
std::optional<QDateTime> parseJiraDateTime(QStringView text);

} // namespace quillmere
