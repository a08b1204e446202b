/*
 * Turns text from the service into text a view can draw on the lines it expects. shownName does
 * the filtering; shownMessage runs it on each line of a message, and shownJson on each string
 * value of a JSON tree. None of them keeps state or changes its argument.
 */
#include "ShownName.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

namespace quillmere {

namespace {

bool isDirectionControl(char16_t code)
{
    return code == 0x061C || code == 0x200E || code == 0x200F || (code >= 0x202A && code <= 0x202E)
        || (code >= 0x2066 && code <= 0x2069);
}

// Line feeds, carriage returns, tabs, the line and paragraph separators and every other control
// character: in a name each would break the line or draw as nothing.
bool isBreakOrControl(char16_t code)
{
    return code < 0x20 || (code >= 0x7F && code <= 0x9F) || code == 0x2028 || code == 0x2029;
}

} // namespace

QString shownName(const QString &name)
{
    const auto kept = [](QChar character) {
        const char16_t code = character.unicode();
        return !isDirectionControl(code) && !isBreakOrControl(code);
    };
    // Text with nothing to remove, the empty string included, returns here without a new string
    // being built.
    if (std::all_of(name.cbegin(), name.cend(), kept))
        return name;
    QString shown;
    shown.reserve(name.size());
    bool inBreak = false;
    for (const QChar character : name) {
        const char16_t code = character.unicode();
        if (isDirectionControl(code))
            continue;
        const bool breaks = isBreakOrControl(code);
        if (breaks && !inBreak)
            shown.append(u' ');
        if (!breaks)
            shown.append(character);
        inBreak = breaks;
    }
    return shown;
}

std::optional<QString> shownMessage(const std::optional<QString> &message)
{
    if (!message)
        return std::nullopt;
    // Pairs are folded first, or the \r left at the end of a line would become a trailing space. A
    // lone \r is no split point and becomes a space.
    QStringList lines = QString(*message).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n');
    for (QString &line : lines)
        line = shownName(line);
    return lines.join(u'\n');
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
    // Numbers, booleans and null hold no text to filter.
    default:
        return value;
    }
}

} // namespace quillmere
