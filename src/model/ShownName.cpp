#include "ShownName.h"

#include <QJsonArray>
#include <QJsonObject>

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

std::optional<QString> shownMessage(const std::optional<QString> &message)
{
    return message ? std::optional(shownName(*message)) : std::nullopt;
}

QJsonValue shownJson(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return shownName(value.toString());
    case QJsonValue::Array: {
        QJsonArray shown;
        for (const QJsonValue &element : value.toArray())
            shown.append(shownJson(element));
        return shown;
    }
    case QJsonValue::Object: {
        QJsonObject shown;
        const QJsonObject object = value.toObject();
        for (auto member = object.constBegin(); member != object.constEnd(); ++member)
            shown.insert(member.key(), shownJson(member.value()));
        return shown;
    }
    default:
        return value;
    }
}

} // namespace quillmere
