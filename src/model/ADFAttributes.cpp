/*
 * Typed lookups over a JSON attribute object; the string and integer lookups check the member's
 * JSON type first, so a number sent as text reads as absent instead of being converted.
 */
#include "ADFAttributes.h"

namespace quillmere {

ADFAttributes::ADFAttributes(const QJsonObject &attrs)
    : m_attrs(attrs)
{
}

std::optional<QString> ADFAttributes::string(QLatin1StringView key) const
{
    const QJsonValue value = m_attrs.value(key);
    return value.isString() ? std::optional(value.toString()) : std::nullopt;
}

std::optional<qint64> ADFAttributes::integer(QLatin1StringView key) const
{
    const QJsonValue value = m_attrs.value(key);
    if (!value.isDouble())
        return std::nullopt;
    // The check above accepts fractions as well, so intValue() decides what becomes of one.
    return AnyCodableValue::fromJsonValue(value).intValue();
}

AnyCodableValue::Object ADFAttributes::all() const
{
    AnyCodableValue::Object members;
    for (auto it = m_attrs.constBegin(); it != m_attrs.constEnd(); ++it)
        members.insert(it.key(), AnyCodableValue::fromJsonValue(it.value()));
    return members;
}

} // namespace quillmere
