#include "ShownName.h"

namespace quillmere {

QString shownName(const QString &name)
{
    QString shown = name;
    shown.removeIf([](QChar character) {
        const char16_t code = character.unicode();
        return code == 0x061C || code == 0x200E || code == 0x200F || (code >= 0x202A && code <= 0x202E)
            || (code >= 0x2066 && code <= 0x2069);
    });
    return shown;
}

} // namespace quillmere
