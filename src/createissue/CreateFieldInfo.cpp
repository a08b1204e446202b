/*
 * Turns a create field's description into the names and JSON object the sheet reads, with toJson()
 * taking its control name from controlName().
 */
#include "CreateFieldInfo.h"

#include <QJsonObject>

namespace quillmere {

QString controlName(CreateFieldControl control)
{
    switch (control) {
    case CreateFieldControl::text:
        return QStringLiteral("text");
    case CreateFieldControl::number:
        return QStringLiteral("number");
    case CreateFieldControl::date:
        return QStringLiteral("date");
    case CreateFieldControl::user:
        return QStringLiteral("user");
    case CreateFieldControl::singleSelect:
        return QStringLiteral("singleSelect");
    case CreateFieldControl::multiSelect:
        return QStringLiteral("multiSelect");
    case CreateFieldControl::labelsLike:
        return QStringLiteral("labelsLike");
    case CreateFieldControl::parent:
        return QStringLiteral("parent");
    case CreateFieldControl::unsupported:
        // There is no default case, so a compiler can warn when a new control lacks a name; this
        // case shares the return after the switch.
        break;
    }
    return QStringLiteral("unsupported");
}

QJsonValue CreateFieldInfo::toJson() const
{
    // The control goes out by name, so reordering the enum does not change what the sheet
    // receives.
    return QJsonObject {
        {QStringLiteral("id"), id},
        {QStringLiteral("name"), name},
        {QStringLiteral("required"), required},
        {QStringLiteral("control"), controlName(control)},
    };
}

} // namespace quillmere
