#include "ADFAttributes.h"

#include <algorithm>

namespace quillmere {

ADFAttributes::ADFAttributes(const QJsonObject &attrs)
    : m_attrs(attrs)
{
}

std::optional<QString> ADFAttributes::takeString(QLatin1StringView key)
{
    const QJsonValue value = m_attrs.value(key);
    if (value.isString() || value.isNull()) {
        m_taken.append(key);
        return value.isString() ? std::optional(value.toString()) : std::nullopt;
    }
    return std::nullopt;
}

std::optional<qint64> ADFAttributes::takeInt(QLatin1StringView key)
{
    const QJsonValue value = m_attrs.value(key);
    if (value.isNull()) {
        m_taken.append(key);
        return std::nullopt;
    }
    if (!value.isDouble())
        return std::nullopt;
    const AnyCodableValue number = AnyCodableValue::fromJsonValue(value);
    if (!number.intValue())
        return std::nullopt;
    m_taken.append(key);
    return number.intValue();
}

AnyCodableValue::Object ADFAttributes::rest() const
{
    AnyCodableValue::Object raw;
    if (qsizetype(m_taken.size()) == m_attrs.size())
        return raw;
    for (auto it = m_attrs.constBegin(); it != m_attrs.constEnd(); ++it) {
        const QString key = it.key();
        if (std::find(m_taken.cbegin(), m_taken.cend(), key) == m_taken.cend())
            raw.insert(key, AnyCodableValue::fromJsonValue(it.value()));
    }
    return raw;
}

void ADFAttributes::write(QJsonObject &owner, QJsonObject typed, const AnyCodableValue::Object &raw)
{
    for (auto it = raw.constBegin(); it != raw.constEnd(); ++it)
        typed.insert(it.key(), it.value().toJson());
    if (!typed.isEmpty())
        owner.insert(QLatin1StringView("attrs"), typed);
}

} // namespace quillmere
