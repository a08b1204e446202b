#pragma once

#include "AnyCodableValue.h"

#include <QJsonObject>
#include <QLatin1StringView>

#include <optional>

namespace quillmere {

// The "attrs" object of an ADF node or mark, read typed. A member that is missing, null or of
// another JSON type reads as absent: the node or mark keeps its JSON as sent, so nothing of it
// is lost by reading it typed.
class ADFAttributes
{
public:
    explicit ADFAttributes(const QJsonObject &attrs);

    std::optional<QString> string(QLatin1StringView key) const;
    std::optional<qint64> integer(QLatin1StringView key) const;

    // Every member, for a kind the model does not know.
    AnyCodableValue::Object all() const;

private:
    QJsonObject m_attrs;
};

} // namespace quillmere
