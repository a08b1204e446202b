#pragma once

#include "AnyCodableValue.h"
#include "JiraStatus.h"
#include "JsonReader.h"

#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace quillmere {

// A workflow transition available to an issue; performed by sending back its `id`.
struct JiraTransition
{
    // A field of the transition's screen.
    struct TransitionField
    {
        bool required = false;
        std::optional<QString> name;
        std::optional<QList<QString>> operations;
        std::optional<QList<AnyCodableValue>> allowedValues;

        static TransitionField fromJson(const JsonReader &json);
        QJsonValue toJson() const;
        bool operator==(const TransitionField &) const = default;
    };

    QString id;
    QString name;
    JiraStatus to;
    std::optional<bool> hasScreen;
    std::optional<bool> isGlobal;
    std::optional<bool> isInitial;
    std::optional<bool> isConditional;
    std::optional<QHash<QString, TransitionField>> fields; // by field key

    static JiraTransition fromJson(const JsonReader &json);
    QJsonValue toJson() const;
    bool operator==(const JiraTransition &) const = default;
};

} // namespace quillmere
