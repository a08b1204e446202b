#pragma once

#include "AnyCodableValue.h"

#include <QJsonObject>
#include <QLatin1StringView>
#include <QVarLengthArray>

#include <optional>

namespace quillmere {

// The "attrs" object of an ADF node or mark. The attributes a kind models are taken typed;
// every other member, and a modelled one of an unexpected JSON type, stays raw so that a
// document read and written back loses nothing.
class ADFAttributes
{
public:
    explicit ADFAttributes(const QJsonObject &attrs);

    // Absent when the key is missing, null or of another JSON type (then it stays raw).
    std::optional<QString> takeString(QLatin1StringView key);
    std::optional<qint64> takeInt(QLatin1StringView key);

    // The members nothing took.
    AnyCodableValue::Object rest() const;

    // Sets "attrs" on `owner` from the typed attributes with the raw ones over them; the raw
    // ones only ever hold what could not be read typed. Nothing is set when both are empty.
    static void write(QJsonObject &owner, QJsonObject typed, const AnyCodableValue::Object &raw);

private:
    QJsonObject m_attrs;
    QVarLengthArray<QLatin1StringView, 5> m_taken;
};

} // namespace quillmere
