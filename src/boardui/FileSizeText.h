#pragma once

#include <QLocale>
#include <QString>

namespace quillmere {

// A byte count as every view shows a file's size: "Zero KB", "1 byte", "288 bytes", "12 KB",
// "1.5 MB" ("1,5 MB" in German), "2.25 GB"; kilo is a thousand, as a file manager counts.
QString fileSizeText(qint64 bytes, const QLocale &locale = QLocale());

} // namespace quillmere
