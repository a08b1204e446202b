/*
 * A single pass over an issue's fields that converts those neither id set names.
 */
#include "AdditionalFields.h"

#include "JiraFieldKeySets.h"

namespace quillmere {

AnyCodableValue::Object captureAdditionalFields(const QJsonObject &fields)
{
    const QSet<QString> &excluded = excludedFieldIds();
    const QSet<QString> &standard = standardFieldIds();
    AnyCodableValue::Object captured;
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it) {
        // A null field is dropped as if it were missing, while false, 0 and empty strings are
        // kept.
        if (it.value().isNull())
            continue;
        const QString key = it.key();
        if (excluded.contains(key) || standard.contains(key))
            continue;
        captured.insert(key, AnyCodableValue::fromJsonValue(it.value()));
    }
    return captured;
}

} // namespace quillmere
